#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "platform/platform_globals.h"
#include "platform/regular_file.h"
#include "platform/system_error_text.h"

namespace qorn {

namespace {

constexpr int kMaxLinkHops = 40;      // as the kernel's own limit
constexpr size_t kSuffixDigits = 12;  // hex digits of a temporary's unique part
constexpr time_t kFreshSeconds = 60;  // an empty temporary this young may be a save's own

std::string SysError(const std::string& what, int err) {
  return what + ": " + SystemErrorText(err);
}

// The refusal of a name held by something else than a regular file, of the kind in mode.
std::string NotRegularError(const std::string& path, mode_t mode) {
  return path + ": " + NotARegularFileReason(mode);
}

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

// A suffix that differs between calls and processes (not a secret; O_EXCL and link settle
// collisions).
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

// "<folder>/.<name>.<12 hex digits><kind>", kind ".tmp" (a new file) or ".old" (a second name
// of the old file).
std::string TemporaryName(const std::string& folder, const std::string& name, const char* kind) {
  return folder + "/." + name + "." + UniqueSuffix() + kind;
}

bool IsTemporaryNameOf(const std::string& entry, const std::string& name, bool* isNew) {
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + kSuffixDigits + 4) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + kSuffixDigits; ++i) {
    char c = entry[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  std::string kind = entry.substr(prefix.size() + kSuffixDigits);
  if (kind != ".tmp" && kind != ".old") return false;
  *isNew = kind == ".tmp";
  return true;
}

AtomicSaveFault CurrentFault() {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  return g.atomicSaveFault;
}

// Runs a system call of a save step: 0 when it succeeded, else the errno value (or the one a
// test injects instead of running it).
template <typename Call>
int Step(AtomicSaveStep step, Call call) {
  if (AtomicSaveFault fault = CurrentFault()) {
    if (int err = fault(step)) return err;
  }
  if (call() == 0) return 0;
  return errno != 0 ? errno : EIO;
}

int SyncFolderCall(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int rc = fsync(fd);
  int err = errno;
  close(fd);
  if (rc != 0 && err == EINVAL) return 0;  // some file systems cannot sync folders
  errno = err;
  return rc;
}

bool SyncFolder(const std::string& folder, std::string* error) {
  int err = Step(AtomicSaveStep::kSyncFolder, [&] { return SyncFolderCall(folder); });
  if (err != 0 && error) *error = SysError(folder, err);
  return err == 0;
}

// The second names of old files that groups of saves hold (AtomicFolderSync): this process's
// saves leave them alone, although a group holds open (locked) only the first kLimit of them.
std::mutex g_heldMutex;
std::set<std::string>& HeldSecondNames() {
  static std::set<std::string>* names = new std::set<std::string>;
  return *names;
}

bool IsHeldSecondName(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_heldMutex);
  return HeldSecondNames().count(path) != 0;
}

void HoldSecondName(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_heldMutex);
  HeldSecondNames().insert(path);
}

void DropSecondName(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_heldMutex);
  HeldSecondNames().erase(path);
}

// Puts the old file back under target after a failed step 5: from its second name, or from the
// backup (defined below).
void RestoreOld(const std::string& target, const std::string& keep, const std::string& backup);

// Follows symbolic links from path to the file they name (which need not exist yet). 0, or the
// errno value of the failure.
int FollowLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) break;  // a new file (the folder's absence shows when creating)
      return errno;
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (hop == kMaxLinkHops) return ELOOP;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    ssize_t n = readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= link.size()) return ENAMETOOLONG;  // changed meanwhile
    link.resize(static_cast<size_t>(n));
    if (link.empty()) return ENOENT;
    current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
  }
  *target = current;
  return 0;
}

