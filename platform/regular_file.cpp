#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_error_text.h"

namespace qorn {

namespace {

// The reason for a name whose kind is mode's (not a folder).
const char* KindReason(mode_t mode) {
  if (S_ISFIFO(mode)) return kNamedFifoText;
  if (S_ISSOCK(mode)) return kNamedSocketText;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return kNamedDeviceText;
  return kNamedOtherText;
}

int Refuse(int err, std::string reasonText, std::string* reason) {
  if (reason != nullptr) *reason = std::move(reasonText);
  errno = err;
  return -1;
}

// Refuses a name whose stat shows it is not a regular file.
int RefuseKind(mode_t mode, std::string* reason) {
  if (S_ISDIR(mode)) return Refuse(EISDIR, SystemErrorText(EISDIR), reason);
  return Refuse(EINVAL, KindReason(mode), reason);
}

// Clears O_NONBLOCK of fd, or closes it and refuses with the system's reason.
int Blocking(int fd, std::string* reason) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    return Refuse(err, SystemErrorText(err), reason);
  }
  return fd;
}

// Opens path without waiting (O_NONBLOCK, O_NOCTTY, O_CLOEXEC added to flags; a new file
// 0666 under the umask) and keeps the descriptor only when it is a regular file, still
// non-blocking. A name that cannot be opened because a FIFO without a reader or a socket holds
// it (ENXIO) is refused for its kind: with the kind's own error when kindError, else with ENXIO.
// *opened is the opened file's state.
int OpenCheckedRegularFile(const std::string& path, int flags, bool kindError, struct stat* opened,
                           std::string* reason) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    struct stat st;
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return kindError ? RefuseKind(st.st_mode, reason)
                       : Refuse(err, KindReason(st.st_mode), reason);
    return Refuse(err, SystemErrorText(err), reason);
  }
  if (::fstat(fd, opened) != 0) {
    const int err = errno;
    ::close(fd);
    return Refuse(err, SystemErrorText(err), reason);
  }
  if (!S_ISREG(opened->st_mode)) {
    ::close(fd);
    return RefuseKind(opened->st_mode, reason);
  }
  return fd;
}

// A stdio stream over fd (mode "rb" or "wb"); null when fd is -1 or the stream cannot be made.
std::FILE* StreamOf(int fd, const char* mode, std::string* reason) {
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) {
    const int err = errno;
    ::close(fd);
    Refuse(err, SystemErrorText(err), reason);
  }
  return file;
}

}  // namespace

std::string NotARegularFileReason(unsigned mode) {
  if (S_ISDIR(mode)) return SystemErrorText(EISDIR);
  return KindReason(static_cast<mode_t>(mode));
}

int OpenRegularFileForReading(const std::string& path, std::string* reason) {
  struct stat st;
  const int fd = OpenCheckedRegularFile(path, O_RDONLY, false, &st, reason);
  return fd < 0 ? fd : Blocking(fd, reason);
}

std::FILE* OpenRegularFileStream(const std::string& path, std::string* reason) {
  return StreamOf(OpenRegularFileForReading(path, reason), "rb", reason);
}

std::string CannotOpenFileText(const std::string& path, const std::string& reason) {
  return "Impossibile aprire il file \"" + path + "\":\n" + reason;
}

bool MayWriteFileName(const std::string& path, std::string* reason) {
  struct stat st;
  // Nothing under the name (or a link to nothing) is a new file; a name that cannot be looked at
  // is left to the writer, whose own failure says why.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  RefuseKind(st.st_mode, reason);
  return false;
}

int OpenRegularFileForWriting(const std::string& path, std::string* reason) {
  // What the name holds is looked at first: a device is not even opened.
  if (!MayWriteFileName(path, reason)) return -1;
  struct stat st;
  const int fd = OpenCheckedRegularFile(path, O_WRONLY | O_CREAT, true, &st, reason);
  if (fd < 0) return fd;
  if (st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    return Refuse(err, SystemErrorText(err), reason);
  }
  return Blocking(fd, reason);
}

std::FILE* OpenRegularFileStreamForWriting(const std::string& path, std::string* reason) {
  return StreamOf(OpenRegularFileForWriting(path, reason), "wb", reason);
}

std::string CannotWriteFileText(const std::string& path, const std::string& reason) {
  return "Impossibile scrivere il file \"" + path + "\":\n" + reason;
}

}  // namespace qorn
