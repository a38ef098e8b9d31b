/*
 * Runs a final stage that is a single round-robin group and goes through two states, provisional
 * and started. Init makes the group, FillProvisional gives it entrants, placeholders and matches,
 * Start replaces it with the real players, and Reopen turns it back into a provisional one. These
 * replacements are built beside the current group and moved into m_finalGroup only once complete,
 * so a refused call leaves the old group in place. The queries read m_finalGroup, and many also
 * depend on the started state, which selects the save layout too.
 */
#include "formats/top8_play.h"

#include <algorithm>
#include <cstdio>

#include "engines/phase_records.h"
#include "engines/standings.h"
#include "model/member.h"
#include "model/my_file.h"

namespace qorn {

// The two texts are kept as bare pointers and not copied, so they must outlive the play; the
// subclasses pass string literals.
CTopGroupPlay::CTopGroupPlay(int size, int resultCode, const char* playName, const char* phaseText)
    : m_size(size), m_resultCode(resultCode), m_playName(playName), m_phaseText(phaseText) {}

CTopGroupPlay::~CTopGroupPlay() {
  // The group holds plain pointers to the placeholder members, so it has to go before they are
  // released.
  m_finalGroup.reset();
  ReleaseAllPlaceholders();
}

// With a null position this is a plain test of whether the match belongs to the group.
bool CTopGroupPlay::DescribeMatchPosition(const CTMatch* match, CTopXMatchPosition* position) {
  if (!m_finalGroup) return false;
  const int i = m_finalGroup->IndexOfMatch(match);
  if (i < 0) return false;
  if (position != nullptr) {
    position->title = GetStageTitle(0);
    position->phaseKind = 3;
    position->stage = 0;
    position->index = i;
    position->topSize = m_size;
  }
  return true;
}

int CTopGroupPlay::CollectMatchBlocks(CPhaseMatchSet* set) {
  if (!IsStarted() || !m_finalGroup || set == nullptr) return -1;
  m_finalGroup->CollectMatchBlock(*set);
  return 1;
}

CTMatch* CTopGroupPlay::FindMatch(CMatchQuery& query) {
  return m_finalGroup ? m_finalGroup->FindMatch(query) : nullptr;
}

// Resets the matches that are still only playable and leaves those with any other status alone.
// The standings rows go into a scratch list that is dropped, and their outcome does not affect the
// return value of 1.
int CTopGroupPlay::RecomputeStage() {
  if (!m_finalGroup) return 0;
  for (CTMatch& m : m_finalGroup->GetMatchVector()) {
    // A match scored live (effective status 2) keeps its running score.
    if (m.GetStatus() == kMatchPlayable && m.GetEffectiveStatus() == kMatchPlayable) m.Reset(false);
  }
  std::vector<CStandingsRowOut> scratch;
  CollectStandingsRows(m_finalGroup.get(), scratch);
  return 1;
}

// The values are applied in both cases, so calling this while the stage is inactive takes the
// playable flag away again. The result is -1 without a group, 0 when not playable, otherwise the
// number of matches.
int CTopGroupPlay::ApplyPlayableFlags() {
  if (!m_finalGroup) return -1;
  const bool playable = IsStarted() && IsStageActive(0);
  CFloatingVals vals;
  vals.SetPhaseKind(3);
  vals.SetPlayable(playable);
  m_finalGroup->ApplyFloatingVals(vals);
  return playable ? m_finalGroup->GetMatchCount() : 0;
}

int CTopGroupPlay::CollectAbsence(const CMember* member, int32_t phaseKind,
                                  std::vector<std::pair<int32_t, int32_t>>& list) {
  return m_finalGroup ? m_finalGroup->CollectAbsence(member, phaseKind, list) : 0;
}

// State and deciding match are handed out even when the result is 0 because the state is 1; rows
// are left untouched in that case. Before the start no output is written at all.
int CTopGroupPlay::GetPlayerInfo(const CMember* member, int* state, int* flag, CPropertyList* rows,
                                 CTMatch** decidingMatch) {
  if (!IsStarted() || !m_finalGroup) return 0;
  if (flag != nullptr) *flag = 0;
  CTMatch* deciding = nullptr;
  const int s = m_finalGroup->GetPlayerState(member, &deciding);
  if (state != nullptr) *state = s;
  if (decidingMatch != nullptr) *decidingMatch = deciding;
  if (s == 1) return 0;
  if (rows != nullptr) {
    rows->clear();
    AddInfoLine(rows, "Nome", member != nullptr ? member->GetDisplayName(false) : std::string());
    AddInfoLine(rows, "Fase", m_phaseText);
    AddInfoLine(rows, "Girone", "unico");
    AddInfoLine(rows, "Stato incontro", PlayerStateName(s));
  }
  return 1;
}

CGroupedMatches* CTopGroupPlay::GetStageMatches(int stage) {
  return stage == 0 ? m_finalGroup.get() : nullptr;
}

std::string CTopGroupPlay::GetStageName(int stage) {
  return stage == 0 ? "Girone finale" : std::string();
}

// There are two layouts. A started group is written whole; a provisional one stores just its match
// count and the logistics of each match, not its players. Nothing here marks which layout was
// used, so Read must run with the same started state as the write.
int CTopGroupPlay::Write(CMyFile& stream) const {
  if (!m_finalGroup) return 0;
  if (IsStarted()) return m_finalGroup->Write(stream);
  CWriteCheck ok;
  ok(stream.WriteInt32(m_finalGroup->GetMatchCount()));
  for (const CTMatch& m : m_finalGroup->GetMatchVector()) ok(m.WriteLogistics(stream));
  return ok.Result();
}

int CTopGroupPlay::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  if (!m_finalGroup) return 0;
  if (IsStarted()) {
    // Read into a new group: a stored group larger than the play's is refused.
    auto group = std::make_unique<CRound>(m_size, m_matchCounter, 0);
    if (group->Read(stream, pool, fileVersion) != 1) return 0;
    if (group->GetSize() > m_size) return 0;
    group->SetGroupNumber(0);
    m_finalGroup = std::move(group);
    return 1;
  }
  int32_t count = 0;
  // The provisional group must already be filled with the same number of matches as when it was
  // saved, since the logistics are matched purely by position.
  if (stream.ReadInt32(count) != 1 || count != m_finalGroup->GetMatchCount()) return 0;
  // The logistics are read into a copy, so a failure halfway leaves the group as it was. Moving
  // the copy back replaces the match storage, so earlier pointers to its matches must not be kept.
  std::vector<CTMatch> copy = m_finalGroup->GetMatchVector();
  for (CTMatch& m : copy) {
    if (m.ReadLogistics(stream, fileVersion) != 1) return 0;
  }
  m_finalGroup->GetMatchVector() = std::move(copy);
  return 1;
}

