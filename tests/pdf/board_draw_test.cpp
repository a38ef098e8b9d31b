// The board model and its drawing on a recording page: exact positions with the recording's fixed
// metrics (every character half the font size wide), the real file read back for the letters.
#include "pdf/board_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/board.h"
#include "pdf/pdf_haru.h"
#include "pdf/pdf_recording.h"
#include "support/pdf_reader.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using CRgb = CAbstractBoard::CRgb;
using CCell = CAbstractBoard::CCell;
using CTable = CAbstractBoard::CMultiRowTable;

// A recording document with one font and one page, ready to draw on. The page pointer comes from
// doc, so it must not be used after this object is gone.
struct BoardPage {
  CRecordingPdfDocument doc;
  CRecordingPdfPage* page;
  BoardPage() {
    doc.AddFont(kPdfFontHelvetica);
    doc.AddPage();
    page = doc.Page(0);
  }
  // Returns copies in drawing order, so an index such as Lines()[0] depends on the order in which
  // the drawing code works.
  std::vector<CPdfRecShape> Lines() const {
    std::vector<CPdfRecShape> out;
    for (const auto& s : page->Shapes())
      if (s.kind == CPdfRecShape::Kind::Line) out.push_back(s);
    return out;
  }
  // For a rectangle x2 and y2 hold the width and the height, whereas for a line they hold its end
  // point.
  std::vector<CPdfRecShape> Rects() const {
    std::vector<CPdfRecShape> out;
    for (const auto& s : page->Shapes())
      if (s.kind == CPdfRecShape::Kind::Rect) out.push_back(s);
    return out;
  }
};

// The overflow value says what happens to text wider than its cell: 0 shortens it, 1 makes the
// letters smaller and 2 draws it as it is.
CCell Text(const std::string& text, int overflow = 0) {
  CCell cell;
  cell.text = text;
  cell.overflow = overflow;
  return cell;
}

// ---- Model ----

TEST(BoardModel, DefaultsAndPalette) {
  CAbstractBoard board;
  EXPECT_EQ(board.m_palette.GetCount(), 12);
  EXPECT_EQ(board.m_palette.Get(2), (CRgb{0.8, 0.8, 0.8}));
  EXPECT_EQ(board.m_palette.Get(11), (CRgb{0.99, 0.88, 0.75}));
  // Add returns the index of the new colour, so the first one after the 12 defaults gets 12.
  EXPECT_EQ(board.m_palette.Add({0.1, 0.2, 0.3}), 12);
  CTable table(3, 4, false);
  EXPECT_EQ(table.GetRowHeight(), 13);
  // A table made as 3 by 4 has 4 columns and 5 rows, because column 0 and the header row 0 come on
  // top of the given numbers.
  EXPECT_EQ(table.GetSize(), (CAbstractBoard::CTableSize{4, 5}));
  EXPECT_EQ(table.GetKind(), CAbstractBoard::kKindMultiRowTable);
  EXPECT_EQ(table.Columns()[0].align, kBoardAlignLeft);
  EXPECT_EQ(table.Columns()[3].align, kBoardAlignRight);
  EXPECT_TRUE(table.m_showRowRange);
  EXPECT_TRUE(table.m_frame);
}

// Columns run from 1 to 30 and rows from 1 to 100000. Outside that, Create returns null and the
// constructor throws, so only callers of Create have to check a pointer.
TEST(BoardModel, TableSizesOutsideTheLimitsAreRefused) {
  struct Case {
    int n, m;
    bool ok;
  };
  for (const Case c :
       {Case{0, 1, false}, Case{31, 1, false}, Case{1, 0, false}, Case{1, 100001, false},
        Case{-1, 5, false}, Case{30, 1, true}, Case{1, 100000, true}}) {
    SCOPED_TRACE(std::to_string(c.n) + "x" + std::to_string(c.m));
    EXPECT_EQ(CTable::Create(c.n, c.m, false) != nullptr, c.ok);
    if (!c.ok) {
      EXPECT_THROW(CTable(c.n, c.m, false), std::invalid_argument);
    }
  }
}

