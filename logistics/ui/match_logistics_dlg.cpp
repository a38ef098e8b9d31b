/*
 * Builds two modal windows as thin views over rules objects that the caller owns: one edits the
 * table, day, start and duration of a single match, the other lists a whole plan and opens the
 * first on a chosen row. Each constructor reads its start values from the rules. After that,
 * button presses pass control texts or a row number to the rules, and the rules' boolean answer
 * decides whether the window closes or redraws. The dialogs keep only a reference, so the rules
 * must outlive them.
 */
#include "logistics/ui/match_logistics_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Ends the dialog with wxID_OK (also when it is shown without a modal loop, as in tests).
bool EndOk(wxDialog* dialog) {
  // EndModal is valid only inside a modal loop. Otherwise the return code is set by hand and the
  // window hidden, so GetReturnCode gives wxID_OK either way.
  if (dialog->IsModal()) {
    dialog->EndModal(wxID_OK);
  } else {
    dialog->SetReturnCode(wxID_OK);
    dialog->Hide();
  }
  return true;
}

// Controls placed in the frame take its GetStaticBox() as parent, not the dialog.
wxStaticBoxSizer* Frame(wxWindow* parent, const char* title, int orient = wxVERTICAL) {
  return new wxStaticBoxSizer(orient, parent, ToWx(title));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CLogisticaIncontro

CLogisticaIncontro::CLogisticaIncontro(wxWindow* parent, CLogisticaIncontroRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(rules.GetCaption())), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* players = Frame(this, "Giocatori");
  for (int side = 0; side < 2; ++side) {
    auto* name = new wxTextCtrl(players->GetStaticBox(), side == 0 ? kIdFirst : kIdSecond,
                                ToWx(m_rules.GetParticipant(side)), wxDefaultPosition,
                                FromDIP(wxSize(300, -1)), wxTE_READONLY);
    players->Add(name, 0, wxEXPAND | wxALL, 4);
  }
  top->Add(players, 0, wxEXPAND | wxALL, 8);

  auto* logistics = Frame(this, "Logistica/orari");
  wxWindow* box = logistics->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
  grid->AddGrowableCol(1);
  // A maxLength of 0 leaves the edit unlimited; the table and duration edits use this, and their
  // ranges are checked on OK.
  auto addEdit = [&](const char* label, int id, const std::string& text, size_t maxLength) {
    grid->Add(new wxStaticText(box, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(box, id, ToWx(text), wxDefaultPosition, FromDIP(wxSize(110, -1)));
    if (maxLength > 0) edit->SetMaxLength(maxLength);
    grid->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    return edit;
  };
  m_table = addEdit("Tavolo", kIdTable, m_rules.InitialTableText(), 0);
  m_date =
      addEdit("Data", kIdDate, m_rules.InitialDateText(), CLogisticaIncontroRules::kDateLength);
  m_time = addEdit("Ora", kIdTime, m_rules.InitialTimeText(), CLogisticaIncontroRules::kTimeLength);
  m_duration = addEdit("Durata (min.)", kIdDuration, m_rules.InitialDurationText(), 0);
  logistics->Add(grid, 0, wxEXPAND | wxALL, 6);
  m_validate = new wxCheckBox(box, kIdValidate, ToWx(CLogisticaIncontroRules::kValidateText));
  m_validate->SetValue(m_rules.GetValidate());
  logistics->Add(m_validate, 0, wxALL, 6);
  top->Add(logistics, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("OK"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);

  // SetValue sends no checkbox event, so the first enabling has to be done by hand, after the four
  // edits and the check exist.
  UpdateEnabling();
  m_validate->Bind(wxEVT_CHECKBOX,
                   [this](wxCommandEvent& event) { ToggleValidate(event.IsChecked()); });
  // Handling the event here without Skip() keeps wxDialog from closing by itself on OK, so a
  // refused entry leaves the window open. Cancel has no handler and takes the wxDialog default.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
  CentreOnParent();
}

void CLogisticaIncontro::ToggleValidate(bool on) {
  // After a real click the box already has this state; a direct call needs the line, because
  // UpdateEnabling reads the box.
  m_validate->SetValue(on);
  UpdateEnabling();
}

void CLogisticaIncontro::UpdateEnabling() {
  const bool on = m_validate->GetValue();
  // Disabled edits keep their texts, so checking the box again brings back what was typed.
  for (wxTextCtrl* edit : {m_time, m_date, m_table, m_duration}) edit->Enable(on);
}

bool CLogisticaIncontro::PressOk() {
  if (!m_rules.Accept(m_validate->GetValue(), FromWx(m_table->GetValue()),
                      FromWx(m_date->GetValue()), FromWx(m_time->GetValue()),
                      FromWx(m_duration->GetValue()))) {
    return false;
  }
  return EndOk(this);
}

bool RunMatchLogistics(wxWindow* parent, CTMatch* match, const CTMatch* previous) {
  CLogisticaIncontroRules rules;
  // The rules are declared before the dialog and so are destroyed after it, as its reference
  // requires.
  if (rules.LoadFromMatch(match, previous) != 1) return false;
  CLogisticaIncontro dialog(parent, rules);
  // Up to here only the rules have changed; leaving now keeps match as it was.
  if (dialog.ShowModal() != wxID_OK) return false;
  return rules.StoreToMatch(match) == 1;
}

// ---------------------------------------------------------------------------------------------
// CPreviwOrari

CPreviwOrari::CPreviwOrari(wxWindow* parent, CPreviwOrariRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CPreviwOrariRules::kCaption)), m_rules(rules) {
  // The default editor opens the single-match window as a child of this one. It captures this, so
  // it must not be called after the dialog is gone.
  m_editor = [this](CLogisticaIncontroRules& single) {
    CLogisticaIncontro dialog(this, single);
    return dialog.ShowModal() == wxID_OK;
  };
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* plan = Frame(this, "Pianificazione");
  const std::vector<CLogisticsColumn> columns = CPreviwOrariRules::Columns();
  int width = 0;
  // The column widths sum to 490, so the list asks for 490 * 5 / 4 + 24 = 636 units before DPI
  // scaling. The columns, each scaled and rounded down, take 610 of them.
  for (const CLogisticsColumn& c : columns) width += c.width;
  m_list = new wxListCtrl(plan->GetStaticBox(), kIdList, wxDefaultPosition,
                          FromDIP(wxSize(width * 5 / 4 + 24, 360)),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  for (const CLogisticsColumn& c : columns) {
    m_list->AppendColumn(
        ToWx(c.title),
        c.align == CLogisticsColumn::Align::Right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
        FromDIP(c.width * 5 / 4));
  }
  plan->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(plan, 1, wxEXPAND | wxALL, 8);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  auto* times = new wxFlexGridSizer(2, FromDIP(wxSize(8, 4)));
  times->Add(new wxStaticText(this, wxID_ANY, ToWx("Ora primo incontro:")));
  m_first = new wxStaticText(this, kIdFirstStart, ToWx(" - "), wxDefaultPosition,
                             FromDIP(wxSize(120, -1)));
  times->Add(m_first);
  times->Add(new wxStaticText(this, wxID_ANY, ToWx("Ora ultimo incontro:")));
  m_last = new wxStaticText(this, kIdLastStart, ToWx(" - "), wxDefaultPosition,
                            FromDIP(wxSize(120, -1)));
  times->Add(m_last);
  bottom->Add(times, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  auto* modify = new wxButton(this, kIdModify, ToWx("Modifica"));
  auto* accept = new wxButton(this, wxID_OK, ToWx("Accetta"));
  auto* refuse = new wxButton(this, wxID_CANCEL, ToWx("Rifiuta"));
  accept->SetDefault();
  bottom->Add(modify, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
  bottom->Add(accept, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  bottom->Add(refuse, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  // Needs the columns and both start labels, since it writes into all of them.
  FillList();
  modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressModify(); });
  // Activating a row, by double click or Enter, does the same as the modify button.
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { PressModify(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressAccept(); }, wxID_OK);
  CentreOnParent();
}

void CPreviwOrari::FillList() {
  m_list->DeleteAllItems();
  for (int row = 0; row < m_rules.GetCount(); ++row) {
    // InsertItem creates the row with its first text, and SetRowTexts then fills the other
    // columns. front() has a text to return because row is below GetCount().
    m_list->InsertItem(row, ToWx(m_rules.RowTexts(row).front()));
    SetRowTexts(row);
  }
  UpdateFirstLast();
}

// List row and plan index are the same number, and text c belongs to column c. Sorting or
// filtering the list control would break this link, on which PressModify also relies.
void CPreviwOrari::SetRowTexts(int row) {
  const std::vector<std::string> texts = m_rules.RowTexts(row);
  for (size_t c = 0; c < texts.size(); ++c) {
    m_list->SetItem(row, static_cast<int>(c), ToWx(texts[c]));
  }
}

void CPreviwOrari::UpdateFirstLast() {
  m_first->SetLabel(ToWx(m_rules.FirstStartText()));
  m_last->SetLabel(ToWx(m_rules.LastStartText()));
}

void CPreviwOrari::PressModify() {
  const int row = ListCtrlGetFirstSelected(m_list);
  // No selection is passed on as a negative row, and Modify tells the person. Only a true result
  // proves that row is valid and its copy was stored.
  if (!m_rules.Modify(row, m_editor)) return;
  SetRowTexts(row);
  // A new day or start on one row can change which match is first or last in the whole plan.
  UpdateFirstLast();
}

// Nothing is copied on accepting: edits went into the planned copies when each was confirmed.
bool CPreviwOrari::PressAccept() { return EndOk(this); }

// Edits made in the preview stay in rules after a refusal too, so the return value alone tells the
// caller whether to use the plan.
bool RunSchedulePreview(wxWindow* parent, CPreviwOrariRules& rules) {
  CPreviwOrari dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace qorn