// Seats the admitted entrants first and fills the remaining seats with placeholders. Returns null
// on any failure, without touching m_finalGroup; the callers carry over logistics and referees and
// do the replacement.
std::unique_ptr<CRound> CTopGroupPlay::MakeProvisional(const std::vector<CEntrant>& entries,
                                                       int admitted, int32_t first) {
  if (admitted < 0 || admitted > m_size || !HasDistinctMembers(entries, admitted, false)) {
    return nullptr;
  }
  CNumberingFrom numbering(m_matchCounter, first);
  auto group = std::make_unique<CRound>(m_size, m_matchCounter, 0);
  group->SetTeamFormat(m_teamFormat);
  for (int i = 0; i < admitted; ++i) {
    if (group->AddPlayer(entries[static_cast<size_t>(i)].member) != 1) {
      numbering.Cancel();
      return nullptr;
    }
  }
  // Placeholder numbers start at 1 after the admitted entrants: with 8 seats and 2 admitted, seats
  // 2 to 7 hold <QE-1> to <QE-6>. The seat index i, not the printed number, identifies the
  // placeholder within stage 0.
  for (int i = admitted; i < m_size; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "<QE-%d>", i - admitted + 1);
    CMember* p = GetPlaceholder(0, i, name);
    if (p == nullptr || group->AddPlayer(p) != 1) {
      numbering.Cancel();
      return nullptr;
    }
  }
  if (group->BuildMatches(GetMatchOptionText()) <= 0) {
    numbering.Cancel();
    return nullptr;
  }
  // The matches exist for numbering and logistics, but cannot be played while the seats are
  // provisional.
  group->SetAllMatchStatus(kMatchNotPlayable);
  return group;
}

