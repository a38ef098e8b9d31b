// The preferences' connection pages: their rules without a screen (the allow-changes question,
// the proxy enabling, the checks of what was typed, the round trip through the connection
// settings) and both pages on a property sheet, driven through their controls and pictured.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "network/ui/update_settings_pages.h"
#include "network/ui/update_settings_rules.h"
#include "network/update_agent.h"
#include "platform/prompter.h"
#include "support/scripted_prompter.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using UR = CUpdatesSettingsRules;
using FR = CFirewallSettingsRules;

// Each test runs with a scripted prompter in place of the current one, so every message box a rule
// or a page raises is answered from what the test queued beforehand. An expectation therefore has
// to be queued before the call that raises its box. The tests call Verify after each step to tie a
// fault to that step, and TearDown calls it once more for whatever is still open.
class UpdUiSettingsTest : public testing::Test {
 protected:
  void SetUp() override { previous_ = SetCurrentPrompter(&prompter_); }
  void TearDown() override {
    prompter_.Verify();
    // The previous prompter must come back here: prompter_ is a member and dies with the fixture,
    // and the current prompter would otherwise point at a destroyed object.
    SetCurrentPrompter(previous_);
  }
  // Queues one refusal, a warning with only an OK button. It belongs just before the single Take
  // or PressOk that is to fail.
  void ExpectWarning(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  }
  ScriptedPrompter prompter_;
  Prompter* previous_ = nullptr;
};

// The starting settings of every test here. The values are chosen to differ from each other: 1 and
// 0 for the two update flags, 8080 and 3128 for the two ports, so that a swapped field shows. The
// accented letter in the password makes the text conversion of the controls part of the check.
CConnectionSettings Connection() {
  CConnectionSettings c;
  c.updateDb = 1;
  c.updatePrg = 0;
  c.serverAddress = "risultati.norba.example";
  c.serverPort = 8080;
  c.serverPagePath = "/qorn/refptr.txt";
  c.useProxy = 1;
  c.proxyAddress = "proxy.circolo.example";
  c.proxyPort = 3128;
  c.useAuthentication = 1;
  c.proxyUser = "segreteria";
  c.proxyPassword = "pàssword";
  return c;
}

