// The game scheduler on hand-made matches: turns of the simple mode (clashes, keys, the order of
// the tables), lanes and blocks of the grouped mode, slots cut from the bands, plans the bands
// cannot hold, plans of tables only, and the limits of its inputs.
#include "logistics/game_scheduler.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "document/document_test_util.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "logistics/time_bands.h"
#include "logistics/time_test_util.h"
#include "model/match.h"

namespace qorn {
namespace {

// Day offset 0 of the tests: AddBand() adds its offsets to it, and Where() prints another day as
// its distance from this one.
const int kDay = DateToJulianDay(3, 14, 2027);

using test::At;

// Keeps everything a scheduler only points to: the players, the matches and the bands. Each
// scheduler is a local of its test, so it is gone before TearDown() clears the matches, and gtest
// builds a new fixture with empty bands_ for every test.
class GameSchedulerTest : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Twelve players named "A" to "L" with the numbers 1 to 12; a test can use no other letters.
    for (int i = 0; i < 12; ++i)
      players_.push_back(test::NewPlayer(std::string(1, static_cast<char>('A' + i)), i + 1, 1, 3));
  }
  void TearDown() override {
    // The matches go before the players, so no match is left pointing at a released member.
    matches_.clear();
    for (CMember* m : players_) ReleaseMember(m);
    DocumentTest::TearDown();
  }

  // Turns a letter into an index, 'C' into 2. There is no range check, so a letter outside 'A' to
  // 'L' would read past the vector.
  CMember* P(char name) { return players_[static_cast<size_t>(name - 'A')]; }
  // A match "XY" between players X and Y, logistics unset.
  CTMatch* M(const char* names) {
    // Ids count up from 1 over the whole test, shared with Lane(), so no two matches of a test
    // have the same id.
    matches_.emplace_back(static_cast<int32_t>(matches_.size() + 1));
    CTMatch* match = &matches_.back();
    match->SetParticipant(0, P(names[0]));
    match->SetParticipant(1, P(names[1]));
    // Gives the state that Where() prints as "0@-", which the tests of refused plans compare with.
    match->ResetLogistics();
    return match;
  }
  // Matches of a lane without clashes between lanes: n matches of fresh pairs of players.
  std::vector<CTMatch*> Lane(int n) {
    // No participants are set on these matches, so a test that uses them depends on keys, tables
    // and slots and not on who plays.
    std::vector<CTMatch*> lane;
    for (int i = 0; i < n; ++i) {
      matches_.emplace_back(static_cast<int32_t>(matches_.size() + 1));
      lane.push_back(&matches_.back());
    }
    return lane;
  }
  void AddBand(int dayOffset, int start, int end) {
    CFasciaTurno::CFascia band{kDay + dayOffset, start, end};
    // A failed ASSERT leaves only this helper, not the calling test; the test would go on without
    // the band.
    ASSERT_GT(bands_.AddBand(band), 0);
  }
  // "table@hh:mm" of a match, "table@-" without a time.
  static std::string Where(const CTMatch* m) {
    // A negative day is the mark for "no time". The start second is not looked at here, so a test
    // that cares about it has to check it separately.
    if (m->GetDay() < 0) return StringFormat("%d@-", m->GetTable());
    // The inner string is a temporary that lives until the whole call has ended, so its c_str()
    // stays valid while the text is built. Table 5 at 09:00 on the next day gives "5@+1 09:00".
    return StringFormat("%d@%s%02d:%02d", m->GetTable(),
                        m->GetDay() == kDay ? "" : StringFormat("+%d ", m->GetDay() - kDay).c_str(),
                        m->GetStartSecond() / 3600, m->GetStartSecond() / 60 % 60);
  }

  std::vector<CMember*> players_;
  // A deque because emplace_back() never moves the elements already there. The tests and the
  // scheduler hold pointers to matches while more are added, and a growing vector would leave
  // those pointers dangling.
  std::deque<CTMatch> matches_;
  CFasciaTurno bands_;
};

