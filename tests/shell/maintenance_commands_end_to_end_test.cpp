// The last commands of the main window, each run from the frame: the rating update from a
// database file, the placeholder entries, the sectors table, the player's activity file, the
// toolbar's cut, copy and paste on the focused text control, and the developer commands reached
// by number (the conflicts check, the schedule preview, the publication file and its timing, the
// database dump, the match states, the crude substitution and the generic dump).
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/db_compiler.h"
#include "database/societa.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_doc_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/entry_dialogs.h"
#include "engines/phase_records.h"
#include "hub/ui/hub_dialogs.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/sectors.h"
#include "model/tournament.h"
#include "publish/ui/publish_commands.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "shell/maintenance_commands.h"
#include "stream/publication_file.h"
#include "stream/stream_obj.h"
#include "support/ui/window_manager.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunPending;

class MaintenanceCommandsTest : public test::MainWindowTest {
 protected:
  // The test database (players 100 to 111) loaded into the document.
  void LoadTestDatabase() {
    WriteDatabaseFile(Path("base.tdb"));
    ASSERT_EQ(controller_->Doc().LoadPlayerDatabase(Path("base.tdb"), 0, false), 1);
  }
  // The test database again, with new national points for the first `changed` players.
  std::string NewerDatabaseFile(int changed) {
    CSocieta clubs;
    CDataBase database;
    CDBCompiler reader;
    EXPECT_EQ(reader.Read(Path("base.tdb"), clubs, database), kDbReadOk);
    for (int i = 0; i < changed; ++i) database.MemberAt(i)->SetNationalPoints(5000 + i);
    const std::string path = Path(StringFormat("newer%d.tdb", changed));
    CDBCompiler writer;
    EXPECT_EQ(writer.Write(path, clubs, database), 1);
    return path;
  }
  bool Enabled(int id) {
    wxUpdateUIEvent event(ToWindowId(id));
    frame_->ProcessWindowEvent(event);
    return event.GetEnabled();
  }
  void ExpectModified(bool modified) {
    EXPECT_EQ(controller_->Doc().IsModified(), modified);
    controller_->SetModified(false);
  }
};

TEST_F(MaintenanceCommandsTest, TheRatingUpdateTakesThePointsAndLogsThem) {
  LoadTestDatabase();
  CDataBase& db = *controller_->Doc().GetDatabase();
  ASSERT_TRUE(frame_->IsCommandOn(*FindCommand(kCmdUpdateRatings)));
  const std::string log = CQornDoc::GetDataPath(2, kRatingsLogName);

  // Cancelled: nothing.
  prompter_.ExpectOpenFile(kDatabaseFileFilter, std::nullopt).WithDefaultExtension("tdb");
  EXPECT_TRUE(frame_->RunCommand(kCmdUpdateRatings));
  prompter_.Verify();
  ExpectModified(false);

  // A damaged file and a file of another kind: the message, no point changes, the log says so.
  WriteBytes(Path("damaged.tdb"), {'T', 'D', 'B', 0, 1, 2, 3});
  ASSERT_TRUE(WriteFileAtomic(Path("other.tdb"), "Cognome;Nome\r\nRossi;Mario\r\n"));
  for (const char* bad : {"damaged.tdb", "other.tdb"}) {
    SCOPED_TRACE(bad);
    prompter_.ExpectOpenFile(kDatabaseFileFilter, Path(bad));
    prompter_.ExpectMessage(kRatingsFailedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    EXPECT_TRUE(frame_->RunCommand(kCmdUpdateRatings));
    prompter_.Verify();
    EXPECT_EQ(db.MemberAt(0)->GetNationalPoints(), 2000);
    EXPECT_EQ(ReadText(log), "> Stato: errore\r\n");
    ExpectModified(false);
  }

  // Two players updated: "giocatori", and Yes opens the log.
  prompter_.ExpectOpenFile(kDatabaseFileFilter, NewerDatabaseFile(2));
  prompter_.ExpectMessage(
      "E' stato aggiornato il punteggio di 2 giocatori. Vuoi visualizzare il file di log?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter_.ExpectOpen(log);
  EXPECT_TRUE(frame_->RunCommand(kCmdUpdateRatings));
  prompter_.Verify();
  EXPECT_EQ(db.MemberAt(0)->GetNationalPoints(), 5000);
  EXPECT_EQ(db.MemberAt(1)->GetNationalPoints(), 5001);
  EXPECT_EQ(db.MemberAt(2)->GetNationalPoints(), 1980);
  const std::string text = ReadText(log);
  EXPECT_EQ(text.rfind("1> 100, ", 0), 0u) << text;
  EXPECT_NE(text.find(": 2000, "), std::string::npos) << text;
  EXPECT_NE(text.find(" --> 5000, "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n2> 101, "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n> updated 2, untouched 10, database #1 size 12, database #2 size: "
                      "12\r\n> Stato: ok\r\n"),
            std::string::npos)
      << text;
  ExpectModified(true);

  // The same file again updates nobody (the document is still marked), one player "giocatore".
  prompter_.ExpectOpenFile(kDatabaseFileFilter, Path("newer2.tdb"));
  prompter_.ExpectMessage(
      "E' stato aggiornato il punteggio di 0 giocatori. Vuoi visualizzare il file di log?",
      MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdUpdateRatings));
  ExpectModified(true);
  db.MemberAt(0)->SetNationalPoints(1);
  prompter_.ExpectOpenFile(kDatabaseFileFilter, Path("newer2.tdb"));
  prompter_.ExpectMessage(
      "E' stato aggiornato il punteggio di 1 giocatore. Vuoi visualizzare il file di log?",
      MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdUpdateRatings));
  prompter_.Verify();
}

