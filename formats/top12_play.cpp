/*
 * Runs a play of two preliminary groups, cross semifinals and cross finals as four stages behind
 * one index: 0 and 1 are the groups, 2 the semifinals, 3 the finals. Entrants are dealt into the
 * groups in snake order, and the later stages hold placeholders until the step before them is
 * complete. Init comes first, then the provisional filling, then Start with the real entrants;
 * from there m_step (0 groups, 1 semifinals, 2 finals) tells which step is being played. A rebuilt
 * stage is made aside and replaces the old one only when complete, taking over the match logistics
 * by index.
 */
#include "formats/top12_play.h"

#include <algorithm>
#include <cstdio>

#include "engines/phase_records.h"
#include "engines/standings.h"
#include "model/member.h"
#include "model/my_file.h"

namespace qorn {

// The lowest bit of i/2 xor i gives the snake 0,1,1,0,0,1,1,0 and so on. Each pair of places (2j,
// 2j+1) sends one entrant to either group, so group sizes differ by at most one.
int SnakeGroupIndex(int i) { return ((i / 2) ^ i) & 1; }

// Masking i/2 with 14 drops its lowest bit, so four seats in a row share a base number and the bit
// of i picks the first or second of it. Seats 0 to 3 give 1A, 2B, 1B, 2A; seat 4 gives 3A and seat
// 5 gives 4B. Either output may be null.
void Top12SemifinalSeat(int i, int* number, int* group) {
  if (number != nullptr) *number = 1 + (((i / 2) & 14) | (i & 1));
  if (group != nullptr) *group = SnakeGroupIndex(i);
}

namespace {

// Sizes 4 to 6 with a difference of at most one: the cases for which the semifinal and final
// tables below are defined.
bool SupportedSizes(int a, int b) {
  return a >= 4 && a <= 6 && b >= 4 && b <= 6 && std::abs(a - b) <= 1;
}

}  // namespace

// Twice the number of pairs that Top12SemifinalPositions lists for the same sizes; the two must
// stay in step. Groups of 5 and 5 give 8, since both fifths go straight to the finals; 5 and 6
// give 10. Unsupported sizes give -1.
int Top12SemifinalSize(int a, int b) {
  if (!SupportedSizes(a, b)) return -1;
  if (a == 6 && b == 6) return 12;
  if (a == 6 || b == 6) return 10;
  return 8;
}

// Everybody plays in the finals, so the size is the sum of both groups; it must equal the
// semifinal size plus the extras, as in 5 and 6: 10 + 1 = 11.
int Top12FinalSize(int a, int b) { return SupportedSizes(a, b) ? a + b : -1; }

// Lists zero-based ranks (first group, second group), crossing neighbours: 0-1, 1-0, 2-3, 3-2 and
// so on. A pair with only one rank present is left out, and that player comes back through
// Top12FinalExtras.
int Top12SemifinalPositions(int a, int b, std::vector<std::pair<int, int>>& list) {
  list.clear();
  if (!SupportedSizes(a, b)) return 0;
  int stops = 0;
  // One k beyond both groups is not enough to stop. With 4 and 5 players, k = 4 meets o = 5 and
  // counts as the first stop, k = 5 meets o = 4, which exists but has no partner, and k = 6 ends
  // the loop with four pairs.
  for (int k = 0; stops < 2; ++k) {
    const int o = k ^ 1;
    if (k < a && o < b) {
      list.emplace_back(k, o);
    } else if (k >= a && o >= b) {
      ++stops;
    }
  }
  return 1;
}

// Names the fifths left without a semifinal. A code holds the group (1 or 2) in the low byte and
// the rank, counted from 1, above it: 1281 = 1 + 256 * 5 is the fifth of the first group. Equal
// groups of 4 or 6 leave nobody over, so the list stays empty and the result is still 1.
int Top12FinalExtras(int a, int b, std::vector<int>& list) {
  list.clear();
  if (!SupportedSizes(a, b)) return 0;
  const int g1 = 1 + 256 * 5;
  const int g2 = 2 + 256 * 5;
  if (a == 4 && b == 5) list = {g2};
  if ((a == 5 && b == 4) || (a == 6 && b == 5)) list = {g1};
  if (a == 5 && b == 5) list = {g1, g2};
  // With 5 and 6 players the fifth of the first group meets the sixth of the second, so it is the
  // second group's fifth who has no opponent.
  if (a == 5 && b == 6) list = {g2};
  return 1;
}

CTop12Play::CTop12Play() = default;

CTop12Play::~CTop12Play() {
  // The stages go first because their player lists may point to placeholders, which are released
  // last.
  m_group1.reset();
  m_group2.reset();
  m_semis.reset();
  m_finals.reset();
  ReleaseAllPlaceholders();
}

// Gives a pointer that the play keeps owning; it goes stale as soon as the stage is replaced. Any
// index outside 0 to 3 gives null.
CGroupedMatches* CTop12Play::Stage(int s) const {
  switch (s) {
    case 0:
      return m_group1.get();
    case 1:
      return m_group2.get();
    case 2:
      return m_semis.get();
    case 3:
      return m_finals.get();
    default:
      return nullptr;
  }
}

// A stage that already has matches keeps its first number; otherwise it continues after the last
// match of the nearest earlier stage that has some. If stage 1 ends at 30, an empty stage 2 starts
// at 31. With no matches at all the result is -1.
int32_t CTop12Play::FirstNumberFor(int s) const {
  const CGroupedMatches* stage = Stage(s);
  if (stage != nullptr && stage->GetMatchCount() > 0) return stage->GetMatch(0)->GetNumber();
  for (int p = s - 1; p >= 0; --p) {
    const CGroupedMatches* prev = Stage(p);
    if (prev != nullptr && prev->GetMatchCount() > 0) {
      return prev->GetMatch(prev->GetMatchCount() - 1)->GetNumber() + 1;
    }
  }
  return -1;
}

// Matches are paired by index, not by players, and only as far as the shorter stage goes; further
// matches of the new stage keep what they were built with. It must run before the old stage is
// replaced.
void CTop12Play::CarryLogistics(CGroupedMatches& to, const CGroupedMatches& from) {
  const int n = std::min(to.GetMatchCount(), from.GetMatchCount());
  for (int i = 0; i < n; ++i) {
    CopyLogistics(to.GetMatch(i), from.GetMatch(i));
    CopyReferee(to.GetMatch(i), from.GetMatch(i));
  }
  to.CopyGroupReferee(from);
}

// Keeps the list order inside each group. Nine entrants give places 0, 3, 4, 7, 8 to the first
// group and 1, 2, 5, 6 to the second. A count beyond the list is cut to its length.
int CTop12Play::SplitEntrants(const std::vector<CEntrant>& list, int count,
                              std::vector<CEntrant>& one, std::vector<CEntrant>& two) {
  one.clear();
  two.clear();
  for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
    (SnakeGroupIndex(i) == 0 ? one : two).push_back(list[static_cast<size_t>(i)]);
  }
  return 1;
}

