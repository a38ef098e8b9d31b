// The meeting PDF fixture itself: every formula draws and plays to its end through the program's
// formats, singles, doubles and teams.
#include <gtest/gtest.h>

#include "pdf/meeting_pdf_test_util.h"

namespace qorn::test {
namespace {

class MeetingPdfFixtureTest : public MeetingPdfTest {};

TEST_F(MeetingPdfFixtureTest, EveryFormulaIsDrawnAndPlayedToItsEnd) {
  CGara* gironeUnico = Singles("SG", 1, 0, 6);
  CGara* knockout = Singles("KO", 2, 0, 13, 10);
  CGara* groupsKo = Singles("GK", 0, 0, 22, 30, true, 4, true);
  CGara* top4 = Singles("T4", 3, kTopKind4, 16, 60);
  CGara* top8 = Singles("T8", 3, kTopKind8, 24, 80);
  CGara* top12 = Singles("T12", 3, kTopKind12, 30, 110);
  CGara* topAB = Singles("TAB", 3, kTopKindAB, 20, 0);
  CGara* doubles = Doubles("DKO", 2, 0, 8, 40);
  CGara* teams = Teams("TSG", 1, 0, 4, 100);
  for (CGara* gara : {gironeUnico, knockout, groupsKo, top4, top8, top12, topAB, doubles, teams}) {
    ASSERT_NE(gara->GetTournament(), nullptr) << gara->GetSigla();
    EXPECT_TRUE(gara->IsConcluded()) << gara->GetSigla();
  }
}

}  // namespace
}  // namespace qorn::test
