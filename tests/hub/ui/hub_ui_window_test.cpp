// The live-score windows on a meeting with real players: the hub connection page, the meeting's
// live-score page inside the meeting sheet, the upload confirmation, the conflicts panel and the
// synchronisation progress dialog; each driven through its controls and pictured.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "hub/ui/co_sync_dlg.h"
#include "hub/ui/hub_dialogs.h"
#include "hub/ui/live_score_pages.h"
#include "model/match.h"
#include "network/update_agent.h"
#include "setup/ui/meeting_pages.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunPending;

// Opens the windows on a document with a database of players and one competition. The options word
// is shared by the process, so it is cleared both before and after each test.
class HubUiWindowTest : public test::WiredDocTest {
 protected:
  HubUiWindowTest() : WiredDocTest("hubui.tdb", 40, "Campionati regionali – Città di Castello") {}
  void SetUp() override {
    WiredDocTest::SetUp();
    gara_ = test::AddGara(doc_->Meeting(), "SMN", "SMN");
    gara_->SetName("Singolo Maschile 4^ categoria");
    SetLiveScoreOptions(0);
  }
  void TearDown() override {
    SetLiveScoreOptions(0);
    WiredDocTest::TearDown();
  }
  // A match between two of the database's players, decided by sets when given.
  CTMatch Match(int number, int first, int second, const char* sets) {
    CTMatch match(number);
    match.SetParticipant(0, doc_->GetDatabase()->MemberAt(first));
    match.SetParticipant(1, doc_->GetDatabase()->MemberAt(second));
    match.SetSetsToWin(3);
    if (sets != nullptr) {
      EXPECT_TRUE(match.ApplySetScoresText(sets, true));
    }
    return match;
  }

  CGara* gara_ = nullptr;
};

