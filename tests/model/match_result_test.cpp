/*
 * Checks how a match turns entered sets, side outcomes and live-score events into a winner, a
 * status and the states derived from them. The deciding tests put their data on a match and either
 * call FinishResult with the status in progress or leave the whole sequence to EnterResult. Sides
 * are passed as index 0 or 1, but the winner is reported as 1 or 2, with 0 for none. The last two
 * tests cover the free functions that parse and check typed results, which need no match and
 * answer with small integer codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/live_score.h"
#include "model/match.h"
#include "model/match_test_util.h"
#include "model/model_state.h"

namespace qorn {
namespace {

using test::EnterResult;
using test::Sets;
using MatchResultTest = test::MatchTest;

// Eleven points for side 0. The live-score text needs one more character before the points of a
// set, which is why the tests write "0" in front of it.
const std::string kGame(11, '0');

TEST_F(MatchResultTest, SetsDecideBestOfFive) {
  CTMatch m(1, 0);
  // Side 0 takes sets one, three and four and loses the second 11-13, so it has three sets to one
  // and the match ends without a fifth.
  EnterResult(m, Sets({{11, 9}, {11, 13}, {11, 2}, {11, 8}}));
  EXPECT_EQ(m.GetSetsWon(0), 3);
  EXPECT_EQ(m.GetSetsWon(1), 1);
  EXPECT_EQ(m.GetWinnerSide(), 1);
  EXPECT_EQ(m.GetStatus(), kMatchFinished);
  EXPECT_TRUE(m.IsResultValidated());
  EXPECT_EQ(m.GetOutcomeCode(), 1);
  EXPECT_TRUE(m.IsUnderway());
}

TEST_F(MatchResultTest, UndecidedSetsAreDroppedOnlyWhenNoSetIsWon) {
  CTMatch m(1, 0);
  // With no set won the entry is discarded: the sets are emptied and the match returns to
  // playable.
  EnterResult(m, Sets({{11, 10}}));  // 11-10 decides nothing
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_TRUE(m.GetSetScores().empty());
  EXPECT_EQ(m.GetWinnerSide(), 0);

  m.SetLiveFlags(kLiveFlagBit1);
  // 11-5 is a won set, so both scores are kept, including the undecided 10-8, which counts for
  // neither side. The match is still playable, and the entry also clears bit 1 of the live flags.
  EnterResult(m, Sets({{11, 5}, {10, 8}}));
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_EQ(m.GetSetScores().size(), 2u);
  EXPECT_EQ(m.GetSetsWon(0), 1);
  EXPECT_EQ(m.GetSetsWon(1), 0);
  EXPECT_EQ(m.GetLiveFlags() & kLiveFlagBit1, 0u);
  EXPECT_FALSE(m.IsResultValidated());

  // Beyond 11 a set needs a lead of exactly two, as in 12-10 and 14-12. The new entry replaces the
  // two sets kept before, with no reset in between.
  EnterResult(m, Sets({{12, 10}, {14, 12}, {11, 3}}));
  EXPECT_EQ(m.GetWinnerSide(), 1);
}

TEST_F(MatchResultTest, OnlyAMatchInProgressIsDecided) {
  CTMatch m(1, 0);
  m.SetSetScores(Sets({{11, 0}, {11, 0}, {11, 0}}));
  // The sets would decide the match 3-0, so the status is the one thing that holds FinishResult
  // back.
  m.SetStatus(kMatchPlayable);
  m.FinishResult();
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_EQ(m.GetWinnerSide(), 0);
}

TEST_F(MatchResultTest, DecidingSetOfKindOneIsPlayedToSix) {
  struct Case {
    int a;
    int b;
    int winner;
  };
  const Case cases[] = {{6, 4, 1}, {6, 5, 1}, {5, 6, 2}};
  for (const Case& c : cases) {
    CTMatch m(1, 0);
    m.SetGameKind(kLiveKindDecidingTo6);
    // The first four sets leave the match at 2-2 and the fifth decides it. At 6-5 a lead of one
    // point is enough, unlike in a set to 11.
    EnterResult(m, Sets({{11, 3}, {3, 11}, {11, 3}, {3, 11}, {c.a, c.b}}));
    EXPECT_EQ(m.GetWinnerSide(), c.winner) << c.a << "-" << c.b;
    EXPECT_EQ(m.GetStatus(), kMatchFinished);
  }
  // Only the deciding set: 6-4 earlier is no set at all.
  CTMatch m(1, 0);
  m.SetGameKind(kLiveKindDecidingTo6);
  // 6-4 is the first set here and is judged to 11, so 11-2 is the one set won.
  EnterResult(m, Sets({{6, 4}, {11, 2}}));
  EXPECT_EQ(m.GetSetsWon(0), 1);
}

TEST_F(MatchResultTest, WalkoversAndCancellation) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  CTMatch m(1, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  m.SetActive(true);
  // Live scoring is on with one finished set, so that the test can show a walkover switching it
  // off and erasing its events.
  m.SetEventText("0" + kGame);
  // The absence outweighs the entered 11-4: the set is dropped and side 1 is awarded the three
  // sets a win needs. Player state 4 then stands for the absent player and 3 for the winner.
  EnterResult(m, Sets({{11, 4}}), kOutcomeAbsent, kOutcomePlayed);
  EXPECT_EQ(m.GetSetsWon(0), 0);
  EXPECT_EQ(m.GetSetsWon(1), 3);
  EXPECT_EQ(m.GetWinnerSide(), 2);
  EXPECT_EQ(m.GetStatus(), kMatchFinished);
  EXPECT_TRUE(m.GetSetScores().empty());
  EXPECT_FALSE(m.IsActive());
  EXPECT_TRUE(m.GetEventText().empty());
  EXPECT_EQ(m.GetOutcomeCode(), 4);
  EXPECT_EQ(m.GetWinner(), b);
  EXPECT_EQ(m.GetLoser(false), a);
  EXPECT_EQ(m.GetPlayerState(a), 4);
  EXPECT_EQ(m.GetPlayerState(b), 3);

  // Entered over the previous walkover without a reset, so the sets won and the winner must move
  // to the other side.
  EnterResult(m, {}, kOutcomePlayed, kOutcomeAbsent);
  EXPECT_EQ(m.GetWinnerSide(), 1);
  EXPECT_EQ(m.GetSetsWon(0), 3);
  EXPECT_EQ(m.GetOutcomeCode(), 3);

  // With both sides absent there is no winner to award sets to, so the match is cancelled, its
  // result is not validated and both players get the absent state.
  EnterResult(m, Sets({{11, 4}}), kOutcomeAbsent, kOutcomeAbsent);
  EXPECT_EQ(m.GetStatus(), kMatchCancelled);
  EXPECT_EQ(m.GetWinnerSide(), 0);
  EXPECT_FALSE(m.IsResultValidated());
  EXPECT_TRUE(m.GetSetScores().empty());
  EXPECT_EQ(m.GetPlayerState(a), 4);
  EXPECT_EQ(m.GetPlayerState(b), 4);
  EXPECT_EQ(m.GetWinner(), nullptr);
}

TEST_F(MatchResultTest, RetirementIsRecordedWithTheSetsAwarded) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  CTMatch m(1, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  // The sets not played are entered as 0-11, so side 1 reaches three sets and wins 3-1. The
  // outcome code is 4, as for an absence of side 0, while the player state 5 tells the retirement
  // apart.
  EnterResult(m, Sets({{11, 5}, {3, 11}, {0, 11}, {0, 11}}), kOutcomeRetired, kOutcomePlayed);
  EXPECT_EQ(m.GetWinnerSide(), 2);
  EXPECT_EQ(m.GetStatus(), kMatchFinished);
  EXPECT_EQ(m.GetOutcomeCode(), 4);
  EXPECT_EQ(m.GetPlayerState(a), 5);
  EXPECT_FALSE(m.IsCleanResult());
  // Outcomes alone do not decide without an absence.
  EnterResult(m, {}, kOutcomeRetired, kOutcomePlayed);
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
}

TEST_F(MatchResultTest, LiveScoreDecidesASingleMatch) {
  CTMatch m(1, 0);
  m.SetActive(true);
  // No sets are entered by hand: FinishResult has to read three sets of 11-0 out of the events and
  // store them.
  m.SetEventText("0" + kGame + "0" + kGame + "0" + kGame);
  m.SetStatus(kMatchInProgress);
  m.FinishResult();
  EXPECT_EQ(m.GetStatus(), kMatchFinished);
  EXPECT_EQ(m.GetWinnerSide(), 1);
  // An ASSERT, because the next line reads the third set.
  ASSERT_EQ(m.GetSetScores().size(), 3u);
  EXPECT_EQ(m.GetSetScores()[2].pointsA, 11);
  EXPECT_EQ(m.GetOptionWord() & kLiveOptRetirement, 0);

  // A retirement outcome marks the live score as completed after a retirement.
  CTMatch r(1, 0);
  r.SetActive(true);
  r.SetEventText("0" + kGame + "0" + kGame + "0" + kGame);
  // The retired side is the one that lost the live score, so winner and outcome agree and the
  // result stands.
  r.SetSideOutcome(1, kOutcomeRetired);
  r.SetStatus(kMatchInProgress);
  r.FinishResult();
  EXPECT_NE(r.GetOptionWord() & kLiveOptRetirement, 0);
  EXPECT_EQ(r.GetWinnerSide(), 1);

  // With the bit already set, the live score's winner fixes the outcomes.
  CTMatch s(1, 0);
  s.SetActive(true);
  // The bit is added with an OR so that the other option bits keep their values.
  s.SetOptionWord(s.GetOptionWord() | kLiveOptRetirement);
  s.SetEventText("0" + kGame + "0" + kGame + "0" + kGame);
  s.SetStatus(kMatchInProgress);
  s.FinishResult();
  // No outcome was set on this match. Side 0 won the live score, so the other side is recorded as
  // the one that retired.
  EXPECT_EQ(s.GetSideOutcome(0), kOutcomePlayed);
  EXPECT_EQ(s.GetSideOutcome(1), kOutcomeRetired);
}

TEST_F(MatchResultTest, LiveScoreInProgressOrInvalidSendsTheMatchBack) {
  CTMatch m(1, 0);
  m.SetActive(true);
  // One finished set of 11-0 and a second standing at 1-1, so the live score has no winner yet.
  m.SetEventText("0" + kGame + "0" + "01");
  m.SetSideOutcome(0, kOutcomeRetired);
  m.SetLiveFlags(kLiveFlagBit1);
  m.SetStatus(kMatchInProgress);
  m.FinishResult();
  // The stored status falls back to playable while the effective status, which takes the running
  // live score into account, says in progress. The two status texts differ for the same reason.
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_TRUE(m.GetSetScores().empty());
  EXPECT_EQ(m.GetSideOutcome(0), kOutcomePlayed);
  EXPECT_TRUE(m.IsActive());  // in progress: the live score stays
  EXPECT_EQ(m.GetLiveFlags() & kLiveFlagBit1, 0u);
  EXPECT_EQ(m.GetEffectiveStatus(), kMatchInProgress);
  EXPECT_EQ(m.GetEffectiveStatusText(), "in corso");
  EXPECT_EQ(m.GetStatusText(), "disputabile");
  EXPECT_TRUE(m.IsNotStarted());

  // An unreadable event text counts as invalid and not as in progress, so live scoring is switched
  // off and the effective status drops back to the stored one.
  m.SetEventText("0x");  // not an event
  m.SetStatus(kMatchInProgress);
  m.FinishResult();
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_FALSE(m.IsActive());
  EXPECT_EQ(m.GetEffectiveStatus(), kMatchPlayable);
}

TEST_F(MatchResultTest, ResetClearsTheResult) {
  CTMatch m(1, 0);
  CMember* a = Player("Alfa");
  m.SetParticipant(0, a);
  m.SetPartner(1, a);
  m.SetNote("x");
  m.SetActive(true);
  EnterResult(m, Sets({{11, 0}, {11, 0}, {11, 0}}));
  // Without the full reset the result, the note and live scoring go, but the participants stay and
  // the match remains playable.
  m.Reset(false);
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_EQ(m.GetParticipant(0), a);
  EXPECT_TRUE(m.GetSetScores().empty());
  EXPECT_EQ(m.GetSetsWon(0), 0);
  EXPECT_EQ(m.GetWinnerSide(), 0);
  EXPECT_FALSE(m.IsResultValidated());
  EXPECT_TRUE(m.GetNote().empty());
  EXPECT_FALSE(m.IsActive());
  // The full reset removes participants and partners too. The mask asks about four parts and gets
  // all four bits back as missing, so the match is not playable.
  m.Reset(true);
  EXPECT_EQ(m.GetStatus(), kMatchNotPlayable);
  EXPECT_EQ(m.MissingPartsMask(0xF), 0xF);
}

TEST_F(MatchResultTest, WinnerIsForcedToThePresentSide) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  CTMatch m(1, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  EnterResult(m, Sets({{11, 0}, {11, 0}, {11, 0}}));
  // Side 0 had won 3-0. Once its participant is gone the win passes to the side still present, and
  // there is no loser to name.
  m.SetParticipant(0, nullptr);
  EXPECT_EQ(m.GetWinner(), b);
  EXPECT_EQ(m.GetWinnerSide(), 2);
  EXPECT_EQ(m.GetLoser(false), nullptr);

  CTMatch d(1, 0);
  d.SetParticipant(0, a);
  d.SetParticipant(1, b);
  // The true argument of GetLoser leaves out a loser with this absence value, while false still
  // returns b.
  d.SetSideAbsence(1, 4);
  EnterResult(d, {}, kOutcomePlayed, kOutcomeAbsent);
  EXPECT_EQ(d.GetLoser(false), b);
  EXPECT_EQ(d.GetLoser(true), nullptr);  // disqualified loser spared
  // Someone who is not in the match and a null player get the same state, 1.
  EXPECT_EQ(d.GetPlayerState(Player("Gamma")), 1);
  EXPECT_EQ(d.GetPlayerState(nullptr), 1);
}

TEST_F(MatchResultTest, DerivedStatesAndNames) {
  struct Case {
    int status;
    int participants;
    int display;
    int pairing;
  };
  // The columns are status, participants, display state and pairing state. With status 1 the
  // display goes 1, 3, 4 as the participants drop from two to none. One participant gives pairing
  // 1 in status 1 but 3 in status 2.
  const Case cases[] = {{0, 2, 0, 0}, {1, 2, 1, 0}, {1, 1, 3, 1}, {1, 0, 4, 2},
                        {2, 2, 1, 0}, {2, 1, 3, 3}, {4, 0, 4, 3}, {5, 2, 2, 0}};
  for (const Case& c : cases) {
    CTMatch m(1, 0);
    m.SetStatus(c.status);
    // Side 0 is filled first, so a count of 1 means that side 1 is the empty one.
    if (c.participants > 0) m.SetParticipant(0, Player("A"));
    if (c.participants > 1) m.SetParticipant(1, Player("B"));
    EXPECT_EQ(m.GetDisplayState(), c.display) << c.status << "/" << c.participants;
    EXPECT_EQ(m.GetPairingState(), c.pairing) << c.status << "/" << c.participants;
  }
  const char* names[] = {"non disputabile", "disputabile", "in corso",
                         "annullato",       "terminato",   "completato"};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(MatchStatusName(s), names[s]);
  // Values just outside either end of the table give the fallback name and do not index past it.
  EXPECT_EQ(MatchStatusName(6), "non definito");
  EXPECT_EQ(MatchStatusName(-1), "non definito");
  EXPECT_EQ(PlayerStateName(1), "giocatore non presente");
  EXPECT_EQ(PlayerStateName(5), "giocatore ritirato");
  EXPECT_EQ(PlayerStateName(0), "stato indefinito");
}

TEST_F(MatchResultTest, RankingGapWarnsAboutUpsets) {
  CMember* loser = Player("Forte", 6000);
  CMember* winner = Player("Debole", 5200);
  CTMatch m(1, 0);
  m.SetParticipant(0, winner);
  m.SetParticipant(1, loser);
  EnterResult(m, Sets({{11, 9}, {11, 9}, {11, 9}}));
  // The gap is the loser's points minus the winner's, 6000 - 5200 = 800. It is reported when it
  // reaches past the given threshold of 500, but not for 1000.
  EXPECT_EQ(m.GetRankingGap(500), 800);
  EXPECT_EQ(m.GetRankingGap(1000), CTMatch::kNoRankingGap);
  // Regional points when the regional ranking is active.
  loser->SetRegionalPoints(100);
  winner->SetRegionalPoints(50);
  // With a region active the regional points are compared, 100 - 50 = 50. The index is not part of
  // the match, so it is set back to 0 below before the other cases run.
  SetActiveRegionIndex(3);
  EXPECT_EQ(m.GetRankingGap(0), 50);
  SetActiveRegionIndex(0);
  // A partner makes this a doubles, for which no gap is given. The partner is removed again so
  // that the retirement alone causes the next refusal.
  m.SetPartner(0, winner);
  EXPECT_EQ(m.GetRankingGap(0), -1000000000);
  m.SetPartner(0, nullptr);
  m.SetSideOutcome(1, kOutcomeRetired);
  EXPECT_EQ(m.GetRankingGap(0), -1000000000);
}

TEST_F(MatchResultTest, ParsingEnteredSets) {
  // Best of five: three sets win, and index 4, counted from zero, is the fifth and deciding set.
  CLiveScoreFormat format;
  format.kind = 0;
  format.gamesToWin = 3;
  format.decidingIndex = 4;
  std::vector<CSetScore> sets;
  EXPECT_EQ(ParseSetScoresText("11-7 , 11-9", format, sets), 1);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].pointsB, 9);
  // The sets read before the bad one stay in the list, so a negative code does not mean an empty
  // result. Here 11-7 remains.
  EXPECT_EQ(ParseSetScoresText("11-7,abc", format, sets), -11);
  EXPECT_EQ(sets.size(), 1u);
  // -12 stands for a wrong number of parts, too many here and too few in the bare "11" below,
  // while -11 is a part that is no usable number.
  EXPECT_EQ(ParseSetScoresText("11-7-3", format, sets), -12);
  EXPECT_EQ(ParseSetScoresText("11-10", format, sets), 0);
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(ParseSetScoresText(nullptr, format, sets), -1);
  // The number does not fit a 32-bit int, and it is refused like text that is no number.
  EXPECT_EQ(ParseSetScoresText("11-99999999999", format, sets), -11);
  EXPECT_EQ(ParseSetScoresText("11", format, sets), -12);

  // The deciding set of a kind-1 match is judged to 6.
  format.kind = 1;
  // The fifth entry falls on the deciding index, so 6-5 is a won set. The same score as the first
  // entry is judged to 11 and decides nothing.
  EXPECT_EQ(ParseSetScoresText("11-3,3-11,11-3,3-11,6-5", format, sets), 1);
  EXPECT_EQ(ParseSetScoresText("6-5", format, sets), 0);

  // A set is judged as one entered by hand: a score no game ends with stops the parse.
  format.kind = 0;
  EXPECT_EQ(ParseSetScoresText("12-10, 14-12, 23-25", format, sets), 1);
  // Parsing stops at the second entry, so the valid 11-0 after it is not added and one set
  // remains.
  EXPECT_EQ(ParseSetScoresText("11-7, 811-9, 11-0", format, sets), kParseSetImpossible);
  EXPECT_EQ(sets.size(), 1u);
  format.kind = 1;
  // A deciding set to 6 ends as soon as a side has 6, so 7-5 cannot occur.
  EXPECT_EQ(ParseSetScoresText("11-3,3-11,11-3,3-11,7-5", format, sets), kParseSetImpossible);

  CSetScore set;
  EXPECT_EQ(ParseSetScore("5-11", set, 0), 2);
  // Once a set goes beyond 11 it ends at a lead of two, so 13 points can only stand against 11.
  EXPECT_EQ(ParseSetScore("9-13", set, 0), kParseSetImpossible);
  EXPECT_EQ(ParseSetScore(nullptr, set, 0), -1);
  EXPECT_TRUE(SetScoreReachesTarget(11, 4, 11));
  // True needs exactly one side standing on the target. Both on it, a negative score or a score
  // past it, such as 12-10 for target 11, gives false.
  EXPECT_FALSE(SetScoreReachesTarget(11, 11, 11));
  EXPECT_FALSE(SetScoreReachesTarget(-1, 11, 11));
  EXPECT_FALSE(SetScoreReachesTarget(12, 10, 11));
}

TEST_F(MatchResultTest, CheckingEnteredResults) {
  // Builds w0 sets for side 0 followed by w1 sets for side 1, so a call reads like a match score.
  auto wins = [](int w0, int w1) {
    std::vector<CSetScore> sets;
    for (int i = 0; i < w0; ++i) sets.emplace_back(11, 5);
    for (int i = 0; i < w1; ++i) sets.emplace_back(5, 11);
    return sets;
  };
  // The codes are 2 for a complete score, 1 for one that can still go on and 0 for one that cannot
  // exist, such as 4-0 or 3-3 when three sets win.
  EXPECT_EQ(CheckSetsComplete(wins(3, 1), 3), 2);
  EXPECT_EQ(CheckSetsComplete(wins(2, 1), 3), 1);
  EXPECT_EQ(CheckSetsComplete(wins(4, 0), 3), 0);
  EXPECT_EQ(CheckSetsComplete(wins(3, 3), 3), 0);
  EXPECT_EQ(CheckSetsComplete(wins(1, 3), 3), 2);
  // The starting value -1 shows that the function writes both counts itself. The drawn 5-5 goes to
  // neither side.
  int w0 = -1;
  int w1 = -1;
  EXPECT_EQ(CountSetsWon(Sets({{11, 5}, {5, 5}, {3, 11}}), &w0, &w1), 1);
  EXPECT_EQ(w0, 1);
  EXPECT_EQ(w1, 1);

  struct Combine {
    int a;
    int b;
    int result;
  };
  // Two players' outcomes become one for their side. Absence (2) wins over played (0), but a
  // retirement (1) has to be entered for both, and mixing it with anything else gives -1.
  const Combine combine[] = {{0, 0, 0}, {1, 1, 1}, {1, 0, -1}, {0, 1, -1},
                             {2, 0, 2}, {0, 2, 2}, {2, 1, -1}, {2, 2, 2}};
  for (const Combine& c : combine) {
    EXPECT_EQ(CombinePlayerOutcomes(c.a, c.b), c.result) << c.a << "," << c.b;
  }

  // With no sets, an absence is a complete entry (3) but a retirement is not (-3). Three outcomes
  // are refused with -2, as they fit neither two nor four players.
  EXPECT_EQ(CheckResultEntry({}, 3, {2, 0}, false, false), 3);
  EXPECT_EQ(CheckResultEntry({}, 3, {1, 0}, false, false), -3);
  // With four outcomes a lone 1 is a contradictory pair, and the code depends on its place: -4 for
  // the first entry, -5 for the second.
  EXPECT_EQ(CheckResultEntry({}, 3, {1, 0, 0, 0}, false, false), -4);
  EXPECT_EQ(CheckResultEntry({}, 3, {0, 1, 0, 0}, false, false), -5);
  EXPECT_EQ(CheckResultEntry({}, 3, {0, 0, 0}, false, false), -2);
  EXPECT_EQ(CheckResultEntry(wins(3, 1), 3, {0, 0}, false, false), 2);
  EXPECT_EQ(CheckResultEntry(wins(1, 1), 3, {0, 0}, false, false), 1);
  EXPECT_EQ(CheckResultEntry(wins(1, 3), 3, {1, 0}, false, false), 2);  // a retirement
  // A retirement needs the full winning score on the other side. 1-3 passes above, while 1-2
  // leaves the match open and is refused.
  EXPECT_EQ(CheckResultEntry(wins(1, 2), 3, {1, 0}, false, false), -3);
  // An absence cannot go together with played sets, even if these are complete.
  EXPECT_EQ(CheckResultEntry(wins(3, 0), 3, {0, 2}, false, false), -3);

  // Both sides absent, without sets.
  EXPECT_EQ(CheckOutcomesAgainstSets({}, 2, 2, 3, false, false), 0);
  EXPECT_EQ(CheckOutcomesAgainstSets({}, 2, 2, 3, true, false), 2);
  EXPECT_EQ(CheckOutcomesAgainstSets({}, 2, 2, 3, true, true), 0);
  EXPECT_EQ(CheckOutcomesAgainstSets({}, 3, 3, 3, true, true), 2);
  EXPECT_EQ(CheckOutcomesAgainstSets({}, 1, 1, 3, true, false), 0);
  EXPECT_EQ(CheckOutcomesAgainstSets({}, 0, 0, 3, true, false), 0);
  EXPECT_EQ(CheckOutcomesAgainstSets({}, 2, 1, 3, true, false), 0);
}

}  // namespace
}  // namespace qorn
