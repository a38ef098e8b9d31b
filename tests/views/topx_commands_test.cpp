// The Top X view's commands over Top 4, Top 8, Top 12 and Top AB competitions of the program's
// wiring brought to their Top stage: enabling rules, what each command changes in the play, its
// messages and questions, the view refreshes and the modified flag.
#include "views/topx_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/refertino.h"
#include "topx_commands_test_util.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

// Each test queues the expected questions, messages and dialogs before the Run that triggers them,
// then reads the outcome from the play, from the counters of view_ and from the match archive. The
// counters add up over a whole test, so an expected value of modified includes the commands run
// earlier in that test.
class TopXCommandsTest : public test::TopXDocTest {
 protected:
  // Score-sheet records of the archive at (kind, stage) positions.
  void Archive(int number, int kind, int stage) {
    // Only the number and the position matter here: the number identifies the record in
    // ArchivedNumbers(), and kind and stage are what the commands can select it by.
    CRefertinoRecord r;
    r.Match().SetNumber(number);
    r.SetPosition(kind, stage, 0);
    // A fatal assertion in a helper leaves only the helper, so the test body would go on with a
    // record missing.
    ASSERT_EQ(view_.gara->AddToMatchArchive(r), 1);
  }
  // A set makes the comparison independent of the archive's order. It also merges equal numbers,
  // so the tests give every record a number of its own.
  std::set<int> ArchivedNumbers() {
    std::set<int> numbers;
    const CMatchRecordArchive& archive = view_.gara->MatchArchive();
    for (int i = 0; i < archive.Count(); ++i) numbers.insert(archive.At(i).GetMatch().GetNumber());
    return numbers;
  }
  // The stage simulation asks this question alone; the step simulation puts its own sentence in
  // front and asks both as one text.
  static constexpr const char* kResimulate =
      "Si desidera risimulare anche eventuali incontri gia' disputati ?";
};

// Ids expected to be disabled whatever the kind; the loop below tests them in every pass.
constexpr int kAlwaysOff[] = {kCmdTopXQuickSheets};

TEST_F(TopXCommandsTest, EnablingRulesOfEachTopKind) {
  // The expectations that differ by kind. With order false, as for Top AB, the match order, the
  // exchange and the declaration of absence must all stay disabled, even with a player selected.
  struct Case {
    int kind;
    int stages;
    bool order;  // the match order (and the players) of the first stage may change
  };
  // Each pass adds a competition to the same document, so the position in this list is also the
  // competition's index there. The Top 12 part below relies on that with GetAt(2).
  for (const Case c : {Case{kTopKind4, 1, true}, Case{kTopKind8, 1, true},
                       Case{kTopKind12, 4, true}, Case{kTopKindAB, 3, false}}) {
    SCOPED_TRACE(c.kind);
    MakeTop(c.kind);
    ASSERT_EQ(PlayOf()->GetStageCount(), c.stages);
    // An id of another command set: Handles() and Run() both return false, which tells the caller
    // that the command was not taken. Run() on an id of this set returns true even when it has
    // nothing to do.
    EXPECT_FALSE(commands_->Handles(kCmdGroupSetResult));
    EXPECT_FALSE(commands_->Run(kCmdGroupSetResult));
    // The first stage, no row selected.
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXSetResult));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXSimulateStage));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXSimulateStep));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXClearStep));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXReopenKnockout)) << "nothing played yet";
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXQuorum));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXClearAllLogistics));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXAutoLogistics));
    EXPECT_FALSE(commands_->IsEnabled(kCmdTopXStepForward));
    EXPECT_FALSE(commands_->IsEnabled(kCmdTopXStepBack));
    EXPECT_FALSE(commands_->IsEnabled(kCmdMatchInfo));
    EXPECT_FALSE(commands_->IsEnabled(kCmdTopXMatchReferee));
    EXPECT_EQ(commands_->IsEnabled(kCmdTopXOrderFree), c.order);
    EXPECT_EQ(commands_->IsEnabled(kCmdTopXSwapPanel), c.kind == kTopKindAB);
    for (int id : kAlwaysOff) EXPECT_FALSE(commands_->IsEnabled(id)) << id;
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXExportHtml));
    // The stage is open, but this command works on one match and so needs a row; it becomes
    // enabled below once matchRow is 0.
    EXPECT_FALSE(commands_->IsEnabled(kCmdTopXMatchLogistics));
    // A match selected.
    view_.matchRow = 0;
    EXPECT_TRUE(commands_->IsEnabled(kCmdMatchInfo));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXMatchLogistics));
    EXPECT_TRUE(commands_->IsEnabled(kCmdTopXSimulateMatch));
    view_.playerRow = 0;
    // Both a match and a player are selected by now, so a disabled command here follows from the
    // kind and not from a missing selection.
    EXPECT_EQ(commands_->IsEnabled(kCmdTopXExchange), c.order);
    EXPECT_EQ(commands_->IsEnabled(kCmdTopXDeclareAbsent), c.order);
    // A stage out of the play.
    view_.stage = c.stages;
    // Stages count from 0, so c.stages is the first index past the end: 1 for Top 4, 4 for Top 12.
    // The rows are still selected, which shows that the stage alone disables the match commands.
    EXPECT_FALSE(commands_->IsEnabled(kCmdTopXSetResult));
    EXPECT_FALSE(commands_->IsEnabled(kCmdMatchInfo));
    EXPECT_FALSE(commands_->IsEnabled(kCmdTopXStageReferee));
    // MakeTop() resets the stage but not the rows. Without these lines the next kind would start
    // with a match selected and fail the checks made for no selection.
    view_.matchRow = -1;
    view_.playerRow = -1;
    view_.stage = 0;
  }
  // Top 12: the semifinals wait for the groups.
  view_.gara = doc_->Meeting().Gare().GetAt(2);
  // Confirms that index 2 really is the Top 12, the only kind in the list with four stages, before
  // stage 2 is used as its semifinals.
  ASSERT_EQ(PlayOf()->GetStageCount(), 4);
  view_.stage = 2;
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXSetResult));
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXSimulateStage));
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXOrderFree));
  // Naming the stage's referee does not depend on the stage being open for results, unlike the
  // three commands above.
  EXPECT_TRUE(commands_->IsEnabled(kCmdTopXStageReferee));

  // Without a competition nothing is enabled, and running does nothing.
  view_.gara = nullptr;
  for (int id : {kCmdTopXSetResult, kCmdTopXSimulateStage, kCmdTopXSimulateStep, kCmdTopXClearStep,
                 kCmdTopXReopenKnockout, kCmdTopXQuorum, kCmdTopXClearAllLogistics, kCmdMatchInfo,
                 kCmdTopXAutoLogistics}) {
    EXPECT_FALSE(commands_->IsEnabled(id)) << id;
    // True means that the id belongs to this command set, not that something was done; the
    // modified counter below shows that nothing was.
    EXPECT_TRUE(commands_->Run(id)) << id;
  }
  EXPECT_TRUE(commands_->GetMatchesContextMenu().empty());
  EXPECT_TRUE(commands_->GetPlayersContextMenu().empty());
  // Still 0 after the whole test: asking for the enabled state and running without a competition
  // must not mark the document.
  EXPECT_EQ(view_.modified, 0);
}