// No mode is set, so this also fixes the simple mode as the default. Tables are taken in the order
// given, 3 before 1, not by number.
TEST_F(GameSchedulerTest, SimpleModeFillsTurnsWithoutCommonPlayers) {
  AddBand(0, At(9, 0), At(12, 0));
  CGameScheduler scheduler;
  scheduler.SetTimeBands(&bands_);
  ASSERT_EQ(scheduler.SetTables({3, 1, 2}), 3);
  // A round robin of four, listed round by round.
  std::vector<CTMatch*> rr = {M("AB"), M("CD"), M("AC"), M("BD"), M("AD"), M("BC")};
  // AC shares A with the first turn and AD shares A with the second, so each round becomes a turn
  // of its own: six matches, three turns, and table 2 stays unused although it is free each time.
  for (CTMatch* m : rr) scheduler.AddMatch(0, m);
  ASSERT_EQ(scheduler.Run(false), 1);
  EXPECT_EQ(scheduler.GetResult().GetTurns().size(), 3u);
  ASSERT_EQ(scheduler.Apply(), 1);
  const char* expected[] = {"3@09:00", "1@09:00", "3@09:30", "1@09:30", "3@10:00", "1@10:00"};
  for (size_t i = 0; i < rr.size(); ++i) {
    EXPECT_EQ(Where(rr[i]), expected[i]) << i;
    // No match length was set on the bands, so the slots have the default half hour, 1800 seconds.
    EXPECT_EQ(rr[i]->GetDuration(), 1800);
  }
}

