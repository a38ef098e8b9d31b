// The synchronisation engine of the live-score hub: one exchange per object. It reads the hub
// connection settings, opens "cosync.log", connects and authenticates (CHubClient), then performs
// the operation its code names: 1 upload the meeting, 2 merge it on the hub and take the merged
// meeting back, 3 download the meeting, 4 automatic (ask the hub whether it knows the meeting,
// then upload or merge), 5 exchange the results of the current competition's current phase in one
// update session (the live-score merge). Any other code is a test run without a connection.
// The session (connection, request and upload blocks) is this class's; the merge of each
// requested match is CMatchMerge's (hub/match_merge.h), which reads the hub's lines, records its
// errors and reads the clock of the handshake through the session (CMatchMergeHost).
//
// The engine runs on the worker thread of its progress dialog, which overrides OnProgressText;
// the document commands read the result code, the error text and the conflict list afterwards.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "exchange/merge_errors.h"
#include "hub/co_sync_codes.h"
#include "hub/live_merge.h"
#include "hub/match_merge.h"
#include "network/hub_client.h"

namespace qorn {

class CGara;
class CQornDoc;
class CTMatch;

// Size of the user-facing error text (at most 199 characters are kept).
inline constexpr int kCoSyncErrorTextSize = 200;

// The files of the engine (in the data folder's "tmp" and "log" folders).
inline constexpr const char* kCoSyncUploadFileName = "uploadfile.man";
inline constexpr const char* kCoSyncDownloadFileName = "downloadfile.man";
inline constexpr const char* kCoSyncMergeErrorFileName = "merge_error.log";
inline constexpr const char* kCoSyncLogFileName = "cosync.log";

class CCoSync : public CHubClient, public CMergeErrorTracker, public CMatchMergeHost {
 public:
  // Client id 1, name "Programma Gare"; settings defaults; an owned file logger; the meeting's
  // live-score label and password; the document's selected competition (may be null); PIN empty;
  // result -1.
  explicit CCoSync(CQornDoc* doc);
  // Deletes the registered temporary files (logged when the log is still open).
  ~CCoSync() override;
  CCoSync(const CCoSync&) = delete;
  CCoSync& operator=(const CCoSync&) = delete;

  // A match that was not requested from the hub: a bye or walk-over lets the waiting participant
  // advance. kCoSyncAdvanced, kCoSyncNothingToAdvance, negative when the format refused.
  virtual int AdvanceAfterSync(int index, CTMatch* match);
  // Both participants present; with one or both missing, only a match of effective status 0.
  virtual bool IsMatchSyncable(int index, CTMatch* match);
  // A progress text of the run: logged "UC: %s" at level 3 here; the dialog shows it.
  virtual void OnProgressText(const std::string& text);

  // ---- The run ----
  // Reads the settings, performs the operation, closes the log and the socket. The result stays
  // in GetResult().
  int Run();

  void SetOperation(int code) { operation_ = code; }
  int GetOperation() const { return operation_; }
  // The PIN typed in the upload confirmation (digits; empty for none: "-1" is sent).
  void SetPin(const std::string& pin) { pin_ = pin; }
  const std::string& GetPin() const { return pin_; }
  void SetUploadsDisabled(bool on) { uploadsDisabled_ = on; }
  bool GetUploadsDisabled() const { return uploadsDisabled_; }

  int GetResult() const { return result_; }
  bool GetErrorFlag() const { return errorFlag_; }
  const std::string& GetErrorText() const { return errorText_; }
  int GetReplyCode() const { return replyCode_; }
  const std::string& GetReplyText() const { return replyText_; }
  const CHubSettings& GetSettings() const { return settings_; }
  CGara* GetGara() const { return gara_; }
  const std::string& GetLiveLabel() const { return label_; }

  // Matches examined and updated by the last results download.
  int GetExaminedCount() const { return merge_.GetExaminedCount(); }
  int GetUpdatedCount() const { return merge_.GetUpdatedCount(); }
  const std::vector<CMatchConflict>& GetConflicts() const { return merge_.GetConflicts(); }
  const std::vector<CTMatch*>& GetSyncMatches() const { return syncMatches_; }

