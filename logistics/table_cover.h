// The tables and times chart ("Panoramica allocazione tavoli") without its window: one row per
// table of the timeline for a chosen day and time window, each row cut into the stretches where
// the table is free, holds one match, holds overlapping matches or holds a match already played,
// in their colours; the scrolling through the tables, the day and window choices, the pressed
// stretch; the filter that the shift panel pushes and the shift commands, which move the
// filtered matches of the day earlier or later, or to the previous or next table, in the
// document's real matches. The window (logistics/ui/table_cover_dlg.h) only moves values
// between these rules and its controls and paints through a CChartCanvas.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "logistics/chart_canvas.h"
#include "logistics/table_timeline.h"

namespace qorn {

class CGara;
class CManifestazione;
class CQornDoc;

inline constexpr const char* kTableCoverCaption = "Panoramica allocazione tavoli";
inline constexpr const char* kNoTablesTimesText = "Non ci sono orari/tavoli assegnati";
inline constexpr const char* kUpperLimitText = "Limite massimo raggiunto";
inline constexpr const char* kLowerLimitText = "Limite minimo raggiunto";
// The views' hint after the chart changed matches.
inline constexpr int kHintTablesTimesChanged = 0x4C8;

class CTableCoverRules {
 public:
  // The colours of the chart by index: 0 background and free stretch, 1 one match, 2 overlapping
  // matches, 3 one match already played (status above 2), 4 texts and the row of an empty
  // window, 5 the label background, 7..9 states 1..3 outside the filter.
  static constexpr int kColourCount = 10;
  static CChartColour Colour(int index);

  // The filter that the shift panel pushes: competition (none: every match), phase kind (-1 all),
  // group (-1 all), match index (-1 all).
  struct CFilter {
    CGara* gara = nullptr;
    int phaseKind = -1;
    int group = -1;
    int matchIndex = -1;
  };

  // A stretch drawn with a state other than free: where it lies (right and bottom excluded), the
  // stretch and its colour index.
  struct CHitRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    CTableTimeLine::CSegment segment;
    int colour = 0;
  };

  static constexpr int kLeftMargin = 10;
  static constexpr int kTopMargin = 5;
  static constexpr int kTextOffset = 2;
  static constexpr int kHalfHour = 1800;
  static constexpr int kTimeItems = 48;
  static constexpr int kDefaultStartItem = 18;  // 09:00
  static constexpr int kDefaultEndItem = 38;    // up to 19:30

  // The timeline (walked and indexed) and the meeting stay the caller's. The days of the
  // timeline are read, the first one chosen, the window 09:00-19:30.
  CTableCoverRules(CTableTimeLine* timeline, CManifestazione* meeting);

  CTableTimeLine* GetTimeLine() const { return m_timeline; }
  CManifestazione* GetMeeting() const { return m_meeting; }

  // ---- Day and time window ----
  const std::vector<int>& GetDays() const { return m_days; }
  // "Lunedi', 05/02/2027": the weekday name and the date.
  static std::string DayText(int day);
  std::vector<std::string> DayItems() const;
  // "00:00" .. "23:30" and "00:30" .. "23:30", "00:00" (midnight at the end of the day).
  static std::vector<std::string> StartItems();
  static std::vector<std::string> EndItems();
  int GetDayItem() const { return m_dayItem; }
  int GetStartItem() const { return m_startItem; }
  int GetEndItem() const { return m_endItem; }
  // False for an item out of range.
  bool SetDayItem(int item);
  // A start after the end's item moves to the end's item; an end before the start's item moves
  // to the start's item (a window of half an hour).
  bool SetStartItem(int item);
  bool SetEndItem(int item);
  // The chosen day, -1 when there is none.
  int GetSelectedDay() const;
  int GetWindowStart() const { return m_startItem * kHalfHour; }
  int GetWindowEnd() const { return m_endItem * kHalfHour + kHalfHour; }