// Builds both groups into the caller's pointers without touching the play. On false they may hold
// half-built groups, so callers pass local pointers and cancel the numbering.
bool CTop12Play::MakeGroups(const std::vector<CEntrant>& one, const std::vector<CEntrant>& two,
                            std::unique_ptr<CRound>& g1, std::unique_ptr<CRound>& g2) {
  const int a = static_cast<int>(one.size());
  const int b = static_cast<int>(two.size());
  if (a < CRound::GetMinPlayers() || b < CRound::GetMinPlayers() || a > kGroupSize ||
      b > kGroupSize) {
    return false;
  }
  g1 = std::make_unique<CRound>(a, m_matchCounter, 0);
  g2 = std::make_unique<CRound>(b, m_matchCounter, 0);
  for (CRound* g : {g1.get(), g2.get()}) g->SetTeamFormat(m_teamFormat);
  for (const CEntrant& e : one) {
    if (g1->AddPlayer(e.member) != 1) return false;
  }
  // The first group's matches are built before the second group is filled, so that they draw their
  // numbers from the shared counter first.
  if (g1->BuildMatches(GetMatchOptionText()) <= 0) return false;
  for (const CEntrant& e : two) {
    if (g2->AddPlayer(e.member) != 1) return false;
  }
  return g2->BuildMatches(GetMatchOptionText()) > 0;
}

// Completes the admitted entrants with placeholders up to kMaxEntrants before the snake split, so
// the groups have their full size whatever the count. The list must hold at least count entries.
bool CTop12Play::MakeProvisionalGroups(const std::vector<CEntrant>& list, int count,
                                       std::unique_ptr<CRound>& g1, std::unique_ptr<CRound>& g2) {
  if (count < 0 || count > kMaxEntrants || !HasDistinctMembers(list, count, false)) return false;
  std::vector<CEntrant> all(list.begin(), list.begin() + count);
  for (int i = count; i < kMaxEntrants; ++i) {
    char name[32];
    // The placeholder numbers restart at 1 after the admitted entrants: with count 10, place 10 is
    // <QE-1> and place 11 is <QE-2>.
    std::snprintf(name, sizeof name, "<QE-%d>", i - count + 1);
    CMember* p = GetPlaceholder(0, i, name);
    if (p == nullptr) return false;
    all.push_back(CEntrant{p, 0});
  }
  std::vector<CEntrant> one;
  std::vector<CEntrant> two;
  SplitEntrants(all, kMaxEntrants, one, two);
  if (!MakeGroups(one, two, g1, g2)) return false;
  // Matches against placeholders must not take results; Start later replaces these groups with new
  // ones.
  g1->SetAllMatchStatus(kMatchNotPlayable);
  g2->SetAllMatchStatus(kMatchNotPlayable);
  return true;
}

// Builds a stage whose seats are all placeholders, kind 1 for the semifinals and kind 2 for the
// finals. StepForward releases them by the same kinds. Null means a size out of range, a missing
// placeholder or a failed build; the caller then cancels the numbering.
std::unique_ptr<CSerpentinedMatches> CTop12Play::MakeProvisionalStage(bool semifinal, int size) {
  if (size < 2 || size > kMaxSerpentineSize) return nullptr;
  auto stage = std::make_unique<CSerpentinedMatches>(size, m_matchCounter, 0);
  stage->SetRankingMode(semifinal ? CSerpentinedMatches::kSemifinalMode
                                  : CSerpentinedMatches::kFinalMode);
  stage->SetTeamFormat(m_teamFormat);
  for (int i = 0; i < size; ++i) {
    char name[32];
    if (semifinal) {
      int number = 0;
      int group = 0;
      Top12SemifinalSeat(i, &number, &group);
      std::snprintf(name, sizeof name, "<SF-%d%c>", number, 'A' + group);
    } else {
      // Final seats are named in pairs: seats 0 to 3 become <F-1C>, <F-1D>, <F-2C>, <F-2D>.
      std::snprintf(name, sizeof name, "<F-%d%c>", i / 2 + 1, 'C' + i % 2);
    }
    CMember* p = GetPlaceholder(semifinal ? 1 : 2, i, name);
    if (p == nullptr || stage->AddPlayer(p) != 1) return nullptr;
  }
  if (stage->BuildMatches(GetMatchOptionText()) <= 0) return nullptr;
  stage->SetAllMatchStatus(kMatchNotPlayable);
  return stage;
}

// Before the start, or with group sizes the tables do not support, the full size is used, so that
// there is always a stage to build.
int CTop12Play::ProvisionalSemifinalSize() const {
  if (!IsStarted() || !m_group1 || !m_group2) return kMaxEntrants;
  const int n = Top12SemifinalSize(m_group1->GetPlayerCount(), m_group2->GetPlayerCount());
  return n > 0 ? n : kMaxEntrants;
}

int CTop12Play::ProvisionalFinalSize() const {
  if (!IsStarted() || !m_group1 || !m_group2) return kMaxEntrants;
  const int n = Top12FinalSize(m_group1->GetPlayerCount(), m_group2->GetPlayerCount());
  return n > 0 ? n : kMaxEntrants;
}

// ---- Filling and building ----

