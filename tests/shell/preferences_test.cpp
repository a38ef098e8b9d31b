// "Preferenze globali": what the rules preset and write back (the connection settings file
// included, with its ".bak" copy and a file that could be read only in part), the refused upset
// threshold, the locked live-score page, and the sheet's nine pages on the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "document/document_settings.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/labels.h"
#include "hub/ui/live_score_pages.h"
#include "model/match.h"
#include "platform/profile.h"
#include "shell/preferences_rules.h"
#include "shell/preferences_sheet.h"
#include "support/ui/window_picture.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::QornDocTest;

const char* const kPartialConfig =
    "[Control]\nUpdateDB=1\nUpdatePrg=1\n"
    "[Updates]\nServerAddress2=aggiornamenti.example.org\nServerPort=8080\nServerPagePath=/m.txt\n"
    "[Proxy]\nUseProxy=1\nProxyAddress=proxy.club\nProxyPort=3128\n";

const char* const kFullConfig =
    "[Control]\nUpdateDB=0\nUpdatePrg=0\n"
    "[Updates]\nServerAddress2=srv\nServerPort=80\nServerPagePath=/p\n"
    "[Proxy]\nUseProxy=0\nProxyAddress=\nProxyPort=80\nUseAuthentication=0\nProxyUser=\n"
    "ProxyPassword=\n"
    "[LiveScores]\nEnableLiveScoreHubConnection=1\nHubServerAddress=10.1.1.1\n"
    "HubServerPort=12345\nSharedSecret=ilsegreto\n";

class PreferencesTest : public QornDocTest {
 protected:
  std::string WriteConfig(const std::string& text) {
    const std::string path = Path("updates.cfg");
    EXPECT_TRUE(WriteFileAtomic(path, text));
    return path;
  }
};

TEST_F(PreferencesTest, AConfigurationReadInPartKeepsItsSettingsAndABackup) {
  const std::string path = WriteConfig(kPartialConfig);
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, path);
  rules.Load();
  EXPECT_EQ(rules.ConfigReadResult(), 0);
  // The pages show what the file holds, defaults where it stopped.
  const CConnectionSettings& c = rules.Values().connection;
  EXPECT_EQ(c.serverAddress, "aggiornamenti.example.org");
  EXPECT_EQ(c.serverPort, 8080);
  EXPECT_EQ(c.proxyAddress, "proxy.club");
  EXPECT_EQ(c.proxyPort, 3128);
  EXPECT_EQ(c.hubPort, kDefaultHubPort);
  // Only the language changes: the file keeps the server and proxy, the old one its copy.
  rules.Values().language = 1;
  rules.Apply();
  EXPECT_EQ(GetLanguage(), 1);
  EXPECT_EQ(ReadText(path + ".bak"), kPartialConfig);
  const std::string text = ReadText(path);
  EXPECT_NE(text.find("ServerAddress2=aggiornamenti.example.org\r\n"), std::string::npos);
  EXPECT_NE(text.find("ProxyAddress=proxy.club\r\n"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((path + ".bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The language alone does not refresh the views.
  EXPECT_TRUE(shell_.updates.empty());
}

TEST_F(PreferencesTest, ValuesAreWrittenBackAndTheDecorationRefreshesTheViews) {
  const std::string path = WriteConfig(kFullConfig);
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, path);
  rules.Load();
  ASSERT_EQ(rules.ConfigReadResult(), 1);
  EXPECT_TRUE(rules.ShowsLiveScorePage());
  CPreferenceValues& v = rules.Values();
  EXPECT_EQ(v.nameDecoration, 1);
  EXPECT_EQ(v.scoreWarn, 2000u);
  EXPECT_EQ(v.matchMinutes, 30);
  v.nameDecoration = 3;
  v.matchMinutes = 45;
  v.autoAnticipation = false;
  v.connection.sharedSecret = "nuovo";
  rules.Apply();
  EXPECT_EQ(GetNameDecoration(), 3);
  EXPECT_EQ(NewGaraMatchMinutes(), 45);
  EXPECT_FALSE(doc.GetAutoAnticipation());
  EXPECT_EQ(shell_.updates, std::vector<int>{kHintNameDecoration});
  CUpdateAgent back;
  ASSERT_EQ(back.ReadConfig(path), 1);
  EXPECT_EQ(back.Settings().sharedSecret, "nuovo");
  EXPECT_EQ(back.Settings().hubAddress, "10.1.1.1");
}

TEST_F(PreferencesTest, LockedLiveScorePageWritesTheHubSettingsBackUnchanged) {
  const std::string path = WriteConfig(kFullConfig);
  WriteProfileInt("Settings", "LockLiveScorePrefs", 1);  // read by the document
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, path);
  rules.Load();
  EXPECT_FALSE(rules.ShowsLiveScorePage());
  rules.Values().connection.hubAddress = "cambiato";
  rules.Values().connection.sharedSecret = "cambiato";
  rules.Apply();
  CUpdateAgent back;
  ASSERT_EQ(back.ReadConfig(path), 1);
  EXPECT_EQ(back.Settings().hubAddress, "10.1.1.1");
  EXPECT_EQ(back.Settings().sharedSecret, "ilsegreto");
}

TEST_F(PreferencesTest, UpsetThresholdAndWriteFailure) {
  EXPECT_TRUE(CPreferencesRules::CheckScoreWarn(false, 60000));
  EXPECT_TRUE(CPreferencesRules::CheckScoreWarn(true, 49999));
  prompter_.ExpectMessage("Il numero di punti deve essere minore di 50000", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(CPreferencesRules::CheckScoreWarn(true, 50000));
  prompter_.Verify();
  // A file that cannot be written is reported; the other values stay applied.
  WriteConfig("not a folder");
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, Path("updates.cfg/inside.cfg"));
  rules.Load();
  rules.Values().setsIndex = 2;
  prompter_.ExpectMessage(kConfigWriteFailedText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  rules.Apply();
  EXPECT_EQ(NewGaraSetsIndex(), 2);
}

// ---- The sheet on the screen ----

TEST_F(PreferencesTest, SheetShowsItsPagesWithMaskedSecrets) {
  const std::string path = WriteConfig(kFullConfig);
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, path);
  rules.Load();
  auto* sheet = new CPreferencesSheet(nullptr, rules);
  // The values are written back after OK: no "Applica" that could never be pressed.
  EXPECT_EQ(sheet->FindWindow(wxID_APPLY), nullptr);
  EXPECT_NE(sheet->FindWindow(wxID_OK), nullptr);
  // Every edit of a secret is masked.
  int masked = 0;
  std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
      const std::string value = FromWx(edit->GetValue());
      if (value == "ilsegreto") {
        EXPECT_TRUE(edit->HasFlag(wxTE_PASSWORD));
        ++masked;
      }
    }
    for (wxWindow* child : w->GetChildren()) walk(child);
  };
  walk(sheet);
  EXPECT_EQ(masked, 1);
  // The upset threshold of 50000 with the warning on keeps the sheet open on "Opzioni".
  ASSERT_TRUE(sheet->SetCurrentPage(1));
  wxTextCtrl* threshold = nullptr;
  wxCheckBox* warn = nullptr;
  std::function<void(wxWindow*)> find = [&](wxWindow* w) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w); edit && !threshold) threshold = edit;
    if (auto* box = dynamic_cast<wxCheckBox*>(w); box && !warn) warn = box;
    for (wxWindow* child : w->GetChildren()) find(child);
  };
  find(sheet->Page(1));
  ASSERT_NE(threshold, nullptr);
  ASSERT_NE(warn, nullptr);
  warn->SetValue(true);
  threshold->ChangeValue("50000");
  prompter_.ExpectMessage("Il numero di punti deve essere minore di 50000", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(sheet->PressOk());
  prompter_.Verify();
  threshold->ChangeValue("3000");
  EXPECT_TRUE(sheet->PressOk());
  EXPECT_EQ(rules.Values().scoreWarn, 3000u);
  sheet->Destroy();
}

