// Opening a file a person names (the command line, a later launch's hand-over, a file dialog, a
// recent file, an import, an export): only a regular file is read or written. A folder, a FIFO, a
// socket or a device is refused before anything is read from it, and opening one never waits: the
// file is opened with O_NONBLOCK (a FIFO without a writer would otherwise hold the open until
// someone writes to it), the opened descriptor's own fstat decides, and only then is O_NONBLOCK
// cleared. The check is made on what was opened, so nothing can swap the file between the check and
// the open.
#pragma once

#include <cstdio>
#include <string>

namespace qorn {

// Why a name that is not a regular file is refused, as it follows the file's name (the folder's
// reason is SystemErrorText(EISDIR)).
inline constexpr const char* kNamedFifoText = "il nome appartiene a una pipe (FIFO), non a un file";
inline constexpr const char* kNamedSocketText = "il nome appartiene a un socket, non a un file";
inline constexpr const char* kNamedDeviceText =
    "il nome appartiene a un dispositivo, non a un file";
inline constexpr const char* kNamedOtherText = "il nome non appartiene a un file ordinario";

// The reason for a name held by something else than a regular file, of the kind in mode (the
// st_mode of its stat): the folder's is SystemErrorText(EISDIR).
std::string NotARegularFileReason(unsigned mode);

// Opens path for reading (O_CLOEXEC) when it is a regular file (a link to one included). The
// descriptor, or -1 with errno set (EISDIR for a folder, EINVAL for anything else that is not a
// regular file, else the open's own) and *reason, when given, the Italian reason.
int OpenRegularFileForReading(const std::string& path, std::string* reason = nullptr);
// The same as a stdio stream ("rb"), or null.
std::FILE* OpenRegularFileStream(const std::string& path, std::string* reason = nullptr);
// The message of a file that cannot be opened: "Impossibile aprire il file "<path>":\n<reason>".
std::string CannotOpenFileText(const std::string& path, const std::string& reason);

// Writing a file someone named (every export, the document, the database dump, a copy): the name
// may hold nothing yet or a regular file (a link to one included); a folder, a FIFO, a socket or a
// device under it is refused at once, never opened. True when path may be written; else false
// with *reason, when given, the Italian reason that follows the name as the person gave it.
bool MayWriteFileName(const std::string& path, std::string* reason = nullptr);
// Opens path for writing in place (O_CLOEXEC; a new file 0666 under the umask, an old one
// emptied) when it is a regular file or nothing yet. Opening never waits (a FIFO with no reader
// would hold the open, one with a reader would take the bytes): the open is made with O_NONBLOCK,
// the opened descriptor's own fstat decides, and only then is the file emptied and O_NONBLOCK
// cleared. The descriptor, or -1 with errno set (EISDIR for a folder, EINVAL for anything else
// that is not a regular file, else the system's own) and *reason, when given, the Italian reason.
int OpenRegularFileForWriting(const std::string& path, std::string* reason = nullptr);
// The same as a stdio stream ("wb"), or null.
std::FILE* OpenRegularFileStreamForWriting(const std::string& path, std::string* reason = nullptr);
// The message of a file that cannot be written: "Impossibile scrivere il file "<path>":\n<reason>".
std::string CannotWriteFileText(const std::string& path, const std::string& reason);

}  // namespace qorn
