/*
 * Exercises the round-robin scheduler: four build methods that turn an entrant count into rounds
 * of pairs, the mirrored second leg, the pair tables behind one method, and the validator.
 * Schedules are built, read back as (side a, side b, referee) triples and compared with orders
 * written out by hand, or checked by counts and by Validate. Entrants are numbered from 1, rounds
 * and matches of a schedule from 0, and -1 stands for no referee. The last test damages the stored
 * rounds directly, because the validator's error codes need a schedule the builders do not
 * produce.
 */
#include "engines/rrobin.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

#include "engines/norba_mappings.h"

namespace qorn {
namespace {

using Triple = std::tuple<int, int, int>;

// Walks the round until GetMatch stops returning 1, so a round index outside the schedule gives an
// empty list and not an error.
std::vector<Triple> RoundOf(const CRRobin& rr, int round) {
  std::vector<Triple> out;
  int a = 0, b = 0, ref = 0;
  for (int j = 0; rr.GetMatch(round, j, &a, &b, &ref) == 1; ++j) out.emplace_back(a, b, ref);
  return out;
}

TEST(RRobin, EveryMethodValidatesAndTakesItsSecondLeg) {
  for (int method = 0; method <= 3; ++method) {
    for (int n = 2; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << "method " << method << " n " << n);
      CRRobin rr;
      ASSERT_EQ(rr.Build(method, n), 1);
      // An odd count is rounded up with a phantom: five entrants are scheduled as N = 6, giving 5
      // rounds of 3 matches, and 10 rounds after the second leg.
      const int N = n + (n & 1);
      EXPECT_EQ(rr.GetEntrantCount(), N);
      EXPECT_EQ(rr.GetMatchesPerRound(), N / 2);
      EXPECT_EQ(rr.GetRoundCount(), N - 1);
      EXPECT_EQ(rr.Validate(), 1);
      EXPECT_EQ(rr.AddSecondLeg(), 1);
      EXPECT_EQ(rr.GetRoundCount(), 2 * N - 2);
      EXPECT_EQ(rr.Validate(), 1);
      EXPECT_EQ(rr.AddSecondLeg(), 0);
    }
  }
}

TEST(RRobin, LargeSchedulesValidateUpToTheLimit) {
  // The table method is left out because it refuses 13 entrants; 100 is the largest count accepted
  // here, and 99 reaches it through the phantom.
  for (int method : {CRRobin::kCircle, CRRobin::kRotating, CRRobin::kFormula}) {
    for (int n : {13, 31, 64, 99, 100}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " n " << n);
      CRRobin rr;
      ASSERT_EQ(rr.Build(method, n), 1);
      EXPECT_EQ(rr.Validate(), 1);
      EXPECT_EQ(rr.AddSecondLeg(), 1);
      EXPECT_EQ(rr.Validate(), 1);
    }
  }
}

TEST(RRobin, RotatingEightEntrantsGivesTheFederationOrder) {
  CRRobin rr;
  ASSERT_EQ(rr.BuildRotating(8, 0), 1);
  // The eight entrants fill the four matches of a round, so nobody is free and a referee comes
  // from another match of the same round: 3 referees 8 against 1 and plays against 6.
  EXPECT_EQ(RoundOf(rr, 0), (std::vector<Triple>{{8, 1, 3}, {7, 2, 4}, {6, 3, 1}, {5, 4, 2}}));
  EXPECT_EQ(RoundOf(rr, 1), (std::vector<Triple>{{1, 7, 5}, {8, 6, 4}, {2, 5, 7}, {3, 4, 6}}));
  EXPECT_EQ(RoundOf(rr, 2), (std::vector<Triple>{{6, 1, 8}, {5, 7, 2}, {4, 8, 1}, {3, 2, 7}}));
  // Build uses offset 0.
  CRRobin viaBuild;
  ASSERT_EQ(viaBuild.Build(CRRobin::kRotating, 8), 1);
  EXPECT_EQ(viaBuild.GetRounds().size(), rr.GetRounds().size());
  for (int r = 0; r < rr.GetRoundCount(); ++r) EXPECT_EQ(RoundOf(viaBuild, r), RoundOf(rr, r));
}

TEST(RRobin, RotatingTwoEntrantsHasNoReferee) {
  CRRobin rr;
  ASSERT_EQ(rr.BuildRotating(2, 0), 1);
  ASSERT_EQ(rr.GetRoundCount(), 1);
  EXPECT_EQ(RoundOf(rr, 0), (std::vector<Triple>{{2, 1, -1}}));
}

