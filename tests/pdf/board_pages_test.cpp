// The page flows: multi-table boards over pages (row ranges, continuous and separate tables,
// boards that cannot be laid out) and stacked boards of one to four entities a page.
#include "pdf/board_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pdf/board_draw.h"
#include "pdf/pdf_haru.h"
#include "pdf/pdf_recording.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;
using CTable = CAbstractBoard::CMultiRowTable;

// Row 0 is the header and the data rows run from 1 to rows, so asking for 120 rows gives 121 table
// rows. Only column 0 gets data text, and that text repeats the caption, which lets a test find
// one row of one table by a unique string such as "Maschile riga 51".
std::unique_ptr<CTable> MakeTable(const std::string& caption, int rows, int columns = 3) {
  auto table = std::make_unique<CTable>(columns, rows, false);
  table->SetCaptions(caption, "");
  for (int c = 0; c < columns; ++c) {
    CAbstractBoard::CCell head;
    head.text = "Col" + std::to_string(c);
    table->SetCell(c, 0, head);
  }
  for (int r = 1; r <= rows; ++r) {
    CAbstractBoard::CCell cell;
    cell.text = caption + " riga " + std::to_string(r);
    table->SetCell(0, r, cell);
  }
  return table;
}

// A recording document with Helvetica added before any board renders. The real-file test does the
// same first step and checks that the font handle it gets back is kBoardFont. Page numbers here
// count from 0.
struct Doc {
  CRecordingPdfDocument doc;
  Doc() { doc.AddFont(kPdfFontHelvetica); }
  CRecordingPdfPage* Page(int i) { return doc.Page(i); }
};

// The texts shown at alignment 1 in caption bands (the row ranges): 12-point texts.
std::vector<std::string> BandTexts(CRecordingPdfPage* page) {
  std::vector<std::string> out;
  // The size is the only filter, so a title still at 16 points stays out, but a table whose cells
  // were set to 12 points would mix its rows in. The order is the drawing order: the caption
  // first, then its row range or second caption.
  for (const auto& t : page->Texts())
    if (t.size == 12) out.push_back(t.text);
  return out;
}

// The vertical positions follow from the band at 741: the header row is 13 lower at 728, and the
// first data row is 19 below that at 709. Fifty rows of 13 end at 709 - 49 * 13 = 72. So 120 rows
// need three pages, with 50, 50 and 20 rows.
TEST(MultiTable, RowsFlowOverPagesWithTheirRanges) {
  Doc d;
  CMultiTable board;
  board.SetTitles("Classifica società", "");
  board.AddTable(MakeTable("Maschile", 120));
  ASSERT_EQ(board.Render(&d.doc, nullptr), 1);
  ASSERT_EQ(d.doc.GetPageCount(), 3);
  EXPECT_EQ(BandTexts(d.Page(0)), (std::vector<std::string>{"Maschile", "1-50/120"}));
  EXPECT_EQ(BandTexts(d.Page(1)), (std::vector<std::string>{"Maschile", "51-100/120"}));
  EXPECT_EQ(BandTexts(d.Page(2)), (std::vector<std::string>{"Maschile", "101-120/120"}));

  CRecordingPdfPage* p = d.Page(0);
  // FindText gives nullptr for a text that is not on the page, so reading a member straight from
  // it also demands that the text was drawn.
  EXPECT_EQ(p->FindText("Classifica società")->y, 776);
  const CPdfRecText* caption = p->FindText("Maschile");
  EXPECT_EQ(caption->x, 60);
  EXPECT_EQ(caption->y, 751);  // band at 741
  const CPdfRecText* range = p->FindText("1-50/120");
  // The range is right-aligned, so its x depends on its width. The fixed value is the right edge,
  // 596 - 60 = 536, which mirrors the caption's left edge at 60.
  EXPECT_EQ(range->x + range->width, 536);
  EXPECT_EQ(p->FindText("Col0")->y, 731);  // header row at 728
  EXPECT_EQ(p->FindText("Maschile riga 1")->y, 712);
  EXPECT_EQ(p->FindText("Maschile riga 50")->y, 75);  // the last row at 72
  EXPECT_EQ(p->FindText("Maschile riga 51"), nullptr);
  // The double rule under the header.
  int rules = 0;
  // The two heights are 2 and 4 points under the header row's 728. The right end at 536 keeps out
  // shorter lines at the same heights.
  for (const auto& s : p->Shapes())
    if (s.kind == CPdfRecShape::Kind::Line && (s.y1 == 726 || s.y1 == 724) && s.x2 == 536) ++rules;
  EXPECT_EQ(rules, 2);
  // Every page repeats the header and goes on at the next row.
  EXPECT_EQ(d.Page(1)->FindText("Col0")->y, 731);
  EXPECT_EQ(d.Page(1)->FindText("Maschile riga 51")->y, 712);
  // Row 120 is the 20th on the last page, so it lies 19 row heights below the first row's text.
  EXPECT_EQ(d.Page(2)->FindText("Maschile riga 120")->y, 712 - 19 * 13);
}

