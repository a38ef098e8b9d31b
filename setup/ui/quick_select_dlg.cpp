/*
 * Shows the rows held by CGaraSelRapidaRules and passes the user's actions back to them. Filters,
 * the sort buttons and the check box for deprecated competitions follow one path: change the
 * rules, then let ShowList rebuild the list from them. The dialog keeps no copy of the rows or the
 * sort state. OK and a double click both end in PressOk, where the rules decide whether the
 * selected row is accepted.
 */
#include "setup/ui/quick_select_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

wxChoice* FilterCombo(wxWindow* parent, const std::vector<std::string>& rows) {
  auto* combo = new wxChoice(parent, wxID_ANY);
  for (const std::string& r : rows) combo->Append(ToWx(r));
  // A new wxChoice has no selection; starting on row 0 gives OnFilterChanged a real row for the
  // combos the user has not touched.
  combo->SetSelection(0);
  return combo;
}

}  // namespace

// m_rules is a reference to the caller's object, which must outlive the dialog and carries the
// result after it closes.
CGaraSelRapidaDlg::CGaraSelRapidaDlg(wxWindow* parent, CGaraSelRapidaRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CGaraSelRapidaRules::kTitle), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  // Open comes before the controls because the check box and the first ShowList read the state of
  // the rules.
  m_rules.Open();
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* filters = new wxFlexGridSizer(4, 4, 6);
  m_kind = FilterCombo(this, CGaraSelRapidaRules::KindRows());
  m_sex = FilterCombo(this, CGaraSelRapidaRules::SexRows());
  m_sector = FilterCombo(this, CGaraSelRapidaRules::SectorRows());
  m_category = FilterCombo(this, CGaraSelRapidaRules::CategoryRows());
  filters->Add(new wxStaticText(this, wxID_ANY, ToWx("Numero giocatori")), 0,
               wxALIGN_CENTER_VERTICAL);
  filters->Add(m_kind, 1, wxEXPAND);
  filters->Add(new wxStaticText(this, wxID_ANY, ToWx("Sesso")), 0, wxALIGN_CENTER_VERTICAL);
  filters->Add(m_sex, 1, wxEXPAND);
  filters->Add(new wxStaticText(this, wxID_ANY, ToWx("Settore")), 0, wxALIGN_CENTER_VERTICAL);
  filters->Add(m_sector, 1, wxEXPAND);
  filters->Add(new wxStaticText(this, wxID_ANY, ToWx("Categoria")), 0, wxALIGN_CENTER_VERTICAL);
  filters->Add(m_category, 1, wxEXPAND);
  top->Add(filters, 0, wxALL, 8);

  m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(820, 360)),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  // Widths and formats are matched to the titles by position, so a new column needs an entry in
  // both arrays.
  const int widths[CGaraSelRapidaRules::kColumnCount] = {30, 190, 40, 30, 30, 85, 50, 40, 40};
  const wxListColumnFormat formats[CGaraSelRapidaRules::kColumnCount] = {
      wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_LEFT,   wxLIST_FORMAT_LEFT,
      wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_CENTRE, wxLIST_FORMAT_RIGHT,
      wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT,  wxLIST_FORMAT_RIGHT};
  const auto& titles = CGaraSelRapidaRules::ColumnTitles();
  for (size_t c = 0; c < titles.size(); ++c) {
    // Widths are scaled by one and a half in integer arithmetic before the DPI conversion: 190
    // becomes 285, and 85 becomes 127.
    m_list->AppendColumn(ToWx(titles[c]), formats[c], FromDIP(widths[c] * 3 / 2));
  }
  top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* sortRow = new wxBoxSizer(wxHORIZONTAL);
  m_deprecated = new wxCheckBox(this, wxID_ANY, ToWx("Mostra gare deprecate"));
  m_deprecated->SetValue(m_rules.ShowDeprecated());
  auto* prev = new wxButton(this, wxID_ANY, ToWx("Prev"));
  auto* next = new wxButton(this, wxID_ANY, ToWx("Next"));
  m_caption =
      new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(200, -1)));
  sortRow->Add(m_deprecated, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
  sortRow->Add(prev, 0, wxRIGHT, 4);
  sortRow->Add(next, 0, wxRIGHT, 8);
  sortRow->Add(m_caption, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(sortRow, 0, wxEXPAND | wxALL, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);

  for (wxChoice* combo : {m_kind, m_sex, m_sector, m_category}) {
    combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFilterChanged(); });
  }
  prev->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressPrev(); });
  next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressNext(); });
  m_deprecated->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // The selected row is read before ShowList empties the list, while its index still refers to
    // the rows on screen.
    m_rules.SetShowDeprecated(m_deprecated->GetValue(), ListCtrlGetFirstSelected(m_list));
    ShowList();
  });
  // The handler does not skip the event, so the standard wxID_OK handling does not close the
  // dialog when PressOk refuses.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { PressOk(); });
  ShowList();
}

// Hands over the four filters together and refreshes once, so no list is built from a half-updated
// set of filters.
void CGaraSelRapidaDlg::OnFilterChanged() {
  m_rules.SetKindRow(m_kind->GetSelection());
  m_rules.SetSexRow(m_sex->GetSelection());
  m_rules.SetSectorRow(m_sector->GetSelection());
  m_rules.SetCategoryRow(m_category->GetSelection());
  m_rules.Refresh();
  ShowList();
}

void CGaraSelRapidaDlg::PressNext() {
  m_rules.Next();
  ShowList();
}

void CGaraSelRapidaDlg::PressPrev() {
  m_rules.Prev();
  ShowList();
}

// Rebuilds the list from the rules, in their row order, so a list index is also an index into
// Rows().
void CGaraSelRapidaDlg::ShowList() {
  {
    // Holds back repainting until the end of this block, which avoids flicker while the rows are
    // removed and inserted one by one.
    wxWindowUpdateLocker frozen(m_list);
    m_list->DeleteAllItems();
    const auto& rows = m_rules.Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
      long item = m_list->InsertItem(static_cast<long>(r),
                                     ToWx(rows[r].cells[CGaraSelRapidaRules::kNumberColumn]));
      // InsertItem has already filled the first cell, so the loop starts at the column after it.
      for (size_t c = CGaraSelRapidaRules::kNumberColumn + 1; c < rows[r].cells.size(); ++c) {
        m_list->SetItem(item, static_cast<int>(c), ToWx(rows[r].cells[c]));
      }
      m_list->SetItemData(item, rows[r].id);
      m_list->SetItemTextColour(item, rows[r].deprecated ? wxColour(224, 0, 0) : *wxBLACK);
    }
  }
  // DeleteAllItems dropped the selection, so it is restored from the rules after the rows are
  // back.
  ListCtrlSelectItem(m_list, m_rules.SelectedRow());
  m_caption->SetLabel(ToWx(m_rules.SortCaption()));
}

bool CGaraSelRapidaDlg::PressOk() {
  // When the rules refuse the selection, the dialog stays open and the user can pick another row.
  if (!m_rules.Confirm(ListCtrlGetFirstSelected(m_list))) return false;
  // EndModal is valid only while ShowModal is running; a dialog used without it gets the same
  // return code and is hidden instead.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

}  // namespace qorn