// The turns are filled strictly in input order and an earlier one is not reopened. In the third
// case BA has to wait for 09:30, and CD then joins it on table 2 although tables 2 and 3 were free
// at 09:00.
TEST_F(GameSchedulerTest, SimpleModeTurnsBreakAtClashesAndKeys) {
  AddBand(0, At(9, 0), At(12, 0));
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> pairs;
    std::vector<const char*> where;
  } cases[] = {
      {"a clash opens a new turn though a table is free",
       {{0, "AB"}, {0, "CD"}, {0, "AC"}},
       {"1@09:00", "2@09:00", "1@09:30"}},
      {"a new key opens a new turn",
       {{0, "AB"}, {1, "CD"}, {1, "EF"}},
       {"1@09:00", "1@09:30", "2@09:30"}},
      {"a pair of the same players plays twice in two turns",
       {{0, "AB"}, {0, "BA"}, {0, "CD"}},
       {"1@09:00", "1@09:30", "2@09:30"}},
      {"a full turn opens a new one",
       {{0, "AB"}, {0, "CD"}, {0, "EF"}, {0, "GH"}},
       {"1@09:00", "2@09:00", "3@09:00", "1@09:30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scheduler per case, as matches added for one case must not take turns in the next. The
    // bands can be shared because each plan starts again from their first slot.
    CGameScheduler scheduler;
    scheduler.SetTimeBands(&bands_);
    scheduler.SetTables({1, 2, 3});
    std::vector<CTMatch*> placed;
    for (const auto& [key, names] : c.pairs) {
      placed.push_back(M(names));
      scheduler.AddMatch(key, placed.back());
    }
    ASSERT_EQ(scheduler.Run(false), 1);
    ASSERT_EQ(scheduler.Apply(), 1);
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(Where(placed[i]), c.where[i]) << i;
  }
}

// With one table and the same pair in every match, each match needs its own turn, so the number of
// turns equals the number of slots asked for. From 09:00 to 10:45 there are three: a fourth would
// start at 10:30 and end at 11:00, after the band.
TEST_F(GameSchedulerTest, SlotsAreCutFromTheBandsInListOrder) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> bands;  // day offset, start, end
    int turns;
    int result;
    std::vector<const char*> where;
  } cases[] = {
      {"a slot that does not fit is not used",
       {{0, At(9, 0), At(10, 45)}},
       3,
       1,
       {"1@09:00", "1@09:30", "1@10:00"}},
      {"one turn too many", {{0, At(9, 0), At(10, 45)}}, 4, 0, {}},
      {"the next band continues, on its own day",
       {{0, At(9, 0), At(10, 0)}, {1, At(14, 0), At(18, 0)}},
       3,
       1,
       {"1@09:00", "1@09:30", "1@+1 14:00"}},
      {"an empty band and a band shorter than a slot hold nothing",
       {{0, At(10, 0), At(10, 0)}, {0, At(11, 0), At(11, 20)}, {0, At(12, 0), At(13, 0)}},
       2,
       1,
       {"1@12:00", "1@12:30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Local bands instead of the fixture's, so that slots of an earlier case cannot help a later
    // one.
    CFasciaTurno bands;
    for (const auto& b : c.bands) ASSERT_GT(bands.AddBand({kDay + b[0], b[1], b[2]}), 0);
    CGameScheduler scheduler;
    scheduler.SetTimeBands(&bands);
    scheduler.SetTables({1});
    std::vector<CTMatch*> placed;
    for (int i = 0; i < c.turns; ++i) {
      placed.push_back(M("AB"));
      scheduler.AddMatch(0, placed.back());
    }
    EXPECT_EQ(scheduler.Run(false), c.result);
    // The refused case has an empty list of places, so it must leave before the loop below indexes
    // c.where. It also shows that a refused plan leaves the matches unset.
    if (c.result != 1) {
      EXPECT_EQ(scheduler.Apply(), 0);
      for (CTMatch* m : placed) EXPECT_EQ(Where(m), "0@-");
      continue;
    }
    ASSERT_EQ(scheduler.Apply(), 1);
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(Where(placed[i]), c.where[i]) << i;
  }
}

// The tables take one lane each, and lanes beyond their number wait for the next block. A block
// lasts as long as its longest lane, so a short lane leaves its table empty until the block ends.
TEST_F(GameSchedulerTest, GroupedModeRunsLanesInBlocks) {
  AddBand(0, At(9, 0), At(12, 0));
  AddBand(1, At(9, 0), At(12, 0));  // slots 6 to 11
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "ascending keys");
    CGameScheduler scheduler;
    scheduler.SetMode(CGameScheduler::kModeGrouped);
    scheduler.SetReverse(reverse);
    scheduler.SetTimeBands(&bands_);
    scheduler.SetTables({5, 6, 7});
    // Keys given out of order: lanes follow the keys, matches their input order.
    const int keys[] = {30, 10, 40, 20};
    const int sizes[] = {6, 6, 3, 3};
    std::vector<std::vector<CTMatch*>> lanes;
    for (int l = 0; l < 4; ++l) lanes.push_back(Lane(sizes[l]));
    // Feeds one match of each lane in turn, so the keys arrive as 30, 10, 40, 20, 30 and so on;
    // the two short lanes drop out after their third match.
    for (int i = 0; i < 6; ++i) {
      for (int l = 0; l < 4; ++l) {
        if (i < sizes[l]) scheduler.AddMatch(keys[l], lanes[static_cast<size_t>(l)][i]);
      }
    }
    ASSERT_EQ(scheduler.Run(false), 1);
    ASSERT_EQ(scheduler.Apply(), 1);
    // Ascending, the first block holds lanes of 6, 3 and 6 and the second a lane of 3: 6 + 3 = 9.
    // Reversed, the first holds 3, 6 and 3 and the second the lane of 6: 6 + 6 = 12, which uses up
    // both bands.
    EXPECT_EQ(scheduler.GetSlotsNeeded(), reverse ? 12 : 9);
    // Ascending: 10, 20, 30 on 5, 6, 7 from slot 0 and 40 on 5 from slot 6. Reversed: 40, 30, 20
    // on 5, 6, 7, and 10 on 5 from slot 6.
    auto lane = [&](int key) -> const std::vector<CTMatch*>& {
      for (int l = 0; l < 4; ++l) {
        if (keys[l] == key) return lanes[static_cast<size_t>(l)];
      }
      return lanes[0];
    };
    auto first = [&](int key) { return Where(lane(key).front()); };
    auto last = [&](int key) { return Where(lane(key).back()); };
    if (!reverse) {
      EXPECT_EQ(first(10), "5@09:00");
      EXPECT_EQ(last(10), "5@11:30");
      EXPECT_EQ(first(20), "6@09:00");
      EXPECT_EQ(last(20), "6@10:00");
      EXPECT_EQ(first(30), "7@09:00");
      EXPECT_EQ(first(40), "5@+1 09:00");
      EXPECT_EQ(last(40), "5@+1 10:00");
    } else {
      EXPECT_EQ(first(40), "5@09:00");
      EXPECT_EQ(first(30), "6@09:00");
      EXPECT_EQ(first(20), "7@09:00");
      EXPECT_EQ(first(10), "5@+1 09:00");
      // Key 10 is at index 1 of the keys. Its third match falls into slot 6 + 2 = 8, the third
      // slot of the second day.
      EXPECT_EQ(Where(lanes[1][2]), "5@+1 10:00");
    }
    for (const auto& lane : lanes)
      for (CTMatch* m : lane) m->ResetLogistics();
  }
}

