#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/platform_globals.h"
#include "platform/prompter.h"
#include "platform/system_error_text.h"

namespace qorn {

namespace {

std::string UserProfilePath() { return JoinNative(ConfigFolderPath(), "QORN.ini"); }
std::string MachineProfilePath() { return JoinNative(ConfigFolderPath(), "QORN-machine.ini"); }
std::string SystemProfilePath() { return JoinNative(SystemConfigFolderPath(), "QORN.ini"); }

enum class LoadResult { Loaded, Missing, Unreadable };

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool SameFileState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         Nanoseconds(a.st_mtim) == Nanoseconds(b.st_mtim) &&
         Nanoseconds(a.st_ctim) == Nanoseconds(b.st_ctim);
}

// The lock of a settings file's read-change-write, held from the reading of the file to the
// rename of the new one: an exclusive flock on "<file>.lock" beside it, which every program that
// writes the file takes. The file itself cannot carry the lock, as each write replaces it. Where
// the file system has no locks (ENOLCK, EOPNOTSUPP) the write goes on unlocked, as before.
class FileWriteLock {
 public:
  FileWriteLock() = default;
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;
  ~FileWriteLock() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Take(const std::string& path, std::string* error) {
    const std::string name = path + ".lock";
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd_ < 0) {
      if (error) *error = name + ": " + SystemErrorText(errno);
      return false;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return true;
      if (error) *error = name + ": " + SystemErrorText(errno);
      return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int> ParseProfileInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0 || d >= base) return std::nullopt;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (magnitude > 0xFFFFFFFFull) return std::nullopt;
  }
  if (negative && magnitude > 0x80000000ull) return std::nullopt;
  uint32_t bits = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
  return static_cast<int>(static_cast<int32_t>(bits));
}

std::string BytesToHex(const void* data, size_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kHex[p[i] >> 4];
    out += kHex[p[i] & 15];
  }
  return out;
}

std::optional<std::string> HexToBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]);
    int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

struct Profile::CachedFile {
  std::string path;
  // The file's text when it was last read: none while it was not read, or when there was no file
  // or it could not be read (then ini is empty).
  std::optional<std::string> text;
  // The file's state when it was read, kept only when it had changed long enough before that a
  // later change shows in it: while the file still has it, text and ini are what it holds.
  std::optional<struct stat> settledState;
  IniFile ini;
  std::optional<bool> textIsSerialized;  // *text == ini.Serialize(), found at the first write

  void Forget() {
    text.reset();
    settledState.reset();
    ini.Parse("");
    textIsSerialized.reset();
  }

  // The file's settings in ini (empty when missing or unreadable), read again only when it
  // changed and parsed again only when its text did.
  LoadResult Load(const std::string& name, std::chrono::nanoseconds settleTime,
                  std::string* error) {
    if (name != path) {
      Forget();
      path = name;
    }
    if (name.empty()) {
      Forget();
      if (error) *error = "no folder for the settings";
      return LoadResult::Unreadable;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    const bool statted = ::stat(name.c_str(), &st) == 0;
    if (statted && settledState && SameFileState(st, *settledState)) return LoadResult::Loaded;
    if (!statted && errno == ENOENT) {
      Forget();
      return LoadResult::Missing;
    }
    std::string read;
    std::string readError;
    if (!ReadWholeFile(name, &read, kMaxProfileFileSize, &readError)) {
      const LoadResult result = errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
      Forget();
      if (result == LoadResult::Unreadable && error) *error = readError;
      return result;
    }
    if (!text || read != *text) {
      ini.Parse(read);
      text = std::move(read);
      textIsSerialized.reset();
    }
    const int64_t limit = Nanoseconds(now) - settleTime.count();
    const bool settled = settleTime.count() <= 0 ||
                         (Nanoseconds(st.st_mtim) < limit && Nanoseconds(st.st_ctim) < limit);
    if (statted && settled) {
      settledState = st;
    } else {
      settledState.reset();
    }
    return LoadResult::Loaded;
  }
};

Profile::Profile(PathFunction path, PathFunction underlying, std::chrono::nanoseconds settleTime)
    : path_(path),
      underlying_(underlying),
      settleTime_(settleTime),
      own_(std::make_unique<CachedFile>()),
      beneath_(std::make_unique<CachedFile>()) {}

Profile::~Profile() = default;

std::optional<std::string> Profile::Lookup(std::string_view section, std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  own_->Load(path_(), settleTime_, nullptr);
  if (std::optional<std::string> value = own_->ini.Get(section, key)) return value;
  if (underlying_) {
    beneath_->Load(underlying_(), settleTime_, nullptr);
    return beneath_->ini.Get(section, key);
  }
  return std::nullopt;
}

bool Profile::Store(std::string_view section, std::string_view key, std::string_view value,
                    std::string* error) {
  if (!IniFile::IsValidSectionName(section) || !IniFile::IsValidKeyName(key)) {
    if (error) *error = "invalid section or value name";
    return false;
  }
  std::string reason;
  const bool stored = StoreValue(section, key, value, &reason);
  if (error) {
    // The caller says what went wrong itself.
    if (!stored) *error = reason;
    return stored;
  }
  NoteWriteResult(stored, reason);
  return stored;
}

bool Profile::StoreValue(std::string_view section, std::string_view key, std::string_view value,
                         std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string path = path_();
  CachedFile& file = *own_;
  if (path.empty()) {
    file.Forget();
    if (error) *error = "no folder for the settings";
    return false;
  }
  // Another program may write the file at the same time: the file is read again and changed
  // under the lock they all take, so that the new text holds their values and replaces only
  // this one.
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolders(path.substr(0, slash), error)) {
    file.Forget();
    return false;
  }
  FileWriteLock writeLock;
  if (!writeLock.Take(path, error)) {
    file.Forget();
    return false;
  }
  const LoadResult loaded = file.Load(path, settleTime_, error);
  if (loaded == LoadResult::Unreadable) return false;
  if (loaded == LoadResult::Loaded) {
    // The same value already, in a file written as the program writes it: nothing to save.
    const std::optional<std::string> current = file.ini.Get(section, key);
    if (current && *current == value) {
      if (!file.textIsSerialized) file.textIsSerialized = file.ini.Serialize() == file.text;
      if (*file.textIsSerialized) return true;
    }
  }
  file.ini.Set(section, key, value);
  std::string newText = file.ini.Serialize();
  if (loaded == LoadResult::Loaded && newText == file.text) {
    file.textIsSerialized = true;
    return true;
  }
  if (!WriteFileAtomic(path, newText, error, 0600)) {
    // The kept settings hold a value the file does not: read the file again next time.
    file.Forget();
    return false;
  }
  file.text = std::move(newText);
  file.textIsSerialized = true;
  // Just written: compared at the next call until it is older.
  struct stat written {};
  if (settleTime_.count() <= 0 && ::stat(path.c_str(), &written) == 0) {
    file.settledState = written;
  } else {
    file.settledState.reset();
  }
  return true;
}

