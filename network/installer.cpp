#include "network/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/sha.h"
#include "network/data_folder.h"
#include "network/update_signature.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/system_error_text.h"

namespace qorn {

namespace {

std::string DataFolderOrEmpty() {
  std::string data;
  if (GetProgramDataFolder(&data) < 1) return {};
  return data;
}

bool SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

// An open descriptor, closed at the end of its scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OthersMayWrite(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The parts of a path between its slashes, the first at the back (walked by popping).
void PushNames(const std::string& path, std::vector<std::string>* pending) {
  std::vector<std::string> names;
  for (size_t pos = 0; pos < path.size();) {
    const size_t slash = path.find('/', pos);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > pos) names.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  pending->insert(pending->end(), names.rbegin(), names.rend());
}

// Opens the data folder by the name it was given, walking down from the root one name at a
// time: each folder is opened from the one above without following a link, and a symbolic link
// is read and its target walked in turn, so that every folder the name passes through is checked,
// not only those of the path it leads to. Refused (EPERM, the reason with the folder's name) when
// another user could put something else in its place or in place of what it holds, or change
// where a link of the name leads: the data folder must be the user's own and writable by the
// user only; every other folder of the name the user's or the administrator's, and writable by
// others only with the sticky bit, which keeps them from moving or removing what is not theirs;
// a link in such a folder must be the user's or the administrator's too.
Fd OpenPrivateDataFolder(const std::string& dataFolder, std::string* reason, int* code) {
  std::string given = dataFolder;
  if (!given.empty() && given[0] != '/') {
    char* current = ::getcwd(nullptr, 0);
    if (current == nullptr) given.clear();
    if (current != nullptr) {
      given = std::string(current) + "/" + given;
      std::free(current);
    }
  }
  if (given.empty()) {
    *code = ENOENT;
    *reason = "cartella dati non disponibile";
    return Fd();
  }
  const uid_t user = ::getuid();
  auto refuse = [&](int err, const std::string& text) {
    *code = err;
    *reason = text;
    return Fd();
  };
  auto openFailed = [&](const std::string& path) {
    const int err = errno != 0 ? errno : EIO;
    return refuse(err, "impossibile aprire la cartella \"" + path + "\": " + SystemErrorText(err));
  };
  // The folders from the root down to where the walk is, each with its path (links resolved).
  struct Level {
    Fd fd;
    std::string path;
  };
  std::vector<Level> chain;
  // Checks a folder just opened; the data folder itself, at the end, is checked more strictly.
  auto refusal = [&](const Level& level, bool dataItself, std::string* text) {
    struct stat st {};
    if (::fstat(level.fd.get(), &st) != 0) {
      const int err = errno != 0 ? errno : EIO;
      *text = "impossibile aprire la cartella \"" + level.path + "\": " + SystemErrorText(err);
      return err;
    }
    if (st.st_uid != user && (dataItself || st.st_uid != 0)) {
      *text = "la cartella \"" + level.path + "\" non appartiene all'utente";
      return EPERM;
    }
    if (OthersMayWrite(st) && (dataItself || (st.st_mode & S_ISVTX) == 0)) {
      *text = "la cartella \"" + level.path + "\" può essere modificata da altri utenti";
      return EPERM;
    }
    return 0;
  };
  std::string text;
  errno = 0;
  chain.push_back({Fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), "/"});
  if (!chain.back().fd) return openFailed("/");
  if (const int err = refusal(chain.back(), false, &text)) return refuse(err, text);

