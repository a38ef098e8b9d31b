// The program's settings store, standing for the registry profile: INI files of sections
// ("Settings", "PDF_Settings", "Extra_Settings", "Tip") with int, text and binary values.
//
// User profile:  <config>/QORN.ini.
// Machine values (the machine key's "Settings": DebugLevel, DevelopMachine, Identification, Path,
// TreeAnnealerMask): <config>/QORN-machine.ini over /etc/NORBA/QORN.ini; writes go to the first.
//
// The file is found at every call (a changed QORN_CONFIG_HOME applies at once) and parsed once per
// change: its text and values are kept with what identifies that reading (device, inode, size,
// modification and change times, to the nanosecond); a call whose file still has them finds the
// value in the kept index. A file changed less than two seconds before it was read (so that a
// change in the same tick of the file system's clock could leave its times alone) is read again
// at every call and compared with the kept text until it is older, and parsed again only when
// its text differs. Another program that changes the file, in place or by a rename, is seen at
// the next call. Every write takes the lock of the file's writers ("<file>.lock" beside it), reads
// the file again under it, changes the value in the kept settings, writes the whole text and
// saves the file atomically (mode 0600, folder created 0700): another program writing the same
// file at once keeps its values. A failed write forgets what was kept. A write that would change
// nothing leaves the file alone. Section and key names compare case-insensitively (ASCII); values
// are bytes, never converted. Ints are stored in decimal, binary values as hexadecimal digits. An
// unreadable or malformed file never fails a read (its values are missing); a write refuses to
// replace a file it could not read. A name that is not a regular file (a FIFO, a link to one, a
// device) is unreadable at once: nothing waits for a writer. A failed write is reported once
// (ProfileWriteFailedText).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qorn {

// A file changed this recently may change again within the same tick of the file system's clock
// without its times showing it: it is compared with what was read until it is older.
inline constexpr std::chrono::nanoseconds kProfileSettleTime = std::chrono::seconds(2);

class Profile {
 public:
  using PathFunction = std::string (*)();
  // path names the file that is read and written; underlying, when given, names a read-only
  // file whose values count where the first lacks them. settleTime: how long after its last
  // change a file is trusted by its state (zero: at once).
  explicit Profile(PathFunction path, PathFunction underlying = nullptr,
                   std::chrono::nanoseconds settleTime = kProfileSettleTime);
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  // The int, or defaultValue when missing or not an int (decimal or 0x-hex, 32 bits; values
  // above INT_MAX read as their 32-bit two's-complement, as a DWORD does).
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
  bool WriteInt(std::string_view section, std::string_view key, int value,
                std::string* error = nullptr);

  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const;
  bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                   std::string* error = nullptr);

  // The bytes, or nothing when missing or not hexadecimal digits in pairs.
  std::optional<std::string> GetBinary(std::string_view section, std::string_view key) const;
  bool WriteBinary(std::string_view section, std::string_view key, const void* data, size_t size,
                   std::string* error = nullptr);

  bool HasSection(std::string_view section) const;
  bool HasValue(std::string_view section, std::string_view key) const;

  // The path of the file that writes go to.
  std::string Path() const { return path_(); }

 private:
  std::optional<std::string> Lookup(std::string_view section, std::string_view key) const;
  // A write. Without an error pointer a failure is reported to the person (see
  // ProfileWriteFailedText); with one the caller gets the reason and reports it.
  bool Store(std::string_view section, std::string_view key, std::string_view value,
             std::string* error);
  bool StoreValue(std::string_view section, std::string_view key, std::string_view value,
                  std::string* error);
  void NoteWriteResult(bool stored, const std::string& reason) const;

  // A file as last read, with its parsed settings (profile.cpp).
  struct CachedFile;

  PathFunction path_;
  PathFunction underlying_;
  std::chrono::nanoseconds settleTime_;
  mutable std::mutex mutex_;
  // The written file and the underlying one, under mutex_.
  std::unique_ptr<CachedFile> own_;
  std::unique_ptr<CachedFile> beneath_;
};

// The user's profile and the machine values.
Profile& UserProfile();
Profile& MachineProfile();

// Largest profile file read; a bigger file counts as unreadable.
constexpr size_t kMaxProfileFileSize = 4 * 1024 * 1024;

// The profile calls of the program, on the user profile.
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
bool WriteProfileInt(std::string_view section, std::string_view key, int value);
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue = {});
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
std::optional<std::string> GetProfileBinary(std::string_view section, std::string_view key);
bool WriteProfileBinary(std::string_view section, std::string_view key, const void* data,
                        size_t size);

// The warning shown, through the prompter, when a write of a profile fails (a full disk, a file
// that cannot be read back, a folder that cannot be made). It is shown once: later failures stay
// silent until a write of a profile succeeds again. Writes with an error pointer are the caller's
// to report.
std::string ProfileWriteFailedText(const std::string& path, const std::string& reason);

// Text forms used by the files (exposed for tests).
std::optional<int> ParseProfileInt(std::string_view text);
std::string BytesToHex(const void* data, size_t size);
std::optional<std::string> HexToBytes(std::string_view text);

}  // namespace qorn
