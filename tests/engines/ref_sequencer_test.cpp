/*
 * Checks how referees are assigned to the matches of groups of 4 and 5 so that nobody referees
 * twice in a row or while playing. SequenceReferees edits the list in place and returns 0 when
 * nothing had to change, 1 when it assigned anew and -1 on an error, with the list left as it was.
 * The solver underneath is also used directly, in the order Init, SetMatch for each match, then
 * Solve.
 */
#include "engines/ref_sequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorn {
namespace {

using Matches = std::vector<CRefSequenceMatch>;

std::vector<int> Referees(const Matches& matches) {
  std::vector<int> out;
  for (const auto& m : matches) out.push_back(m.referee);
  return out;
}

// The fixed orders of groups of 4 and 5 never give one referee two matches in a row.
TEST(RefSequencer, FixedOrdersKeepTheirReferees) {
  // Each match is {a, b, referee}, given as positions counted from 0.
  Matches four = {{0, 2, 3}, {1, 3, 2}, {0, 1, 3}, {2, 3, 1}, {3, 0, 2}, {2, 1, 0}};
  Matches five = {{1, 4, 0}, {2, 3, 1}, {4, 0, 2}, {3, 1, 4}, {0, 2, 1},
                  {3, 4, 2}, {1, 0, 3}, {2, 4, 1}, {0, 3, 4}, {1, 2, 3}};
  std::string error;
  EXPECT_EQ(SequenceReferees(4, four, &error), 0);
  EXPECT_EQ(Referees(four), (std::vector<int>{3, 2, 3, 1, 2, 0}));
  EXPECT_EQ(SequenceReferees(5, five, &error), 0);

  // Solving them anyway gives the same referees back.
  for (const auto& [n, matches] : {std::pair{4, four}, std::pair{5, five}}) {
    // SequenceReferees returned 0 for these orders, so the solver is run directly here to show
    // that it keeps suitable referees it is given.
    CRefSequencer seq;
    ASSERT_TRUE(seq.Init(n));
    for (size_t k = 0; k < matches.size(); ++k) {
      ASSERT_TRUE(
          seq.SetMatch(static_cast<int>(k), matches[k].a, matches[k].b, matches[k].referee));
    }
    ASSERT_TRUE(seq.Solve());
    EXPECT_EQ(seq.GetBestSequence(), Referees(matches));
  }
  EXPECT_TRUE(error.empty());
}

TEST(RefSequencer, ReorderedGroupChangesOnlyTheRepeatedReferee) {
  Matches m = {{0, 2, 3}, {1, 3, 2}, {3, 0, 2}, {2, 1, 0}, {0, 1, 3}, {2, 3, 1}};
  std::string error;
  // Matches 1 and 2 both name referee 2. Match 2 is 3 against 0, which leaves only 1 as another
  // choice, and the rest can stay.
  EXPECT_EQ(SequenceReferees(4, m, &error), 1);
  EXPECT_EQ(Referees(m), (std::vector<int>{3, 2, 1, 0, 3, 1}));
}

TEST(RefSequencer, FirstMatchWithoutRefereeGetsTheLowestFreePosition) {
  Matches m = {{0, 2, -1}, {1, 3, 2}, {0, 1, 3}, {2, 3, 1}, {3, 0, 2}, {2, 1, 0}};
  EXPECT_EQ(SequenceReferees(4, m, nullptr), 1);
  EXPECT_EQ(Referees(m), (std::vector<int>{1, 2, 3, 1, 2, 0}));

  // A group of 5 whose referees are all missing gets a sequence without repeats.
  Matches five = {{1, 4, -1}, {2, 3, -1}, {4, 0, -1}, {3, 1, -1}, {0, 2, -1},
                  {3, 4, -1}, {1, 0, -1}, {2, 4, -1}, {0, 3, -1}, {1, 2, -1}};
  EXPECT_EQ(SequenceReferees(5, five, nullptr), 1);
  // Each entry is the lowest position that is not playing and did not referee the match before:
  // match 1 is 2 against 3 and 0 has just refereed, so 1 follows. Positions 3 and 4 get no match,
  // so the load is not evened out here.
  EXPECT_EQ(Referees(five), (std::vector<int>{0, 1, 2, 0, 1, 0, 2, 0, 1, 0}));
  for (size_t k = 0; k < five.size(); ++k) {
    EXPECT_NE(five[k].referee, five[k].a);
    EXPECT_NE(five[k].referee, five[k].b);
    if (k > 0) {
      EXPECT_NE(five[k].referee, five[k - 1].referee);
    }
  }
}

TEST(RefSequencer, OtherGroupSizesAndEmptyGroupsAreLeftAlone) {
  Matches six = {{0, 5, -1}, {1, 4, -1}, {2, 3, -1}};
  EXPECT_EQ(SequenceReferees(6, six, nullptr), 0);
  EXPECT_EQ(Referees(six), (std::vector<int>{-1, -1, -1}));
  Matches none;
  EXPECT_EQ(SequenceReferees(4, none, nullptr), 0);
  for (int n : {-1, 0, 3, 6, 1 << 30}) EXPECT_FALSE(CRefSequencer().Init(n)) << n;
}

TEST(RefSequencer, InternalErrorsChangeNothing) {
  struct Case {
    Matches matches;
    const char* error;
  };
  // Each row has a missing or a repeated referee, because a list without either needs no solving
  // and would not reach these errors.
  const Case cases[] = {
      {{{0, -1, -1}, {1, 3, 2}}, "runtime error #1"},
      {{{0, 0, -1}}, "runtime error"},                // a player against himself
      {{{0, 2, 2}, {1, 3, 2}}, "runtime error"},      // referee on the table
      {{{0, 7, -1}}, "runtime error"},                // position outside the group
      {{{0, 2, 9}, {1, 3, 9}}, "runtime error"},      // referee outside the group
      {{{0, 2, 3}, {1, 3, 3}}, "runtime error"},      // second match: referee plays
      {Matches(7, {0, 1, 2}), "invalid id"},          // more matches than a group holds
      {{{0, 2, -1}, {1, 3, 2}}, "runtime error #2"},  // fewer: no complete sequence
  };
  for (const Case& c : cases) {
    Matches m = c.matches;
    std::string error;
    EXPECT_EQ(SequenceReferees(4, m, &error), -1) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Referees(m), Referees(c.matches)) << c.error;
  }
}

