#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace qorn {

namespace {

std::string SysError(const std::string& what, int err) { return what + ": " + std::strerror(err); }

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A suffix that differs between calls and processes (not a secret; O_EXCL settles collisions).
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  unsigned long long mix =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  mix ^= static_cast<unsigned long long>(getpid()) << 32;
  mix += 0x9E3779B97F4A7C15ULL * (counter.fetch_add(1) + 1);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%012llx", mix & 0xFFFFFFFFFFFFULL);
  return buffer;
}

bool SyncFolder(const std::string& folder, std::string* error) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = SysError(folder, errno);
    return false;
  }
  bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
  int err = errno;
  close(fd);
  if (!ok && error) *error = SysError(folder, err);
  return ok;
}

}  // namespace

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Fail(const std::string& what, int err) {
  failed_ = true;
  error_ = SysError(what, err);
  return false;
}

bool AtomicFile::Open(const std::string& path, int mode) {
  Abort();
  failed_ = false;
  error_.clear();
  path_ = path;
  if (path.empty() || path.back() == '/') return Fail(path, EISDIR);
  mode_t finalMode = 0;
  bool setMode = false;
  if (mode != kKeepFileMode) {
    finalMode = static_cast<mode_t>(mode) & 07777;
    setMode = true;
  } else {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      finalMode = st.st_mode & 07777;
      setMode = true;
    }
  }
  std::string folder = FolderOf(path);
  std::string name = NameOf(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = folder + "/." + name + "." + UniqueSuffix() + ".tmp";
    // Created private first; the final mode is set before any content is written.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, setMode ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Fail(temp, errno);
    }
    fd_ = fd;
    tempPath_ = temp;
    if (setMode && fchmod(fd_, finalMode) != 0) {
      int err = errno;
      Abort();
      return Fail(temp, err);
    }
    return true;
  }
  return Fail(path, EEXIST);
}

bool AtomicFile::Write(const void* data, size_t size) {
  if (failed_) return false;
  if (fd_ < 0) return Fail(path_, EBADF);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(path_, errno);
    }
    if (n == 0) return Fail(path_, EIO);
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) {
    if (!failed_) Fail(path_, EBADF);
    return false;
  }
  if (failed_) {
    Abort();
    return false;
  }
  if (fsync(fd_) != 0) {
    int err = errno;
    Abort();
    return Fail(path_, err);
  }
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    int err = errno;
    unlink(tempPath_.c_str());
    tempPath_.clear();
    return Fail(path_, err);
  }
  if (rename(tempPath_.c_str(), path_.c_str()) != 0) {
    int err = errno;
    unlink(tempPath_.c_str());
    tempPath_.clear();
    return Fail(path_, err);
  }
  tempPath_.clear();
  std::string syncError;
  if (!SyncFolder(FolderOf(path_), &syncError)) {
    // The file is in place; only its durability across a power cut is in doubt.
    failed_ = true;
    error_ = syncError;
    return false;
  }
  return true;
}

void AtomicFile::Abort() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error, int mode) {
  AtomicFile file;
  if (file.Open(path, mode) && file.Write(data) && file.Commit()) return true;
  if (error) *error = file.Error();
  return false;
}

bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes, std::string* error) {
  out->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    if (error) *error = SysError(path, err);
    errno = err;
    return false;
  }
  auto fail = [&](int err) {
    close(fd);
    out->clear();
    if (error) *error = SysError(path, err);
    errno = err;
    return false;
  };
  struct stat st;
  if (fstat(fd, &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (S_ISREG(st.st_mode)) {
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(EFBIG);
    out->reserve(static_cast<size_t>(st.st_size));
  }
  char buffer[65536];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > maxBytes - out->size()) return fail(EFBIG);
    out->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool CopyFileChecked(const std::string& source, const std::string& target, std::string* error) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    if (error) *error = SysError(source, errno);
    return false;
  }
  struct stat st;
  int statError = fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  if (statError != 0) {
    int err = statError == EINVAL && S_ISDIR(st.st_mode) ? EISDIR : statError;
    close(in);
    if (error) *error = SysError(source, err);
    return false;
  }
  AtomicFile out;
  if (!out.Open(target, static_cast<int>(st.st_mode & 07777))) {
    close(in);
    if (error) *error = out.Error();
    return false;
  }
  char buffer[65536];
  while (true) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      close(in);
      if (error) *error = SysError(source, err);
      return false;  // out aborts
    }
    if (n == 0) break;
    if (!out.Write(buffer, static_cast<size_t>(n))) {
      close(in);
      if (error) *error = out.Error();
      return false;
    }
  }
  close(in);
  if (!out.Commit()) {
    if (error) *error = out.Error();
    return false;
  }
  return true;
}

bool BackupByRename(const std::string& path, const std::string& backupPath, std::string* error) {
  if (rename(path.c_str(), backupPath.c_str()) != 0) {
    if (error) *error = SysError(path, errno);
    return false;
  }
  std::string syncError;
  if (!SyncFolder(FolderOf(backupPath), &syncError)) {
    if (error) *error = syncError;
    return false;
  }
  return true;
}

}  // namespace qorn