// Removes what earlier saves of name, killed or cut off, left in folder: temporaries that no
// running save holds locked. A recent empty new file is left alone (it may have just been made
// and not yet locked).
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  int dirFd = dirfd(dir);
  while (struct dirent* entry = readdir(dir)) {
    const std::string entryName = entry->d_name;
    bool isNew = false;
    if (!IsTemporaryNameOf(entryName, name, &isNew)) continue;
    struct stat before;
    if (fstatat(dirFd, entryName.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(before.st_mode)) continue;
    if (!isNew && IsHeldSecondName(folder + "/" + entryName)) continue;
    if (isNew && before.st_size == 0 && time(nullptr) - before.st_mtime < kFreshSeconds) continue;
    int fd = openat(dirFd, entryName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened;
    struct stat now;
    if (fstat(fd, &opened) == 0 && opened.st_ino == before.st_ino &&
        opened.st_dev == before.st_dev && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirFd, entryName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_ino == opened.st_ino && now.st_dev == opened.st_dev) {
      unlinkat(dirFd, entryName.c_str(), 0);
    }
    close(fd);
  }
  closedir(dir);
}

// Gives file a second name "<folder>/.<name>.<hex>.old". 0 with *linked set, or the errno value.
int LinkOld(const std::string& file, const std::string& folder, const std::string& name,
            std::string* linked) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryName(folder, name, ".old");
    int err = Step(AtomicSaveStep::kLinkOld, [&] { return link(file.c_str(), candidate.c_str()); });
    if (err == EEXIST) continue;
    if (err == 0) *linked = candidate;
    return err;
  }
  return EEXIST;
}

}  // namespace

void SetAtomicSaveFaultForTesting(AtomicSaveFault fault) {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.atomicSaveFault = fault;
}

std::string BackupPathFor(const std::string& path) {
  static const std::string kBackup = ".bak";
  size_t slash = path.find_last_of('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.find_last_of('.');
  bool realExtension = dot != std::string::npos && dot > nameStart && dot + 1 < path.size();
  if (realExtension) {
    // Not only dots before it: ".x" and "..x" are names, not extensions.
    size_t firstOther = path.find_first_not_of('.', nameStart);
    realExtension = firstOther < dot;
  }
  if (!realExtension) return path + kBackup;
  std::string extension = path.substr(dot);
  bool isBackup = extension.size() == kBackup.size();
  for (size_t i = 0; isBackup && i < extension.size(); ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    isBackup = c == kBackup[i];
  }
  if (isBackup) return path.substr(0, dot) + kBackup + ".2";
  return path.substr(0, dot) + kBackup;
}

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Fail(const std::string& what, int err) {
  errorNumber_ = err;
  return FailWith(SysError(what, err));
}

bool AtomicFile::FailWith(std::string text) {
  failed_ = true;
  error_ = std::move(text);
  return false;
}

std::string AtomicFile::BackupPath() const { return BackupPathFor(target_); }

bool AtomicFile::Open(const std::string& path, int mode) {
  Abort();
  failed_ = false;
  error_.clear();
  errorNumber_ = 0;
  path_ = path;
  target_ = path;
  if (path.empty() || path.back() == '/') return Fail(path, EISDIR);
  if (int err = FollowLinks(path, &target_)) return Fail(path, err);
  mode_t finalMode = 0;
  bool setMode = false;
  struct stat st;
  if (lstat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return FailWith(NotRegularError(path, st.st_mode));
    if (mode == kKeepFileMode) {
      finalMode = st.st_mode & 07777;
      setMode = true;
    }
  } else if (errno != ENOENT) {
    return Fail(path, errno);
  }
  mode_t createMode = 0666;  // under the umask
  if (mode != kKeepFileMode && (mode & kModeUnderUmask) != 0) {
    createMode = static_cast<mode_t>(mode) & 0777;
    setMode = false;
  } else if (mode != kKeepFileMode) {
    finalMode = static_cast<mode_t>(mode) & 07777;
    setMode = true;
  }
  const std::string folder = FolderOf(target_);
  const std::string name = NameOf(target_);
  RemoveStaleTemporaries(folder, name);

  // A mode of its own: created private first, the final mode set before any content is written.
  if (setMode) createMode = 0600;
  int fd = -1;
  if (Step(AtomicSaveStep::kOpenUnnamed, [&] {
        fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
        return fd >= 0 ? 0 : -1;
      }) == 0) {
    std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    if (access(procPath.c_str(), F_OK) == 0) {
      fd_ = fd;
      tempPath_ = procPath;
    } else {
      close(fd);  // without /proc it could never be named
    }
  }
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    std::string temp = TemporaryName(folder, name, ".tmp");
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      // The person's name, not the temporary's, whose folder is the name's own.
      return Fail(path, errno);
    }
    fd_ = fd;
    tempPath_ = temp;
    linkedTemp_ = temp;
  }
  if (fd_ < 0) return Fail(path, EEXIST);
  // The lock tells later saves of the name that this temporary is not left over.
  flock(fd_, LOCK_EX | LOCK_NB);
  if (setMode && fchmod(fd_, finalMode) != 0) {
    int err = errno;
    Abort();
    return Fail(path, err);
  }
  return true;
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

