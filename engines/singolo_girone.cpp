/*
 * Runs a tournament format made of one group in which the draw, the matches and the standings all
 * belong to a single CRound. StepForward draws the group and Read restores a stored one; until one
 * of them succeeds m_group is null, and the methods that need it answer with a refusal value.
 * Results lead to a tally and then new standings, in that order. m_phaseState is a cached copy of
 * the group's progress, refreshed by GetGroupsStatus. The free functions near the end do the work
 * on a CRound for the methods that take a group index, and they accept a null group.
 */
#include "engines/singolo_girone.h"

#include <cstdio>
#include <set>
#include <stdexcept>
#include <utility>

#include "engines/engines_state.h"
#include "engines/format_support.h"
#include "engines/phase_records.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/match_export.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {
namespace {

constexpr char kSingleGroupTag[] = "SRTH";
constexpr char kInvalidPlayers[] = "invalid players number";

// A stored group is whole: every position holds its own member, and every match is between two
// different members of the group.
bool IsWholeGroup(const CRound& group) {
  std::set<const CMember*> members;
  for (int i = 0; i < group.GetPlayerCount(); ++i) {
    const CMember* m = group.GetPlayer(i);
    // insert reports false for a pointer already in the set, so a member placed twice fails just
    // like an empty place. Members are compared by address, not by content.
    if (m == nullptr || !members.insert(m).second) return false;
  }
  for (const CTMatch& m : group.GetMatchVector()) {
    const CMember* a = m.GetParticipant(0);
    const CMember* b = m.GetParticipant(1);
    if (a == nullptr || b == nullptr || a == b) return false;
    if (members.count(a) == 0 || members.count(b) == 0) return false;
  }
  return true;
}

}  // namespace

CSingoloGirone::CSingoloGirone() = default;
CSingoloGirone::~CSingoloGirone() = default;

int CSingoloGirone::GetInfo(CPropertyList*, int) const { return 1; }

// Plays the matches, then rebuilds tally and standings before asking IsConcluded. It needs a drawn
// group and does not draw one itself.
int CSingoloGirone::Simulate(CSimulationMessageList* messages) {
  if (!m_group) {
    AddSimulationMessage(messages, -1, 0, "internal implementation error");
    return 0;
  }
  m_group->SimulateMatches();
  m_group->TallyResults();
  m_group->ComputeStandings();
  if (IsConcluded()) return 1;
  AddSimulationMessage(messages, -1, 0, "invalid tournamente termination");
  return 0;
}

int CSingoloGirone::LocateEntrant(const CMember* member, CEntrantPosition* position) {
  if (position == nullptr) return 0;
  // These fields are filled before the lookup, so a caller that gets 0 still finds phase 1, state
  // 0 and no match, with mark -1 to show that the entrant was not found.
  position->phase = 1;
  position->state = 0;
  position->match = nullptr;
  if (!m_group || m_group->FindPlayer(member) < 0) {
    position->mark = -1;
    return 0;
  }
  CTMatch* match = nullptr;
  const int state = m_group->GetPlayerState(member, &match);
  position->state = state;
  position->match = match;
  AddInfoLine(&position->info, "Nome", member->GetDisplayName(true));
  AddInfoLine(&position->info, "Fase", "gironi");
  AddInfoLine(&position->info, "Girone", "unico");
  AddInfoLine(&position->info, "Stato incontro", PlayerStateName(state));
  return 1;
}

// The place is the index in the current standings plus one, so the third row gives 3. The method
// returns 1 even when the member has no row; callers must look for -1 in position. It neither
// recomputes the standings nor requires the group to be finished.
int CSingoloGirone::GetFinalPosition(const CMember* member, int* position, int* phase) {
  int place = -1;
  if (m_group && member != nullptr) {
    for (int i = 0; i < m_group->GetRowCount(); ++i) {
      if (m_group->GetRows()[static_cast<size_t>(i)].member == member) {
        place = i + 1;
        break;
      }
    }
  }
  if (position != nullptr) *position = place;
  if (phase != nullptr) *phase = 1;
  return 1;
}

