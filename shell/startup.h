// The program's start-up and shut-down rules, without windows: one running instance, the data and
// log folders, the debug log, the splash switch, the self-tests, the report of a fatal start-up
// error, the connection settings, the database-age reminder, and at exit the leak notice and the
// downloaded-installer questions. The application object (shell/qorn_app.h) runs them with the
// operating-system services and the windows plugged in; tests plug in fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/prompter.h"

namespace qorn {

class Profile;

// ---- Fixed values ----

inline constexpr int kProgramVersionMajor = 1;
inline constexpr int kProgramVersionMinor = 2;
inline constexpr int kProgramVersionRelease = 5;
inline constexpr int kProgramVersionBuild = 13;
// The number shown after the build date in the about box (" / CV%d").
inline constexpr int kProgramCvNumber = 12;
// The product's name in window titles and the about box.
inline constexpr const char* kProductName = "Quorvane";

// Least time the splash stays up, in milliseconds.
inline constexpr uint32_t kSplashMinimumMs = 2000;
// Days since the database's date above which the age reminder is due (7 or more).
inline constexpr int kDatabaseAgeWarningDays = 6;
// Least days between two database-age reminders.
inline constexpr int kDatabaseAgeWarningInterval = 2;

// Start-up error codes (StartupErrorCode).
inline constexpr int kStartupOk = 0;
inline constexpr int kStartupInstallBroken = 1;   // installation or data folder not found
inline constexpr int kStartupSelfTestFailed = 2;  // a self-test failed
inline constexpr int kStartupSharedFolder = 3;    // the shared data folder is unusable
inline constexpr int kStartupGareSelfTest =
    4;  // the competition self-test (text in StartupErrorText)

// Relative names in the data folder.
inline constexpr const char* kLogFolderName = "log";
inline constexpr const char* kDebugLogName = "qorn_debug.log";
inline constexpr const char* kUpdatesConfigRelPath = "updates\\updates.cfg";

// The program's messages.
inline constexpr const char* kSecondInstanceText =
    "Una istanza del programma e' gia' in esecuzione";
inline constexpr const char* kLogFolderText = "Impossibile creare/accedere alla cartella dei log";
inline constexpr const char* kLogFileText = "Impossibile creare il file di log";
inline constexpr const char* kSplashMemoryText =
    "Impossibile allocare la memoria per lo splash screen";
inline constexpr const char* kSplashCreateText = "Impossibile creare lo splash screen";
inline constexpr const char* kInstallBrokenText =
    "Installazione malriuscita, rimuovere e reinstallare il programma con l'apposito setup";
inline constexpr const char* kSelfTestFailedText = "Fallita l'autodiagnostica del programma";
inline constexpr const char* kSharedFolderText = "Problemi con l'utilizzo della folder condivisa";
inline constexpr const char* kGareSelfTestPrefix = "Autotest gare: ";
extern const char* const kConnectionSettingsText;
inline constexpr const char* kConnectionSettingsUpdatedText =
    "Alcuni parametri del file di configurazione sono stati aggiornati in modo automatico";
// Formats: the days of the database-age reminder; the leak count and its letter.
extern const char* const kDatabaseAgeFormat;
inline constexpr const char* kLeakFormat =
    "Riscontrata perdita di %d risors%c durante il funzionamento, probabile errore interno.";
extern const char* const kInstallNowQuestion;
extern const char* const kDropUpdateQuestion;
inline constexpr const char* kInstallerFailedFormat =
    "Fallito l'avvio dell'aggiornamento. Codice di errore: %d";
// The failure's text: the format with the code, the reason on the next line when there is one.
std::string InstallerFailedText(int code, const std::string& reason);

// The texts with their numbers put in.
std::string DatabaseAgeText(int days);
std::string LeakText(int count);
// "Versione: 1.2.5.13" and "QORN V.1.2.5.13".
std::string ProgramVersionText();
std::string SplashVersionText();

// ---- Process-wide values kept by start-up ----

// The "EnableLiveScoreHubConnection" value of the connection settings read at start-up (false
// until read, and when they cannot be read).
bool HubConnectionEnabled();
void SetHubConnectionEnabled(bool on);

// ---- The pieces start-up works with ----

// One self-test of the chain: a result of 1 or more passes. On failure the start-up error code
// becomes failureCode; with a prefix, the error text becomes the prefix followed by the test's
// own text.
struct CSelfTest {
  std::string name;
  std::function<int(std::string* text)> run;
  int failureCode = kStartupSelfTestFailed;
  std::string textPrefix;
};

// The program's self-tests in their order: round robins, categories, competitions (after the
// engines' services are registered), the date window.
std::vector<CSelfTest> StandardSelfTests();

// The agent of the connection settings ("updates\updates.cfg"), as the network services provide it.
class CConnectionSettingsAgent {
 public:
  virtual ~CConnectionSettingsAgent() = default;
  // 1 or more: read and every value valid (missing or invalid ones replaced by defaults, which
  // marks the file for rewriting); below 1: missing or unreadable.
  virtual int ReadConfig(const std::string& path) = 0;
  // 1 written, 0 when the file cannot be created.
  virtual int WriteConfig(const std::string& path) = 0;
  virtual bool HubConnectionEnabled() const = 0;
  virtual bool NeedsRewrite() const = 0;
  virtual void ClearRewrite() = 0;
};

// What start-up asks of the operating system and the libraries below it. The default members use
// the platform layer, the log sink and the model; tests override what they need.
class CStartupServices {
 public:
  virtual ~CStartupServices();