TEST(BoardModel, InverseTableIsWhiteOnBlackInColumnZeroAndHeader) {
  CTable table(2, 3, true);
  // Row 0 is the header and row 3 the last data row, so the loop goes up to and including the row
  // count.
  for (int row = 0; row <= 3; ++row) {
    EXPECT_EQ(table.GetCell(0, row)->background, CAbstractBoard::kBlack);
    EXPECT_EQ(table.GetCell(0, row)->textColour, CAbstractBoard::kWhite);
  }
  EXPECT_EQ(table.GetCell(2, 0)->background, CAbstractBoard::kBlack);
  EXPECT_EQ(table.GetCell(1, 2)->background, CAbstractBoard::kWhite);
  EXPECT_EQ(table.GetCell(1, 2)->textColour, CAbstractBoard::kBlack);
}

// Positions run from 0 to n and from 0 to m, both ends included. A refused setter returns 0 and
// GetCell gives null outside the table, so a caller must check before using the pointer.
TEST(BoardModel, SettersCheckPositions) {
  CTable table(2, 5, false);
  CCell cell = Text("x");
  cell.rule = true;
  cell.baselineOffset = -2;
  EXPECT_EQ(table.SetCell(2, 5, cell), 1);  // column n, row m
  EXPECT_EQ(table.GetCell(2, 5)->text, "x");
  EXPECT_TRUE(table.GetCell(2, 5)->rule);
  EXPECT_EQ(table.GetCell(2, 5)->baselineOffset, -2);
  EXPECT_EQ(table.SetCell(1, 6, cell), 0);
  EXPECT_EQ(table.SetCell(3, 1, cell), 0);
  EXPECT_EQ(table.SetCell(-1, 1, cell), 0);
  EXPECT_EQ(table.GetCell(3, 1), nullptr);
  EXPECT_EQ(table.SetColumnAlign(3, 2), 0);
  EXPECT_EQ(table.SetColumnAlign(2, 2), 1);
  EXPECT_EQ(table.SetColumnWidth(-1, 2), 0);
  EXPECT_EQ(table.SetColumnWidth(0, 2.5), 1);
  EXPECT_EQ(table.Columns()[0].share, 2.5);

  int before = 0, after = 0;
  // The result tells which margins were taken: 1 for the first, 2 for the second. Here -1 is
  // refused and 4 accepted, which gives 2; the refused margin keeps its old value. The call with 6
  // and 4 gives 1 + 2 = 3.
  EXPECT_EQ(table.SetMargins(-1, 4), 2);
  table.GetMargins(&before, &after);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 4);
  EXPECT_EQ(table.SetMargins(6, 4), 3);
  table.GetMargins(&before, &after);
  EXPECT_EQ(before, 6);

  table.SetCaptions("Primo", "Secondo");
  EXPECT_EQ(table.m_title, "Primo");
  EXPECT_EQ(table.GetSecondCaption(), "Secondo");
}

TEST(BoardModel, LastFittingRow) {
  CTable table(2, 50, false);
  // The result is a row number, not a count. 200 / 13 would hold 15 rows, but the answer is 13, so
  // part of the height is not given to rows.
  EXPECT_EQ(table.GetLastFittingRow(200, 1), 13);
  EXPECT_EQ(table.GetLastFittingRow(200, 45), 50);  // only 6 rows left
  EXPECT_EQ(table.GetLastFittingRow(10000, 1), 50);
  // With this spacing the function throws and returns no row number, so a caller that changes the
  // spacing has to expect that.
  table.m_cellSpacing = -8;
  EXPECT_THROW(table.GetLastFittingRow(200, 1), std::logic_error);
}

// ---- Text, lines, captions, header ----