int CTop12Play::FillGroupsProvisional(const std::vector<CEntrant>& list, int count) {
  // The groups can be refilled only while the play has not started; Start and Reopen handle the
  // change between the two states.
  if (IsStarted()) return 0;
  CNumberingFrom numbering(m_matchCounter, FirstNumberFor(0));
  std::unique_ptr<CRound> g1;
  std::unique_ptr<CRound> g2;
  if (!MakeProvisionalGroups(list, count, g1, g2)) {
    numbering.Cancel();
    return 0;
  }
  // On the first filling the old groups come from Init; later ones hand over the logistics already
  // entered.
  if (m_group1) CarryLogistics(*g1, *m_group1);
  if (m_group2) CarryLogistics(*g2, *m_group2);
  m_group1 = std::move(g1);
  m_group2 = std::move(g2);
  return 1;
}

int CTop12Play::FillSemifinalPlaceholders() {
  CNumberingFrom numbering(m_matchCounter, FirstNumberFor(2));
  // The old stage's size is kept, so the number of matches stays the same and their logistics
  // still fit.
  auto stage = MakeProvisionalStage(true, m_semis ? m_semis->GetSize() : kMaxEntrants);
  if (!stage) {
    numbering.Cancel();
    return 0;
  }
  if (m_semis) CarryLogistics(*stage, *m_semis);
  m_semis = std::move(stage);
  return 1;
}

int CTop12Play::FillFinalPlaceholders() {
  CNumberingFrom numbering(m_matchCounter, FirstNumberFor(3));
  auto stage = MakeProvisionalStage(false, m_finals ? m_finals->GetSize() : kMaxEntrants);
  if (!stage) {
    numbering.Cancel();
    return 0;
  }
  if (m_finals) CarryLogistics(*stage, *m_finals);
  m_finals = std::move(stage);
  return 1;
}

// The order matters: a stage without matches takes its first number from the stage before it, so
// the groups must be filled before the semifinals and these before the finals. The first result
// that is not positive ends the filling; stages already replaced stay so.
int CTop12Play::FillProvisional(const std::vector<CEntrant>& entries, int admitted) {
  int r = FillGroupsProvisional(entries, admitted);
  if (r <= 0) return r;
  r = FillSemifinalPlaceholders();
  if (r <= 0) return r;
  return FillFinalPlaceholders();
}

// Creates the stages at full size but without matches; the provisional filling or Read completes
// them. The sizes set here are what the placeholder filling asks for with GetSize.
int CTop12Play::Init(const CTopXInitContext& context) {
  if (CTopXInterface::Init(context) == 0) return 0;
  m_group1 = std::make_unique<CRound>(kGroupSize, m_matchCounter, 0);
  m_group2 = std::make_unique<CRound>(kGroupSize, m_matchCounter, 0);
  m_group1->SetTeamFormat(m_teamFormat);
  m_group2->SetTeamFormat(m_teamFormat);
  m_semis = std::make_unique<CSerpentinedMatches>(kMaxEntrants, m_matchCounter, 0);
  m_semis->SetRankingMode(CSerpentinedMatches::kSemifinalMode);
  m_semis->SetTeamFormat(m_teamFormat);
  m_finals = std::make_unique<CSerpentinedMatches>(kMaxEntrants, m_matchCounter, 0);
  m_finals->SetRankingMode(CSerpentinedMatches::kFinalMode);
  m_finals->SetTeamFormat(m_teamFormat);
  m_step = 0;
  return 1;
}

// Replaces the placeholder semifinals with players taken from the group rankings. The placeholder
// stage must have matches, because the first of them supplies the number to start from. On failure
// m_semis is unchanged.
int CTop12Play::BuildSemifinals() {
  if (!m_semis || m_semis->GetMatchCount() == 0 || !m_group1 || !m_group2) return 0;
  std::vector<std::pair<int, int>> positions;
  if (Top12SemifinalPositions(m_group1->GetPlayerCount(), m_group2->GetPlayerCount(), positions) ==
      0) {
    return 0;
  }
  CNumberingFrom numbering(m_matchCounter, m_semis->GetMatch(0)->GetNumber());
  auto stage = std::make_unique<CSerpentinedMatches>(static_cast<int>(2 * positions.size()),
                                                     m_matchCounter, 0);
  stage->SetRankingMode(CSerpentinedMatches::kSemifinalMode);
  stage->SetTeamFormat(m_teamFormat);
  // The pairs are added next to each other, first group's player first. With 5 and 5 players there
  // are four pairs and so eight seats; both fifths are missing here and enter in BuildFinals.
  for (const auto& [p1, p2] : positions) {
    if (stage->AddPlayer(m_group1->GetRankedPlayer(p1)) != 1 ||
        stage->AddPlayer(m_group2->GetRankedPlayer(p2)) != 1) {
      numbering.Cancel();
      return 0;
    }
  }
  if (stage->BuildMatches(GetMatchOptionText()) <= 0) {
    numbering.Cancel();
    return 0;
  }
  CarryLogistics(*stage, *m_semis);
  m_semis = std::move(stage);
  return 1;
}