TEST_F(HubUiWindowTest, SettingsPageEnablesTheConnectionWithItsSwitch) {
  CConnectionSettings connection;
  connection.enableHub = 1;
  connection.hubAddress = "192.168.1.100";
  connection.hubPort = 12000;
  connection.sharedSecret = "ilsegreto";
  CLiveScoreSettingsRules rules;
  rules.LoadFrom(connection, true, 2000);
  // Both windows are created with `new` and not deleted here: the page is a child of the sheet,
  // and the sheet is released with `Destroy` at the end, as wxWidgets wants for top-level windows.
  auto* sheet = new CPropertySheet(nullptr, "Preferenze globali");
  // The page works on the test's own `rules`, which is why the values can be checked there after
  // each press of OK.
  auto* page = new CLiveScoreSettings(sheet, rules);
  sheet->AddPage(page);
  sheet->Finish();
  ASSERT_TRUE(sheet->SetCurrentPage(0));
  // The picture first: showing a window fills its controls again from the values.
  sheet->SetSize(sheet->FromDIP(wxSize(620, 520)));
  EXPECT_FALSE(::test::SaveWindowPicture(sheet, "hub_settings_page").empty());
  test::ExpectFits(sheet);
  EXPECT_EQ(FromWx(page->HostEdit()->GetValue()), "192.168.1.100");
  EXPECT_EQ(FromWx(page->PortEdit()->GetValue()), "12000");
  EXPECT_EQ(FromWx(page->GapEdit()->GetValue()), "2000");
  EXPECT_TRUE(page->SecretEdit()->HasFlag(wxTE_PASSWORD));
  EXPECT_TRUE(page->HostEdit()->IsEnabled());

  test::SetCheckBox(page, CLiveScoreSettings::kIdEnable, false);
  EXPECT_FALSE(page->HostEdit()->IsEnabled());
  EXPECT_FALSE(page->PortEdit()->IsEnabled());
  EXPECT_FALSE(page->SecretEdit()->IsEnabled());
  // The gap does not belong to the connection, so its edit stays enabled with the switch off, in
  // line with the rules that still read it.
  EXPECT_TRUE(page->GapEdit()->IsEnabled());
  test::SetCheckBox(page, CLiveScoreSettings::kIdEnable, true);
  EXPECT_TRUE(page->HostEdit()->IsEnabled());
  EXPECT_TRUE(page->PortEdit()->IsEnabled());
  EXPECT_TRUE(page->SecretEdit()->IsEnabled());
  page->HostEdit()->ChangeValue("hub.circolo.example");
  // 70000 is above the highest port, 65535. The host typed just before is good, but OK must take
  // both or neither.
  page->PortEdit()->ChangeValue("70000");
  prompter_.ExpectMessage("Inserire un valore compreso fra 0 e 65535", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(sheet->PressOk());
  prompter_.Verify();
  // The old host is still there: the refused port kept the valid host from being stored.
  EXPECT_EQ(rules.Values().host, "192.168.1.100");
  page->PortEdit()->ChangeValue("12001");
  // One above the limit of 1000000. The port is now good, so the check gets as far as the gap.
  page->GapEdit()->ChangeValue("1000001");
  prompter_.ExpectMessage("Inserire un valore compreso fra 0 e 1000000", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(sheet->PressOk());
  prompter_.Verify();
  page->GapEdit()->ChangeValue("0");
  EXPECT_TRUE(sheet->PressOk());
  EXPECT_TRUE(rules.Values().hubEnabled);
  EXPECT_EQ(rules.Values().host, "hub.circolo.example");
  EXPECT_EQ(rules.Values().port, 12001);
  // The secret was not typed again; it has to pass through the masked edit and come back as it was
  // loaded.
  EXPECT_EQ(rules.Values().secret, "ilsegreto");
  EXPECT_EQ(rules.Values().maxNetworkGap, 0);
  // wxWidgets may put off the deletion of a top-level window, so the pending events are run to let
  // it finish before the fixture is taken down.
  sheet->Destroy();
  RunPending();
}

TEST_F(HubUiWindowTest, MeetingSheetEndsWithTheLiveScorePage) {
  doc_->Meeting().SetLiveScoreLabel("Regionali_Citta");
  doc_->Meeting().SetLiveScorePassword("5081726394");
  // The page takes its starting ticks from this word, so it is set before the sheet is built.
  SetLiveScoreOptions(kLiveScoreOn);
  CMeetingSheet meeting(nullptr, *doc_, {LiveScorePubPageMaker()});
  CPropertySheet& sheet = meeting.Sheet();
  // The page passed by the maker follows the sheet's four others, so it is the fifth, at index 4.
  ASSERT_EQ(sheet.PageCount(), 5);
  ASSERT_EQ(sheet.Page(4)->Title(), "Live Score");
  ASSERT_TRUE(sheet.SetCurrentPage(4));
  // The cast gives null if another kind of page stands there, and the assertion below then stops
  // the test before the pointer is used.
  auto* page = dynamic_cast<CLiveScorePubDlg*>(sheet.Page(4));
  ASSERT_NE(page, nullptr);
  // The picture first: showing a window fills its controls again from the values.
  sheet.SetSize(sheet.FromDIP(wxSize(640, 560)));
  EXPECT_FALSE(::test::SaveWindowPicture(&sheet, "meeting_live_score_page").empty());
  test::ExpectFits(&sheet);
  EXPECT_TRUE(page->LiveOnCheck()->GetValue());
  EXPECT_EQ(FromWx(page->LabelEdit()->GetValue()), "Regionali_Citta");
  EXPECT_TRUE(page->PasswordEdit()->HasFlag(wxTE_PASSWORD));
  EXPECT_TRUE(page->UploadAllowedCheck()->GetValue());

  // Disabling the synchronisation greys the upload box; switching live score off further down
  // greys the two edits and both boxes.
  test::SetCheckBox(page, CLiveScorePubDlg::kIdSyncDisabled, true);
  EXPECT_FALSE(page->UploadAllowedCheck()->IsEnabled());
  test::SetCheckBox(page, CLiveScorePubDlg::kIdSyncDisabled, false);
  EXPECT_TRUE(page->UploadAllowedCheck()->IsEnabled());
  test::SetCheckBox(page, CLiveScorePubDlg::kIdLiveOn, false);
  EXPECT_FALSE(page->LabelEdit()->IsEnabled());
  EXPECT_FALSE(page->PasswordEdit()->IsEnabled());
  EXPECT_FALSE(page->SyncDisabledCheck()->IsEnabled());
  EXPECT_FALSE(page->UploadAllowedCheck()->IsEnabled());
  test::SetCheckBox(page, CLiveScorePubDlg::kIdLiveOn, true);

  // A label with a blank and an accent is refused while live score is on.
  page->LabelEdit()->ChangeValue(ToWx("Regionali Città"));
  prompter_.ExpectMessage(CLiveScorePubRules::kBadLabelText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(sheet.PressOk());
  prompter_.Verify();
  page->LabelEdit()->ChangeValue("Regionali_2026");
  test::SetCheckBox(page, CLiveScorePubDlg::kIdUploadAllowed, false);
  // An assertion rather than an expectation, because applying a sheet that was refused would make
  // the checks below meaningless.
  ASSERT_TRUE(sheet.PressOk());
  meeting.Apply();
  EXPECT_EQ(doc_->Meeting().GetLiveScoreLabel(), "Regionali_2026");
  EXPECT_EQ(doc_->Meeting().GetLiveScorePassword(), "5081726394");
  // The synchronisation box was ticked and unticked again, so it leaves no bit behind: what
  // remains is live score on and the upload forbidden.
  EXPECT_EQ(GetLiveScoreOptions(), kLiveScoreOn | kLiveScoreNoUpload);
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(HubUiWindowTest, UploadConfirmationWantsTheTickBeforeUploading) {
  bool ran = false;
  // The callback has to be registered before the dialog is asked for, because
  // `AskUploadConfirmation` does not return until the dialog has closed.
  test::WhenModalOf<CUploadManWarning>(
      [](CUploadManWarning* dlg) {
        EXPECT_FALSE(dlg->UploadButton()->IsEnabled());
        EXPECT_FALSE(dlg->PinEdit()->IsEnabled());
        EXPECT_TRUE(dlg->PinEdit()->HasFlag(wxTE_PASSWORD));
        test::SetCheckBox(dlg, CUploadManWarning::kIdConfirm, true);
        EXPECT_TRUE(dlg->UploadButton()->IsEnabled());
        EXPECT_TRUE(dlg->PinEdit()->IsEnabled());
        // The PIN can be typed at this point because the tick above has enabled its edit. The
        // leading zeros must survive up to the returned text.
        dlg->PinEdit()->ChangeValue("0042");
        EXPECT_FALSE(::test::SaveWindowPicture(dlg, "upload_confirmation").empty());
        test::ExpectFits(dlg);
        test::PressEnabledButton(dlg, wxID_OK);
      },
      &ran);
  const std::optional<std::string> pin = AskUploadConfirmation(nullptr, kUploadWarningText);
  // The checks in the callback count for nothing if the dialog did not appear, so the test also
  // wants proof that it ran.
  EXPECT_TRUE(ran);
  EXPECT_EQ(pin, std::optional<std::string>("0042"));

  // Cancelled: no PIN, no upload.
  test::WhenModalOf<CUploadManWarning>([](CUploadManWarning*) {}, &ran);
  EXPECT_EQ(AskUploadConfirmation(nullptr, kUploadWarningText), std::nullopt);
}

TEST_F(HubUiWindowTest, ConflictsPanelListsTheMatchesAndShowsTheirDetails) {
  // The two conflicts differ in kind. Match 12 is 3-0 here and 1-3 on the hub, so the winner
  // changes; match 31 is 3-1 here and 3-2 on the hub, so the winner is the same and the score is
  // not.
  CTMatch first = Match(12, 0, 1, "11-8, 11-6, 11-4");
  const CTMatch firstOnHub = Match(12, 0, 1, "8-11, 11-6, 4-11, 11-13");
  CTMatch second = Match(31, 2, 3, "11-2, 9-11, 11-7, 11-9");
  const CTMatch secondOnHub = Match(31, 2, 3, "11-2, 9-11, 11-7, 9-11, 11-6");
  std::vector<CMatchConflict> conflicts = {{&first, firstOnHub.EncodeSyncText(false), nullptr},
                                           {&second, secondOnHub.EncodeSyncText(false), &second}};
  // Declared after the conflicts and the matches, the dialog is destroyed before them, so what it
  // was given by address is there for its whole life.
  CMatchConflictsDlg dlg(nullptr);
  dlg.SetConflicts(&conflicts);
  ASSERT_EQ(dlg.List()->GetItemCount(), 2);
  EXPECT_EQ(test::Cell(dlg.List(), 0, 0), "12");
  EXPECT_EQ(test::Cell(dlg.List(), 1, 0), "31");
  EXPECT_EQ(dlg.List()->GetColumnCount(), 5);
  EXPECT_FALSE(dlg.ShowLogButton()->IsShown());
  // Row 1 is the conflict that has a merged match, so the details must show the three labels; row
  // 0 has none.
  dlg.SelectRow(1);
  const std::string details = FromWx(dlg.Details()->GetValue());
  // Searching backwards from position 0 can find the text only at the very start, so this checks
  // how the details begin.
  EXPECT_EQ(details.rfind("Locale: ", 0), 0u);
  EXPECT_NE(details.find("Remote: "), std::string::npos);
  EXPECT_NE(details.find("Merged: "), std::string::npos);
  EXPECT_FALSE(::test::SaveWindowPicture(&dlg, "match_conflicts").empty());
  test::ExpectFits(&dlg);
}

TEST_F(HubUiWindowTest, SynchronisationDialogRunsTheEngineAndTellsTheOutcome) {
  // The dialog as it stands while the engine runs (its worker starts only when shown modally).
  {
    // This dialog lives in its own block, so it is gone before the second one, which runs the
    // engine, is created.
    CCoSyncDlg shown(doc_.get());
    shown.SetOperation(kCoSyncDownload);
    EXPECT_TRUE(shown.IsBusyBarMode());
    EXPECT_TRUE(shown.GetAutoClose());
    EXPECT_FALSE(::test::SaveWindowPicture(&shown, "co_sync_progress").empty());
    EXPECT_EQ(shown.GetTitle(), ToWx(CCoSyncDlg::kCaption));
    test::ExpectFits(&shown);
  }

  // A test run (no connection): the dialog closes by itself once the engine has run, and tells
  // what the engine left.
  CUpdateAgent agent;
  agent.Settings().serverAddress = "risultati.example";
  agent.Settings().enableHub = 1;
  agent.Settings().sharedSecret = "ilsegreto";
  ASSERT_EQ(agent.WriteConfig(Path("updates.cfg")), 1);
  CCoSyncDlg dlg(doc_.get());
  dlg.SetOperation(kCoSyncTest);
  // The engine is pointed to the file just written in the test's folder, so the run depends on
  // these settings and not on those of the machine.
  dlg.SetConfigPath(Path("updates.cfg"));
  dlg.SetTestDelayMs(50);
  // With the success message suppressed, a good result would show nothing and the expectation for
  // result 1 below would not be met.
  dlg.SetSuppressSuccess(false);
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_EQ(dlg.GetEndCode(), kWorkerEndOk);
  const CCoSyncOutcome outcome = dlg.GetOutcome();
  EXPECT_EQ(outcome.operation, kCoSyncTest);
  EXPECT_EQ(outcome.result, dlg.GetResult());
  EXPECT_EQ(outcome.logPath, CCoSync::GetLogPath());
  EXPECT_EQ(outcome.mergeLogPath, CCoSync::GetMergeErrorLogPath());
  // The result of the run is not fixed by the test, so the expected message follows from it: the
  // plain success for 1, otherwise the error with its number. Answering "No" means that no log is
  // opened.
  if (outcome.result == 1) {
    prompter_.ExpectMessage(kHubDoneText, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  } else {
    prompter_.ExpectMessage(StringFormat(kHubErrorFormat, outcome.result), MessageKind::Question,
                            MessageButtons::YesNo, Answer::No);
  }
  // The result is shown last, once the matching prompt has been scripted, because showing it needs
  // the answer at once.
  dlg.ShowResult();
}

}  // namespace
}  // namespace qorn
