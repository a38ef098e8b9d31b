// The format "gironi+eliminatoria": its parameters and sizing, its answers to the format interface
// over groups and sheets, and its record "MXTH".
#include "formats/mixed_tournament.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "engines/engines_state.h"
#include "engines/format_support.h"
#include "engines/group_sizes.h"
#include "engines/phase_records.h"
#include "engines/singolo_girone.h"
#include "formats/group_schedulers.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match_export.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/refertino.h"
#include "platform/regular_file.h"

namespace qorn {
namespace {

constexpr char kMixedTag[] = "MXTH";
// Process-wide default: the constructor copies it once, so a later SetDefaultDistributionMode does
// not touch tournaments that already exist.
int g_defaultDistributionMode = 0;

// Main-sheet size for n entrants: the direct entrants plus k qualifiers of every group.
int64_t MainSheetSize(int64_t n, int g, int k, int d) {
  // Adding g - 1 before dividing rounds the group count up, so a short group still sends k
  // qualifiers. With n = 20, g = 4, k = 2 and d = 2, 18 grouped entrants need 5 groups and the
  // sheet holds 2 + 10 = 12.
  const int64_t grouped = n - d;
  return d + k * ((grouped + g - 1) / g);
}

// The largest entrant count whose main sheet with k qualifiers per group fits 1024 places: -1
// when none does.
int CandidateMaximum(int g, int k, int d) {
  if (k < 1 || g < 1) return -1;
  // Turns the places left after the direct entrants back into grouped entrants and cuts them to
  // whole groups. For g = 4, k = 3, d = 0 the span is 1024 * 4 / 3 = 1365, cut to 1364. The check
  // below confirms it as the edge: 341 groups send 1023 players, while one more entrant opens a
  // 342nd group and needs 1026 places.
  const int64_t span = (static_cast<int64_t>(kMaxDrawSize) - d) * g / k;
  const int64_t n = d + span - span % g;
  if (MainSheetSize(n, g, k, d) <= kMaxDrawSize && MainSheetSize(n + 1, g, k, d) > kMaxDrawSize) {
    return static_cast<int>(n);
  }
  return -1;
}

// The qualifier count q matters only with a consolation sheet. The last formula is the point from
// which every count splits into groups of g and g - 1: for g = 5 it gives 12 = 4 + 4 + 4, while 11
// cannot be split that way.
int MinimumFor(int g, int q, int d, bool consolation) {
  if (consolation) return FindMaxGroupEntrants(g, q, d);
  if (g == 3) return d + 6;
  return d + (g - 2) * (g - 1);
}

// Zero stands for "no entrant count fits", so too many direct entrants or fewer than two
// qualifiers rule the format out. With a consolation both sheets must fit and the tighter one
// decides: for g = 5, q = 2, d = 0 the main sheet allows 2560 entrants, but three players per
// group going to the consolation allow only 1705.
int MaximumFor(int g, int q, int d, bool consolation) {
  if (d > kMaxDrawSize || q < 2) return 0;
  const int main = CandidateMaximum(g, q, d);
  if (!consolation) return main;
  // The players of each group who do not qualify go to the consolation sheet.
  const int others = g - q >= 1 ? CandidateMaximum(g, g - q, d) : 0;
  return others > 0 ? std::min(main, others) : 0;
}

}  // namespace

// ---- Sizing ----

bool CanSplitIntoGroups(int n, int g, int p) {
  // Here p is the number of direct entrants, who take no place in a group. A split needs at least
  // two groups.
  if (g <= 2) return false;
  const int64_t m = static_cast<int64_t>(n) - p;
  if (g == 3) return m > 5;
  if (m < 0) return false;
  // d is the number of groups one player short, and the rest must fill whole groups of g. With m =
  // 11 and g = 4, d is 1 and rest is 8, so the split is 3 + 4 + 4. With m = 5, d is 3 and rest is
  // negative, so there is none.
  const int64_t d = (g - m % g) % g;
  const int64_t rest = m - d * (g - 1);
  return rest >= 0 && rest % g == 0 && d + rest / g > 1;
}

int GetMixedMinEntrants(const CTournamentFactory::CFormatParams& params) {
  return MinimumFor(params.groupSize, params.qualifiersPerGroup, params.preQualifiedCount,
                    params.consolation != 0);
}

int GetMixedMaxEntrants(const CTournamentFactory::CFormatParams& params) {
  return MaximumFor(params.groupSize, params.qualifiersPerGroup, params.preQualifiedCount,
                    params.consolation != 0);
}

int GetMixedFlexGroupLimit(const CTournamentFactory::CFormatParams& params) {
  const int q = params.qualifiersPerGroup;
  // q is the divisor in the next line, so zero has to be turned away first.
  if (q < 1) return 0;
  // Rounds up: with q = 2 and 24 direct entrants, 1000 places give 500 groups.
  const int64_t main = (static_cast<int64_t>(kMaxDrawSize) - params.preQualifiedCount + q - 1) / q;
  int64_t limit = main;
  // A group that sends everybody on leaves nobody for the consolation: that term adds nothing.
  const int others = params.groupSize - q;
  if (params.consolation != 0 && others > 0) {
    limit = std::max<int64_t>(limit, (kMaxDrawSize + others - 1) / others);
  }
  return static_cast<int>(limit);
}

// Judges the count for two qualifiers per group and no consolation, whatever the tournament has
// set. A count under the minimum still passes when it splits exactly: with groups of 5 the minimum
// is 12, yet 8 is accepted as 4 + 4. On refusal the error text carries the limit that was broken.
int CMixedTournament::CheckEntrantCount(int entrants) {
  const int minimum = MinimumFor(m_groupSize, 2, m_directEntrants, false);
  if (entrants >= minimum || CanSplitIntoGroups(entrants, m_groupSize, m_directEntrants)) {
    const int maximum = MaximumFor(m_groupSize, 2, m_directEntrants, false);
    if (maximum >= entrants) return 1;
    SetErrorText("il numero massimo di iscritti supportato e' %d", maximum);
    return 0;
  }
  SetErrorText("per questo tipo di gara sono necessari almeno %d giocatori", minimum);
  return 0;
}

// ---- Construction and parameters ----

CMixedTournament::CMixedTournament() : m_distributionMode(g_defaultDistributionMode) {}

// The groups are destroyed here, while the other members and the base part of the tournament still
// exist.
CMixedTournament::~CMixedTournament() { m_groups.clear(); }

void CMixedTournament::SetDefaultDistributionMode(int mode) { g_defaultDistributionMode = mode; }
int CMixedTournament::GetDefaultDistributionMode() { return g_defaultDistributionMode; }

// A size out of range answers 0 and leaves the previous size in force.
int CMixedTournament::SetGroupSize(int playersPerGroup) {
  if (playersPerGroup < kMixedMinGroupSize || playersPerGroup > kMixedMaxGroupSize) return 0;
  m_groupSize = playersPerGroup;
  return 1;
}

bool CMixedTournament::SetQualifiersPerGroup(int count) {
  if (count < kMixedMinQualifiers || count > kMixedMaxQualifiers) return false;
  m_qualifiersPerGroup = count;
  return true;
}

// Only flexibleGroups is taken from the options; the other settings keep their values.
int CMixedTournament::SetGroupOptions(const CGroupOptions& options) {
  m_forcedGroups = options.flexibleGroups;
  return 1;
}

// Stored without a range check. The limits come in later: MaximumFor answers 0 when the count
// exceeds the largest draw, and GetPreQualified cuts it to the entrants present.
int CMixedTournament::SetPreQualifiedCount(int count) {
  m_directEntrants = count;
  return 1;
}

int CMixedTournament::SetDistributionMode(int mode) {
  m_distributionMode = mode;
  return 1;
}

// Reaches the sheets and groups that exist now and also keeps the code, because Read hands
// m_teamFormat to each group it builds.
bool CMixedTournament::SetTeamFormat(int32_t teamFormatCode) {
  for (int i = 0; i < GetSheetCount(); ++i) GetSheet(i)->SetTeamFormat(teamFormatCode);
  m_teamFormat = teamFormatCode;
  for (auto& group : m_groups) group->SetTeamFormat(teamFormatCode);
  return true;
}

// ---- Groups ----

CRound* CMixedTournament::GroupAt(int i) const {
  const int count = static_cast<int>(m_groups.size());
  if (i < 0 || i >= count) return nullptr;
  // Groups are stored last first, so index 0 means the last element: with three groups, GroupAt(0)
  // is element 2. Callers work with this logical index, and code that walks m_groups directly sees
  // the reverse order.
  return m_groups[static_cast<size_t>(count - 1 - i)].get();
}

// Answers 0 while the state says nothing is drawn, even if m_groups holds something; loops that
// must see the stored groups use m_groups.size() instead.
int CMixedTournament::GetGroupCount() {
  if (m_groupState == 0 && m_phaseIndex == 0) return 0;
  return static_cast<int>(m_groups.size());
}

int CMixedTournament::GetGroupPlaceCount() {
  int total = 0;
  for (const auto& group : m_groups) total += group->GetSize();
  return total;
}

// Hands out the group's own vector, not a copy, so changes made through it act on the tournament
// and the pointer is good only as long as the group lives.
std::vector<CTMatch>* CMixedTournament::GetGroupMatches(int group) {
  CRound* g = GroupAt(group);
  return g != nullptr ? &g->GetMatchVector() : nullptr;
}

// Appends to the caller's list without clearing it, and a place without a player goes in as a null
// pointer.
int CMixedTournament::GetGroupMembers(int group, std::vector<CMember*>& members) {
  CRound* g = GroupAt(group);
  if (g == nullptr) return 0;
  for (int i = 0; i < g->GetSize(); ++i) members.push_back(g->GetPlayer(i));
  return 1;
}

int CMixedTournament::GetGroupSummary(int group, CGroupSummary* summary) {
  return RoundGroupSummary(GroupAt(group), summary);
}

// An unknown group also answers 0, the same value as a group in which nothing has started.
int CMixedTournament::GetGroupStatus(int group) {
  CRound* g = GroupAt(group);
  return g != nullptr ? g->GetPlayState() : 0;
}

// Recomputes m_groupState and returns a value one lower: 1, 2, 3 in the member against 0, 1, 2 in
// the answer. It needs every group at play state 2 to report the stage as played; states 2, 2, 0
// give the middle answer 1. Without groups it returns -1 and leaves m_groupState alone.
int CMixedTournament::UpdateGroupsState() {
  if (m_groups.empty()) return -1;
  bool allPlayed = true;
  bool noneStarted = true;
  for (const auto& group : m_groups) {
    const int state = group->GetPlayState();
    if (state != 2) allPlayed = false;
    if (state > 0) noneStarted = false;
  }
  if (allPlayed) {
    m_groupState = 3;
    return 2;
  }
  if (noneStarted) {
    m_groupState = 1;
    return 0;
  }
  m_groupState = 2;
  return 1;
}

// Despite reading like a getter, this rewrites m_groupState on the way.
int CMixedTournament::GetGroupsStatus() { return UpdateGroupsState(); }

// Makes the same test as UpdateGroupsState but leaves m_groupState untouched.
bool CMixedTournament::IsFirstStageComplete() {
  if (m_groups.empty()) return false;
  for (const auto& group : m_groups) {
    if (group->GetPlayState() != 2) return false;
  }
  return true;
}

// For groups of 4, 4 and 3 players it returns 4, with three groups and one smaller. Without groups
// it returns 0 and writes to neither pointer.
int CMixedTournament::GetLargestGroupSize(int* groupCount, int* smallerGroups) {
  if (m_groups.empty()) return 0;
  int largest = 0;
  for (const auto& group : m_groups) largest = std::max(largest, group->GetPlayerCount());
  int smaller = 0;
  for (const auto& group : m_groups) smaller += group->GetPlayerCount() < largest ? 1 : 0;
  if (groupCount != nullptr) *groupCount = static_cast<int>(m_groups.size());
  if (smallerGroups != nullptr) *smallerGroups = smaller;
  return largest;
}

// The common step after any change to a group's results: tally first, then rank. Result entry,
// recomputation and the qualifier list all come through here.
void CMixedTournament::RefreshGroup(CRound& group) {
  group.TallyResults();
  group.ComputeStandings();
}

int CMixedTournament::GetGroupStandings(int phase, int group,
                                        std::vector<CGroupStandingsRow>& rows) {
  if (phase != 1) return -1;
  CRound* g = GroupAt(group);
  if (g == nullptr) return -1;
  return CollectGroupRows(*g, rows);
}

int CMixedTournament::RecomputeGroupStandings(int group) {
  return RecomputeRoundStandings(GroupAt(group));
}

int CMixedTournament::GetGroupStandingCount(int group) {
  return RoundStandingCount(GroupAt(group));
}

const CGroupStandingsRow* CMixedTournament::GetGroupStandingRow(int group, int row) {
  return RoundStandingRow(GroupAt(group), row);
}

// The answer counts the groups whose order changed, not the matches moved.
int CMixedTournament::AnticipateSameClubMatches() {
  int changed = 0;
  for (auto& group : m_groups) {
    if (group->OrderSameClubFirst(GetGroupRefereeSequencing()) > 0) ++changed;
  }
  return changed;
}

// The direct entrants are the first ones in entrant order. If fewer have entered than the setting
// asks for, the list is shorter: 4 direct places with 3 entrants give 3 members. False means that
// the setting is zero, not that the list came out empty.
bool CMixedTournament::GetPreQualified(std::vector<CMember*>& members) {
  members.clear();
  if (m_directEntrants == 0) return false;
  const int count = std::min(m_directEntrants, GetEntrantCount());
  for (int i = 0; i < count; ++i) members.push_back(GetEntrantMember(i));
  return true;
}

int CMixedTournament::SubstitutePlayer(const CSubstitutionRequest& request,
                                       CSubstitutionResult* result) {
  // Every group is asked, without stopping at the first hit, and each group answering above zero
  // adds one to the result's counter. A negative answer ends the walk and goes to the caller. The
  // final 1 does not tell whether anybody was replaced; the counters in the result do.
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    CRound* group = GroupAt(i);
    if (group == nullptr) return 0;
    const int r = group->ReplacePlayer(request.memberToReplace, request.memberToEnter,
                                       request.checkOnly != 0);
    if (r < 0) return r;
    if (r > 0 && result != nullptr) {
      if (request.checkOnly != 0) {
        result->matchesThatWouldChange += 1;
      } else {
        result->matchesChanged += 1;
      }
      result->lastGroup = i + 1;
    }
  }
  return 1;
}

