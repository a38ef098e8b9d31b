// The live-score commands from the main window: refused while live score is off, without the hub
// connection or without a shared secret; then each command once against the tests' fake hub, with
// the synchronisation dialog running the engine on its worker thread, the upload confirmation,
// the outcome messages and the received meeting offered as a copy.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "engines/phase_records.h"
#include "entries/ui/entries_pane.h"
#include "formats/topx_interface.h"
#include "hub/co_sync.h"
#include "hub/play_to_phase.h"
#include "hub/ui/hub_dialogs.h"
#include "hub/ui/live_score_commands.h"
#include "hub/ui/live_score_pages.h"
#include "journey_test_util.h"
#include "model/match.h"
#include "model/tournament.h"
#include "network/hub_client.h"
#include "network/update_agent.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "shell/startup.h"
#include "support/fake_hub.h"
#include "support/temp_env.h"
#include "support/ui/window_picture.h"
#include "views/topx_view.h"
#include "views/topx_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;

constexpr const char* kHubUiLabel = "Torneo_di_prova";

class HubUiMainWindowTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetHubConnectionEnabled(true);
    SetLiveScoreOptions(kLiveScoreOn);
    CQornDoc& doc = controller_->Doc();
    doc.Meeting().SetLiveScoreLabel(kHubUiLabel);
    doc.Meeting().SetLiveScorePassword("parola");
    doc.SetPathName(Path("Torneo.man"));
  }
  void TearDown() override {
    hub_.Stop();
    SetHubConnectionEnabled(false);
    SetLiveScoreOptions(0);
    MainWindowTest::TearDown();
  }
  void WriteSettings(int port, const std::string& secret) {
    CUpdateAgent agent;
    agent.Settings().serverAddress = "risultati.example";
    agent.Settings().enableHub = 1;
    agent.Settings().hubAddress = "127.0.0.1";
    agent.Settings().hubPort = port;
    agent.Settings().sharedSecret = secret;
    const std::string path = CUpdateAgent::DefaultConfigPath();
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(agent.WriteConfig(path), 1);
  }
  // The fake hub with the script; false (test skipped) while the engine is not in the build.
  bool StartHub(const std::string& script) {
    EXPECT_TRUE(hub_.Start(hubFolder_.path(), script)) << hub_.Error();
    WriteSettings(hub_.Port(), test::CFakeHub::kDefaultSecret);
    return hub_.Running();
  }
  bool Sent(const std::string& line) const {
    const std::vector<std::string> lines = hub_.ClientLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool Enabled(int id) { return IsCommandEnabled(id, ReadCommandState(controller_->Doc())); }

  test::TempFolder hubFolder_;
  test::CFakeHub hub_;
};

TEST_F(HubUiMainWindowTest, CommandsAreRefusedWithoutLiveScoreOrSecret) {
  const int ids[] = {kCmdLiveScoreAutoSync, kCmdLiveScoreSyncCompetition, kCmdLiveScoreUpload,
                     kCmdLiveScoreDownload};
  // Live score off for the meeting: every command disabled, and refused when run all the same.
  SetLiveScoreOptions(0);
  for (int id : ids) {
    EXPECT_FALSE(Enabled(id)) << id;
    prompter_.ExpectMessage(kLiveScoreOffText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    EXPECT_TRUE(frame_->RunCommand(id));
    prompter_.Verify();
  }
  // Synchronisation options disabled: only the download.
  SetLiveScoreOptions(kLiveScoreOn | kLiveScoreNoSyncOptions);
  EXPECT_TRUE(Enabled(kCmdLiveScoreDownload));
  EXPECT_FALSE(Enabled(kCmdLiveScoreUpload));
  // The hub connection off in the settings.
  SetLiveScoreOptions(kLiveScoreOn);
  SetHubConnectionEnabled(false);
  for (int id : ids) EXPECT_FALSE(Enabled(id)) << id;
  SetHubConnectionEnabled(true);
  for (int id : ids) EXPECT_TRUE(Enabled(id)) << id;

  // No shared secret: the commands say so before asking anything.
  WriteSettings(12000, "");
  for (int id : ids) {
    prompter_.ExpectMessage(kHubNoSecretText, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    EXPECT_TRUE(frame_->RunCommand(id));
    prompter_.Verify();
  }
  // A question answered No connects to nothing.
  WriteSettings(12000, "segreto");
  prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreSyncCompetition));
  EXPECT_FALSE(controller_->Doc().IsModified());
}

