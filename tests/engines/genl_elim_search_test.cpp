#include "engines/genl_elim_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engines/group_sizes.h"
#include "foundation/prng.h"

namespace qorn {
namespace {

using Node = CGenlElimSearch::CTNode;

// keys[3] (not compared with three keys) carries the entry's identity in these tests.
CElimSearchEntry Entry(int region, int province, int club, int id, bool seeded = false,
                       int half = 0) {
  CElimSearchEntry e;
  e.keys = {region, province, club, id};
  e.seeded = seeded ? 1 : 0;
  e.half = half;
  return e;
}

CElimSearchEntry Empty() {
  CElimSearchEntry e;
  e.empty = 1;
  return e;
}

// The cost of the current layout from the definition: every pair across every node.
double BruteCost(const CGenlElimSearch& s, const Node* n, bool checkConflicts) {
  if (n->leaf) return 0.0;
  int64_t conflicts = 0;
  for (int l = n->leftStart; l < n->leftStart + n->leftCount; ++l) {
    for (int r = n->rightStart; r < n->rightStart + n->rightCount; ++r) {
      conflicts += s.GetContext().PairPenalty(*s.GetLeaf(l)->entry, *s.GetLeaf(r)->entry);
    }
  }
  if (checkConflicts) {
    EXPECT_EQ(n->conflicts, conflicts) << "node of level " << n->level;
  }
  return static_cast<double>(conflicts) * n->meetingWeight +
         BruteCost(s, n->left.get(), checkConflicts) + BruteCost(s, n->right.get(), checkConflicts);
}

std::vector<int> Layout(const CGenlElimSearch& s) {
  std::vector<int> ids;
  for (int i = 0; i < s.GetLeafCount(); ++i) {
    const CElimSearchEntry* e = s.GetLeaf(i)->entry;
    ids.push_back(e->empty != 0 ? -1 : e->keys[3]);
  }
  return ids;
}

// Records what the run reports.
class ProbeSearch : public CGaugedGenlElimSearch {
 public:
  using CGaugedGenlElimSearch::CGaugedGenlElimSearch;
  double lowestCost = 1e300;
  int stagesStarted = 0;
  int stagesEnded = 0;
  int cooling = 0;

 protected:
  void OnStageStart(int, int, double) override {
    ++stagesStarted;
    lowestCost = std::min(lowestCost, GetRootCost());
  }
  void OnCooling(int, double) override {
    ++cooling;
    lowestCost = std::min(lowestCost, GetRootCost());
  }
  void OnStageEnd(int) override { ++stagesEnded; }
};

struct Gauge {
  int calls = 0;
  int cancelAt = -1;  // call number that answers 2
  std::vector<int> values;
  std::vector<int> ranges;
  static int Callback(void* context, int value, int range) {
    auto* g = static_cast<Gauge*>(context);
    g->values.push_back(value);
    g->ranges.push_back(range);
    return ++g->calls == g->cancelAt ? 2 : 0;
  }
};

class ElimSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetElimSearchState();
    CPRNG::GetInstance()->Seed(nullptr, 20);
  }
  void TearDown() override { ResetElimSearchState(); }
};

TEST_F(ElimSearchTest, ProcessWideValuesAndTheirCopy) {
  CElimSearchContext c = GetElimSearchContext();
  EXPECT_EQ(c.weights, (std::array<int32_t, 4>{1, 10, 100, 1000}));
  EXPECT_EQ(c.keyCount, 3);
  EXPECT_EQ(c.firstKey, 0);
  EXPECT_FALSE(c.twoPersons);

  const int32_t w[] = {5, 50, 500, 1};
  EXPECT_TRUE(SetElimSearchWeights(w, 4));
  SetElimSearchTwoPersons(true);
  CGenlElimSearch search;  // copies the values now
  EXPECT_TRUE(SetElimSearchWeights(w, 2));
  EXPECT_EQ(GetElimSearchContext().weights, (std::array<int32_t, 4>{5, 50, 0, 0}));
  EXPECT_EQ(GetElimSearchContext().keyCount, 2);
  EXPECT_EQ(search.GetContext().weights, (std::array<int32_t, 4>{5, 50, 500, 1}));
  EXPECT_EQ(search.GetContext().keyCount, 4);
  EXPECT_TRUE(search.GetContext().twoPersons);

  EXPECT_FALSE(SetElimSearchWeights(w, 5));
  EXPECT_FALSE(SetElimSearchWeights(nullptr, 1));
  EXPECT_EQ(GetElimSearchContext().keyCount, 2);
  ResetElimSearchState();
  EXPECT_EQ(GetElimSearchContext().weights, (std::array<int32_t, 4>{1, 10, 100, 1000}));
  EXPECT_FALSE(GetElimSearchContext().twoPersons);
}

