/*
 * Merges a chosen meeting file into a saved copy of the open meeting and writes the result where
 * the user says. RunImportMeeting asks for the file, sends the log to its own file and calls
 * ImportMeeting, which loads the chosen file, saves the open meeting to a temporary file and hands
 * over to MergeAndSave. That function loads the copy back as the destination, so the merge works
 * on separate data and not on the open document. The outcome keeps its defaults until the merged
 * file is written, so a stop at an earlier step reads as not saved.
 */
#include "exchange/import_meeting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "document/aux_document.h"
#include "document/qorn_doc.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/my_file.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "platform/regular_file.h"

namespace qorn {

namespace {

constexpr const char* kMeetingFilter = "File manifestazione (*.man)|*.man||";

int LoadInto(CQornDoc& doc, const std::string& path, CAuxDocumentData& data) {
  CFdFile file;
  if (!file.OpenRegularForReading(path)) return 0;
  const int result = doc.LoadAuxDocument(file, data);
  file.Close();
  return result;
}

// The destination written as a meeting file at path, atomically (the old file stays on failure),
// with the permissions a saved meeting gets: an old file's, else the umask's.
bool WriteMerged(CQornDoc& doc, const std::string& path, CAuxDocumentData& data) {
  AtomicFile target;
  if (!target.Open(path)) {
    LogMessageAlways("salvataggio file fallito");
    ShowMessage("Impossibile salvare il file");
    return false;
  }
  LogMessage(kLogInfo, "scrittura dati in corso");
  bool written = false;
  {
    CFdFile file;
    if (file.Open(target.TemporaryPath(), O_WRONLY)) {
      written = doc.WriteAuxDocument(file, data) == 1;
      // Close stands first in the expression so that it runs even after a failed write; its own
      // failure also counts as a failed save.
      written = file.Close() && written;
    }
  }
  // Commit is not reached after a failed write, so an incomplete temporary file does not replace
  // the target.
  if (!written || !target.Commit()) {
    LogMessageAlways("errore durante la scrittura del file");
    ShowMessage("Errore durante il salvataggio del file");
    return false;
  }
  return true;
}

// Steps from the destination's load to the save: the temporary file exists.
void MergeAndSave(CQornDoc& doc, const std::string& tempPath, CAuxDocumentData& source,
                  const CompetitionChooser& chooser, CImportMeetingOutcome& outcome) {
  auto destination = std::make_unique<CAuxDocumentData>();
  LogMessage(kLogInfo, "caricamento file dati da importare");
  const int loaded = LoadInto(doc, tempPath, *destination);
  if (loaded < 1) {
    LogMessageAlways("fallito caricamento file dati da importare, codice errore: %d", loaded);
    return;
  }
  LogMessage(kLogInfo, "caricamento file di import completato, inizio fusione dati");
  CInteractiveMergeEngine engine(chooser);
  // The order matters: the first document, loaded from the temporary copy, receives the merge and
  // is the one WriteMerged saves, while the second supplies the data.
  engine.SetDocuments(destination.get(), &source);
  const int merged = engine.Merge();
  if (merged < 1) {
    LogMessageAlways("fusione dati fallita, codice: %d", merged);
    ShowMessage("Import dati fallito");
    return;
  }
  LogMessage(kLogInfo, "fusione dati completata, richiesta all'utente di salvare nuovo file");
  const std::optional<std::string> target =
      AskSaveFile({.filter = kMeetingFilter,
                   .defaultExtension = "man",
                   .initialName = MergedFileSuggestion(doc.GetPathName())});
  if (!target) {
    LogMessageAlways("salvataggio file fusione dati interrotto si richiesta dell'utente");
    return;
  }
  LogMessage(kLogInfo, "scrittura file fusione dati: %s", target->c_str());
  if (!WriteMerged(doc, *target, *destination)) return;
  outcome.saved = true;
  outcome.mergedPath = *target;
  LogMessage(kLogInfo, "scrittura dati completata correttamente");
  if (ShowMessage("File salvato correttamente. Caricarlo ora?", MessageKind::Question,
                  MessageButtons::YesNo) == Answer::Yes) {
    LogMessage(kLogInfo, "richiesto reload dei dati al termine di questa procedura");
    outcome.openNow = true;
  }
}

}  // namespace

// The folder is dropped and only the last extension is split off: "/x/coppa.b.man" gives
// "coppa.b-merged.man".
std::string MergedFileSuggestion(const std::string& documentPath) {
  const std::filesystem::path path(documentPath);
  return path.stem().string() + "-merged" + path.extension().string();
}

CImportMeetingOutcome ImportMeeting(CQornDoc& doc, const std::string& path,
                                    const CompetitionChooser& chooser) {
  CImportMeetingOutcome outcome;
  LogMessage(kLogInfo, "apertura file da importare: %s", path.c_str());
  // Only a regular file is read, and opening one never waits (a FIFO, a device): the file is read
  // from the descriptor that was checked.
  CFdFile file;
  std::string reason;
  if (!file.OpenRegularForReading(path, &reason)) {
    LogMessageAlways("errore apertura file %s: %s", path.c_str(), reason.c_str());
    ShowMessage(CannotOpenFileText(path, reason));
    return outcome;
  }
  auto source = std::make_unique<CAuxDocumentData>();
  const BusyCursor busy;
  LogMessage(kLogInfo, "caricamento file");
  const int loaded = doc.LoadAuxDocument(file, *source);
  file.Close();
  if (loaded < 1) {
    LogMessageAlways("fallito caricamento file %s", path.c_str());
    return outcome;
  }
  const std::string tempPath = CQornDoc::GetDataPath(1, "tmpfile.man");
  const std::string tempFolder = std::filesystem::path(tempPath).parent_path().string();
  LogMessage(kLogInfo, "creazione cartella: %s", tempFolder.c_str());
  const int made = CQornDoc::CreateWorkFolder(1);
  // 2 means that the folder was already there and 0 that it could not be made; other values go on
  // without a message.
  if (made == 2) {
    LogMessage(kLogInfo, "la cartella esiste di gia'");
  } else if (made == 0) {
    LogMessageAlways("impossibile creare la cartella: %s, errore %d", tempFolder.c_str(), errno);
    ShowMessage("Impossibile creare cartella temporanea");
    return outcome;
  }
  LogMessage(kLogInfo, "salvataggio file temporaneo: %s", tempPath.c_str());
  if (doc.SaveCopyToFile(tempPath) < 1) {
    LogMessageAlways("impossibile salvare il file temporaneo: %s", tempPath.c_str());
    ShowMessage("Impossibile salvare file temporaneo");
    return outcome;
  }
  LogMessage(kLogInfo, "salvataggio completato, riapertura del file temporaneo in lettura");
  if (::access(tempPath.c_str(), R_OK) != 0) {
    LogMessageAlways("fallita riapertura file temporaneo");
    ShowMessage("Impossibile aprire file temporaneo");
  } else {
    MergeAndSave(doc, tempPath, *source, chooser, outcome);
  }
  std::error_code ec;
  // Both branches above end here, so the copy is deleted also after a failed or cancelled merge.
  // The error_code form does not throw, and a failed removal leaves the outcome as it is.
  std::filesystem::remove(tempPath, ec);
  return outcome;
}

CImportMeetingOutcome RunImportMeeting(CQornDoc& doc, int debugLevel,
                                       const CompetitionChooser& chooser) {
  const std::optional<std::string> path = AskOpenFile(kMeetingFilter, "man");
  if (!path) return {};
  const std::string logPath = CQornDoc::GetDataPath(2, "lastimport.log");
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(logPath).parent_path(), ec);
  // Removing the old log keeps earlier runs out of the new one. It comes after the file question,
  // so cancelling there leaves the previous log in place.
  std::filesystem::remove(logPath, ec);
  CImportMeetingOutcome outcome;
  {
    // The log file is closed, and the sink before it current again, however the merge ends.
    LogSinkConfig sink;
    sink.mode = kLogSinkFile;
    sink.maxLevel = debugLevel;
    // The pointer leads into logPath, which is declared outside the block and therefore outlives
    // the sink.
    sink.filePath = logPath.c_str();
    const ScopedLogSink logFile(sink);
    // The question appears only when the sink does not report 1. Any answer but Yes returns before
    // a meeting is loaded, and without the closing offer to show the log.
    if (logFile.Result() != 1 &&
        ShowMessage("Impossibile scrivere il file di log, continuare ugualmente?",
                    MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
      return {};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // localtime_r counts months from 0 and years from 1900: tm_mon 2 and tm_year 124 print as 03
    // and 2024.
    LogMessage(kLogInfo, "Inizio logging import gare: %02d/%02d/%04d %02d:%02d:%02d", local.tm_mday,
               local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    outcome = ImportMeeting(doc, *path, chooser);
    LogMessage(kLogInfo, "fine logging import gare");
  }
  // This stands after the block because the log is closed by then and complete when shown. The
  // conditions run in order: the question needs an unsaved outcome, the viewer needs a Yes, and
  // the warning with the path needs the viewer to fail.
  if (!outcome.saved &&
      ShowMessage("Si desidera visualizzare file di log?", MessageKind::Question,
                  MessageButtons::YesNo) == Answer::Yes &&
      !ShellOpen(logPath)) {
    ShowMessage(StringFormat(kImportLogNotShownFormat, logPath.c_str()), MessageKind::Warning);
  }
  return outcome;
}

}  // namespace qorn
