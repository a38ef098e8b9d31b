/*
 * Checks the knock-out format base on small draws that the KnockoutTest fixture builds. A result
 * stored on a node sends its winner to the next round, where a match becomes playable once both
 * participants are known; most tests decide matches from the first round towards the final and
 * look at what has moved on. The others cover byes, placings, progress, the third-place match,
 * result updates and the stored record. Sheets built by hand are first created, then given
 * entrants, then InitMatches and UpdateMatchStatus, because each step works on what the one before
 * left.
 */
#include "engines/elim_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engines/elim_test_util.h"
#include "engines/phase_records.h"
#include "engines/record_bytes_util.h"
#include "model/my_file.h"
#include "model/refertino.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::KnockoutTest;

// Round 0 is the final and numbers rise towards the first round: with 8 places, round 2 holds
// quarter-finals 0 to 3, and nodes 0 and 1 feed semifinal 0. The sheet must exist, since it is
// dereferenced unchecked.
CGTree* NodeAt(CElimBase& format, int round, int index, int sheet = 0) {
  return format.GetSheet(sheet)->GetNode(round, index);
}

// Follows one branch of an 8-place draw through the edit modes: -1 without a node, 0 while not
// playable, 1 for free editing, 2 when only a status that keeps the winner may be stored. The
// steps build on each other, so their order matters.
TEST_F(KnockoutTest, EditClassesFollowTheStateOfTheMatchAndWhatFollowsIt) {
  auto format = Drawn(8, 2, true);
  CGTree* qf0 = NodeAt(*format, 2, 0);
  CGTree* qf1 = NodeAt(*format, 2, 1);
  CGTree* sf0 = NodeAt(*format, 1, 0);
  EXPECT_EQ(format->GetNodeEditMode(nullptr), -1);
  EXPECT_EQ(format->GetNodeEditMode(qf0), 1);
  EXPECT_EQ(format->GetNodeEditMode(sf0), 0);  // not playable yet

  // A decided quarter-final stays freely editable while its semifinal has not started.
  ASSERT_EQ(Decide(*format, qf0, 0), 1);
  EXPECT_EQ(format->GetNodeEditMode(qf0), 1);
  CMember* first = qf0->GetWinner();
  EXPECT_EQ(sf0->GetMatch()->GetParticipant(0), first);
  EXPECT_EQ(sf0->GetMatch()->GetStatus(), kMatchNotPlayable);
  // The second quarter-final supplies the missing participant, which is what turns the semifinal
  // playable.
  ASSERT_EQ(Decide(*format, qf1, 1), 1);
  EXPECT_EQ(sf0->GetMatch()->GetStatus(), kMatchPlayable);

  // Once the semifinal is decided only the status may change, keeping the winner.
  ASSERT_EQ(Decide(*format, sf0, 0), 1);
  EXPECT_EQ(format->GetNodeEditMode(qf0), 2);
  // Giving the win to the other side would change a participant of a semifinal already decided, so
  // it is refused and the old winner stays.
  EXPECT_EQ(Decide(*format, qf0, 1), 0);
  EXPECT_EQ(qf0->GetWinner(), first);
  // Both edits are made on copies, because StoreNodeMatch is the step that accepts or refuses
  // them; changing the node's own match would bypass the check.
  CTMatch cancelled(*qf0->GetMatch());
  cancelled.SetStatus(kMatchCancelled);
  CTMatch playable(*qf0->GetMatch());
  playable.SetStatus(kMatchPlayable);
  // Back to playable would leave the quarter-final without a winner while its semifinal stands,
  // hence the refusal.
  EXPECT_EQ(format->StoreNodeMatch(qf0, playable), 0);
  EXPECT_EQ(format->StoreNodeMatch(qf0, cancelled), 1);
  // The cancelled copy was accepted, yet the stored match reads completed, and the semifinal keeps
  // its participant, status and winner.
  EXPECT_EQ(qf0->GetMatch()->GetStatus(), kMatchCompleted);
  EXPECT_EQ(sf0->GetMatch()->GetParticipant(0), first);
  EXPECT_EQ(sf0->GetMatch()->GetStatus(), kMatchCompleted);
  EXPECT_EQ(sf0->GetWinner(), first);

  // The semifinal reopened, a quarter-final may be reopened too and takes its winner back out.
  CTMatch again(*sf0->GetMatch());
  again.Reset(false);
  ASSERT_EQ(format->StoreNodeMatch(sf0, again), 1);
  EXPECT_EQ(format->GetNodeEditMode(qf1), 1);
  CTMatch reopened(*qf1->GetMatch());
  reopened.Reset(false);
  EXPECT_EQ(format->StoreNodeMatch(qf1, reopened), 1);
  // Reopening empties the place this quarter-final had filled, side 1 of the semifinal, so that
  // match stops being playable.
  EXPECT_EQ(sf0->GetMatch()->GetParticipant(1), nullptr);
  EXPECT_EQ(sf0->GetMatch()->GetStatus(), kMatchNotPlayable);

  // Semifinals also feed the third-place match: once it is decided they keep their winners.
  ASSERT_EQ(Decide(*format, qf1, 0), 1);
  ASSERT_EQ(Decide(*format, sf0, 0), 1);
  ASSERT_EQ(Decide(*format, NodeAt(*format, 2, 2), 0), 1);
  ASSERT_EQ(Decide(*format, NodeAt(*format, 2, 3), 0), 1);
  ASSERT_EQ(Decide(*format, NodeAt(*format, 1, 1), 0), 1);
  CGTree* third = format->GetSheet(0)->GetThirdPlaceNode();
  EXPECT_EQ(format->GetNodeEditMode(sf0), 1);
  ASSERT_EQ(Decide(*format, third, 0), 1);
  // The final is still only playable, so the change of the semifinal to mode 2 on the next line
  // comes from the third-place match alone.
  EXPECT_EQ(NodeAt(*format, 0, 0)->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(format->GetNodeEditMode(sf0), 2);
  // The final, decided, has nothing after it.
  ASSERT_EQ(Decide(*format, NodeAt(*format, 0, 0), 1), 1);
  // Mode 2 protects a following match. The final and the third-place match have none, so they stay
  // freely editable after being decided.
  EXPECT_EQ(format->GetNodeEditMode(NodeAt(*format, 0, 0)), 1);
  EXPECT_EQ(format->GetNodeEditMode(third), 1);
}

// Checks that UpdateMatchStatus settles matches lacking one or both participants, and that its
// result counts the matches left open.
TEST_F(KnockoutTest, ByesAndEmptyMatchesAreSettledByTheStatusRefresh) {
  // Five entrants in eight places with one seed: seeds 6, 7, 8 are empty.
  auto format = Entered(5, 1, false);
  ASSERT_EQ(format->StepForward(), 1);
  // Nothing settled before the refresh.
  EXPECT_EQ(NodeAt(*format, 2, 0)->GetMatch()->GetStatus(), kMatchPlayable);
  // Mode 3 appears here for a match with a bye that the refresh has not settled yet.
  EXPECT_EQ(format->GetNodeEditMode(NodeAt(*format, 2, 0)), 3);
  // Open: seeds 4 and 5, and the semifinal of the byes of seeds 2 and 3.
  EXPECT_EQ(format->UpdateMatchStatus(), 2);
  // Seed 1 against seed 8: seed 1 is in the semifinal; the refresh can run again safely.
  EXPECT_EQ(NodeAt(*format, 1, 0)->GetMatch()->GetParticipant(0), P(0));
  EXPECT_EQ(NodeAt(*format, 1, 1)->GetMatch()->GetStatus(), kMatchPlayable);
  // A second run finds the byes already settled: the same two matches are open and seed 1 is still
  // in his semifinal place.
  EXPECT_EQ(format->UpdateMatchStatus(), 2);
  EXPECT_EQ(NodeAt(*format, 1, 0)->GetMatch()->GetParticipant(0), P(0));
  int decided = 0;
  int total = 0;
  // Eight places without a third-place match make 4 + 2 + 1 = 7 matches, of which the three byes
  // are decided, about 42.9 percent.
  EXPECT_DOUBLE_EQ(format->GetPhaseProgress(2, &decided, &total), 3 * 100.0 / 7);
  EXPECT_EQ(decided, 3);
  EXPECT_EQ(total, 7);

  // A first-round match without anybody is cancelled and sends nobody on; its neighbour's
  // winner then goes on alone.
  auto empty = Entered(2, 0, false);
  // Two entrants would normally not need 8 places; the sheet is created by hand to get first-round
  // matches without anybody in them.
  ASSERT_TRUE(empty->GetSheet(0)->Create(8, false, 0, true, empty->LiveOption()));
  ASSERT_EQ(empty->GetSheet(0)->AddEntrant(P(0), -1), 1);
  ASSERT_EQ(empty->GetSheet(0)->AddEntrant(P(1), -1), 1);
  empty->GetSheet(0)->InitMatches();
  empty->UpdateMatchStatus();
  CGTree* nobody = NodeAt(*empty, 2, 1);  // seeds 4 and 5
  EXPECT_EQ(nobody->GetMatch()->GetStatus(), kMatchCompleted);
  // Completed without a winner: this is how a match with nobody in it looks after the refresh.
  EXPECT_EQ(nobody->GetWinner(), nullptr);
  // Seeds 1 and 2 meet in the final.
  const CTMatch& final = *NodeAt(*empty, 0, 0)->GetMatch();
  // One call settles the whole chain: each entrant passes alone through the first round and the
  // semifinal, and only the final, with both present, is left to play.
  EXPECT_EQ(final.GetParticipant(0), P(0));
  EXPECT_EQ(final.GetParticipant(1), P(1));
  EXPECT_EQ(final.GetStatus(), kMatchPlayable);
}

// Two sheets in one format, to check what has to run on from the main sheet to the consolation
// sheet: match numbers, places and position titles.
TEST_F(KnockoutTest, PlacingsOfAMainAndAConsolationSheet) {
  // An 8-place main sheet with a third-place match and a 16-place consolation sheet.
  auto format = Entered(24, 0, true);
  ASSERT_TRUE(format->CreateSheets(2, 0));
  std::vector<CTreeTable*> sheets = {format->GetSheet(0), format->GetSheet(1)};
  ASSERT_EQ(sheets[0]->Create(8, true, 2, true, format->LiveOption()), 1);
  ASSERT_EQ(sheets[1]->Create(16, true, 4, true, format->LiveOption()), 1);
  // Serial indexes 0 to 7 go to the main sheet and 8 to 23 to the consolation sheet; the split of
  // the placings further down relies on this.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(sheets[0]->AddEntrant(P(i), -1), 1);
  for (int i = 8; i < 24; ++i) ASSERT_EQ(sheets[1]->AddEntrant(P(i), -1), 1);
  for (CTreeTable* s : sheets) s->InitMatches();
  // Match numbers run on across the sheets.
  EXPECT_EQ(sheets[0]->GetRoot()->GetMatch()->GetNumber(), 8);
  EXPECT_EQ(sheets[1]->GetRounds().back()[0]->GetMatch()->GetNumber(), 9);

  // Only the first rounds are open: 4 matches on the main sheet and 8 on the other.
  EXPECT_EQ(format->UpdateMatchStatus(), 12);
  // Every match gets played: 8 on the main sheet, and 8 + 4 + 2 + 1 and a third-place match, 16,
  // on the consolation sheet.
  EXPECT_EQ(format->Simulate(nullptr), 8 + 16);
  ASSERT_TRUE(format->IsFinished());
  CPlacementList placings;
  ASSERT_EQ(format->GetFinalPlacings(placings), 1);
  ASSERT_EQ(placings.size(), 24u);
  std::vector<int> main;
  std::vector<int> consolation;
  for (const CPlacement& p : placings) {
    const bool onMain = p.member->GetSerialIndex() < 8;
    (onMain ? main : consolation).push_back(p.place);
  }
  std::sort(main.begin(), main.end());
  std::sort(consolation.begin(), consolation.end());
  // Losers of the same round share the best place open to them, so the four beaten
  // quarter-finalists are all 5th. The consolation places start after the 8 of the main sheet: its
  // winner is 9th and its eight first-round losers share 17th.
  EXPECT_EQ(main, (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5}));
  EXPECT_EQ(consolation,
            (std::vector<int>{9, 10, 11, 12, 13, 13, 13, 13, 17, 17, 17, 17, 17, 17, 17, 17}));

  // Titles name the sheet; the consolation sheet's third-place match as in the score sheets.
  CMatchPosition position;
  ASSERT_TRUE(format->DescribeMatchPosition(sheets[1]->GetThirdPlaceNode()->GetMatch(), &position));
  EXPECT_EQ(position.title, "Eliminatoria : finale 3'/4' posto, tab. consol.");
  EXPECT_EQ(position.phaseKind, 2);
  EXPECT_EQ(position.sheetOrStage, 1);
  // The third-place match belongs to round 0 like the final and is told apart by index 1.
  EXPECT_EQ(position.groupOrRound, 0);
  EXPECT_EQ(position.indexOrTopKind, 1);
  ASSERT_TRUE(format->DescribeMatchPosition(sheets[0]->GetNode(2, 3)->GetMatch(), &position));
  EXPECT_EQ(position.title, "Eliminatoria : quarti di finale");
  EXPECT_EQ(position.groupOrRound, 2);
  EXPECT_EQ(position.indexOrTopKind, 3);
  // A match that sits on no node of any sheet has no position to describe.
  CTMatch stranger;
  EXPECT_FALSE(format->DescribeMatchPosition(&stranger, &position));

  // A player is found on the sheet he plays on.
  CEntrantPosition where;
  ASSERT_EQ(format->DescribePlayer(P(10), &where), 1);
  ASSERT_EQ(where.info.size(), 5u);
  EXPECT_EQ(where.info[2].label, "Tabellone");
  EXPECT_EQ(where.info[2].value, "consolazione");
  CPropertyList info;
  ASSERT_EQ(format->GetInfo(&info, 0), 1);
  EXPECT_EQ(info[1].value, "Si");

  // A sheet with a stop round above 0 gives no placings.
  sheets[1]->SetStopRound(1);
  CPlacementList none;
  EXPECT_EQ(format->GetFinalPlacings(none), 0);
}

