/*
 * Takes a round-robin group from construction to storage: filling, match building, order and
 * referee changes, tallying, standings, and the record that is written and read back. The tests
 * follow the order the group needs: it gets a size, a shared match counter and a number, players
 * fill its positions, BuildMatches creates the matches, and results entered through Play are then
 * tallied and ranked. The test owns the players and the group works with plain pointers to them,
 * so the player vector must stay alive while the group is used. Refusals are told apart by return
 * code, often with a check that nothing changed.
 */
#include "engines/round.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

#include "engines/round_test_util.h"
#include "foundation/prng.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {
namespace {

using test::Fill;
using test::k30;
using test::MakePlayers;
using test::Play;
using test::PlayerRef;
using test::PoolOf;

// Format version handed to Read for records that Write has just produced; the hand-built old
// records are read with 0x40028 instead.
constexpr int32_t kRoundRecordVersion = 0x40034;

TEST(RoundTest, SizesAreBounded) {
  int32_t counter = 1;
  EXPECT_THROW(CRound(1, &counter, 1), std::invalid_argument);
  EXPECT_THROW(CRound(13, &counter, 1), std::invalid_argument);
  CRound g(3, &counter, 1);
  auto players = MakePlayers(4);
  EXPECT_EQ(g.SetSize(13), -1);
  // One player is enough to freeze the size: SetSize(4) now returns 0 and the group stays at 3,
  // whereas an out-of-range 13 gave -1 while it was empty.
  ASSERT_EQ(g.AddPlayer(players[0].get()), 1);
  EXPECT_EQ(g.SetSize(4), 0);
  EXPECT_EQ(g.GetSize(), 3);
  ASSERT_EQ(g.AddPlayer(players[1].get()), 1);
  ASSERT_EQ(g.AddPlayer(players[2].get()), 1);
  EXPECT_EQ(g.AddPlayer(players[3].get()), 0);
}

TEST(RoundTest, EverySizeBuildsAFullRoundRobin) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    int32_t counter = 1;
    CRound g(n, &counter, 1);
    auto players = MakePlayers(n);
    Fill(g, players);
    // Up to six players BuildMatches answers 1; from seven on it answers 2, the answer for an
    // order that is generated and not fixed.
    EXPECT_EQ(g.BuildMatches(""), n <= 6 ? 1 : 2);
    ASSERT_EQ(g.GetMatchCount(), n * (n - 1) / 2);
    // Pairs are stored lower position first, so a pairing repeated with the sides exchanged
    // collapses into one entry and the set comes out smaller than n(n-1)/2.
    std::set<std::pair<int, int>> pairs;
    for (int i = 0; i < g.GetMatchCount(); ++i) {
      const CTMatch* m = g.GetMatch(i);
      EXPECT_EQ(m->GetNumber(), i + 1);
      EXPECT_EQ(m->GetGroupPosition(), i + 1);
      const int a = g.FindPlayer(m->GetParticipant(0));
      const int b = g.FindPlayer(m->GetParticipant(1));
      ASSERT_GE(a, 0);
      ASSERT_GE(b, 0);
      pairs.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(static_cast<int>(pairs.size()), n * (n - 1) / 2);
    // The group advances the caller's counter by one per match: twelve players make 66 matches, so
    // a counter starting at 1 ends at 67.
    EXPECT_EQ(counter, 1 + n * (n - 1) / 2);
  }
  std::string message;
  EXPECT_EQ(TestRoundOrders(&message), 1) << message;
}

