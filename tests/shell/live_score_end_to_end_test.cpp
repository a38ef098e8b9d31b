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
#include "engines/phase_records.h"
#include "entries/ui/entries_pane.h"
#include "hub/co_sync.h"
#include "hub/ui/hub_dialogs.h"
#include "hub/ui/live_score_commands.h"
#include "hub/ui/live_score_pages.h"
#include "model/match.h"
#include "model/tournament.h"
#include "network/hub_client.h"
#include "network/update_agent.h"
#include "shell/main_window_test_util.h"
#include "shell/startup.h"
#include "support/fake_hub.h"
#include "support/temp_env.h"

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

}  // namespace
}  // namespace qorn