TEST_F(ElimSearchTest, PairPenalty) {
  CElimSearchContext c;  // 1, 10, 100 over three keys
  CElimSearchEntry a = Entry(1, 2, 3, 7);
  CElimSearchEntry b = Entry(1, 5, 3, 7);
  EXPECT_EQ(c.PairPenalty(a, b), 101);  // the fourth key is not compared
  c.keyCount = 4;
  EXPECT_EQ(c.PairPenalty(a, b), 1101);
  // Empty keys are equal keys.
  EXPECT_EQ(c.PairPenalty(Empty(), Empty()), 1111);

  // Two persons: first-first, first-second, second-first and second-second each count.
  c.keyCount = 3;
  a.keys2 = {9, 9, 3, 0};
  b.keys2 = {1, 9, 8, 0};
  EXPECT_EQ(c.PairPenalty(a, b), 101);
  c.twoPersons = true;
  // region: a1=b1 (1), a2(9)!=b1, a1=b2 (1), a2!=b2 -> 2; province: a2=b2 -> 10; club: a1=b1,
  // a2=b1 -> 200.
  EXPECT_EQ(c.PairPenalty(a, b), 2 + 10 + 200);
  EXPECT_EQ(c.PairPenalty(b, a), c.PairPenalty(a, b));
}

TEST_F(ElimSearchTest, PrepareBuildsTheSeedingTreeAndPads) {
  CGenlElimSearch s;
  for (int i = 0; i < 10; ++i) s.AddEntry(Entry(1, 1, 100 + i, i, i < 4));
  ASSERT_EQ(s.Prepare(), 16);
  EXPECT_EQ(s.GetLeafCount(), 16);
  for (int seed = 1; seed <= 16; ++seed) {
    const Node* leaf = s.GetLeafBySeed(seed);
    EXPECT_EQ(leaf->seed, seed);
    // The same layout as the draw sheet: seed s meets seed 17 - s.
    EXPECT_EQ(leaf->treeIndex, GetSeedSlot(seed - 1, 4));
    EXPECT_EQ(leaf->entry->empty != 0, seed > 10);
    if (seed <= 10) {
      EXPECT_EQ(leaf->entry->keys[3], seed - 1);
    }
  }
  EXPECT_EQ(s.GetMovableCount(), 6);
  EXPECT_FALSE(s.IsHalvesMode());
  const Node* root = s.GetRoot();
  EXPECT_EQ(root->level, 4);
  EXPECT_DOUBLE_EQ(root->meetingWeight, (1.0 / 16) / 64);
  EXPECT_DOUBLE_EQ(root->left->left->left->meetingWeight, 0.5);

  // Sizes at the edges.
  for (int n : {0, 1, 2, 3, 5}) {
    CGenlElimSearch t;
    for (int i = 0; i < n; ++i) t.AddEntry(Entry(1, 1, i, i));
    const int expected = n <= 1 ? 1 : n == 2 ? 2 : n <= 4 ? 4 : 8;
    EXPECT_EQ(t.Prepare(), expected) << n;
  }
}

TEST_F(ElimSearchTest, EntryLimit) {
  CGenlElimSearch big;
  for (int i = 0; i < kElimSearchMaxEntries; ++i) big.AddEntry(Entry(i % 20, i % 90, i, i));
  EXPECT_EQ(big.Prepare(), 65536);
  big.AddEntry(Entry(1, 1, 1, 1));
  EXPECT_EQ(big.Prepare(), -1);
}

TEST_F(ElimSearchTest, ConfigureAcceptsOneOrTwo) {
  CGenlElimSearch s;
  EXPECT_EQ(s.GetMaxHalfImbalance(), 1);
  EXPECT_FALSE(s.Configure(0));
  EXPECT_FALSE(s.Configure(3));
  EXPECT_TRUE(s.Configure(2));
  EXPECT_EQ(s.GetMaxHalfImbalance(), 2);
  EXPECT_TRUE(s.Configure(1));
  EXPECT_EQ(s.GetMaxHalfImbalance(), 1);
}