TEST_F(MaintenanceCommandsTest, PlaceholdersAreEnteredAndCanBeSubstituted) {
  CQornDoc& doc = controller_->Doc();
  CGara* gara = EnterSampleMen("GIR", 0, 4, 6);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(Enabled(kCmdEnterPlaceholders));

  // Refused answers and a cancel change nothing.
  for (const char* answer : {"65", "0", "nessuno"}) {
    prompter_.ExpectTextPrompt(kPlaceholdersTitle, answer)
        .WithLabel(kPlaceholdersQuestion)
        .WithInitialText("1");
    prompter_.ExpectMessage(kValueNotAllowedText, MessageKind::Plain, MessageButtons::Ok,
                            Answer::Ok);
    EXPECT_TRUE(frame_->RunCommand(kCmdEnterPlaceholders));
  }
  prompter_.ExpectTextPrompt(kPlaceholdersTitle, std::nullopt);
  EXPECT_TRUE(frame_->RunCommand(kCmdEnterPlaceholders));
  prompter_.Verify();
  EXPECT_EQ(gara->CountEntries(), 6);
  ExpectModified(false);

  prompter_.ExpectTextPrompt(kPlaceholdersTitle, "2 segnaposto");
  EXPECT_TRUE(frame_->RunCommand(kCmdEnterPlaceholders));
  prompter_.Verify();
  ASSERT_EQ(gara->CountEntries(), 8);
  CIscrizione entry;
  ASSERT_TRUE(gara->Entries().GetEntry(7, &entry));
  EXPECT_EQ(entry.kind, kEntryPlaceholder);
  EXPECT_EQ(entry.member->GetSurname(), "@qualificato02");
  CMember* placeholder = entry.member;
  ExpectModified(true);

  // Drawn, the competition takes no more placeholders; the substitution needs the draw.
  ASSERT_TRUE(DrawFromMenu(gara));
  RunPending();
  EXPECT_FALSE(Enabled(kCmdEnterPlaceholders));
  controller_->SetModified(false);

  // A database player not entered takes the placeholder's place.
  CMember* player = nullptr;
  for (int i = 0; i < doc.GetDatabase()->MemberCount() && player == nullptr; ++i) {
    CMember* m = doc.GetDatabase()->MemberAt(i);
    if (m->GetSexCode() == 1 && gara->Entries().IndexOf(m) <= 0) player = m;
  }
  ASSERT_NE(player, nullptr);
  const std::string ids = StringFormat("%d,%d", placeholder->GetUniqueId(), player->GetUniqueId());
  struct Refusal {
    std::string answer;
    const char* message;
  };
  for (const Refusal& r :
       {Refusal{"1,2,3", kTwoNumbersText}, Refusal{"12", kTwoNumbersText},
        Refusal{"12,due", kInvalidDataText}, Refusal{"99999999999,1", kInvalidDataText},
        Refusal{StringFormat("7,%d", player->GetUniqueId()), kReplacedNotFoundText},
        Refusal{StringFormat("%d,7", placeholder->GetUniqueId()), kReplacementNotFoundText}}) {
    SCOPED_TRACE(r.answer);
    prompter_.ExpectTextPrompt(kSubstituteTitle, r.answer).WithLabel(kSubstituteQuestion);
    prompter_.ExpectMessage(r.message, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    EXPECT_TRUE(frame_->RunCommand(kCmdSubstitutePlayer));
    prompter_.Verify();
  }
  const std::string question =
      StringFormat(kSubstituteQuestionFormat, placeholder->GetDisplayName(false).c_str(),
                   player->GetDisplayName(false).c_str());
  prompter_.ExpectTextPrompt(kSubstituteTitle, ids);
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdSubstitutePlayer));
  prompter_.Verify();
  ExpectModified(false);

  prompter_.ExpectTextPrompt(kSubstituteTitle, ids);
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter_.ExpectMessage(kSubstituteDoneText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdSubstitutePlayer));
  prompter_.Verify();
  EXPECT_GT(gara->Entries().IndexOf(player), 0);
  EXPECT_EQ(gara->CountEntries(), 8);
  ExpectModified(true);
}