// ---- Qualifiers ----

std::vector<CQualifierRow>* CMixedTournament::GetGroupQualifiers(int refresh) {
  // Qualifiers exist only once every group is played out. The standings are then refreshed on each
  // call, even when the stored list is returned as it is.
  if (UpdateGroupsState() != 2) return nullptr;
  for (auto& group : m_groups) RefreshGroup(*group);
  if (!m_qualifiers.empty() && refresh == 0) return &m_qualifiers;
  m_qualifiers.clear();
  const int b = static_cast<int>(m_groups.size());
  int c = m_groupSize;
  const int players = GetGroupPlaceCount();
  // e is the number of places by which the groups fall short of b groups of c. Five groups of 4
  // with 18 players give e = 2. If every group is one short, e equals b and the groups count as
  // full ones of size c - 1.
  int e = b * c - players;
  if (e == b) {
    e = 0;
    c -= 1;
  }
  std::vector<CQualifierRow> list;
  // Builds the list rank by rank: all group winners, then all runners-up, and so on. f is the
  // zero-based rank and m the step within it.
  for (int a = 0; a < players; ++a) {
    const int f = a / b;
    const int m = a % b;
    const bool lastRow = f == c - 1;
    int column = 0;
    if (!lastRow) {
      // Even ranks run from the first group to the last and odd ranks run back. Three groups give
      // columns 0, 1, 2 and then 2, 1, 0.
      column = f % 2 == 0 ? m : b - 1 - m;
    } else {
      // The last rank exists only in the full groups, and both directions assume that the short
      // ones come first. With b = 3 and e = 1, an odd last rank visits columns 2, 1 and an even
      // one visits 1, 2, so column 0 is skipped either way.
      column = f % 2 == 1 ? b - 1 - m : m + e;
    }
    CRound* group = GroupAt(column);
    // A group without the expected row ends the build. m_qualifiers was cleared above and stays
    // empty, so the next call builds again instead of returning half a list.
    if (group == nullptr || f >= group->GetRowCount()) return nullptr;
    CQualifierRow row;
    row.member = group->GetRows()[static_cast<size_t>(f)].member;
    if (row.member == nullptr) return nullptr;
    row.group = column + 1;
    row.rank = f + 1;
    // Position 0 marks an excluded player, while rank keeps the place in the group. The record
    // stores only the position, and Read works the rank out again.
    row.position = group->IsPlayerExcluded(row.member) ? 0 : f + 1;
    list.push_back(row);
  }
  m_qualifiers = std::move(list);
  return &m_qualifiers;
}

