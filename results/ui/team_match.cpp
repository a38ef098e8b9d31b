/*
 * Shows two modal windows for a team match, one for its whole result and one for picking who plays
 * a sub-match, and opens the single or doubles dialog for a sub-match's own score. The windows
 * decide little themselves: each event handler passes the person's choice to a rules object, and
 * the team window then redraws all its controls from those rules. The rules open the other two
 * dialogs through callbacks installed in the constructor, so control goes from a row button to the
 * rules and back out to a nested dialog. A match must be loaded before the team window is shown,
 * since its first display opens the rules.
 */
#include "results/ui/team_match.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "model/member.h"
#include "results/ui/match_new.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Returns only the confirm button, because the team dialog later enables and disables it; the
// line-up dialog ignores the result. The standard ids matter: wxID_CANCEL lets wxDialog close
// itself with no handler here, while wxID_OK is bound by each dialog.
wxButton* AddButtonRow(wxDialog* dialog, wxSizer* top) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(dialog, wxID_OK, ToWx("Conferma"));
  ok->SetDefault();
  row->Add(ok, 0, wxALL, 4);
  row->Add(new wxButton(dialog, wxID_CANCEL, ToWx("Annulla")), 0, wxALL, 4);
  top->Add(row, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  return ok;
}

// A width of -1 for the height leaves the control's natural height. Read-only stops typing but not
// ChangeValue, through which ShowRules fills these fields.
wxTextCtrl* ReadOnlyEdit(wxWindow* parent, int id, int width) {
  return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1),
                        wxTE_READONLY);
}

}  // namespace

// ---- CPLTeamAssignDlg ----

CPLTeamAssignDlg::CPLTeamAssignDlg(wxWindow* parent, CPLTeamAssignRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Composizione incontro")), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  const CLeader* teams[2] = {rules.GetFirstTeam(), rules.GetSecondTeam()};
  const char* titles[2] = {"Squadra #1 (A, B, C)", "Squadra #2 (X, Y, Z)"};
  // Team by team, two players each: index 2 * t + p, so the first player of the second team (t =
  // 1, p = 0) is 2. TransferDataToWindow and OnOK rely on the same order.
  const int ids[4] = {kIdFirstPlayer1, kIdFirstPlayer2, kIdSecondPlayer1, kIdSecondPlayer2};
  for (int t = 0; t < 2; ++t) {
    std::string title = titles[t];
    if (teams[t] != nullptr) title += ": " + teams[t]->GetDisplayName(true);
    // A frame's label takes "&" as the mark of a shortcut key; a team's name keeps its own.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxControl::EscapeMnemonics(ToWx(title)));
    // The position in this list is the value exchanged with the rules, so the items must stay in
    // the order PlayerNames gives and must not be sorted.
    const std::vector<std::string> names = CPLTeamAssignRules::PlayerNames(teams[t]);
    wxArrayString items;
    for (const std::string& name : names) items.Add(ToWx(name));
    for (int p = 0; p < 2; ++p) {
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY,
                                ToWx(p == 0 ? "Giocatore 1:" : "Giocatore 2:")),
               0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
      // A reference to the member pointer, so that the assignment below fills m_choice itself.
      wxChoice*& choice = m_choice[2 * t + p];
      choice = new wxChoice(box->GetStaticBox(), ids[2 * t + p], wxDefaultPosition, wxSize(260, -1),
                            items);
      row->Add(choice, 1, wxEXPAND);
      box->Add(row, 0, wxEXPAND | wxALL, 4);
    }
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  }
  AddButtonRow(this, top);
  SetSizerAndFit(top);
  CentreOnParent();
  Bind(wxEVT_BUTTON, &CPLTeamAssignDlg::OnOK, this, wxID_OK);
}

