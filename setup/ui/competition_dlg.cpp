/*
 * Lays out the competition dialog and its sheet of local options, and carries values between the
 * controls and a CDettagliGaraRules that decides what they mean. Handlers that change a choice
 * work in three steps: ReadControls saves what is on screen, the rules apply the change, and
 * ShowRules writes the outcome back. Confirm and cancel are also decided by the rules, and a
 * refusal leaves the window open. CLocalOptionsSheet works on a snapshot of the options, which
 * returns to the rules through TakeBack only after OK.
 */
#include "setup/ui/competition_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/odcombo.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/gara_types.h"
#include "setup/ui/option_pages.h"
#include "setup/ui/quick_select_dlg.h"
#include "ui/property_sheet.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

wxStaticText* Label(wxWindow* parent, const char* text) {
  return new wxStaticText(parent, wxID_ANY, ToWx(text));
}

}  // namespace

CDettagliGara::CDettagliGara(wxWindow* parent, CDettagliGaraRules& rules)
    : wxDialog(parent, wxID_ANY, wxEmptyString), m_rules(rules) {
  // Open builds the type rows that the combo copies below; they are not copied again later, so it
  // has to run first.
  m_rules.Open();
  SetTitle(ToWx(m_rules.Caption()));

  auto* top = new wxBoxSizer(wxVERTICAL);
  // Four columns, read as label, field, label, field. Cells fill from left to right, so the order
  // of the Add calls decides where a control lands; a row with fewer items needs a spacer, as the
  // name row has.
  auto* grid = new wxFlexGridSizer(4, 6, 8);
  grid->AddGrowableCol(1);
  grid->AddGrowableCol(3);

  m_name = new wxTextCtrl(this, wxID_ANY);
  m_name->SetMaxLength(CDettagliGaraRules::kMaxNameLength);
  m_copyName = new wxCheckBox(this, wxID_ANY, ToWx("Copia nome dalle caratteristiche"));
  grid->Add(Label(this, "Nome gara"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_name, 1, wxEXPAND);
  grid->Add(m_copyName, 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);

  wxArrayString typeRows;
  typeRows.reserve(m_rules.TypeRows().size());
  for (const std::string& row : m_rules.TypeRows()) typeRows.Add(ToWx(row));
  // The rows keep the order of TypeRows, because the selected index goes straight to SelectType. A
  // sorted combo would pick the wrong type.
  m_type = new wxOwnerDrawnComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    FromDIP(wxSize(300, -1)), typeRows, wxCB_READONLY);
  m_quick =
      new wxButton(this, wxID_ANY, ToWx("^"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
  typeRow->Add(m_type, 1, wxEXPAND | wxRIGHT, 4);
  typeRow->Add(m_quick, 0, wxRIGHT, 4);
  typeRow->Add(Label(this, "Sel. rapida"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(Label(this, "Caratteristiche"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(typeRow, 1, wxEXPAND);
  m_sigla =
      new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(80, -1)));
  m_sigla->SetMaxLength(CDettagliGaraRules::kMaxSiglaLength);
  grid->Add(Label(this, "Sigla"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_sigla, 0);

  m_fee = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(80, -1)));
  grid->Add(Label(this, "Costo iscrizione (euro)"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_fee, 0);
  m_date =
      new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(120, -1)));
  m_date->SetMaxLength(CDettagliGaraRules::kMaxDateLength);
  grid->Add(Label(this, "Data incontri"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_date, 0);

  // The position of a row is the formula number given to SelectFormula, from 0 for groups plus
  // knockout to 3 for Top. Reordering the texts would change their meaning.
  m_formula = new wxChoice(this, wxID_ANY);
  for (const char* row :
       {"Gironi + eliminatoria diretta", "Girone unico", "Eliminatoria diretta", "Top"}) {
    m_formula->Append(ToWx(row));
  }
  grid->Add(Label(this, "Formula"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_formula, 1, wxEXPAND);
  // Left empty here, since ShowRules fills it with the rows that suit the formula.
  m_top = new wxChoice(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(80, -1)));
  grid->Add(Label(this, "Top"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_top, 0);

  m_groupSize = new wxChoice(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(80, -1)));
  // Row 0 stands for 3 players, so the rules get the size as index plus 3: row 2 is 5 players and
  // the last row, 9, is 12.
  for (int n = 3; n <= 12; ++n) m_groupSize->Append(wxString::Format("%d", n));
  grid->Add(Label(this, "Gioc. x girone"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_groupSize, 0);
  m_seedsLabel = new wxStaticText(this, wxID_ANY, ToWx(CDettagliGaraRules::kDirectLabel));
  m_seeds =
      new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(80, -1)));
  grid->Add(m_seedsLabel, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_seeds, 0);
  top->Add(grid, 0, wxEXPAND | wxALL, 10);

  m_thirdPlace = new wxCheckBox(this, wxID_ANY,
                                ToWx("Prevedi la finale per il 3^ e 4^ posto nell'eliminatoria"));
  m_clubPoints =
      new wxCheckBox(this, wxID_ANY, ToWx("Gara valida per il conteggio punti di una squadra"));
  m_consolation = new wxCheckBox(
      this, wxID_ANY,
      ToWx("Gara con tabellone di consolazione (vedere dettagli in avanzate/tabellone)"));
  auto* advanced = new wxButton(this, wxID_ANY, ToWx("Avanzate"));
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  auto* checkColumn = new wxBoxSizer(wxVERTICAL);
  checkColumn->Add(m_thirdPlace, 0, wxBOTTOM, 4);
  checkColumn->Add(m_clubPoints, 0, wxBOTTOM, 4);
  checkColumn->Add(m_consolation, 0);
  checks->Add(checkColumn, 1, wxEXPAND);
  checks->Add(advanced, 0, wxALIGN_BOTTOM | wxLEFT, 8);
  top->Add(checks, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

  auto* notesBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Note libere"));
  notesBox->Add(new wxStaticText(notesBox->GetStaticBox(), wxID_ANY, ToWx(kNotesHint)), 0, wxALL,
                4);
  m_notes = new wxTextCtrl(notesBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                           FromDIP(wxSize(-1, 80)), wxTE_MULTILINE);
  notesBox->Add(m_notes, 1, wxEXPAND | wxALL, 4);
  top->Add(notesBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  auto* cancel = new wxButton(this, wxID_CANCEL, ToWx("Annulla"));
  // Enter confirms the dialog through this default button, which is why the notes field handles
  // the key itself.
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(cancel, 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  // ReadControls must come before the change: ShowRules overwrites the name, code and count
  // fields, and text typed since the last read would be lost.
  m_type->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    ReadControls();
    m_rules.SelectType(m_type->GetSelection());
    ShowRules();
  });
  m_copyName->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    ReadControls();
    m_rules.OnCopyNameClicked();
    ShowRules();
  });
  m_formula->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    ReadControls();
    m_rules.SelectFormula(m_formula->GetSelection());
    ShowRules();
  });
  m_top->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    ReadControls();
    m_rules.SelectTopRow(m_top->GetSelection());
    ShowRules();
  });
  m_quick->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressQuickSelect(); });
  advanced->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressAdvanced(); });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); });
  // Closing from the title bar takes the same path as the cancel button, so the rules can still
  // ask their question. As the event is not skipped, a refusal keeps the window open.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { PressCancel(); });
  m_notes->Bind(wxEVT_KEY_DOWN, &CDettagliGara::OnNotesKey, this);
  ShowRules();
  // ShowRules does not write the controls from here on, so they are filled once. Afterwards their
  // values travel only from the window to the rules.
  m_notes->ChangeValue(ToWx(m_rules.Notes()));
  m_fee->ChangeValue(ToWx(m_rules.FeeText()));
  m_date->ChangeValue(ToWx(m_rules.Date()));
  m_thirdPlace->SetValue(m_rules.ThirdPlace());
  m_clubPoints->SetValue(m_rules.ClubPoints());
  m_consolation->SetValue(m_rules.Consolation());
  m_groupSize->SetSelection(m_rules.GroupSizeIndex());
  CentreOnParent();
}