TEST_F(TopXCommandsTest, SetResultThroughTheResultDialog) {
  MakeTop(kTopKind8);
  view_.matchRow = 0;
  // The pointer stays valid through the commands, and the result is read back through it, so the
  // command has to change the match held by the play and not a copy.
  CTMatch* match = StageMatch(0, 0);

  // Cancelled: nothing changes.
  NextDialog(2, [](CTMatch& m) { test::SwapDocTest::Decide(&m, 1); });
  // Answer 2 is not the confirming one, so whatever the script typed must not reach the match.
  commands_->Run(kCmdTopXSetResult);
  EXPECT_EQ(match->GetStatus(), kMatchPlayable);
  EXPECT_EQ(view_.modified, 0);

  // Confirmed: the match holds the result, the row and the standings show it.
  NextDialog(1, [](CTMatch& m) { test::SwapDocTest::Decide(&m, 1); });
  commands_->Run(kCmdTopXSetResult);
  EXPECT_EQ(match->GetStatus(), kMatchFinished);
  // Decide() counts the sides from 0 and GetWinnerSide() from 1, so side 1 decided above is
  // reported as winner 2.
  EXPECT_EQ(match->GetWinnerSide(), 2);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.rows.back(), 0);
  EXPECT_GE(view_.standingsRefreshed, 1);
  EXPECT_TRUE(doc_->IsModified());
  // Once a match is played the knock-out stays closed.
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXReopenKnockout));

  // No dialog can be made.
  view_.matchRow = 1;
  // The factory moved the last scripted dialog out and no new one was queued, so it returns null
  // and the command has to report the error instead of running a dialog.
  Say("Errore interno, impossibile continuare !", MessageKind::Error);
  commands_->Run(kCmdTopXSetResult);
  EXPECT_EQ(view_.modified, 1);
  // The factory counts each request, including the one answered with null: cancelled, confirmed
  // and failed make 3.
  EXPECT_EQ(dialogsMade_, 3);

  // The stage as a whole accepts results, but without a row there is nothing to enter.
  view_.matchRow = -1;
  commands_->Run(kCmdTopXSetResult);
  // The counter has not moved, so the command gave up before it asked for a dialog.
  EXPECT_EQ(dialogsMade_, 3);
}

TEST_F(TopXCommandsTest, ResultDialogIsMadeForTheTopStage) {
  MakeTop(kTopKind4);
  view_.matchRow = 2;
  bool topStage = false;
  // The dialog's Top stage flag is set before it runs.
  class FlagDialog : public test::ScriptedResultDialog {
   public:
    explicit FlagDialog(bool* seen)
        : ScriptedResultDialog(1, [](CTMatch& x) { test::SwapDocTest::Decide(&x, 0); }),
          m_seen(seen) {}
    // The flag is sampled before the base class runs the script. Set any later, it would come too
    // late for the dialog's own work, and the test would read false.
    int DoModal() override {
      *m_seen = IsTopXStage();
      return ScriptedResultDialog::DoModal();
    }

   private:
    bool* m_seen;
  };
  // Replaces the factory installed by MakeTop(), so dialogsMade_ does not count here. Capturing
  // the locals by reference is possible because the factory is called within the Run below.
  commands_->SetResultDialogFactory([&](CTMatch* m, CTournament* t) {
    EXPECT_EQ(m, StageMatch(0, 2));
    EXPECT_EQ(t, TopX());
    return std::unique_ptr<CMatchBase>(std::make_unique<FlagDialog>(&topStage));
  });
  commands_->Run(kCmdTopXSetResult);
  EXPECT_TRUE(topStage);
  EXPECT_EQ(StageMatch(0, 2)->GetStatus(), kMatchFinished);
}

