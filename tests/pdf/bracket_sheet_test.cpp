// The virtual sheet: lines cut at page borders into page pieces, the clipping tolerance, the
// setters' ranges, the page grid and its locator, texts with their pick offsets, and the
// shortening of texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bracket_test_util.h"
#include "pdf/pdf_recording.h"
#include "pdf/virtual_sheet.h"

namespace qorn {
namespace {

using test::PieceSheet;

// Pages of 100 x 120 with margins of 10: usable 80 x 100; the sheet is 400 x 300 (5 x 3 pages).
void MakeSheet(CVirtualSheet& sheet) {
  ASSERT_EQ(sheet.SetPageSize(100, 120), 1);
  ASSERT_EQ(sheet.SetMargins(10, 10), 1);
  ASSERT_EQ(sheet.SetVirtualSize(400, 300), 1);
}

TEST(VirtualSheet, LinesAreCutIntoOnePiecePerPageCrossed) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    int pieces;
  };
  const Case cases[] = {
      {"inside one page", 5, 5, 70, 5, 1},
      {"ends on a border", 5, 50, 80, 50, 1},
      {"starts on a border", 80, 50, 150, 50, 1},
      {"one border", 0, 50, 160, 50, 2},
      {"four borders", 0, 50, 400, 50, 5},
      {"drawn right to left", 400, 50, 0, 50, 5},
      {"vertical, two borders", 50, 0, 50, 300, 3},
      {"vertical, downwards", 50, 300, 50, 0, 3},
      {"slanted, four and two borders", 0, 0, 400, 300, 7},
      {"slanted, through a page corner", 0, 0, 160, 200, 2},
  };
  for (const Case& c : cases) {
    PieceSheet sheet;
    MakeSheet(sheet);
    EXPECT_EQ(sheet.DrawLine(c.x1, c.y1, c.x2, c.y2), 1) << c.what;
    ASSERT_EQ(static_cast<int>(sheet.pieces.size()), c.pieces) << c.what;
    // Every piece lies inside the usable area of its page, and the pieces join end to end.
    double length = 0;
    for (const auto& p : sheet.pieces) {
      for (double x : {p.x1, p.x2}) {
        EXPECT_GE(x, 10 - 1e-9) << c.what;
        EXPECT_LE(x, 90 + 1e-9) << c.what;
      }
      for (double y : {p.y1, p.y2}) {
        EXPECT_GE(y, 10 - 1e-9) << c.what;
        EXPECT_LE(y, 110 + 1e-9) << c.what;
      }
      length += std::hypot(p.x2 - p.x1, p.y2 - p.y1);
    }
    EXPECT_NEAR(length, std::hypot(c.x2 - c.x1, c.y2 - c.y1), 1e-6) << c.what;
  }
}

TEST(VirtualSheet, PiecesGoToThePagesTheyFallOn) {
  PieceSheet sheet;
  MakeSheet(sheet);
  ASSERT_EQ(sheet.DrawLine(0, 50, 160, 50), 1);
  ASSERT_EQ(sheet.pieces.size(), 2u);
  EXPECT_EQ(sheet.pieces[0].column, 0);
  EXPECT_EQ(sheet.pieces[1].column, 1);
  for (const auto& p : sheet.pieces) {
    EXPECT_EQ(p.row, 0);
    EXPECT_DOUBLE_EQ(p.x1, 10);  // each spans its page's whole usable width
    EXPECT_DOUBLE_EQ(p.x2, 90);
    EXPECT_DOUBLE_EQ(p.y1, 60);
  }
  // A horizontal line on a page border belongs to the page above it.
  sheet.pieces.clear();
  ASSERT_EQ(sheet.DrawLine(10, 100, 20, 100), 1);
  ASSERT_EQ(sheet.pieces.size(), 1u);
  EXPECT_EQ(sheet.pieces[0].row, 1);
  EXPECT_DOUBLE_EQ(sheet.pieces[0].y1, 10);
}