TEST(RoundTest, FixedAndGeneratedOrders) {
  int32_t counter = 1;
  CRound four(4, &counter, 1);
  auto p4 = MakePlayers(4);
  Fill(four, p4);
  ASSERT_EQ(four.BuildMatches(""), 1);
  // A row holds the positions of side 0 and side 1, the round, then the referee's position. Rounds
  // of this order count from 1 with two matches each, and the referee is one of the two players
  // not in the match: row 0 has 0 against 2 with 3 as referee.
  const int expected[6][4] = {{0, 2, 1, 3}, {1, 3, 1, 2}, {0, 1, 2, 3},
                              {2, 3, 2, 1}, {3, 0, 3, 2}, {2, 1, 3, 0}};
  for (int i = 0; i < 6; ++i) {
    const CTMatch* m = four.GetMatch(i);
    EXPECT_EQ(four.FindPlayer(m->GetParticipant(0)), expected[i][0]);
    EXPECT_EQ(four.FindPlayer(m->GetParticipant(1)), expected[i][1]);
    EXPECT_EQ(m->GetRound(), expected[i][2]);
    EXPECT_EQ(m->GetReferee(), expected[i][3]);
  }
  // Seven players: 7 rounds (numbered from 0) of 3 matches; each player rests once.
  CRound seven(7, &counter, 2);
  auto p7 = MakePlayers(7);
  Fill(seven, p7);
  ASSERT_EQ(seven.BuildMatches(""), 2);
  ASSERT_EQ(seven.GetMatchCount(), 21);
  std::vector<int> rests(7, 0);
  for (int r = 0; r < 7; ++r) {
    // Matches per position within this round. Three matches occupy six of the seven players, so
    // one count stays 0 and is that player's rest, and a 2 would mean playing twice.
    std::vector<int> in(7, 0);
    for (int k = 0; k < 3; ++k) {
      const CTMatch* m = seven.GetMatch(r * 3 + k);
      EXPECT_EQ(m->GetRound(), r);
      EXPECT_EQ(m->GetNumber(), 7 + r * 3 + k);  // the counter is shared with the first group
      ++in[static_cast<size_t>(seven.FindPlayer(m->GetParticipant(0)))];
      ++in[static_cast<size_t>(seven.FindPlayer(m->GetParticipant(1)))];
    }
    for (int p = 0; p < 7; ++p) {
      EXPECT_LE(in[static_cast<size_t>(p)], 1);
      if (in[static_cast<size_t>(p)] == 0) ++rests[static_cast<size_t>(p)];
    }
  }
  EXPECT_EQ(rests, std::vector<int>(7, 1));
  // A free position refuses the fixed order.
  CRound part(3, &counter, 3);
  ASSERT_EQ(part.AddPlayer(p4[0].get()), 1);
  EXPECT_EQ(part.BuildMatches(""), 0);
}

TEST(RoundTest, TallyGivesTwoOneZero) {
  int32_t counter = 1;
  CRound g(5, &counter, 1);
  auto p = MakePlayers(5);
  Fill(g, p);
  g.BuildMatches("");
  EXPECT_EQ(g.TallyResults(), 0);
  Play(g, p[0].get(), p[1].get(), k30);
  Play(g, p[0].get(), p[2].get(), k30);
  Play(g, p[3].get(), p[0].get(), k30);
  Play(g, p[4].get(), p[0].get(), {}, true);  // p0 absent: a walkover loss is worth nothing
  EXPECT_EQ(g.TallyResults(), 0);
  const CRoundPosition* pos = g.GetPosition(0);
  EXPECT_EQ(pos->wins, 2);
  EXPECT_EQ(pos->played, 4);
  EXPECT_EQ(pos->forfeits, 1);
  // Arguments are wins, losses and forfeits, and the losses include the forfeits: 2 wins give 4,
  // and the 4 - 2 = 2 losses less 1 forfeit give 1, so 5. In the next line the only loss is the
  // forfeit, which leaves 3 * 2 = 6.
  EXPECT_EQ(CRound::ComputePoints(pos->wins, pos->played - pos->wins, pos->forfeits), 5);
  EXPECT_EQ(CRound::ComputePoints(3, 1, 1), 6);
  // A side outside the group is an error.
  g.GetMatch(0)->SetParticipant(0, nullptr);
  g.GetMatch(0)->SetWinnerSide(2);
  EXPECT_EQ(g.TallyResults(), -1);
}

