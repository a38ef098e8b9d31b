// The document's publication commands: "Seleziona gare da pubblicare", "Pubblica risultati sul
// server", "Salva file per pubblicazione manuale" and "Intera manifestazione (HTML)". Every
// question, file dialog and message goes through the prompter; the dialog of the competitions
// to publish comes in as a runner (the window layer shows CPublishGaraDlg, tests drive the rules).
// The temporary publication file ("publish.bin" in the data folder's "tmp" or "updates" folder)
// is created exclusively and removed on every path.
#pragma once

#include <functional>
#include <string>

class wxWindow;

namespace qorn {

class CPublishGaraRules;
class CQornDoc;

inline constexpr char kPublishLiveScoreRefusal[] =
    "Non e' possibile utilizzare la funzione di pubblicazione statica degli score sul server "
    "NORBA quando per la manifestazione e' attivo il livescoring.";
inline constexpr char kPublishNothingFlagged[] =
    "Nessuna gara da pubblicare. Impostare il flag di pubblicazione nel menu: "
    "Gestione/Pubblicazione risultati/Seleziona gare da pubblicare";
inline constexpr char kUploadTempErrorFormat[] =
    "Errore nella creazione del file temporaneo per l'upload: (codice: %d, desc=\"%s\")\nFile: %s";
inline constexpr char kUploadNotAvailable[] =
    "Il file per la pubblicazione è stato preparato, ma l'invio dei risultati al server non è "
    "ancora disponibile in questa versione del programma.";
inline constexpr char kPublicationFileFilter[] = "Update Serialization File (*.bin)|*.bin||";
inline constexpr char kPublicationSaveErrorFormat[] =
    "Errore nel salvataggio del file: (codice: %d, desc=\"%s\")";
inline constexpr char kUnfinishedQuestionFormat[] =
    "Vi %s ancora %d gar%c da completare, procedere ugualmente ?";
inline constexpr char kMeetingHtmlFilter[] = "Export Manifestazione (*.html)|*.html||";
inline constexpr char kLocalTempErrorFormat[] =
    "Errore nella creazione del file temporaneo per la pubblicazione in locale: (codice: %d, "
    "desc=\"%s\")\nFile: %s";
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
// "Pubblica risultati sul server": refused while live score is on or with no competition
// flagged; otherwise the publication file of the flagged competitions is written to the
// temporary file. The upload itself is not available yet: the person is told so and the file is
// removed. False (the document does not change).
bool OnPublishToServer(CQornDoc& doc);
// "Salva file per pubblicazione manuale": the publication file of the flagged competitions to a
// path the person chooses. False.
bool OnSavePublicationFile(CQornDoc& doc);
// "Intera manifestazione (HTML)": the question about unfinished competitions, the page's name,
// the publication file of every competition into the temporary file, read back and rendered as
// the static site into the chosen folder under the chosen name; the browser question. False.
bool OnExportMeetingHtml(CQornDoc& doc);

// The temporary publication file of a command: the path in the data folder (kind 1 or 3),
// created exclusively for the owner (a file left there by an earlier run is removed first, never
// followed), removed when the object goes. Ready() is false when it could not be created.
class CPublicationTempFile {
 public:
  explicit CPublicationTempFile(int folderKind);
  ~CPublicationTempFile();
  CPublicationTempFile(const CPublicationTempFile&) = delete;
  CPublicationTempFile& operator=(const CPublicationTempFile&) = delete;

  const std::string& Path() const { return path_; }
  bool Ready() const { return ready_; }

 private:
  std::string path_;
  bool ready_ = false;
};

}  // namespace qorn