// The club ranking's heading: the place and the date on the left, the meeting's name on the
// right. However long they are, they never overlap: first both get smaller, then the left one is
// shortened.
TEST(MultiTable, TheTitleAndTheSubtitleOfAPageNeverOverlap) {
  // The flag smaller means that the size fell below the normal 16 points, and shortened means that
  // the title was cut. The last case expects both, because cutting comes only after the size has
  // been reduced.
  struct Case {
    std::string title, subtitle;
    bool smaller, shortened;
  };
  const Case cases[] = {
      {"Trento - 20/12/2026", "Torneo Regionale di Natale", false, false},
      {"Palazzetto dello Sport di San Giovanni Lupatoto - sabato 20/12/2026",
       "Torneo Regionale di Natale", true, false},
      {std::string(200, 'W'), "Torneo Regionale di Natale", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Doc d;
    // The test compares real extents, x plus width, so the text metrics have to be chosen before
    // the board renders and measures its titles.
    d.doc.UseHelveticaMetrics();
    CMultiTable board;
    board.SetTitles(c.title, c.subtitle);
    board.AddTable(MakeTable("Maschile", 3));
    ASSERT_EQ(board.Render(&d.doc, nullptr), 1);
    CRecordingPdfPage* page = d.Page(0);
    const CPdfRecText* right = page->FindText(c.subtitle);
    ASSERT_NE(right, nullptr);
    const CPdfRecText* left = nullptr;
    // A shortened title can't be found by its original text, so the left heading is taken as the
    // other text on the subtitle's baseline. Comparing addresses relies on FindText pointing into
    // the same list that Texts() returns.
    for (const auto& t : page->Texts())
      if (t.y == right->y && &t != right) left = &t;
    ASSERT_NE(left, nullptr);
    // The required gap is part of the rule, not just the absence of overlap. The 0.001 absorbs
    // rounding in the summed widths.
    EXPECT_LE(left->x + left->width + kPageHeaderGap, right->x + 0.001);
    // Both headings shrink together, even when just the title is too long, and they stop at the
    // minimum size.
    EXPECT_EQ(left->size, right->size);
    EXPECT_EQ(right->size < 16, c.smaller);
    EXPECT_GE(right->size, kMinPageHeaderFontSize);
    EXPECT_EQ(left->text != c.title, c.shortened);
    if (c.shortened) {
      EXPECT_TRUE(left->text.ends_with("...")) << left->text;
    }
  }
}

TEST(MultiTable, ContinuousTablesShareAPageWhenTheyFit) {
  Doc d;
  CMultiTable board;
  board.SetContinuous(true, -1);  // the gap stays 10
  auto first = MakeTable("Primo", 10);
  // The 7 is extra space beneath this table. It adds to the board's gap of 10, which gives the 17
  // points checked below.
  first->SetMargins(-1, 7);
  board.AddTable(std::move(first));
  board.AddTable(MakeTable("Secondo", 10));
  board.AddTable(MakeTable("Terzo", 48));
  board.AddTable(MakeTable("Quarto", 2));
  ASSERT_EQ(board.Render(&d.doc, nullptr), 1);
  CRecordingPdfPage* p = d.Page(0);
  // A row's text sits 3 points above the row's bottom, so 3 is taken off to get the row itself:
  // 709 - 9 * 13 = 592.
  const int lastRow = static_cast<int>(p->FindText("Primo riga 10")->y) - 3;
  EXPECT_EQ(lastRow, 592);
  // The second band's top lies 10 + 7 below the first table's last row.
  EXPECT_EQ(p->FindText("Secondo")->y, 592 - 17 - 20 + 10);
  // The third starts on the same page and goes on over the next; the fourth follows it.
  EXPECT_NE(p->FindText("Terzo"), nullptr);
  ASSERT_EQ(d.doc.GetPageCount(), 2);
  EXPECT_NE(d.Page(1)->FindText("Quarto riga 2"), nullptr);
  const auto bands = BandTexts(d.Page(1));
  // A continued table repeats its caption on the new page, so the texts come in pairs: "Terzo" and
  // its range at 0 and 1, "Quarto" and its range at 2 and 3. The range at index 1 is left out of
  // the checks.
  EXPECT_EQ(bands[0], "Terzo");
  EXPECT_EQ(bands[2], "Quarto");
  EXPECT_EQ(bands[3], "1-2/2");
}

// The last of the 48 rows lies at 709 - 47 * 13 = 98. After the gap of 10, a band would end at 68
// and its header row at 55, which leaves no place for data, so the whole table moves on. Its
// caption then stands at 751, the usual height on a fresh page.
TEST(MultiTable, ContinuousTableThatDoesNotFitTheRestStartsANewPage) {
  Doc d;
  CMultiTable board;
  board.SetContinuous(true, 10);
  board.AddTable(MakeTable("Lungo", 48));
  board.AddTable(MakeTable("Corto", 3));
  ASSERT_EQ(board.Render(&d.doc, nullptr), 1);
  ASSERT_EQ(d.doc.GetPageCount(), 2);
  EXPECT_EQ(d.Page(0)->FindText("Corto"), nullptr);
  EXPECT_EQ(d.Page(1)->FindText("Corto")->y, 751);
}

TEST(MultiTable, SeparateTablesEachStartAPageLandscapeWithSubtitle) {
  Doc d;
  CMultiTable board;
  board.SetTitles("Titolo", "Sottotitolo");
  board.SetLandscape(true);
  EXPECT_TRUE(board.IsLandscape());
  board.AddTable(MakeTable("A", 2));
  auto second = MakeTable("B", 2);
  // Without the row range the right side of the band is free. Table B leaves it empty and table C
  // uses it for its second caption.
  second->m_showRowRange = false;
  board.AddTable(std::move(second));
  auto third = MakeTable("C", 2);
  third->m_showRowRange = false;
  third->SetCaptions("C", "Seconda didascalia");
  board.AddTable(std::move(third));
  CPdfOutline* outline = d.doc.CreateOutline(nullptr, "Sezione");
  // The outline entry and the open action are independent: with the open action off, the entry
  // still gets its page, top and zoom while the document keeps no opening page.
  board.SetOpenAction(false);
  ASSERT_EQ(board.Render(&d.doc, outline), 1);
  ASSERT_EQ(d.doc.GetPageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.Page(i)->GetWidth(), 842);
    EXPECT_EQ(d.Page(i)->GetHeight(), 596);
  }
  const CPdfRecText* sub = d.Page(0)->FindText("Sottotitolo");
  // In landscape the right edge is 842 - 50 = 792. The heading keeps the distance of 66 from the
  // top that the portrait title has, 842 - 66 = 776.
  EXPECT_EQ(sub->x + sub->width, 792);
  EXPECT_EQ(sub->y, 596 - 66);
  EXPECT_EQ(BandTexts(d.Page(0)), (std::vector<std::string>{"A", "1-2/2"}));
  EXPECT_EQ(BandTexts(d.Page(1)), (std::vector<std::string>{"B"}));  // only the title
  EXPECT_EQ(BandTexts(d.Page(2)), (std::vector<std::string>{"C", "Seconda didascalia"}));
  const auto* item = d.doc.Outlines().front().get();
  EXPECT_EQ(item->page, d.doc.GetPage(0));
  EXPECT_EQ(item->top, 596);
  EXPECT_EQ(item->zoom, 1);
  EXPECT_EQ(d.doc.OpenActionPage(), nullptr);
}