TEST(RoundTest, ExclusionMarks) {
  EXPECT_EQ(FormatExclusionMark(0, true), "");
  EXPECT_EQ(FormatExclusionMark(1, true), "RIT.");
  EXPECT_EQ(FormatExclusionMark(1, false), "R");
  EXPECT_EQ(FormatExclusionMark(2, true), "DISQ.");
  EXPECT_EQ(FormatExclusionMark(3, false), "S");
  int32_t counter = 1;
  CRound g(3, &counter, 1);
  auto p = MakePlayers(4);
  // Fill would try to add all four and fail on the last, which has to stay outside as the
  // replacement.
  for (int i = 0; i < 3; ++i) g.AddPlayer(p[static_cast<size_t>(i)].get());
  g.BuildMatches("");
  g.SetExclusionFlags(p[1].get(), 2);
  int32_t flags = 0;
  EXPECT_TRUE(g.GetExclusionFlags(p[1].get(), &flags));
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(g.ReplacePlayer(p[1].get(), p[3].get(), false), -1);
  EXPECT_EQ(g.GetPlayer(1), p[1].get());
  CTMatch* decided = nullptr;
  // State 4 reports the exclusion; once the flags are back to 0, the same player with matches
  // still to play reads as 2.
  EXPECT_EQ(g.GetPlayerState(p[1].get(), &decided), 4);
  g.SetExclusionFlags(p[1].get(), 0);
  EXPECT_FALSE(g.IsPlayerExcluded(p[1].get()));
  EXPECT_EQ(g.GetPlayerState(p[1].get(), &decided), 2);
  EXPECT_EQ(g.ReplacePlayer(p[1].get(), p[3].get(), false), 2);
  EXPECT_EQ(g.GetPlayer(1), p[3].get());
}

TEST(RoundTest, SameClubRoundsFirstKeepPositionLogistics) {
  int32_t counter = 1;
  CRound g(4, &counter, 1);
  auto p = MakePlayers(4);
  // MakePlayers gives everyone a different club, so this makes positions 2 and 3 the only
  // same-club pair. They meet in the second round of the fixed order, which is (0,1) and (2,3).
  p[3]->SetClubId(p[2]->GetClubId());
  Fill(g, p);
  g.BuildMatches("");
  g.GetMatch(0)->SetTable(5);
  g.GetMatch(0)->SetDay(2);
  EXPECT_GT(g.OrderSameClubFirst(false), 0);
  // The round (0,1) (2,3) comes first; the first position keeps its number and logistics.
  const CTMatch* first = g.GetMatch(0);
  // The group position travels with the match, here the third one built, while number, table and
  // day stay with the place in the list and are taken over by whichever match stands there.
  EXPECT_EQ(first->GetGroupPosition(), 3);
  EXPECT_EQ(first->GetNumber(), 1);
  EXPECT_EQ(first->GetTable(), 5);
  EXPECT_EQ(first->GetDay(), 2);
  EXPECT_EQ(g.GetMatch(1)->GetParticipant(0), p[2].get());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g.GetMatch(i)->GetNumber(), i + 1);
  EXPECT_EQ(g.OrderSameClubFirst(false), 0);
  EXPECT_GT(g.RestoreMatchOrder(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g.GetMatch(i)->GetGroupPosition(), i + 1);
  // A repeated or foreign match changes nothing.
  std::vector<CTMatch*> twice;
  // The last entry repeats match 0, so match 5 is missing: the length is right, but the list is
  // not a permutation.
  for (int i = 0; i < 6; ++i) twice.push_back(g.GetMatch(i == 5 ? 0 : i));
  EXPECT_EQ(g.ApplyMatchOrder(twice), -2);
  CTMatch stranger(99);
  twice[5] = &stranger;
  EXPECT_EQ(g.ApplyMatchOrder(twice), -1);
  twice.pop_back();
  EXPECT_EQ(g.ApplyMatchOrder(twice), -1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g.GetMatch(i)->GetGroupPosition(), i + 1);
  // An odd size with a match count that does not fit whole rounds is refused.
  CRound three(3, &counter, 2);
  Fill(three, {});
  EXPECT_EQ(three.OrderSameClubFirst(false), -1);
}