// ---- Information and reports ----

int CMixedTournament::GetInfo(CPropertyList* list, int flags) const {
  const int groups = static_cast<int>(m_groups.size());
  AddInfoLine(list, "Numero gironi", IntToString(groups));
  if (m_groupSize > 3) {
    AddInfoLine(list, "Numero gironi ridotti", IntToString(m_reducedGroups));
  } else if (m_groupSize == 3) {
    AddInfoLine(list, "Numero gironi espansi", IntToString(groups - m_reducedGroups));
  }
  AddInfoLine(list, "Giocatori per girone (non ridotto)", IntToString(m_groupSize));
  AddInfoLine(list, "Teste di serie (nei gironi)", IntToString(2 * groups));
  // A negative score means that none is held, so the line is left out; the groups test guards the
  // division. A score of 7 over 4 groups shows as 1.75.
  if ((flags & 1) != 0 && m_groupScore >= 0 && groups > 0) {
    AddInfoLine(list, "Indice refrattarieta' tabellone",
                StringFormat("%3.2lf", static_cast<double>(m_groupScore) / groups));
  }
  CElimBase::GetInfo(list, flags);
  return 1;
}

int CMixedTournament::LocateEntrant(const CMember* member, CEntrantPosition* position) {
  if (position == nullptr) return 0;
  // Once the knock-out has begun the sheets are asked first, so a qualified player is reported
  // there and not in the old group. The info is then cleared so that nothing of a failed lookup is
  // left in the answer.
  if (m_phaseIndex > 0 && DescribePlayer(member, position) == 1 && position->mark >= 0) return 1;
  position->info.clear();
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    CRound* group = GroupAt(i);
    CTMatch* match = nullptr;
    const int state = group->GetPlayerState(member, &match);
    // State 1 is the answer for a member who is not in this group, so the search goes on to the
    // next.
    if (state == 1) continue;
    position->phase = 1;
    position->mark = i;
    position->state = state;
    position->match = match;
    AddInfoLine(&position->info, "Nome", member->GetDisplayName(true));
    AddInfoLine(&position->info, "Fase", "gironi");
    AddInfoLine(&position->info, "Posizione", StringFormat("girone #%d", i + 1));
    AddInfoLine(&position->info, "Stato incontro", PlayerStateName(state));
    return 1;
  }
  position->mark = -1;
  return 0;
}

