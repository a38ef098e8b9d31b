/*
 * Draws a tournament bracket that may be larger than one page onto a grid of PDF pages. The base
 * sheet works in virtual coordinates with y growing upwards: it clips a line, cuts it at the page
 * borders and hands each piece to DrawPiece in the coordinates of its page. The PDF sheet turns
 * those pieces into strokes and places texts on the page that holds their reference point. Render
 * needs a target and a tree or a set beforehand; it derives the sizes, has the boxes laid out,
 * checks the limits, makes the pages and then draws. Drawing looks its page up in m_grid, so
 * CreatePages has to come before it.
 */
#include "pdf/virtual_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/text_fit.h"
#include "pdf/pdf_canvas.h"
#include "pdf/tree_box.h"

namespace qorn {

namespace {

// The tolerance of the clipping of vertical and horizontal lines.
constexpr double kClipTolerance = 0.01;
// Coordinates and page numbers beyond this are no drawing's (and no int's).
constexpr double kFarAway = 1e9;
// The border index k of a coordinate range: the last page border strictly below hi.
int LastBorderBelow(double hi, double unit) {
  int k = static_cast<int>(std::trunc(hi / unit));
  if (k * unit == hi) --k;
  return k;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CSegment

void CVirtualSheet::CSegment::Set(double x1, double y1, double x2, double y2) {
  // Both coordinates of the ends are swapped together, so X1 <= X2 holds for every segment set
  // here and the line itself stays the same. Y1 may still be above or below Y2, and a vertical
  // segment keeps its ends in the order given.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  m_x1 = x1;
  m_y1 = y1;
  m_x2 = x2;
  m_y2 = y2;
}

double CVirtualSheet::CSegment::Length() const { return std::hypot(m_x2 - m_x1, m_y2 - m_y1); }

double CVirtualSheet::CSegment::Slope() const {
  // Stands in for an infinite slope and avoids dividing by zero; a single point gets it too.
  if (m_x1 == m_x2) return 1e52;
  return (m_y2 - m_y1) / (m_x2 - m_x1);
}

// Returns 0 and leaves the outputs alone when the segment is vertical or x lies outside it.
// Otherwise y follows by proportion: (0, 0)-(10, 20) cut at x = 4 gives y = 8. The left output
// must not be the segment being cut, since writing it would overwrite the end that the right part
// still needs.
int CVirtualSheet::CSegment::SplitAtX(double x, CSegment& left, CSegment& right) const {
  if (m_x1 == m_x2 || x < m_x1 || x > m_x2) return 0;
  const double y = m_y1 + (m_y2 - m_y1) * (x - m_x1) / (m_x2 - m_x1);
  left.Set(m_x1, m_y1, x, y);
  right.Set(x, y, m_x2, m_y2);
  return 1;
}

int CVirtualSheet::CSegment::SplitAtY(double y, CSegment& first, CSegment& second) const {
  if (m_y1 == m_y2 || y < std::min(m_y1, m_y2) || y > std::max(m_y1, m_y2)) return 0;
  const double x = m_x1 + (m_x2 - m_x1) * (y - m_y1) / (m_y2 - m_y1);
  // The first part keeps the X1 end, which on a falling segment is the upper end. DrawLine depends
  // on this when it chooses the order of its horizontal cuts.
  first.Set(m_x1, m_y1, x, y);
  second.Set(x, y, m_x2, m_y2);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// CVirtualSheet

int CVirtualSheet::SetVirtualSize(int width, int height) {
  // A refused size changes nothing; the previous one stays in force. The page size and margin
  // setters behave the same way.
  if (width < 1 || width > kMaxVirtualSheetSize || height < 1 || height > kMaxVirtualSheetSize)
    return 0;
  m_virtualWidth = width;
  m_virtualHeight = height;
  return 1;
}

int CVirtualSheet::SetPageSize(int width, int height) {
  if (width < 1 || width > kMaxVirtualSheetSize || height < 1 || height > kMaxVirtualSheetSize)
    return 0;
  m_pageWidth = width;
  m_pageHeight = height;
  return 1;
}

int CVirtualSheet::SetMargins(int horizontal, int vertical) {
  if (horizontal < 0 || horizontal > kMaxVirtualSheetSize || vertical < 0 ||
      vertical > kMaxVirtualSheetSize)
    return 0;
  m_hMargin = horizontal;
  m_vMargin = vertical;
  return 1;
}

int CVirtualSheet::GetUsableSize(int* uw, int* uh) const {
  // Margins are not compared with the page size when they are set, so the result can be zero or
  // negative. Code that divides by it has to test it first.
  if (uw != nullptr) *uw = m_pageWidth - 2 * m_hMargin;
  if (uh != nullptr) *uh = m_pageHeight - 2 * m_vMargin;
  return 1;
}

bool CVirtualSheet::IsInside(double x, double y) const {
  return x >= 0 && x <= m_virtualWidth && y >= 0 && y <= m_virtualHeight;
}

// Column and row count from 0 at the origin. A point on a border belongs to the page after it:
// with a usable width of 500, x = 499 is column 0 and x = 500 is column 1. Truncation goes towards
// zero, so a point slightly below 0 still gives column 0, which lets texts stand in the left
// margin.
int CVirtualSheet::GetPageOf(double x, double y, int* column, int* row) const {
  int uw = 0;
  int uh = 0;
  GetUsableSize(&uw, &uh);
  if (uw <= 0 || uh <= 0) return 0;
  // Far beyond any page: no page number to give.
  if (!(std::abs(x / uw) < kFarAway) || !(std::abs(y / uh) < kFarAway)) return 0;
  if (column != nullptr) *column = static_cast<int>(std::trunc(x / uw));
  if (row != nullptr) *row = static_cast<int>(std::trunc(y / uh));
  return 1;
}

// Shifts a point by the usable size of the pages before it and adds the margin: with a usable
// width of 500 and a margin of 40, x = 1100 on column 2 becomes 1100 - 1000 + 40 = 140. The page
// is given by the caller, so a point on a border can be placed at the end of the earlier page.
void CVirtualSheet::ToPage(int column, int row, double x, double y, double* px, double* py) const {
  int uw = 0;
  int uh = 0;
  GetUsableSize(&uw, &uh);
  if (px != nullptr) *px = x - static_cast<double>(column) * uw + m_hMargin;
  if (py != nullptr) *py = y - static_cast<double>(row) * uh + m_vMargin;
}

int CVirtualSheet::DrawLine(double x1, double y1, double x2, double y2) {
  int uw = 0;
  int uh = 0;
  GetUsableSize(&uw, &uh);
  if (uw <= 0 || uh <= 0) return 0;
  for (double v : {x1, y1, x2, y2}) {
    // Written as a negated comparison so that NaN is refused as well; later steps convert
    // quotients of these values to int.
    if (!(std::abs(v) < kFarAway)) return 0;
  }
  const double vw = m_virtualWidth;
  const double vh = m_virtualHeight;
  if (x1 != x2 && y1 != y2) {
    // A slanted line is refused unless both ends are inside. Horizontal and vertical lines are
    // shortened along their length instead: in a sheet 400 high, a vertical line from 100 to 450
    // becomes 100 to 400.
    if (!IsInside(x1, y1) || !IsInside(x2, y2)) return 0;
  } else if (x1 == x2 && y1 != y2) {
    if (y1 > y2) std::swap(y1, y2);
    if (y2 < -kClipTolerance || y1 > vh + kClipTolerance) return 0;
    if (y1 < 0) y1 = 0;
    if (y2 > vh) y2 = vh;
  } else if (y1 == y2 && x1 != x2) {
    if (x1 > x2) std::swap(x1, x2);
    if (x2 < -kClipTolerance || x1 > vw + kClipTolerance) return 0;
    if (x1 < 0) x1 = 0;
    if (x2 > vw) x2 = vw;
  } else {
    if (!IsInside(x1, y1)) return 0;
  }
  const CSegment line(x1, y1, x2, y2);
  // A single point counts as success but draws nothing.
  if (line.Length() == 0) return 1;

  // Cut at the vertical page borders strictly inside the line, left to right.
  std::vector<CSegment> pieces;
  {
    // With a usable width of 500, a line from x = 100 to 1200 has first = 0 and k = 2, so it is
    // cut at 500 and 1000 into three pieces. A line starting on 500 has first = 1 and is not cut
    // there. For a vertical line k never exceeds first, so it passes on whole.
    const int k = LastBorderBelow(line.X2(), uw);
    const int first = static_cast<int>(std::trunc(line.X1() / uw));
    CSegment rest = line;
    for (int j = first + 1; j <= k && first < k; ++j) {
      CSegment left;
      CSegment right;
      if (rest.SplitAtX(static_cast<double>(j) * uw, left, right) != 1) break;
      pieces.push_back(left);
      rest = right;
    }
    pieces.push_back(rest);
  }
  // Each piece cut at the horizontal page borders, in its own order from end to end.
  for (const CSegment& piece : pieces) {
    const double lo = std::min(piece.Y1(), piece.Y2());
    const double hi = std::max(piece.Y1(), piece.Y2());
    const int k = LastBorderBelow(hi, uh);
    const int first = static_cast<int>(std::trunc(lo / uh));
    if (first >= k) {
      DrawCutPiece(piece);
      continue;
    }
    const bool rising = piece.Y1() < piece.Y2();
    CSegment rest = piece;
    for (int step = 0; step < k - first; ++step) {
      // The cuts must follow the piece from its first end, because SplitAtY returns that side
      // first. With borders 1 and 2 inside, a rising piece is cut at 1 then 2, a falling one at 2
      // then 1. In the opposite order the first part would still span a border.
      const int j = rising ? first + 1 + step : k - step;
      CSegment a;
      CSegment b;
      if (rest.SplitAtY(static_cast<double>(j) * uh, a, b) != 1) break;
      DrawCutPiece(a);
      rest = b;
    }
    DrawCutPiece(rest);
  }
  return 1;
}

void CVirtualSheet::DrawCutPiece(const CSegment& piece) {
  int column = 0;
  int row = 0;
  // The middle decides the page, since an end may lie on a border and would count for the next
  // page. With a usable width of 500, the piece from 100 to 500 has its middle at 300, so it goes
  // to column 0 and ends at that page's right margin.
  if (GetPageOf((piece.X1() + piece.X2()) / 2, (piece.Y1() + piece.Y2()) / 2, &column, &row) != 1)
    return;
  double px1 = 0;
  double py1 = 0;
  double px2 = 0;
  double py2 = 0;
  ToPage(column, row, piece.X1(), piece.Y1(), &px1, &py1);
  ToPage(column, row, piece.X2(), piece.Y2(), &px2, &py2);
  DrawPiece(column, row, px1, py1, px2, py2);
}

// Stops at the first side that DrawLine refuses and returns 0; sides drawn before that stay on the
// page.
int CVirtualSheet::DrawRect(double x, double y, double w, double h) {
  if (DrawLine(x, y, x + w, y) == 0) return 0;
  if (DrawLine(x, y, x, y + h) == 0) return 0;
  if (DrawLine(x + w, y, x + w, y + h) == 0) return 0;
  if (DrawLine(x, y + h, x + w, y + h) == 0) return 0;
  return 1;
}

// The plain sheet writes each piece to standard output as text; the PDF sheet has its own
// DrawPiece that strokes it on a page.
void CVirtualSheet::DrawPiece(int /*column*/, int /*row*/, double px1, double py1, double px2,
                              double py2) {
  const CSegment piece(px1, py1, px2, py2);
  std::printf("(%.3lf, %.3lf), (%.3lf, %.3lf) dy/dx=%.3lf\n", px1, py1, px2, py2, piece.Slope());
}

// ---------------------------------------------------------------------------------------------
// CPdfVirtualSheet: pages and drawing

void CPdfVirtualSheet::SetTarget(CPdfDocument* document, CPdfOutline* outlineItem) {
  m_document = document;
  m_outline = outlineItem;
  // The font handle belongs to the document, so a new target replaces it; -1 means that there is
  // no font.
  m_font = document != nullptr ? document->AddFont(kPdfFontHelvetica) : -1;
}

// A tree and a set exclude each other: setting either one drops the other, so Render has a single
// source.
void CPdfVirtualSheet::SetTree(CTreeBox* tree) {
  m_tree = tree;
  m_tableSet = nullptr;
}

void CPdfVirtualSheet::SetTableSet(CTreeBoxSet* set) {
  m_tableSet = set;
  m_tree = nullptr;
}

int CPdfVirtualSheet::SetPdfPageSize(int width, int height) {
  if (width < kMinPdfPageSize || width > kMaxPdfPageSize || height < kMinPdfPageSize ||
      height > kMaxPdfPageSize)
    return 0;
  m_pdfPageWidth = width;
  m_pdfPageHeight = height;
  return 1;
}

void CPdfVirtualSheet::SetColour(double red, double green, double blue) {
  m_red = red;
  m_green = green;
  m_blue = blue;
}

// Adds the font on demand if there is none yet. ShortenText and FitText read m_font directly and
// return their text unchanged while it is negative, so this has to run before they can measure.
int CPdfVirtualSheet::Font() {
  if (m_font < 0 && m_document != nullptr) m_font = m_document->AddFont(kPdfFontHelvetica);
  return m_font;
}

int CPdfVirtualSheet::GetPageCounts(int* columns, int* rows) const {
  int uw = 0;
  int uh = 0;
  GetUsableSize(&uw, &uh);
  if (uw <= 0 || uh <= 0) {
    if (columns != nullptr) *columns = 0;
    if (rows != nullptr) *rows = 0;
    return 0;
  }
  // Rounds up, so a started page counts in full: a width of 1100 on pages of 500 usable gives 1599
  // / 500 = 3, and a width of 1000 gives exactly 2.
  if (columns != nullptr) *columns = (m_virtualWidth + uw - 1) / uw;
  if (rows != nullptr) *rows = (m_virtualHeight + uh - 1) / uh;
  return 1;
}

int CPdfVirtualSheet::CreatePages(CPdfPage* firstPage, bool withLocator) {
  // The old grid goes first, so after a failure no drawing can reach pages of an earlier run.
  m_grid.clear();
  int columns = 0;
  int rows = 0;
  if (m_document == nullptr || firstPage == nullptr) return 0;
  if (GetPageCounts(&columns, &rows) != 1 || columns < 1 || rows < 1) return 0;
  // The product is formed in 64 bits, since columns times rows could overflow an int before the
  // comparison.
  if (static_cast<long long>(columns) * rows > kMaxVirtualSheetPages) return 0;
  m_grid.resize(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      CPdfPage* page = c == 0 && r == 0 ? firstPage : m_document->AddPage();
      page->SetSize(m_pdfPageWidth, m_pdfPageHeight);
      m_grid[static_cast<size_t>(c)].push_back(page);
    }
    // Pages are added from the top row down, which is the order they have in the document, while
    // row 0 of the grid is the bottom one. With three rows, firstPage ends up at index 2 of column
    // 0.
    std::reverse(m_grid[static_cast<size_t>(c)].begin(), m_grid[static_cast<size_t>(c)].end());
  }
  // Runs after all columns are reversed, because DrawPageLocator finds its page by the final grid
  // position. A single page gets no locator.
  if (withLocator && (columns > 1 || rows > 1)) {
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < rows; ++r) DrawPageLocator(c, r, columns, rows);
    }
  }
  return 1;
}

// Returns null outside the grid, and the drawing methods then skip their output. This also applies
// to a point on the far edge when the width is a whole number of pages: at x = 1000 with two
// columns of 500, the column is 2 and there is no page.
CPdfPage* CPdfVirtualSheet::GetGridPage(int column, int row) const {
  if (column < 0 || row < 0 || column >= GetGridColumns() || row >= GetGridRows()) return nullptr;
  const auto& list = m_grid[static_cast<size_t>(column)];
  if (row >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(row)];
}

CPdfPage* CPdfVirtualSheet::GetPageCanvasAt(double x, double y) const {
  int column = 0;
  int row = 0;
  if (GetPageOf(x, y, &column, &row) != 1) return nullptr;
  return GetGridPage(column, row);
}

void CPdfVirtualSheet::DrawPiece(int column, int row, double px1, double py1, double px2,
                                 double py2) {
  CPdfPage* page = GetGridPage(column, row);
  if (page == nullptr) return;
  // Pages have separate graphics states, so width and colour are set on whichever page receives
  // the piece.
  page->SetLineWidth(m_lineWidth);
  page->SetRGBStroke(m_red, m_green, m_blue);
  page->MoveTo(px1, py1);
  page->LineTo(px2, py2);
  page->Stroke();
}

void CPdfVirtualSheet::DrawPageLocator(int column, int row, int columns, int rows) {
  CPdfPage* page = GetGridPage(column, row);
  const int s = m_locatorCell;
  if (page == nullptr || s == 0) return;
  const int g = m_locatorGap;
  const int m = m_locatorMargin;
  // Each cell has a gap on both sides, shared with its neighbour: 2 columns with a cell of 10 and
  // a gap of 2 need 3 * 2 + 2 * 10 = 26. The grid is placed against the top and right margins.
  const double gridWidth = (columns + 1) * g + columns * s;
  const double gridHeight = rows * s + (rows + 1) * g;
  const double x0 = page->GetWidth() - m_hMargin - m - gridWidth;
  const double y0 = page->GetHeight() - m_vMargin - m;
  page->SetRGBStroke(0, 0, 0);
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const double cx = x0 + g + (s + g) * c;
      const double cy = y0 - (s + g) * r - g - s;
      // Cells are drawn from the top down but grid rows count from the bottom, so of three rows
      // page row 0 is the cell r = 2.
      if (c == column && r == rows - 1 - row) {
        page->SetRGBFill(0, 0, 1);
        page->Rectangle(cx, cy, s, s);
        page->FillStroke();
      } else {
        page->Rectangle(cx, cy, s, s);
        page->Stroke();
      }
    }
  }
  page->Rectangle(x0, y0 - gridHeight, gridWidth, gridHeight);
  page->Stroke();
}

