/*
 * Draws how the tables are occupied on one day as coloured rows, and moves the filtered matches in
 * time or between tables. Draw asks the timeline for the stretches of each visible table and
 * leaves m_hitRects behind, which Press searches, so a press relates to the last drawing. The
 * shift commands collect the selection, check that it fits and only then write to the matches.
 * RunTablesTimesChart builds the timeline, lends it to the rules and passes a modification on to
 * the document.
 */
#include "logistics/table_cover.h"

#include <algorithm>
#include <cmath>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "platform/profile.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr int kDaySeconds = 86400;
constexpr int kStatePlayedAbove = 2;  // a status above it: cancelled, finished, completed
constexpr int kOutsideFilter = 6;

const char* const kWeekdays[7] = {"Lunedi'",  "Martedi'", "Mercoledi'", "Giovedi'",
                                  "Venerdi'", "Sabato",   "Domenica"};

// The hour wraps at 24, so 86400 reads 00:00 here, while ScaleText gives 24:00 for it.
std::string ClockText(int seconds) {
  return StringFormat("%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60);
}

// "%d:%02d" of the times under the chart.
std::string ScaleText(int seconds) {
  return StringFormat("%d:%02d", seconds / 3600, seconds / 60 % 60);
}

}  // namespace

CChartColour CTableCoverRules::Colour(int index) {
  static const CChartColour kColours[kColourCount] = {
      {0, 128, 0}, {0, 192, 0}, {192, 0, 0},     {0, 192, 192},   {255, 255, 0},
      {0, 0, 160}, {0, 128, 0}, {160, 160, 160}, {128, 128, 128}, {192, 192, 192}};
  if (index < 0 || index >= kColourCount) return kColours[0];
  return kColours[index];
}

CTableCoverRules::CTableCoverRules(CTableTimeLine* timeline, CManifestazione* meeting)
    : m_timeline(timeline), m_meeting(meeting) {
  // The days are read once, here, so the timeline must be filled before the rules are made.
  if (m_timeline != nullptr) m_timeline->GetDays(m_days);
}

// ---- Day and time window ----

std::string CTableCoverRules::DayText(int day) {
  // Day numbers divisible by 7 are Mondays; adding 7 keeps a negative day inside the array, -1
  // giving 6, Domenica.
  const int weekday = ((day % 7) + 7) % 7;
  return std::string(kWeekdays[weekday]) + ", " + FormatDate(day, 0);
}

std::vector<std::string> CTableCoverRules::DayItems() const {
  std::vector<std::string> items;
  for (int day : m_days) items.push_back(DayText(day));
  return items;
}

std::vector<std::string> CTableCoverRules::StartItems() {
  std::vector<std::string> items;
  for (int i = 0; i < kTimeItems; ++i) items.push_back(ClockText(i * kHalfHour));
  return items;
}

std::vector<std::string> CTableCoverRules::EndItems() {
  std::vector<std::string> items;
  // Item i ends where start item i + 1 begins: the default 38 gives 39 * 1800 = 70200, 19:30, and
  // item 47 gives 86400.
  for (int i = 0; i < kTimeItems; ++i) items.push_back(ClockText((i + 1) * kHalfHour));
  return items;
}

bool CTableCoverRules::SetDayItem(int item) {
  if (item < 0 || item >= static_cast<int>(m_days.size())) return false;
  m_dayItem = item;
  return true;
}

bool CTableCoverRules::SetStartItem(int item) {
  if (item < 0 || item >= kTimeItems) return false;
  m_startItem = item;
  // Start 40 with end 38 becomes 38, a window of 19:00 to 19:30. The result is still true, so a
  // caller has to read the item back.
  if (m_endItem < m_startItem) m_startItem = m_endItem;
  return true;
}

bool CTableCoverRules::SetEndItem(int item) {
  if (item < 0 || item >= kTimeItems) return false;
  m_endItem = item;
  if (m_endItem < m_startItem) m_endItem = m_startItem;
  return true;
}

int CTableCoverRules::GetSelectedDay() const {
  if (m_dayItem < 0 || m_dayItem >= static_cast<int>(m_days.size())) return -1;
  return m_days[static_cast<size_t>(m_dayItem)];
}

// ---- Layout and drawing ----

