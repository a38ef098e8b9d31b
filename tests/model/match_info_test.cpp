// Property list and debug line of a match, the plausibility of team results, the live-score
// helpers, the propagation into sub-matches and the notification state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_text_test_util.h"
#include "model/match.h"
#include "model/match_texts.h"

namespace qorn::test {
namespace {

using MatchInfoTest = MatchTextTest;

// Checks labels and their order as well as values, since the later tests pick entries by index
// alone.
TEST_F(MatchInfoTest, PropertyListOfASingleMatch) {
  CTMatch m = Decided(Sets({{11, 9}, {8, 11}, {11, 6}, {11, 4}}));
  CPropertyList list;
  EXPECT_EQ(m.GetInfo(&list, 0), 1);
  const CPropertyList expected = {{"MatchNo", "#1"},
                                  {"Player #1", "Rossi Mario"},
                                  {"Player #2", "Bianchi Luca"},
                                  {"Score", "3-1"},
                                  {"Dettagli", " 11-9, 8-11, 11-6, 11-4"},
                                  {"Status", "terminato"},
                                  {"Livescore flags", "00000000"},
                                  {"Played", "Yes"},
                                  {"Dummy", "No"},
                                  {"MultiMatch", "No"}};
  // This has to be an ASSERT: the loop indexes both lists, and a shorter expected list would be
  // read past its end.
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].label, expected[i].label) << i;
    EXPECT_EQ(list[i].value, expected[i].value) << i;
  }

  CTMatch live = Single();
  live.SetActive(true);
  live.SetEventText("01");
  // Emptied so that the indexes below count from this match's own first entry.
  list.clear();
  live.GetInfo(&list, 0);
  EXPECT_EQ(list[5].value, "in corso") << "the effective status";
  EXPECT_EQ(list[6].value, "00000001");
  EXPECT_EQ(list[7].value, "No");

  CTMatch nobody(2, 0);
  // Reset(true) also takes the match to status 0, so both the player and the score entries come
  // out empty while keeping their places in the list.
  nobody.Reset(true);
  list.clear();
  nobody.GetInfo(&list, 0);
  EXPECT_EQ(list[1].value, "");
  EXPECT_EQ(list[3].value, "") << "no score in status 0";
}

TEST_F(MatchInfoTest, PropertyListOfATieListsItsSubMatches) {
  CTMatch tie = Tie(TeamCode(1, 0));
  CPropertyList list;
  EXPECT_EQ(tie.GetInfo(&list, 5), 1);
  // The tie gives ten properties, a blank entry and the "Submatches:" heading, twelve in all. Each
  // of the five sub-matches adds ten properties and a closing blank, so the total is 12 + 55 = 67.
  ASSERT_EQ(list.size(), 12u + 5u * 11u);
  EXPECT_EQ(list[2].value, "Squadra B");
  EXPECT_EQ(list[4].value, "{ 0-0 }");
  EXPECT_EQ(list[9].label, "MultiMatch");
  EXPECT_EQ(list[9].value, "Yes");
  EXPECT_EQ(list[10].label, "");
  EXPECT_EQ(list[11].label, "Submatches:");
  EXPECT_EQ(list[11].value, "");
  EXPECT_EQ(list[12].value, "#0");
  EXPECT_EQ(list[17].value, "disputabile");
  EXPECT_EQ(list[22].label, "");
  EXPECT_EQ(list[23].value, "#1");
  // Sub-match i starts at 12 + 11 * i and its status is the sixth entry, so this reads index 61,
  // the status of the fifth sub-match.
  EXPECT_EQ(list[12 + 4 * 11 + 5].value, "non disputabile");

  const std::string line = tie.GetDebugLine();
  // rfind with position 0 can match at the start only, which makes this a prefix test. Names are
  // padded to 20 characters, so the spaces in the literal matter.
  EXPECT_EQ(
      line.rfind("MatchID: 7, Score: Squadra A            - Squadra B            : 0-0 { <N.D.> }, "
                 "LSStatus: disputabile\n{; SUB#1: MatchID: 0, Score: <X>",
                 0),
      0u)
      << line;
  // The SUB# label counts from 1 while the match numbers of these sub-matches count from 0, hence
  // 5 next to 4.
  EXPECT_NE(line.find("; SUB#5: MatchID: 4, "), std::string::npos);
  EXPECT_EQ(line.substr(line.size() - 2), " }");
  EXPECT_EQ(Decided(Sets({{11, 9}, {11, 8}, {11, 6}})).GetDebugLine(),
            "MatchID: 1, Score: Rossi Mario          - Bianchi Luca         : 3-0 { 11-9, 11-8, "
            "11-6 }, LSStatus: terminato");
}

