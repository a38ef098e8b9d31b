/*
 * Runs one synchronisation between the open meeting and a hub server over a single connection. Run
 * reads the configuration, picks the operation and turns its result into a log line; a result of 1
 * or more is a success. The meeting operations save the document to a temporary file and exchange
 * whole files after a command and its credentials. The gara operation works in text lines instead:
 * it requests its matches, merges the answers in the order of the requests, then uploads what the
 * hub still needs. Both passes walk syncMatches_ by index, so that list must stay unchanged
 * between them.
 */
#include "hub/co_sync.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "document/document_settings.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "engines/phase_records.h"
#include "foundation/text_helpers.h"
#include "hub/lineup_codec.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/tournament.h"
#include "network/update_agent.h"
#include "platform/folders.h"

namespace qorn {

namespace {

constexpr const char* kClientName = "Programma Gare";
constexpr int kReplyLineSize = 512;
constexpr int kSessionLineSize = 1024;
constexpr int kMatchLineSize = 2048;
// The log lines of a match block the hub did not take.
constexpr char kUpdateFailed[] = "update fallito (codice: %d)";
constexpr char kUploadRefused[] = "upload incontri non riuscito [%s]";
// The hub's reply to a merge it refused, followed by its report of the errors.
constexpr int kMergeReportReply = 801;
constexpr int kDataPathTmp = 1;
constexpr int kDataPathLog = 2;

// The folder part of a path ("" when it has none).
std::string FolderOf(const std::string& path) {
  // Only a forward slash separates folders here: "tmp/a/x.dat" gives "tmp/a".
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file that is already missing counts as removed, so repeated deletions are harmless. The error
// number is written only on failure and the pointer may be null.
bool RemoveFile(const std::string& path, int* error) {
  if (std::remove(path.c_str()) == 0 || errno == ENOENT) return true;
  if (error != nullptr) *error = errno;
  return false;
}

// The hub's text of a competition's match key: label/sigla/%06d.
std::string UploadKey(const std::string& label, const CGara* gara, const CTMatch* match) {
  // Match 42 ends in "/000042". The zero padding makes text order equal number order up to six
  // digits, which is how the sorted table in BuildUploadList ends up in match order.
  return label + "/" + gara->GetSigla() + "/" + StringFormat("%06d", match->GetNumber());
}

// A whole signed decimal number (an optional sign, digits, nothing else).
bool ParseDecimal(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // Three refusals: no digits at all, text left after the number ("12x"), and a value beyond the
  // range of long long.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
  out = v;
  return true;
}

}  // namespace

// A null document is accepted: gara_ is then null too, SaveMeetingTo answers kCoSyncSaveFailed and
// SyncGara stops with kCoSyncNoGara. The merge receives syncMatches_ while it is still empty;
// CollectSyncMatches fills it later.
CCoSync::CCoSync(CQornDoc* doc)
    : CHubClient(1),
      doc_(doc),
      gara_(doc != nullptr ? doc->GetSelectedGara() : nullptr),
      merge_(*this, *this, gara_, syncMatches_) {
  SetClientName(kClientName);
  settings_.SetDefaults();
  auto* logger = new CLogger();
  logger->SetMode(CLogger::kModeFile);
  SetLogger(logger, true);
  if (doc_ != nullptr) {
    label_ = doc_->Meeting().GetLiveScoreLabel();
    password_ = doc_->Meeting().GetLiveScorePassword();
  }
  configPath_ = CUpdateAgent::DefaultConfigPath();
}

// A completed download stays on disk after Run, so it can be read while this object lives.
// Destruction removes whatever is still in tempFiles_.
CCoSync::~CCoSync() {
  if (!tempFiles_.empty()) {
    // The run closed the log: reopen it for the last lines when it could be opened before.
    CLogger* logger = GetLogger();
    const bool reopened = logger != nullptr && logger->GetFileName().size() > 0 &&
                          logger->Open(logger->GetFileName().c_str(), true) == 1;
    DeleteTempFiles();
    if (reopened) logger->Close();
  }
}

// ---- Virtual operations ----

int CCoSync::AdvanceAfterSync(int, CTMatch* match) {
  // Takes the matches that IsMatchSyncable turns down: without two participants, yet with the
  // playable status. They have no lines on the hub, so their outcome is carried on in the
  // tournament locally. PropagateKeepingHubMarks gets syncMatches_ so that the hub marks of those
  // matches survive the propagation.
  if (match == nullptr || gara_ == nullptr) return kCoSyncNothingToAdvance;
  if (match->CountParticipants() == 2 || match->GetEffectiveStatus() != kMatchPlayable)
    return kCoSyncNothingToAdvance;
  CTournament* t = gara_->GetTournament();
  if (t == nullptr) return kCoSyncNothingToAdvance;
  CResultUpdate update;
  update.match = match;
  update.phase = match->FloatingVals().GetPhaseKind();
  const int r = PropagateKeepingHubMarks(*t, update, syncMatches_);
  const std::string id = UploadKey(label_, gara_, match);
  if (r < 0) {
    Log(kLogInfo, "PROBLEMA avanzamento aspettito incontro: %s, %s", match->GetNumberText().c_str(),
        id.c_str());
    return r;
  }
  Log(kLogDetail, "avanzamento aspettito incontro: %s, %s", match->GetNumberText().c_str(),
      id.c_str());
  return kCoSyncAdvanced;
}

bool CCoSync::IsMatchSyncable(int, CTMatch* match) {
  if (match == nullptr) return false;
  // Two participants are enough whatever the status. Without them, only a match that is not
  // playable is requested; with any other status it is skipped, and SgMergeMatches hands it to
  // AdvanceAfterSync.
  if (match->CountParticipants() == 2) return true;
  return match->GetEffectiveStatus() == kMatchNotPlayable;
}

void CCoSync::OnProgressText(const std::string& text) { Log(kLogInfo, "UC: %s", text.c_str()); }

// ---- Files ----

std::string CCoSync::GetUploadFilePath() {
  return CQornDoc::GetDataPath(kDataPathTmp, kCoSyncUploadFileName);
}
std::string CCoSync::GetDownloadFilePath() {
  return CQornDoc::GetDataPath(kDataPathTmp, kCoSyncDownloadFileName);
}
std::string CCoSync::GetMergeErrorLogPath() {
  return CQornDoc::GetDataPath(kDataPathTmp, kCoSyncMergeErrorFileName);
}
std::string CCoSync::GetLogPath() {
  return CQornDoc::GetDataPath(kDataPathLog, kCoSyncLogFileName);
}

void CCoSync::AddTempFile(const std::string& path) {
  // A path is listed once, so a second exchange with the same fixed file name does not inflate the
  // count that DeleteTempFiles logs.
  for (const std::string& p : tempFiles_) {
    if (p == path) return;
  }
  tempFiles_.push_back(path);
}

void CCoSync::DiscardDownload(const std::string& path) {
  int error = 0;
  if (FileExists(path.c_str()) && !RemoveFile(path, &error)) {
    Log(kLogInfo, "cannot delete: %s", path.c_str());
  }
}

// Returns the number of files that could not be deleted. The list is emptied even then, so a
// failed deletion is logged but not tried again by a later call.
int CCoSync::DeleteTempFiles() {
  if (tempFiles_.empty()) return 0;
  Log(kLogInfo, "removing %d temporary file(s)", static_cast<int>(tempFiles_.size()));
  int failures = 0;
  for (const std::string& path : tempFiles_) {
    int error = 0;
    if (!RemoveFile(path, &error)) {
      ++failures;
      Log(kLogInfo, "[%d] cannot delete: %s", failures, path.c_str());
    }
  }
  if (failures > 0) Log(kLogInfo, "some troubles removing %d files", failures);
  tempFiles_.clear();
  return failures;
}

// Both sides of the record name the local gara and match. The code is returned unchanged, so a
// caller can record an error and return it in one statement.
int CCoSync::RecordError(CTMatch* match, const char* message, int code) {
  Log(kLogInfo, "%s (codice: %d)", message, code);
  CMergeError error;
  error.destinationGara = gara_;
  error.sourceGara = gara_;
  error.destinationMatch = match;
  error.sourceMatch = match;
  error.message = message;
  error.code = code;
  Record(std::move(error));
  return code;
}

// ---- Lines ----

int CCoSync::ReadLine(std::string& line, int size) {
  // The extra byte leaves room for a terminator after a line of full size. A negative result is a
  // failure and empties the line, so no caller reads the previous text by mistake; 0 is a valid
  // empty line, which is why callers test for below 0 and not below 1.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  const int r = SockReadLine(*this, buffer.data(), size, -1);
  if (r < 0) {
    line.clear();
    return r;
  }
  line.assign(buffer.data(), static_cast<size_t>(r));
  return r;
}

int CCoSync::ReadMergeLine(std::string& line) { return ReadLine(line, kMatchLineSize); }

int CCoSync::SendLine(const std::string& text) { return SockSendLine(*this, text.c_str()); }

int CCoSync::ReadAccepted(int lineSize, const char* failedFormat, int failedCode,
                          const char* refusedFormat, int refusedCode) {
  std::string line;
  // The formats go straight to Log: failedFormat must take one int, the read error, and
  // refusedFormat one string, the hub's whole line. Unlike ReadReply, this leaves replyCode_,
  // replyText_ and errorText_ as they were.
  const int r = ReadLine(line, lineSize);
  if (r < 0) {
    Log(kLogInfo, failedFormat, r);
    return failedCode;
  }
  if (ParseReplyCode(line.c_str()) == 200) return kCoSyncDone;
  Log(kLogInfo, refusedFormat, line.c_str());
  return refusedCode;
}

void CCoSync::SetErrorText(const std::string& text) {
  errorText_ = text.substr(0, kCoSyncErrorTextSize - 1);
}

int CCoSync::SaveMeetingTo(const std::string& path) {
  // The folder is created before saving, since the temporary folder may not exist yet. Only a save
  // result of exactly 1 counts as success.
  if (doc_ == nullptr) return kCoSyncSaveFailed;
  CreateFolders(FolderOf(path));
  return doc_->SaveCopyToFile(path) == 1 ? kCoSyncDone : kCoSyncSaveFailed;
}

int CCoSync::ConnectToHub() {
  const int r = SockConnect(settings_.host, settings_.port, *this);
  // The override is set before the handshake, so it already governs the reads there. Zero or less
  // leaves the connection's own timeout in place.
  if (receiveTimeoutMs_ > 0) recvTimeoutMs = receiveTimeoutMs_;
  return r;
}

// The caller supplies both failure codes so that each operation can report its own. A connection
// error is only logged, while the reason for a failed handshake is also kept in errorText_. On
// failure the socket is left for Run to close.
int CCoSync::ConnectAndAuthenticate(int connectFailure, int authFailure, bool showSteps) {
  if (showSteps) {
    Progress("Connessione in corso...");
    Log(kLogInfo, "avvio connessione remota");
  }
  const int c = ConnectToHub();
  if (c < 1) {
    Log(kLogInfo, "connessione al server fallita (codice: %d) : %s", c, errorText);
    return connectFailure;
  }
  if (showSteps) Progress("Server hashshake");
  char reason[kHubErrorTextSize] = {};
  const int h = Handshake(settings_.secretHash, sizeof settings_.secretHash, reason);
  if (h != kHubAuthOk) {
    SetErrorText(reason);
    return authFailure;
  }
  return kCoSyncDone;
}

// ---- The run ----

int CCoSync::Run() {
  // The result and error text start afresh on each run; errorFlag_ is not reset here.
  result_ = kCoSyncDone;
  errorText_.clear();
  CLogger* logger = GetLogger();
  if (logger == nullptr) {
    SetErrorText("impossibile instanziare il logger");
    return result_ = kCoSyncNoLogger;
  }
  logger->SetLevel(20);
  const std::string logPath = GetLogPath();
  CreateFolders(FolderOf(logPath));
  // A log that cannot be opened does not stop the run: the error text and errorFlag_ record it and
  // the operation goes ahead.
  if (logger->Open(logPath.c_str(), true) != 1) {
    SetErrorText(StringFormat("impossibile creare il file di log %s", logPath.c_str()));
    errorFlag_ = true;
  }
  Log(kLogInfo, "%s", std::string(56, '-').c_str());
  Log(kLogInfo, "lettura file di configurazione: %s", configPath_.c_str());
  CUpdateAgent agent;
  // An empty path becomes -1 without calling ReadConfig, and so ends as an unreadable
  // configuration.
  const int read = configPath_.empty() ? -1 : agent.ReadConfig(configPath_);
  if (read < 1) {
    Log(kLogInfo, "fallita la lettura del file di configurazione \"%s\" (retcode: %d/%d).",
        configPath_.c_str(), read, kCoSyncConfigUnreadable);
    result_ = kCoSyncConfigUnreadable;
  } else if (agent.Settings().hubAddress.size() >= 256) {
    Log(kLogInfo, "hostname troppo lungo \"%s\" (retcode: %d/%d).",
        agent.Settings().hubAddress.c_str(), read, kCoSyncHostTooLong);
    result_ = kCoSyncHostTooLong;
  } else {
    settings_.SetHost(agent.Settings().hubAddress.c_str());
    settings_.port = agent.Settings().hubPort;
    settings_.SetSharedSecret(agent.Settings().sharedSecret.c_str());
    SetMaxNetworkGap(GetMaxNetworkGap());
    if (settings_.HasSecret()) {
      Log(kLogInfo, "shared secret hash: %s",
          SecretFingerprint(settings_.secretHash, sizeof settings_.secretHash).c_str());
    }
    // An operation number outside the known range contacts no hub: it waits testDelayMs_ and
    // leaves the result at kCoSyncDone. This branch comes before the secret check, so it needs no
    // shared secret.
    if (operation_ < kCoSyncUpload || operation_ > kCoSyncGara) {
      std::this_thread::sleep_for(std::chrono::milliseconds(testDelayMs_));
    } else if (!settings_.HasSecret()) {
      Log(kLogInfo, "shared secret non impostato: operazione non eseguita");
      SetErrorText(kHubNoSecretText);
      result_ = kCoSyncNoSecret;
    } else {
      switch (operation_) {
        case kCoSyncUpload:
          result_ = UploadMeeting();
          break;
        case kCoSyncMerge:
          result_ = SyncMerge();
          break;
        case kCoSyncDownload:
          result_ = DownloadMeeting();
          break;
        case kCoSyncAuto:
          result_ = AutoSync();
          break;
        // The range check above leaves kCoSyncGara for this branch. An operation added inside the
        // range needs its own case, or it would run SyncGara.
        default:
          result_ = SyncGara();
          break;
      }
      if (result_ >= 1) {
        Log(kLogInfo, "operazione completata con successo (retcode: %d)", result_);
      } else {
        Log(kLogInfo, "operazione interrotta (retcode: %d)", result_);
      }
    }
  }
  logger->Close();
  // The operations return on failure without closing the connection, so this call is what releases
  // the socket on those paths.
  CloseSocket();
  return result_;
}

// ---- Commands ----

int CCoSync::SendCommand(const char* command, bool withPin) {
  // Cleared first, so that the log of a command that got no readable reply shows 0 and not the
  // code of the previous one. The order on the wire is fixed: command, label, password, the PIN
  // line when asked for, then one reply.
  replyCode_ = 0;
  Log(kLogInfo, "invio comando %s (%s)", command, withPin ? "+PIN" : "NOPIN");
  if (SendLine(command) < 1) return kCoSyncCommandNotSent;
  Log(kLogInfo, "invio identificativo della manifestazione: %s", label_.c_str());
  if (SendLine(label_) < 1) return kCoSyncLabelNotSent;
  Log(kLogInfo, "invio credenziali per autorizazione upload");
  if (SendLine(password_) < 1) return kCoSyncPasswordNotSent;
  if (withPin) {
    // With withPin set, a line is sent even when there is no PIN: "-1" stands for none. A PIN must
    // be a whole number from 0 to 9999 and travels as four digits, so "7" goes out as "0007".
    // Anything else ends the command after three lines have already been sent, and the connection
    // cannot be used for another command.
    std::string line = "-1";
    if (!pin_.empty()) {
      char* end = nullptr;
      const long value = std::strtol(pin_.c_str(), &end, 10);
      if (end == pin_.c_str() || *end != '\0' || value < 0 || value > 9999) {
        Log(kLogInfo, "failed to send authorization pin");
        return kCoSyncPinNotSent;
      }
      line = StringFormat("%04ld", value);
      Log(kLogInfo, "invio PIN come ulteriore autorizzazione per l'upload");
    } else {
      Log(kLogInfo, "nessun PIN come ulteriore autorizzazione per l'upload");
    }
    if (SendLine(line) < 1) {
      Log(kLogInfo, "failed to send authorization pin");
      return kCoSyncPinNotSent;
    }
  }
  return ReadReply();
}

int CCoSync::ReadReply() {
  std::string line;
  const int r = ReadLine(line, kReplyLineSize);
  if (r < 0) {
    Log(kLogInfo, "mancata risposta all'ultimo comando inviato, codice: %d", r);
    return kCoSyncNoReply;
  }
  const int code = ParseReplyCode(line.c_str());
  if (code < 0) {
    Log(kLogInfo, "unrecoverable server answer: %s", line.c_str());
    return kCoSyncReplyUnreadable;
  }
  // The code is kept apart from the return value: callers get only accepted or refused, while
  // MergeOnHub needs the number itself to recognise kMergeReportReply. An unreadable reply returns
  // earlier and leaves the 0 or older value in place.
  replyCode_ = code;
  const char* text = ReplyText(line.c_str());
  replyText_ = text != nullptr ? text : line;
  Log(kLogInfo, "risposta del server: %s", line.c_str());
  if (code == 200) return kCoSyncDone;
  Log(kLogInfo, "comando non accettato, codice: %d [%s]", code, line.c_str());
  SetErrorText(replyText_);
  return kCoSyncCommandRefused;
}

// ---- The meeting's exchanges ----

int CCoSync::PrepareUpload(const char* purpose) {
  const std::string upload = GetUploadFilePath();
  Log(kLogInfo, "preparazione dati per %s [%s]", purpose, upload.c_str());
  // Listed before the save, so that a partly written file is cleaned up too.
  AddTempFile(upload);
  return SaveMeetingTo(upload);
}

int CCoSync::ExchangeMeeting(const char* command, bool withPin, CMeetingTransfer transfer,
                             int* reply, int mismatchCode) {
  // Two results come out of this. The return value tells whether the command was accepted and the
  // file moved; the hub's verdict on the file goes to *reply, which is written only when
  // kCoSyncDone is returned. Callers must therefore test the return value first. mismatchCode
  // matters only when receiving.
  const int s = SendCommand(command, withPin);
  if (s < 1) {
    Log(kLogInfo, "UpSyncProto fallito, codice: %d/%d", s, replyCode_);
    return s;
  }
  if (transfer == CMeetingTransfer::kSend) {
    const std::string upload = GetUploadFilePath();
    Log(kLogInfo, "inizio upload file %s", upload.c_str());
    const int f = SockSendFile(*this, upload.c_str(), nullptr);
    if (f < 1) {
      Log(kLogInfo, "upload fallito, codice: %d", f);
      return kCoSyncTransferFailed;
    }
  } else {
    const std::string download = GetDownloadFilePath();
    CreateFolders(FolderOf(download));
    Log(kLogInfo, "inizio download file %s", download.c_str());
    // Listed before receiving: if DiscardDownload cannot delete a failed download at once,
    // DeleteTempFiles tries again.
    AddTempFile(download);
    CFileTransferRecord record;
    const int g = SockReceiveFile(*this, download.c_str(), &record);
    if (g < 1) {
      // Bytes that were not verified go at once.
      DiscardDownload(download);
      if (g == kSockFileHashMismatch) {
        // A digest of 20 bytes gives 40 hex digits, plus one byte for the terminator.
        char got[41] = {};
        char announced[41] = {};
        BytesToHex(record.digest, 20, got);
        BytesToHex(record.peerDigest, 20, announced);
        Log(kLogInfo, "hash mismatch: %s != %s (expected size: %" PRIu64 ")", got, announced,
            record.length);
        return mismatchCode;
      }
      Log(kLogInfo, "download fallito, codice: %d", g);
      return kCoSyncTransferFailed;
    }
  }
  *reply = ReadReply();
  return kCoSyncDone;
}

// Folds every reply but kCoSyncDone into kCoSyncFileRefused; the hub's own number survives in
// replyCode_ and in the log.
int CCoSync::AcceptedOrRefused(int reply, const char* what) {
  if (reply == kCoSyncDone) return kCoSyncDone;
  Log(kLogInfo, "%s non accettato, codice: %d", what, replyCode_);
  return kCoSyncFileRefused;
}

int CCoSync::EndExchange(int result) {
  // A failed Close turns a finished transfer into a failed operation. The early return skips
  // CloseSocket, which Run then calls.
  if (Close() != 1) return kCoSyncCloseFailed;
  CloseSocket();
  return result;
}

int CCoSync::MergeOnHub(bool automatic) {
  // The automatic operation names a digest mismatch and takes no report of the errors.
  const int mismatch = automatic ? kCoSyncDigestMismatch : kCoSyncTransferFailed;
  int reply = 0;
  // The merge takes two commands on one connection: SYNCMAN sends the local meeting, and after a
  // 200 DOWNLOADMAN fetches the merged one. The file saved by PrepareUpload must exist before this
  // is called. The merged meeting ends up at GetDownloadFilePath; it is not loaded into the
  // document here.
  int x = ExchangeMeeting("SYNCMAN", false, CMeetingTransfer::kSend, &reply, mismatch);
  if (x < 1) return x;
  if (reply == kCoSyncDone) {
    if (automatic) Progress("Download dati");
    Log(kLogInfo, "richiesta di download dati (dopo fusione)");
    x = ExchangeMeeting("DOWNLOADMAN", false, CMeetingTransfer::kReceive, &reply, mismatch);
    if (x < 1) return x;
    return AcceptedOrRefused(reply, "download");
  }
  if (!automatic && replyCode_ == kMergeReportReply) {
    // The report is not added to tempFiles_, so it outlives this object and can still be shown
    // afterwards.
    const std::string report = GetMergeErrorLogPath();
    CreateFolders(FolderOf(report));
    Log(kLogInfo, "inizio download report errori: %s", report.c_str());
    if (SockReceiveFile(*this, report.c_str(), nullptr) < 1) return kCoSyncTransferFailed;
    return kCoSyncMergeReported;
  }
  if (reply < 0) return reply;
  Log(kLogInfo, "risposta dal server sconosciuta, codice: %d", replyCode_);
  return kCoSyncMergeUnanswered;
}

int CCoSync::UploadMeeting() {
  const std::string upload = GetUploadFilePath();
  // A leftover upload file is removed before saving. If that fails, the operation stops before any
  // connection is made.
  if (FileExists(upload.c_str())) {
    int error = 0;
    if (!RemoveFile(upload, &error)) {
      Log(kLogInfo,
          "trovato file temporaneo \"%s\" che non riesco ad eliminare. Codice di errore: %d",
          upload.c_str(), error);
      return kCoSyncSaveFailed;
    }
    Log(kLogInfo, "trovato ed eliminato file temporaneo di appoggio: \"%s\"", upload.c_str());
  }
  // Saved before connecting, so a failed save never opens a connection and the hub does not wait
  // while the document is written.
  if (PrepareUpload("upload") < 1) return kCoSyncSaveFailed;
  const int c = ConnectAndAuthenticate();
  if (c < 1) return c;
  int reply = 0;
  const int x = ExchangeMeeting("UPLOADMAN", true, CMeetingTransfer::kSend, &reply);
  if (x < 1) return x;
  const int accepted = AcceptedOrRefused(reply, "upload");
  return accepted == kCoSyncDone ? EndExchange(kCoSyncDone) : accepted;
}

int CCoSync::SyncMerge() {
  if (PrepareUpload("fusione col server") < 1) return kCoSyncSaveFailed;
  Log(kLogInfo, "avvio connessione remota");
  const int c = ConnectAndAuthenticate();
  if (c < 1) return c;
  const int m = MergeOnHub(false);
  return m > 0 ? EndExchange(m) : m;
}

int CCoSync::DownloadMeeting() {
  Log(kLogInfo, "avvio connessione remota");
  const int c = ConnectAndAuthenticate();
  if (c < 1) return c;
  int reply = 0;
  const int x = ExchangeMeeting("DOWNLOADMAN", false, CMeetingTransfer::kReceive, &reply);
  if (x < 1) return x;
  const int accepted = AcceptedOrRefused(reply, "download");
  return accepted == kCoSyncDone ? EndExchange(kCoSyncDone) : accepted;
}

int CCoSync::AutoSync() {
  // Asks the hub for its list of meetings first and lets this meeting's entry decide between a
  // plain upload and a merge. The list must be read to its closing "." because the next command's
  // reply arrives on the same connection.
  const int a = ConnectAndAuthenticate(kCoSyncConnectFailed, kCoSyncAuthFailed, true);
  if (a < 1) return a;
  Log(kLogInfo, "probing delle gare già caricate");
  if (SendLine("LISTMAN") < 1) return kCoSyncCommandNotSent;
  std::string line;
  int r = ReadLine(line, kReplyLineSize);
  if (r < 0) {
    Log(kLogInfo, "mancata risposta risultato operazione, codice: %d", r);
    return kCoSyncListFailed;
  }
  if (ParseReplyCode(line.c_str()) != 200) {
    Log(kLogInfo, "risposta del server: %s", line.c_str());
    return kCoSyncListFailed;
  }
  Progress("Scansione dati");
  std::vector<std::string> kept;
  for (;;) {
    r = ReadLine(line, kReplyLineSize);
    if (r < 0) {
      Log(kLogInfo, "mancata risposta risultato operazione, codice: %d", r);
      return kCoSyncListFailed;
    }
    if (line == ".") break;
    // Bounds the memory a list can take: exactly kHubMaxListLines entries are accepted, and one
    // more aborts the operation.
    if (static_cast<int>(kept.size()) >= kHubMaxListLines) {
      Log(kLogInfo, "risposta del server: %s", "troppe righe nella lista delle manifestazioni");
      return kCoSyncListFailed;
    }
    Log(kLogTrace, "adding: \"%s\"", line.c_str());
    kept.push_back(line);
  }
  bool found = false;
  bool merge = false;
  for (const std::string& entry : kept) {
    // Fields are parted by '|'; the second is the label, compared exactly, and the third a number.
    // Entries with fewer than three fields are passed over, but an unreadable number in this
    // meeting's own entry ends the operation, since the choice depends on it.
    const std::vector<std::string> fields = SplitHubText(entry, '|');
    if (fields.size() < 3) continue;
    if (fields[1] != label_) {
      Log(kLogInfo, "skipping \"%s\"", entry.c_str());
      continue;
    }
    Log(kLogInfo, "considering: \"%s\"", entry.c_str());
    int64_t n = 0;
    if (!ParseDecimal(fields[2], n)) {
      Log(kLogInfo, "error parsing reply");
      return kCoSyncListUnreadable;
    }
    found = true;
    // For this label, "x|label|3" leads to a merge and "x|label|-1" to a plain upload; 0 also
    // merges. The loop does not stop at a match, so the last matching entry decides.
    merge = n >= 0;
  }
  if (!found) {
    Log(kLogInfo, "current manifestazione \"%s\" not defined on HUB server, bailing out",
        label_.c_str());
    return kCoSyncMeetingNotOnHub;
  }
  Progress("Upload dati");
  if (PrepareUpload("fusione col server") < 1) return kCoSyncSaveFailed;
  int result = kCoSyncDone;
  if (!merge) {
    int reply = 0;
    const int x = ExchangeMeeting("UPLOADMAN", true, CMeetingTransfer::kSend, &reply);
    if (x < 1) return x;
    result = AcceptedOrRefused(reply, "upload");
  } else {
    result = MergeOnHub(true);
  }
  if (result < kCoSyncDone) return result;
  Progress("Terminazione connessione");
  return EndExchange(result);
}

// ---- Operation 5 ----

int CCoSync::SyncGara() {
  // The order matters: matches are collected and their in-step marks cleared before the session
  // opens, and the hub's results are merged before local ones are uploaded, because the merge
  // decides which matches still need sending. With uploadsDisabled_ set, the session ends after
  // the merge.
  if (gara_ == nullptr) {
    Log(kLogInfo, "nessuna gara corrente definita");
    return kCoSyncNoGara;
  }
  Log(kLogDetail, "SyncGara: %s : %s", gara_->GetSigla().c_str(), gara_->GetName().c_str());
  int r = CollectSyncMatches();
  if (r <= 0) return r;
  ClearInStepFlags();
  r = OpenUpdateSession();
  if (r <= 0) return r;
  r = DownloadResults();
  // The detailed code goes to the log only; callers get one code for the whole stage.
  if (r != kCoSyncDone) {
    Log(kLogInfo, "donwload risultati fallito (codice: %d)", r);
    return kCoSyncResultsDownloadFailed;
  }
  if (!uploadsDisabled_) {
    r = UploadResults();
    if (r <= 0) {
      Log(kLogInfo, "upload risultati fallito (codice: %d)", r);
      return kCoSyncResultsUploadFailed;
    }
  }
  return EndSession();
}

int CCoSync::CollectSyncMatches() {
  CTournament* t = gara_ != nullptr ? gara_->GetTournament() : nullptr;
  if (t == nullptr) {
    Log(kLogInfo, "la gara corrente non e' ancora disputabile");
    return kCoSyncGaraNotDrawn;
  }
  // IsMatchSyncable relies on the match status, so it is refreshed on every call, even when the
  // list below is reused.
  t->UpdateMatchStatus();
  // The list is built once per object. Later runs keep the same matches in the same positions.
  if (syncCollected_) return kCoSyncDone;
  CPhaseMatchSet set;
  set.Clear();
  set.sheet = -1;
  set.editableOnly = false;
  const int got = t->CollectPhaseMatches(&set);
  if (got <= 0) {
    Log(kLogInfo, "impossibile determinare la lista degli incontri da richiedere al server HUB");
    return kCoSyncNoMatchList;
  }
  Log(kLogDetail, "matches no. retrieved by GetLastPhaseMatches: %d",
      static_cast<int>(set.matches.size()));
  syncMatches_.clear();
  for (CTMatch* m : set.matches) {
    if (m != nullptr) syncMatches_.push_back(m);
  }
  Log(kLogDetail, "matches no. filtered for sync: %d", static_cast<int>(syncMatches_.size()));
  if (syncMatches_.empty()) {
    Log(kLogInfo, "nessun incontro da sincronizzare col server ZIMPO");
    return kCoSyncNoMatchToSync;
  }
  syncCollected_ = true;
  return kCoSyncDone;
}

void CCoSync::ClearInStepFlags() {
  // Marks left by an earlier run would make IsMatchToUpload drop matches that have changed since,
  // so they are cleared on ties and sub-matches alike.
  for (CTMatch* m : syncMatches_) {
    if (m == nullptr) continue;
    SetHubInStep(*m, false);
    for (int j = 0; j < m->GetSubMatchCount(); ++j) SetHubInStep(*m->GetSubMatch(j), false);
  }
}

int CCoSync::OpenUpdateSession() {
  const int a = ConnectAndAuthenticate(kCoSyncSessionConnectFailed, kCoSyncSessionAuthFailed, true);
  if (a < 1) return a;
  const int s = SendLine("UPDATESESSION");
  if (s < 1) {
    Log(kLogInfo, "error sending UPDATESESSION request (code: %d)", s);
    return kCoSyncSessionNotSent;
  }
  return ReadAccepted(kSessionLineSize, "richiesta UPDATESESSION fallita (code: %d)",
                      kCoSyncSessionNoReply, "session non autorizzata [%s]", kCoSyncSessionRefused);
}

int CCoSync::DownloadResults() {
  // The two passes share skipped and linesRequested: the first notes which indices were not
  // requested and how many lines it asked for, the second uses both to pair the hub's lines with
  // the matches.
  merge_.Reset();
  Progress("Download risultato incontri");
  std::set<int> skipped;
  int linesRequested = 0;
  int r = SgDownloadMatches(skipped, linesRequested);
  if (r <= 0) {
    Log(kLogInfo, "_SG_downloadMatches failed (code: %d)", r);
    return kCoSyncResultsNotTaken;
  }
  Log(kLogDetail, "number of matches skipped: %u", static_cast<unsigned>(skipped.size()));
  r = SgMergeMatches(skipped, linesRequested);
  if (r <= 0) {
    Log(kLogInfo, "_SG_mergeMatches failed (code: %d)", r);
    return kCoSyncResultsNotTaken;
  }
  Log(kLogTrace, "totale incontri aggiornati dal server: %d", merge_.GetUpdatedCount());
  return kCoSyncDone;
}

std::string CCoSync::BuildRequestLine(const CTMatch* match, int j) const {
  const std::string sigla = gara_ != nullptr ? gara_->GetSigla() : std::string();
  // The last number is 0 for the match itself and 1 upwards for a tie's sub-matches, as in "REQ:
  // label/sigla/42/0". The match number is not padded here, unlike in UploadKey.
  return "REQ: " + label_ + "/" + sigla + "/" + std::to_string(match->GetNumber()) + "/" +
         std::to_string(j);
}

int CCoSync::SgDownloadMatches(std::set<int>& skipped, int& linesRequested) {
  int s = SendLine("STARTREQBLOCK");
  if (s < 1) {
    Log(kLogInfo, "send request failed (%d)", s);
    return kCoSyncRequestNotSent;
  }
  linesRequested = 0;
  for (int i = 0; i < static_cast<int>(syncMatches_.size()); ++i) {
    CTMatch* match = syncMatches_[static_cast<size_t>(i)];
    if (match == nullptr) continue;
    // Only a hub text locks a match: a tie's sub-matches carry the tie's values (a knock-out's
    // round among them, where the flags word lies), which no hub text set.
    SetHubFlags(*match, 0);
    for (int j = 0; j < match->GetSubMatchCount(); ++j) SetHubFlags(*match->GetSubMatch(j), 0);
    // The flags were cleared above even for a match skipped here. The index, not the match number,
    // goes into the set, and SgMergeMatches looks it up by the same index.
    if (!IsMatchSyncable(i, match)) {
      skipped.insert(i);
      continue;
    }
    s = SendLine(BuildRequestLine(match, 0));
    if (s < 1) {
      Log(kLogInfo, "error sending match update block (code: %d)", s);
      return kCoSyncBlockNotSent;
    }
    ++linesRequested;
    if (match->IsTeamTie()) {
      // One line for the tie and one for each sub-match: a tie with 3 sub-matches adds 4 to
      // linesRequested. Sub-matches count from 1 on the wire but from 0 in GetSubMatch.
      for (int j = 1; j <= match->GetSubMatchCount(); ++j) {
        s = SendLine(BuildRequestLine(match, j));
        if (s < 1) {
          Log(kLogInfo, "error sending match update #2 block (code: %d)", s);
          return kCoSyncBlockNotSent;
        }
        ++linesRequested;
      }
    }
  }
  s = SendLine("ENDREQBLOCK");
  if (s < 1) {
    Log(kLogInfo, "send request failed (%d)", s);
    return kCoSyncRequestNotSent;
  }
  // This reads only the acceptance of the block. The match lines that follow it are left on the
  // connection for SgMergeMatches.
  return ReadBlockReply(kMatchLineSize);
}

bool CCoSync::IsMatchToUpload(const CTMatch* match) {
  if (match == nullptr) return false;
  if (match->GetPairingState() != 0 || match->HasPlaceholder()) return false;
  // A match marked in step with the hub has nothing new to send, and one that is not playable has
  // no result.
  if (IsHubInStep(*match) || match->GetEffectiveStatus() == kMatchNotPlayable) return false;
  // Tested last, so the message appears only for a match that passes every other condition and is
  // held back by the lock alone.
  if (IsHubLocked(*match)) {
    Log(kLogInfo, "possible internal error: would send match %d to Zimpo but can not",
        match->GetNumber());
    return false;
  }
  return true;
}

void CCoSync::BuildUploadList(std::vector<std::pair<std::string, std::string>>& list) {
  list.clear();
  CTournament* t = gara_ != nullptr ? gara_->GetTournament() : nullptr;
  if (t == nullptr) return;
  // The merge carried results on: the states the format gives its matches are brought up to
  // date before they travel (a match that became playable would go as one the hub must lock).
  KeepingHubMarks(syncMatches_, [t] { return t->UpdateMatchStatus(); });
  CPhaseMatchSet set;
  set.Clear();
  set.sheet = -1;
  set.editableOnly = false;
  // Collected again instead of taken from syncMatches_, so the upload reflects the tournament as
  // the merge left it.
  t->CollectPhaseMatches(&set);
  Log(kLogDetail, "matches no. for uptable: %d", static_cast<int>(set.matches.size()));
  // The map holds one text per key and sorts by key, so the block lists the matches in a stable
  // order.
  std::map<std::string, std::string> table;
  for (CTMatch* m : set.matches) {
    if (!IsMatchToUpload(m)) continue;
    const std::string key = UploadKey(label_, gara_, m);
    // A tie gets an entry in every case; a single match only when BuildUploadText succeeds.
    if (m->IsTeamTie()) {
      table[key] = BuildTeamUploadText(*m, true, this);
    } else {
      std::string text;
      if (BuildUploadText(*m, text)) table[key] = text;
    }
  }
  list.assign(table.begin(), table.end());
}

int CCoSync::UploadResults() {
  Progress("Upload risultato incontri");
  std::vector<std::pair<std::string, std::string>> list;
  BuildUploadList(list);
  std::string block = "STARTBLOCK\n";
  int k = 0;
  for (const auto& [key, text] : list) {
    // The counter starts at 1 and is padded to two places, giving "MATCH:  1; label/sigla/000042;
    // text;".
    const std::string line = StringFormat("MATCH: %2d; %s; %s;", ++k, key.c_str(), text.c_str());
    Log(kLogWire, "sending block: \"%s\"", line.c_str());
    block += line;
    block += '\n';
  }
  // An empty list still sends the opening and closing lines, and the publish request follows as
  // usual.
  block += "ENDBLOCK\n";
  const int r = SendBlock(block);
  // Publishing is requested only once the hub has accepted the block.
  if (r < 1) return r;
  const std::string publish = "PUBLISH: " + label_ + ":" + MakeGaraSyncKey(gara_);
  Log(kLogDetail, "sending: %s", publish.c_str());
  return SendBlock(publish + "\n");
}

int CCoSync::ReadBlockReply(int lineSize) {
  return ReadAccepted(lineSize, kUpdateFailed, kCoSyncBlockNoReply, kUploadRefused,
                      kCoSyncBlockRefused);
}

int CCoSync::SendBlock(const std::string& block) {
  const int s = SendLine(block);
  if (s < 1) {
    Log(kLogInfo, "error sending match update block (code: %d)", s);
    return kCoSyncBlockNotSent;
  }
  return ReadBlockReply(kReplyLineSize);
}

int CCoSync::EndSession() {
  const int s = SendLine("EXIT");
  if (s < 1) {
    Log(kLogInfo, "error sending EXIT request (code: %d)", s);
    return kCoSyncExitNotSent;
  }
  // The session is ended by an accepted send of EXIT and then Close; if either fails, the whole
  // operation fails although the results have already been exchanged.
  if (Close() != 1) return kCoSyncSessionCloseFailed;
  Log(kLogDetail, "transaction terminated; bytes sent: %" PRIu64 ", received: %" PRIu64, bytesSent,
      bytesReceived);
  CloseSocket();
  return kCoSyncDone;
}

// ---- The live-score merge ----

CHubClockInfo CCoSync::GetClockInfo() const {
  CHubClockInfo info;
  info.synced = ClockSync().done != 0;
  info.skew = ClockSync().skew;
  info.maxError = ClockSync().maxError;
  return info;
}

int CCoSync::SgMergeMatches(const std::set<int>& skipped, int linesRequested) {
  // The hub's lines are paired with matches by position alone. MergeRemoteMatch advances linesRead
  // as it consumes them, so this loop must visit the matches in the order in which
  // SgDownloadMatches requested them.
  int linesRead = 0;
  for (int i = 0; i < static_cast<int>(syncMatches_.size()); ++i) {
    CTMatch* match = syncMatches_[static_cast<size_t>(i)];
    if (match == nullptr) continue;
    if (skipped.count(i) != 0) {
      // A skipped match has no lines to read. The result of the advance is not looked at, so a
      // failure there is logged and the merge goes on.
      AdvanceAfterSync(i, match);
      continue;
    }
    const int r = MergeRemoteMatch(i, match, linesRead);
    // Stops at the first failure; nothing here takes back the matches handled before it.
    if (r <= 0) return r;
  }
  // Checked before the closing "." is read: with a different count, the next line could belong to
  // a match and not to the end of the list.
  if (linesRead != linesRequested) {
    Log(kLogInfo, "loop error %d != %d", linesRead, linesRequested);
    return kCoSyncLineCountMismatch;
  }
  std::string line;
  const int r = ReadLine(line, kMatchLineSize);
  if (r < 0) {
    Log(kLogInfo, "request fallita (codice: %d) : %s", r, errorText);
    return kCoSyncReceiveFailed;
  }
  if (line != ".") {
    Log(kLogInfo, "terminazione request #1 non valida (codice: %d) : %s", r, line.c_str());
    return kCoSyncBadListEnd;
  }
  Log(kLogDetail, "ok, primary matches correctly handled");
  return kCoSyncDone;
}

int CCoSync::CanMerge(const CTMatch& local, const CTMatch& remote, const CHubClockInfo& clock) {
  // This and the comparisons below only forward to CLiveMergeRules, with this object as the last
  // argument. A change to the merge rules belongs there.
  return CLiveMergeRules::CanMerge(local, remote, clock, this);
}
int CCoSync::CompareChangeTimes(const CTMatch& local, const CTMatch& remote,
                                const CHubClockInfo& clock) {
  return CLiveMergeRules::CompareChangeTimes(local, remote, clock, this);
}
int CCoSync::CompareLiveSequences(const CTMatch& local, const CTMatch& remote) {
  return CLiveMergeRules::CompareLiveSequences(local, remote, this);
}
int CCoSync::CompareLiveWithStatic(const CTMatch& local, const CTMatch& remote) {
  return CLiveMergeRules::CompareLiveWithStatic(local, remote, this);
}
int CCoSync::CompareStatic(const CTMatch& local, const CTMatch& remote) {
  return CLiveMergeRules::CompareStatic(local, remote, this);
}
int CCoSync::CompareStaticWithLive(const CTMatch& local, const CTMatch& remote) {
  return CLiveMergeRules::CompareStaticWithLive(local, remote, this);
}

}  // namespace qorn
