/*
 * Builds the meeting sheet, moves values between its controls and the rules, and applies the
 * result to the document after OK. CMeetingSheet owns the general values and the competition
 * rules, and its pages work on them by reference. The general texts wait in CManGeneralValues
 * until Apply, whereas a competition added, changed or deleted on its page alters the meeting at
 * once. The dependency page redraws itself from its rules after each user action.
 * ShowMeetingDetails runs it all: build, set the viewer, show modally, then Apply, which runs the
 * added pages' stores before the sheet's own values.
 */
#include "setup/ui/meeting_pages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/scope_exit.h"
#include "model/gare.h"
#include "setup/ui/competition_dlg.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Splits 0xRRGGBB by hand because wxColour's own integer form has red and blue the other way
// round. 0x00D000 gives red 0, green 208, blue 0.
wxColour ToColour(uint32_t rgb) {
  return wxColour(static_cast<unsigned char>((rgb >> 16) & 0xFF),
                  static_cast<unsigned char>((rgb >> 8) & 0xFF),
                  static_cast<unsigned char>(rgb & 0xFF));
}

// Enter in a multi-line edit of a page inserts a line break instead of closing the sheet.
void KeepEnterInEdit(wxTextCtrl* edit) {
  edit->Bind(wxEVT_KEY_DOWN, [edit](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
      long from = 0;
      long to = 0;
      edit->GetSelection(&from, &to);
      // Collapsing the selection to its start keeps WriteText from replacing the selected text;
      // the line break goes in before it.
      edit->SetSelection(from, from);
      edit->WriteText("\n");
      edit->ShowPosition(edit->GetInsertionPoint());
      // Returning without Skip consumes the key, so it does not travel on to the sheet's default
      // button.
      return;
    }
    // Other keys must be skipped, or the edit would receive no typing at all.
    event.Skip();
  });
}

}  // namespace

// ---- Generale ----

CManGeneral::CManGeneral(CPropertySheet* sheet, CManGeneralValues& values)
    : CPropertyPage(sheet, kTitle), m_values(values) {
  using V = CManGeneralValues;
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* logistics = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Logistica"));
  wxWindow* box = logistics->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  // Adds one label and edit pair to the two-column grid, so the order of the calls below is the
  // order of the rows on the page. The length limit is set on the control, which stops longer
  // typing there.
  auto edit = [&](const char* label, int maxLength) {
    grid->Add(new wxStaticText(box, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* e =
        new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(320, -1)));
    e->SetMaxLength(static_cast<unsigned long>(maxLength));
    grid->Add(e, 1, wxEXPAND);
    return e;
  };
  m_name = edit("Nome manifestazione", V::kMaxName);
  m_organiser = edit("Ente organizzativo", V::kMaxOrganiser);
  m_place = edit("Luogo", V::kMaxPlace);
  m_date = edit("Data", V::kMaxDate);
  m_code = edit("Codice", V::kMaxCode);
  logistics->Add(grid, 0, wxEXPAND | wxALL, 4);
  top->Add(logistics, 0, wxEXPAND | wxALL, 8);
  auto* notes = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Note libere"));
  m_notes = new wxTextCtrl(notes->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                           FromDIP(wxSize(-1, 100)), wxTE_MULTILINE);
  notes->Add(m_notes, 1, wxEXPAND | wxALL, 4);
  top->Add(notes, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  KeepEnterInEdit(m_notes);
  SetSizer(top);
}

// ChangeValue, unlike SetValue, sends no text event, so filling the page is not mistaken for
// typing.
bool CManGeneral::TransferDataToWindow() {
  m_code->ChangeValue(ToWx(m_values.code));
  m_date->ChangeValue(ToWx(m_values.date));
  m_organiser->ChangeValue(ToWx(m_values.organiser));
  m_place->ChangeValue(ToWx(m_values.place));
  m_name->ChangeValue(ToWx(m_values.name));
  m_notes->ChangeValue(ToWx(m_values.notes));
  return true;
}

// Also runs through OnKillActive when the page is left. It writes to the sheet's
// CManGeneralValues, not to the meeting, so a cancelled sheet drops these texts. The result is
// true in any case, so this page does not hold the user back.
bool CManGeneral::TransferDataFromWindow() {
  m_values.code = FromWx(m_code->GetValue());
  m_values.date = FromWx(m_date->GetValue());
  m_values.organiser = FromWx(m_organiser->GetValue());
  m_values.place = FromWx(m_place->GetValue());
  m_values.name = FromWx(m_name->GetValue());
  m_values.notes = FromWx(m_notes->GetValue());
  return true;
}

// ---- Gare ----

class CGaraListCtrl : public wxListCtrl {
 public:
  // The wxLC_VIRTUAL style means the control stores no texts: it asks OnGetItemText and
  // OnGetItemAttr for the rows it draws, and m_rows is the sole source of both.
  CGaraListCtrl(wxWindow* parent, const wxSize& size)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, size,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES) {}

  void SetRows(std::vector<CGaraDefRules::Row> rows) {
    // The rows are replaced before the count is announced, so that a request for a row finds the
    // new data.
    m_rows = std::move(rows);
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
  }
  // Replaces and redraws a single row; the count and the selection stay as they are. An index
  // outside the list is ignored.
  void SetRow(int index, CGaraDefRules::Row row) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    m_rows[static_cast<size_t>(index)] = std::move(row);
    RefreshItem(index);
  }
  uint32_t Colour(int index) const {
    // An index outside the rows gives 0, which is black, the same colour as a status without one
    // of its own.
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return 0;
    return CGaraDefRules::StatusColour(m_rows[static_cast<size_t>(index)].status);
  }

 protected:
  wxString OnGetItemText(long item, long column) const override {
    // Rows and columns out of range give an empty text; this also covers a Row whose cells are
    // empty because no competition was found.
    if (item < 0 || item >= static_cast<long>(m_rows.size())) return wxString();
    const std::vector<std::string>& cells = m_rows[static_cast<size_t>(item)].cells;
    return column >= 0 && column < static_cast<long>(cells.size())
               ? ToWx(cells[static_cast<size_t>(column)])
               : wxString();
  }
  wxItemAttr* OnGetItemAttr(long item) const override {
    // One attribute object serves all rows and is recoloured at each request. It is a mutable
    // member because the control receives a pointer to it from a const method and does not take
    // ownership.
    m_attr.SetTextColour(ToColour(Colour(static_cast<int>(item))));
    return &m_attr;
  }

 private:
  std::vector<CGaraDefRules::Row> m_rows;
  mutable wxItemAttr m_attr;
};

