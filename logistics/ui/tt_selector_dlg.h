// "Pannello per la modifica": the chart's shift panel as a modeless window over the chart. Its
// rules are CTTSelectorRules (logistics/tt_selector.h); every change re-reads the granularity
// (1..120 minutes, refused with the field check's message), pushes the filter and redraws the
// chart.
#pragma once

#include <wx/dialog.h>

#include "logistics/tt_selector.h"
#include "ui/window_placement.h"

class wxChoice;
class wxTextCtrl;

namespace qorn {

// What the panel asks of the chart it sits over (CTableCoverDlg): the chart's rules, a redraw
// after every change, and the news that the panel closed itself.
class CTTSelectorChart {
 public:
  virtual ~CTTSelectorChart() = default;
  virtual CTableCoverRules& Rules() = 0;
  virtual void Redraw() = 0;
  virtual void OnPanelCancelled() = 0;
};

class CTTSelector : public wxDialog {
 public:
  enum {
    kIdGranularity = 1193,
    kIdCompetition = 1369,
    kIdPhase = 1370,
    kIdGroup = 1371,
    kIdMatch = 1372,
    kIdEarlier = 1373,
    kIdLater = 1374,
    kIdNextTable = 1375,
    kIdPreviousTable = 1376,
  };

  // A modeless window over parent, the chart's own window.
  CTTSelector(wxWindow* parent, CTTSelectorChart* chart);

  CTTSelectorRules& Rules() { return m_rules; }
  wxChoice* CompetitionCombo() const { return m_competition; }
  wxChoice* PhaseCombo() const { return m_phase; }
  wxChoice* GroupCombo() const { return m_group; }
  wxChoice* MatchCombo() const { return m_match; }
  wxTextCtrl* GranularityEdit() const { return m_granularity; }

  // The combos as a choice runs them; false when the granularity was refused.
  bool ChooseCompetition(int item);
  bool ChoosePhase(int item);
  bool ChooseGroup(int item);
  bool ChooseMatch(int item);
  // The buttons "<", ">", "T-", "T+" by id; false when the granularity was refused.
  bool Press(int id);
  // Stores where the panel lies ("SelectorXY"), as the chart closes it.
  void SavePlacement() const { m_placement.Save(); }

 private:
  // Reads the granularity; false after its message.
  bool ReadPanel();
  void ShowCombos();
  void AfterChange();

  CTTSelectorChart* m_chart;
  CTTSelectorRules m_rules;
  CWindowPlacement m_placement{this, "SelectorXY"};
  wxChoice* m_competition = nullptr;
  wxChoice* m_phase = nullptr;
  wxChoice* m_group = nullptr;
  wxChoice* m_match = nullptr;
  wxTextCtrl* m_granularity = nullptr;
};

}  // namespace qorn
