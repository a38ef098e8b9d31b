// The hub's small windows over their rules (hub_dialog_rules.h): the upload confirmation with the
// PIN (CUploadManWarning, dialog "Upload manifestazione") and the conflicts panel
// (CMatchConflictsDlg, "Pannello conflitti").
#pragma once

#include <wx/dialog.h>

#include <optional>
#include <string>
#include <vector>

#include "hub/ui/hub_dialog_rules.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CUploadManWarning : public wxDialog {
 public:
  enum {
    kIdMessage = 1553,
    kIdPin = 1193,
    kIdConfirm = 1552,
  };

  explicit CUploadManWarning(wxWindow* parent);

  // The caller's text above the confirmation (before showing).
  void SetMessage(const std::string& text);
  // After "Upload": the PIN typed (may be empty).
  const std::string& GetPin() const { return m_rules.pin; }
  CUploadManWarningRules& Rules() { return m_rules; }

  wxCheckBox* ConfirmCheck() const { return m_confirm; }
  wxTextCtrl* PinEdit() const { return m_pin; }
  wxButton* UploadButton() const { return m_upload; }

  // "Upload" (also called by tests): closes with wxID_OK when the PIN is accepted.
  void PressUpload();

 private:
  void UpdateEnabling();
  CUploadManWarningRules m_rules;
  wxStaticText* m_message = nullptr;
  wxCheckBox* m_confirm = nullptr;
  wxTextCtrl* m_pin = nullptr;
  wxButton* m_upload = nullptr;
};

// Shows the upload confirmation with message: the PIN typed after "Upload", nothing when
// cancelled.
std::optional<std::string> AskUploadConfirmation(wxWindow* parent, const std::string& message);

class CMatchConflictsDlg : public wxDialog {
 public:
  enum {
    kIdList = 1482,
    kIdDetails = 1193,
    kIdShowLog = 1592,
    kIdFixResult = 1593,
    kIdUpload = 1594,
  };

  explicit CMatchConflictsDlg(wxWindow* parent);

  // The list to show (it must outlive the dialog); the selection becomes -1.
  void SetConflicts(const std::vector<CMatchConflict>* conflicts);
  void SetLogText(std::string text);
  CMatchConflictsRules& Rules() { return m_rules; }

  wxListCtrl* List() const { return m_list; }
  wxTextCtrl* Details() const { return m_details; }
  wxButton* ShowLogButton() const { return m_showLog; }

  // A row becomes the selected one (also called by tests).
  void SelectRow(int row);

 private:
  void Fill();
  void OnSelected(wxListEvent& event);
  CMatchConflictsRules m_rules;
  wxListCtrl* m_list = nullptr;
  wxTextCtrl* m_details = nullptr;
  wxButton* m_showLog = nullptr;
};

}  // namespace qorn
