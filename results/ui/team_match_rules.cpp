/*
 * Works out the state of the two line-up and team-tie dialogs without touching a window. The tie
 * rules edit a private copy of the match: each control setter changes one field and then runs
 * Refresh, which writes presence and live state into that copy, recomputes the tie and derives the
 * rows, names, result text and enabled flags from it. LoadFromMatch has to come before Open, and
 * Confirm before StoreToMatch, the one step that writes to the caller's match. The copy keeps the
 * tie's own side order throughout; the assignment logic only swaps what is shown or edited.
 */
#include "results/ui/team_match_rules.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "document/document_settings.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/live_score.h"
#include "model/member.h"
#include "model/team_formats.h"
#include "platform/clock.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr const char* kChooseFirst = "Selezionare un giocatore per la squadra #1";
constexpr const char* kChooseSecond = "Selezionare un giocatore per la squadra #2";
constexpr const char* kFirstSame = "I membri della prima squadra sono uguali";
constexpr const char* kSecondSame = "I membri della seconda squadra sono uguali";
// Three messages carry "#1", so the wording tells them apart: this one is a missing sub-match in
// SelectLineUp, kNoSubMatch the same in EditSubMatch, and kLabelsError an unknown variant in
// UpdateRowLabels.
constexpr const char* kInconsistent = "Dati inconsistenti. Errore interno #1";
constexpr const char* kNoFormat = "OnTeamSel error! Errore interno #2";
constexpr const char* kNoSlot = "Match non disponibile. Errore interno #3";
constexpr const char* kNoTeams = "Squadre non disponibili. Errore interno #4";
constexpr const char* kNoSubMatch = "Errore interno #1";
constexpr const char* kLabelsError = "UpdateLabels error! Errore interno #1";
constexpr const char* kCannotStore = "Errore interno, impossibile memorizzare lo score";

// Gives null both for a null member and for one that is not a CLeader, so SelectLineUp needs a
// single test to refuse either.
const CLeader* AsTeam(const CMember* member) { return dynamic_cast<const CLeader*>(member); }

// A component index that names a component of team; else -1.
int ValidIndex(const CLeader* team, int index) {
  // With three components, 0 to 2 pass and 3 becomes -1; a null team turns every index into -1.
  return team != nullptr && index >= 0 && index < team->GetComponentCount() ? index : -1;
}

// Decides the tie as it is stored: the result from the sub-matches (or the walkover), then the
// sub-matches of a tie with an absent or retired team rebuilt empty. False when the tie cannot
// be stored (both teams out although a winner is required, or a structure the format does not
// know); the tie is then half-changed and must be thrown away.
bool SettleForStore(CTMatch& tie) {
  try {
    tie.SetStatus(kMatchInProgress);
    tie.FinishResult();
    return tie.ClearSubMatchesOnOutcome();
  } catch (const std::exception&) {
    // Both callers pass a copy, so the half-changed tie is simply dropped.
    return false;
  }
}

}  // namespace

std::string TeamFormatDisplayName(int32_t teamFormatCode) {
  const CGaraSquadraCode code(teamFormatCode);
  if (CGaraSquadraSubType::GetFormat(code.GetFormatIndex()) == nullptr) return "??";
  return code.GetName();
}

int CheckSubMatchStructure(CTMatch& tie) {
  try {
    // This recomputes the tie as well as checking it, so the caller's object changes. Refresh
    // accepts only a result above 0, which makes the -2 of an exception count as a misfit.
    return tie.UpdateTeamTie(nullptr);
  } catch (const std::exception&) {
    // A sub-match that is not one, or a doubles slot where the format has a singles one.
    return -2;
  }
}

// ---- CPLTeamAssignRules ----

void CPLTeamAssignRules::SetTeams(const CLeader* first, const CLeader* second, bool doubles) {
  m_first = first;
  m_second = second;
  m_doubles = doubles;
}