TEST(MultiTable, OutlineAndOpenActionOnTheFirstPage) {
  Doc d;
  // With this page in front, the board's first page has index 1. The check can then tell the
  // board's first page from the document's first page.
  d.doc.AddPage();  // a page before the board's
  CMultiTable board;
  board.AddTable(MakeTable("A", 60));
  CPdfOutline* outline = d.doc.CreateOutline(nullptr, "A");
  ASSERT_EQ(board.Render(&d.doc, outline), 1);
  // No call to SetOpenAction is made here, so this also pins the default, which is on. The top is
  // the full portrait height of 842.
  EXPECT_EQ(d.doc.OpenActionPage(), d.doc.GetPage(1));
  EXPECT_EQ(d.doc.OpenActionTop(), 842);
}

TEST(MultiTable, RefusedSettingsAndEmptyBoard) {
  Doc d;
  CMultiTable board;
  // A board without tables reports 0 and leaves the document without a page.
  EXPECT_EQ(board.Render(&d.doc, nullptr), 0);
  EXPECT_EQ(d.doc.GetPageCount(), 0);
  // The gap has an upper limit of 300, which is itself accepted. Values outside the range are
  // refused with 0.
  EXPECT_EQ(board.SetCaptionGap(-1), 0);
  EXPECT_EQ(board.SetCaptionGap(301), 0);
  EXPECT_EQ(board.SetCaptionGap(300), 1);
  // A null table is ignored and not stored, so the count stays at 0.
  board.AddTable(nullptr);
  EXPECT_EQ(board.GetTableCount(), 0);
}