// Seats the finals in the order of the semifinal ranking, followed by the fifths who had no
// semifinal. Any missing player refuses the build before the numbering or the stage is touched.
int CTop12Play::BuildFinals() {
  if (!m_semis || m_semis->GetMatchCount() == 0 || !m_finals || !m_group1 || !m_group2) return 0;
  std::vector<int> extras;
  if (Top12FinalExtras(m_group1->GetPlayerCount(), m_group2->GetPlayerCount(), extras) == 0) {
    return 0;
  }
  std::vector<CMember*> entrants;
  for (int i = 0; i < m_semis->GetPlayerCount(); ++i) {
    CMember* m = m_semis->GetRankedPlayer(i);
    if (m == nullptr) return 0;
    entrants.push_back(m);
  }
  for (int code : extras) {
    // Undoes the coding of Top12FinalExtras: 1282 gives group index (1282 & 255) - 1 = 1 and rank
    // index 1282 / 256 - 1 = 4, the fifth of the second group.
    CRound* g = GetGroup((code & 255) - 1);
    CMember* m = g != nullptr ? g->GetRankedPlayer(code / 256 - 1) : nullptr;
    if (m == nullptr) return 0;
    entrants.push_back(m);
  }
  // The extra fifth meets the winner of the last semifinal, whose loser is alone.
  if (entrants.size() == 11) std::swap(entrants[9], entrants[10]);
  // The finals are numbered on from the real semifinals, not from the old placeholder finals,
  // because the number of semifinals may have changed when they were built.
  const CTMatch* lastSemi = m_semis->GetMatch(m_semis->GetMatchCount() - 1);
  CNumberingFrom numbering(m_matchCounter, lastSemi->GetNumber() + 1);
  auto stage =
      std::make_unique<CSerpentinedMatches>(static_cast<int>(entrants.size()), m_matchCounter, 0);
  stage->SetRankingMode(CSerpentinedMatches::kFinalMode);
  stage->SetTeamFormat(m_teamFormat);
  for (CMember* m : entrants) {
    if (stage->AddPlayer(m) != 1) {
      numbering.Cancel();
      return 0;
    }
  }
  if (stage->BuildMatches(GetMatchOptionText()) <= 0) {
    numbering.Cancel();
    return 0;
  }
  CarryLogistics(*stage, *m_finals);
  m_finals = std::move(stage);
  return 1;
}

// Puts a placeholder stage in place of the current one. Returns 1 when the number of matches stays
// the same, 2 when it changes and 0 on failure, in which case the old stage remains.
int CTop12Play::RebuildSemifinalStage(int size) {
  const int oldCount = m_semis ? m_semis->GetMatchCount() : 0;
  CNumberingFrom numbering(m_matchCounter, FirstNumberFor(2));
  auto stage = MakeProvisionalStage(true, size);
  if (!stage) {
    numbering.Cancel();
    return 0;
  }
  if (m_semis) CarryLogistics(*stage, *m_semis);
  const bool same = stage->GetMatchCount() == oldCount;
  m_semis = std::move(stage);
  return same ? 1 : 2;
}

int CTop12Play::RebuildFinalStage(int size) {
  const int oldCount = m_finals ? m_finals->GetMatchCount() : 0;
  CNumberingFrom numbering(m_matchCounter, FirstNumberFor(3));
  auto stage = MakeProvisionalStage(false, size);
  if (!stage) {
    numbering.Cancel();
    return 0;
  }
  if (m_finals) CarryLogistics(*stage, *m_finals);
  const bool same = stage->GetMatchCount() == oldCount;
  m_finals = std::move(stage);
  return same ? 1 : 2;
}

// Builds the next stage from the finished one. Returns 1 or 2 like the rebuild methods, 2 meaning
// that the number of matches has changed. Step checks through CanStep that the current step is
// complete; this method does not.
int CTop12Play::StepForward() {
  if (!IsStarted()) return 0;
  if (m_step == 0) {
    const int oldCount = m_semis ? m_semis->GetMatchCount() : 0;
    if (BuildSemifinals() <= 0) return 0;
    // Only now, with the old stage replaced, does no semifinal seat point to these placeholders
    // any more. The finals keep theirs, of kind 2, until the next step.
    ReleasePlaceholders(1);
    m_step = 1;
    return m_semis->GetMatchCount() == oldCount ? 1 : 2;
  }
  if (m_step == 1) {
    const int oldCount = m_finals ? m_finals->GetMatchCount() : 0;
    if (BuildFinals() <= 0) return 0;
    ReleasePlaceholders(2);
    m_step = 2;
    return m_finals->GetMatchCount() == oldCount ? 1 : 2;
  }
  return 0;
}

// Turns the current stage back into placeholders of the same size, which drops its real players.
// m_step goes down only when the rebuild succeeded, so step and stage stay in agreement.
int CTop12Play::StepBack() {
  if (m_step == 1) {
    const int r = RebuildSemifinalStage(m_semis->GetSize());
    if (r > 0) m_step = 0;
    return r;
  }
  if (m_step == 2) {
    const int r = RebuildFinalStage(m_finals->GetSize());
    if (r > 0) m_step = 1;
    return r;
  }
  return 0;
}

// Gives consecutive numbers through all stages in index order. With first 100 and 15 matches in
// stage 0, stage 1 begins at 115. A negative first keeps the current number of the first group
// match.
int CTop12Play::Renumber(int32_t first) {
  if (first < 0) {
    if (!m_group1 || m_group1->GetMatchCount() == 0) return 0;
    first = m_group1->GetMatch(0)->GetNumber();
  }
  int32_t n = first;
  for (int s = 0; s < 4; ++s) {
    CGroupedMatches* stage = Stage(s);
    if (stage == nullptr) continue;
    for (CTMatch& m : stage->GetMatchVector()) m.SetNumber(n++);
  }
  // The counter is only ever raised, so a number already handed out beyond these stages is not
  // given again.
  if (m_matchCounter != nullptr && *m_matchCounter < n) *m_matchCounter = n;
  return 1;
}

// Replaces the provisional groups with groups of the real entrants and resizes the later stages to
// match. Nine entrants make groups of 5 and 4, semifinals of 8 and finals of 9. Returns 2 when a
// group's number of matches has changed, otherwise 1; 0 leaves the stages as they were.
int CTop12Play::Start(const std::vector<CEntrant>& list, int count) {
  // An even count splits equally, so twice the minimum guarantees that each group reaches it.
  if (count < 2 * CRound::GetMinPlayers() || count > kMaxEntrants || IsStarted()) return 0;
  if (!HasDistinctMembers(list, count, false)) return 0;
  if (!m_group1 || !m_group2 || m_group1->GetMatchCount() == 0) return 0;
  const int32_t first = m_group1->GetMatch(0)->GetNumber();
  std::vector<CEntrant> one;
  std::vector<CEntrant> two;
  SplitEntrants(list, count, one, two);
  // Everything is built aside; the play changes only once the new groups are complete.
  CNumberingFrom numbering(m_matchCounter, first);
  std::unique_ptr<CRound> g1;
  std::unique_ptr<CRound> g2;
  if (!MakeGroups(one, two, g1, g2)) {
    numbering.Cancel();
    return 0;
  }
  CarryLogistics(*g1, *m_group1);
  CarryLogistics(*g2, *m_group2);
  // The comparison must come before the moves below, which destroy the old groups.
  const bool same = g1->GetMatchCount() == m_group1->GetMatchCount() &&
                    g2->GetMatchCount() == m_group2->GetMatchCount();
  m_group1 = std::move(g1);
  m_group2 = std::move(g2);
  // The flag and the new groups must be set before the provisional sizes are asked for: until the
  // play is started those methods answer with the full size.
  m_started = 1;
  m_step = 0;
  ReleasePlaceholders(0);
  RebuildSemifinalStage(ProvisionalSemifinalSize());
  RebuildFinalStage(ProvisionalFinalSize());
  // The stages may have changed their number of matches, so the numbers are laid out again from
  // the first group match, leaving no gaps or overlaps.
  Renumber(first);
  return same ? 1 : 2;
}

