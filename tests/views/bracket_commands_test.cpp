// The bracket view's result and phase commands over drawn knock-outs of the program's wiring:
// enabling rules, what each command changes in the sheet, its messages and questions, and the
// modified flag.
#include "views/bracket_commands.h"

#include <gtest/gtest.h>

#include <map>

#include "bracket_commands_test_util.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

// Adds nothing to the base; it gives these tests a suite name of their own beside the Top stage
// fixture below, which shares that base.
class BracketCommandsTest : public test::BracketDocTest {};

// Walks one sheet of 16 through four situations in turn: no selection, a playable match, a match
// with a result, and no competition. The order matters, because the result entered halfway is what
// closes the reopening command.
TEST_F(BracketCommandsTest, EnablingRulesAndMenuText) {
  Open(16);
  EXPECT_TRUE(commands_->Handles(kCmdBracketSetResult));
  // An id of the group view is refused twice over: Handles says no and Run returns false. The end
  // of this test shows the contrast, a bracket id that returns true although it has nothing to do.
  EXPECT_FALSE(commands_->Handles(kCmdGroupSetResult));
  EXPECT_FALSE(commands_->Run(kCmdGroupSetResult));
  EXPECT_EQ(T()->GetCurrentPhase(), 2);

  // No selection.
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketSetResult));
  // Without a selection the commands on a single match or node are off, while those on the whole
  // sheet stay on.
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketSimulateMatch));
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketAdvanceAll));
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketSimulateAll));
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketClearResults));
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketReopenPrevious)) << "nothing played yet";
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketCreateTopStage)) << "not a Top X";
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketQuickSheet)) << "no node selected";
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketQuickSheetsNew));

  // A playable first-round match.
  view_.selected = Node(Deepest(), 0);
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketSetResult));
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketSimulateMatch));
  EXPECT_EQ(commands_->GetMenuText(kCmdBracketSetResult), "Imposta risultato");
  EXPECT_EQ(commands_->GetContextMenu().front(),
            (std::pair<int, std::string>{kCmdBracketSetResult, "Imposta/modifica risultato"}));
  // The final, nobody there yet: nothing to do on it.
  view_.selected = Node(0, 0);
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketSetResult));

  // Once a result is in, the previous phase cannot be reopened.
  Win(Node(Deepest(), 0), 0);
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketReopenPrevious));

  // Without a competition nothing but the key list.
  view_.gara = nullptr;
  for (int id : {kCmdBracketSetResult, kCmdBracketAdvanceAll, kCmdBracketSimulateAll,
                 kCmdBracketClearResults, kCmdBracketReopenPrevious, kCmdBracketFindPlayer,
                 kCmdBracketZoomIn, kCmdBracketExtended}) {
    EXPECT_FALSE(commands_->IsEnabled(id)) << id;
  }
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketKeyList));
  // The return value of Run says that the id belongs to this object, not that something changed.
  // The modified count, still 0, is what shows that the disabled command did nothing.
  EXPECT_TRUE(commands_->Run(kCmdBracketSimulateAll)) << "handled, and it does nothing";
  EXPECT_EQ(view_.modified, 0);
}

// "Aggiungi nuovi incontri eliminatoria": the playable first-round matches join the score-sheet
// list, which opens; the document is modified even when the list is closed without changes. A
// second run finds nothing new.
TEST_F(BracketCommandsTest, NewKnockoutMatchesJoinTheScoreSheetList) {
  Open(8);
  std::vector<int> shown;
  dialogs_.scoreSheetTable = [&](CQornDoc* doc) {
    EXPECT_EQ(doc, doc_.get());
    shown.push_back(view_.gara->MatchArchive().Count());
    return false;
  };
  // Cleared here so that the flag read after the run can only have been set by the command.
  doc_->SetModifiedFlag(false);
  EXPECT_TRUE(commands_->Run(kCmdBracketQuickSheetsNew));
  EXPECT_EQ(shown, std::vector<int>{4});
  EXPECT_EQ(view_.modified, 1);
  EXPECT_TRUE(doc_->IsModified());

  Say("Non ci sono nuovi incontri disputabili nell'eliminatoria");
  EXPECT_TRUE(commands_->Run(kCmdBracketQuickSheetsNew));
  // With nothing new the list is not opened again, and the archive stays at 4: matches already in
  // it are not added twice.
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.gara->MatchArchive().Count(), 4);
}