// Copies the raw texts without checking them; lengths, numbers and the date are judged in Confirm.
void CDettagliGara::ReadControls() {
  m_rules.SetName(FromWx(m_name->GetValue()));
  m_rules.SetSigla(FromWx(m_sigla->GetValue()));
  m_rules.SetDate(FromWx(m_date->GetValue()));
  m_rules.SetNotes(FromWx(m_notes->GetValue()));
  m_rules.SetFeeText(FromWx(m_fee->GetValue()));
  // A disabled count field shows a value the rules worked out themselves, so it is read back only
  // while it can be edited.
  if (m_rules.SeedsEnabled()) m_rules.SetSeedsText(FromWx(m_seeds->GetValue()));
  m_rules.SetCopyName(m_copyName->GetValue());
  m_rules.SetThirdPlace(m_thirdPlace->GetValue());
  m_rules.SetClubPoints(m_clubPoints->GetValue());
  m_rules.SetConsolation(m_consolation->GetValue());
  // No selection is -1, which would become a group size of 2; the rules keep their former index
  // instead.
  if (m_groupSize->GetSelection() >= 0) m_rules.SetGroupSizeIndex(m_groupSize->GetSelection());
}

void CDettagliGara::ShowRules() {
  // ChangeValue, unlike SetValue, sends no text event, so refreshing the window does not look like
  // typing.
  m_name->ChangeValue(ToWx(m_rules.Name()));
  m_sigla->ChangeValue(ToWx(m_rules.Sigla()));
  m_seeds->ChangeValue(ToWx(m_rules.SeedsText()));
  m_copyName->SetValue(m_rules.CopyName());
  m_type->SetSelection(m_rules.TypeIndex());
  m_formula->SetSelection(m_rules.Formula());
  // The rows differ between the four Top kinds and a single "-", so the list is rebuilt before its
  // selection is set.
  m_top->Clear();
  for (const std::string& row : m_rules.TopRows()) m_top->Append(ToWx(row));
  m_top->SetSelection(m_rules.TopRow());
  m_seedsLabel->SetLabel(ToWx(m_rules.SeedsLabel()));
  m_type->Enable(m_rules.TypeComboEnabled());
  m_sigla->Enable(m_rules.TypeComboEnabled());
  m_quick->Enable(m_rules.TypeComboEnabled());
  m_copyName->Enable(m_rules.CopyNameEnabled());
  m_formula->Enable(m_rules.FormulaEnabled());
  m_date->Enable(m_rules.DateEnabled());
  m_consolation->Enable(m_rules.ConsolationEnabled());
  m_groupSize->Enable(m_rules.GroupSizeEnabled());
  m_thirdPlace->Enable(m_rules.ThirdPlaceEnabled());
  m_seeds->Enable(m_rules.SeedsEnabled());
  m_top->Enable(m_rules.TopEnabled());
}