  std::vector<std::string> pending;
  PushNames(given, &pending);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      if (chain.size() > 1) chain.pop_back();
      continue;
    }
    const Level& here = chain.back();
    const std::string path = here.path + (here.path.size() > 1 ? "/" : "") + name;
    struct stat st {};
    errno = 0;
    if (::fstatat(here.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return openFailed(path);
    }
    if (S_ISLNK(st.st_mode)) {
      // Its folder has passed the checks: nobody else may replace the link there, unless the
      // folder is open to all with the sticky bit and the link is another user's.
      if (st.st_uid != user && st.st_uid != 0) {
        return refuse(EPERM, "il collegamento \"" + path + "\" non appartiene all'utente");
      }
      if (++links > 40) {
        errno = ELOOP;
        return openFailed(path);
      }
      std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
      const ssize_t length =
          ::readlinkat(here.fd.get(), name.c_str(), target.data(), target.size());
      if (length <= 0 || static_cast<size_t>(length) >= target.size()) {
        if (length >= 0) errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return openFailed(path);
      }
      const std::string to(target.data(), static_cast<size_t>(length));
      if (to[0] == '/') chain.resize(1);
      PushNames(to, &pending);
      continue;
    }
    errno = 0;
    Level next{
        Fd(::openat(here.fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
        path};
    if (!next.fd) return openFailed(path);
    if (const int err = refusal(next, false, &text)) return refuse(err, text);
    chain.push_back(std::move(next));
  }
  if (const int err = refusal(chain.back(), true, &text)) return refuse(err, text);
  return std::move(chain.back().fd);
}

// The record beside the installer, read only from a regular file (never waiting on a pipe).
bool ReadRecord(int folder, const std::string& name, unsigned char digest[20],
                unsigned char signature[128]) {
  Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 4096) {
    return false;
  }
  std::string bytes;
  char buffer[4097];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > 4096) return false;
  }
  // "<40 hex digits> <256 hex digits>"
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  if (bytes.size() != 40 + 1 + 256 || bytes[40] != ' ') return false;
  auto hex = [](const std::string& text, unsigned char* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      unsigned value = 0;
      if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1) return false;
      if (!std::isxdigit(static_cast<unsigned char>(text[2 * i])) ||
          !std::isxdigit(static_cast<unsigned char>(text[2 * i + 1]))) {
        return false;
      }
      out[i] = static_cast<unsigned char>(value);
    }
    return true;
  };
  return hex(bytes.substr(0, 40), digest, 20) && hex(bytes.substr(41), signature, 128);
}

// Copies the open file into a new file of the folder (the user's, closed to others), taking the
// SHA-1 of the bytes copied, and hands back the copy opened for reading only, its name already
// removed: nobody else has ever been able to reach it. Empty on failure, with *err set and
// *writing true when the copy could not be written (a full disk, a file-size limit), false when
// the file could not be read; nothing of a copy that failed is left.
Fd PrivateCopy(int folder, const std::string& name, int source, unsigned char digest[20], int* err,
               bool* writing) {
  *writing = true;
  const std::string copyName = "." + name + ".run";
  ::unlinkat(folder, copyName.c_str(), 0);
  Fd out(::openat(folder, copyName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0700));
  if (!out) {
    *err = errno;
    return Fd();
  }
  auto failed = [&](int code) {
    *err = code;
    ::unlinkat(folder, copyName.c_str(), 0);
    return Fd();
  };
  Sha1Context ctx;
  Sha1Init(&ctx);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(source, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *writing = false;
      return failed(errno);
    }
    if (n == 0) break;
    Sha1Update(&ctx, buffer.data(), static_cast<unsigned>(n));
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.get(), buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return failed(errno);
      done += w;
    }
  }
  Sha1Final(digest, &ctx);
  // Executable for its owner only, whatever the umask.
  if (::fchmod(out.get(), 0700) != 0) return failed(errno);
  Fd in(::openat(folder, copyName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat written {
  }, reopened{};
  if (!in || ::fstat(out.get(), &written) != 0 || ::fstat(in.get(), &reopened) != 0 ||
      written.st_dev != reopened.st_dev || written.st_ino != reopened.st_ino) {
    return failed(in ? EPERM : errno);
  }
  ::unlinkat(folder, copyName.c_str(), 0);
  // No writer left: a file open for writing cannot be started.
  out = Fd();
  return in;
}

}  // namespace

std::string InstallerRecordPath(const std::string& installerPath) { return installerPath + ".sig"; }

bool InstallerFileExists(const std::string& path) {
  // Never waits: a pipe under the name is no installer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  return fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsProgramUpdatePending(const std::string& dataFolder) {
  if (dataFolder.empty()) return false;
  return InstallerFileExists(JoinNative(dataFolder, kInstallerRelName));
}

bool IsProgramUpdatePending() { return IsProgramUpdatePending(DataFolderOrEmpty()); }

bool DeleteDownloadedInstaller(const std::string& dataFolder) {
  if (dataFolder.empty()) return false;
  const std::string path = JoinNative(dataFolder, kInstallerRelName);
  if (std::remove(path.c_str()) != 0) return false;
  std::remove(InstallerRecordPath(path).c_str());
  return true;
}

bool DeleteDownloadedInstaller() { return DeleteDownloadedInstaller(DataFolderOrEmpty()); }

std::string TimestampedInstallerName(const std::string& path, std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%04d%02d%02d%02d%02d%02d_", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return prefix + path;
  return path.substr(0, slash + 1) + prefix + path.substr(slash + 1);
}

std::string TimestampedInstallerName(const std::string& path) {
  return TimestampedInstallerName(path, std::time(nullptr));
}

