// The system's error numbers in the words a person reads: what the program says when a save, a
// copy or a read fails.
#pragma once

#include <string>

namespace qorn {

// The Italian reason of an errno value, as it follows a file's name ("<path>: <reason>") or a
// message's first line: a reason of its own for the errors a file operation meets, and for any
// other number "errore del sistema operativo (codice <n>)".
std::string SystemErrorText(int err);

}  // namespace qorn