// A Top A of 13: the first round's byes are placeholders.
TEST_F(TopXCommandsTest, PlaceholderMatchesAndWaitingPlayers) {
  // MakeTopAB() only builds the competition, so the view and the commands, which MakeTop() would
  // otherwise connect, are set up by hand here.
  CGara* gara = MakeTopAB("TA", true, 13);
  view_.doc = doc_.get();
  view_.gara = gara;
  commands_ = std::make_unique<CTopXCommands>(view_, dialogs_);
  int row = -1;
  // Stops at the first match with a placeholder; row stays -1 if there is none, which the
  // assertion below catches before the row is used.
  for (int i = 0; i < PlayOf()->GetStageMatchCount(0) && row < 0; ++i) {
    if (StageMatch(0, i)->HasPlaceholder()) row = i;
  }
  ASSERT_GE(row, 0);
  view_.matchRow = row;
  CTMatch* bye = StageMatch(0, row);
  // The status is read and not assumed, because the check after Cancel only needs it to be
  // unchanged.
  const int before = bye->GetStatus();
  const char* question = "Convalidare il match fittizio?";

  // Cancel: nothing.
  Ask(question, Answer::Cancel, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSetResult);
  EXPECT_EQ(bye->GetStatus(), before);
  EXPECT_EQ(view_.modified, 0);
  EXPECT_TRUE(view_.rows.empty());

  // No: back to playable, the bye's player waits to be advanced.
  Ask(question, Answer::No, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSetResult);
  EXPECT_EQ(bye->GetStatus(), kMatchPlayable);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_TRUE(commands_->IsEnabled(kCmdTopXAdvanceWaiting));

  // Advancing the waiting players: No leaves them, Yes gives the walk-over and the count.
  Ask("Avanzare i giocatori in aspettito nel round attuale?", Answer::No);
  // Answering No asks for no further message, so only the question is queued; the count is
  // announced after Yes alone.
  commands_->Run(kCmdTopXAdvanceWaiting);
  EXPECT_EQ(bye->GetStatus(), kMatchPlayable);
  Ask("Avanzare i giocatori in aspettito nel round attuale?", Answer::Yes);
  // The count is 1 because the match reset above is the only one whose player is waiting.
  Say("Avanzati 1 giocatore", MessageKind::Information);
  commands_->Run(kCmdTopXAdvanceWaiting);
  // A decided match may hold a status beyond kMatchFinished, so the check takes that value as the
  // lower bound.
  EXPECT_GE(bye->GetStatus(), kMatchFinished);
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXAdvanceWaiting));

  // Reset again, then Yes: the placeholder loses by walk-over and the winner moves on.
  Ask(question, Answer::No, MessageButtons::YesNoCancel);
  // The reset is needed to reach the other answer: the walk-over given by the advance has decided
  // this match already.
  commands_->Run(kCmdTopXSetResult);
  ASSERT_EQ(bye->GetStatus(), kMatchPlayable);
  Ask(question, Answer::Yes, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSetResult);
  EXPECT_GE(bye->GetStatus(), kMatchFinished);
  CMember* winner = bye->GetWinner();
  ASSERT_NE(winner, nullptr);
  EXPECT_FALSE(winner->IsPlaceholder());
  bool movedOn = false;
  // The winner may take either side of a match in the next round, so the whole round is searched
  // instead of working out his place.
  for (int i = 0; i < PlayOf()->GetStageMatchCount(1); ++i) {
    CTMatch* m = StageMatch(1, i);
    movedOn = movedOn || m->GetParticipant(0) == winner || m->GetParticipant(1) == winner;
  }
  EXPECT_TRUE(movedOn);
  EXPECT_EQ(dialogsMade_, 0) << "no result dialog for a placeholder match";
}

TEST_F(TopXCommandsTest, AdvanceWaitingOnARoundRobinOnlyMarksModified) {
  MakeTop(kTopKind4);
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXAdvanceWaiting));
  // No count message is queued after the Yes: a round robin without placeholders has nobody to
  // advance, so the command has to stay silent.
  Ask("Avanzare i giocatori in aspettito nel round attuale?", Answer::Yes);
  commands_->Run(kCmdTopXAdvanceWaiting);
  // All matches are still playable, which shows that no walk-over was given, yet the confirmed
  // command counts as a modification.
  EXPECT_EQ(CountStatus(0, kMatchPlayable), PlayOf()->GetStageMatchCount(0));
  EXPECT_EQ(view_.modified, 1);
}

