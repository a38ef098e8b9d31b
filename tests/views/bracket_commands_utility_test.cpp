// The bracket view's utility commands over a drawn knock-out of the program's wiring: logistics
// files, finding players and matches, the swap and quorum dialogs and the display commands.
#include <gtest/gtest.h>

#include "bracket_commands_test_util.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "model/member.h"
#include "platform/atomic_file.h"
#include "views/bracket_commands.h"

namespace qorn {
namespace {

// Checks each command by its effect on the tournament and by what the fake view recorded. Prompts
// are scripted before the Run that shows them, and a refused or cancelled command is recognised by
// a count of modifications that has not moved. As those counts add up through a test, each
// expected value includes the commands before it. Seven tests start from Open; the two that need a
// group phase first set up the view and the commands themselves, without a result dialog factory.
class BracketUtilityTest : public test::BracketDocTest {};

TEST_F(BracketUtilityTest, ClearingTablesAndTimes) {
  Open(16);
  const int r = Deepest();
  Node(r, 0)->GetMatch()->SetTable(3);
  Node(r - 1, 0)->GetMatch()->SetTable(5);
  Node(0, 0)->GetMatch()->SetTable(7);

  // The selected node is not the one that holds table 5, so the check below shows that the command
  // goes by the round and not by the single match.
  view_.selected = Node(r - 1, 1);
  const std::string round =
      "Si desidera cancellare orari e assegnazione tavoli per il turno selezionato e tutti i "
      "turni di livello superiore ?";
  Ask(round, Answer::No);
  commands_->Run(kCmdBracketClearRoundLogistics);
  EXPECT_EQ(view_.modified, 0);
  Ask(round, Answer::Yes);
  commands_->Run(kCmdBracketClearRoundLogistics);
  // Higher rounds have lower indexes: with 16 players and round 2 selected, rounds 2 and 0 lose
  // tables 5 and 7 while round 3 keeps its 3.
  EXPECT_EQ(Node(r, 0)->GetMatch()->GetTable(), 3) << "a lower round keeps its tables";
  EXPECT_EQ(Node(r - 1, 0)->GetMatch()->GetTable(), 0);
  EXPECT_EQ(Node(0, 0)->GetMatch()->GetTable(), 0);
  EXPECT_EQ(view_.modified, 1);

  // Table 3 in the first round is the one left over from the command above, so it shows that this
  // command reaches every level whatever is selected.
  Ask("Si desidera cancellare orari e assegnazione tavoli per tutta la fase eliminatoria ?",
      Answer::Yes);
  commands_->Run(kCmdBracketClearAllLogistics);
  EXPECT_EQ(Node(r, 0)->GetMatch()->GetTable(), 0);
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(BracketUtilityTest, TableAndTimeOfOneMatch) {
  Open(8);
  std::vector<CTMatch*> shown;
  bool ok = false;
  // The flag is captured by reference, so the same script cancels at first and accepts once the
  // test sets it.
  dialogs_.matchLogistics = [&](CTMatch* m) {
    shown.push_back(m);
    if (ok) m->SetTable(4);
    return ok;
  };
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketMatchLogistics)) << "no node selected";
  view_.selected = Node(Deepest(), 2);
  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketMatchLogistics));
  commands_->Run(kCmdBracketMatchLogistics);
  // Pointers are compared: the dialog must get the tree's own match, not a copy, or the table set
  // in it would not show on the node.
  EXPECT_EQ(shown, std::vector<CTMatch*>{Node(Deepest(), 2)->GetMatch()});
  EXPECT_EQ(view_.modified, 0) << "cancelled";

  ok = true;
  commands_->Run(kCmdBracketMatchLogistics);
  EXPECT_EQ(Node(Deepest(), 2)->GetMatch()->GetTable(), 4);
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(BracketUtilityTest, LogisticsFiles) {
  Open(16);
  const std::string path = Path("logistica.csv");
  Node(Deepest(), 1)->GetMatch()->SetTable(9);
  prompter_.ExpectSaveFile("Export Logistica (*.csv)|*.csv||", path);
  Say("Logistica esportata correttamente", MessageKind::Information);
  commands_->Run(kCmdBracketExportLogistics);
  EXPECT_EQ(view_.modified, 0);

  // The table is put back to 0 after the export, so the 9 found after the import can only have
  // come from the file.
  Node(Deepest(), 1)->GetMatch()->SetTable(0);
  const std::string question = "Si desidera realmente caricare la logistica da file?";
  // No file prompt is scripted for this answer, as a refusal ends the command before a file is
  // asked for.
  Ask(question, Answer::No);
  commands_->Run(kCmdBracketImportLogistics);
  Ask(question, Answer::Yes);
  // With nullopt the file prompt is cancelled; no message follows and the document stays
  // unmodified.
  prompter_.ExpectOpenFile("Import Logistica (*.csv)|*.csv||", std::nullopt);
  commands_->Run(kCmdBracketImportLogistics);
  EXPECT_EQ(view_.modified, 0);

  Ask(question, Answer::Yes);
  prompter_.ExpectOpenFile("Import Logistica (*.csv)|*.csv||", path);
  Say("Logistica aggiornata correttamente", MessageKind::Information);
  commands_->Run(kCmdBracketImportLogistics);
  EXPECT_EQ(Node(Deepest(), 1)->GetMatch()->GetTable(), 9);
  EXPECT_EQ(view_.modified, 1);

  // A file that cannot be read: the warning, and still modified and repainted.
  Ask(question, Answer::Yes);
  prompter_.ExpectOpenFile("Import Logistica (*.csv)|*.csv||", Path("nessuno.csv"));
  Say("Impossibile caricare il file con la logistica", MessageKind::Warning);
  commands_->Run(kCmdBracketImportLogistics);
  EXPECT_EQ(view_.modified, 2);
  // Four imports have run by now and two repaints are counted: the refused one and the one without
  // a file stop before that step.
  EXPECT_EQ(view_.repainted, 2);

  prompter_.ExpectSaveFile("Tabellone eliminatoria (*.csv)|*.csv||", Path("base.csv"));
  Say("Dati salvati correttamente", MessageKind::Information);
  commands_->Run(kCmdBracketExportBase);
  // The folder does not exist, so the file cannot be created. This message is of the plain kind,
  // unlike the warning of a failed import.
  prompter_.ExpectSaveFile("Tabellone eliminatoria (*.csv)|*.csv||", Path("no/dir/base.csv"));
  Say("Errore nel'export CSV del tabellone");
  commands_->Run(kCmdBracketExportBase);
}

