// The server publication: the upload-mode dialog's rules (preset from PostUploadMode, the choice
// and the password required for a real publication), the outcome messages, the command over a
// meeting with the upload run replaced (the file it gets, the fields, the file removed), and the
// dialog itself driven through its controls and pictured.
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "document/document_test_util.h"
#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/results_upload.h"
#include "platform/profile.h"
#include "publish/ui/publish_commands.h"
#include "publish/ui/upload_mode_dlg.h"
#include "stream/publication_file.h"
#include "stream/stream_types.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class UploadModeTest : public test::WiredDocTest {
 protected:
  UploadModeTest() : WiredDocTest("upload.tdb", 20, "Campionati regionali di Città di Castello") {}

  // Neither competition is flagged for publication here; the test that uploads sets the flag
  // itself. The meeting also gets its permission and code, which the upload fields are later
  // compared with.
  void TwoCompetitions() {
    const char* siglas[] = {"SM", "SF"};
    for (const char* sigla : siglas) {
      CGara* gara = test::AddGara(doc_->Meeting(), "SMN", sigla);
      gara->SetFormula(kFormulaSingleGroup, 0, 0);
    }
    EnterAndDraw(doc_->Meeting().Gare().GetAt(0), 5);
    doc_->Meeting().SetPublicationAllowed(true);
    // The assertion needs a function returning void, and on failure it leaves only this helper;
    // the calling test goes on.
    ASSERT_TRUE(doc_->Meeting().SetMeetingId("Qx7pL2mN9aB4"));
  }

  static std::set<std::string> UploadSiglas(const std::string& path) {
    std::unique_ptr<CStreamObj> tree;
    std::string error;
    std::set<std::string> siglas;
    // A file that cannot be read gives an empty set, which then fails the comparison with the
    // expected names, so no separate error is needed.
    if (ReadPublicationFile(path, tree, error) != kPubReadOk || !tree) return siglas;
    // Only the direct children of the root are looked at, since competitions sit right below the
    // meeting.
    for (CStreamObj* child : tree->GetChildren()) {
      if (child->GetTypeId() == kStreamTypeGara) {
        siglas.insert(static_cast<CStreamGara*>(child)->m_sigla);
      }
    }
    return siglas;
  }
};