// The hub connection page of the sheet: what is typed there reaches the file and the settings
// after OK; a port out of range keeps the sheet open.
TEST_F(PreferencesTest, HubPageValuesReachTheFileAfterOk) {
  const std::string path = WriteConfig(kFullConfig);
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, path);
  rules.Load();
  auto* sheet = new CPreferencesSheet(nullptr, rules);
  ASSERT_EQ(sheet->Page(8)->Title(), "Live Score");
  ASSERT_TRUE(sheet->SetCurrentPage(8));
  auto* page = dynamic_cast<CLiveScoreSettings*>(sheet->Page(8));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FromWx(page->PortEdit()->GetValue()), "12345");
  page->PortEdit()->ChangeValue("65536");
  prompter_.ExpectMessage("Inserire un valore compreso fra 0 e 65535", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(sheet->PressOk());
  prompter_.Verify();
  page->PortEdit()->ChangeValue("12001");
  page->GapEdit()->ChangeValue("500");
  page->SimulationCheck()->SetValue(false);
  ASSERT_TRUE(sheet->PressOk());
  sheet->TakeValues();
  sheet->Destroy();
  rules.Apply();
  EXPECT_EQ(GetMaxNetworkGap(), 500);
  EXPECT_FALSE(CTMatch::GetSimLiveScore());
  CUpdateAgent back;
  ASSERT_EQ(back.ReadConfig(path), 1);
  EXPECT_EQ(back.Settings().hubPort, 12001);
  EXPECT_EQ(back.Settings().enableHub, 1);
  EXPECT_EQ(back.Settings().sharedSecret, "ilsegreto");
  CTMatch::SetSimLiveScore(true);
}

// One picture per page, each page chosen before its sheet shows (one picture per test: under
// Xvfb a window shown after a picture was taken is not painted again in the same process).
class PreferencesPageTest : public PreferencesTest, public testing::WithParamInterface<int> {};

TEST_P(PreferencesPageTest, PageIsShown) {
  const char* const titles[] = {"Gara",          "Opzioni",   "Iscrizioni",
                                "Scorciatoie",   "Sicurezza", "Firewall",
                                "Aggiornamenti", "Lingua",    "Live Score"};
  const int page = GetParam();
  const std::string path = WriteConfig(kFullConfig);
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, path);
  rules.Load();
  auto* sheet = new CPreferencesSheet(nullptr, rules);
  ASSERT_EQ(sheet->PageCount(), 9);
  EXPECT_EQ(sheet->Page(page)->Title(), titles[page]);
  sheet->SetSize(sheet->FromDIP(wxSize(760, 600)));
  ASSERT_TRUE(sheet->SetCurrentPage(page));
  EXPECT_FALSE(::test::SaveWindowPicture(sheet, StringFormat("preferences_%d", page)).empty());
  sheet->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Pages, PreferencesPageTest, testing::Range(0, 9));

TEST_F(PreferencesTest, LockedLiveScoreSheetHasEightPages) {
  WriteProfileInt("Settings", "LockLiveScorePrefs", 1);  // read by the document
  CQornDoc doc(&shell_);
  CPreferencesRules rules(doc, Path("updates.cfg"));
  rules.Load();
  auto* sheet = new CPreferencesSheet(nullptr, rules);
  EXPECT_EQ(sheet->PageCount(), 8);
  sheet->Destroy();
}

}  // namespace
}  // namespace qorn
