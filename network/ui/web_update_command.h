// The document command "Aggiornamento via Web": the question, the note about a program update
// still waiting to be installed, the run on the progress dialog and the outcome. The dialog's
// run and the log viewer come in from the window side, so the rules run without a screen.
#pragma once

#include <functional>
#include <string>

namespace qorn {

inline constexpr int kCmdWebUpdate = 32843;

inline constexpr const char* kWebUpdateQuestion =
    "Si desidera effettuare una connessione verso il server NORBA per scaricare "
    "eventuali aggiornamenti ?";
inline constexpr const char* kNoUpdateQuestion =
    "Nessun aggiornamento disponibile. Si desidera visualizzare il file di log ?";
inline constexpr const char* kShowLogQuestion = "Si desidera visualizzare il file di log ?";

// What a run on the progress dialog gave.
struct CWebUpdateOutcome {
  int result = 0;  // 1 success; below 1 failure
  int flags = 0;   // kResultDatabaseInstalled | kResultProgramInstalled
  std::string errorText;
  int errorResult = 0;
  int errorCode = 0;
  std::string logPath;
};

// Runs the update modally; skipProgram: no program download this time.
using WebUpdateRunner = std::function<CWebUpdateOutcome(bool skipProgram)>;

// The note shown when a downloaded program update waits to be installed (updatesFolder: the
// folder's name as the person sees it).
std::string PendingInstallerText(const std::string& updatesFolder);
// The success sentence for the result flags (at least one set).
std::string UpdateDoneText(int flags);

// The command. programUpdatePending: a downloaded installer waits; showLog opens the log file.
// Returns the run's outcome (result 0 and nothing run when the person said no).
CWebUpdateOutcome OnWebUpdate(const WebUpdateRunner& run, bool programUpdatePending,
                              const std::string& updatesFolder,
                              const std::function<void(const std::string& path)>& showLog);

}  // namespace qorn