void CTableCoverRules::Layout(int width, int height, CChartCanvas& canvas) {
  const CChartSize text = canvas.GetTextExtent("99999");
  m_x0 = kLeftMargin;
  m_y0 = kTopMargin;
  m_labelWidth = text.width + 20;
  m_rowHeight = std::max(1, text.height + 4);
  m_chartWidth = width - 2 * kLeftMargin;
  // One text height is kept free for the times under the rows. With height 300 and text height 16,
  // 274 pixels take 13 rows of 20, and half of the 14 left over moves m_y0 from 5 to 12.
  const int available = height - 2 * kTopMargin - text.height;
  m_visibleRows = available > 0 ? available / m_rowHeight : 0;
  if (available > 0) m_y0 += (available - m_visibleRows * m_rowHeight) / 2;
}

void CTableCoverRules::Draw(int width, int height, CChartCanvas& canvas) {
  Layout(width, height, canvas);
  const CChartColour background = Colour(0);
  const CChartColour text = Colour(4);
  const CChartColour label = Colour(5);
  const CChartColour pen{0, 0, 0};
  canvas.FillRectangle(0, 0, width, height, background);

  const int day = GetSelectedDay();
  const int from = GetWindowStart();
  const int to = GetWindowEnd();
  // The old rectangles are kept aside to tell whether the pressed one has moved. m_filtered is
  // emptied too, so GetFilteredEntries gives the last selection only until the next drawing.
  const std::vector<CHitRect> previous = std::move(m_hitRects);
  m_hitRects.clear();
  m_filtered.clear();

  int y = m_y0;
  if (m_timeline != nullptr) {
    std::vector<CTableTimeLine::CSegment> segments;
    for (int r = 0; r < m_visibleRows; ++r) {
      const int index = m_firstRow + r;
      if (index < 0 || index >= m_timeline->GetTableCount()) continue;
      const int table = m_timeline->GetTableAt(index);
      if (table == 0) continue;
      canvas.DrawBox(m_x0, y, m_labelWidth, m_rowHeight, label, pen);
      m_timeline->GetSegments(day, from, to, table, segments);
      DrawRowSegments(m_x0 + m_labelWidth, y, m_chartWidth - m_labelWidth, m_rowHeight, segments,
                      canvas);
      const std::string name = StringFormat("T.%d", table);
      const CChartSize size = canvas.GetTextExtent(name);
      canvas.DrawText(name, m_x0 + (m_labelWidth - size.width) / 2, y + kTextOffset, text, label);
      y += m_rowHeight;
    }
  }

  // A pressed stretch stays pressed while it lies where it was.
  if (m_pressed >= 0) {
    // The index alone proves nothing after scrolling or a shift, as the list has been rebuilt, so
    // the edges are compared as well.
    const size_t i = static_cast<size_t>(m_pressed);
    if (i < m_hitRects.size() && i < previous.size() && m_hitRects[i].left == previous[i].left &&
        m_hitRects[i].top == previous[i].top && m_hitRects[i].right == previous[i].right) {
      const CHitRect& r = m_hitRects[i];
      canvas.FillRectangle(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1,
                           Colour(r.colour).Inverted());
    } else {
      m_pressed = -1;
    }
  }

  // The times under the last row.
  y += 3;
  const int left = m_x0 + m_labelWidth;
  const int right = m_x0 + m_chartWidth;
  const std::string fromText = ScaleText(from);
  const std::string toText = ScaleText(to);
  const std::string midText = ScaleText((from + to) / 2);
  canvas.DrawText(fromText, left, y, text, background);
  canvas.DrawText(toText, right - canvas.GetTextExtent(toText).width, y, text, background);
  canvas.DrawText(midText, left + (right - left) / 2 - canvas.GetTextExtent(midText).width / 2, y,
                  text, background);
}

// Fits the stretches into w pixels in proportion to their length. Both edges are rounded from the
// running total, so neighbours share an edge and rounding errors do not add up: three equal
// stretches in 100 pixels get the edges 0, 33, 67 and 100.
void CTableCoverRules::DrawRowSegments(int x, int y, int w, int h,
                                       const std::vector<CTableTimeLine::CSegment>& segments,
                                       CChartCanvas& canvas) {
  long long total = 0;
  for (const auto& s : segments) total += s.length;
  // Without any length there is nothing to scale by, so the row gets one plain fill and no hit
  // rectangle.
  if (total <= 0) {
    canvas.FillRectangle(x, y, w, h, Colour(4));
  } else {
    const double scale = static_cast<double>(w) / static_cast<double>(total);
    long long before = 0;
    for (const auto& s : segments) {
      const int left = x + static_cast<int>(std::lround(static_cast<double>(before) * scale));
      before += s.length;
      const int right = x + static_cast<int>(std::lround(static_cast<double>(before) * scale));
      const int state = SegmentState(s);
      canvas.FillRectangle(left, y, right - left - 1, h - 1, Colour(state));
      if (state != 0) m_hitRects.push_back({left, right, y, y + h, s, state});
    }
  }
  canvas.FrameRectangle(x, y, w, h, CChartColour{0, 0, 0});
}

