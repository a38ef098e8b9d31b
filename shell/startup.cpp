/*
 * Drives the program from launch to exit: Begin settles which copy runs, Run builds folders, log,
 * splash, main window and reminders, and Exit handles leaks, a downloaded installer and the log.
 * CStartup holds the order and the decisions; it reaches the system through CStartupServices, the
 * windows through CStartupHost and the person through a Prompter. Early failures are mostly
 * recorded as an error code and reported after the splash is gone, while a missing log folder,
 * splash or main window ends Run at once. The folders and the log flag that Run sets are what Exit
 * later relies on, so both must be called on the same object.
 */
#include "shell/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "document/document_settings.h"
#include "engines/rrobin.h"
#include "foundation/dates.h"
#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "foundation/scope_exit.h"
#include "model/categories.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "network/installer.h"
#include "network/update_agent.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/instance_channel.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "rankings/score_tables.h"

namespace qorn {

const char* const kConnectionSettingsText =
    "Problema nel caricare i parametri di configurazione per la connessione remota.\n"
    "Dati corrotti o non presenti. Selezionare da menu: \"Modifica / Preferenze\" e verificare i "
    "dati \"Firewall\" e \"Livescore\".\n\n"
    "Ulteriori informazioni nel file di log: \"updates\\updates.log\".";

// Passed to snprintf with one int, so it must keep exactly one %d, and a literal percent sign
// would have to be doubled. The finished text must also fit the 1024-byte buffer of Format, where
// the accented letters may take more than one byte.
const char* const kDatabaseAgeFormat =
    "Sono trascorsi %d giorni dall'ultimo aggiornamento del database delle classifiche.\n\n"
    "Si raccomanda di aggiornare suddetto database prima di creare un nuovo documento "
    "manifestazione.\n"
    "Per aggiornare il database è sufficiente selezionare la voce \"Database / Aggiornamenti via "
    "Web\" "
    "ed avere una connessione internet attiva.\n"
    "Se il vostro computer sta dietro ad un firewall di tipo proxy è possibile configurare "
    "il programma affinchè si serva di tale proxy per raggiungere il server N.O.R.B.A.\n"
    "I parametri di configurazione sono accessibili attraverso il menù \"Modifica / Preferenze / "
    "Firewall\"";

const char* const kInstallNowQuestion =
    "E' disponibile una versione aggiornata del programma nella cartella "
    "locale. Si desidera procedere con l'installazione ?";

// Asked only after kInstallNowQuestion was not answered with Yes; a Yes here deletes the
// installer, and any other answer leaves it for the next exit.
const char* const kDropUpdateQuestion =
    "Si desidera rimuovere dalla coda l'aggiornamento del programma in modo che la prossima "
    "volta non venga piu' richiesto (a meno che non venga scaricato di nuovo)?";

namespace {

// LoadConnectionSettings sets this after a successful read; a failed read leaves the value as it
// was.
bool g_hubConnectionEnabled = false;

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSuppressSplashKey = "SuppressSplashScreen";
constexpr const char* kLastDbWarningKey = "LastDBUpdateWarning";

// The format must contain a single int conversion. snprintf cuts the result at 1023 bytes plus the
// terminator, so a longer message loses its end instead of overrunning the buffer.
std::string Format(const char* format, int value) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::string DatabaseAgeText(int days) { return Format(kDatabaseAgeFormat, days); }

std::string InstallerFailedText(int code, const std::string& reason) {
  std::string text = Format(kInstallerFailedFormat, code);
  if (!reason.empty()) text += "\n" + reason;
  return text;
}

// The letter completes the Italian noun: a count of 1 gives "1 risorsa", a count of 3 gives "3
// risorse".
std::string LeakText(int count) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, kLeakFormat, count, count == 1 ? 'a' : 'e');
  return buffer;
}

std::string ProgramVersionText() {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Versione: %d.%d.%d.%d", kProgramVersionMajor,
                kProgramVersionMinor, kProgramVersionRelease, kProgramVersionBuild);
  return buffer;
}

std::string SplashVersionText() {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "QORN V.%d.%d.%d.%d", kProgramVersionMajor,
                kProgramVersionMinor, kProgramVersionRelease, kProgramVersionBuild);
  return buffer;
}

bool HubConnectionEnabled() { return g_hubConnectionEnabled; }
void SetHubConnectionEnabled(bool on) { g_hubConnectionEnabled = on; }