// Can be called repeatedly before the start. From the second fill on, the new group takes over the
// first match number of the old one, so refilling does not use up new numbers.
int CTopGroupPlay::FillProvisional(const std::vector<CEntrant>& entries, int admitted) {
  if (IsStarted() || !m_finalGroup) return 0;
  const int32_t first =
      m_finalGroup->GetMatchCount() > 0 ? m_finalGroup->GetMatch(0)->GetNumber() : -1;
  auto group = MakeProvisional(entries, admitted, first);
  if (!group) return 0;
  // Logistics and referees belong to the position in the match list and not to the players, so
  // they survive a change of entrants. The smaller count bounds the loop because the old group may
  // have no matches yet.
  for (int i = 0; i < std::min(group->GetMatchCount(), m_finalGroup->GetMatchCount()); ++i) {
    CopyLogistics(group->GetMatch(i), m_finalGroup->GetMatch(i));
    CopyReferee(group->GetMatch(i), m_finalGroup->GetMatch(i));
  }
  group->CopyGroupReferee(*m_finalGroup);
  m_finalGroup = std::move(group);
  return 1;
}

// Makes the group without building matches. Start needs an existing first match to number from, so
// FillProvisional has to come between the two.
int CTopGroupPlay::Init(const CTopXInitContext& context) {
  if (CTopXInterface::Init(context) == 0) return 0;
  m_finalGroup = std::make_unique<CRound>(m_size, m_matchCounter, 0);
  m_finalGroup->SetTeamFormat(m_teamFormat);
  return 1;
}

// Returns 0 when refused, 1 when the match count stays the same and 2 when it changes. The group
// is built for exactly count players, so a short field leaves no empty seats: in a single round
// robin, 6 players instead of 8 give 15 matches instead of 28, and the logistics of the first 15
// are kept.
int CTopGroupPlay::Start(const std::vector<CEntrant>& list, int count) {
  if (count < CRound::GetMinPlayers() || count > m_size || IsStarted() || !m_finalGroup) return 0;
  // A missing or repeated member would leave the group without some of its matches.
  if (!HasDistinctMembers(list, count, false)) return 0;
  const CTMatch* firstMatch = m_finalGroup->GetMatch(0);
  if (firstMatch == nullptr) return 0;
  // Everything is built aside; the play changes only when the new group is complete.
  CNumberingFrom numbering(m_matchCounter, firstMatch->GetNumber());
  auto group = std::make_unique<CRound>(count, m_matchCounter, 0);
  group->SetTeamFormat(m_teamFormat);
  for (int i = 0; i < count; ++i) {
    if (group->AddPlayer(list[static_cast<size_t>(i)].member) != 1) {
      numbering.Cancel();
      return 0;
    }
  }
  if (group->BuildMatches(GetMatchOptionText()) <= 0) {
    numbering.Cancel();
    return 0;
  }
  const int oldCount = m_finalGroup->GetMatchCount();
  for (int i = 0; i < std::min(group->GetMatchCount(), oldCount); ++i) {
    CopyLogistics(group->GetMatch(i), m_finalGroup->GetMatch(i));
    CopyReferee(group->GetMatch(i), m_finalGroup->GetMatch(i));
  }
  group->CopyGroupReferee(*m_finalGroup);
  const bool sameCount = group->GetMatchCount() == oldCount;
  m_finalGroup = std::move(group);
  m_started = 1;
  // Released only after the provisional group has been replaced, because that group still pointed
  // to these placeholders.
  ReleasePlaceholders(0);
  return sameCount ? 1 : 2;
}

// Results are lost: the new group has fresh matches and inherits only numbers, logistics and
// referees. A result of -1 means that the number admitted does not fit the play's size and mode, 0
// that the play is not started or the new group could not be built.
int CTopGroupPlay::Reopen(const std::vector<CEntrant>& entries, int admitted) {
  if (admitted != GetTopXQualifierCount(m_size, m_topMode, 0)) return -1;
  if (!IsStarted() || !m_finalGroup) return 0;
  const CTMatch* firstMatch = m_finalGroup->GetMatch(0);
  if (firstMatch == nullptr) return 0;
  // The started group stays in place until its provisional successor is complete.
  auto group = MakeProvisional(entries, admitted, firstMatch->GetNumber());
  if (!group) return 0;
  for (int i = 0; i < std::min(group->GetMatchCount(), m_finalGroup->GetMatchCount()); ++i) {
    CopyLogistics(group->GetMatch(i), m_finalGroup->GetMatch(i));
    CopyReferee(group->GetMatch(i), m_finalGroup->GetMatch(i));
  }
  group->CopyGroupReferee(*m_finalGroup);
  m_finalGroup = std::move(group);
  m_started = 0;
  return 1;
}