bool WriteInstallerRecord(const std::string& installerPath, const unsigned char digest[20],
                          const unsigned char* signature, int signatureLength) {
  if (signatureLength != 128) return false;
  auto hex = [](const unsigned char* bytes, int count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += kDigits[bytes[i] >> 4];
      out += kDigits[bytes[i] & 15];
    }
    return out;
  };
  const std::string text = hex(digest, 20) + " " + hex(signature, 128) + "\n";
  return WriteFileAtomic(InstallerRecordPath(installerPath), text, nullptr, 0600);
}

bool RunDownloadedInstaller(const std::string& dataFolder, std::string* error, int* errorCode,
                            const std::function<void()>& beforeStart) {
  // A failure's reason and its code: the system's error number where a system call failed,
  // EPERM where the file or a folder was refused by the checks.
  auto fail = [error, errorCode](int code, const std::string& text) {
    if (errorCode != nullptr) *errorCode = code;
    return SetError(error, text);
  };
  auto systemFail = [&fail](const std::string& text, int code) {
    if (code == 0) code = EIO;
    return fail(code, text + ": " + SystemErrorText(code));
  };
  if (dataFolder.empty()) return fail(ENOENT, "cartella dati non disponibile");
  const std::string installer = JoinNative(dataFolder, kInstallerRelName);
  const std::string recordPath = InstallerRecordPath(installer);
  const std::string installerName = BaseName(installer);
  const std::string recordName = BaseName(recordPath);

  // Every step below goes through the folder opened here, never through its name again.
  std::string refusal;
  int code = 0;
  Fd data = OpenPrivateDataFolder(dataFolder, &refusal, &code);
  if (!data) return fail(code, refusal);

  // The updates folder must be the user's own and closed to everyone else.
  Fd updates(
      ::openat(data.get(), kUpdatesFolderRelName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat fst {};
  if (updates) ::fchmod(updates.get(), 0700);
  if (!updates || ::fstat(updates.get(), &fst) != 0 || !S_ISDIR(fst.st_mode) ||
      fst.st_uid != ::getuid() || (fst.st_mode & 077) != 0) {
    return fail(EPERM, "la cartella degli aggiornamenti non è riservata all'utente");
  }

  unsigned char digest[20];
  unsigned char signature[128];
  const bool haveRecord = ReadRecord(updates.get(), recordName, digest, signature);

  // Renamed first: the same installer is never offered twice, started or not.
  const std::string started = TimestampedInstallerName(installer);
  const std::string startedName = BaseName(started);
  if (::renameat(updates.get(), installerName.c_str(), updates.get(), startedName.c_str()) != 0) {
    return systemFail("impossibile rinominare il file", errno);
  }
  ::unlinkat(updates.get(), recordName.c_str(), 0);
  if (!haveRecord) return fail(EPERM, "impronta del file di installazione non disponibile");

  // Opened once: the file whose digest is checked is the one copied and started.
  Fd file(
      ::openat(updates.get(), startedName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    return fail(EPERM, "il file di installazione non è un file regolare dell'utente");
  }
  // Copied, as it is read for its digest, into a file of the user's only that nobody else ever
  // reaches: what the digest and signature vouch for is exactly what runs, whatever happens to
  // the downloaded file afterwards.
  unsigned char actual[20];
  int copyError = 0;
  bool writing = false;
  Fd program = PrivateCopy(updates.get(), startedName, file.get(), actual, &copyError, &writing);
  if (!program) {
    return systemFail(writing ? "impossibile scrivere la copia del file di installazione"
                              : "impossibile leggere il file di installazione",
                      copyError);
  }
  if (std::memcmp(actual, digest, 20) != 0) {
    return fail(EPERM, "il file di installazione non corrisponde a quello scaricato");
  }
  CRSACodeVerifier verifier(GetUpdatePublicKey());
  int length = 128;
  if (verifier.Verify(digest, 20, signature, &length) != 1) {
    return fail(EPERM, "firma elettronica del file di installazione non valida");
  }
  // The downloaded file too is executable for its owner only, now that it is known to be the
  // signed one (it is the copy that runs).
  if (::fchmod(file.get(), 0700) != 0) {
    return systemFail("impossibile rendere eseguibile il file", errno);
  }
  if (beforeStart) beforeStart();
  std::string startError;
  errno = 0;
  if (!StartDetachedProgramFromFile(program.get(), {started, "/SILENT"}, &startError)) {
    const int startCode = errno != 0 ? errno : ENOEXEC;
    // A file the system does not know how to start (neither a program nor a script).
    if (startCode == ENOEXEC) {
      return fail(startCode, started + ": il file non è un programma eseguibile");
    }
    return fail(startCode, startError);
  }
  return true;
}

}  // namespace qorn