TEST(VirtualSheet, ClipsStraightLinesWithATolerance) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    int result;
    double lastY2;  // page y of the last piece's upper end (vertical lines)
  };
  const Case cases[] = {
      {"vertical, 50 above the top", 50, 250, 50, 350, 1, 110},
      {"vertical, from below the bottom", 50, -40, 50, 50, 1, 60},
      {"vertical, 0.02 above the top", 50, 300.02, 50, 400, 0, -1},
      {"vertical, 0.005 above the top", 50, 300.005, 50, 400, 1, -1},
      {"vertical, wholly below", 50, -30, 50, -0.02, 0, -1},
      {"horizontal, beyond both sides", -50, 20, 500, 20, 1, -1},
      {"horizontal, right of the sheet", 400.02, 20, 500, 20, 0, -1},
      {"slanted, one end outside", 10, 10, 401, 20, 0, -1},
      {"a point inside", 5, 5, 5, 5, 1, -1},
      {"a point outside", 500, 5, 500, 5, 0, -1},
      {"vertical, infinitely far right", 1e300, 10, 1e300, 20, 0, -1},
      {"horizontal, not a number", 0, NAN, 10, NAN, 0, -1},
  };
  for (const Case& c : cases) {
    PieceSheet sheet;
    MakeSheet(sheet);
    EXPECT_EQ(sheet.DrawLine(c.x1, c.y1, c.x2, c.y2), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_TRUE(sheet.pieces.empty()) << c.what;
    }
    if (c.lastY2 >= 0) {
      ASSERT_FALSE(sheet.pieces.empty()) << c.what;
      EXPECT_DOUBLE_EQ(sheet.pieces.back().y2, c.lastY2) << c.what;
    }
  }
  // The horizontal line is clipped to the sheet's width: five pieces from 0 to 400.
  PieceSheet sheet;
  MakeSheet(sheet);
  ASSERT_EQ(sheet.DrawLine(-50, 20, 500, 20), 1);
  ASSERT_EQ(sheet.pieces.size(), 5u);
  EXPECT_DOUBLE_EQ(sheet.pieces.front().x1, 10);
  EXPECT_EQ(sheet.pieces.back().column, 4);
  EXPECT_DOUBLE_EQ(sheet.pieces.back().x2, 90);
}

TEST(VirtualSheet, RefusesSizesItCannotHoldAndPagesWithoutUsableArea) {
  PieceSheet sheet;
  MakeSheet(sheet);
  EXPECT_EQ(sheet.SetVirtualSize(0, 10), 0);
  EXPECT_EQ(sheet.SetVirtualSize(10, 100000), 0);
  EXPECT_EQ(sheet.SetPageSize(-1, 10), 0);
  EXPECT_EQ(sheet.SetMargins(-1, 0), 0);
  EXPECT_EQ(sheet.SetMargins(0, 100000), 0);
  EXPECT_EQ(sheet.GetVirtualWidth(), 400);
  EXPECT_EQ(sheet.GetPageWidth(), 100);
  EXPECT_EQ(sheet.GetHorizontalMargin(), 10);
  EXPECT_EQ(sheet.SetVirtualSize(99999, 99999), 1);

  // Margins that eat the page leave no usable area: nothing is drawn, nothing divides by zero.
  ASSERT_EQ(sheet.SetMargins(50, 10), 1);
  int column = 7;
  EXPECT_EQ(sheet.GetPageOf(10, 10, &column, nullptr), 0);
  EXPECT_EQ(column, 7);
  EXPECT_EQ(sheet.DrawLine(0, 0, 100, 0), 0);
  ASSERT_EQ(sheet.SetMargins(60, 10), 1);
  EXPECT_EQ(sheet.DrawLine(0, 0, 100, 100), 0);
  EXPECT_TRUE(sheet.pieces.empty());

  CRecordingPdfDocument doc;
  CPdfVirtualSheet pdf;
  pdf.SetTarget(&doc, nullptr);
  ASSERT_EQ(pdf.SetPageSize(100, 120), 1);
  ASSERT_EQ(pdf.SetMargins(50, 10), 1);
  int columns = -1;
  int rows = -1;
  EXPECT_EQ(pdf.GetPageCounts(&columns, &rows), 0);
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(pdf.CreatePages(doc.AddPage(), true), 0);
  EXPECT_EQ(doc.GetPageCount(), 1);
  // A grid of more pages than a drawing may take is refused before any page is added.
  ASSERT_EQ(pdf.SetMargins(0, 0), 1);
  ASSERT_EQ(pdf.SetPageSize(3, 3), 1);
  ASSERT_EQ(pdf.SetVirtualSize(99999, 99999), 1);
  EXPECT_EQ(pdf.CreatePages(doc.GetPage(0), false), 0);
  EXPECT_EQ(doc.GetPageCount(), 1);
  // The PDF page size must be one a PDF can hold.
  EXPECT_EQ(pdf.SetPdfPageSize(2, 500), 0);
  EXPECT_EQ(pdf.SetPdfPageSize(500, 14401), 0);
  EXPECT_EQ(pdf.SetPdfPageSize(500, 14400), 1);
}

