/*
 * Checks the simulator that draws points and whole games from two ranking values. The probability
 * function is tested by itself, without random numbers; the points and games then run on a shared
 * generator that the fixture seeds before each test and destroys afterwards. A process-wide switch
 * changes how strongly the ranking counts, so its effect is measured as a share of many points.
 * Simulated games also go through the replay, which must reach the same score and winner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/bits.h"
#include "foundation/prng.h"
#include "model/live_score.h"
#include "model/live_score_test_util.h"

namespace qorn {
namespace {

using live_test::MakeRecord;
using live_test::ReplayOf;

class LiveScoreSim : public live_test::LiveScoreTest {
 protected:
  void SetUp() override { CPRNG::GetInstance()->Seed(nullptr, 10); }
  // The override replaces the base version, so the base clean-up has to be called by hand.
  void TearDown() override {
    CPRNG::DestroyInstance();
    live_test::LiveScoreTest::TearDown();
  }

  // Point 0 goes to side A and 1 to side B. points must be positive because it is the divisor. The
  // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  static double ShareOfA(int rankingA, int rankingB, int points) {
    int wins = 0;
    for (int n = 0; n < points; ++n) {
      const int point = SimulatePoint(rankingA, rankingB);
      EXPECT_TRUE(point == 0 || point == 1);
      if (point == 0) ++wins;
    }
    return static_cast<double>(wins) / points;
  }
};

// The ranking difference is divided by a scale that falls in a straight line with the mean. For
// 5100 and 4900 the mean is 5000, so the scale is 2096 - 991 * 4000 / 5500 = 1375.27; means of 500
// and 7000 are held at the two ends.
TEST(LiveScoreSimulation, PointProbabilityFollowsTheRankingPoints) {
  // Equal points: an even chance (within the precision of the error function's approximation).
  EXPECT_NEAR(SimulatedPointProbability(1500, 1500), 0.5, 1e-7);
  // Exact equality is right here: a difference of zero stays zero whatever the scale.
  EXPECT_EQ(SimulatedPointProbability(8000, 8000), SimulatedPointProbability(1500, 1500));
  EXPECT_GT(SimulatedPointProbability(9000, 1000), 0.9999);
  EXPECT_LT(SimulatedPointProbability(1000, 9000), 0.0001);
  // The scale runs from 2096 (mean below 1000) down to 1105 (mean above 6500).
  EXPECT_NEAR(SimulatedPointProbability(5100, 4900), ErfProbability(200 / 1375.2727272727273),
              1e-12);
  EXPECT_NEAR(SimulatedPointProbability(600, 400), ErfProbability(200 / 2096.0), 1e-12);
  EXPECT_NEAR(SimulatedPointProbability(7100, 6900), ErfProbability(200 / 1105.0), 1e-12);
  EXPECT_GT(SimulatedPointProbability(2147483647, -2147483647 - 1), 0.99);  // no overflow
}

TEST_F(LiveScoreSim, PointsAwareSwitch) {
  EXPECT_FALSE(IsPointsAwareSimulation());
  EXPECT_EQ(PointsAwareThreshold(), 10);
  SetPointsAwareSimulation(true);
  EXPECT_TRUE(IsPointsAwareSimulation());
  EXPECT_EQ(PointsAwareThreshold(), 90);
  SetPointsAwareSimulation(false);
  EXPECT_EQ(PointsAwareThreshold(), 10);
  SetPointsAwareSimulation(true);
  // The switch outlives a record and a test, so the reset must turn it off even when it was left
  // on.
  ResetLiveScoreProcessValues();
  EXPECT_FALSE(IsPointsAwareSimulation());
}

// The shares fit a mix in which the threshold percentage follows the ranking and the rest is even:
// 0.10 * 1 + 0.90 * 0.5 = 0.55 with the switch off, 0.90 * 1 + 0.10 * 0.5 = 0.95 with it on. With
// 20000 points the standard deviation is at most about 0.0035, well inside the tolerances.
TEST_F(LiveScoreSim, ShareOfPointsWithTheSwitchOnAndOff) {
  EXPECT_NEAR(ShareOfA(9000, 1000, 20000), 0.55, 0.015);
  EXPECT_NEAR(ShareOfA(3000, 3000, 20000), 0.50, 0.015);
  SetPointsAwareSimulation(true);
  EXPECT_NEAR(ShareOfA(9000, 1000, 20000), 0.95, 0.01);
  EXPECT_NEAR(ShareOfA(1000, 9000, 20000), 0.05, 0.01);
}

TEST_F(LiveScoreSim, GamesArePlayedToTheirEndForEveryKind) {
  SetPointsAwareSimulation(true);
  for (const int kind : {0, 1, 2}) {
    for (int round = 0; round < 200; ++round) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " round " << round);
      // The starting 3-4 must be dropped because the last argument is true; otherwise the events,
      // which are replayed from 0-0 below, would give another score.
      CSetScore game(3, 4);
      std::string events;
      const int winner = game.Simulate(kind, 4000 + round * 10, 5000, &events, true);
      ASSERT_TRUE(winner == 1 || winner == 2);
      EXPECT_EQ(game.Winner(kind), winner);
      EXPECT_NE(game.pointsA, game.pointsB);
      // The events replay to the same game in a match of one game.
      const CLiveScoreState state = ReplayOf(MakeRecord(kind, 1, "0" + events));
      // Simulate names the winner 1 or 2, the replay 0 or 1. In a match of one game that game is
      // also the deciding one, so the kind-1 rule applies to it.
      ASSERT_EQ(state.result, winner - 1);
      EXPECT_EQ(state.games.back(), game);
      if (kind == 2) {
        EXPECT_EQ(std::count(events.begin(), events.end(), '2'), 1);
        EXPECT_GE(game.pointsA + game.pointsB, 2);
      }
    }
  }
}

TEST_F(LiveScoreSim, GameSimulationContinuesFromAScoreAndRefusesEndlessGames) {
  // With false as the last argument play goes on from 10-10, where two points ahead are needed, so
  // the winner has at least 12. The raised flag has no place in kind 0 and must be cleared.
  CSetScore game(10, 10);
  game.SetFlag(true);
  const int winner = game.Simulate(0, 5000, 5000, nullptr, false);
  EXPECT_GE(std::max(game.pointsA, game.pointsB), 12);
  EXPECT_EQ(game.Winner(0), winner);
  EXPECT_FALSE(game.IsFlagRaised());

  CSetScore unknown;
  EXPECT_EQ(unknown.Simulate(3, 5000, 5000, nullptr, true), 0);
  // Both sides are past six, a score from which kind 1 names no winner. The call must return 0 and
  // leave the points alone instead of playing on.
  CSetScore passed(7, 7);
  EXPECT_EQ(passed.Simulate(1, 5000, 5000, nullptr, false), 0);
  EXPECT_EQ(passed.pointsA, 7);
}

TEST_F(LiveScoreSim, ReproducibleForASeed) {
  // Seeds the generator itself on each call, so both runs start from the same state however many
  // numbers were drawn before.
  auto play = [] {
    CPRNG::GetInstance()->Seed(nullptr, 20);
    std::string events;
    for (const int kind : {0, 1, 2}) {
      CSetScore game;
      game.Simulate(kind, 6000, 5500, &events, true);
    }
    for (int n = 0; n < 50; ++n) events += static_cast<char>('0' + SimulatePoint(3000, 3500));
    return events;
  };
  const std::string first = play();
  EXPECT_EQ(play(), first);
  CPRNG::GetInstance()->Seed(nullptr, 21);
  std::string other;
  CSetScore game;
  game.Simulate(0, 6000, 5500, &other, true);
  // The first game in play is also of kind 0 with the same rankings, so the openings are
  // comparable and differ only through the seed.
  EXPECT_NE(first.substr(0, other.size()), other);
}

}  // namespace
}  // namespace qorn