TEST(RoundTest, RefereeSequence) {
  int32_t counter = 1;
  CRound g(4, &counter, 1);
  auto p = MakePlayers(4);
  Fill(g, p);
  g.BuildMatches("");
  EXPECT_EQ(g.ApplyRefereeSequence(), 0);  // the fixed order never repeats a referee
  std::vector<CTMatch*> order;
  // Moving the third round ahead of the second puts the referees in the sequence 3, 2, 2, 0, 3, 1,
  // so position 2 would officiate twice running.
  for (int i : {0, 1, 4, 5, 2, 3}) order.push_back(g.GetMatch(i));
  ASSERT_GT(g.ApplyMatchOrder(order), 0);
  EXPECT_EQ(g.ApplyRefereeSequence(), 1);
  // Only the repeated entry changes. Its match is 3 against 0 and position 2 has just refereed, so
  // position 1 is the one left, and the next match keeps 0.
  const int expected[6] = {3, 2, 1, 0, 3, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g.GetMatch(i)->GetReferee(), expected[i]);
  // Same-club reordering runs the sequencing only when the switch is passed in.
  CRound h(4, &counter, 2);
  auto q = MakePlayers(4, 10);
  q[1]->SetClubId(q[0]->GetClubId());
  Fill(h, q);
  h.BuildMatches("");
  ASSERT_GT(h.OrderSameClubFirst(true), 0);
  for (int i = 1; i < 6; ++i) {
    EXPECT_NE(h.GetMatch(i)->GetReferee(), h.GetMatch(i - 1)->GetReferee()) << i;
  }
  CRound six(6, &counter, 3);
  auto r = MakePlayers(6, 20);
  Fill(six, r);
  six.BuildMatches("");
  EXPECT_EQ(six.ApplyRefereeSequence(), 0);
}

TEST(RoundTest, SetMatchRefereeCodes) {
  int32_t counter = 1;
  CRound g(4, &counter, 1);
  auto p = MakePlayers(4);
  Fill(g, p);
  g.BuildMatches("");
  // Match indexes run 0 to 5 here, so 6 gives -1; referee positions run 0 to 3, so 4 gives -3.
  // Position 0 plays in match 0 and cannot referee it, which gives 0.
  EXPECT_EQ(g.SetMatchReferee(6, 1), -1);
  EXPECT_EQ(g.SetMatchReferee(0, 4), -3);
  EXPECT_EQ(g.SetMatchReferee(0, 0), 0);
  EXPECT_EQ(g.SetMatchReferee(0, 1), 1);
  EXPECT_EQ(g.GetMatch(0)->GetReferee(), 1);
  ASSERT_EQ(g.SetGroupReferee("  Rossi Mario \t"), 1);
  EXPECT_EQ(g.SetMatchReferee(0, 3), -2);
  // 51 characters are one too many; the refusal keeps the earlier name, which was stored without
  // its surrounding blanks and tab.
  EXPECT_EQ(g.SetGroupReferee(std::string(51, 'x')), 0);
  std::string name;
  EXPECT_EQ(g.GetGroupReferee(&name), 1);
  EXPECT_EQ(name, "Rossi Mario");
}

TEST(RoundTest, SwapWithinAndAcrossGroups) {
  int32_t counter = 1;
  auto p = MakePlayers(4);
  auto q = MakePlayers(4, 10);
  CRound g1(4, &counter, 1);
  CRound g2(4, &counter, 2);
  Fill(g1, p);
  Fill(g2, q);
  g1.BuildMatches("");
  g2.BuildMatches("");
  // Within one group the two players change places in positions and matches.
  EXPECT_EQ(SwapGroupPlayers(&g1, 0, &g1, 2), 1);
  EXPECT_EQ(g1.GetPlayer(0), p[2].get());
  EXPECT_EQ(g1.GetMatch(0)->GetParticipant(0), p[2].get());
  EXPECT_EQ(g1.GetMatch(0)->GetParticipant(1), p[0].get());
  EXPECT_EQ(g1.GetConflictScore(), -1);
  EXPECT_EQ(SwapGroupPlayers(&g1, 0, &g1, 0), -5);
  EXPECT_EQ(SwapGroupPlayers(&g1, 4, &g2, 0), -1);
  EXPECT_EQ(SwapGroupPlayers(&g1, 0, &g2, -1), -2);
  // Across groups; an excluded member in the second group refuses the exchange and the first
  // group is left as it was.
  g2.SetExclusionFlags(q[1].get(), 1);
  EXPECT_EQ(SwapGroupPlayers(&g1, 1, &g2, 1), -11);
  EXPECT_EQ(g1.GetPlayer(1), p[1].get());
  EXPECT_EQ(g1.FindPlayer(q[1].get()), -1);
  // If the first group were changed before the second was checked, the foreign player would show
  // up in these matches.
  for (const CTMatch& m : g1.GetMatchVector()) {
    EXPECT_NE(m.GetParticipant(0), q[1].get());
    EXPECT_NE(m.GetParticipant(1), q[1].get());
  }
  EXPECT_EQ(SwapGroupPlayers(&g2, 1, &g1, 1), -10);
  g2.SetExclusionFlags(q[1].get(), 0);
  EXPECT_EQ(SwapGroupPlayers(&g1, 1, &g2, 1), 1);
  EXPECT_EQ(g1.GetPlayer(1), q[1].get());
  EXPECT_EQ(g2.GetPlayer(1), p[1].get());
  EXPECT_EQ(g1.ReplacePlayer(p[1].get(), p[3].get(), true), 0);
  // A started match in either group refuses.
  g2.GetMatch(2)->SetStatus(kMatchInProgress);
  // The code depends on the argument place of the group with the running match: -4 when it is
  // second, -3 when it is first.
  EXPECT_EQ(SwapGroupPlayers(&g1, 0, &g2, 0), -4);
  EXPECT_EQ(SwapGroupPlayers(&g2, 0, &g1, 0), -3);
}

