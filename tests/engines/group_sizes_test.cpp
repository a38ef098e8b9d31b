/*
 * Pins the integer arithmetic that spreads entrants over groups, lists the mixes of two
 * neighbouring group sizes, puts seeds into bracket slots and walks entries back and forth across
 * groups. Table rows pair an input with its expected output, and many results start from odd
 * values so that a call which should replace them, or leave them alone, is caught. Two functions
 * that list the same mixes are checked against each other, and the choice object at the end offers
 * such a list as rows.
 */
#include "engines/group_sizes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace qorn {
namespace {

using Compositions = std::vector<CGroupComposition>;

TEST(GroupSizes, SplitIntoGroups) {
  struct Case {
    // n entrants, wanted size g. In every row count * size - reduced gives n back, refused rows
    // included: 10 is 3 * 4 - 2, and 5 with size 3 is 1 * 4 + 1. A split works when reduced lies
    // from 0 to count, as each group can lose at most one place.
    int n, g;
    bool ok;
    int count, reduced, size;
  };
  const Case cases[] = {
      {9, 4, true, 3, 0, 3},    // every group short: three groups of 3
      {10, 4, true, 3, 2, 4},   // 4 + 3 + 3
      {11, 3, true, 3, 1, 4},   // 3 + 4 + 4
      {12, 4, true, 3, 0, 4},   // three groups of 4
      {12, 5, true, 3, 0, 4},   // all short: three groups of 4
      {12, 3, true, 4, 0, 3},   // four groups of 3
      {4, 3, true, 1, 0, 4},    // one group of 4
      {5, 4, false, 2, 3, 4},   // 2 groups cannot lose 3 places
      {5, 3, false, 1, -1, 4},  // 5 is neither 3s nor 4s
      {2, 3, false, 0, -2, 4}, {0, 4, true, 0, 0, 3},
  };
  for (const Case& c : cases) {
    int count = -9, reduced = -9, size = -9;
    EXPECT_EQ(SplitIntoGroups(c.n, c.g, &count, &reduced, &size), c.ok) << c.n << "/" << c.g;
    EXPECT_EQ(std::tie(count, reduced, size), std::tie(c.count, c.reduced, c.size))
        << c.n << "/" << c.g;
  }
  // Sizes below 3 and negative counts set nothing.
  for (const auto& [n, g] : {std::pair{10, 2}, {10, 0}, {10, -4}, {-1, 4}, {INT_MIN, 3}}) {
    int count = -9, reduced = -9, size = -9;
    EXPECT_FALSE(SplitIntoGroups(n, g, &count, &reduced, &size)) << n << "/" << g;
    EXPECT_EQ(std::tie(count, reduced, size), std::make_tuple(-9, -9, -9));
  }
  int count = 0, reduced = 0, size = 0;
  // Four times the expected count, 536870912, is 2147483648, one more than an int holds, so the
  // missing place cannot be found with plain int products.
  EXPECT_TRUE(SplitIntoGroups(INT_MAX, 4, &count, &reduced, &size));
  EXPECT_EQ(count, INT_MAX / 4 + 1);
}

TEST(GroupSizes, SplitCeilAndFloor) {
  int count = 0, other = 0;
  SplitCeil(10, 4, &count, &other);
  EXPECT_EQ(std::tie(count, other), std::make_tuple(3, 2));
  SplitCeil(12, 4, &count, &other);
  EXPECT_EQ(std::tie(count, other), std::make_tuple(3, 0));
  SplitCeil(10, 0, &count, &other);  // no division by zero
  EXPECT_EQ(std::tie(count, other), std::make_tuple(0, 0));
  // Rounding down, 11 makes three groups of 3 with 2 entrants left over. Two groups grow to 4, and
  // the second value is the 1 place missing from three groups of 4.
  EXPECT_EQ(SplitFloor(11, 3, &count, &other), 1);
  EXPECT_EQ(std::tie(count, other), std::make_tuple(3, 1));
  EXPECT_EQ(SplitFloor(12, 3, &count, &other), 0);
  EXPECT_EQ(std::tie(count, other), std::make_tuple(4, 0));
  EXPECT_EQ(SplitFloor(7, 0, &count, &other), 0);
  EXPECT_EQ(SplitFloor(-7, 3, &count, &other), 0);
}

TEST(GroupSizes, FindMaxGroupEntrants) {
  EXPECT_EQ(FindMaxGroupEntrants(4, 2, 0), 10);  // at 9, three groups of 3 leave 3 others
  EXPECT_EQ(FindMaxGroupEntrants(6, 2, 0), 20);
  // Groups of 3 with 3 admitted directly: 8 would leave 5 to split into 3s and 4s.
  EXPECT_EQ(FindMaxGroupEntrants(3, 1, 3), 9);
  EXPECT_EQ(FindMaxGroupEntrants(4, 201, 0), -1);
  EXPECT_EQ(FindMaxGroupEntrants(4, 4, 0), -1);  // everyone qualifies: nobody is left over
  EXPECT_EQ(FindMaxGroupEntrants(2, 1, 0), -1);  // groups of 2 do not split
  // Bad arguments get the same -1 as inputs without an answer, so a caller cannot tell the two
  // apart. The INT_MIN and INT_MAX rows could overflow if sums or products were formed before a
  // range check.
  for (const auto& [g, q, d] : {std::tuple{0, 1, 0},
                                {-3, 1, 0},
                                {4, -1, 0},
                                {4, 1, -1},
                                {4, 1, INT_MIN},
                                {4, 1, INT_MAX},
                                {INT_MAX, 1, 0},
                                {4, INT_MIN, 0}}) {
    EXPECT_EQ(FindMaxGroupEntrants(g, q, d), -1) << g << " " << q << " " << d;
  }
}

TEST(GroupSizes, CompositionsFromBothFunctions) {
  struct Case {
    // Each expected pair is {groups of b, groups of b - 1}, starting with the most groups of b.
    // The next pair trades b - 1 larger groups for b smaller ones, which seat the same number: for
    // 20 and 4, {5, 0} becomes {2, 4}, and 2 * 4 + 4 * 3 is 20.
    int n, b;
    Compositions expected;
  };
  const Case cases[] = {
      {12, 4, {{3, 0}, {0, 4}}}, {12, 10, {}},
      {12, 13, {{0, 1}}},        {20, 4, {{5, 0}, {2, 4}}},
      {21, 4, {{3, 3}, {0, 7}}}, {100, 5, {{20, 0}, {16, 5}, {12, 10}, {8, 15}, {4, 20}, {0, 25}}},
  };
  for (const Case& c : cases) {
    // The {9, 9} entry must be gone afterwards. For 12 and 10 no mix exists, and the right answer
    // is an emptied list with a true return.
    Compositions counted{{9, 9}}, listed{{9, 9}};
    EXPECT_TRUE(CountGroupCompositions(c.n, c.b, &counted)) << c.n << "/" << c.b;
    EXPECT_TRUE(ListGroupCompositions(c.n, c.b, &listed)) << c.n << "/" << c.b;
    EXPECT_EQ(counted, c.expected) << c.n << "/" << c.b;
    EXPECT_EQ(listed, c.expected) << c.n << "/" << c.b;
  }
  // Both functions agree over a wide range, larger sizes too.
  for (int n = 3; n <= 400; n += 7) {
    for (int b = 3; b <= 40; ++b) {
      Compositions counted, listed;
      ASSERT_TRUE(CountGroupCompositions(n, b, &counted));
      ASSERT_TRUE(ListGroupCompositions(n, b, &listed));
      ASSERT_EQ(counted, listed) << n << "/" << b;
    }
  }
}

TEST(GroupSizes, CompositionsRefuseBadSizes) {
  for (const auto& [n, b] : {std::pair{12, 2},
                             {2, 4},
                             {0, 4},
                             {-12, 4},
                             {12, -4},
                             {INT_MIN, 3},
                             {INT_MAX, 3},
                             {kMaxCompositionEntrants + 1, 4}}) {
    // A refusal empties the list too, so the entry has to be put back before the second call.
    Compositions list{{1, 1}};
    EXPECT_FALSE(CountGroupCompositions(n, b, &list)) << n << "/" << b;
    EXPECT_TRUE(list.empty());
    list = {{1, 1}};
    EXPECT_FALSE(ListGroupCompositions(n, b, &list)) << n << "/" << b;
    EXPECT_TRUE(list.empty());
  }
  EXPECT_FALSE(CheckGroupSizes(3, 2));
  EXPECT_TRUE(CheckGroupSizes(3, 3));
  // The largest accepted count and a huge group size work without overflow.
  Compositions counted, listed;
  EXPECT_TRUE(CountGroupCompositions(kMaxCompositionEntrants, 3, &counted));
  EXPECT_TRUE(ListGroupCompositions(kMaxCompositionEntrants, 3, &listed));
  EXPECT_EQ(counted, listed);
  // 100 entrants cannot fill a group of INT_MAX or one less, so the answer is true with an empty
  // list, and the entries from the call above must be cleared.
  EXPECT_TRUE(ListGroupCompositions(100, INT_MAX, &listed));
  EXPECT_TRUE(listed.empty());
  EXPECT_TRUE(CountGroupCompositions(100, INT_MAX, &counted));
  EXPECT_TRUE(counted.empty());
  EXPECT_FALSE(CountGroupCompositions(12, 4, nullptr));
}

TEST(GroupSizes, SelfTestPasses) { EXPECT_EQ(TestGroupCompositions(), 1); }

TEST(GroupSizes, SeedSlots) {
  // In a bracket of 2^3 slots, seed 0 stands in slot 0 with seed 7 beside it in slot 1, while seed
  // 1 stands at the far end in slot 7. Seeds 0 and 3 share the lower half, 1 and 2 the upper, so
  // the two top seeds can meet only in the final.
  const int expected[] = {0, 7, 4, 3, 2, 5, 6, 1};
  for (int a = 0; a < 8; ++a) EXPECT_EQ(GetSeedSlot(a, 3), expected[a]) << a;
  for (int L = 1; L <= 10; ++L) {
    const int size = 1 << L;
    std::vector<int> seen(static_cast<size_t>(size), 0);
    for (int s = 0; s < size; ++s) {
      const int slot = GetSeedSlot(s, L);
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, size);
      ++seen[static_cast<size_t>(slot)];
      // Seed s meets seed size-1-s in the first round.
      EXPECT_EQ(slot / 2, GetSeedSlot(size - 1 - s, L) / 2) << L << " " << s;
    }
    for (int v : seen) EXPECT_EQ(v, 1);
  }
  EXPECT_EQ(GetSeedSlot(1, 30), (1 << 30) - 1);
  EXPECT_EQ(GetSeedSlot((1 << 30) - 1, 30) / 2, 0);
  // -1 reports an exponent outside 1 to 30, and -2 a seed outside 0 to 2^L - 1.
  EXPECT_EQ(GetSeedSlot(0, 0), -1);
  EXPECT_EQ(GetSeedSlot(0, 31), -1);
  EXPECT_EQ(GetSeedSlot(0, -1), -1);
  EXPECT_EQ(GetSeedSlot(8, 3), -2);
  EXPECT_EQ(GetSeedSlot(-1, 3), -2);
  EXPECT_EQ(GetSeedSlot(1 << 30, 30), -2);
}