  // Takes the single-instance lock, held by this object until it is destroyed.
  virtual InstanceLock::Result AcquireInstanceLock();
  // Hands a document to the program that holds the lock (platform/instance_channel.h): what it
  // answered.
  virtual HandOverAnswer HandOverDocument(const std::string& path);
  // Takes the single-instance lock once its holder has released it (waiting for a program that
  // is closing to end).
  virtual InstanceLock::Result AcquireInstanceLockWhenReleased();
  // Seeds the process-wide random generator from the clock.
  virtual void SeedRandom();
  // The machine value "DebugLevel" of "Settings": -1 when the machine settings have no "Settings"
  // section, 0 when the value is missing or not a number.
  virtual int ReadDebugLevel();
  // The data folder, created when missing; empty when it cannot be determined or created.
  virtual std::string DataFolder();
  // The installation folder; empty when none is found.
  virtual std::string InstallFolder();
  // Creates the folders "updates" and "data" in the data folder and copies the files that ship
  // with the program ("data\ldatabase.tdb", "updates\updates.cfg", "updates\updates.log") there
  // when they are missing: 1, or a negative code (-2 data folder, -4 "updates", -5 "data",
  // -1 a copy failed).
  virtual int CreateProgramDataFolders(const std::string& dataFolder,
                                       const std::string& installFolder);
  // Creates a folder (and its parents): true when it exists afterwards.
  virtual bool CreateFolder(const std::string& path);
  // Points the process log at a file (appending) with the level as its maximum: the log sink's
  // result (1 done).
  virtual int OpenDebugLog(const std::string& path, int level);
  virtual void CloseDebugLog();
  // A checked copy that replaces the target.
  virtual bool CopyFile(const std::string& source, const std::string& target);
  // The local day number.
  virtual int Today();
  // The connection-settings agent (network/update_agent.h).
  virtual std::unique_ptr<CConnectionSettingsAgent> MakeConnectionAgent();
  // Days between the first loaded database's date and its load (-1 unknown).
  virtual int DaysSinceDbUpdate();
  // Persons (players) alive.
  virtual int LivePlayerCount();
  // The downloaded program installer in the data folder (network/installer.h).
  virtual bool IsProgramUpdatePending(const std::string& dataFolder);
  // The installer hand-off the console updater makes too (RunDownloadedInstaller): renamed with a
  // time-stamp prefix, checked again against its signed record through one open descriptor, made
  // executable for the user only, and the checked bytes started from a private copy with
  // "/SILENT" (argument vector, not waited for); a data folder others could write into is
  // refused. False with *errorCode (the system's error number, EPERM for a refused file or
  // folder) and *reason when it was not started.
  virtual bool RunPendingInstaller(const std::string& dataFolder, int* errorCode,
                                   std::string* reason);
  // Deletes the installer and its record.
  virtual bool DeletePendingInstaller(const std::string& dataFolder);
  // Destroys the competition-type catalogue (last step of the shut-down).
  virtual void ReleaseCatalogues();