TEST(RoundTest, AbsencesWalkOverAndMark) {
  int32_t counter = 1;
  CRound g(3, &counter, 1);
  auto p = MakePlayers(3);
  Fill(g, p);
  g.BuildMatches("");
  const uint8_t absent[3] = {0, 1, 0};
  EXPECT_EQ(g.ApplyAbsences(absent, 2, 1, kExclusionRetired), -1);
  EXPECT_EQ(g.GetMatch(0)->GetStatus(), kMatchPlayable);
  // Position 1 is absent and plays two of the three matches, so two are walked over; the tally
  // then shows two forfeits and no wins.
  EXPECT_EQ(g.ApplyAbsences(absent, 3, 1, kExclusionRetired), 2);
  EXPECT_TRUE(g.IsPlayerExcluded(p[1].get()));
  EXPECT_EQ(g.TallyResults(), 0);
  EXPECT_EQ(g.GetPosition(1)->forfeits, 2);
  EXPECT_EQ(g.GetPosition(1)->wins, 0);
}

TEST(RoundTest, AbsencesOfBothSidesMarkBoth) {
  int32_t counter = 1;
  CRound g(3, &counter, 1);
  auto p = MakePlayers(3);
  Fill(g, p);
  g.BuildMatches("");
  const uint8_t absent[3] = {1, 1, 0};
  EXPECT_EQ(g.ApplyAbsences(absent, 3, 1, kExclusionRetired), 3);
  // Every absent side carries the presence value given, also where both sides are absent.
  auto isAbsent = [&](const CMember* m) { return m == p[0].get() || m == p[1].get(); };
  int both = 0;
  for (int i = 0; i < g.GetMatchCount(); ++i) {
    const CTMatch* m = g.GetMatch(i);
    const bool a = isAbsent(m->GetParticipant(0));
    const bool b = isAbsent(m->GetParticipant(1));
    if (a) {
      EXPECT_EQ(m->GetSideAbsence(0), 1) << "match " << i;
    }
    if (b) {
      EXPECT_EQ(m->GetSideAbsence(1), 1) << "match " << i;
    }
    both += a && b;
  }
  // Positions 0 and 1 meet once, so just one match has two absent sides; a 0 would mean the loop
  // never checked that case.
  EXPECT_EQ(both, 1);
}

// Writes the group and reads it back into a fresh group of another size.
int RoundTrip(const CRound& g, CRound& back, const std::vector<PlayerRef>& players,
              int32_t version = kRoundRecordVersion) {
  CMyMemFile out;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not compile
  // in a function that returns int.
  EXPECT_EQ(g.Write(out), 1);
  CMyMemFile in(out.Bytes());
  return back.Read(in, PoolOf(players), version);
}

