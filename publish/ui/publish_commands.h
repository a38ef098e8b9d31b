// The document's publication commands: "Seleziona gare da pubblicare", "Pubblica risultati sul
// server", "Salva file per pubblicazione manuale" and "Intera manifestazione (HTML)". Every
// question, file dialog and message goes through the prompter; the dialog of the competitions
// to publish comes in as a runner (the window layer shows CPublishGaraDlg, tests drive the rules).
// The temporary publication file ("publish.bin" in the data folder's "tmp" or "updates" folder)
// is created exclusively and removed on every path.
#pragma once

#include <functional>
#include <string>

#include "network/update_run.h"

class wxWindow;

namespace qorn {

class CManifestazione;
class CPublishGaraRules;
class CQornDoc;
class CServerUploadModeRules;
struct PublicationFileFailure;

inline constexpr char kPublishLiveScoreRefusal[] =
    "Non e' possibile utilizzare la funzione di pubblicazione statica degli score sul server "
    "NORBA quando per la manifestazione e' attivo il livescoring.";
inline constexpr char kPublishNothingFlagged[] =
    "Nessuna gara da pubblicare. Impostare il flag di pubblicazione nel menu: "
    "Gestione/Pubblicazione risultati/Seleziona gare da pubblicare";
inline constexpr char kUploadTempErrorFormat[] =
    "Errore nella creazione del file temporaneo per l'upload: (codice: %d, desc=\"%s\")\nFile: %s";
// The outcome of an upload that failed: its text and code, then the log question.
inline constexpr char kUploadFailedFormat[] =
    "%s.\nCodice di errore: %d\n\nSi desidera visualizzare il file di log ?";
inline constexpr char kUploadLogViewerFailed[] =
    "Impossibile avviare l'applicativo NOTEPAD per la visualizzazione del file";
inline constexpr char kPublicationFileFilter[] = "Update Serialization File (*.bin)|*.bin||";
// A publication file whose tree could not be built or encoded: the writer's code and text.
inline constexpr char kPublicationSaveErrorFormat[] =
    "Errore nel salvataggio del file: (codice: %d, desc=\"%s\")";
inline constexpr char kUnfinishedQuestionFormat[] =
    "Vi %s ancora %d gar%c da completare, procedere ugualmente ?";
inline constexpr char kMeetingHtmlFilter[] = "Export Manifestazione (*.html)|*.html||";
// The site is made from the tree in memory: no temporary file is written, so none is named.
inline constexpr char kLocalTempErrorFormat[] =
    "Errore nella creazione del file temporaneo per la pubblicazione in locale: (codice: %d, "
    "desc=\"%s\")";
inline constexpr char kTempReadError[] = "Errore interno nell'interpretazione del file tempornaeo";
inline constexpr char kHtmlBrowserQuestion[] =
    "Lanciare browser per visualizzare l'HTML prodotto ?";
// The temporary file's name and its folders (CQornDoc::GetDataPath kinds).
inline constexpr char kPublicationTempName[] = "publish.bin";
inline constexpr int kPublicationTempForHtml = 1;    // "tmp"
inline constexpr int kPublicationTempForUpload = 3;  // "updates"

// Runs the dialog "Pubblicazione gare" over the rules: true after "Conferma" (the competitions'
// flags are then set).
using PublishGaraDialogRunner = std::function<bool(CPublishGaraRules&)>;
// The runner of the window layer (modal on parent).
PublishGaraDialogRunner PublishGaraDialog(wxWindow* parent);

// "Seleziona gare da pubblicare": the dialog preset with the publish-logistics option; after
// "Conferma" the option goes back into the meeting and the setting PublishLogistics, and the
// document is marked modified. True when the document changed.
bool OnSelectPublished(CQornDoc& doc, const PublishGaraDialogRunner& run);
// What an upload run ended with: the run's result (1 success), the upload's code (0 success)
// and text, and the run's log file.
struct CUploadOutcome {
  int result = 0;
  int code = 0;
  std::string text;
  std::string logPath;
};
// Runs the dialog "Pubblicazione risultati" over the rules: true after "Procedi".
using UploadModeDialogRunner = std::function<bool(CServerUploadModeRules&)>;
// Runs the upload of the fields (the window layer: CUpdater, modal, on its worker thread).
using UploadRunner = std::function<CUploadOutcome(const CUploadFields&)>;
// The runners of the window layer (modal on parent).
UploadModeDialogRunner UploadModeDialog(wxWindow* parent);
UploadRunner UploadOnUpdater(wxWindow* parent);

// "Pubblica risultati sul server": refused while live score is on or with no competition
// flagged; otherwise the mode dialog (preset from PostUploadMode; cancelled: nothing happens),
// the publication file of the flagged competitions in the temporary file, the upload of that
// file (test only unless the choice is the publication; the meeting's code; the upload
// password), its outcome (ShowUploadOutcome); the temporary file is removed on every path. The
// meeting is only read. An untrusted meeting is asked about before the command runs (its row of
// the command table says it sends the meeting), as for the three commands below.
void OnPublishToServer(CQornDoc& doc);
void OnPublishToServer(CQornDoc& doc, const UploadModeDialogRunner& mode,
                       const UploadRunner& upload);
// The outcome of an upload: the text alone in an information box when it went through;
// otherwise the text and code with the question whether to show the log (Yes opens it).
void ShowUploadOutcome(const CUploadOutcome& outcome);
// "Salva file per pubblicazione manuale": the publication file of the flagged competitions to a
// path the person chooses.
void OnSavePublicationFile(CQornDoc& doc);
// "Fill Stream": the publication file of the whole meeting, every competition included, to a path
// the person chooses (written atomically).
void OnWritePublicationFile(CQornDoc& doc);
// What those two commands say of a publication file that could not be written (result below 1):
// kPublicationSaveErrorFormat with the writer's code and text; where the file itself failed (-2,
// -3), then on a line of its own why, as the meeting's save says it (SaveFailedReason: the
// system's reason in Italian, or the file layer's own text where the failure has no number).
std::string PublicationSaveFailedText(int result, const std::string& error,
                                      const PublicationFileFailure& failure);
// "Test Stream creation": builds, encodes, serialises and compresses the publication stream of
// the flagged competitions 100 times and tells how long that took. The rounds done (100, or
// fewer when one failed and the message said why).
int OnTestStreamTiming(CQornDoc& doc);
inline constexpr int kStreamTimingRounds = 100;
inline constexpr char kStreamNotBuiltText[] = "Impossibile creare flusso aggiornamenti";
inline constexpr char kStreamInternalErrorFormat[] = "Errore interno: %s";
inline constexpr char kStreamUnknownErrorText[] = "Errore interno #5892";
inline constexpr char kStreamTimingFormat[] = "Test eseguito in %.2lf sec.";
// "Intera manifestazione (HTML)": the question about unfinished competitions, the page's name,
// the publication tree of every competition, read back as from its file and rendered as the
// static site into the chosen folder under the chosen name; the browser question.
void OnExportMeetingHtml(CQornDoc& doc);
// The work of that command between the chosen name and the browser question: the publication
// tree of every competition encoded and read back in memory as the publication file would give
// it (EncodePublicationTree / CStreamServer::LoadTreeBytes: no temporary file) and rendered as
// the static site beside the chosen file, under its name without extension. True when the site
// was written; on a failure the text the command shows goes into failure (empty when there is
// none to show): the encoder's refusal in kLocalTempErrorFormat, a tree that does not read back
// as kTempReadError.
bool ExportMeetingSite(const CManifestazione& meeting, const std::string& chosen,
                       std::string* failure);

// The temporary publication file of a command: the path in the data folder (kind 1 or 3; that
// work folder is made when it is missing), created exclusively for the owner (a file left there by
// an earlier run is removed first, never followed), removed when the object goes. Ready() is false
// when it could not be created.
class CPublicationTempFile {
 public:
  explicit CPublicationTempFile(int folderKind);
  ~CPublicationTempFile();
  CPublicationTempFile(const CPublicationTempFile&) = delete;
  CPublicationTempFile& operator=(const CPublicationTempFile&) = delete;

  const std::string& Path() const { return path_; }
  bool Ready() const { return ready_; }
  // Why it could not be created: the system's error number.
  int ErrorNumber() const { return errorNumber_; }

 private:
  std::string path_;
  bool ready_ = false;
  int errorNumber_ = 0;
};

}  // namespace qorn