// The order matters because RunSelfTests stops at the first failure. The lambdas give tests of
// different shapes one signature; those that ignore the text pointer leave the log line with just
// their name and result. Only the competition test has a prefix and its own code, because its text
// is shown to the person.
std::vector<CSelfTest> StandardSelfTests() {
  std::vector<CSelfTest> tests;
  tests.push_back(
      {"round robin", [](std::string*) { return TestRoundRobins(); }, kStartupSelfTestFailed, ""});
  tests.push_back({"categories", [](std::string* text) { return CategoriesSelfTest(text); },
                   kStartupSelfTestFailed, ""});
  // The competition self-test runs the group engines' composition test, which the program's
  // wiring installs before the start-up.
  tests.push_back({"competitions", [](std::string* text) { return GareSelfTest(text); },
                   kStartupGareSelfTest, kGareSelfTestPrefix});
  tests.push_back(
      {"day range", [](std::string*) { return CheckDayRangeBits(); }, kStartupSelfTestFailed, ""});
  tests.push_back({"score tables", [](std::string*) { return ScoreTablesSelfTest(); },
                   kStartupSelfTestFailed, ""});
  return tests;
}

// Run opens the debug log only for a level above 0, so a missing section (-1) and a missing value
// (0) both leave it closed.
int ReadDebugLevelSetting(const Profile& machine) {
  if (!machine.HasSection(kSettingsSection)) return -1;
  return machine.GetInt(kSettingsSection, "DebugLevel", 0);
}

// ---- CStartupServices ----

CStartupServices::~CStartupServices() = default;

// An Error result is logged here and handed on; Begin treats only HeldElsewhere as a running copy,
// so after an error the start goes on.
InstanceLock::Result CStartupServices::AcquireInstanceLock() {
  std::string error;
  InstanceLock::Result result = lock_.Acquire(kInstanceLockName, {}, &error);
  if (result == InstanceLock::Result::Error) LogMessageAlways("instance lock: %s", error.c_str());
  return result;
}

HandOverAnswer CStartupServices::HandOverDocument(const std::string& path) {
  std::string error;
  const HandOverAnswer answer = SendToRunningInstance(path, {}, &error);
  if (answer == HandOverAnswer::kFailed)
    LogMessageAlways("document not handed over: %s", error.c_str());
  return answer;
}

InstanceLock::Result CStartupServices::AcquireInstanceLockWhenReleased() {
  std::string error;
  InstanceLock::Result result = lock_.AcquireWhenReleased(kInstanceLockName, {}, &error);
  if (result == InstanceLock::Result::Error) LogMessageAlways("instance lock: %s", error.c_str());
  return result;
}

void CStartupServices::SeedRandom() {
  if (CPRNG* prng = CPRNG::GetInstance()) prng->Seed(nullptr, 0);
}

int CStartupServices::ReadDebugLevel() { return ReadDebugLevelSetting(MachineProfile()); }

// The qorn:: prefix is required here and in the other forwarders whose names match a free
// function: without it the name would resolve to the member itself and the call would recurse
// endlessly.
std::string CStartupServices::DataFolder() { return qorn::DataFolder(); }

std::string CStartupServices::InstallFolder() { return qorn::InstallFolder(); }

// The target folders are made before any copy, since the files go into them. Without an
// installation folder there is nothing to copy and the result is still 1; Run learns of that case
// from the error code GetInstallFolder has set.
int CStartupServices::CreateProgramDataFolders(const std::string& dataFolder,
                                               const std::string& installFolder) {
  if (dataFolder.empty() || !CreateFolders(dataFolder)) return -2;
  if (!CreateFolders(JoinNative(dataFolder, "updates"))) return -4;
  if (!CreateFolders(JoinNative(dataFolder, "data"))) return -5;
  if (installFolder.empty()) return 1;
  int result = 1;
  for (const char* name : {"data\\ldatabase.tdb", "updates\\updates.cfg", "updates\\updates.log"}) {
    const std::string source = JoinNative(installFolder, name);
    const std::string target = JoinNative(dataFolder, name);
    struct stat st;
    // An existing file is left alone, so a database or settings file already in use is not
    // replaced by the shipped one at each start.
    if (::stat(target.c_str(), &st) == 0) continue;  // there already
    if (::stat(source.c_str(), &st) != 0) continue;  // not shipped
    // A failed copy is logged and remembered as -1, but the loop goes on so that the remaining
    // files still get their chance.
    std::string error;
    // The connection settings may hold secrets: their copy is owner-only.
    const bool secrets = std::string(name) == "updates\\updates.cfg";
    if (!CopyFileChecked(source, target, &error, secrets ? 0600 : kKeepFileMode)) {
      LogMessageAlways("copy of %s failed: %s", name, error.c_str());
      result = -1;
    }
  }
  return result;
}