// With the final cancelled nobody is placed first. The draw has no third-place match, so the two
// beaten semifinalists share place 3.
TEST_F(KnockoutTest, ACancelledFinalGivesBothFinalistsSecondPlace) {
  auto format = Drawn(4, 0, false);
  ASSERT_EQ(Decide(*format, NodeAt(*format, 1, 0), 0), 1);
  ASSERT_EQ(Decide(*format, NodeAt(*format, 1, 1), 1), 1);
  CGTree* final = NodeAt(*format, 0, 0);
  CTMatch cancelled(*final->GetMatch());
  cancelled.SetStatus(kMatchCancelled);
  ASSERT_EQ(format->StoreNodeMatch(final, cancelled), 1);
  CPlacementList placings;
  ASSERT_EQ(format->GetFinalPlacings(placings), 1);
  std::vector<int> places;
  for (const CPlacement& p : placings) places.push_back(p.place);
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places, (std::vector<int>{2, 2, 3, 3}));
}

TEST_F(KnockoutTest, ProgressOfAPhase) {
  auto format = Drawn(8, 0, true);
  // Values no progress can have, so the later checks prove that the call wrote both of them.
  int decided = -5;
  int total = -5;
  // A knock-out draw has no phase 1, and -1 tells that apart from a phase 2 with nothing decided,
  // which gives 0.
  EXPECT_DOUBLE_EQ(format->GetPhaseProgress(1, &decided, &total), -1.0);
  // Both counters are optional.
  EXPECT_DOUBLE_EQ(format->GetPhaseProgress(2, nullptr, nullptr), 0.0);
  for (CGTree* node : format->GetSheet(0)->GetRounds()[2]) ASSERT_EQ(Decide(*format, node, 0), 1);
  // With the third-place match the draw has 8 matches, so four decided quarter-finals make exactly
  // half.
  EXPECT_DOUBLE_EQ(format->GetPhaseProgress(2, &decided, &total), 50.0);
  EXPECT_EQ(decided, 4);
  EXPECT_EQ(total, 8);

  // No match at all (no tree, or no sheet) is no progress, not a division by zero.
  auto undrawn = Entered(8, 0, true);
  EXPECT_DOUBLE_EQ(undrawn->GetPhaseProgress(2, &decided, &total), 0.0);
  EXPECT_EQ(decided, 0);
  EXPECT_EQ(total, 0);
  ASSERT_TRUE(undrawn->CreateSheets(0, 0));
  // Set again because the call above left zeros, which would hide a call that writes nothing.
  decided = total = -5;
  EXPECT_DOUBLE_EQ(undrawn->GetPhaseProgress(2, &decided, &total), 0.0);
  EXPECT_EQ(decided, 0);
  EXPECT_EQ(total, 0);
}