// The entries pane's "Manifestazione" opens the meeting sheet with its "Live Score" page last;
// what is set there is the meeting's after OK, and the commands follow it.
TEST_F(HubUiMainWindowTest, MeetingSheetFromTheEntriesPaneSetsTheLiveScoreOptions) {
  SetLiveScoreOptions(0);
  EXPECT_FALSE(Enabled(kCmdLiveScoreSyncCompetition));
  bool ran = false;
  test::WhenModalOf<CPropertySheet>(
      [](CPropertySheet* sheet) {
        // General data, competitions, dependencies, export, publication, live score.
        ASSERT_EQ(sheet->PageCount(), 6);
        ASSERT_EQ(sheet->Page(4)->Title(), "Pubblicazione");
        ASSERT_EQ(sheet->Page(5)->Title(), "Live Score");
        ASSERT_TRUE(sheet->SetCurrentPage(5));
        auto* page = dynamic_cast<CLiveScorePubDlg*>(sheet->Page(5));
        ASSERT_NE(page, nullptr);
        test::SetCheckBox(page, CLiveScorePubDlg::kIdLiveOn, true);
        page->LabelEdit()->ChangeValue("Coppa_2026");
        EXPECT_TRUE(sheet->PressOk());
      },
      &ran);
  ASSERT_NE(frame_->GetEntriesPane(), nullptr);
  test::PressEnabledButton(frame_->GetEntriesPane(), CPlayersDlg::kIdMeeting);
  RunPending();
  EXPECT_TRUE(ran);
  EXPECT_EQ(controller_->Doc().Meeting().GetLiveScoreLabel(), "Coppa_2026");
  EXPECT_EQ(GetLiveScoreOptions(), kLiveScoreOn);
  EXPECT_TRUE(Enabled(kCmdLiveScoreSyncCompetition));
}

TEST_F(HubUiMainWindowTest, UploadWithPinAgainstTheHub) {
  ASSERT_TRUE(StartHub("{}"));
  bool ran = false;
  test::WhenModalOf<CUploadManWarning>(
      [](CUploadManWarning* dlg) {
        test::SetCheckBox(dlg, CUploadManWarning::kIdConfirm, true);
        dlg->PinEdit()->ChangeValue("42");
        test::PressEnabledButton(dlg, wxID_OK);
      },
      &ran);
  prompter_.ExpectMessage(kHubDoneText, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreUpload));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(Sent("UPLOADMAN"));
  EXPECT_TRUE(Sent(kHubUiLabel));
  EXPECT_TRUE(Sent("0042"));
  EXPECT_TRUE(Sent("CLOSE"));
  EXPECT_TRUE(std::filesystem::exists(hub_.ReceivedFile("upload.man")));
  // The engine's temporary copy went with the dialog.
  EXPECT_FALSE(std::filesystem::exists(CCoSync::GetUploadFilePath()));
}

TEST_F(HubUiMainWindowTest, AutomaticSynchronisationSavesTheMergedMeeting) {
  ASSERT_TRUE(StartHub(std::string(R"({"list": ["1|)") + kHubUiLabel + R"(|0"]})"));
  prompter_.ExpectMessage(kAutoSyncQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectSaveFile(kHubCopyFilter, Path("Torneo-HUB-002.man"))
      .WithInitialName("Torneo-HUB-002.man");
  prompter_.ExpectMessage(kLoadHubCopyQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreAutoSync));
  prompter_.Verify();
  EXPECT_TRUE(Sent("LISTMAN"));
  EXPECT_TRUE(Sent("SYNCMAN"));
  EXPECT_TRUE(Sent("DOWNLOADMAN"));
  // The hub sent back the meeting it merged: the copy holds it, byte for byte.
  EXPECT_EQ(test::TempFolder::Read(Path("Torneo-HUB-002.man")),
            test::TempFolder::Read(hub_.ReceivedFile("sync.man")));
  EXPECT_TRUE(frame_->GetPathToOpen().empty());
}

TEST_F(HubUiMainWindowTest, DownloadRefusedByTheHubShowsTheReason) {
  ASSERT_TRUE(StartHub(R"({"replies": {"DOWNLOADMAN": "404 manifestazione sconosciuta"}})"));
  prompter_.ExpectMessage(kAutoSyncQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage(
      "Operazione fallita, codice errore: 0.\nMotivo: manifestazione sconosciuta.\n\n"
      "Visualizzare il file di log?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter_.ExpectOpen(CCoSync::GetLogPath());
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreDownload));
  EXPECT_TRUE(Sent("DOWNLOADMAN"));
}

// A single group of four: the hub sends a newer result for one match and a different result for
// a match it locks. The newer one is taken; the locked one stays as it was and is reported as a
// match whose result could not be brought in.
TEST_F(HubUiMainWindowTest, CompetitionSynchronisationReportsTheLockedMatch) {
  CGara* gara = EnterSampleMen("SMN", 1, 0, 4);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));
  gara->GetTournament()->UpdateMatchStatus();
  CPhaseMatchSet set;
  gara->GetTournament()->CollectPhaseMatches(&set);
  ASSERT_EQ(set.matches.size(), 6u);
  CTMatch* taken = set.matches[0];
  CTMatch* locked = set.matches[1];
  ASSERT_TRUE(locked->ApplySetScoresText("11-5, 11-7, 11-9", true));
  const std::string lockedBefore = locked->GetResultText(0);
  auto hubText = [](const CTMatch& match, const char* sets, char flags) {
    CTMatch copy(match);
    EXPECT_TRUE(copy.ApplySetScoresText(sets, true)) << sets;
    std::string text = copy.EncodeSyncText(false);
    text.back() = flags;  // the hub's flag word: 1 the hub does not let the match change
    return text;
  };
  auto key = [gara](const CTMatch* match) {
    return std::string(kHubUiLabel) + "/" + gara->GetSigla() + "/" +
           std::to_string(match->GetNumber()) + "/0";
  };
  const std::string script = R"({"matches": {")" + key(taken) + R"(": [")" +
                             hubText(*taken, "11-3, 11-4, 11-5", '0') + R"("], ")" + key(locked) +
                             R"(": [")" + hubText(*locked, "5-11, 7-11, 9-11", '1') + R"("]}})";
  controller_->SetModified(false);
  ASSERT_TRUE(StartHub(script));
  prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage("Non è stato possibile aggiornare il risultato di 1 incontri",
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreSyncCompetition));
  prompter_.Verify();
  RunPending();
  EXPECT_TRUE(Sent("UPDATESESSION"));
  EXPECT_EQ(taken->GetSetsWon(0), 3);
  EXPECT_EQ(locked->GetResultText(0), lockedBefore);
  EXPECT_TRUE(controller_->Doc().IsModified());
}

