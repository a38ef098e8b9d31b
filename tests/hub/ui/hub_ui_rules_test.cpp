// The rules of the live-score windows and commands without a screen: the two live-score pages,
// the upload confirmation, the outcome messages, the conflicts panel, the enabling rule, the copy
// name of a received meeting and the commands over a fake hub operation.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "document/qorn_doc_test_util.h"
#include "document/untrusted_meeting.h"
#include "hub/ui/hub_dialog_rules.h"
#include "hub/ui/live_score_commands.h"
#include "hub/ui/live_score_rules.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "network/hub_client.h"
#include "network/update_agent.h"

namespace qorn {
namespace {

// ---- The hub connection page ----

TEST(HubUiSettingsRules, TypedValuesAreCheckedBeforeAnyIsTaken) {
  // One row holds a set of typed texts, the field that `Take` must name as the refused one, and
  // the exact warning it must show for that field.
  struct Case {
    const char* name;
    bool hub;
    std::string host, port, gap;
    CLiveScoreSettingsRules::Field refused;
    const char* message;
  };
  // 256 characters is one more than the 255 the warning allows, so this is the shortest host that
  // is refused for its length.
  const std::string longHost(256, 'h');
  const std::vector<Case> cases = {
      {"port too high", true, "hub.local", "65536", "2000", CLiveScoreSettingsRules::Field::kPort,
       "Inserire un valore compreso fra 0 e 65535"},
      {"port not a number", true, "hub.local", "12a", "2000", CLiveScoreSettingsRules::Field::kPort,
       "Inserire un valore compreso fra 0 e 65535"},
      {"gap too high", true, "hub.local", "12000", "1000001", CLiveScoreSettingsRules::Field::kGap,
       "Inserire un valore compreso fra 0 e 1000000"},
      {"host too long", true, longHost, "12000", "2000", CLiveScoreSettingsRules::Field::kHost,
       "Inserire al massimo 255 caratteri"},
      // With the connection off its edits keep what they showed: only the gap is read.
      {"off, gap too high", false, "x", "99999", "1000001", CLiveScoreSettingsRules::Field::kGap,
       "Inserire un valore compreso fra 0 e 1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter prompter;
    CLiveScoreSettingsRules rules;
    CConnectionSettings read;
    read.hubAddress = "10.0.0.1";
    read.hubPort = 12000;
    rules.LoadFrom(read, true, 2000);
    // The typed texts start from what the page shows for the loaded values, so whatever a row does
    // not set, such as the secret, stays as loaded and cannot cause the refusal.
    CLiveScoreSettingsTexts typed = rules.Texts();
    typed.hubEnabled = c.hub;
    typed.host = c.host;
    typed.port = c.port;
    typed.maxNetworkGap = c.gap;
    // This differs from the loaded `true`, so the last check of the loop can tell whether a
    // refused `Take` let the tick box through.
    typed.simLiveScore = false;
    // The expectation has to stand before `Take`, because `Take` itself shows the warning and
    // waits for its answer.
    prompter.ExpectMessage(c.message, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    EXPECT_EQ(rules.Take(typed), c.refused);
    EXPECT_EQ(rules.Values().host, "10.0.0.1");
    EXPECT_TRUE(rules.Values().simLiveScore);
  }
}

// Follows the values through the whole round: `LoadFrom` reads the settings, `Texts` gives them as
// typed text, `Take` checks them and `StoreTo` writes them back with the simulation switch and the
// network gap.
TEST(HubUiSettingsRules, AcceptedValuesGoBackIntoTheConnectionSettings) {
  ScriptedPrompter prompter;
  CLiveScoreSettingsRules rules;
  CConnectionSettings connection;
  connection.hubAddress = "10.0.0.1";
  connection.sharedSecret = "vecchio";
  connection.proxyPassword = "proxy";
  rules.LoadFrom(connection, true, 2000);
  // `enableHub` was left at its default, which the page reads as off, so the connection's edits
  // start disabled.
  EXPECT_FALSE(CLiveScoreSettingsRules::ConnectionEditsEnabled(rules.Values().hubEnabled));

  // Switched on, every edit taken; an empty secret is allowed (the commands then ask for one).
  CLiveScoreSettingsTexts typed = rules.Texts();
  typed.hubEnabled = true;
  typed.host = "hub.circolo.example";
  // Zero is the lower end of the range for the port, and further down for the gap. Both ends
  // belong to the range.
  typed.port = "0";
  typed.secret = "";
  typed.simLiveScore = false;
  typed.maxNetworkGap = "0";
  EXPECT_EQ(rules.Take(typed), CLiveScoreSettingsRules::Field::kNone);
  // Both variables start at values that differ from the expected ones, so the checks below fail if
  // `StoreTo` leaves either untouched.
  bool sim = true;
  int gap = -1;
  rules.StoreTo(connection, &sim, &gap);
  EXPECT_EQ(connection.enableHub, 1);
  EXPECT_EQ(connection.hubAddress, "hub.circolo.example");
  EXPECT_EQ(connection.hubPort, 0);
  EXPECT_EQ(connection.sharedSecret, "");
  EXPECT_EQ(connection.proxyPassword, "proxy");  // not the page's
  EXPECT_FALSE(sim);
  EXPECT_EQ(gap, 0);

  // Switched off, what the disabled edits hold is not read.
  typed = rules.Texts();
  typed.hubEnabled = false;
  // This port is far above 65535 but raises no warning, because the switch is off. The gap is
  // still read, and 1000000 is the highest value it accepts.
  typed.port = "999999";
  typed.maxNetworkGap = "1000000";
  EXPECT_EQ(rules.Take(typed), CLiveScoreSettingsRules::Field::kNone);
  // The port is the 0 taken by the earlier `Take`, not the 999999 standing in the disabled edit.
  EXPECT_EQ(rules.Values().port, 0);
  EXPECT_EQ(rules.Values().maxNetworkGap, 1000000);
}

// ---- The meeting's live-score page ----

TEST(HubUiPubRules, IdentifiersAndTheOptionsWord) {
  // A valid identifier has 1 to 32 characters. The accepted rows use letters, digits and the
  // underscore; the refused ones bring in a blank, an accented letter and a dash.
  for (const auto& [text, valid] :
       std::vector<std::pair<std::string, bool>>{{"Torneo_2026", true},
                                                 {std::string(32, 'a'), true},
                                                 {std::string(33, 'a'), false},
                                                 {"", false},
                                                 {"Torneo 2026", false},
                                                 {"Città", false},
                                                 {"a-b", false}}) {
    EXPECT_EQ(CLiveScorePubRules::IsValidIdentifier(text), valid) << text;
  }

  // The options word is read as bits: 1 switches live score on, 2 disables the synchronisation, 4
  // forbids the upload. The second group of booleans says which controls the page enables for that
  // word.
  struct Case {
    uint32_t options;
    bool on, syncDisabled, uploadAllowed;
    bool labelEnabled, syncEnabled, uploadEnabled;
  };
  // Word 5 is 1 + 4: the upload is not allowed, but its box stays enabled so that it can be ticked
  // again. Word 3 is 1 + 2: the disabled synchronisation greys the upload box. Word 6 lacks bit 1,
  // so the label and both boxes are disabled.
  for (const Case& c :
       {Case{0, false, false, true, false, false, false},
        Case{1, true, false, true, true, true, true}, Case{3, true, true, true, true, true, false},
        Case{5, true, false, false, true, true, true},
        Case{6, false, true, false, false, false, false}}) {
    SCOPED_TRACE(c.options);
    CManifestazione meeting;
    CLiveScorePubRules rules;
    rules.LoadFrom(meeting, c.options);
    EXPECT_EQ(rules.Values().liveOn, c.on);
    EXPECT_EQ(rules.Values().syncDisabled, c.syncDisabled);
    EXPECT_EQ(rules.Values().uploadAllowed, c.uploadAllowed);
    EXPECT_EQ(rules.LabelEnabled(), c.labelEnabled);
    EXPECT_EQ(rules.SyncBoxEnabled(), c.syncEnabled);
    EXPECT_EQ(rules.UploadBoxEnabled(), c.uploadEnabled);
    // The word must come back unchanged from the values, even for 6, whose bits belong to boxes
    // that are disabled at that moment.
    EXPECT_EQ(rules.Options(), c.options);
  }
}

TEST(HubUiPubRules, ABadLabelIsRefusedOnlyWhileLiveScoreIsOn) {
  ScriptedPrompter prompter;
  CManifestazione meeting;
  meeting.SetLiveScoreLabel("Torneo di Natale");
  meeting.SetLiveScorePassword("segreta");
  CLiveScorePubRules rules;
  rules.LoadFrom(meeting, 0);
  // The label has blanks and would be refused, but the options word 0 means live score is off, so
  // the page confirms without a message.
  EXPECT_TRUE(rules.Confirm());
  rules.Values().liveOn = true;
  prompter.ExpectMessage(CLiveScorePubRules::kBadLabelText, MessageKind::Plain, MessageButtons::Ok,
                         Answer::Ok);
  EXPECT_FALSE(rules.Confirm());
  // Checking the prompter here ties the message to the refused `Confirm`, before the next one,
  // which must show nothing.
  prompter.Verify();
  rules.Values().label = "Torneo_di_Natale";
  rules.Values().uploadAllowed = false;
  EXPECT_TRUE(rules.Confirm());
  // The label and the password go into the meeting, while the options go into a word shared by the
  // whole process, which `GetLiveScoreOptions` reads without being given a meeting.
  rules.StoreTo(meeting);
  EXPECT_EQ(meeting.GetLiveScoreLabel(), "Torneo_di_Natale");
  EXPECT_EQ(meeting.GetLiveScorePassword(), "segreta");
  EXPECT_EQ(GetLiveScoreOptions(), kLiveScoreOn | kLiveScoreNoUpload);
  // The options word outlives this test, so it is put back to 0 for the tests that run after it in
  // the same process.
  SetLiveScoreOptions(0);
}

// ---- Upload confirmation ----

TEST(HubUiUploadRules, ThePinIsEmptyOrUpToFourDigits) {
  ScriptedPrompter prompter;
  CUploadManWarningRules rules;
  // Until the person confirms, neither the upload nor the PIN edit is available; `confirmed`
  // starts false and drives both.
  EXPECT_FALSE(rules.UploadEnabled());
  EXPECT_FALSE(rules.PinEnabled());
  rules.confirmed = true;
  EXPECT_TRUE(rules.UploadEnabled());
  EXPECT_TRUE(rules.PinEnabled());
  // The PIN is kept as text, so "0007" does not become "7". The order of this list matters: its
  // last value, "7", is the one the refusals below must leave in place.
  for (const std::string pin : {"", "0007", "9999", "7"}) {
    EXPECT_TRUE(rules.Confirm(pin)) << pin;
    EXPECT_EQ(rules.pin, pin);
  }
  // Each text breaks the rule in its own way: five digits, a letter, a sign, a leading blank. A
  // refused text does not replace the PIN already held.
  for (const std::string pin : {"12345", "12a", "-1", " 12"}) {
    prompter.ExpectMessage("PIN non valido", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(rules.Confirm(pin)) << pin;
    EXPECT_EQ(rules.pin, "7");
  }
  EXPECT_TRUE(CUploadManWarningRules::IsPinChar('0'));
  EXPECT_FALSE(CUploadManWarningRules::IsPinChar('a'));
}

// ---- Outcome ----

TEST(HubUiOutcome, EachResultGetsItsMessageAndItsLog) {
  // A row gives an outcome, the prompt it must lead to with the answer returned to it, and the log
  // that must open afterwards.
  struct Case {
    const char* name;
    int operation;
    int result;
    std::string reason;
    bool uploadsDisabled;
    bool quiet;
    const char* message;  // null: none
    MessageKind kind;
    Answer answer;
    const char* opened;  // the log shown, or null
  };
  // Result 1 is success; the other results shown ask about the log, with the reason added when
  // there is one. Result 2 of operation 2 opens the merge log instead of the session's. In the
  // last row `quiet` is set, but the skipped upload must still be told.
  const std::vector<Case> cases = {
      {"refused with a reason", 1, 0, "manifestazione bloccata", false, false,
       "Operazione fallita, codice errore: 0.\nMotivo: manifestazione bloccata.\n\n"
       "Visualizzare il file di log?",
       MessageKind::Question, Answer::Yes, "/d/log/cosync.log"},
      {"merge error", 2, 2, "", false, false,
       "Errore di merging sul server [codice: 2]. Visualizzare il file di log?",
       MessageKind::Question, Answer::Yes, "/d/tmp/merge_error.log"},
      {"no connection", 4, -2, "", false, false,
       "Errore -2 durante l'operazione. Visualizzare il file di log?", MessageKind::Question,
       Answer::No, nullptr},
      {"done", 1, 1, "", false, false, "Operazione portata a termine correttamente",
       MessageKind::Information, Answer::Ok, nullptr},
      {"done quietly", 5, 1, "", false, true, nullptr, MessageKind::Plain, Answer::Ok, nullptr},
      {"done without upload", 5, 1, "", true, true,
       "Operazione portata a termine correttamente.\n\nNon e' stato tuttavia eseguito l'upload "
       "dei dati sul concentratore, perche' disattivato da impostazioni.",
       MessageKind::Information, Answer::Ok, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter prompter;
    // With no message expected, as in "done quietly", the outcome has to pass without a prompt.
    if (c.message != nullptr) {
      prompter.ExpectMessage(
          c.message, c.kind,
          c.kind == MessageKind::Question ? MessageButtons::YesNo : MessageButtons::Ok, c.answer);
    }
    // A log opens after a "Yes". The "no connection" row answers "No" and therefore expects no
    // file.
    if (c.opened != nullptr) prompter.ExpectOpen(c.opened);
    CCoSyncOutcome outcome;
    outcome.operation = c.operation;
    outcome.result = c.result;
    outcome.errorText = c.reason;
    outcome.uploadsDisabled = c.uploadsDisabled;
    outcome.suppressSuccess = c.quiet;
    // Both paths are filled in for every row, so picking the right log is left entirely to
    // `ShowCoSyncResult`.
    outcome.logPath = "/d/log/cosync.log";
    outcome.mergeLogPath = "/d/tmp/merge_error.log";
    ShowCoSyncResult(outcome);
  }
  // A log the text viewer cannot show.
  ScriptedPrompter prompter;
  // The `false` makes the opening fail, and `ShowTextFile` must then report it with a message of
  // its own.
  prompter.ExpectOpen("/d/log/cosync.log", false);
  prompter.ExpectMessage(kTextViewerFailedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  ShowTextFile("/d/log/cosync.log");
  EXPECT_STREQ(HubPhaseText(3), "Download in corso");
  EXPECT_STREQ(HubPhaseText(5), "Operazione non definita");
}

// ---- Conflicts panel ----

TEST(HubUiConflicts, RowsAndDetailsOfEachConflict) {
  // Both references stay in scope until the test ends, so the players whose pointers the matches
  // receive outlive those matches.
  CMemberRef rossi = CMemberRef::Adopt(test::NewPlayer("Rossi", 101, 1, 1));
  CMemberRef bianchi = CMemberRef::Adopt(test::NewPlayer("Bianchi", 102, 1, 1));
  // Builds match 17 between the same two players, with the given sets, or without a score when
  // they are null. It returns a match, so it uses `EXPECT_TRUE`: gtest's `ASSERT_` macros need a
  // function that returns void.
  auto make = [&](const char* sets) {
    CTMatch match(17);
    match.SetParticipant(0, rossi.Get());
    match.SetParticipant(1, bianchi.Get());
    match.SetSetsToWin(3);
    if (sets != nullptr) {
      EXPECT_TRUE(match.ApplySetScoresText(sets, true));
    }
    return match;
  };
  CTMatch local = make("11-5, 11-7, 11-9");
  const CTMatch hub = make("5-11, 7-11, 9-11");
  CTMatch merged = make("11-5, 11-7, 11-9");
  // A conflict points to the local and the merged match but carries the hub's version as encoded
  // text. The second row has a text that cannot be decoded and no merged match, to reach the
  // shortest form of the details.
  std::vector<CMatchConflict> conflicts = {{&local, hub.EncodeSyncText(false), &merged},
                                           {&local, "Zrotto", nullptr}};
  CMatchConflictsRules rules;
  EXPECT_EQ(rules.RowCount(), 0);
  // The rules receive the address of the vector, so the vector and the matches it points to are
  // declared before and kept until the last check.
  rules.SetConflicts(&conflicts);
  ASSERT_EQ(rules.RowCount(), 2);
  // No row is selected until `Select` names an existing one; -1 stands for none.
  EXPECT_EQ(rules.Selected(), -1);
  const std::vector<std::string> row = rules.RowTexts(0);
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(row[0], "17");
  EXPECT_NE(row[1].find("Rossi"), std::string::npos);
  EXPECT_NE(row[2].find("Bianchi"), std::string::npos);
  EXPECT_EQ(row[3], local.GetScoreSummary(1, nullptr));

  const std::string details = rules.DetailsText(0);
  const std::string localText = local.GetResultText(0);
  const std::string hubText = hub.GetResultText(0);
  // Each block is a label, a result and an empty line with CR LF ends. The hub's result is decoded
  // from the conflict's text and must read the same as the match it was encoded from.
  EXPECT_EQ(details, "Locale: " + localText + "\r\n\r\nRemote: " + hubText +
                         "\r\n\r\nMerged: " + merged.GetResultText(0) + "\r\n\r\n");
  // Without this check the comparison above would also pass if both results had the same wording,
  // and would not show that the two versions are kept apart.
  EXPECT_NE(localText, hubText);
  // A hub text that does not decode shows only the local result.
  EXPECT_EQ(rules.DetailsText(1), "Locale: " + localText + "\r\n\r\n");
  // There are two rows, so index 2 is one past the end. It gives an empty text, and selecting row
  // 5 below leaves the selection at -1.
  EXPECT_EQ(rules.DetailsText(2), "");
  rules.Select(5);
  EXPECT_EQ(rules.Selected(), -1);
  rules.Select(1);
  EXPECT_EQ(rules.Selected(), 1);
  // The log button depends on there being a log text, not on the conflicts or on the selected row.
  EXPECT_FALSE(rules.ShowsLogButton());
  rules.SetLogText("log");
  EXPECT_TRUE(rules.ShowsLogButton());
  const auto& columns = CMatchConflictsRules::Columns();
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_STREQ(columns[3].title, "Risultato");
  EXPECT_EQ(columns[4].width, 145);
}

// ---- Enabling and the copy name ----

TEST(HubUiCommandRules, WhoMayRunTheLiveScoreCommands) {
  // `sync` is the answer expected when `IsLiveScoreAllowed` is called with false, `download` the
  // one when it is called with true.
  struct Case {
    bool hub;
    uint32_t options;
    bool sync, download;
  };
  for (const Case& c :
       {Case{true, 0, false, false}, Case{true, 1, true, true}, Case{true, 3, false, true},
        Case{true, 5, true, true}, Case{true, 2, false, false}, Case{false, 1, false, false}}) {
    // The options are not passed to the rule, which reads them from the shared word, so the word
    // must be set before the two calls. Word 3 stops the synchronisation but leaves the download;
    // word 5 stops neither.
    SetLiveScoreOptions(c.options);
    EXPECT_EQ(IsLiveScoreAllowed(false, c.hub), c.sync) << c.hub << "/" << c.options;
    EXPECT_EQ(IsLiveScoreAllowed(true, c.hub), c.download) << c.hub << "/" << c.options;
  }
  SetLiveScoreOptions(0);
}

TEST(HubUiCommandRules, CopyNamesOfAReceivedMeeting) {
  // A name ending in "-HUB-" and three digits gets the next number, so 099 gives 100. Otherwise
  // "-HUB-002" is appended: after 999, which has no three-digit successor, when nothing stands
  // before the suffix, or when the suffix holds something other than digits.
  for (const auto& [name, copy] : std::vector<std::pair<std::string, std::string>>{
           {"Torneo", "Torneo-HUB-002.man"},
           {"Torneo-HUB-002", "Torneo-HUB-003.man"},
           {"Torneo-HUB-099", "Torneo-HUB-100.man"},
           {"Torneo-HUB-999", "Torneo-HUB-999-HUB-002.man"},
           {"-HUB-005", "-HUB-005-HUB-002.man"},
           {"Torneo-HUB-0x2", "Torneo-HUB-0x2-HUB-002.man"},
           {"", "-HUB-002.man"}}) {
    EXPECT_EQ(MakeHubCopyName(name), copy) << name;
  }
}

// ---- The commands over a fake operation ----

class HubUiFakeRunner : public CHubOperationRunner {
 public:
  // Keeps the requests in the order they came, so a test can check both what was asked for and
  // that nothing ran.
  std::vector<CHubRunRequest> requests;
  CHubRunResult result;
  // Answers at once: `after` is called before `Run` returns, so a command's effects can be checked
  // as soon as the command itself returns.
  void Run(const CHubRunRequest& request,
           const std::function<void(const CHubRunResult&)>& after) override {
    requests.push_back(request);
    // Works on a copy, so what a test prepared in `result` serves several runs. The operation, the
    // upload switch and the quiet flag are taken from the request, as the outcome has to describe
    // the run that was asked for.
    CHubRunResult r = result;
    r.outcome.operation = request.operation;
    r.outcome.uploadsDisabled = request.uploadsDisabled;
    r.outcome.suppressSuccess = request.quiet;
    after(r);
  }
};

// Runs the commands on a document in the test's folder, with the fake runner in place of the hub
// and a callback in place of the confirmation dialog. The runner's results and the options word
// are set before a command is called.
class HubUiCommandsTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    // The path gives both the folder and the name of the offered copy: from "Torneo.man" comes
    // "Torneo-HUB-002.man" beside it.
    doc_->SetPathName(Path("Torneo.man"));
    WriteConfig("segreto");
    runner_.result.outcome.result = 1;
    runner_.result.outcome.logPath = "/d/log/cosync.log";
    runner_.result.downloadPath = Path("downloadfile.man");
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so its
    // content is complete before a command copies it.
    std::ofstream(runner_.result.downloadPath, std::ios::binary) << "QORN_MG ricevuta";
    SetLiveScoreOptions(kLiveScoreOn);
  }
  void TearDown() override {
    SetLiveScoreOptions(0);
    // The document was built on the fixture's shell, so it goes before the base class takes its
    // own things down.
    doc_.reset();
    QornDocTest::TearDown();
  }
  // Writes the settings file that the commands are pointed to. Calling it again in a test replaces
  // the secret for the commands that follow.
  void WriteConfig(const std::string& secret) {
    CUpdateAgent agent;
    agent.Settings().serverAddress = "risultati.example";
    agent.Settings().enableHub = 1;
    agent.Settings().sharedSecret = secret;
    ASSERT_EQ(agent.WriteConfig(Path("updates.cfg")), 1);
  }
  // `pin` is what the confirmation returns, with no value meaning cancelled, and `hub` is the
  // program's own switch for the hub. The callback holds its own copy of `pin`, since it runs
  // after this function has returned.
  CLiveScoreCommands Commands(std::optional<std::string> pin = std::nullopt, bool hub = true) {
    return CLiveScoreCommands(
        *doc_, hub, runner_,
        [this, pin](const std::string& message) {
          // Recording the message lets a test tell "not asked" from "asked and cancelled", which
          // would both leave the runner without a request.
          confirmations_.push_back(message);
          return pin;
        },
        Path("updates.cfg"));
  }
  void ExpectQuestion(const char* text, Answer answer) {
    prompter_.ExpectMessage(text, MessageKind::Question, MessageButtons::YesNo, answer);
  }

  std::unique_ptr<CQornDoc> doc_;
  HubUiFakeRunner runner_;
  std::vector<std::string> confirmations_;
};

TEST_F(HubUiCommandsTest, RefusedWithoutLiveScoreOrWithoutASecret) {
  // The meeting's live score off, the hub switch off, the synchronisation options disabled.
  for (int id :
       {kCmdLiveScoreAutoSync, kCmdLiveScoreSyncCompetition, kCmdLiveScoreUpload,
        kCmdLiveScoreDownload, kCmdSyncTestUpload, kCmdSyncTestDownload, kCmdSyncTestMerge}) {
    SCOPED_TRACE(id);
    SetLiveScoreOptions(0);
    prompter_.ExpectMessage(kLiveScoreOffText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(Commands().RunCommand(id));
    SetLiveScoreOptions(kLiveScoreOn);
    prompter_.ExpectMessage(kLiveScoreOffText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    // Now the meeting's live score is on and the hub switch is off. Either one being off is enough
    // to refuse the command with the same message.
    EXPECT_FALSE(Commands(std::nullopt, false).RunCommand(id));
    EXPECT_FALSE(Commands(std::nullopt, false).IsCommandEnabled(id));
  }
  SetLiveScoreOptions(kLiveScoreOn | kLiveScoreNoSyncOptions);
  // With the synchronisation options disabled the download stays available while the upload is
  // refused, both in the enabling and when the command is called directly.
  EXPECT_TRUE(Commands().IsCommandEnabled(kCmdLiveScoreDownload));
  EXPECT_FALSE(Commands().IsCommandEnabled(kCmdLiveScoreUpload));
  prompter_.ExpectMessage(kLiveScoreOffText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(Commands().OnUpload());

  // No secret configured: nothing is asked and nothing connects.
  SetLiveScoreOptions(kLiveScoreOn);
  WriteConfig("");
  prompter_.ExpectMessage(kHubNoSecretText, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  // The one prompt expected is the warning about the secret, so the check has to come before the
  // command's own question.
  EXPECT_FALSE(Commands().OnAutoSync());
  prompter_.Verify();
  EXPECT_TRUE(runner_.requests.empty());
  EXPECT_TRUE(confirmations_.empty());
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(HubUiCommandsTest, AutomaticSynchronisationOffersTheReceivedMeeting) {
  ExpectQuestion(kAutoSyncQuestion, Answer::No);
  EXPECT_FALSE(Commands().OnAutoSync());
  EXPECT_TRUE(runner_.requests.empty());

  // Received: saved as a copy beside the document, then loaded on Yes.
  ExpectQuestion(kAutoSyncQuestion, Answer::Yes);
  prompter_.ExpectSaveFile(kHubCopyFilter, Path("Torneo-HUB-002.man"))
      .WithInitialName("Torneo-HUB-002.man")
      .WithDefaultExtension("man");
  ExpectQuestion(kLoadHubCopyQuestion, Answer::Yes);
  // The commands object is kept in a variable because the path to open is read from it after the
  // command has returned.
  CLiveScoreCommands commands = Commands();
  // The answer is false although the run succeeded: the received meeting went to a separate file
  // and this document did not change. `OnSyncCompetition`, which does change it, answers true.
  EXPECT_FALSE(commands.OnAutoSync());
  ASSERT_EQ(runner_.requests.size(), 1u);
  EXPECT_EQ(runner_.requests[0].operation, 4);
  EXPECT_EQ(commands.PathToOpen(), Path("Torneo-HUB-002.man"));
  EXPECT_EQ(ReadText(Path("Torneo-HUB-002.man")), "QORN_MG ricevuta");

  // The download: the copy cancelled; then a failure shows the outcome instead.
  ExpectQuestion(kAutoSyncQuestion, Answer::Yes);
  // No path means the save dialog was cancelled. The download has already run by then, so its
  // request is recorded, but there is nothing to open.
  prompter_.ExpectSaveFile(kHubCopyFilter, std::nullopt);
  CLiveScoreCommands download = Commands();
  EXPECT_FALSE(download.OnDownload());
  EXPECT_EQ(runner_.requests.back().operation, 3);
  EXPECT_TRUE(download.PathToOpen().empty());
  // With a failed result no save dialog is expected: the downloaded file is not offered, even
  // though it still exists on disk.
  runner_.result.outcome.result = -3;
  runner_.result.outcome.errorText = "Autenticazione fallita";
  ExpectQuestion(kAutoSyncQuestion, Answer::Yes);
  prompter_.ExpectMessage(
      "Operazione fallita, codice errore: -3.\nMotivo: Autenticazione fallita.\n\n"
      "Visualizzare il file di log?",
      MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_FALSE(Commands().OnDownload());
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(HubUiCommandsTest, ACopyThatCannotBeWrittenIsReported) {
  // A file stands where the copy's folder should be.
  std::ofstream(Path("occupato")) << "x";
  prompter_.ExpectSaveFile(kHubCopyFilter, Path("occupato/copia.man"));
  // "occupato" is a regular file used as a folder in the path, so the system reports `ENOTDIR`,
  // and that number must reach the message.
  prompter_.ExpectMessage(StringFormat(kHubCopyFailedFormat, ENOTDIR), MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  std::string open;
  // The failure is returned as -1 and `open` stays empty, so the caller has no path to load.
  EXPECT_EQ(OfferDownloadedMeeting(*doc_, runner_.result.downloadPath, &open), -1);
  EXPECT_TRUE(open.empty());
}

TEST_F(HubUiCommandsTest, CompetitionSynchronisationReportsConflictsAndMarksTheDocument) {
  ExpectQuestion(kSyncCompetitionQuestion, Answer::No);
  EXPECT_FALSE(Commands().OnSyncCompetition());
  EXPECT_TRUE(runner_.requests.empty());

  SetLiveScoreOptions(kLiveScoreOn | kLiveScoreNoUpload);
  runner_.result.conflicts = 3;
  ExpectQuestion(kSyncCompetitionQuestion, Answer::Yes);
  prompter_.ExpectMessage("Non è stato possibile aggiornare il risultato di 3 incontri",
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  // The run asks for a quiet success, but this message appears all the same because the upload was
  // skipped. It comes after the one about the conflicts.
  prompter_.ExpectMessage(kHubDoneWithoutUploadText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(Commands().OnSyncCompetition());
  ASSERT_EQ(runner_.requests.size(), 1u);
  EXPECT_EQ(runner_.requests[0].operation, 5);
  EXPECT_TRUE(runner_.requests[0].uploadsDisabled);
  EXPECT_TRUE(runner_.requests[0].quiet);
  // Conflicts do not undo the synchronisation: the other results may have changed, so the document
  // is marked and its views are told with the hint checked below.
  EXPECT_TRUE(doc_->IsModified());
  ASSERT_FALSE(shell_.updates.empty());
  EXPECT_EQ(shell_.updates.back(), kHintLiveScoreSynced);

  // Uploads allowed and no conflict: the quiet success says nothing.
  SetLiveScoreOptions(kLiveScoreOn);
  runner_.result.conflicts = 0;
  ExpectQuestion(kSyncCompetitionQuestion, Answer::Yes);
  EXPECT_TRUE(Commands().OnSyncCompetition());
  EXPECT_FALSE(runner_.requests.back().uploadsDisabled);
}

// The versions the session refused because the two computers disagree are told with the matches
// they concern, in the conflicts panel's words, before the outcome.
TEST_F(HubUiCommandsTest, CompetitionSynchronisationNamesTheMatchesOfItsConflicts) {
  runner_.result.conflicts = 2;
  // The rows have the five columns of the conflicts panel. The message uses the first four;
  // without rows, as in the test above, it stops after the count.
  runner_.result.conflictRows = {{"60", "Gallo Marco", "Palmieri Luca", "3-0", ""},
                                 {"9", "Bruno Anna", "Marini Sara", "1-3", ""}};
  ExpectQuestion(kSyncCompetitionQuestion, Answer::Yes);
  prompter_.ExpectMessage(
      "Non è stato possibile aggiornare il risultato di 2 incontri\n\n"
      "Partite/incontri non sincronizzati:\n"
      "ID 60: Gallo Marco - Palmieri Luca, Risultato: 3-0\n"
      "ID 9: Bruno Anna - Marini Sara, Risultato: 1-3",
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(Commands().OnSyncCompetition());
}

TEST_F(HubUiCommandsTest, UploadAsksForConfirmationAndPassesThePin) {
  // The confirmation returns no PIN, which counts as cancelled, so the runner must not be reached.
  EXPECT_FALSE(Commands(std::nullopt).OnUpload());
  EXPECT_TRUE(runner_.requests.empty());
  ASSERT_EQ(confirmations_.size(), 1u);
  EXPECT_EQ(confirmations_[0], kUploadWarningText);
  // The text holds the accented letter as the single byte E0, not as the two bytes of UTF-8. The
  // blank after the escape also ends it, since a hex escape takes in every hex digit that follows.
  EXPECT_NE(confirmations_[0].find("andr\xE0 a sostituire completamente"), std::string::npos);

  prompter_.ExpectMessage(kHubDoneText, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(Commands(std::string("0042")).OnUpload());
  ASSERT_EQ(runner_.requests.size(), 1u);
  EXPECT_EQ(runner_.requests[0].operation, 1);
  EXPECT_EQ(runner_.requests[0].pin, "0042");

  // The developer's tests run without questions.
  for (int id : {kCmdSyncTestUpload, kCmdSyncTestDownload, kCmdSyncTestMerge}) {
    prompter_.ExpectMessage(kHubDoneText, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
    // `Commands()` has no PIN to give here, so a confirmation, if one were asked, would cancel the
    // run and the count of requests below would fall short.
    EXPECT_FALSE(Commands().RunCommand(id));
  }
  ASSERT_EQ(runner_.requests.size(), 4u);
  EXPECT_EQ(runner_.requests[1].operation, 1);
  EXPECT_EQ(runner_.requests[1].pin, "");
  EXPECT_EQ(runner_.requests[2].operation, 3);
  EXPECT_EQ(runner_.requests[3].operation, 2);
}

// While the meeting is untrusted, each command that sends it asks first, "No" by default: "No"
// runs nothing; "Si'" goes on to the command's own questions. The download sends nothing, nor does
// the competition's synchronisation with its uploads off: neither asks.
TEST_F(HubUiCommandsTest, AnUntrustedMeetingIsSentOnlyWhenThePersonSaysSo) {
  doc_->SetUntrusted(true);
  // The buttons are counted from 0, so default button 1 is "No", the second of the two.
  auto expectUntrusted = [this](Answer answer) {
    prompter_
        .ExpectMessage(kUntrustedMeetingLeavesQuestion, MessageKind::Warning, MessageButtons::YesNo,
                       answer)
        .WithDefaultButton(1);
  };
  for (int id : {kCmdLiveScoreAutoSync, kCmdLiveScoreSyncCompetition, kCmdLiveScoreUpload,
                 kCmdSyncTestUpload, kCmdSyncTestMerge}) {
    SCOPED_TRACE(id);
    expectUntrusted(Answer::No);
    // A PIN is supplied, so a missing confirmation cannot be what stops the upload; the "No" to
    // the question has to do it.
    EXPECT_FALSE(Commands(std::string("0042")).RunCommand(id));
    prompter_.Verify();
  }
  EXPECT_TRUE(runner_.requests.empty());
  EXPECT_TRUE(confirmations_.empty());
  EXPECT_FALSE(doc_->IsModified());

  expectUntrusted(Answer::Yes);
  prompter_.ExpectMessage(kHubDoneText, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  // The order is the untrusted question, then the upload confirmation, then the run and its
  // message. The first "Yes" does not replace the confirmation, which is still recorded once.
  EXPECT_FALSE(Commands(std::string("0042")).OnUpload());
  EXPECT_EQ(confirmations_.size(), 1u);
  ASSERT_EQ(runner_.requests.size(), 1u);
  EXPECT_EQ(runner_.requests[0].operation, 1);

  // The download's own question is the first prompt expected, so a question about the untrusted
  // meeting would break the script here.
  ExpectQuestion(kAutoSyncQuestion, Answer::No);
  EXPECT_FALSE(Commands().OnDownload());
  // Switching the uploads off takes this command out of those that send the meeting, although the
  // same command asked in the loop above.
  SetLiveScoreOptions(kLiveScoreOn | kLiveScoreNoUpload);
  ExpectQuestion(kSyncCompetitionQuestion, Answer::No);
  EXPECT_FALSE(Commands().OnSyncCompetition());
  prompter_.Verify();
  EXPECT_EQ(runner_.requests.size(), 1u);
}

}  // namespace
}  // namespace qorn