std::vector<std::string> CPLTeamAssignRules::PlayerNames(const CLeader* team) {
  std::vector<std::string> names;
  if (team == nullptr) return names;
  for (int i = 0; i < team->GetComponentCount(); ++i) {
    const CMember* player = team->GetComponent(i);
    // A null component still gets an empty entry, so that position i in the list stays component
    // index i, which is what the choices hold.
    names.push_back(player != nullptr ? player->GetDisplayName(true) : std::string());
  }
  // Two players of one name are told apart as the name decoration does: by birth date when
  // that is the decoration chosen, otherwise by card number.
  const bool byBirth = GetNameDecoration() == 2;
  // Duplicates are counted in the untouched names while the notes go into this second list. For
  // "A", "A", "B" both "A" entries count 2 and get a note; editing a single list would leave the
  // second "A" counting 1 and staying bare.
  std::vector<std::string> shown = names;
  for (size_t i = 0; i < names.size(); ++i) {
    const CMember* player = team->GetComponent(static_cast<int>(i));
    if (player == nullptr || std::count(names.begin(), names.end(), names[i]) < 2) continue;
    const std::string note =
        byBirth ? FormatDate(player->GetBirthDate(), 0) : std::to_string(player->GetCardNumber());
    shown[i] = player->GetDisplayName(false) + " (" + note + ")";
  }
  return shown;
}

void CPLTeamAssignRules::Open() {
  // The default choices are 0 and 1, so a singles match would otherwise keep a second player. The
  // -1 set here passes through ValidIndex unchanged.
  if (!m_doubles) {
    m_choices.firstPlayer2 = -1;
    m_choices.secondPlayer2 = -1;
  }
  m_choices.firstPlayer1 = ValidIndex(m_first, m_choices.firstPlayer1);
  m_choices.firstPlayer2 = ValidIndex(m_first, m_choices.firstPlayer2);
  m_choices.secondPlayer1 = ValidIndex(m_second, m_choices.secondPlayer1);
  m_choices.secondPlayer2 = ValidIndex(m_second, m_choices.secondPlayer2);
}

bool CPLTeamAssignRules::Confirm() {
  // The indexes are validated again because the choices can have changed since Open.
  const int first1 = ValidIndex(m_first, m_choices.firstPlayer1);
  const int second1 = ValidIndex(m_second, m_choices.secondPlayer1);
  if (first1 < 0) {
    ShowMessage(kChooseFirst);
    return false;
  }
  if (second1 < 0) {
    ShowMessage(kChooseSecond);
    return false;
  }
  if (!m_doubles) return true;
  const int first2 = ValidIndex(m_first, m_choices.firstPlayer2);
  const int second2 = ValidIndex(m_second, m_choices.secondPlayer2);
  // Both first players are known to be 0 or above here, so equality means the same component
  // picked twice; a missing second player is -1, never matches, and is caught by the checks
  // further down.
  if (first1 == first2) {
    ShowMessage(kFirstSame);
    return false;
  }
  if (second1 == second2) {
    ShowMessage(kSecondSame);
    return false;
  }
  if (first2 < 0) {
    ShowMessage(kChooseFirst);
    return false;
  }
  if (second2 < 0) {
    ShowMessage(kChooseSecond);
    return false;
  }
  return true;
}

// ---- CMatchNewSQRules ----

int CMatchNewSQRules::LoadFromMatch(const CTMatch* source) {
  if (source == nullptr) return 0;
  m_match = *source;
  // Kept apart from the working copy because Refresh needs it when both teams are absent: Confirm
  // is then enabled only if the tie may end without a winner.
  m_winnerOptional = IsWinnerOptional(*source);
  return 1;
}

int CMatchNewSQRules::StoreToMatch(CTMatch* target) {
  if (target == nullptr) return 0;
  // Decided on a copy: a tie that cannot be stored leaves the working copy as the person left it.
  CTMatch stored = m_match;
  if (!SettleForStore(stored)) {
    ShowMessage(kCannotStore);
    return 0;
  }
  stored.SetSyncId(static_cast<int64_t>(FileTimeNowUtc()));
  // The working copy takes the settled tie too, sync id included, so it agrees with the target
  // after a successful store.
  m_match = stored;
  *target = stored;
  return 1;
}

std::string CMatchNewSQRules::GetTitle() const {
  return StringFormat("Incontro a squadre #%d: ", m_match.GetNumber()) +
         TeamFormatDisplayName(m_match.GetTeamFormatCode());
}

void CMatchNewSQRules::Open() {
  m_fourMatch = m_match.IsFourMatchTie();
  for (int s = 0; s < 2; ++s) {
    // The team's own name (the full form of a team lists its players instead).
    const CMember* team = m_match.GetParticipant(s);
    m_teamName[s] = team != nullptr ? team->GetDisplayName(true) : std::string();
    // Presence must be read before Refresh, because ReadPresence writes m_present back into the
    // tie; with the default of true, a stored absence would be overwritten.
    m_present[s] = m_match.GetSideOutcome(s) == kOutcomePlayed;
  }
  m_liveChecked = m_match.IsActive() || m_match.HasPlayedSubMatches();
  m_logic = (m_match.GetLiveFlags() & kTieFlagTeam2PlaysABC) != 0 ? 1 : 0;
  Refresh();
  UpdateRowLabels();
}

