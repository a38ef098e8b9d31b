// Saving files so that the name always holds a complete file, whatever happens during the save
// (a failed system call, a full disk, the process killed, the power cut).
//
// The steps of a save:
//   1. the new content goes into a temporary file in the target's folder: an unnamed one
//      (O_TMPFILE) where the file system has them, so that a crash leaves nothing behind;
//      every write is checked; the file is flushed and fsynced;
//   2. the unnamed file gets a temporary name in the same folder (linkat);
//   3. the old file, when there is one, gets a second name by a hard link: the backup
//      (".bak", replacing an older one by rename) when asked for, else a private name that is
//      removed once the save succeeded;
//   4. the new file is renamed over the name;
//   5. the folder is fsynced.
// Up to step 4 the name holds the old file; from step 4 the new one. A failure before step 4
// leaves the old file (and removes the temporary); a failure of step 5 puts the old file back
// under the name from its second name. A crash can leave at most a temporary name of the program
// beside the target ("." + name + "." + 12 hex digits + ".tmp" or ".old"); the next save of the
// same name removes such leftovers (a file still locked by a running save is left alone).
//
// The target: a symbolic link is followed (the linked file is saved, its folder holds the
// temporary and the backup); a name held by a folder or a special file is refused at once,
// "<path as given>: <reason>" (NotARegularFileReason of platform/regular_file.h, the rule of every
// writer of a file a person names).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qorn {

// Mode for a saved file: keep the old file's permissions, or the umask's for a new file.
constexpr int kKeepFileMode = -1;
// Added to permission bits: the saved file gets what the umask leaves of them, as a file that
// open(2) creates (0666 | kModeUnderUmask is a new file's mode, old file or not).
constexpr int kModeUnderUmask = 0x10000;

class AtomicFolderSync;

// A file being saved. Write the content, then Commit; without a successful Commit the temporary
// file is removed and the old file stays as it was. Errors name the file and give the system's
// reason in Italian (SystemErrorText).
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // aborts when not committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file for path (after following symbolic links). mode: permission bits
  // of the saved file (e.g. 0600, for a file holding secrets), the same with kModeUnderUmask, or
  // kKeepFileMode. Fails when path names a folder or a special file, or its folder cannot take
  // the temporary file.
  bool Open(const std::string& path, int mode = kKeepFileMode);
  // Writes all bytes (retrying short writes). After a failure every later call fails.
  bool Write(const void* data, size_t size);
  bool Write(std::string_view data) { return Write(data.data(), data.size()); }
  // Steps 1 to 5 above. makeBackup: the old file, when there is one, is kept as BackupPath()
  // (an older backup is replaced). False with Error() on failure; the name then holds the old
  // file (or, when there was none, nothing or the complete new file).
  bool Commit(bool makeBackup = false);
  // Steps 1 to 4; step 5 is left to folders, which makes it once for many saves (see
  // AtomicFolderSync). False with Error() when a step failed, as Commit.
  bool CommitLeavingFolderSync(AtomicFolderSync& folders, bool makeBackup = false);
  // Removes the temporary file; the target is untouched.
  void Abort();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }
  // The system's error number of the step that failed (0 where the failure has none, as a target
  // that is not a regular file), for a caller that tells the person why in words of its own.
  int ErrorNumber() const { return errorNumber_; }
  // A path that opens the temporary file for writing (O_WRONLY or "wb"); what is written through
  // it is covered by Commit's fsync. For an unnamed temporary it is the /proc name of its
  // descriptor.
  const std::string& TemporaryPath() const { return tempPath_; }
  // The file that is replaced: the path given to Open with symbolic links followed.
  const std::string& TargetPath() const { return target_; }
  // Where Commit(true) keeps the old file: BackupPathFor(TargetPath()).
  std::string BackupPath() const;

 private:
  friend class AtomicFolderSync;
  // A save past step 4: the name as given and with links followed, the old file's private second
  // name or its backup, and the old file held open (locked) while its second name exists.
  struct Renamed {
    std::string path;
    std::string target;
    std::string keep;
    std::string backup;
    int oldFd = -1;
  };

  bool CommitUpToRename(bool makeBackup, Renamed* renamed);
  bool Fail(const std::string& what, int err);
  bool FailWith(std::string text);

  int fd_ = -1;
  bool failed_ = false;
  std::string path_;        // as given
  std::string target_;      // links followed
  std::string tempPath_;    // what callers open
  std::string linkedTemp_;  // the temporary's name in the folder, while it has one
  std::string error_;
  int errorNumber_ = 0;
};