TEST(RoundTest, RecordRoundTrip) {
  int32_t counter = 1;
  CRound g(4, &counter, 7);
  auto p = MakePlayers(4);
  Fill(g, p);
  g.BuildMatches("");
  Play(g, p[0].get(), p[1].get(), k30);
  Play(g, p[2].get(), p[3].get(), {{11, 9}, {9, 11}, {11, 7}, {11, 3}});
  g.SetExclusionFlags(p[3].get(), 1);
  g.SetGroupReferee("Bianchi");
  g.SetConflictScore(12);
  g.TallyResults();
  ASSERT_EQ(g.ComputeStandings(), 1);

  // Size and number differ from those of the written group, so the checks below can pass only if
  // Read replaces both.
  CRound back(2, &counter, 1);
  ASSERT_EQ(RoundTrip(g, back, p), 1);
  EXPECT_EQ(back.GetGroupNumber(), 7);
  EXPECT_EQ(back.GetSize(), 4);
  EXPECT_EQ(back.GetConflictScore(), 12);
  EXPECT_EQ(back.GetTieBreakSeed(), g.GetTieBreakSeed());
  ASSERT_EQ(back.GetMatchCount(), 6);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.GetPlayer(i), p[static_cast<size_t>(i)].get());
  int32_t flags = 0;
  EXPECT_TRUE(back.GetExclusionFlags(p[3].get(), &flags));
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(back.GetPosition(0)->wins, 1);
  ASSERT_EQ(back.GetRowCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.GetRows()[static_cast<size_t>(i)].member,
              g.GetRows()[static_cast<size_t>(i)].member);
  }
  std::string referee;
  EXPECT_EQ(back.GetGroupReferee(&referee), 1);
  EXPECT_EQ(referee, "Bianchi");
  EXPECT_EQ(back.GetMatch(3)->GetGroupPosition(), 4);
}

// A record of a group of two without matches, rows flagged, in an older format.
std::vector<unsigned char> OldRecord(int32_t size, int32_t positions, int32_t rows, int32_t flag,
                                     int32_t matchCount) {
  CMyMemFile f;
  f.WriteTag("RNDH");
  f.WriteInt32(3);
  f.WriteInt32(size);
  f.WriteInt32(0);
  f.WriteInt32(positions);
  for (int i = 0; i < positions; ++i) {
    // Serial indexes alternate between 0 and 1, so a record with three or thirteen positions still
    // names players the pool knows, and its count is what is wrong with it.
    f.WriteInt32(i % 2);
    f.WriteInt32(0);
    f.WriteInt32(0);
  }
  f.WriteInt32(rows);
  for (int i = 0; i < rows; ++i) {
    for (int32_t v : {0, i == 0 ? flag : 0, i, i % 2, 0, 0, 0}) f.WriteInt32(v);
  }
  f.WriteInt32(matchCount);
  f.WriteString("");
  f.WriteEndMarker();
  return f.Bytes();
}

TEST(RoundTest, OldFileFlagUpgrade) {
  int32_t counter = 1;
  auto p = MakePlayers(2);
  {
    CRound g(3, &counter, 1);
    CMyMemFile in(OldRecord(2, 2, 2, 1, 0));
    ASSERT_EQ(g.Read(in, PoolOf(p), 0x40028), 1);
    int32_t flags = 0;
    EXPECT_TRUE(g.GetExclusionFlags(p[0].get(), &flags));
    // The record holds 1 in its first row; reading it with the old version turns that into 3 for
    // the player, and standings row 1 shows the mark.
    EXPECT_EQ(flags, 3);
    ASSERT_EQ(g.GetRowCount(), 2);
    CStandingsRowOut row;
    ASSERT_EQ(g.GetStandingsRow(1, &row), 1);
    EXPECT_EQ(row.tieBreakText, "DISQ.");
    EXPECT_EQ(g.GetTieBreakSeed(), 0u);
  }
}