void CMatchNewSQRules::SetValidate(bool on) {
  m_validate = on;
  Refresh();
}

void CMatchNewSQRules::SetPresent(int side, bool on) {
  m_present[side & 1] = on;
  Refresh();
}

void CMatchNewSQRules::SetAssignmentLogic(int logic) {
  m_logic = logic == 1 ? 1 : 0;
  Refresh();
}

void CMatchNewSQRules::SetLiveScoreChecked(bool on) {
  // Once a sub-match has been played the check is forced on and locked, so a change is ignored;
  // the Refresh still runs.
  if (m_liveEnabled) m_liveChecked = on;
  Refresh();
}

void CMatchNewSQRules::ChooseWinner(int radio) {
  if (!m_winnerRadiosVisible) return;
  // Turns a screen position into a side of the tie. With logic 1 the left name is side 1, so radio
  // 0 passes true to the flag and radio 1 passes false.
  const int side = radio == 0 ? AbcSide() : 1 - AbcSide();
  m_match.SetLiveCountFlag(side == 1);
  Refresh();
}

void CMatchNewSQRules::ReadPresence() {
  // Also false while validation is off, which blanks the five rows even when both teams are
  // present.
  m_bothPresent = m_validate && m_present[0] && m_present[1];
  for (int s = 0; s < 2; ++s) {
    m_match.SetSideOutcome(s, m_present[s] ? kOutcomePlayed : kOutcomeAbsent);
  }
  m_match.NormaliseAbsenceMasks();
}

// Having a played sub-match forces the check on and disables it. If no played one remains later,
// the control is enabled again but stays checked until changed.
void CMatchNewSQRules::UpdateLiveScoreCheck() {
  if (m_match.HasPlayedSubMatches()) {
    m_liveChecked = true;
    m_liveEnabled = false;
    m_match.SetActive(true);
  } else {
    m_liveEnabled = true;
    m_match.SetActive(m_liveChecked);
  }
}

void CMatchNewSQRules::Refresh() {
  // Presence comes first: the recomputation below works on the outcomes it writes, and the rows
  // use m_bothPresent.
  ReadPresence();
  UpdateLiveScoreCheck();
  if (!m_validate) {
    // Without validation the sub-matches don't matter, since Confirm resets the tie.
    m_confirmEnabled = true;
  } else {
    // Recomputes the tie from its sub-matches (also with both teams out, so that what the
    // dialog shows is the tie as it stands).
    const int structure = CheckSubMatchStructure(m_match);
    if (m_present[0] || m_present[1]) {
      m_confirmEnabled = structure > 0;
    } else {
      m_confirmEnabled = m_winnerOptional;
    }
  }
  for (int r = 0; r < kRows; ++r) RefreshRow(r, m_bothPresent);

  m_finalResult.clear();
  if (m_validate) {
    // The swap is done on a copy so that the result reads in the order of the left and right names
    // while m_match keeps its sides.
    CTMatch shown = m_match;
    if (m_logic == 1) shown.SwapSides();
    m_finalResult = shown.GetResultText(1);
  }
  m_leftName = m_teamName[AbcSide()];
  m_rightName = m_teamName[1 - AbcSide()];

  m_winnerRadiosVisible = m_fourMatch && m_match.GetTossLock();
  const int chosenSide = (m_match.GetLiveFlags() & kTieFlagChosenWinnerSide2) != 0 ? 1 : 0;
  // The reverse of the mapping in ChooseWinner: chosen side 1 with logic 1 checks radio 0, and
  // with logic 0 radio 1.
  m_checkedWinnerRadio = chosenSide == AbcSide() ? 0 : 1;
}

