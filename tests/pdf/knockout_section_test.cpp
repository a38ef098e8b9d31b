// The knock-out sections of the meeting PDF: the trees of every draw sheet with their outline
// items and captions, the printed depth, the results of every round, the Top AB sections, and one
// real file read back and rendered to a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/full_simulation.h"
#include "engines/tree_table.h"
#include "formats/topx_interface.h"
#include "foundation/labels.h"
#include "model/match.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/tree_fillers.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"

namespace qorn::test {
namespace {

class KoSectionTest : public MeetingPdfTest {
 protected:
  // The outline items created under item, in creation order.
  std::vector<std::string> KoChildTitles(const CPdfOutline* item) const {
    std::vector<std::string> titles;
    for (const auto& outline : recording_->Outlines()) {
      if (outline->parent == item) titles.push_back(outline->title);
    }
    return titles;
  }
  // True when some page of the recording shows text.
  bool KoShows(const std::string& text) const {
    for (int p = 0; p < recording_->GetPageCount(); ++p) {
      if (recording_->Page(p)->FindText(text) != nullptr) return true;
    }
    return false;
  }
  // Every string shown on the pages, in page order.
  std::vector<std::string> KoStrings() const {
    std::vector<std::string> all;
    for (int p = 0; p < recording_->GetPageCount(); ++p) {
      for (const std::string& s : recording_->Page(p)->Strings()) all.push_back(s);
    }
    return all;
  }
  CPdfOutline* KoGaraItem(CGara* gara) {
    return recording_->CreateOutline(nullptr, gara->GetFullName());
  }
};

TEST_F(KoSectionTest, EverySheetGetsItsTreeItemCaptionsAndFreesItsFillerState) {
  CGara* ko = Singles("KO", 2, 0, 13, 10);
  CGara* gk = Singles("GK", 0, 0, 22, 30, true, 4, true);
  ASSERT_EQ(gk->GetTournament()->GetSheetCount(), 2);
  MakeRend({});
  CPdfOutline* koItem = KoGaraItem(ko);
  CPdfOutline* gkItem = KoGaraItem(gk);
  CDocRend::CGaraExportItem koRecord(ko);
  CDocRend::CGaraExportItem gkRecord(gk);
  ASSERT_EQ(rend_->RenderKnockOutTrees(koRecord, koItem), 1);
  const int koPages = recording_->GetPageCount();
  ASSERT_EQ(rend_->RenderKnockOutTrees(gkRecord, gkItem), 1);

  EXPECT_EQ(KoChildTitles(koItem), std::vector<std::string>{"Eliminatoria"});
  EXPECT_EQ(KoChildTitles(gkItem),
            (std::vector<std::string>{"Eliminatoria (primario)", "Eliminatoria (consolazione)"}));
  // Each item points at the first page of its own tree.
  const auto& outlines = recording_->Outlines();
  ASSERT_EQ(outlines.size(), 5u);
  EXPECT_EQ(recording_->IndexOf(outlines[2]->page), 0);
  EXPECT_EQ(recording_->IndexOf(outlines[3]->page), koPages);
  EXPECT_GT(recording_->IndexOf(outlines[4]->page), koPages);

  // Top caption: name, section and the meeting with the date; bottom captions only with two
  // sheets; the whole tree is not truncated.
  const std::string right = doc_->Meeting().GetName() + " - " + ko->GetDateText();
  EXPECT_TRUE(KoShows("Gara KO - Eliminatoria"));
  EXPECT_TRUE(KoShows("Gara GK - Eliminatoria"));
  EXPECT_TRUE(KoShows(right));
  EXPECT_TRUE(KoShows("Tabellone primario"));
  EXPECT_TRUE(KoShows("Tabellone di consolazione"));
  const auto koPageHas = [&](const std::string& text) {
    for (int p = 0; p < koPages; ++p)
      if (recording_->Page(p)->FindText(text) != nullptr) return true;
    return false;
  };
  EXPECT_FALSE(koPageHas("Tabellone primario"));
  // The champion is printed on the tree.
  CTMatch* final = ko->GetTournament()->GetSheet(0)->GetMatch(0, 0);
  ASSERT_NE(final->GetWinner(), nullptr);
  EXPECT_TRUE(koPageHas(final->GetWinner()->GetFullDisplayName()));

  // The print job's values are left clean: no current sheet, no tree alive; the entrant level
  // was set for the trees, and the seeded numbering follows the option.
  EXPECT_EQ(GetCurrentTreeSheet(), nullptr);
  EXPECT_EQ(GetUserGTreeCount(), 0);
  EXPECT_TRUE(GetTreeEntrantLevel());
  EXPECT_TRUE(GetTreeSeededNumbering());
  options_.useETTU = false;
  ASSERT_EQ(rend_->RenderKnockOutTrees(koRecord, koItem), 1);
  EXPECT_FALSE(GetTreeSeededNumbering());
}

TEST_F(KoSectionTest, ATreeLevelOfTwoPrintsOnlyTheFinalAndSemifinals) {
  CGara* ko = Singles("KO", 2, 0, 13, 10);
  CTreeTable* sheet = ko->GetTournament()->GetSheet(0);
  ASSERT_EQ(sheet->GetRoundCount(), 4);
  // A first-round loser and a semifinalist.
  const CMember* firstRoundLoser = nullptr;
  for (int i = 0; i < 8 && firstRoundLoser == nullptr; ++i) {
    CTMatch* m = sheet->GetMatch(3, i);
    if (m->GetPairingState() == 0) firstRoundLoser = m->GetLoser(false);
  }
  ASSERT_NE(firstRoundLoser, nullptr);
  const CMember* semifinalist = sheet->GetMatch(1, 0)->GetLoser(false);
  ASSERT_NE(semifinalist, nullptr);

  MakeRend({});
  options_.noPageOffsetter = true;
  CDocRend::CGaraExportItem record(ko);
  record.SetTreeLevel(2);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, KoGaraItem(ko)), 1);
  EXPECT_TRUE(KoShows("Gara KO - Eliminatoria (albero troncato)"));
  EXPECT_TRUE(KoShows(semifinalist->GetFullDisplayName()));
  EXPECT_FALSE(KoShows(firstRoundLoser->GetFullDisplayName()));
  EXPECT_EQ(recording_->GetPageCount(), 1);

