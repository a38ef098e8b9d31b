// The publication commands from the main window's menu: the competitions to publish chosen in
// "Pubblicazione gare", the server publication's refusals and its temporary file, the file for a
// manual publication holding only the flagged competitions, and the whole meeting as a static
// site through a temporary publication file of every competition.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "platform/atomic_file.h"
#include "platform/system_error_text.h"
#include "publish/ui/publication_dlg.h"
#include "publish/ui/publish_commands.h"
#include "publish/ui/upload_mode_dlg.h"
#include "shell/main_window_test_util.h"
#include "stream/publication_file.h"
#include "stream/stream_types.h"
#include "support/system_error_reasons.h"
#include "support/ui/window_picture.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

class PubTreeCommandsTest : public test::MainWindowTest {
 protected:
  void TearDown() override {
    SetLiveScoreOptions(0);
    SetPublishLogistics(false);
    test::MainWindowTest::TearDown();
  }
  CManifestazione& Meeting() { return controller_->Doc().Meeting(); }

  // Two singles competitions: a single group played out and a knock-out drawn, not played.
  void TwoCompetitions() {
    CGara* group = EnterSampleMen("SG", 1, 0, 5);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(DrawFromMenu(group));
    ASSERT_EQ(SimulateGaraToEnd(*group), 1);
    CGara* knockout = test::AddGara(Meeting(), "SMN", "KO");
    knockout->SetFormula(kFormulaKnockOut, 0, 0);
    EnterMen(knockout, 8, 5);
    ASSERT_TRUE(DrawFromMenu(knockout));
    Meeting().SetPublicationAllowed(true);
    controller_->SetModified(false);
  }

  static std::set<std::string> SiglasIn(const std::string& path) {
    std::unique_ptr<CStreamObj> tree;
    std::string error;
    EXPECT_EQ(ReadPublicationFile(path, tree, error), kPubReadOk) << error;
    std::set<std::string> siglas;
    if (!tree) return siglas;
    for (CStreamObj* child : tree->GetChildren()) {
      if (child->GetTypeId() == kStreamTypeGara) {
        siglas.insert(static_cast<CStreamGara*>(child)->m_sigla);
      }
    }
    return siglas;
  }
};

TEST_F(PubTreeCommandsTest, SelectPublishedMarksTheCheckedCompetitions) {
  TwoCompetitions();
  bool shown = false;
  test::WhenModalOf<CPublishGaraDlg>(
      [](CPublishGaraDlg* dlg) {
        test::ExpectFits(dlg);
        wxListCtrl* list = dlg->List();
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(test::Cell(list, 1, CPublishGaraRules::kSiglaColumn), "KO");
        list->CheckItem(1, true);
        test::SetCheckBox(dlg, CPublishGaraDlg::kIdLogistics, true);
        test::PressEnabledButton(dlg, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdSelectPublished));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Meeting().Gare().GetAt(0)->IsPublished());
  EXPECT_TRUE(Meeting().Gare().GetAt(1)->IsPublished());
  EXPECT_TRUE(GetPublishLogistics());
  EXPECT_TRUE(controller_->Doc().IsModified());

  // Cancelled: nothing changes.
  controller_->SetModified(false);
  test::WhenModalOf<CPublishGaraDlg>([](CPublishGaraDlg* dlg) { dlg->EndModal(wxID_CANCEL); },
                                     &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdSelectPublished));
  EXPECT_FALSE(controller_->Doc().IsModified());
}

TEST_F(PubTreeCommandsTest, ServerPublicationRefusesThenAsksForTheMode) {
  TwoCompetitions();
  const std::string temp = CQornDoc::GetDataPath(kPublicationTempForUpload, "publish.bin");
  SetLiveScoreOptions(kLiveScoreOn);
  Meeting().Gare().GetAt(1)->SetPublished(true);
  prompter_.ExpectMessage(kPublishLiveScoreRefusal, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdPublishToServer));
  SetLiveScoreOptions(0);
  Meeting().Gare().GetAt(1)->SetPublished(false);
  prompter_.ExpectMessage(kPublishNothingFlagged, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdPublishToServer));

  // With a competition flagged the mode dialog comes up, preset to the test; cancelled, nothing
  // is written and nothing sent.
  Meeting().Gare().GetAt(1)->SetPublished(true);
  bool shown = false;
  test::WhenModalOf<CServerUploadModeDlg>(
      [](CServerUploadModeDlg* dlg) {
        test::ExpectFits(dlg);
        EXPECT_TRUE(dlg->TestRadio()->GetValue());
        test::PressEnabledButton(dlg, wxID_CANCEL);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdPublishToServer));
  EXPECT_TRUE(shown);
  prompter_.Verify();
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  EXPECT_FALSE(controller_->Doc().IsModified());

  // The temporary file cannot be made (a file holds its folder's name): the message names it and
  // says why in Italian, and nothing is sent.
  const fs::path folder = fs::path(temp).parent_path();
  fs::remove_all(folder);
  std::ofstream(folder.string()) << "x";
  shown = false;
  test::WhenModalOf<CServerUploadModeDlg>(
      [](CServerUploadModeDlg* dlg) { test::PressEnabledButton(dlg, wxID_OK); }, &shown);
  prompter_.ExpectMessage(StringFormat(kUploadTempErrorFormat, kPubWriteOpenError,
                                       "una parte del percorso non e' una cartella", temp.c_str()),
                          MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdPublishToServer));
  prompter_.Verify();
  EXPECT_TRUE(shown);
  fs::remove(folder);
}