TEST_F(MaintenanceCommandsTest, TheConflictsCheckListsTheResultsThatDoNotAgree) {
  // Without a selection, without a draw.
  prompter_.ExpectMessage(kNoGaraSelectedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdTestConflicts));
  CGara* gara = EnterSampleMen("K8", 2, 0, 8);
  ASSERT_NE(gara, nullptr);
  prompter_.ExpectMessage(kNoTournamentSelectedText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdTestConflicts));
  prompter_.Verify();
  ASSERT_TRUE(DrawFromMenu(gara));

  // One match played 3-0, then its stored sets changed by hand.
  CPhaseMatchSet set;
  ASSERT_GE(gara->GetTournament()->CollectPhaseMatches(&set), 0);
  CTMatch* played = nullptr;
  for (CTMatch* match : set.matches) {
    if (played == nullptr && match->CountParticipants() == 2 && match->SimulateSingle() == 1) {
      played = match;
    }
  }
  ASSERT_NE(played, nullptr);
  std::string text;
  EXPECT_EQ(CheckConsistency(*played, &text), 0);
  played->SetSetsWon(played->GetWinnerSide() == 1 ? 1 : 0, 1);
  played->SetSetsWon(played->GetWinnerSide() == 1 ? 0 : 1, 0);
  EXPECT_EQ(CheckConsistency(*played, &text), 1);
  EXPECT_NE(text.find("ricalcolato"), std::string::npos);

  // "UpMatchStatus" marks the first round's matches playable again.
  CTMatch* waiting = nullptr;
  for (CTMatch* match : set.matches) {
    if (match != played && match->CountParticipants() == 2) waiting = match;
  }
  ASSERT_NE(waiting, nullptr);
  waiting->FloatingVals() = CFloatingVals();
  EXPECT_TRUE(frame_->RunCommand(kCmdUpdateMatchStatus));
  EXPECT_TRUE(waiting->FloatingVals().IsPlayable());
  prompter_.Verify();

  int rows = -1;
  bool ran = false;
  test::WhenModalOf<CMatchConflictsDlg>(
      [&rows](CMatchConflictsDlg* dialog) {
        rows = dialog->List()->GetItemCount();
        dialog->EndModal(wxID_OK);
      },
      &ran);
  prompter_.ExpectMessage(kConflictsDoneText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdTestConflicts));
  RunPending();
  EXPECT_TRUE(ran);
  EXPECT_EQ(rows, 1);
  prompter_.Verify();
}