// A Top 12 in the first step of its stage (two groups of six, a few results entered) synchronised
// from "Sincronizzazione gara corrente": the session asks the hub for the thirty matches of both
// groups, takes its newer result for a match of the second group and sends the stage's other
// matches, and the run ends with "Operazione portata a termine correttamente"; the Top X tab
// shows the result taken (picture top12_stage_synced.png).
TEST_F(HubUiMainWindowTest, TopTwelveStageSynchronisesWithTheHub) {
  CGara* gara = EnterSampleMen("T12", kFormulaTopX, 4, 30);
  ASSERT_NE(gara, nullptr);
  gara->SetFormula(kFormulaTopX, kTopKind12, 0);
  ASSERT_TRUE(DrawFromMenu(gara));
  // The groups and the knock-out played, every open match given a simulated result.
  ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(gara, 3));
  CTournament* t = gara->GetTournament();
  CTopXInterface* play = t->GetTopXPlay();
  ASSERT_NE(play, nullptr);
  std::vector<CTMatch*> stage;
  for (int s : {0, 1}) {
    for (CTMatch& m : play->GetStageMatches(s)->GetMatchVector()) stage.push_back(&m);
  }
  ASSERT_EQ(stage.size(), 30u);
  for (CTMatch* m : {stage[0], stage[1]}) {
    ASSERT_TRUE(m->ApplySetScoresText("11-5, 11-7, 11-9", true));
    CResultUpdate update;
    update.match = m;
    update.phase = 3;
    ASSERT_GE(t->PropagateResult(update), 0);
  }
  CTMatch* fromHub = stage[15];
  CTMatch decided(*fromHub);
  ASSERT_TRUE(decided.ApplySetScoresText("4-11, 6-11, 11-9, 8-11", true));
  const std::string key = std::string(kHubUiLabel) + "/" + gara->GetSigla() + "/" +
                          std::to_string(fromHub->GetNumber()) + "/0";
  ASSERT_TRUE(
      StartHub(R"({"matches": {")" + key + R"(": [")" + decided.EncodeSyncText(false) + R"("]}})"));
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();

  prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreSyncCompetition));
  prompter_.Verify();
  RunPending();
  EXPECT_TRUE(Sent("REQ: " + key));
  const std::vector<std::string> lines = hub_.ClientLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("REQ: ", 0) == 0; }),
            30);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("MATCH: ", 0) == 0; }),
            29);
  EXPECT_EQ(fromHub->GetSetsWon(1), 3);

  // The second group of the stage in the Top X tab, the hub's result in its row.
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  CTopXView* topx = frame_->GetTopXView();
  ASSERT_NE(topx, nullptr);
  test::Choose(topx->GetStageSelector(), 1);
  frame_->Raise();
  RunPending();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "top12_stage_synced").empty());
  std::vector<std::string> rows;
  test::ListRows(topx->GetList(CTopXViewRules::kMatchesList), "match", rows);
  ASSERT_EQ(rows.size(), 15u);
  const std::string home = fromHub->GetParticipant(0)->GetDisplayName(false);
  const std::string away = fromHub->GetParticipant(1)->GetDisplayName(false);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [&](const std::string& row) {
                            return row.find(" | " + home + " | " + away + " | 1-3 | ") !=
                                       std::string::npos &&
                                   row.find("4-11, 6-11, 11-9, 8-11") != std::string::npos;
                          }),
            1)
      << rows[0];
}

}  // namespace
}  // namespace qorn
