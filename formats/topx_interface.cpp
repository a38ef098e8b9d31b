/*
 * Holds the behaviour shared by the final-stage plays: defaults a play may override, and
 * operations written once against the virtual stage accessors. The level, progress and absence
 * functions reach a stage's matches through GetStageMatches and treat a null group as nothing to
 * work on. Placeholder members are cached per key and then per name, so repeated requests for one
 * name under a key yield the same object until that key is released. Init has to supply a match
 * counter before it reports success.
 */
#include "formats/topx_interface.h"

#include <set>

#include "engines/grouped_matches.h"
#include "engines/standings.h"
#include "model/member.h"

namespace qorn {

CTopXInterface::CTopXInterface() = default;

CTopXInterface::~CTopXInterface() { ReleaseAllPlaceholders(); }

bool CTopXInterface::GetLevelName(int stage, std::string& name) {
  name = GetStageName(stage);
  return !name.empty();
}

// One match with a status above kMatchCancelled locks the whole stage; an active stage whose group
// has no matches counts as changeable.
bool CTopXInterface::IsLevelChangeable(int stage) {
  if (!IsStageActive(stage)) return false;
  CGroupedMatches* g = GetStageMatches(stage);
  if (g == nullptr) return false;
  for (const CTMatch& m : g->GetMatchVector()) {
    if (m.GetStatus() > kMatchCancelled) return false;
  }
  return true;
}

// Accepts 2 to 4 sets and returns 0 with nothing altered otherwise. IsLevelChangeable has already
// ruled out a null group, so the loop needs no check of its own.
int CTopXInterface::SetLevelSetsToWin(int stage, int setsToWin, bool) {
  if (setsToWin < 2 || setsToWin > 4 || !IsLevelChangeable(stage)) return 0;
  CGroupedMatches* g = GetStageMatches(stage);
  for (CTMatch& m : g->GetMatchVector()) m.SetSetsToWin(setsToWin);
  return 1;
}

// Returns the number of matches when they all agree, -1 for a bad stage (value untouched), 0
// without matches (value -1) and -3 for mixed settings. With sets 3, 3, 4 the third match gives -3
// and value stays 3.
int CTopXInterface::GetLevelSetsToWin(int stage, int& value) {
  if (stage < 0 || stage >= GetStageCount()) return -1;
  value = -1;
  CGroupedMatches* g = GetStageMatches(stage);
  if (g == nullptr) return 0;
  int count = 0;
  for (const CTMatch& m : g->GetMatchVector()) {
    if (count > 0 && m.GetSetsToWin() != value) return -3;
    value = m.GetSetsToWin();
    ++count;
  }
  return count;
}

bool CTopXInterface::IsStageMatchPlayable(int, int) { return true; }
int CTopXInterface::Write(CMyFile&) const { return 1; }
int CTopXInterface::Read(CMyFile&, const MemberByIndex&, int32_t) { return 1; }

int CTopXInterface::Init(const CTopXInitContext& context) {
  m_matchCounter = context.counter;
  return m_matchCounter != nullptr ? 1 : 0;
}

std::string CTopXInterface::GetMatchCaption(int, int) { return std::string(); }
void CTopXInterface::PropagateResults() {}

// The default repeats the whole walk for a single result; a play that can follow one match onward
// overrides it.
void CTopXInterface::PropagateResult(CTMatch*) { PropagateResults(); }

void CTopXInterface::RefreshPlayableFlags(CTMatch*) { ApplyPlayableFlags(); }
bool CTopXInterface::GetStageStatusText(int, std::string&) { return false; }
int CTopXInterface::AdvanceWaitingPlayers(int) { return -1; }
bool CTopXInterface::HasWaitingPlayers(int) { return true; }
bool CTopXInterface::IsUpperListShown(int) { return true; }
bool CTopXInterface::IsLowerListShown(int) { return true; }
bool CTopXInterface::IsMiddleListShown(int) { return true; }

// On a cache hit the index is ignored; it matters only when the member is created.
CMember* CTopXInterface::GetPlaceholder(int key, int index, const std::string& name) {
  auto k = m_placeholders.find(key);
  if (k != m_placeholders.end()) {
    auto n = k->second.find(name);
    if (n != k->second.end()) return n->second.Get();
  }
  CMemberRef member = CMemberRef::Adopt(m_memberKind > 1 ? new CLeader() : new CMember(1));
  member->SetName(name);
  if (!member->SetPlaceholderKind(key, index)) return nullptr;
  // The pointer is taken before the move, which hands the reference over to the cache.
  CMember* made = member.Get();
  RegisterPlaceholder(key, std::move(member));
  return made;
}

void CTopXInterface::RegisterPlaceholder(int key, CMemberRef member) {
  if (!member) return;
  CMemberRef& slot = m_placeholders[key][member->GetSurname()];
  // The first member registered under a name stays, so pointers already given out for it remain
  // valid.
  if (!slot) slot = std::move(member);
}

// Key -1 empties every key. The keys themselves stay in the map with no names, and
// CountPlaceholders then gives 0 for them.
int CTopXInterface::ReleasePlaceholders(int key) {
  int count = 0;
  for (auto& [k, names] : m_placeholders) {
    if (key != -1 && k != key) continue;
    count += static_cast<int>(names.size());
    names.clear();
  }
  return count;
}

int CTopXInterface::CountPlaceholders(int key) const {
  auto k = m_placeholders.find(key);
  return k == m_placeholders.end() ? 0 : static_cast<int>(k->second.size());
}

// Rows are appended, never cleared, so a failure midway leaves the earlier ones in the list.
// Results are tallied before the standings are computed, and a negative code from either step is
// passed on.
int CTopXInterface::CollectStandingsRows(CGroupedMatches* group,
                                         std::vector<CStandingsRowOut>& rows) {
  if (group == nullptr) return 0;
  int r = group->TallyResults();
  if (r < 0) return r;
  r = group->ComputeStandings();
  if (r < 0) return r;
  for (int i = 0; i < group->GetPlayerCount(); ++i) {
    CStandingsRowOut row;
    const int got = group->GetStandingsRow(i, &row);
    if (got <= 0) return 0;
    // Code 99 leaves this player out without ending the collection.
    if (got == 99) continue;
    rows.push_back(std::move(row));
  }
  return 1;
}

bool CTopXInterface::IsStageActive(int stage) const {
  // The limit of 30 keeps the shift inside the 32-bit mask; stage 2, for instance, tests bit value
  // 4.
  if (stage < 0 || stage >= GetStageCount() || stage > 30) return false;
  return (GetActiveStageMask() & (1u << stage)) != 0;
}

// Gives a percentage over all stages, such as 37.5 for 3 of 8 matches; either output pointer may
// be null.
double CTopXInterface::GetPlayProgress(int* decided, int* total) {
  int done = 0;
  int all = 0;
  for (int s = 0; s < GetStageCount(); ++s) {
    CGroupedMatches* g = GetStageMatches(s);
    if (g == nullptr) continue;
    for (const CTMatch& m : g->GetMatchVector()) {
      if (m.IsUnderway()) ++done;
      ++all;
    }
  }
  if (decided != nullptr) *decided = done;
  if (total != nullptr) *total = all;
  // A play without matches has nothing left to play.
  return all == 0 ? 0.0 : 100.0 * done / all;
}

// With apply false this is only a trial: it returns 1 if the declaration would be passed to the
// group, and changes nothing.
int CTopXInterface::DeclareAbsentInStage(int stage, int position, int flag, bool apply) {
  CGroupedMatches* g = GetStageMatches(stage);
  if (g == nullptr || !g->HasStandings()) return 0;
  CMember* member = g->GetPlayer(position);
  if (member == nullptr) return 0;
  if (g->GetStartedState() == 3) return 0;
  if (apply) return g->DeclareAbsent(member, flag);
  return 1;
}

int CTopXInterface::GetTopXQualifierCount(int kind, int mode, int abCount) {
  switch (kind) {
    case kTopKind4:
      return 0;
    case kTopKind8:
      return mode == 1 ? 0 : mode == 0 ? 4 : -1;
    case kTopKind12:
      return 8;
    case kTopKindAB:
      return abCount;
    default:
      return -1;
  }
}

// Only the first count entries are compared, by member address. Empty entries may repeat when
// allowEmpty is set.
bool CTopXInterface::HasDistinctMembers(const std::vector<CEntrant>& list, int count,
                                        bool allowEmpty) {
  if (count < 0 || count > static_cast<int>(list.size())) return false;
  std::set<const CMember*> seen;
  for (int i = 0; i < count; ++i) {
    const CMember* m = list[static_cast<size_t>(i)].member;
    if (m == nullptr) {
      if (!allowEmpty) return false;
      continue;
    }
    if (!seen.insert(m).second) return false;
  }
  return true;
}

// Lists the masked bits from highest to lowest, not 0/1 flags: value 5 with n 3 gives 4, 0, 1.
bool CTopXInterface::SplitIntoBitMasks(uint32_t value, int n, std::vector<uint32_t>& list) {
  if (n < 1 || n > 30) return false;
  list.clear();
  for (int k = n - 1; k >= 0; --k) list.push_back(value & (1u << k));
  return true;
}

}  // namespace qorn