  // ---- Layout and drawing ----
  // The chart area is width x height pixels; the canvas measures the texts.
  void Layout(int width, int height, CChartCanvas& canvas);
  // Lays the chart out and draws it all (a pressed stretch inverted).
  void Draw(int width, int height, CChartCanvas& canvas);
  int GetVisibleRows() const { return m_visibleRows; }
  int GetRowHeight() const { return m_rowHeight; }
  int GetLabelWidth() const { return m_labelWidth; }
  int GetChartWidth() const { return m_chartWidth; }
  int GetFirstRowTop() const { return m_y0; }
  const std::vector<CHitRect>& GetHitRects() const { return m_hitRects; }
  // The state of a stretch: 0 free, 1 one match, 2 overlapping, 3 one match played; 6 more for
  // a stretch outside the filter (an overlap that holds a filtered match stays 2).
  int SegmentState(const CTableTimeLine::CSegment& segment) const;

  // ---- The pressed stretch ----
  // The hit rectangle under (x, y) is remembered, and drawn with its colour inverted until it is
  // released: its index, -1 outside every one.
  int Press(int x, int y);
  // The remembered rectangle gets its colour again at the next drawing.
  void Release() { m_pressed = -1; }
  int GetPressed() const { return m_pressed; }

  // ---- Scrolling through the tables ----
  int GetFirstRow() const { return m_firstRow; }
  void PageUp();
  void PageDown();
  void RowUp();
  void RowDown();

  // ---- Filter and shift commands (on the chosen day) ----
  const CFilter& GetFilter() const { return m_filter; }
  void SetFilter(const CFilter& filter) { m_filter = filter; }
  // As the panel leaves it when it closes.
  void ResetFilter();
  // The matches the last shift command worked on.
  const std::vector<CTableTimeLine::CEntry>& GetFilteredEntries() const { return m_filtered; }
  // 1 done; 0 (nothing changed) when a match would leave the table list or the day.
  int MoveToNextTable();
  int MoveToPreviousTable();
  int ShiftLater(int seconds);
  int ShiftEarlier(int seconds);
  // A shift command changed some match.
  bool IsModified() const { return m_modified; }

  // ---- Option of the PDF viewer ----
  // "Lancia visualizzatore PDF dopo salvataggio", profile value TableHoursRunAcrobat of
  // "PDF_Settings" (default 1).
  bool GetRunViewer() const { return m_runViewer; }
  void SetRunViewer(bool on) { m_runViewer = on; }
  void LoadOptions();
  void SaveOptions() const;

 private:
  void CollectSelection();
  void DrawRowSegments(int x, int y, int w, int h,
                       const std::vector<CTableTimeLine::CSegment>& segments, CChartCanvas& canvas);
  bool Matches(const CTableTimeLine::CEntry& entry) const;

  CTableTimeLine* m_timeline;
  CManifestazione* m_meeting;
  std::vector<int> m_days;
  int m_dayItem = 0;
  int m_startItem = kDefaultStartItem;
  int m_endItem = kDefaultEndItem;
  int m_x0 = kLeftMargin;
  int m_y0 = kTopMargin;
  int m_labelWidth = 0;
  int m_rowHeight = 1;
  int m_chartWidth = 0;
  int m_visibleRows = 0;
  int m_firstRow = 0;
  std::vector<CHitRect> m_hitRects;
  int m_pressed = -1;
  CFilter m_filter;
  std::vector<CTableTimeLine::CEntry> m_filtered;
  bool m_modified = false;
  bool m_runViewer = true;
};

// "Prospetto tavoli/orari": walks the meeting into a timeline; without any match on a table at
// a time, "Non ci sono orari/tavoli assegnati" and nothing else; otherwise showChart runs the
// chart over it, and when a shift command changed matches the document is marked modified and
// the views are told (kHintTablesTimesChanged). 1 when the chart was shown, else 0.
int RunTablesTimesChart(CQornDoc& doc, const std::function<void(CTableCoverRules&)>& showChart);

}  // namespace qorn
