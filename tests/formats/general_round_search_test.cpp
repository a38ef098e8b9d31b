// The group distribution search: conflicts, modes, cancel, and the invariants every run keeps
// (fixed cells never move, every player placed once, empty positions stay empty).
#include "formats/general_round_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "foundation/prng.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace qorn {
namespace {

using Cell = CGeneralRoundSearch::CCell;

// Sets only the first person's keys, in the order region, province, club; the flags, the player
// and keys2 keep the defaults of CCell.
Cell Single(int region, int province, int club) {
  Cell cell;
  cell.keys = {region, province, club};
  return cell;
}

// The second person's keys go into keys2, which the pair tests bring into play by setting the
// person count to 2.
Cell Pair(std::array<int32_t, 3> first, std::array<int32_t, 3> second) {
  Cell cell;
  cell.keys = first;
  cell.keys2 = second;
  return cell;
}

// A shared club weighs 100, a province 10 and a region 1, and the weights add up: equal keys give
// 111. For pairs the four person-to-person comparisons are summed, so club 9 held by all four
// persons gives 4 * 100 = 400.
TEST(GeneralRoundSearch, ConflictWeighsRegionProvinceAndClub) {
  CGeneralRoundSearch search;
  struct Case {
    Cell a;
    Cell b;
    // Index of the first key compared: 0 takes all three, 1 starts at the province, 2 leaves the
    // club alone.
    int keyStart;
    int persons;
    int expected;
  };
  const Case cases[] = {
      {Single(1, 2, 3), Single(4, 5, 3), 0, 1, 100},
      {Single(1, 2, 3), Single(4, 2, 6), 0, 1, 10},
      {Single(1, 2, 3), Single(1, 5, 6), 0, 1, 1},
      {Single(1, 2, 3), Single(1, 2, 3), 0, 1, 111},
      {Single(1, 2, 3), Single(4, 5, 6), 0, 1, 0},
      // A regional database leaves the region out.
      {Single(1, 2, 3), Single(1, 5, 6), 1, 1, 0},
      {Single(1, 2, 3), Single(1, 2, 3), 1, 1, 110},
      {Single(1, 2, 3), Single(1, 2, 3), 2, 1, 100},
      // Pairs: every person of one against every person of the other.
      {Pair({1, 2, 3}, {4, 5, 9}), Pair({7, 8, 6}, {10, 11, 9}), 0, 2, 100},
      {Pair({1, 2, 9}, {4, 5, 9}), Pair({7, 8, 9}, {10, 11, 9}), 0, 2, 400},
      {Pair({1, 2, 3}, {4, 5, 6}), Pair({7, 8, 9}, {10, 11, 12}), 0, 2, 0},
  };
  // One search serves all cases and keeps its settings between them, so each case sets both before
  // it scores.
  for (const Case& c : cases) {
    ASSERT_TRUE(search.SetKeyStart(c.keyStart));
    ASSERT_TRUE(search.SetPersonCount(c.persons));
    EXPECT_EQ(search.Conflict(c.a, c.b), c.expected)
        << "key start " << c.keyStart << ", persons " << c.persons << ", expected " << c.expected;
    // The score must not depend on which cell comes first.
    EXPECT_EQ(search.Conflict(c.b, c.a), c.expected);
  }
  // All three keys match, so the 0 can only come from the empty flag.
  Cell empty = Single(1, 2, 3);
  empty.empty = 1;
  EXPECT_EQ(search.Conflict(empty, Single(1, 2, 3)), 0);
  EXPECT_FALSE(search.SetKeyStart(3));
  EXPECT_FALSE(search.SetKeyStart(-1));
  EXPECT_FALSE(search.SetPersonCount(3));
  // Refused values leave the last accepted one in force, here the 0 of the final case.
  EXPECT_EQ(search.GetKeyStart(), 0);
}

TEST(GeneralRoundSearch, InitAcceptsTwoTo512GroupsOfThreeToTwelve) {
  CGeneralRoundSearch search;
  // The four refused sizes lie just outside the limits: 1 and 513 groups, 13 and 2 positions.
  // After them there is still no cell to hand out.
  EXPECT_EQ(search.Init(1, 4), 0);
  EXPECT_EQ(search.Init(4, 13), 0);
  EXPECT_EQ(search.Init(513, 4), 0);
  EXPECT_EQ(search.Init(4, 2), 0);
  EXPECT_EQ(search.GetCell(0, 0), nullptr);
  EXPECT_EQ(search.Run(), -1);  // no matrix
  ASSERT_EQ(search.Init(512, 12), 1);
  EXPECT_NE(search.GetCell(511, 11), nullptr);
  EXPECT_EQ(search.GetCell(512, 0), nullptr);
  EXPECT_EQ(search.GetCell(0, 12), nullptr);
  EXPECT_EQ(search.GetCell(-1, 0), nullptr);
  // A second Init replaces the larger matrix, so row 2, valid a moment ago, is now out of range.
  ASSERT_EQ(search.Init(2, 3), 1);
  EXPECT_EQ(search.GetGroupCount(), 2);
  EXPECT_EQ(search.GetCell(2, 0), nullptr);
  // A matrix exists by now, so the -1 below is not the missing-matrix case tested above.
  search.SetMode(3);
  EXPECT_EQ(search.Run(), -1);
}

// A layout of groups x positions whose players come from `clubs` clubs; positions 0 and 1 are
// fixed heads, and the last `shortGroups` groups have their last position empty.
class SearchLayout {
 public:
  // The keys derive from next, which counts players and not cells. With 9 clubs, player 8 gets
  // region 8 % 5 = 3, province 100 + 8 % 7 = 101 and club 1008. An empty cell carries the keys of
  // the player that follows but does not use up the number.
  SearchLayout(int groups, int positions, int clubs, int shortGroups = 0)
      : groups_(groups), positions_(positions) {
    int next = 0;
    for (int r = 0; r < groups; ++r) {
      for (int c = 0; c < positions; ++c) {
        // With 16 groups of 5 and 5 short groups, rows 11 to 15 lack position 4, which leaves 75
        // players.
        const bool empty = r >= groups - shortGroups && c == positions - 1;
        CMember* member = nullptr;
        if (!empty) {
          member = new CMember(1);
          member->SetUniqueId(1000 + next);
          members_.push_back(member);
        }
        Cell cell = Single(next % 5, 100 + next % 7, 1000 + next % clubs);
        cell.empty = empty ? 1 : 0;
        cell.fixed = c < 2 ? 1 : 0;
        cell.player = member;
        cells_.push_back(cell);
        if (!empty) ++next;
      }
    }
  }
  // The layout holds its members as raw pointers and gives them up here through CMemberRef. The
  // tests declare the layout before the search, so the search, whose cells refer to these members,
  // is destroyed first.
  ~SearchLayout() {
    for (CMember* m : members_) CMemberRef::Adopt(m).Reset();
  }