// Runs when wxDialog initialises itself for display. Open comes first because the choices and
// IsDoubles are read from the rules right after it.
bool CPLTeamAssignDlg::TransferDataToWindow() {
  m_rules.Open();
  const CPLTeamAssignRules::CChoices& c = m_rules.Choices();
  const int values[4] = {c.firstPlayer1, c.firstPlayer2, c.secondPlayer1, c.secondPlayer2};
  for (int i = 0; i < 4; ++i) {
    // A negative value means no player chosen and clears the selection.
    m_choice[i]->SetSelection(values[i] >= 0 ? values[i] : wxNOT_FOUND);
    // The second players only for doubles.
    if (i % 2 == 1) m_choice[i]->Enable(m_rules.IsDoubles());
  }
  return true;
}

// Copies the selections into the rules and then asks them to confirm. The event is not skipped, so
// wxDialog's own handling of wxID_OK does not run and a refused confirmation leaves the window
// open.
void CPLTeamAssignDlg::OnOK(wxCommandEvent&) {
  CPLTeamAssignRules::CChoices& c = m_rules.Choices();
  const auto selected = [](wxChoice* choice) {
    const int index = choice->GetSelection();
    return index == wxNOT_FOUND ? -1 : index;
  };
  c.firstPlayer1 = selected(m_choice[0]);
  c.secondPlayer1 = selected(m_choice[2]);
  // In singles the disabled second choices may still show a player, so they are forced to -1. With
  // selections 0, 1, 2, 0 in control order, singles gives first team 0 and -1, second team 2 and
  // -1.
  c.firstPlayer2 = m_rules.IsDoubles() ? selected(m_choice[1]) : -1;
  c.secondPlayer2 = m_rules.IsDoubles() ? selected(m_choice[3]) : -1;
  if (m_rules.Confirm()) EndModal(wxID_OK);
}

bool RunTeamAssignDialog(wxWindow* parent, CPLTeamAssignRules& rules) {
  CPLTeamAssignDlg dlg(parent, rules);
  return dlg.ShowModal() == wxID_OK;
}

// True only when the dialog was loaded, confirmed and stored back. The sub-match is written at the
// last step alone, so cancelling leaves it as it was.
bool RunSubMatchDialog(wxWindow* parent, CTMatch& subMatch, int numberOffset, bool absenceAllowed) {
  // No caption, no Top X flag, no upset warning.
  CMatchNew dlg(parent);
  dlg.SetAbsenceAllowed(absenceAllowed);
  dlg.SetNumberOffset(numberOffset);
  if (dlg.LoadFromMatch(&subMatch) != 1 || dlg.DoModal() != 1) return false;
  return dlg.StoreToMatch(&subMatch) == 1;
}

// ---- CMatchNewSQ ----

int CMatchNewSQ::LabelId(int r) {
  // The ids do not follow the row order (row 2 has 1426, row 3 has 1424), hence a table instead of
  // a base plus r. A row out of range, such as -1, gives wxID_ANY.
  static const int kIds[CMatchNewSQRules::kRows] = {1422, 1423, 1426, 1424, 1425};
  return r >= 0 && r < CMatchNewSQRules::kRows ? kIds[r] : wxID_ANY;
}

