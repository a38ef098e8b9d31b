/*
 * Drives CStartup against fakes: Begin takes the instance lock or hands a document over, Run makes
 * the folders, opens the log, runs the self-tests and takes the window steps, and Exit reports
 * leaks and deals with a downloaded installer. FakeServices gives scripted answers and counts
 * calls, FakeHost lists the window steps in order, and ScriptedPrompter holds the expected
 * messages, which have to be queued before the step that shows them. InstallerTest starts from a
 * start-up that has already run, so its tests begin at Exit. Some tests use the real lock,
 * channel, agent or self-tests instead of the fakes.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/sha.h"
#include "network/installer.h"
#include "network/update_run.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/profile.h"
#include "shell/main_window_test_util.h"
#include "startup_test_util.h"
#include "support/not_a_file.h"
#include "support/scripted_prompter.h"
#include "support/test_keys.h"
#include "support/wait.h"

namespace qorn {
namespace {

using test::ReadTextFile;
using test::WriteTextFile;

// A fixed day number handed out by FakeServices::Today, so that a reminder shown two days ago is
// simply kToday - 2 = 2459998 and the result does not depend on the date of the run.
constexpr int kToday = 2460000;

// Records each read, write and clear in a list owned by someone else. The calls pointer starts
// null and those three methods use it unchecked, so it must be set before the agent is used;
// MakeConnectionAgent below does so.
class FakeAgent : public CConnectionSettingsAgent {
 public:
  int readResult = 1;
  int writeResult = 1;
  bool hub = false;
  bool rewrite = false;
  std::vector<std::string>* calls = nullptr;

  int ReadConfig(const std::string& path) override {
    calls->push_back("read " + path);
    return readResult;
  }
  int WriteConfig(const std::string& path) override {
    calls->push_back("write " + path);
    // The file's text changes only when the write is reported as successful, so a test can tell
    // from "old" or "new" whether a rewrite took place.
    if (writeResult >= 1) WriteTextFile(path, "new");
    return writeResult;
  }
  bool HubConnectionEnabled() const override { return hub; }
  bool NeedsRewrite() const override { return rewrite; }
  void ClearRewrite() override {
    calls->push_back("clear");
    rewrite = false;
  }
};

// Stands in for the platform. Plain fields are the answers a test sets before the step that asks
// for them; counters and lists show afterwards what was called and with what. DataFolder and
// CreateProgramDataFolders fall back to the real base class while their optional is empty, so by
// default real folders are made on disk.
class FakeServices : public CStartupServices {
 public:
  InstanceLock::Result lockResult = InstanceLock::Result::Acquired;
  int seeded = 0;
  int debugLevel = 0;
  std::optional<std::string> dataFolder;  // nothing: the platform's
  std::optional<int> dataFoldersResult;   // nothing: the real folders are made
  int openLogResult = 1;
  std::vector<std::pair<std::string, int>> logsOpened;
  int logsClosed = 0;
  int today = kToday;
  std::optional<FakeAgent> agent;
  std::vector<std::string> agentCalls;
  int daysSinceDbUpdate = -1;
  int livePlayers = 0;
  int cataloguesReleased = 0;

  InstanceLock::Result AcquireInstanceLock() override { return lockResult; }
  HandOverAnswer HandOverDocument(const std::string& path) override {
    handedOver.push_back(path);
    return handOverAnswer;
  }
  InstanceLock::Result AcquireInstanceLockWhenReleased() override {
    ++lockWaits;
    return lockAfterWait;
  }
  std::vector<std::string> handedOver;
  HandOverAnswer handOverAnswer = HandOverAnswer::kTaken;
  int lockWaits = 0;
  InstanceLock::Result lockAfterWait = InstanceLock::Result::Acquired;
  void SeedRandom() override { ++seeded; }
  int ReadDebugLevel() override { return debugLevel; }
  std::string DataFolder() override {
    return dataFolder ? *dataFolder : CStartupServices::DataFolder();
  }
  int CreateProgramDataFolders(const std::string& data, const std::string& install) override {
    return dataFoldersResult ? *dataFoldersResult
                             : CStartupServices::CreateProgramDataFolders(data, install);
  }
  int OpenDebugLog(const std::string& path, int level) override {
    logsOpened.emplace_back(path, level);
    return openLogResult;
  }
  void CloseDebugLog() override { ++logsClosed; }
  int Today() override { return today; }
  std::unique_ptr<CConnectionSettingsAgent> MakeConnectionAgent() override {
    if (!agent) return nullptr;
    // The start-up gets its own copy of the scripted agent, made anew on each call. Changes it
    // makes, such as ClearRewrite, do not come back to the agent field; the calls do, because the
    // copy writes into agentCalls, which outlives it.
    auto made = std::make_unique<FakeAgent>(*agent);
    made->calls = &agentCalls;
    return made;
  }
  int DaysSinceDbUpdate() override { return daysSinceDbUpdate; }
  int LivePlayerCount() override { return livePlayers; }
  void ReleaseCatalogues() override { ++cataloguesReleased; }
};

// Notes each window step by a short name and returns the scripted result. The order of the list is
// what the tests compare, so a new step in the start-up shows up as a difference here.
class FakeHost : public CStartupHost {
 public:
  int splashResult = 1;
  bool mainWindowResult = true;
  std::vector<std::string> calls;

  int ShowSplash() override {
    calls.push_back("splash");
    return splashResult;
  }
  void CloseSplash() override { calls.push_back("close splash"); }
  bool CreateMainWindow() override {
    calls.push_back("main window");
    // Spoken after "main window" is noted and before the result is returned, so the message falls
    // in the middle of making the window, while a splash would still be up.
    if (!mainWindowMessage.empty()) Say(mainWindowMessage, MessageKind::Error);
    return mainWindowResult;
  }
  // Told while the main window is made (a player database that cannot be read), when not empty.
  std::string mainWindowMessage;
  void ShowMainWindow() override { calls.push_back("show"); }
  void OpenStartDocument() override { calls.push_back("open document"); }
  void ShowTipAtStartup() override { calls.push_back("tip"); }
  void Yield() override { calls.push_back("yield"); }
};

class StartupTest : public test::StartupFolderTest {
 protected:
  // The hub switch is a global that LoadConnectionSettings changes. It is turned off both before
  // and after each test, so no test sees the value another one left.
  void SetUp() override {
    StartupFolderTest::SetUp();
    SetHubConnectionEnabled(false);
  }
  void TearDown() override {
    SetHubConnectionEnabled(false);
    StartupFolderTest::TearDown();
  }

  // A start-up whose self-tests only record that they ran (failing the one named).
  std::unique_ptr<CStartup> MakeStartup(const std::string& failing = {},
                                        const std::string& failText = {}) {
    auto startup = std::make_unique<CStartup>(services_, UserProfile(), prompter_);
    std::vector<CSelfTest> tests;
    for (const char* name : {"round robin", "categories", "competitions", "day range"}) {
      CSelfTest t;
      t.name = name;
      // The closure runs long after MakeStartup has returned, so the two strings are captured by
      // value, and the name points to a literal. It writes to testsRun_ through this, so the
      // fixture must outlive the start-up. With the default empty failing name no test matches and
      // all four return 1, which is success.
      t.run = [this, name, failing, failText](std::string* text) {
        testsRun_.push_back(name);
        if (failing != name) return 1;
        *text = failText;
        return 0;
      };
      // This test alone has a code and a text prefix of its own; the other three keep the defaults
      // of CSelfTest. The failure test below relies on that difference.
      if (t.name == "competitions") {
        t.failureCode = kStartupGareSelfTest;
        t.textPrefix = kGareSelfTestPrefix;
      }
      tests.push_back(t);
    }
    startup->SetSelfTests(tests);
    return startup;
  }

  std::string DataPath(const std::string& name) const { return Path("data/" + name); }

  FakeServices services_;
  FakeHost host_;
  ScriptedPrompter prompter_;
  std::vector<std::string> testsRun_;
};

// ---- The steps before any window ----

TEST_F(StartupTest, SecondInstanceSaysSoAndEndsBeforeAnythingElse) {
  services_.lockResult = InstanceLock::Result::HeldElsewhere;
  prompter_.ExpectMessage(kSecondInstanceText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  auto startup = MakeStartup();
  EXPECT_EQ(startup->Begin(), StartupOutcome::SecondInstance);
  // The seeding comes after the lock in Begin, so a count of zero shows that the second instance
  // stopped before it.
  EXPECT_EQ(services_.seeded, 0);
}

TEST_F(StartupTest, SecondInstanceWithADocumentHandsItOver) {
  services_.lockResult = InstanceLock::Result::HeldElsewhere;
  auto startup = MakeStartup();
  startup->SetDocumentToHandOver("gara.man");
  // The copy that runs takes it: this one ends without a word.
  EXPECT_EQ(startup->Begin(), StartupOutcome::SecondInstance);
  EXPECT_EQ(services_.handedOver, std::vector<std::string>{"gara.man"});
  // It does not take it: the single-instance message.
  services_.handOverAnswer = HandOverAnswer::kFailed;
  prompter_.ExpectMessage(kSecondInstanceText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  // Begin may be called again on the same object: it asks for the lock afresh and offers the
  // document a second time, which is why the list now holds two entries.
  EXPECT_EQ(startup->Begin(), StartupOutcome::SecondInstance);
  EXPECT_EQ(services_.handedOver.size(), 2u);
  EXPECT_EQ(services_.seeded, 0);
  EXPECT_EQ(services_.lockWaits, 0);
  // The first copy hands nothing over.
  services_.lockResult = InstanceLock::Result::Acquired;
  EXPECT_EQ(startup->Begin(), StartupOutcome::Running);
  EXPECT_EQ(services_.handedOver.size(), 2u);
}

// The copy that runs has begun to close and takes no document: this launch waits for it to end
// and runs itself, with its document; should the lock fail all the same, it says so.
TEST_F(StartupTest, ALaunchWhileTheProgramClosesRunsOnceItHasEnded) {
  services_.lockResult = InstanceLock::Result::HeldElsewhere;
  services_.handOverAnswer = HandOverAnswer::kClosing;
  auto startup = MakeStartup();
  startup->SetDocumentToHandOver("gara.man");
  // kClosing is the answer that leads to a wait for the lock, unlike kTaken and kFailed, which end
  // this launch at once. Once the wait gives the lock, Begin goes on as in a first instance and
  // seeds the generator.
  EXPECT_EQ(startup->Begin(), StartupOutcome::Running);
  EXPECT_EQ(services_.lockWaits, 1);
  EXPECT_EQ(services_.seeded, 1);

  services_.lockAfterWait = InstanceLock::Result::Error;
  prompter_.ExpectMessage(kSecondInstanceText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(startup->Begin(), StartupOutcome::SecondInstance);
  EXPECT_EQ(services_.lockWaits, 2);
}

TEST_F(StartupTest, FirstInstanceSeedsTheRandomGenerator) {
  auto startup = MakeStartup();
  EXPECT_EQ(startup->Begin(), StartupOutcome::Running);
  EXPECT_EQ(services_.seeded, 1);
}

TEST_F(StartupTest, TheRealLockRefusesASecondHolder) {
  // The real lock and channel are put in a folder of the test's own, created before the first
  // Acquire, so that a copy of the program running on the same machine cannot disturb the result.
  env_.Set("XDG_RUNTIME_DIR", Path("runtime"));
  std::filesystem::create_directories(Path("runtime"));
  InstanceLock first;
  ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
  CStartupServices second;
  EXPECT_EQ(second.AcquireInstanceLock(), InstanceLock::Result::HeldElsewhere);
  first.Release();
  // Held by pointer so that the test can destroy it later and so let go of the lock at a chosen
  // moment.
  auto third = std::make_unique<CStartupServices>();
  EXPECT_EQ(third->AcquireInstanceLock(), InstanceLock::Result::Acquired);
  // Nobody listens for documents: none is handed over.
  EXPECT_EQ(second.HandOverDocument(Path("gara.man")), HandOverAnswer::kFailed);

  // A program that is closing says so, and the lock is taken once it has let go.
  CInstanceChannel closing;
  ASSERT_TRUE(closing.Listen([](const std::string&) {}, Path("runtime")));
  closing.SetClosing(true);
  EXPECT_EQ(second.HandOverDocument(Path("gara.man")), HandOverAnswer::kClosing);
  // The lock must be free before the next line, which waits for its release: while this object
  // lived in the same process, the wait could not succeed.
  third.reset();
  EXPECT_EQ(second.AcquireInstanceLockWhenReleased(), InstanceLock::Result::Acquired);
}

// ---- The start-up proper ----

struct RunCase {
  const char* name;
  int suppressSplash;  // -1: missing
  int splashResult;
  bool mainWindow;
  StartupOutcome outcome;
  std::vector<std::string> hostCalls;
  const char* message;  // expected error box, or null
  int storedSuppress;
};

// With the splash on, Run yields between the steps so that the windows can draw. With it
// suppressed there are no yields, yet CloseSplash is still called. A failing splash stops Run
// before the main window and leaves a missing setting unwritten; a failing main window still
// closes the splash, and Run itself adds no message.
TEST_F(StartupTest, RunOrdersTheWindowStepsAndStopsWhereTheyFail) {
  // The document of the command line opens before the tip of the day.
  const std::vector<std::string> full = {"splash", "yield", "main window",  "yield",         "show",
                                         "yield",  "yield", "close splash", "open document", "tip"};
  const std::vector<RunCase> cases = {
      {"splash missing value", -1, 1, true, StartupOutcome::Running, full, nullptr, 0},
      {"splash on", 0, 1, true, StartupOutcome::Running, full, nullptr, 0},
      {"splash suppressed",
       1,
       1,
       true,
       StartupOutcome::Running,
       {"main window", "show", "close splash", "open document", "tip"},
       nullptr,
       1},
      {"splash window fails",
       -1,
       0,
       true,
       StartupOutcome::Failed,
       {"splash"},
       kSplashCreateText,
       -1},
      {"splash memory fails",
       0,
       -1,
       true,
       StartupOutcome::Failed,
       {"splash"},
       kSplashMemoryText,
       0},
      {"main window fails",
       0,
       1,
       false,
       StartupOutcome::Failed,
       {"splash", "yield", "main window", "close splash"},
       nullptr,
       0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a settings file; otherwise the 0 stored by the first case would
    // turn the "missing" cases after it into "splash on".
    std::filesystem::remove(Path("config/QORN.ini"));
    if (c.suppressSplash >= 0)
      WriteProfileInt("Settings", "SuppressSplashScreen", c.suppressSplash);
    host_.calls.clear();
    host_.splashResult = c.splashResult;
    host_.mainWindowResult = c.mainWindow;
    if (c.message)
      prompter_.ExpectMessage(c.message, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
    auto startup = MakeStartup();
    EXPECT_EQ(startup->Run(host_), c.outcome);
    EXPECT_EQ(host_.calls, c.hostCalls);
    prompter_.Verify();
    // A missing setting ends as 0 once the splash has been shown. The fallback of -7 in the second
    // check is a value no case expects, so an absent setting cannot pass for a stored one.
    if (c.storedSuppress < 0)
      EXPECT_FALSE(UserProfile().HasValue("Settings", "SuppressSplashScreen"));
    else
      EXPECT_EQ(GetProfileInt("Settings", "SuppressSplashScreen", -7), c.storedSuppress);
  }
}

// Passes every prompt on, noting it among the host's calls: what the person sees, in its order
// with the splash.
class NotingPrompter : public Prompter {
 public:
  NotingPrompter(Prompter& next, std::vector<std::string>& calls) : next_(next), calls_(calls) {}
  Answer ShowMessage(const MessageRequest& request) override {
    calls_.push_back("message");
    return next_.ShowMessage(request);
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    return next_.ShowFileDialog(request);
  }
  std::optional<std::string> PromptText(const TextPromptRequest& request) override {
    return next_.PromptText(request);
  }

 private:
  Prompter& next_;
  std::vector<std::string>& calls_;
};

// A message of the start, whoever shows it, opens after the splash has closed: a settings file
// that cannot be saved (too big, a FIFO or a link to one, which nothing waits for) or a failure
// while the main window is made. The start goes on with the defaults.
TEST_F(StartupTest, TheSplashClosesBeforeAnyMessageOfTheStart) {
  NotingPrompter noting(prompter_, host_.calls);
  // The messages tested here come from code that speaks through the current prompter as well as
  // from CStartup, so the noting one is installed globally. It is a local of the test and must be
  // taken out again before the test ends.
  SetCurrentPrompter(&noting);
  const std::string settings = Path("config/QORN.ini");
  const std::string fifo = Path("coda");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string message;
    std::vector<std::string> calls;
  };
  // The settings are saved after the first yield, so a failure there closes the splash before the
  // main window is made. The yields that follow in the normal run are then gone, and the usual
  // "close splash" still comes later, which makes two in the list.
  const std::vector<std::string> atSave = {"splash",       "yield",         "close splash",
                                           "message",      "main window",   "show",
                                           "close splash", "open document", "tip"};
  const std::vector<Case> cases = {
      {"too big",
       [&] {
         // The filler alone is as long as the limit, so the section header and the setting in
         // front of it push the file past the limit, and the save fails with EFBIG.
         WriteTextFile(settings, "[Settings]\nSuppressSplashScreen=0\n" +
                                     std::string(kMaxProfileFileSize, ';'));
       },
       ProfileWriteFailedText(settings, settings + ": " + SystemErrorText(EFBIG)), atSave},
      {"fifo", [&] { ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0); },
       ProfileWriteFailedText(settings, settings + ": " + kNamedFifoText), atSave},
      {"link to a fifo", [&] { ASSERT_EQ(symlink(fifo.c_str(), settings.c_str()), 0); },
       ProfileWriteFailedText(settings, settings + ": " + kNamedFifoText), atSave},
      {"main window",
       [&] { host_.mainWindowMessage = "Errore nel caricamento del database"; },
       "Errore nel caricamento del database",
       {"splash", "yield", "main window", "close splash", "message", "show", "close splash",
        "open document", "tip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset drops the global state between cases, so the prompter and both folder overrides
    // are set again before the run uses them.
    ResetPlatformGlobals();
    SetCurrentPrompter(&noting);
    SetInstallFolderOverride(Path("install"));
    SetSystemConfigFolderOverride(Path("etc"));
    std::filesystem::create_directories(Path("config"));
    std::filesystem::remove(settings);
    host_.calls.clear();
    host_.mainWindowMessage.clear();
    // Must follow the removal above, since mkfifo and symlink fail when the path exists. Removing
    // a link takes the link itself away, not the FIFO it points to, so "coda" stays for the next
    // case.
    c.make();
    prompter_.ExpectMessage(
        c.message, c.name == std::string("main window") ? MessageKind::Error : MessageKind::Warning,
        MessageButtons::Ok, Answer::Ok);
    auto startup = MakeStartup();
    // Opening a FIFO whose other end nobody holds can block for good. The watchdog is set on the
    // pipe the run could hang on: the settings path itself in the "fifo" case, "coda" in the
    // others.
    test::FifoWatchdog watchdog(c.name == std::string("fifo") ? settings : fifo);
    EXPECT_EQ(startup->Run(host_), StartupOutcome::Running);
    EXPECT_TRUE(watchdog.Returned());
    EXPECT_EQ(host_.calls, c.calls);
    prompter_.Verify();
    // The splash's prompter is gone with the splash.
    EXPECT_EQ(&CurrentPrompter(), &noting);
  }
  // The noting prompter is about to go out of scope, so the global pointer to it is dropped first.
  ResetCurrentPrompter();
}

TEST_F(StartupTest, RunMakesTheDataAndLogFoldersAndCopiesTheShippedFiles) {
  WriteTextFile(Path("install/data/ldatabase.tdb"), "database");
  WriteTextFile(Path("install/updates/updates.cfg"), "config");
  // This copy is in place before the start, with a text that differs from the shipped one, so the
  // check below can tell a kept file from a replaced one.
  WriteTextFile(DataPath("updates/updates.cfg"), "mine");
  WriteProfileInt("Settings", "SuppressSplashScreen", 1);
  auto startup = MakeStartup();
  EXPECT_EQ(startup->Run(host_), StartupOutcome::Running);
  EXPECT_TRUE(std::filesystem::is_directory(DataPath("log")));
  EXPECT_TRUE(std::filesystem::is_directory(DataPath("data")));
  EXPECT_EQ(ReadTextFile(DataPath("data/ldatabase.tdb")), "database");
  EXPECT_EQ(ReadTextFile(DataPath("updates/updates.cfg")), "mine");        // never replaced
  EXPECT_FALSE(std::filesystem::exists(DataPath("updates/updates.log")));  // not shipped
  EXPECT_EQ(startup->GetDataFolder(), Path("data"));
  EXPECT_EQ(startup->ErrorCode(), kStartupOk);
}

TEST_F(StartupTest, ALogFolderThatCannotBeMadeEndsTheProgramAtOnce) {
  // A plain file takes the name, so the directory cannot be created.
  WriteTextFile(DataPath("log"), "a file where the folder should be");
  prompter_.ExpectMessage(kLogFolderText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  auto startup = MakeStartup();
  EXPECT_EQ(startup->Run(host_), StartupOutcome::Aborted);
  // The log folder is made before the splash, so the host has not been called at all.
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(StartupTest, AMissingDataFolderNeverMakesALogFolderWhereTheProgramRuns) {
  // With an empty data folder, a path built from it would be relative, and "log" would appear in
  // the working directory. The person gets the log folder message, while the error code names the
  // broken installation.
  services_.dataFolder = "";
  prompter_.ExpectMessage(kLogFolderText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  auto startup = MakeStartup();
  EXPECT_EQ(startup->Run(host_), StartupOutcome::Aborted);
  EXPECT_FALSE(std::filesystem::exists("log"));
  EXPECT_EQ(startup->ErrorCode(), kStartupInstallBroken);
}

TEST_F(StartupTest, TheDebugLogOpensOnlyAboveLevelZeroAndItsFailureIsNotFatal) {
  struct Case {
    int level;
    int openResult;
    bool opened;
    bool message;
  };
  // In order: level, result of opening, whether opening is tried, whether a message is shown. In
  // the last case the log counts as opened because the attempt is recorded, even though it returns
  // -1; the program still runs.
  for (const Case& c : {Case{-1, 1, false, false}, Case{0, 1, false, false},
                        Case{3, 1, true, false}, Case{2, -1, true, true}}) {
    SCOPED_TRACE(c.level);
    WriteProfileInt("Settings", "SuppressSplashScreen", 1);
    services_.debugLevel = c.level;
    services_.openLogResult = c.openResult;
    services_.logsOpened.clear();
    services_.logsClosed = 0;
    if (c.message)
      prompter_.ExpectMessage(kLogFileText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    auto startup = MakeStartup();
    EXPECT_EQ(startup->Run(host_), StartupOutcome::Running);
    prompter_.Verify();
    ASSERT_EQ(services_.logsOpened.size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(services_.logsOpened[0].first, DataPath("log/qorn_debug.log"));
      EXPECT_EQ(services_.logsOpened[0].second, c.level);
    }
    // The level is kept as read, also when it is -1 or when the log could not be opened.
    EXPECT_EQ(startup->DebugLevel(), c.level);
    startup->Exit();
    // Only a log that was opened is closed.
    EXPECT_EQ(services_.logsClosed, c.opened && !c.message ? 1 : 0);
  }
}

TEST_F(StartupTest, TheFirstFailingSelfTestStopsTheChainAndEndsTheProgramWithItsMessage) {
  struct Case {
    const char* failing;
    std::vector<std::string> ran;
    std::string message;
    int code;
  };
  const std::vector<Case> cases = {
      {"round robin", {"round robin"}, kSelfTestFailedText, kStartupSelfTestFailed},
      {"categories", {"round robin", "categories"}, kSelfTestFailedText, kStartupSelfTestFailed},
      {"competitions",
       {"round robin", "categories", "competitions"},
       std::string(kGareSelfTestPrefix) + "tipo gara 12 non valido",
       kStartupGareSelfTest},
      {"day range",
       {"round robin", "categories", "competitions", "day range"},
       kSelfTestFailedText,
       kStartupSelfTestFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    WriteProfileInt("Settings", "SuppressSplashScreen", 0);
    testsRun_.clear();
    host_.calls.clear();
    prompter_.ExpectMessage(c.message, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
    // All cases hand in the same failure text, but it reaches the person only for "competitions",
    // whose prefix is put before it. The others show the general text and drop the detail.
    auto startup = MakeStartup(c.failing, "tipo gara 12 non valido");
    EXPECT_EQ(startup->Run(host_), StartupOutcome::Aborted);
    prompter_.Verify();
    EXPECT_EQ(testsRun_, c.ran);
    EXPECT_EQ(startup->ErrorCode(), c.code);
    // The splash is closed before the message; nothing after it runs.
    ASSERT_FALSE(host_.calls.empty());
    EXPECT_EQ(host_.calls.back(), "close splash");
  }
}

TEST_F(StartupTest, UnusableSharedFolderIsReportedAfterTheSelfTests) {
  WriteProfileInt("Settings", "SuppressSplashScreen", 1);
  // A negative result from making the folders is kept until later: the four self-tests still run,
  // and only then does the message end the start.
  services_.dataFoldersResult = -3;
  prompter_.ExpectMessage(kSharedFolderText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  auto startup = MakeStartup();
  EXPECT_EQ(startup->Run(host_), StartupOutcome::Aborted);
  EXPECT_EQ(testsRun_.size(), 4u);
  EXPECT_EQ(startup->ErrorCode(), kStartupSharedFolder);
}

TEST_F(StartupTest, AMissingInstallationIsReportedAsABrokenInstallation) {
  WriteProfileInt("Settings", "SuppressSplashScreen", 1);
  SetInstallFolderOverride(Path("no-such-install"));
  env_.Set("QORN_DATA_HOME", Path("data"));
  // A services object of its own, because InstallFolder has no scripted field in FakeServices. The
  // data folder is given through the environment, so the installation is the one thing missing,
  // and the empty list of self-tests keeps them out of the result.
  struct NoInstall : FakeServices {
    std::string InstallFolder() override { return {}; }
  } services;
  CStartup startup(services, UserProfile(), prompter_);
  startup.SetSelfTests({});
  prompter_.ExpectMessage(kInstallBrokenText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(startup.Run(host_), StartupOutcome::Aborted);
  EXPECT_EQ(startup.ErrorCode(), kStartupInstallBroken);
}

TEST_F(StartupTest, TheErrorCodeKeepsTheFirstError) {
  WriteProfileInt("Settings", "SuppressSplashScreen", 1);
  // Two things go wrong: the folders give -2, and the round robin test would report its own
  // failure. The folder error is recorded first, so its code stays and its message is the one
  // shown.
  services_.dataFoldersResult = -2;
  prompter_.ExpectMessage(kSharedFolderText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  auto startup = MakeStartup("round robin");
  EXPECT_EQ(startup->Run(host_), StartupOutcome::Aborted);
  EXPECT_EQ(startup->ErrorCode(), kStartupSharedFolder);
}

TEST_F(StartupTest, TheProgramsOwnSelfTestsPass) {
  const std::vector<CSelfTest> tests = StandardSelfTests();
  std::vector<std::string> names;
  for (const CSelfTest& t : tests) names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string>{"round robin", "categories", "competitions",
                                             "day range", "score tables"}));
  // No SetSelfTests call here, so the start-up runs its standard set rather than the recording
  // ones of MakeStartup.
  CStartup startup(services_, UserProfile(), prompter_);
  EXPECT_EQ(startup.RunSelfTests(), 1);
  EXPECT_EQ(startup.ErrorCode(), kStartupOk);
  EXPECT_EQ(tests[2].failureCode, kStartupGareSelfTest);
  EXPECT_EQ(tests[2].textPrefix, kGareSelfTestPrefix);
}

// ---- The reminders ----

TEST_F(StartupTest, TheDatabaseAgeReminderComesAfterSixDaysAtMostEveryTwoDays) {
  // Both limits are tested on either side: 6 days is silent and 7 warns; a warning 1 day ago holds
  // the next one back and one 2 days ago does not. An age of -1 means unknown and stays silent.
  struct Case {
    const char* name;
    int days;
    std::optional<int> lastWarning;  // days before today
    bool warned;
  };
  const std::vector<Case> cases = {
      {"six days", 6, std::nullopt, false},
      {"unknown age", -1, std::nullopt, false},
      {"seven days, never warned", 7, std::nullopt, true},
      {"seven days, warned yesterday", 7, 1, false},
      {"seven days, warned today", 7, 0, false},
      {"seven days, warned two days ago", 7, 2, true},
      {"thirty days, warned ten days ago", 30, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("config/QORN.ini"));
    WriteProfileInt("Settings", "SuppressSplashScreen", 1);
    // The setting holds a day number, not a count of days: for a warning 10 days ago, 2460000 - 10
    // = 2459990 is stored.
    if (c.lastWarning) WriteProfileInt("Settings", "LastDBUpdateWarning", kToday - *c.lastWarning);
    services_.daysSinceDbUpdate = c.days;
    if (c.warned)
      prompter_.ExpectMessage(DatabaseAgeText(c.days), MessageKind::Plain, MessageButtons::Ok,
                              Answer::Ok);
    auto startup = MakeStartup();
    EXPECT_EQ(startup->Run(host_), StartupOutcome::Running);
    prompter_.Verify();
    // A shown reminder moves the stored day to today, which starts the next pause. Without a
    // reminder the stored value must stay as it was, or stay absent; otherwise each start would
    // push the next warning further away.
    const int stored = GetProfileInt("Settings", "LastDBUpdateWarning", -1);
    if (c.warned)
      EXPECT_EQ(stored, kToday);
    else
      EXPECT_EQ(stored, c.lastWarning ? kToday - *c.lastWarning : -1);
  }
}

TEST_F(StartupTest, TheDatabaseAgeTextCarriesTheDays) {
  const std::string text = DatabaseAgeText(9);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(text.rfind("Sono trascorsi 9 giorni dall'ultimo aggiornamento del database delle "
                       "classifiche.\n\nSi raccomanda",
                       0),
            0u);
  EXPECT_NE(text.find("\"Database / Aggiornamenti via Web\" ed avere"), std::string::npos);
  // The accented letter is a single byte, not the two bytes it would take in UTF-8, so the text is
  // kept in a one-byte encoding.
  EXPECT_NE(text.find("Per aggiornare il database \xE8 sufficiente"), std::string::npos);
  EXPECT_NE(text.find("server N.O.R.B.A.\nI parametri"), std::string::npos);
}

// ---- The connection settings ----

TEST_F(StartupTest, ConnectionSettingsSetTheHubSwitchAndRepairedFilesKeepABackup) {
  // The first four fields script the agent and the disk, apart from the name; the rest is what
  // must come out. The kind counts only when there is a message, and a null message means that
  // nothing may be said.
  struct Case {
    const char* name;
    int readResult;
    bool hub;
    bool rewrite;
    bool backupBlocked;
    int writeResult;
    const char* message;
    MessageKind kind;
    bool hubAfter;
    bool rewritten;
  };
  const std::vector<Case> cases = {
      {"unreadable", 0, true, false, false, 1, kConnectionSettingsText, MessageKind::Plain, false,
       false},
      {"read, hub on", 1, true, false, false, 1, nullptr, MessageKind::Plain, true, false},
      {"read, hub off", 2, false, false, false, 1, nullptr, MessageKind::Plain, false, false},
      {"repaired", 1, true, true, false, 1, kConnectionSettingsUpdatedText,
       MessageKind::Information, true, true},
      {"repaired, no backup possible", 1, true, true, true, 1, nullptr, MessageKind::Plain, true,
       false},
      {"repaired, not writable", 1, false, true, false, 0, nullptr, MessageKind::Plain, false,
       false},
  };
  const std::string config = DataPath("updates/updates.cfg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the backup left by the case before, which could otherwise pass for one made now, and
    // removes the blocking folder.
    std::filesystem::remove_all(Path("data"));
    WriteTextFile(config, "old");
    // A folder that is not empty stands where the backup should go, so no file can take its name.
    // The repair must then leave the settings file alone, as its old form could not be kept.
    if (c.backupBlocked) std::filesystem::create_directories(config + ".bak/x");
    SetHubConnectionEnabled(false);
    services_.agent = FakeAgent();
    services_.agent->readResult = c.readResult;
    services_.agent->hub = c.hub;
    services_.agent->rewrite = c.rewrite;
    services_.agent->writeResult = c.writeResult;
    services_.agentCalls.clear();
    if (c.message) prompter_.ExpectMessage(c.message, c.kind, MessageButtons::Ok, Answer::Ok);
    auto startup = MakeStartup();
    startup->LoadConnectionSettings();
    prompter_.Verify();
    // The agent's switch is taken over only after a successful read: the "unreadable" case has it
    // on in the agent, and it still ends off. A failed backup or a failed write does not hold the
    // switch back.
    EXPECT_EQ(HubConnectionEnabled(), c.hubAfter);
    ASSERT_FALSE(services_.agentCalls.empty());
    EXPECT_EQ(services_.agentCalls[0], "read " + config);
    // The backup is made before the write, so it holds "old" while the file holds "new". The
    // rewrite flag is cleared last, after the write has succeeded.
    EXPECT_EQ(ReadTextFile(config), c.rewritten ? "new" : "old");
    if (c.rewritten) {
      EXPECT_EQ(ReadTextFile(config + ".bak"), "old");
      EXPECT_EQ(services_.agentCalls.back(), "clear");
    }
  }
}

// The program's own agent: the file that ships with the program reads whole with the hub off; a
// file without the portal's host is repaired, its old form kept as ".bak", and the hub switch
// follows the file.
TEST_F(StartupTest, TheProgramsAgentReadsTheShippedFileAndRepairsAnIncompleteOne) {
  CStartupServices real;
  const std::string shipped =
      (test::BuildTree() / "share" / "qorn" / "updates" / "updates.cfg").string();
  std::unique_ptr<CConnectionSettingsAgent> agent = real.MakeConnectionAgent();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->ReadConfig(shipped), 1);
  EXPECT_FALSE(agent->NeedsRewrite());
  EXPECT_FALSE(agent->HubConnectionEnabled());

  // Joins the scripted services with the real agent, so that file reading and repair are real
  // while the rest stays under the test's control.
  struct Services : FakeServices {
    CStartupServices real;
    std::unique_ptr<CConnectionSettingsAgent> MakeConnectionAgent() override {
      return real.MakeConnectionAgent();
    }
  } services;
  const std::string config = DataPath("updates/updates.cfg");
  // Everything but the portal's host is given, so the repair has one reason to happen. The hub is
  // turned on here, which is what the switch must show afterwards.
  const std::string incomplete =
      "[Control]\r\nUpdateDB=0\r\nUpdatePrg=0\r\n[Updates]\r\nServerPort=80\r\n"
      "ServerPagePath=/p\r\n[LiveScores]\r\nEnableLiveScoreHubConnection=1\r\n"
      "HubServerAddress=10.0.0.1\r\nHubServerPort=12000\r\nSharedSecret=\r\n";
  WriteTextFile(config, incomplete);
  prompter_.ExpectMessage(kConnectionSettingsUpdatedText, MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  CStartup startup(services, UserProfile(), prompter_);
  startup.LoadConnectionSettings();
  prompter_.Verify();
  EXPECT_TRUE(HubConnectionEnabled());
  // The backup must equal the old file byte for byte, carriage returns included.
  EXPECT_EQ(ReadTextFile(config + ".bak"), incomplete);
  EXPECT_NE(ReadTextFile(config).find("ServerAddress2="), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(config.c_str(), &st), 0);
  // The repaired file is readable and writable by its owner alone, whatever permissions the old
  // one was written with.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StartupTest, WithoutAnAgentTheConnectionSettingsAreLeftAlone) {
  // The agent field is empty by default, so MakeConnectionAgent returns null and the loading has
  // nothing to read or to switch.
  auto startup = MakeStartup();
  startup->LoadConnectionSettings();
  EXPECT_FALSE(HubConnectionEnabled());
  EXPECT_TRUE(services_.agentCalls.empty());
}

// ---- Shut-down ----

TEST_F(StartupTest, ExitReportsLeakedPlayersWithTheRightEnding) {
  struct Case {
    int count;
    const char* text;
  };
  // Zero says nothing, 1 takes the singular "risorsa", and every other count, the negative one
  // included, takes the plural and is shown as it is.
  for (const Case& c : {Case{0, nullptr},
                        Case{1,
                             "Riscontrata perdita di 1 risorsa durante il funzionamento, "
                             "probabile errore interno."},
                        Case{2,
                             "Riscontrata perdita di 2 risorse durante il funzionamento, "
                             "probabile errore interno."},
                        Case{-1,
                             "Riscontrata perdita di -1 risorse durante il funzionamento, "
                             "probabile errore interno."}}) {
    SCOPED_TRACE(c.count);
    services_.livePlayers = c.count;
    if (c.text) prompter_.ExpectMessage(c.text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    auto startup = MakeStartup();
    // Exit works here without a Begin or Run before it.
    EXPECT_EQ(startup->Exit(), 0);
    prompter_.Verify();
  }
  // The catalogues are released once by each Exit, whether or not players leaked: four cases, four
  // releases.
  EXPECT_EQ(services_.cataloguesReleased, 4);
}

// Brings a start-up to the running state with the splash suppressed, so that a test only has to
// place an installer and call Exit. The test's own key replaces the built-in one before that,
// since the records are signed with it.
class InstallerTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // The update run's check trusts the tests' key, as the installer's record was signed with it.
    SetUpdatePublicKeyForTesting(test::TestPublicKeyDer());
    WriteProfileInt("Settings", "SuppressSplashScreen", 1);
    startup_ = MakeStartup();
    ASSERT_EQ(startup_->Run(host_), StartupOutcome::Running);
  }
  void TearDown() override {
    // The state of an update run is global; it is cleared before the folders of the base fixture
    // go.
    ResetUpdateRunState();
    StartupTest::TearDown();
  }

  // A downloaded installer that writes its arguments to a file beside it, placed as an update run
  // places it: not executable, and beside it the record of the digest the server signed (of these
  // bytes, of other bytes, or none).
  enum class Record { Matching, OfOtherBytes, None };
  std::string WriteInstaller(Record record) {
    const std::string path = DataPath("updates/Vandrel.exe");
    // The marker is written under a temporary name and renamed: it exists only once whole. It
    // names the folder itself: the installer runs from its checked copy, through a descriptor,
    // so its own name is not in the folder.
    // The folder comes through the environment, never inside the script's text.
    env_.Set("QORN_TEST_INSTALLER_MARKS", DataPath("updates"));
    const std::string script =
        "#!/bin/sh\nd=\"$QORN_TEST_INSTALLER_MARKS\"\necho \"$@\" > \"$d/ran.part\" && "
        "mv \"$d/ran.part\" \"$d/ran.txt\"\n";
    WriteTextFile(path, script);
    // The mode a download leaves. The tests later read it back to see whether the file was made
    // executable.
    chmod(path.c_str(), 0644);
    if (record != Record::None) {
      // For OfOtherBytes the two extra characters change the digest, while the signature over that
      // digest remains valid. The refusal therefore comes from comparing the file with its record,
      // not from a bad signature.
      const std::string signedBytes = record == Record::Matching ? script : script + "#\n";
      // A SHA-1 digest has 20 bytes, the length that is also given to the signing call.
      unsigned char digest[20];
      Sha1Context ctx;
      Sha1Init(&ctx);
      Sha1Update(&ctx, signedBytes.data(), static_cast<unsigned>(signedBytes.size()));
      Sha1Final(digest, &ctx);
      const std::string signature = test::SignWithTestKey(digest, 20);
      EXPECT_TRUE(WriteInstallerRecord(path, digest,
                                       reinterpret_cast<const unsigned char*>(signature.data()),
                                       static_cast<int>(signature.size())));
    }
    return path;
  }
  std::vector<std::string> UpdatesFolder() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(DataPath("updates")))
      names.push_back(e.path().filename().string());
    // A directory iterator has no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The permission bits of the one time-stamped installer of the folder (-1: none or several).
  int StartedInstallerMode() const {
    int mode = -1;
    int found = 0;
    for (const std::string& name : UpdatesFolder()) {
      // A started installer has 14 characters of time stamp and then "_Vandrel.exe", 26 in all.
      // The length is compared first, so substr(14) cannot throw on a shorter name, and a record
      // with its extra ending is passed over. The stamp's characters are not checked to be digits.
      if (name.size() != std::string("20240101120000_Vandrel.exe").size() ||
          name.substr(14) != "_Vandrel.exe")
        continue;
      struct stat st {};
      if (::stat(DataPath("updates/" + name).c_str(), &st) == 0) mode = st.st_mode & 07777;
      ++found;
    }
    // Several matches give -1, so a test that places more than one installer has to empty the
    // folder in between.
    return found == 1 ? mode : -1;
  }
  // The second question follows a No to the first. An empty drop says that it must not be asked,
  // as after a Yes.
  void ExpectQuestions(Answer install, std::optional<Answer> drop) {
    prompter_.ExpectMessage(kInstallNowQuestion, MessageKind::Question, MessageButtons::YesNo,
                            install);
    if (drop)
      prompter_.ExpectMessage(kDropUpdateQuestion, MessageKind::Question, MessageButtons::YesNo,
                              *drop);
  }

  std::unique_ptr<CStartup> startup_;
};

TEST_F(InstallerTest, NoInstallerNoQuestion) { EXPECT_EQ(startup_->Exit(), 0); }

// The installer as a download leaves it (not executable, its signed record beside it): renamed
// with the time stamp, checked, made executable for the user only and started with "/SILENT".
TEST_F(InstallerTest, InstallNowStartsTheDownloadedInstallerSilently) {
  WriteInstaller(Record::Matching);
  ExpectQuestions(Answer::Yes, std::nullopt);
  EXPECT_EQ(startup_->Exit(), 0);
  prompter_.Verify();
  const std::string ran = DataPath("updates/ran.txt");
  // The installer runs as a process of its own and may still be working when Exit returns, so the
  // test waits for the marker before it reads it.
  EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::exists(ran); }));
  EXPECT_EQ(ReadTextFile(ran), "/SILENT\n");
  // Beside this installer the folder holds only the marker, two files in all, which shows that the
  // record is gone.
  EXPECT_EQ(StartedInstallerMode(), 0700);
  // The record went with the start; nothing is pending any more.
  EXPECT_EQ(UpdatesFolder().size(), 2u);
  EXPECT_FALSE(services_.IsProgramUpdatePending(Path("data")));
}

// A file that is not the one whose digest the server signed, or that has no record, is set aside
// under its new name and never made executable nor started; the person is told, with the reason.
TEST_F(InstallerTest, AnInstallerThatDoesNotMatchItsRecordIsNotStarted) {
  struct Case {
    Record record;
    const char* reason;
  };
  for (const Case& c :
       {Case{Record::OfOtherBytes, "il file di installazione non corrisponde a quello scaricato"},
        Case{Record::None, "impronta del file di installazione non disponibile"}}) {
    SCOPED_TRACE(c.reason);
    // The installer refused in the first case stays in the folder under its stamped name. A second
    // one beside it would make StartedInstallerMode return -1, so the folder is emptied first.
    // UpdatesFolder returns a list of its own, so removing files does not disturb the loop.
    for (const std::string& name : UpdatesFolder())
      std::filesystem::remove(DataPath("updates/" + name));
    WriteInstaller(c.record);
    ExpectQuestions(Answer::Yes, std::nullopt);
    prompter_.ExpectMessage(std::string("Fallito l'avvio dell'aggiornamento. Codice di errore: ") +
                                std::to_string(EPERM) + "\n" + c.reason,
                            MessageKind::Error, MessageButtons::Ok, Answer::Ok);
    EXPECT_EQ(startup_->Exit(), 0);
    prompter_.Verify();
    // Checked before it could have been started: not executable, so it never ran.
    EXPECT_EQ(StartedInstallerMode(), 0644);
    EXPECT_FALSE(std::filesystem::exists(DataPath("updates/ran.txt")));
    EXPECT_FALSE(services_.IsProgramUpdatePending(Path("data")));
  }
}

TEST_F(InstallerTest, DropRemovesTheInstallerWithItsRecordAndKeepLeavesThem) {
  WriteInstaller(Record::Matching);
  ExpectQuestions(Answer::No, Answer::No);
  startup_->Exit();
  prompter_.Verify();
  EXPECT_EQ(UpdatesFolder(), (std::vector<std::string>{"Vandrel.exe", "Vandrel.exe.sig"}));

  // The same start-up is closed a second time. Keeping the installer left it pending, so the
  // questions come again, and dropping it now takes both files away.
  ExpectQuestions(Answer::No, Answer::Yes);
  startup_->Exit();
  prompter_.Verify();
  EXPECT_TRUE(UpdatesFolder().empty());
}

// ---- Settings read at start-up ----

TEST_F(StartupTest, TheDebugLevelComesFromTheMachineSettings) {
  struct Case {
    const char* file;  // null: no machine settings
    int level;
  };
  const std::string path = Path("config/QORN-machine.ini");
  // Without a file or without its [Settings] section the level is -1. With the section but no
  // DebugLevel, or one that is not a number, it is 0. Both -1 and 0 keep the debug log shut, as
  // the log test above shows.
  for (const Case& c :
       {Case{nullptr, -1}, Case{"[Other]\nDebugLevel=4\n", -1}, Case{"[Settings]\nPath=/opt\n", 0},
        Case{"[Settings]\nDebugLevel=x\n", 0}, Case{"[Settings]\nDebugLevel=3\n", 3}}) {
    SCOPED_TRACE(c.file ? c.file : "none");
    std::filesystem::remove(path);
    if (c.file) WriteTextFile(path, c.file);
    // The file changes on each pass, so both readings have to follow the file as it is now: the
    // function given the profile, and the service that finds the profile itself.
    EXPECT_EQ(ReadDebugLevelSetting(MachineProfile()), c.level);
    EXPECT_EQ(CStartupServices().ReadDebugLevel(), c.level);
  }
}

// The two texts carry the same version number, so a new version changes both, and also the literal
// that the splash picture test measures.
TEST_F(StartupTest, FixedTexts) {
  EXPECT_EQ(ProgramVersionText(), "Versione: 1.2.5.13");
  EXPECT_EQ(SplashVersionText(), "QORN V.1.2.5.13");
}

}  // namespace
}  // namespace qorn
