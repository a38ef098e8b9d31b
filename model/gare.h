// CGare: the competitions of a meeting: their ids and unique codes, the current one, the
// dependencies between them and the order they give, and the stored record "GTHD". Also the
// competition-model self-test, the age-band names and the season year.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qorn {

class CGara;
class CMember;
class CMemberIndex;
class CMyFile;

// The most competitions a meeting holds: the most "GTHD" stores.
inline constexpr int kMaxGare = 255;

class CGare {
 public:
  // Empty, current index -1, no selected pair or team.
  CGare();
  // Clear().
  ~CGare();
  CGare(const CGare&) = delete;
  CGare& operator=(const CGare&) = delete;

  // Deletes every competition; current index 0 (no current competition while the list is empty);
  // no selected pair or team.
  void Clear();
  // Takes ownership and returns true: a negative id becomes NextGaraId(), the owner becomes this
  // collection, the competition is appended and the current index revalidated. Refused (false,
  // ownership stays with the caller): null, a competition already listed, a sigla already used
  // (exact comparison), or kMaxGare competitions already listed (the reason is then in the
  // competition's message buffer).
  bool Add(CGara* gara);
  bool Add(std::unique_ptr<CGara> gara);
  // -1 not listed; 0 drawn (draw flags not 0): nothing changes; -2 its links do not match their
  // reverse links: nothing changes; 1 taken out of the list, every link to or from it removed,
  // deleted, the current index revalidated (and the selected pair or team forgotten when the
  // competition held it).
  int Remove(CGara* gara);
  // The highest id + 1, at least 1; when that would pass the int32 range, the lowest unused
  // id from 1.
  int32_t NextGaraId() const;

  int Count() const { return static_cast<int>(m_gare.size()); }
  // Null out of range.
  CGara* GetAt(int index) const;
  const std::vector<CGara*>& GetAll() const { return m_gare; }
  // The position of the competition, -1 when not listed.
  int IndexOf(const CGara* gara) const;
  // Every competition recomputes the ranking points of its pair and team entries (after a
  // document is read or merged). Throws std::runtime_error "?invalid value" for a team
  // competition whose team-match code names no valid variant.
  void RecalcTeamPoints();
  // The listed competitions that are in the set, in list order.
  std::vector<CGara*> GetSelected(const std::set<const CGara*>& selection) const;

  // The current competition and its index (may be null), or null and -1 when there is none.
  CGara* GetCurrent(int* index = nullptr) const;
  // True and sets it when 0 <= index < Count(); else false.
  bool SetCurrent(int index);
  // Keeps a valid index, otherwise 0 for a list that is not empty, else -1.
  void ValidateCurrent();
  int GetCurrentIndex() const { return m_current; }

  void SetSelectedEntry(CMember* member) { m_selectedEntry = member; }
  CMember* GetSelectedEntry() const { return m_selectedEntry; }

  // Competitions selected for publication (option bit 0).
  int CountPublished() const;
  // Competitions whose phase object reports them concluded, in list order.
  std::vector<CGara*> GetConcluded() const;
  int CountConcluded() const;
  // Distinct persons entered (pairs and teams counted by their players) in all competitions, or
  // in the one given.
  int CountDistinctMembers(const CGara* gara = nullptr) const;
  // The first competition whose type's code equals text ignoring ASCII case; null when none.
  CGara* FindByTypeCode(const std::string& text) const;

  // ---- Dependencies ----

  // Total links removed (with their reverse links) from every competition.
  int RemoveAllDependencies();
  // 1 when both competitions exist and the dependent was asked to add the prerequisite; else 0.
  int AddDependencyByTypeCodes(const std::string& prerequisiteCode,
                               const std::string& dependentCode);
  // Removes every dependency, then, for the ranking categories (5, 4), (4, 3), (3, 2), (2, 1) in
  // this order, each competition of the second category gets as prerequisites every other
  // competition of the first category of the same kind and sex; then "SMT16" depends on "SMTQK"
  // and "STF12" on "SFT80". The number of category links asked for. A link that would pass
  // kMaxGaraLinks is left out and counted in *skipped (when given) and logged.
  int ComputeAutoDependencies(int* skipped = nullptr);
  // 1 and the competitions by ascending dependency level (equal levels in list order); 0 when
  // no order exists (a cycle, or a link without a competition): out is then unchanged. A list
  // that was not empty gets the competitions after its own entries, is sorted as a whole, and
  // the result is -1. Sets every competition's dependency level.
  int GetDependencyOrder(std::vector<CGara*>& out);
  // Sets every link's stored index to the position of its competition among the others; the
  // number of links whose competition was not found (their index becomes -1).
  int RelinkDependencies();
  // Empties both link lists of every competition, reverse links untouched.
  void ResetDependencyLists();
  // Turns every stored index into the competition at that position; an index out of range is
  // counted and leaves the link without a competition. When no order exists then, or a link does
  // not match its reverse link (or names its own competition, or is listed twice), the lists
  // are rebuilt: emptied, computed automatically and relinked, and 1 is added. The count.
  int ResolveDependencies();

  // ---- Stored form ----

  // Writes "GTHD" with every competition or, with a selection, the selected ones in list order;
  // links are written as positions among the competitions written, and links to competitions
  // not written are left out. 1; 0 when a write fails or more than kMaxGare would be written
  // (nothing is written then).
  int Write(CMyFile& stream, const CMemberIndex& pool,
            const std::set<const CGara*>* selection = nullptr) const;
  // Asked of each competition as soon as it is read, before the next one is: false fails the
  // reading. A check that walks a whole competition costs least there, while what was just read
  // is still in the processor's cache: the entrant check costs there a little over half of what
  // it costs once the whole body is read (the figures in document/entrant_check.h).
  using ReadCheck = std::function<bool(const CGara&)>;
  // Reads "GTHD" of document format fileVersion and appends its competitions: 1. 0 for a wrong
  // tag, a count of 256 or more, a failed chunk list or a competition that check refuses; a
  // failed "GARA" ends the reading with its result. On failure nothing is appended.
  int Read(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion,
           const ReadCheck& check = {});

 private:
  // True when the links to and from gara match their reverse links.
  bool LinksMatch(const CGara* gara) const;
  // True when every link of every competition has its reverse link, names another listed
  // competition, and is listed once.
  bool AllLinksMatch() const;

  CMember* m_selectedEntry = nullptr;
  std::vector<CGara*> m_gare;
  int m_current = -1;
};

// The competition-model self-test of the start-up: -10 when the group-composition test fails,
// -1 with "CGaraSquadraSubType Autotest failed" when the team-match formats fail, -1 with "Gare
// Autotest Null Instance" without competition-type catalogue, else the catalogue's own result
// and message.
int GareSelfTest(std::string* message);
// The group-composition self-test of the group engines: positive when it passes. The engines
// install it with SetGroupCompositionsTest; while none is installed it counts as passed.
using GroupCompositionsTestFn = int (*)();
void SetGroupCompositionsTest(GroupCompositionsTestFn test);
GroupCompositionsTestFn GetGroupCompositionsTest();

// The age band names, 0 to 19 ("Tutte le fascie" ... "Disabili"); null out of range.
const char* GetFasciaName(int index);
int GetFasciaCount();

// The first calendar year of the current season: the local year from July on, else the year
// before. SeasonYearOf gives it for a given year and month.
int GetSeasonYear();
int SeasonYearOf(int year, int month);

}  // namespace qorn