// Incremental costs after any sequence of swaps and undos equal the costs from the definition.
TEST_F(ElimSearchTest, SwapAndUndoKeepTheIncrementalCostExact) {
  struct Case {
    int places;
    int entrants;
    int seeds;
    int keyCount;
    bool twoPersons;
  };
  const Case cases[] = {
      {64, 53, 6, 3, false}, {64, 64, 0, 4, true}, {128, 90, 16, 3, true}, {8, 7, 2, 4, false}};
  std::mt19937 rnd(12345);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.places);
    CElimSearchContext ctx;
    ctx.keyCount = tc.keyCount;
    ctx.twoPersons = tc.twoPersons;
    CGenlElimSearch s(ctx);
    for (int i = 0; i < tc.entrants; ++i) {
      CElimSearchEntry e =
          Entry(static_cast<int>(rnd() % 3), static_cast<int>(rnd() % 5),
                static_cast<int>(rnd() % 9), static_cast<int>(rnd() % 4), i < tc.seeds);
      e.keys2 = {static_cast<int>(rnd() % 3), static_cast<int>(rnd() % 5),
                 static_cast<int>(rnd() % 9), static_cast<int>(rnd() % 4)};
      s.AddEntry(e);
    }
    ASSERT_EQ(s.Prepare(), tc.places);
    const int m = s.GetMovableCount();
    ASSERT_EQ(m, tc.entrants - tc.seeds);
    s.RecomputeCosts();
    EXPECT_NEAR(s.GetRootCost(), BruteCost(s, s.GetRoot(), true), 1e-12);
    CGenlElimSearch::CSwapUndo undo;
    for (int step = 0; step < 1500; ++step) {
      const int a = static_cast<int>(rnd() % static_cast<unsigned>(m));
      const int b = static_cast<int>(rnd() % static_cast<unsigned>(m));
      const double before = s.GetRootCost();
      const std::vector<int> layout = Layout(s);
      double delta = 0.0;
      ASSERT_TRUE(s.TrySwap(a, b, &undo, &delta));
      EXPECT_NEAR(delta, s.GetRootCost() - before, 1e-12);
      if (rnd() % 2 == 0) {
        s.UndoSwap(undo);
        EXPECT_EQ(s.GetRootCost(), before);
        EXPECT_EQ(Layout(s), layout);
      }
      if (step % 100 == 0) {
        EXPECT_NEAR(s.GetRootCost(), BruteCost(s, s.GetRoot(), true), 1e-12);
      }
    }
    const double kept = s.GetRootCost();
    EXPECT_NEAR(kept, BruteCost(s, s.GetRoot(), true), 1e-12);
    s.RecomputeCosts();
    EXPECT_EQ(s.GetRootCost(), kept);  // the same arithmetic, bit for bit
  }
}

TEST_F(ElimSearchTest, SwapRefusesIndexesOutOfRange) {
  CGenlElimSearch s;
  for (int i = 0; i < 4; ++i) s.AddEntry(Entry(1, 1, 1, i));
  ASSERT_EQ(s.Prepare(), 4);
  CGenlElimSearch::CSwapUndo undo;
  double delta = 1.0;
  EXPECT_FALSE(s.TrySwap(0, 4, &undo, &delta));
  EXPECT_FALSE(s.TrySwap(-1, 0, &undo, &delta));
  ASSERT_TRUE(s.TrySwap(2, 2, &undo, &delta));
  EXPECT_EQ(delta, 0.0);
}

TEST_F(ElimSearchTest, IterationsPerStage) {
  auto iterations = [](int movable) {
    CGenlElimSearch s;
    for (int i = 0; i < movable; ++i) s.AddEntry(Entry(1, 1, 1, i));
    EXPECT_GT(s.Prepare(), 0);
    return s.GetIterationsPerStage();
  };
  EXPECT_EQ(iterations(8), 950);
  EXPECT_EQ(iterations(16), 1024);
  EXPECT_EQ(iterations(1024), 10240);
  EXPECT_EQ(iterations(0), 877);
}