// The developer commands have no menu entry; the program reaches them by number.
TEST_F(BracketUtilityTest, DumpOfTheEntrantsAndRolledSemifinals) {
  Open(8);
  ASSERT_TRUE(commands_->Handles(kCmdBracketDumpTree));
  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketDumpTree));
  const std::string filter = "Dump Eliminatoria (*.txt)|*.txt||";
  // A cancelled file prompt ends the dump with no message.
  prompter_.ExpectSaveFile(filter, std::nullopt);
  commands_->Run(kCmdBracketDumpTree);

  const std::string path = Path("dump.txt");
  prompter_.ExpectSaveFile(filter, path);
  Say("Fatto !", MessageKind::Information);
  commands_->Run(kCmdBracketDumpTree);
  std::vector<CMember*> entrants;
  ASSERT_EQ(Sheet()->CollectEntrants(entrants), 8);
  std::string expected;
  // One line per entrant in the order CollectEntrants gives, numbered from 1: region, province,
  // club and player id, then the quoted name. Lines end in CR LF and the comparison below is
  // exact, so a change of spacing or line ending fails it.
  for (size_t i = 0; i < entrants.size(); ++i) {
    const CMember* m = entrants[i];
    expected += "{ " + std::to_string(i + 1) + ", " + std::to_string(m->GetClubRegion()) + ", " +
                std::to_string(m->GetClubProvince()) + ", " + std::to_string(m->GetClubId()) +
                ", " + std::to_string(m->GetUniqueId()) + ", \"" + m->GetDisplayName(true) +
                "\" },\r\n";
  }
  std::string written;
  ASSERT_TRUE(ReadWholeFile(path, &written, 1 << 20));
  EXPECT_EQ(written, expected);
  prompter_.ExpectSaveFile(filter, Path("no/dir/dump.txt"));
  Say("Errore durante salvataggio file");
  commands_->Run(kCmdBracketDumpTree);
  EXPECT_EQ(view_.modified, 0);

  // The semifinals re-paired: the first qualifier against the fourth, the second the third.
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketRollSemifinals)) << "no selection";
  view_.selected = Node(1, 0);
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketRollSemifinals)) << "nothing to do there yet";
  // From a first-round node the command can be run, but with no match decided the semifinals have
  // no players to re-pair: it reports failure and leaves the document unmodified.
  view_.selected = Node(Deepest(), 0);
  Say("Roll semifinals failed!");
  commands_->Run(kCmdBracketRollSemifinals);
  EXPECT_EQ(view_.modified, 0);
  // Sides 0, 1, 0, 1 win the four first-round matches, which fills all four semifinal places.
  for (int i = 0; i < 4; ++i) Win(Node(Deepest(), i), i % 2);
  // The qualifiers are noted before the roll, two per semifinal: the pairs q0-q1 and q2-q3 are to
  // become q0-q3 and q1-q2.
  std::vector<CMember*> q;
  for (int i = 0; i < 2; ++i) {
    q.push_back(Node(1, i)->GetMatch()->GetParticipant(0));
    q.push_back(Node(1, i)->GetMatch()->GetParticipant(1));
  }
  // Selecting the second semifinal is enough to change both.
  view_.selected = Node(1, 1);
  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketRollSemifinals));
  Say("Ordine delle seminfinali modificato");
  commands_->Run(kCmdBracketRollSemifinals);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.repainted, 1);
  EXPECT_EQ(Node(1, 0)->GetMatch()->GetParticipant(1), q[3]);
  EXPECT_EQ(Node(1, 1)->GetMatch()->GetParticipant(0), q[1]);
  EXPECT_EQ(Node(1, 1)->GetMatch()->GetParticipant(1), q[2]);
}

