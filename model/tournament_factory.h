// CTournamentFactory: the process-wide registry that makes every competition format, tells how
// many entrants a format takes, and names it.
//
// The formats live in the libraries above the model. Each of them provides its format entry
// (ProvideFormat) before the factory is first used; the factory, when it is created, registers
// the provided formats of codes 0, 1, 2 and 3 in that order, and fails as a whole when a provided
// entry is incomplete. A code that no library provides (a format library the program does not
// link) is an unknown code, as for any unregistered code, and never stops the others from working.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "model/tournament.h"

namespace qorn {

class CGara;

class CTournamentFactory {
 public:
  // The parameters of the size queries; Init sets the values in brackets.
  struct CFormatParams {
    int32_t formatCode = -1;         // (-1) the competition's formula
    int32_t groupSize = -1;          // (-1) players per group
    int32_t flexibleGroupCount = 0;  // (0) flexible groups chosen for the competition
    int32_t preQualifiedCount = 0;   // (0) entrants qualified directly to the second round
    int32_t topKind = 0;             // (0) 4, 8, 12 or 171 (Top AB)
    int32_t qualifiersPerGroup = 2;  // (2) group places that go on to the knock-out
    uint8_t consolation = 0;         // (false) a consolation draw sheet is wanted
    uint8_t noGroupPhase = 0;        // (false) the Top AB is played without groups

    void Init() { *this = CFormatParams(); }
  };

  using CreateFunction = std::function<std::unique_ptr<CTournament>()>;
  using LimitFunction = std::function<int(const CFormatParams&)>;
  using NameFunction = std::function<std::string()>;
  // Whether a competition of that many entrants may be drawn although it has fewer than the
  // format's minimum (the group-split and Top X size exceptions of the combined formats).
  using ExceptionFunction = std::function<bool(int entrants, const CFormatParams&)>;

  // The operations of one format; the flexible-group limit and the exception to the minimum may
  // be absent.
  struct CFormatEntry {
    CreateFunction create;
    LimitFunction minimum;
    LimitFunction maximum;
    LimitFunction flexibleGroupLimit;
    NameFunction name;
    ExceptionFunction belowMinimum;
  };

  // Format codes registered when the factory is created, in this order.
  static constexpr int kFormatCodes[] = {0, 1, 2, 3};

  CTournamentFactory(const CTournamentFactory&) = delete;
  CTournamentFactory& operator=(const CTournamentFactory&) = delete;

  // The factory, created on first use. Creating it throws std::runtime_error("factory
  // component exception!") when a format cannot be registered; the factory is then not kept and
  // the next call tries again. None when it cannot be allocated (the next call tries again).
  static CTournamentFactory* GetInstance();
  // Deletes the factory; the next GetInstance creates a fresh one. Called at exit, and by the
  // reset of the process-wide values.
  static void DestroyInstance();

  // Makes a format's entry available to the factory created next (replacing an earlier entry
  // of the code). Called by the libraries that hold the formats.
  static void ProvideFormat(int32_t code, CFormatEntry entry);
  // Takes a provided entry back (for the tests of the providers).
  static void WithdrawFormat(int32_t code);

  // -1 when create, minimum, maximum or name is missing; 0 when the code is registered already
  // (the entry is kept); 1 registered.
  int Register(int32_t code, CreateFunction create, LimitFunction minimum, LimitFunction maximum,
               LimitFunction flexibleGroupLimit, NameFunction name);

  // None for an unregistered code; else the new format, owned by the caller, whose competition
  // is the one given. Throws std::runtime_error("unable to create new tournament") when the
  // format's create operation gives none.
  std::unique_ptr<CTournament> Create(CGara* competition, int32_t code) const;
  // -1 when the group size is negative; 0 for an unregistered format code; else the format's.
  int GetMinEntrants(const CFormatParams& params) const;
  int GetMaxEntrants(const CFormatParams& params) const;
  // -1 when the flexible group count is negative; 0 when it is 0, for an unregistered format
  // code or a format without that limit; else the format's flexible-group limit.
  int QueryExtraLimit(const CFormatParams& params) const;
  // Whether that many entrants may be drawn below the format's minimum; false for an unregistered
  // format code or a format without exceptions.
  bool AllowsBelowMinimum(const CFormatParams& params, int entrants) const;
  // The format's name; empty for an unregistered code.
  std::string GetFormatName(int32_t code) const;

 private:
  CTournamentFactory();
  // Registers codes 0 to 3 from the provided entries; the first result other than 1.
  int RegisterFormats();
  const CFormatEntry* Find(int32_t code) const;

  std::map<int32_t, CFormatEntry> m_formats;
};

}  // namespace qorn
