/*
 * Maps an errno value to a short Italian reason by one switch, without strerror, so the words do
 * not depend on the locale.
 */
#include "platform/system_error_text.h"

#include <cerrno>
#include <cstdio>

namespace qorn {

// Takes the number as an argument and does not read errno, so a caller saves errno before a
// cleanup call such as close can change it, as the openers in regular_file.cpp do.
std::string SystemErrorText(int err) {
  switch (err) {
    case EACCES:
      return "permesso negato";
    case EPERM:
      return "operazione non permessa";
    case EROFS:
      return "il disco e' protetto da scrittura";
    case ENOSPC:
      return "il disco e' pieno";
    case EDQUOT:
      return "lo spazio concesso su questo disco e' esaurito";
    case ENOENT:
      return "il file o la cartella non esiste";
    case ENOTDIR:
      return "una parte del percorso non e' una cartella";
    case EISDIR:
      return "il nome appartiene a una cartella";
    case ENAMETOOLONG:
      return "il nome del file e' troppo lungo";
    case ELOOP:
      return "troppi collegamenti simbolici nel percorso";
    case EIO:
      return "errore di lettura o scrittura sul disco";
    case EXDEV:
      return "il file non puo' essere spostato su un altro disco";
    case EBUSY:
      return "il file o il disco e' in uso";
    case EFBIG:
    case EOVERFLOW:
      return "il file e' troppo grande";
    case EMLINK:
      return "il file ha troppi collegamenti";
    case ETXTBSY:
      return "il file e' un programma in esecuzione";
    case EINVAL:
      return "operazione non consentita su questo file o disco";
    case ENOMEM:
      return "memoria insufficiente";
    case EMFILE:
      return "troppi file aperti dal programma";
    case ENFILE:
      return "troppi file aperti nel sistema";
    case EEXIST:
      return "il file esiste gia'";
    case ENOTEMPTY:
      return "la cartella non e' vuota";
    // On Linux EWOULDBLOCK has this same value, as ENOTSUP has that of EOPNOTSUPP below; a second
    // label for either would be a duplicate case and would not compile.
    case EAGAIN:
      return "risorsa momentaneamente non disponibile";
    case EINTR:
      return "operazione interrotta";
    case ESTALE:
      return "il file sul disco di rete non e' piu' raggiungibile";
    case ENODEV:
    case ENXIO:
      return "il dispositivo non e' disponibile";
    case EOPNOTSUPP:
    case ENOSYS:
      return "operazione non supportata dal disco";
    default: {
      // The fixed words take 38 characters and an int at most 11, so 50 bytes with the ending zero
      // fit in 64; an err of 0 ends in "(codice 0)".
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "errore del sistema operativo (codice %d)", err);
      return buffer;
    }
  }
}

}  // namespace qorn