TEST(RRobin, RotatingRefereesNeverPlayTheirMatch) {
  for (int n = 3; n <= 12; ++n) {
    // In C++ the remainder of a negative number is never positive, and sums near INT_MIN or
    // INT_MAX can overflow, so these offsets probe whether the referee stays within 1 to N.
    for (int offset : {0, 3, -5, INT_MIN, INT_MAX}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " offset " << offset);
      CRRobin rr;
      ASSERT_EQ(rr.BuildRotating(n, offset), 1);
      EXPECT_EQ(rr.Validate(), 1);
      for (const auto& round : rr.GetRounds()) {
        for (const auto& p : round) {
          EXPECT_GE(p.referee, 1);
          EXPECT_LE(p.referee, rr.GetEntrantCount());
          EXPECT_NE(p.referee, p.a);
          EXPECT_NE(p.referee, p.b);
        }
      }
    }
  }
}

TEST(RRobin, OddCountAddsAPhantomWhoseMatchesAreRests) {
  CRRobin rr;
  ASSERT_EQ(rr.BuildRotating(7, 0), 1);
  EXPECT_EQ(rr.GetEntrantCount(), 8);
  // Every real entrant meets the phantom (8) exactly once: one rest each.
  std::vector<int> rests(9, 0);
  for (const auto& round : rr.GetRounds()) {
    int phantomMatches = 0;
    for (const auto& p : round) {
      if (p.a == 8) ++rests[static_cast<size_t>(p.b)], ++phantomMatches;
      if (p.b == 8) ++rests[static_cast<size_t>(p.a)], ++phantomMatches;
    }
    EXPECT_EQ(phantomMatches, 1);
  }
  for (int x = 1; x <= 7; ++x) EXPECT_EQ(rests[static_cast<size_t>(x)], 1) << x;
}

TEST(RRobin, CircleAndFormulaFollowTheirRules) {
  CRRobin circle;
  ASSERT_EQ(circle.BuildCircle(4), 1);
  EXPECT_EQ(RoundOf(circle, 0), (std::vector<Triple>{{1, 4, -1}, {2, 3, -1}}));
  EXPECT_EQ(RoundOf(circle, 1), (std::vector<Triple>{{4, 2, -1}, {3, 1, -1}}));
  EXPECT_EQ(RoundOf(circle, 2), (std::vector<Triple>{{3, 4, -1}, {1, 2, -1}}));

  CRRobin formula;
  ASSERT_EQ(formula.BuildFormula(4), 1);
  EXPECT_EQ(RoundOf(formula, 0), (std::vector<Triple>{{1, 4, -1}, {2, 3, -1}}));
  // Both methods open with the same round and then part: entrant 4 meets 1, 2, 3 in the circle
  // order but 1, 3, 2 here.
  EXPECT_EQ(RoundOf(formula, 1), (std::vector<Triple>{{4, 3, -1}, {1, 2, -1}}));
  EXPECT_EQ(RoundOf(formula, 2), (std::vector<Triple>{{2, 4, -1}, {3, 1, -1}}));
}

TEST(RRobin, TableMethodReadsTheFederationOrders) {
  CRRobin rr;
  ASSERT_EQ(rr.BuildFromTable(5), 1);  // N = 6
  EXPECT_EQ(RoundOf(rr, 0), (std::vector<Triple>{{1, 2, -1}, {3, 4, -1}, {5, 6, -1}}));
  EXPECT_EQ(RoundOf(rr, 4), (std::vector<Triple>{{1, 6, -1}, {4, 2, -1}, {5, 3, -1}}));

  int a = 0, b = 0;
  // These tables count rounds from 1, unlike CRRobin, and matches from 0: for 12 entrants the
  // indexes run 0 to 5, so this is the last match of the first round.
  EXPECT_EQ(CNorbaMappings::GetPair(12, 1, 5, &a, &b), 1);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 11);
  EXPECT_EQ(CNorbaMappings::GetPair(10, 9, 4, &a, &b), 1);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(CNorbaMappings::GetPair(8, 1, 0, &a, &b), 1);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 1);
  // A value that is no entrant number, to show that refused calls leave the output untouched.
  a = b = -7;
  for (const auto& [n, round, index] : std::vector<Triple>{{0, 1, 0},
                                                           {1, 1, 0},
                                                           {3, 1, 0},
                                                           {14, 1, 0},
                                                           {-2, 1, 0},
                                                           {8, 0, 0},
                                                           {8, 8, 0},
                                                           {8, 1, 4},
                                                           {8, 1, -1},
                                                           {12, INT_MAX, 0},
                                                           {INT_MIN, 1, 0}}) {
    EXPECT_EQ(CNorbaMappings::GetPair(n, round, index, &a, &b), 0)
        << n << " " << round << " " << index;
  }
  EXPECT_EQ(a, -7);
}

