// A meeting that a command left untrusted (it threw half-way, as a view failing while the
// competitions are shown again), through the main window's own menu events: it leaves the
// program, sent to a server or written for publication, only once the person has said so, and
// its own file opens again, the way back that the failure's message promises.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/ui/database_doc_commands.h"
#include "document/meeting.h"
#include "document/untrusted_meeting.h"
#include "foundation/text_helpers.h"
#include "hub/ui/hub_dialogs.h"
#include "hub/ui/live_score_commands.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/update_agent.h"
#include "publish/ui/publish_commands.h"
#include "shell/command_failure.h"
#include "shell/command_table.h"
#include "shell/failed_command_test_util.h"
#include "shell/main_window_test_util.h"
#include "shell/startup.h"
#include "support/ui/window_picture.h"
#include "views/bracket_commands.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"

namespace qorn {
namespace {

class UntrustedMeetingTest : public test::FailedCommandWindowTest {
 protected:
  // A knock-out of eight men flagged for publication, the meeting saved as "meeting.man", live
  // score on with a hub secret in the connection settings.
  void BeforeSaving() override {
    gara_->SetPublished(true);
    TheDoc().Meeting().SetPublicationAllowed(true);
    TheDoc().Meeting().SetLiveScoreLabel("Torneo_di_prova");
  }
  void SetUp() override {
    test::FailedCommandWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetHubConnectionEnabled(true);
    SetLiveScoreOptions(kLiveScoreOn);
    CUpdateAgent agent;
    agent.Settings().enableHub = 1;
    agent.Settings().hubAddress = "127.0.0.1";
    agent.Settings().hubPort = 9;
    agent.Settings().sharedSecret = "segreto";
    const std::string config = CUpdateAgent::DefaultConfigPath();
    std::filesystem::create_directories(std::filesystem::path(config).parent_path());
    ASSERT_EQ(agent.WriteConfig(config), 1);
  }
  void TearDown() override {
    SetHubConnectionEnabled(false);
    SetLiveScoreOptions(0);
    test::FailedCommandWindowTest::TearDown();
  }

  // "Crea iscrizioni fittizzie" throws half-way: four entries made, the meeting untrusted.
  void FailACommand() {
    view_.failing = true;
    prompter_.ExpectTextPrompt("Iscrizione fittizia giocatori", "4");
    prompter_.ExpectMessage(
        StringFormat(kCommandFailedFormat, "Crea iscrizioni fittizzie", "vista guasta") + "\n\n" +
            kMeetingUntrustedText,
        MessageKind::Error, MessageButtons::Ok, Answer::Ok);
    Menu(kCmdFakeEntries);
    prompter_.Verify();
    view_.failing = false;
    ASSERT_TRUE(controller_->IsUntrusted());
    ASSERT_EQ(gara_->Entries().Count(), 12);
  }

  void ExpectUntrustedQuestion(Answer answer) {
    prompter_
        .ExpectMessage(kUntrustedMeetingLeavesQuestion, MessageKind::Warning, MessageButtons::YesNo,
                       answer)
        .WithDefaultButton(1);
  }

  // Cancels the modal dialog open when the pending calls run (the command's own dialog); true
  // in *shown when there was one.
  static void CancelAnyDialog(bool* shown) {
    wxTheApp->CallAfter([shown] {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) {
          *shown = true;
          dialog->EndModal(wxID_CANCEL);
        }
      }
    });
  }
};

