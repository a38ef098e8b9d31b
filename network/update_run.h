// One update or upload run of the update agent: the main reference file from the configured
// update server, per kind a secondary reference (path, date stamp or version, SHA-1 digest and
// its RSA signature), the download, the digest check and the installation with a backup that is
// restored on failure (upgrade files are deciphered on the way, file_encryptor.h). The program's
// installer is only placed in the data folder (installer.h). In publish mode the run uploads the
// publication file instead, through the results uploader (SetResultsUploader).
//
// Safety rules of the run: every download goes to a fixed local name per kind
// ("<section>.download" in "updates"), never to a name given by the server; one run at a time
// per data folder (an exclusive lock file, "updates\update.lock"; a second run waits briefly and
// then reports kUpdateBusyText); a file older than, or the same as, the last one installed of
// its kind is refused (the digest and stamp of each installed file are remembered in
// "updates\installed.txt").
//
// The window (CUpdater) and the console updater drive a run through the virtual hooks below;
// the hooks are called on the thread that runs RunUpdate.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/version.h"
#include "network/update_agent.h"
#include "network/update_signature.h"
#include "network/web_sock.h"

namespace qorn {

// Run modes.
inline constexpr int kRunModeUpdate = 0;
inline constexpr int kRunModePublish = 1;

// Phases given to OnProgressColour.
inline constexpr int kPhaseStart = 0;
inline constexpr int kPhaseDatabase = 1;
inline constexpr int kPhaseProgram = 2;
inline constexpr int kPhaseUpload = 3;

// GetResultFlags bits.
inline constexpr int kResultDatabaseInstalled = 1;
inline constexpr int kResultProgramInstalled = 2;

// Transfer error codes (the HTTP client's) and the texts of ReportNetworkError.
inline constexpr int kNetCancelled = -12;
inline constexpr int kNetCannotWrite = -6;
inline constexpr int kNetSendFailed = -5;
inline constexpr int kNetCannotConnect = -4;
inline constexpr int kNetNoAddress = -3;
const char* NetworkErrorText(int code);

// Texts of the run that callers compare or show.
inline constexpr const char* kUpdateBusyText =
    "Un altro aggiornamento è già in corso su questo computer: riprovare più tardi";
inline constexpr const char* kDowngradeText =
    "Il server propone un file più vecchio di quello già installato: aggiornamento rifiutato";
inline constexpr const char* kNoUploaderText = "Funzione di pubblicazione non disponibile";

// Size limits of what is downloaded.
inline constexpr int64_t kMaxReferenceFileSize = 1 << 20;                 // 1 MiB
inline constexpr int64_t kDefaultMaxUpdateFileSize = int64_t(512) << 20;  // 512 MiB

// SHA-1 of a whole file (4096-byte pieces): 1, or 0 when it cannot be opened or read.
int Sha1OfFile(const std::string& path, unsigned char digest[20], int64_t* size);
// The 14-character stamp of a ranking database file: empty when missing or shorter than 32
// bytes; "00000000000000" for another magic or a stamp not starting with '2'.
std::string ReadDatabaseStamp(const std::string& path);
// True when installed is older than other (a final release is newer than its candidates).
bool IsOlderVersion(const CMyVersion& installed, const CMyVersion& other);

// One section of the main reference file.
struct CUpdateFileRef {
  virtual ~CUpdateFileRef() = default;
  int enabled = 0;
  std::string section;  // with its brackets: "[NorbaDB]", "[Vandrel]", "[Publish]"
  std::string host;
  int port = 0;
  std::string path;
};

// One kind of file the run looks after.
struct CUpdateFile : CUpdateFileRef {
  int done = 0;                // installed (or uploaded) by this run
  std::string downloadedPath;  // the local download (publish: the file to upload)
  std::string targetPath;      // the installed file
  std::string lastUpdate;      // "LastUpdate" of the secondary reference
  std::string installedStamp;
  std::string fileHash;       // "FileHash"
  std::string filePath;       // "Filepath" (only ever used on the server)
  std::string signatureText;  // "Signature"
  CMyVersion serverVersion;
  CMyVersion installedVersion;
  bool isProgram = false;
  unsigned char digest[20] = {};
  unsigned char signature[128] = {};
};

// The upload of the publish mode (set by the caller before the run).
struct CUploadFields {
  std::string filePath;
  int testOnly = 0;
  std::string meetingCode;
  std::string password;  // secret: never logged
};

class CUpdateRun;
// The results upload of the publish mode: posts run.Upload().filePath to the entry's host and
// path, sets the run's last error (result 0 success, else the upload's code and text) and
// returns 1 when the upload went through. Installed once by the program and the updater.
using CResultsUploader = std::function<int(CUpdateRun& run, CUpdateFile& entry)>;
void SetResultsUploader(CResultsUploader uploader);

class CUpdateRun : public CUpdateAgent {
 public:
  // The program's data folder, or a given one.
  CUpdateRun();
  explicit CUpdateRun(std::string dataFolder);
  virtual ~CUpdateRun();
  CUpdateRun(const CUpdateRun&) = delete;
  CUpdateRun& operator=(const CUpdateRun&) = delete;