TEST(BoardDraw, TextAlignmentsPlainAndRotated) {
  BoardPage p;
  p.page->SetFontAndSize(kBoardFont, 10);  // "abcde" is 25 points
  DrawText(p.page, 100, 50, "abcde", kBoardAlignLeft);
  DrawText(p.page, 100, 50, "abcde", kBoardAlignRight);
  DrawText(p.page, 100, 50, "abcde", kBoardAlignCentre);
  DrawText(p.page, 100, 50, "abcde", kBoardAlignCentre, true);
  const auto& t = p.page->Texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].x, 100);
  EXPECT_EQ(t[1].x, 75);
  EXPECT_EQ(t[2].x, 88);  // 25 / 2 = 12
  EXPECT_EQ(t[3].x, 100);
  // For rotated text the alignment acts along y: half the width, cut to 12, is taken from 50. The
  // matrix values 1 and -1 turn the text a quarter anticlockwise, so it reads upwards.
  EXPECT_EQ(t[3].y, 38);
  EXPECT_EQ(t[3].b, 1);
  EXPECT_EQ(t[3].c, -1);
}

TEST(BoardDraw, CaptionBand) {
  BoardPage p;
  DrawCaption(p.page, 10, 100, 200, 8, "niente", 0, 0);  // size 0 - 8 = 0: nothing
  EXPECT_TRUE(p.page->Calls().empty());
  // The letters are the band height less 8, so 12 points here. "Titolo" is then 6 x 6 = 36 wide
  // and ends at the right edge, 10 + 200 = 210.
  DrawCaption(p.page, 10, 100, 200, 20, "Titolo", kBoardAlignRight, 0);
  const CPdfRecText* t = p.page->FindText("Titolo");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size, 12);
  EXPECT_EQ(t->y, 110);
  EXPECT_EQ(t->x, 210 - 36);
  ASSERT_EQ(p.Lines().size(), 1u);
  EXPECT_EQ(p.Lines()[0].y1, 105);
  EXPECT_EQ(p.Lines()[0].x2, 210);
}

// At 16 points a character is 8 wide: "Sotto" takes 40 and "Centro" 48. Calling it three times for
// one page leaves the same content area.
TEST(BoardDraw, PageHeaderSetsTheContentArea) {
  BoardPage p;
  CAbstractBoard board;
  board.DrawPageHeader(p.page, "Classifica", kBoardAlignLeft);
  board.DrawPageHeader(p.page, "Sotto", kBoardAlignRight);
  board.DrawPageHeader(p.page, "Centro", kBoardAlignCentre);
  const auto& t = p.page->Texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].x, 50);
  EXPECT_EQ(t[0].y, 842 - 66);
  EXPECT_EQ(t[0].size, 16);
  EXPECT_EQ(t[1].x, 596 - 50 - 40);
  EXPECT_EQ(t[2].x, (596 - 48) * 0.5);
  EXPECT_EQ(p.Lines()[0].y1, 842 - 71);
  EXPECT_EQ(p.Lines()[0].x2, 546);
  // The area keeps 60 free on the left, the right and below: 596 - 120 = 476. Its top is 60 + 701
  // = 761, which is 10 under the header's rule at 771.
  EXPECT_EQ(board.GetContentArea(), (CBoardRect{60, 60, 476, 701}));
}

// ---- Cells and rows ----