int CTopGroupPlay::GetStageMatchCount(int stage) {
  return stage == 0 && m_finalGroup ? m_finalGroup->GetMatchCount() : 0;
}

CTMatch* CTopGroupPlay::GetStageMatch(int stage, int index) {
  return stage == 0 && m_finalGroup ? m_finalGroup->GetMatch(index) : nullptr;
}

int CTopGroupPlay::GetStagePlayerCount(int stage) {
  return stage == 0 && m_finalGroup ? m_finalGroup->GetPlayerCount() : 0;
}

int CTopGroupPlay::CollectStandings(int stage, std::vector<CStandingsRowOut>& rows) {
  if (stage != 0) return -1;
  return CollectStandingsRows(m_finalGroup.get(), rows);
}

bool CTopGroupPlay::IsPlayerExcluded(int stage, const CMember* member) {
  return stage == 0 && m_finalGroup && m_finalGroup->IsPlayerExcluded(member);
}

int CTopGroupPlay::GetStagePlayers(int stage, std::vector<CMember*>& list) {
  if (stage != 0 || !m_finalGroup) return -1;
  list.clear();
  for (int i = 0; i < m_finalGroup->GetPlayerCount(); ++i)
    list.push_back(m_finalGroup->GetPlayer(i));
  return 1;
}

// kAnyStageMatch asks about the stage as a whole; any other value must be a valid match index.
bool CTopGroupPlay::CanSetResult(int stage, int matchIndex) {
  if (stage != 0 || !IsStageActive(0) || !m_finalGroup) return false;
  return matchIndex == kAnyStageMatch ||
         (matchIndex >= 0 && matchIndex < m_finalGroup->GetMatchCount());
}

bool CTopGroupPlay::IsFinished() {
  return IsStarted() && m_finalGroup && m_finalGroup->GetPlayState() == 2;
}

// Allowed while the group's play state is not above 0, which is also the case when there is no
// group.
bool CTopGroupPlay::CanReopenEliminatoria() {
  return !m_finalGroup || m_finalGroup->GetPlayState() <= 0;
}

std::string CTopGroupPlay::GetStepName(int step) {
  return step == 0 ? GetStageName(0) : std::string(kUnknownStepName);
}

int CTopGroupPlay::OrderSameClubFirst() {
  return m_finalGroup && m_finalGroup->OrderSameClubFirst() > 0 ? 1 : 0;
}

// Positive means allowed. The refusals are -1 for a play that is not started, -2 for a bad stage
// or position, -3 when the play state is no longer 0, and -5 for a seat swapped with itself. A
// stage2 of -1 asks only whether the first seat may be swapped.
int CTopGroupPlay::CheckSwap(int stage, int position, int stage2, int position2) {
  if (!IsStarted() || !m_finalGroup) return -1;
  if (stage != 0 || (stage2 != 0 && stage2 != -1)) return -2;
  if (m_finalGroup->GetPlayState() != 0) return -3;
  if (position == position2) return -5;
  const int n = m_finalGroup->GetPlayerCount();
  if (position < 0 || position >= n) return -2;
  if (stage2 == -1) return 1;
  return position2 >= 0 && position2 < n ? 1 : -2;
}

int CTopGroupPlay::SwapPlayers(int stage, int position, int stage2, int position2) {
  const int r = CheckSwap(stage, position, stage2, position2);
  // The enquiry form with stage2 of -1 ends here with the check's answer, and nobody is moved.
  if (r <= 0 || stage2 != 0) return r;
  return SwapGroupPlayers(m_finalGroup.get(), position, m_finalGroup.get(), position2);
}

bool CTopGroupPlay::CanSwapInStage(int stage) {
  return stage == 0 && IsStarted() && m_finalGroup && m_finalGroup->GetPlayState() == 0;
}

// Unlike RecomputeStage, this resets every match whatever its status. The result counts all
// matches of the group, including those that had no result, or is -1 when clearing is not
// possible.
int CTopGroupPlay::ClearStageResults(int stage) {
  if (!CanClearStageResults(stage)) return -1;
  int n = 0;
  for (CTMatch& m : m_finalGroup->GetMatchVector()) {
    m.Reset(false);
    ++n;
  }
  return n;
}

// Stage -1 is accepted like stage 0, as the play has just one stage.
bool CTopGroupPlay::CanClearStageResults(int stage) {
  return (stage == -1 || stage == 0) && m_finalGroup && IsStageActive(0);
}

}  // namespace qorn