// Installs the default dialogs for the rules, builds the controls and binds the events. No match
// data is read here; the texts and states come with the first ShowRules.
CMatchNewSQ::CMatchNewSQ(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("Incontro a squadre")) {
  // Both callbacks capture this dialog as the parent of the nested window, so they must not be
  // called after it is destroyed.
  m_rules.SetLineUpChooser(
      [this](CPLTeamAssignRules& lineUp) { return RunTeamAssignDialog(this, lineUp); });
  m_rules.SetSubMatchEditor([this](CTMatch& subMatch, int numberOffset, bool absenceAllowed) {
    return RunSubMatchDialog(this, subMatch, numberOffset, absenceAllowed);
  });

  auto* top = new wxBoxSizer(wxVERTICAL);

  // The two teams, the one with the letters A, B, C on the left, each with its "Vincitore".
  auto* teams = new wxBoxSizer(wxHORIZONTAL);
  for (int side = 0; side < 2; ++side) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxTextCtrl*& name = side == 0 ? m_leftName : m_rightName;
    name = ReadOnlyEdit(this, side == 0 ? kIdLeftName : kIdRightName, 300);
    column->Add(name, 0, wxEXPAND | wxBOTTOM, 3);
    // wxRB_GROUP on the left button starts a group that the right one joins, so checking one
    // clears the other.
    m_winner[side] =
        new wxRadioButton(this, side == 0 ? kIdWinnerLeft : kIdWinnerRight, ToWx("Vincitore"),
                          wxDefaultPosition, wxDefaultSize, side == 0 ? wxRB_GROUP : 0);
    column->Add(m_winner[side], 0, wxALIGN_CENTRE_HORIZONTAL);
    teams->Add(column, 1, wxEXPAND | wxALL, 4);
    if (side == 0) {
      teams->Add(new wxStaticText(this, wxID_ANY, ToWx("vs")), 0, wxALIGN_TOP | wxTOP, 10);
    }
  }
  top->Add(teams, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

  // Presence, validation, live scoring and which team plays the letters A, B, C.
  auto* options = new wxBoxSizer(wxHORIZONTAL);
  auto* checks = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Incontro"));
  wxWindow* checksBox = checks->GetStaticBox();
  m_present[0] = new wxCheckBox(checksBox, kIdPresent1, ToWx("Squadra #1 presente"));
  m_present[1] = new wxCheckBox(checksBox, kIdPresent2, ToWx("Squadra #2 presente"));
  m_validate = new wxCheckBox(checksBox, kIdValidate, ToWx("Convalida incontro"));
  m_live = new wxCheckBox(checksBox, kIdLiveScore, ToWx("LS"));
  for (wxCheckBox* box : {m_present[0], m_present[1], m_validate, m_live}) {
    checks->Add(box, 0, wxALL, 3);
  }
  options->Add(checks, 0, wxEXPAND | wxRIGHT, 6);
  auto* logic = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Assegnazione lettere"));
  wxWindow* logicBox = logic->GetStaticBox();
  // A new wxRB_GROUP keeps the letter choice independent of the winner choice.
  m_logic[0] =
      new wxRadioButton(logicBox, kIdLogic0, ToWx("Squadra #1: A, B, ...; squadra #2: X, Y, ..."),
                        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_logic[1] =
      new wxRadioButton(logicBox, kIdLogic1, ToWx("Squadra #1: X, Y, ...; squadra #2: A, B, ..."));
  logic->Add(m_logic[0], 0, wxALL, 3);
  logic->Add(m_logic[1], 0, wxALL, 3);
  options->Add(logic, 1, wxEXPAND);
  top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

  // The sub-matches.
  auto* rows = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Incontri"));
  wxWindow* rowsBox = rows->GetStaticBox();
  // Each row: its label with the set details on the right, then the line-up (wide enough for
  // two pairs' names), the buttons and the score.
  auto* grid = new wxBoxSizer(wxVERTICAL);
  for (int r = 0; r < CMatchNewSQRules::kRows; ++r) {
    // The sample text gives the label a realistic width while the window is fitted; ShowRules
    // replaces it.
    m_label[r] = new wxStaticText(rowsBox, LabelId(r), ToWx("Incontro #0: A/B-X/Y (doppio)"));
    // Fixed width without autoresize, so a long list of sets is cut with an ellipsis instead of
    // pushing the row's label aside.
    m_detail[r] =
        new wxStaticText(rowsBox, DetailId(r), wxEmptyString, wxDefaultPosition, wxSize(320, -1),
                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_lineUp[r] = ReadOnlyEdit(rowsBox, LineUpId(r), 600);
    m_select[r] = new wxButton(rowsBox, SelectId(r), ToWx("Seleziona"));
    m_result[r] = new wxButton(rowsBox, ResultId(r), ToWx("Risultato"));
    m_score[r] = ReadOnlyEdit(rowsBox, ScoreId(r), 60);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(m_label[r], 1, wxALIGN_BOTTOM);
    heading->Add(m_detail[r], 0, wxALIGN_BOTTOM);
    grid->Add(heading, 0, wxEXPAND | wxTOP, r == 0 ? 0 : 6);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(m_lineUp[r], 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    line->Add(m_select[r], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    line->Add(m_result[r], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    line->Add(m_score[r], 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(line, 0, wxEXPAND | wxTOP, 2);
  }
  rows->Add(grid, 1, wxEXPAND | wxALL, 4);
  top->Add(rows, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

  auto* final = new wxBoxSizer(wxHORIZONTAL);
  final->Add(new wxStaticText(this, wxID_ANY, ToWx("Risultato finale")), 0,
             wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
  m_finalResult = ReadOnlyEdit(this, kIdFinalResult, 80);
  final->Add(m_finalResult, 0);
  top->Add(final, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 8);

  m_ok = AddButtonRow(this, top);
  SetSizerAndFit(top);
  CentreOnParent();

  Bind(wxEVT_CHECKBOX, &CMatchNewSQ::OnCheck, this);
  // Two ids given to Bind form an inclusive range, so each pair must be in ascending order with no
  // other radio button's id between them.
  Bind(wxEVT_RADIOBUTTON, &CMatchNewSQ::OnLogic, this, kIdLogic0, kIdLogic1);
  Bind(wxEVT_RADIOBUTTON, &CMatchNewSQ::OnWinner, this, kIdWinnerLeft, kIdWinnerRight);
  for (int r = 0; r < CMatchNewSQRules::kRows; ++r) {
    Bind(wxEVT_BUTTON, &CMatchNewSQ::OnSelect, this, SelectId(r));
    Bind(wxEVT_BUTTON, &CMatchNewSQ::OnResult, this, ResultId(r));
  }
  Bind(wxEVT_BUTTON, &CMatchNewSQ::OnOK, this, wxID_OK);
}

// Maps the result to 1 for confirmed and 2 for any other way of closing.
int CMatchNewSQ::DoModal() { return ShowModal() == wxID_OK ? 1 : 2; }

// Clearing m_opened makes the next display open the rules again for the newly loaded match.
int CMatchNewSQ::LoadFromMatch(const CTMatch* source) {
  m_opened = false;
  return m_rules.LoadFromMatch(source);
}

void CMatchNewSQ::SetLineUpChooser(CMatchNewSQRules::LineUpChooser chooser) {
  m_rules.SetLineUpChooser(std::move(chooser));
}

void CMatchNewSQ::SetSubMatchEditor(CMatchNewSQRules::SubMatchEditor editor) {
  m_rules.SetSubMatchEditor(std::move(editor));
}

bool CMatchNewSQ::TransferDataToWindow() {
  // Open and the title are handled once per loaded match; a later transfer only redraws, so
  // choices already made are not reset by a second Open.
  if (!m_opened) {
    m_opened = true;
    m_rules.Open();
    std::string title = m_rules.GetTitle();
    if (!GetCaption().empty()) title += " (" + GetCaption() + ")";
    SetTitle(ToWx(title));
  }
  ShowRules();
  return true;
}

// Redraws every control from the rules, whatever changed, since one choice can affect names, rows
// and the final result together. ChangeValue and SetValue send no events here, so the redraw does
// not call the handlers again.
void CMatchNewSQ::ShowRules() {
  const CMatchNewSQRules& rules = m_rules;
  m_leftName->ChangeValue(ToWx(rules.GetLeftName()));
  m_rightName->ChangeValue(ToWx(rules.GetRightName()));
  // The same index has two meanings: winner buttons go by screen side, presence boxes by team
  // number. When team #1 plays X, Y, team #2 is on the left, yet m_present[0] still belongs to
  // team #1.
  for (int side = 0; side < 2; ++side) {
    m_winner[side]->Show(rules.AreWinnerRadiosVisible());
    m_present[side]->SetValue(rules.IsPresent(side));
  }
  // Setting one button clears its partner. Any value other than 0 selects the right one.
  m_winner[rules.GetCheckedWinnerRadio() == 0 ? 0 : 1]->SetValue(true);
  m_validate->SetValue(rules.GetValidate());
  m_live->SetValue(rules.IsLiveScoreChecked());
  m_live->Enable(rules.IsLiveScoreEnabled());
  m_logic[rules.GetAssignmentLogic() == 1 ? 1 : 0]->SetValue(true);
  for (int r = 0; r < CMatchNewSQRules::kRows; ++r) {
    const CMatchNewSQRules::CRow& row = rules.Row(r);
    m_label[r]->SetLabel(ToWx(row.label));
    m_lineUp[r]->ChangeValue(ToWx(row.lineUp));
    m_select[r]->Enable(row.selectEnabled);
    m_result[r]->Enable(row.resultEnabled);
    m_score[r]->ChangeValue(ToWx(row.score));
    m_detail[r]->SetLabel(ToWx(row.detail));
  }
  m_finalResult->ChangeValue(ToWx(rules.GetFinalResult()));
  m_ok->Enable(rules.IsConfirmEnabled());
  // Labels may have changed width and the winner buttons may have been shown or hidden, so the
  // sizers must place the controls again.
  Layout();
}

// Bound without an id, so it receives every checkbox of the dialog; an id not listed leaves the
// rules and the window untouched.
void CMatchNewSQ::OnCheck(wxCommandEvent& event) {
  const bool on = event.IsChecked();
  switch (event.GetId()) {
    case kIdPresent1:
      m_rules.SetPresent(0, on);
      break;
    case kIdPresent2:
      m_rules.SetPresent(1, on);
      break;
    case kIdValidate:
      m_rules.SetValidate(on);
      break;
    case kIdLiveScore:
      m_rules.SetLiveScoreChecked(on);
      break;
    default:
      return;
  }
  ShowRules();
}

void CMatchNewSQ::OnLogic(wxCommandEvent& event) {
  m_rules.SetAssignmentLogic(event.GetId() == kIdLogic1 ? 1 : 0);
  ShowRules();
}

// The value passed is the screen side, 0 left and 1 right, matching GetCheckedWinnerRadio, and not
// the team number.
void CMatchNewSQ::OnWinner(wxCommandEvent& event) {
  m_rules.ChooseWinner(event.GetId() == kIdWinnerRight ? 1 : 0);
  ShowRules();
}

// Finds the row by comparing ids. The redraw follows even when the line-up dialog was cancelled,
// as the outcome is not examined here.
void CMatchNewSQ::OnSelect(wxCommandEvent& event) {
  for (int r = 0; r < CMatchNewSQRules::kRows; ++r) {
    if (event.GetId() != SelectId(r)) continue;
    m_rules.SelectLineUp(r);
    ShowRules();
    return;
  }
}

void CMatchNewSQ::OnResult(wxCommandEvent& event) {
  for (int r = 0; r < CMatchNewSQRules::kRows; ++r) {
    if (event.GetId() != ResultId(r)) continue;
    m_rules.EditSubMatch(r);
    ShowRules();
    return;
  }
}

// Asks the rules again instead of relying on the button's state. After a refusal the window stays
// open and is redrawn, in case Confirm changed something in the rules.
void CMatchNewSQ::OnOK(wxCommandEvent&) {
  if (!m_rules.IsConfirmEnabled()) return;
  if (m_rules.Confirm()) {
    EndModal(wxID_OK);
  } else {
    ShowRules();
  }
}

}  // namespace qorn