// Simulating changes results: the document is marked modified.
TEST_F(TopXCommandsTest, SimulationMarksTheDocumentModified) {
  MakeTop(kTopKind4);
  const int matches = PlayOf()->GetStageMatchCount(0);
  // Four players who each meet the others once give 4 * 3 / 2 = 6 matches; the row and index
  // checks below depend on this number.
  ASSERT_EQ(matches, 6);

  // One match.
  view_.matchRow = 3;
  Ask("Simulare il risultato dell'incontro selezionato ?", Answer::No);
  commands_->Run(kCmdTopXSimulateMatch);
  EXPECT_EQ(StageMatch(0, 3)->GetStatus(), kMatchPlayable);
  EXPECT_EQ(view_.modified, 0);
  Ask("Simulare il risultato dell'incontro selezionato ?", Answer::Yes);
  commands_->Run(kCmdTopXSimulateMatch);
  // The simulated outcome is not fixed, so the test accepts every status from kMatchCancelled
  // upwards instead of naming one.
  EXPECT_GE(StageMatch(0, 3)->GetStatus(), kMatchCancelled);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_TRUE(doc_->IsModified());
  // Exactly one entry: the run answered with No must not have refreshed the row.
  EXPECT_EQ(view_.rows, std::vector<int>{3});

  // The stage: the question offers No first, the answer that keeps typed results; Cancel does
  // nothing; No plays only the open matches.
  Ask(kResimulate, Answer::Cancel, MessageButtons::YesNoCancel).WithDefaultButton(1);
  commands_->Run(kCmdTopXSimulateStage);
  // Five of the six are still open, as only row 3 was simulated before.
  EXPECT_EQ(CountStatus(0, kMatchPlayable), matches - 1);
  // A copy by value, since the stage's own match would change along with a wrong simulation and
  // the comparison below could not notice it.
  const CTMatch kept(*StageMatch(0, 3));
  Ask(kResimulate, Answer::No, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSimulateStage);
  EXPECT_EQ(CountStatus(0, kMatchPlayable), 0);
  EXPECT_EQ(StageMatch(0, 3)->GetSetsWon(0), kept.GetSetsWon(0));
  EXPECT_EQ(StageMatch(0, 3)->GetSetsWon(1), kept.GetSetsWon(1));
  EXPECT_EQ(view_.modified, 2);

  // Everything played and No again: every match is left alone, no message.
  for (int i = 0; i < matches; ++i) EXPECT_EQ(commands_->SimulateMatch(0, i, false), 2) << i;
  // The direct SimulateMatch() calls above returned 2, meaning left alone, and did not touch the
  // modified counter; the next increment comes from this command only.
  Ask(kResimulate, Answer::No, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSimulateStage);
  // The confirmed command marks the document even when every match was left alone.
  EXPECT_EQ(view_.modified, 3);
  // Yes simulates every match again.
  EXPECT_EQ(commands_->SimulateMatch(0, 0, true), 1);
  // Result 1 above means simulated, and 0 means that there is no such match. Rows run from 0 to 5,
  // so row 6 is the first one past the end.
  EXPECT_EQ(commands_->SimulateMatch(0, matches, true), 0);
  // A Top 4 has a single stage, so stage 5 does not exist and gives the same 0 instead of an
  // access out of range.
  EXPECT_EQ(commands_->SimulateMatch(5, 0, true), 0);
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXReopenKnockout));
}

// Top 12: the whole step simulated, stepping through the semifinals and the finals, back again
// with the archive of the stages left, and the results of a step cleared.
TEST_F(TopXCommandsTest, StepsOfTheTop12) {
  MakeTop(kTopKind12);
  CTopXInterface* play = PlayOf();
  ASSERT_EQ(play->GetCurrentStep(), 0);
  // Four records tell apart what stepping back removes: one outside the Top 12, then one each for
  // the first group (stage 0), the semifinals (stage 2) and the finals (stage 3).
  Archive(901, 1, 0);
  Archive(902, kTopKind12, 0);
  Archive(903, kTopKind12, 2);
  Archive(904, kTopKind12, 3);

  // The step question and the question about played matches come as one text with one answer, so a
  // single expectation covers both.
  const std::string stepQuestion =
      std::string("Si sta per simulare i risultati di tutti gli stadi attivi (passo corrente). ") +
      kResimulate;
  Ask(stepQuestion, Answer::Cancel, MessageButtons::YesNoCancel).WithDefaultButton(1);
  commands_->Run(kCmdTopXSimulateStep);
  EXPECT_EQ(view_.modified, 0);
  Ask(stepQuestion, Answer::No, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSimulateStep);
  // One step can hold several stages: step 0 covers both groups, stages 0 and 1, so one command
  // has to play them both.
  EXPECT_EQ(CountStatus(0, kMatchPlayable), 0);
  EXPECT_EQ(CountStatus(1, kMatchPlayable), 0);
  // The semifinals belong to the next step, so none of them may be decided, even though the groups
  // that feed them are now complete.
  EXPECT_EQ(CountStatus(2, kMatchFinished) + CountStatus(2, kMatchCompleted), 0);
  EXPECT_EQ(view_.modified, 1);
  // One refresh for the whole step, although two stages were simulated.
  EXPECT_EQ(view_.stagesRefreshed, 1);

  // Forward to the semifinals: the current stage is selected and every view told.
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXStepForward));
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXStepBack)) << "the groups are the first step";
  commands_->Run(kCmdTopXStepForward);
  EXPECT_EQ(play->GetCurrentStep(), 1);
  // Steps and stages are numbered differently: step 0 holds stages 0 and 1, so step 1 selects
  // stage 2 and step 2 selects stage 3.
  EXPECT_EQ(view_.stage, 2);
  EXPECT_EQ(view_.hints, std::vector<int>{2});
  EXPECT_EQ(view_.modified, 2);
  Ask(stepQuestion, Answer::No, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSimulateStep);
  EXPECT_EQ(CountStatus(2, kMatchPlayable), 0);
  commands_->Run(kCmdTopXStepForward);
  EXPECT_EQ(play->GetCurrentStep(), 2);
  EXPECT_EQ(view_.stage, 3);

  // Back from the finals: only the finals' score sheets go.
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXStepBack));
  commands_->Run(kCmdTopXStepBack);
  EXPECT_EQ(play->GetCurrentStep(), 1);
  EXPECT_EQ(view_.stage, 2);
  // Record 904 sat on stage 3, the one left. Record 903 stays because its stage is now the current
  // one, and goes only when that stage is left as well.
  EXPECT_EQ(ArchivedNumbers(), (std::set<int>{901, 902, 903}));

  // The semifinals are played: they must be cleared before stepping back.
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXStepBack));
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXClearStep));
  Ask("Cancellare risultati e logistica di tutti gli stadi attivi (passo corrente) ?", Answer::No);
  commands_->Run(kCmdTopXClearStep);
  // Still no playable match, so the answer No kept the results; the same count is used below to
  // show that Yes opens them all.
  EXPECT_EQ(CountStatus(2, kMatchPlayable), 0);
  Ask("Cancellare risultati e logistica di tutti gli stadi attivi (passo corrente) ?", Answer::Yes);
  commands_->Run(kCmdTopXClearStep);
  EXPECT_EQ(CountStatus(2, kMatchPlayable), play->GetStageMatchCount(2));
  EXPECT_EQ(CountStatus(0, kMatchPlayable), 0) << "the groups keep their results";
  commands_->Run(kCmdTopXStepBack);
  EXPECT_EQ(play->GetCurrentStep(), 0);
  EXPECT_EQ(view_.stage, 0) << "the first group, not the second";
  // Leaving the semifinals removes 903. The first group, which is current again, keeps 902, and
  // 901 lies outside the Top 12.
  EXPECT_EQ(ArchivedNumbers(), (std::set<int>{901, 902}));
  // One hint for each of the four steps, two forward and two back; simulating and clearing send
  // none.
  EXPECT_EQ(view_.hints, (std::vector<int>{2, 2, 2, 2}));
}