// Covers the two ways in for a result: SetMatchResult stores it and carries it on, while
// PropagateResult only carries on what the match already holds.
TEST_F(KnockoutTest, ResultUpdatesAreAppliedAndPropagated) {
  auto format = Drawn(4, 0, false);
  CGTree* sf0 = NodeAt(*format, 1, 0);
  CGTree* final = NodeAt(*format, 0, 0);
  CResultUpdate update;
  update.match = sf0->GetMatch();
  update.text = "V00X11a5b11a5b11a5";
  update.phase = 1;
  // The phase is checked as well as the match: the same update is refused with -1 for phase 1 and
  // accepted for phase 2.
  EXPECT_EQ(format->SetMatchResult(update), -1);
  update.phase = 2;
  // The final is not playable yet: refused by the update.
  CResultUpdate early = update;
  early.match = final->GetMatch();
  EXPECT_EQ(format->SetMatchResult(early), 0);
  EXPECT_EQ(format->SetMatchResult(update), 1);
  EXPECT_EQ(sf0->GetMatch()->GetStatus(), kMatchCompleted);
  EXPECT_EQ(final->GetMatch()->GetParticipant(0), sf0->GetMatch()->GetParticipant(0));

  // A result entered elsewhere is carried on by PropagateResult; a stranger is not found.
  CGTree* sf1 = NodeAt(*format, 1, 1);
  *sf1->GetMatch() = test::Won(*sf1->GetMatch(), 1);
  // The result was written straight into the node's match, so the final knows nothing of it until
  // PropagateResult runs.
  update.match = sf1->GetMatch();
  EXPECT_EQ(format->PropagateResult(update), 1);
  EXPECT_EQ(final->GetMatch()->GetParticipant(1), sf1->GetMatch()->GetParticipant(1));
  EXPECT_EQ(final->GetMatch()->GetStatus(), kMatchPlayable);
  CTMatch stranger;
  update.match = &stranger;
  EXPECT_EQ(format->PropagateResult(update), -3);
}

