// The virtual sheet: a drawing surface of any size (points, y growing upwards from the lower-left
// corner) laid over a grid of equal physical pages. Lines are cut at every page border and each
// piece is drawn on the page it falls on, in that page's own coordinates; a text goes to the page
// that holds its anchor (or its pick point). CPdfVirtualSheet builds the page grid in a PDF
// document, draws a small page locator on every page and renders printed brackets (CTreeBox) and
// full-placement tables (CTreeBoxSet) over it.
//
// Page column c covers x from c * uw to (c + 1) * uw and page row r covers y from r * uh to
// (r + 1) * uh, uw and uh being the usable page size (page size less both margins). Row 0 is the
// bottom of the drawing; the document shows the top-left page first.
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CPdfDocument;
class CPdfOutline;
class CPdfPage;
class CTreeBox;
class CTreeBoxNode;
class CTreeBoxSet;
struct CTreeCaptionRow;

// Sizes the sheet accepts (points).
inline constexpr int kMaxVirtualSheetSize = 99999;
// The PDF format's page sizes (points).
inline constexpr int kMinPdfPageSize = 3;
inline constexpr int kMaxPdfPageSize = 14400;
// The most pages one drawing may spread over.
inline constexpr int kMaxVirtualSheetPages = 10000;

class CVirtualSheet {
 public:
  // A straight piece of line, stored with the end of smaller x first.
  class CSegment {
   public:
    CSegment() = default;
    CSegment(double x1, double y1, double x2, double y2) { Set(x1, y1, x2, y2); }
    virtual ~CSegment() = default;

    // Stores the ends, the one with the smaller x first (equal x keeps the given order).
    void Set(double x1, double y1, double x2, double y2);
    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }
    double Length() const;
    // dy / dx; 1e52 for a vertical segment.
    double Slope() const;
    // Cuts at x (between the ends, inclusive): 1, else 0 (also for a vertical segment).
    int SplitAtX(double x, CSegment& left, CSegment& right) const;
    // Cuts at y (between the ends, inclusive): 1, else 0 (also for a horizontal segment).
    int SplitAtY(double y, CSegment& first, CSegment& second) const;

   private:
    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 0;
    double m_y2 = 0;
  };

  CVirtualSheet() = default;
  virtual ~CVirtualSheet() = default;

  // Each setter refuses (0, nothing changes) a value outside its range and returns 1 otherwise:
  // sizes 1..kMaxVirtualSheetSize, margins 0..kMaxVirtualSheetSize.
  int SetVirtualSize(int width, int height);
  int SetPageSize(int width, int height);
  int SetMargins(int horizontal, int vertical);
  // The page size less twice the margins (0 or less when the margins eat the page); 1.
  int GetUsableSize(int* uw, int* uh) const;
  bool IsInside(double x, double y) const;
  // The page column and row of a point (truncated towards zero, not bounded by the grid); 0 when
  // the usable size is not positive.
  int GetPageOf(double x, double y, int* column, int* row) const;
  void ToPage(int column, int row, double x, double y, double* px, double* py) const;
  // Draws a line of the sheet cut at the page borders: 0 when rejected (a slanted line with an end
  // outside the sheet, a vertical or horizontal line wholly outside it, no usable page area), else
  // 1. Vertical and horizontal lines are clipped to the sheet, with 0.01 of tolerance.
  int DrawLine(double x1, double y1, double x2, double y2);
  // The four sides (bottom, left, right, top); stops at the first side rejected (0).
  int DrawRect(double x, double y, double w, double h);

  int GetVirtualWidth() const { return m_virtualWidth; }
  int GetVirtualHeight() const { return m_virtualHeight; }
  int GetPageWidth() const { return m_pageWidth; }
  int GetPageHeight() const { return m_pageHeight; }
  int GetHorizontalMargin() const { return m_hMargin; }
  int GetVerticalMargin() const { return m_vMargin; }

 protected:
  // One piece on one page, in page coordinates. The base prints the piece on standard output.
  virtual void DrawPiece(int column, int row, double px1, double py1, double px2, double py2);

  int m_hMargin = 0;
  int m_vMargin = 0;
  int m_pageWidth = 650;
  int m_pageHeight = 800;
  int m_virtualWidth = 1000;
  int m_virtualHeight = 2000;

 private:
  void DrawCutPiece(const CSegment& piece);
};

class CPdfVirtualSheet : public CVirtualSheet {
 public:
  CPdfVirtualSheet() = default;
  ~CPdfVirtualSheet() override = default;
  CPdfVirtualSheet(const CPdfVirtualSheet&) = delete;
  CPdfVirtualSheet& operator=(const CPdfVirtualSheet&) = delete;

