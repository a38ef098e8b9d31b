/*
 * Plays knockout sheets to chosen points and checks what can be asked of them: placings, lookups,
 * absences, reordering, score-sheet and result records, texts, notifications and log output. The
 * sheets are filled by the fixture, and Decide names the winning side of a match, after which the
 * winner moves towards the root. Round 0 is the final and higher indexes lie nearer the leaves, so
 * in a sheet of eight round 2 is played first. The third-place match stands outside the rounds and
 * is checked separately wherever its order or visibility differs.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engines/tree_table.h"
#include "engines/tree_table_test_util.h"
#include "foundation/log_sink.h"
#include "model/match_export.h"
#include "model/refertino.h"

namespace qorn {
namespace {

using test::Decide;
using test::PlayOut;
using test::SheetTest;

class TreeQueriesTest : public SheetTest {};

TEST_F(TreeQueriesTest, PlacingBands) {
  // Without a third-place match both semifinal losers share band 4; with it they are split into 3
  // and 4. The other bands must not change.
  for (const bool third : {false, true}) {
    CTreeTable sheet(nullptr, 0);
    const std::vector<CMember*> p = Players(8);
    Fill(sheet, 8, p, third);
    for (CMember* m : p) EXPECT_EQ(sheet.GetBestPlacing(m), -1);
    PlayOut(sheet);
    // The first participant always wins: seed order 1, 8, 5, 4, 3, 6, 7, 2 in the leaves.
    std::vector<int> bands;
    for (const CGTree* leaf : sheet.GetLeaves())
      bands.push_back(sheet.GetBestPlacing(leaf->GetEntrant()));
    // The first-round winners are seeds 1, 5, 3 and 7, then 1 beats 5, 3 beats 7 and 1 beats 3.
    // Seed 5, third in the leaves, therefore has band 4, or 3 when he also wins the third-place
    // match against 7.
    const std::vector<int> expected =
        third ? std::vector<int>{1, 8, 3, 8, 2, 8, 4, 8} : std::vector<int>{1, 8, 4, 8, 2, 8, 4, 8};
    EXPECT_EQ(bands, expected) << third;
    EXPECT_EQ(sheet.GetBestPlacing(nullptr), -1);
  }
}

TEST_F(TreeQueriesTest, PlacingBandsOfAPairCountForItsComponents) {
  CTreeTable sheet(nullptr, 0);
  std::vector<CMember*> p = Players(3);
  CLeader* pair = new CLeader();
  pair->AddComponent(p[0], 1);
  pair->AddComponent(p[1], 1);
  // The fixture's list takes ownership of the raw pointer, so the test must not delete the pair.
  players_.emplace_back(pair);
  Fill(sheet, 2, {pair, p[2]}, false);
  // In a sheet of two the root is the only match. The sheet holds just the pair, so finding a band
  // for p[0] or p[1] means looking inside the entrant.
  Decide(sheet.GetRoot(), 0);
  EXPECT_EQ(sheet.GetBestPlacing(p[0]), 1);
  EXPECT_EQ(sheet.GetBestPlacing(p[1]), 1);
  EXPECT_EQ(sheet.GetBestPlacing(p[2]), 2);
}

// Stopping at round 2 leaves rounds 3 and 2 to be played, eight matches and then four. The
// semifinals and the final still exist in the tree, but node and size queries treat them as
// absent.
TEST_F(TreeQueriesTest, StopRoundLimitsThePlayedRounds) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(16);
  Fill(sheet, 16, p, false);
  sheet.SetStopRound(2);
  EXPECT_TRUE(sheet.HasRounds());
  EXPECT_EQ(sheet.GetNode(1, 0), nullptr);
  // Round 2 has nodes 0 to 3, so 4 is refused for its index and not because of the stop.
  EXPECT_EQ(sheet.GetNode(2, 4), nullptr);
  EXPECT_NE(sheet.GetNode(2, 3), nullptr);
  EXPECT_EQ(sheet.GetRoundSize(1), 0);
  EXPECT_EQ(sheet.GetRoundSize(3), 8);
  EXPECT_FALSE(sheet.IsFinished());
  for (CGTree* node : sheet.GetRounds()[3]) Decide(node, 0);
  EXPECT_FALSE(sheet.IsFinished());
  for (CGTree* node : sheet.GetRounds()[2]) Decide(node, 1);
  EXPECT_TRUE(sheet.IsFinished());
  const CGTree* quarter = sheet.GetRounds()[2][0];
  // A band is the number of entrants still level at that point: four winners when play stops, the
  // quarter-final losers within 8 and the first-round losers within 16.
  EXPECT_EQ(sheet.GetBestPlacing(quarter->GetWinner()), 4);
  EXPECT_EQ(sheet.GetBestPlacing(quarter->GetLoser()), 8);
  EXPECT_EQ(sheet.GetBestPlacing(sheet.GetRounds()[3][0]->GetLoser()), 16);

  // Sixteen places have only rounds 0 to 3, so stopping at 9 leaves none. With nothing to play the
  // sheet counts as finished.
  sheet.SetStopRound(9);
  EXPECT_FALSE(sheet.HasRounds());
  EXPECT_TRUE(sheet.IsFinished());
}

TEST_F(TreeQueriesTest, FinishedAndUntouched) {
  CTreeTable sheet(nullptr, 0);
  Fill(sheet, 4, Players(4), true);
  EXPECT_TRUE(sheet.IsUntouched());
  EXPECT_FALSE(sheet.IsFinished());
  sheet.GetRounds()[1][0]->GetMatch()->SetStatus(kMatchInProgress);
  EXPECT_FALSE(sheet.IsUntouched());
  // Put back to playable so that the match can be decided normally in the next step.
  sheet.GetRounds()[1][0]->GetMatch()->SetStatus(kMatchPlayable);
  Decide(sheet.GetRounds()[1][0], 0);
  Decide(sheet.GetRounds()[1][1], 0);
  Decide(sheet.GetRoot(), 0);
  EXPECT_FALSE(sheet.IsFinished());  // the third-place match is still open
  // A cancelled match counts as closed, so the sheet is finished although nobody took third place.
  sheet.GetThirdPlaceNode()->GetMatch()->SetStatus(kMatchCancelled);
  EXPECT_TRUE(sheet.IsFinished());
  EXPECT_FALSE(sheet.IsUntouched());
}

// Numbers are given from the first round inwards, with the third-place match before the final. The
// checks compare this numbering with the order in which the searches walk the tree.
TEST_F(TreeQueriesTest, LookupsByNodeMatchAndNumber) {
  int32_t counter = 1;
  CTreeTable sheet(&counter, 0);
  Fill(sheet, 8, Players(8), true);
  // Numbers: 1..4 first round, 5..6 semifinals, 7 third place, 8 final.
  EXPECT_EQ(sheet.FindMatchByNumber(3), sheet.GetMatch(2, 2));
  EXPECT_EQ(sheet.FindMatchByNumber(7), sheet.GetThirdPlaceNode()->GetMatch());
  EXPECT_EQ(sheet.FindMatchByNumber(8), sheet.GetRoot()->GetMatch());
  EXPECT_EQ(sheet.FindMatchByNumber(9), nullptr);
  int round = -1;
  int index = -1;
  EXPECT_TRUE(sheet.FindNodeOfMatch(sheet.FindMatchByNumber(6), &round, &index));
  EXPECT_EQ(round, 1);
  EXPECT_EQ(index, 1);
  // The third-place node belongs to no round, so it has no round and index to report, although its
  // match can be found by number.
  EXPECT_FALSE(sheet.FindNode(sheet.GetThirdPlaceNode(), &round, &index));
  CGTree* n = sheet.GetNode(2, 1);
  EXPECT_EQ(sheet.GetPreviousInRound(n), sheet.GetNode(2, 0));
  EXPECT_EQ(sheet.GetNextInRound(n), sheet.GetNode(2, 2));
  // Neighbours end at the edges of the round and do not wrap around.
  EXPECT_EQ(sheet.GetPreviousInRound(sheet.GetNode(2, 0)), nullptr);
  EXPECT_EQ(sheet.GetNextInRound(sheet.GetNode(2, 3)), nullptr);
  EXPECT_EQ(sheet.GetFirstOpeningNode(), sheet.GetNode(2, 0));

  CMatchQuery all;
  // A query without criteria names no single match, so it returns null and leaves all eight in the
  // results. They come by rounds with the third-place match last, hence the order 1 to 6, 8, 7.
  EXPECT_EQ(sheet.FindMatch(all), nullptr);
  ASSERT_EQ(all.results.size(), 8u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(all.results[i]->GetNumber(), static_cast<int>(i) + 1);
  EXPECT_EQ(all.results[6]->GetNumber(), 8);
  EXPECT_EQ(all.results[7]->GetNumber(), 7);
  CMatchQuery one;
  one.number = 7;
  EXPECT_EQ(sheet.FindMatch(one), sheet.GetThirdPlaceNode()->GetMatch());
  // Stopping at the semifinals hides both the final and the third-place match from lookups by
  // number. CollectMatches ignores the stop and still gives all eight.
  sheet.SetStopRound(1);
  EXPECT_EQ(sheet.FindMatch(one), nullptr);
  EXPECT_EQ(sheet.FindMatchByNumber(8), nullptr);

  std::vector<CTMatch*> matches;
  EXPECT_EQ(sheet.CollectMatches(matches), 8);
  std::vector<CGTree*> nodes;
  EXPECT_EQ(sheet.CollectNodesByStatus(nodes, kMatchPlayable), 4);
  // The four that cannot be played yet are the two semifinals, the final and the third-place
  // match, whose players are unknown.
  EXPECT_EQ(sheet.CollectNodesByStatus(nodes, kMatchNotPlayable), 4);
}

TEST_F(TreeQueriesTest, PlayerSearchAndAbsences) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(8);
  Fill(sheet, 8, p, true);
  int state = 0;
  int depth = 0;
  CTMatch* match = nullptr;
  EXPECT_EQ(sheet.FindPlayerMatch(p[0], &state, &depth, &match), 1);
  // State 2 is a player with a match ahead and 4 one who is out. The depth is the round index plus
  // one: 3 in the first round of eight, 2 in the semifinal.
  EXPECT_EQ(state, 2);
  EXPECT_EQ(depth, 3);
  EXPECT_EQ(match, sheet.GetMatch(2, 0));
  // Seed 8 is absent in the first round.
  Decide(sheet.GetNode(2, 0), 0, kOutcomeAbsent);
  EXPECT_EQ(sheet.FindPlayerMatch(p[7], &state, &depth, &match), 1);
  EXPECT_EQ(state, 4);
  EXPECT_EQ(sheet.FindPlayerMatch(p[0], &state, &depth, &match), 1);
  EXPECT_EQ(depth, 2);
  Decide(sheet.GetNode(2, 1), 1);
  // Losing a semifinal does not end the search for seed 1, because the third-place match still
  // awaits him.
  Decide(sheet.GetNode(1, 0), 1, kOutcomeRetired);  // seed 1 retires in the semifinal
  EXPECT_EQ(sheet.FindPlayerMatch(p[0], &state, &depth, &match), 1);
  EXPECT_EQ(match, sheet.GetThirdPlaceNode()->GetMatch());
  EXPECT_EQ(state, 2);
  EXPECT_EQ(sheet.FindPlayerMatch(Player("outsider"), &state, &depth, &match), 0);

  CAbsencePairs pairs;
  // An absence gives 2, a retirement 1 and neither 0. A pair of the caller's number and the code
  // is stored only when the code is not 0, so 13 does not appear below.
  EXPECT_EQ(sheet.GetAbsenceCode(p[7], 11, pairs), 2);
  EXPECT_EQ(sheet.GetAbsenceCode(p[0], 12, pairs), 1);
  EXPECT_EQ(sheet.GetAbsenceCode(p[1], 13, pairs), 0);
  EXPECT_EQ(pairs, (CAbsencePairs{{11, 2}, {12, 1}}));

  // Absent in one match and retired in another gives 2.
  CTreeTable other(nullptr, 0);
  std::vector<CMember*> q = {p[0], Player("a"), Player("b"), p[1]};
  Fill(other, 4, q, true);
  Decide(other.GetNode(1, 0), 1, kOutcomeRetired);  // p[0] retired
  Decide(other.GetNode(1, 1), 0);
  // Side 1 wins, so the absent player is the one on side 0, and the check below confirms that this
  // is p[0]. His earlier retirement alone would give 1, so the result shows that absence outweighs
  // it.
  Decide(other.GetThirdPlaceNode(), 1, kOutcomeAbsent);
  CAbsencePairs more;
  ASSERT_EQ(other.GetThirdPlaceNode()->GetMatch()->GetParticipant(0), p[0]);
  EXPECT_EQ(other.GetAbsenceCode(p[0], 5, more), 2);
}

TEST_F(TreeQueriesTest, ReorderRound) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(8);
  Fill(sheet, 8, p, false);
  const auto participants = [&sheet]() {
    std::vector<CMember*> out;
    for (const CGTree* node : sheet.GetRounds()[2]) {
      out.push_back(node->GetMatch()->GetParticipant(0));
      out.push_back(node->GetMatch()->GetParticipant(1));
    }
    return out;
  };
  const std::vector<CMember*> before = participants();
  struct Case {
    int round;
    std::vector<int> permutation;
    int result;
  };
  // Each refusal has its own code: 0 for a round that does not exist, -1 for a wrong length, -3
  // for an entry outside 0 to 7 and -2 for a repeated one. Entries number the places of the round,
  // two for each match.
  const Case refused[] = {
      {-1, {0, 1}, 0},
      {3, {0, 1}, 0},
      {2, {0, 1, 2}, -1},
      {2, {0, 1, 2, 3, 4, 5, 6, 8}, -3},
      {2, {0, 1, 2, 3, 4, 5, 6, -1}, -3},
      {2, {0, 1, 2, 3, 4, 5, 6, 6}, -2},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(sheet.ReorderRound(c.round, c.permutation), c.result);
    // A refusal must be complete, with no place moved before the bad entry was reached.
    EXPECT_EQ(participants(), before);
  }
  ASSERT_EQ(sheet.ReorderRound(2, {7, 6, 5, 4, 3, 2, 1, 0}), 1);
  std::vector<CMember*> reversed(before.rbegin(), before.rend());
  EXPECT_EQ(participants(), reversed);
  // Leaf 0 now holds the last player too, so the tree and the matches were reordered together.
  EXPECT_EQ(sheet.GetLeaves()[0]->GetEntrant(), before[7]);
  // Once a match of the round has begun, nothing moves.
  sheet.GetMatch(2, 3)->SetStatus(kMatchInProgress);
  // Only match 3 has begun and the permutation would change only match 0, yet the call fails: one
  // started match locks the whole round.
  EXPECT_EQ(sheet.ReorderRound(2, {1, 0, 2, 3, 4, 5, 6, 7}), -5);
  EXPECT_EQ(participants(), reversed);
}

TEST_F(TreeQueriesTest, ReorderSemifinalsRepairsTheFourQualifiers) {
  CTreeTable sheet(nullptr, 0);
  Fill(sheet, 8, Players(8), false);
  // Before the quarter-finals are over the semifinals cannot be re-paired.
  EXPECT_EQ(sheet.ReorderSemifinals(1, {0, 3, 1, 2}), -5);
  for (CGTree* node : sheet.GetRounds()[2]) Decide(node, 0);
  std::vector<CMember*> q;
  for (const CGTree* node : sheet.GetRounds()[1]) {
    q.push_back(node->GetMatch()->GetParticipant(0));
    q.push_back(node->GetMatch()->GetParticipant(1));
  }
  EXPECT_EQ(sheet.ReorderSemifinals(0, {0, 3, 1, 2}), 0) << "unknown mode";
  EXPECT_EQ(sheet.ReorderSemifinals(1, {0, 3, 1}), -1);
  // Entry i names the old place whose player moves to place i. With {0, 3, 1, 2} the first
  // semifinal becomes q[0] against q[3] and the second q[1] against q[2].
  ASSERT_EQ(sheet.ReorderSemifinals(1, {0, 3, 1, 2}), 1);
  const CTMatch* first = sheet.GetMatch(1, 0);
  const CTMatch* second = sheet.GetMatch(1, 1);
  EXPECT_EQ(first->GetParticipant(0), q[0]);
  EXPECT_EQ(first->GetParticipant(1), q[3]);
  EXPECT_EQ(second->GetParticipant(0), q[1]);
  EXPECT_EQ(second->GetParticipant(1), q[2]);
  // A sheet of two has no semifinals.
  CTreeTable two(nullptr, 0);
  Fill(two, 2, Players(2), false);
  EXPECT_EQ(two.ReorderSemifinals(1, {0, 3, 1, 2}), 0);
}

// Sixteen entrants take numbers 1 to 8, 9 to 12 and 13 to 14 by round, then 15 for third place and
// 16 for the final. The position in each label restarts at 1 in each round, so match 9 is the
// first quarter-final.
TEST_F(TreeQueriesTest, ScoreSheetLabels) {
  int32_t counter = 1;
  CTreeTable sheet(&counter, 0);
  Fill(sheet, 16, Players(16), true);
  std::vector<CRefertinoRecord> records;
  sheet.CollectMatchRecords(records, nullptr);
  ASSERT_EQ(records.size(), 16u);
  std::map<int, std::string> labels;
  for (const CRefertinoRecord& r : records) labels[r.GetMatchNumber()] = r.GetPhaseText();
  EXPECT_EQ(labels[4], "Elimin., ottavi, inc.4");
  EXPECT_EQ(labels[9], "Elimin., quarti, inc.1");
  EXPECT_EQ(labels[14], "Elimin., semifinale, inc.2");
  // The degree sign is the single byte B0. A hexadecimal escape takes in every hex digit that
  // follows, so the space after it is what ends it.
  EXPECT_EQ(labels[15], "Elimin.,  3\xB0 e 4\xB0 posto");
  EXPECT_EQ(labels[16], "Elimin., finale");
  for (size_t i = 0; i < records.size(); ++i) {
    // Records come in number order, so third place precedes the final, unlike in the results of
    // FindMatch.
    EXPECT_EQ(records[i].GetMatchNumber(), static_cast<int>(i) + 1);
    EXPECT_EQ(records[i].GetExtraMark(), 0);
    EXPECT_EQ(records[i].GetPositionKind(), kSheetPositionKnockout);
  }
  EXPECT_EQ(records[14].GetGroupOrLevel(), 0);
  EXPECT_EQ(records[14].GetPosition(), 1);

  // A filter, and the consolation mark of the second sheet.
  CTreeTable consolation(&counter, 1);
  // The shared counter has reached 17, so the three matches here are 17, 18 and 19. The filter
  // drops the first and leaves two.
  ASSERT_EQ(consolation.Create(4, false, -1, true, nullptr), 1);
  std::vector<CRefertinoRecord> more;
  consolation.CollectMatchRecords(more, [](const CTMatch& m) { return m.GetNumber() != 17; });
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0].GetMatchNumber(), 18);
  EXPECT_EQ(more[0].GetExtraMark(), 1);
}

TEST_F(TreeQueriesTest, ResultRecordsCarryRoundCodes) {
  CTreeTable sheet(nullptr, 1);
  Fill(sheet, 8, Players(8), true);
  PlayOut(sheet);
  struct Seen {
    int number;
    int code;
    int round;
    int position;
  };
  std::vector<Seen> seen;
  CExportMatch record;
  const int sum = sheet.VisitResults(
      [&seen](const CTMatch& m, CExportMatch& r) {
        seen.push_back({m.GetNumber(), r.roundCode, r.phaseValues[kExportRoundValue],
                        r.phaseValues[kExportPositionValue]});
        return m.GetNumber() == 3 ? -1 : 1;
      },
      record);
  // Seven matches return 1 and one returns -1. A plain sum would be 6, so the negative result is
  // left out, and the visit goes on after it to all eight.
  EXPECT_EQ(sum, 7);
  ASSERT_EQ(seen.size(), 8u);
  // The sheet was constructed with 1 and is exported counting from 1, hence 2. Rounds and
  // positions in the record count from 1 as well, with the final in round 1.
  EXPECT_EQ(record.sheetNumber, 2);
  EXPECT_EQ(record.phaseValues[kExportRoundCountValue], 3);
  EXPECT_EQ(seen[0].code, 7);
  EXPECT_EQ(seen[0].round, 3);
  EXPECT_EQ(seen[3].position, 4);
  EXPECT_EQ(seen[4].code, 8);
  // Third place shares round 1 and position 1 with the final, so only the codes 10 and 9 tell them
  // apart.
  EXPECT_EQ(seen[6].code, 10);  // the third-place match
  EXPECT_EQ(seen[6].round, 1);
  EXPECT_EQ(seen[6].position, 1);
  EXPECT_EQ(seen[7].code, 9);  // the final

  // Deep rounds: code 10 - r, and r + 2 once that falls below 2.
  CTreeTable big(nullptr, 0);
  ASSERT_EQ(big.Create(1024, false, -1, true, nullptr), 1);
  std::map<int, int> codes;
  big.VisitResults(
      [&codes](const CTMatch&, CExportMatch& r) {
        codes[r.phaseValues[kExportRoundValue]] = r.roundCode;
        return 0;
      },
      record);
  // 1024 entrants make ten rounds. Round 8 gives 10 - 8 = 2, while round 9 would give 1 and takes
  // 9 + 2 = 11 instead, and round 10 becomes 12.
  EXPECT_EQ(codes[8], 2);
  EXPECT_EQ(codes[9], 11);
  EXPECT_EQ(codes[10], 12);
}

TEST_F(TreeQueriesTest, NodeTexts) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(4);
  Fill(sheet, 4, p, false);
  CNodeTexts texts;
  EXPECT_EQ(CTreeTable::GetNodeTexts(nullptr, texts, true, 1, 2, false), 0);
  CGTree* final = sheet.GetRoot();
  ASSERT_EQ(CTreeTable::GetNodeTexts(final, texts, true, 1, 2, false), 1);
  // The final has no winner yet. The third argument decides whether a placeholder or an empty text
  // is shown for that.
  EXPECT_EQ(texts.text1, "< Q >");
  EXPECT_EQ(texts.number, final->GetMatch()->GetNumberText());
  ASSERT_EQ(CTreeTable::GetNodeTexts(final, texts, false, 1, 2, false), 1);
  EXPECT_EQ(texts.text1, "");
  Decide(sheet.GetNode(1, 0), 0);
  ASSERT_EQ(CTreeTable::GetNodeTexts(sheet.GetNode(1, 0), texts, true, 1, 2, true), 1);
  // Once decided, the node shows its winner, with the other form of the name in the third text.
  EXPECT_EQ(texts.text1, p[0]->GetDisplayName(false));
  EXPECT_EQ(texts.text3, p[0]->GetDisplayName(true));
  sheet.GetNode(1, 1)->GetMatch()->SetStatus(kMatchFinished);
  sheet.GetNode(1, 1)->GetMatch()->SetParticipant(0, nullptr);
  sheet.GetNode(1, 1)->GetMatch()->SetParticipant(1, nullptr);
  ASSERT_EQ(CTreeTable::GetNodeTexts(sheet.GetNode(1, 1), texts, true, 1, 2, false), 1);
  // Finished but without players is different from undecided and has its own placeholder.
  EXPECT_EQ(texts.text1, "< X >");
  EXPECT_EQ(texts.text3, "");
}

TEST_F(TreeQueriesTest, NotificationMarks) {
  CTreeTable sheet(nullptr, 0);
  // Seven players in eight places leave seed 8 missing, so the first match of the round is the
  // bye.
  Fill(sheet, 8, Players(7), true);
  sheet.NotifyFlags().SetValue(0);  // notifications off
  EXPECT_FALSE(sheet.SetNotificationState(true));
  // With notifications off, -1 tells a refusal from a run that marked no match. Reset makes both
  // calls work again.
  EXPECT_EQ(sheet.MarkNotifiableMatches(), -1);
  sheet.NotifyFlags().Reset();
  EXPECT_TRUE(sheet.SetNotificationState(true));
  // Three first-round matches have both players; the fourth has a bye.
  EXPECT_EQ(sheet.MarkNotifiableMatches(), 3);
  const CTMatch* m = sheet.GetMatch(2, 1);
  EXPECT_TRUE(m->NotifyFlags().IsAssigned());
  EXPECT_TRUE(m->NotifyFlags().IsSideOn(0));
  // The semifinal does not have both its players yet, so it stays unmarked.
  EXPECT_FALSE(sheet.GetMatch(1, 0)->NotifyFlags().IsSideOn(0));
}

TEST_F(TreeQueriesTest, DumpSlotsLogsOneLinePerEntrant) {
  CTreeTable sheet(nullptr, 0);
  ASSERT_EQ(sheet.Create(8, false, 2, false, nullptr), 1);
  const std::vector<CMember*> p = Players(3);
  for (CMember* m : p) ASSERT_EQ(sheet.AddEntrant(m, 0), 1);
  std::vector<std::string> lines;
  LogSinkConfig config;
  config.mode = kLogSinkCallback;
  config.maxLevel = 10;
  config.userData = &lines;
  // The lambda captures nothing so that it can convert to a plain function pointer, and the list
  // is reached through userData.
  config.callback = [](void* data, const char* text) {
    static_cast<std::vector<std::string>*>(data)->push_back(text);
    return 1;
  };
  // The current sink is saved first and restored right after the dump, so that no later log line
  // is sent to the local list.
  ASSERT_EQ(LogPushSink(), 1);
  ASSERT_EQ(LogSetSink(&config), 1);
  sheet.DumpSlots(kLogDetail, "main");
  // Level 11 is above the configured maximum of 10, so nothing headed "hidden" may arrive.
  sheet.DumpSlots(11, "hidden");
  LogPopSink();
  // The rule is drawn after the two seeds. Only three of the eight slots are filled, and the empty
  // ones give no line.
  const std::vector<std::string> expected = {
      "main:   1, UU, \"" + p[0]->GetDisplayName(false) + "\"",
      "main:   2, LL, \"" + p[1]->GetDisplayName(false) + "\"",
      "--------------------------------------",
      "main:   3, LU, \"" + p[2]->GetDisplayName(false) + "\"",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace qorn