TEST_F(BracketCommandsTest, SetResultThroughTheResultDialog) {
  Open(16);
  CGTree* node = Node(Deepest(), 0);
  view_.selected = node;

  // Cancelled: nothing changes.
  NextDialog(2, [](CTMatch& m) { test::SwapDocTest::Decide(&m, 0); });
  // The scripted dialog carries an edit that decides the match, but ends with 2, so neither the
  // node's match nor the modified count may change.
  commands_->Run(kCmdBracketSetResult);
  EXPECT_EQ(node->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(view_.modified, 0);

  // Confirmed: the winner moves on to the next round.
  NextDialog(1, [](CTMatch& m) { test::SwapDocTest::Decide(&m, 1); });
  commands_->Run(kCmdBracketSetResult);
  EXPECT_GE(node->GetMatch()->GetStatus(), kMatchFinished);
  CMember* winner = node->GetMatch()->GetParticipant(1);
  CTMatch* next = node->GetParent()->GetMatch();
  // The winner may take either place in the next match, so both are accepted. Participants are
  // indexed from 0 here, whereas GetWinnerSide, used in later tests, counts sides from 1.
  EXPECT_TRUE(next->GetParticipant(0) == winner || next->GetParticipant(1) == winner);
  EXPECT_EQ(view_.modified, 1);
  // Still 1 after two runs: the cancelled dialog caused no repaint.
  EXPECT_EQ(view_.repainted, 1);

  // No dialog can be made.
  view_.selected = Node(Deepest(), 1);
  Say("Errore interno, impossibile continuare !", MessageKind::Error);
  commands_->Run(kCmdBracketSetResult);
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(BracketCommandsTest, BoundWinnerAllowsOnlyTheScore) {
  Open(16);
  const int r = Deepest();
  Win(Node(r, 0), 0);
  Win(Node(r, 1), 0);
  // The second-round match begins: the first-round winner is bound.
  CGTree* second = Node(r, 0)->GetParent();
  second->GetMatch()->SetStatus(kMatchInProgress);
  view_.selected = Node(r, 0);
  // Guards the premise of the test: the edit mode of a node is 2 once the match it feeds has
  // begun. Without it the refusal below would prove nothing.
  ASSERT_EQ(T()->GetNodeEditMode(view_.selected), 2);

  // The first side won, and this dialog hands the match to the second. The edit is refused with a
  // warning, the old winner stays and the document does not count as modified.
  NextDialog(1, [](CTMatch& m) { test::SwapDocTest::Decide(&m, 1); });
  Say("Impossibile cambiare l'esito dell'incontro perchè vi è una partita che ne vincola il "
      "risultato a monte. E' possibile solo alterare il punteggio finale ma non il vincitore",
      MessageKind::Warning);
  commands_->Run(kCmdBracketSetResult);
  EXPECT_EQ(view_.selected->GetMatch()->GetWinnerSide(), 1) << "first side still the winner";
  EXPECT_EQ(view_.modified, 0);

  // This edit alters a sets count without changing who won, so it is accepted even though the
  // winner is bound, and the modified count goes from 0 to 1.
  NextDialog(1, [](CTMatch& m) {
    m.SetSetsWon(1, 2);
    m.SetStatus(kMatchFinished);
  });
  commands_->Run(kCmdBracketSetResult);
  EXPECT_EQ(view_.selected->GetMatch()->GetSetsWon(1), 2);
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(BracketCommandsTest, AdvancingWaitingPlayers) {
  Open(13);  // 16 places: three first-round matches have a single entrant
  const int r = Deepest();
  std::vector<CGTree*> waiting;
  // The waiting matches are found by their state, one participant and edit mode 3, so the test
  // does not depend on where the draw put them.
  for (int i = 0; i < Sheet()->GetRoundSize(r); ++i) {
    CGTree* n = Node(r, i);
    if (n->GetMatch()->CountParticipants() == 1 && T()->GetNodeEditMode(n) == 3) {
      waiting.push_back(n);
    }
  }
  // Must stop the test on a wrong count, since waiting[0] is read right after.
  ASSERT_EQ(waiting.size(), 3u);

  // One by one through "Imposta risultato", which reads "Avanza giocatore in aspettito".
  view_.selected = waiting[0];
  EXPECT_EQ(commands_->GetMenuText(kCmdBracketSetResult), "Avanza giocatore in aspettito");
  Ask("Procedere con la qualificazione del giocatore in aspettito ?", Answer::No);
  commands_->Run(kCmdBracketSetResult);
  EXPECT_EQ(view_.modified, 0);
  Ask("Procedere con la qualificazione del giocatore in aspettito ?", Answer::Yes);
  commands_->Run(kCmdBracketSetResult);
  EXPECT_GE(waiting[0]->GetMatch()->GetStatus(), kMatchFinished);
  EXPECT_EQ(view_.modified, 1);
  // And taken back.
  Ask("Annullare l'avanzata del giocatore in aspettito ?", Answer::Yes);
  // The same command works as a switch: on a match already advanced it asks the opposite question
  // and makes the match playable again. Taking the advance back is a change too, so the count
  // rises from 1 to 2.
  commands_->Run(kCmdBracketSetResult);
  EXPECT_EQ(waiting[0]->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(view_.modified, 2);

  // All at once: the three, counted.
  view_.selected = nullptr;
  Ask("Avanzare automaticamente tutti i giocatori in aspettito ?", Answer::Yes);
  Say("Numero livelli in aspettito avanzati: 3", MessageKind::Information);
  // The first match was taken back above, so all three are waiting again and the message counts 3.
  // The whole batch raises the modified count by one, from 2 to 3, not by one for each player.
  commands_->Run(kCmdBracketAdvanceAll);
  for (CGTree* n : waiting) EXPECT_GE(n->GetMatch()->GetStatus(), kMatchFinished);
  EXPECT_EQ(view_.modified, 3);
}

TEST_F(BracketCommandsTest, SimulatingOneMatchChecksItsStatus) {
  Open(16);
  struct Case {
    int status;
    const char* message;
  };
  CGTree* node = Node(Deepest(), 2);
  const Case cases[] = {{kMatchNotPlayable, "Questo incontro non è ancora disputabile"},
                        {kMatchFinished, "Questo incontro ha gia un risultato"},
                        {kMatchCompleted, "Questo incontro ha gia un risultato"},
                        {kMatchInProgress, "Questo incontro non può essere simulato"},
                        {kMatchCancelled, "Questo incontro non può essere simulato"}};
  // Each status is forced onto the same match, and each must give its message and the result -2.
  // The two statuses that already have a result share one message, as do the last two cases.
  for (const Case& c : cases) {
    node->GetMatch()->SetStatus(c.status);
    Say(c.message);
    EXPECT_EQ(commands_->SimulateNodeMatch(node, false), -2) << c.status;
  }
  // The loop left the match cancelled, so it has to be made playable again before the question can
  // be reached. Passing true asks first, and a refusal returns 0, which keeps it apart from the -2
  // of a match that cannot be simulated.
  node->GetMatch()->SetStatus(kMatchPlayable);
  Ask("Simulare l'incontro selezionato ?", Answer::No);
  EXPECT_EQ(commands_->SimulateNodeMatch(node, true), 0);
  EXPECT_EQ(view_.modified, 0);

  view_.selected = node;
  commands_->Run(kCmdBracketSimulateMatch);  // no question
  EXPECT_GE(node->GetMatch()->GetStatus(), kMatchFinished);
  EXPECT_NE(node->GetWinner(), nullptr);
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(BracketCommandsTest, SimulatingTheSheetKeepsWhatIsUnderWay) {
  Open(16);
  const int r = Deepest();
  // The second side wins here, so GetWinnerSide has to read 2 after the simulation that keeps
  // played matches.
  Win(Node(r, 0), 1);
  CTMatch* running = Node(r, 1)->GetMatch();
  running->SetStatus(kMatchInProgress);
  // Playable, but being scored live at the table: effectively in progress.
  CTMatch* live = Node(r, 3)->GetMatch();
  // The recorded event changes only the effective status; the stored one stays playable, as the
  // check after the simulation shows. A simulation that looked at GetStatus alone would overwrite
  // a match being scored.
  live->SetActive(true);
  ASSERT_GE(live->AddEvent('1'), 0);
  ASSERT_EQ(live->GetEffectiveStatus(), kMatchInProgress);
  const std::string keep =
      "Si desidera che la simulazione mantenga comunque validi i match già disputati (cioè che "
      "vengano simulati solo gli incontri non ancora disputati) ?";

  Ask(keep, Answer::Cancel, MessageButtons::YesNoCancel);
  commands_->Run(kCmdBracketSimulateAll);
  EXPECT_EQ(view_.modified, 0);

  Ask(keep, Answer::Yes, MessageButtons::YesNoCancel);
  commands_->Run(kCmdBracketSimulateAll);
  EXPECT_EQ(Node(r, 0)->GetMatch()->GetWinnerSide(), 2) << "the played match is kept";
  EXPECT_EQ(running->GetStatus(), kMatchInProgress) << "the match in progress is left alone";
  EXPECT_EQ(live->GetStatus(), kMatchPlayable) << "the match scored live is left alone";
  EXPECT_TRUE(live->HasEvents());
  EXPECT_GE(Node(r, 2)->GetMatch()->GetStatus(), kMatchFinished);
  EXPECT_EQ(view_.modified, 1);

  // From scratch: every match, the one in progress too, down to the final.
  Ask(keep, Answer::No, MessageButtons::YesNoCancel);
  commands_->Run(kCmdBracketSimulateAll);
  // The pointer taken before the simulations is still used, so the test relies on the sheet being
  // replayed in the same match objects rather than in new ones.
  EXPECT_GE(running->GetStatus(), kMatchFinished);
  EXPECT_GE(Node(0, 0)->GetMatch()->GetStatus(), kMatchFinished);
  EXPECT_TRUE(Sheet()->IsFinished());
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(BracketCommandsTest, ClearingResults) {
  Open(16);
  Win(Node(Deepest(), 0), 0);
  // The table goes to a match without a result, so that what happens to tables is seen apart from
  // what happens to results.
  Node(Deepest(), 3)->GetMatch()->SetTable(4);
  const std::string question =
      "Sto per cancellare i risultati dell'eliminatoria. Vuoi rimuovere anche le informazioni "
      "relative ai tavoli/orari degli incontri?";
  Ask(question, Answer::Cancel, MessageButtons::YesNoCancel);
  commands_->Run(kCmdBracketClearResults);
  EXPECT_GE(Node(Deepest(), 0)->GetMatch()->GetStatus(), kMatchFinished);

  Ask(question, Answer::No, MessageButtons::YesNoCancel);  // keeps tables and times
  commands_->Run(kCmdBracketClearResults);
  EXPECT_EQ(Node(Deepest(), 0)->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(Node(Deepest(), 3)->GetMatch()->GetTable(), 4);
  // The single hint comes from the run answered No; the cancelled run before it sent none.
  EXPECT_EQ(view_.hints, std::vector<int>{0x100});
  EXPECT_EQ(view_.modified, 1);

  Ask(question, Answer::Yes, MessageButtons::YesNoCancel);
  commands_->Run(kCmdBracketClearResults);
  // No results are left by now, yet the command still runs and takes the table from 4 to 0.
  EXPECT_EQ(Node(Deepest(), 3)->GetMatch()->GetTable(), 0);
}

TEST_F(BracketCommandsTest, ReopeningAStraightKnockoutGoesBackToTheEntries) {
  Open(8);
  view_.selected = Node(Deepest(), 0);
  const std::string question =
      "Si è sicuri di voler cancellare l'intera struttura ad eliminatoria diretta e riaprire la "
      "fase precedente ?";
  Ask(question, Answer::No);
  commands_->Run(kCmdBracketReopenPrevious);
  ASSERT_NE(T(), nullptr);

  // Emptied so that the exact list compared below holds only what the reopening posts.
  shell_.posts.clear();
  Ask(question, Answer::Yes);
  commands_->Run(kCmdBracketReopenPrevious);
  EXPECT_EQ(view_.gara->GetTournament(), nullptr);
  // The selected node belonged to the tree that has just been removed, so the selection has to be
  // dropped with it.
  EXPECT_EQ(view_.selected, nullptr);
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 4}, {3, 6}, {3, 7}}));
  EXPECT_EQ(view_.hints, std::vector<int>{8});
  EXPECT_EQ(view_.modified, 1);
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

// A Top 8 after eight groups of four, its knock-out brought to the Top stage's threshold.
class BracketTopStageTest : public test::BracketDocTest {
 protected:
  // Plays a whole competition up to the point where the Top stage can be created. Formula and
  // group size are set before the draw, which splits 32 entrants into 32 / 4 = 8 groups. Every
  // group match is then decided, because the knock-out follows from the groups. It returns void,
  // as the fatal assertions inside require.
  void OpenTop8() {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "TOP");
    gara->SetName("Singolo Top 8");
    gara->SetFormula(kFormulaTopX, 8, 0);
    gara->SetGroupSize(4);
    Fill(*gara, 32);
    Draw(*gara);
    CTournament* t = gara->GetTournament();
    for (int g = 0; g < t->GetGroupCount(); ++g) {
      CGroupedMatches* group = t->GetGroup(g);
      for (int i = 0; i < group->GetMatchCount(); ++i) Decide(group->GetMatch(i), 0);
    }
    t->GetGroupsStatus();
    // A negative result means the step failed, and the error text then explains the failure. On
    // success the competition moves to phase 2, the knock-out.
    ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
    ASSERT_EQ(t->GetCurrentPhase(), 2);
    view_.doc = doc_.get();
    view_.gara = gara;
    // Made only now, once the view has its document and competition.
    commands_ = std::make_unique<CBracketCommands>(view_, dialogs_);
    // The knock-out played through the sheet's simulation.
    Ask("Si desidera che la simulazione mantenga comunque validi i match già disputati (cioè "
        "che vengano simulati solo gli incontri non ancora disputati) ?",
        Answer::Yes, MessageButtons::YesNoCancel);
    // This run already counts as one modification, so the tests built on this helper start from 1,
    // not 0.
    commands_->Run(kCmdBracketSimulateAll);
    t->UpdateMatchStatus();
    ASSERT_TRUE(commands_->IsEnabled(kCmdBracketCreateTopStage));
  }
  // Queues the question with its full text, line breaks included, so a change to the wording in
  // the command has to be repeated here.
  void AskTopStage(Answer answer) {
    Ask("La creazione della parte alta del Top 8 comportera' la chiusura del tabellone e il "
        "passaggio alla fase successiva di disputa degli incontri per la gara selezionata.\n"
        "Sarà comunque possibile tornare alla fase a gironi fino a quando non verranno "
        "disputate le partite della fase successiva.\n\n"
        "Procedere con la creazione della parte alta del Top 8 ?",
        answer);
  }
};

TEST_F(BracketTopStageTest, CreatesTheTopStage) {
  OpenTop8();
  doc_->SetAutoAnticipation(false);
  AskTopStage(Answer::No);
  commands_->Run(kCmdBracketCreateTopStage);
  // A refusal leaves the competition in phase 2.
  EXPECT_EQ(T()->GetCurrentPhase(), 2);
  EXPECT_EQ(view_.modified, 1) << "only the simulation";

  shell_.posts.clear();
  AskTopStage(Answer::Yes);
  commands_->Run(kCmdBracketCreateTopStage);
  EXPECT_EQ(T()->GetCurrentPhase(), 3);
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 7}}));
  EXPECT_EQ(view_.hints, std::vector<int>{0x600});
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(BracketTopStageTest, AMissingTypeRecordStillEndsTheCommand) {
  OpenTop8();
  // An id without a type record makes GetType return null. The command must cope with that and
  // still give the same phase, posts, hints and modified count as in the test above.
  view_.gara->SetTypeId(-12345);
  ASSERT_EQ(view_.gara->GetType(), nullptr);
  shell_.posts.clear();
  AskTopStage(Answer::Yes);
  commands_->Run(kCmdBracketCreateTopStage);
  EXPECT_EQ(T()->GetCurrentPhase(), 3);
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 7}}));
  EXPECT_EQ(view_.hints, std::vector<int>{0x600});
  EXPECT_EQ(view_.modified, 2);
}

}  // namespace
}  // namespace qorn