// Everybody shares the region: no layout is free of conflicts, so every stage runs in full.
TEST_F(ElimSearchTest, RunMakesEveryIterationOfEveryStage) {
  ProbeSearch s;
  for (int i = 0; i < 16; ++i) s.AddEntry(Entry(1, i, 100 + i, i));
  ASSERT_EQ(s.Prepare(), 16);
  Gauge gauge;
  s.SetGauge(&Gauge::Callback, &gauge, 0, 100);
  ASSERT_EQ(s.Run(), 1);
  EXPECT_EQ(s.GetStageCount(), 10);
  EXPECT_EQ(s.GetMoveCount(), 10240);
  EXPECT_EQ(s.GetAcceptedCount() + s.GetRejectedCount(), 10240);
  EXPECT_EQ(s.stagesStarted, 10);
  EXPECT_EQ(s.stagesEnded, 10);
  // Progress: about every hundredth of the work, always of range 100, ending at 100.
  EXPECT_GE(gauge.calls, 100);
  EXPECT_LE(gauge.calls, 102);
  EXPECT_TRUE(std::is_sorted(gauge.values.begin(), gauge.values.end()));
  EXPECT_EQ(gauge.values.back(), 100);
  EXPECT_TRUE(
      std::all_of(gauge.ranges.begin(), gauge.ranges.end(), [](int r) { return r == 100; }));
  // The result is the best layout met.
  EXPECT_DOUBLE_EQ(s.GetRootCost(), s.lowestCost);
  EXPECT_NEAR(s.GetRootCost(), BruteCost(s, s.GetRoot(), true), 1e-12);
}

TEST_F(ElimSearchTest, QuickModeIsOneMove) {
  CGenlElimSearch s;
  for (int i = 0; i < 12; ++i) s.AddEntry(Entry(1, 1, 1, i, i < 2));
  ASSERT_EQ(s.Prepare(), 16);
  s.SetQuickMode();
  EXPECT_EQ(s.GetIterationsPerStage(), 1);
  ASSERT_EQ(s.Run(), 1);
  EXPECT_EQ(s.GetMoveCount(), 1);
}

// Pairs of club mates: the best layout puts every pair in opposite halves, so that they can only
// meet in the final. Nothing else is shared.
TEST_F(ElimSearchTest, FindsTheKnownBestLayout) {
  CElimSearchContext ctx;
  CGaugedGenlElimSearch s(ctx);
  for (int i = 0; i < 16; ++i) s.AddEntry(Entry(50 + i / 2, 80 + i / 2, 100 + i / 2, i));
  ASSERT_EQ(s.Prepare(), 16);
  ASSERT_EQ(s.Run(), 1);
  EXPECT_DOUBLE_EQ(s.GetRootCost(), 8 * 111 / 1024.0);
  std::vector<CElimSearchEntry> result;
  s.GetResult(&result);
  ASSERT_EQ(result.size(), 16u);
  for (int i = 0; i < 8; ++i) {
    for (int j = i + 1; j < 8; ++j) EXPECT_NE(result[i].keys[2], result[j].keys[2]);
  }
}

// Weights so large that the costs of 128 places are no longer exact multiples of the root's
// weight: the run takes each move and takes back the refused ones, and still ends on the best
// layout it met, whose cost is the one summed from the definition.
TEST_F(ElimSearchTest, HeavyWeightsRunOnSummedCosts) {
  CElimSearchContext ctx;
  ctx.weights = {0, 0, 1 << 29, 0};
  ProbeSearch s(ctx);
  for (int i = 0; i < 128; ++i) s.AddEntry(Entry(1, 1, 100 + i / 2, i, i < 4));
  ASSERT_EQ(s.Prepare(), 128);
  ASSERT_EQ(s.Run(), 1);
  EXPECT_EQ(s.GetMoveCount(), s.GetIterationsPerStage() * s.GetStageCount());
  EXPECT_DOUBLE_EQ(s.GetRootCost(), s.lowestCost);
  EXPECT_DOUBLE_EQ(s.GetRootCost(), BruteCost(s, s.GetRoot(), true));
}

TEST_F(ElimSearchTest, ConflictFreeEntriesStopAfterTheFirstShuffle) {
  ProbeSearch s;
  for (int i = 0; i < 32; ++i) s.AddEntry(Entry(i + 1, i + 1, i + 1, i, i < 4));
  ASSERT_EQ(s.Prepare(), 32);
  ASSERT_EQ(s.Run(), 1);
  EXPECT_EQ(s.GetRootCost(), 0.0);
  EXPECT_EQ(s.GetMoveCount(), 0);
  EXPECT_EQ(s.stagesStarted, 1);
}