TEST_F(MatchInfoTest, TeamScorePlausibilityForEveryVariant) {
  struct Variant {
    const char* name;
    int format;
    int variant;
    int winsNeeded;
    bool fourMatch;
  };
  // winsNeeded is the number of won matches that decides the tie, and fourMatch marks the one
  // variant in which 2-2 is an accepted final score.
  const Variant variants[] = {{"CB", 0, 0, 3, false},
                              {"CB Tre partite", 0, 1, 2, false},
                              {"CB Quattro partite", 0, 2, 3, true},
                              {"NS", 1, 0, 3, false},
                              {"OL", 2, 0, 3, false},
                              {"OL modificata", 2, 1, 3, false}};
  // Builds a new tie for each call and writes wins, status and flags directly, so the check sees
  // score combinations that no played sub-matches would produce.
  auto plausible = [&](const Variant& v, int status, int w0, int w1, uint32_t liveFlags = 0) {
    CTMatch tie = Tie(TeamCode(v.format, v.variant));
    tie.SetSetsWon(0, w0);
    tie.SetSetsWon(1, w1);
    tie.SetStatus(status);
    tie.SetLiveFlags(liveFlags);
    return tie.IsTeamScoreConsistent();
  };
  for (const Variant& v : variants) {
    const int w = v.winsNeeded;
    EXPECT_TRUE(plausible(v, kMatchFinished, w, 0)) << v.name;
    // The loser may stop one win short, for example 2-3, or 1-2 in the variant that needs two
    // wins.
    EXPECT_TRUE(plausible(v, kMatchFinished, w - 1, w)) << v.name;
    EXPECT_FALSE(plausible(v, kMatchFinished, w, w)) << v.name;
    // Nobody has reached the needed wins: 2-1 where three are needed, 1-0 where two are.
    EXPECT_FALSE(plausible(v, kMatchFinished, w - 1, w - 2)) << v.name;
    // For the variant that needs two wins, 2-2 is also the case of both sides winning, and it is
    // refused like 3-3 elsewhere.
    EXPECT_EQ(plausible(v, kMatchFinished, 2, 2), v.fourMatch) << v.name;
    EXPECT_FALSE(plausible(v, kMatchFinished, 1, 1)) << v.name;
    // A cancelled tie may stand at 0-0 or 1-0 but not at 1-1, and the no-live-score flag turns
    // even 0-0 into a refusal.
    EXPECT_TRUE(plausible(v, kMatchCancelled, 0, 0)) << v.name;
    EXPECT_TRUE(plausible(v, kMatchCancelled, 1, 0)) << v.name;
    EXPECT_FALSE(plausible(v, kMatchCancelled, 1, 1)) << v.name;
    EXPECT_FALSE(plausible(v, kMatchCancelled, 0, 0, kLiveFlagNoLiveScore)) << v.name;
    // Just the cancelled and finished statuses are judged, so the impossible 9-9 passes in the
    // four others.
    for (int status : {0, 1, 2, 5}) EXPECT_TRUE(plausible(v, status, 9, 9)) << v.name << status;
  }
  // "Tre partite": decided 2-0 (third still to play), 2-1 and 3-0.
  const Variant& tre = variants[1];
  EXPECT_TRUE(plausible(tre, kMatchFinished, 2, 1));
  // Three wins exceed the two needed, so a finished score cannot be checked for exact equality
  // with the needed wins in this variant.
  EXPECT_TRUE(plausible(tre, kMatchFinished, 3, 0));
  // A tie whose result comes from its own sub-matches.
  CTMatch tie = Tie(TeamCode(0, 1));
  // Side 1 wins the middle sub-match and side 0 the other two, so UpdateTeamTie has to arrive at
  // 2-1 and finish the tie by itself.
  for (int i = 0; i < 3; ++i) {
    CTMatch* sub = tie.GetSubMatch(i);
    sub->SetParticipant(0, a_.get());
    sub->SetParticipant(1, b_.get());
    sub->SetSetScores(i == 1 ? Sets({{1, 11}, {2, 11}, {3, 11}})
                             : Sets({{11, 1}, {11, 2}, {11, 3}}));
    sub->SetStatus(kMatchInProgress);
    sub->FinishResult();
  }
  int shown = 0;
  tie.UpdateTeamTie(&shown);
  EXPECT_EQ(tie.GetStatus(), kMatchFinished);
  EXPECT_EQ(tie.GetSetsWon(0), 2);
  EXPECT_EQ(tie.GetSetsWon(1), 1);
  EXPECT_TRUE(tie.IsTeamScoreConsistent());

  // Single matches and ties with a missing team are not judged.
  CTMatch single = Single();
  // Nine sets is no possible score, so a true result shows that the check does not look at a
  // single match at all.
  single.SetSetsWon(0, 9);
  single.SetStatus(kMatchFinished);
  EXPECT_TRUE(single.IsTeamScoreConsistent());
  CTMatch missing = Tie(TeamCode(0, 0));
  missing.SetParticipant(0, nullptr);
  missing.SetStatus(kMatchFinished);
  EXPECT_TRUE(missing.IsTeamScoreConsistent());
}