// RecomputePhase has to work from the scores themselves, since the stored status still says the
// match is under way.
TEST_F(KnockoutTest, RecomputeCarriesOnWhatTheMatchesAlreadyHold) {
  auto format = Drawn(4, 0, false);
  CGTree* sf0 = NodeAt(*format, 1, 0);
  // A match left under way with a deciding score, as after an interrupted update.
  CTMatch& m = *sf0->GetMatch();
  // Three sets won by the first side decide the match; the status set next contradicts them on
  // purpose.
  m.SetSetScores({CSetScore(11, 3), CSetScore(11, 4), CSetScore(11, 5)});
  m.SetStatus(kMatchInProgress);
  format->SetProgressCallback([](void*, int, int) { return 0; }, nullptr);
  EXPECT_EQ(format->RecomputePhase(), 0);
  // The callback is dropped by the run, so a caller has to set it again before another one.
  EXPECT_EQ(format->GetProgressCallback(), nullptr);
  EXPECT_EQ(m.GetStatus(), kMatchCompleted);
  // GetWinnerSide counts the sides from 1, whereas GetParticipant and Decide count them from 0.
  EXPECT_EQ(m.GetWinnerSide(), 1);
  EXPECT_EQ(NodeAt(*format, 0, 0)->GetMatch()->GetParticipant(0), m.GetParticipant(0));
}

