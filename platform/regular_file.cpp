#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_error_text.h"

namespace qorn {

namespace {

// The reason for a name whose kind is mode's.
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

}  // namespace

int OpenRegularFileForReading(const std::string& path, std::string* reason) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    // A socket cannot be opened at all (ENXIO): its kind says more than the system's words.
    struct stat st;
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return Refuse(err, KindReason(st.st_mode), reason);
    return Refuse(err, SystemErrorText(err), reason);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Refuse(err, SystemErrorText(err), reason);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return Refuse(EISDIR, SystemErrorText(EISDIR), reason);
    return Refuse(EINVAL, KindReason(st.st_mode), reason);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    return Refuse(err, SystemErrorText(err), reason);
  }
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path, std::string* reason) {
  const int fd = OpenRegularFileForReading(path, reason);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int err = errno;
    ::close(fd);
    Refuse(err, SystemErrorText(err), reason);
  }
  return file;
}

std::string CannotOpenFileText(const std::string& path, const std::string& reason) {
  return "Impossibile aprire il file \"" + path + "\":\n" + reason;
}

}  // namespace qorn