// Goes back to the provisional state: full groups completed with placeholders, and later stages at
// full size again. The new groups are built before anything changes, so a refusal leaves the play
// started.
int CTop12Play::Reopen(const std::vector<CEntrant>& entries, int admitted) {
  if (!IsStarted() || admitted < kMinEntrants || admitted > kMaxEntrants) return 0;
  // Results of the later steps are never thrown away by reopening.
  if (m_step != 0) return 0;
  if (!m_group1 || !m_group2 || m_group1->GetMatchCount() == 0) return 0;
  const int32_t first = m_group1->GetMatch(0)->GetNumber();
  CNumberingFrom numbering(m_matchCounter, first);
  std::unique_ptr<CRound> g1;
  std::unique_ptr<CRound> g2;
  if (!MakeProvisionalGroups(entries, admitted, g1, g2)) {
    numbering.Cancel();
    return 0;
  }
  CarryLogistics(*g1, *m_group1);
  CarryLogistics(*g2, *m_group2);
  m_group1 = std::move(g1);
  m_group2 = std::move(g2);
  m_started = 0;
  m_step = 0;
  RebuildSemifinalStage(kMaxEntrants);
  RebuildFinalStage(kMaxEntrants);
  Renumber(first);
  return 1;
}

// ---- Steps ----

void CTop12Play::RecomputeMatches(CGroupedMatches* stage) {
  // Resets the matches whose own status and effective status are both playable, and leaves the
  // rest alone. The standings are then collected into a list that is dropped on return.
  if (stage == nullptr) return;
  for (CTMatch& m : stage->GetMatchVector()) {
    if (m.GetStatus() == kMatchPlayable && m.GetEffectiveStatus() == kMatchPlayable) m.Reset(false);
  }
  std::vector<CStandingsRowOut> scratch;
  CollectStandingsRows(stage, scratch);
}

// The tests follow one another without else, because Step changes m_step: one call can carry
// finished groups into the semifinals and go on from there. A step result of 1 or 2 goes on,
// anything less gives 0.
int CTop12Play::RecomputeStage() {
  if (m_step == 0) {
    RecomputeMatches(m_group1.get());
    RecomputeMatches(m_group2.get());
    // Only a completely played step is carried on.
    if (CanStep(+1) && Step(+1) < 1) return 0;
  }
  if (m_step == 1) {
    RecomputeMatches(m_semis.get());
    if (CanStep(+1) && Step(+1) < 1) return 0;
  }
  if (m_step == 2) RecomputeMatches(m_finals.get());
  return 1;
}

int CTop12Play::Step(int direction) {
  if (!CanStep(direction)) return 0;
  // CanStep accepts only +1 and -1, so whatever is left here is a step back.
  if (direction == 1) return StepForward();
  return StepBack();
}

// Forward needs play state 2 in every stage of the current step; back needs a state below 1 in the
// current stage, so that no result is lost. There is no step after the finals and none before the
// groups.
bool CTop12Play::CanStep(int direction) {
  if (!IsStarted()) return false;
  if (direction == 1) {
    if (m_step == 0) {
      return m_group1 && m_group2 && m_group1->GetPlayState() == 2 && m_group2->GetPlayState() == 2;
    }
    if (m_step == 1) return m_semis && m_semis->GetPlayState() == 2;
    return false;
  }
  if (direction == -1) {
    if (m_step == 1) return m_semis && m_semis->GetPlayState() < 1;
    if (m_step == 2) return m_finals && m_finals->GetPlayState() < 1;
  }
  return false;
}

// ---- Questions ----

bool CTop12Play::DescribeMatchPosition(const CTMatch* match, CTopXMatchPosition* position) {
  // The stages are searched in index order. With a null position the method just answers whether
  // the match belongs to this play.
  for (int s = 0; s < 4; ++s) {
    CGroupedMatches* stage = Stage(s);
    const int i = stage != nullptr ? stage->IndexOfMatch(match) : -1;
    if (i < 0) continue;
    if (position != nullptr) {
      position->title = GetStageTitle(s);
      position->phaseKind = 3;
      position->stage = s;
      position->index = i;
      position->topSize = kTopKind12;
    }
    return true;
  }
  return false;
}

// Only the stages of the current step contribute. The result is -1 when the play is not started or
// there is no set, otherwise 1, even if a stage is missing.
int CTop12Play::CollectMatchBlocks(CPhaseMatchSet* set) {
  if (!IsStarted() || set == nullptr) return -1;
  if (m_step == 0) {
    if (m_group1) m_group1->CollectMatchBlock(*set);
    if (m_group2) m_group2->CollectMatchBlock(*set);
  } else if (m_step == 1) {
    if (m_semis) m_semis->CollectMatchBlock(*set);
  } else if (m_finals) {
    m_finals->CollectMatchBlock(*set);
  }
  return 1;
}

CTMatch* CTop12Play::FindMatch(CMatchQuery& query) {
  CGroupedMatches* units[4] = {Stage(0), Stage(1), Stage(2), Stage(3)};
  return FindMatchInGroups(units, 4, query);
}

