/*
 * Owns the competitions of a meeting, in order, with a current one, and keeps the dependency links
 * between them consistent. Each link is held twice, in the dependent's prerequisites and in the
 * prerequisite's dependents, and carries both a pointer and a position. Links can be derived from
 * the catalogue types, sorted into a playing order and checked for agreement. Reading rebuilds the
 * pointers from stored positions once the whole list is in place, and falls back to derived links
 * when the stored ones do not hold together.
 */
#include "model/gare.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>
#include <utility>

#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/team_formats.h"
#include "platform/clock.h"

namespace qorn {

namespace {

constexpr const char* kGareTag = "GTHD";

GroupCompositionsTestFn g_groupCompositionsTest = nullptr;

// Both texts must end together: "SMT" against "SMT16" leaves the loop with b unfinished and gives
// false. A null b matches nothing, not even an empty a.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  if (b == nullptr) return false;
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Counts instead of stopping at the first hit, so that LinksMatch also notices a link repeated on
// one side only.
int CountLinksTo(const std::vector<CGaraLink>& links, const CGara* gara) {
  int n = 0;
  for (const CGaraLink& link : links) {
    if (link.gara == gara) ++n;
  }
  return n;
}

int LinkCount(const CGara* gara, bool prerequisites) {
  return static_cast<int>(
      (prerequisites ? gara->GetPrerequisites() : gara->GetDependents()).size());
}

// Asks dependent to take prerequisite, unless that would pass the stored limit of links; then
// the link is left out, counted and logged.
void AskAutoLink(CGara* dependent, CGara* prerequisite, int* skipped) {
  // A new link takes a place in two lists, so both are measured against the limit. A link that
  // already exists skips the check.
  if (!dependent->IsPrerequisite(prerequisite) &&
      (LinkCount(dependent, true) >= kMaxGaraLinks ||
       LinkCount(prerequisite, false) >= kMaxGaraLinks)) {
    if (skipped != nullptr) ++*skipped;
    LogMessage(kLogInfo,
               "dipendenza automatica %s -> %s omessa: superato il limite di %d collegamenti",
               dependent->GetSigla().c_str(), prerequisite->GetSigla().c_str(), kMaxGaraLinks);
    return;
  }
  dependent->AddDependency(prerequisite);
}

const char* const kFasciaNames[] = {
    "Tutte le fascie", "Giovanissimi",     "Ragazzi",        "Allievi",        "Juniores",
    "Under21",         "Non classificati", "4a categoria",   "3a categoria",   "2a categoria",
    "Assoluti",        "Veterani 40-50",   "Veterani 50-60", "Veterani 60-65", "Veterani 65-70",
    "Veterani 70-75",  "Veterani 75-80",   "over 80",        "Promozionale",   "Disabili",
};
constexpr int kFasciaCount = static_cast<int>(sizeof kFasciaNames / sizeof kFasciaNames[0]);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collection

CGare::CGare() = default;

CGare::~CGare() { Clear(); }

void CGare::Clear() {
  // The collection owns its competitions through plain pointers. The selected entry may belong to
  // one of them, so it is dropped as well.
  for (CGara* gara : m_gare) delete gara;
  m_gare.clear();
  m_current = 0;
  m_selectedEntry = nullptr;
}

// All checks come before the first change, so a refused competition still belongs to the caller.
// Siglas are compared with case here, unlike in FindByTypeCode.
bool CGare::Add(CGara* gara) {
  if (gara == nullptr || IndexOf(gara) >= 0) return false;
  for (const CGara* other : m_gare) {
    if (other->GetSigla() == gara->GetSigla()) return false;
  }
  if (Count() >= kMaxGare) {
    gara->SetMessage(
        "impossibile aggiungere la gara: una manifestazione puo' contenere al "
        "massimo %d gare",
        kMaxGare);
    return false;
  }
  // A negative id stands for none yet. An id of zero or more is kept as it is.
  if (gara->GetId() < 0) gara->SetId(NextGaraId());
  gara->SetOwner(this);
  m_gare.push_back(gara);
  ValidateCurrent();
  return true;
}

bool CGare::Add(std::unique_ptr<CGara> gara) {
  if (!Add(gara.get())) return false;
  // Ownership is given up only after the collection has taken the pointer; on refusal the
  // competition is destroyed with the parameter.
  gara.release();
  return true;
}

// Returns 1 when the competition is deleted, -1 when it is not in the collection, 0 when it has
// draw flags and -2 when its links disagree with those of the others. Each refusal comes before
// any change.
int CGare::Remove(CGara* gara) {
  const int position = IndexOf(gara);
  if (position < 0) return -1;
  if (gara->GetDrawFlags() != 0) return 0;
  if (!LinksMatch(gara)) return -2;
  m_gare.erase(m_gare.begin() + position);
  // The links must go while the object still exists; one left in another competition would point
  // to freed memory.
  gara->DropAllLinks();
  if (m_selectedEntry != nullptr && gara->Entries().IndexOf(m_selectedEntry) > 0) {
    m_selectedEntry = nullptr;
  }
  delete gara;
  ValidateCurrent();
  return 1;
}

int32_t CGare::NextGaraId() const {
  // With 64 bits, adding 1 to the highest id cannot overflow before the range test. Ids 3 and 7
  // give 8, and an empty collection gives 1.
  int64_t highest = 0;
  for (const CGara* gara : m_gare) highest = std::max<int64_t>(highest, gara->GetId());
  if (highest < INT32_MAX) return static_cast<int32_t>(highest + 1);
  // The ids reach the top of the range: the lowest one not in use.
  std::vector<int32_t> ids;
  for (const CGara* gara : m_gare) ids.push_back(gara->GetId());
  std::sort(ids.begin(), ids.end());
  // In ascending order, each id equal to the candidate pushes it up by one, so a gap stops it: 1,
  // 2, 4 and INT32_MAX give 3. Repeated, zero and negative ids change nothing.
  int32_t candidate = 1;
  for (int32_t id : ids) {
    if (id == candidate) ++candidate;
  }
  return candidate;
}

CGara* CGare::GetAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_gare[static_cast<size_t>(index)];
}

void CGare::RecalcTeamPoints() {
  for (CGara* gara : m_gare) {
    if (gara != nullptr) gara->RecalcTeamPoints();
  }
}

int CGare::IndexOf(const CGara* gara) const {
  for (int i = 0; i < Count(); ++i) {
    if (m_gare[static_cast<size_t>(i)] == gara) return i;
  }
  return -1;
}

std::vector<CGara*> CGare::GetSelected(const std::set<const CGara*>& selection) const {
  std::vector<CGara*> out;
  // Walking the collection instead of the set gives the meeting's order, as the set is ordered by
  // address. Selected competitions not held here are ignored.
  for (CGara* gara : m_gare) {
    if (selection.count(gara) != 0) out.push_back(gara);
  }
  return out;
}

CGara* CGare::GetCurrent(int* index) const {
  // m_current is -1 after ValidateCurrent on an empty collection; GetAt turns that into null.
  CGara* gara = GetAt(m_current);
  if (index != nullptr) *index = gara != nullptr ? m_current : -1;
  return gara;
}

bool CGare::SetCurrent(int index) {
  if (index < 0 || index >= Count()) return false;
  m_current = index;
  return true;
}

void CGare::ValidateCurrent() {
  if (m_current >= 0 && m_current < Count()) return;
  m_current = m_gare.empty() ? -1 : 0;
}

int CGare::CountPublished() const {
  return static_cast<int>(
      std::count_if(m_gare.begin(), m_gare.end(), [](const CGara* g) { return g->IsPublished(); }));
}

std::vector<CGara*> CGare::GetConcluded() const {
  std::vector<CGara*> out;
  for (CGara* gara : m_gare) {
    if (gara->IsConcluded()) out.push_back(gara);
  }
  return out;
}

int CGare::CountConcluded() const { return static_cast<int>(GetConcluded().size()); }

int CGare::CountDistinctMembers(const CGara* gara) const {
  // The set counts a person once, even when entered in several competitions. A null argument means
  // the whole meeting.
  std::set<CMember*> persons;
  if (gara != nullptr) {
    gara->Entries().CollectPersons(persons);
  } else {
    for (const CGara* g : m_gare) g->Entries().CollectPersons(persons);
  }
  return static_cast<int>(persons.size());
}

// Compares with the sigla of the catalogue type, not with the competition's own. Competitions
// without a catalogue record are passed over, and the first match in meeting order wins.
CGara* CGare::FindByTypeCode(const std::string& text) const {
  for (CGara* gara : m_gare) {
    const GaraTypeRecord* type = gara->GetType();
    if (type != nullptr && EqualsIgnoringCase(text, type->sigla)) return gara;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Dependencies

int CGare::RemoveAllDependencies() {
  int removed = 0;
  for (CGara* gara : m_gare) removed += gara->RemoveAllPrerequisites();
  return removed;
}

int CGare::AddDependencyByTypeCodes(const std::string& prerequisiteCode,
                                    const std::string& dependentCode) {
  CGara* prerequisite = FindByTypeCode(prerequisiteCode);
  CGara* dependent = FindByTypeCode(dependentCode);
  if (prerequisite == nullptr || dependent == nullptr) return 0;
  dependent->AddDependency(prerequisite);
  // The 1 tells that both codes were found, whatever AddDependency returns.
  return 1;
}

// Replaces all links, including any set by hand. The result counts the level matches found, with
// those left out at the limit but without the fixed pairs.
int CGare::ComputeAutoDependencies(int* skipped) {
  if (skipped != nullptr) *skipped = 0;
  RemoveAllDependencies();
  // Each pair is prerequisite level, then dependent level. With one male singles competition at
  // each of levels 5, 4 and 3, 4 waits for 5 and 3 waits for 4, giving two requests. If level 4 is
  // missing, 3 and 5 are not linked, since only neighbouring levels pair up.
  static const int kCategoryPairs[][2] = {{5, 4}, {4, 3}, {3, 2}, {2, 1}};
  int requests = 0;
  for (const auto& pair : kCategoryPairs) {
    for (CGara* dependent : m_gare) {
      const GaraTypeRecord* type = dependent->GetType();
      if (type == nullptr || type->level != pair[1]) continue;
      for (CGara* prerequisite : m_gare) {
        if (prerequisite == dependent) continue;
        const GaraTypeRecord* other = prerequisite->GetType();
        if (other == nullptr || other->level != pair[0] || other->kind != type->kind ||
            other->sex != type->sex) {
          continue;
        }
        ++requests;
        AskAutoLink(dependent, prerequisite, skipped);
      }
    }
  }
  // The prerequisite comes first in each pair, and a pair with either end absent is ignored.
  static const char* const kFixedLinks[][2] = {{"SMTQK", "SMT16"}, {"SFT80", "STF12"}};
  for (const auto& link : kFixedLinks) {
    CGara* prerequisite = FindByTypeCode(link[0]);
    CGara* dependent = FindByTypeCode(link[1]);
    if (prerequisite != nullptr && dependent != nullptr) {
      AskAutoLink(dependent, prerequisite, skipped);
    }
  }
  return requests;
}

// Gives level 1 to competitions without prerequisites and one more than the highest prerequisite
// to the others. If B needs A, and C needs both, the levels are 1, 2 and 3. Returns 0, with out
// untouched, for a null link or a cycle, and -1 when out already had entries, which are then
// sorted in with the rest.
int CGare::GetDependencyOrder(std::vector<CGara*>& out) {
  for (CGara* gara : m_gare) gara->SetDependencyLevel(gara->GetPrerequisites().empty() ? 1 : -1);
  bool assigned = true;
  // Each round repeats only if the last one assigned a level, so the loop ends even with a cycle,
  // whose members keep -1.
  while (assigned) {
    assigned = false;
    for (CGara* gara : m_gare) {
      if (gara->GetDependencyLevel() >= 0) continue;
      int highest = 0;
      bool complete = true;
      for (const CGaraLink& link : gara->GetPrerequisites()) {
        if (link.gara == nullptr) return 0;
        const int level = link.gara->GetDependencyLevel();
        if (level < 0) {
          complete = false;
          break;
        }
        highest = std::max(highest, level);
      }
      if (complete) {
        gara->SetDependencyLevel(highest + 1);
        assigned = true;
      }
    }
  }
  for (const CGara* gara : m_gare) {
    if (gara->GetDependencyLevel() < 0) return 0;
  }
  const bool hadEntries = !out.empty();
  out.insert(out.end(), m_gare.begin(), m_gare.end());
  // A stable sort keeps the meeting's order among competitions of the same level.
  std::stable_sort(out.begin(), out.end(), [](const CGara* a, const CGara* b) {
    return a->GetDependencyLevel() < b->GetDependencyLevel();
  });
  return hadEntries ? -1 : 1;
}

// Works out positions from pointers, the reverse of the first step of ResolveDependencies. A link
// to itself or to a competition not held here gets -1 and is counted.
int CGare::RelinkDependencies() {
  int missing = 0;
  for (CGara* gara : m_gare) {
    for (std::vector<CGaraLink>* links : {&gara->Prerequisites(), &gara->Dependents()}) {
      for (CGaraLink& link : *links) {
        const int position = link.gara != gara ? IndexOf(link.gara) : -1;
        link.index = position;
        if (position < 0) ++missing;
      }
    }
  }
  return missing;
}

void CGare::ResetDependencyLists() {
  for (CGara* gara : m_gare) {
    gara->Prerequisites().clear();
    gara->Dependents().clear();
  }
}

// Turns stored positions into pointers; they are positions in m_gare, so the whole list must be in
// place first. Returns the number of positions out of range, plus one if the links had to be
// rebuilt.
int CGare::ResolveDependencies() {
  int invalid = 0;
  for (CGara* gara : m_gare) {
    for (std::vector<CGaraLink>* links : {&gara->Prerequisites(), &gara->Dependents()}) {
      for (CGaraLink& link : *links) {
        if (link.index >= 0 && link.index < Count()) {
          link.gara = m_gare[static_cast<size_t>(link.index)];
        } else {
          link.gara = nullptr;
          ++invalid;
        }
      }
    }
  }
  std::vector<CGara*> order;
  // order starts empty, so any result but 1 means a null link or a cycle. The lists are then
  // cleared directly, since links that are null or one-sided cannot be relied on to undo each
  // other, and the derived links get their positions from RelinkDependencies.
  if (GetDependencyOrder(order) != 1 || !AllLinksMatch()) {
    ResetDependencyLists();
    ComputeAutoDependencies();
    RelinkDependencies();
    ++invalid;
  }
  return invalid;
}

// Compares how often each pair is listed on both sides, so if A lists B once and B does not list
// A, the result is false. Null links are passed over here, while AllLinksMatch refuses them.
bool CGare::LinksMatch(const CGara* gara) const {
  for (const CGaraLink& link : gara->GetPrerequisites()) {
    if (link.gara == nullptr) continue;
    if (CountLinksTo(link.gara->GetDependents(), gara) !=
        CountLinksTo(gara->GetPrerequisites(), link.gara)) {
      return false;
    }
  }
  for (const CGaraLink& link : gara->GetDependents()) {
    if (link.gara == nullptr) continue;
    if (CountLinksTo(link.gara->GetPrerequisites(), gara) !=
        CountLinksTo(gara->GetDependents(), link.gara)) {
      return false;
    }
  }
  // The loops above start from this competition's own lists; this one also finds a link that only
  // the other side holds.
  for (const CGara* other : m_gare) {
    if (other == gara) continue;
    if (CountLinksTo(other->GetPrerequisites(), gara) !=
            CountLinksTo(gara->GetDependents(), other) ||
        CountLinksTo(other->GetDependents(), gara) !=
            CountLinksTo(gara->GetPrerequisites(), other)) {
      return false;
    }
  }
  return true;
}

// Both sets store a link as dependent, then prerequisite, so they are equal exactly when every
// link is held on both sides. A repeated link fails at the insert, before the comparison.
bool CGare::AllLinksMatch() const {
  std::set<std::pair<const CGara*, const CGara*>> forward;   // (dependent, prerequisite)
  std::set<std::pair<const CGara*, const CGara*>> backward;  // the same, from the dependents
  for (const CGara* gara : m_gare) {
    for (const CGaraLink& link : gara->GetPrerequisites()) {
      if (link.gara == nullptr || link.gara == gara || IndexOf(link.gara) < 0) return false;
      if (!forward.insert({gara, link.gara}).second) return false;
    }
    for (const CGaraLink& link : gara->GetDependents()) {
      if (link.gara == nullptr || link.gara == gara || IndexOf(link.gara) < 0) return false;
      if (!backward.insert({link.gara, gara}).second) return false;
    }
  }
  return forward == backward;
}

// ---------------------------------------------------------------------------------------------
// Stored form "GTHD"

int CGare::Write(CMyFile& stream, const CMemberIndex& pool,
                 const std::set<const CGara*>* selection) const {
  const std::vector<CGara*> written = selection != nullptr ? GetSelected(*selection) : m_gare;
  if (static_cast<int>(written.size()) > kMaxGare) return 0;
  std::unordered_map<const CGara*, int32_t> positions;
  // Links are stored as positions in the written list, not in m_gare. If the first of three
  // competitions is left out, the second is stored as 0, and a link to the first becomes -1.
  for (size_t i = 0; i < written.size(); ++i) positions[written[i]] = static_cast<int32_t>(i);
  // The function keeps a reference to the map, which must therefore outlive the writing loop.
  const GaraLinkPosition position = [&positions](const CGara* linked) {
    auto it = positions.find(linked);
    return it != positions.end() ? it->second : -1;
  };
  if (stream.WriteTag(kGareTag) != 1) return 0;
  if (stream.WriteInt32(static_cast<int32_t>(written.size())) != 1) return 0;
  for (const CGara* gara : written) {
    if (gara->WriteChunk(stream, pool, position) != 1) return 0;
  }
  return stream.WriteEndMarker() == 1 ? 1 : 0;
}

int CGare::Read(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion,
                const ReadCheck& check) {
  if (stream.CheckTag(kGareTag) != 1) return 0;
  uint32_t count = 0;
  // The count is read as unsigned, so a negative stored value becomes a huge one and is refused by
  // the same test.
  if (stream.ReadInt32(count) != 1 || count > static_cast<uint32_t>(kMaxGare)) return 0;
  // The competitions stay here until the whole section is read, so a failure frees them and leaves
  // the collection unchanged.
  std::vector<std::unique_ptr<CGara>> read;
  for (uint32_t i = 0; i < count; ++i) {
    auto gara = std::make_unique<CGara>();
    gara->SetOwner(this);
    const int result = gara->ReadChunk(stream, pool, fileVersion);
    if (result < 1) return result;
    if (check && !check(*gara)) return 0;
    read.push_back(std::move(gara));
  }
  for (const auto& gara : read) {
    // A competition with neither tournament nor entries has no draw to protect, and flags left on
    // it would make Remove refuse it.
    if (gara->GetTournament() == nullptr && gara->CountEntries() == 0) gara->SetDrawFlags(0);
  }
  if (stream.ReadExtensionChunks() < 0) return 0;
  // All must be in the collection before the links are resolved, because a link can point to a
  // later competition.
  for (auto& gara : read) m_gare.push_back(gara.release());
  ResolveDependencies();
  // A meeting read from a file has a current competition, as one made here has.
  ValidateCurrent();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Self-test, age bands, season

void SetGroupCompositionsTest(GroupCompositionsTestFn test) { g_groupCompositionsTest = test; }
GroupCompositionsTestFn GetGroupCompositionsTest() { return g_groupCompositionsTest; }

int GareSelfTest(std::string* message) {
  std::string scratch;
  std::string& text = message != nullptr ? *message : scratch;
  // A failed composition test returns -10 without a message; with no test set, this step is
  // skipped.
  if (g_groupCompositionsTest != nullptr && g_groupCompositionsTest() <= 0) return -10;
  if (CGaraSquadraSubType::SelfTest() != 1) {
    text = "CGaraSquadraSubType Autotest failed";
    return -1;
  }
  const CGaraTypeTable* table = CGaraTypeTable::Instance();
  if (table == nullptr) {
    text = "Gare Autotest Null Instance";
    return -1;
  }
  return table->SelfTest(&text);
}

const char* GetFasciaName(int index) {
  if (index < 0 || index >= kFasciaCount) return nullptr;
  return kFasciaNames[index];
}

int GetFasciaCount() { return kFasciaCount; }

// The season begins in July and bears the year of its start: July 2001 gives 2001, June 2001 gives
// 2000.
int SeasonYearOf(int year, int month) { return month >= 7 ? year : year - 1; }

int GetSeasonYear() {
  const LocalTime now = GetLocalTime();
  return SeasonYearOf(now.year, now.month);
}

}  // namespace qorn