  // Copies the cells and leaves the layout untouched, so it can fill several searches and still
  // serve as the picture from before the run. It returns void because ASSERT_EQ needs that; a
  // failure there leaves only this function.
  void Fill(CGeneralRoundSearch& search) const {
    ASSERT_EQ(search.Init(groups_, positions_), 1);
    for (int r = 0; r < groups_; ++r) {
      for (int c = 0; c < positions_; ++c) *search.GetCell(r, c) = At(r, c);
    }
  }
  const Cell& At(int r, int c) const { return cells_[static_cast<size_t>(r * positions_ + c)]; }
  size_t PlayerCount() const { return members_.size(); }

 private:
  int groups_;
  int positions_;
  std::vector<Cell> cells_;
  std::vector<CMember*> members_;
};

// The players of the matrix by (row, column).
std::vector<const CMember*> Arrangement(const CGeneralRoundSearch& search) {
  // Row by row, so two results are equal only when each position holds the same member in both.
  std::vector<const CMember*> out;
  for (int r = 0; r < search.GetGroupCount(); ++r) {
    for (int c = 0; c < search.GetPositionCount(); ++c) out.push_back(search.GetCell(r, c)->player);
  }
  return out;
}

// Compares the matrix after a run with the layout that filled it, then rebuilds each row total
// independently. Passing kModeByPosition suits only layouts where moves within a column exist,
// because the fallback to free moves may change a player's column.
void ExpectInvariants(const CGeneralRoundSearch& search, const SearchLayout& layout, int mode) {
  // A failed insert shows a player placed twice; the size check at the end shows that none was
  // lost.
  std::set<const CMember*> seen;
  for (int r = 0; r < search.GetGroupCount(); ++r) {
    int rowTotal = 0;
    for (int c = 0; c < search.GetPositionCount(); ++c) {
      const Cell* cell = search.GetCell(r, c);
      const Cell& before = layout.At(r, c);
      // Fixed and empty cells stay where they were.
      if (before.fixed != 0 || before.empty != 0) {
        EXPECT_EQ(cell->player, before.player) << r << "," << c;
        EXPECT_EQ(cell->empty, before.empty);
      }
      EXPECT_EQ(cell->fixed, before.fixed) << "a free cell went to a fixed position";
      EXPECT_EQ(cell->empty, before.empty) << "a player went to an empty position";
      if (cell->empty == 0) {
        EXPECT_TRUE(seen.insert(cell->player).second) << "placed twice";
      }
      if (mode == CGeneralRoundSearch::kModeByPosition && cell->empty == 0) {
        // By position, a player keeps its column.
        bool sameColumn = false;
        // The player may have come from any row, so the whole original column is searched.
        for (int rr = 0; rr < search.GetGroupCount(); ++rr) {
          sameColumn = sameColumn || layout.At(rr, c).player == cell->player;
        }
        EXPECT_TRUE(sameColumn);
      }
      // Starting at c + 1 counts each pair of a row once.
      for (int d = c + 1; d < search.GetPositionCount(); ++d) {
        const Cell* other = search.GetCell(r, d);
        // Two fixed cells are left out, as in the search's own totals; counting them would make
        // the sums differ whenever two heads share a key.
        if (cell->fixed == 0 || other->fixed == 0) rowTotal += search.Conflict(*cell, *other);
      }
    }
    EXPECT_EQ(search.GetRowTotal(r), rowTotal);
  }
  EXPECT_EQ(seen.size(), layout.PlayerCount());
}

TEST(GeneralRoundSearch, EveryModeKeepsFixedAndEmptyCellsAndPlacesEveryPlayerOnce) {
  const SearchLayout layout(16, 5, 9, 5);
  for (int mode : {CGeneralRoundSearch::kModeFree, CGeneralRoundSearch::kModeByPosition}) {
    for (bool fast : {false, true}) {
      // Each of the four combinations gets a new search with the same seed and the same starting
      // layout.
      CGeneralRoundSearch search;
      search.SetSeed(7);
      layout.Fill(search);
      search.SetMode(mode);
      search.SetFastMode(fast);
      ASSERT_EQ(search.Run(), 1) << "mode " << mode << (fast ? " fast" : "");
      ExpectInvariants(search, layout, mode);
      // The matrix must end up holding the best arrangement found, not merely the last one tried.
      EXPECT_EQ(search.GetTotal(), search.GetBestTotal());
    }
  }
}

TEST(GeneralRoundSearch, FindsAConflictFreeSpreadWhenOneExists) {
  // 8 groups of 4, 8 clubs of 4 players each; the heads are of different clubs in each group.
  CGeneralRoundSearch search;
  search.SetSeed(11);
  ASSERT_EQ(search.Init(8, 4), 1);
  // Region and province are 0 in every cell, so with them counted no arrangement could score 0.
  search.SetKeyStart(2);  // clubs only
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 4; ++c) {
      Cell* cell = search.GetCell(r, c);
      // Heads: clubs r and (r + 1) mod 8; the rest dealt so that groups start with clashes.
      const int club = c == 0 ? r : c == 1 ? (r + 1) % 8 : (r + (c == 2 ? 0 : 1)) % 8;
      *cell = Single(0, 0, club);
      cell->fixed = c < 2 ? 1 : 0;
    }
  }
  // Group r starts with clubs r, r + 1, r, r + 1 (mod 8). Each free player meets one head of its
  // own club, which makes 2 * 100 per group.
  ASSERT_EQ(search.RecomputeTotals(), 8 * 200);
  ASSERT_EQ(search.Run(), 1);
  EXPECT_EQ(search.GetBestTotal(), 0);
  // Scoring the cells afresh proves that the matrix itself is free of conflicts, not just the
  // recorded best.
  EXPECT_EQ(search.RecomputeTotals(), 0);
}