// Builds the whole text before opening the file, so the file is open only for one write. An empty
// place is skipped, but the numbering keeps its gap because j + 1 is the place number. Before the
// draw GetGroupCount is 0 and an empty file is written.
int CMixedTournament::ExportGroups(const std::string& path) {
  std::string text;
  for (int i = 0; i < GetGroupCount(); ++i) {
    CRound* group = GroupAt(i);
    text += StringFormat("# round: %d, giocatori: %d\r\n", i + 1, group->GetSize());
    for (int j = 0; j < group->GetSize(); ++j) {
      const CMember* m = group->GetPlayer(j);
      if (m == nullptr) continue;
      text += StringFormat("%d, %d, %d, %d, %s\r\n", i + 1, j + 1, m->GetUniqueId(),
                           m->GetCardNumber(), m->GetDisplayName(false).c_str());
    }
    text += "\r\n";
  }
  std::FILE* file = OpenRegularFileStreamForWriting(path);
  if (file == nullptr) return -1;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The stream is buffered, so a failed write may show only on closing; both answers have to be
  // good.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 1 : -1;
}

int CMixedTournament::GetFinalPosition(const CMember* member, int* position, int* phase) {
  if (!IsConcluded()) return -1;
  // The first sheet that knows the member wins, the main sheet before the consolation, and both
  // report phase 2. A member found in neither gets position 0 and phase 1, which covers those who
  // went out in the groups.
  for (int i = 0; i < GetSheetCount(); ++i) {
    const int place = GetSheet(i)->GetBestPlacing(member);
    if (place != -1) {
      if (position != nullptr) *position = place;
      if (phase != nullptr) *phase = 2;
      return 1;
    }
  }
  if (position != nullptr) *position = 0;
  if (phase != nullptr) *phase = 1;
  return 1;
}

int CMixedTournament::ExportResults(std::string& text, CExportMatch* record) {
  if (record == nullptr) return -1;
  int total = 0;
  const int groups = static_cast<int>(m_groups.size());
  for (int i = 0; i < groups; ++i) {
    CRound* group = GroupAt(i);
    // The record is shared by all the groups, so the group number and the start flag must be set
    // again before each visit.
    record->phaseValues[kExportGroupCount] = groups;
    record->phaseValues[kExportCurrentGroup] = i + 1;
    record->phaseValues[kExportStartFlag] = 1;
    const int r =
        AppendStreamText(text, [&](std::FILE* file) { return group->VisitResults(file, *record); });
    if (r < 0) return -1;
    total += r;
  }
  for (int i = 0; i < GetSheetCount(); ++i) {
    const CTreeTable* sheet = GetSheet(i);
    const int r =
        AppendStreamText(text, [&](std::FILE* file) { return sheet->VisitResults(file, *record); });
    if (r < 0) return -1;
    total += r;
  }
  return total;
}

