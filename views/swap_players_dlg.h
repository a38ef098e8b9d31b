// The swap panel window over its rules (views/swap_players_rules.h): the list of first-round
// positions, "Scambia", "Import CSV", "Export CSV", "Conferma" (shown after the first change)
// and "Annulla". The entry points RunSwapEliminDlg and RunSwapTopABDlg are what the bracket view
// and the Top X view call; on true the view marks the document modified and repaints.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "views/swap_players_rules.h"

class wxButton;
class wxListCtrl;

namespace qorn {

class CTournament;
class CTreeTable;

class CSwapPlayersDlg : public wxDialog {
 public:
  enum { kIdList = 1377, kIdSwap = 1378, kIdImport = 1461, kIdExport = 1550 };
  // Opens the rules (rows from the model) and shows them.
  CSwapPlayersDlg(wxWindow* parent, CSwapPlayersRules& rules);

  // The buttons' actions (also called by tests); PressOk is true when the dialog ends with OK.
  void PressSwap();
  void PressImport();
  void PressExport();
  bool PressOk();
  wxListCtrl* List() const { return m_list; }
  wxButton* OkButton() const { return m_ok; }

 private:
  void FillRows();
  void ShowOkWhenDue();

  CSwapPlayersRules& m_rules;
  wxListCtrl* m_list = nullptr;
  wxButton* m_ok = nullptr;
};

// The knock-out sheet's panel: nothing without a sheet; true after "Conferma".
bool RunSwapEliminDlg(wxWindow* parent, CTreeTable* sheet, const std::string& competitionCode);
// The Top AB panel: "Impossibile attivare il pannello scambi" when the competition is not a Top
// AB in its Top X phase; true after "Conferma".
bool RunSwapTopABDlg(wxWindow* parent, CTournament* tournament, const std::string& competitionCode);

}  // namespace qorn