// Returns how many matches are now playable, which is 0 before the start. A missing first stage
// gives 0 and a later one -1; stages already passed keep their new flags.
int CTop12Play::ApplyPlayableFlags() {
  int count = 0;
  for (int s = 0; s < 4; ++s) {
    CGroupedMatches* stage = Stage(s);
    if (stage == nullptr) return s == 0 ? 0 : -1;
    const bool playable = IsStarted() && IsStageActive(s);
    CFloatingVals v;
    v.SetPhaseKind(3);
    v.SetPlayable(playable);
    stage->ApplyFloatingVals(v);
    if (playable) count += stage->GetMatchCount();
  }
  return count;
}

// Asks the latest stage reached first, because a player of the semifinals or finals is also in a
// group. The first positive answer ends the search.
int CTop12Play::CollectAbsence(const CMember* member, int32_t phaseKind,
                               std::vector<std::pair<int32_t, int32_t>>& list) {
  if (!IsStarted()) return 0;
  std::vector<CGroupedMatches*> order;
  if (m_step == 2) order.push_back(m_finals.get());
  if (m_step >= 1) order.push_back(m_semis.get());
  order.push_back(m_group1.get());
  order.push_back(m_group2.get());
  for (CGroupedMatches* g : order) {
    if (g == nullptr) continue;
    const int r = g->CollectAbsence(member, phaseKind, list);
    if (r > 0) return r;
  }
  return 0;
}

// Searches from the latest stage back to the groups and reports the first whose player state is
// not 1. The outputs may each be null, and they stay untouched when 0 is returned. The number
// written to flag is the stage index.
int CTop12Play::GetPlayerInfo(const CMember* member, int* state, int* flag, CPropertyList* rows,
                              CTMatch** decidingMatch) {
  if (!IsStarted()) return 0;
  struct Where {
    CGroupedMatches* stage;
    int output;
    std::string position;
  };
  std::vector<Where> order;
  if (m_step == 2) order.push_back({m_finals.get(), 3, "finali"});
  if (m_step >= 1) order.push_back({m_semis.get(), 2, "semifinali"});
  order.push_back({m_group1.get(), 0, "girone #1"});
  order.push_back({m_group2.get(), 1, "girone #2"});
  for (const Where& w : order) {
    if (w.stage == nullptr) continue;
    CTMatch* deciding = nullptr;
    const int s = w.stage->GetPlayerState(member, &deciding);
    if (s == 1) continue;
    if (state != nullptr) *state = s;
    if (flag != nullptr) *flag = w.output;
    if (decidingMatch != nullptr) *decidingMatch = deciding;
    if (rows != nullptr) {
      rows->clear();
      AddInfoLine(rows, "Nome", member != nullptr ? member->GetDisplayName(false) : std::string());
      AddInfoLine(rows, "Fase", "top 12 alta");
      AddInfoLine(rows, "Posizione", w.position);
      AddInfoLine(rows, "Stato incontro", PlayerStateName(s));
    }
    return 1;
  }
  return 0;
}

int CTop12Play::GetStageResultCode(int stage) {
  switch (stage) {
    case 0:
    case 1:
      return 16;
    case 2:
      return 17;
    case 3:
      return 18;
    default:
      return -1;
  }
}

CGroupedMatches* CTop12Play::GetStageMatches(int stage) { return Stage(stage); }

std::string CTop12Play::GetStageName(int stage) {
  switch (stage) {
    case 0:
      return "Girone 1";
    case 1:
      return "Girone 2";
    case 2:
      return "Semifinali incrociate";
    case 3:
      return "Finali incrociate";
    default:
      return std::string();
  }
}

// Bit s stands for stage s: 3 covers both groups, 4 the semifinals and 8 the finals. Before the
// start no bit is set.
uint32_t CTop12Play::GetActiveStageMask() const {
  if (!IsStarted()) return 0;
  return m_step == 0 ? 3u : m_step == 1 ? 4u : m_step == 2 ? 8u : 0u;
}

// During the groups the highest bit is stage 1; flag asks for the pair to be represented by stage
// 0 instead. The result is -1 when nothing is active.
int CTop12Play::GetLastActiveStage(bool flag) {
  const uint32_t mask = GetActiveStageMask();
  int last = -1;
  for (int s = 0; s < 4; ++s) {
    if ((mask & (1u << s)) != 0) last = s;
  }
  return flag && last == 1 ? 0 : last;
}

bool CTop12Play::StageHasStandings(int stage) {
  CGroupedMatches* g = Stage(stage);
  return g != nullptr && g->HasStandings();
}

int CTop12Play::GetStageMatchCount(int stage) {
  CGroupedMatches* g = Stage(stage);
  return g != nullptr ? g->GetMatchCount() : 0;
}

CTMatch* CTop12Play::GetStageMatch(int stage, int index) {
  CGroupedMatches* g = Stage(stage);
  return g != nullptr ? g->GetMatch(index) : nullptr;
}

int CTop12Play::GetStagePlayerCount(int stage) {
  CGroupedMatches* g = Stage(stage);
  return g != nullptr ? g->GetPlayerCount() : 0;
}

int CTop12Play::CollectStandings(int stage, std::vector<CStandingsRowOut>& rows) {
  CGroupedMatches* g = Stage(stage);
  return g != nullptr ? CollectStandingsRows(g, rows) : 0;
}

bool CTop12Play::IsPlayerExcluded(int stage, const CMember* member) {
  CGroupedMatches* g = Stage(stage);
  return g != nullptr && g->IsPlayerExcluded(member);
}

// Gives the players in seat order, not in ranking order. An unknown stage returns 0 and leaves the
// list as it was.
int CTop12Play::GetStagePlayers(int stage, std::vector<CMember*>& list) {
  CGroupedMatches* g = Stage(stage);
  if (g == nullptr) return 0;
  list.clear();
  for (int i = 0; i < g->GetPlayerCount(); ++i) list.push_back(g->GetPlayer(i));
  return 1;
}

// kAnyStageMatch asks about the stage as a whole, so only its activity counts; otherwise the index
// must be that of an existing match.
bool CTop12Play::CanSetResult(int stage, int matchIndex) {
  CGroupedMatches* g = Stage(stage);
  if (g == nullptr || !IsStageActive(stage)) return false;
  return matchIndex == kAnyStageMatch || (matchIndex >= 0 && matchIndex < g->GetMatchCount());
}