bool CMixedTournament::IsOpeningRoundDecided() {
  return m_phaseIndex > 0 && CElimBase::IsOpeningRoundDecided();
}

void CMixedTournament::CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                                           const CMatchFilter& filter) {
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    // Remembers where this group's records begin, since the list may already hold those of earlier
    // groups or of the caller.
    const size_t first = records.size();
    GroupAt(i)->CollectScoreSheets(records, filter);
    for (size_t k = first; k < records.size(); ++k) {
      // The position stays the match's index in its group, as the group collected it.
      records[k].SetPosition(kSheetPositionGroup, i, records[k].GetPosition());
      // The number in the text counts this group's collected records from 1, so with a filter it
      // can differ from the match's index kept in the position.
      records[k].SetPhaseText(
          StringFormat("Girone %d, incontro %d", i + 1, static_cast<int>(k - first + 1)));
    }
  }
  CElimBase::CollectMatchRecords(records, filter);
}

bool CMixedTournament::IsPhaseEditable(int phase) {
  // m_phaseIndex counts from 0 while the phase argument counts from 1. During the groups every
  // phase is open; at index 1 the groups are closed and the rest stays editable; beyond that
  // nothing is.
  if (m_phaseIndex == 0) return true;
  if (m_phaseIndex == 1) return phase != 1;
  return false;
}

bool CMixedTournament::SnapshotNotifyFlags(CTourNotifyDataFolder* folder) {
  if (folder == nullptr || !FillCurrentPhase(&folder->phase)) return false;
  if (folder->phase == 2) return CollectNotifyData(folder);
  if (folder->phase != 1) return false;
  // Storage order: the last group first.
  for (auto& group : m_groups) {
    CTourNotifyDataFolder* child = folder->AddFolder(&group->NotifyFlags());
    for (CTMatch& match : group->GetMatchVector()) child->AddMatch(&match);
  }
  return true;
}

bool CMixedTournament::GetPhaseInfo(CPhaseInfo* info) {
  if (info == nullptr) return false;
  info->phase = GetCurrentPhase();
  int state = 2;
  if (m_phaseIndex == 0) {
    // The empty test comes first because UpdateGroupsState answers -1 without groups, which would
    // pass as "not 0".
    if (!m_groups.empty() && UpdateGroupsState() != 0) state = 3;
  } else if (IsFinished()) {
    state = 3;
  }
  info->state = state;
  const CTreeTable* main = GetSheet(0);
  if (m_phaseIndex == 0 || main == nullptr) {
    info->entrantCount = GetGroupPlaceCount();
    info->seedCount = GetSeedCount();
    info->drawSize = main != nullptr ? main->GetRequestedSize() : 0;
  } else {
    info->entrantCount = main->GetNextSlot();
    info->seedCount = main->GetSeedCount();
    info->drawSize = main->GetRequestedSize();
  }
  return true;
}

// ---- Matches ----

int CMixedTournament::FindGroupOfMatch(const CTMatch* match, int* matchIndex) const {
  // Looks for the match object itself, by pointer, and gives a zero-based group. matchIndex is
  // written only on a hit.
  if (match == nullptr) return -1;
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    const int k = GroupAt(i)->IndexOfMatch(match);
    if (k >= 0) {
      if (matchIndex != nullptr) *matchIndex = k;
      return i;
    }
  }
  return -1;
}

CTMatch* CMixedTournament::GetMatch(int phase, int row, int column) {
  // The meaning of row changes with the phase: a group in phase 1, a round in phase 2. Phase 2
  // reads the main sheet only. GetMatchCount follows the same rule.
  if (phase == 1) {
    CRound* group = GroupAt(row);
    return group != nullptr ? group->GetMatch(column) : nullptr;
  }
  if (phase == 2) {
    const CTreeTable* main = GetSheet(0);
    return main != nullptr ? main->GetMatch(row, column) : nullptr;
  }
  return nullptr;
}

int CMixedTournament::GetMatchCount(int phase, int row) {
  if (phase == 1) {
    CRound* group = GroupAt(row);
    return group != nullptr ? group->GetMatchCount() : 0;
  }
  if (phase == 2) {
    const CTreeTable* main = GetSheet(0);
    return main != nullptr ? main->GetRoundSize(row) : 0;
  }
  return 0;
}

// -1 stands for "no score", since 0 is a valid one; GetInfo leaves out its score line on it.
void CMixedTournament::ResetStageResult(int stageKind) {
  if (stageKind == 1) m_groupScore = -1;
  if (stageKind == 2) m_knockoutScore = -1;
}

int CMixedTournament::GetFinalPlacings(CPlacementList& placings) {
  if (m_phaseIndex == 0) return -1;
  return CElimBase::GetFinalPlacings(placings);
}

bool CMixedTournament::DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) {
  int index = -1;
  // The groups are searched before the sheets. The title counts groups from 1, while the stored
  // group and match index count from 0.
  const int group = FindGroupOfMatch(match, &index);
  if (group >= 0) {
    if (position != nullptr) {
      position->title = StringFormat("Girone: %d", group + 1);
      position->phaseKind = 1;
      position->groupOrRound = group;
      position->indexOrTopKind = index;
    }
    return true;
  }
  return CElimBase::DescribeMatchPosition(match, position);
}