CGaraDef::CGaraDef(CPropertySheet* sheet, CGaraDefRules& rules)
    : CPropertyPage(sheet, kTitle), m_rules(rules) {
  // The default runner opens the real competition dialog modally over this page; true means it
  // ended with OK and its rules hold the values to store.
  m_run = [this](CDettagliGaraRules& dialogRules) {
    CDettagliGara dlg(this, dialogRules);
    return dlg.ShowModal() == wxID_OK;
  };
  auto* top = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Definizione Gare"));
  wxWindow* box = top->GetStaticBox();
  m_list = new CGaraListCtrl(box, FromDIP(wxSize(520, 300)));
  const int widths[CGaraDefRules::kColumnCount] = {40, 230, 100, 130};
  const auto& titles = CGaraDefRules::ColumnTitles();
  for (size_t c = 0; c < titles.size(); ++c) {
    // widths is indexed by the title's position, so a new column needs a title and a width at the
    // same place.
    m_list->AppendColumn(ToWx(titles[c]), wxLIST_FORMAT_LEFT, FromDIP(widths[c]));
  }
  top->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* add = new wxButton(box, wxID_ANY, ToWx("Nuova gara"));
  auto* modify = new wxButton(box, wxID_ANY, ToWx("Modifica gara"));
  auto* remove = new wxButton(box, wxID_ANY, ToWx("Elimina gara"));
  buttons->Add(add, 0, wxRIGHT, 8);
  buttons->Add(modify, 0, wxRIGHT, 8);
  buttons->Add(remove, 0);
  top->Add(buttons, 0, wxALL, 4);
  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressNew(); });
  modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressModify(); });
  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressDelete(); });
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { PressModify(); });
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(top, 1, wxEXPAND | wxALL, 8);
  SetSizer(outer);
}

bool CGaraDef::TransferDataToWindow() {
  FillList();
  return true;
}

wxListCtrl* CGaraDef::List() const { return m_list; }

uint32_t CGaraDef::RowColour(int row) const { return m_list->Colour(row); }