TEST(RoundTest, ReadBoundsCountsAndChangesNothingOnFailure) {
  int32_t counter = 1;
  auto p = MakePlayers(2);
  struct Case {
    int32_t size, positions, rows, matches;
  };
  const Case cases[] = {
      {2, 3, 0, 0},    // positions not the size
      {13, 13, 0, 0},  // size above 12
      {1, 1, 0, 0},    // size below 2
      {2, 2, 3, 0},    // more rows than positions
      {2, 2, -1, 0},   // negative rows
      {2, 2, 0, 2},    // more matches than a group of two has
      {2, 2, 0, -1},   // negative matches
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: size 2 with 3 positions prints 2300,
    // and the case with -1 rows prints 2190.
    SCOPED_TRACE(c.size * 1000 + c.positions * 100 + c.rows * 10 + c.matches);
    CRound g(3, &counter, 5);
    auto q = MakePlayers(3, 10);
    Fill(g, q);
    g.BuildMatches("");
    CMyMemFile in(OldRecord(c.size, c.positions, c.rows, 0, c.matches));
    EXPECT_EQ(g.Read(in, PoolOf(p), 0x40028), 0);
    EXPECT_EQ(g.GetSize(), 3);
    EXPECT_EQ(g.GetGroupNumber(), 5);
    EXPECT_EQ(g.GetMatchCount(), 3);
    EXPECT_EQ(g.GetPlayer(0), q[0].get());
  }
  // A row naming nobody and a wrong tag fail too.
  CRound g(2, &counter, 1);
  CMyMemFile bad(OldRecord(2, 2, 2, 0, 0));
  EXPECT_EQ(g.Read(
                bad, [](int32_t) -> CMember* { return nullptr; }, 0x40028),
            0);
  std::vector<unsigned char> bytes = OldRecord(2, 2, 0, 0, 0);
  bytes[0] = 'X';
  CMyMemFile tag(bytes);
  EXPECT_EQ(g.Read(tag, PoolOf(p), 0x40028), 0);
}

TEST(RoundTest, CorruptedRecordsAreRefusedSafely) {
  int32_t counter = 1;
  CRound g(5, &counter, 2);
  auto p = MakePlayers(5);
  Fill(g, p);
  g.BuildMatches("");
  Play(g, p[0].get(), p[1].get(), k30);
  Play(g, p[2].get(), p[3].get(), {}, true);
  g.SetExclusionFlags(p[3].get(), 1);
  g.TallyResults();
  ASSERT_EQ(g.ComputeStandings(), 1);
  CMyMemFile out;
  ASSERT_EQ(g.Write(out), 1);
  const std::vector<unsigned char> good = out.Bytes();
  std::mt19937 rng(20261214);
  for (int iter = 0; iter < 500; ++iter) {
    std::vector<unsigned char> bytes = good;
    // One to four bytes are overwritten. A new value may equal the old one, so a copy can come out
    // undamaged, and a successful read is therefore an allowed result.
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      bytes[rng() % bytes.size()] = static_cast<unsigned char>(rng());
    }
    if (iter % 5 == 0) bytes.resize(rng() % bytes.size());
    CRound back(3, &counter, 1);
    CMyMemFile in(bytes);
    const int r = back.Read(in, PoolOf(p), kRoundRecordVersion);
    // An accepted record must still describe a group within the size and match limits. The two
    // calls at the end have no checked result; they only need to run through on such data.
    if (r == 1) {
      ASSERT_GE(back.GetSize(), 2);
      ASSERT_LE(back.GetSize(), 12);
      ASSERT_EQ(back.GetPlayerCount(), back.GetSize());
      ASSERT_LE(back.GetMatchCount(), back.GetSize() * (back.GetSize() - 1) / 2);
      back.TallyResults();
      back.ComputeStandings();
    } else {
      ASSERT_EQ(back.GetSize(), 3);
      ASSERT_EQ(back.GetMatchCount(), 0);
    }
  }
}