bool CStartupServices::CreateFolder(const std::string& path) { return CreateFolders(path); }

int CStartupServices::OpenDebugLog(const std::string& path, int level) {
  LogSinkConfig config;
  config.mode = kLogSinkFile;
  config.maxLevel = level;
  config.filePath = path.c_str();
  return LogSetSink(&config);
}

void CStartupServices::CloseDebugLog() { LogCloseSink(); }

bool CStartupServices::CopyFile(const std::string& source, const std::string& target) {
  std::string error;
  if (CopyFileChecked(source, target, &error)) return true;
  LogMessageAlways("copy %s: %s", target.c_str(), error.c_str());
  return false;
}

int CStartupServices::Today() { return qorn::Today(); }

namespace {

// The connection settings file's agent of the network services.
class CUpdateAgentSettings : public CConnectionSettingsAgent {
 public:
  // All calls go to the one agent_ below, so the settings and the rewrite mark left by ReadConfig
  // are still there when HubConnectionEnabled, NeedsRewrite and WriteConfig are called. Keep one
  // object for the whole sequence.
  int ReadConfig(const std::string& path) override { return agent_.ReadConfig(path); }
  int WriteConfig(const std::string& path) override { return agent_.WriteConfig(path); }
  bool HubConnectionEnabled() const override { return agent_.Settings().enableHub != 0; }
  bool NeedsRewrite() const override { return agent_.ConfigNeedsRewrite(); }
  void ClearRewrite() override { agent_.ClearConfigNeedsRewrite(); }

 private:
  CUpdateAgent agent_;
};

}  // namespace

std::unique_ptr<CConnectionSettingsAgent> CStartupServices::MakeConnectionAgent() {
  return std::make_unique<CUpdateAgentSettings>();
}

int CStartupServices::DaysSinceDbUpdate() { return qorn::DaysSinceDbUpdate(); }

int CStartupServices::LivePlayerCount() { return LivePersonCount(); }

bool CStartupServices::IsProgramUpdatePending(const std::string& dataFolder) {
  return qorn::IsProgramUpdatePending(dataFolder);
}

// The reason pointer must not be null: it is dereferenced for the log line when the installer does
// not start.
bool CStartupServices::RunPendingInstaller(const std::string& dataFolder, int* errorCode,
                                           std::string* reason) {
  if (RunDownloadedInstaller(dataFolder, reason, errorCode)) return true;
  LogMessageAlways("installer: %s", reason->c_str());
  return false;
}

bool CStartupServices::DeletePendingInstaller(const std::string& dataFolder) {
  return DeleteDownloadedInstaller(dataFolder);
}

void CStartupServices::ReleaseCatalogues() { CGaraTypeTable::DestroyInstance(); }

// ---- CSplashClosingPrompter ----

CSplashClosingPrompter::CSplashClosingPrompter(Prompter& next, std::function<void()> closeSplash)
    : next_(next), closeSplash_(std::move(closeSplash)), thread_(std::this_thread::get_id()) {}

// The thread is compared with the one that constructed this object because the splash window
// belongs to the main thread; a prompt from a worker passes through without touching it. An empty
// closeSplash function is allowed and does nothing.
void CSplashClosingPrompter::CloseSplash() {
  if (closeSplash_ && std::this_thread::get_id() == thread_) closeSplash_();
}

Answer CSplashClosingPrompter::ShowMessage(const MessageRequest& request) {
  CloseSplash();
  return next_.ShowMessage(request);
}

std::optional<FileDialogResult> CSplashClosingPrompter::ShowFileDialog(
    const FileDialogRequest& request) {
  CloseSplash();
  return next_.ShowFileDialog(request);
}

std::optional<std::string> CSplashClosingPrompter::PromptText(const TextPromptRequest& request) {
  CloseSplash();
  return next_.PromptText(request);
}

// ---- CStartup ----