int CMixedTournament::SetMatchResult(const CResultUpdate& update) {
  if (update.phase == 2) return CElimBase::SetMatchResult(update);
  if (update.phase != 1) return -201;
  const int applied = ApplyLiveScoreUpdate(update);
  // Zero and negative answers go straight back, and the standings are not recomputed. The match
  // already carries the new result when its group is looked up, so -301 reports a match outside
  // the groups, not a refused result.
  if (applied < 1) return applied;
  const int group = FindGroupOfMatch(update.match, nullptr);
  if (group < 0) return -301;
  RefreshGroup(*GroupAt(group));
  return 1;
}

// The counterpart of SetMatchResult for a result already in the match: it applies nothing and only
// brings the group's standings up to date.
int CMixedTournament::PropagateResult(const CResultUpdate& update) {
  if (update.phase == 2) return CElimBase::PropagateResult(update);
  if (update.phase != 1) return -201;
  const int group = FindGroupOfMatch(update.match, nullptr);
  if (group < 0) return -301;
  RefreshGroup(*GroupAt(group));
  return 1;
}

CTMatch* CMixedTournament::FindMatch(CMatchQuery* query) {
  if (query == nullptr) return nullptr;
  std::vector<CGroupedMatches*> units;
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) units.push_back(GroupAt(i));
  // FindMatchInGroups looks from the last unit to the first: hand them over last group first so
  // that group 1 is asked first.
  std::reverse(units.begin(), units.end());
  if (!units.empty()) {
    if (CTMatch* match = FindMatchInGroups(units.data(), static_cast<int>(units.size()), *query)) {
      return match;
    }
  }
  for (int i = 0; i < GetSheetCount(); ++i) {
    if (CTMatch* match = GetSheet(i)->FindMatch(*query)) return match;
  }
  return nullptr;
}

int CMixedTournament::CollectPhaseMatches(CPhaseMatchSet* set) {
  if (set == nullptr) return 0;
  // By the current phase, not the phase index: a derived format's later phase (a Top X stage)
  // keeps the index of the knock-out and hands over its own matches on the answer 2.
  set->phase = GetCurrentPhase();
  if (set->phase == 1) {
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
      GroupAt(i)->CollectMatchBlock(*set);
    }
    return 1;
  }
  if (set->phase == 2) {
    CElimBase::CollectPhaseMatches(set);
    return 1;
  }
  return 2;
}

int CMixedTournament::UpdateMatchStatus() {
  int open = 0;
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    CRound* group = GroupAt(i);
    if (group == nullptr) return -1;
    CFloatingVals vals;
    vals.SetPhaseKind(1);
    // Group matches are playable only while the group stage is current. While it is, all of them
    // enter the count, including those already decided.
    vals.SetPlayable(m_phaseIndex == 0);
    group->ApplyFloatingVals(vals);
    if (m_phaseIndex == 0) open += group->GetMatchCount();
  }
  const int base = CElimBase::UpdateMatchStatus();
  if (base < 0) return base;
  return open + base;
}

// A match counts as decided when its status is beyond kMatchInProgress. Nine of 24 give 37.5, a
// phase without matches gives 0, and an unknown phase gives -1 with both outputs untouched.
double CMixedTournament::GetPhaseProgress(int phase, int* decided, int* total) {
  if (phase == 2) return CElimBase::GetPhaseProgress(phase, decided, total);
  if (phase != 1) return -1.0;
  int done = 0;
  int count = 0;
  for (const auto& group : m_groups) {
    for (const CTMatch& m : group->GetMatchVector()) {
      ++count;
      if (m.GetStatus() > kMatchInProgress) ++done;
    }
  }
  if (decided != nullptr) *decided = done;
  if (total != nullptr) *total = count;
  return count > 0 ? done * 100.0 / count : 0.0;
}

int CMixedTournament::CollectAbsences(const CMember* member, CAbsenceList* list) {
  if (list == nullptr) return 0;
  int result = 0;
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    // The search stops at the first group that reports something, since a member sits in one group
    // only. The sheets are all asked, because a player may appear in more than one.
    if (GroupAt(i)->CollectAbsence(member, 1, list->entries) > 0) {
      result = 1;
      break;
    }
  }
  for (int i = 0; i < GetSheetCount(); ++i) {
    if (GetSheet(i)->GetAbsenceCode(member, 2, list->entries) > 0) ++result;
  }
  return result;
}

int CMixedTournament::RecomputePhase() {
  // Removes the progress callback for the recomputation; it is not put back here.
  SetProgressCallback(nullptr, nullptr);
  if (m_phaseIndex == 0) {
    for (auto& group : m_groups) {
      group->IsComplete();
      RefreshGroup(*group);
    }
    // Complete groups step on into the knock-out; a recomputation never draws.
    if (UpdateGroupsState() == 2) StepForward();
    return 1;
  }
  CElimBase::RecomputePhase();
  return 1;
}

// ---- Record ----