TEST(BoardDraw, CellOverflowShortensOrShrinks) {
  BoardPage p;
  p.page->SetFontAndSize(kBoardFont, 10);
  // 24 characters of 5 points make 120, too wide for the cell of 100, so each overflow value has
  // to show its effect.
  const std::string text(24, 'w');  // 120 points at 10
  DrawCell(p.page, 0, 0, 100, 15, Text(text, 0), kBoardAlignLeft);
  DrawCell(p.page, 0, 0, 100, 15, Text(text, 1), kBoardAlignLeft);
  // The smaller size must not outlast the cell, or the rest of the table would be drawn with it.
  EXPECT_EQ(p.page->GetFontSize(), 10);  // restored
  DrawCell(p.page, 0, 0, 100, 15, Text("abc", 1), kBoardAlignLeft);
  DrawCell(p.page, 0, 0, 100, 15, Text(text, 2), kBoardAlignLeft);
  DrawCell(p.page, 0, 0, 6, 15, Text("a", 0), kBoardAlignLeft);
  const auto& t = p.page->Texts();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0].text, std::string(15, 'w') + "...");  // 90 points, 16 would be 95
  EXPECT_EQ(t[0].x, 5);
  EXPECT_EQ(t[1].text, text);
  // At 8 points the text would still be 24 x 4 = 96 wide, over the 94 that are free.
  EXPECT_EQ(t[1].size, 7.5);  // 90 points fit in 94
  EXPECT_EQ(t[2].size, 10);   // the next cell at the table's size again
  EXPECT_EQ(t[3].text, text);
  // A cell of 6 has no room even for the dots, so a single question mark stands for the text.
  EXPECT_EQ(t[4].text, "?");
}

TEST(BoardDraw, CellAlignmentsBackgroundAndBaseline) {
  BoardPage p;
  p.page->SetFontAndSize(kBoardFont, 8);  // "abcd" is 16
  CCell grey = Text("abcd");
  grey.background = {0.8, 0.8, 0.8};
  grey.textColour = {1, 0, 0};
  grey.baselineOffset = -2;
  DrawCell(p.page, 100, 200, 60, 13, Text("abcd"), kBoardAlignLeft);
  DrawCell(p.page, 100, 200, 60, 13, Text("abcd"), kBoardAlignRight);
  DrawCell(p.page, 100, 200, 60, 13, grey, kBoardAlignCentre);
  const auto& t = p.page->Texts();
  EXPECT_EQ(t[0].x, 105);
  EXPECT_EQ(t[0].y, 203);
  EXPECT_EQ(t[1].x + t[1].width, 156);  // ends 4 points inside
  // The painted area starts 3 inside the cell and is 60 - 6 = 54 wide. Its middle is 103 + 27 =
  // 130, and half of the 16 points of text is taken off.
  EXPECT_EQ(t[2].x, 103 + 27 - 8);
  // The usual baseline is 3 above the cell's bottom; the offset of -2 moves it from 203 to 201.
  EXPECT_EQ(t[2].y, 201);
  EXPECT_EQ(t[2].fill, (CPdfRecRgb{1, 0, 0}));
  const auto rects = p.Rects();  // the white cells painted nothing
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x1, 103);
  EXPECT_EQ(rects[0].x2, 54);
  EXPECT_EQ(rects[0].y2, 13);
  EXPECT_EQ(rects[0].fill, (CPdfRecRgb{0.8, 0.8, 0.8}));
}

TEST(BoardDraw, StruckOutRowAndVerticalHeader) {
  BoardPage p;
  CTable table(2, 1, false);
  CCell ruled;
  ruled.rule = true;
  CCell name = ruled;
  name.text = "Rossi";
  table.SetCell(0, 1, name);
  table.SetCell(1, 1, ruled);
  table.SetCell(2, 1, ruled);
  // The three columns have equal shares, so each is 100 wide. The rule runs at mid-height, 100 +
  // 6, and is broken only where there is text: "Rossi" ends at 25, and the line goes on 2 points
  // later at 27.
  DrawTableRow(p.page, 0, 100, 300, 13, table, 1);  // 8 points: "Rossi" is 20 wide
  const auto lines = p.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].x1, 0);
  EXPECT_EQ(lines[0].x2, 3);  // text at 5, 2 points of gap
  EXPECT_EQ(lines[1].x1, 27);
  EXPECT_EQ(lines[1].x2, 100);
  EXPECT_EQ(lines[2].x1, 100);  // the empty cells: unbroken
  EXPECT_EQ(lines[2].x2, 200);
  EXPECT_EQ(lines[3].y1, 106);
  EXPECT_EQ(lines[3].lineWidth, 0.3);

  CCell up = Text("Set");
  up.vertical = true;
  up.background = {0, 0, 1};
  // The vertical cell uses the font size that drawing the row has left on the page, which is where
  // the 8 in the sum below comes from.
  DrawCell(p.page, 40, 10, 20, 60, up, kBoardAlignRight);
  const CPdfRecText* t = p.page->FindText("Set");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->x, 53);  // (20 + 8) / 2 + 40 - 1
  EXPECT_EQ(t->y, 13);
  EXPECT_EQ(t->b, 1);
  EXPECT_EQ(p.Rects().size(), 0u);  // no background for a vertical cell
}

