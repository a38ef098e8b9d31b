// The club ranking's score tables: the built-in tables, the lookup of a placing's points by the
// competition's column, the competitions the lookup refuses, and the start-up self-test.
#include "rankings/score_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "club_ranking_test_util.h"

namespace qorn::test {
namespace {

// Used by the tests that need real competitions; the catalogue tests below work on a bare
// CScoreTables without it.
class ScoreTablesTest : public ClubRankingTest {};

TEST(ScoreTablesCatalogueTest, HoldsTheTwoBuiltInTablesAndRefusesIndexesOutOfRange) {
  CScoreTables tables;
  ASSERT_EQ(tables.GetCount(), 2);
  EXPECT_EQ(tables.GetCurrent(), 0);
  std::string name;
  EXPECT_TRUE(tables.GetName(0, &name));
  EXPECT_EQ(name, "Tornei predeterminati (2017)");
  EXPECT_TRUE(tables.GetName(1, &name));
  EXPECT_EQ(name, "Montepremi paralimpici");
  // The marker shows that a refused index, past the end or negative, leaves the caller's string as
  // it was.
  name = "unchanged";
  EXPECT_FALSE(tables.GetName(2, &name));
  EXPECT_FALSE(tables.GetName(-1, &name));
  EXPECT_EQ(name, "unchanged");

  // The two refused calls keep the earlier choice, so the current table is still 1 after the
  // attempts with 2 and -1.
  EXPECT_TRUE(tables.SetCurrent(1));
  EXPECT_FALSE(tables.SetCurrent(2));
  EXPECT_FALSE(tables.SetCurrent(-1));
  EXPECT_EQ(tables.GetCurrent(), 1);

  for (int i = 0; i < tables.GetCount(); ++i) {
    EXPECT_TRUE(tables.GetTable(i)->placingBands);
    EXPECT_EQ(tables.GetTable(i)->rows.size(), 7u);
    EXPECT_TRUE(tables.GetTable(i)->Check());
  }
}

TEST(ScoreTablesCatalogueTest, TheCheckWantsSixRowsAndColumnsThatNeverGrow) {
  CScoreTables tables;
  // The new table goes behind the two built-in ones and gets index 2. AddRow names no table: the
  // rows land in the added one although the current table is still 0.
  tables.AddTable("corta");
  // The first two columns run 10, 9, 8, 7, 6 and the third stays at 5. Nothing grows, so the count
  // of five rows alone makes the check fail.
  for (int r = 0; r < 5; ++r) tables.AddRow(10 - r, 10 - r, 5);
  EXPECT_FALSE(tables.GetTable(2)->Check());
  tables.AddRow(5, 5, 5);  // six rows, equal values allowed
  EXPECT_TRUE(tables.GetTable(2)->Check());
  tables.AddRow(5, 6, 0);  // the women's column grows
  EXPECT_FALSE(tables.GetTable(2)->Check());
  // A fresh load drops the added table.
  tables.LoadDefaults();
  EXPECT_EQ(tables.GetCount(), 2);
}

TEST(ScoreTablesCatalogueTest, TheSelfTestPassesAndTheLookupNeedsACompetition) {
  EXPECT_EQ(ScoreTablesSelfTest(), 1);
  CScoreTables tables;
  EXPECT_EQ(tables.GetColumn(), -1);
  try {
    // Without a competition there is no column to read. The lookup throws instead of giving 0,
    // which is also the valid answer for a placing beyond the last band.
    tables.GetPoints(0);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "inflag not set, internal error");
  }
  try {
    tables.SetCompetition(nullptr, 0);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    // A null pointer throws, whereas a real competition that cannot be ranked makes SetCompetition
    // return false.
    EXPECT_STREQ(e.what(), "invalid pGara pointer, internal error!");
  }
}

TEST_F(ScoreTablesTest, PointsOfAPlacingFollowTheBandsAndTheCompetitionsColumn) {
  struct Case {
    const char* type;
    int table;
    // Counted from 0, so 0 is the winner. The seven rows cover the placings 0, 1, 2-3, 4-7, 8-15,
    // 16-31 and 32-63; from 64 on there are no points.
    int placing;
    int column;
    // Whole tenths of a point: 240 means 24.0 points.
    int tenths;
  };
  const Case cases[] = {
      {"SMN", 0, 0, kScoreColumnMen, 240},     {"SMN", 0, 1, kScoreColumnMen, 160},
      {"SMN", 0, 2, kScoreColumnMen, 100},     {"SMN", 0, 3, kScoreColumnMen, 100},
      {"SMN", 0, 4, kScoreColumnMen, 60},      {"SMN", 0, 7, kScoreColumnMen, 60},
      {"SMN", 0, 8, kScoreColumnMen, 40},      {"SMN", 0, 16, kScoreColumnMen, 20},
      {"SMN", 0, 32, kScoreColumnMen, 10},     {"SMN", 0, 63, kScoreColumnMen, 10},
      {"SMN", 0, 64, kScoreColumnMen, 0},      {"SMN", 0, 100000, kScoreColumnMen, 0},
      {"SFN", 0, 0, kScoreColumnWomen, 280},   {"SFN", 0, 3, kScoreColumnWomen, 120},
      {"SFN", 0, 16, kScoreColumnWomen, 20},   {"DMN", 0, 3, kScoreColumnDoubles, 40},
      {"DMN", 0, 8, kScoreColumnDoubles, 10},  {"DMN", 0, 16, kScoreColumnDoubles, 0},
      {"DXN", 0, 0, kScoreColumnDoubles, 100}, {"SXO51", 0, 0, kScoreColumnMen, 240},
      {"SMN", 1, 0, kScoreColumnMen, 200},     {"SFN", 1, 1, kScoreColumnWomen, 160},
      {"DMN", 1, 16, kScoreColumnDoubles, 10}, {"DMN", 1, 32, kScoreColumnDoubles, 0},
  };
  CScoreTables tables;
  std::map<std::string, CGara*> competitions;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " table " << c.table << " placing " << c.placing);
    // A reference into the map: the first use of a type inserts a null pointer, the next line
    // fills it, and later cases of that type reuse the same competition.
    CGara*& gara = competitions[c.type];
    if (gara == nullptr) gara = Make(c.type, c.type, 2, 0, 4, 0, false);
    ASSERT_TRUE(tables.SetCurrent(c.table));
    ASSERT_TRUE(tables.SetCompetition(gara, 0));
    EXPECT_EQ(tables.GetColumn(), c.column);
    EXPECT_EQ(tables.GetCompetition(), gara);
    EXPECT_EQ(tables.GetPoints(c.placing), c.tenths);
    tables.ResetContext();
  }
}