void CGaraDef::FillList() { m_list->SetRows(m_rules.Rows()); }

// Refreshes one row from the rules without rebuilding the list, which is enough when a competition
// keeps its position.
void CGaraDef::ShowRow(int index) { m_list->SetRow(index, m_rules.RowOf(index)); }

void CGaraDef::PressNew() {
  if (!m_rules.NewGara(m_run)) return;
  FillList();
  // The new competition is already in the meeting and cancelling the sheet does not take it out
  // again, hence the change to the Cancel button.
  CancelToClose();
}

void CGaraDef::PressModify() {
  const int row = ListCtrlGetFirstSelected(m_list);
  // The runner is wrapped so that CancelToClose is called as soon as the dialog is accepted,
  // before ModifyGara stores the values and possibly asks about entry fees. A cancelled dialog
  // leaves the button alone.
  if (!m_rules.ModifyGara(row, [this](CDettagliGaraRules& r) {
        const bool ok = m_run(r);
        if (ok) CancelToClose();
        return ok;
      })) {
    return;
  }
  ShowRow(row);
}

void CGaraDef::PressDelete() {
  if (!m_rules.DeleteGara(ListCtrlGetFirstSelected(m_list))) return;
  CancelToClose();
  // The whole list is filled again because the first column is the position plus one: after row 2
  // of 5 is deleted, the former rows 3 to 5 show 2 to 4.
  FillList();
}

// ---- Dipendenze ----

CDependencesDlg::CDependencesDlg(CPropertySheet* sheet, CGare* gare, bool automatic)
    : CPropertyPage(sheet, CDependencesRules::kTitle),
      m_rules(gare, automatic, [this]() { CancelToClose(); }) {
  // The rules were given a callback to CancelToClose in the initialiser list, so they decide when
  // a change on this page can no longer be cancelled.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* dependent = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Gara dipendente"));
  m_combo = new wxChoice(dependent->GetStaticBox(), wxID_ANY);
  dependent->Add(m_combo, 0, wxEXPAND | wxALL, 4);
  top->Add(dependent, 0, wxEXPAND | wxALL, 8);
  auto* list = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Dipendenze"));
  m_list =
      new wxListCtrl(list->GetStaticBox(), wxID_ANY, wxDefaultPosition, FromDIP(wxSize(420, 220)),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  // Check boxes have to be enabled on the control before CheckItem has an effect in ShowRules.
  m_list->EnableCheckBoxes(true);
  m_list->InsertColumn(CDependencesRules::kNameColumn, ToWx("Nome"), wxLIST_FORMAT_LEFT,
                       FromDIP(270));
  m_list->InsertColumn(CDependencesRules::kDateColumn, ToWx("Data"), wxLIST_FORMAT_RIGHT,
                       FromDIP(120));
  list->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_auto = new wxCheckBox(this, wxID_ANY, ToWx("Calcola automaticamente le dipendenze"));
  top->Add(m_auto, 0, wxALL, 8);
  SetSizer(top);

  m_combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.SelectCombo(m_combo->GetSelection());
    ShowRules();
  });
  m_auto->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_rules.SetAutomatic(m_auto->GetValue());
    ShowRules();
  });
  auto onCheck = [this](wxListEvent& event) {
    // CheckItem in ShowRules sends the same events as a click. Without this guard filling the list
    // would count as ticking and would call ShowRules again from within itself.
    if (m_filling) return;
    const int row = static_cast<int>(event.GetIndex());
    // The state is read from the list rather than from the event type, so one handler serves both
    // ticking and unticking.
    m_rules.SetChecked(row, m_list->IsItemChecked(row));
    ShowRules();
  };
  m_list->Bind(wxEVT_LIST_ITEM_CHECKED, onCheck);
  m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, onCheck);
}

bool CDependencesDlg::TransferDataToWindow() {
  m_rules.Open();
  ShowRules();
  return true;
}

// Competitions may have been added, renamed or deleted on the page "Gare" since this page was last
// shown, so the controls are filled anew at each activation.
void CDependencesDlg::OnSetActive() {
  m_rules.OnSetActive();
  ShowRules();
}

