// The compact form of a match in the publication tree.
#include <algorithm>

#include "model/match.h"
#include "model/match_detail.h"
#include "model/member.h"
#include "stream/flow_match.h"

namespace qorn {

using namespace match_detail;

// Converts a match into the CFlowMatch form. FillFlowMatch copies the values of the whole match,
// then adds one unit for a single match, or one for each sub-match of a team tie that has become
// at least playable; FillFlowMatchUnit fills the unit. FlowMemberId and FlowStatusClass translate
// members and statuses for both. Contents that cannot be encoded raise CStreamException, which
// leaves the output object partly filled, so a caller must not use it after a throw.
uint32_t FlowMemberId(const CMember* member) {
  if (member == nullptr || member->IsPlaceholder()) return kFlowNoId;
  return static_cast<uint32_t>(member->GetSerialIndex()) & 0xFFFF;
}

int FlowStatusClass(int status) {
  switch (status) {
    case kMatchPlayable:
    case kMatchInProgress:
      return kFlowPlayable;
    case kMatchCancelled:
      return kFlowCancelled;
    case kMatchFinished:
    case kMatchCompleted:
      return kFlowDecided;
    // Unlisted values end here too, so an unknown status is published as not playable.
    default:
      return kFlowNotPlayable;
  }
}

bool GetFlowSchedulePublished() { return ProcessValues().flowSchedule; }
void SetFlowSchedulePublished(bool on) { ProcessValues().flowSchedule = on; }

void CTMatch::FillFlowMatch(CFlowMatch& flow) const {
  flow.m_units.clear();
  flow.m_matchId = m_number;
  for (int side = 0; side < 2; ++side) {
    flow.m_won[side] = static_cast<uint8_t>(GetSetsWon(side));
    flow.m_outcome[side] = GetSideOutcome(side);
    flow.m_sideId[side] = static_cast<uint16_t>(FlowMemberId(GetParticipant(side)));
  }
  flow.m_table = m_table;
  flow.m_day = m_day;
  flow.m_start = m_startSecond;
  flow.m_duration = m_duration;
  flow.m_referee = m_referee;
  // Needs the process-wide switch, a table or a day, a status no further than playable, and no
  // live events yet.
  flow.m_scheduled = GetFlowSchedulePublished() && GetLogisticsFlags() != 0 &&
                             m_status <= kMatchPlayable && !HasEvents()
                         ? 1
                         : 0;
  flow.m_status = FlowStatusClass(m_status);
  flow.m_tieFlags = 0;
  if (!IsTeamTie()) {
    flow.m_team = 0;
    flow.m_units.emplace_back();
    FillFlowMatchUnit(flow.m_units.back());
    return;
  }
  flow.m_team = 1;
  if (IsFourMatchTie()) {
    flow.m_tieFlags |= kFlowTieDrawDecided;
    if (m_winnerSide == 2) flow.m_tieFlags |= kFlowTieSide2Wins;
  }
  if ((GetGameKindFlags() & 1) != 0) flow.m_tieFlags |= kFlowTieMatchFlag;
  const int count = GetSubMatchCount();
  for (int i = 0; i < count; ++i) {
    const CTMatch* sub = GetSubMatch(i);
    // The effective status decides whether a sub-match gets a unit, while the status written into
    // that unit comes from m_status.
    if (sub == nullptr || sub->GetEffectiveStatus() < kMatchPlayable) continue;
    flow.m_units.emplace_back();
    sub->FillFlowMatchUnit(flow.m_units.back());
  }
  // A decided tie between two known sides needs at least one unit, unless a side was absent.
  if (IsValidFlowId(flow.m_sideId[0]) && IsValidFlowId(flow.m_sideId[1]) && flow.m_units.empty() &&
      flow.m_status == kFlowDecided && flow.m_outcome[0] != kOutcomeAbsent &&
      flow.m_outcome[1] != kOutcomeAbsent) {
    throw CStreamException("match encoding result is a tie!");
  }
}

void CTMatch::FillFlowMatchUnit(CFlowMatchUnit& unit) const {
  unit.Reset();
  unit.m_liveText.clear();
  for (int side = 0; side < 2; ++side) {
    unit.m_sideId[side] = static_cast<int32_t>(FlowMemberId(GetParticipant(side)));
    unit.m_partnerId[side] = static_cast<int32_t>(FlowMemberId(GetPartner(side)));
    unit.m_setsWon[side] = GetSetsWon(side);
    unit.m_outcome[side] = GetSideOutcome(side) & 3;
  }
  // Limits the copy to the size of the unit's point arrays; setsPlayed reports the limited number.
  const size_t played = std::min<size_t>(m_sets.size(), kFlowMaxSets);
  for (size_t i = 0; i < played; ++i) {
    unit.m_points[0][i] = m_sets[i].pointsA;
    unit.m_points[1][i] = m_sets[i].pointsB;
  }
  unit.m_setsPlayed = static_cast<int32_t>(played);
  const int setsToWin = GetSetsToWin();
  // Accepts 2, 3 or 4 sets to win, that is best of 3, 5 or 7.
  if (setsToWin < 2 || setsToWin > 4) throw CStreamException("invalid number of sets");
  unit.m_setsToWin = setsToWin;
  if (IsActive()) {
    // Checked before the live text is encoded, and only while a live score is active; an absent
    // side without one passes.
    if (GetSideOutcome(0) == kOutcomeAbsent || GetSideOutcome(1) == kOutcomeAbsent) {
      throw CStreamException("no livescore for absent players");
    }
    unit.m_liveText = EncodeCompact();
  }
  unit.m_status = FlowStatusClass(m_status);
}

}  // namespace qorn
