// "Dettagli assenze": which player of an absent side is missing or disqualified. The rules are
// CMatchDADRules (results/absence_details_rules.h); the caller presets them (mode, names, the two
// choices), runs the dialog and, after "Conferma", reads the choices back.
#pragma once

#include <wx/dialog.h>

#include "results/ui/absence_details_rules.h"

class wxCommandEvent;
class wxRadioButton;

namespace qorn {

class CMatchDAD : public wxDialog {
 public:
  enum {
    kIdFirstNotPresent = 1154,
    kIdSecondNotPresent = 1155,
    kIdFirstDisqualified = 1156,
    kIdSecondDisqualified = 1157,
    kIdFirstPresent = 1286,
    kIdSecondPresent = 1287,
    kIdFirstName = 1450,
    kIdSecondName = 1451,
    kIdSecondBox = 1462,
  };

  CMatchDAD(wxWindow* parent, const CMatchDADRules& rules);

  const CMatchDADRules& Rules() const { return m_rules; }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  void OnConfirm(wxCommandEvent& event);

  CMatchDADRules m_rules;
  wxRadioButton* m_radio[2][3] = {};
};

}  // namespace qorn