// The competition is compared by pointer. For phaseKind only -1 means all; for group and
// matchIndex any negative value does.
bool CTableCoverRules::Matches(const CTableTimeLine::CEntry& entry) const {
  if (entry.gara != m_filter.gara) return false;
  if (m_filter.phaseKind != -1 && entry.phaseKind != m_filter.phaseKind) return false;
  if (m_filter.group >= 0 && entry.group != m_filter.group) return false;
  if (m_filter.matchIndex >= 0 && entry.matchIndex != m_filter.matchIndex) return false;
  return true;
}

int CTableCoverRules::SegmentState(const CTableTimeLine::CSegment& segment) const {
  int state = 0;
  const size_t n = segment.entries.size();
  if (n == 0) return 0;
  if (n == 1) {
    const CTMatch* match = segment.entries[0].match;
    state = match != nullptr && match->GetStatus() > kStatePlayedAbove ? 3 : 1;
  } else {
    state = 2;
  }
  if (m_filter.gara == nullptr) return state;
  bool anyMatches = false;
  bool anyOther = false;
  for (const auto& entry : segment.entries) {
    if (Matches(entry)) {
      anyMatches = true;
    } else {
      anyOther = true;
    }
  }
  // This test has to come before the next one, or an overlap of a filtered match with another one
  // would become 8. A single match outside the filter gives 1 + 6 = 7.
  if (state == 2 && anyMatches) return 2;
  return anyOther ? state + kOutsideFilter : state;
}

// ---- The pressed stretch ----

int CTableCoverRules::Press(int x, int y) {
  m_pressed = -1;
  for (size_t i = 0; i < m_hitRects.size(); ++i) {
    const CHitRect& r = m_hitRects[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      m_pressed = static_cast<int>(i);
      break;
    }
  }
  return m_pressed;
}

// ---- Scrolling ----

void CTableCoverRules::PageUp() { m_firstRow = std::max(0, m_firstRow - m_visibleRows); }

void CTableCoverRules::PageDown() {
  const int last = m_timeline != nullptr ? m_timeline->GetTableCount() - 1 : 0;
  // The last table can become the top row: with 12 tables and 5 visible rows the first row goes 0,
  // 5, 10, 11. An empty list makes last -1, which the outer max turns into 0.
  m_firstRow = std::max(0, std::min(m_firstRow + m_visibleRows, last));
}

void CTableCoverRules::RowUp() { m_firstRow = std::max(0, m_firstRow - 1); }

void CTableCoverRules::RowDown() {
  const int last = m_timeline != nullptr ? m_timeline->GetTableCount() - 1 : 0;
  m_firstRow = std::max(0, std::min(m_firstRow + 1, last));
}

// ---- Filter and shift commands ----

void CTableCoverRules::ResetFilter() {
  // The zeros set below mean group 0 and match 0 to Matches, not all. With gara null SegmentState
  // returns before calling it, so the colours show no filter.
  m_filter = CFilter{};
  m_filter.group = 0;
  m_filter.matchIndex = 0;
}

// Fills m_filtered for the four shift commands. The entries point at the matches themselves, so a
// command changes the document's own data.
void CTableCoverRules::CollectSelection() {
  m_filtered.clear();
  if (m_timeline == nullptr) return;
  m_timeline->CollectMatches(m_filtered, GetSelectedDay(), m_filter.gara, m_filter.phaseKind,
                             m_filter.group, m_filter.matchIndex);
}

