#include "engines/standings.h"

#include <gtest/gtest.h>

#include "engines/round.h"
#include "engines/round_test_util.h"
#include "model/match_test_util.h"

namespace qorn {
namespace {

using test::Fill;
using test::k30;
using test::MakePlayers;
using test::Play;
using test::PlayerRef;

std::vector<CMember*> Order(const CRound& g) {
  std::vector<CMember*> out;
  for (const CStandingsRow& r : g.GetRows()) out.push_back(r.member);
  return out;
}

std::string Text(const CRound& g, int row) {
  CStandingsRowOut out;
  EXPECT_EQ(g.GetStandingsRow(row, &out), 1);
  return out.tieBreakText;
}

struct Group {
  int32_t counter = 1;
  std::vector<PlayerRef> p;
  CRound g;
  // teamFormat: the team-match code of the group's matches (0 single matches).
  explicit Group(int n, int32_t teamFormat = 0) : p(MakePlayers(n)), g(n, &counter, 1) {
    if (teamFormat != 0) g.SetTeamFormat(teamFormat);
    Fill(g, p);
    g.BuildMatches("");
    g.SetTieBreakSeed(0);  // random keys are the members' own values
  }
  CMember* operator[](int i) { return p[static_cast<size_t>(i)].get(); }
  int Compute() {
    g.TallyResults();
    return g.ComputeStandings();
  }
};

TEST(StandingsTest, ExactRatioComparison) {
  // Two fractions a double cannot tell apart.
  const CRational a(2147483646, 2147483647);
  const CRational b(2147483645, 2147483646);
  EXPECT_EQ(CompareRatiosExact(a, b), 1);
  EXPECT_EQ(CompareRatiosExact(b, a), -1);
  EXPECT_EQ(CompareRatiosExact(CRational(2, 4), CRational(1, 2)), 0);
  EXPECT_EQ(CompareRatiosExact(CRational(3, 0), CRational(1000000, 1)), 1);
  EXPECT_EQ(CompareRatiosExact(CRational(0, 1), CRational(3, 0)), -1);
  EXPECT_EQ(CompareRatiosExact(CRational(3, 0), CRational(3, 0)), 0);
  using K = std::vector<CTieBreakKey>;
  const K one = {{0, CRational(4, 1)}};
  const K two = {{0, CRational(4, 1)}, {0, CRational(2, 1)}};
  EXPECT_EQ(CompareTieBreakKeys(two, one), 1);
  EXPECT_EQ(CompareTieBreakKeys(one, two), -1);
  EXPECT_EQ(CompareTieBreakKeys(one, one), 0);
  EXPECT_EQ(StandingsRandomKey(77, 0), 77u);
  EXPECT_NE(StandingsRandomKey(77, 1), 77u);
}

TEST(StandingsTest, CircularTieDecidedBySetsRatio) {
  Group t(3);
  Play(t.g, t[0], t[1], k30);
  Play(t.g, t[1], t[2], {{11, 5}, {11, 5}, {5, 11}, {11, 5}});
  Play(t.g, t[2], t[0], {{11, 5}, {5, 11}, {11, 5}, {5, 11}, {11, 5}});
  ASSERT_EQ(t.Compute(), 1);
  EXPECT_EQ(Order(t.g), (std::vector<CMember*>{t[0], t[2], t[1]}));
  EXPECT_EQ(Text(t.g, 0), "P=3; I=1/1; S=5/3");
  EXPECT_EQ(Text(t.g, 1), "P=3; I=1/1; S=4/5");
  EXPECT_EQ(Text(t.g, 2), "P=3; I=1/1; S=3/4");
  EXPECT_FALSE(t.g.HasDrawnTie());
  CStandingsRowOut row;
  ASSERT_EQ(t.g.GetStandingsRow(0, &row), 1);
  EXPECT_EQ(row.points, 3);
  EXPECT_EQ(row.tieFlag, 1);
  EXPECT_EQ(row.setDifference, 2);
  EXPECT_EQ(t.g.GetStandingsRow(3, &row), 0);
  EXPECT_EQ(t.g.GetStandingsRow(-1, &row), 0);
}

TEST(StandingsTest, PerfectCircularTieIsDrawn) {
  Group t(3);
  Play(t.g, t[0], t[1], k30);
  Play(t.g, t[1], t[2], k30);
  Play(t.g, t[2], t[0], k30);
  ASSERT_EQ(t.Compute(), 1);
  // The greater random key (1000 + index) ranks first.
  EXPECT_EQ(Order(t.g), (std::vector<CMember*>{t[2], t[1], t[0]}));
  EXPECT_TRUE(t.g.HasDrawnTie());
  EXPECT_EQ(Text(t.g, 0), "P=3; I=1/1; S=3/3; P=48/48; RND=1002");
  for (const CStandingsRow& r : t.g.GetRows()) EXPECT_EQ(r.drawFlag, 1);
}

TEST(StandingsTest, PairsResolvedByTheirDirectMatch) {
  Group t(4);
  Play(t.g, t[0], t[1], k30);
  Play(t.g, t[0], t[2], k30);
  Play(t.g, t[3], t[0], k30);
  Play(t.g, t[1], t[2], k30);
  Play(t.g, t[1], t[3], k30);
  Play(t.g, t[2], t[3], k30);
  ASSERT_EQ(t.Compute(), 1);
  EXPECT_EQ(Order(t.g), (std::vector<CMember*>{t[0], t[1], t[2], t[3]}));
  EXPECT_EQ(Text(t.g, 0), "P=5; P=2");
  EXPECT_EQ(Text(t.g, 1), "P=5; P=1");
  EXPECT_EQ(Text(t.g, 2), "P=4; P=2");
  EXPECT_EQ(Text(t.g, 3), "P=4; P=1");
}

TEST(StandingsTest, FourLevelInSixRecomputedAmongThemselves) {
  // 0..3 level on 8 points: among them 0 beats all, 1, 2 and 3 beat each other in a circle;
  // 1, 2 and 3 beat 4 and 5, who both beat 0; 5 beats 4.
  Group t(6);
  Play(t.g, t[0], t[1], k30);
  Play(t.g, t[0], t[2], k30);
  Play(t.g, t[0], t[3], k30);
  Play(t.g, t[1], t[2], {{11, 5}, {11, 5}, {5, 11}, {11, 5}});
  Play(t.g, t[2], t[3], k30);
  Play(t.g, t[3], t[1], k30);
  Play(t.g, t[4], t[0], k30);
  Play(t.g, t[5], t[0], k30);
  for (int i = 1; i <= 3; ++i) {
    Play(t.g, t[i], t[4], k30);
    Play(t.g, t[i], t[5], k30);
  }
  Play(t.g, t[5], t[4], k30);
  ASSERT_EQ(t.Compute(), 1);
  EXPECT_EQ(Order(t.g), (std::vector<CMember*>{t[0], t[2], t[3], t[1], t[5], t[4]}));
  EXPECT_EQ(Text(t.g, 0), "P=8; P=6");
  EXPECT_EQ(Text(t.g, 1), "P=8; P=4; P=3; I=1/1; S=4/3");
  EXPECT_EQ(Text(t.g, 2), "P=8; P=4; P=3; I=1/1; S=3/3");
  EXPECT_EQ(Text(t.g, 3), "P=8; P=4; P=3; I=1/1; S=3/4");
  EXPECT_EQ(Text(t.g, 4), "P=7");
}

TEST(StandingsTest, WalkoverLeftOutOfRatiosAndMarksRankLast) {
  Group t(4);
  Play(t.g, t[0], t[1], k30);
  Play(t.g, t[2], t[0], k30);
  Play(t.g, t[0], t[3], k30);
  Play(t.g, t[1], t[2], {}, true);  // 2 absent
  Play(t.g, t[3], t[1], k30);
  Play(t.g, t[2], t[3], k30);
  t.g.SetExclusionFlags(t[0], kExclusionRetired);
  t.g.SetExclusionFlags(t[2], kExclusionDisqualified);
  ASSERT_EQ(t.Compute(), 1);
  // 1, 2 and 3 on 4 points (the walkover loss is worth nothing); among them 1 and 3 on 3.
  EXPECT_EQ(Order(t.g), (std::vector<CMember*>{t[3], t[1], t[0], t[2]}));
  EXPECT_EQ(Text(t.g, 0), "P=4; P=3; P=2");
  EXPECT_EQ(Text(t.g, 2), "RIT.; P=5");
  EXPECT_EQ(Text(t.g, 3), "DISQ.; P=4; P=2");
  const CStandingsRow* r1 = nullptr;
  const CStandingsRow* r2 = nullptr;
  for (const CStandingsRow& r : t.g.GetRows()) {
    if (r.member == t[1]) r1 = &r;
    if (r.member == t[2]) r2 = &r;
  }
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->forfeits, 1);
  // The walkover between 1 and 2 is not counted: 1 only has the loss to 3, 2 only the win.
  EXPECT_EQ(r1->matchesRatio.Numerator(), 0);
  EXPECT_EQ(r1->matchesRatio.Denominator(), 1);
  EXPECT_EQ(r1->setsRatio.Denominator(), 3);
  EXPECT_EQ(r2->matchesRatio.Numerator(), 1);
  EXPECT_EQ(r2->matchesRatio.Denominator(), 0);
  EXPECT_EQ(r2->matchesRatioValue, 10000);
  EXPECT_EQ(r2->setDifference, 3);
}

TEST(StandingsTest, FreePositionKeepsPreviousRows) {
  Group t(3);
  Play(t.g, t[0], t[1], k30);
  ASSERT_EQ(t.Compute(), 1);
  const auto before = Order(t.g);
  t.g.SetPlayerAt(2, nullptr);
  EXPECT_EQ(t.g.ComputeStandings(), -1);
  EXPECT_EQ(Order(t.g), before);
  EXPECT_EQ(t.g.GetRankedPlayer(0), nullptr);
}

TEST(StandingsTest, MissingMatchAmongTiedFails) {
  Group t(3);
  Play(t.g, t[0], t[1], k30);
  Play(t.g, t[0], t[2], k30);
  // Without their match 1 and 2 are level, and the tie among them cannot be completed.
  auto& v = t.g.GetMatchVector();
  v.erase(v.begin() + t.g.IndexOfMatch(test::FindPair(t.g, t[1], t[2])));
  EXPECT_EQ(t.Compute(), -1);
  EXPECT_EQ(t.g.GetLastError(), "unexpected number of matches/players");
}

// A tie between the teams a and b: each individual match is given as its sets, with a's points
// first; the tie is decided from them.
void PlayTie(CRound& g, CMember* a, CMember* b,
             const std::vector<std::vector<std::pair<int, int>>>& subMatches) {
  CTMatch* tie = test::FindPair(g, a, b);
  ASSERT_NE(tie, nullptr);
  ASSERT_TRUE(tie->IsTeamTie());
  const bool aFirst = tie->GetParticipant(0) == a;
  for (size_t i = 0; i < subMatches.size(); ++i) {
    std::vector<CSetScore> sets;
    for (const auto& [pa, pb] : subMatches[i]) {
      sets.push_back(aFirst ? CSetScore(pa, pb) : CSetScore(pb, pa));
    }
    test::EnterResult(*tie->GetSubMatch(static_cast<int>(i)), sets);
    int shown = 0;
    tie->UpdateTeamTie(&shown);
  }
  ASSERT_GE(tie->GetStatus(), kMatchFinished);
}

TEST(StandingsTest, TeamTiesCountTheirIndividualMatchesSetsAndPoints) {
  const std::vector<std::pair<int, int>> win = {{11, 5}, {11, 5}, {11, 5}};
  const std::vector<std::pair<int, int>> loss = {{5, 11}, {5, 11}, {5, 11}};
  // Three teams in a circle, each winning one tie: level on points also among themselves.
  {
    Group t(3, test::ThreeMatchCode());
    CRound& g = t.g;
    CMember* a = t[0];
    CMember* b = t[1];
    CMember* c = t[2];
    PlayTie(g, a, b, {win, win});        // 2-0
    PlayTie(g, b, c, {win, loss, win});  // 2-1
    PlayTie(g, c, a, {win, loss, win});  // 2-1
    ASSERT_EQ(t.Compute(), 1);
    // Individual matches won and lost decide: a 3/2, c 3/3, b 2/3. Single matches would have
    // left all three on one win and one loss.
    EXPECT_EQ(Order(g), (std::vector<CMember*>{a, c, b}));
    EXPECT_EQ(Text(g, 0), "P=3; I=3/2");
    EXPECT_EQ(Text(g, 1), "P=3; I=3/3");
    EXPECT_EQ(Text(g, 2), "P=3; I=2/3");
    CStandingsRowOut row;
    ASSERT_EQ(g.GetStandingsRow(0, &row), 1);
    EXPECT_EQ(row.matchDifference, 1);
    EXPECT_DOUBLE_EQ(row.matchesRatioValue, 1.5);
    EXPECT_EQ(row.setDifference, 3);  // 6-0 against b, 3-6 against c
  }
  // Every tie 2-1: the individual matches are level too, and the sets of all the individual
  // matches decide.
  {
    Group t(3, test::ThreeMatchCode());
    CRound& g = t.g;
    CMember* a = t[0];
    CMember* b = t[1];
    CMember* c = t[2];
    const std::vector<std::pair<int, int>> win32 = {{11, 5}, {5, 11}, {11, 5}, {5, 11}, {11, 5}};
    const std::vector<std::pair<int, int>> loss23 = {{5, 11}, {11, 5}, {5, 11}, {11, 5}, {5, 11}};
    const std::vector<std::pair<int, int>> win31 = {{11, 5}, {5, 11}, {11, 5}, {11, 5}};
    const std::vector<std::pair<int, int>> loss13 = {{5, 11}, {11, 5}, {5, 11}, {5, 11}};
    PlayTie(g, a, b, {win, loss, win});        // a 6-3 in sets
    PlayTie(g, b, c, {win32, loss23, win32});  // b 8-7
    PlayTie(g, c, a, {win31, loss13, win31});  // c 7-5
    ASSERT_EQ(t.Compute(), 1);
    // Sets: a 11/10, c 14/13, b 11/13.
    EXPECT_EQ(Order(g), (std::vector<CMember*>{a, c, b}));
    EXPECT_EQ(Text(g, 0), "P=3; I=3/3; S=11/10");
    EXPECT_EQ(Text(g, 1), "P=3; I=3/3; S=14/13");
    EXPECT_EQ(Text(g, 2), "P=3; I=3/3; S=11/13");
    EXPECT_FALSE(g.HasDrawnTie());
  }
}

}  // namespace
}  // namespace qorn
