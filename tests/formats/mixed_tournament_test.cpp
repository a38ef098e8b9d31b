// The format "gironi+eliminatoria" from the draw to the final placings: drawn, played, stepped
// back and forward, and saved and read back inside a document at every state.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "engines/phase_records.h"
#include "formats/mixed_test_util.h"
#include "model/match_export.h"
#include "model/refertino.h"

namespace qorn {
namespace {

using test::MixedSetup;
using test::MixedTest;
using test::TestDocument;

// Records the group and sheet levels of a walk.
class LevelWalk : public CDataExtractor {
 public:
  std::vector<std::string> trace;
  int EnterGroups(int count) override {
    trace.push_back("groups " + std::to_string(count));
    return 1;
  }
  int EnterGroup(CGroupedMatches* group) override {
    trace.push_back("group " + std::to_string(group->GetGroupNumber()));
    return 1;
  }
  int EnterElimination(CElimBase*) override {
    trace.push_back("elimination");
    return 1;
  }
  int EnterTreeTable(CTreeTable* sheet) override {
    trace.push_back("sheet " + std::to_string(sheet->GetSheetIndex()));
    return 1;
  }
  int VisitMatch(CTMatch*) override {
    ++matches;
    return 1;
  }
  int matches = 0;
};

// Every player of the competition is placed once, and the placings cover both sheets.
void ExpectPlacings(CMixedTournament& f, int entrants) {
  CPlacementList placings;
  ASSERT_EQ(f.GetFinalPlacings(placings), 1);
  EXPECT_EQ(static_cast<int>(placings.size()), entrants);
  std::set<const CMember*> seen;
  // The insert fails for a member already seen, so together with the size check this proves that
  // exactly the expected number of different members is placed.
  for (const CPlacement& p : placings) EXPECT_TRUE(seen.insert(p.member).second);
}

// Runs the competition through every state, saving and reading it back at each one.
void RunWholeCompetition(MixedTest& test, const MixedSetup& setup, int expectedGroups, int mainSize,
                         int consolationSize) {
  TestDocument doc;
  CMixedTournament* f = test::MixedTest::Make(doc, setup);
  ASSERT_NE(f, nullptr);
  const int drawn = f->StepForward();
  ASSERT_GE(drawn, 0) << f->GetErrorText();
  // A negative result means the draw failed; otherwise the step returns the score of the drawn
  // groups.
  EXPECT_EQ(drawn, f->GetGroupScore());
  EXPECT_EQ(f->GetGroupCount(), expectedGroups);
  EXPECT_EQ(f->GetGroupState(), 1);
  EXPECT_EQ(f->GetSheet(0)->GetRequestedSize(), mainSize);
  if (consolationSize > 0) {
    EXPECT_EQ(f->GetSheet(1)->GetRequestedSize(), consolationSize);
  }
  std::unique_ptr<TestDocument> held;
  test::MixedTest::RoundTrip(doc, &held);

  // Groups partly played, then complete.
  test::MixedTest::PlayGroup(*f, 0);
  // One finished group among several leaves the state at 1; it becomes 3 once all of them are
  // played.
  EXPECT_EQ(f->GetGroupsStatus(), 1);
  test::MixedTest::RoundTrip(doc, &held);
  test::MixedTest::PlayAllGroups(*f);
  EXPECT_EQ(f->GetGroupState(), 3);
  ASSERT_NE(f->GetGroupQualifiers(1), nullptr);
  test::MixedTest::RoundTrip(doc, &held);

  // The knock-out filled: every qualifier and direct entrant in the main sheet.
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  EXPECT_EQ(f->GetPhaseIndex(), 1);
  EXPECT_EQ(f->GetKnockoutState(), 1);
  std::vector<CMember*> main;
  f->GetSheet(0)->CollectEntrants(main);
  EXPECT_EQ(static_cast<int>(main.size()), mainSize);
  EXPECT_EQ(f->GetSheet(0)->CountWrongSides(), 0);
  std::set<const CMember*> inMain(main.begin(), main.end());
  // Checked in both directions: a row ranked within the qualifiers must be in the main sheet, and
  // a row ranked below them must not be.
  for (const CQualifierRow& row : *f->GetGroupQualifiers(0)) {
    EXPECT_EQ(inMain.count(row.member) == 1, row.rank <= setup.qualifiers);
  }
  // Direct entrants are the first ones added, so they have the indexes from 0 up to the direct
  // count.
  for (int i = 0; i < setup.direct; ++i) EXPECT_EQ(inMain.count(f->GetEntrantMember(i)), 1u);
  if (consolationSize > 0) {
    std::vector<CMember*> consolation;
    f->GetSheet(1)->CollectEntrants(consolation);
    // Whoever neither entered directly nor qualified plays here: 24 entrants with six groups and
    // two qualifiers each leave 24 - 0 - 12 = 12.
    EXPECT_EQ(static_cast<int>(consolation.size()),
              setup.entrants - setup.direct - expectedGroups * setup.qualifiers);
    for (const CMember* m : consolation) EXPECT_EQ(inMain.count(m), 0u);
  }
  test::MixedTest::ExpectUniqueNumbers(*f);
  EXPECT_GE(f->UpdateMatchStatus(), 1);
  // This copy needs its own holder. The document owns the format that back points to, and the
  // later round trip into held would destroy it before it is played.
  std::unique_ptr<TestDocument> backDoc;
  CMixedTournament* back = test::MixedTest::RoundTrip(doc, &backDoc);
  ASSERT_NE(back, nullptr);

  // Played to the end, here and in the copy read back.
  EXPECT_EQ(f->Simulate(nullptr), 1);
  ASSERT_TRUE(f->IsConcluded());
  // Without a consolation sheet only the main sheet is placed, so the sum comes down to mainSize:
  // 20 entrants and a main sheet of 12 give 20 - 8 = 12 placings.
  ExpectPlacings(*f, setup.entrants - (consolationSize > 0 ? 0 : setup.entrants - mainSize));
  test::MixedTest::RoundTrip(doc, &held);
  // The copy was saved with the knock-out filled but not played, so finishing it shows that a
  // competition read back can still go on.
  EXPECT_EQ(back->Simulate(nullptr), 1);
  EXPECT_TRUE(back->IsConcluded());
  (void)test;
}

TEST_F(MixedTest, TwentyFourEntrantsWithAConsolationSheetPlacedByTreeSlots) {
  MixedSetup s;
  s.consolation = true;
  s.treeSlots = true;
  s.clubs = 5;
  RunWholeCompetition(*this, s, 6, 12, 12);
}

TEST_F(MixedTest, TwentyFourEntrantsWithAConsolationSheetPlacedByTheSplitAnnealer) {
  MixedSetup s;
  s.consolation = true;
  // With the flag off, Make leaves the placement mode bits at zero, which selects the annealer
  // instead of the tree slots.
  s.treeSlots = false;
  s.clubs = 5;
  s.distribution = 1;
  RunWholeCompetition(*this, s, 6, 12, 12);
}

TEST_F(MixedTest, ThreeQualifiersPerGroupWithSeedsAndSides) {
  MixedSetup s;
  s.entrants = 20;
  s.groupSize = 5;
  s.qualifiers = 3;
  s.hierarchical = true;
  // 20 entrants in groups of five make four groups, and three qualifiers from each fill a main
  // sheet of 12.
  RunWholeCompetition(*this, s, 4, 12, 0);
}

TEST_F(MixedTest, FourQualifiersPerGroupSplitTwoAndTwo) {
  MixedSetup s;
  s.entrants = 24;
  s.groupSize = 6;
  s.qualifiers = 4;
  s.consolation = true;
  // Four groups of six send 4 x 4 = 16 players to the main sheet and leave eight for the
  // consolation.
  RunWholeCompetition(*this, s, 4, 16, 8);
}

TEST_F(MixedTest, DirectEntrantsTakeTheFirstSeeds) {
  MixedSetup s;
  s.entrants = 14;
  s.direct = 2;
  s.distribution = 3;
  // The two direct entrants stay out of the groups: the other 12 make three groups of four, whose
  // six qualifiers join them in a main sheet of eight.
  RunWholeCompetition(*this, s, 3, 8, 0);
}

TEST_F(MixedTest, GroupsOfThreeWithAnExpandedGroup) {
  MixedSetup s;
  s.entrants = 13;
  s.groupSize = 3;
  s.distribution = 2;
  // 13 does not divide by three, so one of the four groups takes a fourth player; two qualifiers
  // from each still give a main sheet of eight.
  RunWholeCompetition(*this, s, 4, 8, 0);
}

}  // namespace
}  // namespace qorn