CStartup::CStartup(CStartupServices& services, Profile& profile, Prompter& prompter)
    : services_(services),
      profile_(profile),
      prompter_(prompter),
      selfTests_(StandardSelfTests()) {}

// The first error wins, as later ones are often its consequences. With no data folder,
// GetDataFolder records code 1; CreateProgramDataFolders then returns -2 and Run asks for code 3,
// but the code stays 1 and the person reads the installation message.
void CStartup::SetErrorCode(int code) {
  if (errorCode_ == kStartupOk) errorCode_ = code;
}

// An empty result is not kept, so the next call asks the services again. The error code from an
// earlier empty result stays even if a later call succeeds.
const std::string& CStartup::GetDataFolder() {
  if (dataFolder_.empty()) {
    dataFolder_ = services_.DataFolder();
    if (dataFolder_.empty()) SetErrorCode(kStartupInstallBroken);
  }
  return dataFolder_;
}

const std::string& CStartup::GetInstallFolder() {
  if (installFolder_.empty()) {
    installFolder_ = services_.InstallFolder();
    if (installFolder_.empty()) SetErrorCode(kStartupInstallBroken);
  }
  return installFolder_;
}

// When another copy holds the lock there are three ways out: it takes the document and this launch
// ends silently; it is closing, and this launch runs if it gets the lock after the wait; otherwise
// the message is shown. With no document the answer is preset to kFailed, which leads straight to
// the message.
StartupOutcome CStartup::Begin() {
  if (services_.AcquireInstanceLock() == InstanceLock::Result::HeldElsewhere) {
    // A document for the copy that runs: it opens it there. A copy that has begun to close takes
    // none: once it has ended, this launch runs and opens its document itself.
    const HandOverAnswer answer =
        handOverPath_.empty() ? HandOverAnswer::kFailed : services_.HandOverDocument(handOverPath_);
    if (answer == HandOverAnswer::kTaken) return StartupOutcome::SecondInstance;
    if (answer == HandOverAnswer::kClosing &&
        services_.AcquireInstanceLockWhenReleased() == InstanceLock::Result::Acquired) {
      // This path skips the seeding at the end of the method, so it has to seed here.
      services_.SeedRandom();
      return StartupOutcome::Running;
    }
    MessageRequest request;
    request.text = kSecondInstanceText;
    request.kind = MessageKind::Error;
    prompter_.ShowMessage(request);
    return StartupOutcome::SecondInstance;
  }
  services_.SeedRandom();
  return StartupOutcome::Running;
}

// The flag is read at each call, so once a prompt has closed the splash early the remaining steps
// stop yielding.
void CStartup::YieldIfSplash(CStartupHost& host) {
  if (splashShown_) host.Yield();
}