int CSingoloGirone::ExportResults(std::string& text, CExportMatch* record) {
  if (record == nullptr) return -1;
  // These values are set even when there is no group yet and the method goes on to return 0.
  record->phaseValues[kExportGroupCount] = 1;
  record->phaseValues[kExportCurrentGroup] = 1;
  record->phaseValues[kExportStartFlag] = 1;
  if (!m_group) return 0;
  // The matches write their lines to a stream; the lines are then appended to the text.
  return AppendStreamText(text,
                          [&](std::FILE* file) { return m_group->VisitResults(file, *record); });
}

void CSingoloGirone::CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                                         const CMatchFilter& filter) {
  if (!m_group) return;
  // The list may already hold records from elsewhere; only those added from here on are
  // relabelled. With 5 records present, first is 5 and the record at index 5 gets number 1.
  const size_t first = records.size();
  m_group->CollectScoreSheets(records, filter);
  for (size_t i = first; i < records.size(); ++i) {
    // The position stays the match's index in the group, as the group collected it.
    records[i].SetPosition(kSheetPositionGroup, 0, records[i].GetPosition());
    records[i].SetPhaseText(StringFormat("Girone unico, inc. %d", static_cast<int>(i - first + 1)));
  }
}

bool CSingoloGirone::IsConcluded() { return m_group && m_group->GetPlayState() == 2; }

bool CSingoloGirone::SnapshotNotifyFlags(CTourNotifyDataFolder* folder) {
  if (folder == nullptr) return false;
  // FillCurrentPhase must come first, because the next test reads the phase it has written.
  if (!FillCurrentPhase(&folder->phase) || folder->phase != 1 || !m_group) return false;
  folder->SaveWord(&m_group->NotifyFlags());
  // The loop takes references, so the folder receives the addresses of the group's own matches and
  // not of copies.
  for (CTMatch& m : m_group->GetMatchVector()) folder->AddMatch(&m);
  return true;
}

bool CSingoloGirone::GetPhaseInfo(CPhaseInfo* info) {
  if (info == nullptr) return false;
  info->phase = GetCurrentPhase();
  // The group is tested first because GetGroupsStatus returns -1 without one, which would
  // otherwise pass as non-zero. The call also refreshes m_phaseState.
  info->state = (m_group && GetGroupsStatus() != 0) ? 3 : 2;
  info->entrantCount = GetEntrantCount();
  info->seedCount = GetSeedCount();
  return true;
}

// Loads all or nothing. The snapshot is taken before the base reads, and later failures go through
// fail() to put the base state back. The group, draw value and state stay in locals until the last
// check has passed, so an earlier group survives a failed read.
int CSingoloGirone::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  const CFormatBaseSnapshot before(*this);
  const int base = CTournament::Read(stream, pool, fileVersion);
  if (base != 1) return base;
  auto fail = [&]() {
    before.Restore(*this);
    return 0;
  };

  if (stream.CheckTag(kSingleGroupTag) != 1) return fail();
  uint32_t drawValue = 0;
  int32_t state = 0;
  int32_t size = 0;
  if (stream.ReadInt32(drawValue) != 1 || stream.ReadInt32(state) != 1 ||
      stream.ReadInt32(size) != 1) {
    return fail();
  }
  // A stored single group is always drawn.
  if (state < kDrawn || state > kAllPlayed) return fail();
  if (size < CRound::GetMinPlayers() || size > CRound::GetMaxPlayers()) {
    // The error text is set after fail() has run, so that restoring the snapshot cannot overwrite
    // it.
    const int result = fail();
    SetErrorText("%s", kInvalidPlayers);
    return result;
  }
  // The group numbers its matches from the counter the base has just read; the stored matches
  // keep their numbers.
  auto group = std::make_unique<CRound>(size, MatchCounter(), 1);
  if (group->Read(stream, pool, fileVersion) != 1) return fail();
  // The size stored ahead of the group was needed to construct it; here it must agree with what
  // the group holds after reading.
  if (group->GetSize() != size || !IsWholeGroup(*group)) return fail();
  if (stream.ReadExtensionChunks() < 0) return fail();

  // The group number and team format are assigned here from this object before the group is taken
  // over.
  group->SetGroupNumber(1);
  group->SetTeamFormat(m_teamFormat);
  m_group = std::move(group);
  m_drawValue = drawValue;
  m_phaseState = state;
  return 1;
}