void CPdfVirtualSheet::DrawTextOnPage(CPdfPage* canvas, double xLeft, double xRight, double y,
                                      const std::string& text, int fontSize, double red,
                                      double green, double blue, int alignment) {
  if (canvas == nullptr || text.empty() || Font() < 0) return;
  canvas->SetRGBFill(red, green, blue);
  // The font has to be set before the width is measured, since TextWidth uses the page's current
  // font.
  canvas->SetFontAndSize(m_font, fontSize);
  const int w = static_cast<int>(canvas->TextWidth(text));
  double x = xLeft;
  // The width is a whole number and is halved as one: between 0 and 100 a text 31 wide starts at
  // 50 - 15 = 35. Alignment 2 makes the text end at xRight, other values start it at xLeft.
  if (alignment == 1) x = (xLeft + xRight) / 2 - w / 2;
  if (alignment == 2) x = xRight - w;
  canvas->TextOut(x, y, text);
}

void CPdfVirtualSheet::DrawText(double x, double y, const std::string& text, int alignment,
                                double pickDx, double pickDy) {
  if (text.empty()) return;
  // The pick offsets choose the page without moving the text. With a usable width of 500 and a
  // margin of 40, x = 500 with pickDx = -10 picks column 0 and lands at 490 + 40 + 10 = 540;
  // without the offset it would stand at 40 on column 1. A text is not cut at borders, so the
  // whole of it goes to the picked page.
  CPdfPage* page = GetPageCanvasAt(x + pickDx, y + pickDy);
  if (page == nullptr) return;
  int uw = 0;
  int uh = 0;
  GetUsableSize(&uw, &uh);
  const double px = std::fmod(x + pickDx, uw) + m_hMargin - pickDx;
  const double py = std::fmod(y + pickDy, uh) + m_vMargin - pickDy;
  DrawTextOnPage(page, px, px, py, text, m_fontSize, m_red, m_green, m_blue, alignment);
}