TEST(MultiTable, CaptionGapLowersTheHeader) {
  Doc d;
  CMultiTable board;
  ASSERT_EQ(board.SetCaptionGap(30), 1);
  board.AddTable(MakeTable("A", 100));
  ASSERT_EQ(board.Render(&d.doc, nullptr), 1);
  // The gap goes between the band and the header, so the rows move down with it. The first row
  // lies at 679 and row 48 at 679 - 47 * 13 = 68. Row 49 would be at 55, so two rows fewer fit
  // than without a gap.
  EXPECT_EQ(d.Page(0)->FindText("Col0")->y, 731 - 30);
  // 651 - 19 = 632 under the header: 48 rows.
  EXPECT_EQ(BandTexts(d.Page(0))[1], "1-48/100");
  EXPECT_NE(d.Page(0)->FindText("A riga 48"), nullptr);
  EXPECT_EQ(d.Page(0)->FindText("A riga 49"), nullptr);
}

// A table whose rows never fit a fresh page ends the board instead of adding pages forever.
TEST(MultiTable, BoardsThatCannotBeLaidOutEndWithoutLooping) {
  // The field pages is the number of pages left behind when the board gives up. It is 1 for a lone
  // oversized table, because a page is opened before the lack of room shows, and 2 when an earlier
  // table already filled one.
  struct Case {
    const char* name;
    bool continuous;
    int fontSize;
    int captionGap;
    bool normalFirst;
    int pages;
  };
  for (const Case c : {
           Case{"separate, no row under the header", false, 300, 0, false, 1},
           Case{"continuous, no row under the header", true, 300, 0, false, 1},
           Case{"continuous, no room for the band", true, 400, 300, false, 1},
           Case{"continuous, after a table that fits", true, 400, 300, true, 2},
           Case{"separate, no room for the band", false, 400, 300, false, 1},
       }) {
    SCOPED_TRACE(c.name);
    Doc d;
    CMultiTable board;
    board.SetContinuous(c.continuous, 10);
    ASSERT_EQ(board.SetCaptionGap(c.captionGap), 1);
    if (c.normalFirst) {
      auto first = MakeTable("Normale", 5);
      first->m_fontSize = 8;
      board.AddTable(std::move(first));
    }
    auto big = MakeTable("Enorme", 5);
    big->m_fontSize = c.fontSize;
    board.AddTable(std::move(big));
    // A return of 0 does not undo anything: the pages stay in the document, and so does the table
    // that was drawn before the one that failed.
    EXPECT_EQ(board.Render(&d.doc, nullptr), 0);
    EXPECT_EQ(d.doc.GetPageCount(), c.pages);
    if (c.normalFirst) {
      EXPECT_NE(d.Page(0)->FindText("Normale riga 5"), nullptr);
    }
  }
}

