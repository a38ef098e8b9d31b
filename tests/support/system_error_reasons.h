// The system's errors that a save has no words of its own for, each with the Italian reason the
// program gives (SystemErrorText): the same texts at each layer a failed save passes through, the
// atomic file, the document's message and the main window's.
#pragma once

#include <cerrno>

namespace qorn::test {

struct SystemErrorReason {
  int err;
  const char* reason;
};

inline constexpr SystemErrorReason kSystemErrorReasons[] = {
    {EXDEV, "il file non puo' essere spostato su un altro disco"},
    {EBUSY, "il file o il disco e' in uso"},
    {EFBIG, "il file e' troppo grande"},
    {EMLINK, "il file ha troppi collegamenti"},
    {ETXTBSY, "il file e' un programma in esecuzione"},
    {EINVAL, "operazione non consentita su questo file o disco"},
    {ENOMEM, "memoria insufficiente"},
    // Any other: its number.
    {EHWPOISON, "errore del sistema operativo (codice 133)"},
};

}  // namespace qorn::test
