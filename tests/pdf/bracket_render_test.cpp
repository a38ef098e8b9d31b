// Printed bracket rendering on the recording document: the box size and page orientation by
// depth, the page grid and its locators, captions on every page, the two drawing passes, the
// minimum drawn level, shortened texts, the outline and open action, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bracket_test_util.h"
#include "pdf/pdf_recording.h"
#include "pdf/tree_box.h"
#include "pdf/virtual_sheet.h"

namespace qorn {
namespace {

int CountFilled(const CRecordingPdfPage* page) {
  int n = 0;
  for (const auto& s : page->Shapes()) n += s.paint == CPdfRecShape::Paint::FillStroke;
  return n;
}

// Black lines of width 1 at page height y.
int CountMiddleLines(const CRecordingPdfPage* page, double y) {
  int n = 0;
  for (const auto& s : page->Shapes()) {
    if (s.kind == CPdfRecShape::Kind::Line && std::abs(s.y1 - y) < 1e-9 &&
        std::abs(s.y2 - y) < 1e-9 && s.lineWidth == 1 && s.stroke == CPdfRecRgb{0, 0, 0}) {
      ++n;
    }
  }
  return n;
}

TEST(BracketRender, AShallowTreeFillsOneLandscapePage) {
  CRecordingPdfDocument doc;
  CPdfOutline* item = doc.CreateOutline(nullptr, "Eliminatoria");
  CTreeBox tree;
  ASSERT_EQ(tree.Build(4, false), 1);
  tree.GetRoot()->SetUpperLeftText("Campione");
  tree.GetLevel(1)[0]->SetTagText("#15");
  tree.TopCaptions().push_back(test::CaptionRow("Gara - Eliminatoria", "", "Torneo - 2026", 12));
  tree.SetTopCaptionOffset(3);
  tree.BottomCaptions().push_back(test::CaptionRow("", "", "Tabellone primario", 10));
  CPdfVirtualSheet sheet;
  sheet.SetTarget(&doc, item);
  sheet.SetTree(&tree);
  ASSERT_EQ(sheet.Render(), 1);

  ASSERT_EQ(doc.GetPageCount(), 1);
  CRecordingPdfPage* page = doc.Page(0);
  EXPECT_EQ(page->GetWidth(), 842);
  EXPECT_EQ(page->GetHeight(), 596);
  EXPECT_DOUBLE_EQ(sheet.GetBoxWidth(), 762.0 / 4);
  EXPECT_DOUBLE_EQ(sheet.GetBoxHeight(), 496.0 / 8);
  EXPECT_EQ(sheet.GetFontSize(), 9);
  EXPECT_EQ(CountFilled(page), 0);  // one page: no locator

  // The root spans the right column; its upper-left text sits above its middle line.
  const CPdfRecText* champion = page->FindText("Campione");
  ASSERT_NE(champion, nullptr);
  EXPECT_DOUBLE_EQ(champion->x, 40 + 3 * 190.5 + 3);
  EXPECT_DOUBLE_EQ(champion->y, 50 + 248 + 4 - 1);
  EXPECT_EQ(champion->size, 9);
  EXPECT_EQ(CountMiddleLines(page, 50 + 248), 1);
  EXPECT_EQ(CountMiddleLines(page, 50 + 248 - 0.01), 1);
  // The tag of the upper semifinal ends 5 points left of its box, level with its middle line.
  const CPdfRecText* tag = page->FindText("#15");
  ASSERT_NE(tag, nullptr);
  EXPECT_NEAR(tag->x + tag->width, 40 + 2 * 190.5 - 5, 1);  // x is a whole width left
  EXPECT_DOUBLE_EQ(tag->y, 50 + 372 - 4 - 1 + 1);
  // Captions: the top row just above the usable area, the bottom one below it.
  const CPdfRecText* title = page->FindText("Gara - Eliminatoria");
  ASSERT_NE(title, nullptr);
  EXPECT_DOUBLE_EQ(title->x, 40);
  EXPECT_DOUBLE_EQ(title->y, 596 - 50 + 3 + 12 - 7);
  EXPECT_EQ(title->size, 12);
  const CPdfRecText* right = page->FindText("Torneo - 2026");
  ASSERT_NE(right, nullptr);
  EXPECT_DOUBLE_EQ(right->x + right->width, 802);
  const CPdfRecText* bottom = page->FindText("Tabellone primario");
  ASSERT_NE(bottom, nullptr);
  EXPECT_DOUBLE_EQ(bottom->y, 50 - 1 - 7);
  // Outline item and open action on the drawing's first page, at its top.
  const auto& outline = doc.Outlines()[0];
  EXPECT_EQ(outline->page, page);
  EXPECT_EQ(outline->top, 596);
  EXPECT_EQ(outline->zoom, 1);
  EXPECT_EQ(doc.OpenActionPage(), page);
}

TEST(BracketRender, ASixLevelTreeTakesTwoPortraitPagesWithLocators) {
  CRecordingPdfDocument doc;
  CTreeBox tree;
  ASSERT_EQ(tree.Build(6, false), 1);
  CPdfVirtualSheet sheet;
  sheet.SetTarget(&doc, nullptr);
  sheet.SetTree(&tree);
  ASSERT_EQ(sheet.Render(), 1);
  EXPECT_DOUBLE_EQ(sheet.GetBoxWidth(), 516.0 / 3);
  EXPECT_DOUBLE_EQ(sheet.GetBoxHeight(), 742.0 / 32);
  EXPECT_EQ(sheet.GetFontSize(), 7);
  int columns = 0;
  int rows = 0;
  ASSERT_EQ(sheet.GetPageCounts(&columns, &rows), 1);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(rows, 1);
  ASSERT_EQ(doc.GetPageCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(doc.Page(i)->GetWidth(), 596) << i;
    EXPECT_EQ(doc.Page(i)->GetHeight(), 842) << i;
    EXPECT_EQ(CountFilled(doc.Page(i)), 1) << i;
  }
  EXPECT_EQ(doc.OpenActionPage(), nullptr);  // no outline item: no open action

  // Without the locator flag the pages carry no locator.
  CRecordingPdfDocument plain;
  tree.SetPageLocator(false);
  CPdfVirtualSheet again;
  again.SetTarget(&plain, nullptr);
  again.SetTree(&tree);
  ASSERT_EQ(again.Render(), 1);
  ASSERT_EQ(plain.GetPageCount(), 2);
  EXPECT_EQ(CountFilled(plain.Page(0)), 0);
}

TEST(BracketRender, AnEntrantTreeOf2048IsTiledOverTheGrid) {
  CRecordingPdfDocument doc;
  CTreeBox tree;
  ASSERT_EQ(tree.Build(12, true), 1);
  const auto& leaves = tree.GetLevel(11);
  ASSERT_EQ(leaves.size(), 2048u);
  leaves.front()->SetUpperLeftText("Primo");
  leaves.back()->SetUpperLeftText("Ultimo");
  tree.GetRoot()->SetUpperLeftText("Campione");
  CPdfVirtualSheet sheet;
  sheet.SetTarget(&doc, nullptr);
  sheet.SetTree(&tree);
  ASSERT_EQ(sheet.Render(), 1);
  int columns = 0;
  int rows = 0;
  ASSERT_EQ(sheet.GetPageCounts(&columns, &rows), 1);
  EXPECT_EQ(columns, 3);  // 12 levels of 129 points, 4 to a page
  EXPECT_EQ(rows, 64);    // 2,048 leaves, 32 to a page
  ASSERT_EQ(doc.GetPageCount(), columns * rows);
  // The first page shows the top-left corner, the last page of column 0 its bottom.
  EXPECT_NE(doc.Page(0)->FindText("Primo"), nullptr);
  EXPECT_NE(doc.Page(63)->FindText("Ultimo"), nullptr);
  EXPECT_NE(doc.Page(2 * 64 + 63 - 32)->FindText("Campione"), nullptr);
}

TEST(BracketRender, LevelsAboveTheMinimumKeepOnlyOutlinesAndTexts) {
  for (int minimum : {0, 1}) {
    CRecordingPdfDocument doc;
    CTreeBox tree;
    ASSERT_EQ(tree.Build(3, false), 1);
    tree.GetRoot()->SetUpperLeftText("Campione");
    tree.GetRoot()->SetTagText("T0");
    tree.GetLevel(1)[0]->SetTagText("T1");
    CPdfVirtualSheet sheet;
    sheet.SetTarget(&doc, nullptr);
    sheet.SetTree(&tree);
    sheet.SetMinimumLevel(minimum);
    ASSERT_EQ(sheet.Render(), 1);
    CRecordingPdfPage* page = doc.Page(0);
    EXPECT_NE(page->FindText("Campione"), nullptr) << minimum;
    EXPECT_NE(page->FindText("T1"), nullptr) << minimum;
    EXPECT_EQ(page->FindText("T0") != nullptr, minimum == 0) << minimum;
    // The root's middle line (the box is the page's usable height) and the connectors of level 1
    // (vertical lines at the root's left edge, from its middle).
    EXPECT_EQ(CountMiddleLines(page, 50 + 248), minimum == 0 ? 1 : 0) << minimum;
    int connectors = 0;
    const double x = 40 + 2 * 254;
    for (const auto& s : page->Shapes()) {
      connectors += s.kind == CPdfRecShape::Kind::Line && s.x1 == x && s.x2 == x &&
                    s.stroke == CPdfRecRgb{0, 0, 0};
    }
    EXPECT_EQ(connectors, minimum == 0 ? 2 : 0) << minimum;
    // Every box keeps its grey outline.
    int outlines = 0;
    for (const auto& s : page->Shapes()) outlines += s.stroke == CPdfRecRgb{0.9, 0.9, 0.9};
    EXPECT_EQ(outlines, 4 * 7) << minimum;
  }
}

TEST(BracketRender, ShortensWideLowerTextsAndPointsTheOpenActionAtTheLastDrawing) {
  CRecordingPdfDocument doc;
  CPdfOutline* first = doc.CreateOutline(nullptr, "A");
  CPdfOutline* second = doc.CreateOutline(nullptr, "B");
  CTreeBox tree;
  ASSERT_EQ(tree.Build(2, false), 1);
  tree.GetLevel(1)[0]->SetLowerLeftText(std::string(400, 'x'));
  tree.GetLevel(1)[1]->SetLowerLeftText("SOCID: 12");
  CPdfVirtualSheet sheet;
  sheet.SetTarget(&doc, first);
  sheet.SetTree(&tree);
  ASSERT_EQ(sheet.Render(), 1);
  const double limit = static_cast<int>(sheet.GetBoxWidth() - 8);
  bool found = false;
  for (const auto& text : doc.Page(0)->Texts()) {
    if (text.text.rfind("xxx", 0) != 0) continue;
    found = true;
    EXPECT_EQ(text.text.substr(text.text.size() - 3), "...");
    EXPECT_LT(text.width, limit + 1);
  }
  EXPECT_TRUE(found);
  EXPECT_NE(doc.Page(0)->FindText("SOCID: 12"), nullptr);

  CPdfVirtualSheet next;
  next.SetTarget(&doc, second);
  next.SetTree(&tree);
  ASSERT_EQ(next.Render(), 1);
  ASSERT_EQ(doc.GetPageCount(), 2);
  EXPECT_EQ(doc.OpenActionPage(), doc.GetPage(1));
  EXPECT_EQ(static_cast<CRecordingPdfOutline*>(first)->page, doc.GetPage(0));
}

TEST(BracketRender, DrawsAFullPlacementTableWithTheFirstTreesCaptions) {
  CRecordingPdfDocument doc;
  CTreeBoxSet set;
  set.TopCaptions().push_back(test::CaptionRow("Gara - TopAB", "", "Torneo", 12));
  ASSERT_EQ(set.Build(4), 1);
  CPdfVirtualSheet sheet;
  sheet.SetTarget(&doc, doc.CreateOutline(nullptr, "Sezione A"));
  sheet.SetTableSet(&set);
  ASSERT_EQ(sheet.Render(), 1);
  int columns = 0;
  int rows = 0;
  ASSERT_EQ(sheet.GetPageCounts(&columns, &rows), 1);
  EXPECT_EQ(columns, 1);
  EXPECT_GT(rows, 1);
  ASSERT_EQ(doc.GetPageCount(), columns * rows);
  for (int i = 0; i < doc.GetPageCount(); ++i) {
    const auto& texts = doc.Page(i)->Texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const CPdfRecText& t) { return t.text == "Gara - TopAB"; }),
              1)
        << i;
  }
  // No tree straddles a page: every tree's boxes lie on pages of one row.
  EXPECT_NE(doc.Page(0)->FindText("Player #1"), nullptr);
  EXPECT_NE(doc.Page(0)->FindText("M1"), nullptr);
}

TEST(BracketRender, RefusesWhatItCannotDraw) {
  CRecordingPdfDocument doc;
  CPdfVirtualSheet sheet;
  EXPECT_EQ(sheet.Render(), 0);  // no document
  sheet.SetTarget(&doc, nullptr);
  EXPECT_EQ(sheet.Render(), 0);  // nothing to draw
  CTreeBox empty;
  sheet.SetTree(&empty);
  EXPECT_EQ(sheet.Render(), 0);
  CTreeBoxSet set;
  sheet.SetTableSet(&set);
  EXPECT_EQ(sheet.Render(), 0);
  EXPECT_EQ(doc.GetPageCount(), 0);
}

}  // namespace
}  // namespace qorn