TEST_F(MaintenanceCommandsTest, TheDeveloperFilesAreWrittenWhole) {
  LoadTestDatabase();
  // Nothing to publish without competitions: no question.
  EXPECT_TRUE(frame_->RunCommand(kCmdWritePublicationFile));
  EXPECT_TRUE(frame_->RunCommand(kCmdTestStreamTiming));
  prompter_.Verify();

  FillDocument(controller_->Doc());
  // "Fill Stream": every competition, flagged for publication or not.
  const std::string stream = Path("stream.bin");
  prompter_.ExpectSaveFile(kPublicationFileFilter, stream).WithDefaultExtension("bin");
  EXPECT_TRUE(frame_->RunCommand(kCmdWritePublicationFile));
  prompter_.Verify();
  std::unique_ptr<CStreamObj> tree;
  std::string error;
  EXPECT_EQ(ReadPublicationFile(stream, tree, error), 1) << error;
  prompter_.ExpectSaveFile(kPublicationFileFilter, Path("missing/stream.bin"));
  prompter_.ExpectMessage(
      "Errore nel salvataggio del file: (codice: -2, desc=\"cannot open file for writing\")\n"
      "la cartella del file non esiste",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdWritePublicationFile));
  prompter_.Verify();

  {
    test::YesPerson person;
    EXPECT_TRUE(frame_->RunCommand(kCmdTestStreamTiming));
    ASSERT_EQ(person.texts.size(), 1u);
    EXPECT_EQ(person.texts[0].rfind("Test eseguito in ", 0), 0u) << person.texts[0];
  }

  // "Dump DB": the key form for ".usl" in any letter case, the name's letters kept.
  const std::string keys = Path("Giocatori.USL");
  prompter_.ExpectSaveFile(kDumpDatabaseFilter, keys).WithDefaultExtension("txt");
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpDatabase));
  const std::string names = Path("giocatori.txt");
  prompter_.ExpectSaveFile(kDumpDatabaseFilter, names);
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpDatabase));
  prompter_.ExpectSaveFile(kDumpDatabaseFilter, Path("missing/giocatori.txt"));
  prompter_.ExpectMessage(kExportDatabaseFailedText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpDatabase));
  prompter_.Verify();
  const CMember* first = controller_->Doc().GetDatabase()->MemberAt(0);
  EXPECT_EQ(ReadText(keys).rfind(first->GetKeyString() + "\r\n", 0), 0u);
  EXPECT_EQ(ReadText(names).rfind(first->GetFullDisplayName() + ";", 0), 0u);

  // "Dump generico": the question of the sector rules; Yes asks for the ELO report's file.
  const char* question = GetSectorRules() == 1 ? kNewBuildGroupQuestion : kOldBuildGroupQuestion;
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpGeneric));
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter_.ExpectSaveFile("Export punti ELO (*.txt)|*.txt||", std::nullopt);
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpGeneric));
  prompter_.Verify();
  EXPECT_FALSE(controller_->Doc().IsModified());
}

TEST_F(MaintenanceCommandsTest, TheSectorTableThePreviewAndTheActivityFileOpen) {
  // The sectors table needs a selected competition.
  EXPECT_FALSE(Enabled(kCmdShowSectorTable));
  bool ran = false;
  EXPECT_FALSE(frame_->RunCommand(kCmdShowSectorTable));
  EXPECT_FALSE(ran);
  CGara* gara = EnterSampleMen("K8", 2, 0, 8);
  ASSERT_NE(gara, nullptr);
  EXPECT_TRUE(Enabled(kCmdShowSectorTable));
  std::string title;
  size_t sectors = 0;
  test::WhenModalOf<CSecViewDlg>(
      [&](CSecViewDlg* dialog) {
        title = FromWx(dialog->GetTitle());
        sectors = dialog->GetRows().size();
      },
      &ran);
  EXPECT_TRUE(frame_->RunCommand(kCmdShowSectorTable));
  RunPending();
  EXPECT_TRUE(ran);
  EXPECT_EQ(title, "Tabella settori giocatori");
  EXPECT_GT(sectors, 0u);

  // The schedule preview, with no planned match.
  ran = false;
  int planned = -1;
  test::WhenModalOf<CPreviwOrari>(
      [&](CPreviwOrari* dialog) {
        title = FromWx(dialog->GetTitle());
        planned = dialog->List()->GetItemCount();
      },
      &ran);
  EXPECT_TRUE(frame_->RunCommand(kCmdTestTimePreview));
  RunPending();
  EXPECT_TRUE(ran);
  EXPECT_EQ(title, "Prospetto orari");
  EXPECT_EQ(planned, 0);

  // The activity file of the one player selected in the database pane.
  auto* pane =
      dynamic_cast<CDataBasePlayersDlg*>(frame_->GetTabPage(kViewDatabase)->GetChildren().front());
  ASSERT_NE(pane, nullptr);
  CIscrizione entry;
  ASSERT_TRUE(gara->Entries().GetEntry(0, &entry));
  pane->FillPlayerList();
  ASSERT_TRUE(pane->SelectMemberRow(entry.member));
  EXPECT_TRUE(Enabled(CDatabaseCommands::kCmdActivity));
  const std::string activity = Path("attivita.html");
  prompter_.ExpectSaveFile(kCmdActivityFilter, activity).WithDefaultExtension("html");
  prompter_.ExpectMessage(kCmdActivityDoneText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(CDatabaseCommands::kCmdActivity));
  prompter_.Verify();
  EXPECT_NE(ReadText(activity).find("<html"), std::string::npos);
}

