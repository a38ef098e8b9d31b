/*
 * Holds the state behind the result dialog: a working copy of the match, the set texts as typed,
 * the outcomes and the live mode. LoadFromMatch fills it, the On... and Press... methods change
 * it, and UpdateControls works out again what may be edited. Confirm then validates and completes
 * the working copy, and StoreToMatch copies it out. Typed sets and live scoring share m_sets: in
 * live mode it is filled from the replay, while the typed texts wait in m_savedSets.
 */
#include "results/ui/match_new_rules.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "results/ui/absence_details_rules.h"

namespace qorn {

namespace {

// The value of GetRankingGap on which ConfirmUpset asks nothing.
constexpr int kNoRankingGap = -1000000000;

bool IsEmptyField(const std::string& text) { return IsBlankText(text.c_str()); }

// The leading decimal number of a field ("11", " 9 ", "7x"); 0 without one. Values beyond the
// int range are clamped, so no typed text can overflow.
int LeadingNumber(const std::string& text) {
  errno = 0;
  // strtoll stops at its own limits on overflow, so even an endless row of digits is caught by the
  // two comparisons below.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Also guards the outcome used as an index into m_explained.
bool IsOutcome(int value) { return value >= kOutcomePlayed && value <= kOutcomeAbsent; }

}  // namespace

bool IsWinnerOptional(const CTMatch& match) {
  // Bit 2 of the match's flag word marks a match that needs a winner.
  return (match.GetLiveFlags() & 0x4u) == 0;
}

// Index 1 is three sets to win, the mode the window shows before a match is loaded.
CMatchNewRules::CMatchNewRules() { m_bestOf = 1; }

// ---- Loading and storing ----

int CMatchNewRules::LoadFromMatch(const CTMatch* match) {
  if (match == nullptr) return 0;
  m_work = *match;
  m_loaded = true;
  m_sideText[0] = GetSideText(0);
  m_sideText[1] = GetSideText(1);
  for (int side = 0; side < 2; ++side) {
    m_setsWonText[side] = StringFormat("%d", match->GetSetsWon(side));
    m_outcome[side] = match->GetSideOutcome(side);
  }
  const int setsToWin = match->GetSetsToWin();
  // Two to four sets to win become index 0 to 2, so 4 gives 2; any other stored value falls back
  // to index 1.
  m_bestOf = setsToWin >= 2 && setsToWin <= 4 ? setsToWin - 2 : 1;
  const std::vector<CSetScore>& sets = match->GetSetScores();
  for (int row = 0; row < kSetRows; ++row) {
    const bool filled = static_cast<size_t>(row) < sets.size();
    for (int side = 0; side < 2; ++side) {
      m_sets[static_cast<size_t>(row)][side] =
          filled ? StringFormat("%d", sets[static_cast<size_t>(row)].Points(side)) : std::string();
    }
  }
  SetNoteText(match->GetNote());
  m_liveMode = m_work.IsActive();
  // Must be saved before UpdateControls, which in live mode replaces m_sets with the replay.
  // Turning live mode off then brings back the stored sets.
  m_savedSets = m_sets;
  UpdateControls();
  return 1;
}

int CMatchNewRules::StoreToMatch(CTMatch* target) const {
  if (target == nullptr) return 0;
  *target = m_work;
  return 1;
}

// Needs the working copy in place. A missing participant gives the placeholder of that side, a
// leader or a player without partner gives one name, and a pair gives both names joined by " / ".
std::string CMatchNewRules::GetSideText(int side) const {
  if (side != 0 && side != 1) return std::string();
  const CMember* member = m_work.GetParticipant(side);
  if (member == nullptr) return m_emptySide[side];
  const CMember* partner = m_work.GetPartner(side);
  if (member->IsLeader() || partner == nullptr) return member->GetDisplayName(true);
  return member->GetDisplayName(true) + " / " + partner->GetDisplayName(true);
}

std::string CMatchNewRules::GetTitle(const std::string& caption) const {
  // Added in 64 bits so that a large offset cannot overflow the sum. Number 12 with offset 100 and
  // caption "QF" reads "Dettagli partita #112 (QF)".
  const int64_t number = static_cast<int64_t>(m_work.GetNumber()) + m_numberOffset;
  std::string title = StringFormat("Dettagli partita #%d", static_cast<int>(number));
  if (!caption.empty()) title += " (" + caption + ")";
  return title;
}

// ---- Controls ----

CLiveScoreFormat CMatchNewRules::CurrentFormat() const {
  CLiveScoreFormat format = m_work.GetFormat();
  format.gamesToWin = GetSetsToWin();
  format.decidingIndex = 2 * format.gamesToWin - 2;
  return format;
}

ColorRef CMatchNewRules::GetRowColour(int row) const {
  const CLiveScoreFormat format = CurrentFormat();
  const int kind = format.GameKindAt(row);
  // Tested first, so a row of this kind has the deciding colour wherever it stands.
  if (kind == kLiveKindDecidingTo6) return kDecidingSetColour;
  if (row > format.decidingIndex) return kUnusedSetColour;
  // A set of the deciding kind ends the match, so the rows after it are unused even when they lie
  // before the deciding index.
  for (int before = 0; before < row; ++before) {
    if (format.GameKindAt(before) == kLiveKindDecidingTo6) return kUnusedSetColour;
  }
  return kSetColour;
}

// Rows that take no set are emptied as well as closed, because ParseSets looks through the whole
// table and would refuse text left in a row nobody can edit.
void CMatchNewRules::EnableSetRows(int rows) {
  m_enablers.setRows = rows;
  for (int row = rows; row < kSetRows; ++row) {
    m_sets[static_cast<size_t>(row)][0].clear();
    m_sets[static_cast<size_t>(row)][1].clear();
  }
}

// Works out again, after a change, which controls are enabled, and corrects choices that no longer
// fit together. The steps are ordered: the outcomes are enabled first, then restricted, and the
// sets won are counted last, from the rows that remain.
void CMatchNewRules::UpdateControls() {
  if (m_validationLocked) m_validate = false;
  m_enablers.validate = !m_validationLocked;
  m_enablers.bestOf = true;
  int rows = 0;
  if (m_validate) {
    for (int side = 0; side < 2; ++side) {
      const int other = 1 - side;
      // Enabled afresh each time, since an earlier call may have switched some off.
      for (int value = 0; value < 3; ++value) m_enablers.outcome[side][value] = true;
      // Against an absent opponent nobody can retire: that choice is disabled, and a side already
      // marked as retired goes back to played.
      if (m_outcome[other] == kOutcomeAbsent) {
        m_enablers.outcome[side][kOutcomeRetired] = false;
        if (m_outcome[side] == kOutcomeRetired) m_outcome[side] = kOutcomePlayed;
      }
    }
    rows =
        (m_outcome[0] == kOutcomeAbsent || m_outcome[1] == kOutcomeAbsent) ? 0 : GetSetsToWin() + 3;
  } else {
    for (auto& side : m_enablers.outcome) {
      for (bool& on : side) on = false;
    }
  }
  if (rows > kSetRows) rows = kSetRows;
  // In live mode the fields show the replay: the typed rows are kept aside, not emptied.
  if (!m_liveMode) EnableSetRows(rows);
  m_enablers.setRows = rows;
  // Has to follow the loop above, which enables the absent choice again.
  if (!m_absenceAllowed) {
    m_enablers.outcome[0][kOutcomeAbsent] = false;
    m_enablers.outcome[1][kOutcomeAbsent] = false;
  }
  if (m_liveMode && m_work.GetSetsToWin() != GetSetsToWin()) {
    m_work.SetGamesToWin(GetSetsToWin());
  }
  m_work.SetSetsToWin(GetSetsToWin());
  for (int side = 0; side < 2; ++side) m_enablers.absenceButton[side] = CanDetailAbsence(side);
  RefreshSetsWon();
}

void CMatchNewRules::OnBestOfChanged(int index) {
  if (index < 0 || index > 2) return;
  const int old = m_bestOf;
  m_bestOf = index;
  m_work.SetSetsToWin(index + 2);
  // A longer match can still hold what was recorded, so trimming is tried only when the number of
  // sets goes down.
  if (index < old && m_work.TrimToValid() > 1) ShowMessage(kBestOfAdjustedText);
  UpdateControls();
}

void CMatchNewRules::OnOutcome(int side, int value) {
  if ((side != 0 && side != 1) || !IsOutcome(value)) return;
  m_outcome[side] = value;
  if (value != kOutcomePlayed) ExplainOutcome(value);
  UpdateControls();
  // Comes after the outcome is stored, because DefaultAbsenceMask checks that the side is marked
  // absent.
  if (value == kOutcomeAbsent) DefaultAbsenceMask(side);
  m_enablers.absenceButton[side] = CanDetailAbsence(side);
}

void CMatchNewRules::OnValidateToggled(bool checked) {
  m_validate = checked;
  UpdateControls();
}

void CMatchNewRules::ExplainOutcome(int value) {
  if (!IsOutcome(value)) return;
  // Counted per outcome, so each explanation appears the first time its outcome is chosen and not
  // again for this object.
  const int shown = m_explained[value]++;
  if (shown > 0) return;
  if (value == kOutcomeRetired) ShowMessage(kRetiredExplanation, MessageKind::Information);
  if (value == kOutcomeAbsent) ShowMessage(kAbsentExplanation, MessageKind::Information);
}

// Counts the sets won, from the replay in live mode and from the typed rows otherwise. It reports
// no error, so it can run while the user is still typing.
void CMatchNewRules::RefreshSetsWon() {
  if (m_liveMode) {
    // The games of the replay, each by its own rule: the game being played counts for nobody.
    RefreshLiveScore();
    int won[2] = {0, 0};
    for (int game = 0; game < kSetRows; ++game) {
      const int state = GetGameState(game);
      if (state == 2) ++won[0];
      if (state == 3) ++won[1];
    }
    m_setsWonText[0] = StringFormat("%d", won[0]);
    m_setsWonText[1] = StringFormat("%d", won[1]);
    return;
  }
  std::vector<CSetScore> list;
  std::string message;
  const int result = ParseSets(list, message);
  // A failed parse still leaves the sets read before the problem, and those are counted. With 11-5
  // and 11-7 typed to 11 and the third row empty, the texts become 2 and 0; with the first row
  // empty they become "-".
  if (result == 1 || !list.empty()) {
    int won0 = 0;
    int won1 = 0;
    CountSetsWon(list, &won0, &won1);
    m_setsWonText[0] = StringFormat("%d", won0);
    m_setsWonText[1] = StringFormat("%d", won1);
  } else {
    m_setsWonText[0] = m_setsWonText[1] = "-";
  }
}

// ---- Sets and validation ----

int CMatchNewRules::ParseSets(std::vector<CSetScore>& list, std::string& message) const {
  const CLiveScoreFormat format = CurrentFormat();
  bool undecidedSeen = false;
  int last = kSetRows;  // the row after the deciding one
  for (int row = 0; row < kSetRows; ++row) {
    const std::string& a = m_sets[static_cast<size_t>(row)][0];
    const std::string& b = m_sets[static_cast<size_t>(row)][1];
    // One blank side is enough to make the row incomplete; it is not read as zero points.
    if (IsEmptyField(a) || IsEmptyField(b)) {
      message = StringFormat(kSetIncompleteFormat, row + 1);
      return 0;
    }
    const int kind = format.GameKindAt(row);
    CSetScore set(LeadingNumber(a), LeadingNumber(b));
    // A set of a game decided by the flag is typed once it is over: its flag is up.
    if (kind == kLiveKindByFlag) set.SetFlag(true);
    // Judged as a finished set typed by hand, the rule the peers apply to a result they
    // receive: a score no game ends with (811-9, 9-13) is refused, also in live mode; only the
    // set being played of a live score may stand unfinished.
    const int judged = set.Validate(kind);
    if (judged == CSetScore::kImpossible) {
      message = StringFormat(kSetInvalidFormat, row + 1);
      return 0;
    }
    if (judged == CSetScore::kNotFinished) {
      // A second unfinished set is refused even in live mode, since only one can be in play.
      if (!m_liveMode || undecidedSeen) {
        message = StringFormat(kSetInvalidFormat, row + 1);
        return 0;
      }
      undecidedSeen = true;
    }
    list.push_back(set);
    // Checked after each set, so reading stops at the one that decides the match. If the third set
    // does, last becomes 3 and text in the fourth row is refused below with the number 4.
    if (CheckSetsComplete(list, format.gamesToWin) == 2) {
      last = row + 1;
      break;
    }
  }
  for (int row = last; row < kSetRows; ++row) {
    if (!IsEmptyField(m_sets[static_cast<size_t>(row)][0]) ||
        !IsEmptyField(m_sets[static_cast<size_t>(row)][1])) {
      message = StringFormat(kSetTooManyFormat, row + 1);
      return 0;
    }
  }
  return 1;
}

// Returns 0 when refused, 1 for a result accepted as complete and 2 for a partial live score;
// Confirm goes on with either of the last two. The flag is cleared first so that a "yes" from an
// earlier attempt does not carry over.
int CMatchNewRules::Validate(std::string& message) {
  m_completeRetired = false;
  return m_liveMode ? ValidateLive(message) : ValidateStatic(message);
}

// Judges an absence or the set texts. In this method the working copy is changed only once the
// checks have passed, so a refusal here leaves it as it was.
int CMatchNewRules::ValidateStatic(std::string& message) {
  const bool absent0 = m_outcome[0] == kOutcomeAbsent;
  const bool absent1 = m_outcome[1] == kOutcomeAbsent;
  if (absent0 || absent1) {
    if (absent0 && absent1) {
      // Two absent sides leave no winner, which is refused when the match needs one.
      if (!IsWinnerOptional(m_work)) {
        message = kDoubleAbsenceText;
        return 0;
      }
      // In the top-X stage a double absence is accepted only when both sides are disqualified.
      if (m_topXStage &&
          !(m_work.IsSideDisqualified(0) == 1 && m_work.IsSideDisqualified(1) == 1)) {
        message = kTopXDoubleAbsenceText;
        return 0;
      }
    }
    // With an absence no sets count, so an empty list replaces whatever was stored.
    ApplyToWorkingCopy({});
    return 1;
  }
  std::vector<CSetScore> list;
  if (ParseSets(list, message) == 0) return 0;
  int won0 = 0;
  int won1 = 0;
  CountSetsWon(list, &won0, &won1);
  if (!SetScoreReachesTarget(won0, won1, GetSetsToWin())) {
    message = kTooFewSetsText;
    return 0;
  }
  // A side that retired cannot also have won more sets; the next test is the same for side 2.
  if (won0 > won1 && m_outcome[0] == kOutcomeRetired) {
    message = kRetiredWinner1Text;
    return 0;
  }
  if (won1 > won0 && m_outcome[1] == kOutcomeRetired) {
    message = kRetiredWinner2Text;
    return 0;
  }
  m_work.SetSetsWon(0, won0);
  m_work.SetSetsWon(1, won1);
  ApplyToWorkingCopy(list);
  return 1;
}

// Replays the recorded events and chooses the path by the result: a score still in progress may be
// kept as partial, and one that does not replay is refused.
int CMatchNewRules::ValidateLive(std::string& message) {
  CLiveScoreState state;
  const int result = m_work.Replay(state);
  // These results are judged like typed ones. The games are written into m_sets first, because
  // ValidateStatic reads the texts and not the replay.
  if (result == 0 || result == 1) {
    m_work.SetSetScores(state.games);
    for (int row = 0; row < kSetRows; ++row) {
      const bool filled = static_cast<size_t>(row) < state.games.size();
      for (int side = 0; side < 2; ++side) {
        m_sets[static_cast<size_t>(row)][side] =
            filled ? StringFormat("%d", state.games[static_cast<size_t>(row)].Points(side))
                   : std::string();
      }
    }
    return ValidateStatic(message);
  }
  if (result == kLiveInProgress) {
    const int o0 = m_outcome[0];
    const int o1 = m_outcome[1];
    // Exactly one side retired while the other played: the partial score can then be completed, if
    // the user agrees.
    const bool oneRetired = (o0 == kOutcomeRetired && o1 == kOutcomePlayed) ||
                            (o0 == kOutcomePlayed && o1 == kOutcomeRetired);
    if (oneRetired) {
      if (ShowMessage(kCompleteRetiredQuestion, MessageKind::Question, MessageButtons::YesNo) !=
          Answer::Yes) {
        message = kUserStoppedText;
        return 0;
      }
      ApplyToWorkingCopy(state.games);
      // Carries the answer to Confirm, which completes the score.
      m_completeRetired = true;
      return 2;
    }
    // Reached with an absence or with both sides retired; neither can go with a score still in
    // progress.
    if (o0 != kOutcomePlayed || o1 != kOutcomePlayed) {
      message = kNoPartialText;
      return 0;
    }
    ApplyToWorkingCopy(state.games);
    return 2;
  }
  message = kInvalidResultText;
  return 0;
}

// The common last step of a successful validation: outcomes, sets, number of sets and note go into
// the working copy.
void CMatchNewRules::ApplyToWorkingCopy(const std::vector<CSetScore>& list) {
  for (int side = 0; side < 2; ++side) {
    // A stored outcome the radios cannot show is kept as it was.
    if (IsOutcome(m_outcome[side])) m_work.SetSideOutcome(side, m_outcome[side]);
  }
  m_work.SetSetScores(list);
  m_work.SetSetsToWin(GetSetsToWin());
  m_work.SetNote(m_note);
}

// Validates, settles what happens to recorded live events, completes the result and stamps it.
// False keeps the dialog open, after a message or a question answered with no.
bool CMatchNewRules::Confirm() {
  if (!m_validate) {
    m_work.Reset(false);
    // Written after Reset, so that the chosen mode and the note stand whatever the reset clears.
    m_work.SetSetsToWin(GetSetsToWin());
    m_work.SetNote(m_note);
    m_completeRetired = false;
  } else {
    std::string message;
    if (Validate(message) <= 0) {
      ShowMessage(message);
      return false;
    }
  }
  bool liveCleared = false;
  // Events are recorded but the result was typed: the two could disagree, so the user has to agree
  // to drop the live score.
  if (!m_work.GetEventText().empty() && !m_liveMode) {
    if (ShowMessage(kDropLiveScoreQuestion, MessageKind::Question, MessageButtons::YesNo) !=
        Answer::Yes) {
      return false;
    }
    m_work.SetEventText(std::string());
    liveCleared = true;
  }
  bool completed = false;
  if (m_completeRetired) {
    // The retirement decides the partial live score: the remaining points go to the side that
    // did not retire. A plain finish first would replay the unfinished score and forget both
    // the retirement and the answer.
    completed = m_work.ApplyLiveScoreWinner();
    if (!completed) {
      ShowMessage(kInvalidResultText);
      return false;
    }
  } else {
    // The status is set before FinishResult, so finishing starts from a match in progress even
    // when a finished one is being edited.
    m_work.SetStatus(kMatchInProgress);
    m_work.FinishResult();
  }
  m_work.SetSyncId(static_cast<int64_t>(FileTimeNowUtc()));
  if (!liveCleared && !ConfirmUpset()) return false;
  m_work.NormaliseAbsenceMasks();
  // When the score was completed above, the short circuit keeps ApplyLiveScoreWinner from running
  // a second time, and the message still appears.
  if (completed || m_work.ApplyLiveScoreWinner()) {
    ShowMessage(kLiveCompletedText, MessageKind::Information);
  }
  return true;
}

// True means go on. The question is asked only with the warning on, a gap reported and a winner
// who is not a leader.
bool CMatchNewRules::ConfirmUpset() {
  if (!m_warnOn) return true;
  const int gap = m_work.GetRankingGap(m_warnThreshold);
  if (gap == kNoRankingGap) return true;
  const int winnerSide = m_work.GetWinnerSide();
  // The winner is numbered 1 or 2 but participants are indexed 0 or 1; any other value means no
  // winner and no question.
  const CMember* winner =
      winnerSide == 1 || winnerSide == 2 ? m_work.GetParticipant(winnerSide - 1) : nullptr;
  if (winner == nullptr || winner->IsLeader()) return true;
  return ShowMessage(StringFormat(kUpsetQuestionFormat, gap), MessageKind::Question,
                     MessageButtons::YesNo) == Answer::Yes;
}

// ---- Absence details ----

bool CMatchNewRules::CanDetailAbsence(int side) const {
  if ((side != 0 && side != 1) || m_outcome[side] != kOutcomeAbsent) return false;
  const CMember* member = m_work.GetParticipant(side);
  if (member == nullptr) return false;
  if (!member->IsLeader()) return true;
  // The cast relies on the IsLeader test just above.
  return static_cast<const CLeader*>(member)->GetComponentCount() == 2;
}

void CMatchNewRules::DefaultAbsenceMask(int side) {
  // 3 marks both players as not present: PrepareAbsenceDetails finds 3 & 5 = 1 for the first and 3
  // & 10 = 2 for the second. A mask already set is kept.
  if (CanDetailAbsence(side) && m_work.GetSideAbsence(side) == 0) m_work.SetSideAbsence(side, 3);
}

bool CMatchNewRules::PrepareAbsenceDetails(int side, CMatchDADRules& details) const {
  if (!CanDetailAbsence(side)) return false;
  const CMember* member = m_work.GetParticipant(side);
  const int mode = member->IsLeader() ? 2 : 1;
  details.SetMode(mode);
  if (details.SetNames(member) != 1) return false;
  const int mask = m_work.GetSideAbsence(side);
  // Bits 1 and 4 belong to the first player, 2 and 8 to the second; the lower bit means not
  // present and both together mean disqualified. Mask 7 in mode 2 gives 7 & 5 = 5, first
  // disqualified, and 7 & 10 = 2, second not present.
  if ((mask & 5) == 1) {
    details.first = kPlayerNotPresent;
  } else if ((mask & 5) == 5) {
    details.first = kPlayerDisqualified;
  } else {
    details.first = kPlayerPresent;
  }
  // In mode 1 there is no second player, so the mask is not consulted. In mode 2 the comparison
  // value is the second player's lower bit, which is also 2.
  if (mode == 1 || (mask & 10) == mode) {
    details.second = kPlayerNotPresent;
  } else if ((mask & 10) == 10) {
    details.second = kPlayerDisqualified;
  } else {
    details.second = kPlayerPresent;
  }
  return true;
}

void CMatchNewRules::ApplyAbsenceDetails(int side, const CMatchDADRules& details) {
  if (side != 0 && side != 1) return;
  m_work.SetSideAbsence(side, details.GetMask());
}

// ---- "Avanzate" ----

void CMatchNewRules::ApplyGameKind(int kind) {
  // No choice (a stored kind the list does not know) leaves the match as it was.
  if (kind < kLiveKindTo11 || kind > kLiveKindByFlag) return;
  m_work.SetGameKind(kind);
  // Another kind of game can make recorded points impossible in either direction, so trimming is
  // tried on each change.
  if (m_work.TrimToValid() > 1) ShowMessage(kKindAdjustedText);
  RefreshSetsWon();
  UpdateControls();
}

// ---- Live scoring ----

bool CMatchNewRules::IsLiveToggleEnabled() const {
  // An active live score keeps the button enabled even with the option off, so that it can still
  // be switched off.
  return (GetLiveScoreOptions() & 1u) != 0 || m_work.IsActive();
}

void CMatchNewRules::SaveRestoreSetTexts(bool save) {
  if (save) {
    m_savedSets = m_sets;
  } else {
    m_sets = m_savedSets;
  }
}

void CMatchNewRules::ToggleLive() {
  m_liveMode = !m_liveMode;
  if (m_liveMode) {
    // The typed texts must be put aside before RefreshLiveScore writes the replay over them.
    SaveRestoreSetTexts(true);
    m_work.SetActive(true);
    RefreshLiveScore();
  } else {
    // Restored before UpdateControls, so that the rows and the sets won are worked out from the
    // typed texts again.
    SaveRestoreSetTexts(false);
    m_work.SetActive(false);
  }
  UpdateControls();
}

bool CMatchNewRules::PressPoint(int side) {
  // Events are single characters: '0' for side 1, '1' for side 2 and '2' for a break. A negative
  // answer means the event was refused; the display is refreshed either way.
  const int result = m_work.AddEvent(side == 0 ? '0' : '1');
  if (result < 0) ShowMessage(kMatchOverText);
  RefreshLiveScore();
  return result >= 0;
}

bool CMatchNewRules::PressBreak() {
  const int result = m_work.AddEvent('2');
  if (result < 0) ShowMessage(kInvalidOperationText);
  RefreshLiveScore();
  return result >= 0;
}

bool CMatchNewRules::PressUndo() {
  // Takes back one event per press; false when there is nothing to drop.
  const bool dropped = m_work.DropLastEvent();
  if (!dropped) ShowMessage(kNotStartedText);
  RefreshLiveScore();
  return dropped;
}

// Rebuilds the live display from the recorded events: event count, set texts, game states and
// buttons. Outside live mode it does nothing, which protects the typed texts.
void CMatchNewRules::RefreshLiveScore() {
  if (!m_liveMode) return;
  m_eventCount = StringFormat("%d", static_cast<int>(m_work.GetEventText().size()));
  CLiveScoreState state;
  m_gameStates = 0;
  const int result = m_work.Replay(state);
  // When the events do not replay, the game states stay at zero while the set texts and buttons
  // remain as they were.
  if (result < 0) return;
  const CLiveScoreFormat format = m_work.GetFormat();
  // BK is allowed in games decided by the flag, and not directly after another break.
  m_bkAllowed = format.kind == kLiveKindByFlag && state.lastCharacter != '2' &&
                (state.lastEvent == 1 || state.lastEvent == 2);
  for (int row = 0; row < kSetRows; ++row) {
    const bool filled = static_cast<size_t>(row) < state.games.size();
    for (int side = 0; side < 2; ++side) {
      m_sets[static_cast<size_t>(row)][side] =
          filled ? StringFormat("%d", state.games[static_cast<size_t>(row)].Points(side))
                 : std::string();
    }
    if (filled) {
      const int winner = state.games[static_cast<size_t>(row)].Winner(format.GameKindAt(row));
      // Two bits per game hold winner + 1, so 0 is left for a game not reached. The third game won
      // by side 2 gives 3 << 4 = 48. The mask keeps a value out of its neighbour's bits.
      m_gameStates |= (static_cast<uint32_t>(winner + 1) & 3u) << (2 * row);
    }
  }
  UpdateLiveButtons(state.status);
}

// Phase 1 is a game in play, with a point button for each side. In the other phases a single wide
// button remains, whose label names the phase.
void CMatchNewRules::UpdateLiveButtons(int phase) {
  CLiveButtons& b = m_buttons;
  b.bkEnabled = m_bkAllowed;
  if (phase == 1) {
    b.p2Shown = true;
    if (m_work.GetGameKind() == kLiveKindByFlag) {
      b.layout = CLiveButtons::kThree;
      b.p1Label = "P1";
      b.p2Label = "P2";
      b.bkShown = true;
    } else {
      b.layout = CLiveButtons::kHalves;
      b.p1Label = "PL1+";
      b.p2Label = "PL2+";
      b.bkShown = false;
    }
    b.p1Enabled = true;
    return;
  }
  b.layout = CLiveButtons::kFullWidth;
  b.p2Shown = false;
  b.bkShown = false;
  switch (phase) {
    case 0:
      b.p1Label = "WarmUp";
      break;
    case 3:
      b.p1Label = "Set Over";
      break;
    case 4:
      b.p1Label = "Game Over";
      break;
    default:
      b.p1Label = "???";
      break;
  }
  // Decided by the label, so a change to either text above must be repeated here. "WarmUp" and
  // "Set Over" stay enabled because pressing them moves the match on.
  b.p1Enabled = b.p1Label != "Game Over" && b.p1Label != "???";
}

}  // namespace qorn