TEST(GroupedMatchesTest, LookupsAndStates) {
  // Numbers start at 10, so the three matches get 10, 11 and 12 and a match number cannot be
  // mistaken for an index.
  int32_t counter = 10;
  CRound g(3, &counter, 1);
  auto p = MakePlayers(3);
  EXPECT_EQ(g.GetStartedState(), 0);
  EXPECT_EQ(g.GetPlayState(), -1);
  EXPECT_EQ(g.FindEarliestMatch(), -1);
  CMatchQuery none;
  none.number = 10;
  EXPECT_EQ(g.FindMatch(none), nullptr);
  Fill(g, p);
  g.BuildMatches("");
  EXPECT_EQ(g.AddMatch(p[0].get(), p[0].get(), 1, -1), 0);
  EXPECT_EQ(g.AddMatch(p[0].get(), nullptr, 1, -1), 0);
  EXPECT_EQ(g.GetStartedState(), 1);
  CMatchQuery q;
  q.number = 11;
  EXPECT_EQ(g.FindMatch(q), g.GetMatch(1));
  q.number = 9;
  EXPECT_EQ(g.FindMatch(q), nullptr);
  q.number = 13;
  EXPECT_EQ(g.FindMatch(q), nullptr);
  q.number = -1;
  EXPECT_EQ(g.FindMatch(q), nullptr);
  // No match has number -1, so the pointer is null, but the query's result list then holds three
  // entries, as many as the group has matches.
  EXPECT_EQ(q.results.size(), 3u);
  EXPECT_EQ(g.GetMatch(-1), nullptr);
  EXPECT_EQ(g.GetMatch(3), nullptr);
  // A member who played one match and has one pending is "played" in either order.
  Play(g, p[1].get(), p[2].get(), k30);  // the last match (1,2)
  CTMatch* decided = nullptr;
  EXPECT_EQ(g.GetPlayerState(p[1].get(), &decided), 3);
  EXPECT_EQ(decided, g.GetMatch(2));
  EXPECT_EQ(g.GetStartedState(), 2);
  // Both matches of p[0] are walked over; with the earlier result this decides the whole group,
  // and the state moves from 2 to 3.
  EXPECT_EQ(g.DeclareAbsent(p[0].get(), 1), 2);
  EXPECT_EQ(g.GetStartedState(), 3);
  EXPECT_EQ(g.GetPlayerState(p[0].get(), &decided), 4);
  std::vector<std::pair<int32_t, int32_t>> list;
  EXPECT_EQ(g.CollectAbsence(p[0].get(), 7, list), 2);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], std::make_pair(7, 2));
  // Blanks are cut before the length is measured: 52 characters come in, 50 remain, and 50 is
  // accepted.
  EXPECT_EQ(g.SetGroupReferee(" " + std::string(50, 'a') + " "), 1);
  EXPECT_TRUE(g.GetMatch(0)->GetRefereeFlag());
  EXPECT_EQ(g.SetGroupReferee(""), 1);
  EXPECT_FALSE(g.GetMatch(0)->GetRefereeFlag());
}

TEST(GroupedMatchesTest, ScoreSheetsAndCopiedOrder) {
  int32_t counter = 1;
  CRound g(3, &counter, 1);
  auto p = MakePlayers(3);
  Fill(g, p);
  g.BuildMatches("");
  std::vector<CRefertinoRecord> sheets;
  g.CollectScoreSheets(sheets, [](const CTMatch& m) { return m.GetNumber() != 2; });
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].GetMatchNumber(), 1);
  EXPECT_EQ(sheets[0].GetRefereeText(), p[1]->GetDisplayName(true));  // referee position 1
  EXPECT_EQ(sheets[1].GetPosition(), 2);
  g.SetGroupReferee("Verdi");
  sheets.clear();
  g.CollectScoreSheets(sheets, nullptr);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[2].GetRefereeText(), "Verdi");
  // Another group takes over the match order by index in group.
  CRound h(3, &counter, 2);
  auto q = MakePlayers(3, 10);
  Fill(h, q);
  h.BuildMatches("");
  std::vector<CTMatch*> order = {g.GetMatch(2), g.GetMatch(0), g.GetMatch(1)};
  ASSERT_GT(g.ApplyMatchOrder(order), 0);
  EXPECT_GT(CGroupedMatches::CopyMatchOrder(h, g), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.GetMatch(i)->GetGroupPosition(), g.GetMatch(i)->GetGroupPosition());
    // This group took 4 to 6 from the shared counter; the numbers stay with the places while the
    // matches move.
    EXPECT_EQ(h.GetMatch(i)->GetNumber(), 4 + i);
  }
  CRound two(2, &counter, 3);
  EXPECT_EQ(CGroupedMatches::CopyMatchOrder(two, g), -1);
}

}  // namespace
}  // namespace qorn