TEST_F(BracketUtilityTest, FindingPlayersAndMatches) {
  Open(16);
  const int r = Deepest();
  CGTree* target = Node(r, 5);
  // The name is that of side 1 and is typed in capitals, so the search has to look at both sides
  // and ignore case.
  const std::string name = target->GetMatch()->GetParticipant(1)->GetDisplayName(true);
  prompter_.ExpectTextPrompt("Trova giocatore nell'eliminatoria", ToUpperString(name))
      .WithLabel("Nome giocatore da trovare");
  commands_->Run(kCmdBracketFindPlayer);
  EXPECT_EQ(view_.centred, std::vector<CGTree*>{target});

  prompter_.ExpectTextPrompt("Trova giocatore nell'eliminatoria", "");
  commands_->Run(kCmdBracketFindPlayer);
  EXPECT_EQ(view_.centred.back(), Node(r, 0)) << "empty text: the first match with a player";

  // The typed text goes into the message as typed.
  prompter_.ExpectTextPrompt("Trova giocatore nell'eliminatoria", "Zz%s%n");
  // Used as a format string, this text would have its %s and %n read as conversions.
  Say("Giocatore \"Zz%s%n\" non trovato nell'eliminatoria");
  commands_->Run(kCmdBracketFindPlayer);

  // Matches by number.
  CGTree* wanted = Node(r - 1, 2);
  // A leading blank and trailing letters are tolerated: the number between them is what counts.
  dialogs_.checkAnswer =
      CCheckPromptAnswer{" " + std::to_string(wanted->GetMatch()->GetNumber()) + "abc", false};
  commands_->Run(kCmdBracketFindMatch);
  ASSERT_EQ(dialogs_.checkRequests.size(), 1u);
  EXPECT_EQ(dialogs_.checkRequests[0].title, "Trova incontro nell'eliminatoria");
  EXPECT_EQ(dialogs_.checkRequests[0].question, "Numero incontro da trovare");
  EXPECT_EQ(dialogs_.checkRequests[0].checkText, "Apri automaticamente i parziali");
  EXPECT_FALSE(dialogs_.checkRequests[0].checked);
  EXPECT_EQ(view_.centred.back(), wanted);
  EXPECT_EQ(view_.resultEntries, 0);
  // The same answer is given again, now with the box ticked: the result entry is asked for as well
  // as the centring.
  dialogs_.checkAnswer->checked = true;
  commands_->Run(kCmdBracketFindMatch);
  EXPECT_EQ(view_.resultEntries, 1);

  // Zero, text without digits and a negative number are refused as invalid. The box is ticked in
  // each, yet the final count shows that no result entry was opened.
  for (const char* bad : {"0", "abc", "-4"}) {
    dialogs_.checkAnswer = CCheckPromptAnswer{bad, true};
    Say("Numero incontro non valido");
    commands_->Run(kCmdBracketFindMatch);
  }
  // A well-formed number that is not in the tree gets its own message, with the number in it.
  dialogs_.checkAnswer = CCheckPromptAnswer{"9999", false};
  Say("Incontro n.9999 non trovato nell'eliminatoria");
  commands_->Run(kCmdBracketFindMatch);
  // Without an answer the prompt counts as cancelled, and no message is scripted for it.
  dialogs_.checkAnswer.reset();
  commands_->Run(kCmdBracketFindMatch);
  EXPECT_EQ(view_.resultEntries, 1);
}

