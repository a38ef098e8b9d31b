/*
 * Carries out the database and information commands on a document, each as a plain function that
 * takes the CQornDoc it works on. A command checks its precondition or asks for a path through the
 * prompter, then hands the work to CDBCompiler, CDataBase or the document itself. Nothing is
 * remembered here between calls; what changes lives in the document. Import and the rating update
 * open the chosen file once beforehand, so a name that is refused leaves the document as it was.
 * After a change the views are refreshed, and the rating update and the ranking also set the
 * modified flag.
 */
#include "database/ui/database_doc_commands.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/ranking_positions.h"
#include "database/societa.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/log_sink.h"
#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/model_state.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "platform/regular_file.h"

namespace qorn {

bool CanRecomputeRanking(const CQornDoc& doc) {
  const CDataBase* database = doc.GetDatabase();
  return database != nullptr && database->GetRegionIndex() == 0;
}

bool MeetingHasEntries(const CQornDoc& doc) {
  // Null slots in the list are skipped, and the first competition with an entry ends the search.
  for (const CGara* gara : doc.Meeting().Gare().GetAll()) {
    if (gara != nullptr && gara->CountEntries() > 0) return true;
  }
  return false;
}

namespace {

// A chosen name that is no regular file (a folder, a FIFO, a device) or cannot be opened is told,
// naming it, before anything changes. (The reading itself opens it the same way: a file swapped
// meanwhile is refused there too, and never waited on.)
bool RefusedBeforeReading(const std::string& path) {
  std::string reason;
  const int fd = OpenRegularFileForReading(path, &reason);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  ShowMessage(CannotOpenFileText(path, reason), MessageKind::Error);
  return true;
}

}  // namespace

bool OnImportDatabase(CQornDoc& doc) {
  // Tested before the dialog, so nobody is asked for a file that would then not be used.
  if (MeetingHasEntries(doc)) return false;
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Open;
  request.filter = kDatabaseFileFilter;
  request.defaultExtension = "tdb";
  const std::optional<FileDialogResult> chosen = AskFileDialog(request);
  if (!chosen || chosen->paths.empty()) return false;
  if (RefusedBeforeReading(chosen->paths.front())) return false;
  // A failed load does not return: after the message an empty database is put in place, the views
  // are refreshed and the result is still true.
  if (doc.LoadPlayerDatabase(chosen->paths.front(), 0, false) <= 0) {
    ShowMessage(kImportDatabaseFailedText);
    doc.CreateEmptyDatabase();
  }
  doc.RefreshViews();
  return true;
}

bool OnExportDatabase(CQornDoc& doc) {
  const CDataBase* database = doc.GetDatabase();
  const CSocieta* clubs = doc.GetClubs();
  // The compiler writes registry and database together, so both must exist before a name is asked
  // for.
  if (database == nullptr || clubs == nullptr) return false;
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.filter = kDatabaseFileFilter;
  request.defaultExtension = "tdb";
  request.contents = "Database giocatori";
  const std::optional<FileDialogResult> chosen = AskFileDialog(request);
  if (!chosen || chosen->paths.empty()) return false;
  CDBCompiler compiler;
  if (compiler.Write(chosen->paths.front(), *clubs, *database) <= 0) {
    ShowMessage(kExportDatabaseFailedText);
    return false;
  }
  return true;
}

void OnDatabaseInfo(CQornDoc& doc, const InfoListShower& show) {
  if (doc.GetDatabase() == nullptr || doc.GetClubs() == nullptr) {
    ShowMessage(kNoDatabaseText);
    return;
  }
  show({}, {doc.GetDatabase(), doc.GetClubs()});
}

void OnCompetitionInfo(CQornDoc& doc, const InfoListShower& show) {
  // With no competition selected nothing opens and no message is given, unlike OnDatabaseInfo.
  if (const CGara* gara = doc.GetSelectedGara()) show(kCompetitionInfoTitle, {gara});
}

namespace {

// Collects the log lines of the rating update.
int CollectLogLine(void* userData, const char* text) {
  // userData must point to a std::string; UpdateRatingsFromFile sets it to its own local string.
  auto* log = static_cast<std::string*>(userData);
  *log += text;
  *log += "\r\n";
  return 1;
}

// The level of the rating update's log lines.
constexpr int kRatingsLogLevel = 3;

}  // namespace

int UpdateRatingsFromFile(CQornDoc& doc, const std::string& path, std::string* log) {
  CDataBase* mine = doc.GetDatabase();
  std::unique_ptr<CDataBase> newer(new (std::nothrow) CDataBase());
  if (!newer) return 0;
  std::unique_ptr<CSocieta> clubs(new (std::nothrow) CSocieta());
  if (!clubs) return -1;
  // The file is read into a database of its own: the region the process works with stays.
  int read = 0;
  {
    // The region is captured when the guard is built, before the read starts, and put back at the
    // end of the block, also when the read throws.
    ScopeExit restoreRegion(
        [region = ActiveRegionIndex()]() noexcept { SetActiveRegionIndex(region); });
    CDBCompiler compiler;
    read = compiler.Read(path, *clubs, *newer);
  }
  if (read != kDbReadOk) return -2;
  // Without a database in the document the count is 0, not an error. The file has been read by
  // then, so an unreadable one still gives -2.
  if (mine == nullptr) return 0;
  if (log == nullptr) return mine->Merge(*newer, false);
  // Declared outside the sink's block because the sink holds its address: the string must outlive
  // the sink.
  std::string lines;
  int updated = 0;
  {
    // The sink over lines goes however the merge ends.
    LogSinkConfig sink;
    sink.mode = kLogSinkCallback;
    sink.maxLevel = kRatingsLogLevel;
    sink.userData = &lines;
    sink.callback = CollectLogLine;
    const ScopedLogSink collect(sink);
    updated = mine->Merge(*newer, true);
  }
  *log += lines;
  return updated;
}

bool OnUpdateRatings(CQornDoc& doc) {
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Open;
  request.filter = kDatabaseFileFilter;
  request.defaultExtension = "tdb";
  const std::optional<FileDialogResult> chosen = AskFileDialog(request);
  if (!chosen || chosen->paths.empty()) return false;
  if (RefusedBeforeReading(chosen->paths.front())) return false;

  // The log is written whole at the end; its folder must take it.
  const std::string logPath = CQornDoc::GetDataPath(2, kRatingsLogName);
  std::error_code ec;
  // The error code is not looked at: a folder that could not be made fails the access test on the
  // next line, and that decides.
  std::filesystem::create_directories(std::filesystem::path(logPath).parent_path(), ec);
  bool withLog = ::access(std::filesystem::path(logPath).parent_path().c_str(), W_OK) == 0;
  if (!withLog && ShowMessage(kRatingsLogQuestion, MessageKind::Question, MessageButtons::YesNo) !=
                      Answer::Yes) {
    return false;
  }
  std::string log;
  const int rc = UpdateRatingsFromFile(doc, chosen->paths.front(), withLog ? &log : nullptr);
  if (withLog) {
    log += StringFormat("> Stato: %s\r\n", rc > 0 ? "ok" : "errore");
    // From here withLog tells whether the log was really written, and the offer to open it depends
    // on that. The log is written before rc is judged, so a failed update leaves one too.
    withLog = WriteFileAtomic(logPath, log);
  }
  if (rc < 0) {
    ShowMessage(kRatingsFailedText);
    return false;
  }
  // The last letter follows the count: 1 gives "1 giocatore", 3 gives "3 giocatori".
  if (ShowMessage(StringFormat(kRatingsDoneFormat, rc, rc == 1 ? 'e' : 'i'), MessageKind::Question,
                  MessageButtons::YesNo) == Answer::Yes &&
      withLog) {
    ShellOpen(logPath);
  }
  doc.RefreshViews();
  doc.SetModifiedFlag();
  return true;
}

void OnDumpDatabase(CQornDoc& doc) {
  const CDataBase* database = doc.GetDatabase();
  const std::optional<std::string> path = AskSaveFile(
      {.filter = kDumpDatabaseFilter, .defaultExtension = "txt", .contents = "Dump database"});
  if (!path) return;
  // The name keeps its letters; only the extension is compared without case.
  const std::string extension = std::filesystem::path(*path).extension().string();
  // For "players.USL" the extension ".USL" is lowered to ".usl" and selects the key form; a name
  // without extension gives the plain form.
  const bool keyForm = ToLowerString(extension) == ".usl";
  // A document without a database ends in the same message as a failed dump, after the name was
  // asked for.
  if (database == nullptr || database->DumpText(*path, keyForm) != 1) {
    ShowMessage(kExportDatabaseFailedText);
  }
}

bool OnRecomputeRanking(CQornDoc& doc) {
  // This check also guarantees that the database dereferenced below is not null.
  if (!CanRecomputeRanking(doc)) return false;
  if (ShowMessage(kRecomputeRankingQuestion, MessageKind::Question, MessageButtons::YesNo) !=
      Answer::Yes) {
    return false;
  }
  // A result of zero or less leaves the views and the modified flag untouched.
  if (RankDatabasePlayers(*doc.GetDatabase()) <= 0) return false;
  if (CDocumentShell* shell = doc.GetShell()) shell->UpdateAllViews(kHintRankingRecomputed);
  doc.SetModifiedFlag();
  return true;
}

}  // namespace qorn
