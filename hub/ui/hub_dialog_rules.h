// The rules of the hub windows, without windows: the upload confirmation with its PIN
// (CUploadManWarning), the outcome of a synchronisation as the person is told it
// (CCoSyncDlg::ShowResult) and the conflicts panel (CMatchConflictsDlg).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hub/co_sync.h"
#include "ui/phase_list_columns.h"

namespace qorn {

// ---- Upload confirmation ----

class CUploadManWarningRules {
 public:
  static constexpr const char* kTitle = "Upload manifestazione";
  static constexpr const char* kConfirmLabel =
      "Sono consapevole degli effetti che ha questa operazione e desidero effettuarla.";
  static constexpr const char* kPinLabel = "PIN di autorizzazione\n(se impostato sul concntratore)";
  static constexpr const char* kUploadLabel = "Upload";
  static constexpr const char* kCancelLabel = "Annulla";
  static constexpr const char* kBadPinText = "PIN non valido";
  static constexpr size_t kMaxPinLength = 4;

  // The text shown above the confirmation, filled by the caller.
  std::string message;
  bool confirmed = false;
  std::string pin;

  // "Upload" and the PIN edit are enabled exactly while the confirmation is ticked.
  bool UploadEnabled() const { return confirmed; }
  bool PinEnabled() const { return confirmed; }
  // The PIN edit takes digits only.
  static bool IsPinChar(char c) { return c >= '0' && c <= '9'; }

  // "Upload": an empty PIN, or one to four digits (0 to 9999), closes with the PIN kept;
  // anything else says "PIN non valido" and the dialog stays (false).
  bool Confirm(const std::string& typedPin);
};

// ---- The outcome of a synchronisation ----

// Operation codes of the synchronisation (those of hub/co_sync.h).
inline constexpr int kHubOpUpload = kCoSyncUpload;
inline constexpr int kHubOpMerge = kCoSyncMerge;
inline constexpr int kHubOpDownload = kCoSyncDownload;
inline constexpr int kHubOpAutomatic = kCoSyncAuto;
inline constexpr int kHubOpCompetition = kCoSyncGara;

inline constexpr const char* kHubFailedWithReasonFormat =
    "Operazione fallita, codice errore: %d.\nMotivo: %s.\n\nVisualizzare il file di log?";
inline constexpr const char* kHubMergeErrorFormat =
    "Errore di merging sul server [codice: %d]. Visualizzare il file di log?";
inline constexpr const char* kHubErrorFormat =
    "Errore %d durante l'operazione. Visualizzare il file di log?";
inline constexpr const char* kHubDoneText = "Operazione portata a termine correttamente";
inline constexpr const char* kHubDoneWithoutUploadText =
    "Operazione portata a termine correttamente.\n\n"
    "Non e' stato tuttavia eseguito l'upload dei dati sul concentratore, "
    "perche' disattivato da impostazioni.";
inline constexpr const char* kTextViewerFailedText =
    "Impossibile avviare l'applicativo NOTEPAD per la visualizzazione del file";

// What the synchronisation left for the person.
struct CCoSyncOutcome {
  int operation = 0;
  int result = -1;
  std::string errorText;  // the reason of a failure the person is told
  bool uploadsDisabled = false;
  bool suppressSuccess = false;  // the competition command reports on its own
  std::string logPath;           // "cosync.log"
  std::string mergeLogPath;      // the hub's merge report "merge_error.log"
};

// The phase text the progress dialog starts with.
const char* HubPhaseText(int operation);

// Tells the outcome: a failure asks whether to show the log (Yes opens the merge report for
// result 2, else the synchronisation's log, in the text viewer); a success says so unless
// suppressed.
void ShowCoSyncResult(const CCoSyncOutcome& outcome);

// Opens a text file with the system's text viewer; says so when that fails.
void ShowTextFile(const std::string& path);

// ---- Conflicts panel ----

class CMatchConflictsRules {
 public:
  static constexpr const char* kTitle = "Pannello conflitti";
  static constexpr const char* kListGroup = "Partite/incontri non sincronizzati";
  static constexpr const char* kDetailsGroup = "Dettagli";
  struct Column {
    const char* title;
    int width;
  };
  static const std::vector<Column>& Columns();

  void SetConflicts(const std::vector<CMatchConflict>* conflicts);
  int RowCount() const;
  // "ID" ("%d" of the match number), the two participants' names, the score summary, and an
  // empty details column: the first five columns of a matches list (ui/phase_list_columns.h).
  std::vector<std::string> RowTexts(int row) const;
  // The details of a row (CMatchConflict of hub/co_sync.h): "Locale: ", the match's result
  // text; "Remote: " and the result the hub's text gives, when it decodes; "Merged: " and the
  // merged match's; each block followed by
  // "\r\n\r\n". Empty for a row out of range.
  std::string DetailsText(int row) const;

  void Select(int row) { m_selected = row >= 0 && row < RowCount() ? row : -1; }
  int Selected() const { return m_selected; }

  // "Mostra log" is shown only with a log text.
  void SetLogText(std::string text) { m_log = std::move(text); }
  bool ShowsLogButton() const { return !m_log.empty(); }

 private:
  const std::vector<CMatchConflict>* m_conflicts = nullptr;
  int m_selected = -1;
  std::string m_log;
};

}  // namespace qorn