// ---- Stacked boards ----

std::unique_ptr<CAbstractBoard::CTextBox> MakeBox(const std::string& text) {
  auto box = std::make_unique<CAbstractBoard::CTextBox>();
  // One line per box, with a text of its own, is enough for the tests to tell which entity landed
  // on which page.
  box->AddLine(text, 20, 3, kBoardAlignCentre);
  return box;
}

// The frames (0.5 wide) stroked on a page, top first as drawn.
std::vector<CBoardRect> Frames(CRecordingPdfPage* page) {
  std::vector<CBoardRect> out;
  // For a rectangle x2 and y2 hold the width and height, unlike a line, where x2 is the end point.
  // The casts to int allow an exact comparison with whole-number frames.
  for (const auto& s : page->Shapes())
    if (s.kind == CPdfRecShape::Kind::Rect && s.lineWidth == 0.5)
      out.push_back({static_cast<int>(s.x1), static_cast<int>(s.y1), static_cast<int>(s.x2),
                     static_cast<int>(s.y2)});
  return out;
}

TEST(StackedGraph, OneToFourEntitiesAPage) {
  {
    Doc d;
    CStackedGraph board;
    board.SetTitles("Copertina", "non stampato");
    board.AddEntity(MakeBox("Campionati"));
    CPdfOutline* outline = d.doc.CreateOutline(nullptr, "Copertina");
    ASSERT_EQ(board.Render(&d.doc, 1, outline), 1);
    ASSERT_EQ(d.doc.GetPageCount(), 1);
    EXPECT_NE(d.Page(0)->FindText("Copertina"), nullptr);
    // A stacked board prints its title but not the subtitle, even when one is set.
    EXPECT_EQ(d.Page(0)->FindText("non stampato"), nullptr);
    EXPECT_EQ(Frames(d.Page(0)), (std::vector<CBoardRect>{{60, 95, 476, 630}}));
    EXPECT_EQ(d.doc.OpenActionPage(), d.doc.GetPage(0));
  }
  {
    Doc d;
    CStackedGraph board;
    for (const char* t : {"uno", "due", "tre"}) board.AddEntity(MakeBox(t));
    ASSERT_EQ(board.Render(&d.doc, 2, nullptr), 1);
    ASSERT_EQ(d.doc.GetPageCount(), 2);
    // Two frames of 315 each with 36 between them: the lower one ends at 78 + 315 = 393 and the
    // upper one starts at 429. The third entity sits alone on page two and still keeps the upper
    // half's frame instead of growing to the full page.
    const CBoardRect upper{60, 429, 476, 315};
    const CBoardRect lower{60, 78, 476, 315};
    EXPECT_EQ(Frames(d.Page(0)), (std::vector<CBoardRect>{upper, lower}));
    EXPECT_EQ(Frames(d.Page(1)), (std::vector<CBoardRect>{upper}));
    EXPECT_GT(d.Page(0)->FindText("uno")->y, d.Page(0)->FindText("due")->y);
    EXPECT_NE(d.Page(1)->FindText("tre"), nullptr);
  }
  for (int n : {3, 4}) {
    SCOPED_TRACE(n);
    Doc d;
    CStackedGraph board;
    board.m_landscape = true;
    // With 2n + 1 entities, 7 or 9, two pages are full and the last one holds a single entity.
    // That covers both the full and the partly filled page.
    for (int i = 0; i < 2 * n + 1; ++i) board.AddEntity(MakeBox("e" + std::to_string(i)));
    ASSERT_EQ(board.Render(&d.doc, n, nullptr), 1);
    ASSERT_EQ(d.doc.GetPageCount(), 3);
    EXPECT_EQ(d.Page(0)->GetWidth(), 842);
    EXPECT_EQ(Frames(d.Page(0)).size(), static_cast<size_t>(n));
    EXPECT_EQ(Frames(d.Page(2)).size(), 1u);
    EXPECT_NE(d.Page(2)->FindText("e" + std::to_string(2 * n)), nullptr);
  }
}