TEST(GeneralRoundSearch, ModeNoneKeepsTheDealtArrangementAndScoresIt) {
  const SearchLayout layout(6, 4, 3);
  CGeneralRoundSearch search;
  layout.Fill(search);
  // Cells were written directly through GetCell, so the starting score is computed here for
  // comparison with the run's result.
  const int before = search.RecomputeTotals();
  const std::vector<const CMember*> dealt = Arrangement(search);
  search.SetMode(CGeneralRoundSearch::kModeNone);
  ASSERT_EQ(search.Run(), 1);
  EXPECT_EQ(Arrangement(search), dealt);
  EXPECT_EQ(search.GetBestTotal(), before);
  EXPECT_EQ(search.GetAttemptCount(), 0);
}

TEST(GeneralRoundSearch, NothingMovesWhenNoTwoGroupsHaveAFreeCell) {
  CGeneralRoundSearch search;
  ASSERT_EQ(search.Init(3, 3), 1);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      *search.GetCell(r, c) = Single(r * 3 + c, 100 + r * 3 + c, 5);  // one club everywhere
      // Only position 2 of row 0 is free, so there is no second group to exchange with. Run still
      // succeeds and scores what it was given.
      search.GetCell(r, c)->fixed = r == 0 && c == 2 ? 0 : 1;
    }
  }
  ASSERT_EQ(search.Run(), 1);
  EXPECT_EQ(search.GetAttemptCount(), 0);
  EXPECT_EQ(search.GetBestTotal(), 200);  // the free cell of row 0 meets its two heads
}