std::string CPdfVirtualSheet::ShortenText(const std::string& text, int maxWidth) const {
  // The bottom left page serves only for measuring, and its font is changed on the way.
  // DrawTextOnPage sets the font again for each text, so this has no effect on the output.
  CPdfPage* page = GetPageCanvasAt(0, 0);
  if (page == nullptr || m_font < 0) return text;
  page->SetFontAndSize(m_font, m_fontSize);
  if (static_cast<int>(page->TextWidth(text)) <= maxWidth) return text;
  std::string base = text;
  std::string candidate = base + "...";
  // Drops one char at a time from the end until the text with its dots fits. One char stays in any
  // case, so in a very narrow space the result can be wider than maxWidth.
  while (base.size() > 1 && static_cast<int>(page->TextWidth(candidate)) > maxWidth) {
    base.pop_back();
    candidate = base + "...";
  }
  return candidate;
}

std::string CPdfVirtualSheet::FitText(const std::string& text, double width,
                                      const std::string& right) const {
  CPdfPage* page = GetPageCanvasAt(0, 0);
  if (page == nullptr || m_font < 0) return text;
  page->SetFontAndSize(m_font, m_fontSize);
  // The text on the right is served first: of a width of 92, a right text 20 wide leaves 72 for
  // this one.
  const double left = right.empty() ? width : width - page->TextWidth(right);
  return FitTextToWidth(text, left, [page](const std::string& t) { return page->TextWidth(t); });
}