void CDettagliGara::OnNotesKey(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    // A line break at the caret: Enter in the notes never confirms the dialog.
    long from = 0;
    long to = 0;
    m_notes->GetSelection(&from, &to);
    // Collapses the selection to its start, so the break is inserted and replaces nothing: with
    // characters 2 to 5 selected it goes in at 2 and the text stays. Returning without Skip keeps
    // the key from going further.
    m_notes->SetSelection(from, from);
    m_notes->WriteText("\n");
    m_notes->ShowPosition(m_notes->GetInsertionPoint());
    return;
  }
  event.Skip();
}

// Shows the rules again even after a refusal, because Confirm can itself change values, such as
// the count of seeds. False means that the dialog stays open.
bool CDettagliGara::PressOk() {
  ReadControls();
  const bool ok = m_rules.Confirm();
  ShowRules();
  if (!ok) return false;
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

// Nothing is rolled back: values already moved into the rules remain there, so a caller must look
// at the return code before using them.
bool CDettagliGara::PressCancel() {
  if (!m_rules.Cancel()) return false;
  if (IsModal()) {
    EndModal(wxID_CANCEL);
  } else {
    SetReturnCode(wxID_CANCEL);
    Hide();
  }
  return true;
}

void CDettagliGara::PressQuickSelect() {
  const CGaraTypeTable* table = CGaraTypeTable::Instance();
  // Without a type table there is nothing to choose from, and the button does nothing.
  if (table == nullptr) return;
  ReadControls();
  CGaraSelRapidaRules quick;
  quick.Load(*table);
  quick.SetSelectedId(m_rules.SelectedTypeId());
  CGaraSelRapidaDlg dlg(this, quick);
  if (dlg.ShowModal() != wxID_OK) return;
  // An id that is not among the rules' types is ignored there, and the card keeps its type.
  m_rules.ApplyQuickSelection(quick.GetSelectedId());
  ShowRules();
}

void CDettagliGara::PressAdvanced() {
  ReadControls();
  RunLocalOptionsSheet(this, m_rules);
  ShowRules();
}

// Takes a copy of the options and presets the pages from it before Finish is called. The team and
// Top pages are made only when the rules ask for them; otherwise their pointers stay null, and
// users of Teams and TopX must test for that.
CLocalOptionsSheet::CLocalOptionsSheet(wxWindow* parent, CDettagliGaraRules& rules)
    : m_rules(rules), m_in(rules.LocalOptions()) {
  m_sheet = new CPropertySheet(parent, "Preferenze locali", false);
  m_general = new CGaraDefValsDlg(m_sheet);
  m_general->showPublishLogistics = 0;
  m_general->showFlexibleGroups = 1;
  m_general->explanation = CGaraDefValsDlg::kLocalText;
  m_general->matchMinutes = static_cast<unsigned>(m_in.matchMinutes);
  m_general->setsIndex = m_in.setsIndex;
  m_general->distributionMode = m_in.distributionMode;
  m_general->flexibleGroups = m_in.flexibleGroups;
  m_sheet->AddPage(m_general);
  if (rules.ShowsTeamPage()) {
    m_teams = new CGaraSquadraSubTypeDlg(m_sheet, m_in.teamFormat);
    m_sheet->AddPage(m_teams);
  }
  m_draw = new CGaraTabelloneSubDlg(m_sheet);
  m_draw->ignoreSeedsConsolation = m_in.ignoreSeedsConsolation;
  m_draw->qualifiersPerGroup = static_cast<unsigned>(m_in.qualifiersPerGroup);
  // A locked formula also locks the controls of this page, as it does the timed sets on the last
  // one.
  m_draw->controlsEnabled = rules.FormulaEnabled();
  m_sheet->AddPage(m_draw);
  if (rules.ShowsTopXPage()) {
    m_topx = new CGaraTopXSubDlg(m_sheet);
    m_topx->ignoreSeedsTopB = m_in.ignoreSeedsTopB;
    m_topx->topANoGroups = m_in.topANoGroups;
    m_sheet->AddPage(m_topx);
  }
  m_misc = new CGaraMiscParamsDlg(m_sheet);
  m_misc->validForMedals = m_in.validForMedals;
  m_misc->hierarchicalDraw = m_in.hierarchicalDraw;
  m_misc->timedSets = m_in.timedSets;
  m_misc->timedSetsEnabled = rules.FormulaEnabled();
  m_sheet->AddPage(m_misc);
  m_sheet->Finish();
  m_sheet->CentreOnParent();
}

CLocalOptionsSheet::~CLocalOptionsSheet() { delete m_sheet; }

// Starts from the opening snapshot, so options whose page was not made come back unchanged:
// without a team page, teamFormat returns as it was. An option added to a page must be copied here
// too, or its edit is lost.
void CLocalOptionsSheet::TakeBack() {
  CGaraLocalOptions out = m_in;
  out.matchMinutes = static_cast<int>(m_general->matchMinutes);
  out.setsIndex = m_general->setsIndex;
  out.distributionMode = m_general->distributionMode;
  out.flexibleGroups = m_general->flexibleGroups != 0 ? 1 : 0;
  if (m_teams != nullptr) out.teamFormat = m_teams->PackedCode();
  out.ignoreSeedsConsolation = m_draw->ignoreSeedsConsolation;
  out.qualifiersPerGroup = static_cast<int>(m_draw->qualifiersPerGroup);
  if (m_topx != nullptr) {
    out.ignoreSeedsTopB = m_topx->ignoreSeedsTopB;
    out.topANoGroups = m_topx->topANoGroups;
  }
  out.validForMedals = m_misc->validForMedals;
  out.hierarchicalDraw = m_misc->hierarchicalDraw;
  out.timedSets = m_misc->timedSets;
  m_rules.SetLocalOptions(out);
}

bool RunLocalOptionsSheet(wxWindow* parent, CDettagliGaraRules& rules) {
  if (!rules.CanOpenAdvanced()) return false;
  CLocalOptionsSheet sheet(parent, rules);
  if (sheet.Sheet().ShowModal() != wxID_OK) return false;
  // The values have to be taken while the sheet still exists, since its destructor deletes the
  // window. Cancel returns earlier and leaves the rules as they were.
  sheet.TakeBack();
  return true;
}

}  // namespace qorn