int CMixedTournament::Write(CMyFile& stream) const {
  // Before the draw there are no groups and no sheet trees: the record says so with no group and
  // no sheet. A record that a read would refuse is not written.
  const bool drawn = m_groupState != 0 || m_phaseIndex != 0;
  if (drawn && ((m_groups.empty() && !AllowsDrawWithoutGroups()) ||
                m_groupCount != static_cast<int>(m_groups.size()))) {
    return 0;
  }
  // The sheet accessors are not const; the cast serves only to call them.
  auto* self = const_cast<CMixedTournament*>(this);
  const int sheets = drawn ? self->GetSheetCount() : 0;
  if (drawn && (sheets < 1 || sheets > kMaxDrawSheets)) return 0;
  for (int i = 0; i < sheets; ++i) {
    if (!self->GetSheet(i)->IsCreated()) return 0;
  }
  // All the refusals above come before the first byte, so a tournament that cannot be stored
  // writes nothing at all.
  if (CElimBase::Write(stream) != 1) return 0;
  int ok = stream.WriteTag(kMixedTag);
  // After the first failed write the remaining values are skipped and ok keeps that failure to the
  // end. The order of the calls is the file layout that Read expects.
  auto put = [&](int32_t value) {
    if (ok == 1) ok = stream.WriteInt32(value);
  };
  put(static_cast<int32_t>(m_groupDrawId));
  put(static_cast<int32_t>(m_knockoutDrawId));
  put(m_phaseIndex);
  put(drawn ? m_reducedGroups : 0);
  put(m_groupState);
  put(m_knockoutState);
  put(m_groupScore);
  put(m_knockoutScore);
  put(drawn ? m_groupCount : 0);
  // From kMixedMarkerVersion on, Read refuses the record if the top bit of this value is clear.
  put(kMixedRecordMarker);
  if (drawn) {
    put(static_cast<int32_t>(m_qualifiers.size()));
    for (const CQualifierRow& row : m_qualifiers) {
      // Members are stored by serial index, with -1 for a row without one; Read finds them again
      // through its pool.
      put(row.member != nullptr ? row.member->GetSerialIndex() : -1);
      put(row.group);
      put(row.position);
    }
    put(static_cast<int32_t>(m_groups.size()));
    // Groups go out in storage order, last group first. Read numbers them downwards from the
    // count, so the two loops must change together.
    for (const auto& group : m_groups) {
      if (ok == 1) ok = group->Write(stream);
    }
    if (ok == 1) ok = WriteSheets(stream);
  } else {
    put(0);  // qualifiers
    put(0);  // groups
    put(0);  // sheets
  }
  if (ok == 1) ok = stream.WriteEndMarker();
  return ok == 1 ? 1 : 0;
}