TEST_F(MatchInfoTest, LiveScoreCompletedAfterARetirement) {
  // Each set takes one leading character and then one character per point, 0 or 1 for the side
  // that scored. The runs of twelve are eleven points plus the next set's leading character, so
  // the text reads 11-0, 0-11, 11-0 and 1-1.
  const std::string events =
      "0" + std::string(12, '0') + std::string(12, '1') + std::string(12, '0') + "01";
  CTMatch m = Single();
  m.SetActive(true);
  m.SetEventText(events);
  EXPECT_FALSE(m.ApplyLiveScoreWinner()) << "no retirement";
  m.SetSideOutcome(0, kOutcomeRetired);
  EXPECT_EQ(m.GetRetiredSide(), 0);
  // Side 0 retires at 2-1 in sets and 1-1 in the fourth. Side 1 is given the points it lacks,
  // which makes 1-11 and then a fifth set 0-11. That is why five sets are stored and the winner is
  // side 2.
  EXPECT_TRUE(m.ApplyLiveScoreWinner());
  EXPECT_EQ(m.GetStatus(), kMatchFinished);
  EXPECT_EQ(m.GetWinnerSide(), 2);
  EXPECT_NE(m.GetOptionWord() & kLiveOptRetirement, 0);
  EXPECT_EQ(m.GetSideOutcome(0), kOutcomeRetired);
  EXPECT_EQ(m.GetSideOutcome(1), kOutcomePlayed);
  EXPECT_EQ(m.GetSetScores().size(), 5u);
  EXPECT_TRUE(m.IsLiveScoreConsistent(true));

  // The retired side has already won the live score: nothing changes.
  const std::string game = std::string(11, '0');
  CTMatch won = Single();
  won.SetActive(true);
  // Three sets of 11-0 already give side 0 the match, so there is nothing left to award to its
  // opponent. The snapshots show that the refused call leaves the match as it was.
  won.SetEventText("0" + game + "0" + game + "0" + game);
  won.SetSideOutcome(0, kOutcomeRetired);
  const std::string before = Snapshot(won);
  EXPECT_FALSE(won.ApplyLiveScoreWinner());
  EXPECT_EQ(Snapshot(won), before);

  CTMatch off = Single();
  // GetRetiredSide works from the outcomes alone, without live scoring. It returns the index of
  // the one side that retired, and -1 when both did or when the outcome is an absence.
  off.SetSideOutcome(1, kOutcomeRetired);
  EXPECT_EQ(off.GetRetiredSide(), 1);
  EXPECT_FALSE(off.ApplyLiveScoreWinner()) << "live scoring off";
  off.SetSideOutcome(0, kOutcomeRetired);
  EXPECT_EQ(off.GetRetiredSide(), -1);
  off.SetSideOutcome(0, kOutcomeAbsent);
  off.SetSideOutcome(1, kOutcomePlayed);
  EXPECT_EQ(off.GetRetiredSide(), -1);
}

