/*
 * Shows a ranking in which the rows to be entered into another competition are marked, while the
 * decisions stay in a CIscAutoRules held by reference. A change of limit or order goes to the
 * rules, and ShowList then rebuilds the list from them; a tick updates one row, and a new target
 * only the count label. The fee box is read when OK is pressed. AutoEnterWinners passes the dialog
 * as a callback to RunAutoEnterWinners, which learns from its result whether OK was chosen.
 */
#include "setup/ui/auto_entry_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "foundation/scope_exit.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The row marks: a filled green disc for a row to be entered, a grey ring for a row left out.
wxBitmap RowMark(bool entered, int size) {
  wxBitmap bitmap(size, size);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  if (entered) {
    dc.SetBrush(wxBrush(wxColour(0, 160, 0)));
    dc.SetPen(wxPen(wxColour(0, 110, 0)));
  } else {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(168, 168, 168), 2));
  }
  // A size of 16 gives centre 8 and radius 5, which leaves a margin for the pen, 2 wide on the
  // grey ring.
  dc.DrawCircle(size / 2, size / 2, size / 2 - 3);
  // The bitmap must leave the device context before it is handed out; while selected it can't be
  // used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

}  // namespace

CIscAuto::CIscAuto(wxWindow* parent, CIscAutoRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CIscAutoRules::kTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  // The rules are opened before the rows, selections and column title are read from them.
  m_rules.Open();
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  m_target = new wxChoice(this, wxID_ANY);
  for (const std::string& row : m_rules.TargetRows()) m_target->Append(ToWx(row));
  // With no target rows there is no valid index to select, so the choice stays blank.
  if (!m_rules.TargetRows().empty()) m_target->SetSelection(m_rules.TargetRow());
  grid->Add(new wxStaticText(this, wxID_ANY, ToWx("Gara a cui iscrivere i giocatori")), 0,
            wxALIGN_CENTER_VERTICAL);
  grid->Add(m_target, 1, wxEXPAND);
  m_limit = new wxChoice(this, wxID_ANY);
  for (const std::string& row : m_rules.LimitRows()) m_limit->Append(ToWx(row));
  m_limit->SetSelection(m_rules.LimitRow());
  grid->Add(new wxStaticText(this, wxID_ANY, ToWx("Iscrivi...")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_limit, 1, wxEXPAND);
  m_order = new wxChoice(this, wxID_ANY);
  for (const std::string& row : CIscAutoRules::OrderRows()) m_order->Append(ToWx(row));
  m_order->SetSelection(m_rules.OrderComboRow());
  // Fills the label cell of the two-column grid, so that the order choice lands under the limit
  // choice.
  grid->AddSpacer(0);
  grid->Add(m_order, 1, wxEXPAND);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);

  auto* ranking = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Classifica"));
  m_list = new wxListCtrl(ranking->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                          FromDIP(wxSize(420, 300)),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  const int icon = FromDIP(16);
  // The order of adding fixes the image numbers: 0 for an entered row, 1 for one left out.
  // ShowList and onCheck use these numbers directly.
  m_icons = new wxImageList(icon, icon, false);
  m_icons->Add(RowMark(true, icon));
  m_icons->Add(RowMark(false, icon));
  m_list->SetImageList(m_icons, wxIMAGE_LIST_SMALL);
  m_list->InsertColumn(CIscAutoRules::kPositionColumn, ToWx("Pos"), wxLIST_FORMAT_LEFT,
                       FromDIP(80));
  m_list->InsertColumn(CIscAutoRules::kNameColumn, ToWx(m_rules.NameColumnTitle()),
                       wxLIST_FORMAT_LEFT, FromDIP(260));
  m_list->InsertColumn(CIscAutoRules::kPointsColumn, ToWx("Pts"), wxLIST_FORMAT_RIGHT, FromDIP(60));
  ranking->Add(m_list, 1, wxEXPAND | wxALL, 4);
  m_count = new wxStaticText(ranking->GetStaticBox(), wxID_ANY, ToWx("Info"));
  ranking->Add(m_count, 0, wxALL, 4);
  top->Add(ranking, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_noFee = new wxCheckBox(this, wxID_ANY, ToWx("Non addebitare quota di iscrizione"));
  m_noFee->SetValue(m_rules.NoEntryFee());
  top->Add(m_noFee, 0, wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("OK"));
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  // The rules get the new row first, because ShowList reads the list back from them.
  m_limit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.SetLimitRow(m_limit->GetSelection());
    ShowList();
  });
  m_order->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.SetOrderRow(m_order->GetSelection());
    ShowList();
  });
  m_target->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.SetTargetRow(m_target->GetSelection());
    m_count->SetLabel(ToWx(m_rules.CountLabel()));
  });
  auto onCheck = [this](wxListEvent& event) {
    // CheckItem in ShowList raises these same events; without this return a refill would be
    // written back as manual ticks.
    if (m_filling) return;
    const int row = static_cast<int>(event.GetIndex());
    m_rules.SetManualCheck(row, m_list->IsItemChecked(row));
    // The mark is taken from the rules after the tick is stored, so it shows their verdict and not
    // the box itself.
    m_list->SetItemImage(row, m_rules.ListRows()[static_cast<size_t>(row)].entered ? 0 : 1);
    m_count->SetLabel(ToWx(m_rules.CountLabel()));
  };
  m_list->Bind(wxEVT_LIST_ITEM_CHECKED, onCheck);
  m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, onCheck);
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  ShowList();
}

// SetImageList leaves the image list with its creator, so it is deleted here.
CIscAuto::~CIscAuto() { delete m_icons; }

void CIscAuto::ShowList() {
  // The check events of the filling are not the person's. The flag and the freeze go however the
  // filling ends.
  ScopedValue<bool> filling(m_filling, true);
  {
    wxWindowUpdateLocker frozen(m_list);
    m_list->DeleteAllItems();
    m_list->EnableCheckBoxes(m_rules.ManualMode());
    const auto& rows = m_rules.ListRows();
    for (size_t r = 0; r < rows.size(); ++r) {
      // Row r goes in at index r, so a list index is also an index into ListRows; onCheck depends
      // on that, and sorting the control would break it.
      long item =
          m_list->InsertItem(static_cast<long>(r), ToWx(rows[r].position), rows[r].entered ? 0 : 1);
      m_list->SetItem(item, CIscAutoRules::kNameColumn, ToWx(rows[r].name));
      m_list->SetItem(item, CIscAutoRules::kPointsColumn, ToWx(rows[r].points));
      m_list->SetItemTextColour(item, rows[r].entered ? *wxBLACK : wxColour(168, 168, 168));
      // The candidate is read only in manual mode. The tick shows the choice by hand, whereas mark
      // and colour show whether the row is entered.
      if (m_rules.ManualMode()) m_list->CheckItem(item, rows[r].candidate->selectedByHand);
    }
  }
  m_count->SetLabel(ToWx(m_rules.CountLabel()));
}

bool CIscAuto::PressOk() {
  // The other choices reached the rules as they were made, even if the dialog is later cancelled.
  m_rules.SetNoEntryFee(m_noFee->GetValue());
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

int AutoEnterWinners(wxWindow* parent, CQornDoc& doc) {
  return RunAutoEnterWinners(doc, [parent](CIscAutoRules& rules) {
    CIscAuto dlg(parent, rules);
    return dlg.ShowModal() == wxID_OK;
  });
}

}  // namespace qorn
