// The arithmetic of the Top AB draws: levels, byes carried forward, next and feeder matches, the
// combined column of an upper and a lower draw, and every size laid out.
#include "formats/topab_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engines/group_sizes.h"

namespace qorn {
namespace {

TEST(TopABEngine, LevelCountTable) {
  const std::pair<int, int> cases[] = {{0, -1},    {1, 1},     {2, 2},  {3, 3},     {4, 3},
                                       {5, 4},     {8, 4},     {9, 5},  {1024, 11}, {1025, 12},
                                       {2048, 12}, {2049, -1}, {-3, -1}};
  for (auto [n, k] : cases) EXPECT_EQ(TopABLevelCount(n), k) << n;
}

TEST(TopABEngine, InitSizesAndRefusals) {
  CTopABEngine e;
  EXPECT_FALSE(e.Init(2, -1));  // one match per round
  EXPECT_FALSE(e.IsReady());
  EXPECT_TRUE(e.Init(2, 3));  // a larger level count lays out two entrants
  EXPECT_TRUE(e.Init(3, -1));
  EXPECT_EQ(e.GetRoundCount(), 2);
  EXPECT_EQ(e.GetMatchesPerRound(), 2);
  EXPECT_TRUE(e.Init(4, -1));
  EXPECT_EQ(e.GetMatchesPerRound(), 2);
  EXPECT_FALSE(e.Init(2049, -1));
  EXPECT_FALSE(e.Init(1, -1));
  // A forced level count that leaves entrants without a slot is refused.
  EXPECT_FALSE(e.Init(9, 4));
  EXPECT_TRUE(e.Init(8, 4));
}

TEST(TopABEngine, TwelveEntrantsFaceTheByesWithTheBestSeeds) {
  CTopABEngine e;
  ASSERT_TRUE(e.Init(12, -1));
  EXPECT_EQ(e.GetRoundCount(), 4);
  EXPECT_EQ(e.GetSlotCount(), 16);
  EXPECT_EQ(e.GetMatchesPerRound(), 8);
  const int slots[] = {6, 9, 14, 1};
  for (int p = 12; p < 16; ++p) {
    const int s = GetSeedSlot(p, 4);
    EXPECT_EQ(s, slots[p - 12]);
    const int opponent = s ^ 1;
    EXPECT_EQ(GetSeedSlot(15 - p, 4), opponent);  // seeds 3, 2, 1, 0
    EXPECT_EQ(e.GetByeMask(0, s / 2), 1 << (s % 2));
  }
  EXPECT_EQ(e.GetPlayableCounts()[0], 4);
  // Four byes are passed on every round: the losers' side of each bye match.
  for (int r = 1; r < 4; ++r) {
    int byes = 0;
    for (int m = 0; m < 8; ++m) {
      const int mask = e.GetByeMask(r, m);
      byes += (mask & 1) + ((mask >> 1) & 1);
    }
    EXPECT_EQ(byes, 4) << r;
  }
}

TEST(TopABEngine, NextAndFeederMatchesOfThreeRounds) {
  CTopABEngine e;
  ASSERT_TRUE(e.Init(8, -1));
  ASSERT_EQ(e.GetRoundCount(), 3);
  struct Case {
    int round, match, winner, loser, side;
  } cases[] = {{0, 0, 0, 2, 0}, {0, 1, 0, 2, 1}, {0, 2, 1, 3, 0}, {0, 3, 1, 3, 1},
               {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {1, 2, 2, 3, 0}, {1, 3, 2, 3, 1}};
  for (const Case& c : cases) {
    int w = -1, l = -1, s = -1;
    ASSERT_TRUE(e.GetNextMatches(c.round, c.match, &w, &l, &s));
    EXPECT_EQ(w, c.winner);
    EXPECT_EQ(l, c.loser);
    EXPECT_EQ(s, c.side);
    int f1 = -1, f2 = -1;
    bool fromWinners = false;
    ASSERT_TRUE(e.GetFeederMatches(c.round + 1, w, &f1, &f2, &fromWinners));
    EXPECT_TRUE(fromWinners);
    EXPECT_TRUE(f1 == c.match || f2 == c.match);
    ASSERT_TRUE(e.GetFeederMatches(c.round + 1, l, &f1, &f2, &fromWinners));
    EXPECT_FALSE(fromWinners);
  }
  EXPECT_FALSE(e.GetNextMatches(2, 0, nullptr, nullptr, nullptr));
  EXPECT_FALSE(e.GetFeederMatches(0, 0, nullptr, nullptr, nullptr));
  EXPECT_FALSE(e.GetNextMatches(0, 4, nullptr, nullptr, nullptr));
  EXPECT_EQ(e.GetByeMask(3, 0), -1);
  CTopABEngine fresh;
  EXPECT_EQ(fresh.GetByeMask(0, 0), -1);
}

// Every size lays out alone and as the lower draw under any upper draw of the same depth.
TEST(TopABEngine, EverySizeLaysOutAloneAndAsALowerDraw) {
  CTopABEngine e;
  for (int n = 3; n <= 2048; ++n) {
    ASSERT_TRUE(e.Init(n, -1)) << n;
    int byes = 0;
    for (int m = 0; m < e.GetMatchesPerRound(); ++m) {
      const int mask = e.GetByeMask(0, m);
      ASSERT_NE(mask, 3) << n;  // no first-round match of two byes
      byes += (mask & 1) + ((mask >> 1) & 1);
    }
    EXPECT_EQ(byes, e.GetSlotCount() - n);
    int total = 0;
    for (int c : e.GetPlayableCounts()) total += c;
    EXPECT_EQ(total, e.GetPlayableTotal());
  }
  // As a lower draw: under an upper draw of the same depth, or of one more level.
  for (int n = 2; n <= 2048; ++n) {
    const int levels = std::max(3, TopABLevelCount(n));
    ASSERT_TRUE(e.Init(n, levels)) << n;
    if (levels < 12) {
      ASSERT_TRUE(e.Init(n, levels + 1)) << n;
    }
  }
}

TEST(TopABAdapter, PairOfTwentyEntrantsAfterFiveGroups) {
  CTopABRoundEngineAdapter pair(2);
  ASSERT_TRUE(pair.InitPair(CTopABParams{20, 0, 5, 0}));
  EXPECT_EQ(pair.GetRoundCount(), 4);
  EXPECT_EQ(pair.GetMatchesPerRound(), 16);
  EXPECT_EQ(pair.GetSlotCount(), 32);
  EXPECT_EQ(pair.GetSeedIndex(8, 0), 16);  // draw B's seeds start at 2^L
  EXPECT_EQ(pair.GetSeedIndex(0, 0), 0);
  EXPECT_EQ(pair.GetEngine(0)->GetPlayerCount(), 10);
  EXPECT_EQ(pair.GetEngine(1)->GetPlayerCount(), 10);
  EXPECT_EQ(pair.GetEngine(2), nullptr);
  EXPECT_EQ(pair.GetEngine(-1), nullptr);
  // The lower draw takes at most two entrants per group.
  CTopABRoundEngineAdapter tooMany(2);
  EXPECT_FALSE(tooMany.InitPair(CTopABParams{21, 0, 5, 0}));
  // Fewer than three entrants outside the admitted ones, or a negative count.
  EXPECT_FALSE(tooMany.InitPair(CTopABParams{4, 2, 1, 0}));
  EXPECT_FALSE(tooMany.InitPair(CTopABParams{20, -1, 5, 0}));
  // A lower draw of one entrant cannot be laid out.
  EXPECT_FALSE(tooMany.InitPair(CTopABParams{11, 0, 5, 0}));
}

TEST(TopABAdapter, EveryUpperAndLowerPairLaysOut) {
  for (int groups = 2; groups <= 512; groups = groups < 16 ? groups + 1 : groups * 2) {
    for (int direct : {0, 1, 3}) {
      const int upper = direct + 2 * groups;
      if (upper > 1024) continue;
      for (int lower = 2; lower <= 2 * groups; lower += (groups < 16 ? 1 : 7)) {
        CTopABRoundEngineAdapter pair(2);
        ASSERT_TRUE(pair.InitPair(CTopABParams{upper + lower, direct, groups, 0}))
            << groups << " " << direct << " " << lower;
        int total = 0;
        for (int c : pair.GetPlayableCounts()) total += c;
        EXPECT_EQ(total, pair.GetPlayableTotal());
      }
    }
  }
}

TEST(TopABAdapter, QueriesOfAColumnNotBuiltOrOutOfRange) {
  EXPECT_THROW(CTopABRoundEngineAdapter(3), std::invalid_argument);
  EXPECT_THROW(CTopABRoundEngineAdapter(0), std::invalid_argument);
  CTopABRoundEngineAdapter single(1);
  EXPECT_FALSE(single.IsBye(0, 0));
  EXPECT_EQ(single.GetSeedIndex(0, 0), -1);
  EXPECT_FALSE(single.InitSingle(1025));
  EXPECT_FALSE(single.InitSingle(2));
  ASSERT_TRUE(single.InitSingle(12));
  EXPECT_TRUE(single.IsBye(GetSeedSlot(12, 4) / 2, GetSeedSlot(12, 4) % 2));
  EXPECT_FALSE(single.IsBye(0, 0));
  EXPECT_FALSE(single.IsBye(-1, 0));
  EXPECT_FALSE(single.IsBye(8, 0));
  EXPECT_EQ(single.GetSeedIndex(-1, 0), -1);
  EXPECT_EQ(single.GetSeedIndex(8, 1), -1);
  EXPECT_EQ(single.GetSeedIndex(0, 1), 15);
}

}  // namespace
}  // namespace qorn
