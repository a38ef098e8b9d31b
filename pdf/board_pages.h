// The two page flows that turn a board into PDF pages.
//
// CMultiTable prints a list of tables page after page: each table under its caption band, with
// its header row and a double rule, its rows flowing over as many pages as they need, caption and
// header repeated on every page and the rows of the page ("%d-%d/%d") in the band. Tables start a
// page each, or follow each other on the same page in continuous mode.
//
// CStackedGraph prints boxed entities one to four per page, stacked from the top of the content
// area in equal slices.
//
// Both take a document that already holds Helvetica as font kBoardFont (board_draw.h) and an
// optional outline item that receives the destination of the board's first page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/board.h"

namespace qorn {

class CPdfDocument;
class CPdfOutline;

class CMultiTable : public CAbstractBoard {
 public:
  static constexpr int kMaxCaptionGap = 300;

  CMultiTable();
  ~CMultiTable() override;

  void SetTitles(const std::string& title, const std::string& subtitle) {
    CAbstractBoard::SetTitles(title, subtitle);
  }
  // Appends a table; the board owns it from then on. A null table is ignored.
  void AddTable(std::unique_ptr<CMultiRowTable> table);
  int GetTableCount() const { return static_cast<int>(m_tables.size()); }
  void SetOpenAction(bool flag) { m_openAction = flag; }
  void SetLandscape(bool flag) { m_landscape = flag; }
  bool IsLandscape() const { return m_landscape; }
  // Stores the flag; with the flag set and gap 0 or more, gap becomes the space between tables.
  void SetContinuous(bool flag, int gap);
  // 1 and stored for 0..kMaxCaptionGap; anything else is refused (0, no change).
  int SetCaptionGap(int gap);

  // Draws the whole board. 0 when the board has no table, else 1. A table that cannot show its
  // caption band, header and one row on a fresh page ends the render there.
  int Render(CPdfDocument* doc, CPdfOutline* outline);

 private:
  // Draws what fits of the current table(s) in the rectangle left on the page; shrinks it.
  // 0 the flow ends, 1 the next table follows on this page, 2 a new page is needed.
  int DrawTablesOnPage(CPdfPage* canvas, CBoardRect* rect);

  bool m_openAction = true;
  int m_captionGap = 0;
  int m_nextRow = 1;
  int m_currentTable = 0;
  int m_tableGap = 10;
  std::vector<std::unique_ptr<CMultiRowTable>> m_tables;
  bool m_continuous = false;
  bool m_landscape = false;
};

class CStackedGraph : public CRotableBoard {
 public:
  static constexpr int kMaxPerPage = 4;

  // Appends an entity; the board owns it. A null entity is ignored.
  void AddEntity(std::unique_ptr<CBoxedEntity> entity);
  int GetEntityCount() const { return static_cast<int>(m_entities.size()); }

  // n entities per page, stacked from the top. 0 when n is outside 1..kMaxPerPage (no page is
  // made), else 1 (no page either when the board holds no entity).
  int Render(CPdfDocument* doc, int n, CPdfOutline* outline);

 private:
  void DrawNextEntity(CPdfPage* canvas, const CBoardRect& box);

  int m_cursor = 0;
  std::vector<std::unique_ptr<CBoxedEntity>> m_entities;
};

}  // namespace qorn