// Top AB: the whole draw simulated round after round; a round whose players have played on
// is not simulated again, so the later rounds keep the players they have.
TEST_F(TopXCommandsTest, TopABSimulationKeepsRoundsThatFedLaterOnes) {
  MakeTop(kTopKindAB);
  CTopXInterface* play = PlayOf();
  Ask(std::string("Si sta per simulare i risultati di tutti gli stadi attivi (passo corrente). ") +
          kResimulate,
      Answer::No, MessageButtons::YesNoCancel);
  // Here one step spans all rounds of the draw, unlike Top 12, so a single command must feed each
  // round's winners into the next and end with a finished play.
  commands_->Run(kCmdTopXSimulateStep);
  ASSERT_TRUE(play->IsFinished());
  // The players who won the first round are the reference: a new simulation could let the opponent
  // win, while the second round would still hold the old winner.
  std::vector<CMember*> winners;
  for (int i = 0; i < play->GetStageMatchCount(0); ++i) {
    winners.push_back(StageMatch(0, i)->GetWinner());
  }
  // Yes asks for played matches to be simulated again, so only the rule about rounds that fed
  // later ones can protect the first round.
  Ask(kResimulate, Answer::Yes, MessageButtons::YesNoCancel);
  commands_->Run(kCmdTopXSimulateStage);
  for (int i = 0; i < play->GetStageMatchCount(0); ++i) {
    EXPECT_EQ(StageMatch(0, i)->GetWinner(), winners[static_cast<size_t>(i)]) << i;
    // Even with re-simulation requested the result is 2, left alone, whereas a played match of a
    // Top 4 gives 1 for the same arguments.
    EXPECT_EQ(commands_->SimulateMatch(0, i, true), 2) << i;
  }
  EXPECT_TRUE(play->IsFinished());
  // One mark for each confirmed command, although the second one changed no winner.
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(TopXCommandsTest, ClearingAMatchAndAStage) {
  MakeTop(kTopKind8);
  CTopXInterface* play = PlayOf();
  // The results are written straight into the matches, past the commands, so the modified counter
  // still stands at 0 when the first command runs.
  for (int i = 0; i < 3; ++i) test::SwapDocTest::Decide(StageMatch(0, i), 0);
  StageMatch(0, 1)->SetTable(4);
  view_.matchRow = 1;

  Ask("Cancellare risultato e logistica dell'incontro selezionato ?", Answer::No);
  commands_->Run(kCmdTopXClearMatch);
  // No keeps the result; the table number set above is checked only after Yes.
  EXPECT_EQ(StageMatch(0, 1)->GetStatus(), kMatchFinished);
  Ask("Cancellare risultato e logistica dell'incontro selezionato ?", Answer::Yes);
  commands_->Run(kCmdTopXClearMatch);
  EXPECT_EQ(StageMatch(0, 1)->GetStatus(), kMatchPlayable);
  EXPECT_NE(StageMatch(0, 1)->GetParticipant(0), nullptr) << "the players stay";
  EXPECT_EQ(StageMatch(0, 1)->GetTable(), 0);
  EXPECT_EQ(view_.rows, std::vector<int>{1});
  EXPECT_EQ(view_.modified, 1);

  // A match without a result but with a table: clearing the stage has to reach it too, not just
  // the played matches 0 and 2.
  StageMatch(0, 5)->SetTable(2);
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXClearStage));
  Ask("Cancellare risultati e logistica dello stadio selezionato ?", Answer::Yes);
  commands_->Run(kCmdTopXClearStage);
  EXPECT_EQ(CountStatus(0, kMatchPlayable), play->GetStageMatchCount(0));
  EXPECT_EQ(StageMatch(0, 5)->GetTable(), 0);
  EXPECT_EQ(view_.modified, 2);
  EXPECT_TRUE(commands_->IsEnabled(kCmdTopXReopenKnockout)) << "nothing played any more";
}