// The order of the steps carries rules: folders before the log, the splash before the slow work,
// the prompter swap before anything that may ask the person, and the error report after the splash
// is closed. The host and this object must outlive any callback left with WhenDatabaseRead.
StartupOutcome CStartup::Run(CStartupHost& host) {
  auto show = [this](const char* text, MessageKind kind) {
    MessageRequest request;
    request.text = text;
    request.kind = kind;
    prompter_.ShowMessage(request);
  };

  debugLevel_ = services_.ReadDebugLevel();

  // The shared data folder with its work folders and the files that ship with the program.
  if (services_.CreateProgramDataFolders(GetDataFolder(), GetInstallFolder()) < 0)
    SetErrorCode(kStartupSharedFolder);

  // The log folder; without it the program cannot run. A missing data folder counts as such,
  // never a "log" folder relative to wherever the program was started.
  const std::string& data = GetDataFolder();
  // An empty data folder gives an empty log folder, which the next test turns into an abort. This
  // exit shows its own message and does not go through ReportStartupFailure.
  const std::string logFolder = data.empty() ? std::string() : JoinNative(data, kLogFolderName);
  if (logFolder.empty() || !services_.CreateFolder(logFolder)) {
    show(kLogFolderText, MessageKind::Error);
    return StartupOutcome::Aborted;
  }

  // A log file that cannot be opened is reported but does not stop the start; logOpen_ then stays
  // false and Exit does not close a log that was not opened.
  if (debugLevel_ > 0) {
    if (services_.OpenDebugLog(JoinNative(logFolder, kDebugLogName), debugLevel_) == 1)
      logOpen_ = true;
    else
      show(kLogFileText, MessageKind::Plain);
  }

  const int suppressSplash = profile_.GetInt(kSettingsSection, kSuppressSplashKey, 0);
  if (suppressSplash == 0) {
    const int shown = host.ShowSplash();
    if (shown < 0) {
      show(kSplashMemoryText, MessageKind::Error);
      return StartupOutcome::Failed;
    }
    if (shown == 0) {
      show(kSplashCreateText, MessageKind::Error);
      return StartupOutcome::Failed;
    }
    splashShown_ = true;
    // Gives the splash its first chance to paint before the main window is built on the same
    // thread.
    host.Yield();
  }
  // While the splash is up, whatever the start asks or tells the person closes it first.
  CSplashClosingPrompter splashPrompter(CurrentPrompter(), [this, &host] {
    // The flag is cleared before the host is called, so a further prompt arriving while the splash
    // closes finds it false and does not close it a second time.
    if (!splashShown_) return;
    splashShown_ = false;
    host.CloseSplash();
  });
  bool prompterInstalled = false;
  Prompter* outerPrompter = nullptr;
  if (splashShown_) {
    // Swaps the process-wide prompter, so messages from code that asks through it, such as the
    // model while the main window is made, also close the splash first.
    outerPrompter = SetCurrentPrompter(&splashPrompter);
    prompterInstalled = true;
  }
  // Safe to run twice: the flag makes the second call do nothing. Run calls it on the normal path
  // and the scope guard repeats it on leaving.
  auto restorePrompter = [&prompterInstalled, &outerPrompter]() noexcept {
    if (!prompterInstalled) return;
    SetCurrentPrompter(outerPrompter);
    prompterInstalled = false;
  };
  // Covers the early return when the main window fails. It is declared after splashPrompter and so
  // destroyed before it, which means the process-wide pointer is put back before the local object
  // it points to is gone.
  ScopeExit restorePrompterAtEnd(restorePrompter);
  // Writes back the value just read, so a missing key appears in the settings as 0 and can be
  // edited there. It follows the prompter swap so that a message about a failed save can close the
  // splash first.
  profile_.WriteInt(kSettingsSection, kSuppressSplashKey, suppressSplash);

  if (!host.CreateMainWindow()) {
    host.CloseSplash();
    splashShown_ = false;
    return StartupOutcome::Failed;
  }
  YieldIfSplash(host);
  host.ShowMainWindow();
  YieldIfSplash(host);

  errorText_.clear();
  RunSelfTests();
  YieldIfSplash(host);

  // If a prompt has already closed the splash, the host finds none up. It must be gone before
  // ReportStartupFailure, whose message would otherwise open beneath a top-most window.
  host.CloseSplash();
  splashShown_ = false;
  restorePrompter();

  // Reports the first error recorded since Run began, so a folder problem found at the top ends
  // the start here, after the main window was made and shown.
  if (ReportStartupFailure()) return StartupOutcome::Aborted;

  host.OpenStartDocument();
  host.ShowTipAtStartup();
  LoadConnectionSettings();

  // The database's age is known once it has been read.
  host.WhenDatabaseRead([this] {
    // May run after Run has returned, which is why it captures only this and no locals. The age is
    // tested first, so the reminder date is stored only when a warning is really due: at 6 days
    // nothing is stored, at 7 ShouldWarnDatabaseAge decides, and an unknown age of -1 stays
    // silent.
    const int days = services_.DaysSinceDbUpdate();
    if (days > kDatabaseAgeWarningDays && ShouldWarnDatabaseAge() > 0) WarnDatabaseAge(days);
  });
  return StartupOutcome::Running;
}

int CStartup::RunSelfTests() {
  for (const CSelfTest& test : selfTests_) {
    std::string text;
    // A test without a function counts as failed, because 0 is below the passing result of 1.
    const int result = test.run ? test.run(&text) : 0;
    if (result >= 1) continue;
    LogMessageAlways("self-test \"%s\" failed: %d %s", test.name.c_str(), result, text.c_str());
    // The text is set even when an earlier error keeps its code; ReportStartupFailure shows it
    // only for codes without a fixed message.
    if (!test.textPrefix.empty()) errorText_ = test.textPrefix + text;
    SetErrorCode(test.failureCode);
    return 0;
  }
  return 1;
}