void CMatchNewSQRules::RefreshRow(int r, bool filled) {
  CRow& row = m_rows[static_cast<size_t>(r)];
  // Everything but the label is emptied first, so the early return leaves a blank, disabled row.
  // The index is not checked, so r must be 0 to 4.
  row.lineUp.clear();
  row.score.clear();
  row.detail.clear();
  row.selectEnabled = false;
  row.resultEnabled = false;
  const CTMatch* sub = m_match.GetSubMatch(r);
  if (!filled || sub == nullptr) return;
  // Seen with the team of the letters A, B, C first.
  CTMatch shown = *sub;
  if (m_logic == 1) shown.SwapSides();
  const int status = shown.GetEffectiveStatus();
  if (status >= kMatchPlayable) {
    row.selectEnabled = true;
    row.resultEnabled = shown.GetParticipant(0) != nullptr && shown.GetParticipant(1) != nullptr;
  }
  if (status >= kMatchInProgress) {
    int live = 0;
    row.score = shown.GetScoreSummary(1, &live);
    row.detail = shown.GetScoreSummary(2, &live);
    if (live == kLiveInProgress) row.detail = "LS: " + row.detail;
  }
  std::string side0;
  std::string side1;
  if (shown.GetSideName(0, side0) && shown.GetSideName(1, side1)) {
    row.lineUp = StringFormat("[%s] vs [%s]", side0.c_str(), side1.c_str());
  } else {
    // Without both side names there is no pairing to enter a result for; the select button keeps
    // its state so that a line-up can still be picked.
    row.resultEnabled = false;
  }
}

void CMatchNewSQRules::UpdateRowLabels() {
  const CGaraSquadraSubType::CVariant* variant = FindTeamVariant(m_match.GetTeamFormatCode());
  for (int r = 0; r < kRows; ++r) {
    const std::string slot =
        variant != nullptr ? CGaraSquadraSubType::SlotText(*variant, r, 3) : std::string("N.D.");
    m_rows[static_cast<size_t>(r)].label = StringFormat("Incontro #%d: %s", r + 1, slot.c_str());
  }
  // Reported after the loop, so an unknown variant gives one message and not one for each "N.D."
  // row.
  if (variant == nullptr) ShowMessage(kLabelsError, MessageKind::Error);
}

int CMatchNewSQRules::SelectLineUp(int r) {
  CTMatch* sub = m_match.GetSubMatch(r);
  if (sub == nullptr) {
    ShowMessage(kInconsistent);
    return 0;
  }
  const CGaraSquadraSubType::CVariant* variant = FindTeamVariant(m_match.GetTeamFormatCode());
  if (variant == nullptr) {
    ShowMessage(kNoFormat, MessageKind::Error);
    return 0;
  }
  if (r < 0 || r >= static_cast<int>(variant->slots.size())) {
    ShowMessage(kNoSlot, MessageKind::Error);
    return 0;
  }
  // The sides are addressed through abc instead of swapping: with logic 1, the first team is side
  // 1 of both the tie and the sub-match, and the choices are written back to that same side.
  const int abc = AbcSide();
  const CLeader* first = AsTeam(m_match.GetParticipant(abc));
  const CLeader* second = AsTeam(m_match.GetParticipant(1 - abc));
  if (first == nullptr || second == nullptr) {
    ShowMessage(kNoTeams);
    return 0;
  }
  const CGaraSquadraSubType::CSlot& slot = variant->slots[static_cast<size_t>(r)];
  const bool doubles = IsDoublesSlot(slot);

  CPLTeamAssignRules lineUp;
  lineUp.SetTeams(first, second, doubles);
  CPLTeamAssignRules::CChoices& c = lineUp.Choices();
  c.firstPlayer1 = first->IndexOfComponent(sub->GetParticipant(abc));
  c.firstPlayer2 = doubles ? first->IndexOfComponent(sub->GetPartner(abc)) : -1;
  c.secondPlayer1 = second->IndexOfComponent(sub->GetParticipant(1 - abc));
  c.secondPlayer2 = doubles ? second->IndexOfComponent(sub->GetPartner(1 - abc)) : -1;
  // A player not found in the team falls back to the format's preset for the slot. In singles this
  // can refill the second players, which does no harm because the partners are written as null
  // below.
  if (c.firstPlayer1 < 0) c.firstPlayer1 = slot.home1;
  if (c.firstPlayer2 < 0) c.firstPlayer2 = slot.home2;
  if (c.secondPlayer1 < 0) c.secondPlayer1 = slot.away1;
  if (c.secondPlayer2 < 0) c.secondPlayer2 = slot.away2;
  // A missing chooser counts as a cancel. Nothing has been written to the sub-match yet.
  if (!m_chooseLineUp || !m_chooseLineUp(lineUp)) return 2;

  const CPLTeamAssignRules::CChoices& chosen = lineUp.Choices();
  // The indexes go to GetComponent unchecked here, so a chooser must return true only for choices
  // that CPLTeamAssignRules::Confirm accepts.
  sub->SetParticipant(abc, first->GetComponent(chosen.firstPlayer1));
  sub->SetPartner(abc, doubles ? first->GetComponent(chosen.firstPlayer2) : nullptr);
  sub->SetParticipant(1 - abc, second->GetComponent(chosen.secondPlayer1));
  sub->SetPartner(1 - abc, doubles ? second->GetComponent(chosen.secondPlayer2) : nullptr);
  RefreshRow(r, m_bothPresent);
  return 1;
}

