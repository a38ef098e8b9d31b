/*
 * Shows the document password and the backup choice and passes them to a CPasswordBox, which
 * decides whether they are acceptable. The constructor fills the controls from the box. OK or
 * Apply on the sheet ends in Apply, which reads the controls back, runs the box's rules and
 * refreshes the page on success. Enabling of the edits follows the box's state, so the box is
 * updated before EnableEdits is called.
 */
#include "shell/password_page.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/prompter.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

using B = CPasswordBox;

// Both password edits are made here, so they share the same length limit and the confirmation can
// always be typed as long as the password.
wxTextCtrl* MaskedEdit(wxWindow* parent) {
  auto* edit = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                              wxSize(parent->FromDIP(220), -1), wxTE_PASSWORD);
  edit->SetMaxLength(kMaxPasswordLength);
  return edit;
}

}  // namespace

CPasswordPage::CPasswordPage(CPropertySheet* sheet, CPasswordBox& box)
    : CPropertyPage(sheet, B::kTitle), box_(box) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* passwordBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(B::kPasswordGroup));
  wxWindow* group = passwordBox->GetStaticBox();
  protect_ = new wxCheckBox(group, wxID_ANY, ToWx(B::kProtectCheck));
  passwordBox->Add(protect_, 0, wxALL, 4);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  password_ = MaskedEdit(group);
  confirm_ = MaskedEdit(group);
  grid->Add(new wxStaticText(group, wxID_ANY, ToWx(B::kPasswordLabel)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(password_, 1, wxEXPAND);
  grid->Add(new wxStaticText(group, wxID_ANY, ToWx(B::kConfirmLabel)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(confirm_, 1, wxEXPAND);
  passwordBox->Add(grid, 0, wxEXPAND | wxALL, 4);
  auto* note = new wxStaticText(group, wxID_ANY, ToWx(B::kCipherNote));
  note->Wrap(FromDIP(380));
  passwordBox->Add(note, 0, wxALL, 4);
  top->Add(passwordBox, 0, wxEXPAND | wxALL, 8);

  auto* backupBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(B::kBackupGroup));
  backup_ = new wxCheckBox(backupBox->GetStaticBox(), wxID_ANY, ToWx(B::kBackupCheck));
  backupBox->Add(backup_, 0, wxALL, 4);
  top->Add(backupBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  protect_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnProtect(); });
  SetSizerAndFit(top);
  // The page is filled at the end of construction, once all the controls exist, so it shows the
  // box's values without waiting for the sheet to start a transfer.
  TransferDataToWindow();
}

bool CPasswordPage::TransferDataToWindow() {
  protect_->SetValue(box_.Protect());
  // ChangeValue sets the text without sending a text event, which SetValue would do.
  password_->ChangeValue(ToWx(box_.Password()));
  confirm_->ChangeValue(ToWx(box_.Confirmation()));
  backup_->SetValue(box_.SaveBackup());
  EnableEdits();
  return true;
}

bool CPasswordPage::TransferDataFromWindow() {
  box_.SetProtect(protect_->GetValue());
  // SetProtect comes first because it settles whether the edits count. With protection off their
  // text is not read, and the box keeps what SetProtect left in it.
  if (box_.Protect()) {
    box_.SetPassword(FromWx(password_->GetValue()));
    box_.SetConfirmation(FromWx(confirm_->GetValue()));
  }
  box_.SetSaveBackup(backup_->GetValue());
  return true;
}

// The message is written to the caller's string on failure even when show is false, and it is left
// untouched on success. An empty text is not shown, but the result is still false.
bool CPasswordPage::Apply(std::string* message, bool show) {
  TransferDataFromWindow();
  std::string text;
  if (box_.Apply(&text)) {
    // With the check box off the edits were emptied.
    TransferDataToWindow();
    return true;
  }
  if (show && !text.empty()) ShowMessage(text);
  if (message != nullptr) *message = text;
  return false;
}

void CPasswordPage::OnProtect() {
  box_.SetProtect(protect_->GetValue());
  // Unticking empties both edits on screen at once. Ticking again only enables them, so the
  // password has to be typed anew.
  if (!box_.Protect()) {
    password_->ChangeValue(wxEmptyString);
    confirm_->ChangeValue(wxEmptyString);
  }
  EnableEdits();
}

void CPasswordPage::EnableEdits() {
  password_->Enable(box_.EditsEnabled());
  confirm_->Enable(box_.EditsEnabled());
}

}  // namespace qorn
