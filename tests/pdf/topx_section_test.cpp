// The Top X upper part of the meeting PDF: one board per stage under the "Parte alta" item, the
// compact tables of a full Top 8 stage, the Top AB's final standings and their item, the failure
// paths; and one real file of a group phase and a Top X read back and pictured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/grouped_matches.h"
#include "formats/topx_interface.h"
#include "pdf/group_section_test_util.h"
#include "pdf/pdf_haru.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/temp_env.h"

namespace qorn::test {
namespace {

// Renders the Top X part of competitions built by Singles and looks up the titles, outline items
// and positions it recorded. Most tests follow one path: Singles prepares the competition,
// StartRend gives a fresh renderer and recording together with the competition's outline item,
// RenderTopX draws, and Items, PageOf and CountOf query the result. A render without a StartRend
// before it adds to the same recording, which the test of the provisional stages uses to count
// pages. The last test builds its own renderer over a real PDF document instead.
class TopXSectionTest : public GroupSectionFixture {};

TEST_F(TopXSectionTest, EveryTopKindPrintsItsStagesUnderTheUpperPartItem) {
  struct Case {
    const char* sigla;
    int kind;
    int entries;
    const char* item;
  };
  const std::vector<Case> cases = {{"T4", kTopKind4, 16, "Parte alta - Top 4"},
                                   {"T8", kTopKind8, 24, "Parte alta - Top 8"},
                                   {"T12", kTopKind12, 30, "Parte alta - Top 12"},
                                   {"TAB", kTopKindAB, 20, "Parte alta - Top AB"}};
  int first = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sigla);
    CGara* gara = Singles(c.sigla, 3, c.kind, c.entries, first, true);
    // Each competition takes the block of entrants after the previous one, starting at 0, 16, 40
    // and 70, so no player is in two of them.
    first += c.entries;
    CTopXInterface* play = gara->GetTournament()->GetTopXPlay();
    ASSERT_NE(play, nullptr);
    const int stages = play->GetStageCount();
    // With no stages the loop below would check nothing and still pass.
    ASSERT_GT(stages, 0);
    CPdfOutline* garaItem = StartRend();
    ASSERT_EQ(rend_->RenderTopX(gara, garaItem), 1);
    const auto items = Items(c.item);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->parent, garaItem);
    // StartRend gave an empty recording, so the part's item must point to its very first page.
    EXPECT_EQ(PageIndex(items[0]), 0);
    const std::string name = std::string("Gara ") + c.sigla;
    if (c.kind != kTopKindAB) {
      // A board per stage, titled with the stage, with the stage's tables.
      for (int s = 0; s < stages; ++s) {
        EXPECT_NE(PageOf(name + " - " + play->GetStageName(s)), -1) << s;
      }
      EXPECT_GE(CountOf("Risultati girone #1"), 1);
      EXPECT_EQ(Items("Classifica finale").size(), 0u);
      continue;
    }
    // Top AB: results of every column, then the final standings on their own item.
    EXPECT_EQ(CountOf(StringFormat("Risultati turno #%d", stages)), 1);
    // Unlike the other kinds, the Top AB has no board titled by stage and no table of a group's
    // composition.
    EXPECT_EQ(PageOf(name + " - " + play->GetStageName(0)), -1);
    EXPECT_EQ(PageOf("Composizione del girone #1"), -1);
    const auto finals = Items("Classifica finale");
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0]->parent, garaItem);
    const int page = PageIndex(finals[0]);
    // The standings start on a page after the results, and the check below wants that page to be
    // the last, so they take a single page with nothing after it.
    ASSERT_GE(page, 1);
    EXPECT_NE(recording_->Page(page)->FindText(name + " - Classifica finale"), nullptr);
    EXPECT_NE(recording_->Page(page)->FindText("TAB"), nullptr);
    EXPECT_EQ(page, recording_->GetPageCount() - 1);
  }
}

TEST_F(TopXSectionTest, FullTop8StageOfEightPlayersIsCompact) {
  CGara* top8 = Singles("T8", 3, kTopKind8, 24, 0, true);
  // Entrants from 30 on keep clear of the 24 used by the Top 8.
  CGara* top4 = Singles("T4", 3, kTopKind4, 16, 30, true);
  // The row pitch of a stage's entrants table: font 8 + cell spacing.
  auto pitch = [this](CGara* gara) {
    CGroupedMatches* stage = gara->GetTournament()->GetTopXPlay()->GetStageMatches(0);
    EXPECT_EQ(stage->GetPlayState(), 2);
    // A new recording for each call makes page 0 the first page of this competition's render.
    StartRend();
    EXPECT_EQ(rend_->RenderTopX(gara, nullptr), 1);
    const CPdfRecText* a = recording_->Page(0)->FindText(stage->GetPlayer(0)->GetFullDisplayName());
    const CPdfRecText* b = recording_->Page(0)->FindText(stage->GetPlayer(1)->GetFullDisplayName());
    // Heights grow upwards on a PDF page, so the upper row minus the lower one is positive. The -1
    // for a name not found can equal neither expected pitch.
    return a != nullptr && b != nullptr ? a->y - b->y : -1.0;
  };
  // The compact form depends on the stage having eight players, so this is checked before the
  // pitch is measured.
  ASSERT_EQ(top8->GetTournament()->GetTopXPlay()->GetStageMatches(0)->GetPlayerCount(), 8);
  // With the font of 8 this leaves 4 between the rows, against 5 in the Top 4 stage below.
  EXPECT_EQ(pitch(top8), 12);
  EXPECT_EQ(pitch(top4), 13);
}

