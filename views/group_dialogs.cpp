/*
 * Shows the group-phase dialogs in wxWidgets, each over a rules object that supplies the texts,
 * presets and verdicts, so that the windows hold hardly any logic of their own. A constructor
 * builds the controls, fills them from the rules and binds the events. A Press method hands the
 * state of the controls to the rules where that is still needed, then closes the dialog with
 * wxID_OK; where the rules can refuse, a refusal leaves the dialog open. CWxGroupDialogs runs the
 * dialogs modally and turns wxID_OK into true or a value, and anything else into false or nullopt.
 */
#include "views/group_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "logistics/ui/match_assign_dlg.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "model/member.h"
#include "platform/prompter.h"
#include "results/ui/absence_details_rules.h"
#include "results/ui/absence_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// A report list with full-row selection and grid lines, header not clickable, and its columns.
wxListCtrl* MakeList(wxWindow* parent, int id, const std::vector<CDialogColumn>& columns,
                     long extraStyle, int height) {
  // The list is sized from its columns, in DIP: columns of 50, 150 and 100 sum to 300, so the list
  // asks for 300 * 5 / 4 + 24 = 399. The columns get the same 5 / 4 factor below; change both
  // together or the columns no longer fit the list's width.
  int width = 0;
  for (const CDialogColumn& c : columns) width += c.width;
  auto* list = new wxListCtrl(
      parent, id, wxDefaultPosition, parent->FromDIP(wxSize(width * 5 / 4 + 24, height)),
      wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_NO_SORT_HEADER | wxBORDER_SUNKEN | extraStyle);
  for (const CDialogColumn& c : columns) {
    list->AppendColumn(
        ToWx(c.title),
        c.align == CDialogColumn::Align::Centre ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT,
        parent->FromDIP(c.width * 5 / 4));
  }
  return list;
}

// Writes one row, creating it when the list is still too short. Column 0 comes with InsertItem;
// the other columns can only be set on an existing item. New rows must therefore be filled in
// order from 0 without gaps, since the later SetItem calls use the row index as given. On an
// existing row the texts are overwritten in place, which keeps its selection.
void SetRow(wxListCtrl* list, int row, const std::vector<std::string>& texts) {
  // Without texts there is no column 0 to insert, so the list stays as it is.
  if (texts.empty()) return;
  if (row >= list->GetItemCount()) {
    list->InsertItem(row, ToWx(texts[0]));
  } else {
    list->SetItem(row, 0, ToWx(texts[0]));
  }
  for (size_t c = 1; c < texts.size(); ++c) list->SetItem(row, static_cast<int>(c), ToWx(texts[c]));
}

// The row of the dialog's buttons: the affirmative one (wxID_OK) with its text, and "Annulla".
wxSizer* ButtonRow(wxDialog* dialog, const char* okText) {
  // Both buttons are children of the dialog, so their clicks reach the handlers bound on it.
  // Annulla needs no binding: wxDialog itself closes with wxID_CANCEL.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(dialog, wxID_OK, ToWx(okText));
  // Enter then presses the affirmative button.
  ok->SetDefault();
  row->Add(ok, 0, wxRIGHT, 8);
  row->Add(new wxButton(dialog, wxID_CANCEL, ToWx("Annulla")), 0);
  return row;
}

// Ends the dialog with wxID_OK (also when it is shown without a modal loop, as in tests).
bool EndOk(wxDialog* dialog) {
  // EndModal may only be called inside a modal loop; otherwise the return code is set by hand and
  // the window hidden. The result is always true, so that a Press method can return it directly.
  if (dialog->IsModal()) {
    dialog->EndModal(wxID_OK);
  } else {
    dialog->SetReturnCode(wxID_OK);
    dialog->Hide();
  }
  return true;
}