int CSingoloGirone::Write(CMyFile& stream) const {
  // Before the draw there is no group to store, and a record without one cannot be read back.
  if (!m_group) return 0;
  if (CTournament::Write(stream) != 1) return 0;
  // The order of tag, draw value, state, size and group must match Read exactly. Each step runs
  // only if the one before returned 1, so the first failure ends the writing.
  int ok = stream.WriteTag(kSingleGroupTag);
  if (ok == 1) ok = stream.WriteInt32(static_cast<int32_t>(m_drawValue));
  if (ok == 1) ok = stream.WriteInt32(m_phaseState);
  if (ok == 1) ok = stream.WriteInt32(m_group->GetSize());
  if (ok == 1) ok = m_group->Write(stream);
  if (ok == 1) ok = stream.WriteEndMarker();
  return ok == 1 ? 1 : 0;
}

// Hands out the group's own vector, so changes made through it act on the live matches. The
// pointer must not be kept beyond the life of the group.
std::vector<CTMatch>* CSingoloGirone::GetGroupMatches(int group) {
  CRound* g = GroupAt(group);
  return g != nullptr ? &g->GetMatchVector() : nullptr;
}

int CSingoloGirone::GetGroupMembers(int group, std::vector<CMember*>& members) {
  CRound* g = GroupAt(group);
  if (g == nullptr) return 0;
  // Members are appended; whatever the caller's vector already holds stays in front.
  for (int i = 0; i < g->GetPlayerCount(); ++i) members.push_back(g->GetPlayer(i));
  return 1;
}

CGroupedMatches* CSingoloGirone::GetGroup(int group) { return GroupAt(group); }

// Draws the group, and only from the undrawn state: a second call returns 0 and changes nothing. A
// wrong entrant count gives -1 with an error text; otherwise the result of BuildMatches is
// returned. The new group stays in a local until its matches exist.
int CSingoloGirone::StepForward() {
  if (m_phaseState != kNotDrawn) return 0;
  ApplyMatchDefaults();
  const int m = GetEntrantCount();
  if (m < CRound::GetMinPlayers() || m > CRound::GetMaxPlayers()) {
    SetErrorText("%s", kInvalidPlayers);
    return -1;
  }
  auto group = std::make_unique<CRound>(m, MatchCounter(), 1);
  group->SetTeamFormat(m_teamFormat);

  // The first two entrants of the entry order keep places 0 and 1; the others are shuffled.
  std::vector<CMember*> order;
  for (const CEntrant& e : GetEntrants()) order.push_back(e.member);
  CPRNG* prng = CPRNG::GetInstance();
  for (int pass = 0; pass < kShufflePasses; ++pass) {
    // p starts at 3 and q is counted from 2, which keeps places 0 and 1 out of every swap. With 3
    // entrants the loop body never runs and the entry order stands; with 4 only place 3 is
    // processed.
    for (int p = 3; p < m; ++p) {
      const int q = 2 + prng->UniformInt(static_cast<unsigned>(p - 1));
      std::swap(order[static_cast<size_t>(p)], order[static_cast<size_t>(q)]);
    }
  }
  for (CMember* member : order) group->AddPlayer(member);

  uint8_t live = 0;
  GetOptionFlagOut(&live);
  // The flag's byte value itself becomes the character, so a flag of 1 is passed as character code
  // 1 and not as the digit '1'.
  const char liveText[2] = {static_cast<char>(live), '\0'};
  const int result = group->BuildMatches(liveText);
  // A group whose matches could not be made is not kept: the format stays undrawn.
  if (result == 0) return 0;
  m_group = std::move(group);
  m_phaseState = kDrawn;
  // This number is taken after the shuffle from the same generator. It is kept with the tournament
  // through Write and Read.
  m_drawValue = prng->NextUInt32();
  return result;
}

int CSingoloGirone::StepBack() {
  SetErrorText("impossibile tornare indietro");
  return -2;
}

int CSingoloGirone::GetGroupSummary(int group, CGroupSummary* summary) {
  return RoundGroupSummary(GroupAt(group), summary);
}

// Unlike GetGroupsStatus, this only reports and leaves m_phaseState alone. An index other than 0
// gives 0, while an undrawn group gives -1.
int CSingoloGirone::GetGroupStatus(int group) {
  if (group != 0) return 0;
  return m_group ? m_group->GetPlayState() : -1;
}