  // The document to draw into and the outline item that will point at the drawing (may be null);
  // both borrowed.
  void SetTarget(CPdfDocument* document, CPdfOutline* outlineItem);
  // What Render draws: a tree (the table set is forgotten) or a table set (the tree is forgotten).
  void SetTree(CTreeBox* tree);
  void SetTableSet(CTreeBoxSet* set);
  // The size every page of the grid gets (width first): 0, unchanged, outside what a PDF page can
  // be (kMinPdfPageSize..kMaxPdfPageSize), else 1.
  int SetPdfPageSize(int width, int height);
  void SetColour(double red, double green, double blue);
  void SetLineWidth(double width) { m_lineWidth = width; }
  void SetFontSize(int size) { m_fontSize = size; }
  void SetTextBaselineOffset(int offset) { m_textBaseline = offset; }
  int GetFontSize() const { return m_fontSize; }
  int GetTextBaselineOffset() const { return m_textBaseline; }
  double GetBoxWidth() const { return m_boxWidth; }
  double GetBoxHeight() const { return m_boxHeight; }
  // Boxes of a level below this one lose their middle line, connectors and tag.
  void SetMinimumLevel(int level) { m_minLevel = level; }
  int GetMinimumLevel() const { return m_minLevel; }
  int GetPdfPageWidth() const { return m_pdfPageWidth; }
  int GetPdfPageHeight() const { return m_pdfPageHeight; }

  // columns = ceil(virtual width / uw), rows = ceil(virtual height / uh): 1; 0 (both 0) when the
  // usable size is not positive.
  int GetPageCounts(int* columns, int* rows) const;
  // Builds the page grid: firstPage is the top-left page; the other pages are added to the
  // document column by column. With withLocator and more than one page, every page gets the page
  // locator. 1; 0, with no page added, when there is no document, no usable page area or the grid
  // would exceed kMaxVirtualSheetPages.
  int CreatePages(CPdfPage* firstPage, bool withLocator);
  // The page holding a virtual point; null outside the grid.
  CPdfPage* GetPageCanvasAt(double x, double y) const;
  // The page at (column, row) of the grid (row 0 the bottom); null outside.
  CPdfPage* GetGridPage(int column, int row) const;
  int GetGridColumns() const { return static_cast<int>(m_grid.size()); }
  int GetGridRows() const { return m_grid.empty() ? 0 : static_cast<int>(m_grid[0].size()); }

  // A text anchored at a virtual point (alignment 0 left, 1 centred, 2 right), on the page that
  // holds the pick point (x + pickDx, y + pickDy) but at its exact place relative to that page.
  void DrawText(double x, double y, const std::string& text, int alignment, double pickDx = 0,
                double pickDy = 0);
  // A text on a given page in page coordinates; the anchor x is xLeft, the middle or xRight.
  void DrawTextOnPage(CPdfPage* canvas, double xLeft, double xRight, double y,
                      const std::string& text, int fontSize, double red, double green, double blue,
                      int alignment);
  // The text shortened with "..." to at most maxWidth points at the current font size (at least
  // one character is kept, which may still be wider).
  std::string ShortenText(const std::string& text, int maxWidth) const;
  // The text fitted at the current font size beside a right text on a line of width points, as
  // the tree on screen fits a name (FitTextToWidth on what the right text leaves: narrower than
  // that, shortened with "..." and no blank before it; nothing when the right text leaves no room).
  std::string FitText(const std::string& text, double width, const std::string& right = {}) const;
  // The locator grid on one page: one cell per page of the grid, this page's filled blue.
  void DrawPageLocator(int column, int row, int columns, int rows);

  // Draws the tree or table set given (box size from the page size and the depth, layout, page
  // grid, captions, boxes) and points the outline item and the document's open action at its
  // first page. 1 after drawing; 0 without drawing when there is no document, nothing to draw
  // (no tree, an empty tree, a set without trees) or the drawing would not fit the sheet.
  int Render();
  // A box and, first, its descendants down to depth (-1 no limit). Flags: 1 outline, 2 middle
  // line, 8 left texts, 16 right texts, 32 upper connector, 64 lower connector, 128 tag, 256
  // match tag.
  void DrawNode(const CTreeBox& tree, const CTreeBoxNode* box, int flags, int depth);
  // The tree's top and bottom caption rows on every page of the grid.
  void DrawCaptions(const CTreeBox& tree);
  // The row's non-empty texts (left, centred, right) on baseline y + offset; how many were drawn.
  int DrawCaptionRow(CPdfPage* canvas, double leftX, double rightX, double y,
                     const CTreeCaptionRow& row, int baselineOffset);

 protected:
  void DrawPiece(int column, int row, double px1, double py1, double px2, double py2) override;

 private:
  int Font();
  // The number of box columns that fit one page width for a tree of levels levels.
  static int LevelsPerPage(int levels);

  int m_pdfPageHeight = 842;
  int m_pdfPageWidth = 596;
  int m_locatorMargin = 3;
  int m_locatorGap = 2;
  int m_locatorCell = 5;
  double m_lineWidth = 1;
  int m_textBaseline = -1;
  int m_fontSize = 7;
  double m_boxHeight = 0;
  double m_boxWidth = 0;
  double m_outlineGrey = 0.9;
  double m_red = 0;
  double m_green = 0;
  double m_blue = 0;
  CPdfOutline* m_outline = nullptr;
  CPdfDocument* m_document = nullptr;
  std::vector<std::vector<CPdfPage*>> m_grid;
  CTreeBox* m_tree = nullptr;
  CTreeBoxSet* m_tableSet = nullptr;
  int m_minLevel = 0;
  int m_font = -1;
};

}  // namespace qorn
