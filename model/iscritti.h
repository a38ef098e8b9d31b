// The entries of one competition: each entered member with its fee, flag word, text and, for a
// qualifier placeholder, its placeholder number, in the order of entry; and the "ISHD" record that
// stores them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/member_ref.h"

namespace qorn {

class CMyFile;

// The most entries a competition holds.
inline constexpr int kMaxEntries = 100000;
// Placeholder numbers run from 1 to this value.
inline constexpr int32_t kMaxPlaceholderNumber = 99999;
// Format version from which the record stores each entry's kind and placeholder number.
inline constexpr int32_t kEntryKindVersion = 0x4002A;
// Format version from which the record stores each entry's flag word and text.
inline constexpr int32_t kEntryFlagsVersion = 0x4000A;

// Entry kinds.
inline constexpr int8_t kEntryOrdinary = 0;
inline constexpr int8_t kEntryPlaceholder = 1;          // a placeholder for a qualifier
inline constexpr int8_t kEntryReplacedPlaceholder = 2;  // a player that replaced a placeholder
inline constexpr int8_t kMaxEntryKind = 2;

// The process-wide values that serve CIscritti::Add: the automatic bib numbers switch (on at
// start) and the next bib number counter (1 at start).
bool AutoBibNumbers();
void SetAutoBibNumbers(bool on);
int NextBibNumber();
void SetNextBibNumber(int number);
// Both values back to their values at program start.
void ResetEntryProcessValues();

// An amount in currency units as whole cents, rounded to the nearest cent (12.5 -> 1250,
// 4.35 -> 435, 0.29 -> 29). False, cents unchanged, for a value that is not a number or whose
// cents lie outside the int32 range.
bool AmountToCents(double amount, int32_t* cents);

// The pool numbering of the members during one save or one load, implemented by the member pool.
// During a load a member the pool gives for an index answers that index until the load ends: a
// reader that changes a pool member (an entry read as a placeholder) leaves it its index, and the
// entries' read refuses a member that no longer answers it. The document's pool answers from the
// member's own index alone, and the load's check of each draw asks it which placeholders the
// formats made themselves (those it does not hold).
class CMemberIndex {
 public:
  virtual ~CMemberIndex() = default;
  // The pool index of member, or a negative value when the pool does not hold it.
  virtual int32_t GetMemberIndex(const CMember* member) const = 0;
  // The member at a pool index, or null when the pool has no member there.
  virtual CMember* GetMemberByIndex(int32_t index) const = 0;
};

// One entry. A copy does not hold the member; the list holds the reference on it.
struct CIscrizione {
  CMember* member = nullptr;
  int32_t fee = 0;    // cents
  int32_t flags = 0;  // the sanction code among them; 0 when entered
  std::string text;
  int8_t kind = kEntryOrdinary;
  int32_t placeholderNumber = 0;  // 1..99999 for a placeholder, else 0

  // The fee in currency units.
  double GetFee() const { return fee * 0.01; }
  // Accepted when 0 <= amount and the amount rounds to fewer than 100000 cents (1000 units);
  // otherwise false and the fee unchanged.
  bool SetFee(double amount);
};

// What ReplaceMember does: the new member takes the entry of the old one, whose entry must be of
// the expected kind; the entry gets the new kind. With checkOnly nothing changes.
struct CEntrySubstitution {
  CMember* newMember = nullptr;
  CMember* oldMember = nullptr;
  bool checkOnly = false;
  int8_t expectedKind = kEntryPlaceholder;
  int8_t newKind = kEntryReplacedPlaceholder;
};

class CIscritti {
 public:
  CIscritti() = default;
  virtual ~CIscritti();
  CIscritti(const CIscritti&) = delete;
  CIscritti& operator=(const CIscritti&) = delete;

  // Releases the reference on every entered member; the list and the map become empty.
  void Clear();
  int Count() const { return static_cast<int>(m_entries.size()); }

  // Enters the member with fee (cents); the list keeps the handle's reference: 1. Refused (0,
  // nothing changed, the handle's reference dropped) for an empty handle, a member already
  // entered, a full list, or a placeholder when every placeholder number is in use. A single
  // person without a bib number gets the next one while automatic bib numbers are on; a
  // placeholder gets the lowest free placeholder number.
  int Add(CMemberRef member, int32_t fee);