TEST_F(ScoreTablesTest, TeamsUndrawnCompetitionsAndOtherBandsAreRefused) {
  CGara* teams = Teams("TSG", 1, 0, 4, 100, false);
  CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "UND");
  CGara* men = Singles("S5", 2, 0, 4, 0, false);  // type group 6
  CScoreTables tables;
  EXPECT_FALSE(tables.SetCompetition(teams, 0));
  EXPECT_FALSE(tables.SetCompetition(undrawn, 0));
  // The second argument asks for a type group: 1 does not match this competition's 6 and is
  // refused, 6 is accepted below, and the 0 of the other calls sets no such limit.
  EXPECT_FALSE(tables.SetCompetition(men, 1));
  EXPECT_EQ(tables.GetCompetition(), nullptr);
  EXPECT_EQ(tables.GetColumn(), -1);
  EXPECT_TRUE(tables.SetCompetition(men, 6));
  try {
    // The column is set by now, so the negative placing itself is what the lookup objects to.
    tables.GetPoints(-1);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "rankId < 0");
  }
  // A refusal after an accepted competition leaves no context behind.
  EXPECT_FALSE(tables.SetCompetition(teams, 0));
  EXPECT_EQ(tables.GetCompetition(), nullptr);
}

}  // namespace
}  // namespace qorn::test