int CMixedTournament::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  // Taken before the base reads, because that call already overwrites the tournament. Any later
  // failure goes through fail, which puts the base part, the third-place setting and the notify
  // flags back.
  const CBaseSnapshot before(*this);
  const int thirdPlace = GetThirdPlaceMatch();
  const CNotifyFlags notify = NotifyFlags();
  const int base = CElimBase::Read(stream, pool, fileVersion);
  if (base != 1) return base;
  auto fail = [&](int code) {
    before.Restore(*this);
    SetThirdPlaceMatch(thirdPlace);
    NotifyFlags() = notify;
    return code;
  };
  if (stream.CheckTag(kMixedTag) != 1) return fail(0);
  // The nine values come in the order Write puts them and stay in locals until the whole record
  // has been accepted.
  int32_t v[9] = {};
  for (int32_t& value : v) {
    if (stream.ReadInt32(value) != 1) return fail(0);
  }
  const uint32_t groupDrawId = static_cast<uint32_t>(v[0]);
  const uint32_t knockoutDrawId = static_cast<uint32_t>(v[1]);
  const int32_t phaseIndex = v[2];
  const int32_t reducedGroups = v[3];
  const int32_t groupState = v[4];
  const int32_t knockoutState = v[5];
  const int32_t groupScore = v[6];
  const int32_t knockoutScore = v[7];
  const int32_t groupCount = v[8];
  if (phaseIndex < 0 || phaseIndex > 1 || groupState < 0 || groupState > 3 || knockoutState < -1 ||
      knockoutState > 1) {
    return fail(0);
  }
  // A record without groups is the one of a format not drawn yet.
  const bool drawn = groupState != 0 || phaseIndex != 0;
  // An undrawn record must have exactly zero groups. A drawn one needs at least one, unless the
  // format allows a draw without groups.
  if (groupCount < (drawn && !AllowsDrawWithoutGroups() ? 1 : 0) ||
      groupCount > (drawn ? kMaxStoredGroups : 0) || reducedGroups < 0 ||
      reducedGroups > groupCount) {
    return fail(0);
  }
  if (fileVersion >= kMixedMarkerVersion) {
    int32_t marker = 0;
    if (stream.ReadInt32(marker) != 1 || (static_cast<uint32_t>(marker) & 0x80000000u) == 0) {
      return fail(0);
    }
  }
  int32_t qualifierCount = 0;
  if (stream.ReadInt32(qualifierCount) != 1 || qualifierCount < 0 ||
      qualifierCount > kMaxStoredQualifiers) {
    return fail(0);
  }
  std::vector<CQualifierRow> qualifiers;
  // The reserve is also bounded by the group count, so a large stored number claims no memory
  // before its rows have been read.
  qualifiers.reserve(static_cast<size_t>(std::min(qualifierCount, groupCount * 12)));
  for (int32_t i = 0; i < qualifierCount; ++i) {
    int32_t index = 0;
    CQualifierRow row;
    if (stream.ReadInt32(index) != 1 || stream.ReadInt32(row.group) != 1 ||
        stream.ReadInt32(row.position) != 1) {
      return fail(0);
    }
    if (index != -1) {
      row.member = pool ? pool(index) : nullptr;
      if (row.member == nullptr) return fail(0);
    }
    // With no groups every row fails here, which also keeps the division by groupCount below from
    // meeting zero. That division restores the rank of an excluded player: row i = 7 with 3 groups
    // gets 7 / 3 + 1 = 3.
    if (row.group < 1 || row.group > groupCount || row.position < 0 ||
        row.position > CRound::kMaxPlayers) {
      return fail(0);
    }
    // The repeated place is not stored: the rank-major order of the list gives it.
    row.rank = row.position != 0 ? row.position : i / groupCount + 1;
    qualifiers.push_back(row);
  }
  int32_t storedGroups = 0;
  if (stream.ReadInt32(storedGroups) != 1 || storedGroups != groupCount) return fail(0);
  std::vector<std::unique_ptr<CRound>> groups;
  std::set<const CMember*> members;
  for (int32_t k = 0; k < storedGroups; ++k) {
    // The first group read gets the highest number, matching the reversed storage that GroupAt
    // relies on.
    auto group = std::make_unique<CRound>(m_groupSize, MatchCounter(), storedGroups - k);
    group->SetTeamFormat(m_teamFormat);
    const int result = group->Read(stream, pool, fileVersion);
    if (result < 1) return fail(result);
    group->SetGroupNumber(storedGroups - k);
    for (int j = 0; j < group->GetSize(); ++j) {
      const CMember* m = group->GetPlayer(j);
      // Every place must be filled and no member may appear twice, within a group or across
      // groups; insert reports a repeat through second.
      if (m == nullptr || !members.insert(m).second) return fail(0);
    }
    groups.push_back(std::move(group));
  }
  // The sheets are rebuilt empty for the stored groups and then read; the counter stays as
  // stored (the stored matches keep their numbers).
  const int sheetCount = GetSheetCount();
  if (sheetCount < 1 || sheetCount > kMaxDrawSheets) return fail(0);
  std::unique_ptr<CTreeTable> main = NewSheetLike(0);
  std::unique_ptr<CTreeTable> consolation = sheetCount > 1 ? NewSheetLike(1) : nullptr;
  int32_t storedSheets = 1;
  if (drawn) {
    // Records older than the marker version are always rebuilt with a consolation of the same
    // size; later ones follow the competition's option.
    const bool sameSize =
        fileVersion < kMixedMarkerVersion ||
        (GetCompetition() != nullptr && GetCompetition()->HasOption(kGaraSameSizeConsolation));
    const int32_t counter = GetNextMatchNumber();
    const int created = CreateStoredSheetTrees(main.get(), consolation.get(), groupCount, sameSize);
    SetNextMatchNumber(counter);
    if (created != 1) return fail(0);
    if (fileVersion >= kMixedSheetCountVersion) {
      if (stream.ReadInt32(storedSheets) != 1) return fail(0);
    }
    // Records from before the sheet count leave storedSheets at 1, so a drawn one is accepted only
    // by a format with a single sheet.
    if (storedSheets != sheetCount) return fail(0);
    for (CTreeTable* sheet : {main.get(), consolation.get()}) {
      if (sheet == nullptr) continue;
      const int result = sheet->ReadRecord(stream, pool, fileVersion);
      if (result < 1) return fail(result);
    }
  } else if (fileVersion >= kMixedSheetCountVersion) {
    if (stream.ReadInt32(storedSheets) != 1 || storedSheets != 0) return fail(0);
  }
  if (stream.ReadExtensionChunks() < 0) return fail(0);

  // From here on nothing can fail. Groups, qualifiers, values and sheets replace the old ones
  // together, so a refused record never leaves the tournament half read.
  m_groups = std::move(groups);
  m_qualifiers = std::move(qualifiers);
  m_groupDrawId = groupDrawId;
  m_knockoutDrawId = knockoutDrawId;
  m_phaseIndex = phaseIndex;
  m_reducedGroups = reducedGroups;
  m_groupState = groupState;
  m_knockoutState = knockoutState;
  m_groupScore = groupScore;
  m_knockoutScore = knockoutScore;
  m_groupCount = groupCount;
  ReplaceSheet(0, std::move(main));
  if (consolation) ReplaceSheet(1, std::move(consolation));
  return 1;
}

// ---- Factory ----

int CMixedTournament::LoadManualPlacement(const std::vector<CMember*>& members,
                                          const std::string& path, std::string* reason) {
  auto scheduler = std::make_unique<CManualScheduler>();
  // The scheduler must know the members and the file name before Run. If Run fails, the scheduler
  // is dropped with its error text copied out, and the placement provider set earlier stays. On
  // success the tournament takes ownership of it.
  for (CMember* member : members) scheduler->AddKnownMember(member);
  scheduler->SetFileName(path);
  const int result = scheduler->Run();
  if (result <= 0) {
    if (reason != nullptr) *reason = scheduler->GetErrorText();
    return result;
  }
  SetPlacementProvider(std::move(scheduler));
  return result;
}

// These entry functions size the format from the given parameters, including qualifiers and
// consolation, and need no tournament object. belowMinimum uses the same split test as
// CheckEntrantCount, so small fields are treated alike in both.
CTournamentFactory::CFormatEntry MakeMixedFormatEntry() {
  CTournamentFactory::CFormatEntry entry;
  entry.create = [] { return std::make_unique<CMixedTournament>(); };
  entry.minimum = &GetMixedMinEntrants;
  entry.maximum = &GetMixedMaxEntrants;
  entry.flexibleGroupLimit = &GetMixedFlexGroupLimit;
  // Fewer entrants than the minimum are drawn when they still split into groups.
  entry.belowMinimum = [](int entrants, const CTournamentFactory::CFormatParams& params) {
    return CanSplitIntoGroups(entrants, params.groupSize, params.preQualifiedCount);
  };
  entry.name = [] { return std::string("gironi+eliminatoria"); };
  return entry;
}

}  // namespace qorn