bool AtomicFile::Commit(bool makeBackup) {
  Renamed renamed;
  if (!CommitUpToRename(makeBackup, &renamed)) return false;
  // 5. The folder is on the disk; should that fail, the old file goes back under the name.
  std::string syncError;
  const bool synced = SyncFolder(FolderOf(renamed.target), &syncError);
  if (!synced) RestoreOld(renamed.target, renamed.keep, renamed.backup);
  if (synced && !renamed.keep.empty()) unlink(renamed.keep.c_str());
  if (renamed.oldFd >= 0) close(renamed.oldFd);
  if (!synced) return FailWith(syncError);
  return true;
}

bool AtomicFile::CommitLeavingFolderSync(AtomicFolderSync& folders, bool makeBackup) {
  Renamed renamed;
  if (!CommitUpToRename(makeBackup, &renamed)) return false;
  folders.Add(std::move(renamed));
  return true;
}

bool AtomicFile::CommitUpToRename(bool makeBackup, Renamed* renamed) {
  if (fd_ < 0) {
    if (!failed_) Fail(path_, EBADF);
    return false;
  }
  if (failed_) {
    Abort();
    return false;
  }
  auto abortWith = [&](const std::string& what, int err) {
    Abort();
    return Fail(what, err);
  };
  const std::string folder = FolderOf(target_);
  const std::string name = NameOf(target_);

  // 1. The new file is complete on the disk.
  if (int err = Step(AtomicSaveStep::kSyncFile, [&] { return fsync(fd_); }))
    return abortWith(path_, err);

  // 2. It gets a name in the folder.
  if (linkedTemp_.empty()) {
    int err = EEXIST;
    for (int attempt = 0; err == EEXIST && attempt < 100; ++attempt) {
      std::string candidate = TemporaryName(folder, name, ".tmp");
      err = Step(AtomicSaveStep::kLinkTemporary, [&] {
        return linkat(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW);
      });
      if (err == 0) linkedTemp_ = candidate;
    }
    if (err != 0) return abortWith(path_, err);
  }

  // 3. The old file gets a second name: the backup, or the one it goes back from.
  struct stat st;
  bool hadOld = false;
  if (lstat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      Abort();
      return FailWith(NotRegularError(path_, st.st_mode));
    }
    hadOld = true;
  } else if (errno != ENOENT) {
    return abortWith(path_, errno);
  }
  int oldFd = -1;  // holds a lock on the old file while its second name exists
  auto closeOld = [&] {
    if (oldFd >= 0) close(oldFd);
    oldFd = -1;
  };
  std::string keep;    // the old file's private second name
  std::string backup;  // or its backup
  if (hadOld) {
    oldFd = open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (oldFd >= 0) flock(oldFd, LOCK_SH | LOCK_NB);
    int linkError = LinkOld(target_, folder, name, &keep);
    if (makeBackup) {
      backup = BackupPath();
      if (linkError == 0) {
        if (rename(keep.c_str(), backup.c_str()) != 0) {
          int err = errno;
          unlink(keep.c_str());
          closeOld();
          return abortWith(path_, err);
        }
        keep.clear();
      } else {
        // No hard link (a file system without them, a file of another owner): a checked copy.
        std::string copyError;
        if (!CopyFileChecked(target_, backup, &copyError, static_cast<int>(st.st_mode & 07777))) {
          closeOld();
          Abort();
          return FailWith(copyError);
        }
      }
    }
  }

  // 4. The new file takes the name.
  if (int err = Step(AtomicSaveStep::kRename,
                     [&] { return rename(linkedTemp_.c_str(), target_.c_str()); })) {
    if (!keep.empty()) unlink(keep.c_str());
    closeOld();
    return abortWith(path_, err);
  }
  linkedTemp_.clear();
  close(fd_);
  fd_ = -1;
  tempPath_.clear();
  // The old file's second name and its lock stay until the folder is on the disk (step 5).
  *renamed = Renamed{path_, target_, std::move(keep), std::move(backup), oldFd};
  return true;
}

