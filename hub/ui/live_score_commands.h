// The document's live-score commands ("Ge&stione > Live Score", and the developer's sync tests
// without menu entry): who may run them, the questions (an untrusted meeting is sent only after
// the person said so), the hub operation, the outcome, and the received meeting offered as a saved
// copy. The hub operation (the synchronisation dialog in the
// program) and the upload confirmation come in from the window side, so the rules run without a
// screen in tests. Everything is said through the prompter.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hub/ui/hub_dialog_rules.h"

namespace qorn {

class CQornDoc;

// The commands' ids.
inline constexpr int kCmdLiveScoreAutoSync = 32969;
inline constexpr int kCmdLiveScoreSyncCompetition = 32970;
inline constexpr int kCmdLiveScoreUpload = 32971;
inline constexpr int kCmdLiveScoreDownload = 32972;
inline constexpr int kCmdSyncTestUpload = 32965;
inline constexpr int kCmdSyncTestDownload = 32966;
inline constexpr int kCmdSyncTestMerge = 32967;

// The view hint after the competition synchronisation.
inline constexpr int kHintLiveScoreSynced = 0x4C8;

inline constexpr const char* kLiveScoreOffText = "LiveScore non attivo";
inline constexpr const char* kAutoSyncQuestion =
    "Collegarsi al server HUB per effettuare una sincronizzazione automatica dei Live Score della "
    "manifestazione?";
inline constexpr const char* kSyncCompetitionQuestion =
    "Collegarsi al server HUB per ricevere gli aggiornamenti Live Score di questa gara?";
inline constexpr const char* kConflictsFormat =
    "Non è stato possibile aggiornare il risultato di %u incontri";
extern const char* const kUploadWarningText;
inline constexpr const char* kHubCopyFilter = "Tennis Tavolo DataBase (*.man)|*.man||";
inline constexpr const char* kHubCopyFailedFormat =
    "Impossibile salvare il file, codice errore: %d";
inline constexpr const char* kLoadHubCopyQuestion =
    "File con gli aggiornamenti salvato correttamente. Si desidera caricarlo al posto di questa "
    "manifestazione?";

// Whether a live-score command may run: the hub connection enabled in the connection settings,
// live score on for the meeting and, except for the download, its synchronisation options not
// disabled (the meeting's live-score options word).
bool IsLiveScoreAllowed(bool downloadOnly, bool hubEnabled);

// The name proposed for a received meeting: "<name>-HUB-002.man", or the next number after a
// name that already ends in "-HUB-" and three digits (up to 999).
std::string MakeHubCopyName(const std::string& name);

// Offers the received meeting as a copy: a save dialog preset with the copy name of the open
// document, the file copied there, then the question whether to load it (Yes: *pathToOpen gets
// the path, which the main window opens once the command has returned). 1 saved, 0 cancelled,
// -1 the copy failed.
int OfferDownloadedMeeting(const CQornDoc& doc, const std::string& receivedPath,
                           std::string* pathToOpen);

// One hub operation as a command asks it.
struct CHubRunRequest {
  int operation = 0;
  std::string pin;               // operation 1
  bool uploadsDisabled = false;  // operation 5
  bool quiet = false;            // no plain success message
};

// What the operation left, handed over while its files are still there.
struct CHubRunResult {
  CCoSyncOutcome outcome;
  std::string downloadPath;  // the received meeting
  unsigned conflicts = 0;    // matches whose result could not be applied
  // Their rows as the conflicts panel shows them (CMatchConflictsRules::RowTexts).
  std::vector<std::vector<std::string>> conflictRows;
};

// What the competition synchronisation tells of its conflicts: the count, then under the
// conflicts panel's heading one line per match in the panel's words
// ("ID 12: Rossi Mario - Bianchi Luca, Risultato: 3-1").
std::string MakeConflictsMessage(const CHubRunResult& result);

// Runs one hub operation: the synchronisation dialog in the program; a fake in tests.
class CHubOperationRunner {
 public:
  virtual ~CHubOperationRunner() = default;
  virtual void Run(const CHubRunRequest& request,
                   const std::function<void(const CHubRunResult&)>& after) = 0;
};

class CLiveScoreCommands {
 public:
  // The upload confirmation: the PIN typed, nothing when cancelled.
  using UploadConfirmation = std::function<std::optional<std::string>(const std::string& message)>;

  // configPath: the connection settings file (empty: the one of the data folder).
  CLiveScoreCommands(CQornDoc& doc, bool hubEnabled, CHubOperationRunner& runner,
                     UploadConfirmation confirm, std::string configPath = {});

  static bool HandlesCommand(int id);
  bool IsCommandEnabled(int id) const;
  // Runs a command; true when the document changed (its modified flag is then set and the views
  // updated).
  bool RunCommand(int id);

  bool OnAutoSync();
  bool OnSyncCompetition();
  bool OnUpload();
  bool OnDownload();
  // The developer's sync tests: operations 1, 3 and 2 without questions.
  bool OnSyncTest(int operation);

  // The received meeting the person wants loaded, or empty.
  const std::string& PathToOpen() const { return m_pathToOpen; }

 private:
  // The common gate: live score allowed and a shared secret set; false after the message.
  bool MayRun(bool downloadOnly) const;
  bool Ask(const char* question) const;
  // An operation that sends the meeting (all but the download; the competition's results only
  // while its uploads are on) asks the untrusted meeting's question first
  // (document/untrusted_meeting.h): false when the person does not go on.
  bool MaySend(int operation) const;
  // Operations 3 and 4: with result 1 the received meeting is offered, else the outcome shown.
  void RunAndOffer(int operation);

  CQornDoc& m_doc;
  bool m_hubEnabled;
  CHubOperationRunner& m_runner;
  UploadConfirmation m_confirm;
  std::string m_configPath;
  std::string m_pathToOpen;
};

}  // namespace qorn