// All four stages must be in play state 2, not just the finals; a missing stage counts as
// unfinished.
bool CTop12Play::IsFinished() {
  if (m_step <= 0) return false;
  for (int s = 0; s < 4; ++s) {
    if (Stage(s) == nullptr || Stage(s)->GetPlayState() != 2) return false;
  }
  return true;
}

// Possible only during the groups and while neither has a play state above 0; a missing group does
// not prevent it.
bool CTop12Play::CanReopenEliminatoria() {
  if (m_step >= 1) return false;
  for (CRound* g : {m_group1.get(), m_group2.get()}) {
    if (g != nullptr && g->GetPlayState() > 0) return false;
  }
  return true;
}

// The argument is a stage index, not m_step: 1 names the groups here, while m_step 1 means the
// semifinals.
std::string CTop12Play::GetStepName(int step) {
  if (step == 0 || step == 1) return "Gironi preliminari";
  if (step == 2 || step == 3) return GetStageName(step);
  return kUnknownStepName;
}

// The result counts the groups that reported a change, from 0 to 2, not the players moved.
int CTop12Play::OrderSameClubFirst() {
  int n = 0;
  for (CRound* g : {m_group1.get(), m_group2.get()}) {
    if (g != nullptr && g->OrderSameClubFirst() > 0) ++n;
  }
  return n;
}

// The refusals tell what is wrong: -1 the play is not in its group step, -2 a place does not
// exist, -3 or -4 the first or second group has a play state other than 0, -5 both places are the
// same. A stage2 of -1 asks only whether the first place may be swapped.
int CTop12Play::CheckSwap(int stage, int position, int stage2, int position2) {
  if (!IsStarted() || m_step > 0) return -1;
  CRound* a = (stage == 0 || stage == 1) ? GetGroup(stage) : nullptr;
  if (a == nullptr || position < 0 || position >= a->GetPlayerCount()) return -2;
  if (a->GetPlayState() != 0) return -3;
  if (stage2 == -1) return 1;
  CRound* b = (stage2 == 0 || stage2 == 1) ? GetGroup(stage2) : nullptr;
  if (b == nullptr || position2 < 0 || position2 >= b->GetPlayerCount()) return -2;
  if (b->GetPlayState() != 0) return -4;
  if (stage == stage2 && position == position2) return -5;
  return 1;
}

int CTop12Play::SwapPlayers(int stage, int position, int stage2, int position2) {
  const int r = CheckSwap(stage, position, stage2, position2);
  // With stage2 at -1 there is no second place, so the positive answer of the check is passed on
  // and nothing is swapped.
  if (r <= 0 || stage2 == -1) return r;
  return SwapGroupPlayers(GetGroup(stage), position, GetGroup(stage2), position2);
}

bool CTop12Play::CanSwapInStage(int stage) {
  CRound* g = (stage == 0 || stage == 1) ? GetGroup(stage) : nullptr;
  return IsStarted() && m_step == 0 && g != nullptr && g->GetPlayState() == 0;
}

// Stage -1 means the whole current step, which is both groups during step 0. The result counts
// every match reset, whether or not it had a result; -1 is a refusal.
int CTop12Play::ClearStageResults(int stage) {
  if (!CanClearStageResults(stage)) return -1;
  std::vector<CGroupedMatches*> stages;
  if (m_step == 0) {
    if (stage == -1) {
      stages = {m_group1.get(), m_group2.get()};
    } else {
      stages = {Stage(stage)};
    }
  } else if (m_step == 1) {
    // The stage number needs no second look: CanClearStageResults has let through only -1 or the
    // stage of the current step.
    stages = {m_semis.get()};
  } else if (m_step == 2) {
    stages = {m_finals.get()};
  } else {
    return -1;
  }
  int n = 0;
  for (CGroupedMatches* g : stages) {
    if (g == nullptr) continue;
    for (CTMatch& m : g->GetMatchVector()) {
      m.Reset(false);
      ++n;
    }
  }
  return n;
}

// A single stage must belong to the current step, so results of earlier steps, on which later
// stages were built, cannot be cleared.
bool CTop12Play::CanClearStageResults(int stage) {
  if (!IsStarted()) return false;
  if (stage == -1) return true;
  if (m_step == 0 && (stage == 0 || stage == 1)) return IsStageActive(stage);
  if (m_step == 1 && stage == 2) return IsStageActive(stage);
  if (m_step == 2 && stage == 3) return IsStageActive(stage);
  return false;
}

// ---- Record ----

int CTop12Play::WriteLogistics(CMyFile& stream, const CGroupedMatches* stage) {
  // The number of matches goes first, so that ReadLogistics can refuse data that does not fit the
  // stage it is read into.
  if (stage == nullptr) return 0;
  CWriteCheck ok;
  ok(stream.WriteInt32(stage->GetMatchCount()));
  for (const CTMatch& m : stage->GetMatchVector()) ok(m.WriteLogistics(stream));
  return ok.Result();
}

// On false some matches may already be changed, so Read calls it only on copies or on stages not
// yet put in place.
bool CTop12Play::ReadLogistics(CMyFile& stream, CGroupedMatches* stage, int32_t fileVersion) {
  int32_t count = 0;
  if (stage == nullptr || stream.ReadInt32(count) != 1 || count != stage->GetMatchCount()) {
    return false;
  }
  for (CTMatch& m : stage->GetMatchVector()) {
    if (m.ReadLogistics(stream, fileVersion) != 1) return false;
  }
  return true;
}