// Besides answering, this brings m_phaseState into line with the group: a play state above 1 means
// all played, 0 or below means drawn, and 1 means under way. Code that relies on m_phaseState
// after a result needs this call first.
int CSingoloGirone::GetGroupsStatus() {
  if (!m_group) return -1;
  const int state = m_group->GetPlayState();
  if (state > 1) {
    m_phaseState = kAllPlayed;
    return 2;
  }
  if (state <= 0) {
    m_phaseState = kDrawn;
    return 0;
  }
  m_phaseState = kUnderWay;
  return 1;
}

int CSingoloGirone::UpdateMatchStatus() {
  if (!m_group) return -1;
  // The old live flags are cleared before the new values are applied, so nothing from the previous
  // pass remains mixed in.
  m_group->ClearLiveFlags();
  CFloatingVals vals;
  vals.SetPhaseKind(1);
  vals.SetPlayable(true);
  m_group->ApplyFloatingVals(vals);
  m_group->SetNotificationsAssigned(true);
  return m_group->GetMatchCount();
}

int CSingoloGirone::GetGroupStandings(int phase, int group, std::vector<CGroupStandingsRow>& rows) {
  if (phase != 1) return -1;
  CRound* g = GroupAt(group);
  if (g == nullptr) return -1;
  return CollectGroupRows(*g, rows);
}

// The update itself is not looked at: the whole group is tallied again from its matches, so the
// call can be repeated.
int CSingoloGirone::PropagateResult(const CResultUpdate&) {
  if (!m_group) return 0;
  m_group->TallyResults();
  m_group->ComputeStandings();
  return 1;
}

double CSingoloGirone::GetPhaseProgress(int phase, int* decided, int* total) {
  if (phase != 1 || !m_group) return -1.0;
  int done = 0;
  for (const CTMatch& m : m_group->GetMatchVector()) {
    // Any status beyond in progress counts as decided.
    if (m.GetStatus() > kMatchInProgress) ++done;
  }
  const int count = m_group->GetMatchCount();
  if (decided != nullptr) *decided = done;
  if (total != nullptr) *total = count;
  // Multiplying by 100.0 first keeps the division in floating point: 3 of 6 gives 50.0. A group
  // without matches gives 0.0 instead of dividing by zero.
  return count > 0 ? done * 100.0 / count : 0.0;
}

// Returns -1 before the draw; 0 covers both an unchanged order and a refusal by the group.
int CSingoloGirone::AnticipateSameClubMatches() {
  if (!m_group) return -1;
  // Only a group whose order changed counts; a group that refused (-1) did not change.
  return m_group->OrderSameClubFirst(GetGroupRefereeSequencing()) > 0 ? 1 : 0;
}

bool CSingoloGirone::SetTeamFormat(int32_t teamFormatCode) {
  // The code is also kept here so that a group drawn or read later receives it.
  m_teamFormat = teamFormatCode;
  if (m_group) m_group->SetTeamFormat(teamFormatCode);
  return true;
}

// With a single group the second argument has no use; column is the index of the match within the
// group.
CTMatch* CSingoloGirone::GetMatch(int phase, int, int column) {
  if (phase != 1 || !m_group) return nullptr;
  return m_group->GetMatch(column);
}

int CSingoloGirone::GetMatchCount(int phase, int) {
  if (phase != 1 || !m_group) return 0;
  return m_group->GetMatchCount();
}

int CSingoloGirone::GetFinalPlacings(CPlacementList& placings) {
  // IsConcluded is false without a group, so m_group can be used freely below.
  if (!IsConcluded()) return -1;
  for (int place = 1; place <= m_group->GetPlayerCount(); ++place) {
    MergeMinPlacement(placings, place, m_group->GetRowPlayer(place));
  }
  // This is the size of the whole list, including placings the caller had put in before.
  return static_cast<int>(placings.size());
}

bool CSingoloGirone::DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) {
  if (!m_group || match == nullptr || m_group->IndexOfMatch(match) < 0) return false;
  // A null position turns the call into a plain test of whether the match belongs to the group.
  if (position != nullptr) {
    position->title = "Girone unico";
    position->phaseKind = 1;
    position->groupOrRound = 0;
  }
  return true;
}

