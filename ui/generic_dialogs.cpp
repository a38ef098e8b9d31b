/*
 * Builds five dialogs on the wxWidgets transfer cycle. Each constructor creates the controls once;
 * showing the dialog calls TransferDataToWindow, which copies the stored values into them, so
 * values set later stay unseen until the next transfer. On wxID_OK the default handling runs
 * Validate and then TransferDataFromWindow, and a false from either keeps the dialog open.
 * CFindDlg handles wxID_OK itself, and CDBInfoDlg has nothing to read back. Two local helpers give
 * all five the same button row and frame.
 */
#include "ui/generic_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/prompter.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// A row of buttons under a dialog's controls, centred.
wxSizer* ButtonRow(wxWindow* parent, std::initializer_list<std::pair<int, const char*>> buttons,
                   wxButton** first = nullptr) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  bool isFirst = true;
  for (const auto& [id, label] : buttons) {
    auto* button = new wxButton(parent, id, ToWx(label));
    // The order of the list matters: its first button becomes the default one, pressed by Enter,
    // and is the one handed back through first.
    if (isFirst) {
      button->SetDefault();
      if (first != nullptr) *first = button;
    }
    isFirst = false;
    row->Add(button, 0, wxALL, 4);
  }
  return row;
}

void FinishLayout(wxDialog* dialog, wxSizer* content, wxSizer* buttons) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives the content any extra height when a dialog is resized, while the button row
  // keeps its own. The dialog is centred last because that depends on the fitted size.
  top->Add(content, 1, wxEXPAND | wxALL, 8);
  top->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  dialog->SetSizerAndFit(top);
  dialog->CentreOnParent();
}

}  // namespace

// ---- CPromptDlg ----

CPromptDlg::CPromptDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("Domanda"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  // m_data is already constructed here, so the caption and the check box start with its default
  // texts; TransferDataToWindow later replaces them with the caller's.
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(m_data.question));
  m_questionBox = group->GetStaticBox();
  m_questionBox->SetId(kIdQuestion);
  m_answer =
      new wxTextCtrl(m_questionBox, kIdAnswer, wxString(), wxDefaultPosition, wxSize(360, -1));
  m_answer->SetMaxLength(kPromptAnswerMax);
  m_check = new wxCheckBox(m_questionBox, kIdCheck, ToWx(m_data.checkText));
  group->Add(m_answer, 0, wxEXPAND | wxALL, 6);
  group->Add(m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
  FinishLayout(this, group, ButtonRow(this, {{wxID_OK, "Conferma"}, {wxID_CANCEL, "Annulla"}}));
}

bool CPromptDlg::TransferDataToWindow() {
  SetTitle(ToWx(m_data.title));
  m_questionBox->SetLabel(ToWx(m_data.question));
  m_check->SetLabel(ToWx(m_data.checkText));
  m_check->SetValue(m_data.checkState != 0);
  m_check->Show(m_data.showCheck);
  // ChangeValue sets the text without sending a text event, which SetValue would do.
  m_answer->ChangeValue(ToWx(m_data.answer));
  // Showing or hiding the check box changes what the sizer must place, so the layout is computed
  // again.
  Layout();
  return true;
}

// Returning false here stops the default OK handling before any transfer, so m_data keeps its old
// values and the user can shorten the answer.
bool CPromptDlg::Validate() {
  if (!wxDialog::Validate()) return false;
  if (!IsPromptAnswerValid(FromWx(m_answer->GetValue()))) {
    ShowMessage(PromptAnswerTooLongMessage(), MessageKind::Warning);
    m_answer->SetFocus();
    return false;
  }
  return true;
}

bool CPromptDlg::TransferDataFromWindow() {
  const std::string answer = FromWx(m_answer->GetValue());
  // The length is tested again for callers that transfer without Validate. It comes before both
  // assignments, so a refused answer leaves the check state unchanged too.
  if (!IsPromptAnswerValid(answer)) return false;
  m_data.answer = answer;
  m_data.checkState = m_check->GetValue() ? 1 : 0;
  return true;
}

// ---- CDBInfoDlg ----

CDBInfoDlg::CDBInfoDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kInfoDlgCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Dettagli"));
  m_list = new wxListCtrl(group->GetStaticBox(), kIdList, wxDefaultPosition, wxSize(400, 300),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  m_list->InsertColumn(kLabelColumn, ToWx("Tipo"), wxLIST_FORMAT_LEFT, 190);
  m_list->InsertColumn(kValueColumn, ToWx("Dato"), wxLIST_FORMAT_LEFT, 190);
  group->Add(m_list, 1, wxEXPAND | wxALL, 6);
  FinishLayout(this, group, ButtonRow(this, {{wxID_OK, "Chiudi"}}));
}