  // ---- Files ----
  static std::string GetUploadFilePath();
  static std::string GetDownloadFilePath();
  static std::string GetMergeErrorLogPath();
  static std::string GetLogPath();
  void AddTempFile(const std::string& path);
  // Deletes a download that failed (its bytes were not verified) at once, before the run ends.
  void DiscardDownload(const std::string& path);
  // Deletes every registered file (logged); the number that could not be deleted.
  int DeleteTempFiles();
  const std::vector<std::string>& GetTempFiles() const { return tempFiles_; }

  // Adds an error record (current competition, match, message, code), logs "%s (codice: %d)";
  // returns the code.
  int RecordError(CTMatch* match, const char* message, int code) override;

  // ---- Commands of operations 1 to 4 ----
  // The command word, the label, the password and (withPin) the PIN line; then ReadReply.
  int SendCommand(const char* command, bool withPin);
  // kCoSyncDone reply 200; kCoSyncCommandRefused another code (reply text in the error text);
  // kCoSyncReplyUnreadable no leading number; kCoSyncNoReply none.
  int ReadReply();
  int UploadMeeting();
  int SyncMerge();
  int DownloadMeeting();
  int AutoSync();

  // ---- Operation 5: the competition's results ----
  int SyncGara();
  int CollectSyncMatches();
  void ClearInStepFlags();
  int OpenUpdateSession();
  int DownloadResults();
  // The request block: kCoSyncDone, kCoSyncRequestNotSent, kCoSyncBlockNotSent,
  // kCoSyncBlockNoReply, kCoSyncBlockRefused.
  int SgDownloadMatches(std::set<int>& skipped, int& linesRequested);
  std::string BuildRequestLine(const CTMatch* match, int j) const;
  int UploadResults();
  // Key (label/sigla/%06d number) to upload text, in key order.
  void BuildUploadList(std::vector<std::pair<std::string, std::string>>& list);
  bool IsMatchToUpload(const CTMatch* match);
  int EndSession();

  // ---- The live-score merge ----
  // The reply loop over the synchronisation list: 1, or the first failing code.
  int SgMergeMatches(const std::set<int>& skipped, int linesRequested);
  // The merge of one requested match (CMatchMerge, with the session's lines, errors and clock).
  int MergeRemoteMatch(int index, CTMatch* match, int& linesRead) {
    return merge_.MergeRemoteMatch(index, match, linesRead);
  }
  // kCoSyncMatchUpdated, kCoSyncMatchUnchanged (or refused), kCoSyncMatchNotProcessed (or refused
  // as locked by the hub), kCoSyncScoreNotApplied (the accepted text could not be applied).
  int MergeMatchText(CTMatch* match, const std::string& remoteText) {
    return merge_.MergeMatchText(match, remoteText).result;
  }
  // kCoSyncTextOfTeamTie, kCoSyncTextUndecodable, else CanMerge.
  int CheckRemoteText(CTMatch* match, const std::string& remoteText, const CHubClockInfo& clock) {
    return merge_.CheckRemoteText(match, remoteText, clock).decision;
  }
  int CanMerge(const CTMatch& local, const CTMatch& remote, const CHubClockInfo& clock);
  int CompareChangeTimes(const CTMatch& local, const CTMatch& remote, const CHubClockInfo& clock);
  int CompareLiveSequences(const CTMatch& local, const CTMatch& remote);
  int CompareLiveWithStatic(const CTMatch& local, const CTMatch& remote);
  int CompareStatic(const CTMatch& local, const CTMatch& remote);
  int CompareStaticWithLive(const CTMatch& local, const CTMatch& remote);
  // The clock of the handshake as the merge sees it.
  CHubClockInfo GetClockInfo() const override;

