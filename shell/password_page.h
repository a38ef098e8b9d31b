// The page "Sicurezza" of the preferences: the document password (entered twice, masked) and the
// backup copy on save. The rules are CPasswordBox; the page moves values between it and the
// controls. The preferences sheet presets the box with the document's password and backup
// choice; OK (or Apply) applies the page's rules, and on success the sheet's owner takes both
// back from the box.
#pragma once

#include <string>

#include "document/password.h"
#include "ui/property_sheet.h"

class wxCheckBox;
class wxTextCtrl;

namespace qorn {

class CPasswordPage : public CPropertyPage {
 public:
  // Made with the sheet's page parent; add it with CPropertySheet::AddPage.
  CPasswordPage(CPropertySheet* sheet, CPasswordBox& box);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // Reads the controls into the box and applies its rules: true when the page may close; false
  // with the message (already shown through the prompter when show is set) otherwise.
  bool Apply(std::string* message = nullptr, bool show = true);

  // OK or Apply of the sheet: Apply with its message shown.
  bool OnApply() override { return Apply(); }

  wxCheckBox* ProtectCheck() const { return protect_; }
  wxTextCtrl* PasswordEdit() const { return password_; }
  wxTextCtrl* ConfirmEdit() const { return confirm_; }
  wxCheckBox* BackupCheck() const { return backup_; }

 private:
  void OnProtect();
  void EnableEdits();

  CPasswordBox& box_;
  wxCheckBox* protect_ = nullptr;
  wxTextCtrl* password_ = nullptr;
  wxTextCtrl* confirm_ = nullptr;
  wxCheckBox* backup_ = nullptr;
};

}  // namespace qorn