TEST_F(PubTreeCommandsTest, ManualPublicationFileHoldsOnlyTheFlaggedCompetitions) {
  TwoCompetitions();
  prompter_.ExpectMessage(kPublishNothingFlagged, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdSavePublicationFile));

  Meeting().Gare().GetAt(1)->SetPublished(true);
  const std::string path = Path("manuale.bin");
  prompter_.ExpectSaveFile(kPublicationFileFilter, path).WithDefaultExtension("bin");
  EXPECT_TRUE(frame_->RunCommand(kCmdSavePublicationFile));
  prompter_.Verify();
  EXPECT_EQ(SiglasIn(path), (std::set<std::string>{"KO"}));

  // A folder that does not exist: the writer's code and text, then why in Italian.
  const std::string nowhere = Path("nessuna/cartella/x.bin");
  prompter_.ExpectSaveFile(kPublicationFileFilter, nowhere);
  prompter_.ExpectMessage(
      "Errore nel salvataggio del file: (codice: -2, desc=\"cannot open file for writing\")\n"
      "la cartella del file non esiste",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdSavePublicationFile));
}

int g_publicationRefusal = 0;
int RefuseThePublicationRename(AtomicSaveStep step) {
  return step == AtomicSaveStep::kRename ? g_publicationRefusal : 0;
}

// Whatever the system refuses the file for, "Salva file per pubblicazione manuale" and "Fill
// Stream" tell the writer's code and text, then on a line of its own the reason in Italian as the
// meeting's save says it (the save's own words, else the system's); the file saved before stays as
// it was.
TEST_F(PubTreeCommandsTest, APublicationFileTheSystemRefusesTellsTheCodeThenTheReasonInItalian) {
  TwoCompetitions();
  Meeting().Gare().GetAt(1)->SetPublished(true);
  const std::string path = Path("manuale.bin");
  prompter_.ExpectSaveFile(kPublicationFileFilter, path);
  EXPECT_TRUE(frame_->RunCommand(kCmdSavePublicationFile));
  const std::string saved = test::TempFolder::Read(path);
  std::vector<test::SystemErrorReason> cases(std::begin(test::kSystemErrorReasons),
                                             std::end(test::kSystemErrorReasons));
  cases.push_back({ENOSPC, kSaveDiskFullText});
  cases.push_back({EACCES, kSaveNoPermissionText});
  for (int command : {kCmdSavePublicationFile, kCmdWritePublicationFile}) {
    for (const test::SystemErrorReason& c : cases) {
      SCOPED_TRACE(std::to_string(command) + ": " + c.reason);
      g_publicationRefusal = c.err;
      SetAtomicSaveFaultForTesting(&RefuseThePublicationRename);
      prompter_.ExpectSaveFile(kPublicationFileFilter, path);
      const std::string desc = "cannot save file: " + path + ": " + SystemErrorText(c.err);
      prompter_.ExpectMessage(
          StringFormat(kPublicationSaveErrorFormat, kPubWriteWriteError, desc.c_str()) + "\n" +
              c.reason,
          MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
      EXPECT_TRUE(frame_->RunCommand(command));
      SetAtomicSaveFaultForTesting(nullptr);
      prompter_.Verify();
      EXPECT_TRUE(test::TempFolder::Read(path) == saved);
    }
  }
}

TEST_F(PubTreeCommandsTest, WholeMeetingHtmlWritesTheSiteOfEveryCompetition) {
  TwoCompetitions();  // nothing flagged: the site takes every competition all the same
  const fs::path site = Path("sito");
  fs::create_directories(site);
  const std::string page = (site / "manifestazione.html").string();

  // "No" to the question about the unfinished competition ends the command.
  prompter_.ExpectMessage("Vi e' ancora 1 gara da completare, procedere ugualmente ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdExportMeetingHtml));
  EXPECT_TRUE(fs::is_empty(site));

  // The work folder of temporary files cannot be made (a file holds its name): the site is made
  // in memory and needs none.
  const fs::path work =
      fs::path(CQornDoc::GetDataPath(kPublicationTempForHtml, "publish.bin")).parent_path();
  fs::remove_all(work);
  std::ofstream(work.string()) << "not a folder";
  prompter_.ExpectMessage("Vi e' ancora 1 gara da completare, procedere ugualmente ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter_.ExpectSaveFile(kMeetingHtmlFilter, page).WithDefaultExtension("html");
  prompter_.ExpectMessage(kHtmlBrowserQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdExportMeetingHtml));
  fs::remove(work);
  prompter_.Verify();
  EXPECT_TRUE(fs::exists(page));
  EXPECT_TRUE(fs::exists(site / "manifestazione.index"));
  std::set<std::string> phasePages;
  for (const auto& entry : fs::directory_iterator(site)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("manifestazione-", 0) == 0) phasePages.insert(name);
  }
  // A page for the group of SG and one for the bracket of KO.
  ASSERT_EQ(phasePages.size(), 2u) << testing::PrintToString(phasePages);
  EXPECT_FALSE(fs::exists(CQornDoc::GetDataPath(kPublicationTempForHtml, "publish.bin")));
  EXPECT_FALSE(controller_->Doc().IsModified());
}

}  // namespace
}  // namespace qorn