TEST(RefSequencer, RecordsCandidatesAndCost) {
  CRefSequencer seq;
  EXPECT_FALSE(seq.Solve());  // not initialised
  ASSERT_TRUE(seq.Init(5));
  EXPECT_EQ(seq.GetMatchCount(), 10);
  const CRefSequencer::MatchRecord* first = seq.GetMatchRecord(0);
  const CRefSequencer::MatchRecord* last = seq.GetMatchRecord(9);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(last->id, 10);
  EXPECT_EQ(seq.GetMatchRecord(10), nullptr);
  EXPECT_EQ(seq.GetMatchRecord(-1), nullptr);

  ASSERT_TRUE(seq.SetMatch(3, 3, 1, 4));
  const CRefSequencer::MatchRecord* rec = seq.GetMatchRecord(3);
  // Players are stored counted from 1, candidates from 0. The given referee 4 comes first, then
  // the other free positions in rising order; 1 and 3 are playing.
  EXPECT_EQ(rec->a, 4);
  EXPECT_EQ(rec->b, 2);
  EXPECT_EQ(rec->candidates, (std::vector<int>{4, 0, 2}));
  EXPECT_FALSE(seq.SetMatch(10, 0, 1, 2));
  EXPECT_EQ(seq.GetError(), "invalid id");

  // Five positions refereeing two matches each are perfectly balanced.
  EXPECT_EQ(seq.Cost({0, 0, 1, 1, 2, 2, 3, 3, 4, 4}), 0);
  // Ten matches over five positions make two each. Position 0 with ten is 8 off, and the four with
  // none are 2 off; the cost equals four times each squared distance, 4 * 64 plus four times 4 *
  // 4.
  EXPECT_EQ(seq.Cost({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 256 + 4 * 16);
}

}  // namespace
}  // namespace qorn