TEST(VirtualSheet, SegmentsKeepTheirSmallerXFirstAndSplit) {
  CVirtualSheet::CSegment s(10, 5, 0, 0);
  EXPECT_EQ(s.X1(), 0);
  EXPECT_EQ(s.Y2(), 5);
  EXPECT_DOUBLE_EQ(s.Slope(), 0.5);
  CVirtualSheet::CSegment v(3, 9, 3, 1);
  EXPECT_EQ(v.Y1(), 9);  // equal x keeps the given order
  EXPECT_EQ(v.Slope(), 1e52);
  CVirtualSheet::CSegment a;
  CVirtualSheet::CSegment b;
  EXPECT_EQ(v.SplitAtX(3, a, b), 0);
  EXPECT_EQ(s.SplitAtX(11, a, b), 0);
  ASSERT_EQ(s.SplitAtX(4, a, b), 1);
  EXPECT_DOUBLE_EQ(a.X2(), 4);
  EXPECT_DOUBLE_EQ(a.Y2(), 2);
  EXPECT_DOUBLE_EQ(b.X1(), 4);
  ASSERT_EQ(v.SplitAtY(4, a, b), 1);
  EXPECT_DOUBLE_EQ(a.Y1(), 9);
  EXPECT_DOUBLE_EQ(a.Y2(), 4);
  EXPECT_DOUBLE_EQ(b.Y2(), 1);
  EXPECT_EQ(CVirtualSheet::CSegment(0, 1, 5, 1).SplitAtY(1.5, a, b), 0);
}

// A PDF sheet of columns x rows pages of 100 x 120 (margins 10) on a recording document.
struct PdfGrid {
  CRecordingPdfDocument doc;
  CPdfVirtualSheet sheet;
  PdfGrid(int columns, int rows, bool locator) {
    sheet.SetTarget(&doc, nullptr);
    sheet.SetPageSize(100, 120);
    sheet.SetPdfPageSize(100, 120);
    sheet.SetMargins(10, 10);
    sheet.SetVirtualSize(80 * columns, 100 * rows);
    EXPECT_EQ(sheet.CreatePages(doc.AddPage(), locator), 1);
  }
};

TEST(PdfVirtualSheet, BuildsTheGridColumnByColumnWithTheTopLeftPageFirst) {
  PdfGrid grid(2, 3, true);
  int columns = 0;
  int rows = 0;
  ASSERT_EQ(grid.sheet.GetPageCounts(&columns, &rows), 1);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(rows, 3);
  ASSERT_EQ(grid.doc.GetPageCount(), 6);
  EXPECT_EQ(grid.sheet.GetGridColumns(), 2);
  EXPECT_EQ(grid.sheet.GetGridRows(), 3);
  // Document order: column 0 from its top row down, then column 1.
  const int expected[2][3] = {{2, 1, 0}, {5, 4, 3}};
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(grid.doc.IndexOf(grid.sheet.GetGridPage(c, r)), expected[c][r]) << c << r;
      EXPECT_EQ(grid.sheet.GetGridPage(c, r)->GetWidth(), 100);
    }
  }
  EXPECT_EQ(grid.sheet.GetPageCanvasAt(85, 250), grid.sheet.GetGridPage(1, 2));
  EXPECT_EQ(grid.sheet.GetPageCanvasAt(165, 10), nullptr);
  EXPECT_EQ(grid.sheet.GetPageCanvasAt(10, 310), nullptr);

  // The locator of 2 x 3 cells on every page; the first page has its top-left cell filled.
  for (int i = 0; i < 6; ++i) {
    const auto& shapes = grid.doc.Page(i)->Shapes();
    ASSERT_EQ(shapes.size(), 7u) << i;
    int filled = 0;
    for (const auto& s : shapes) filled += s.paint == CPdfRecShape::Paint::FillStroke;
    EXPECT_EQ(filled, 1) << i;
  }
  // Grid width 3 * 2 + 2 * 5 = 16, height 3 * 5 + 4 * 2 = 23, top-right corner at (87, 107).
  const auto& first = grid.doc.Page(0)->Shapes();
  EXPECT_EQ(first[0].paint, CPdfRecShape::Paint::FillStroke);
  EXPECT_DOUBLE_EQ(first[0].x1, 87 - 16 + 2);
  EXPECT_DOUBLE_EQ(first[0].y1, 107 - 2 - 5);
  EXPECT_EQ(first[0].fill, (CPdfRecRgb{0, 0, 1}));
  EXPECT_DOUBLE_EQ(first.back().x1, 87 - 16);
  EXPECT_DOUBLE_EQ(first.back().y1, 107 - 23);
  EXPECT_DOUBLE_EQ(first.back().x2, 16);
  // The last page of the document (bottom-right) has its bottom-right cell filled.
  const auto& last = grid.doc.Page(5)->Shapes();
  const auto filled = std::find_if(last.begin(), last.end(), [](const CPdfRecShape& s) {
    return s.paint == CPdfRecShape::Paint::FillStroke;
  });
  ASSERT_NE(filled, last.end());
  EXPECT_DOUBLE_EQ(filled->x1, 87 - 16 + 2 + 7);
  EXPECT_DOUBLE_EQ(filled->y1, 107 - 14 - 2 - 5);

  PdfGrid single(1, 1, true);
  EXPECT_EQ(single.doc.GetPageCount(), 1);
  EXPECT_TRUE(single.doc.Page(0)->Shapes().empty());
}