TEST_F(GameSchedulerTest, GroupedPlanDoesNotDependOnHowTheLanesAreInterleaved) {
  AddBand(0, At(9, 0), At(12, 0));
  const int keys[] = {10, 20, 30, 40};
  // The lanes are built once and used for every order, so their matches can be compared one by one
  // between plans.
  const std::vector<std::vector<CTMatch*>> lanes = {Lane(2), Lane(3), Lane(1), Lane(2)};
  // Input orders as (lane, match) lists; each keeps a lane's matches in their order.
  using Order = std::vector<std::array<int, 2>>;
  const std::vector<std::pair<const char*, Order>> orders = {
      {"lane after lane", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}}},
      {"lanes backwards", {{3, 0}, {3, 1}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}}},
      {"interleaved", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {3, 1}, {1, 2}}},
      {"a lane in two runs", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {1, 2}, {3, 0}, {3, 1}}},
  };
  for (bool reverse : {false, true}) {
    // Filled by the first order and then compared with the others. It starts empty again for each
    // direction, since reversing the lanes changes the places.
    std::vector<std::string> expected;
    for (const auto& [name, order] : orders) {
      SCOPED_TRACE(std::string(name) + (reverse ? ", reversed" : ""));
      CGameScheduler scheduler;
      scheduler.SetMode(CGameScheduler::kModeGrouped);
      scheduler.SetReverse(reverse);
      scheduler.SetTimeBands(&bands_);
      scheduler.SetTables({5, 6, 7});
      for (const auto& [lane, index] : order) {
        scheduler.AddMatch(keys[lane],
                           lanes[static_cast<size_t>(lane)][static_cast<size_t>(index)]);
      }
      ASSERT_EQ(scheduler.Run(false), 1);
      ASSERT_EQ(scheduler.Apply(), 1);
      std::vector<std::string> where;
      for (const auto& lane : lanes) {
        for (CTMatch* m : lane) where.push_back(Where(m));
      }
      // The places are listed lane by lane with 2, 3, 1 and 2 entries, so index 6 is the first
      // match of key 40 and index 0 that of key 10. In both directions the first block is three
      // slots long, set by key 20, and 09:00 plus three half hours is 10:30.
      if (expected.empty()) {
        expected = where;
        // The first lane of the second block, 40 (10 when reversed), on table 5 after the longest
        // lane of the first block.
        EXPECT_EQ(reverse ? where[0] : where[6], "5@10:30");
      }
      EXPECT_EQ(where, expected);
      // The turns laid out lane after lane, each holding one match on its lane's table.
      const auto& turns = scheduler.GetResult().GetTurns();
      // One turn per match, 2 + 3 + 1 + 2 = 8, although lanes of a block play at the same time and
      // the plan needs only five slots.
      ASSERT_EQ(turns.size(), 8u);
      for (size_t t = 0; t < turns.size(); ++t) {
        EXPECT_EQ(turns[t].used, 1);
        EXPECT_EQ(turns[t].slots[0].first, turns[t].laneKey);
        EXPECT_EQ(turns[t].slots[0].second->GetTable(), turns[t].tables[0]);
        if (t > 0) {
          EXPECT_TRUE(reverse ? turns[t].laneKey <= turns[t - 1].laneKey
                              : turns[t].laneKey >= turns[t - 1].laneKey);
        }
      }
      // The same matches serve the next order. Without the reset, a match which that plan failed
      // to place could still show the right place from this one.
      for (const auto& lane : lanes) {
        for (CTMatch* m : lane) m->ResetLogistics();
      }
    }
  }
}

TEST_F(GameSchedulerTest, TablesOnlyTimesOnlyTheFirstMatchOfEachLane) {
  AddBand(0, At(9, 0), At(19, 0));
  // Every value differs from what a plan here would write: table 99 is in no list, 08:15 lies
  // before the band and 600 is not the slot length. So a field left alone can be told from one
  // that was set.
  auto preset = [](CTMatch* m) {
    m->SetTable(99);
    m->SetDay(kDay + 5);
    m->SetStartSecond(At(8, 15));
    m->SetDuration(600);
  };
  {
    SCOPED_TRACE("grouped: each lane's first match gets the first slot of its block");
    CGameScheduler scheduler;
    scheduler.SetMode(CGameScheduler::kModeGrouped);
    scheduler.SetTimeBands(&bands_);
    scheduler.SetTables({4, 8});
    std::vector<std::vector<CTMatch*>> lanes = {Lane(3), Lane(2), Lane(2)};
    for (size_t l = 0; l < lanes.size(); ++l) {
      for (CTMatch* m : lanes[l]) {
        preset(m);
        scheduler.AddMatch(static_cast<int>(l), m);
      }
    }
    ASSERT_EQ(scheduler.Run(true), 1);
    ASSERT_EQ(scheduler.Apply(), 1);
    EXPECT_EQ(Where(lanes[0][0]), "4@09:00");
    EXPECT_EQ(lanes[0][0]->GetDuration(), 1800);
    EXPECT_EQ(Where(lanes[1][0]), "8@09:00");
    // The first block lasts three slots because of the lane of three, so the third lane starts at
    // 10:30 on table 4, even though table 8 is free from 10:00.
    EXPECT_EQ(Where(lanes[2][0]), "4@10:30");
    // The later matches get their lane's table and no time: the time of an earlier plan would
    // pair an old hour with the new table.
    for (const auto& lane : lanes) {
      for (size_t i = 1; i < lane.size(); ++i) {
        EXPECT_EQ(Where(lane[i]), StringFormat("%d@-", lane[0]->GetTable()));
        // Where() stops at the negative day, so the start is checked on its own. The duration
        // stays at the preset 600: only day and start are cleared.
        EXPECT_EQ(lane[i]->GetStartSecond(), -1);
        EXPECT_EQ(lane[i]->GetDuration(), 600);
      }
    }
  }
  {
    SCOPED_TRACE("simple: no match gets a time, even when the bands hold no slot");
    CFasciaTurno empty;
    CGameScheduler scheduler;
    scheduler.SetTimeBands(&empty);
    scheduler.SetTables({4, 8});
    std::vector<CTMatch*> placed = {M("AB"), M("CD"), M("AC")};
    for (CTMatch* m : placed) {
      preset(m);
      scheduler.AddMatch(0, m);
    }
    ASSERT_EQ(scheduler.Run(true), 1);
    ASSERT_EQ(scheduler.Apply(), 1);
    // Unlike the grouped mode, the simple mode leaves the old day and start in place and writes
    // just the table. AC clashes with both earlier matches, so it opens a new turn and gets table
    // 4 again.
    EXPECT_EQ(Where(placed[0]), "4@+5 08:15");
    EXPECT_EQ(Where(placed[1]), "8@+5 08:15");
    EXPECT_EQ(Where(placed[2]), "4@+5 08:15");
  }
}