TEST(GroupSizes, SerpentineWalk) {
  // 3 groups of 4, 2 places missing: entries 0..9.
  const int expectedColumns[] = {0, 1, 2, 2, 1, 0, 0, 1, 2};
  int row = -1, column = -1;
  // The walk turns at the end of each row: entries 0 to 2 run left to right, 3 to 5 right to left,
  // 6 to 8 left to right. Entry 3 is therefore on row 1 in column 2.
  for (int a = 0; a < 9; ++a) {
    ASSERT_TRUE(SerpentineCell(a, 3, 4, 2, false, &row, &column));
    EXPECT_EQ(row, a / 3);
    EXPECT_EQ(column, expectedColumns[a]) << a;
  }
  // Row 3 holds 12 - 9 - 2 = 1 entry. The flag picks the side from which a short last row is
  // filled: false puts the entry in the last column, true in the first.
  ASSERT_TRUE(SerpentineCell(9, 3, 4, 2, false, &row, &column));
  EXPECT_EQ(std::tie(row, column), std::make_tuple(3, 2));
  ASSERT_TRUE(SerpentineCell(9, 3, 4, 2, true, &row, &column));
  EXPECT_EQ(std::tie(row, column), std::make_tuple(3, 0));
  EXPECT_FALSE(SerpentineCell(10, 3, 4, 2, false, &row, &column));

  // Even last row: 3 groups of 3, 2 missing; entry 6 is alone on row 2.
  ASSERT_TRUE(SerpentineCell(6, 3, 3, 2, false, &row, &column));
  EXPECT_EQ(std::tie(row, column), std::make_tuple(2, 2));
  ASSERT_TRUE(SerpentineCell(6, 3, 3, 2, true, &row, &column));
  EXPECT_EQ(std::tie(row, column), std::make_tuple(2, 0));

  // As many missing places as groups: the last row is dropped.
  EXPECT_TRUE(SerpentineCell(8, 3, 4, 3, false, &row, &column));
  EXPECT_EQ(std::tie(row, column), std::make_tuple(2, 2));
  EXPECT_FALSE(SerpentineCell(9, 3, 4, 3, false, &row, &column));

  // The values are entry, columns, rows and missing places. Missing must lie from 0 to the column
  // count; with a single row and all its places missing, as in {0, 3, 1, 3}, no entry is left to
  // place.
  for (const auto& [a, b, c, e] :
       std::vector<std::tuple<int, int, int, int>>{{-1, 3, 4, 0},
                                                   {0, 3, 4, 4},
                                                   {0, 3, 4, -1},
                                                   {0, 0, 4, 0},
                                                   {0, -3, 4, 0},
                                                   {0, 3, 0, 0},
                                                   {0, 3, 1, 3},
                                                   {0, 3, INT_MIN, 3},
                                                   {INT_MAX, 3, 4, 0},
                                                   {0, INT_MAX, 1, INT_MAX}}) {
    EXPECT_FALSE(SerpentineCell(a, b, c, e, false, &row, &column))
        << a << " " << b << " " << c << " " << e;
  }
  EXPECT_TRUE(SerpentineCell(INT_MAX - 1, INT_MAX, INT_MAX, 0, false, &row, &column));
  EXPECT_EQ(std::tie(row, column), std::make_tuple(0, INT_MAX - 1));
}