// The step comes first and decides the layout: stages up to the current step are written in full,
// later ones only with their logistics, since their placeholders can be made again. Before the
// start all four have logistics only. Read must follow the same order.
int CTop12Play::Write(CMyFile& stream) const {
  if (stream.WriteInt32(m_step) != 1) return 0;
  if (!IsStarted()) {
    for (int s = 0; s < 4; ++s) {
      if (WriteLogistics(stream, Stage(s)) != 1) return 0;
    }
    return 1;
  }
  if (!m_group1 || m_group1->Write(stream) != 1) return 0;
  if (!m_group2 || m_group2->Write(stream) != 1) return 0;
  if (m_step >= 1) {
    if (!m_semis || m_semis->Write(stream) != 1) return 0;
  } else if (WriteLogistics(stream, m_semis.get()) != 1) {
    return 0;
  }
  if (m_step >= 2) {
    if (!m_finals || m_finals->Write(stream) != 1) return 0;
  } else if (WriteLogistics(stream, m_finals.get()) != 1) {
    return 0;
  }
  return 1;
}

// Takes the started state from the play, not from this part of the stream, so it must be set
// beforehand. Older file versions have no logistics for provisional finals; these then keep their
// present or newly built values.
int CTop12Play::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  const bool old = fileVersion < kTop12FinalStageVersion;
  int32_t step = 0;
  if (stream.ReadInt32(step) != 1) return 0;
  if (step < 0 || step > 2 || (!IsStarted() && step != 0)) return 0;
  if (!IsStarted()) {
    // The provisional stages exist already; their logistics are read into copies.
    std::vector<std::vector<CTMatch>> copies;
    const int stages = old ? 3 : 4;
    for (int s = 0; s < 4; ++s) {
      CGroupedMatches* g = Stage(s);
      if (g == nullptr) return 0;
      copies.push_back(g->GetMatchVector());
    }
    for (int s = 0; s < stages; ++s) {
      CGroupedMatches* g = Stage(s);
      // The copy is put into the stage for the reading and taken out again whether or not it
      // succeeds. The stage thus keeps its old matches, while copies collects the new ones.
      std::swap(copies[static_cast<size_t>(s)], g->GetMatchVector());
      const bool ok = ReadLogistics(stream, g, fileVersion);
      std::swap(copies[static_cast<size_t>(s)], g->GetMatchVector());
      if (!ok) return 0;
    }
    // All stages have been read, so the new matches go in together. The old ones die with copies,
    // and pointers to them with it.
    for (int s = 0; s < stages; ++s) {
      std::swap(copies[static_cast<size_t>(s)], Stage(s)->GetMatchVector());
    }
    m_step = 0;
    return 1;
  }
  // Started: everything is read aside and put in place only when the whole part has read.
  auto g1 = std::make_unique<CRound>(kGroupSize, m_matchCounter, 0);
  auto g2 = std::make_unique<CRound>(kGroupSize, m_matchCounter, 0);
  if (g1->Read(stream, pool, fileVersion) != 1 || g2->Read(stream, pool, fileVersion) != 1) {
    return 0;
  }
  // The group's size may come from the stream, so it is checked again here against the limit of
  // the play.
  if (g1->GetSize() > kGroupSize || g2->GetSize() > kGroupSize) return 0;
  g1->SetGroupNumber(0);
  g2->SetGroupNumber(0);
  const int a = g1->GetPlayerCount();
  const int b = g2->GetPlayerCount();
  // Turns the -1 of the size tables into the full size, as the provisional size methods do. Those
  // cannot be used here, because they look at the groups in place and not at g1 and g2.
  auto provisionalSize = [](int n) { return n > 0 ? n : kMaxEntrants; };
  auto readStage = [&](int mode) -> std::unique_ptr<CSerpentinedMatches> {
    auto stage = std::make_unique<CSerpentinedMatches>(kMaxEntrants, m_matchCounter, 0);
    stage->SetRankingMode(mode);
    if (stage->Read(stream, pool, fileVersion) != 1) return nullptr;
    // The stage's place in the play fixes how it ranks.
    stage->SetRankingMode(mode);
    return stage;
  };
  // Provisional stages made while reading are numbered on from the stage before them.
  auto after = [](const CGroupedMatches& g) {
    // The number following a stage's last match, or 0 for a stage without matches.
    return g.GetMatchCount() > 0 ? g.GetMatch(g.GetMatchCount() - 1)->GetNumber() + 1 : 0;
  };
  auto numberFrom = [](CGroupedMatches& g, int32_t first) {
    for (CTMatch& m : g.GetMatchVector()) m.SetNumber(first++);
  };
  std::unique_ptr<CSerpentinedMatches> semis;
  std::unique_ptr<CSerpentinedMatches> finals;
  {
    CNumberingFrom numbering(m_matchCounter, -1);
    numbering.Cancel();
    if (step >= 1) {
      semis = readStage(CSerpentinedMatches::kSemifinalMode);
      if (!semis) return 0;
    } else {
      // The size follows from the groups just read and must give as many matches as were written,
      // or ReadLogistics refuses the data. With groups of 5 and 4 the table gives 8 seats.
      semis = MakeProvisionalStage(true, provisionalSize(Top12SemifinalSize(a, b)));
      if (!semis || !ReadLogistics(stream, semis.get(), fileVersion)) return 0;
      // The numbers are set after the logistics, starting behind the later of the two groups:
      // groups ending at 10 and 16 give a first semifinal number of 17.
      numberFrom(*semis, std::max(after(*g1), after(*g2)));
    }
    if (step >= 2) {
      finals = readStage(CSerpentinedMatches::kFinalMode);
      if (!finals) return 0;
    } else {
      finals = MakeProvisionalStage(false, provisionalSize(Top12FinalSize(a, b)));
      if (!finals) return 0;
      if (!old && !ReadLogistics(stream, finals.get(), fileVersion)) return 0;
      numberFrom(*finals, after(*semis));
    }
  }
  // Nothing can be refused from here on, so the four stages and the step change together.
  m_group1 = std::move(g1);
  m_group2 = std::move(g2);
  m_semis = std::move(semis);
  m_finals = std::move(finals);
  m_step = step;
  if (m_matchCounter != nullptr) {
    // Lifts the counter past the last match of each stage, so that new matches do not repeat a
    // number just read: a last number of 57 makes the counter at least 58.
    for (int s = 0; s < 4; ++s) *m_matchCounter = std::max(*m_matchCounter, after(*Stage(s)));
  }
  return 1;
}

}  // namespace qorn