TEST(RRobin, BadCountsAndMethodsAreRefused) {
  CRRobin rr;
  EXPECT_EQ(rr.Build(4, 6), -1);
  EXPECT_EQ(rr.Build(-1, 6), -1);
  EXPECT_EQ(rr.BuildFromTable(13), 0);
  for (int method = 0; method <= 3; ++method) {
    for (int n : {0, 1, -1, 101, INT_MAX, INT_MIN}) {
      // Building a good schedule first makes the emptiness checked below the work of the refused
      // call, not a leftover from the start.
      ASSERT_EQ(rr.Build(method, 6), 1);
      EXPECT_EQ(rr.Build(method, n), 0) << method << " " << n;
      // A refused build leaves an empty schedule.
      EXPECT_EQ(rr.GetRoundCount(), 0);
      EXPECT_EQ(rr.GetEntrantCount(), 0);
    }
  }
  EXPECT_EQ(rr.Validate(), -1);
  EXPECT_EQ(rr.AddSecondLeg(), -1);
  EXPECT_EQ(rr.GetMatch(0, 0, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(rr.Build(CRRobin::kCircle, 4), 1);
  EXPECT_EQ(rr.GetMatch(3, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rr.GetMatch(0, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rr.GetMatch(-1, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rr.GetMatch(0, 1, nullptr, nullptr, nullptr), 1);
}

TEST(RRobin, SelfTestPasses) { EXPECT_EQ(TestRoundRobins(), 1); }

}  // namespace

// Hands out a mutable reference to the stored rounds, so an edit reaches Validate directly. It
// stands outside the unnamed namespace because a type in there would be local to this source file
// and could not be named by a friend declaration elsewhere.
struct CRRobinTestAccess {
  static std::vector<CRRobin::Round>& Rounds(CRRobin& rr) { return rr.m_rounds; }
};

namespace {

// Validate's error codes, each from a generated schedule damaged in one place.

TEST(RRobin, ValidateReportsEachFault) {
  struct Case {
    const char* what;
    int code;
    void (*damage)(std::vector<CRRobin::Round>&);
  };
  const Case cases[] = {
      {"round missing", -2, [](auto& r) { r.pop_back(); }},
      {"short round", -10, [](auto& r) { r[1].pop_back(); }},
      {"A out of range", -3, [](auto& r) { r[0][0].a = 7; }},
      {"B out of range", -4, [](auto& r) { r[0][0].b = 0; }},
      {"A equals B", -6, [](auto& r) { r[0][0].a = r[0][0].b; }},
      {"entrant twice in a round", -5, [](auto& r) { r[0][0].a = r[0][1].a; }},
      {"pair meets twice", -7, [](auto& r) { r[1] = r[0]; }},
      {"second leg short", -20,
       [](auto& r) {
         // Copied first, because a vector's range insert must not be given iterators into that
         // same vector.
         const std::vector<CRRobin::Round> firstLeg = r;
         r.insert(r.end(), firstLeg.begin(), firstLeg.end());
         // Six entrants have five rounds to a leg, 0 to 4, so round 5 opens the second leg.
         r[5].pop_back();
       }},
      {"second leg B", -21,
       [](auto& r) {
         const std::vector<CRRobin::Round> firstLeg = r;  // not mirrored
         r.insert(r.end(), firstLeg.begin(), firstLeg.end());
       }},
      {"second leg A", -22,
       [](auto& r) {
         const std::vector<CRRobin::Round> firstLeg = r;
         for (auto round : firstLeg) {
           for (auto& p : round) std::swap(p.a, p.b);
           r.push_back(round);
         }
         // Both sides now name the same entrant, yet -22 is expected and not -6, so the comparison
         // with the first leg has to report it.
         r[6][1].a = r[1][1].a;  // B still mirrors, A does not
       }},
  };
  for (const Case& c : cases) {
    CRRobin rr;
    ASSERT_EQ(rr.BuildCircle(6), 1);
    c.damage(CRRobinTestAccess::Rounds(rr));
    EXPECT_EQ(rr.Validate(), c.code) << c.what;
    EXPECT_EQ(rr.AddSecondLeg(), -1) << c.what;
  }
}

}  // namespace
}  // namespace qorn