// The last step of many saves, made once per folder. Each save committed with
// AtomicFile::CommitLeavingFolderSync has its new file under the name and its old file under a
// second name (or as the backup); Finish fsyncs each of their folders once, then drops the second
// names. Should a folder's fsync fail, every file renamed into it since the group was made (or
// last finished) gets its old file back under its name, however many they are (the latest save
// first, so that a name saved twice gets its first content back), as a single save's failing
// step 5 does, and Finish reports those files; a file that was new stays, complete. Until Finish
// a crash leaves under each name its old or its new complete file. Every save waits for Finish:
// the first kLimit hold their old files open (locked, as a single save does, so that a save of
// the same name in another process leaves their second names alone); the second names of all
// are known to this process's saves, which leave them alone too. Destroying the group finishes
// it.
class AtomicFolderSync {
 public:
  // A save whose folder could not be made durable: the path given to Open, and the error.
  struct Failure {
    std::string path;
    std::string error;
  };

  AtomicFolderSync() = default;
  // Finishes what waits; a failure of memory while it does (the group may go while an exception
  // unwinds) leaves the saves as a crash would.
  ~AtomicFolderSync();
  AtomicFolderSync(const AtomicFolderSync&) = delete;
  AtomicFolderSync& operator=(const AtomicFolderSync&) = delete;

  // True when every save handed over since the group was made is on the disk; else Failures()
  // lists the others, in the order they were committed.
  bool Finish();
  const std::vector<Failure>& Failures() const { return failures_; }

  // The old files a group holds open at most.
  static constexpr size_t kLimit = 64;

 private:
  friend class AtomicFile;
  void Add(AtomicFile::Renamed renamed);

  std::vector<AtomicFile::Renamed> renamed_;
  std::vector<Failure> failures_;
  size_t held_ = 0;  // of renamed_, those holding their old file open
};

// The backup name of a file: its extension replaced by ".bak" ("gara.man" -> "gara.bak"), or
// ".bak.2" for a file whose extension is ".bak" already (in any case). A name without a real
// extension (none, a leading dot only as in ".x", or a trailing dot) gets ".bak" appended. Only
// "/" separates folders.
std::string BackupPathFor(const std::string& path);

// Saves a whole buffer atomically. False with *error set on failure (old file unchanged).
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr,
                     int mode = kKeepFileMode);

// Reads a whole file into *out. Fails (with *error) when it cannot be read, is not a regular file
// (a FIFO, a socket, a device: refused at once, never waited for) or holds more than maxBytes
// bytes; *out is then empty and errno holds the cause (ENOENT: no such file).
bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes,
                   std::string* error = nullptr);

// Copies source to target with every read and write checked; the target is written atomically
// with what the umask leaves of the source's permission bits (as cp does; a copy of an
// owner-only file stays owner-only), or with mode when it is given. False with *error set on
// failure (target unchanged).
bool CopyFileChecked(const std::string& source, const std::string& target,
                     std::string* error = nullptr, int mode = kKeepFileMode);

// Renames the file path to backupPath, replacing an older backup; path then no longer exists.
// Refuses a path that is not a regular file. False with *error set on failure.
bool BackupByRename(const std::string& path, const std::string& backupPath,
                    std::string* error = nullptr);

// The steps of a save where tests make a system call fail.
enum class AtomicSaveStep : int {
  kOpenUnnamed,    // creating the unnamed temporary (a failure falls back to a named one)
  kSyncFile,       // fsync of the new file
  kLinkTemporary,  // naming the unnamed temporary
  kLinkOld,        // the second name of the old file
  kRename,         // the new file over the name
  kSyncFolder,     // fsync of the folder
};
// Called before each step: 0 lets the system call run, an errno value makes the step fail with
// it instead. nullptr (the default, restored by ResetPlatformGlobals) injects nothing.
using AtomicSaveFault = int (*)(AtomicSaveStep step);
void SetAtomicSaveFaultForTesting(AtomicSaveFault fault);

}  // namespace qorn