TEST_F(TopXCommandsTest, ReturnToTheKnockout) {
  MakeTop(kTopKind4);
  // The first record belongs to another kind and must survive; the second belongs to the Top 4 and
  // must go with it.
  Archive(901, 1, 0);
  Archive(902, kTopKind4, 0);
  const std::string question =
      "Si e' sicuri di voler chiudere la fase Top 4 e tornare alla fase precedente?";
  Ask(question, Answer::No);
  commands_->Run(kCmdTopXReopenKnockout);
  // Phase 3 is the Top stage, phase 2 the knock-out and phase 1 the groups, as MakeTop() steps
  // through them.
  EXPECT_EQ(TopX()->GetCurrentPhase(), 3);
  EXPECT_EQ(view_.modified, 0);

  // Building the competition may have left posts of its own; only those of the confirmed command
  // should be compared below.
  shell_.posts.clear();
  Ask(question, Answer::Yes);
  commands_->Run(kCmdTopXReopenKnockout);
  EXPECT_EQ(TopX()->GetCurrentPhase(), 2);
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 6}}));
  EXPECT_EQ(view_.hints, std::vector<int>{0xC0});
  EXPECT_EQ(ArchivedNumbers(), std::set<int>{901});
  // The stages on offer have changed, so the selector must be filled again, exactly once, and not
  // merely refreshed.
  EXPECT_EQ(view_.selectorFilled, 1);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXReopenKnockout));
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXSetResult)) << "the play waits for the knock-out";
}

TEST_F(TopXCommandsTest, TopABReturnsToTheGroupsAndTopAToTheEntries) {
  MakeTop(kTopKindAB);
  Archive(901, 1, 0);
  Archive(902, kTopKindAB, 1);
  // Set beforehand so that the check below proves that the command clears it.
  view_.gara->SetNextPhaseCreated(true);
  shell_.posts.clear();
  Ask("Si e' sicuri di voler chiudere la fase Top 171 e tornare alla fase precedente?",
      Answer::Yes);
  commands_->Run(kCmdTopXReopenKnockout);
  // A Top AB has no knock-out before it, so the phase falls from 3 straight to 1, whereas a Top 4
  // stops at 2.
  EXPECT_EQ(TopX()->GetCurrentPhase(), 1);
  EXPECT_FALSE(view_.gara->IsNextPhaseCreated());
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 5}}));
  EXPECT_EQ(view_.hints, std::vector<int>{8});
  EXPECT_EQ(ArchivedNumbers(), std::set<int>{901});

  // A Top A goes back to its entries; the view keeps no stage of it.
  view_.gara = MakeTopAB("TA", true, 16);
  // A stage is preselected so that the -1 expected below can only come from the command.
  view_.stage = 2;
  shell_.posts.clear();
  // The vector still holds the hint of the first return and would otherwise be compared together
  // with the second.
  view_.hints.clear();
  Ask("Si e' sicuri di voler chiudere la fase Top 171 e tornare alla fase precedente?",
      Answer::Yes);
  commands_->Run(kCmdTopXReopenKnockout);
  EXPECT_EQ(view_.gara->GetTournament(), nullptr);
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 4}, {3, 5}, {3, 7}}));
  EXPECT_EQ(view_.hints, std::vector<int>{8});
  // The tournament is gone, so the view finds no play, and filling the selector again leaves -1,
  // no stage.
  EXPECT_EQ(view_.stage, -1);
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(TopXCommandsTest, RefereesOfTheStageAndOfOneMatch) {
  MakeTop(kTopKind8);
  CGroupedMatches* stage = PlayOf()->GetStageMatches(0);

  // The stage's referee: a name too long is refused, though the document counts as modified.
  prompter_.ExpectTextPrompt("Arbitro unico", std::string(51, 'x'))
      .WithLabel("Inserire il nome dell'arbitro")
      .WithInitialText("");
  Say("Nome non valido", MessageKind::Warning);
  commands_->Run(kCmdTopXStageReferee);
  EXPECT_FALSE(stage->HasGroupReferee());
  EXPECT_EQ(view_.modified, 1);
  prompter_.ExpectTextPrompt("Arbitro unico", "Bianchi Carlo");
  commands_->Run(kCmdTopXStageReferee);
  std::string name;
  stage->GetGroupReferee(&name);
  EXPECT_EQ(name, "Bianchi Carlo");
  // One refresh so far, from the accepted name; the refused one left the label alone.
  EXPECT_EQ(view_.labelsRefreshed, 1);
  // An empty text is accepted and removes the referee, and the prompt starts with the name stored
  // before.
  prompter_.ExpectTextPrompt("Arbitro unico", "").WithInitialText("Bianchi Carlo");
  commands_->Run(kCmdTopXStageReferee);
  EXPECT_FALSE(stage->HasGroupReferee());

  // One match's referee: by the number of a player of the stage.
  view_.matchRow = 0;
  CTMatch* match = StageMatch(0, 0);
  const int players = stage->GetPlayerCount();
  ASSERT_EQ(players, 8);
  // Looks for two indexes in the stage's list of players: one who plays in this match and so must
  // be refused as its referee, and one who does not and must be accepted.
  int self = -1;
  int other = -1;
  for (int i = 0; i < players; ++i) {
    const CMember* p = stage->GetPlayer(i);
    if (p == match->GetParticipant(0) || p == match->GetParticipant(1)) {
      if (self < 0) self = i;
    } else if (other < 0) {
      other = i;
    }
  }
  const std::string title = "Impostazione ID arbitro";
  // One case for each way to fail: nothing typed, just below the range, just above it for eight
  // players, and no number at all. All four get the same message.
  for (const char* typed : {"", "0", "9", "abc"}) {
    prompter_.ExpectTextPrompt(title, typed);
    Say("Il numero deve essere compreso fra 1 e 8");
    commands_->Run(kCmdTopXMatchReferee);
  }
  // Users type numbers from 1 while the list counts from 0, hence the + 1; the player at index 0
  // is typed as 1.
  prompter_.ExpectTextPrompt(title, std::to_string(self + 1));
  Say("Non e' possibile inserire come arbitro uno dei giocatori di questo incontro");
  commands_->Run(kCmdTopXMatchReferee);
  // The three marks come from the stage's referee above, including the refused name. A refused
  // number for a single match adds none.
  EXPECT_EQ(view_.modified, 3);
  prompter_.ExpectTextPrompt(title, std::to_string(other + 1))
      .WithLabel("Numero del giocatore che arbitra questo incontro");
  commands_->Run(kCmdTopXMatchReferee);
  // The match stores the index from 0, one less than the number typed.
  EXPECT_EQ(match->GetReferee(), other);
  EXPECT_EQ(view_.rows, std::vector<int>{0});
  EXPECT_EQ(view_.modified, 4);
  // No value stands for a cancelled prompt. Its initial text shows the stored index turned back
  // into the number the user typed.
  prompter_.ExpectTextPrompt(title, std::nullopt).WithInitialText(std::to_string(other + 1));
  commands_->Run(kCmdTopXMatchReferee);
  EXPECT_EQ(view_.modified, 4);
}