TEST_F(UploadModeTest, RulesPresetFromTheSettingAndRequireAPasswordToPublish) {
  // First run: the test is offered, no password is known.
  CServerUploadModeRules rules = CServerUploadModeRules::FromSettings();
  EXPECT_EQ(rules.choice, CServerUploadModeRules::kTestOnly);
  EXPECT_EQ(rules.password, "");
  EXPECT_FALSE(rules.PasswordEnabled());
  // 7 matches no known mode, so the rules start with no choice instead of falling back to the test
  // or to publishing.
  ASSERT_TRUE(WriteProfileInt("Settings", "PostUploadMode", 7));
  EXPECT_EQ(CServerUploadModeRules::FromSettings().choice, CServerUploadModeRules::kNone);

  rules.choice = CServerUploadModeRules::kNone;
  // The expected message is queued before the call, because Confirm shows it while it runs.
  prompter_.ExpectMessage(kUploadModeNoChoice, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(rules.Confirm());
  rules.choice = CServerUploadModeRules::kPublish;
  EXPECT_TRUE(rules.PasswordEnabled());
  prompter_.ExpectMessage(kUploadModePasswordMissing, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(rules.Confirm());
  prompter_.Verify();
  // -5 is the default returned when the key is missing. It differs from the values stored in this
  // test, so a 7 proves that the two refused confirmations left the setting alone.
  EXPECT_EQ(GetProfileInt("Settings", "PostUploadMode", -5), 7);  // nothing stored yet

  rules.password = "segreto-upload";
  EXPECT_TRUE(rules.Confirm());
  // The setting stores 0 for a real publication and 1 for a test, as the second confirmation below
  // shows.
  EXPECT_EQ(GetProfileInt("Settings", "PostUploadMode", -5), 0);
  EXPECT_EQ(GetUploadPassword(), "segreto-upload");
  // The raw profile text must not contain the typed word, while GetUploadPassword still returns it
  // in full.
  EXPECT_EQ(GetProfileString("Settings", kUploadPasswordKey).find("segreto"), std::string::npos);

  // The choice is remembered; a test goes without a password and keeps the stored one.
  CServerUploadModeRules again = CServerUploadModeRules::FromSettings();
  EXPECT_EQ(again.choice, CServerUploadModeRules::kPublish);
  EXPECT_EQ(again.password, "segreto-upload");
  again.choice = CServerUploadModeRules::kTestOnly;
  // An empty password is accepted for a test, and it must not overwrite the stored one, or the
  // next publication would have to ask for it again.
  again.password.clear();
  EXPECT_TRUE(again.Confirm());
  EXPECT_EQ(GetProfileInt("Settings", "PostUploadMode", -5), 1);
  EXPECT_EQ(GetUploadPassword(), "segreto-upload");
}

TEST_F(UploadModeTest, OutcomeMessages) {
  prompter_.ExpectMessage("Dati caricati correttamente", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  // The first number is the result of the run, the second the answer to the upload. With 1 and 0
  // the text is shown as it is, with no code and no question about the log.
  ShowUploadOutcome({1, 0, "Dati caricati correttamente", "/x/updates.log"});
  prompter_.Verify();

  prompter_.ExpectMessage(
      "Non si ha l'autorizzazione per pubblicare questo file.\nCodice di errore: -503\n\nSi "
      "desidera visualizzare il file di log ?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  // The viewer is made to fail, so answering Yes leads to a second message saying that the log
  // could not be opened.
  prompter_.ExpectOpen("/x/updates.log", false);
  prompter_.ExpectMessage(kUploadLogViewerFailed, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  ShowUploadOutcome(
      {1, -503, "Non si ha l'autorizzazione per pubblicare questo file", "/x/updates.log"});
  prompter_.Verify();

  // A run that ended before the upload (no "[Publish]" in the main reference): its own result.
  prompter_.ExpectMessage(
      "Errore interpretazione dati scaricati.\nCodice di errore: -200\n\nSi desidera "
      "visualizzare il file di log ?",
      MessageKind::Question, MessageButtons::YesNo, Answer::No);
  // Here the run itself failed, so its own -200 is shown as the code; in the case above the run
  // gave 1 and the code came from the second number. Answering No opens nothing.
  ShowUploadOutcome({-200, 0, "Errore interpretazione dati scaricati", "/x/updates.log"});
}

TEST_F(UploadModeTest, CommandUploadsTheFlaggedCompetitionsAndRemovesTheFile) {
  TwoCompetitions();
  doc_->Meeting().Gare().GetAt(1)->SetPublished(true);
  // The password is stored beforehand, so the rules already hold it and Confirm succeeds below
  // without anyone typing.
  ASSERT_TRUE(SetUploadPassword("segreto-upload"));
  const std::string temp = CQornDoc::GetDataPath(kPublicationTempForUpload, "publish.bin");

  // Cancelled: no file, no upload.
  bool uploaded = false;
  auto cancel = [](CServerUploadModeRules&) { return false; };
  // Stands in for the upload and only records that it was called, which must not happen after a
  // cancelled dialog.
  auto never = [&](const CUploadFields&) {
    uploaded = true;
    return CUploadOutcome{};
  };
  OnPublishToServer(*doc_, cancel, never);
  EXPECT_FALSE(uploaded);
  EXPECT_FALSE(std::filesystem::exists(temp));

  auto publish = [](CServerUploadModeRules& rules) {
    EXPECT_EQ(rules.choice, CServerUploadModeRules::kTestOnly);  // the first run offers the test
    rules.choice = CServerUploadModeRules::kPublish;
    // Going through Confirm, instead of returning true, also stores the mode, which is checked at
    // the end.
    return rules.Confirm();
  };
  // A link left where the file goes is removed, never followed.
  CQornDoc::CreateWorkFolders();
  const std::string outside = Path("outside.txt");
  { std::ofstream(outside) << "untouched"; }
  std::filesystem::create_symlink(outside, temp);
  CUploadFields seen;
  std::set<std::string> siglas;
  auto upload = [&](const CUploadFields& fields) {
    seen = fields;
    // The file must be read here, during the upload, because the command removes it before
    // returning. The fields are copied for the same reason: they are checked only afterwards.
    siglas = UploadSiglas(fields.filePath);
    // The upload is refused on purpose, so the removal of the file is checked for a failed
    // publication.
    return CUploadOutcome{1, -505, "I tabelloni non possono più' essere modificati", "/l.log"};
  };
  prompter_.ExpectMessage(
      "I tabelloni non possono più' essere modificati.\nCodice di errore: -505\n\nSi desidera "
      "visualizzare il file di log ?",
      MessageKind::Question, MessageButtons::YesNo, Answer::No);
  OnPublishToServer(*doc_, publish, upload);
  EXPECT_EQ(seen.filePath, temp);
  EXPECT_EQ(seen.testOnly, 0);
  EXPECT_EQ(seen.meetingCode, "Qx7pL2mN9aB4");
  EXPECT_EQ(seen.password, "segreto-upload");
  // Only the second competition was flagged, so the first stays out of the file even though it is
  // the one with a draw.
  EXPECT_EQ(siglas, std::set<std::string>{"SF"});
  // exists on the plain path would follow a link and report on its target. symlink_status looks at
  // the entry itself, so a link left behind would be noticed too.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
  EXPECT_EQ(ReadText(outside), "untouched");
  EXPECT_EQ(GetProfileInt("Settings", "PostUploadMode", -5), 0);
  // Publishing reads the meeting without changing it, so the user must not be asked to save
  // afterwards.
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(UploadModeTest, DialogChoosesAndAsksForThePassword) {
  CServerUploadModeRules rules = CServerUploadModeRules::FromSettings();
  bool ran = false;
  // Registered before ShowModal, which blocks until the handler has closed the dialog.
  test::WhenModalOf<CServerUploadModeDlg>(
      [this](CServerUploadModeDlg* dlg) {
        EXPECT_EQ(FromWx(dlg->GetTitle()), "Pubblicazione risultati");
        EXPECT_TRUE(dlg->TestRadio()->GetValue());
        EXPECT_FALSE(dlg->PublishRadio()->GetValue());
        EXPECT_FALSE(dlg->PasswordEdit()->IsEnabled());
        EXPECT_TRUE(dlg->PasswordEdit()->HasFlag(wxTE_PASSWORD));
        // The publication wants the password: without it the dialog stays open.
        dlg->PublishRadio()->SetValue(true);
        // Setting a radio button from code sends no event, so the dialog would not learn of the
        // choice. The event is built and sent by hand, with the id and the source a real click
        // would give it.
        wxCommandEvent pick(wxEVT_RADIOBUTTON, CServerUploadModeDlg::kIdPublish);
        pick.SetEventObject(dlg->PublishRadio());
        dlg->PublishRadio()->ProcessWindowEvent(pick);
        EXPECT_FALSE(dlg->TestRadio()->GetValue());
        EXPECT_TRUE(dlg->PasswordEdit()->IsEnabled());
        prompter_.ExpectMessage(kUploadModePasswordMissing, MessageKind::Plain, MessageButtons::Ok,
                                Answer::Ok);
        test::PressEnabledButton(dlg, wxID_OK);
        // The refused OK must leave the dialog running, since the rest of the handler types the
        // password into this same window.
        EXPECT_TRUE(dlg->IsModal());
        dlg->PasswordEdit()->SetValue(ToWx("segreto-upload"));
        // Waiting events are handled first, so the picture shows the dialog with the password
        // filled in.
        test::RunPending();
        EXPECT_FALSE(::test::SaveWindowPicture(dlg, "server_upload_mode").empty());
        test::ExpectFits(dlg);
        test::PressEnabledButton(dlg, wxID_OK);
      },
      &ran);
  CServerUploadModeDlg dlg(nullptr, rules);
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(ran);
  // The dialog writes the choice back into the rules object it was given, where the caller reads
  // it after ShowModal.
  EXPECT_EQ(rules.choice, CServerUploadModeRules::kPublish);
  EXPECT_EQ(GetUploadPassword(), "segreto-upload");
  EXPECT_EQ(GetProfileInt("Settings", "PostUploadMode", -5), 0);
}

}  // namespace
}  // namespace qorn