TEST(GroupSizes, FlexibleGroupsChoice) {
  CFlexRoundsChoice choice;
  EXPECT_EQ(choice.GetGroupSize(), 4);
  choice.SetEntrantCount(24);
  // The total set beforehand decides which row is selected at first: 7 groups is row 1, {3, 4}.
  choice.SetChosenTotal(7);
  ASSERT_TRUE(choice.PrepareCompositions());
  EXPECT_EQ(choice.GetCompositions(), (Compositions{{6, 0}, {3, 4}, {0, 8}}));
  EXPECT_EQ(choice.GetColumnTitles(),
            (std::vector<std::string>{"ID", "Gir.4", "Gir.3", "Totali", "Dettagli"}));
  EXPECT_EQ(choice.GetRowTexts(1),
            (std::vector<std::string>{"2", "3", "4", "7", "3x4 + 4x3 = 24"}));
  EXPECT_TRUE(choice.GetRowTexts(3).empty());
  EXPECT_EQ(choice.GetInitialSelection(), 1);

  std::string message;
  EXPECT_EQ(choice.Accept(-1, &message), 0);
  EXPECT_EQ(message, "Nessun elemento selezionato");
  EXPECT_EQ(choice.Accept(3, &message), 0);
  EXPECT_EQ(message, "Errore interno");
  EXPECT_EQ(choice.GetChosenTotal(), 7);
  EXPECT_EQ(choice.Accept(2, &message), 1);
  EXPECT_EQ(choice.GetChosenTotal(), 8);

  // Computed once: later changes of the sizes do not recompute.
  choice.SetEntrantCount(5);
  // Five entrants fit no mix of 4s and 3s, so the true return and the three rows can come only
  // from the first computation.
  EXPECT_TRUE(choice.PrepareCompositions());
  EXPECT_EQ(choice.GetCompositions().size(), 3u);

  // No composition at all, or refused sizes: nothing to offer.
  CFlexRoundsChoice none;
  none.SetGroupSize(10);
  none.SetEntrantCount(12);
  // An empty list counts as failure here, although CountGroupCompositions returns true for the
  // same 12 and 10.
  EXPECT_FALSE(none.PrepareCompositions());
  EXPECT_EQ(none.GetInitialSelection(), -1);
  CFlexRoundsChoice refused;
  refused.SetEntrantCount(12);
  refused.SetGroupSize(2);
  EXPECT_FALSE(refused.PrepareCompositions());
}

}  // namespace
}  // namespace qorn
