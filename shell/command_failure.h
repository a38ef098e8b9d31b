// What becomes of an exception that a command, or any other handler of the program's events, lets
// go: the program goes on. The person reads its text in a message; the log sinks the work had
// pushed are popped back; a meeting the work may have left half-changed is marked modified and
// untrusted (CDocController::ReportFailure: "Salva" then asks for a new name, so the file it came
// from stays as it was). A command that only reads the meeting (its row of the command table says
// so, MeetingUse::kReadsOnly: exports, prints, information, the merge of another file, which works
// on a copy) says that the meeting was not changed. While a command runs, the failure reporter
// knows it (CCommandGuard): a handler of a dialog the command opened that fails is told with the
// command's name, and under the command's rule.
//
// What still ends the program:
// - an exception that leaves a destructor: every destructor is noexcept, so the program ends at
//   once (std::terminate), without the recovery copy. The destructors that write settings back
//   (the views' rules, the document's preferences, the panes' and dialogs' columns and options,
//   through WriteProfileInt and the like) are such places should memory run out there, and so is
//   the function a scope guard runs at its end (foundation/scope_exit.h), which must not throw;
// - an exception on a thread that lets it go: every worker of the program catches what its job
//   throws and hands it to the main thread (CMThread::OnRunFailed, the player database's reading,
//   the instance channel);
// - a crash signal: nothing sound can be saved from a signal handler;
// - an exception that ends the main loop all the same (thrown where the toolkit called the program
//   outside any event): the program ends, after writing a modified meeting to its recovery copy
//   (CQornApp::OnRun).
#pragma once

#include <string>

#include "shell/command_table.h"

class wxEvent;
class wxEvtHandler;

namespace qorn {

class CDocController;

// The window that holds the open meeting: the main window. The failure reporter finds it among
// the top-level windows, and tells a dialog from it, through this alone.
class CMeetingWindow {
 public:
  virtual ~CMeetingWindow() = default;
  // The controller of its meeting.
  virtual CDocController& Controller() = 0;
};

// The message: the command's name (as its menu item shows it) and the exception's text, or the
// text alone for a failure outside a command; then what became of the meeting.
inline constexpr const char* kCommandFailedFormat =
    "Il comando \"%s\" si e' interrotto per un errore interno:\n%s";
inline constexpr const char* kInternalErrorFormat = "Errore interno del programma:\n%s";
// A handler that failed while a command ran (a button of the command's dialog): the command may go
// on.
inline constexpr const char* kCommandHandlerFailedFormat =
    "Errore interno durante il comando \"%s\":\n%s";
inline constexpr const char* kMeetingNotChangedText =
    "La manifestazione aperta non e' stata modificata.";
// What became of a meeting the failure may have changed, and what ends the warnings before it is
// sent or published (document/untrusted_meeting.h): its save under a new name.
inline constexpr const char* kMeetingUntrustedText =
    "La manifestazione aperta potrebbe essere rimasta incompleta: salvarla con un nuovo nome, "
    "in modo che il file originale resti com'era, e controllarne i dati. Finche' non sara' "
    "salvata, prima di inviarla o pubblicarla verra' chiesta conferma.";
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
// The controller of the main window's meeting, when a main window is open (and not being
// closed); else null.
CDocController* MainWindowController();

// One command of the main window, known to the failure reporter while it runs (the guard's
// scope; a command run within another is the one known until it ends), with what it does to the
// meeting as its row says (whether its failure leaves the meeting unchanged):
//   CCommandGuard guard(controller, id, row.meeting);
//   try { ... } catch (...) { guard.Failed(); }
class CCommandGuard {
 public:
  CCommandGuard(CDocController& controller, int id, MeetingUse use);
  ~CCommandGuard();
  CCommandGuard(const CCommandGuard&) = delete;
  CCommandGuard& operator=(const CCommandGuard&) = delete;
  // Within the catch block: the sinks popped back, the failure logged and told.
  void Failed();

  // The command running now, or null.
  static const CCommandGuard* Running();
  CDocController& Controller() const { return controller_; }
  int Id() const { return id_; }
  MeetingUse Use() const { return use_; }

 private:
  CDocController& controller_;
  int id_;
  MeetingUse use_;
  int logDepth_;
  const CCommandGuard* outer_;
};

// Where an exception that left a handler was thrown: in a window of a dialog (a top-level window
// other than the main window), in work that never touches the meeting (the instance channel's
// thread taking a later launch's path, told on the main thread), or anywhere else (the main
// window and its views, a timer, a call queued for later).
enum class FailureSite { kElsewhere, kDialog, kApartFromMeeting };
// The site of a failure in handler's handling of event: the window the event came from (or the
// handler, when it is a window).
FailureSite SiteOfEvent(const wxEvtHandler* handler, const wxEvent& event);

// An exception that left some other handler of the program's events (within the catch block):
// the sinks popped back to logDepth, the failure logged and told. While a command runs, the text
// names it (kCommandHandlerFailedFormat) and the failure is the command's: a failure in a dialog
// (which, while a command runs, is the command's own) falls under the command's rule, so a
// command that only reads leaves the meeting as it is; anywhere else, and outside any command,
// the meeting of the main window, when there is one, is taken as untrusted. A failure apart from
// the meeting names no command and leaves the meeting as it is. While its message is
// up, further failures are only logged, and the same text again is only logged until the person
// starts a command: a window that fails at every repaint does not keep the person from saving.
void ReportEscapedException(int logDepth, FailureSite site = FailureSite::kElsewhere);

}  // namespace qorn