int CSingoloGirone::SetMatchResult(const CResultUpdate& update) {
  const int result = ApplyLiveScoreUpdate(update);
  // A result below 1 is passed on unchanged, and the standings are then left as they were.
  if (result < 1) return result;
  if (m_group) {
    m_group->TallyResults();
    m_group->ComputeStandings();
  }
  return 1;
}

int CSingoloGirone::CollectPhaseMatches(CPhaseMatchSet* set) {
  if (set == nullptr) return 0;
  // The phase is written even when the method then returns 0.
  set->phase = GetCurrentPhase();
  if (set->phase != 1 || !m_group) return 0;
  m_group->CollectMatchBlock(*set);
  return 1;
}

CTMatch* CSingoloGirone::FindMatch(CMatchQuery* query) {
  if (!m_group || query == nullptr) return nullptr;
  return m_group->FindMatch(*query);
}

int CSingoloGirone::RecomputePhase() {
  if (!m_group) return 0;
  m_group->IsComplete();
  // Called for its effect on m_phaseState; the returned value is not needed.
  GetGroupsStatus();
  return 1;
}

int CSingoloGirone::CollectAbsences(const CMember* member, CAbsenceList* list) {
  if (!m_group || list == nullptr) return 0;
  return m_group->CollectAbsence(member, 1, list->entries) > 0 ? 1 : 0;
}

int RoundGroupSummary(const CRound* group, CGroupSummary* summary) {
  if (group == nullptr || summary == nullptr) return 0;
  summary->playerCount = group->GetPlayerCount();
  summary->groupNumber = group->GetGroupNumber();
  int decided = 0;
  int count = 0;
  group->CountFinishedMatches(&decided, &count);
  summary->matchCount = count;
  summary->decidedMatches = decided;
  summary->conflictScore = group->GetConflictScore();
  return 1;
}

// A negative tally stops the work and is returned as it is, so standings are not computed from a
// failed tally.
int RecomputeRoundStandings(CRound* group) {
  if (group == nullptr) return -1;
  const int tally = group->TallyResults();
  if (tally < 0) return tally;
  return group->ComputeStandings();
}

int RoundStandingCount(const CRound* group) { return group != nullptr ? group->GetRowCount() : 0; }

const CGroupStandingsRow* RoundStandingRow(const CRound* group, int row) {
  if (group == nullptr || row < 0 || row >= group->GetRowCount()) return nullptr;
  // The pointer leads into the group's own rows; fetch it again after the standings have been
  // recomputed.
  return &group->GetRows()[static_cast<size_t>(row)];
}

int CSingoloGirone::RecomputeGroupStandings(int group) {
  return RecomputeRoundStandings(GroupAt(group));
}

int CSingoloGirone::GetGroupStandingCount(int group) { return RoundStandingCount(GroupAt(group)); }

const CGroupStandingsRow* CSingoloGirone::GetGroupStandingRow(int group, int row) {
  return RoundStandingRow(GroupAt(group), row);
}

// Recomputes the group before copying its rows. On a negative code the caller's rows are
// untouched; on 0 there were fewer rows than players, and rows holds those that existed. Only 1
// means one row for each player.
int CollectGroupRows(CRound& group, std::vector<CGroupStandingsRow>& rows) {
  const int tally = group.TallyResults();
  if (tally < 0) return tally;
  const int standings = group.ComputeStandings();
  if (standings < 0) return standings;
  rows.clear();
  for (int i = 0; i < group.GetPlayerCount(); ++i) {
    if (i >= group.GetRowCount()) return 0;
    rows.push_back(group.GetRows()[static_cast<size_t>(i)]);
  }
  return 1;
}

// The limits ignore the parameters and come from CRound, the same source StepForward and Read
// check against, so the factory and the draw agree on the permitted counts.
CTournamentFactory::CFormatEntry MakeSingleGroupFormatEntry() {
  CTournamentFactory::CFormatEntry entry;
  entry.create = [] { return std::make_unique<CSingoloGirone>(); };
  entry.minimum = [](const CTournamentFactory::CFormatParams&) { return CRound::GetMinPlayers(); };
  entry.maximum = [](const CTournamentFactory::CFormatParams&) { return CRound::GetMaxPlayers(); };
  entry.flexibleGroupLimit = [](const CTournamentFactory::CFormatParams&) { return 0; };
  entry.name = [] { return std::string("girone unico"); };
  return entry;
}

}  // namespace qorn