// The heads of each row share club 7 and no other keys match. If fixed pairs counted, the two rows
// would score 200 instead of 0.
TEST(GeneralRoundSearch, TwoFixedHeadsOfOneClubDoNotCount) {
  CGeneralRoundSearch search;
  ASSERT_EQ(search.Init(2, 3), 1);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      *search.GetCell(r, c) = Single(r * 10 + c, r * 10 + c, c < 2 ? 7 : 100 + r);
      search.GetCell(r, c)->fixed = c < 2 ? 1 : 0;
    }
  }
  EXPECT_EQ(search.RecomputeTotals(), 0);
  search.SetMode(CGeneralRoundSearch::kModeNone);
  ASSERT_EQ(search.Run(), 1);
  EXPECT_EQ(search.GetBestTotal(), 0);
}

struct CancelProbe {
  int calls = 0;
  // Handed back to the search by the callback: 2 ends the run, while the progress test further
  // down returns 0 to let it go on.
  int answer = 2;
};

// The user pointer is the one given to SetProgressCallback, so the probe must outlive the run.
int CancelAtFirst(void* user, int /*value*/, int range) {
  auto* probe = static_cast<CancelProbe*>(user);
  EXPECT_EQ(range, 100);
  ++probe->calls;
  return probe->answer;
}

TEST(GeneralRoundSearch, ACancelEndsTheRunWithTheBestArrangementInTheMatrix) {
  const SearchLayout layout(20, 6, 4, 3);
  CGeneralRoundSearch search;
  search.SetSeed(3);
  layout.Fill(search);
  CancelProbe probe;
  search.SetProgressCallback(CancelAtFirst, &probe);
  // A cancelled run returns 0, distinct from the 1 of a finished run and the -1 of a refused one.
  EXPECT_EQ(search.Run(), 0);
  EXPECT_TRUE(search.WasCancelled());
  EXPECT_GE(probe.calls, 1);
  // Far fewer attempts than one stage: the first report cancelled.
  EXPECT_LT(search.GetAttemptCount(), 6 * 200 * 20);
  ExpectInvariants(search, layout, CGeneralRoundSearch::kModeFree);
  // Even when stopped early, the matrix must match the best score.
  EXPECT_EQ(search.GetTotal(), search.GetBestTotal());
}

TEST(GeneralRoundSearch, ProgressRunsThroughTheStagesToOneHundred) {
  // With two clubs dealt in turn, the heads of each group cover both, so its one free player
  // always meets a clubmate. Counting clubs only, the total stays at 4 * 100 whatever moves are
  // made, and progress must reach 100 without a conflict-free result.
  const SearchLayout layout(4, 3, 2);
  CGeneralRoundSearch search;
  search.SetSeed(5);
  layout.Fill(search);
  search.SetKeyStart(2);
  std::vector<int> values;
  search.SetProgressCallback(
      [](void* user, int value, int) {
        static_cast<std::vector<int>*>(user)->push_back(value);
        return 0;
      },
      &values);
  ASSERT_EQ(search.Run(), 1);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 100);
  // Equal neighbours are allowed; a report may repeat a value but never go back.
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i - 1], values[i]);
}

