// "Panoramica allocazione tavoli": the tables and times chart as a window. The day and window
// combos, the scroll buttons, the chart area (drawn by CTableCoverRules through a canvas), the
// "Save PDF" button (the chart's PDF, logistics/table_cover_pdf.h) with its viewer option, and
// the check that opens the shift panel (CTTSelector, logistics/ui/tt_selector_dlg.h).
//
// The chart is modal to the rest of the program, but the shift panel that it opens later must
// take input: RunChart disables every other window for its run and turns its own event loop,
// rather than a toolkit modal state that would hold the panel too.
#pragma once

#include <wx/dialog.h>

#include "logistics/table_cover.h"
#include "logistics/ui/tt_selector_dlg.h"
#include "ui/window_placement.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxEventLoopBase;
class wxSizer;

namespace qorn {

class CQornDoc;
class CTableCoverArea;

class CTableCoverDlg : public wxDialog, public CTTSelectorChart {
 public:
  enum {
    kIdPageUp = 1313,
    kIdDay = 1314,
    kIdPageDown = 1315,
    kIdEnd = 1316,
    kIdStart = 1317,
    kIdRowDown = 1318,
    kIdChart = 1319,
    kIdRowUp = 1320,
    kIdRunViewer = 1362,
    kIdSavePdf = 1363,
    kIdPanel = 1374,
    kIdClose = 1538,
  };

  CTableCoverDlg(wxWindow* parent, CTableCoverRules& rules);
  ~CTableCoverDlg() override;

  // Shows the chart, modal to every other window of the program, until it ends; wxID_OK.
  int RunChart();
  bool IsRunning() const { return m_loop != nullptr; }

  // "Save PDF": the chart's PDF through the save dialog, then the viewer when 1362 is checked.
  void OnSavePdf();
  // "Chiudi": ends at once.
  void OnClose();
  // Enter: the viewer option and the placement are kept, the panel is closed, the chart ends.
  void OnOK();
  // Esc and the close box: only the panel closes; the chart stays.
  void OnCancel();

  // The shift panel: an open one is closed first; closing keeps its placement and resets the
  // chart's filter.
  void OpenPanel();
  void ClosePanel();
  // The panel closed itself (Esc or its close box).
  void OnPanelCancelled() override;
  CTTSelector* GetPanel() const { return m_panel; }

  // Draws the chart again.
  void Redraw() override;

  CTableCoverRules& Rules() override { return m_rules; }
  wxChoice* DayCombo() const { return m_day; }
  wxChoice* StartCombo() const { return m_start; }
  wxChoice* EndCombo() const { return m_end; }
  wxWindow* ChartArea() const;
  wxCheckBox* PanelCheck() const { return m_panelCheck; }
  wxCheckBox* RunViewerCheck() const { return m_runViewer; }
  wxButton* SavePdfButton() const { return m_savePdf; }

  // The combos and buttons as a click or a choice runs them.
  void ChooseDay(int item);
  void ChooseStart(int item);
  void ChooseEnd(int item);
  void Scroll(int id);
  void SetPanelChecked(bool checked);

 private:
  // The steps of the constructor: the day, window and scroll row; the chart in its box; the
  // panel's check, the PDF and "Chiudi"; the handlers of the controls and keys.
  wxSizer* MakeChoicesRow();
  wxSizer* MakeChartBox();
  wxSizer* MakeButtonsRow();
  void BindControls();
  void EndChart(int code);

  CTableCoverRules& m_rules;
  // "TableTimeXY": kept with Enter, also while the chart is maximised.
  CWindowPlacement m_placement{this, "TableTimeXY"};
  CTableCoverArea* m_area = nullptr;
  wxChoice* m_day = nullptr;
  wxChoice* m_start = nullptr;
  wxChoice* m_end = nullptr;
  wxCheckBox* m_panelCheck = nullptr;
  wxCheckBox* m_runViewer = nullptr;
  wxButton* m_savePdf = nullptr;
  CTTSelector* m_panel = nullptr;
  wxEventLoopBase* m_loop = nullptr;
  int m_result = wxID_OK;
};

// "Prospetto tavoli/orari" of the document, with the chart as a window over parent.
int RunTablesTimesChartDlg(wxWindow* parent, CQornDoc& doc);

}  // namespace qorn