// The result is the state the box should take: a tick stands only after Yes, and No gives false.
// Clearing gives false without a box, and no answer is queued for it.
TEST_F(UpdUiSettingsTest, AllowChangesAsksBeforeUnlockingTheServerEdits) {
  EXPECT_FALSE(UR::OnAllowChangesClicked(false));  // clearing never asks
  prompter_.ExpectMessage(UR::kAllowChangesWarning, MessageKind::Warning, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_FALSE(UR::OnAllowChangesClicked(true));
  prompter_.ExpectMessage(UR::kAllowChangesWarning, MessageKind::Warning, MessageButtons::YesNo,
                          Answer::Yes);
  EXPECT_TRUE(UR::OnAllowChangesClicked(true));
}

TEST_F(UpdUiSettingsTest, UpdatesPageChecksOnlyWhatCanBeEdited) {
  struct Case {
    const char* name;
    // Tells Take whether the server edits were unlocked; with false, the path, address and port
    // below are ignored.
    bool allow;
    std::string path, address, port;
    UR::Field refused;
    const char* message;
  };
  // One character above the limit of 255.
  const std::string tooLong(256, 'x');
  const std::vector<Case> cases = {
      {"port 0", true, "/p", "a", "0", UR::Field::kPort,
       "Inserire un valore compreso fra 1 e 65535"},
      {"port 65536", true, "/p", "a", "65536", UR::Field::kPort,
       "Inserire un valore compreso fra 1 e 65535"},
      {"address too long", true, "/p", tooLong, "80", UR::Field::kAddress,
       "Inserire al massimo 255 caratteri"},
      {"path too long", true, tooLong, "a", "80", UR::Field::kRefPath,
       "Inserire al massimo 255 caratteri"},
      // Locked edits keep what they showed and are not read.
      {"locked", false, tooLong, tooLong, "0", UR::Field::kNone, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh rules for each case, so that values taken by one cannot decide the next.
    UR rules;
    rules.LoadFrom(Connection());
    const CUpdatesSettingsValues before = rules.Values();
    if (c.message != nullptr) ExpectWarning(c.message);
    // The first argument, false, is the opposite of the loaded updateDatabase, so that flag shows
    // afterwards whether Take stored anything.
    EXPECT_EQ(rules.Take(false, true, c.path, c.address, c.allow, c.port), c.refused);
    prompter_.Verify();
    if (c.refused != UR::Field::kNone) {
      // Take is all or nothing: a refused port, address or path also keeps the box values out, so
      // the loaded true is still there.
      EXPECT_TRUE(rules.Values().updateDatabase);  // nothing taken
    } else {
      // Only the locked case comes here. Its 256-character texts and port 0 would be refused if
      // they were read; instead the loaded address and 8080 stay, while the check boxes are taken
      // as usual.
      EXPECT_EQ(rules.Values().serverAddress, before.serverAddress);
      EXPECT_EQ(rules.Values().serverPort, 8080);
      EXPECT_FALSE(rules.Values().updateDatabase);
    }
  }
}

// The address and port follow the proxy box alone, and so does the authentication box. The user
// and password need both boxes: in the second row authentication is ticked without a proxy, and
// everything stays disabled.
TEST_F(UpdUiSettingsTest, FirewallEnablingFollowsBothBoxes) {
  struct Case {
    bool proxy, auth;
    bool address, authBox, user;
  };
  for (const Case& c :
       {Case{false, false, false, false, false}, Case{false, true, false, false, false},
        Case{true, false, true, true, false}, Case{true, true, true, true, true}}) {
    const CFirewallEnabling e = FR::Enabling(c.proxy, c.auth);
    EXPECT_EQ(e.address, c.address);
    EXPECT_EQ(e.port, c.address);
    EXPECT_EQ(e.authenticationBox, c.authBox);
    EXPECT_EQ(e.user, c.user);
    EXPECT_EQ(e.password, c.user);
  }
  // Clearing the proxy drops a ticked authentication; ticking the proxy leaves the authentication
  // as it was.
  EXPECT_FALSE(FR::AuthenticationAfterProxyClick(false, true));
  EXPECT_TRUE(FR::AuthenticationAfterProxyClick(true, true));
}

// A single rules object goes through all the Takes in turn, so their order matters: each one
// starts from what the one before left behind.
TEST_F(UpdUiSettingsTest, FirewallTakesValuesAndRoundTripsThroughTheSettings) {
  FR rules;
  rules.LoadFrom(Connection());
  ExpectWarning("Inserire un valore compreso fra 1 e 65535");
  EXPECT_EQ(rules.Take(true, true, "p", "0", "u", "x"), FR::Field::kPort);
  prompter_.Verify();
  // The password's message names the limit, never the text typed.
  ExpectWarning("Inserire al massimo 256 caratteri");
  // 257 characters is one above the limit. The port 8080 beside it is valid, and would have been
  // stored if Take wrote its fields one by one as it checked them.
  EXPECT_EQ(rules.Take(true, true, "p", "8080", "u", std::string(257, 's')), FR::Field::kPassword);
  prompter_.Verify();
  // Still the loaded port after two refusals, so neither of them stored a part of its input.
  EXPECT_EQ(rules.Values().port, 3128);
  // Clearing the proxy clears the authentication, and the locked edits keep their values.
  EXPECT_EQ(rules.Take(false, true, "", "bad", "", ""), FR::Field::kNone);
  // Both flags start at 1 in this copy, so the zeros checked below can only come from StoreTo.
  CConnectionSettings out = Connection();
  rules.StoreTo(out);
  EXPECT_EQ(out.useProxy, 0);
  EXPECT_EQ(out.useAuthentication, 0);
  // The empty address and the port "bad" were passed with the proxy off, so they were neither
  // checked nor stored.
  EXPECT_EQ(out.proxyAddress, "proxy.circolo.example");
  EXPECT_EQ(out.proxyPort, 3128);
  EXPECT_EQ(out.proxyPassword, "pàssword");
  // With both boxes ticked again every edit counts, and the new values replace the ones kept
  // through the disabled phase.
  EXPECT_EQ(rules.Take(true, true, "10.1.1.1", "8081", "org", "nuova"), FR::Field::kNone);
  rules.StoreTo(out);
  EXPECT_EQ(out.useAuthentication, 1);
  EXPECT_EQ(out.proxyAddress, "10.1.1.1");
  EXPECT_EQ(out.proxyPort, 8081);
  EXPECT_EQ(out.proxyUser, "org");
  EXPECT_EQ(out.proxyPassword, "nuova");
}

// ---- The pages on a sheet ----

TEST_F(UpdUiSettingsTest, UpdatesPageWindow) {
  // The page writes back into this object when OK is pressed, so it is declared ahead of the sheet
  // and has to outlive it.
  UR rules;
  rules.LoadFrom(Connection());
  auto* sheet = new CPropertySheet(nullptr, "Preferenze globali");
  auto* page = new CUpdatesSettings(sheet, rules);
  sheet->AddPage(page);
  sheet->Finish();
  ASSERT_TRUE(sheet->SetCurrentPage(0));
  sheet->SetSize(sheet->FromDIP(wxSize(640, 480)));
  EXPECT_FALSE(::test::SaveWindowPicture(sheet, "updui_updates_page").empty());
  test::ExpectFits(sheet);
  EXPECT_EQ(FromWx(page->AddressEdit()->GetValue()), "risultati.norba.example");
  EXPECT_EQ(FromWx(page->PortEdit()->GetValue()), "8080");
  // Loading fills the edits but leaves the allow-changes box clear, so all three start locked.
  EXPECT_FALSE(page->AddressEdit()->IsEnabled());
  EXPECT_FALSE(page->PortEdit()->IsEnabled());
  EXPECT_FALSE(page->RefPathEdit()->IsEnabled());
  EXPECT_TRUE(page->UpdateDatabaseCheck()->GetValue());
  EXPECT_FALSE(page->UpdateProgramCheck()->GetValue());

  // No to the warning: the box stays clear, the edits locked.
  prompter_.ExpectMessage(UR::kAllowChangesWarning, MessageKind::Warning, MessageButtons::YesNo,
                          Answer::No);
  test::SetCheckBox(page, CUpdatesSettings::kIdAllowChanges, true);
  prompter_.Verify();
  // The page has to undo the tick itself, since the control was already ticked when the question
  // came up.
  EXPECT_FALSE(page->AllowChangesCheck()->GetValue());
  EXPECT_FALSE(page->AddressEdit()->IsEnabled());
  prompter_.ExpectMessage(UR::kAllowChangesWarning, MessageKind::Warning, MessageButtons::YesNo,
                          Answer::Yes);
  test::SetCheckBox(page, CUpdatesSettings::kIdAllowChanges, true);
  prompter_.Verify();
  EXPECT_TRUE(page->AddressEdit()->IsEnabled());
  // ChangeValue sets the text without sending a text event, so nothing is checked until OK. 70000
  // is above 65535.
  page->PortEdit()->ChangeValue("70000");
  ExpectWarning("Inserire un valore compreso fra 1 e 65535");
  // A refused page keeps the sheet open with its edits, so the same page can be corrected and OK
  // pressed again.
  EXPECT_FALSE(sheet->PressOk());
  prompter_.Verify();
  page->PortEdit()->ChangeValue("81");
  page->AddressEdit()->ChangeValue("aggiornamenti.norba.example");
  ASSERT_TRUE(sheet->PressOk());
  // This starts from the defaults and not from Connection(), so the new address and port must have
  // travelled from the edits through the rules.
  CConnectionSettings out;
  rules.StoreTo(out);
  EXPECT_EQ(out.serverAddress, "aggiornamenti.norba.example");
  EXPECT_EQ(out.serverPort, 81);
  // The two update boxes were never touched and still carry the loaded 1 and 0.
  EXPECT_EQ(out.updateDb, 1);
  EXPECT_EQ(out.updatePrg, 0);
  sheet->Destroy();
  // Destroy only schedules the deletion of a top-level window. Running the pending events here
  // completes it while the rules still exist.
  test::RunPending();
}

TEST_F(UpdUiSettingsTest, FirewallPageWindow) {
  FR rules;
  rules.LoadFrom(Connection());
  auto* sheet = new CPropertySheet(nullptr, "Preferenze globali");
  auto* page = new CFirewallSettings(sheet, rules);
  sheet->AddPage(page);
  sheet->Finish();
  ASSERT_TRUE(sheet->SetCurrentPage(0));
  sheet->SetSize(sheet->FromDIP(wxSize(640, 480)));
  EXPECT_FALSE(::test::SaveWindowPicture(sheet, "updui_firewall_page").empty());
  test::ExpectFits(sheet);
  // The style masks only what is drawn; GetValue still returns the real text, accented letter
  // included.
  EXPECT_TRUE(page->PasswordEdit()->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(FromWx(page->PasswordEdit()->GetValue()), "pàssword");
  EXPECT_TRUE(page->UserEdit()->IsEnabled());

  // Clearing the proxy box clears and locks the authentication too.
  test::SetCheckBox(page, CFirewallSettings::kIdUseProxy, false);
  EXPECT_FALSE(page->UseAuthenticationCheck()->GetValue());
  EXPECT_FALSE(page->UseAuthenticationCheck()->IsEnabled());
  EXPECT_FALSE(page->UserEdit()->IsEnabled());
  EXPECT_FALSE(page->PasswordEdit()->IsEnabled());
  EXPECT_FALSE(page->AddressEdit()->IsEnabled());
  test::SetCheckBox(page, CFirewallSettings::kIdUseProxy, true);
  EXPECT_TRUE(page->AddressEdit()->IsEnabled());
  // Ticking the proxy again does not bring the authentication back: the earlier click cleared it
  // instead of remembering it, so the user stays locked until its own box is ticked.
  EXPECT_FALSE(page->UserEdit()->IsEnabled());
  test::SetCheckBox(page, CFirewallSettings::kIdUseAuthentication, true);
  EXPECT_TRUE(page->PasswordEdit()->IsEnabled());
  page->PortEdit()->ChangeValue("8080");
  ASSERT_TRUE(sheet->PressOk());
  EXPECT_EQ(rules.Values().port, 8080);
  // The flag went from on to off and on again in the page. What counts is the state of the boxes
  // at the moment of OK.
  EXPECT_TRUE(rules.Values().useAuthentication);
  sheet->Destroy();
  test::RunPending();
}

}  // namespace
}  // namespace qorn