// The controls of the frame are created with GetStaticBox() as their parent, not the dialog; the
// sizer is owned by the layout it is added to.
wxStaticBoxSizer* Frame(wxWindow* parent, const char* title) {
  return new wxStaticBoxSizer(wxVERTICAL, parent, ToWx(title));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CExchgDlg

CExchgDlg::CExchgDlg(wxWindow* parent, CExchgRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CExchgRules::kCaption)), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* firstBox = Frame(this, "Primo giocatore selezionato con cui fare lo scambio");
  m_first =
      new wxTextCtrl(firstBox->GetStaticBox(), kIdFirstPlayer, ToWx(m_rules.GetFirstPlayerText()),
                     wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  firstBox->Add(m_first, 0, wxEXPAND | wxALL, 4);
  top->Add(firstBox, 0, wxEXPAND | wxALL, 8);

  auto* groupBox = Frame(this, "Girone");
  m_group = new wxChoice(groupBox->GetStaticBox(), kIdGroup);
  FillComboBox(m_rules.GroupItems(), m_group);
  groupBox->Add(m_group, 0, wxEXPAND | wxALL, 4);
  top->Add(groupBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* playersBox = Frame(this, "Giocatori");
  m_players = MakeList(playersBox->GetStaticBox(), kIdPlayers, CExchgRules::Columns(),
                       wxLC_SINGLE_SEL, 260);
  playersBox->Add(m_players, 1, wxEXPAND | wxALL, 4);
  top->Add(playersBox, 1, wxEXPAND | wxALL, 8);
  top->Add(ButtonRow(this, "Scambia"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);

  // A negative index means no preset: the choice stays blank and the player list empty.
  // SetSelection sends no wxEVT_CHOICE, so the players are filled explicitly.
  const int initial = m_rules.InitialGroup();
  if (initial >= 0) {
    m_group->SetSelection(initial);
    FillPlayers(initial);
  }
  m_group->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillPlayers(m_group->GetSelection()); });
  // A handler bound here runs before wxDialog's own one for wxID_OK, and without Skip() the latter
  // is not reached. Otherwise the dialog would close even when the rules refuse the input. The
  // other dialogs rely on the same.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
  // A double click or Enter on a player counts as pressing "Scambia".
  m_players->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { PressOk(); });
  CentreOnParent();
}

// Does from code what the user does in the choice control; the list is refilled here because
// SetSelection raises no event.
void CExchgDlg::ChooseGroup(int group) {
  m_group->SetSelection(group);
  FillPlayers(group);
}

// Rebuilds the list from nothing, so a player selected in the previous group does not stay
// selected. The texts are put in the order position, name, club, which has to match the column
// order of CExchgRules::Columns().
void CExchgDlg::FillPlayers(int group) {
  m_players->DeleteAllItems();
  const auto rows = m_rules.PlayerRows(group);
  for (size_t r = 0; r < rows.size(); ++r) {
    SetRow(m_players, static_cast<int>(r),
           {rows[r][CExchgRules::kPositionColumn], rows[r][CExchgRules::kNameColumn],
            rows[r][CExchgRules::kClubColumn]});
  }
}

// The rules get plain indexes: the group's place in the choice control and the first selected row,
// which is also the index into PlayerRows of that group. If they refuse, the dialog stays open
// with its state unchanged.
bool CExchgDlg::PressOk() {
  if (!m_rules.Accept(m_group->GetSelection(), ListCtrlGetFirstSelected(m_players))) return false;
  return EndOk(this);
}

// ---------------------------------------------------------------------------------------------
// CMatchSwapDlg

CMatchSwapDlg::CMatchSwapDlg(wxWindow* parent, CMatchSwapRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Girone XY")), m_rules(rules) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* box = Frame(this, "Sequenza incontri");
  m_list = MakeList(box->GetStaticBox(), kIdList, CMatchSwapRules::Columns(), wxLC_SINGLE_SEL, 360);
  box->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);

  auto* side = new wxBoxSizer(wxVERTICAL);
  auto* up = new wxButton(this, kIdUp, ToWx("Sposta su"));
  auto* down = new wxButton(this, kIdDown, ToWx("Sposta giù"));
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  auto* cancel = new wxButton(this, wxID_CANCEL, ToWx("Annulla"));
  side->Add(up, 0, wxEXPAND | wxBOTTOM, 4);
  side->Add(down, 0, wxEXPAND | wxBOTTOM, 4);
  side->AddStretchSpacer();
  side->Add(ok, 0, wxEXPAND | wxBOTTOM, 4);
  side->Add(cancel, 0, wxEXPAND);
  top->Add(side, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 16);
  SetSizerAndFit(top);

  // Unbound rules have no caption or rows to show: the placeholder title stays and the list is
  // empty.
  if (m_rules.IsBound()) {
    SetTitle(ToWx(m_rules.GetCaption()));
    for (int r = 0; r < m_rules.GetRowCount(); ++r) FillRow(r);
  }
  up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressUp(); });
  down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressDown(); });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  CentreOnParent();
}

void CMatchSwapDlg::FillRow(int row) { SetRow(m_list, row, m_rules.RowTexts(row)); }