TEST_F(ElimSearchTest, TwoMovableEntriesTakeTheCheaperPlaces) {
  // Places 1..16 seeded, 17..30 empty, 31 and 32 movable. Entry A shares the club of seed 2
  // (even trials) or seed 1 (odd trials); the run ends with whichever of the two layouts costs
  // less, which keeps A away from its club mate in the first round.
  for (int trial = 0; trial < 4; ++trial) {
    CGaugedGenlElimSearch s;
    for (int i = 0; i < 16; ++i) s.AddEntry(Entry(200 + i, 300 + i, 400 + i, i, true));
    for (int i = 16; i < 30; ++i) s.AddEntry(Empty());
    // Seed 31 meets seed 2 and seed 32 meets seed 1 in the first round.
    s.AddEntry(Entry(1, 2, trial % 2 == 0 ? 401 : 400, 30));  // club of seed 2 or seed 1
    s.AddEntry(Entry(3, 4, 5, 31));
    ASSERT_EQ(s.Prepare(), 32);
    ASSERT_EQ(s.GetMovableCount(), 2);
    s.RecomputeCosts();
    const double asAdded = s.GetRootCost();
    CGenlElimSearch::CSwapUndo undo;
    double delta = 0.0;
    ASSERT_TRUE(s.TrySwap(0, 1, &undo, &delta));
    const double swapped = s.GetRootCost();
    s.UndoSwap(undo);
    ASSERT_EQ(s.Run(), 1);
    EXPECT_DOUBLE_EQ(s.GetRootCost(), std::min(asAdded, swapped));
    // The club mate ends up not facing its seed in the first round.
    const int mate = trial % 2 == 0 ? 2 : 1;
    const Node* leafOfMate = s.GetLeafBySeed(33 - mate);
    EXPECT_NE(leafOfMate->entry->keys[3], 30);
  }
}

TEST_F(ElimSearchTest, SeededAndEmptyPlacesNeverMove) {
  std::mt19937 rnd(7);
  CGaugedGenlElimSearch s;
  for (int i = 0; i < 40; ++i) {
    if (i % 7 == 3) {
      s.AddEntry(Empty());
    } else {
      s.AddEntry(Entry(static_cast<int>(rnd() % 2), static_cast<int>(rnd() % 3),
                       static_cast<int>(rnd() % 4), i, i < 8 || i % 5 == 0));
    }
  }
  ASSERT_EQ(s.Prepare(), 64);
  const std::vector<int> before = Layout(s);
  std::vector<bool> fixed;
  for (int i = 0; i < 64; ++i) {
    fixed.push_back(s.GetLeaf(i)->entry->seeded != 0 || s.GetLeaf(i)->entry->empty != 0);
  }
  ASSERT_EQ(s.Run(), 1);
  std::vector<CElimSearchEntry> result;
  s.GetResult(&result);
  ASSERT_EQ(result.size(), 64u);
  std::vector<int> moved;
  for (int i = 0; i < 64; ++i) {
    const int id = result[i].empty != 0 ? -1 : result[i].keys[3];
    if (fixed[i]) {
      EXPECT_EQ(id, before[i]) << "place " << i;
    } else {
      moved.push_back(id);
      EXPECT_EQ(result[i].seeded, 0);
      EXPECT_EQ(result[i].empty, 0);
    }
  }
  // The movable entries are a permutation of themselves.
  std::vector<int> movedBefore;
  for (int i = 0; i < 64; ++i) {
    if (!fixed[i]) movedBefore.push_back(before[i]);
  }
  std::sort(moved.begin(), moved.end());
  std::sort(movedBefore.begin(), movedBefore.end());
  EXPECT_EQ(moved, movedBefore);
}