  // The member's 1-based entry number, -1 when not entered.
  int IndexOf(const CMember* member) const;
  // 0-based index; null out of range.
  CMember* GetMember(int index) const;
  const CIscrizione* GetEntryPtr(int index) const;
  // Copies the entry; false out of range or with a null out.
  bool GetEntry(int index, CIscrizione* out) const;
  bool GetEntryOf(const CMember* member, CIscrizione* out) const;
  // Overwrites fee, flags, text, kind and placeholder number. False, unchanged, out of range, for
  // a record of another member, or a kind outside 0..2 or a placeholder number outside 0..99999.
  bool SetEntry(int index, const CIscrizione& entry);
  bool SetEntryOf(const CMember* member, const CIscrizione& entry);

  std::vector<CMember*> GetMembers() const;
  // The first entered member whose full display name equals text, ASCII letters compared
  // without case; null when none.
  CMember* FindByName(const std::string& text) const;
  // The first non-null answer of the entries' FindSameBib(member), in entry order.
  const CMember* FindSameBib(const CMember* member) const;
  // The first pair or team entered that has member among its components; null when none.
  CMember* FindTeamOf(const CMember* member) const;
  // The 1-based number of the first entry that is member or a pair or team holding it; 0 when none.
  int IndexOfPerson(const CMember* member) const;
  bool IsPersonEntered(const CMember* member) const { return IndexOfPerson(member) > 0; }
  int CountPaying() const;
  // The sum of the fees in cents (wide enough for a full list).
  int64_t TotalFees() const;
  // Adds every person entered (the components of a pair or team, or the member itself) to the set;
  // the number of persons new to it.
  int CollectPersons(std::set<CMember*>& persons) const;
  // Appends every person entered, as CollectPersons finds them, in entry order (a person entered
  // twice, alone and in a pair, is appended twice).
  void AppendPersons(std::vector<const CMember*>& persons) const;
  // Appends (0-based index, member) of every entry of that kind, sorts the whole vector by index
  // then member, and returns its size.
  int ListByKind(std::vector<std::pair<int, CMember*>>& out, int8_t kind) const;

  // A new member, marked as a qualifier placeholder.
  static CMemberRef NewPlaceholderMember();
  // Names every placeholder entry "@qualificato%02d" after its placeholder number; how many.
  int RenameQualifierPlaceholders();
  // A placeholder replaced by the qualified member (see CEntrySubstitution): true when done (or,
  // check-only, when it could be done). Refused: old member not entered or its entry of another
  // kind, new member null, the old one, or already entered, new kind outside 0..2.
  bool ReplaceMember(const CEntrySubstitution& substitution);
  // Removes the entries of the listed members and releases their references. The remaining entries
  // keep their order, fee, flags, text and kind; they are numbered again, and the qualifier
  // placeholders take the lowest free placeholder numbers again in entry order. 1 when every
  // listed member was removed, 0 when some were not entered (the others are still removed), -1,
  // nothing changed, when the numbering is broken.
  int RemoveMembers(const std::vector<CMember*>& members);
  // The entries in the order of members, which must hold each entered member once: 1. Nothing
  // changes on -1 (wrong size), -2 (a member listed twice), -3 (a member not entered) or -4 (broken
  // numbering).
  int Reorder(const std::vector<CMember*>& members);

  // The next bib number counter, which then advances by 1.
  static int TakeNextBibNumber();

  // The "ISHD" record, members by their pool index: 1, or 0 when a write fails or a member has no
  // pool index.
  int WriteChunk(CMyFile& stream, const CMemberIndex& pool) const;
  // Reads an "ISHD" record written with format version fileVersion and appends its entries. False,
  // with the list and every member as they were, on a wrong tag, a count outside 0..100000 (or
  // beyond the room left), an index the pool does not know, a member that no longer answers the
  // index it is named by (CMemberIndex), a member listed twice or already entered, a kind outside
  // 0..2 or a placeholder number outside 0..99999, or any failed read. A stream that raises
  // CStoredDataError leaves everything as it was too. The list takes a reference on each member
  // read once the whole record is read; a member entered as a placeholder keeps its index.
  bool ReadChunk(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion);

 private:
  // The lowest placeholder number from 1 to 99999 not used by an entry of a kind other than 0;
  // 0 when all are used.
  int32_t LowestFreePlaceholderNumber() const;

  // An entry with the list's reference on its member (held is the entry's member).
  struct CHeldEntry : CIscrizione {
    CMemberRef held;
  };

  std::vector<CHeldEntry> m_entries;
  std::unordered_map<const CMember*, int32_t> m_numbers;
};

}  // namespace qorn