TEST_F(GameSchedulerTest, RefusedInputsAndRuns) {
  CGameScheduler scheduler;
  EXPECT_EQ(scheduler.SetTables({}), -1);
  // 1024 tables is the largest list accepted; one more makes the call return -1, as the empty list
  // does.
  std::vector<int> tables(1024);
  for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<int>(i + 1);
  EXPECT_EQ(scheduler.SetTables(tables), 1024);
  tables.push_back(1025);
  EXPECT_EQ(scheduler.SetTables(tables), -1);
  EXPECT_EQ(scheduler.AddMatch(-1, M("AB")), -1);
  EXPECT_EQ(scheduler.AddMatch(0, nullptr), -1);
  EXPECT_EQ(scheduler.AddMatch(0, M("AB")), 1);

  EXPECT_EQ(scheduler.Run(false), CGameScheduler::kNoBands);
  AddBand(0, At(9, 0), At(10, 0));
  scheduler.SetTimeBands(&bands_);
  // The unknown mode is reported by Run(), and Apply() then has nothing to write.
  scheduler.SetMode(3);
  EXPECT_EQ(scheduler.Run(false), CGameScheduler::kBadMode);
  EXPECT_EQ(scheduler.Apply(), 0);

  // Without tables neither mode may drop the matches (or divide by their number).
  for (int mode : {CGameScheduler::kModeGrouped, CGameScheduler::kModeSimple}) {
    CGameScheduler bare;
    bare.SetMode(mode);
    bare.SetTimeBands(&bands_);
    bare.AddMatch(0, M("CD"));
    EXPECT_EQ(bare.Run(false), CGameScheduler::kNoTables) << mode;
    EXPECT_EQ(bare.Apply(), 0);
  }
}

// The first run fits its single match into two slots. With three more of the same pair either mode
// needs four slots on the one table, so the second run fails and must also discard the plan of the
// first.
TEST_F(GameSchedulerTest, AFailedRunLeavesNothingToApply) {
  AddBand(0, At(9, 0), At(10, 0));  // two slots
  for (int mode : {CGameScheduler::kModeGrouped, CGameScheduler::kModeSimple}) {
    SCOPED_TRACE(mode);
    CGameScheduler scheduler;
    scheduler.SetMode(mode);
    scheduler.SetTimeBands(&bands_);
    scheduler.SetTables({1});
    CTMatch* first = M("AB");
    scheduler.AddMatch(0, first);
    ASSERT_EQ(scheduler.Run(false), 1);
    for (int i = 0; i < 3; ++i) scheduler.AddMatch(0, M("AB"));
    EXPECT_EQ(scheduler.Run(false), 0);
    EXPECT_FALSE(scheduler.IsBuilt());
    EXPECT_EQ(scheduler.Apply(), 0) << "the earlier plan must not be written";
    // Still unset after a successful Run(), which shows that only Apply() writes to the matches.
    EXPECT_EQ(Where(first), "0@-");
  }
}

}  // namespace
}  // namespace qorn