TEST(BoardDraw, RowSharesAndEmptyLastColumn) {
  BoardPage p;
  CTable table(2, 1, false);
  table.SetColumnWidth(0, 5.0);
  table.SetColumnWidth(1, 5.0);
  table.SetCell(0, 1, Text("a"));
  table.SetCell(1, 1, Text("b"));
  table.SetCell(2, 1, Text("c"));
  // Shares are relative to their sum. Column 2 keeps its default of 1, so 5 + 5 + 1 = 11 parts of
  // 1100 give widths of 500, 500 and 100.
  DrawTableRow(p.page, 0, 0, 1100, 13, table, 1);
  const auto& t = p.page->Texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].x, 5);
  EXPECT_EQ(t[1].x + t[1].width, 1000 - 4);  // 5/11 of 1100 each
  EXPECT_EQ(t[2].x + t[2].width, 1100 - 4);  // the last 1/11
}

// ---- Boxes ----

TEST(BoardDraw, FitAndSplitBoxes) {
  CBoardRect box{60, 60, 476, 233};
  // The height becomes 233 x 0.9 = 209.7, cut to 209, and half of the 24 points lost is added to y
  // so that the box stays centred. A refused factor leaves the box as it was.
  EXPECT_TRUE(FitBox(&box, 1, 0.9));
  EXPECT_EQ(box, (CBoardRect{60, 72, 476, 209}));
  EXPECT_FALSE(FitBox(&box, 11, 1));
  EXPECT_FALSE(FitBox(&box, 1, -0.1));
  EXPECT_EQ(box, (CBoardRect{60, 72, 476, 209}));

  std::vector<CBoardRect> slices;
  // Each edge is rounded from its exact value: 60 + 2 x 233.67 = 527.33 gives 527. Adding up the
  // rounded heights would give 528 and let the error grow with each slice.
  EXPECT_EQ(SplitBox(60, 60, 476, 701, 1.0 / 3, 0, -1, &slices), 3);
  EXPECT_EQ(slices[0], (CBoardRect{60, 60, 476, 234}));
  EXPECT_EQ(slices[1], (CBoardRect{60, 294, 476, 234}));
  EXPECT_EQ(slices[2], (CBoardRect{60, 527, 476, 234}));
  // Direction 1 cuts across the width, and the limit of 2 stops the split although four slices of
  // 25 would fit.
  EXPECT_EQ(SplitBox(0, 0, 100, 50, 0.25, 1, 2, &slices), 2);
  EXPECT_EQ(slices[1], (CBoardRect{25, 0, 25, 50}));
  // A ratio above 1 is an error and also empties the list, so slices of an earlier call cannot be
  // taken for new ones.
  EXPECT_EQ(SplitBox(0, 0, 100, 50, 1.5, 1, -1, &slices), -1);
  EXPECT_TRUE(slices.empty());
  EXPECT_EQ(SplitBox(0, 0, 100, 0, 0.5, 0, -1, &slices), 0);
  EXPECT_EQ(SplitBox(0, 0, 100, 10, 1e-9, 0, -1, &slices), 22);  // ends all the same

  // The box is scaled about its centre: half of 100 by 50 is 50 by 25, moved in by 25 and 12.5.
  // With the last argument 1 only the width changes. Factors out of range return the box
  // unchanged.
  EXPECT_EQ(ScaleBox(0, 0, 100, 50, 0.5), (CPdfBox{25, 12.5, 50, 25}));
  EXPECT_EQ(ScaleBox(0, 0, 100, 50, 2, 1), (CPdfBox{-50, 0, 200, 50}));
  EXPECT_EQ(ScaleBox(0, 0, 100, 50, 0.05), (CPdfBox{0, 0, 100, 50}));
  EXPECT_EQ(ScaleBox(0, 0, 100, 50, 11), (CPdfBox{0, 0, 100, 50}));
}

