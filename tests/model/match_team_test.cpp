/*
 * Checks the rules of team ties and match results with scores entered by hand, so nothing here
 * depends on chance. A tie is built from a format code, its sub-matches get results through the
 * test helpers, and UpdateTeamTie derives sets, winner and playable sub-matches from them. The
 * four-match variant has tests of its own because it can end 2-2 and then needs sets, points and
 * finally a toss. The later tests cover operations on whole matches: conversion to a tie,
 * walkovers, swapping sides, copying, comparing and ordering.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/live_score.h"
#include "model/match.h"
#include "model/match_test_util.h"

namespace qorn {
namespace {

using test::EnterResult;
using test::LeaderRef;
using test::Sets;
using test::WinSubMatch;
using MatchTeamTest = test::MatchTest;

// Expects the exception's text.
template <typename Call>
void ExpectInternalError(Call call, const std::string& text) {
  // ADD_FAILURE records the failure without throwing by default, so it does not end up in the
  // handler below.
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << text;
  } catch (const std::exception& e) {
    // As text is a std::string, this compares characters and not pointers.
    EXPECT_EQ(e.what(), text);
  }
}

// Lets a test compare all sub-matches at once. In the expected lists 0 is not playable, 1 playable
// and 4 finished.
std::vector<int> SubStatuses(const CTMatch& tie) {
  std::vector<int> statuses;
  for (int i = 0; i < tie.GetSubMatchCount(); ++i)
    statuses.push_back(tie.GetSubMatch(i)->GetStatus());
  return statuses;
}

TEST_F(MatchTeamTest, EveryVariantBuildsAndActivatesItsSubMatches) {
  struct Case {
    const char* name;
    int32_t code;
    int winsNeeded;
    std::vector<int> doubles;  // per slot
    int kind;
    // Three sub-matches start out playable in each variant, even in "CB tre", where two wins
    // already decide the tie.
    std::vector<int> statuses;
  };
  const Case cases[] = {
      {"CB", test::CourbillonCode(), 3, {0, 0, 1, 0, 0}, 0, {1, 1, 1, 0, 0}},
      {"CB tre", test::ThreeMatchCode(), 2, {0, 0, 1}, 0, {1, 1, 1}},
      {"CB quattro", test::FourMatchCode(), 3, {0, 0, 0, 0}, 0, {1, 1, 1, 0}},
      {"NS", test::SwaythlingCode(), 3, {0, 0, 0, 0, 0}, 0, {1, 1, 1, 0, 0}},
      {"OL", test::OlympicCode(), 3, {1, 0, 0, 0, 0}, 0, {1, 1, 1, 0, 0}},
      {"OL modificata", test::OlympicModifiedCode(), 3, {1, 0, 0, 0, 0}, 1, {1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTMatch tie(8, c.code);
    EXPECT_TRUE(tie.IsTeamTie());
    EXPECT_EQ(tie.GetStatus(), kMatchPlayable);
    // For a tie the sets to win are the sub-matches to win. The sub-matches have their own value,
    // 3 throughout, as they are played in real sets.
    EXPECT_EQ(tie.GetSetsToWin(), c.winsNeeded);
    EXPECT_EQ(tie.GetGameKind(), c.kind);
    ASSERT_EQ(tie.GetSubMatchCount(), static_cast<int>(c.doubles.size()));
    for (int i = 0; i < tie.GetSubMatchCount(); ++i) {
      const CTMatch* sub = tie.GetSubMatch(i);
      EXPECT_EQ(sub->GetNumber(), i);
      EXPECT_EQ(sub->IsDoublesSubMatch(), c.doubles[static_cast<size_t>(i)]);
      EXPECT_EQ(sub->GetSetsToWin(), 3);
      EXPECT_EQ(sub->GetGameKind(), c.kind);
      // Code 0 marks a plain match, so a sub-match is never a tie itself.
      EXPECT_EQ(sub->GetTeamFormatCode(), 0);
    }
    EXPECT_EQ(SubStatuses(tie), c.statuses);
    // An index one before the first or one past the last gives null instead of an error.
    EXPECT_EQ(tie.GetSubMatch(-1), nullptr);
    EXPECT_EQ(tie.GetSubMatch(tie.GetSubMatchCount()), nullptr);
    EXPECT_FALSE(tie.HasPlayedSubMatches());
  }
}

TEST_F(MatchTeamTest, FiveMatchVariantsAreDecidedByTheirSubMatches) {
  for (int32_t code : {test::CourbillonCode(), test::SwaythlingCode(), test::OlympicCode(),
                       test::OlympicModifiedCode()}) {
    SCOPED_TRACE(code);
    CTMatch tie(1, code);
    // Receives how many sub-matches are to be shown. It stays at 3 until a fourth is needed: 3
    // after the first win, 4 at 2-1 and 5 at 2-2.
    int shown = 0;
    EXPECT_EQ(WinSubMatch(tie, 0, 1, &shown), 0);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(WinSubMatch(tie, 1, 2, &shown), 0);
    EXPECT_EQ(WinSubMatch(tie, 2, 1, &shown), 0);
    EXPECT_EQ(SubStatuses(tie), (std::vector<int>{4, 4, 4, 1, 0}));  // the next one is playable
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(WinSubMatch(tie, 3, 2, &shown), 0);
    EXPECT_EQ(tie.GetSetsWon(0), 2);
    EXPECT_EQ(tie.GetSetsWon(1), 2);
    EXPECT_EQ(tie.GetStatus(), kMatchPlayable);
    // The return value turns from 0 to 1 with the win that decides the tie, here the third one of
    // side 2.
    EXPECT_EQ(WinSubMatch(tie, 4, 2, &shown), 1);
    EXPECT_EQ(tie.GetStatus(), kMatchFinished);
    EXPECT_EQ(tie.GetWinnerSide(), 2);
    EXPECT_EQ(shown, 5);
    ASSERT_EQ(tie.GetSetScores().size(), 5u);
    // The synthetic set of the deciding fifth match is 0-6 in the modified variant.
    const int points = code == test::OlympicModifiedCode() ? 6 : 11;
    EXPECT_EQ(tie.GetSetScores()[4].pointsB, points);
    // Just the deciding fifth match goes to 6 in the modified variant; the first synthetic set is
    // to 11 in all four variants.
    EXPECT_EQ(tie.GetSetScores()[0].pointsA, 11);
  }
}

TEST_F(MatchTeamTest, DecidedTieClearsTheSubMatchesNotNeeded) {
  CTMatch tie(1, test::CourbillonCode());
  // All five get a participant, so that the end of the test can tell a cleared sub-match from one
  // that never had a player.
  for (int i = 0; i < 5; ++i) tie.GetSubMatch(i)->SetParticipant(0, Player("P"));
  int shown = 0;
  WinSubMatch(tie, 0, 1, &shown);
  WinSubMatch(tie, 1, 1, &shown);
  EXPECT_EQ(WinSubMatch(tie, 2, 1, &shown), 1);
  EXPECT_EQ(tie.GetStatus(), kMatchFinished);
  EXPECT_EQ(tie.GetSetsWon(0), 3);
  EXPECT_EQ(tie.GetSetsWon(1), 0);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(SubStatuses(tie), (std::vector<int>{4, 4, 4, 0, 0}));
  // Becoming not playable is not enough: the unneeded sub-match also loses its participant, while
  // the played ones keep theirs.
  EXPECT_EQ(tie.GetSubMatch(3)->GetParticipant(0), nullptr);
  EXPECT_NE(tie.GetSubMatch(2)->GetParticipant(0), nullptr);
}

TEST_F(MatchTeamTest, ThreeMatchVariantPlaysAllThree) {
  CTMatch tie(1, test::ThreeMatchCode());
  int shown = 0;
  WinSubMatch(tie, 0, 1, &shown);
  EXPECT_EQ(shown, 3);
  // Two wins decide the tie, but unlike in the five-match variants the third sub-match is not
  // cleared.
  EXPECT_EQ(WinSubMatch(tie, 1, 1, &shown), 1);
  EXPECT_EQ(tie.GetStatus(), kMatchFinished);
  EXPECT_EQ(tie.GetWinnerSide(), 1);
  EXPECT_EQ(tie.GetSubMatch(2)->GetStatus(), kMatchPlayable);  // still to be played
  EXPECT_EQ(shown, 3);
  // The result of the third sub-match still counts. The tie goes from 2-0 to 2-1 and stays decided
  // for side 1.
  EXPECT_EQ(WinSubMatch(tie, 2, 2, &shown), 1);
  EXPECT_EQ(tie.GetSetsWon(0), 2);
  EXPECT_EQ(tie.GetSetsWon(1), 1);
  EXPECT_EQ(shown, 3);
}

// A four-match tie at 2-2 with the given sets in each sub-match.
int BreakTie(std::vector<std::vector<CSetScore>> subSets, bool toss, bool* lockAfter = nullptr) {
  CTMatch tie(1, test::FourMatchCode());
  // The toss matters when sets and points are level: a set flag gives the tie to side 2, a clear
  // one to side 1.
  tie.SetLiveFlags(toss ? kLiveFlagTieBreakToss : 0);
  int result = 0;
  for (int i = 0; i < 4; ++i) {
    EnterResult(*tie.GetSubMatch(i), subSets[static_cast<size_t>(i)]);
    int shown = 0;
    // The tie is updated after each sub-match, as in real use, but just the last return value is
    // kept; the tie is open until the fourth result.
    result = tie.UpdateTeamTie(&shown);
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(tie.GetStatus(), kMatchFinished);
  EXPECT_EQ(tie.GetSetsWon(0), 2);
  EXPECT_EQ(tie.GetSetsWon(1), 2);
  // The lock reports how the tie was broken: set if the toss had to decide, clear if sets or
  // points were enough.
  if (lockAfter != nullptr) *lockAfter = tie.GetTossLock();
  return tie.GetWinnerSide();
}

TEST_F(MatchTeamTest, FourMatchTieBreakBySetsPointsAndToss) {
  // The point differences are +18 for win0, +6 for win0Close, and -18 and -6 for the matching wins
  // of side 1. All four are 3-0, so they change the points without changing the balance of sets.
  const auto win0 = Sets({{11, 5}, {11, 5}, {11, 5}});
  const auto win0Close = Sets({{11, 9}, {11, 9}, {11, 9}});
  const auto win1 = Sets({{5, 11}, {5, 11}, {5, 11}});
  const auto win1Close = Sets({{9, 11}, {9, 11}, {9, 11}});
  // This win gives away a set, so the first case stands at 6-7 in sets. Where sets or points
  // decide, the toss flag is set against the expected winner, so a result taken from the toss
  // would fail.
  const auto win0InFour = Sets({{11, 9}, {9, 11}, {11, 9}, {11, 9}});
  // Sets over all sub-matches: side 0 3+3, side 1 1+3+3; then the other way round.
  EXPECT_EQ(BreakTie({win0InFour, win1, win0, win1}, false), 2);
  // The other way round: the last sub-match goes 1-3, which makes the sets 7-6 for side 1.
  EXPECT_EQ(BreakTie({win0, win1, win0, Sets({{9, 11}, {11, 9}, {9, 11}, {9, 11}})}, true), 1);
  // Equal sets, points +18 -6 +6 -18 = 0: the toss decides and the lock stays set.
  bool lock = false;
  EXPECT_EQ(BreakTie({win0, win1Close, win0Close, win1}, true, &lock), 2);
  EXPECT_TRUE(lock);
  // The same scores with the toss flag clear give the other winner, so nothing but the toss
  // separates the two cases.
  EXPECT_EQ(BreakTie({win0, win1Close, win0Close, win1}, false, &lock), 1);
  // Equal sets, more points for side 0.
  EXPECT_EQ(BreakTie({win0, win1Close, win0Close, win1Close}, true, &lock), 1);
  // The points are +18 -6 +6 -6 = 12 for side 1, so the toss was not needed and the lock is clear.
  EXPECT_FALSE(lock);
}

TEST_F(MatchTeamTest, FourMatchTieBreakJudgesEachSetByItsOwnKind) {
  // Set before the tie is built, as the sub-matches take their length at that moment.
  SetDefaultSetsIndex(0);  // sub-matches to 2 sets
  CTMatch tie(1, test::FourMatchCode());
  for (int i = 0; i < 4; ++i) tie.GetSubMatch(i)->SetGameKind(kLiveKindDecidingTo6);
  // The last set, 6-4, counts as won because it is the decider to 6. Judged like the first two, to
  // 11, it would be undecided.
  const auto win0 = Sets({{11, 9}, {4, 11}, {6, 4}});
  const auto win1 = Sets({{9, 11}, {11, 4}, {4, 6}});
  // The four results balance out completely: 6-6 in sets and 90-90 in points. The tie-break
  // therefore has to go through all the sets before it comes to the toss.
  for (int i = 0; i < 4; ++i) {
    EnterResult(*tie.GetSubMatch(i), i % 2 == 0 ? win0 : win1);
    ASSERT_EQ(tie.GetSubMatch(i)->GetStatus(), kMatchFinished);
    int shown = 0;
    EXPECT_NO_THROW(tie.UpdateTeamTie(&shown));
  }
  EXPECT_EQ(tie.GetStatus(), kMatchFinished);
}

TEST_F(MatchTeamTest, FourMatchTieBreakRefusesAnUndecidedSet) {
  CTMatch tie(1, test::FourMatchCode());
  // The second set, 10-10, has no winner, yet side 1 wins the other three, so the sub-match itself
  // can finish.
  const auto win0 = Sets({{11, 5}, {10, 10}, {11, 5}, {11, 5}});
  const auto win1 = Sets({{5, 11}, {5, 11}, {5, 11}});
  int shown = 0;
  for (int i = 0; i < 3; ++i) {
    EnterResult(*tie.GetSubMatch(i), i % 2 == 0 ? win0 : win1);
    tie.UpdateTeamTie(&shown);
  }
  EnterResult(*tie.GetSubMatch(3), win1);
  // The set is rejected at the fourth update and not earlier, because a tie-break is needed just
  // at 2-2. The number in the message counts sets from one.
  ExpectInternalError([&] { tie.UpdateTeamTie(&shown); }, "invalid score #2");
}

TEST_F(MatchTeamTest, TossIsChangedOnlyWhileLocked) {
  CTMatch a(1, test::FourMatchCode());
  CTMatch b(2, test::FourMatchCode());
  EXPECT_FALSE(b.SetLiveCountFlag(true));
  a.SetLiveFlags(kLiveFlagTieBreakToss);
  b.SetLiveFlags(0);
  // The first argument is the target. The flag is copied whether it is set or clear, and the
  // target is not left locked.
  CopyTieBreakToss(&b, &a);
  EXPECT_NE(b.GetLiveFlags() & kLiveFlagTieBreakToss, 0u);
  EXPECT_FALSE(b.GetTossLock());
  a.SetLiveFlags(0);
  CopyTieBreakToss(&b, &a);
  EXPECT_EQ(b.GetLiveFlags() & kLiveFlagTieBreakToss, 0u);
}

TEST_F(MatchTeamTest, StructureErrorsOfATie) {
  CTMatch tie(1, test::CourbillonCode());
  // Index 2 is the doubles slot of this format and needs both arguments true. Each of the two ways
  // to get one wrong has its own message.
  tie.GetSubMatch(2)->SetSubMatchKind(false, true);
  ExpectInternalError([&] { tie.UpdateTeamTie(nullptr); }, "?bad cross doppio structure");
  tie.GetSubMatch(2)->SetSubMatchKind(true, false);
  ExpectInternalError([&] { tie.UpdateTeamTie(nullptr); }, "?bad submatch structure");
  // A failed activation releases its guard: the repaired tie activates again.
  ExpectInternalError([&] { tie.Reset(false); }, "?bad submatch structure");
  tie.GetSubMatch(2)->SetSubMatchKind(true, true);
  // The result entered here is dropped by the reset, which brings back the starting statuses.
  WinSubMatch(tie, 0, 1);
  tie.Reset(false);
  EXPECT_EQ(SubStatuses(tie), (std::vector<int>{1, 1, 1, 0, 0}));

  // A match with code 0 has no sub-matches: building them throws, while UpdateTeamTie reports -2
  // and the other calls simply find nothing to do.
  CTMatch single(1, 0);
  ExpectInternalError([&] { single.RebuildSubMatches(); }, "invalid state");
  ExpectInternalError([&] { single.BuildSubMatches(3); }, "invalid argument");
  // A code that is not in the catalogue is rejected by the constructor, so no half-built tie
  // exists.
  EXPECT_THROW(CTMatch(1, 0x9), std::invalid_argument);
  EXPECT_EQ(single.UpdateTeamTie(nullptr), -2);
  EXPECT_TRUE(single.ClearSubMatchesOnOutcome());
  EXPECT_FALSE(single.HasPlayedSubMatches());
}

TEST_F(MatchTeamTest, InconsistentSubResultsAreReported) {
  CTMatch tie(1, test::CourbillonCode());
  // With both sides absent the sub-match has ended but has no winner to count, which UpdateTeamTie
  // reports as -1.
  EnterResult(*tie.GetSubMatch(0), {}, kOutcomeAbsent, kOutcomeAbsent);  // cancelled
  int shown = 0;
  EXPECT_EQ(tie.UpdateTeamTie(&shown), -1);

  // Undecided with nothing playable: the next sub-match is made playable.
  CTMatch next(1, test::CourbillonCode());
  WinSubMatch(next, 0, 1);
  WinSubMatch(next, 1, 2);
  next.GetSubMatch(2)->SetStatus(kMatchNotPlayable);
  EXPECT_EQ(next.UpdateTeamTie(&shown), 0);  // the minimum played makes it playable first
  EXPECT_EQ(next.GetSubMatch(2)->GetStatus(), kMatchPlayable);
}

TEST_F(MatchTeamTest, LiveScoringOfATie) {
  CTMatch tie(1, test::CourbillonCode());
  CTMatch* sub = tie.GetSubMatch(1);
  sub->SetActive(true);
  // The text holds the start mark and two points, which is enough to count as played.
  sub->SetEventText("001");
  // The live sub-match shows in the effective status alone; the stored status of the tie stays
  // playable.
  EXPECT_EQ(tie.GetEffectiveStatus(), kMatchInProgress);
  EXPECT_EQ(tie.GetStatus(), kMatchPlayable);
  EXPECT_TRUE(tie.HasPlayedSubMatches());
  int shown = 0;
  EXPECT_EQ(tie.UpdateTeamTie(&shown), 0);
  tie.SetActive(true);
  // The result is 2 when the tie is itself marked live, where the same sub-matches gave 0 before.
  EXPECT_EQ(tie.UpdateTeamTie(&shown), 2);

  CTMatch late(1, test::CourbillonCode());
  late.GetSubMatch(4)->SetActive(true);
  EXPECT_FALSE(late.HasPlayedSubMatches());  // beyond the wins needed
}

// The single matches a team competition drew before its format was read: those without a result
// become ties of the format, the others stay as they were played.
TEST_F(MatchTeamTest, AnUnplayedSingleMatchBecomesATie) {
  CTMatch waiting(4, 0);
  ASSERT_TRUE(waiting.BecomeTeamTie(test::SwaythlingCode()));
  EXPECT_TRUE(waiting.IsTeamTie());
  EXPECT_EQ(waiting.GetNumber(), 4);
  EXPECT_EQ(waiting.GetStatus(), kMatchPlayable);
  // This is now the number of sub-matches to win; the sub-matches carry their own sets to win.
  EXPECT_EQ(waiting.GetSetsToWin(), 3);
  ASSERT_EQ(waiting.GetSubMatchCount(), 5);
  EXPECT_EQ(SubStatuses(waiting), (std::vector<int>{1, 1, 1, 0, 0}));
  EXPECT_EQ(waiting.GetSubMatch(0)->GetSetsToWin(), 3);
  WinSubMatch(waiting, 0, 1);
  EXPECT_EQ(waiting.GetSubMatch(0)->GetStatus(), kMatchFinished);
  EXPECT_FALSE(waiting.BecomeTeamTie(test::CourbillonCode()));  // a tie already

  CTMatch notYet(5, 0);
  // A match that is not yet playable keeps that status through the conversion, and so none of its
  // sub-matches becomes playable.
  notYet.Reset(true);
  ASSERT_TRUE(notYet.BecomeTeamTie(test::CourbillonCode()));
  EXPECT_EQ(notYet.GetStatus(), kMatchNotPlayable);
  EXPECT_EQ(SubStatuses(notYet), (std::vector<int>{0, 0, 0, 0, 0}));

  CTMatch played(6, 0);
  EnterResult(played, Sets({{11, 5}, {11, 5}, {11, 5}}));
  // The record is compared byte by byte, so a refused conversion must not leave even a small
  // change behind.
  const std::vector<unsigned char> before = test::RecordBytes(played);
  EXPECT_FALSE(played.BecomeTeamTie(test::CourbillonCode()));
  EXPECT_EQ(test::RecordBytes(played), before);
  CTMatch walkover(7, 0);
  // A recorded outcome counts as a result even though no set was played.
  walkover.SetSideOutcome(1, kOutcomeAbsent);
  EXPECT_FALSE(walkover.BecomeTeamTie(test::CourbillonCode()));
  CTMatch noFormat(8, 0);
  EXPECT_FALSE(noFormat.BecomeTeamTie(0));
  // Format 0 has the variants 0 to 2, so 3 is one past its last.
  EXPECT_FALSE(noFormat.BecomeTeamTie(test::TeamCode(0, 3)));
  EXPECT_FALSE(noFormat.IsTeamTie());
}

TEST_F(MatchTeamTest, OutcomesOfATieRebuildItsSubMatches) {
  CTMatch tie(1, test::CourbillonCode());
  WinSubMatch(tie, 0, 1);
  tie.SetSideOutcome(1, kOutcomeAbsent);
  EXPECT_TRUE(tie.ClearSubMatchesOnOutcome());
  EXPECT_EQ(SubStatuses(tie), (std::vector<int>{0, 0, 0, 0, 0}));
  // The tie has no sub-match results left at this point, so the 3-0 comes from the recorded
  // absence alone.
  tie.SetStatus(kMatchInProgress);
  tie.FinishResult();
  EXPECT_EQ(tie.GetWinnerSide(), 1);  // the absent side loses by walkover
  EXPECT_EQ(tie.GetSetsWon(0), 3);

  CTMatch both(1, test::CourbillonCode());
  WinSubMatch(both, 0, 1);
  both.SetSideOutcome(0, kOutcomeRetired);
  both.SetSideOutcome(1, kOutcomeAbsent);
  // With this flag the sub-matches are left alone despite the outcomes on both sides, and the call
  // returns false. Clearing the flag makes the same call wipe them.
  both.SetLiveFlags(kLiveFlagNoLiveScore);
  EXPECT_FALSE(both.ClearSubMatchesOnOutcome());
  EXPECT_EQ(both.GetSubMatch(0)->GetStatus(), kMatchFinished);
  both.SetLiveFlags(0);
  EXPECT_TRUE(both.ClearSubMatchesOnOutcome());
  EXPECT_EQ(both.GetSubMatch(0)->GetStatus(), kMatchNotPlayable);

  CTMatch none(1, test::CourbillonCode());
  WinSubMatch(none, 0, 1);
  // Without an outcome on either side the call succeeds but has nothing to clear, so the played
  // sub-match survives.
  EXPECT_TRUE(none.ClearSubMatchesOnOutcome());
  EXPECT_EQ(none.GetSubMatch(0)->GetStatus(), kMatchFinished);
  // This makes all five sub-matches playable, whereas activating the tie opens just the first
  // three.
  none.ResetSubMatches(false);
  EXPECT_EQ(SubStatuses(none), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(MatchTeamTest, PlaceholdersLoseByWalkover) {
  CMember* real = Player("Reale");
  CMember* second = Player("2 girone A");
  second->SetPlaceholderKind(1, 2);
  CTMatch m(1, 0);
  // With no participant at all there is no placeholder to lose, so nothing is decided.
  EXPECT_FALSE(m.ResolvePlaceholderWalkover());
  m.SetParticipant(0, real);
  m.SetParticipant(1, second);
  EXPECT_EQ(m.CountRealParticipants(), 1);
  EXPECT_TRUE(m.HasPlaceholder());
  EXPECT_TRUE(m.HasPlaceholderOfKind(1));
  EXPECT_FALSE(m.HasPlaceholderOfKind(2));
  // The walkover is written like a real one: full sets for the winner and an absence for the
  // placeholder.
  ASSERT_TRUE(m.ResolvePlaceholderWalkover());
  EXPECT_EQ(m.GetStatus(), kMatchFinished);
  EXPECT_EQ(m.GetWinnerSide(), 1);
  EXPECT_EQ(m.GetSetsWon(0), 3);
  EXPECT_EQ(m.GetSideOutcome(1), kOutcomeAbsent);
  EXPECT_TRUE(m.IsResultValidated());

  struct Case {
    int value0;
    int value1;
    int winner;
  };
  // Between two placeholders the lower value wins, as a first place beats a second. Equal values
  // go to the first side, so this case has a winner too.
  const Case cases[] = {{1, 2, 1}, {2, 1, 2}, {3, 3, 1}};
  for (const Case& c : cases) {
    CMember* p0 = Player("Q0");
    CMember* p1 = Player("Q1");
    p0->SetPlaceholderKind(1, c.value0);
    p1->SetPlaceholderKind(1, c.value1);
    CTMatch q(1, 0);
    q.SetParticipant(0, p0);
    q.SetParticipant(1, p1);
    ASSERT_TRUE(q.ResolvePlaceholderWalkover());
    EXPECT_EQ(q.GetWinnerSide(), c.winner) << c.value0 << " vs " << c.value1;
    EXPECT_EQ(q.CountRealParticipants(), 0);
  }
  // The placeholder first: the real second participant wins.
  CTMatch r(1, 0);
  r.SetParticipant(0, second);
  r.SetParticipant(1, real);
  ASSERT_TRUE(r.ResolvePlaceholderWalkover());
  EXPECT_EQ(r.GetWinnerSide(), 2);
  EXPECT_EQ(r.GetSideOutcome(0), kOutcomeAbsent);
}

TEST_F(MatchTeamTest, MissingParticipantsLoseByWalkover) {
  CTMatch none(1, 0);
  // With both sides missing the match is cancelled, still with return value 1 because its state
  // changed. The last case returns 0 and leaves the match alone.
  EXPECT_EQ(none.SetWalkoverFromMissing(), 1);
  EXPECT_EQ(none.GetStatus(), kMatchCancelled);
  CTMatch one(1, 0);
  one.SetParticipant(1, Player("B"));
  EXPECT_EQ(one.SetWalkoverFromMissing(), 1);
  EXPECT_EQ(one.GetWinnerSide(), 2);
  EXPECT_EQ(one.GetStatus(), kMatchFinished);
  CTMatch both(1, 0);
  both.SetParticipant(0, Player("A"));
  both.SetParticipant(1, Player("B"));
  EXPECT_EQ(both.SetWalkoverFromMissing(), 0);
  EXPECT_EQ(both.GetStatus(), kMatchPlayable);
}

TEST_F(MatchTeamTest, SwapSidesExchangesEverything) {
  CMember* a = Player("A");
  CMember* b = Player("B");
  CTMatch m(1, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  // The partner is given to one side alone, so after the swap it must appear on side 1 and leave
  // null on side 0.
  m.SetPartner(0, b);
  // The two absence values differ, so an exchange can be told from a copy.
  m.SetSideAbsence(0, 1);
  m.SetSideAbsence(1, 2);
  EnterResult(m, Sets({{11, 7}, {9, 11}, {11, 4}, {11, 2}}));
  m.SwapSides();
  EXPECT_EQ(m.GetWinnerSide(), 2);
  EXPECT_EQ(m.GetSetsWon(0), 1);
  EXPECT_EQ(m.GetSetsWon(1), 3);
  EXPECT_EQ(m.GetParticipant(0), b);
  EXPECT_EQ(m.GetPartner(1), b);
  EXPECT_EQ(m.GetPartner(0), nullptr);
  EXPECT_EQ(m.GetSideAbsence(0), 2);
  // The first set was 11-7 and now reads 7-11: points are exchanged within each set, while the
  // order of the sets stays.
  EXPECT_EQ(m.GetSetScores()[0].pointsA, 7);
  EXPECT_EQ(m.GetSetScores()[1].pointsA, 11);
  EXPECT_EQ(m.GetSetScores()[2].pointsB, 11);

  CTMatch tie(1, test::CourbillonCode());
  WinSubMatch(tie, 0, 1);
  // The outcome sits on a sub-match without a result, which shows that the swap reaches all
  // sub-matches and not just the played ones.
  tie.GetSubMatch(1)->SetSideOutcome(0, kOutcomeRetired);
  tie.SwapSides();
  EXPECT_EQ(tie.GetSubMatch(0)->GetWinnerSide(), 2);
  EXPECT_EQ(tie.GetSubMatch(1)->GetSideOutcome(1), kOutcomeRetired);
  EXPECT_EQ(tie.GetSetScores()[0].pointsB, 11);
}

TEST_F(MatchTeamTest, CopyMatchResultChecksTheLiveScore) {
  CTMatch source(1, 0);
  source.SetActive(true);
  const std::string game(11, '0');
  // Three games of eleven '0' points, each after a '0' mark, so the first side wins 3-0.
  source.SetEventText("0" + game + "0" + game + "0" + game);
  // The status comes first: FinishResult decides a match that is in progress.
  source.SetStatus(kMatchInProgress);
  source.FinishResult();
  source.SetSideAbsence(1, 0);
  CTMatch destination(2, 0);
  destination.SetTable(5);
  EXPECT_TRUE(CopyMatchResult(&destination, &source));
  EXPECT_EQ(destination.GetStatus(), kMatchFinished);
  EXPECT_EQ(destination.GetWinnerSide(), 1);
  EXPECT_EQ(destination.GetEventText(), source.GetEventText());
  EXPECT_EQ(destination.GetSideAbsence(1), 0);
  EXPECT_EQ(destination.GetTable(), 5);  // logistics are not part of the result
  EXPECT_EQ(CompareMatches(destination, source), 5);

  // A live score that does not give the copied sets is cleared.
  source.SetSetScores(Sets({{11, 0}, {11, 0}, {0, 11}, {11, 0}}));
  // The text still replays to 3-0 in three games, but the sets now say 3-1 in four. The sets are
  // copied all the same, and false tells the caller that the live score was dropped.
  EXPECT_FALSE(CopyMatchResult(&destination, &source));
  EXPECT_FALSE(destination.IsActive());
  EXPECT_EQ(destination.GetSetScores().size(), 4u);
  EXPECT_FALSE(CopyMatchResult(nullptr, &source));
}

TEST_F(MatchTeamTest, MatchesEqualComparesResultsDeeply) {
  CMember* a = Player("A");
  CMember* b = Player("B");
  CTMatch m(1, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  // The result is -1 for a null match, 1 for equal and 0 for different.
  EXPECT_EQ(MatchesEqual(&m, nullptr), -1);
  EXPECT_EQ(MatchesEqual(&m, &m), 1);
  CTMatch undecided(m);
  undecided.SetSetScores(Sets({{3, 4}}));
  EXPECT_EQ(MatchesEqual(&m, &undecided), 1);  // below status 4 results are not compared
  // The round is compared whatever the status, unlike the set scores.
  undecided.SetRound(3);
  EXPECT_EQ(MatchesEqual(&m, &undecided), 0);

  EnterResult(m, Sets({{11, 7}, {11, 7}, {11, 7}}));
  CTMatch copy(m);
  EXPECT_EQ(MatchesEqual(&m, &copy), 1);
  copy.SetScores()[1].flags = CSetScore::kFlagRaised;
  EXPECT_EQ(MatchesEqual(&m, &copy), 0);
  copy.SetScores()[1].flags = CSetScore::kLastPointB;  // only bit 0 is compared
  EXPECT_EQ(MatchesEqual(&m, &copy), 1);
  copy.SetScores()[2].pointsB = 8;
  EXPECT_EQ(MatchesEqual(&m, &copy), 0);
  CTMatch swapped(m);
  swapped.SetSideOutcome(1, kOutcomeRetired);
  EXPECT_EQ(MatchesEqual(&m, &swapped), 0);
  CTMatch other(m);
  other.SetParticipant(1, Player("C"));
  EXPECT_EQ(MatchesEqual(&m, &other), 0);
  CTMatch missing(m);
  missing.SetParticipant(1, nullptr);
  // Comparing a match with itself gives 1 even with a missing member, while a copy of it compares
  // as different.
  EXPECT_EQ(MatchesEqual(&missing, &missing), 1);
  CTMatch missingCopy(missing);
  EXPECT_EQ(MatchesEqual(&missing, &missingCopy), 0);  // a missing member is never equal

  // Ties: the sub-matches and, in the four-match variant, the toss.
  CTMatch tie(1, test::FourMatchCode());
  tie.SetParticipant(0, a);
  tie.SetParticipant(1, b);
  // Three wins decide the tie 3-0, so the results are compared too, and the fourth sub-match stays
  // without players.
  for (int i = 0; i < 3; ++i) {
    tie.GetSubMatch(i)->SetParticipant(0, a);
    tie.GetSubMatch(i)->SetParticipant(1, b);
    WinSubMatch(tie, i, 1);
  }
  CTMatch tieCopy(tie);
  EXPECT_EQ(MatchesEqual(&tie, &tieCopy), 1);
  // The exclusive or flips the toss whatever it was, so the copies differ in that bit alone. It
  // counts although a 3-0 tie needs no toss.
  tieCopy.SetLiveFlags(tie.GetLiveFlags() ^ kLiveFlagTieBreakToss);
  EXPECT_EQ(MatchesEqual(&tie, &tieCopy), 0);
  CTMatch subChanged(tie);
  subChanged.GetSubMatch(0)->SetParticipant(0, Player("C"));
  EXPECT_EQ(MatchesEqual(&tie, &subChanged), 0);
}

TEST_F(MatchTeamTest, CompareMatchesCodes) {
  CTMatch m(1, 0);
  EnterResult(m, Sets({{11, 7}, {9, 11}, {11, 4}, {11, 2}}));
  EXPECT_EQ(CompareMatches(m, m), 5);
  CTMatch completed(m);
  // Finished and completed count as the same state here, so a match that moves on from one to the
  // other does not show up as changed.
  completed.SetStatus(kMatchCompleted);
  EXPECT_EQ(CompareMatches(m, completed), 5);
  CTMatch changedSet(m);
  // 11-8 has the same winner as 11-7, yet a changed score alone is enough for code 1.
  changedSet.SetScores()[0].pointsB = 8;
  EXPECT_EQ(CompareMatches(m, changedSet), 1);
  CTMatch quorum(m);
  quorum.SetSetsToWin(4);
  EXPECT_EQ(CompareMatches(m, quorum), 3);
  CTMatch kind(m);
  kind.SetGameKind(kLiveKindDecidingTo6);
  EXPECT_EQ(CompareMatches(m, kind), 3);
  CTMatch absence(m);
  absence.SetSideAbsence(1, 1);
  EXPECT_EQ(CompareMatches(m, absence), 2);
  CTMatch won(m);
  // The sets themselves are unchanged, so this shows that the stored count is compared as well.
  won.SetSetsWon(0, 2);
  EXPECT_EQ(CompareMatches(m, won), 1);
  CTMatch unvalidated(m);
  unvalidated.SetResultValidated(false);
  EXPECT_EQ(CompareMatches(m, unvalidated), 0);
  CTMatch a(1, 0);
  CTMatch b(1, 0);
  b.SetStatus(kMatchInProgress);
  EXPECT_EQ(CompareMatches(a, b), 4);

  EXPECT_EQ(MatchDiffName(0), "mancata corrispondenza nelle validazioni");
  EXPECT_EQ(MatchDiffName(3), "mancata corrispondenza proprieta' (i.e.: numero di set da vincere)");
  EXPECT_EQ(MatchDiffName(4), "mancata corrisponenda di stato");
  EXPECT_EQ(MatchDiffName(5), "match uguali");
  // Codes run from 0 to 5; a number outside gets a text of its own.
  EXPECT_EQ(MatchDiffName(6), "sconosciuto");
}

TEST_F(MatchTeamTest, MatchesOrderByScheduledTime) {
  auto at = [](int day, int second) {
    CTMatch m(1, 0);
    m.SetDay(day);
    m.SetStartSecond(second);
    return m;
  };
  const CTMatch early = at(3, 10 * 3600);
  const CTMatch later = at(3, 11 * 3600 + 1800);
  const CTMatch nextDay = at(4, 9 * 3600);
  // A day of -1 means not scheduled and sorts after the scheduled matches, even though its start
  // time is earlier than some of theirs.
  const CTMatch noDay = at(-1, 9 * 3600);
  const CTMatch noDayEither = at(-1, 0);
  EXPECT_EQ(CompareMatchTimes(&early, &later), -1);
  // The day counts before the time: 11:30 on day 3 comes before 9:00 on day 4.
  EXPECT_EQ(CompareMatchTimes(&later, &nextDay), -1);
  EXPECT_EQ(CompareMatchTimes(&nextDay, &noDay), -1);
  EXPECT_EQ(CompareMatchTimes(&noDay, &nextDay), 1);
  // Without a day the start time is ignored, so 9:00 and 0:00 compare as equal.
  EXPECT_EQ(CompareMatchTimes(&noDay, &noDayEither), 0);
  EXPECT_EQ(CompareMatchTimes(&later, &early), 1);
  EXPECT_EQ(CompareMatchTimes(&early, &early), 0);
  // A null match sorts last, and two nulls are equal, so a list with gaps can still be ordered.
  EXPECT_EQ(CompareMatchTimes(nullptr, &early), 1);
  EXPECT_EQ(CompareMatchTimes(&early, nullptr), -1);
  EXPECT_EQ(CompareMatchTimes(nullptr, nullptr), 0);
}

TEST_F(MatchTeamTest, SeparationLevelOfTheTwoSides) {
  auto person = [this](int region, int club, int province) {
    CMember* p = Player("P");
    p->SetClubRegion(region);
    p->SetClubId(club);
    p->SetClubProvince(province);
    return p;
  };
  struct Case {
    int region;
    int club;
    int province;
    int level;
  };
  // Each case is set against region 5, club 100, province 7. All equal gives 4, another province
  // 3, another club 2. Another region gives 1, even with the same club and province.
  const Case cases[] = {{5, 100, 7, 4}, {5, 101, 7, 2}, {6, 100, 7, 1}, {5, 100, 8, 3}};
  for (const Case& c : cases) {
    CTMatch m(1, 0);
    m.SetParticipant(0, person(5, 100, 7));
    // With one side still missing there is nothing to compare, which gives 0.
    EXPECT_EQ(m.GetSeparationLevel(), 0);
    m.SetParticipant(1, person(c.region, c.club, c.province));
    EXPECT_EQ(m.GetSeparationLevel(), c.level);
  }
  EXPECT_EQ(CompareSeparationKeys(1, 2, 3, 1, 2, 3), 4);

  // Pairs: the closest of the four pairings; a pair against a single player: 0.
  auto pair = [](CMember* x, CMember* y) {
    LeaderRef leader = test::MakeLeader();
    leader->AddComponent(x, 0);
    leader->AddComponent(y, 0);
    return leader;
  };
  LeaderRef pair0 = pair(person(1, 10, 1), person(2, 20, 2));
  LeaderRef pair1 = pair(person(3, 30, 3), person(2, 21, 2));
  CTMatch doubles(1, 0);
  doubles.SetParticipant(0, pair0.get());
  doubles.SetParticipant(1, pair1.get());
  // Three of the four pairings differ in region and give 1. The two second players share region
  // and province but not the club, which gives 2, and the highest level counts.
  EXPECT_EQ(doubles.GetSeparationLevel(), 2);
  // This player has the same keys as the second player of the pair, which would give 4 if a pair
  // were compared with a single player.
  doubles.SetParticipant(1, person(2, 20, 2));
  EXPECT_EQ(doubles.GetSeparationLevel(), 0);
}

}  // namespace
}  // namespace qorn
