#include "pdf/board_pages.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "pdf/board_draw.h"
#include "pdf/pdf_canvas.h"

namespace qorn {

namespace {

// A new page of the board: landscape turns the default page; the first page of the board becomes
// the outline item's destination (and the open action when asked).
CPdfPage* StartPage(CPdfDocument* doc, bool landscape, bool first, CPdfOutline* outline,
                    bool openAction) {
  CPdfPage* page = doc->AddPage();
  if (landscape) page->SetSize(kPdfDefaultPageHeight, kPdfDefaultPageWidth);
  if (first && outline) {
    outline->SetDestination(page, 0, page->GetHeight(), 1);
    if (openAction) doc->SetOpenAction(page, 0, page->GetHeight(), 1);
  }
  return page;
}

}  // namespace

CMultiTable::CMultiTable() = default;
CMultiTable::~CMultiTable() = default;

void CMultiTable::AddTable(std::unique_ptr<CMultiRowTable> table) {
  if (table) m_tables.push_back(std::move(table));
}

void CMultiTable::SetContinuous(bool flag, int gap) {
  m_continuous = flag;
  if (flag && gap >= 0) m_tableGap = gap;
}

int CMultiTable::SetCaptionGap(int gap) {
  if (gap < 0 || gap > kMaxCaptionGap) return 0;
  m_captionGap = gap;
  return 1;
}

int CMultiTable::Render(CPdfDocument* doc, CPdfOutline* outline) {
  if (m_tables.empty()) return 0;
  m_currentTable = 0;
  m_nextRow = 1;
  CPdfPage* page = nullptr;
  CBoardRect rect;
  int result = 1;
  for (int counter = 0; result != 0; ++counter) {
    const bool fresh = counter == 0 || !m_continuous || result == 2;
    if (fresh) {
      page = StartPage(doc, m_landscape, counter == 0, outline, m_openAction);
      DrawPageHeaders(page, m_title, m_subtitle);
      rect = m_content;
    }
    page->SetLineWidth(1.0);
    const int table = m_currentTable;
    const int row = m_nextRow;
    result = DrawTablesOnPage(page, &rect);
    // A fresh page that takes not one row of the current table will never take one: a page
    // after it would be the same. The board ends here, unfinished.
    if (fresh && result == 2 && table == m_currentTable && row == m_nextRow) break;
  }
  return m_currentTable >= static_cast<int>(m_tables.size()) ? 1 : 0;
}

int CMultiTable::DrawTablesOnPage(CPdfPage* canvas, CBoardRect* rect) {
  const CMultiRowTable& table = *m_tables[static_cast<size_t>(m_currentTable)];
  const int p = table.GetRowHeight();
  if (p <= 0) throw std::logic_error("table row pitch must be positive");
  const int B = table.m_spaceBefore;
  const int A = table.m_spaceAfter;
  const int G = m_captionGap;
  const int m = table.GetDataRows();
  const int noRoom = m_continuous ? 2 : 0;
  const int x = rect->x;
  const int y = rect->y;
  const int w = rect->width;
  int h = rect->height;

  h = h - kBoardCaptionBand - B;
  const int bandY = y + h;
  if (!(h > p + G + B + kBoardCaptionBand)) return noRoom;
  DrawCaption(canvas, x, bandY, w, kBoardCaptionBand, table.m_title, kBoardAlignLeft, 0);
  h -= G;
  if (table.m_showRowRange) {
    // The rows this page takes, counted as the loop below draws them: a row needs more than its
    // pitch left under the header and the double rule.
    const int below = h - p - p / 2;
    const int fit = below > 0 ? (below - 1) / p : 0;
    const int last = m_nextRow - 1 + std::min(m - m_nextRow + 1, fit);
    char range[64];
    std::snprintf(range, sizeof range, "%d-%d/%d", m_nextRow, last, m);
    DrawCaption(canvas, x, bandY, w, kBoardCaptionBand, range, kBoardAlignRight, 0);
  } else if (!table.m_secondCaption.empty()) {
    DrawCaption(canvas, x, bandY, w, kBoardCaptionBand, table.m_secondCaption, kBoardAlignRight, 0);
  }
  canvas->SetFontAndSize(kBoardFont, table.m_fontSize);
  h -= p;
  DrawTableRow(canvas, x, y + h, w, p, table, 0);
  if (h <= 0) return noRoom;
  h -= p / 2;
  const int c = y + h + p / 4;
  DrawLine(canvas, x, c + 1, x + w, c + 1);
  DrawLine(canvas, x, c - 1, x + w, c - 1);

  int result = 2;
  while (m_nextRow != m + 1) {
    if (h - p <= 0) break;
    h -= p;
    DrawTableRow(canvas, x, y + h, w, p, table, m_nextRow);
    ++m_nextRow;
  }
  if (m_nextRow == m + 1) {
    m_nextRow = 1;
    ++m_currentTable;
    result = m_currentTable < static_cast<int>(m_tables.size()) ? 1 : 0;
  }
  if (m_continuous && result == 1) {
    h -= m_tableGap + A;
    if (h < 0) result = 2;
  }
  rect->height = h;
  return result;
}

void CStackedGraph::AddEntity(std::unique_ptr<CBoxedEntity> entity) {
  if (entity) m_entities.push_back(std::move(entity));
}

int CStackedGraph::Render(CPdfDocument* doc, int n, CPdfOutline* outline) {
  if (n < 1 || n > kMaxPerPage) return 0;
  m_cursor = 0;
  if (m_entities.empty()) return 1;
  for (bool first = true; m_cursor < static_cast<int>(m_entities.size()); first = false) {
    CPdfPage* page = StartPage(doc, m_landscape, first, outline, true);
    page->SetLineWidth(1.0);
    DrawPageHeader(page, m_title, kBoardAlignLeft);
    std::vector<CBoardRect> slices;
    SplitBox(m_content.x, m_content.y, m_content.width, m_content.height, 1.0 / n, 0, -1, &slices);
    // A page without room for a slice would take no entity, nor would any page after it.
    if (slices.empty()) return 0;
    for (auto it = slices.rbegin(); it != slices.rend(); ++it) {
      CBoardRect box = *it;
      FitBox(&box, 1, 0.9);
      DrawNextEntity(page, box);
      if (m_cursor >= static_cast<int>(m_entities.size())) return 1;
    }
  }
  return 1;
}

void CStackedGraph::DrawNextEntity(CPdfPage* canvas, const CBoardRect& box) {
  DrawEntity(canvas, *m_entities[static_cast<size_t>(m_cursor)], box.x, box.y, box.width,
             box.height);
  ++m_cursor;
}

}  // namespace qorn