// Every command whose row (or entry without a row) says it sends the meeting or writes it for
// publication asks first, the door or the command itself; "No" (the default) ends it before
// anything is sent, written or asked: no hub dialog, no upload mode, no file dialog. The three
// views' web pages are off in this meeting (nothing drawn). A command that only reads asks
// nothing, nor does the current competition's synchronisation with its uploads off, which sends
// nothing. The meeting stays untrusted and its own file as it was.
TEST_F(UntrustedMeetingTest, AfterAFailedCommandNothingLeavesWithoutTheQuestion) {
  FailACommand();
  std::vector<int> senders;
  for (const CommandTableEntry& row : CommandTable()) {
    if (SendsMeeting(row.meeting)) senders.push_back(row.id);
  }
  for (const UnlistedCommandEntry& entry : UnlistedCommands()) {
    if (SendsMeeting(entry.meeting)) senders.push_back(entry.id);
  }
  std::set<int> off;
  for (int id : senders) {
    SCOPED_TRACE(id);
    const CommandTableEntry* row = FindCommand(id);
    if (row != nullptr && !frame_->IsCommandOn(*row)) {
      off.insert(id);
      continue;
    }
    ExpectUntrustedQuestion(Answer::No);
    bool dialog = false;
    CancelAnyDialog(&dialog);
    if (row == nullptr) {
      EXPECT_TRUE(frame_->RunCommand(id));  // no menu item
      test::RunPending();
    } else {
      Menu(id);
    }
    prompter_.Verify();
    EXPECT_FALSE(dialog);
  }
  EXPECT_EQ(off, (std::set<int>{kCmdGroupExportHtml, kCmdBracketExportHtml, kCmdTopXExportHtml}));
  EXPECT_EQ(senders.size(), 12u);

  // Reading the meeting asks nothing: the competition's information opens at once.
  ASSERT_TRUE(TheDoc().Meeting().Gare().SetCurrent(0));
  bool dialog = false;
  CancelAnyDialog(&dialog);
  Menu(kCmdCompetitionInfo);
  prompter_.Verify();
  EXPECT_TRUE(dialog);
  // With its uploads off the synchronisation sends nothing: its own question comes first.
  SetLiveScoreOptions(kLiveScoreOn | kLiveScoreNoUpload);
  prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  Menu(kCmdLiveScoreSyncCompetition);
  prompter_.Verify();
  SetLiveScoreOptions(kLiveScoreOn);

  EXPECT_TRUE(controller_->IsUntrusted());
  EXPECT_TRUE(ReadText(Path("meeting.man")) == saved_) << "the meeting's own file changed";

  // "Si'": the command goes on as it does for a meeting that is trusted.
  SetLiveScoreOptions(kLiveScoreOn);
  ExpectUntrustedQuestion(Answer::Yes);
  bool warned = false;
  test::WhenModalOf<CUploadManWarning>([](CUploadManWarning*) {}, &warned);
  Menu(kCmdLiveScoreUpload);
  EXPECT_TRUE(warned);
  SetLiveScoreOptions(0);
  ExpectUntrustedQuestion(Answer::Yes);
  prompter_.ExpectSaveFile(kPublicationFileFilter, Path("manuale.bin"));
  Menu(kCmdSavePublicationFile);
  prompter_.Verify();
  EXPECT_TRUE(std::filesystem::exists(Path("manuale.bin")));

  // Saved under a new name, the meeting is trusted again: nothing more is asked.
  prompter_.ExpectSaveFile(kDocumentFilter, Path("meeting-recuperato.man"));
  Menu(kCmdFileSave);
  EXPECT_FALSE(controller_->IsUntrusted());
  prompter_.ExpectSaveFile(kPublicationFileFilter, Path("manuale.bin"));
  Menu(kCmdSavePublicationFile);
  prompter_.Verify();
}

// "File > Apri" of the meeting's own file after the failure asks whether to drop the changes:
// "No" keeps the half-changed meeting as it is; "Si'" reads the file again, the meeting as it was
// saved, trusted and unmodified. The same from the recent files menu.
TEST_F(UntrustedMeetingTest, TheMeetingsOwnFileOpensAgainAfterAFailedCommand) {
  FailACommand();
  auto expectReload = [this](Answer answer) {
    prompter_
        .ExpectMessage(StringFormat(kReloadDocumentFormat, "meeting.man"), MessageKind::Question,
                       MessageButtons::YesNo, answer)
        .WithDefaultButton(1);
  };
  prompter_.ExpectOpenFile(kDocumentFilter, Path("meeting.man"));
  expectReload(Answer::No);
  Menu(kCmdFileOpen);
  prompter_.Verify();
  EXPECT_EQ(gara_->Entries().Count(), 12);
  EXPECT_TRUE(controller_->IsUntrusted());
  EXPECT_TRUE(TheDoc().IsModified());
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "untrusted_meeting_kept").empty());

  auto expectAsSaved = [this] {
    ASSERT_EQ(TheDoc().Meeting().Gare().Count(), 1);
    EXPECT_EQ(TheDoc().Meeting().Gare().GetAt(0)->Entries().Count(), 8);
    EXPECT_FALSE(controller_->IsUntrusted());
    EXPECT_FALSE(TheDoc().IsModified());
    EXPECT_EQ(frame_->GetTitle(), "meeting.man - Quorvane");
  };
  prompter_.ExpectOpenFile(kDocumentFilter, Path("meeting.man"));
  expectReload(Answer::Yes);
  Menu(kCmdFileOpen);
  prompter_.Verify();
  expectAsSaved();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "untrusted_meeting_read_again").empty());

  TheDoc().Meeting().SetName("Guasta");
  prompter_.ExpectMessage("guasto", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  controller_->ReportFailure("guasto", true);
  ASSERT_EQ(controller_->Recent().Get(0), Path("meeting.man"));
  expectReload(Answer::Yes);
  Menu(kCmdFileRecent1);
  prompter_.Verify();
  expectAsSaved();
  EXPECT_NE(TheDoc().Meeting().GetName(), "Guasta");
}

}  // namespace
}  // namespace qorn