TEST(BoardDraw, EntitiesInBoxes) {
  BoardPage p;
  CAbstractBoard board;
  CAbstractBoard::CTextBox box;
  box.AddLine("Uno", 20, 4, kBoardAlignCentre);
  box.AddLine("Due", {1, 0, 0}, 10, 6, kBoardAlignLeft);
  // Fixes the x of the left-aligned line only; the centred one still uses the middle of the box.
  box.m_textX = 70;
  EXPECT_EQ(board.DrawEntity(p.page, box, 0, 0, 200, 100), 1);
  // The box shrinks to 180 x 94 at (10, 3) (0.95 x 100 truncates to 94); the block is
  // 20 + 4 + 10 = 34 high, its first baseline 3 + (94 + 34) / 2.
  const auto& t = p.page->Texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].y, 67);
  EXPECT_EQ(t[0].x, 100 - 15);
  // The second baseline lies one line size and its gap lower: 67 - 20 - 4 = 43.
  EXPECT_EQ(t[1].y, 43);
  EXPECT_EQ(t[1].x, 70);
  EXPECT_EQ(t[1].fill, (CPdfRecRgb{1, 0, 0}));  // each line in its own colour
  ASSERT_FALSE(p.Rects().empty());
  EXPECT_EQ(p.Rects()[0].x2, 200);  // the frame, in palette colour 2
  EXPECT_EQ(p.Rects()[0].stroke, (CPdfRecRgb{0.8, 0.8, 0.8}));
  EXPECT_EQ(p.Rects()[0].lineWidth, 0.5);

  // A table in a box of 100: caption 20, header 13, rule 6, then rows while room is left.
  BoardPage q;
  CTable table(1, 10, false);
  table.m_title = "Tab";
  table.m_palette.Clear();
  table.m_palette.Add({0, 0, 1});  // one colour: colour 0 is used for the caption
  for (int r = 0; r <= 10; ++r) table.SetCell(0, r, Text("r" + std::to_string(r)));
  // A ratio of 1 turns off the shrinking seen above, so the positions below count from the full
  // height of 100.
  board.m_boxFillRatio = 1;
  board.DrawEntity(q.page, table, 0, 0, 300, 100);
  const CPdfRecText* caption = q.page->FindText("Tab");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->y, 90);
  EXPECT_EQ(caption->fill, (CPdfRecRgb{0, 0, 1}));
  EXPECT_EQ(q.page->FindText("r0")->y, 67 + 3);
  EXPECT_EQ(q.page->FindText("r1")->y, 48 + 3);
  // Rows go down by 13 from row 1 at 48: 35, 22 and 9. The next would be at -4, below the box, so
  // r5 is left out.
  EXPECT_NE(q.page->FindText("r4"), nullptr);  // at 9: still above the bottom
  EXPECT_EQ(q.page->FindText("r5"), nullptr);
  EXPECT_EQ(q.Rects()[0].stroke, (CPdfRecRgb{0, 0, 1}));  // palette of 2 colours or fewer: 0
}

// A boxed entity of kind 3, a number for which the board has no drawing code.
struct ReservedEntity : CAbstractBoard::CBoxedEntity {
  int GetKind() const override { return 3; }
};