// The focus and the clipboard belong to the whole screen: on the screen the other tests share,
// another test's window can take the focus and another test's copy the clipboard. It runs under
// the window manager, on a screen of its own.
TEST_F(MaintenanceCommandsTest, CutCopyAndPasteActOnTheFocusedText) {
  QORN_REQUIRE_WINDOW_MANAGER();
  wxToolBar* tools = frame_->GetToolBar();
  for (int id : {kCmdEditCut, kCmdEditCopy, kCmdEditPaste}) {
    EXPECT_NE(tools->FindById(ToWindowId(id)), nullptr) << id;
    EXPECT_EQ(frame_->GetMenuBar()->FindItem(ToWindowId(id)), nullptr) << id;
  }
  auto* text = new wxTextCtrl(frame_->GetEntriesHost(), wxID_ANY, ToWx("Rossi Mario"));
  text->SetFocus();
  RunPending();
  ASSERT_EQ(wxWindow::FindFocus(), text);

  // Nothing selected: nothing to cut or copy.
  text->SetSelection(0, 0);
  EXPECT_FALSE(Enabled(kCmdEditCut));
  EXPECT_FALSE(Enabled(kCmdEditCopy));
  EXPECT_FALSE(frame_->RunCommand(kCmdEditCut));
  EXPECT_EQ(FromWx(text->GetValue()), "Rossi Mario");
  // Copied (then there is something to paste), cut, pasted back.
  text->SetSelection(0, 5);
  EXPECT_TRUE(Enabled(kCmdEditCut));
  EXPECT_TRUE(Enabled(kCmdEditCopy));
  EXPECT_TRUE(frame_->RunCommand(kCmdEditCopy));
  EXPECT_EQ(FromWx(text->GetValue()), "Rossi Mario");
  EXPECT_TRUE(Enabled(kCmdEditPaste));
  EXPECT_TRUE(frame_->RunCommand(kCmdEditCut));
  EXPECT_EQ(FromWx(text->GetValue()), " Mario");
  text->SetInsertionPointEnd();
  EXPECT_TRUE(frame_->RunCommand(kCmdEditPaste));
  test::WaitUntil([text] { return FromWx(text->GetValue()) != " Mario"; }, test::kHungTestDeadline,
                  RunPending);
  EXPECT_EQ(FromWx(text->GetValue()), " MarioRossi");

  // A read-only text may only be copied from.
  text->SetEditable(false);
  text->SetSelection(0, 3);
  EXPECT_FALSE(Enabled(kCmdEditCut));
  EXPECT_TRUE(Enabled(kCmdEditCopy));
  EXPECT_FALSE(Enabled(kCmdEditPaste));
  const wxString before = text->GetValue();
  EXPECT_FALSE(frame_->RunCommand(kCmdEditCut));
  EXPECT_EQ(text->GetValue(), before);
  // With the focus elsewhere nothing is enabled.
  text->Destroy();
  frame_->SetFocus();
  RunPending();
  for (int id : {kCmdEditCut, kCmdEditCopy, kCmdEditPaste}) EXPECT_FALSE(Enabled(id)) << id;
}

}  // namespace
}  // namespace qorn