TEST(PdfVirtualSheet, DrawsPiecesInTheCurrentColourAndWidth) {
  PdfGrid grid(2, 1, false);
  grid.sheet.SetColour(1, 0, 0);
  grid.sheet.SetLineWidth(0.25);
  ASSERT_EQ(grid.sheet.DrawLine(40, 50, 120, 50), 1);
  const auto& left = grid.doc.Page(0)->Shapes();
  const auto& right = grid.doc.Page(1)->Shapes();
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_DOUBLE_EQ(left[0].x1, 50);
  EXPECT_DOUBLE_EQ(left[0].x2, 90);
  EXPECT_DOUBLE_EQ(right[0].x1, 10);
  EXPECT_DOUBLE_EQ(right[0].x2, 50);
  EXPECT_EQ(right[0].stroke, (CPdfRecRgb{1, 0, 0}));
  EXPECT_EQ(right[0].lineWidth, 0.25);
}

TEST(PdfVirtualSheet, TextsGoToThePageOfTheirPickPoint) {
  PdfGrid grid(2, 1, false);
  grid.sheet.SetFontSize(10);
  // Anchored 1 point left of the border, picked 10 points further right: page column 1, at page
  // x = fmod(80 + 9, 80) + 10 - 10 = 9, one point left of the usable area.
  grid.sheet.DrawText(79, 50, "abcd", 0, 10, 0);
  ASSERT_TRUE(grid.doc.Page(0)->Texts().empty());
  ASSERT_EQ(grid.doc.Page(1)->Texts().size(), 1u);
  EXPECT_DOUBLE_EQ(grid.doc.Page(1)->Texts()[0].x, 9);
  EXPECT_DOUBLE_EQ(grid.doc.Page(1)->Texts()[0].y, 60);
  // Without the offset it stays on the first page; centred and right-aligned (width 20).
  grid.sheet.DrawText(79, 50, "abcd", 0);
  grid.sheet.DrawText(40, 50, "abcd", 1);
  grid.sheet.DrawText(40, 50, "abc", 1);  // width 15: 15 / 2 truncated to 7
  grid.sheet.DrawText(40, 50, "abcd", 2);
  grid.sheet.DrawText(40, 500, "outside", 0);
  const auto& texts = grid.doc.Page(0)->Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_DOUBLE_EQ(texts[0].x, 89);
  EXPECT_DOUBLE_EQ(texts[1].x, 40);
  EXPECT_DOUBLE_EQ(texts[2].x, 43);
  EXPECT_DOUBLE_EQ(texts[3].x, 30);
  EXPECT_EQ(texts[3].size, 10);
  EXPECT_EQ(grid.doc.FontNames(), std::vector<std::string>{kPdfFontHelvetica});
}

TEST(PdfVirtualSheet, ShortensTextsWithDots) {
  PdfGrid grid(1, 1, false);
  grid.sheet.SetFontSize(10);  // 5 points a character
  EXPECT_EQ(grid.sheet.ShortenText("abcdef", 30), "abcdef");
  EXPECT_EQ(grid.sheet.ShortenText("abcdefg", 30), "abc...");
  EXPECT_EQ(grid.sheet.ShortenText("W", 1), "W...");   // wider than the limit, and stays so
  EXPECT_EQ(grid.sheet.ShortenText("WW", 1), "W...");  // one character stays, too wide as it is
  EXPECT_EQ(grid.sheet.ShortenText("", 0), "");
  CPdfVirtualSheet unbound;
  EXPECT_EQ(unbound.ShortenText("abcdefg", 1), "abcdefg");
}

}  // namespace
}  // namespace qorn
