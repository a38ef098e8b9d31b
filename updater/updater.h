// The console updater: the update step of the program without its windows, for a person at a
// terminal or a scheduled task. It shares the data folder and "updates\updates.cfg" with the
// program and never writes the settings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "network/update_agent.h"
#include "network/update_run.h"
#include "updater/console_text.h"

namespace qorn {

// The exit codes of the program.
inline constexpr int kUpdaterExitOk = 0;            // run finished, declined, any "-t" run
inline constexpr int kUpdaterExitFailure = 1;       // usage, folders, installation, data folder
inline constexpr int kUpdaterExitNoNetwork = 2;     // the network layer cannot be started
inline constexpr int kUpdaterExitBadConfig = 3;     // settings file unreadable
inline constexpr int kUpdaterExitUpdateFailed = 4;  // the update run failed
inline constexpr int kUpdaterExitNoDatabase = 5;    // no ranking database path
inline constexpr int kUpdaterExitCopyFailed = 6;    // the unattended copy failed
inline constexpr int kUpdaterExitMissingDestination = -1;  // "-repupdate" without a destination

// The longest destination kept for "-repupdate" (longer ones are cut).
inline constexpr size_t kUpdaterMaxDestination = 259;

inline constexpr const char* kUpdaterBanner = "QORN Updater V1.08\n";

// The test upload of "-t". Nothing is built in: the server and the meeting code are profile
// values of "Settings", empty by default, and the test is refused while either is unset.
inline constexpr const char* kUploadTestHostKey = "UploadTestServer";
inline constexpr const char* kUploadTestPortKey = "UploadTestPort";
inline constexpr const char* kUploadTestCodeKey = "UploadTestCode";
inline constexpr const char* kUploadTestPage = "/portale/qorn/upload.php";
inline constexpr const char* kUploadTestFile = "../qorn/prove/stream.bin";

struct CUploadTestSettings {
  std::string host;
  int port = 80;
  std::string code;
  bool IsComplete() const { return !host.empty() && !code.empty(); }
};
// Reads the test upload's settings from the user profile.
CUploadTestSettings ReadUploadTestSettings();

// What the command line set.
struct CUpdaterOptions {
  bool unattended = false;
  std::string destination;
};

// The whole program: the exit code. in/out: the console (standard input and output in the
// program). The program's own (without the console) first ignores SIGXFSZ, so that a write past
// the file-size limit fails with EFBIG and is reported, where it used to end the process.
int UpdaterMain(int argc, char** argv);
int UpdaterMain(int argc, char** argv, FILE* in, FILE* out);

// Prints "prompt: " and reads until 'S' or 'N' in either case (other characters skipped): 1 yes,
// 0 no. The end of the input counts as no.
int AskYesNo(const char* prompt, FILE* in, FILE* out);
void PrintUsage(const char* programPath, FILE* out);
// "-repupdate" destination: 1 with the destination (cut to kUpdaterMaxDestination characters)
// and the unattended flag set; 0 when the destination is missing (the message printed).
int ParseRepUpdateOption(int argc, char** argv, CUpdaterOptions* options, FILE* out);
// The update and proxy values of the settings file, in its own form (no secret, no user name).
void PrintSettings(const CConnectionSettings& settings, FILE* out);

// Copies the installed ranking database to destination, replacing it atomically, and checks the
// copy against what was read (size and SHA-1): one of the exit codes (0 or
// kUpdaterExitCopyFailed). Prints what it does and, on success, the size and digest.
int CopyDatabaseTo(const std::string& source, const std::string& destination, FILE* out);

// The test upload of "-t": 1 when it was sent (the outcome is printed), 0 when it was refused
// before sending (settings unset, no test file).
int RunUploadTest(FILE* out);

// The update run of the console: its lines go to the person, in the console's encoding.
class CConsoleUpdateRun : public CUpdateRun {
 public:
  CConsoleUpdateRun(std::string dataFolder, FILE* out)
      : CUpdateRun(std::move(dataFolder)), out_(out) {}
  void OnLogLine(const std::string& line) override;

 private:
  FILE* out_;
};

// The update step proper, on an agent whose settings were read: applies the proxy and runs (the
// run's lines go to the console). 1 completed, 0 failed.
int RunUpdateStep(CUpdateRun& run, FILE* out);
// After an interactive run: offers a pending program installer and starts it on "yes".
void OfferPendingInstaller(const std::string& dataFolder, FILE* in, FILE* out);
// Posts the test file with the test settings; prints the outcome. 1 (the outcome is printed).
int PostUploadTest(const CUploadTestSettings& settings, const std::string& file, FILE* out);

}  // namespace qorn
