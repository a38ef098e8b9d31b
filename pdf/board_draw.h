// Drawing the board model on PDF pages (one text line, a line, a caption band, a table cell and
// row, a table or a text box in a box) and the small drawing helpers other reports share (an
// aligned text at a real point, a box scaled about its centre, the table-tennis table pictogram,
// the text conversion for the standard fonts).
//
// Everything is drawn through CPdfPage (pdf_canvas.h) in the standard font Helvetica, which the
// code that creates the document adds first: it is font index kBoardFont. Text widths are
// truncated to whole points wherever a layout compares or offsets with them, except in the page
// header and DrawAlignedTextAt. The routines keep no state; they leave the page's graphics state
// changed (font, colours, line width), except that DrawCell restores the font size it found.
// Misuse of the library throws CPdfError, which these routines let through.
#pragma once

#include <string>
#include <vector>

#include "pdf/board.h"

namespace qorn {

class CPdfPage;

// The font every board draws with: Helvetica, the first font the document's creator adds
// (doc.AddFont(kPdfFontHelvetica) before any other).
inline constexpr int kBoardFont = 0;

// Caption bands of tables are this high (12-point captions with size 0).
inline constexpr int kBoardCaptionBand = 20;

// The width of text in the page's current font, truncated to whole points.
int TextWidthInt(CPdfPage* canvas, const std::string& text);

// One text line. Not rotated: starts at (x, y) for alignment 0, ends at x for 1, centred on x
// for 2. Rotated: reads upwards from (x, y), shifted along its baseline the same way.
void DrawText(CPdfPage* canvas, int x, int y, const std::string& text, int alignment,
              bool rotated = false);
void DrawLine(CPdfPage* canvas, int x1, int y1, int x2, int y2);
// A caption band: the text (size 0: height - 8; nothing when that is 0 or less) on the baseline
// y + 10 and a rule at y + 5 across the width.
void DrawCaption(CPdfPage* canvas, int x, int y, int width, int height, const std::string& text,
                 int alignment, int size);
// One table cell with its background, overflow handling, alignment and rule.
void DrawCell(CPdfPage* canvas, int x, int y, int width, int height,
              const CAbstractBoard::CCell& cell, int alignment);
// The vertical form of a cell (text upwards, no background, no shortening).
void DrawVerticalCell(CPdfPage* canvas, int x, int y, int width, int height,
                      const CAbstractBoard::CCell& cell);
// One row of a table: the table's font, each column trunc(width x share / sum) wide.
void DrawTableRow(CPdfPage* canvas, int x, int y, int width, int height,
                  const CAbstractBoard::CMultiRowTable& table, int row);

// Shrinks (or grows) a box about its centre by sx across and sy up. False, box unchanged, when a
// factor is below 0 or above 10.
bool FitBox(int* x, int* y, int* width, int* height, double sx, double sy);
bool FitBox(CBoardRect* box, double sx, double sy);
// Cuts a box into equal slices of total x fraction along x (direction 1) or y (any other value,
// from the bottom up), at most count of them (-1: no limit). The number of slices, or -1 for a
// fraction outside 0..1 (no slices).
int SplitBox(int x, int y, int width, int height, double fraction, int direction, int count,
             std::vector<CBoardRect>* slices);

// A table (caption band, header, double rule, the rows that fit) or a text box in a box, at the
// fill ratio (below 1: the box shrinks about its centre to ratio x (ratio + 1) / 2).
void DrawTableBox(CPdfPage* canvas, const CAbstractBoard::CMultiRowTable& table, int x, int y,
                  int width, int height, double fillRatio);
void DrawTextBox(CPdfPage* canvas, const CAbstractBoard::CTextBox& box, int x, int y, int width,
                 int height, double fillRatio);

// Alignment codes of DrawAlignedTextAt (unlike the board's: centre is 1, right 2).
inline constexpr int kTextAtLeft = 0;
inline constexpr int kTextAtCentre = 1;
inline constexpr int kTextAtRight = 2;
// One text object at a real point, measured with the exact width.
void DrawAlignedTextAt(CPdfPage* canvas, double x, double y, const std::string& text,
                       int alignment);

// A box of real values.
struct CPdfBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const CPdfBox&) const = default;
};
// The box scaled about its centre by sx across and sy up (a negative sy means sy = sx); returned
// unchanged when sx is below 0.1 or above 10.
CPdfBox ScaleBox(double x, double y, double width, double height, double sx, double sy = -1);
CPdfBox ScaleBox(const CPdfBox& box, double sx, double sy = -1);

// The table-tennis table pictogram in a box (black outline, centre line and net).
void DrawTableTennisIcon(CPdfPage* canvas, double x, double y, double width, double height);

// A text made ready for the standard fonts: zero bytes are dropped; everything else, the degree
// sign 0xB0 included, passes as it is (every font of the document is in WinAnsiEncoding).
std::string PdfString(const std::string& text);

}  // namespace qorn
