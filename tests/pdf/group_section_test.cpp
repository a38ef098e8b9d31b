// The group phase and partial ranking sections of the meeting PDF: one board per group laid out by
// the group's size (with the margins of the group size), a single group on its own board, groups
// not yet played, the ranking after the groups with the players admitted straight to the
// knock-out, and the results of the failure paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/grouped_matches.h"
#include "formats/mixed_tournament.h"
#include "model/match.h"
#include "pdf/group_section_test_util.h"

namespace qorn::test {
namespace {

class GroupSectionTest : public GroupSectionFixture {};

TEST_F(GroupSectionTest, GroupsOfThreeToEightLayOutTheirBoardsBySize) {
  EXPECT_EQ(CPdfRend::GroupTableMargin(3), 30);
  EXPECT_EQ(CPdfRend::GroupTableMargin(4), 20);
  EXPECT_EQ(CPdfRend::GroupTableMargin(5), 10);
  EXPECT_EQ(CPdfRend::GroupTableMargin(6), 20);
  EXPECT_EQ(CPdfRend::GroupTableMargin(7), 10);
  EXPECT_EQ(CPdfRend::GroupTableMargin(12), 10);

  double captionY[9] = {};
  int first = 0;
  for (int size = 3; size <= 8; ++size) {
    SCOPED_TRACE(size);
    const std::string sigla = StringFormat("G%d", size);
    CGara* gara = Singles(sigla.c_str(), 0, 0, 2 * size, first, true, size);
    first += 2 * size;
    ASSERT_EQ(gara->GetTournament()->GetGroupCount(), 2);
    ASSERT_EQ(Group(gara, 0)->GetPlayerCount(), size);
    CPdfOutline* garaItem = StartRend();
    ASSERT_EQ(rend_->RenderGroupPhase(gara, garaItem), 1);

    const int e1 = PageOf("Composizione del girone #1");
    const int r1 = PageOf("Risultati girone #1");
    const int s1 = PageOf("Classifica girone #1");
    const int e2 = PageOf("Composizione del girone #2");
    EXPECT_EQ(e1, 0);
    if (size <= 5) {
      EXPECT_EQ(r1, e1);
      EXPECT_EQ(s1, e1);
      EXPECT_EQ(e2, e1 + 1);
    } else if (size == 6) {
      EXPECT_EQ(r1, e1);
      EXPECT_EQ(s1, e1 + 1);
      EXPECT_EQ(e2, s1 + 1);
    } else {
      EXPECT_EQ(s1, e1);
      EXPECT_EQ(r1, e1 + 1);
      EXPECT_EQ(e2, r1 + 1);
    }
    EXPECT_NE(PageOf("Classifica girone #2"), -1);
    // Landscape pages titled with the phase and the meeting; one outline item, on the first page.
    EXPECT_EQ(recording_->Page(0)->GetWidth(), 842);
    EXPECT_NE(recording_->Page(0)->FindText("Gara " + sigla + " - Fase gironi"), nullptr);
    EXPECT_NE(recording_->Page(0)->FindText("Campionati di prova"), nullptr);
    const auto items = Items("Gironi");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(PageIndex(items[0]), 0);
    EXPECT_EQ(items[0]->parent, recording_->Outlines()[0].get());
    captionY[size] = recording_->Page(0)->FindText("Composizione del girone #1")->y;
  }
  // The entrants table keeps the size's margin + 10 above it.
  EXPECT_EQ(captionY[3], captionY[5] - 20);
  EXPECT_EQ(captionY[4], captionY[5] - 10);
  EXPECT_EQ(captionY[6], captionY[5] - 10);
  EXPECT_EQ(captionY[7], captionY[5]);
  EXPECT_EQ(captionY[8], captionY[5]);
}

TEST_F(GroupSectionTest, GroupsStillToPlayHaveNoStandings) {
  CGara* open = Singles("GO", 0, 0, 16, 0, false, 8);
  CGara* half = Singles("GH", 0, 0, 8, 20, false, 4);
  CGroupedMatches* halfGroup = Group(half, 0);
  for (int i = 0; i < 3; ++i) halfGroup->GetMatch(i)->SimulateResult();
  ASSERT_EQ(halfGroup->GetPlayState(), 1);

  CPdfOutline* item = StartRend();
  ASSERT_EQ(rend_->RenderGroupPhase(open, item), 1);
  // Groups of eight: the entrants alone, then the results on the next page.
  EXPECT_EQ(PageOf("Composizione del girone #1"), 0);
  EXPECT_EQ(PageOf("Risultati girone #1"), 1);
  EXPECT_EQ(PageOf("Composizione del girone #2"), 2);
  EXPECT_EQ(PageOf("Classifica girone #1"), -1);
  EXPECT_EQ(recording_->GetPageCount(), 4);

  item = StartRend();
  ASSERT_EQ(rend_->RenderGroupPhase(half, item), 1);
  EXPECT_EQ(PageOf("Risultati girone #1"), 0);
  EXPECT_EQ(PageOf("Classifica girone #1"), -1);
  EXPECT_EQ(PageOf("Classifica girone #2"), -1);
  EXPECT_EQ(recording_->GetPageCount(), 2);
  EXPECT_EQ(CountOf("__ - __"), 12 - 3);
}

TEST_F(GroupSectionTest, SingleGroupOfEightStartsOnOnePageOfNineOnAPageATable) {
  CGara* eight = Singles("S8", 1, 0, 8, 0, true);
  CGara* nine = Singles("S9", 1, 0, 9, 20, true);
  CPdfOutline* item = StartRend();
  ASSERT_EQ(rend_->RenderGroupPhase(eight, item), 1);
  // The three tables follow each other from the first page (the standings run over to a second).
  EXPECT_EQ(PageOf("Composizione del girone"), 0);
  EXPECT_EQ(PageOf("Risultati girone unico"), 0);
  EXPECT_EQ(PageOf("Classifica girone unico"), 0);
  EXPECT_NE(recording_->Page(0)->FindText("Gara S8 - Singolo girone"), nullptr);
  EXPECT_EQ(recording_->Page(0)->GetWidth(), 596);
  ASSERT_EQ(Items("Girone").size(), 1u);
  EXPECT_EQ(PageIndex(Items("Girone")[0]), 0);

  item = StartRend();
  ASSERT_EQ(rend_->RenderGroupPhase(nine, item), 1);
  EXPECT_EQ(PageOf("Composizione del girone"), 0);
  EXPECT_EQ(PageOf("Risultati girone unico"), 1);
  EXPECT_EQ(PageOf("Classifica girone unico"), 2);
}

TEST_F(GroupSectionTest, PartialRankingAfterTheGroupsWithDirectQualifiers) {
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "PQ");
  gara->SetFormula(kFormulaCombined, 0, 2);
  gara->SetGroupSize(4);
  ASSERT_EQ(gara->SetDate("12/05/2026"), 1);
  for (int i = 0; i < 18; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
  DrawAndPlay(gara, true);
  CTournament* t = gara->GetTournament();
  ASSERT_EQ(t->GetPreQualifiedCount(), 2);
  std::vector<CMember*> direct;
  t->GetPreQualified(direct);
  ASSERT_EQ(direct.size(), 2u);
  const int groups = t->GetGroupCount();
  ASSERT_EQ(groups, 4);

  CPdfOutline* item = StartRend();
  ASSERT_EQ(rend_->RenderPartialRanking(CDocRend::CGaraExportItem(gara), item), 1);
  const auto items = Items("Classifica dopo gironi");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(PageIndex(items[0]), 0);
  EXPECT_EQ(items[0]->parent, item);
  CRecordingPdfPage* page = recording_->Page(0);
  EXPECT_NE(page->FindText("Campionati di prova"), nullptr);
  EXPECT_NE(page->FindText("Giocatori direttamente qualificati all'eliminatoria"), nullptr);
  EXPECT_NE(page->FindText("12/05/2026"), nullptr);
  EXPECT_NE(page->FindText("Gara PQ"), nullptr);
  EXPECT_NE(page->FindText("Classifica parziale"), nullptr);
  EXPECT_NE(page->FindText(direct[0]->GetFullDisplayName()), nullptr);
  // Statuses: the first of each group seeded, then the seconds, then the others.
  EXPECT_EQ(CountOf("Q/TdS"), groups);
  EXPECT_EQ(CountOf("Q/S"), groups);
  EXPECT_EQ(CountOf("NQ"), 16 - 2 * groups);
  // The ranking continues after the direct qualifiers: its first row is position 3.
  const std::vector<std::string> strings = page->Strings();
  size_t at = 0;
  while (at < strings.size() && strings[at] != "Q/TdS") ++at;
  ASSERT_GE(at, 2u);
  EXPECT_EQ(strings[at - 2], "3");
  const std::vector<CQualifierRow>& ranking = *t->GetGroupQualifiers(0);
  EXPECT_EQ(strings[at - 1], ranking[0].member->GetFullDisplayName());
  EXPECT_EQ(strings[at + 1], ranking[0].member->GetClubCodeText());
}

TEST_F(GroupSectionTest, NothingToPrintAndFailures) {
  CGara* knockout = Singles("KO", 2, 0, 8, 0, true);
  CGara* open = Singles("GO", 0, 0, 8, 10, false);
  CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "ND");
  CPdfOutline* item = StartRend();
  EXPECT_EQ(rend_->RenderGroupPhase(knockout, item), -1);
  EXPECT_EQ(rend_->RenderGroupPhase(undrawn, item), 1);
  EXPECT_EQ(rend_->RenderPartialRanking(CDocRend::CGaraExportItem(nullptr), item), 0);
  EXPECT_EQ(rend_->RenderPartialRanking(CDocRend::CGaraExportItem(knockout), item), 1);
  EXPECT_EQ(rend_->RenderPartialRanking(CDocRend::CGaraExportItem(undrawn), item), 1);
  // Groups not complete: no ranking yet, and no item for it.
  EXPECT_EQ(rend_->RenderPartialRanking(CDocRend::CGaraExportItem(open), item), 1);
  EXPECT_EQ(recording_->GetPageCount(), 0);
  EXPECT_EQ(recording_->Outlines().size(), 1u);
}

}  // namespace
}  // namespace qorn::test