  // Before the run.
  void SetMode(int mode) { mode_ = mode; }
  int GetMode() const { return mode_; }
  void SetSkipProgram(bool skip) { skipProgram_ = skip; }
  CUploadFields& Upload() { return upload_; }
  void SetMaxUpdateFileSize(int64_t bytes) { maxUpdateFileSize_ = bytes; }

  // The whole job of the progress dialog: reads "updates\updates.cfg", drops the program entry
  // when skipped, applies the proxy and runs. 1 success; the reader's result - 100; RunUpdate's
  // result - 200.
  int RunJob();
  // The run (settings read already): 1 completed (whether or not anything was installed), 0
  // failure with the last error set. Holds the run lock for its whole length.
  int RunUpdate();

  // After the run: kResultDatabaseInstalled | kResultProgramInstalled.
  int GetResultFlags() const;
  int GetLastResult() const { return lastResult_; }
  int GetLastCode() const { return lastCode_; }
  const std::string& GetLastErrorText() const { return lastText_; }
  // "%s [%d:%d]": text, result, code.
  std::string GetLastErrorLine() const;
  // The entries: publish, ranking database, program.
  CUpdateFile& PublishEntry() { return entries_[0]; }
  CUpdateFile& DatabaseEntry() { return entries_[1]; }
  CUpdateFile& ProgramEntry() { return entries_[2]; }

  // Stores the last error (text cut to 4095 characters); returns result.
  int SetError(int result, int code, const std::string& text);
  // SetError(0, code, NetworkErrorText(code)); 0.
  int ReportNetworkError(int code);

  // Asks the run to stop: the next progress report cancels the transfer (any thread).
  void RequestCancel();
  bool CancelRequested() const;

  // Hooks. OnProgress: done and total bytes (total -1 when unknown); below 1 cancels.
  virtual int OnProgress(int64_t done, int64_t total);
  virtual void OnProgressColour(int phase);
  virtual void OnStatus(int percent, const std::string& text, int title);
  // Every log line of the run (without its line end). Base: the update log channel.
  virtual void OnLogLine(const std::string& line);

  // Pieces of the run (tests and the console updater).
  int ProcessMainReference(const std::string& localPath);
  int UpdateFile(CUpdateFile& entry);
  int InstallFile(const std::string& target, const std::string& downloaded);
  int CompareFileDigest(const CUpdateFile& entry, const std::string& path);
  // Downloads host/path into localPath on port with at most maxBytes: the body length (1 or
  // more) or a transfer error code (below 1; the run's transfer error is then set).
  int Download(const std::string& host, int port, const std::string& path,
               const std::string& localPath, int64_t maxBytes);
  // The extra request headers of a download (User-Agent, Host, ..., IdentString).
  std::string BuildRequestHeaders(const std::string& host);
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Replaces the HTTP transfer of Download (tests serving files without a network): the same
  // arguments and results as Download, with the run's progress hook. Null restores the client.
  using CDownloader = std::function<int(const std::string& host, int port, const std::string& path,
                                        const std::string& localPath, int64_t maxBytes)>;
  void SetDownloader(CDownloader downloader) { downloader_ = std::move(downloader); }
  // How long a run waits for another run of the same data folder to end (default 3 s).
  void SetLockWaitMs(int ms) { lockWaitMs_ = ms; }
  // The memory of the installed files ("updates\installed.txt").
  std::string InstalledRecordPath() const;

 private:
  class CTransport;
  int ReadRefSection(void* parser, const char* name, CUpdateFileRef& entry);
  int RunLocked();

  int mode_ = kRunModeUpdate;
  bool skipProgram_ = false;
  CUploadFields upload_;
  int64_t maxUpdateFileSize_ = kDefaultMaxUpdateFileSize;
  CUpdateFile entries_[3];
  int lastResult_ = 0;
  int lastCode_ = 0;
  std::string lastText_;
  int transferError_ = 0;
  std::unique_ptr<CTransport> transport_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  CDownloader downloader_;
  int lockWaitMs_ = 3000;
};

// The channel the run's log lines go to: -1 the console (standard output, the default), 0..9 a
// log channel the caller opened (CUpdater: channel 0 on "updates\updates.log").
void SetUpdateLogChannel(int channel);
int GetUpdateLogChannel();

// Back to the start-up values: the console log channel, no results uploader, the build's key.
void ResetUpdateRunState();

}  // namespace qorn
