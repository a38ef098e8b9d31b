// The synchronisation engine of the live-score hub: one exchange per object. It reads the hub
// connection settings, opens "cosync.log", connects and authenticates (CHubClient), then performs
// the operation its code names: 1 upload the meeting, 2 merge it on the hub and take the merged
// meeting back, 3 download the meeting, 4 automatic (ask the hub whether it knows the meeting,
// then upload or merge), 5 exchange the results of the current competition's current phase in one
// update session (the live-score merge). Any other code is a test run without a connection.
//
// The engine runs on the worker thread of its progress dialog, which overrides OnProgressText;
// the document commands read the result code, the error text and the conflict list afterwards.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "exchange/merge_errors.h"
#include "hub/live_merge.h"
#include "network/hub_client.h"

namespace qorn {

class CGara;
class CQornDoc;
class CTMatch;

// The operation codes.
inline constexpr int kCoSyncTest = 0;
inline constexpr int kCoSyncUpload = 1;
inline constexpr int kCoSyncMerge = 2;
inline constexpr int kCoSyncDownload = 3;
inline constexpr int kCoSyncAuto = 4;
inline constexpr int kCoSyncGara = 5;

// ---- Result codes ----
// Each meaning has its own name. A value that "cosync.log" or the person's message ("codice
// errore: %d") shows is fixed, and several meanings may share it: the run's results (one meaning
// per value in each operation: -22 is "the meeting is not on the hub" only in operation 4), the
// codes of the steps of operation 5 that the log names ("_SG_mergeMatches failed (code: %d)" and
// the like) and the codes recorded with an error ("%s (codice: %d)"). Where a value is shared,
// the caller tells the meanings apart by the step it ran, never by comparing the value with
// another meaning's name: a step returns a value below 1 only when it failed, and the step that
// ran says which failure it was. What no log line or message carries has its own type
// (CLineupMerge) or a value of its own.

// The run itself: no logger, configuration unreadable, host name too long, no shared secret
// configured (the error text is kHubNoSecretText).
inline constexpr int kCoSyncNoLogger = -101;
inline constexpr int kCoSyncConfigUnreadable = -111;
inline constexpr int kCoSyncHostTooLong = -112;
inline constexpr int kCoSyncNoSecret = -113;

// Every operation: done.
inline constexpr int kCoSyncDone = 1;
// A merge (operations 2 and 4): the hub refused it and sent its report of the errors (reply
// 801, the report in GetMergeErrorLogPath()); the hub answered the merge with another code.
inline constexpr int kCoSyncMergeReported = 2;
inline constexpr int kCoSyncMergeUnanswered = 3;

// Operations 1 to 4: the meeting's copy for the hub could not be written (or an old one removed);
// the reply to a command carries no code; no reply came; the connection or the authentication
// failed; the command, the meeting's label, its password or the PIN could not be sent; the file
// could not be sent or received whole; the hub did not close the connection; the hub did not
// accept the file; the received file's digest is not the one announced (operation 4).
inline constexpr int kCoSyncSaveFailed = -1;
inline constexpr int kCoSyncReplyUnreadable = -1;
// (A command the hub answered with a code other than 200: the reply text is the error text.)
inline constexpr int kCoSyncCommandRefused = 0;
inline constexpr int kCoSyncNoReply = -2;
inline constexpr int kCoSyncConnectFailed = -2;
inline constexpr int kCoSyncAuthFailed = -3;
inline constexpr int kCoSyncCommandNotSent = -4;
inline constexpr int kCoSyncLabelNotSent = -5;
inline constexpr int kCoSyncPasswordNotSent = -6;
inline constexpr int kCoSyncPinNotSent = -13;
inline constexpr int kCoSyncTransferFailed = -7;
inline constexpr int kCoSyncCloseFailed = -8;
inline constexpr int kCoSyncFileRefused = -12;
inline constexpr int kCoSyncDigestMismatch = -17;
// Operation 4: the list of the hub's meetings did not come whole; a line of it does not parse;
// the meeting is not on the hub.
inline constexpr int kCoSyncListFailed = -10;
inline constexpr int kCoSyncListUnreadable = -21;
inline constexpr int kCoSyncMeetingNotOnHub = -22;

// Operation 5: no current competition; the competition is not drawn; no match list, no match to
// synchronise; the session's connection or authentication failed, its request could not be sent,
// got no reply or was refused; the results download or upload failed; "EXIT" could not be sent;
// the hub did not close the session.
inline constexpr int kCoSyncNoGara = -1;
inline constexpr int kCoSyncGaraNotDrawn = -2;
inline constexpr int kCoSyncNoMatchList = -51;
inline constexpr int kCoSyncNoMatchToSync = -52;
inline constexpr int kCoSyncSessionConnectFailed = -4;
inline constexpr int kCoSyncSessionAuthFailed = -5;
inline constexpr int kCoSyncSessionNotSent = -6;
inline constexpr int kCoSyncSessionNoReply = -7;
inline constexpr int kCoSyncSessionRefused = -8;
inline constexpr int kCoSyncResultsDownloadFailed = -9;
inline constexpr int kCoSyncResultsUploadFailed = -10;
inline constexpr int kCoSyncExitNotSent = -11;
inline constexpr int kCoSyncSessionCloseFailed = -12;
// The blocks of operation 5 (logged with their step): the request block's frame could not be
// sent; a block's line could not be sent; the hub's reply to a block did not come, or refused it;
// the reply list ends without its "." line; it held another number of lines than were asked for.
inline constexpr int kCoSyncRequestNotSent = -1;
inline constexpr int kCoSyncBlockNotSent = -21;
inline constexpr int kCoSyncBlockNoReply = -22;
inline constexpr int kCoSyncBlockRefused = -23;
inline constexpr int kCoSyncBadListEnd = -23;
inline constexpr int kCoSyncLineCountMismatch = -27;
// The live-score merge (logged, and recorded with the error where one is): a line of the hub's
// reply was not received; a match's text (or a team tie's line-up) could not be merged; a
// sub-match's text could not (the code recorded for the tie; the download goes on); the accepted
// text could not be applied; a sub-match asked for is not there; the match's status could not be
// updated; the team tie could not be recounted after a sub-match changed.
inline constexpr int kCoSyncReceiveFailed = -22;
inline constexpr int kCoSyncMatchNotMerged = -1;
inline constexpr int kCoSyncSubMatchNotMerged = -1;
inline constexpr int kCoSyncScoreNotApplied = -5;
inline constexpr int kCoSyncNoSubMatch = -72;
inline constexpr int kCoSyncStatusNotUpdated = -88;
inline constexpr int kCoSyncResyncFailed = -89;
// What merging one match's text gave: updated, unchanged (or refused), not processed (not
// playable, or refused as locked by the hub). CheckRemoteText: the match is a team tie (a value
// of its own: a tie's text is never judged whole, and no log line shows it), the text does not
// decode (logged with the decision, beside CanMerge's own refusals).
inline constexpr int kCoSyncMatchUpdated = 1;
inline constexpr int kCoSyncMatchUnchanged = 2;
inline constexpr int kCoSyncMatchNotProcessed = 3;
inline constexpr int kCoSyncTextOfTeamTie = -90;
inline constexpr int kCoSyncTextUndecodable = -2;
// MergeWholeTie: the change times do not decide between the two ties; the tie is merged by its
// parts. No log line carries it.
inline constexpr int kCoSyncTieByParts = -91;
// What a team tie's line-up gave: not merged, merged (its sub-matches recounted as they change),
// nothing to change (recounted once at the end when a sub-match changed). No log line carries it.
enum class CLineupMerge { kFailed, kMerged, kUnchanged };
// What updating a match after its merge gave besides the phase's own answer: still in play,
// its status did not advance.
inline constexpr int kCoSyncStillInPlay = 5;
inline constexpr int kCoSyncStatusKept = 6;
inline constexpr int kCoSyncNoPhase = -1;
// A match not requested from the hub (AdvanceAfterSync): its waiting participant advanced, or
// nothing to do (else the format's refusal; the download reads none of them).
inline constexpr int kCoSyncAdvanced = 1;
inline constexpr int kCoSyncNothingToAdvance = 0;
// The results download of operation 5 failed (its step's code is in the log).
inline constexpr int kCoSyncResultsNotTaken = 0;

// Size of the user-facing error text (at most 199 characters are kept).
inline constexpr int kCoSyncErrorTextSize = 200;

// The files of the engine (in the data folder's "tmp" and "log" folders).
inline constexpr const char* kCoSyncUploadFileName = "uploadfile.man";
inline constexpr const char* kCoSyncDownloadFileName = "downloadfile.man";
inline constexpr const char* kCoSyncMergeErrorFileName = "merge_error.log";
inline constexpr const char* kCoSyncLogFileName = "cosync.log";

// A match whose hub version could not be taken (the hub locks it and its text differs, or a
// team tie played here and, with other players, on the hub, its change times deciding nothing):
// the local match, the hub's sync text of it and the merged match (may be null).
struct CMatchConflict {
  CTMatch* match = nullptr;
  std::string remoteText;
  CTMatch* merged = nullptr;
};

// What a hub text was to the match it was merged into: not examined (the match not playable),
// written for its players, or refused as written for other players (its check code).
enum class CTextFit { kNotExamined, kFits, kOtherPlayers };

// The judgement of a single match's hub text: kCoSyncTextOfTeamTie, kCoSyncTextUndecodable, else
// the rules' decision (CanMerge); and whether the text was refused as written for other players.
struct CTextCheck {
  int decision = kCoSyncTextUndecodable;
  bool otherPlayers = false;
};

// What merging one hub text gave: MergeMatchText's result and what the text was to the match.
struct CTextMerge {
  int result = kCoSyncMatchNotProcessed;
  CTextFit fit = CTextFit::kNotExamined;
};

// The sub-match lines of one tie merged by its parts: the texts that failed, those that fit the
// players the line-up gives, those written for other players (by these a tie tells a line-up of
// other teams).
struct CTieTally {
  int failed = 0;
  int fitting = 0;
  int otherPlayers = 0;
};

class CCoSync : public CHubClient, public CMergeErrorTracker {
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
  int GetExaminedCount() const { return examined_; }
  int GetUpdatedCount() const { return updated_; }
  const std::vector<CMatchConflict>& GetConflicts() const { return conflicts_; }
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
  int RecordError(CTMatch* match, const char* message, int code);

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
  int MergeRemoteMatch(int index, CTMatch* match, int& linesRead);
  // kCoSyncMatchUpdated, kCoSyncMatchUnchanged (or refused), kCoSyncMatchNotProcessed (or refused
  // as locked by the hub), kCoSyncScoreNotApplied (the accepted text could not be applied).
  int MergeMatchText(CTMatch* match, const std::string& remoteText);
  CTextMerge MergeText(CTMatch* match, const std::string& remoteText);
  // kCoSyncTextOfTeamTie, kCoSyncTextUndecodable, else CanMerge.
  int CheckRemoteText(CTMatch* match, const std::string& remoteText, const CHubClockInfo& clock);
  CTextCheck JudgeRemoteText(CTMatch* match, const std::string& remoteText,
                             const CHubClockInfo& clock);
  int CanMerge(const CTMatch& local, const CTMatch& remote, const CHubClockInfo& clock);
  int CompareChangeTimes(const CTMatch& local, const CTMatch& remote, const CHubClockInfo& clock);
  int CompareLiveSequences(const CTMatch& local, const CTMatch& remote);
  int CompareLiveWithStatic(const CTMatch& local, const CTMatch& remote);
  int CompareStatic(const CTMatch& local, const CTMatch& remote);
  int CompareStaticWithLive(const CTMatch& local, const CTMatch& remote);
  // A tie changed on both sides: when the change times of the local tie and of the hub's decide
  // (the clock synchronised, both stamped, apart by more than the clock's error), the newer tie
  // is kept or taken whole, its line-up and every sub-match, and the hub's sub-match lines are
  // read here; a local tie never changed nor played takes a stamped hub tie whole. Without a
  // decision, a hub line-up that gives other players to a sub-match played here keeps the local
  // tie whole as a conflict (GetConflicts). A hub tie whose sub-matches name other players (other
  // teams) or that does not apply leaves the local tie as it was (the second recorded as an
  // error). kCoSyncDone; kCoSyncTieByParts when the tie is to be merged by its parts;
  // kCoSyncMatchNotMerged for a line-up naming no sub-match of the tie; or the failure that ends
  // the download (kCoSyncReceiveFailed, kCoSyncResyncFailed).
  int MergeWholeTie(CTMatch* match, const std::string& text, int& linesRead);
  CLineupMerge MergeTeamLineup(CTMatch& teamCopy, const std::string& text);
  // One sub-match's line of a tie: kCoSyncDone when it was read, whether its text was merged,
  // refused or failed (counted in the tally, a failure keeping the tie as it was); else the
  // failure that ends the tie (kCoSyncReceiveFailed, kCoSyncResyncFailed).
  int MergeSubMatchLine(CTMatch& teamCopy, int subIndex, bool noResync, int& linesRead,
                        CTieTally& tally);
  CTextMerge MergeSubMatchText(CTMatch& teamCopy, int subIndex, const std::string& text);
  int UpdateMatchAfterMerge(CTMatch* match, int statusBefore);
  // A hub version (remote, decoded from remoteText) of a match decided here that changes its
  // winner is taken only where the format lets that result change now (nothing the old winner or
  // loser went on to was played); one that leaves it undecided is not taken. Else the match keeps
  // its data and becomes a conflict (logged): false.
  // Recounts the tie's copy from its sub-matches; false (the error recorded on match and logged)
  // when it cannot be recounted.
  bool RecountTie(CTMatch* match, CTMatch& copy);
  bool DecidedResultMayChange(CTMatch* match, const CTMatch& remote, const std::string& remoteText);
  // The clock of the handshake as the merge sees it.
  CHubClockInfo GetClockInfo() const;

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
  int examined_ = 0;
  int updated_ = 0;
  std::vector<CTMatch*> syncMatches_;
  bool syncCollected_ = false;
  std::vector<CMatchConflict> conflicts_;
  std::string configPath_;
  int testDelayMs_ = 10000;
  int receiveTimeoutMs_ = 0;
};

}  // namespace qorn