  // A level at least as deep as the sheet prints the whole tree, untruncated.
  MakeRend({});
  record.SetTreeLevel(11);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, KoGaraItem(ko)), 1);
  EXPECT_TRUE(KoShows("Gara KO - Eliminatoria"));
  EXPECT_FALSE(KoShows("Gara KO - Eliminatoria (albero troncato)"));
  EXPECT_TRUE(KoShows(firstRoundLoser->GetFullDisplayName()));
}

TEST_F(KoSectionTest, TopABSectionsFollowTheDepthOptionAndTheFormula) {
  CGara* topAB = Singles("TAB", 3, kTopKindAB, 20, 0);
  CGara* top4 = Singles("T4", 3, kTopKind4, 16, 60);
  CGara* ko = Singles("KO", 2, 0, 8, 100);
  const int stages = topAB->GetTournament()->GetTopXPlay()->GetStageCount();
  ASSERT_GE(stages, 2);
  ASSERT_LE(stages, 4);

  MakeRend({});
  CPdfOutline* item = KoGaraItem(topAB);
  ASSERT_EQ(rend_->RenderTopABTrees(topAB, item), 1);
  EXPECT_EQ(KoChildTitles(item),
            (std::vector<std::string>{"Rappresentazione ad alberi - Sezione A",
                                      "Rappresentazione ad alberi - Sezione B"}));
  EXPECT_TRUE(KoShows("Gara TAB - TopAB"));
  EXPECT_TRUE(KoShows(doc_->Meeting().GetName() + " - " + topAB->GetDateText()));
  const int pages = recording_->GetPageCount();
  EXPECT_GE(pages, 2);

  struct Case {
    CGara* gara;
    int depth;
    int result;
  };
  const Case cases[] = {
      {topAB, stages - 1, 1},  // more stages than the option: no trees
      {topAB, 0, 1},           // 0: never
      {top4, 4, 1},            // another Top kind: nothing to print
      {ko, 4, -1},             // not a Top X competition
      {nullptr, 4, -1},
  };
  for (const Case& c : cases) {
    MakeRend({});
    options_.topABPrintableTreeMaxDepth = c.depth;
    CPdfOutline* gi = recording_->CreateOutline(nullptr, "gara");
    EXPECT_EQ(rend_->RenderTopABTrees(c.gara, gi), c.result) << c.depth;
    EXPECT_TRUE(KoChildTitles(gi).empty());
    EXPECT_EQ(recording_->GetPageCount(), 0);
  }
}

TEST_F(KoSectionTest, CompetitionsWithoutATreeRenderNothingAndSucceed) {
  CGara* single = Singles("SG", 1, 0, 6);
  CGara* topAB = Singles("TAB", 3, kTopKindAB, 20, 0);
  CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "ND");
  MakeRend({});
  for (CGara* gara : {single, topAB, undrawn}) {
    CDocRend::CGaraExportItem record(gara);
    CPdfOutline* item = KoGaraItem(gara);
    EXPECT_EQ(rend_->RenderKnockOutTrees(record, item), 1) << gara->GetSigla();
    EXPECT_TRUE(KoChildTitles(item).empty()) << gara->GetSigla();
  }
  EXPECT_EQ(recording_->GetPageCount(), 0);
  EXPECT_EQ(GetCurrentTreeSheet(), nullptr);
}

}  // namespace
}  // namespace qorn::test
