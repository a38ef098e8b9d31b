// The new-document dialog "Nuova manifestazione" over its rules (shell/new_document_rules.h).
#pragma once

#include <wx/dialog.h>

#include "shell/new_document_rules.h"

class wxChoice;
class wxCheckBox;
class wxRadioButton;

namespace qorn {

// The dialog; it moves values between the rules and its controls. The caller loads the rules'
// defaults first and saves them after "Conferma" (wxID_OK); "Annulla" changes nothing.
class CNewDocumentDlg : public wxDialog {
 public:
  CNewDocumentDlg(wxWindow* parent, CNewDocumentRules& rules);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // The controls, for tests.
  wxRadioButton* NationalRadio() const { return national_; }
  wxRadioButton* RegionalRadio() const { return regional_; }
  wxChoice* RegionList() const { return regions_; }
  wxCheckBox* EmptyCheck() const { return empty_; }

 private:
  void OnRadio();

  CNewDocumentRules& rules_;
  wxRadioButton* national_ = nullptr;
  wxRadioButton* regional_ = nullptr;
  wxChoice* regions_ = nullptr;
  wxCheckBox* empty_ = nullptr;
};

// Runs the dialog modally over rules: true after "Conferma" (the rules then hold the choice).
bool RunNewDocumentDialog(wxWindow* parent, CNewDocumentRules& rules);

}  // namespace qorn