// A Top AB round numbers no players: a referee number is refused rather than reported as set.
TEST_F(TopXCommandsTest, TopABRoundTakesNoRefereeNumber) {
  MakeTop(kTopKindAB);
  view_.matchRow = 0;
  // The command is enabled here, so the refusal has to come from running it and not from a
  // disabled entry.
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXMatchReferee));
  const int before = StageMatch(0, 0)->GetReferee();
  prompter_.ExpectTextPrompt("Impostazione ID arbitro", "3");
  Say("Impossibile eseguire l'operazione");
  commands_->Run(kCmdTopXMatchReferee);
  // The old value is compared because the test makes no assumption about what a match without a
  // referee holds.
  EXPECT_EQ(StageMatch(0, 0)->GetReferee(), before);
  EXPECT_EQ(view_.modified, 0);
  EXPECT_TRUE(view_.rows.empty());
}

TEST_F(TopXCommandsTest, ClearingTheLogistics) {
  MakeTop(kTopKind12);
  // A table in each group separates the two commands: clearing the selected stage 0 must leave
  // table 5 in stage 1 alone, and clearing everything must remove it.
  StageMatch(0, 0)->SetTable(3);
  StageMatch(1, 0)->SetTable(5);
  Ask("Cancellare la logistica per la fase selezionata ?", Answer::Yes);
  commands_->Run(kCmdTopXClearStageLogistics);
  EXPECT_EQ(StageMatch(0, 0)->GetTable(), 0);
  EXPECT_EQ(StageMatch(1, 0)->GetTable(), 5);
  Ask("Cancellare la logistica di tutta la parte alta del Top 12 ?", Answer::No);
  commands_->Run(kCmdTopXClearAllLogistics);
  EXPECT_EQ(StageMatch(1, 0)->GetTable(), 5);
  Ask("Cancellare la logistica di tutta la parte alta del Top 12 ?", Answer::Yes);
  commands_->Run(kCmdTopXClearAllLogistics);
  EXPECT_EQ(StageMatch(1, 0)->GetTable(), 0);
  // Two confirmed commands were run; the one answered with No does not count.
  EXPECT_EQ(view_.modified, 2);
}

// Top 12: players exchanged between its two groups.
TEST_F(TopXCommandsTest, ExchangeOfPlayers) {
  MakeTop(kTopKind12);
  CTopXInterface* play = PlayOf();
  // The order before the exchange is kept here, since the lists read afterwards are compared with
  // it position by position.
  std::vector<CMember*> one;
  std::vector<CMember*> two;
  play->GetStagePlayers(0, one);
  play->GetStagePlayers(1, two);
  view_.playerRow = 1;
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXExchange));

  int offered = 0;
  dialogs_.exchange = [&](CExchgRules& rules) {
    offered = rules.GetGroupCount();
    EXPECT_EQ(rules.GetPreselectedGroup(), 1);
    EXPECT_EQ(rules.GetFirstPlayerText().rfind("1, " + one[1]->GetDisplayName(true) + " <", 0), 0u);
    return rules.Accept(1, 2);
  };
  commands_->Run(kCmdTopXExchange);
  EXPECT_EQ(offered, 2) << "the semifinals are no round robin";
  std::vector<CMember*> after;
  play->GetStagePlayers(0, after);
  // The selected player stood at row 1 of the first group; that place now holds the player from
  // row 2 of the second.
  EXPECT_EQ(after[1], two[2]);
  EXPECT_EQ(view_.modified, 1);

  // With himself.
  dialogs_.exchange = [](CExchgRules& rules) { return rules.Accept(0, 1); };
  // Group 0, row 1 is the selected player himself, so the rules must refuse the pair.
  Say("Impossibile scambiare il giocatore con se stesso");
  commands_->Run(kCmdTopXExchange);
  // Once the other group has played.
  test::SwapDocTest::Decide(StageMatch(1, 0), 0);
  dialogs_.exchange = [](CExchgRules& rules) { return rules.Accept(1, 0); };
  Say("Impossibile effettuare lo scambio perche' alcuni incontri di uno dei gironi \"sono gia' "
      "stati disputati.");
  commands_->Run(kCmdTopXExchange);
  // Neither refusal marked the document; the single mark is from the exchange that worked.
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(TopXCommandsTest, MatchOrderOfTheFinalGroup) {
  MakeTop(kTopKind4);
  CGroupedMatches* stage = PlayOf()->GetStageMatches(0);
  // A match is known by its players (the numbers stay with the positions).
  auto players = [](const CTMatch* m) {
    return std::make_pair(m->GetParticipant(0), m->GetParticipant(1));
  };
  const auto first = players(StageMatch(0, 0));
  // MoveDown() returns the row's new position, so the loop follows one match: with six rows it
  // goes 0, 1, 2 and on to 5, where it stops. A negative return would end it as well.
  dialogs_.order = [](CMatchSwapRules& rules) {
    EXPECT_EQ(rules.GetCaption(), "Girone #1");
    // The first match moved to the end.
    for (int row = 0; row >= 0 && row < rules.GetRowCount() - 1;) row = rules.MoveDown(row);
    // True confirms the dialog; only then does the command write the new order to the stage.
    return true;
  };
  commands_->Run(kCmdTopXOrderFree);
  EXPECT_EQ(players(stage->GetMatch(stage->GetMatchCount() - 1)), first);
  EXPECT_EQ(view_.modified, 1);
  // Back to the built order.
  commands_->Run(kCmdTopXOrderRestore);
  EXPECT_EQ(players(stage->GetMatch(0)), first);
  EXPECT_EQ(view_.modified, 2);
  // Already in the built order.
  Say("Operazione fallita");
  commands_->Run(kCmdTopXOrderRestore);
  // Unlike a refused exchange, the failed restore still marks the document.
  EXPECT_EQ(view_.modified, 3);
  // Not once a match is played.
  test::SwapDocTest::Decide(StageMatch(0, 0), 0);
  // A single result is enough to fix the order of the whole stage.
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXOrderFree));
}

