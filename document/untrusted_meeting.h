// The one rule for a meeting that leaves the program while it is untrusted (CQornDoc::IsUntrusted:
// a failure may have left it half-changed).
//
// Which commands it concerns is said once, by their rows of the main window's command table
// (shell/command_table.h, MeetingUse): those that send the meeting or write it for publication,
// because what they send or write is read by others as the meeting's results. The question is
// asked first (before the command's own refusals, questions and dialogs; "No" ends the command
// with nothing sent or written):
//   - kReadsAndSends (the publication to the server, the file for a manual publication, "Fill
//     Stream", the whole meeting's HTML, the one-competition web pages of the three phase views):
//     the main window's door asks it before the command runs (CMainFrame::RunCommand);
//   - kChangesAndSends (the live-score synchronisations and upload, the developer's
//     synchronisation tests Upload and Merge): the command asks it itself, once it has found that
//     live score may run, before its own question, the upload's confirmation and the PIN, and
//     only while it sends (the current competition's synchronisation with "upload disabilitato"
//     sends nothing and asks nothing).
//
// Not asked: what only receives or only marks (the live-score download, "Seleziona gare da
// pubblicare"); the outputs a person reads before handing them on (the meeting PDF and the score
// sheets, the CSV exports, the rankings, the medal table, the fees, the ELO statistics, the
// notification data); "Salva" and "Salva con nome" ("Salva" asks for a new name instead, so that
// the file the meeting came from stays as it was; "Import gare/risultati" writes a new meeting
// file as "Salva con nome" does).
//
// When it ends: a save (under a new name, as the failure message asks), an open or a new document
// ends the untrusted state, and with it the question; the failure message says so.
#pragma once

namespace qorn {

class CQornDoc;

// The question: why the meeting may be wrong, what to do instead, then whether to go on.
inline constexpr const char* kUntrustedMeetingLeavesQuestion =
    "Dopo un errore interno la manifestazione aperta potrebbe essere rimasta incompleta: i dati "
    "inviati o pubblicati potrebbero essere errati. Prima di procedere conviene salvarla con un "
    "nuovo nome e controllarne i dati.\n\nProcedere ugualmente ?";

// True when the meeting may leave the program: it is trusted, or the person answered "Si'" to
// kUntrustedMeetingLeavesQuestion (a warning whose default is "No").
bool MayUntrustedMeetingLeave(const CQornDoc& doc);

}  // namespace qorn