TEST(BoardDraw, KindWithoutHandlerDrawsItsFrameOnly) {
  BoardPage p;
  CAbstractBoard board;
  ReservedEntity bars;
  testing::internal::CaptureStdout();
  // The 0 tells the caller that nothing but the frame was drawn. The message goes to standard
  // output, so the capture has to start before this call.
  EXPECT_EQ(board.DrawEntity(p.page, bars, 0, 0, 50, 50), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: no handler for type: 3\n");
  EXPECT_EQ(p.Rects().size(), 1u);
  EXPECT_TRUE(p.page->Texts().empty());
}

// ---- Helpers of other reports ----

TEST(BoardDraw, AlignedTextIconAndPdfString) {
  BoardPage p;
  p.page->SetFontAndSize(kBoardFont, 9);  // "abc" is 13.5
  DrawAlignedTextAt(p.page, 100.5, 20, "abc", kTextAtLeft);
  DrawAlignedTextAt(p.page, 100.5, 20, "abc", kTextAtCentre);
  DrawAlignedTextAt(p.page, 100.5, 20, "abc", kTextAtRight);
  EXPECT_EQ(p.page->Texts()[0].x, 100.5);
  // Half the width stays a fraction here, 13.5 / 2 = 6.75, unlike DrawText, which cuts it to a
  // whole number.
  EXPECT_EQ(p.page->Texts()[1].x, 100.5 - 6.75);
  EXPECT_EQ(p.page->Texts()[2].x, 87);

  DrawTableTennisIcon(p.page, 10, 10, 17, 13);  // u = 2, v = 2
  const auto rects = p.Rects();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x1, 12);
  EXPECT_EQ(rects[0].y1, 17);
  EXPECT_EQ(rects[0].x2, 12);
  EXPECT_EQ(rects[0].y2, 1);
  EXPECT_EQ(rects[0].paint, CPdfRecShape::Paint::FillStroke);
  const auto lines = p.Lines();
  ASSERT_EQ(lines.size(), 5u);  // the outline's four sides and the centre line
  // The centre line stands halfway along the table top, at 12 + 12 / 2.
  EXPECT_EQ(lines[4].x1, 18);

  EXPECT_EQ(PdfString("10\xB0"), "10\xB0");  // WinAnsi keeps the degree sign where it is
  // The explicit length 3 keeps the zero byte in the input; PdfString drops it and keeps the text
  // after it.
  EXPECT_EQ(PdfString(std::string("a\0b", 3)), "ab");
}

// The recording page cannot show whether accented letters survive the encoding, so a real PDF is
// written and its text extracted again.
TEST(BoardDraw, AccentedNamesReadBackFromTheRealFile) {
  test::TempFolder folder;
  const std::string path = folder.File("nomi.pdf");
  CHaruPdfDocument doc;
  // The drawing code selects its font by the number kBoardFont, so Helvetica must be the first
  // font added.
  ASSERT_EQ(doc.AddFont(kPdfFontHelvetica), kBoardFont);
  CPdfPage* page = doc.AddPage();
  CAbstractBoard board;
  board.DrawPageHeader(page, PdfString("Società Sportiva"), kBoardAlignLeft);
  CTable table(2, 1, false);
  table.SetCell(0, 1, Text(PdfString("Niccolò Àlvarez")));
  table.SetCell(1, 1, Text(PdfString("12°")));
  page->SetRGBFill(0, 0, 0);
  DrawTableRow(page, 60, 600, 476, 13, table, 1);
  // The document has to be saved before it is read back, since the reader works on the file and
  // not on the object.
  ASSERT_EQ(doc.SaveToFile(path), 1);
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find("Società Sportiva"), std::string::npos) << text;
  EXPECT_NE(text.find("Niccolò Àlvarez"), std::string::npos) << text;
  EXPECT_NE(text.find("12°"), std::string::npos) << text;
}

}  // namespace
}  // namespace qorn
