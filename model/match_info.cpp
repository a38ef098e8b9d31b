// The property list of a match and its debug line, and the small services that tie a match to
// its live score, its team result, its sub-matches and its notification state.
#include <string>

#include "foundation/text_helpers.h"
#include "model/match.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

int CTMatch::GetInfo(CPropertyList* list, int flags) const {
  std::string name;
  AddInfoLine(list, "MatchNo", GetNumberText());
  GetParticipantName(0, name);
  AddInfoLine(list, "Player #1", name);
  GetParticipantName(1, name);
  AddInfoLine(list, "Player #2", name);
  AddInfoLine(list, "Score", GetResultText(1));
  AddInfoLine(list, "Dettagli", GetResultText(2));
  AddInfoLine(list, "Status", MatchStatusName(GetEffectiveStatus()));
  AddInfoLine(list, "Livescore flags",
              StringFormat("%08x", static_cast<unsigned>(GetOptionWord())));
  AddInfoLine(list, "Played", m_validated != 0 ? "Yes" : "No");
  AddInfoLine(list, "Dummy", HasPlaceholder() ? "Yes" : "No");
  AddInfoLine(list, "MultiMatch", m_teamCode != 0 ? "Yes" : "No");
  if (m_teamCode != 0) {
    AddInfoLine(list, "", "");
    AddInfoLine(list, "Submatches:", "");
    for (const CTMatch& sub : m_subMatches) {
      if (sub.GetInfo(list, flags) < 0) break;
      AddInfoLine(list, "", "");
    }
  }
  return 1;
}

std::string CTMatch::GetDebugLine() const {
  std::string text = "MatchID: " + std::to_string(m_number) + ", Score: " + GetResultText(0) +
                     ", LSStatus: " + GetEffectiveStatusText();
  if (m_teamCode != 0) {
    text += "\n{";
    for (size_t i = 0; i < m_subMatches.size(); ++i) {
      text += "; SUB#" + std::to_string(i + 1) + ": " + m_subMatches[i].GetDebugLine();
    }
    text += " }";
  }
  return text;
}

int CTMatch::GetRetiredSide() const {
  if (m_sideOutcome[0] == kOutcomeRetired && m_sideOutcome[1] == kOutcomePlayed) return 0;
  if (m_sideOutcome[0] == kOutcomePlayed && m_sideOutcome[1] == kOutcomeRetired) return 1;
  return -1;
}

bool CTMatch::ApplyLiveScoreWinner() {
  if (!IsActive()) return false;
  const int retired = GetRetiredSide();
  if (retired < 0) return false;
  // A live score that cannot be completed (it does not replay, or the retired side has won it)
  // leaves the match as it was.
  if (!CompleteAfterRetirement(retired)) return false;
  m_status = kMatchInProgress;
  FinishResult();
  return true;
}

void CTMatch::ClearLiveFlagRecursive() {
  if (GetEffectiveStatus() <= kMatchInProgress) m_liveFlags &= ~kLiveFlagBit1;
  for (CTMatch& sub : m_subMatches) sub.ClearLiveFlagRecursive();
}

bool CTMatch::IsTeamScoreConsistent() const {
  if (MissingPartsMask(3) != 0 || m_teamCode == 0) return true;
  const int w0 = m_setsWon[0];
  const int w1 = m_setsWon[1];
  if (m_status == kMatchFinished) {
    CGaraSquadraCode code;
    const bool known = code.Unpack(m_teamCode, true) && !code.IsUnset();
    if (known && code.IsFourMatchVariant() && w0 == w1) {
      // A four-match tie drawn after all four matches, broken by the tie-break.
      return 2 * w0 == code.MatchCount();
    }
    // The wins the variant needs ("Tre partite" needs 2); 3 for a code that names no format.
    const int needed = known && code.WinsNeeded() > 0 ? code.WinsNeeded() : 3;
    return (w0 >= needed) != (w1 >= needed);
  }
  if (m_status == kMatchCancelled) {
    if (!IsLiveScoreAllowed()) return false;
    return !(w0 >= 1 && w1 >= 1);
  }
  return true;
}

bool CTMatch::PropagateToSubMatches() {
  if (m_teamCode == 0) return false;
  for (CTMatch& sub : m_subMatches) {
    sub.m_floating = m_floating;
    sub.m_floating.SetHasPlaceholder(false);
  }
  return true;
}

bool CTMatch::IsFourMatchTie() const {
  if (m_teamCode == 0) return false;
  CGaraSquadraCode code;
  return code.Unpack(m_teamCode, true) && !code.IsUnset() && code.IsFourMatchVariant();
}

bool CTMatch::IsNotificationReady() const {
  constexpr uint32_t kReady = CNotifyFlags::kOn | CNotifyFlags::kAssigned;
  return m_participant[0] != nullptr && m_participant[1] != nullptr &&
         (m_notify.GetValue() & kReady) == kReady;
}

bool CTMatch::SetNotificationState(bool on) {
  if (on && GetEffectiveStatus() == kMatchPlayable && m_participant[0] != nullptr &&
      m_participant[1] != nullptr) {
    return m_notify.SetAssigned(true);
  }
  return m_notify.SetAssigned(false);
}

}  // namespace qorn