TEST_F(KnockoutTest, TheThirdPlaceMatchComesAndGoesWhileNotStarted) {
  auto format = Drawn(8, 0, true);
  EXPECT_FALSE(format->CanAddThirdPlaceMatch());
  EXPECT_TRUE(format->CanRemoveThirdPlaceMatch());
  EXPECT_EQ(format->ChangeThirdPlaceMatch(0), 1);
  EXPECT_EQ(format->GetThirdPlaceMatch(), 0);
  EXPECT_EQ(format->IsThirdPlaceMatchEnabled(), 0);
  EXPECT_TRUE(format->CanAddThirdPlaceMatch());
  // Asking for the state already in place gives 2, distinct from 1 for a change made and 0 for a
  // refusal.
  EXPECT_EQ(format->ChangeThirdPlaceMatch(0), 2);
  for (CGTree* node : format->GetSheet(0)->GetRounds()[2]) ASSERT_EQ(Decide(*format, node, 0), 1);
  ASSERT_EQ(Decide(*format, NodeAt(*format, 1, 0), 0), 1);
  ASSERT_EQ(Decide(*format, NodeAt(*format, 1, 1), 1), 1);
  // The semifinals were decided while no third-place match existed, so adding it must also fetch
  // their losers; that is why it is playable at once below.
  EXPECT_EQ(format->ChangeThirdPlaceMatch(1), 1);
  EXPECT_EQ(format->GetThirdPlaceMatch(), 1);
  CGTree* third = format->GetSheet(0)->GetThirdPlaceNode();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetMatch()->GetStatus(), kMatchPlayable);
  // Set directly on the match to put it under way. From here it can no longer be removed, and the
  // refused change leaves the setting at 1.
  third->GetMatch()->SetStatus(kMatchInProgress);
  EXPECT_FALSE(format->CanRemoveThirdPlaceMatch());
  EXPECT_EQ(format->ChangeThirdPlaceMatch(0), 0);
  EXPECT_EQ(format->GetThirdPlaceMatch(), 1);

  // Entered with the third-place match wanted, but without a sheet there is nowhere to add it or
  // remove it from.
  auto noSheet = Entered(4, 0, true);
  ASSERT_TRUE(noSheet->CreateSheets(0, 0));
  EXPECT_EQ(noSheet->ChangeThirdPlaceMatch(0), 0);
  EXPECT_FALSE(noSheet->CanAddThirdPlaceMatch());
  EXPECT_FALSE(noSheet->CanRemoveThirdPlaceMatch());
}