TEST_F(ElimSearchTest, CancelKeepsTheBestLayout) {
  ProbeSearch s;
  for (int i = 0; i < 64; ++i) s.AddEntry(Entry(i % 3, i % 5, i % 7, i));
  ASSERT_EQ(s.Prepare(), 64);
  Gauge gauge;
  gauge.cancelAt = 30;
  s.SetGauge(&Gauge::Callback, &gauge, 20, 60);
  EXPECT_EQ(s.Run(), 0);
  // The run stopped at the 30th report (and reported once more at the end).
  EXPECT_EQ(gauge.calls, 31);
  EXPECT_LT(s.GetMoveCount(), s.GetIterationsPerStage() * s.GetStageCount());
  for (int v : gauge.values) {
    EXPECT_GE(v, 20);
    EXPECT_LE(v, 60);
  }
  EXPECT_DOUBLE_EQ(s.GetRootCost(), s.lowestCost);
  EXPECT_DOUBLE_EQ(s.GetRootCost(), s.GetBestCost());
  EXPECT_NEAR(s.GetRootCost(), BruteCost(s, s.GetRoot(), true), 1e-12);
}

TEST_F(ElimSearchTest, GaugeWithoutCallbackGoesOn) {
  CGaugedGenlElimSearch s;
  for (int i = 0; i < 8; ++i) s.AddEntry(Entry(1, 1, 1, i));
  ASSERT_EQ(s.Prepare(), 8);
  s.SetQuickMode();
  EXPECT_EQ(s.Run(), 1);
}

TEST_F(ElimSearchTest, NothingToMove) {
  CGaugedGenlElimSearch s;
  for (int i = 0; i < 8; ++i) s.AddEntry(Entry(1, 1, 1, i, i != 5));
  ASSERT_EQ(s.Prepare(), 8);
  Gauge gauge;
  s.SetGauge(&Gauge::Callback, &gauge, 0, 100);
  const std::vector<int> before = Layout(s);
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(s.GetMoveCount(), 0);
  EXPECT_EQ(Layout(s), before);
  EXPECT_EQ(gauge.values, std::vector<int>{100});
}

// Entries of the lower half (0) and of the upper half stay among the places of their own half;
// the two halves may differ by at most the configured number of movable entries.
TEST_F(ElimSearchTest, HalvesKeepTheirEntriesAndTheirBalance) {
  struct Case {
    int lower;
    int upper;
    int kind;
    int result;
  };
  const Case cases[] = {{6, 6, 1, 1}, {6, 7, 1, 1}, {6, 8, 1, -2}, {6, 8, 2, 1}, {5, 8, 2, -2}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.lower << "/" << tc.upper << " kind " << tc.kind);
    CGaugedGenlElimSearch s;
    // 32 places, 2 seeds; every movable entry shares the club, so moving is tempting.
    s.AddEntry(Entry(9, 9, 9, 0, true, 1));
    s.AddEntry(Entry(9, 9, 9, 1, true, 0));
    int lower = 0;
    int upper = 0;
    for (int i = 2; i < 32; ++i) {
      const bool upperSlot = i % 4 == 0 || i % 4 == 3;
      if (upperSlot ? upper < tc.upper : lower < tc.lower) {
        s.AddEntry(Entry(1, 1, 1, i, false, upperSlot ? 1 : 0));
        ++(upperSlot ? upper : lower);
      } else {
        s.AddEntry(Empty());
      }
    }
    ASSERT_EQ(s.Prepare(), 32);
    ASSERT_TRUE(s.IsHalvesMode());
    EXPECT_EQ(s.GetHalfList(0).size(), static_cast<size_t>(tc.lower));
    EXPECT_EQ(s.GetHalfList(1).size(), static_cast<size_t>(tc.upper));
    ASSERT_TRUE(s.Configure(tc.kind));
    ASSERT_EQ(s.Run(), tc.result);
    if (tc.result != 1) continue;
    for (int i = 0; i < 32; ++i) {
      const CElimSearchEntry* e = s.GetLeaf(i)->entry;
      if (e->empty != 0) continue;
      // Tree order: the first 16 leaves are the upper half.
      EXPECT_EQ(e->half, i < 16 ? 1 : 0) << "leaf " << i;
    }
  }
}

