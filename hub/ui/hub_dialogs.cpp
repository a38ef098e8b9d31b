/*
 * Builds the two hub windows and connects their controls to the rules classes, which hold the
 * state and make the decisions. In the upload confirmation, the tick box changes the rules and
 * UpdateEnabling carries that to the controls; PressUpload closes the window only when the rules
 * accept the PIN. In the conflicts panel, Fill copies the rules' rows into the list, and a
 * selection goes through SelectRow to the details text.
 */
#include "hub/ui/hub_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "ui/wx_text.h"

namespace qorn {

// ---------------------------------------------------------------------------------------------
// Upload confirmation

CUploadManWarning::CUploadManWarning(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(CUploadManWarningRules::kTitle)) {
  using R = CUploadManWarningRules;
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_message = new wxStaticText(this, kIdMessage, wxEmptyString);
  top->Add(m_message, 0, wxEXPAND | wxALL, 10);

  m_confirm = new wxCheckBox(this, kIdConfirm, ToWx(R::kConfirmLabel));
  top->Add(m_confirm, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

  auto* pinRow = new wxBoxSizer(wxHORIZONTAL);
  pinRow->Add(new wxStaticText(this, wxID_ANY, ToWx(R::kPinLabel)), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  // Digits only, four at most, shown masked.
  m_pin = new wxTextCtrl(this, kIdPin, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(70, -1)),
                         wxTE_PASSWORD, wxTextValidator(wxFILTER_DIGITS));
  m_pin->SetMaxLength(R::kMaxPinLength);
  pinRow->Add(m_pin, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(pinRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  m_upload = new wxButton(this, wxID_OK, ToWx(R::kUploadLabel));
  buttons->Add(m_upload, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx(R::kCancelLabel)), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizer(top);
  // Makes the Escape key act as the cancel button.
  SetEscapeId(wxID_CANCEL);

  m_confirm->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_rules.confirmed = m_confirm->GetValue();
    UpdateEnabling();
  });
  // The event is not skipped, so wxDialog's own handling of wxID_OK, which would close the window,
  // does not run. That is what keeps the dialog open after a wrong PIN.
  m_upload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressUpload(); });
  // Sets the starting state: the confirmation is not ticked yet, so Upload and the PIN edit begin
  // disabled.
  UpdateEnabling();
  Fit();
  CentreOnParent();
}

// Wrap puts line breaks into the label itself, so it has to follow each SetLabel, and the window
// is fitted again to the new height. The rules keep the text unwrapped.
void CUploadManWarning::SetMessage(const std::string& text) {
  m_rules.message = text;
  m_message->SetLabel(ToWx(text));
  m_message->Wrap(FromDIP(460));
  Fit();
}

void CUploadManWarning::UpdateEnabling() {
  m_upload->Enable(m_rules.UploadEnabled());
  m_pin->Enable(m_rules.PinEnabled());
}

void CUploadManWarning::PressUpload() {
  if (!m_rules.UploadEnabled()) return;
  if (!m_rules.Confirm(FromWx(m_pin->GetValue()))) {
    m_pin->SetFocus();
    return;
  }
  // EndModal is valid only for a dialog shown with ShowModal; otherwise the return code is set by
  // hand and the window hidden.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}

// Tells two cases apart: no value means the person cancelled, while an empty string means the
// upload was confirmed without a PIN.
std::optional<std::string> AskUploadConfirmation(wxWindow* parent, const std::string& message) {
  CUploadManWarning dialog(parent);
  dialog.SetMessage(message);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetPin();
}

// ---------------------------------------------------------------------------------------------
// Conflicts panel

CMatchConflictsDlg::CMatchConflictsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(CMatchConflictsRules::kTitle), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  using R = CMatchConflictsRules;
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* listGroup = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kListGroup));
  m_list = new wxListCtrl(listGroup->GetStaticBox(), kIdList, wxDefaultPosition,
                          FromDIP(wxSize(570, 220)),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  int column = 0;
  for (const R::Column& c : R::Columns()) {
    // Inserted in the order of Columns(), so that a list column has the same index as its text in
    // RowTexts; Fill depends on this.
    m_list->InsertColumn(column++, ToWx(c.title), wxLIST_FORMAT_LEFT, FromDIP(c.width));
  }
  listGroup->Add(m_list, 1, wxEXPAND | wxALL, 6);
  // Proportion 1 here against 0 for the details group: when the window is made taller, the list
  // takes the extra height.
  top->Add(listGroup, 1, wxEXPAND | wxALL, 8);

  auto* detailsGroup = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kDetailsGroup));
  m_details =
      new wxTextCtrl(detailsGroup->GetStaticBox(), kIdDetails, wxEmptyString, wxDefaultPosition,
                     FromDIP(wxSize(570, 120)), wxTE_MULTILINE | wxTE_READONLY);
  detailsGroup->Add(m_details, 1, wxEXPAND | wxALL, 6);
  top->Add(detailsGroup, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_showLog = new wxButton(this, kIdShowLog, ToWx("Mostra log"));
  buttons->Add(m_showLog, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdFixResult, ToWx("Correggi Ris.")), 0, wxRIGHT, 6);
  buttons->Add(new wxCheckBox(this, kIdUpload, ToWx("Upload")), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, ToWx("Aggiorna")), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);
  // Stays hidden until SetLogText brings a text that is not empty.
  m_showLog->Show(false);

  // Activation takes two clicks (a double click); a change of row shows its details.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CMatchConflictsDlg::OnSelected, this);
  Fit();
  CentreOnParent();
}

void CMatchConflictsDlg::SetConflicts(const std::vector<CMatchConflict>* conflicts) {
  m_rules.SetConflicts(conflicts);
  Fill();
}

void CMatchConflictsDlg::SetLogText(std::string text) {
  m_rules.SetLogText(std::move(text));
  m_showLog->Show(m_rules.ShowsLogButton());
  // Showing or hiding the button does not move its neighbours by itself; the sizer has to be run
  // again.
  Layout();
}

// Rebuilds the list from nothing. InsertItem creates the row with its first column, and SetItem
// can fill the others only after that. The details are cleared because they described a row of the
// previous list.
void CMatchConflictsDlg::Fill() {
  m_list->DeleteAllItems();
  for (int row = 0; row < m_rules.RowCount(); ++row) {
    const std::vector<std::string> texts = m_rules.RowTexts(row);
    m_list->InsertItem(row, ToWx(texts[kMatchNumberColumn]));
    for (size_t column = kMatchNumberColumn + 1; column < texts.size(); ++column) {
      m_list->SetItem(row, static_cast<int>(column), ToWx(texts[column]));
    }
  }
  m_details->ChangeValue(wxEmptyString);
}

// Select turns a row out of range into -1, for which DetailsText gives an empty text, so a bad row
// clears the details. ChangeValue, unlike SetValue, sends no text event.
void CMatchConflictsDlg::SelectRow(int row) {
  m_rules.Select(row);
  m_details->ChangeValue(ToWx(m_rules.DetailsText(m_rules.Selected())));
}

void CMatchConflictsDlg::OnSelected(wxListEvent& event) { SelectRow(event.GetIndex()); }

}  // namespace qorn