TEST_F(TopXCommandsTest, DeclaringAPlayerAbsent) {
  MakeTop(kTopKind4);
  std::vector<CMember*> players;
  PlayOf()->GetStagePlayers(0, players);
  view_.playerRow = 2;
  const std::string question = "Impostare come assente il giocatore \"" +
                               players[2]->GetDisplayName(true) +
                               "\" nelle partite non ancora disputate ?";
  Ask(question, Answer::No);
  commands_->Run(kCmdTopXDeclareAbsent);
  // After No all six matches are still open, which is the starting point for the count below.
  EXPECT_EQ(CountStatus(0, kMatchPlayable), 6);
  Ask(question, Answer::Yes);
  commands_->Run(kCmdTopXDeclareAbsent);
  // In a group of four each player has three matches, so 6 - 3 = 3 stay open between the other
  // players.
  EXPECT_EQ(CountStatus(0, kMatchPlayable), 3) << "his three matches are walk-overs";
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(
      commands_->GetPlayersContextMenu(),
      (std::vector<std::pair<int, std::string>>{{kCmdTopXDeclareAbsent, "Imposta come assente"}}))
      << "the order is fixed once a match is played";
}

TEST_F(TopXCommandsTest, QuorumSwapPanelAndMatchInformation) {
  MakeTop(kTopKindAB);
  // The set quorum over the play's stages.
  dialogs_.quorum = [](CSetQuroumRules&) { return false; };
  commands_->Run(kCmdTopXQuorum);
  EXPECT_EQ(view_.modified, 0);
  dialogs_.quorum = [](CSetQuroumRules&) { return true; };
  commands_->Run(kCmdTopXQuorum);
  EXPECT_EQ(view_.modified, 1);

  // The swap panel only on the first round.
  dialogs_.swapAnswer = true;
  commands_->Run(kCmdTopXSwapPanel);
  // The counter shows that the panel was opened; the mark also needs the panel to be attached to
  // this tournament and confirmed.
  EXPECT_EQ(dialogs_.swaps, 1);
  EXPECT_EQ(view_.modified, 2);
  view_.stage = 1;
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXSwapPanel));

  // The match information.
  view_.stage = 0;
  view_.matchRow = 0;
  commands_->Run(kCmdMatchInfo);
  EXPECT_EQ(dialogs_.infos, std::vector<std::string>{std::to_string(StageMatch(0, 0)->GetNumber()) +
                                                     " Informazioni incontro"});
  // One match's table and time: stored after OK, the row rewritten.
  dialogs_.matchLogistics = [](CTMatch* m) {
    m->SetTable(9);
    return true;
  };
  // The count is taken here so that the next check concerns only this command and not the sum of
  // those before it.
  const int marked = view_.modified;
  commands_->Run(kCmdTopXMatchLogistics);
  EXPECT_EQ(StageMatch(0, 0)->GetTable(), 9);
  EXPECT_EQ(view_.modified, marked + 1);
  EXPECT_EQ(view_.rows.back(), 0);
  // The matches' context menu.
  const auto menu = commands_->GetMatchesContextMenu();
  // Guards the two accesses by index below; further entries may follow them.
  ASSERT_GE(menu.size(), 2u);
  EXPECT_EQ(menu[0], (std::pair<int, std::string>{kCmdTopXSetResult, "Imposta risultato"}));
  EXPECT_EQ(menu[1],
            (std::pair<int, std::string>{kCmdTopXMatchLogistics, "Imposta tavolo/orario"}));
  EXPECT_TRUE(commands_->GetPlayersContextMenu().empty());
}

}  // namespace
}  // namespace qorn