bool CStartup::ReportStartupFailure() {
  if (errorCode_ == kStartupOk) return false;
  MessageRequest request;
  request.kind = MessageKind::Error;
  switch (errorCode_) {
    case kStartupInstallBroken:
      request.text = kInstallBrokenText;
      break;
    case kStartupSelfTestFailed:
      request.text = kSelfTestFailedText;
      break;
    case kStartupSharedFolder:
      request.text = kSharedFolderText;
      break;
    default:
      request.text = errorText_;
      break;
  }
  prompter_.ShowMessage(request);
  return true;
}

// Runs after the splash is closed, so its messages go directly to prompter_. No failure here stops
// the start.
void CStartup::LoadConnectionSettings() {
  std::unique_ptr<CConnectionSettingsAgent> agent = services_.MakeConnectionAgent();
  if (!agent) return;
  const std::string& data = GetDataFolder();
  if (data.empty()) return;
  const std::string path = JoinNative(data, kUpdatesConfigRelPath);
  if (agent->ReadConfig(path) < 1) {
    MessageRequest request;
    request.text = kConnectionSettingsText;
    prompter_.ShowMessage(request);
    return;
  }
  // Taken over before the rewrite is attempted, so a failed backup or write does not lose the
  // value that was read.
  SetHubConnectionEnabled(agent->HubConnectionEnabled());
  if (!agent->NeedsRewrite()) return;
  // The repaired file replaces the old one only once the old one is safe in its ".bak" copy,
  // and the person is told only when the new file was written.
  if (!services_.CopyFile(path, path + ".bak")) {
    LogMessageAlways("connection settings not rewritten: no backup copy");
    return;
  }
  if (agent->WriteConfig(path) < 1) {
    LogMessageAlways("connection settings could not be rewritten");
    return;
  }
  // The mark is cleared only after a successful write; on the earlier returns it stays set and the
  // old file is unchanged or still held in its backup.
  agent->ClearRewrite();
  MessageRequest request;
  request.text = kConnectionSettingsUpdatedText;
  request.kind = MessageKind::Information;
  prompter_.ShowMessage(request);
}

// The default of today minus 2 makes the reminder due when no date is stored. After a warning on
// day 100, day 101 gives a difference of 1 and returns 0, while day 102 gives 2, stores 102 and
// returns 1. Asking has this side effect, so call it only when the warning will be shown.
int CStartup::ShouldWarnDatabaseAge() {
  const int today = services_.Today();
  const int last =
      profile_.GetInt(kSettingsSection, kLastDbWarningKey, today - kDatabaseAgeWarningInterval);
  if (today - last < kDatabaseAgeWarningInterval) return 0;
  profile_.WriteInt(kSettingsSection, kLastDbWarningKey, today);
  return 1;
}

void CStartup::WarnDatabaseAge(int days) {
  MessageRequest request;
  request.text = DatabaseAgeText(days);
  prompter_.ShowMessage(request);
}

int CStartup::AskInstallPendingUpdate() {
  MessageRequest request;
  request.kind = MessageKind::Question;
  request.buttons = MessageButtons::YesNo;
  request.text = kInstallNowQuestion;
  if (prompter_.ShowMessage(request) == Answer::Yes) return 1;
  request.text = kDropUpdateQuestion;
  return prompter_.ShowMessage(request) == Answer::Yes ? -1 : 0;
}

// Players still alive are counted before anything is released. The installer step comes before the
// log is closed, so its failure can still be logged, and the catalogue goes last.
int CStartup::Exit() {
  const int leaked = services_.LivePlayerCount();
  if (leaked != 0) {
    MessageRequest request;
    request.text = LeakText(leaked);
    prompter_.ShowMessage(request);
  }
  // Reads the member instead of calling GetDataFolder, so exit neither looks for nor creates a
  // folder: if Run did not find one, the installer step is skipped.
  const std::string& data = dataFolder_;
  if (!data.empty() && services_.IsProgramUpdatePending(data)) {
    const int answer = AskInstallPendingUpdate();
    if (answer == 1) {
      int code = -1;
      std::string reason;
      if (!services_.RunPendingInstaller(data, &code, &reason)) {
        MessageRequest request;
        request.text = InstallerFailedText(code, reason);
        request.kind = MessageKind::Error;
        prompter_.ShowMessage(request);
      }
    } else if (answer == -1) {
      services_.DeletePendingInstaller(data);
    }
  }
  if (logOpen_) {
    services_.CloseDebugLog();
    logOpen_ = false;
  }
  services_.ReleaseCatalogues();
  return 0;
}

}  // namespace qorn
