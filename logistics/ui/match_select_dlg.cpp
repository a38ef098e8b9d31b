/*
 * Puts two rule objects on screen: a modal check-box list and a property page for a small table of
 * numbers. Row i of either list stands for row i of its rules, so rows are inserted once in the
 * constructor and only rewritten afterwards. Button presses read the selection from the list, let
 * the rules work on it and copy the outcome back to the list. Check-box clicks go straight into
 * the caller's rules, whereas the page works on a copy that is assigned back after OK. Both
 * windows hold their rules by reference, so the rules must outlive them.
 */
#include "logistics/ui/match_select_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// firstExtra: room for the check box beside the first column's text.
wxListCtrl* MakeList(wxWindow* parent, int id, const std::vector<CSelectColumn>& columns,
                     int height, int firstExtra = 0) {
  // The summed column widths are stretched by a quarter and 40 is added as spare room. The six
  // match columns give 40+30+30+30+140+140 = 410, with 24 for the check box 434, and 434 * 5 / 4 +
  // 40 = 582 before FromDIP.
  int width = firstExtra;
  for (const CSelectColumn& c : columns) width += c.width;
  auto* list = new wxListCtrl(parent, id, wxDefaultPosition,
                              parent->FromDIP(wxSize(width * 5 / 4 + 40, height)),
                              wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  for (const CSelectColumn& c : columns) {
    // The count is zero only before the first append, so the check-box room goes to column 0
    // alone: an ID column of 40 becomes 40 * 5 / 4 + 24 = 74.
    const int extra = list->GetColumnCount() == 0 ? firstExtra : 0;
    list->AppendColumn(
        ToWx(c.title),
        c.align == CSelectColumn::Align::Right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
        parent->FromDIP(c.width * 5 / 4 + extra));
  }
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CCheckPanel

CCheckPanel::CCheckPanel(wxWindow* parent, CCheckPanelRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CCheckPanelRules::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(CCheckPanelRules::kListBox));
  m_list = MakeList(box->GetStaticBox(), kIdList, m_rules.Columns(), 380, 24);
  m_list->EnableCheckBoxes(true);
  box->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  // The gap is the space below the button; the larger value of 16 sets apart the groups for
  // closing, selecting and checking.
  auto add = [this, buttons](int id, const char* text, int gap) {
    auto* b = new wxButton(this, id, ToWx(text));
    buttons->Add(b, 0, wxEXPAND | wxBOTTOM, gap);
    return b;
  };
  add(wxID_OK, "Conferma", 4)->SetDefault();
  add(wxID_CANCEL, "Annulla", 16);
  add(kIdSelectAll, "Selez. tutto", 4);
  add(kIdInvert, "Inverti selez.", 16);
  add(kIdCheck, "Spunta", 4);
  add(kIdUncheck, "Togli spunta", 4);
  add(kIdToggle, "Comm. spunta", 4);
  top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 14);
  SetSizerAndFit(top);

  // Inserting in entry order makes the row index equal to the entry index, which OnChecked,
  // ShowChecks and PressCheck rely on. A row without texts still gets an empty item, so the
  // numbering has no holes.
  for (int i = 0; i < m_rules.GetCount(); ++i) {
    const std::vector<std::string> texts = m_rules.RowTexts(i);
    m_list->InsertItem(i, ToWx(texts.empty() ? std::string() : texts.front()));
    for (size_t c = 1; c < texts.size(); ++c)
      m_list->SetItem(i, static_cast<int>(c), ToWx(texts[c]));
  }
  ShowChecks();

  m_list->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { OnChecked(e, true); });
  m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { OnChecked(e, false); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressConfirm(); }, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressSelectAll(); }, kIdSelectAll);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressInvert(); }, kIdInvert);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressCheck(CCheckPanelRules::CheckAction::Check); },
      kIdCheck);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressCheck(CCheckPanelRules::CheckAction::Uncheck); },
      kIdUncheck);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressCheck(CCheckPanelRules::CheckAction::Toggle); },
      kIdToggle);
  CentreOnParent();
}

// Brings the list in line with the rules, never the other way round. Only differing rows are
// touched, which spares needless check events; those that do arrive at OnChecked write back the
// value the rules already hold.
void CCheckPanel::ShowChecks() {
  for (int i = 0; i < m_rules.GetCount(); ++i) {
    if (m_list->IsItemChecked(i) != m_rules.IsChecked(i))
      m_list->CheckItem(i, m_rules.IsChecked(i));
  }
}

void CCheckPanel::OnChecked(wxListEvent& event, bool checked) {
  m_rules.SetChecked(static_cast<int>(event.GetIndex()), checked);
}

std::vector<bool> CCheckPanel::Selection() const {
  // Sized by the list's own item count, so the flags line up with the rows and an empty list gives
  // an empty vector.
  std::vector<bool> selection(static_cast<size_t>(m_list->GetItemCount()));
  for (size_t i = 0; i < selection.size(); ++i)
    selection[i] = m_list->GetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED) != 0;
  return selection;
}

