// Serpentine stages: pairing in order, the next-stage order and the final ranking, referees and
// the stage record with its bounds.
#include "formats/serpentined_matches.h"

#include <gtest/gtest.h>

#include "engines/standings.h"
#include "topx_test_util.h"

namespace qorn {
namespace {

using test::Decide;
using test::MakePlayers;

struct StageFixture {
  int32_t counter = 1;
  std::vector<test::PlayerRef> players;
  CSerpentinedMatches stage;
  explicit StageFixture(int size, int mode) : players(MakePlayers(size)), stage(size, &counter, 0) {
    stage.SetRankingMode(mode);
    for (const auto& p : players) EXPECT_EQ(stage.AddPlayer(p.get()), 1);
    EXPECT_EQ(stage.BuildMatches(""), 1);
  }
  CMember* P(int i) { return players[static_cast<size_t>(i)].get(); }
  std::vector<CMember*> Ranking() {
    std::vector<CMember*> out;
    for (int i = 0; CMember* m = stage.GetRankedPlayer(i); ++i) out.push_back(m);
    return out;
  }
};

TEST(SerpentinedMatches, PairsInOrderAndRefusesAnIncompleteStage) {
  StageFixture f(12, 1);
  ASSERT_EQ(f.stage.GetMatchCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(f.stage.GetMatch(i)->GetParticipant(0), f.P(2 * i));
    EXPECT_EQ(f.stage.GetMatch(i)->GetParticipant(1), f.P(2 * i + 1));
  }
  EXPECT_EQ(f.stage.AddPlayer(f.P(0)), 0);  // full
  int32_t counter = 1;
  auto eleven = MakePlayers(11);
  CSerpentinedMatches partial(12, &counter, 0);
  for (const auto& p : eleven) partial.AddPlayer(p.get());
  EXPECT_EQ(partial.BuildMatches(""), 0);
  EXPECT_EQ(partial.GetMatchCount(), 0);
  EXPECT_EQ(partial.AddPlayer(nullptr), 0);
  int first = -1, end = -1;
  EXPECT_EQ(f.stage.GetTurnRange(5, &first, &end), 1);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(f.stage.GetTurnRange(6, &first, &end), 0);
  EXPECT_EQ(f.stage.GetKind(), 2);
}

TEST(SerpentinedMatches, NextStageOrderCountsOnlyDecidedMatches) {
  StageFixture f(4, CSerpentinedMatches::kSemifinalMode);
  // Nothing played: A1, B2, B1, A2 for (A1 v B1) and (A2 v B2).
  EXPECT_EQ(f.Ranking(), (std::vector<CMember*>{f.P(0), f.P(3), f.P(1), f.P(2)}));
  Decide(f.stage.GetMatch(0), 1);
  ASSERT_EQ(f.stage.ComputeStandings(), 1);
  const auto& rows = f.stage.GetRankRows();
  EXPECT_EQ(rows[0].member, f.P(1));
  EXPECT_EQ(rows[0].won, 1);
  EXPECT_EQ(rows[1].member, f.P(3));  // undecided: neither played nor won
  EXPECT_EQ(rows[1].played, 0);
  EXPECT_EQ(rows[1].won, 0);
  EXPECT_EQ(rows[2].lost, 1);
  EXPECT_EQ(rows[3].lost, 0);
  Decide(f.stage.GetMatch(1), 0);
  EXPECT_EQ(f.Ranking(), (std::vector<CMember*>{f.P(1), f.P(2), f.P(0), f.P(3)}));
  std::vector<CStandingsRowOut> out;
  CStandingsRowOut row;
  EXPECT_EQ(f.stage.GetStandingsRow(0, &row), 1);
  EXPECT_EQ(row.points, 3);
  EXPECT_EQ(row.position, 1);
  EXPECT_EQ(f.stage.GetStandingsRow(4, &row), 0);
  EXPECT_EQ(f.stage.GetKind(), 1);
}

TEST(SerpentinedMatches, FinalRankingKeepsDecidedPlacesInMatchOrder) {
  StageFixture f(6, CSerpentinedMatches::kFinalMode);
  Decide(f.stage.GetMatch(0), 1);
  Decide(f.stage.GetMatch(1), 0);
  f.P(5)->SetNationalPoints(500);  // better ranked: first of the open match
  EXPECT_EQ(f.Ranking(), (std::vector<CMember*>{f.P(1), f.P(0), f.P(2), f.P(3), f.P(5), f.P(4)}));
  // An odd stage: the fifth player has no match and follows the decided places.
  StageFixture odd(5, CSerpentinedMatches::kFinalMode);
  ASSERT_EQ(odd.stage.GetMatchCount(), 2);
  Decide(odd.stage.GetMatch(0), 0);
  Decide(odd.stage.GetMatch(1), 0);
  EXPECT_EQ(odd.Ranking(),
            (std::vector<CMember*>{odd.P(0), odd.P(1), odd.P(2), odd.P(3), odd.P(4)}));
  odd.stage.SetRankingMode(7);
  EXPECT_EQ(odd.stage.ComputeStandings(), -1);
}

TEST(SerpentinedMatches, Referees) {
  StageFixture f(4, 1);
  EXPECT_EQ(f.stage.SetMatchReferee(0, 1), 0);  // a player of the match
  EXPECT_EQ(f.stage.SetMatchReferee(0, 2), 1);
  EXPECT_EQ(f.stage.GetMatch(0)->GetReferee(), 2);
  EXPECT_EQ(f.stage.SetMatchReferee(5, 2), -1);
  EXPECT_EQ(f.stage.SetMatchReferee(0, 4), -3);
  f.stage.GetMatch(1)->SetRefereeFlag(true);
  EXPECT_EQ(f.stage.SetMatchReferee(1, 0), -2);
}

TEST(SerpentinedMatches, RecordReadsBackAndIsBounded) {
  StageFixture f(6, CSerpentinedMatches::kSemifinalMode);
  Decide(f.stage.GetMatch(0), 0);
  CMyMemFile file;
  ASSERT_EQ(f.stage.Write(file), 1);
  int32_t counter = 1;
  CSerpentinedMatches copy(12, &counter, 0);
  file.Rewind();
  ASSERT_EQ(copy.Read(file, test::PoolOf(f.players), test::kNewestVersion), 1);
  EXPECT_EQ(copy.GetSize(), 6);
  EXPECT_EQ(copy.GetRankingMode(), 0);
  EXPECT_EQ(copy.GetPlayerCount(), 6);
  EXPECT_EQ(copy.GetMatchCount(), 3);
  EXPECT_EQ(copy.GetRankedPlayer(0), f.P(0));
  // An older file has no ranking mode and is read in final mode.
  CMyMemFile old;
  old.WriteInt32(2);
  old.WriteInt32(2);
  old.WriteInt32(f.P(0)->GetSerialIndex());
  old.WriteInt32(f.P(1)->GetSerialIndex());
  old.WriteInt32(0);  // no match
  old.Rewind();
  CSerpentinedMatches older(12, &counter, 0);
  ASSERT_EQ(older.Read(old, test::PoolOf(f.players), 0x40006), 1);
  EXPECT_EQ(older.GetRankingMode(), 1);
  // Counts beyond the size or the largest stage, and a bad mode, fail and change nothing.
  auto bad = [&](std::vector<int32_t> words) {
    CMyMemFile in;
    for (int32_t w : words) in.WriteInt32(w);
    in.Rewind();
    EXPECT_EQ(copy.Read(in, test::PoolOf(f.players), test::kNewestVersion), 0);
    EXPECT_EQ(copy.GetSize(), 6);
    EXPECT_EQ(copy.GetPlayerCount(), 6);
    EXPECT_EQ(copy.GetMatchCount(), 3);
  };
  bad({13, 1, 0});
  bad({-1, 1, 0});
  bad({4, 1, 5});
  bad({4, 2, 0});
  bad({4, 1, 2000000000});
  bad({4, 1, 2, 0, 1, 3});  // more matches than the size holds
}

}  // namespace
}  // namespace qorn