// ---------------------------------------------------------------------------------------------
// CPdfVirtualSheet: brackets

int CPdfVirtualSheet::LevelsPerPage(int levels) {
  // Indexed by levels - 1: up to five levels share one page width, while seven levels at four per
  // page spread over two columns of pages. A count out of range gives 0, which Render refuses
  // before dividing by it.
  static const int kPerPage[kMaxTreeBoxLevels] = {1, 2, 3, 4, 5, 3, 4, 4, 3, 4, 4, 4};
  if (levels < 1 || levels > kMaxTreeBoxLevels) return 0;
  return kPerPage[levels - 1];
}

int CPdfVirtualSheet::Render() {
  if (m_document == nullptr || (m_tree == nullptr && m_tableSet == nullptr)) return 0;
  int levels = 0;
  int leaves = 0;
  bool locator = true;
  if (m_tree != nullptr) {
    m_tree->GetDims(&levels, &leaves);
    locator = m_tree->HasPageLocator();
  } else {
    if (m_tableSet->GetTreeCount() == 0) return 0;
    m_tableSet->GetMaxDims(&levels, &leaves);
    // For a set, the first tree decides about the locator for the whole drawing.
    locator = m_tableSet->GetTree(0)->HasPageLocator();
  }
  const int perPage = LevelsPerPage(levels);
  if (perPage == 0 || leaves < 1) return 0;

  // Sizes from the page a new drawing starts on (the library's default page).
  const double pw = kPdfDefaultPageWidth;
  const double ph = kPdfDefaultPageHeight;
  int fontSize = 7;
  int pageWidth = 0;
  int pageHeight = 0;
  double usableHeight = 0;
  if (levels <= 5) {
    fontSize = levels == 5 ? 7 : 9;
    // Up to five levels the page is turned: its default height becomes the width. The 80 and 100
    // taken off are twice the margins 40 and 50 set below, so perPage boxes fill the usable width
    // exactly and column edges fall on page borders. All leaves share the height of one page.
    m_boxWidth = std::trunc(ph - 80) / perPage;
    m_boxHeight = std::trunc(pw - 100) / leaves;
    pageWidth = static_cast<int>(ph);
    pageHeight = static_cast<int>(pw);
    usableHeight = std::trunc(pw - 100);
  } else {
    m_boxWidth = std::trunc(pw - 80) / perPage;
    // Here the page stays upright and 32 box heights fill its usable height, so larger brackets
    // continue on further rows of pages. On a page 600 wide with 4 levels per page a box is 520 /
    // 4 = 130 wide.
    m_boxHeight = std::trunc(ph - 100) / 32;
    pageWidth = static_cast<int>(pw);
    pageHeight = static_cast<int>(ph);
    usableHeight = std::trunc(ph - 100);
  }
  double width = 0;
  double height = 0;
  if (m_tree != nullptr) {
    m_tree->Layout(m_boxWidth, m_boxHeight);
    m_tree->GetSize(&width, &height);
  } else {
    m_tableSet->SetPageHeight(usableHeight);
    m_tableSet->Layout(m_boxWidth, m_boxHeight);
    m_tableSet->GetExtent(&width, &height);
  }
  // Everything the drawing needs is checked before its first page is made.
  CPdfVirtualSheet probe;
  if (probe.SetVirtualSize(static_cast<int>(width), static_cast<int>(height)) != 1 ||
      probe.SetMargins(40, 50) != 1 || probe.SetPageSize(pageWidth, pageHeight) != 1 ||
      probe.SetPdfPageSize(pageWidth, pageHeight) != 1) {
    return 0;
  }
  int columns = 0;
  int rows = 0;
  if (probe.GetPageCounts(&columns, &rows) != 1 ||
      static_cast<long long>(columns) * rows > kMaxVirtualSheetPages) {
    return 0;
  }
  SetVirtualSize(static_cast<int>(width), static_cast<int>(height));
  SetMargins(40, 50);
  SetPageSize(pageWidth, pageHeight);
  SetPdfPageSize(pageWidth, pageHeight);
  m_fontSize = fontSize;
  m_textBaseline = -1;
  Font();

  CPdfPage* first = m_document->AddPage();
  if (CreatePages(first, locator) != 1) return 0;
  first->SetLineWidth(0.5);

  if (m_tree != nullptr) {
    DrawCaptions(*m_tree);
    // Two passes over the whole tree: 1 draws the grey outlines, then 250 (2 + 8 + 16 + 32 + 64 +
    // 128) draws lines and texts over them. In a single pass the outline of one box could cover
    // the lines of a box drawn before it.
    DrawNode(*m_tree, m_tree->GetRoot(), 1, -1);
    DrawNode(*m_tree, m_tree->GetRoot(), 250, -1);
    if (CTreeBoxNode* third = m_tree->GetThirdPlace(); third != nullptr) {
      m_tree->PropagateGeometry(third);
      // A depth of 2 draws the box and its direct children, no deeper. 506 is 250 + 256, which
      // adds the match tag.
      DrawNode(*m_tree, third, 1, 2);
      DrawNode(*m_tree, third, 506, 2);
    }
  } else {
    for (int i = 0; i < m_tableSet->GetTreeCount(); ++i) {
      CTreeBox* tree = m_tableSet->GetTree(i);
      // Captions go on every page of the grid, so drawing them for each tree would print them on
      // top of each other.
      if (i == 0) DrawCaptions(*tree);
      DrawNode(*tree, tree->GetRoot(), 1, -1);
      DrawNode(*tree, tree->GetRoot(), 250, -1);
    }
  }

  if (m_outline != nullptr) {
    m_outline->SetDestination(first, 0, first->GetHeight(), 1);
    m_document->SetOpenAction(first, 0, first->GetHeight(), 1);
    // Forgotten after use, so another Render without a new SetTarget adds its pages but leaves the
    // bookmark and the opening page where they are.
    m_outline = nullptr;
  }
  return 1;
}