TEST_F(BracketUtilityTest, SwapAndQuorumDialogs) {
  Open(16);
  std::string code;
  // The dialog gets the sheet on show and the code given to the gara in Open. Answering false must
  // leave the document unmodified; the second script answers true and is counted.
  dialogs_.swap = [&](CTreeTable* sheet, const std::string& c) {
    EXPECT_EQ(sheet, Sheet());
    code = c;
    return false;
  };
  commands_->Run(kCmdBracketSwap);
  EXPECT_EQ(code, "SMK");
  EXPECT_EQ(view_.modified, 0);
  dialogs_.swap = [](CTreeTable*, const std::string&) { return true; };
  commands_->Run(kCmdBracketSwap);
  EXPECT_EQ(view_.modified, 1);

  int rows = 0;
  // The rules arrive already filled, so the rows can be counted inside the dialog: 16 players make
  // 4 rounds.
  dialogs_.quorum = [&](CSetQuroumRules& rules) {
    rows = rules.GetRowCount();
    return true;
  };
  commands_->Run(kCmdBracketQuorum);
  EXPECT_EQ(rows, 4) << "one row per round of the sheet";
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(BracketUtilityTest, DisplayCommands) {
  Open(256);
  commands_->Run(kCmdBracketZoomReset);  // as the view does when it shows a sheet
  // Taken after the first build, so that the count at the end covers just the commands run from
  // here on.
  const int rebuilt = view_.rebuilt;
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketConsolation)) << "one sheet";
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketZoomOut));
  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketZoomIn));
  commands_->Run(kCmdBracketZoomIn);
  EXPECT_TRUE(view_.render.IsCut());
  EXPECT_TRUE(commands_->IsEnabled(kCmdBracketZoomOut));
  commands_->Run(kCmdBracketZoomReset);
  EXPECT_FALSE(view_.render.IsCut());

  // The columns start at 200, where narrowing is disabled; widening adds 50 and narrowing takes it
  // off again.
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketNarrow));
  commands_->Run(kCmdBracketWiden);
  EXPECT_EQ(view_.render.GetColumnWidth(), 250);
  commands_->Run(kCmdBracketNarrow);
  EXPECT_EQ(view_.render.GetColumnWidth(), 200);

  EXPECT_TRUE(commands_->IsChecked(kCmdBracketConflicts));
  commands_->Run(kCmdBracketConflicts);
  EXPECT_FALSE(view_.conflicts);
  // Branch numbers can be switched in the extended form only, so that form is turned on before the
  // command is run.
  EXPECT_FALSE(commands_->IsEnabled(kCmdBracketBranchNumbers)) << "compact form";
  commands_->Run(kCmdBracketExtended);
  EXPECT_TRUE(commands_->IsChecked(kCmdBracketExtended));
  commands_->Run(kCmdBracketBranchNumbers);
  EXPECT_FALSE(view_.branches);
  // One rebuild for each command since the baseline: zoom in, zoom reset, widen, narrow,
  // conflicts, extended and branch numbers make 7.
  EXPECT_EQ(view_.rebuilt, rebuilt + 7);
  EXPECT_EQ(view_.modified, 0) << "the display changes nothing in the document";

  commands_->Run(kCmdBracketKeyList);
  view_.selected = Node(Deepest(), 0);
  commands_->Run(kCmdMatchInfo);
  EXPECT_EQ(view_.keyLists, 1);
  EXPECT_EQ(view_.infos, std::vector<CGTree*>{view_.selected});
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

