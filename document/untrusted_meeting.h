// The one rule for a meeting that leaves the program while it is untrusted (CQornDoc::IsUntrusted:
// a failure may have left it half-changed): every command that sends it to a server or writes it
// for publication asks this first, so that what others read is never the half-changed meeting
// without the person having said so.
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