TEST_F(ElimSearchTest, PickPairAndAccept) {
  CGenlElimSearch one;
  one.AddEntry(Entry(1, 1, 1, 0));
  one.AddEntry(Entry(1, 1, 1, 1, true));
  ASSERT_EQ(one.Prepare(), 2);
  int a = -1;
  int b = -1;
  EXPECT_EQ(one.PickPair(&a, &b), 0);

  CGenlElimSearch none;
  none.AddEntry(Entry(1, 1, 1, 0, true));
  ASSERT_EQ(none.Prepare(), 1);
  EXPECT_EQ(none.PickPair(&a, &b), -1);

  CGenlElimSearch s;
  for (int i = 0; i < 4; ++i) s.AddEntry(Entry(1, 1, 1, i));
  ASSERT_EQ(s.Prepare(), 4);
  for (int i = 0; i < 50; ++i) {
    ASSERT_GE(s.PickPair(&a, &b), 1);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a >= 0 && a < 4 && b >= 0 && b < 4);
  }

  EXPECT_TRUE(s.Accept(-1.0, 0.0));
  EXPECT_TRUE(s.Accept(std::nan(""), 0.0));
  EXPECT_FALSE(s.Accept(0.0, 0.0));
  EXPECT_FALSE(s.Accept(1.0, -1.0));
  EXPECT_TRUE(s.Accept(0.0, 1.0));    // e^0 = 1 is above every uniform value
  EXPECT_FALSE(s.Accept(1.0, 1e-6));  // e^-1e6 is 0
  EXPECT_EQ(s.GetAcceptedCount(), 3);
  EXPECT_EQ(s.GetRejectedCount(), 3);
}

TEST_F(ElimSearchTest, RunWithoutPrepareFails) {
  CGenlElimSearch s;
  s.AddEntry(Entry(1, 1, 1, 0));
  EXPECT_EQ(s.Run(), -1);
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

// A seeded search gives the same draw, the same best cost and leaves the generator where the
// search has always left it: stored draws and the tests of whole competitions rely on this. The
// figures are those of the search as first written (one generator call per word, every side read
// leaf by leaf); three keys, and two persons with halves.
TEST_F(ElimSearchTest, SeededSearchKeepsItsDrawCostAndGeneratorPosition) {
  struct Case {
    int places, entrants, seeds, keyCount;
    bool twoPersons, halves;
    unsigned seed;
    double bestCost;
    uint64_t layout;
    unsigned next;
  };
  const Case cases[] = {
      {64, 62, 2, 3, false, false, 2, 5.341949462890625, 0xe593b9338080a310u, 585551220u},
      {128, 100, 8, 4, true, true, 7, 20475.430591583252, 0xf927b051b6281130u, 543052487u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.places);
    std::mt19937 rnd(c.seed);
    CElimSearchContext ctx;
    ctx.weights = {1, 10, 100, 1000};
    ctx.keyCount = c.keyCount;
    ctx.twoPersons = c.twoPersons;
    CPRNG::GetInstance()->Seed(&c.seed, sizeof c.seed);
    CGaugedGenlElimSearch s(ctx);
    const auto clubs = static_cast<unsigned>(c.entrants / 5 + 1);
    for (int i = 0; i < c.entrants; ++i) {
      CElimSearchEntry e;
      e.keys = {static_cast<int>(rnd() % 6), static_cast<int>(rnd() % 15),
                static_cast<int>(rnd() % clubs), static_cast<int>(rnd() % 4)};
      e.keys2 = {static_cast<int>(rnd() % 6), static_cast<int>(rnd() % 15),
                 static_cast<int>(rnd() % clubs), static_cast<int>(rnd() % 4)};
      e.seeded = i < c.seeds ? 1 : 0;
      e.half = c.halves ? i % 2 : 0;
      s.AddEntry(e);
    }
    ASSERT_EQ(s.Prepare(), c.places);
    s.Configure(2);
    ASSERT_EQ(s.Run(), 1);
    std::vector<CElimSearchEntry> out;
    s.GetResult(&out);
    uint64_t h = 1469598103934665603u;
    for (const CElimSearchEntry& e : out) {
      for (size_t k = 0; k < 4; ++k) {
        h ^= static_cast<unsigned>(e.keys[k]) + 31u * static_cast<unsigned>(e.keys2[k]);
        h *= 1099511628211u;
      }
      h ^= e.empty;
      h *= 1099511628211u;
    }
    EXPECT_EQ(s.GetBestCost(), c.bestCost);
    EXPECT_EQ(h, c.layout);
    EXPECT_EQ(CPRNG::GetInstance()->NextUInt32(), c.next);
  }
}

}  // namespace
}  // namespace qorn