  // ---- For tests ----
  // The connection settings file (default: the data folder's "updates\updates.cfg").
  void SetConfigPath(const std::string& path) { configPath_ = path; }
  // How long the test operation waits (10 seconds by default).
  void SetTestDelayMs(int ms) { testDelayMs_ = ms; }
  // The receive time-out of the connection in milliseconds (0 or less: the default).
  void SetReceiveTimeoutMs(int ms) { receiveTimeoutMs_ = ms; }

 protected:
  void Progress(const char* text) { OnProgressText(text); }
  // SockConnect to the settings' host and port with the configured time-out; its result.
  int ConnectToHub();
  // Connect and handshake: 1, connectFailure without a connection, authFailure when the
  // authentication failed (reason in the error text); showSteps reports both steps as progress.
  int ConnectAndAuthenticate(int connectFailure = kCoSyncConnectFailed,
                             int authFailure = kCoSyncAuthFailed, bool showSteps = false);
  // The meeting's copy written to the upload file (registered as temporary), logged with its
  // purpose: kCoSyncDone or kCoSyncSaveFailed.
  int PrepareUpload(const char* purpose);
  // One exchange of the meeting file on the open connection: the command (with its reply), the
  // upload file sent or the download file received, then the hub's reply to the transfer.
  // kCoSyncDone with that reply's ReadReply code in *reply; else the command's failure,
  // kCoSyncTransferFailed, or mismatchCode for a received file whose digest is not the one
  // announced (the file is deleted at once).
  enum class CMeetingTransfer { kSend, kReceive };
  int ExchangeMeeting(const char* command, bool withPin, CMeetingTransfer transfer, int* reply,
                      int mismatchCode = kCoSyncTransferFailed);
  // kCoSyncDone for an accepted transfer reply; else kCoSyncFileRefused, logged with what.
  int AcceptedOrRefused(int reply, const char* what);
  // SYNCMAN with the upload file, then the merged meeting taken back: kCoSyncDone,
  // kCoSyncMergeReported (not automatic: the report taken), kCoSyncMergeUnanswered, or the
  // failure. The automatic operation shows its steps and names a digest mismatch.
  int MergeOnHub(bool automatic);
  // Closes the exchange: result, or kCoSyncCloseFailed when the hub does not close it.
  int EndExchange(int result);
  // Operation 5: a block sent and the hub's reply read (kCoSyncDone, kCoSyncBlockNotSent,
  // kCoSyncBlockNoReply, kCoSyncBlockRefused); the reply alone.
  int SendBlock(const std::string& block);
  int ReadBlockReply(int lineSize);
  // One line of at most size bytes into line: its length, or the failure (below 0).
  int ReadLine(std::string& line, int size);
  // One line of the hub's reply to the request block (at most 2048 bytes).
  int ReadMergeLine(std::string& line) override;
  // Reads the hub's reply to a request: 1 when it accepted it (code 200); failedCode when no
  // reply came (failedFormat logged with the read's code), refusedCode otherwise (refusedFormat
  // logged with the reply).
  int ReadAccepted(int lineSize, const char* failedFormat, int failedCode,
                   const char* refusedFormat, int refusedCode);
  int SendLine(const std::string& text);
  void SetErrorText(const std::string& text);
  int SaveMeetingTo(const std::string& path);

  CQornDoc* doc_;
  CGara* gara_;
  int operation_ = kCoSyncTest;
  CHubSettings settings_;
  std::string label_;
  std::string password_;
  std::string pin_;
  int result_ = -1;
  bool errorFlag_ = false;
  std::string errorText_;
  int replyCode_ = 0;
  std::string replyText_;
  std::vector<std::string> tempFiles_;
  bool uploadsDisabled_ = false;
  std::vector<CTMatch*> syncMatches_;
  bool syncCollected_ = false;
  std::string configPath_;
  int testDelayMs_ = 10000;
  int receiveTimeoutMs_ = 0;
  // Declared last: it holds the session and its list.
  CMatchMerge merge_;
};

}  // namespace qorn