namespace {

void RestoreOld(const std::string& target, const std::string& keep, const std::string& backup) {
  const std::string folder = FolderOf(target);
  bool restored = false;
  if (!keep.empty()) {
    restored = rename(keep.c_str(), target.c_str()) == 0;
    if (!restored) unlink(keep.c_str());
  } else if (!backup.empty()) {
    // The backup stays; a second name of it takes the document's name.
    std::string again;
    if (LinkOld(backup, folder, NameOf(target), &again) == 0) {
      restored = rename(again.c_str(), target.c_str()) == 0;
      if (!restored) unlink(again.c_str());
    }
    struct stat st;
    if (!restored && stat(backup.c_str(), &st) == 0)
      restored = CopyFileChecked(backup, target, nullptr, static_cast<int>(st.st_mode & 07777));
  }
  if (restored) SyncFolderCall(folder);
}

}  // namespace

AtomicFolderSync::~AtomicFolderSync() {
  try {
    Finish();
  } catch (...) {
    for (const AtomicFile::Renamed& r : renamed_) {
      if (r.oldFd >= 0) close(r.oldFd);
      if (!r.keep.empty()) DropSecondName(r.keep);
    }
  }
}

void AtomicFolderSync::Add(AtomicFile::Renamed renamed) {
  // Past the first kLimit saves the old file is no longer held open: its second name is kept by
  // name alone.
  if (renamed.oldFd >= 0 && held_ >= kLimit) {
    close(renamed.oldFd);
    renamed.oldFd = -1;
  }
  try {
    if (!renamed.keep.empty()) HoldSecondName(renamed.keep);
    renamed_.push_back(renamed);
  } catch (...) {
    // As a crash: the new file under the name, the old one under its second name.
    if (!renamed.keep.empty()) DropSecondName(renamed.keep);
    if (renamed.oldFd >= 0) close(renamed.oldFd);
    throw;
  }
  if (renamed.oldFd >= 0) ++held_;
}

bool AtomicFolderSync::Finish() {
  // Each folder once, in the order the saves first reached it.
  std::vector<std::string> folders;
  std::vector<std::string> errors;  // "" for a folder on the disk
  std::vector<size_t> folderOf(renamed_.size());
  for (size_t i = 0; i < renamed_.size(); ++i) {
    const std::string folder = FolderOf(renamed_[i].target);
    const auto found = std::find(folders.begin(), folders.end(), folder);
    folderOf[i] = static_cast<size_t>(found - folders.begin());
    if (found != folders.end()) continue;
    std::string error;
    SyncFolder(folder, &error);
    folders.push_back(folder);
    errors.push_back(error);
  }
  // The latest save first: a name saved twice gets back the file it had before the first.
  const size_t failedBefore = failures_.size();
  for (size_t i = renamed_.size(); i-- > 0;) {
    AtomicFile::Renamed& r = renamed_[i];
    const std::string& error = errors[folderOf[i]];
    if (error.empty()) {
      if (!r.keep.empty()) unlink(r.keep.c_str());
    } else {
      RestoreOld(r.target, r.keep, r.backup);
      failures_.push_back({r.path, error});
    }
    if (!r.keep.empty()) DropSecondName(r.keep);
    if (r.oldFd >= 0) close(r.oldFd);
    r.oldFd = -1;
  }
  std::reverse(failures_.begin() + static_cast<std::ptrdiff_t>(failedBefore), failures_.end());
  renamed_.clear();
  held_ = 0;
  return failures_.empty();
}

void AtomicFile::Abort() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!linkedTemp_.empty()) {
    unlink(linkedTemp_.c_str());
    linkedTemp_.clear();
  }
  tempPath_.clear();
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error, int mode) {
  AtomicFile file;
  if (file.Open(path, mode) && file.Write(data) && file.Commit()) return true;
  if (error) *error = file.Error();
  return false;
}

bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes, std::string* error) {
  out->clear();
  // Only a regular file is read: a FIFO (or a link to one) would hold the open until someone
  // writes to it, a device might never end.
  std::string reason;
  int fd = OpenRegularFileForReading(path, &reason);
  if (fd < 0) {
    int err = errno;
    if (error) *error = path + ": " + reason;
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

bool CopyFileChecked(const std::string& source, const std::string& target, std::string* error,
                     int mode) {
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
  if (!out.Open(target, mode != kKeepFileMode
                            ? mode
                            : static_cast<int>(st.st_mode & 0777) | kModeUnderUmask)) {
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
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (error) *error = SysError(path, errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = NotRegularError(path, st.st_mode);
    return false;
  }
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
