/*
 * Carries out the live-score commands on the open document. RunCommand sends an id to its handler,
 * which passes the gates in turn (MayRun, then MaySend and the question where the command has
 * them) and stops at the first refusal, before the hub is contacted. The handler then fills a
 * CHubRunRequest and gives it to the runner, whose callback shows the outcome or offers the
 * received meeting as a copy. The live-score options word is read afresh at each check. Only the
 * competition synchronisation changes the open document, so only its handler can return true.
 */
#include "hub/ui/live_score_commands.h"

#include <cerrno>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "document/untrusted_meeting.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "network/hub_client.h"
#include "network/update_agent.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "ui/phase_list_columns.h"

namespace qorn {

// A const pointer at namespace scope is private to its file by default; the extern declaration in
// the header, included above, is what lets other files link to this text.
const char* const kUploadWarningText =
    "Con l'operazione di UPLOAD dei dati, il contenuto di questa manifestazione caricata "
    "nel programma gare andrà a sostituire completamente i dati attualmente memorizzati nel server "
    "Zimpo.\n\n"
    "Qualunque risultato ora presente sul server Zimpo e non nel programma gare verra' dunque "
    "perduto.\n\n";

namespace {

constexpr const char* kHubTag = "-HUB-";
constexpr size_t kHubSuffixLength = 8;  // "-HUB-" and three digits
// The first number that no longer fits in three digits.
constexpr int kHubCopyLimit = 1000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The file name of a path without folder and extension.
std::string FileStem(const std::string& path) {
  // Only '/' separates folders here. "/gare/open.2.man" gives "open.2": just the last extension
  // goes. A dot in first place is kept, so ".man" stays whole instead of becoming empty.
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string FolderOf(const std::string& path) {
  // A path without '/' has no folder and gives an empty string, for instance for a document whose
  // path is empty.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// The download skips the last test because it sends nothing: it stays allowed while the
// synchronisation options are disabled, but still needs the hub enabled and live score on.
bool IsLiveScoreAllowed(bool downloadOnly, bool hubEnabled) {
  if (!hubEnabled) return false;
  const uint32_t options = GetLiveScoreOptions();
  if ((options & kLiveScoreOn) == 0) return false;
  return downloadOnly || (options & kLiveScoreNoSyncOptions) == 0;
}

// Expects a name without extension, since ".man" is added here. "Open" gives "Open-HUB-002.man"
// and "Open-HUB-002" gives "Open-HUB-003.man", so repeated copies count up instead of piling up
// suffixes.
std::string MakeHubCopyName(const std::string& name) {
  // Strictly longer: a name that is nothing but "-HUB-002" has no base to keep and is treated as
  // an ordinary name. The test also keeps the substr below from starting before the string.
  if (name.size() > kHubSuffixLength) {
    const std::string tail = name.substr(name.size() - kHubSuffixLength);
    if (tail.compare(0, 5, kHubTag) == 0 && IsDigit(tail[5]) && IsDigit(tail[6]) &&
        IsDigit(tail[7])) {
      const int n = (tail[5] - '0') * 100 + (tail[6] - '0') * 10 + (tail[7] - '0');
      // After 999 the count cannot go on in three digits: "Open-HUB-999" falls through and becomes
      // "Open-HUB-999-HUB-002.man".
      if (n + 1 < kHubCopyLimit) {
        return name.substr(0, name.size() - kHubSuffixLength) + kHubTag +
               StringFormat("%03d", n + 1) + ".man";
      }
    }
  }
  return name + kHubTag + "002.man";
}

int OfferDownloadedMeeting(const CQornDoc& doc, const std::string& receivedPath,
                           std::string* pathToOpen) {
  const std::string proposed = MakeHubCopyName(FileStem(doc.GetPathName()));
  const std::optional<std::string> chosen =
      AskSaveFile({.filter = kHubCopyFilter,
                   .defaultExtension = "man",
                   .initialFolder = FolderOf(doc.GetPathName()),
                   .initialName = proposed});
  // Cancelling ends here, before anything is written, and leaves *pathToOpen as it was.
  if (!chosen) return 0;
  // The received file stays where it is; the copy is written whole or not at all.
  errno = 0;
  std::string error;
  if (!CopyFileChecked(receivedPath, *chosen, &error)) {
    // The system's error number where the failing call left one, else -1; the reason in full
    // goes to the log.
    const int code = errno != 0 ? errno : -1;
    // The code is taken before this line because logging may itself change errno.
    LogMessageAlways("received meeting not copied: %s", error.c_str());
    ShowMessage(StringFormat(kHubCopyFailedFormat, code), MessageKind::Warning);
    return -1;
  }
  if (ShowMessage(kLoadHubCopyQuestion, MessageKind::Question, MessageButtons::YesNo) ==
      Answer::Yes) {
    // Only the path is handed back. Opening it here would replace the document whose command is
    // still running.
    if (pathToOpen != nullptr) *pathToOpen = *chosen;
  }
  return 1;
}

// The count comes from result.conflicts and not from the rows, so it stays complete when rows are
// absent or skipped. Without rows the message is the count alone, with no heading.
std::string MakeConflictsMessage(const CHubRunResult& result) {
  std::string text = StringFormat(kConflictsFormat, result.conflicts);
  if (result.conflictRows.empty()) return text;
  const auto& columns = CMatchConflictsRules::Columns();
  text += StringFormat("\n\n%s:", CMatchConflictsRules::kListGroup);
  for (const std::vector<std::string>& row : result.conflictRows) {
    // The result column is read below, so a row too short to contain it is left out rather than
    // read past its end.
    if (row.size() <= static_cast<size_t>(kMatchResultColumn)) continue;
    text += StringFormat("\n%s %s: %s - %s, %s: %s", columns[kMatchNumberColumn].title,
                         row[kMatchNumberColumn].c_str(), row[kMatchFirstSideColumn].c_str(),
                         row[kMatchSecondSideColumn].c_str(), columns[kMatchResultColumn].title,
                         row[kMatchResultColumn].c_str());
  }
  return text;
}

// ---- The commands ----

CLiveScoreCommands::CLiveScoreCommands(CQornDoc& doc, bool hubEnabled, CHubOperationRunner& runner,
                                       UploadConfirmation confirm, std::string configPath)
    : m_doc(doc),
      m_hubEnabled(hubEnabled),
      m_runner(runner),
      m_confirm(std::move(confirm)),
      m_configPath(configPath.empty() ? CUpdateAgent::DefaultConfigPath() : std::move(configPath)) {
}

// These ids must stay the same as the cases of RunCommand: one listed only here would be enabled
// and do nothing.
bool CLiveScoreCommands::HandlesCommand(int id) {
  switch (id) {
    case kCmdLiveScoreAutoSync:
    case kCmdLiveScoreSyncCompetition:
    case kCmdLiveScoreUpload:
    case kCmdLiveScoreDownload:
    case kCmdSyncTestUpload:
    case kCmdSyncTestDownload:
    case kCmdSyncTestMerge:
      return true;
    default:
      return false;
  }
}

bool CLiveScoreCommands::IsCommandEnabled(int id) const {
  if (!HandlesCommand(id)) return false;
  // Only the menu download gets the download exception. The test download is judged like the
  // sending commands, which matches the MayRun(false) in OnSyncTest.
  return IsLiveScoreAllowed(id == kCmdLiveScoreDownload, m_hubEnabled);
}

bool CLiveScoreCommands::RunCommand(int id) {
  switch (id) {
    case kCmdLiveScoreAutoSync:
      return OnAutoSync();
    case kCmdLiveScoreSyncCompetition:
      return OnSyncCompetition();
    case kCmdLiveScoreUpload:
      return OnUpload();
    case kCmdLiveScoreDownload:
      return OnDownload();
    case kCmdSyncTestUpload:
      return OnSyncTest(kHubOpUpload);
    case kCmdSyncTestDownload:
      return OnSyncTest(kHubOpDownload);
    case kCmdSyncTestMerge:
      return OnSyncTest(kHubOpMerge);
    default:
      return false;
  }
}

// Unlike IsCommandEnabled this explains a refusal to the person, and it checks again because a
// command can be run without its enabled state having been asked.
bool CLiveScoreCommands::MayRun(bool downloadOnly) const {
  if (!IsLiveScoreAllowed(downloadOnly, m_hubEnabled)) {
    ShowMessage(kLiveScoreOffText);
    return false;
  }
  // No secret is built in: without one set in the preferences the hub cannot be reached. A
  // file that cannot be read is left to the synchronisation, which reports it.
  CUpdateAgent agent;
  // The settings are read from the file each time, so a secret set in the preferences counts for
  // the next command without rebuilding this object.
  if (!m_configPath.empty() && agent.ReadConfig(m_configPath) >= 1 &&
      agent.Settings().sharedSecret.empty()) {
    ShowMessage(kHubNoSecretText, MessageKind::Warning);
    return false;
  }
  return true;
}

bool CLiveScoreCommands::Ask(const char* question) const {
  return ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes;
}

// The competition synchronisation counts as sending only while the no-upload option is clear; with
// it set, the results are just received and no question is asked. The untrusted-meeting check runs
// only for operations that send, thanks to the short circuit.
bool CLiveScoreCommands::MaySend(int operation) const {
  const bool sends =
      operation != kHubOpDownload &&
      (operation != kHubOpCompetition || (GetLiveScoreOptions() & kLiveScoreNoUpload) == 0);
  return !sends || MayUntrustedMeetingLeave(m_doc);
}

void CLiveScoreCommands::RunAndOffer(int operation) {
  CHubRunRequest request;
  request.operation = operation;
  // The offer is made inside the callback because the received file is only sure to exist until it
  // returns; copying it after Run could find it gone.
  m_runner.Run(request, [this](const CHubRunResult& r) {
    if (r.outcome.result == kCoSyncDone) {
      OfferDownloadedMeeting(m_doc, r.downloadPath, &m_pathToOpen);
    } else {
      ShowCoSyncResult(r.outcome);
    }
  });
}

bool CLiveScoreCommands::OnAutoSync() {
  // The order matters: the general question comes last, so nobody is asked to confirm a command
  // that a gate would then refuse.
  if (!MayRun(false) || !MaySend(kHubOpAutomatic) || !Ask(kAutoSyncQuestion)) return false;
  RunAndOffer(kHubOpAutomatic);
  // False even after a successful run: the result is a separate file, and the open document has
  // not changed.
  return false;
}

bool CLiveScoreCommands::OnDownload() {
  // No MaySend here, since a download sends nothing of the meeting.
  if (!MayRun(true) || !Ask(kAutoSyncQuestion)) return false;
  RunAndOffer(kHubOpDownload);
  return false;
}

bool CLiveScoreCommands::OnSyncCompetition() {
  if (!MayRun(false) || !MaySend(kHubOpCompetition) || !Ask(kSyncCompetitionQuestion)) {
    return false;
  }
  CHubRunRequest request;
  request.operation = kHubOpCompetition;
  // The same option bit that MaySend looks at, so the untrusted-meeting question is left out
  // exactly when the request forbids uploads.
  request.uploadsDisabled = (GetLiveScoreOptions() & kLiveScoreNoUpload) != 0;
  // Suppresses the plain success message.
  request.quiet = true;
  m_runner.Run(request, [](const CHubRunResult& r) {
    // The conflicts are told before the general outcome, and also when the run ended in failure.
    if (r.conflicts > 0) ShowMessage(MakeConflictsMessage(r), MessageKind::Error);
    ShowCoSyncResult(r.outcome);
  });
  // The matches merged before any failure stay merged: the views show them.
  if (CDocumentShell* shell = m_doc.GetShell()) shell->UpdateAllViews(kHintLiveScoreSynced);
  m_doc.SetModifiedFlag(true);
  return true;
}

bool CLiveScoreCommands::OnUpload() {
  if (!MayRun(false) || !MaySend(kHubOpUpload)) return false;
  // Calling an empty std::function would throw, so without a confirmation there is no upload.
  if (!m_confirm) return false;
  const std::optional<std::string> pin = m_confirm(kUploadWarningText);
  // Tests the optional and not the text: an empty PIN after "Upload" still goes on, and only
  // cancelling stops.
  if (!pin) return false;
  CHubRunRequest request;
  request.operation = kHubOpUpload;
  request.pin = *pin;
  m_runner.Run(request, [](const CHubRunResult& r) { ShowCoSyncResult(r.outcome); });
  return false;
}

bool CLiveScoreCommands::OnSyncTest(int operation) {
  // The tests skip the usual confirmations but not the gates: upload and merge still pass through
  // the untrusted-meeting check, the download does not.
  if (!MayRun(false) || !MaySend(operation)) return false;
  CHubRunRequest request;
  request.operation = operation;
  m_runner.Run(request, [](const CHubRunResult& r) { ShowCoSyncResult(r.outcome); });
  return false;
}

}  // namespace qorn