TEST(StackedGraph, RefusesCountsOutsideOneToFour) {
  // The board has an entity here, so the refusal comes from the count alone, and it happens before
  // a page is added.
  for (int n : {0, 5, -1}) {
    Doc d;
    CStackedGraph board;
    board.AddEntity(MakeBox("x"));
    EXPECT_EQ(board.Render(&d.doc, n, nullptr), 0);
    EXPECT_EQ(d.doc.GetPageCount(), 0);
  }
  Doc d;
  CStackedGraph empty;
  // An empty stacked board succeeds without adding a page, whereas an empty CMultiTable returns 0.
  // Callers can't treat the two results alike.
  EXPECT_EQ(empty.Render(&d.doc, 2, nullptr), 1);
  EXPECT_EQ(d.doc.GetPageCount(), 0);
}

// ---- The real file ----

TEST(MultiTable, RealFileReadsBackWithItsRanges) {
  test::TempFolder folder;
  const std::string path = folder.File("classifica.pdf");
  CHaruPdfDocument doc;
  ASSERT_EQ(doc.AddFont(kPdfFontHelvetica), kBoardFont);
  CMultiTable board;
  board.SetTitles("Classifica società", "Città di Forlì, 05/02/2027");
  auto table = std::make_unique<CTable>(4, 120, true);
  table->SetCaptions("Singolare maschile", "");
  table->SetColumnWidth(1, 3.0);
  const char* heads[] = {"Pos.", "Atleta", "Società", "Punti"};
  for (int c = 0; c < 4; ++c) {
    // The cell is copied from the table and only its text replaced, so any other settings already
    // in it survive SetCell.
    CAbstractBoard::CCell head = *table->GetCell(c, 0);
    head.text = PdfString(heads[c]);
    table->SetCell(c, 0, head);
  }
  for (int r = 1; r <= 120; ++r) {
    CAbstractBoard::CCell cell = *table->GetCell(0, r);
    cell.text = std::to_string(r);
    table->SetCell(0, r, cell);
    // This one cell is reused for columns 1 to 3. The rule set for row 7 must therefore be cleared
    // before column 2, or it would carry over to the rest of that row.
    CAbstractBoard::CCell name;
    name.text = PdfString(r == 3 ? "Niccolò Lupàno" : "Atleta " + std::to_string(r));
    name.rule = r == 7;
    table->SetCell(1, r, name);
    name.text = "TT Forlì";
    name.rule = false;
    table->SetCell(2, r, name);
    name.text = std::to_string(1000 - r);
    table->SetCell(3, r, name);
  }
  board.AddTable(std::move(table));
  ASSERT_EQ(board.Render(&doc, nullptr), 1);
  std::string error;
  ASSERT_EQ(doc.SaveToFile(path, &error), 1) << error;
  // The same 120 rows give the same three pages as with the recording document, which ties the
  // recorded layout to the written file.
  EXPECT_EQ(test::PdfPageCount(path), 3);
  // PdfText counts pages from 1, unlike the recording document's Page. Finding the accented name
  // and place shows that these letters can be read back from the saved file.
  const std::string page1 = test::PdfText(path, 1, 1);
  EXPECT_NE(page1.find("1-50/120"), std::string::npos) << page1;
  EXPECT_NE(page1.find("Niccolò Lupàno"), std::string::npos) << page1;
  EXPECT_NE(page1.find("Città di Forlì"), std::string::npos) << page1;
  EXPECT_NE(test::PdfText(path, 2, 2).find("51-100/120"), std::string::npos);
  EXPECT_NE(test::PdfText(path, 3, 3).find("101-120/120"), std::string::npos);
  // Only the success of the rendering is checked. The picture goes to the artifacts folder and is
  // not compared with anything.
  EXPECT_TRUE(
      test::RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/board_multi_table.png", 80));
}

}  // namespace
}  // namespace qorn