TEST_F(KnockoutTest, SheetsScoreSheetsAndOtherSheetOperations) {
  auto format = Drawn(8, 0, true);
  // A refused count must leave the existing sheet in place, as the next check shows.
  EXPECT_FALSE(format->CreateSheets(3, 0));
  EXPECT_EQ(format->GetSheetCount(), 1);
  EXPECT_FALSE(format->SetCurrentSheet(1));
  EXPECT_TRUE(format->SetCurrentSheet(0));
  EXPECT_EQ(format->GetSheet(-1), format->GetSheet(0));
  EXPECT_EQ(format->PeekSheet(1), nullptr);
  EXPECT_TRUE(format->SetPlacementMode(1));
  EXPECT_EQ(format->GetSheet(0)->UsesTreeSlotPlacement(), 1);
  EXPECT_EQ(format->GetStopRound(0), 0);
  EXPECT_EQ(format->GetStopRound(1), -1);
  // An 8-place sheet has rounds 0 to 2, so round 3 has no record; nor does any round of sheet 1,
  // which does not exist.
  EXPECT_EQ(format->GetRoundRecord(3, 0), nullptr);
  EXPECT_EQ(format->GetRoundRecord(2, 1), nullptr);
  ASSERT_NE(format->GetRoundRecord(2, 0), nullptr);
  EXPECT_EQ(format->GetRoundRecord(2, 0)->size(), 4u);
  std::vector<CGroupStandingsRow> rows;
  EXPECT_EQ(format->GetGroupStandings(2, 0, rows), -1);

  std::vector<CRefertinoRecord> records;
  // Without a filter every match yields a record: 4 + 2 + 1 and the third-place match.
  format->CollectMatchRecords(records, nullptr);
  ASSERT_EQ(records.size(), 8u);
  // Knock-out records of the main sheet: not marked as consolation sheets.
  for (const CRefertinoRecord& r : records) {
    EXPECT_EQ(r.GetPositionKind(), kSheetPositionKnockout);
    EXPECT_EQ(r.GetExtraMark(), 0);
  }
  records.clear();
  format->CollectMatchRecords(records, [](const CTMatch& m) { return m.GetStatus() == 1; });
  EXPECT_EQ(records.size(), 4u);

  // Clearing the results takes the sheet back to its first round, tables and times too unless
  // they are kept.
  CGTree* qf0 = NodeAt(*format, 2, 0);
  qf0->GetMatch()->SetTable(7);
  ASSERT_EQ(Decide(*format, qf0, 0), 1);
  // With true the table survives while the result goes, and the winner is taken back out of the
  // semifinal.
  EXPECT_EQ(format->ClearKnockoutResults(true), 1);
  EXPECT_EQ(qf0->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(qf0->GetMatch()->GetTable(), 7);
  EXPECT_EQ(NodeAt(*format, 1, 0)->GetMatch()->GetParticipant(0), nullptr);
  EXPECT_EQ(format->ClearKnockoutResults(false), 1);
  EXPECT_EQ(qf0->GetMatch()->GetTable(), 0);

  test::TempFolder folder;
  const std::string dir = folder.path();
  EXPECT_EQ(format->ExportDrawCsv(dir + "/elim_draw.csv"), 1);
  EXPECT_EQ(format->ExportKnockoutLogistics(dir + "/elim_logistics.txt"), 1);
  // With no sheets left each operation reports it in its own way: 0 from the draw export and
  // GetInfo, -1 from the logistics export and the tree depth.
  ASSERT_TRUE(format->CreateSheets(0, 0));
  EXPECT_EQ(format->ExportDrawCsv(dir + "/elim_none.csv"), 0);
  EXPECT_EQ(format->ExportKnockoutLogistics(dir + "/elim_none.txt"), -1);
  CPropertyList info;
  EXPECT_EQ(format->GetInfo(&info, 0), 0);
  EXPECT_TRUE(info.empty());
  EXPECT_EQ(format->GetTreeDepth(), -1);
  EXPECT_FALSE(format->HasKnockoutDraw());
}

// With true the options are powers of two up to the first that covers the count, so 5 gives 1, 2,
// 4, 8, and the third-place flag adds 3. With false every place from 1 to the count is offered.
TEST(QualifyingPlaceOptions, PowersOfTwoWithThirdPlaceOrEveryPlace) {
  EXPECT_EQ(GetQualifyingPlaceOptions(true, 8, true), (std::vector<int>{1, 2, 3, 4, 8}));
  EXPECT_EQ(GetQualifyingPlaceOptions(true, 8, false), (std::vector<int>{1, 2, 4, 8}));
  EXPECT_EQ(GetQualifyingPlaceOptions(true, 5, false), (std::vector<int>{1, 2, 4, 8}));
  EXPECT_EQ(GetQualifyingPlaceOptions(false, 3, true), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(GetQualifyingPlaceOptions(true, 0, true), (std::vector<int>{}));
  // The powers from 1 to 2^30 are 31 values and the 3 makes 32. The next power, 2^31, does not fit
  // a 32-bit int, so the doubling has to stop before it.
  EXPECT_EQ(GetQualifyingPlaceOptions(true, 2000000000, true).size(), 32u);
}

// ---- Record "EBDH" ----

class KnockoutBaseRecordTest : public KnockoutTest {
 protected:
  // Writes one well-formed record that the test copies and damages. The qualified call to
  // CElimBase::Write stores only the base's part, without what the derived format would add.
  void SetUp() override {
    KnockoutTest::SetUp();
    source_ = Entered(4, 1, false);
    source_->NotifyFlags().SetValue(0x13);
    CMyMemFile out;
    ASSERT_EQ(source_->CElimBase::Write(out), 1);
    good_ = out.Bytes();
    // The record starts with the data of the underlying tournament; every edit of the knock-out
    // part is placed relative to this tag.
    ebdh_ = test::TagOffset(good_, "EBDH");
    ASSERT_NE(ebdh_, test::kNoTag);
  }

  std::unique_ptr<CElimDiretta> source_;
  // The intact bytes, never edited themselves; each case works on a copy.
  std::vector<unsigned char> good_;
  size_t ebdh_ = 0;
};

TEST_F(KnockoutBaseRecordTest, ReadsBackWhatItWroteAndRefusesWhatIsMalformed) {
  // From the tag on there are 4 bytes of tag, 4 of third-place option, 4 of notification word and
  // 2 that close the record. The cuts below depend on this layout.
  ASSERT_EQ(good_.size(), ebdh_ + 4 + 4 + 4 + 2);
  // Deliberately unlike the source, with 2 entrants and a third-place match, so the values checked
  // after reading can only come from the record.
  auto back = Entered(2, 0, true);
  CMyMemFile in(good_);
  ASSERT_EQ(back->CElimBase::Read(in, Pool(), test::kKnockoutDocumentVersion), 1);
  EXPECT_EQ(back->GetThirdPlaceMatch(), 0);
  EXPECT_EQ(back->NotifyFlags().GetValue(), 0x13u);
  EXPECT_EQ(back->GetEntrantCount(), 4);
  EXPECT_EQ(back->GetId(), source_->GetId());
  // Before the notification word was stored the record goes straight to its end (and "GSTU" had
  // no option flags: 4 bytes after tag, identifier, borrowed byte, seed count, match counter).
  std::vector<unsigned char> old = good_;
  // Takes out the notification word, which follows the 4 bytes of tag and the 4 of option.
  old.erase(old.begin() + static_cast<long>(ebdh_) + 8,
            old.begin() + static_cast<long>(ebdh_) + 12);
  // Done after the first erase because it lies nearer the start: the other way round, everything
  // behind it would move down by 4 and ebdh_ would no longer point at the tag.
  old.erase(old.begin() + 33, old.begin() + 37);
  auto older = Entered(2, 0, true);
  CMyMemFile oldIn(old);
  ASSERT_EQ(older->CElimBase::Read(oldIn, Pool(), 0x4002D), 1);
  EXPECT_EQ(older->GetThirdPlaceMatch(), 0);
  // An older record has no word to read, so the flags hold their initial value.
  EXPECT_EQ(older->NotifyFlags().GetValue(), CNotifyFlags::kInitialValue);
  EXPECT_EQ(older->GetEntrantCount(), 4);

  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> edit;
  };
  // One fault per case. The cut at 6 leaves two of the four option bytes, the cut at 10 two of the
  // four bytes of the word, and the last cut one of the two closing bytes.
  const Case cases[] = {
      {"tag", [&](auto& b) { b[ebdh_ + 3] = 'X'; }},
      {"option 2", [&](auto& b) { b[ebdh_ + 4] = 2; }},
      {"cut in the option", [&](auto& b) { b.resize(ebdh_ + 6); }},
      {"cut in the word", [&](auto& b) { b.resize(ebdh_ + 10); }},
      {"cut before the end", [&](auto& b) { b.resize(b.size() - 1); }},
      {"base tag", [&](auto& b) { b[0] = 'X'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = good_;
    c.edit(bytes);
    // A fresh target for each case, so what one refused read might leave behind cannot affect the
    // next.
    auto target = Entered(2, 0, true);
    const CTournament::Identifier id = target->GetId();
    CMyMemFile bad(bytes);
    EXPECT_EQ(target->CElimBase::Read(bad, Pool(), test::kKnockoutDocumentVersion), 0);
    // A refused read must change nothing, even when the tournament data before the damaged part
    // was well formed: identifier, entrants, option and flags are all as before the call.
    EXPECT_EQ(target->GetId(), id);
    EXPECT_EQ(target->GetEntrantCount(), 2);
    EXPECT_EQ(target->GetEntrantMember(1), P(1));
    EXPECT_EQ(target->GetThirdPlaceMatch(), 1);
    EXPECT_EQ(target->NotifyFlags().GetValue(), CNotifyFlags::kInitialValue);
  }
}

}  // namespace
}  // namespace qorn