// Groups of four then a knock-out with the consolation sheet of those not qualified.
TEST_F(BracketUtilityTest, ConsolationSheetSwitchesAndClearsWithTheOther) {
  view_.doc = doc_.get();
  CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "CON");
  gara->SetFormula(kFormulaCombined, 0, 0);
  gara->SetGroupSize(4);
  gara->SetOption(kGaraConsolation, true);
  Fill(*gara, 16);
  Draw(*gara);
  CTournament* t = gara->GetTournament();
  // Side 0 wins each group match, so that the groups are complete when StepForward makes the
  // knock-out from them.
  for (int g = 0; g < t->GetGroupCount(); ++g) {
    CGroupedMatches* group = t->GetGroup(g);
    for (int i = 0; i < group->GetMatchCount(); ++i) Decide(group->GetMatch(i), 0);
  }
  t->GetGroupsStatus();
  ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
  ASSERT_EQ(t->GetSheetCount(), 2);
  view_.gara = gara;
  commands_ = std::make_unique<CBracketCommands>(view_, dialogs_);

  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketConsolation));
  EXPECT_FALSE(commands_->IsChecked(kCmdBracketConsolation));
  // Zooming in first gives the switch of sheet a zoom to undo; the renderer's depth must then
  // equal all the rounds of the new sheet.
  commands_->Run(kCmdBracketZoomIn);
  commands_->Run(kCmdBracketConsolation);
  EXPECT_EQ(t->GetCurrentSheet(), 1);
  EXPECT_TRUE(commands_->IsChecked(kCmdBracketConsolation));
  EXPECT_EQ(view_.render.GetDepth(), Sheet()->GetRoundCount()) << "zoom reset";
  commands_->Run(kCmdBracketConsolation);
  EXPECT_EQ(t->GetCurrentSheet(), 0);

  // The question is about the tables and times, so No would not stop the command; Cancel is the
  // answer that does, and nothing is modified.
  Ask("Sto per cancellare i risultati dell'eliminatoria (inclusi quelli dell'altro tabellone). "
      "Vuoi rimuovere anche le informazioni relative ai tavoli/orari degli incontri?",
      Answer::Cancel, MessageButtons::YesNoCancel);
  commands_->Run(kCmdBracketClearResults);
  EXPECT_EQ(view_.modified, 0);
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

TEST_F(BracketUtilityTest, ReopeningGoesBackToTheGroups) {
  view_.doc = doc_.get();
  CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "GRP");
  gara->SetFormula(kFormulaCombined, 0, 0);
  gara->SetGroupSize(4);
  Fill(*gara, 16);
  Draw(*gara);
  CTournament* t = gara->GetTournament();
  for (int g = 0; g < t->GetGroupCount(); ++g) {
    CGroupedMatches* group = t->GetGroup(g);
    for (int i = 0; i < group->GetMatchCount(); ++i) Decide(group->GetMatch(i), 0);
  }
  t->GetGroupsStatus();
  ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
  // Phase 2 is the knock-out here; the check after the command relies on starting from it.
  ASSERT_EQ(t->GetCurrentPhase(), 2);
  view_.gara = gara;
  commands_ = std::make_unique<CBracketCommands>(view_, dialogs_);
  // Drawing and stepping forward may have posted messages of their own, so the list is emptied to
  // leave just those of the reopening.
  shell_.posts.clear();
  Ask("Si è sicuri di voler cancellare l'intera struttura ad eliminatoria diretta e riaprire la "
      "fase precedente ?",
      Answer::Yes);
  commands_->Run(kCmdBracketReopenPrevious);
  EXPECT_NE(t->GetCurrentPhase(), 2);
  // Exactly one post is expected, so a second one, or one sent twice, fails as well.
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 5}}));
  EXPECT_EQ(view_.modified, 1);
}

}  // namespace
}  // namespace qorn
