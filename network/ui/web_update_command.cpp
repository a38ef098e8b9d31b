/*
 * Leads the person through a web update: confirmation, a note about a waiting installer, the run
 * itself, then a message chosen from the result. The run and the log viewer are passed in as
 * functions. Declining the first question returns a default outcome without calling either.
 */
#include "network/ui/web_update_command.h"

#include "foundation/text_helpers.h"
#include "network/update_run.h"
#include "platform/prompter.h"

namespace qorn {

std::string PendingInstallerText(const std::string& updatesFolder) {
  return std::string(
             "E' stata rilevata la presenza di un aggiornamento di questo applicativo che ") +
         "non è ancora stato installato. " +
         "Pertanto questa connessione e le successive eviteranno di scaricare " +
         "eventuali nuovi aggiornamenti del programma principale dal server NORBA, " +
         "finche' non verra' installato l'aggiornamento rimasto in coda " +
         "(o verrà eliminato manualmente dalla cartella \"" + updatesFolder + "\").";
}

// With both flags set, the program part is joined by " e", giving "... del database NORBA (...) e
// del programma principale (...)". With one flag set the joining word is left out.
std::string UpdateDoneText(int flags) {
  std::string text = "Effettuato con successo l'aggiornamento ";
  if ((flags & kResultDatabaseInstalled) != 0) {
    text +=
        "del database NORBA (che sara' disponibile col prossimo documento che verra' creato; "
        "menu': File/Nuovo)";
  }
  if ((flags & kResultProgramInstalled) != 0) {
    if ((flags & kResultDatabaseInstalled) != 0) text += " e";
    text += " del programma principale (la cui installazione potra' essere effettuata";
    text += " non appena verra' terminata l'esecuzione di questo applicativo)";
  }
  return text;
}

CWebUpdateOutcome OnWebUpdate(const WebUpdateRunner& run, bool programUpdatePending,
                              const std::string& updatesFolder,
                              const std::function<void(const std::string& path)>& showLog) {
  if (ShowMessage(kWebUpdateQuestion, MessageKind::Question, MessageButtons::YesNo) !=
      Answer::Yes) {
    return {};
  }
  // The same value drives the note and the runner's skipProgram argument, so the person is told
  // why no program is downloaded.
  if (programUpdatePending) {
    ShowMessage(PendingInstallerText(updatesFolder), MessageKind::Information);
  }
  const CWebUpdateOutcome outcome = run(programUpdatePending);
  bool askLog = false;
  if (outcome.result > 0) {
    // Success with no flags means nothing was installed, so the log is offered instead of the
    // success sentence.
    if (outcome.flags == 0) {
      askLog = ShowMessage(kNoUpdateQuestion, MessageKind::Question, MessageButtons::YesNo) ==
               Answer::Yes;
    } else {
      ShowMessage(UpdateDoneText(outcome.flags), MessageKind::Information);
    }
  } else {
    // An error text "X" with result -5 and code 12 is shown as "X [-5:12]", then a blank line and
    // the question.
    const std::string text = StringFormat("%s [%d:%d]\n\n", outcome.errorText.c_str(),
                                          outcome.errorResult, outcome.errorCode) +
                             kShowLogQuestion;
    askLog = ShowMessage(text, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes;
  }
  // Calling an empty std::function would throw, so a missing viewer is skipped. run has no such
  // test and must be set.
  if (askLog && showLog) showLog(outcome.logPath);
  return outcome;
}

}  // namespace qorn
