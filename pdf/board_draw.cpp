/*
 * Draws board tables, text boxes and page headers on a PDF page and computes the boxes they go in.
 * An entity is handed to the table or text box routine, a table goes row by row to its cells, and
 * cells draw through DrawText and DrawLine. Font, size, colours and line width live in the page
 * and carry over from step to step, so the font has to be set before text is measured or drawn.
 * Drawing a page header also works out the content area that the page flows fill, so it comes
 * first on a page.
 */
#include "pdf/board_draw.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "pdf/pdf_canvas.h"

namespace qorn {

namespace {

void SetFill(CPdfPage* canvas, const CAbstractBoard::CRgb& c) { canvas->SetRGBFill(c.r, c.g, c.b); }
void SetStroke(CPdfPage* canvas, const CAbstractBoard::CRgb& c) {
  canvas->SetRGBStroke(c.r, c.g, c.b);
}

// A negative index counts as no font chosen; the board font stands in, so DrawCell has an index to
// pass when it changes the size.
int CurrentFont(CPdfPage* canvas) {
  const int font = canvas->GetFont();
  return font >= 0 ? font : kBoardFont;
}

// Shrinks a box to the board's fill ratio: ratio of the width, (ratio + 1) / 2 of the height.
void ApplyFillRatio(int* x, int* y, int* width, int* height, double ratio) {
  // A ratio of 0.8 gives 0.8 of the width and (0.8 + 1) / 2 = 0.9 of the height. FitBox refuses a
  // negative ratio, so the box then stays as it is.
  if (ratio < 1) FitBox(x, y, width, height, ratio, (ratio + 1) * 0.5);
}

}  // namespace

int TextWidthInt(CPdfPage* canvas, const std::string& text) {
  return static_cast<int>(canvas->TextWidth(text));
}

void DrawText(CPdfPage* canvas, int x, int y, const std::string& text, int alignment,
              bool rotated) {
  const int g = TextWidthInt(canvas, text);
  int shift = 0;
  if (alignment == kBoardAlignRight)
    shift = -g;
  else if (alignment == kBoardAlignCentre)
    shift = -(g / 2);
  canvas->BeginText();
  // The matrix turns the text a quarter turn anticlockwise and its baseline runs up the page, so
  // the alignment shift goes to y here and to x otherwise.
  if (rotated)
    canvas->SetTextMatrix(0, 1, -1, 0, x, y + shift);
  else
    canvas->MoveTextPos(x + shift, y);
  canvas->ShowText(text);
  canvas->EndText();
}

void DrawLine(CPdfPage* canvas, int x1, int y1, int x2, int y2) {
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
  canvas->Stroke();
}

void DrawCaption(CPdfPage* canvas, int x, int y, int width, int height, const std::string& text,
                 int alignment, int size) {
  if (size == 0) size = height - 8;
  // Leaves before the font is touched: a band of 8 points or less with size 0 gets no rule either.
  if (size <= 0) return;
  canvas->SetFontAndSize(kBoardFont, size);
  const int g = TextWidthInt(canvas, text);
  int tx = x;
  if (alignment == kBoardAlignRight)
    tx = x + width - g;
  else if (alignment == kBoardAlignCentre)
    tx = x + (width - g) / 2;
  canvas->TextOut(tx, y + 10, text);
  DrawLine(canvas, x, y + 5, x + width, y + 5);
}

// The content area set at the end depends on the page size and the margins, not on text, alignment
// or font size, so DrawPageHeaders can call this twice for one page and end with the same area.
void CAbstractBoard::DrawPageHeader(CPdfPage* page, const std::string& text, int alignment,
                                    double fontSize) {
  const int W = static_cast<int>(page->GetWidth());
  const int H = static_cast<int>(page->GetHeight());
  page->SetFontAndSize(kBoardFont, fontSize > 0.0 ? fontSize : m_headerFontSize);
  const double w = page->TextWidth(text);
  const int y = m_headerOffset + H - m_vMargin - m_headerBand;
  double x = m_hMargin;
  if (alignment == kBoardAlignRight)
    x = W - m_hMargin - w;
  else if (alignment == kBoardAlignCentre)
    x = (W - w) * 0.5;
  page->TextOut(x, y, text);
  DrawLine(page, m_hMargin, y - 5, W - m_hMargin, y - 5);
  m_content.x = m_hMargin + m_hSpacing;
  m_content.y = m_vMargin + m_vSpacing;
  m_content.width = W - 2 * m_content.x;
  // The header band comes off the height but is not added to y, because y counts from the bottom
  // of the page and the band lies at the top.
  m_content.height = H - 2 * (m_vMargin + m_vSpacing) - m_headerBand;
}

// Title and subtitle share one line. Both shrink together in half-point steps first; only when the
// smallest size is not enough does the title lose its end. The subtitle is not cut.
void CAbstractBoard::DrawPageHeaders(CPdfPage* page, const std::string& title,
                                     const std::string& subtitle) {
  if (subtitle.empty()) {
    DrawPageHeader(page, title, kBoardAlignLeft);
    return;
  }
  const double room = page->GetWidth() - 2.0 * m_hMargin - kPageHeaderGap;
  double size = m_headerFontSize;
  std::string shown = title;
  auto fits = [&] {
    page->SetFontAndSize(kBoardFont, size);
    return page->TextWidth(shown) + page->TextWidth(subtitle) <= room;
  };
  while (!fits() && size - 0.5 >= kMinPageHeaderFontSize) size -= 0.5;
  // The first test takes the whole title, so one that fits stays uncut. Each round then drops one
  // more byte; at 0 the title is just "..." and the loop ends even if the subtitle alone is too
  // wide.
  for (size_t keep = title.size(); !fits() && keep-- > 0;) shown = title.substr(0, keep) + "...";
  DrawPageHeader(page, shown, kBoardAlignLeft, size);
  DrawPageHeader(page, subtitle, kBoardAlignRight, size);
}

void DrawVerticalCell(CPdfPage* canvas, int x, int y, int width, int /*height*/,
                      const CAbstractBoard::CCell& cell) {
  SetFill(canvas, cell.textColour);
  // Rotated letters stand to the left of their baseline, so half the font size is added to the
  // middle of the cell: x 100, width 20 and size 10 give 15 + 100 - 1 = 114.
  const int tx = static_cast<int>((width + canvas->GetFontSize()) * 0.5 + x - 1.0);
  DrawText(canvas, tx, y + 3, cell.text, kBoardAlignLeft, true);
}

// The text is fitted before anything is painted. Overflow 0 shortens it, 1 reduces the font size,
// and any other value lets it run past the cell.
void DrawCell(CPdfPage* canvas, int x, int y, int width, int height,
              const CAbstractBoard::CCell& cell, int alignment) {
  if (cell.vertical) {
    DrawVerticalCell(canvas, x, y, width, height, cell);
    return;
  }
  const double savedSize = canvas->GetFontSize();
  const int font = CurrentFont(canvas);
  bool sizeChanged = false;
  const int available = width - 6;
  std::string text = cell.text;
  if (TextWidthInt(canvas, text) > available) {
    if (cell.overflow == 0) {
      // The longest beginning of the text that fits with "..." after it; "?" when not even
      // "..." fits.
      std::string shortened = "?";
      for (size_t keep = text.size(); keep-- > 0;) {
        std::string candidate = text.substr(0, keep) + "...";
        if (TextWidthInt(canvas, candidate) <= available) {
          shortened = std::move(candidate);
          break;
        }
      }
      text = std::move(shortened);
    } else if (cell.overflow == 1) {
      double size = savedSize;
      while (TextWidthInt(canvas, text) > available) {
        // Half a point is the smallest size tried, which ends the loop for a cell too narrow for
        // its text.
        if (size - 0.5 < 0.5) {
          text = "?";
          break;
        }
        size -= 0.5;
        canvas->SetFontAndSize(font, size);
        sizeChanged = true;
      }
    }
  }
  if (!(cell.background == CAbstractBoard::kWhite)) {
    SetFill(canvas, cell.background);
    canvas->Rectangle(x + 3, y, width - 6, height);
    canvas->Fill();
  }
  // Background and text share the page's fill colour, so the text colour has to be set after the
  // background is filled.
  SetFill(canvas, cell.textColour);
  int offset = 2;
  if (alignment == kBoardAlignRight)
    offset = width - 7;
  else if (alignment == kBoardAlignCentre)
    offset = (width - 6) / 2;
  // In a cell 60 wide the text starts at x + 5, ends at x + 56 or is centred on x + 30.
  const int tx = x + 3 + offset;
  DrawText(canvas, tx, y + 3 + cell.baselineOffset, text, alignment);
  if (cell.rule) {
    canvas->SetLineWidth(0.3);
    SetStroke(canvas, cell.textColour);
    const int m = y + height / 2;
    if (text.empty()) {
      DrawLine(canvas, x, m, x + width, m);
    } else {
      // The left edge of the text is found with the same shifts DrawText uses, so the two must
      // change together. Centred text 20 wide in a cell 60 wide starts at x + 20, and the rule
      // runs from x to x + 18 and from x + 42 to x + 60.
      const int g = TextWidthInt(canvas, text);
      int s = tx;
      if (alignment == kBoardAlignRight)
        s = tx - g;
      else if (alignment == kBoardAlignCentre)
        s = tx - g / 2;
      DrawLine(canvas, x, m, s - 2, m);
      DrawLine(canvas, s + g + 2, m, x + width, m);
    }
  }
  // Comes last because the rule measures the text in the reduced size. The next cell needs the old
  // size back, as DrawTableRow sets it once per row.
  if (sizeChanged) canvas->SetFontAndSize(font, savedSize);
}

void DrawTableRow(CPdfPage* canvas, int x, int y, int width, int height,
                  const CAbstractBoard::CMultiRowTable& table, int row) {
  canvas->SetFontAndSize(kBoardFont, table.m_fontSize);
  double sum = 0;
  for (const auto& column : table.Columns()) sum += column.share;
  // Shares are stored unchecked: a sum that divides nothing draws no row.
  if (!(sum > 0) || !std::isfinite(sum)) return;
  int cx = x;
  for (const auto& column : table.Columns()) {
    // Shares are relative weights: three columns of share 1 in a width of 100 get 33 each, and the
    // point lost stays empty at the right.
    const double share = width * column.share / sum;
    const int cw = std::isfinite(share) ? static_cast<int>(share) : 0;
    // A column without a cell for this row draws nothing, but cx still moves on, so later columns
    // keep their places.
    if (row >= 0 && row < static_cast<int>(column.cells.size()))
      DrawCell(canvas, cx, y, cw, height, column.cells[static_cast<size_t>(row)], column.align);
    cx += cw;
  }
}

bool FitBox(int* x, int* y, int* width, int* height, double sx, double sy) {
  if (sx < 0 || sx > 10 || sy < 0 || sy > 10) return false;
  // With x 10, width 100 and sx 0.8 the new width is 80 and x becomes 10 + 50 - 40 = 20.
  const int W = static_cast<int>(*width * sx);
  const int H = static_cast<int>(*height * sy);
  *x = *x + *width / 2 - W / 2;
  *y = *y + *height / 2 - H / 2;
  *width = W;
  *height = H;
  return true;
}

bool FitBox(CBoardRect* box, double sx, double sy) {
  return FitBox(&box->x, &box->y, &box->width, &box->height, sx, sy);
}

int SplitBox(int x, int y, int width, int height, double fraction, int direction, int count,
             std::vector<CBoardRect>* slices) {
  // Cleared before the checks, so a refused call leaves no old slices; CStackedGraph takes an
  // empty list as a page without room.
  if (slices) slices->clear();
  // Written as a negated test so that NaN is refused too.
  if (!(fraction >= 0 && fraction <= 1)) return -1;
  const bool alongX = direction == 1;
  const int total = alongX ? width : height;
  const double step = total * fraction;
  if (step <= 0) return 0;
  const int length = static_cast<int>(step + 0.5);
  // Slices shorter than half a point would never move the offset forward: at most two a point.
  const long long cap = 2LL * total + 2;
  int made = 0;
  for (long long k = 0; count == -1 || made < count; ++k) {
    // Each offset comes from the exact step, so rounding does not add up: a third of 100 gives 0,
    // 33 and 67, and the next one, 100, ends the loop.
    const int offset = static_cast<int>(static_cast<double>(k) * step + 0.5);
    if (offset >= total || k >= cap) break;
    if (slices) {
      if (alongX)
        slices->push_back({x + offset, y, length, height});
      else
        slices->push_back({x, y + offset, width, length});
    }
    ++made;
  }
  return made;
}

// Works down from the top edge, with h as the height still free above y. Rows that find no room
// are left out, while CMultiTable carries them to the next page.
void DrawTableBox(CPdfPage* canvas, const CAbstractBoard::CMultiRowTable& table, int x, int y,
                  int width, int height, double fillRatio) {
  ApplyFillRatio(&x, &y, &width, &height, fillRatio);
  const auto& palette = table.m_palette;
  SetFill(canvas, palette.Get(palette.GetCount() <= 1 ? 0 : 1));
  DrawCaption(canvas, x, y + height - kBoardCaptionBand, width, kBoardCaptionBand, table.m_title,
              kBoardAlignLeft, 0);
  int h = height - kBoardCaptionBand;
  canvas->SetFontAndSize(kBoardFont, table.m_fontSize);
  const int p = table.GetRowHeight();
  // A pitch of 0 would put the rows on top of each other, and a negative one would climb back over
  // the caption.
  if (p <= 0) throw std::logic_error("table row pitch must be positive");
  h -= p;
  DrawTableRow(canvas, x, y + h, width, p, table, 0);
  if (h <= 0) return;
  h -= p / 2;
  // With height 200 and pitch 16 the header sits at y + 164 and h is now 156, so the rules come at
  // y + 161 and y + 159, inside the half-pitch gap.
  const int c = y + h + p / 4;
  DrawLine(canvas, x, c + 1, x + width, c + 1);
  DrawLine(canvas, x, c - 1, x + width, c - 1);
  const int rows = table.GetSize().rows;
  // Row 0 is the header. A row has to stay above the bottom edge, not on it: from 156 with pitch
  // 16 nine rows fit, the last at y + 12.
  for (int row = 1; row < rows && h - p > 0; ++row) {
    h -= p;
    DrawTableRow(canvas, x, y + h, width, p, table, row);
  }
}

void DrawTextBox(CPdfPage* canvas, const CAbstractBoard::CTextBox& box, int x, int y, int width,
                 int height, double fillRatio) {
  ApplyFillRatio(&x, &y, &width, &height, fillRatio);
  int block = 0;
  for (size_t i = 0; i < box.m_lines.size(); ++i) {
    block += box.m_lines[i].size;
    if (i + 1 < box.m_lines.size()) block += box.m_lines[i].gap;
  }
  // Gaps count only between lines. With y 0, height 100 and lines of 12 and 10 with a gap of 4,
  // block is 26 and the baselines are 63 and 47.
  int baseline = y + (height + block) / 2;
  for (size_t i = 0; i < box.m_lines.size(); ++i) {
    const auto& line = box.m_lines[i];
    canvas->SetFontAndSize(kBoardFont, line.size);
    SetFill(canvas, line.colour);  // each line in its own colour (the cover's notes are grey)
    // m_textX is a page position, used without adding x or scaling it with the box. Otherwise the
    // middle of the box is the anchor, and left-aligned text starts there.
    const int lx =
        box.m_textX >= 0 && line.align != kBoardAlignCentre ? box.m_textX : x + width / 2;
    DrawText(canvas, lx, baseline, line.text, line.align);
    baseline -= line.size;
    if (i + 1 < box.m_lines.size()) baseline -= line.gap;
  }
}

// The frame follows the full box; the fill ratio shrinks only what is drawn inside. DrawNextEntity
// ignores the result and moves on, so an entity of unknown kind leaves its slice empty but for the
// frame.
int CAbstractBoard::DrawEntity(CPdfPage* canvas, const CBoxedEntity& entity, int x, int y,
                               int width, int height) const {
  canvas->SetLineWidth(0.5);
  const auto& palette = entity.m_palette;
  SetStroke(canvas, palette.Get(palette.GetCount() <= 2 ? 0 : 2));
  if (entity.m_frame) {
    canvas->Rectangle(x, y, width, height);
    canvas->Stroke();
  }
  const int kind = entity.GetKind();
  const auto* table =
      kind == kKindMultiRowTable ? dynamic_cast<const CMultiRowTable*>(&entity) : nullptr;
  const auto* textBox = kind == kKindTextBox ? dynamic_cast<const CTextBox*>(&entity) : nullptr;
  if (table) {
    DrawTableBox(canvas, *table, x, y, width, height, m_boxFillRatio);
  } else if (textBox) {
    DrawTextBox(canvas, *textBox, x, y, width, height, m_boxFillRatio);
  } else {
    std::printf("Error: no handler for type: %d\n", kind);
    std::fflush(stdout);
    return 0;
  }
  // An empty dash array means solid lines in PDF, so whatever is drawn next starts with them.
  canvas->SetDash({}, 0);
  return 1;
}

void DrawAlignedTextAt(CPdfPage* canvas, double x, double y, const std::string& text,
                       int alignment) {
  // The exact width counts here: with x 100 and a width of 41.5, centred text starts at 79.25 and
  // right-aligned text at 58.5.
  const double w = canvas->TextWidth(text);
  double tx = x;
  if (alignment == kTextAtCentre)
    tx = x - w * 0.5;
  else if (alignment == kTextAtRight)
    tx = x - w;
  canvas->BeginText();
  canvas->MoveTextPos(tx, y);
  canvas->ShowText(text);
  canvas->EndText();
}

CPdfBox ScaleBox(double x, double y, double width, double height, double sx, double sy) {
  if (sy < 0) sy = sx;
  if (sx < 0.1 || sx > 10) return {x, y, width, height};
  return {x + width / 2 - width * sx / 2, y + height / 2 - height * sy / 2, width * sx,
          height * sy};
}

CPdfBox ScaleBox(const CPdfBox& box, double sx, double sy) {
  return ScaleBox(box.x, box.y, box.width, box.height, sx, sy);
}

void DrawTableTennisIcon(CPdfPage* canvas, double x, double y, double width, double height) {
  // The figure uses a grid of 8 by 6 whole-point units from the lower left corner: a box of 50 by
  // 40 gives u = 6 and v = 6, so it covers 48 by 36. A box under 8 wide or 6 high gives a unit of
  // 0 and the figure collapses in that direction.
  const double u = std::trunc(width / 8);
  const double v = std::trunc(height / 6);
  canvas->SetRGBFill(0, 0, 0);
  canvas->SetRGBStroke(0, 0, 0);
  canvas->MoveTo(x + 2 * u, y + 6 * v);
  canvas->LineTo(x + 6 * u, y + 6 * v);
  canvas->LineTo(x + 8 * u, y);
  canvas->LineTo(x, y);
  canvas->LineTo(x + 2 * u, y + 6 * v);
  canvas->Stroke();
  canvas->MoveTo(x + 4 * u, y + 6 * v);
  canvas->LineTo(x + 4 * u, y);
  canvas->Stroke();
  canvas->Rectangle(x + u, y + 3.5 * v, 6 * u, 0.5 * v);
  canvas->FillStroke();
}

std::string PdfString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\0') out.push_back(c);
  return out;
}

}  // namespace qorn
