// Saving files so that a failure never leaves a half-written file: write a temporary file in the
// same folder, check every write, flush and fsync it, rename it over the old file, fsync the
// folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qorn {

// Mode for a saved file: keep the old file's permissions, or the umask's for a new file.
constexpr int kKeepFileMode = -1;

// A file being saved. Write the content, then Commit; without a successful Commit the temporary
// file is removed and the old file stays as it was. Errors carry the system's text.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // aborts when not committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file beside path. mode: permission bits of the saved file (e.g. 0600),
  // or kKeepFileMode.
  bool Open(const std::string& path, int mode = kKeepFileMode);
  // Writes all bytes (retrying short writes). After a failure every later call fails.
  bool Write(const void* data, size_t size);
  bool Write(std::string_view data) { return Write(data.data(), data.size()); }
  // Flushes, fsyncs, closes, renames over the target and fsyncs the folder. Should syncing the
  // folder fail, the new file is in place but the failure is still reported.
  bool Commit();
  // Removes the temporary file; the target is untouched.
  void Abort();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }
  const std::string& TemporaryPath() const { return tempPath_; }

 private:
  bool Fail(const std::string& what, int err);

  int fd_ = -1;
  bool failed_ = false;
  std::string path_;
  std::string tempPath_;
  std::string error_;
};

// Saves a whole buffer atomically. False with *error set on failure (old file unchanged).
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr,
                     int mode = kKeepFileMode);

// Reads a whole file into *out. Fails (with *error) when it cannot be read or holds more than
// maxBytes bytes; *out is then empty and errno holds the cause (ENOENT: no such file).
bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes,
                   std::string* error = nullptr);

// Copies source to target with every read and write checked; the target is written atomically
// with the source's permission bits. False with *error set on failure (target unchanged).
bool CopyFileChecked(const std::string& source, const std::string& target,
                     std::string* error = nullptr);

// Renames path to backupPath, replacing an older backup. False with *error set on failure.
bool BackupByRename(const std::string& path, const std::string& backupPath,
                    std::string* error = nullptr);

}  // namespace qorn