TEST_F(MatchInfoTest, LiveFlagsSubMatchesAndNotification) {
  CTMatch tie = Tie(TeamCode(0, 2));
  EXPECT_TRUE(tie.IsFourMatchTie());
  EXPECT_FALSE(Tie(TeamCode(0, 0)).IsFourMatchTie());
  EXPECT_FALSE(Single().IsFourMatchTie());
  EXPECT_TRUE(tie.IsLiveScoreAllowed());

  // Bit 1 goes wherever the effective status is 2 or less, sub-matches included.
  tie.SetLiveFlags(kLiveFlagBit1 | kLiveFlagNoLiveScore);
  EXPECT_FALSE(tie.IsLiveScoreAllowed());
  CTMatch* first = tie.GetSubMatch(0);
  first->SetParticipant(0, a_.get());
  first->SetParticipant(1, b_.get());
  first->SetSetScores(Sets({{11, 1}, {11, 2}, {11, 3}}));
  first->SetStatus(kMatchInProgress);
  // Finishing this sub-match lifts its effective status above 2, so the recursive call must pass
  // it by while still clearing the undecided one next to it.
  first->FinishResult();
  first->SetLiveFlags(kLiveFlagBit1);
  tie.GetSubMatch(1)->SetLiveFlags(kLiveFlagBit1);
  tie.ClearLiveFlagRecursive();
  EXPECT_EQ(tie.GetLiveFlags(), kLiveFlagNoLiveScore);
  EXPECT_EQ(first->GetLiveFlags(), kLiveFlagBit1) << "a decided sub-match keeps it";
  EXPECT_EQ(tie.GetSubMatch(1)->GetLiveFlags(), 0u);

  // Floating values into the sub-matches, without the placeholder flag.
  CFloatingVals& values = tie.FloatingVals();
  values.SetPhaseKind(2);
  values.SetGroup(6);
  // Two flags go in and one is expected in the sub-matches: kPlayable is copied, kHasPlaceholder
  // is dropped.
  values.SetFlags(CFloatingVals::kPlayable | CFloatingVals::kHasPlaceholder);
  values.SetRoundIndex(9);
  EXPECT_TRUE(tie.PropagateToSubMatches());
  for (int i = 0; i < tie.GetSubMatchCount(); ++i) {
    const CFloatingVals& sub = tie.GetSubMatch(i)->FloatingVals();
    EXPECT_EQ(sub.GetPhaseKind(), 2);
    EXPECT_EQ(sub.GetGroup(), 6);
    EXPECT_EQ(sub.GetFlags(), CFloatingVals::kPlayable);
    EXPECT_EQ(sub.GetRoundIndex(), 9);
  }
  CTMatch single = Single();
  // A single match has no sub-matches to receive the values, which is reported as false.
  EXPECT_FALSE(single.PropagateToSubMatches());

  // Notification state.
  EXPECT_FALSE(single.IsNotificationReady());
  EXPECT_TRUE(single.SetNotificationState(true));
  EXPECT_TRUE(single.IsNotificationReady());
  // The return value tells whether the state was switched on, so a request to switch off returns
  // false and keeps the earlier announcement.
  EXPECT_FALSE(single.SetNotificationState(false));
  EXPECT_TRUE(single.IsNotificationReady()) << "switching off leaves an announced match as it is";
  CTMatch decided = Decided(Sets({{11, 1}, {11, 2}, {11, 3}}));
  EXPECT_FALSE(decided.SetNotificationState(true)) << "only a playable match is announced";
  // With one participant the match is not playable, so it is refused although it has no result
  // yet.
  CTMatch lonely(3, 0);
  lonely.SetParticipant(0, a_.get());
  EXPECT_FALSE(lonely.SetNotificationState(true));
  single.NotifyFlags().SetValue(0);
  EXPECT_FALSE(single.SetNotificationState(true)) << "notifications off";
  // Both flags are put back, so that the missing participant is what makes the match not ready.
  single.NotifyFlags().SetValue(CNotifyFlags::kOn | CNotifyFlags::kAssigned);
  single.SetParticipant(1, nullptr);
  EXPECT_FALSE(single.IsNotificationReady());

  // The function ignores its argument, so null is as good as a match.
  EXPECT_TRUE(ReturnTrue(nullptr));
  EXPECT_TRUE(ReturnTrue(&single));
}

}  // namespace
}  // namespace qorn::test
