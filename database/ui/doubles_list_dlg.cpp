/*
 * Shows the collected pairs and turns the selected rows into the chosen ones. The dialog is itself
 * the walker, so the walk runs on it after construction and before FillPairList, which reads the
 * result left behind. Rows are inserted in the order of that result, and OnConfirm relies on this
 * when it passes row numbers to ConfirmDoublesChoice.
 */
#include "database/ui/doubles_list_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/colors.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

CListaDoppiDlg::CListaDoppiDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kDoublesCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(kDoublesGroup));
  int width = 0;
  for (const CDoublesColumn& column : kDoublesColumns) width += FromDIP(column.width);
  // The columns add up to 730 design pixels, so with the 24 extra the list asks for 754, under the
  // cap of 780.
  list_ = new wxListCtrl(box->GetStaticBox(), 1356, wxDefaultPosition,
                         wxSize(std::min(width + FromDIP(24), FromDIP(780)), FromDIP(320)),
                         wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  for (int c = 0; c < kDoublesColumnCount; ++c) {
    list_->InsertColumn(c, ToWx(kDoublesColumns[c].title), wxLIST_FORMAT_LEFT,
                        FromDIP(kDoublesColumns[c].width));
  }
  box->Add(list_, 1, wxEXPAND | wxALL, FromDIP(4));
  box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, ToWx(kDoublesNote)), 0,
           wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(4));

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("Iscrivi"));
  buttons->Add(ok, 0, wxRIGHT, FromDIP(6));
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")));
  ok->SetDefault();

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(box, 1, wxEXPAND | wxALL, FromDIP(8));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
  SetSizerAndFit(top);
  // The handler does not call Skip, so the stock wxDialog handling of OK, which would close the
  // dialog, does not run and OnConfirm decides.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); }, wxID_OK);
  CentreOnParent();
}

void CListaDoppiDlg::FillPairList() {
  list_->DeleteAllItems();
  long index = 0;
  for (const CListaDoppi::Entry& entry : GetResult()) {
    // Inserting the row also fills column 0, so the loop below starts at the next column.
    const long item =
        list_->InsertItem(index++, ToWx(DoublesCellText(*entry.pair, kDoublesIdColumn)));
    for (int c = kDoublesIdColumn + 1; c < kDoublesColumnCount; ++c) {
      list_->SetItem(item, c, ToWx(DoublesCellText(*entry.pair, c)));
    }
    list_->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(entry.pair));
    if (entry.inTarget) list_->SetItemTextColour(item, ToWxColour(kDoublesEnteredColour));
  }
}

void CListaDoppiDlg::OnConfirm() {
  std::vector<CListSelection> selection;
  ListCtrlGetSelection(list_, &selection);
  std::vector<int> rows;
  for (const CListSelection& s : selection) rows.push_back(s.item);
  // On a refusal the dialog stays open with chosen_ empty and the selection can be changed. An
  // empty selection is accepted and closes with no pairs.
  if (ConfirmDoublesChoice(GetResult(), rows, &chosen_)) EndModal(wxID_OK);
}

}  // namespace qorn