TEST(GeneralRoundSearch, ByPositionFallsBackToFreeMovesWhenNoColumnMatches) {
  // Row 0 can only give its position 2, row 1 only its position 0: no move by position exists.
  // The free player of row 0 meets its head's club; only a free move mends it.
  CGeneralRoundSearch search;
  search.SetSeed(9);
  ASSERT_EQ(search.Init(2, 3), 1);
  for (int c = 0; c < 3; ++c) {
    *search.GetCell(0, c) = Single(0, 0, c < 2 ? 50 + c : 51);
    search.GetCell(0, c)->fixed = c < 2 ? 1 : 0;
  }
  *search.GetCell(1, 0) = Single(0, 0, 7);
  // Emptying positions 1 and 2 leaves position 0 as the only one row 1 can give.
  search.GetCell(1, 1)->empty = 1;
  search.GetCell(1, 2)->empty = 1;
  search.SetKeyStart(2);
  // Row 0 holds clubs 50, 51 and 51, so the free player clashes with the second head; row 1 has a
  // single player and scores nothing.
  EXPECT_EQ(search.RecomputeTotals(), 100);
  search.SetMode(CGeneralRoundSearch::kModeByPosition);
  ASSERT_EQ(search.Run(), 1);
  // The exchange puts club 7 beside 50 and 51 and leaves 51 alone in row 1, so both rows score 0.
  EXPECT_EQ(search.GetBestTotal(), 0);
  EXPECT_EQ(search.GetCell(0, 2)->keys[2], 7);
  EXPECT_EQ(search.GetCell(1, 0)->keys[2], 51);
  EXPECT_EQ(search.GetCell(1, 1)->empty, 1);
}

TEST(GeneralRoundSearch, IsRepeatableForASeedOfTheProcessGenerator) {
  // Shared by all runs because arrangements are compared by member pointer; a new layout for each
  // run would make even equal results differ.
  const SearchLayout layout(8, 5, 6, 2);
  auto runOnce = [&layout](const char* seed) {
    // The search gets no SetSeed call of its own, so its random choices must follow from the
    // process generator seeded here.
    CPRNG::GetInstance()->Seed(seed, static_cast<int>(strlen(seed)));
    CGeneralRoundSearch search;
    layout.Fill(search);
    EXPECT_EQ(search.Run(), 1);
    return std::make_pair(Arrangement(search), search.GetAcceptedCount());
  };
  const auto first = runOnce("distribution");
  EXPECT_EQ(runOnce("distribution"), first);
  EXPECT_NE(runOnce("another seed"), first);
  // Drops the seeded generator so that its state does not carry over into later tests.
  CPRNG::DestroyInstance();
}

TEST(GeneralRoundSearch, PairsAreComparedPersonByPerson) {
  CGeneralRoundSearch search;
  search.SetSeed(1);
  ASSERT_EQ(search.SetPersonCount(2), true);
  search.SetKeyStart(2);
  ASSERT_EQ(search.Init(2, 3), 1);
  // Each row holds a head pair and a free pair; the free pair of row 0 shares its second person's
  // club with the head of row 0, the free pair of row 1 with the head of row 1, crosswise not.
  *search.GetCell(0, 0) = Pair({0, 0, 1}, {0, 0, 2});
  *search.GetCell(0, 1) = Pair({0, 0, 3}, {0, 0, 4});
  *search.GetCell(0, 2) = Pair({0, 0, 9}, {0, 0, 2});
  *search.GetCell(1, 0) = Pair({0, 0, 5}, {0, 0, 6});
  *search.GetCell(1, 1) = Pair({0, 0, 7}, {0, 0, 8});
  *search.GetCell(1, 2) = Pair({0, 0, 10}, {0, 0, 6});
  for (int r = 0; r < 2; ++r) {
    search.GetCell(r, 0)->fixed = 1;
    search.GetCell(r, 1)->fixed = 1;
  }
  // In row 0 the second persons of the free pair and the first head share club 2, in row 1 club 6:
  // 100 each.
  EXPECT_EQ(search.RecomputeTotals(), 200);
  ASSERT_EQ(search.Run(), 1);
  EXPECT_EQ(search.GetBestTotal(), 0);
  // The two free pairs are the only cells that can move, so reaching 0 means they changed rows and
  // club 10 now stands in row 0.
  EXPECT_EQ(search.GetCell(0, 2)->keys[2], 10);
}

}  // namespace
}  // namespace qorn
