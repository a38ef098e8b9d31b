// "Assegnazione tavoli" (CMatchAssign): the window of the table assignment over its rules
// (logistics/ui/match_assign_rules.h). It only lays out and binds the controls: every change
// moves the controls' values into the rules, lets them act and shows their state again. The
// windows it opens (the band editor, the selection panel, the distribution page, the schedule
// preview) are the program's own unless a test gives other runners. The Press... functions are
// the buttons' actions (also called by tests).
#pragma once

#include <wx/dialog.h>

#include "logistics/time_band_editor.h"
#include "logistics/ui/match_assign_rules.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CFasciaTurno;
class CTournament;

class CMatchAssign : public wxDialog {
 public:
  enum {
    kIdTables = 1193,
    kIdMatchText = 1194,
    kIdLength = 1213,
    kIdBands = 1214,
    kIdAddBand = 1215,
    kIdRemoveBand = 1216,
    kIdModifyBand = 1217,
    kIdTablesOnly = 1219,
    kIdGroup = 1222,
    kIdListed = 1223,
    kIdPlayable = 1224,
    kIdOmitPlayed = 1228,
    kIdScheduled = 1230,
    kIdKeepAssigned = 1231,
    kIdSettable = 1232,
    kIdIncludeWaiting = 1233,
    kIdScope = 1299,
    kIdSelect = 1300,
    kIdOptimise = 1376,
    kIdDistribute = 1381,
    kIdAdvanced = 1382,
    kIdReverse = 1470
  };
  // The rules must have been through Init.
  CMatchAssign(wxWindow* parent, CMatchAssignRules& rules);

  void SetPreviewRunner(CMatchAssignRules::PreviewRunner runner) { m_preview = std::move(runner); }
  void SetPanelRunner(CMatchAssignRules::PanelRunner runner) { m_panel = std::move(runner); }
  void SetPageRunner(CMatchAssignRules::PageRunner runner) { m_page = std::move(runner); }
  void SetBandEditor(CFasciaListRules::EditorRunner runner) { m_editor = std::move(runner); }

  // The buttons and choices.
  void ChooseScope(int scope);
  void ChooseGroup(int index);
  // A click on one of the filters and options that rebuild the list.
  void ToggleOption(int id, bool on);
  void PressSelect();
  void PressAdvanced();
  void PressAddBand();
  void PressModifyBand();
  void PressRemoveBand();
  bool PressAssign();

  wxTextCtrl* TablesEdit() const { return m_tables; }
  wxTextCtrl* MatchEdit() const { return m_matchText; }
  wxSpinCtrl* LengthEdit() const { return m_length; }
  wxChoice* ScopeChoice() const { return m_scope; }
  wxChoice* GroupChoice() const { return m_group; }
  wxListCtrl* BandList() const { return m_bands; }
  wxStaticText* Counter(int id) const;
  wxCheckBox* Check(int id) const;

 private:
  // The controls' values into the rules.
  void ReadValues();
  // The rules' state into the controls.
  void ShowState();
  void FillBands();

  CMatchAssignRules& m_rules;
  CMatchAssignRules::PreviewRunner m_preview;
  CMatchAssignRules::PanelRunner m_panel;
  CMatchAssignRules::PageRunner m_page;
  CFasciaListRules::EditorRunner m_editor;

  wxTextCtrl* m_tables = nullptr;
  wxSpinCtrl* m_length = nullptr;
  wxChoice* m_scope = nullptr;
  wxChoice* m_group = nullptr;
  wxTextCtrl* m_matchText = nullptr;
  wxButton* m_select = nullptr;
  wxListCtrl* m_bands = nullptr;
  wxStaticText* m_listed = nullptr;
  wxStaticText* m_playable = nullptr;
  wxStaticText* m_scheduled = nullptr;
  wxStaticText* m_settable = nullptr;
  wxCheckBox* m_tablesOnly = nullptr;
  wxCheckBox* m_omitPlayed = nullptr;
  wxCheckBox* m_keepAssigned = nullptr;
  wxCheckBox* m_includeWaiting = nullptr;
  wxCheckBox* m_optimise = nullptr;
  wxCheckBox* m_distribute = nullptr;
  wxCheckBox* m_reverse = nullptr;
};

// The table assignment of one phase (1 groups, 2 knock-out, 3 Top X) of the tournament over the
// bands: the date proposed for the first band and the match length in minutes are the
// competition's. True when a plan was accepted (the matches changed: the caller refreshes and
// marks the document modified).
bool RunMatchAssign(wxWindow* parent, int phaseKind, CTournament* tournament, CFasciaTurno* bands,
                    const std::string& dateText, int matchMinutes);

}  // namespace qorn
