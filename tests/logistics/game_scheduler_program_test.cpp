// The game scheduler on competitions drawn with the program's own formats: the group phase in
// both modes and the first round of a knock-out, planned on working copies and then accepted
// into the real matches as the table assignment does.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/dates.h"
#include "logistics/game_scheduler.h"
#include "logistics/time_bands.h"
#include "logistics/time_test_util.h"
#include "logistics_test_util.h"

namespace qorn {
namespace {

using test::MatchLister;

using test::At;

class GameSchedulerProgramTest : public test::LogisticsDocTest {
 protected:
  // No player plays twice at one time and no table holds two matches at one time.
  static void ExpectNoDoubleBooking(const std::vector<MatchLister::Item>& items) {
    std::set<std::tuple<int, int, const CMember*>> playing;
    std::set<std::tuple<int, int, int>> tables;
    for (const MatchLister::Item& item : items) {
      const CTMatch* m = item.match;
      ASSERT_GT(m->GetTable(), 0);
      ASSERT_GE(m->GetDay(), 0);
      EXPECT_TRUE(tables.insert({m->GetDay(), m->GetStartSecond(), m->GetTable()}).second)
          << "table " << m->GetTable() << " twice at " << m->GetStartSecond();
      for (int side = 0; side < 2; ++side) {
        if (m->GetParticipant(side) == nullptr) continue;
        EXPECT_TRUE(
            playing.insert({m->GetDay(), m->GetStartSecond(), m->GetParticipant(side)}).second)
            << "a player twice at " << m->GetStartSecond();
      }
    }
  }

  CFasciaTurno bands_;
  const int day_ = DateToJulianDay(5, 2, 2027);
};

TEST_F(GameSchedulerProgramTest, GroupPhaseInLanesOnThreeTables) {
  CGara* gara = Draw("S1", 0, 4, 16);
  std::vector<MatchLister::Item> groups = List().Of(gara, 1);
  ASSERT_EQ(groups.size(), 24u);  // four groups of four
  ASSERT_GT(bands_.AddBand({day_, At(9, 0), At(13, 0)}), 0);
  ASSERT_GT(bands_.AddBand({day_ + 1, At(9, 0), At(13, 0)}), 0);
  ASSERT_TRUE(bands_.SetMatchLength(20));

  CGameScheduler scheduler;
  scheduler.SetMode(CGameScheduler::kModeGrouped);
  scheduler.SetTimeBands(&bands_);
  scheduler.SetTables({7, 8, 9});
  for (const MatchLister::Item& item : groups) scheduler.AddMatch(item.group, item.match);
  ASSERT_EQ(scheduler.Run(false), 1);
  ASSERT_EQ(scheduler.Apply(), 1);
  ExpectNoDoubleBooking(groups);
  // Groups 1-3 on tables 7-9 from 09:00, one match after the other in the group's order; the
  // fourth group on table 7 once the first block is over (six turns of 20 minutes).
  for (const MatchLister::Item& item : groups) {
    SCOPED_TRACE(testing::Message() << "group " << item.group << " match " << item.index);
    const int table = item.group < 3 ? 7 + item.group : 7;
    const int start = (item.group < 3 ? At(9, 0) : At(11, 0)) + item.index * 1200;
    EXPECT_EQ(item.match->GetTable(), table);
    EXPECT_EQ(item.match->GetDay(), day_);
    EXPECT_EQ(item.match->GetStartSecond(), start);
    EXPECT_EQ(item.match->GetDuration(), 1200);
  }
}

TEST_F(GameSchedulerProgramTest, GroupPhaseOnOneStreamOfTables) {
  CGara* gara = Draw("S1", 0, 4, 16);
  std::vector<MatchLister::Item> groups = List().Of(gara, 1);
  ASSERT_GT(bands_.AddBand({day_, At(9, 0), At(19, 0)}), 0);
  CGameScheduler scheduler;
  scheduler.SetTimeBands(&bands_);
  scheduler.SetTables({1, 2, 3, 4, 5, 6, 7, 8});
  for (const MatchLister::Item& item : groups) scheduler.AddMatch(item.group, item.match);
  ASSERT_EQ(scheduler.Run(false), 1);
  ASSERT_EQ(scheduler.Apply(), 1);
  ExpectNoDoubleBooking(groups);
  // A time holds matches of one group only; a group of four needs at least three turns.
  std::map<int, std::set<int>> groupsAt;
  std::map<int, std::set<int>> timesOf;
  for (const MatchLister::Item& item : groups) {
    groupsAt[item.match->GetStartSecond()].insert(item.group);
    timesOf[item.group].insert(item.match->GetStartSecond());
  }
  for (const auto& [start, which] : groupsAt) EXPECT_EQ(which.size(), 1u) << start;
  for (const auto& [group, times] : timesOf) EXPECT_GE(times.size(), 3u) << group;
}

TEST_F(GameSchedulerProgramTest, KnockOutRoundOnWorkingCopiesThenAccepted) {
  CGara* gara = Draw("S2", 2, 0, 32);
  std::vector<MatchLister::Item> round;
  for (const MatchLister::Item& item : List().Of(gara, 2)) {
    if (item.match->CountParticipants() == 2) round.push_back(item);
  }
  ASSERT_EQ(round.size(), 16u);
  ASSERT_GT(bands_.AddBand({day_, At(15, 0), At(15, 30)}), 0);

  // The table assignment plans on copies: the document does not change until it is accepted.
  std::vector<CTMatch> copies;
  copies.reserve(round.size());
  for (const MatchLister::Item& item : round) copies.push_back(*item.match);
  CGameScheduler scheduler;
  scheduler.SetTimeBands(&bands_);
  std::vector<int> tables;
  for (int t = 1; t <= 16; ++t) tables.push_back(t);
  scheduler.SetTables(tables);
  for (CTMatch& copy : copies) scheduler.AddMatch(round.front().group, &copy);
  ASSERT_EQ(scheduler.Run(false), 1);
  ASSERT_EQ(scheduler.Apply(), 1);
  for (const MatchLister::Item& item : round) EXPECT_EQ(item.match->GetTable(), 0);

  for (size_t i = 0; i < round.size(); ++i) CopyLogistics(round[i].match, &copies[i]);
  ExpectNoDoubleBooking(round);
  for (size_t i = 0; i < round.size(); ++i) {
    EXPECT_EQ(round[i].match->GetTable(), static_cast<int>(i + 1));
    EXPECT_EQ(round[i].match->GetStartSecond(), At(15, 0));
  }
}

}  // namespace
}  // namespace qorn