// Redraws the page entirely from the rules; the controls hold no state of their own. Handlers
// therefore change the rules first and then call this.
void CDependencesDlg::ShowRules() {
  // Keeps m_filling set until the method returns, so that onCheck ignores the events caused here.
  ScopedValue<bool> filling(m_filling, true);
  m_auto->SetValue(m_rules.Automatic());
  m_combo->Clear();
  for (const std::string& row : m_rules.ComboRows()) m_combo->Append(ToWx(row));
  // Clear has dropped the selection; a negative row leaves the choice with none. SetSelection
  // sends no choice event, so SelectCombo is not called back.
  if (m_rules.ComboRow() >= 0) m_combo->SetSelection(m_rules.ComboRow());
  m_list->DeleteAllItems();
  const auto& rows = m_rules.ListRows();
  for (size_t r = 0; r < rows.size(); ++r) {
    long item = m_list->InsertItem(static_cast<long>(r), ToWx(rows[r].name));
    m_list->SetItem(item, CDependencesRules::kDateColumn, ToWx(rows[r].date));
    m_list->CheckItem(item, rows[r].checked);
  }
  // The toolkit draws a disabled list as an enabled one: its rows are greyed on the face colour,
  // so that nobody takes it for a list to tick.
  const bool listEnabled = m_rules.ListEnabled();
  m_list->SetBackgroundColour(
      wxSystemSettings::GetColour(listEnabled ? wxSYS_COLOUR_LISTBOX : wxSYS_COLOUR_BTNFACE));
  m_list->SetTextColour(
      wxSystemSettings::GetColour(listEnabled ? wxSYS_COLOUR_LISTBOXTEXT : wxSYS_COLOUR_GRAYTEXT));
  m_list->Enable(listEnabled);
  m_list->Refresh();
  m_combo->Enable(m_rules.ComboEnabled());
  m_auto->Enable(m_rules.BoxEnabled());
}

// ---- The sheet ----

CMeetingSheet::CMeetingSheet(wxWindow* parent, CQornDoc& doc,
                             const std::vector<MeetingSheetPageMaker>& more)
    : m_doc(doc), m_rules(&doc.Meeting().Gare()) {
  // The values must be loaded before the pages are filled, since CManGeneral shows them through a
  // reference. m_values and m_rules are also declared before m_sheet, so the sheet is destroyed
  // first and its pages do not outlive what they refer to.
  m_values.LoadFrom(doc.Meeting());
  m_sheet = std::make_unique<CPropertySheet>(parent, "Dettagli manifestazione", false);
  m_general = new CManGeneral(m_sheet.get(), m_values);
  m_sheet->AddPage(m_general);
  m_competitions = new CGaraDef(m_sheet.get(), m_rules);
  m_sheet->AddPage(m_competitions);
  m_dependencies = new CDependencesDlg(m_sheet.get(), &doc.Meeting().Gare(),
                                       doc.Meeting().GetAutoDependencies());
  m_sheet->AddPage(m_dependencies);
  m_export = new CExportPage(m_sheet.get(), &doc.Meeting(), doc.GetDatabase(), doc.GetClubs());
  m_sheet->AddPage(m_export);
  for (const MeetingSheetPageMaker& make : more) {
    // Calling an empty std::function throws, so empty makers are skipped; a page with nothing to
    // store may return an empty function, which is not kept.
    if (!make) continue;
    std::function<void()> store = make(*m_sheet, doc);
    if (store) m_stores.push_back(std::move(store));
  }
  m_sheet->Finish();
  m_sheet->CentreOnParent();
}

CMeetingSheet::~CMeetingSheet() = default;

int CMeetingSheet::Apply() {
  // The stores run first because ApplyMeetingSheet ends by updating the views, which then find the
  // added pages' values in the document too. The sheet still exists here, so a store may read its
  // page.
  for (const std::function<void()>& store : m_stores) store();
  return ApplyMeetingSheet(m_doc, m_values, m_dependencies->Automatic(), m_rules);
}

bool ShowMeetingDetails(wxWindow* parent, CQornDoc& doc, CExportPageRules::ChangesViewer viewer,
                        const std::vector<MeetingSheetPageMaker>& more) {
  CMeetingSheet sheet(parent, doc, more);
  sheet.Export()->SetChangesViewer(std::move(viewer));
  // Cancelling skips Apply, so general texts and added pages' values are dropped, but competitions
  // already created, changed or deleted stay so.
  if (sheet.Sheet().ShowModal() != wxID_OK) return false;
  sheet.Apply();
  return true;
}

}  // namespace qorn