// The rules do the move and return the row where the match now stands, or a negative value when
// nothing moved. Moving row 2 up gives 1: rows 2 and 1 are read again, and the selection follows
// the match to row 1, so that repeated presses carry it further.
void CMatchSwapDlg::Move(bool up) {
  const int row = ListCtrlGetFirstSelected(m_list);
  const int moved = up ? m_rules.MoveUp(row) : m_rules.MoveDown(row);
  if (moved < 0) return;
  FillRow(row);
  FillRow(moved);
  ListCtrlSelectItem(m_list, moved);
  // The click has put the focus on the button; it goes back to the list so that the selected row
  // shows as active.
  m_list->SetFocus();
}

void CMatchSwapDlg::PressUp() { Move(true); }
void CMatchSwapDlg::PressDown() { Move(false); }
// Nothing is handed over here, because Move has already passed each step to the rules.
bool CMatchSwapDlg::PressOk() { return EndOk(this); }

// ---------------------------------------------------------------------------------------------
// CQuickGAssenti

CQuickGAssenti::CQuickGAssenti(wxWindow* parent, CQuickGAssentiRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CQuickGAssentiRules::kCaption)), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = Frame(this, "Lista giocatori");
  m_list = MakeList(box->GetStaticBox(), kIdList, CQuickGAssentiRules::Columns(), 0, 300);
  // Must come before the CheckItem calls below, which need the check boxes switched on.
  m_list->EnableCheckBoxes(true);
  box->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  m_exclude = new wxCheckBox(this, kIdExclude, ToWx(CQuickGAssentiRules::kExcludeText));
  m_exclude->SetValue(m_rules.GetExcludeAbsent());
  top->Add(m_exclude, 0, wxLEFT | wxRIGHT, 12);
  top->Add(ButtonRow(this, "Conferma"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);

  // Row r is player r; PressOk relies on this order, so the list must not be sorted or filtered.
  for (int r = 0; r < m_rules.GetPlayerCount(); ++r) {
    SetRow(m_list, r, m_rules.RowTexts(r));
    m_list->CheckItem(r, m_rules.IsAbsent(r));
  }
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
  CentreOnParent();
}

// Collects one flag per row, in player order: three players with the second ticked give false,
// true, false. The rules are told only here, so Annulla leaves them as they were.
bool CQuickGAssenti::PressOk() {
  std::vector<bool> checked;
  for (int r = 0; r < m_list->GetItemCount(); ++r) checked.push_back(m_list->IsItemChecked(r));
  m_rules.Accept(checked, m_exclude->GetValue());
  return EndOk(this);
}

// ---------------------------------------------------------------------------------------------
// CNTExclusionDlg