void Profile::NoteWriteResult(bool stored, const std::string& reason) const {
  detail::PlatformGlobals& g = detail::Globals();
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (stored) {
      g.profileFailureShown = false;  // a later failure is news again
      return;
    }
    if (g.profileFailureShown) return;
    g.profileFailureShown = true;
  }
  // Not under any lock: the prompter may wait for the window thread.
  ShowMessage(ProfileWriteFailedText(path_(), reason), MessageKind::Warning);
}

std::string ProfileWriteFailedText(const std::string& path, const std::string& reason) {
  return "Impossibile salvare le impostazioni del programma nel file \"" + path + "\":\n" + reason +
         "\n\nFinché il problema resta, le impostazioni cambiate non vengono conservate.";
}

int Profile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  std::optional<std::string> text = Lookup(section, key);
  if (!text) return defaultValue;
  std::optional<int> value = ParseProfileInt(*text);
  return value ? *value : defaultValue;
}

bool Profile::WriteInt(std::string_view section, std::string_view key, int value,
                       std::string* error) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return Store(section, key, buffer, error);
}

std::string Profile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
  std::optional<std::string> text = Lookup(section, key);
  return text ? *text : std::string(defaultValue);
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view value,
                          std::string* error) {
  return Store(section, key, value, error);
}

std::optional<std::string> Profile::GetBinary(std::string_view section,
                                              std::string_view key) const {
  std::optional<std::string> text = Lookup(section, key);
  if (!text) return std::nullopt;
  return HexToBytes(*text);
}

bool Profile::WriteBinary(std::string_view section, std::string_view key, const void* data,
                          size_t size, std::string* error) {
  return Store(section, key, BytesToHex(data, size), error);
}

bool Profile::HasSection(std::string_view section) const {
  std::lock_guard<std::mutex> lock(mutex_);
  own_->Load(path_(), settleTime_, nullptr);
  if (own_->ini.HasSection(section)) return true;
  if (!underlying_) return false;
  beneath_->Load(underlying_(), settleTime_, nullptr);
  return beneath_->ini.HasSection(section);
}

bool Profile::HasValue(std::string_view section, std::string_view key) const {
  return Lookup(section, key).has_value();
}

Profile& UserProfile() {
  static Profile profile(&UserProfilePath);
  return profile;
}

Profile& MachineProfile() {
  static Profile profile(&MachineProfilePath, &SystemProfilePath);
  return profile;
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) {
  return UserProfile().GetInt(section, key, defaultValue);
}

bool WriteProfileInt(std::string_view section, std::string_view key, int value) {
  return UserProfile().WriteInt(section, key, value);
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue) {
  return UserProfile().GetString(section, key, defaultValue);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
  return UserProfile().WriteString(section, key, value);
}

std::optional<std::string> GetProfileBinary(std::string_view section, std::string_view key) {
  return UserProfile().GetBinary(section, key);
}

bool WriteProfileBinary(std::string_view section, std::string_view key, const void* data,
                        size_t size) {
  return UserProfile().WriteBinary(section, key, data, size);
}

}  // namespace qorn