// Draws the children before the box itself. The flags are bits that choose the parts to draw; a
// negative depth means no limit, a positive one counts down and stops at 0.
void CPdfVirtualSheet::DrawNode(const CTreeBox& tree, const CTreeBoxNode* box, int flags,
                                int depth) {
  if (box == nullptr || depth == 0) return;
  const int next = depth < 0 ? -1 : depth - 1;
  DrawNode(tree, box->GetUpper(), flags, next);
  DrawNode(tree, box->GetLower(), flags, next);

  const bool mirrored = tree.IsMirrored();
  const double x = tree.GetOriginX() + box->GetX();
  const double y = tree.GetOriginY() + box->GetY();
  const double w = box->GetWidth();
  const double h = box->GetHeight();
  const double mid = y + h / 2;
  const int fs = m_fontSize;
  const int dy = m_textBaseline;
  const int level = box->GetLevel();
  constexpr double e = 0.01;

  if (flags & 1) {
    SetColour(m_outlineGrey, m_outlineGrey, m_outlineGrey);
    m_lineWidth = 0.5;
    // The outline is drawn 0.01 inside the box. A side exactly on a page border would count for
    // the next page, or for none at the far edge of the sheet; the inset keeps it on the box's own
    // page.
    DrawLine(x + e, y + e, x + w - e, y + e);
    DrawLine(x + w - e, y + e, x + w - e, y + h - e);
    DrawLine(x + e, y + h - e, x + w - e, y + h - e);
    DrawLine(x + e, y + e, x + e, y + h - e);
  }
  if ((flags & 2) && level >= m_minLevel) {
    SetColour(0, 0, 0);
    m_lineWidth = 1;
    DrawLine(x, mid, x + w, mid);
    DrawLine(x, mid - e, x + w, mid - e);
  }
  if (flags & 8) {
    SetColour(0, 0, 0);
    const std::string lower =
        ShortenText(box->GetLowerLeftText(), static_cast<int>(std::trunc(w - 8)));
    // The name shares the line with the upper-right text: it gets what that leaves of the
    // box's text width, as on screen.
    const std::string upper = FitText(box->GetUpperLeftText(), w - 8, box->GetUpperRightText());
    if (mirrored) {
      DrawText(x + w - 5, mid + fs / 2 + dy, upper, 2);
      DrawText(x + w - 5, mid - fs + dy, lower, 2);
    } else {
      // The halves are whole numbers: with a font size of 7 and a baseline offset of -1, the upper
      // text sits at mid + 3 - 1 = mid + 2 and the lower one at mid - 7 - 1 + 1 = mid - 7.
      DrawText(x + 3, mid + fs / 2 + dy, upper, 0);
      DrawText(x + 3, mid - fs + dy + 1, lower, 0);
    }
  }
  if (flags & 16) {
    SetColour(0, 0, 0);
    if (mirrored) {
      DrawText(x + 3, mid + fs / 2 + dy, box->GetUpperRightText(), 0);
      DrawText(x + 3, mid - fs + dy + 1, box->GetLowerRightText(), 0);
    } else {
      DrawText(x + w - 5, mid + fs / 2 + dy, box->GetUpperRightText(), 2);
      DrawText(x + w - 5, mid - fs + dy, box->GetLowerRightText(), 2);
    }
  }
  // The connectors stand at the right edge of the box, or at the left edge in a mirrored tree.
  const double xc = mirrored ? x : x + w;
  if ((flags & 32) && level > m_minLevel && box->GetSide() == CTreeBoxNode::kUpperSide) {
    SetColour(0, 0, 0);
    m_lineWidth = 1;
    // With y growing upwards, y is the lower edge: an upper box runs its connector from the middle
    // down, a lower box from the middle up to y + h.
    DrawLine(xc - e, mid, xc - e, y);
    DrawLine(xc, mid, xc, y);
  }
  if ((flags & 64) && level > m_minLevel && box->GetSide() == CTreeBoxNode::kLowerSide) {
    SetColour(0, 0, 0);
    m_lineWidth = 1;
    DrawLine(xc - e, mid, xc - e, y + h);
    DrawLine(xc, mid, xc, y + h);
  }
  if ((flags & 128) && level >= m_minLevel) {
    SetColour(0, 0, 0);
    if (mirrored) {
      DrawText(x + w + 10, mid - fs / 2 + dy + 1, box->GetTagText(), 1, 10);
    } else {
      // The pick offset of -10 chooses the page from a point well left of the box. A box at x =
      // 500, on a border of pages 500 wide, has its tag end at 535 on the page before, next to the
      // line it belongs to. At x = 0 the point -15 still truncates to column 0, and the tag ends
      // at 35, inside the left margin of 40.
      DrawText(x - 5, mid - fs / 2 + dy + 1, box->GetTagText(), 2, -10);
    }
  }
  if (flags & 256) {
    SetColour(0, 0, 0);
    // The match tag is placed around the upper edge of the box, y + h, not around its middle.
    const double ty = y + h - fs / 2 + dy + 1;
    if (mirrored) {
      DrawText(x + w + 10, ty, box->GetMatchTagText(), 1);
    } else {
      DrawText(x - 5, ty, box->GetMatchTagText(), 2);
    }
  }
}

