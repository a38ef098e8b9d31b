// What becomes of an exception that a command, or any other handler of the program's events, lets
// go: the program goes on. The person reads its text in a message; the log sinks the work had
// pushed are popped back; a meeting the work may have left half-changed is marked modified and
// untrusted (CDocController::ReportFailure: "Salva" then asks for a new name, so the file it came
// from stays as it was). A command that only reads the meeting (exports, prints, information, the
// merge of another file, which works on a copy) says that the meeting was not changed.
#pragma once

#include <string>

namespace qorn {

class CDocController;

// The message: the command's name (as its menu item shows it) and the exception's text, or the
// text alone for a failure outside a command; then what became of the meeting.
inline constexpr const char* kCommandFailedFormat =
    "Il comando \"%s\" si e' interrotto per un errore interno:\n%s";
inline constexpr const char* kInternalErrorFormat = "Errore interno del programma:\n%s";
inline constexpr const char* kMeetingNotChangedText =
    "La manifestazione aperta non e' stata modificata.";
inline constexpr const char* kMeetingUntrustedText =
    "La manifestazione aperta potrebbe essere rimasta incompleta: salvarla con un nuovo nome, "
    "in modo che il file originale resti com'era, e controllarne i dati.";
// The end of a program whose main loop an exception ended (CQornApp::OnRun): where the modified
// meeting was written, else nothing more.
inline constexpr const char* kProgramEndsFormat =
    "Errore interno del programma:\n%s\n\nIl programma deve chiudersi.";
inline constexpr const char* kProgramEndsSavedFormat =
    "Errore interno del programma:\n%s\n\nIl programma deve chiudersi. La manifestazione "
    "aperta e' stata salvata in:\n%s\n(il file originale resta com'era).";
// The text of an exception that has none of its own (a lack of memory gives the system's own
// words for it, SystemErrorText).
inline constexpr const char* kUnknownErrorText = "errore sconosciuto";

// The text of the exception being handled (only within a catch block).
std::string CurrentExceptionText();
// The name of a command as its menu item shows it ("Creazione tabellone"); empty for an id the
// command table does not hold.
std::string CommandDisplayName(int id);
// True for a command that never changes the open meeting, whatever happens halfway: it reads the
// meeting to write a file, show, print or send it, or merges another file into a copy.
bool CommandLeavesMeetingAsIs(int id);

// One command of the main window:
//   CCommandGuard guard(controller, id);
//   try { ... } catch (...) { guard.Failed(); }
class CCommandGuard {
 public:
  CCommandGuard(CDocController& controller, int id);
  // Within the catch block: the sinks popped back, the failure logged and told.
  void Failed();

 private:
  CDocController& controller_;
  int id_;
  int logDepth_;
};

// An exception that left some other handler of the program's events (within the catch block):
// the sinks popped back to logDepth, the failure logged and told; the main window's meeting, when
// there is one, is taken as untrusted. While its message is up, further failures are only logged,
// and the same text again is only logged until a command has run to its end: a window that fails
// at every repaint does not keep the person from saving.
void ReportEscapedException(int logDepth);

}  // namespace qorn