bool CDBInfoDlg::TransferDataToWindow() {
  if (!m_title.empty()) SetTitle(ToWx(m_title));
  // The rows are rebuilt from the object pointers at each transfer, so the objects must still be
  // alive when the dialog is shown.
  m_rows = BuildInfoRows(m_objects, m_detail);
  m_list->DeleteAllItems();
  long row = 0;
  for (const CPropertyLine& line : m_rows) {
    // InsertItem creates the row and fills its first column; SetItem can only fill the second
    // column of a row that exists.
    m_list->InsertItem(row, ToWx(line.label));
    m_list->SetItem(row, kValueColumn, ToWx(line.value));
    ++row;
  }
  return true;
}

// ---- CMultiCheckboxDlg ----

CMultiCheckboxDlg::CMultiCheckboxDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("Multichckbox"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Dettagli"));
  m_list = new wxListCtrl(group->GetStaticBox(), kIdList, wxDefaultPosition, wxSize(320, 200),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  // Check boxes must be switched on before CheckItem and IsItemChecked can work on the rows.
  m_list->EnableCheckBoxes(true);
  m_list->InsertColumn(kNumberColumn, ToWx("ID"), wxLIST_FORMAT_LEFT, 40);
  m_list->InsertColumn(kTextColumn, ToWx("Parametro"), wxLIST_FORMAT_LEFT, 250);
  group->Add(m_list, 1, wxEXPAND | wxALL, 6);
  FinishLayout(this, group, ButtonRow(this, {{wxID_OK, "Conferma"}, {wxID_CANCEL, "Annulla"}}));
}

bool CMultiCheckboxDlg::TransferDataToWindow() {
  if (!m_title.empty()) SetTitle(ToWx(m_title));
  m_list->DeleteAllItems();
  const std::vector<CCheckItem>& items = m_items.GetItems();
  for (int i = 0; i < m_items.GetCount(); ++i) {
    m_list->InsertItem(i, ToWx(CMultiCheckList::RowNumber(i)));
    m_list->SetItem(i, kTextColumn, ToWx(items[static_cast<size_t>(i)].text));
    // Each row carries its item's index, which TransferDataFromWindow uses to find the item again.
    m_list->SetItemData(i, i);
    m_list->CheckItem(i, items[static_cast<size_t>(i)].checked);
  }
  return true;
}

bool CMultiCheckboxDlg::TransferDataFromWindow() {
  const int rows = m_list->GetItemCount();
  for (int row = 0; row < rows; ++row) {
    // The item is found by the stored index and not by the row's position, so the boxes would
    // still reach the right items if the rows were reordered.
    const long index = static_cast<long>(m_list->GetItemData(row));
    m_items.SetChecked(static_cast<int>(index), m_list->IsItemChecked(row));
  }
  return true;
}

// ---- CMatchNewAdvDlg ----

CMatchNewAdvDlg::CMatchNewAdvDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("Proprietà incontro avanzate"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Modalità incontro"));
  m_mode = new wxChoice(group->GetStaticBox(), kIdMode);
  for (const std::string& item : MatchModeItems()) m_mode->Append(ToWx(item));
  group->Add(m_mode, 0, wxEXPAND | wxALL, 6);
  FinishLayout(this, group, ButtonRow(this, {{wxID_OK, "OK"}, {wxID_CANCEL, "Annulla"}}));
}

bool CMatchNewAdvDlg::TransferDataToWindow() {
  // A stored -1 clears the choice, so no mode is shown as selected.
  m_mode->SetSelection(m_selection >= 0 ? m_selection : wxNOT_FOUND);
  return true;
}

bool CMatchNewAdvDlg::TransferDataFromWindow() {
  // An empty choice reports wxNOT_FOUND, which comes back as -1.
  m_selection = NormaliseMatchMode(m_mode->GetSelection());
  return true;
}

// ---- CFindDlg ----

CFindDlg::CFindDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("Ricerca"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* content = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(3, wxSize(8, 4));
  grid->AddGrowableCol(2, 1);
  // The spacer fills the heading cell above the check boxes; without it both headings would move
  // one column to the left.
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, ToWx("Campo in cui effettuare la ricerca")));
  grid->Add(new wxStaticText(this, wxID_ANY, ToWx("Stringa da cercare")));
  for (int i = 0; i < kFindConditions; ++i) {
    m_box[i] = new wxCheckBox(this, kIdBox[i], ToWx(std::to_string(i + 1)));
    m_field[i] = new wxChoice(this, kIdField[i], wxDefaultPosition, wxSize(200, -1));
    m_text[i] = new wxTextCtrl(this, kIdText[i], wxString(), wxDefaultPosition, wxSize(220, -1));
    m_text[i]->SetMaxLength(kFindTextMax);
    grid->Add(m_box[i], 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(m_field[i], 0, wxEXPAND);
    grid->Add(m_text[i], 1, wxEXPAND);
    // Check box events travel up to the parent, so the dialog can bind them by id. Only the four
    // row boxes are bound, as the two option boxes below play no part in the enabling rule.
    Bind(wxEVT_CHECKBOX, &CFindDlg::OnBox, this, kIdBox[i]);
  }
  content->Add(grid, 0, wxEXPAND | wxBOTTOM, 8);
  // wxRB_GROUP starts a new group, and the next radio button joins it, so choosing one clears the
  // other. m_any must therefore be created after m_all and without the flag.
  m_all = new wxRadioButton(this, kIdAll,
                            ToWx("Trova solo se tutte le condizioni sono verificate (AND logico)"),
                            wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_any = new wxRadioButton(
      this, kIdAny, ToWx("Trova se anche solo una delle condizioni e' verificata (OR logico)"));
  m_fromStart = new wxCheckBox(this, kIdFromStart,
                               ToWx("Comincia la ricerca dall'inizio (o dalla fine se a ritroso)"));
  m_upward = new wxCheckBox(this, kIdUpward, ToWx("Cerca verso l'alto"));
  content->Add(m_all, 0, wxBOTTOM, 2);
  content->Add(m_any, 0, wxBOTTOM, 8);
  content->Add(m_fromStart, 0, wxBOTTOM, 2);
  content->Add(m_upward, 0);
  // "Trova" must stay first in the list: ButtonRow stores that button in m_find, which
  // ApplyEnablingRule enables and disables.
  FinishLayout(this, content,
               ButtonRow(this, {{wxID_OK, "Trova"}, {wxID_CANCEL, "Annulla"}}, &m_find));
  // This handler takes the place of the dialog's own OK handling, since OnFind does not skip the
  // event.
  Bind(wxEVT_BUTTON, &CFindDlg::OnFind, this, wxID_OK);
}

bool CFindDlg::TransferDataToWindow() {
  const std::vector<std::string>& fields = m_terms->GetFields();
  for (int i = 0; i < kFindConditions; ++i) {
    const CFindCondition& c = m_terms->conditions[i];
    m_box[i]->SetValue(c.active);
    m_field[i]->Clear();
    for (const std::string& name : fields) m_field[i]->Append(ToWx(name));
    // A field index that no longer fits falls back to the first field: with 5 fields, index 7
    // selects 0. With no fields nothing is selected.
    if (c.field >= 0 && c.field < static_cast<int>(fields.size())) {
      m_field[i]->SetSelection(c.field);
    } else {
      m_field[i]->SetSelection(fields.empty() ? wxNOT_FOUND : 0);
    }
    m_text[i]->ChangeValue(ToWx(c.text));
  }
  if (m_terms->logic == CFindTerms::kLogicAny) {
    m_any->SetValue(true);
  } else {
    m_all->SetValue(true);
  }
  m_fromStart->SetValue(m_terms->fromStart != 0);
  m_upward->SetValue(m_terms->upward != 0);
  // Run last, since it reads the boxes just set; it also clears active conditions that follow an
  // inactive one.
  ApplyEnablingRule();
  return true;
}

bool CFindDlg::TransferDataFromWindow() {
  for (int i = 0; i < kFindConditions; ++i) {
    CFindCondition& c = m_terms->conditions[i];
    std::string text = FromWx(m_text[i]->GetValue());
    if (text.size() > static_cast<size_t>(kFindTextMax)) text.resize(kFindTextMax);
    c.text = text;
    const int selection = m_field[i]->GetSelection();
    // With nothing selected the condition keeps its earlier field index. caseSensitive has no
    // control here, so the transfer leaves it as the owner set it.
    if (selection >= 0) c.field = selection;
    c.active = m_box[i]->GetValue();
  }
  m_terms->logic = m_any->GetValue() ? CFindTerms::kLogicAny : CFindTerms::kLogicAll;
  m_terms->fromStart = m_fromStart->GetValue() ? 1 : 0;
  m_terms->upward = m_upward->GetValue() ? 1 : 0;
  return true;
}

// Reads all four boxes before changing any, then writes the result back. With boxes 1 to 3
// checked, unticking box 2 clears and disables box 3 and leaves box 2 enabled. SetValue on a check
// box sends no event, so this does not call OnBox again.
void CFindDlg::ApplyEnablingRule() {
  std::array<bool, kFindConditions> checked{};
  for (int i = 0; i < kFindConditions; ++i) checked[i] = m_box[i]->GetValue();
  const CFindEnabling rule = ApplyFindEnablingRule(checked);
  for (int i = 0; i < kFindConditions; ++i) {
    m_box[i]->SetValue(rule.boxChecked[i]);
    m_box[i]->Enable(rule.boxEnabled[i]);
    m_field[i]->Enable(rule.rowEnabled[i]);
    m_text[i]->Enable(rule.rowEnabled[i]);
  }
  m_find->Enable(rule.findEnabled);
}

void CFindDlg::OnBox(wxCommandEvent&) { ApplyEnablingRule(); }

void CFindDlg::OnFind(wxCommandEvent&) {
  // The controls are written first because the check below reads the search terms, not the
  // controls.
  TransferDataFromWindow();
  if (HasEmptyActiveCondition(*m_terms)) {
    ShowMessage(kFindEmptyTextMessage, MessageKind::Warning);
    return;  // stays open; the search terms keep what was written
  }
  EndDialog(wxID_OK);
}

}  // namespace qorn
