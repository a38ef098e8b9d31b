// The one rule for a meeting that leaves the program while it is untrusted (CQornDoc::IsUntrusted:
// a failure may have left it half-changed). This is the list of the commands it concerns; the
// other notes point here.
//
// Asked first (before the command's own refusals are passed, before any question or dialog of its
// own; "No" ends the command with nothing sent or written), because what they send or write is
// read by others as the meeting's results:
//   - "Live Score > Upload manifestazione" (before the upload's confirmation and the PIN);
//   - "Sincronizzazione automatica" (before its own question);
//   - "Sincronizzazione gara corrente" while its uploads are on (with "upload disabilitato" it
//     sends nothing and asks nothing); the developer's synchronisation tests Upload and Merge;
//   - "Pubblica risultati sul server" (before the upload-mode dialog);
//   - "Salva file per pubblicazione manuale" (before the save dialog);
//   - "Fill Stream";
//   - "Intera manifestazione (HTML)" (before the question on unfinished competitions);
//   - the one-competition web pages: "Esporta gironi in HTML", "Esporta tabellone in HTML" and
//     "Esporta parte alta Top X in html" (before the save dialog): their pages are written for the
//     web ("per la pubblicazione Web"), as the whole meeting's are.
//
// Not asked:
//   - what only receives or only marks: the live-score download, "Seleziona gare da pubblicare";
//   - the outputs a person reads before handing them on: the meeting PDF and the score sheets,
//     the CSV exports, the rankings, the medal table, the fees, the ELO statistics, the
//     notification data;
//   - "Salva" and "Salva con nome": "Salva" asks for a new name instead, so that the file the
//     meeting came from stays as it was; "Import gare/risultati" writes a new meeting file as
//     "Salva con nome" does.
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