 private:
  InstanceLock lock_;
};

// What start-up asks of the windows.
class CStartupHost {
 public:
  virtual ~CStartupHost() = default;
  // Shows the splash: 1 shown, 0 the window could not be made, -1 no memory for it.
  virtual int ShowSplash() = 0;
  // Closes the splash if it is up, once it has been up for its minimum time.
  virtual void CloseSplash() = 0;
  // Makes the document, the main frame and the first (new) document: false ends the start-up.
  virtual bool CreateMainWindow() = 0;
  virtual void ShowMainWindow() = 0;
  // Opens the document named on the command line, if any (the main window shows, the splash is
  // gone): it is there before the tip of the day and the reminders.
  virtual void OpenStartDocument() {}
  // Shows the tip of the day when the person wants it at start-up.
  virtual void ShowTipAtStartup() = 0;
  // Lets the windows paint between the steps (the splash shares the main thread).
  virtual void Yield() {}
  // Runs then once the first document's player database has been read (it may be read on a
  // worker while the main window shows): at once when it has been.
  virtual void WhenDatabaseRead(std::function<void()> then) { then(); }
};

// The prompter of the start while the splash is up: the splash stays on top of every window, so
// that a message opened under it (a settings file that cannot be saved, a player database that
// cannot be read) would leave the start looking hung. Every message, file dialog and text prompt
// asked on the thread that made it first calls closeSplash, then goes to the prompter it was made
// over; prompts of other threads, the busy cursor and the opening of files go on as they are.
class CSplashClosingPrompter : public Prompter {
 public:
  CSplashClosingPrompter(Prompter& next, std::function<void()> closeSplash);

  Answer ShowMessage(const MessageRequest& request) override;
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> PromptText(const TextPromptRequest& request) override;
  void BeginBusy() override { next_.BeginBusy(); }
  void EndBusy() override { next_.EndBusy(); }
  bool OpenWithDefaultApplication(const std::string& pathOrUrl) override {
    return next_.OpenWithDefaultApplication(pathOrUrl);
  }

 private:
  void CloseSplash();

  Prompter& next_;
  std::function<void()> closeSplash_;
  std::thread::id thread_;
};

// How a start-up ended.
enum class StartupOutcome {
  Running,         // the main window runs
  SecondInstance,  // another copy runs: exit with code 0
  Failed,          // start-up refused (splash, main window): shut down, exit with code 1
  Aborted,         // fatal (log folder, self-tests, installation): exit with code 1 at once
};

class CStartup {
 public:
  CStartup(CStartupServices& services, Profile& profile, Prompter& prompter);
  CStartup(const CStartup&) = delete;
  CStartup& operator=(const CStartup&) = delete;

  // The document named on the command line. When another copy runs, the document is handed to
  // it (it comes to the front and opens it) and this copy ends without a word; without a
  // document, or when the other copy does not take it, this copy says that one runs already.
  void SetDocumentToHandOver(std::string path) { handOverPath_ = std::move(path); }
  // The steps before any window: the single-instance lock and the random seed.
  StartupOutcome Begin();
  // The start-up proper, up to a running main window.
  StartupOutcome Run(CStartupHost& host);
  // The shut-down: the leak notice, the downloaded installer, the log. The exit code (0).
  int Exit();

  // The steps, one by one (Run calls them in order).
  int RunSelfTests();  // 1 all passed, else 0 with the error code and text set
  // The report of a start-up error: false (nothing shown) when there is none; else the message
  // is shown and the start-up must end at once.
  bool ReportStartupFailure();
  void LoadConnectionSettings();
  // 1 when the database-age reminder is due today (today is then stored), else 0.
  int ShouldWarnDatabaseAge();
  void WarnDatabaseAge(int days);
  // 1 install now, -1 drop the installer, 0 keep it for the next exit.
  int AskInstallPendingUpdate();

  // The folders, computed on the first call and kept while not empty; empty sets the error
  // code 1 when no other error is recorded.
  const std::string& GetDataFolder();
  const std::string& GetInstallFolder();

  int ErrorCode() const { return errorCode_; }
  const std::string& ErrorText() const { return errorText_; }
  int DebugLevel() const { return debugLevel_; }
  bool SplashShown() const { return splashShown_; }

  // Replaces the self-test chain (the standard one at construction).
  void SetSelfTests(std::vector<CSelfTest> tests) { selfTests_ = std::move(tests); }

 private:
  void SetErrorCode(int code);
  void YieldIfSplash(CStartupHost& host);

  CStartupServices& services_;
  Profile& profile_;
  Prompter& prompter_;
  std::vector<CSelfTest> selfTests_;
  int errorCode_ = kStartupOk;
  std::string errorText_;
  int debugLevel_ = 0;
  bool splashShown_ = false;
  bool logOpen_ = false;
  std::string dataFolder_;
  std::string installFolder_;
  std::string handOverPath_;
};

// Reads "DebugLevel" from machine settings as ReadDebugLevel does.
int ReadDebugLevelSetting(const Profile& machine);

}  // namespace qorn
