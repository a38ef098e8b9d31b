// The windows over the selection rules (logistics/ui/match_select_rules.h): the check-box list
// "Pannello di selezione" (CCheckPanel, over any CCheckPanelRules; the table assignment shows it
// over CCheckMatchesRules) and the page "Distribuzione gironi" (CTavAdvGironiDistrib) in the sheet
// "Proprietà avanzate assegnazione tavoli". The Press... functions are the buttons' actions (also
// called by tests).
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "logistics/ui/match_select_rules.h"
#include "ui/property_sheet.h"

class wxListCtrl;
class wxListEvent;

namespace qorn {

class CCheckPanel : public wxDialog {
 public:
  enum {
    kIdList = 1301,
    kIdSelectAll = 1302,
    kIdInvert = 1303,
    kIdCheck = 1304,
    kIdUncheck = 1305,
    kIdToggle = 1306
  };
  CCheckPanel(wxWindow* parent, CCheckPanelRules& rules);

  void PressSelectAll();
  void PressInvert();
  void PressCheck(CCheckPanelRules::CheckAction action);
  bool PressConfirm();

  wxListCtrl* List() const { return m_list; }
  // The rows' selection, one flag per row.
  std::vector<bool> Selection() const;
  void SetSelection(const std::vector<bool>& selection);

 private:
  void ShowChecks();
  void OnChecked(wxListEvent& event, bool checked);

  CCheckPanelRules& m_rules;
  wxListCtrl* m_list = nullptr;
};

// Shows the panel modally: true after "Conferma" (the rules then hold the checks).
bool RunCheckPanel(wxWindow* parent, CCheckPanelRules& rules);

class CTavAdvGironiDistrib : public CPropertyPage {
 public:
  enum { kIdList = 1383, kIdModify = 1384, kIdDefault = 1385 };
  CTavAdvGironiDistrib(CPropertySheet* sheet, CTavAdvGironiDistribRules& rules);

  void PressModify();
  void PressDefault();
  wxListCtrl* List() const { return m_list; }

 private:
  void FillRow(int row);

  CTavAdvGironiDistribRules& m_rules;
  wxListCtrl* m_list = nullptr;
};

// Shows the sheet with the one page modally: true after OK (the rules then hold the table).
bool RunDistributionSheet(wxWindow* parent, CTavAdvGironiDistribRules& rules);

}  // namespace qorn
