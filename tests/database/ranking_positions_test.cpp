#include "database/ranking_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database_test_util.h"
#include "foundation/dates.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/member_ref.h"
#include "model/model_state.h"

namespace qorn {
namespace {

using test::DatabaseTest;

class RankingTest : public DatabaseTest {
 protected:
  void TearDown() override {
    db_.reset();
    DatabaseTest::TearDown();
  }

  // A player of the database with national points, sex and foreign flag.
  CMember* Add(int points, int sex = 1, bool foreign = false) {
    CMember* m =
        NewPlayer("P" + std::to_string(db_->MemberCount()), db_->MemberCount() + 1, points, sex);
    m->SetForeignFlag(foreign ? 1 : 0);
    db_->AddMember(CMemberRef::Adopt(m));
    return m;
  }
  static std::pair<int32_t, int32_t> Positions(const CMember* m) {
    return {m->GetRankPosition(), m->GetEstimatedRankPosition()};
  }
  static std::pair<int32_t, int32_t> Italian(int32_t p) { return {p, kNoRankPosition}; }
  static std::pair<int32_t, int32_t> Foreign(int32_t p) { return {kNoRankPosition, p}; }

  std::unique_ptr<CDataBase> db_ = std::make_unique<CDataBase>();
};

TEST_F(RankingTest, ItaliansShareTiedPositionsAndForeignersFitInBetween) {
  // The example table: 9000, 8000, 8000, 7000 give 1, 2, 2, 4 (listed out of order).
  CMember* m8a = Add(8000);
  CMember* m7 = Add(7000);
  CMember* m9 = Add(9000);
  CMember* m8b = Add(8000);
  CMember* f8 = Add(8000, 1, true);
  CMember* f95 = Add(9500, 1, true);
  CMember* f6 = Add(6000, 1, true);
  CMember* f7 = Add(7000, 1, true);
  // A foreign woman among no Italian women; an Italian woman numbered on her own.
  CMember* fw = Add(100, 2, true);
  CMember* iw = Add(50, 2);
  // Another sex code keeps whatever it had.
  CMember* other = Add(99999, 0);
  other->SetRankPosition(42);
  other->SetEstimatedRankPosition(43);

  EXPECT_EQ(RankDatabasePlayers(*db_), 1);
  EXPECT_EQ(Positions(m9), Italian(1));
  EXPECT_EQ(Positions(m8a), Italian(2));
  EXPECT_EQ(Positions(m8b), Italian(2));
  EXPECT_EQ(Positions(m7), Italian(4));
  EXPECT_EQ(Positions(f95), Foreign(1));
  EXPECT_EQ(Positions(f8), Foreign(4));  // the first Italian below 8000 points
  EXPECT_EQ(Positions(f7), Foreign(5));  // below everybody: after the last one
  EXPECT_EQ(Positions(f6), Foreign(5));
  EXPECT_EQ(Positions(iw), Italian(1));
  EXPECT_EQ(Positions(fw), Foreign(1));
  EXPECT_EQ(Positions(other), std::make_pair(42, 43));
  EXPECT_EQ(m9->GetRankPositionText(), "1");
  EXPECT_EQ(f8->GetRankPositionText(), "N.D.");
}

TEST_F(RankingTest, BelowTiedLastItaliansForeignersTakeTheNextNumber) {
  // 9000, 8000, 8000: a player below them would be the fourth, not the third.
  Add(9000);
  Add(8000);
  Add(8000);
  CMember* f = Add(10, 1, true);
  RankDatabasePlayers(*db_);
  EXPECT_EQ(Positions(f), Foreign(4));

  std::vector<CMember*> italians;
  std::vector<CMember*> foreigners = {f};
  RankGroup(italians, foreigners, 1);
  EXPECT_EQ(Positions(f), Foreign(1));
  RankGroup(italians, foreigners, 7);
  EXPECT_EQ(Positions(f), Foreign(7));
}

TEST_F(RankingTest, EqualPointsAreOrderedByBirthDateButShareThePosition) {
  CMember* older = Add(500);
  older->SetBirthDate(DateToDay(1, 1, 1990));
  CMember* younger = Add(500);
  younger->SetBirthDate(DateToDay(1, 1, 2005));
  std::vector<CMember*> italians = {older, younger};
  std::vector<CMember*> none;
  RankGroup(italians, none, 1);
  EXPECT_EQ(italians[0], younger);  // later birth date first
  EXPECT_EQ(Positions(older), Italian(1));
  EXPECT_EQ(Positions(younger), Italian(1));
}

TEST_F(RankingTest, RegionalPointsDecideWhenARegionIsActive) {
  CMember* a = Add(9000);
  a->SetRegionalPoints(100);
  CMember* b = Add(1000);
  b->SetRegionalPoints(300);
  CMember* c = Add(5000);
  c->SetRegionalPoints(300);
  CMember* f = Add(0, 1, true);
  f->SetRegionalPoints(200);
  SetActiveRegionIndex(4);
  RankPlayers(db_->Members());
  EXPECT_EQ(Positions(b), Italian(1));
  EXPECT_EQ(Positions(c), Italian(1));
  EXPECT_EQ(Positions(a), Italian(3));
  EXPECT_EQ(Positions(f), Foreign(3));

  // A regional database is left alone.
  a->SetRankPosition(77);
  db_->SetRegionIndex(4);
  EXPECT_EQ(RankDatabasePlayers(*db_), 0);
  EXPECT_EQ(a->GetRankPosition(), 77);
}

// RankPlayers works from counts of points instead of sorting: for every player it gives the
// positions RankGroup gives the player's group, over points in a narrow range (with many ties)
// and over points spread across the whole range of the field, national and regional.
TEST_F(RankingTest, PlayersGetTheirGroupsPositions) {
  struct Case {
    const char* name;
    std::vector<int32_t> points;  // drawn from these values, or between the first two when wide
    bool wide;
    int region;
  };
  const std::vector<Case> cases = {
      {"narrow", {0, 5, 5, 120, 3000, 3000, 3001, 19999}, false, 0},
      {"narrow regional", {-40, 0, 17, 17, 900}, false, 3},
      {"wide", {INT32_MIN, INT32_MAX}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetActiveRegionIndex(c.region);
    db_ = std::make_unique<CDataBase>();
    uint32_t seed = 12345;
    const auto next = [&seed]() {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    std::vector<CMember*> groups[2][2];  // [sex - 1][foreign]
    for (int i = 0; i < 600; ++i) {
      int32_t points;
      if (c.wide) {
        points = i < 4 ? c.points[static_cast<size_t>(i % 2)]
                       : static_cast<int32_t>(next() * 2654435761u);
      } else {
        points = c.points[next() % c.points.size()];
      }
      const int sex = static_cast<int>(next() % 4);  // 0 and 3 are not ranked
      CMember* m = Add(0, sex, next() % 3 == 0);
      m->SetPoints(points);
      m->SetRankPosition(-5);
      m->SetEstimatedRankPosition(-6);
      if (sex == 1 || sex == 2) groups[sex - 1][m->IsForeignPlayer() ? 1 : 0].push_back(m);
    }
    std::map<const CMember*, std::pair<int32_t, int32_t>> expected;
    for (auto& group : groups) {
      std::vector<CMember*> italians = group[0];
      std::vector<CMember*> foreigners = group[1];
      RankGroup(italians, foreigners, 1);
      for (const CMember* m : italians) expected[m] = Positions(m);
      for (const CMember* m : foreigners) expected[m] = Positions(m);
    }
    for (CMember* m : db_->Members()) {
      m->SetRankPosition(-5);
      m->SetEstimatedRankPosition(-6);
    }
    RankPlayers(db_->Members());
    for (const CMember* m : db_->Members()) {
      const auto it = expected.find(m);
      EXPECT_EQ(Positions(m), it != expected.end() ? it->second : std::make_pair(-5, -6))
          << m->GetSurname() << " points " << m->GetPoints() << " sex " << m->GetOwnSexCode();
    }
  }
}

// RankGroup orders the players exactly as CompareByRanking with seed 0 (best first, stable),
// also among equal points and equal birth dates.
TEST_F(RankingTest, OrderIsTheRankingComparatorsOrder) {
  std::vector<CMember*> players;
  for (int i = 0; i < 400; ++i) {
    CMember* m = Add((i * 37) % 9 * 500);
    m->SetBirthDate(DateToDay(1, 1 + (i % 3), 2000));
    players.push_back(m);
  }
  std::vector<CMember*> expected = players;
  std::stable_sort(expected.begin(), expected.end(), [](const CMember* a, const CMember* b) {
    return CompareByRanking(a, b, 0) > 0;
  });
  std::vector<CMember*> sorted = players;
  std::vector<CMember*> none;
  RankGroup(sorted, none, 1);
  EXPECT_EQ(sorted, expected);
}

}  // namespace
}  // namespace qorn