TEST_F(TopXSectionTest, UnfinishedTopABKeepsAnEmptyFinalItemAndFailures) {
  CGara* open = Singles("TAB", 3, kTopKindAB, 20, 0, false);
  CGara* groups = Singles("GK", 0, 0, 12, 30, true);
  CPdfOutline* garaItem = StartRend();
  // Missing final standings are not a failure: the render still returns 1 and draws its other
  // pages.
  ASSERT_EQ(rend_->RenderTopX(open, garaItem), 1);
  const auto finals = Items("Classifica finale");
  ASSERT_EQ(finals.size(), 1u);
  // The item is created without a page to go to, because no standings were drawn.
  EXPECT_EQ(finals[0]->page, nullptr);
  // A finished Top AB shows this text on its standings page.
  EXPECT_EQ(PageOf("TAB"), -1);
  EXPECT_GT(recording_->GetPageCount(), 0);

  StartRend();
  // A competition with groups but no Top X is refused just like a null one, and neither call adds
  // a page to the new recording.
  EXPECT_EQ(rend_->RenderTopX(groups, nullptr), -1);
  EXPECT_EQ(rend_->RenderTopX(nullptr, nullptr), -1);
  EXPECT_EQ(recording_->GetPageCount(), 0);
}

TEST_F(TopXSectionTest, TopXJustDrawnPrintsItsProvisionalStages) {
  // Groups drawn, nothing played: the stages hold placeholders (a Top AB column no player yet).
  int first = 0;
  for (int kind : {kTopKind4, kTopKind8, kTopKind12, kTopKindAB}) {
    SCOPED_TRACE(kind);
    const int entries = kind == kTopKind12 ? 30 : kind == kTopKind8 ? 24 : kind == 4 ? 16 : 20;
    CGara* gara = Singles(StringFormat("P%d", kind).c_str(), 3, kind, entries, first, false);
    first += entries;
    StartRend();
    EXPECT_EQ(rend_->RenderGroupPhase(gara, nullptr), 1);
    const int groupPages = recording_->GetPageCount();
    EXPECT_GT(groupPages, 0);
    // No StartRend in between: the stages go on after the group pages, and the page count below
    // relies on that, with at least one page for each stage.
    EXPECT_EQ(rend_->RenderTopX(gara, nullptr), 1);
    EXPECT_GE(recording_->GetPageCount(),
              groupPages + gara->GetTournament()->GetTopXPlay()->GetStageCount());
    // No group standings are printed while no match has been played.
    EXPECT_EQ(PageOf("Classifica girone #1"), -1);
  }
}

TEST_F(TopXSectionTest, RealFileOfGroupsAndTopXReadsBack) {
  CGara* groups = Singles("GK", 0, 0, 12, 0, true, 6);
  CGara* top8 = Singles("T8", 3, kTopKind8, 24, 20, true);
  auto rend = std::make_unique<CPdfRend>(&doc_->Meeting(), doc_->GetClubs(), &options_,
                                         std::make_unique<CHaruPdfDocument>());
  // The renderer took over the document; this pointer is only borrowed, so the renderer must live
  // until the file is saved.
  CPdfDocument* doc = rend->GetDocument();
  ASSERT_NE(doc, nullptr);
  CPdfOutline* item = doc->CreateOutline(nullptr, "Gara");
  ASSERT_EQ(rend->RenderGroupPhase(groups, item), 1);
  // Taken before the Top X is drawn. The reading helpers count pages from 1, so its first page in
  // the file is groupPages + 1.
  const int groupPages = doc->GetPageCount();
  ASSERT_EQ(rend->RenderTopX(top8, item), 1);
  TempFolder folder;
  const std::string path = folder.path() + "/gruppi.pdf";
  std::string error;
  ASSERT_EQ(doc->SaveToFile(path, &error), 1) << error;
  // The page count is read back from the file and must agree with the document's own.
  EXPECT_EQ(PdfPageCount(path), doc->GetPageCount());
  EXPECT_EQ(PdfPageSize(path, 1), "842 x 596");
  const std::string page1 = PdfText(path, 1, 1);
  for (const char* text : {"Gara GK - Fase gironi", "Composizione del girone #1",
                           "Risultati girone #1", "Regione/Prov.", "Campionati di prova"}) {
    EXPECT_NE(page1.find(text), std::string::npos) << text << "\n" << page1;
  }
  EXPECT_NE(PdfText(path, 2, 2).find("Classifica girone #1"), std::string::npos);
  const std::string topPage = PdfText(path, groupPages + 1, groupPages + 1);
  EXPECT_NE(topPage.find("Gara T8 - "), std::string::npos) << topPage;
  EXPECT_NE(topPage.find("Seq. tie-break"), std::string::npos) << topPage;
  EXPECT_TRUE(RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/pdf_group_page.png", 80));
  EXPECT_TRUE(
      RenderPdfPage(path, groupPages + 1, ::test::ArtifactsFolder() + "/pdf_topx_page.png", 80));
}

}  // namespace
}  // namespace qorn::test