void CPdfVirtualSheet::DrawCaptions(const CTreeBox& tree) {
  const std::vector<CTreeCaptionRow>& top = tree.TopCaptions();
  const std::vector<CTreeCaptionRow>& bottom = tree.BottomCaptions();
  if (top.empty() && bottom.empty()) return;
  double s = 0;
  // Adds the heights of the rows and the spacing between them, but not the spacing after the last:
  // sizes 12 and 10 with a spacing of 4 give 26.
  for (size_t i = 0; i < top.size(); ++i) {
    s += top[i].fontSize;
    if (i + 1 < top.size()) s += top[i].lineSpacing;
  }
  for (const auto& column : m_grid) {
    for (CPdfPage* page : column) {
      // The block is built upwards from the top margin line by its full height s and then filled
      // downwards. In the example of 26, the first row starts at 26 above the line and the second
      // at 26 - 16 = 10, which is its own font size.
      double y = m_pageHeight - m_vMargin + tree.GetTopCaptionOffset() + s;
      for (const CTreeCaptionRow& row : top) {
        DrawCaptionRow(page, m_hMargin, m_pageWidth - m_hMargin, y, row, row.baselineOffset);
        y -= row.fontSize + row.lineSpacing;
      }
      // The bottom rows start below the bottom margin line and continue downwards, so they stay
      // clear of the drawing area as long as the offset is not negative.
      y = m_vMargin - tree.GetBottomCaptionOffset();
      for (const CTreeCaptionRow& row : bottom) {
        DrawCaptionRow(page, m_hMargin, m_pageWidth - m_hMargin, y, row, row.baselineOffset);
        y -= row.fontSize + row.lineSpacing;
      }
    }
  }
}

// The three parts share one baseline and have their own colours; the result is the number of parts
// that are not empty, 0 to 3. The row's baseline offset is added here, so callers pass y without
// it.
int CPdfVirtualSheet::DrawCaptionRow(CPdfPage* canvas, double leftX, double rightX, double y,
                                     const CTreeCaptionRow& row, int baselineOffset) {
  if (canvas == nullptr) return 0;
  const double baseline = y + baselineOffset;
  int drawn = 0;
  if (!row.left.empty()) {
    DrawTextOnPage(canvas, leftX, rightX, baseline, row.left, row.fontSize, row.leftColour.r,
                   row.leftColour.g, row.leftColour.b, 0);
    ++drawn;
  }
  if (!row.centre.empty()) {
    DrawTextOnPage(canvas, leftX, rightX, baseline, row.centre, row.fontSize, row.centreColour.r,
                   row.centreColour.g, row.centreColour.b, 1);
    ++drawn;
  }
  if (!row.right.empty()) {
    DrawTextOnPage(canvas, leftX, rightX, baseline, row.right, row.fontSize, row.rightColour.r,
                   row.rightColour.g, row.rightColour.b, 2);
    ++drawn;
  }
  return drawn;
}

}  // namespace qorn