int CMatchNewSQRules::EditSubMatch(int r) {
  CTMatch* sub = m_match.GetSubMatch(r);
  if (sub == nullptr) {
    ShowMessage(kNoSubMatch);
    return 0;
  }
  // The result dialog works on a copy, with the team of the letters A, B, C as its first side;
  // a cancelled dialog leaves the sub-match as it was.
  CTMatch edited = *sub;
  if (m_logic == 1) edited.SwapSides();
  if (!m_editSubMatch || !m_editSubMatch(edited, 1, false)) return 2;
  // Undoes the first swap, so the sub-match goes back in the tie's side order; without it, logic 1
  // would credit the result to the wrong team.
  if (m_logic == 1) edited.SwapSides();
  *sub = edited;
  // A full refresh, because a new result can change the final result, the live-score lock and
  // whether Confirm is enabled.
  Refresh();
  return 1;
}

int CMatchNewSQRules::CheckDuplicatePairs() {
  struct CTaken {
    int number;
    const CMember* side0;
    const CMember* side1;
  };
  std::vector<CTaken> taken;
  for (int i = 0; i < m_match.GetSubMatchCount(); ++i) {
    const CTMatch* sub = m_match.GetSubMatch(i);
    if (sub == nullptr || sub->GetEffectiveStatus() <= kMatchNotPlayable) continue;
    // Only singles with both players set are compared; a partner on either side rules the
    // sub-match out.
    if (sub->GetPartner(0) != nullptr || sub->GetPartner(1) != nullptr) continue;
    if (sub->GetParticipant(0) == nullptr || sub->GetParticipant(1) == nullptr) continue;
    taken.push_back({i + 1, sub->GetParticipant(0), sub->GetParticipant(1)});
  }
  for (size_t j = 0; j < taken.size(); ++j) {
    for (size_t k = j + 1; k < taken.size(); ++k) {
      // Players are compared by pointer, side by side. Each equal pair is asked about separately:
      // if sub-matches 1, 2 and 4 match, the questions are 1-2, 1-4 and 2-4, and the first answer
      // other than yes stops.
      if (taken[j].side0 != taken[k].side0 || taken[j].side1 != taken[k].side1) continue;
      const std::string question =
          StringFormat(
              "ATTENZIONE: E' stata assegnata la stessa coppia di opponenti agli "
              "incontri: #%d e #%d",
              taken[j].number, taken[k].number) +
          "\nSi desidera comunque procedere ignorando l'irregolarita' ?";
      if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
        return 0;
      }
    }
  }
  return 1;
}

bool CMatchNewSQRules::Confirm() {
  if (!m_confirmEnabled) return false;
  if (!m_validate) {
    // With validation off the entered sub-matches are discarded and the tie goes back to playable,
    // so the duplicate check is skipped.
    m_match.Reset(false);
    m_match.SetStatus(kMatchPlayable);
  } else if (CheckDuplicatePairs() <= 0) {
    return false;
  }
  // Written after the possible Reset, so the chosen logic is recorded in either case. Only bit 0x1
  // changes: flags 0x5 become 0x4 with logic 0 and stay 0x5 with logic 1.
  uint32_t flags = m_match.GetLiveFlags() & ~kTieFlagTeam2PlaysABC;
  if (m_logic == 1) flags |= kTieFlagTeam2PlaysABC;
  m_match.SetLiveFlags(flags);
  // The dialog closes only on a tie that can be stored: what the person entered is never
  // dropped after the window is gone.
  CTMatch trial = m_match;
  // Only a trial run: the settled copy is dropped and StoreToMatch settles the tie again.
  if (!SettleForStore(trial)) {
    ShowMessage(kCannotStore);
    return false;
  }
  return true;
}

}  // namespace qorn