int CTableCoverRules::MoveToNextTable() {
  CollectSelection();
  if (m_timeline == nullptr) return 0;
  // Only matches on a table of the list move; a table outside it has no next one.
  int largest = 0;
  // The first pass only looks, so that a match on the last table stops the command before any has
  // moved. Positions in the list count, not table numbers: with tables 1, 2 and 5, a match on 2
  // goes to 5.
  for (const auto& e : m_filtered) {
    if (e.match->GetTable() <= 0) continue;
    largest = std::max(largest, m_timeline->IndexOfTable(e.match->GetTable()));
  }
  if (largest + 1 >= m_timeline->GetTableCount()) return 0;
  bool changed = false;
  for (const auto& e : m_filtered) {
    if (e.match->GetTable() <= 0) continue;
    const int index = m_timeline->IndexOfTable(e.match->GetTable());
    if (index < 0) continue;
    e.match->SetTable(m_timeline->GetTableAt(index + 1));
    changed = true;
  }
  m_timeline->Rebuild();
  if (changed) m_modified = true;
  return 1;
}

int CTableCoverRules::MoveToPreviousTable() {
  CollectSelection();
  if (m_timeline == nullptr) return 0;
  // With no match on a table this stays 10000, and the command gives 1 without moving anything.
  int smallest = 10000;
  for (const auto& e : m_filtered) {
    if (e.match->GetTable() <= 0) continue;
    const int index = m_timeline->IndexOfTable(e.match->GetTable());
    smallest = std::min(smallest, index);
  }
  // A table outside the list (index -1) has no previous one either.
  if (smallest <= 0) return 0;
  bool changed = false;
  for (const auto& e : m_filtered) {
    if (e.match->GetTable() <= 0) continue;
    const int index = m_timeline->IndexOfTable(e.match->GetTable());
    e.match->SetTable(m_timeline->GetTableAt(index - 1));
    changed = true;
  }
  m_timeline->Rebuild();
  if (changed) m_modified = true;
  return 1;
}

int CTableCoverRules::ShiftLater(int seconds) {
  CollectSelection();
  int latest = 0;
  for (const auto& e : m_filtered) {
    if (e.match->GetDay() <= 0) continue;
    latest = std::max(latest, e.match->GetStartSecond() + e.match->GetDuration());
  }
  // A match may end exactly at midnight: one ending at 84600 can go 1800 later, to 86400, but not
  // 3600.
  if (latest + seconds > kDaySeconds) return 0;
  bool changed = false;
  for (const auto& e : m_filtered) {
    if (e.match->GetDay() <= 0) continue;
    e.match->SetStartSecond(e.match->GetStartSecond() + seconds);
    changed = true;
  }
  if (changed && seconds != 0) m_modified = true;
  return 1;
}

int CTableCoverRules::ShiftEarlier(int seconds) {
  CollectSelection();
  int earliest = kDaySeconds;
  for (const auto& e : m_filtered) {
    if (e.match->GetDay() <= 0) continue;
    earliest = std::min(earliest, e.match->GetStartSecond());
  }
  // The earliest start decides for all: starts of 3600 and 7200 can go 3600 earlier, to 0 and
  // 3600, but no further.
  if (earliest < seconds) return 0;
  bool changed = false;
  for (const auto& e : m_filtered) {
    if (e.match->GetDay() <= 0) continue;
    e.match->SetStartSecond(e.match->GetStartSecond() - seconds);
    changed = true;
  }
  if (changed && seconds != 0) m_modified = true;
  return 1;
}

// ---- Options ----

void CTableCoverRules::LoadOptions() {
  // A missing value counts as 1, and any value but 0 as on.
  m_runViewer = GetProfileInt("PDF_Settings", "TableHoursRunAcrobat", 1) != 0;
}

void CTableCoverRules::SaveOptions() const {
  WriteProfileInt("PDF_Settings", "TableHoursRunAcrobat", m_runViewer ? 1 : 0);
}

// ---- The command ----

int RunTablesTimesChart(CQornDoc& doc, const std::function<void(CTableCoverRules&)>& showChart) {
  CTableTimeLine timeline;
  timeline.Extract(&doc.Meeting(), 1);
  timeline.IndexTables();
  if (timeline.IsEmpty()) {
    ShowMessage(kNoTablesTimesText);
    return 0;
  }
  CTableCoverRules rules(&timeline, &doc.Meeting());
  // The rules point into the local timeline, so showChart must not keep them. It has to return
  // only once the chart is done with, as the modified flag is read a single time, just after it.
  if (showChart) showChart(rules);
  if (rules.IsModified()) {
    doc.SetModifiedFlag(true);
    if (CDocumentShell* shell = doc.GetShell()) shell->UpdateAllViews(kHintTablesTimesChanged);
  }
  return 1;
}

}  // namespace qorn