CNTExclusionDlg::CNTExclusionDlg(wxWindow* parent, CNTExclusionRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CNTExclusionRules::kCaption)), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = Frame(this, "Logica di esclusione");
  // wxRB_GROUP on the first button starts the group that the next two join. The ids run on from
  // kIdNone, so the three ids after it in use must stay consecutive.
  for (int i = 0; i < 3; ++i) {
    m_radio[static_cast<size_t>(i)] = new wxRadioButton(
        box->GetStaticBox(), kIdNone + i, ToWx(CNTExclusionRules::kChoiceTexts[i]),
        wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    box->Add(m_radio[static_cast<size_t>(i)], 0, wxALL, 4);
  }
  auto* note = new wxStaticText(box->GetStaticBox(), wxID_ANY, ToWx(CNTExclusionRules::kNote));
  note->Wrap(FromDIP(360));
  box->Add(note, 0, wxALL, 6);
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  top->Add(ButtonRow(this, "Conferma"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);

  // Button i stands for choice i of the rules; a choice they do not allow is shown but cannot be
  // picked.
  for (int i = 0; i < 3; ++i) {
    wxRadioButton* radio = m_radio[static_cast<size_t>(i)];
    radio->SetValue(m_rules.GetChoice() == i);
    radio->Enable(m_rules.IsChoiceEnabled(i));
  }
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
  CentreOnParent();
}

// The choice reaches the rules only on confirmation; clicks followed by Annulla have no effect on
// them.
bool CNTExclusionDlg::PressOk() {
  for (int i = 0; i < 3; ++i) {
    if (m_radio[static_cast<size_t>(i)]->GetValue()) m_rules.SetChoice(i);
  }
  return EndOk(this);
}

// ---------------------------------------------------------------------------------------------
// CSorteggioGirone

CSorteggioGirone::CSorteggioGirone(wxWindow* parent, CSorteggioGironeRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CSorteggioGironeRules::kCaption)), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = Frame(this, "Seme casuale");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The validator lets only digits be typed, and the length is capped below; the final check of
  // the text is still Accept's.
  m_seed =
      new wxTextCtrl(box->GetStaticBox(), kIdSeed, ToWx(m_rules.GetSeedText()), wxDefaultPosition,
                     FromDIP(wxSize(160, -1)), wxTE_RIGHT, wxTextValidator(wxFILTER_DIGITS));
  m_seed->SetMaxLength(CSorteggioGironeRules::kMaxChars);
  auto* generate = new wxButton(box->GetStaticBox(), kIdGenerate, ToWx("Genera"));
  row->Add(m_seed, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  row->Add(generate, 0, wxALIGN_CENTER_VERTICAL);
  box->Add(row, 0, wxEXPAND | wxALL, 4);
  top->Add(box, 0, wxEXPAND | wxALL, 8);
  auto* text = new wxStaticText(this, wxID_ANY, ToWx(CSorteggioGironeRules::kText));
  text->Wrap(FromDIP(320));
  top->Add(text, 0, wxLEFT | wxRIGHT, 12);
  top->Add(ButtonRow(this, "Conferma"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);

  generate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressGenerate(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
  CentreOnParent();
}

// The rules draw the seed and the field shows their text. ChangeValue, unlike SetValue, sends no
// text event.
void CSorteggioGirone::PressGenerate() {
  m_rules.Generate();
  m_seed->ChangeValue(ToWx(m_rules.GetSeedText()));
}

// Takes the text as it stands in the field, typed or generated; refused text keeps the dialog open
// for correction.
bool CSorteggioGirone::PressOk() {
  if (!m_rules.Accept(FromWx(m_seed->GetValue()))) return false;
  return EndOk(this);
}

// ---------------------------------------------------------------------------------------------
// CSetQurumModDlg

CSetQurumModDlg::CSetQurumModDlg(wxWindow* parent, CSetQurumModRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CSetQurumModRules::kCaption)), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = Frame(this, "Modalità incontri");
  for (int i = 0; i < 3; ++i) {
    m_radio[static_cast<size_t>(i)] = new wxRadioButton(
        box->GetStaticBox(), kIdFirstRadio + i, ToWx(CSetQurumModRules::kChoiceTexts[i]),
        wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    box->Add(m_radio[static_cast<size_t>(i)], 0, wxALL, 4);
  }
  // The toolkit always shows one button of a group chosen: a hidden fourth one stands for "no
  // choice yet", so that none of the three shows chosen without a preset.
  auto* none = new wxRadioButton(box->GetStaticBox(), wxID_ANY, wxEmptyString);
  none->Hide();
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  top->Add(ButtonRow(this, "Conferma"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  // A choice of 0 to 2 is the index of the button; a negative one means no preset and selects the
  // hidden button.
  if (m_rules.GetChoice() >= 0) {
    m_radio[static_cast<size_t>(m_rules.GetChoice())]->SetValue(true);
  } else {
    none->SetValue(true);
  }
  // Each click goes to the rules at once, so they hold the clicked choice even after Annulla; a
  // caller must check the return code before reading it. The preset above triggers nothing, as
  // SetValue sends no event.
  for (int i = 0; i < 3; ++i) {
    m_radio[static_cast<size_t>(i)]->Bind(wxEVT_RADIOBUTTON,
                                          [this, i](wxCommandEvent&) { m_rules.SetChoice(i); });
  }
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
  CentreOnParent();
}

// Accept needs no argument because the clicks have already set the choice.
bool CSetQurumModDlg::PressOk() {
  if (!m_rules.Accept()) return false;
  return EndOk(this);
}

// ---------------------------------------------------------------------------------------------
// CSetQuroumDlg

CSetQuroumDlg::CSetQuroumDlg(wxWindow* parent, CSetQuroumRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CSetQuroumRules::kCaption)), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = Frame(this, "Lista livelli");
  // Without wxLC_SINGLE_SEL several levels can be selected and modified in one go.
  m_list = MakeList(box->GetStaticBox(), kIdList, CSetQuroumRules::Columns(), 0, 240);
  box->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* modify = new wxButton(this, kIdModify, ToWx("Modifica"));
  buttons->Add(modify, 0, wxRIGHT, 24);
  buttons->AddStretchSpacer();
  buttons->Add(ButtonRow(this, "Conferma"), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  for (int r = 0; r < m_rules.GetRowCount(); ++r) FillRow(r);
  modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressModify(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
  // The question for the new mode is a replaceable function, so PressModify can run without
  // opening a window. This default works on rules of its own for each call: a choice clicked and
  // then cancelled is dropped with them, and nullopt reports the cancellation.
  m_runModify = [this](int preset) -> std::optional<int> {
    CSetQurumModRules mod;
    mod.SetChoice(preset);
    CSetQurumModDlg dialog(this, mod);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return mod.GetChoice();
  };
  CentreOnParent();
}

void CSetQuroumDlg::FillRow(int row) {
  SetRow(m_list, row, {m_rules.GetRecord(row).name, m_rules.QuorumText(row)});
}

// BeginModify may refuse the selection, or else sets the preset to open with. A cancelled
// question, or an empty m_runModify, changes nothing. Otherwise the one choice goes to every
// selected row: with rows 0 and 2 selected and choice 1, both get 1 and only these two are
// redrawn.
void CSetQuroumDlg::PressModify() {
  const std::vector<int> rows = ListCtrlSelectedRows(m_list);
  int preset = -1;
  if (!m_rules.BeginModify(rows, &preset)) return;
  const std::optional<int> choice = m_runModify ? m_runModify(preset) : std::nullopt;
  if (!choice) return;
  m_rules.ApplyModify(rows, *choice);
  for (int row : rows) FillRow(row);
}

// The rules' Accept is called only on this path, and closing does not depend on it.
bool CSetQuroumDlg::PressOk() {
  m_rules.Accept();
  return EndOk(this);
}

// ---------------------------------------------------------------------------------------------
// CWxGroupDialogs

bool CWxGroupDialogs::RunMatchLogistics(CTMatch* match, const CTMatch* previous) {
  // The qualified name is needed: inside the class the member hides the free function of the same
  // name.
  return ::qorn::RunMatchLogistics(Parent(), match, previous);
}

// The answer only tells whether the dialog was confirmed; what was chosen is left in the rules
// object, as in the similar methods below.
bool CWxGroupDialogs::RunExchange(CExchgRules& rules) {
  CExchgDlg dialog(Parent(), rules);
  return dialog.ShowModal() == wxID_OK;
}

bool CWxGroupDialogs::RunMatchOrder(CMatchSwapRules& rules) {
  CMatchSwapDlg dialog(Parent(), rules);
  return dialog.ShowModal() == wxID_OK;
}

bool CWxGroupDialogs::RunQuickAbsences(CQuickGAssentiRules& rules) {
  CQuickGAssenti dialog(Parent(), rules);
  return dialog.ShowModal() == wxID_OK;
}

bool CWxGroupDialogs::RunExclusion(CNTExclusionRules& rules) {
  CNTExclusionDlg dialog(Parent(), rules);
  return dialog.ShowModal() == wxID_OK;
}

bool CWxGroupDialogs::RunSeed(CSorteggioGironeRules& rules) {
  CSorteggioGirone dialog(Parent(), rules);
  return dialog.ShowModal() == wxID_OK;
}

// Asks about both players of a pair. A null pair, or names the rules do not take, gives false
// without a window. The two outputs are written only after confirmation, so on false they keep
// their earlier values; on true both pointers must be valid.
bool CWxGroupDialogs::RunPairAbsence(CMember* pair, int* choice1, int* choice2) {
  CMatchDADRules rules;
  // The mode is set before the names are given and before the dialog is built on these rules.
  rules.SetMode(2);
  if (pair == nullptr || rules.SetNames(pair) != 1) return false;
  CMatchDAD dialog(Parent(), rules);
  if (dialog.ShowModal() != wxID_OK) return false;
  *choice1 = dialog.Rules().first;
  *choice2 = dialog.Rules().second;
  return true;
}

// Nullopt means cancelled, which keeps it apart from a confirmed answer of whatever value. The
// check state is an int in the dialog and a bool in the request and answer, hence the conversion
// both ways.
std::optional<CCheckPromptAnswer> CWxGroupDialogs::RunCheckPrompt(
    const CCheckPromptRequest& request) {
  CPromptDlg dialog(Parent());
  dialog.SetTitleText(request.title);
  dialog.SetQuestion(request.question);
  dialog.SetCheckText(request.checkText);
  dialog.ShowCheckBox(true);
  dialog.SetCheckState(request.checked ? 1 : 0);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return CCheckPromptAnswer{dialog.GetAnswer(), dialog.GetCheckState() != 0};
}

bool CWxGroupDialogs::RunMatchAssign(CMatchAssignRules& rules) {
  CMatchAssign dialog(Parent(), rules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace qorn