void CCheckPanel::SetSelection(const std::vector<bool>& selection) {
  std::vector<int> flags(selection.size());
  for (size_t i = 0; i < selection.size(); ++i) flags[i] = selection[i] ? 1 : 0;
  bool any = false;
  for (int f : flags) any = any || f != 0;
  // A selection without any set flag, an empty vector included, takes its own path with index -1
  // in place of a row.
  if (!any) {
    ListCtrlSelectItem(m_list, -1);
  } else {
    ListCtrlSelectItems(m_list, flags);
  }
  // Selection mark and visibility go to the first selected row.
  const int first = ListCtrlGetFirstSelected(m_list);
  if (first >= 0) {
    m_list->SetItemState(first, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(first);
  }
  // A press on one of the buttons moves the keyboard focus there; giving it back lets the arrow
  // keys go on working on the rows.
  m_list->SetFocus();
}

void CCheckPanel::PressSelectAll() { SetSelection(CCheckPanelRules::SelectAll(Selection())); }

void CCheckPanel::PressInvert() { SetSelection(CCheckPanelRules::InvertSelection(Selection())); }

// The selection is taken first and put back last, so several actions can follow each other on the
// same rows. Toggling rows 0 and 2 when only row 0 is checked leaves row 0 unchecked and row 2
// checked.
void CCheckPanel::PressCheck(CCheckPanelRules::CheckAction action) {
  const std::vector<bool> selection = Selection();
  m_rules.ApplyToSelection(selection, action);
  ShowChecks();
  SetSelection(selection);
}

bool CCheckPanel::PressConfirm() {
  // EndModal may only be called while the dialog runs modally; when it was merely shown, the
  // return code is set and the window hidden by hand. No checks are copied here because the rules
  // already hold them.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

// The rules are edited in place while the panel is open, so false does not mean that they are
// unchanged; a caller that needs the former checks must keep its own copy.
bool RunCheckPanel(wxWindow* parent, CCheckPanelRules& rules) {
  CCheckPanel panel(parent, rules);
  return panel.ShowModal() == wxID_OK;
}

// ---------------------------------------------------------------------------------------------
// CTavAdvGironiDistrib

CTavAdvGironiDistrib::CTavAdvGironiDistrib(CPropertySheet* sheet, CTavAdvGironiDistribRules& rules)
    : CPropertyPage(sheet, CTavAdvGironiDistribRules::kCaption), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(CTavAdvGironiDistribRules::kListBox));
  m_list = MakeList(box->GetStaticBox(), kIdList, CTavAdvGironiDistribRules::Columns(), 250);
  box->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* modify = new wxButton(box->GetStaticBox(), kIdModify, ToWx("Modifica n. tavoli"));
  auto* restore = new wxButton(box->GetStaticBox(), kIdDefault, ToWx("Default"));
  buttons->Add(modify, 0, wxRIGHT, 8);
  buttons->Add(restore, 0);
  box->Add(buttons, 0, wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  auto* note = new wxStaticText(this, wxID_ANY, ToWx(CTavAdvGironiDistribRules::kExplanation));
  note->Wrap(FromDIP(360));
  top->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);

  for (int row = 0; row < m_rules.GetRowCount(); ++row) {
    // The item must exist before FillRow can set its texts, column 0 included.
    m_list->InsertItem(row, wxString());
    FillRow(row);
  }
  modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressModify(); });
  // Activation is a double click or Enter on a row, so both do the same as the modify button.
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { PressModify(); });
  restore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressDefault(); });
}

// Rewrites a whole row from the rules, both at construction and after a change. For a row out of
// range RowTexts gives no texts and nothing is written.
void CTavAdvGironiDistrib::FillRow(int row) {
  const std::vector<std::string> texts = m_rules.RowTexts(row);
  for (size_t c = 0; c < texts.size(); ++c)
    m_list->SetItem(row, static_cast<int>(c), ToWx(texts[c]));
}

void CTavAdvGironiDistrib::PressModify() {
  // Without a selection the row is negative; it is passed on regardless, since Modify itself tells
  // the user and returns false.
  const int row = ListCtrlGetFirstSelected(m_list);
  if (m_rules.Modify(row)) FillRow(row);
}

void CTavAdvGironiDistrib::PressDefault() {
  m_rules.Restore();
  for (int row = 0; row < m_rules.GetRowCount(); ++row) FillRow(row);
}

bool RunDistributionSheet(wxWindow* parent, CTavAdvGironiDistribRules& rules) {
  // The page edits a copy; OK hands it back.
  CTavAdvGironiDistribRules copy(rules.GetTable());
  // The copy is declared before the sheet and so destroyed after it, which the page needs because
  // it keeps a reference to the copy.
  CPropertySheet sheet(parent, CTavAdvGironiDistribRules::kSheetCaption, false);
  sheet.AddPage(new CTavAdvGironiDistrib(&sheet, copy));
  sheet.Finish();
  if (sheet.ShowModal() != wxID_OK) return false;
  // Only the caller's object changes here; writing the table to the profile is a separate step,
  // SaveCaseTab.
  rules = copy;
  return true;
}

}  // namespace qorn
