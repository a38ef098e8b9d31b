// The installer hand-off: a verified installer is renamed with its time stamp and started by
// argument vector; a file swapped after the download, or one without its record, is refused and
// never run.
#include "network/installer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/sha.h"
#include "network/update_run.h"
#include "platform/folders.h"
#include "platform/system_error_text.h"
#include "support/temp_env.h"
#include "support/test_keys.h"
#include "support/wait.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

bool InstallerTestExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// True when a regular file of the folder may be executed: the installer is made executable only
// once verified, right before it is started, so a refused one never is.
bool AnyExecutableFileIn(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    const std::string path = folder + "/" + entry->d_name;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0) {
      found = true;
    }
  }
  ::closedir(dir);
  return found;
}

// The permission bits of the executable regular files of the folder.
std::vector<unsigned> ExecutableModes(const std::string& folder) {
  std::vector<unsigned> modes;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return modes;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    const std::string path = folder + "/" + entry->d_name;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0)
      modes.push_back(st.st_mode & 07777);
  }
  ::closedir(dir);
  return modes;
}

// The names the hand-off gave the installers of the folder (time stamp, "_Vandrel.exe").
std::vector<std::string> TimeStampedNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 12 && name.compare(name.size() - 12, 12, "_Vandrel.exe") == 0)
      names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// The names of the folder's entries, sorted.
std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

class InstallerTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetUpdateRunState();
    SetUpdatePublicKeyForTesting(test::TestPublicKeyDer());
    dataFolder_ = data_ / "QORN";
    updates_ = JoinNative(dataFolder_, "updates");
    ASSERT_TRUE(CreateFolders(updates_));
    installer_ = updates_ + "/Vandrel.exe";
    marker_ = data_ / "started.txt";
  }
  void TearDown() override { ResetUpdateRunState(); }

  // A dummy installer that writes its arguments to the marker file: whole, under a temporary
  // name first, so that the marker exists only once it is written.
  std::string Script(const std::string& tag) const {
    return "#!/bin/sh\necho \"" + tag + " $*\" > '" + marker_ + ".part' && mv '" + marker_ +
           ".part' '" + marker_ + "'\n";
  }

  // Places the installer as an update run does: the file and the record of its signed digest.
  void Place(const std::string& bytes) {
    data_.Write("QORN/updates/Vandrel.exe", bytes);
    Sha1Context ctx;
    Sha1Init(&ctx);
    Sha1Update(&ctx, bytes.data(), static_cast<unsigned>(bytes.size()));
    unsigned char digest[20];
    Sha1Final(digest, &ctx);
    const std::string signature = test::SignWithTestKey(digest, 20);
    ASSERT_EQ(signature.size(), 128u);
    ASSERT_TRUE(WriteInstallerRecord(
        installer_, digest, reinterpret_cast<const unsigned char*>(signature.data()), 128));
  }

  // What the hand-off gave in a child process, run after prepare (which gives the reason why
  // the child could not make its case, starting with "skip:" where this system cannot make it):
  // whether it started, its code, its reason and what the updates folder then holds.
  struct ChildHandOff {
    std::string unprepared;
    bool started = false;
    int code = 0;
    std::string error;
    std::vector<std::string> left;
  };
  ChildHandOff HandOffInChild(const std::function<std::string()>& prepare) const {
    ChildHandOff result;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe";
      return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      std::string out = prepare();
      if (out.empty()) {
        std::string error;
        int code = 0;
        const bool started = RunDownloadedInstaller(dataFolder_, &error, &code);
        out = "\n" + std::string(started ? "1" : "0") + "\n" + std::to_string(code) + "\n" + error;
        for (const std::string& name : EntryNames(updates_)) out += "\n" + name;
      }
      for (size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(report[1], out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::_exit(0);
    }
    ::close(report[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the hand-off's process ended by the signal " << WTERMSIG(status);
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
      const size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (lines.size() < 4 || !lines[0].empty()) {
      result.unprepared = out.empty() ? "no report" : out;
      return result;
    }
    result.started = lines[1] == "1";
    result.code = std::atoi(lines[2].c_str());
    result.error = lines[3];
    result.left.assign(lines.begin() + 4, lines.end());
    return result;
  }

  std::string WaitForMarker() const {
    EXPECT_TRUE(test::WaitUntil([this] { return InstallerTestExists(marker_); }));
    return test::TempFolder::Read(marker_);
  }

  test::TempFolder data_;
  std::string dataFolder_;
  std::string updates_;
  std::string installer_;
  std::string marker_;
};

TEST_F(InstallerTest, StartsTheVerifiedInstallerUnderItsTimeStampedName) {
  // As a download leaves it: not executable.
  Place(Script("installer"));
  ASSERT_FALSE(AnyExecutableFileIn(updates_));
  EXPECT_TRUE(IsProgramUpdatePending(dataFolder_));
  std::string error;
  ASSERT_TRUE(RunDownloadedInstaller(dataFolder_, &error)) << error;
  EXPECT_EQ(WaitForMarker(), "installer /SILENT\n");
  // Made executable for its owner only; what ran was its checked copy, which is not left behind.
  EXPECT_EQ(ExecutableModes(updates_), std::vector<unsigned>{0700u});
  EXPECT_EQ(std::distance(fs::directory_iterator(updates_), fs::directory_iterator()), 1);
  // No longer pending: the file has its new name, and its record is gone.
  EXPECT_FALSE(IsProgramUpdatePending(dataFolder_));
  EXPECT_FALSE(InstallerTestExists(InstallerRecordPath(installer_)));
}

TEST_F(InstallerTest, RefusesASwappedOrUnrecordedFile) {
  struct Case {
    const char* what;
    bool record;
  };
  for (const Case c : {Case{"swapped after the download", true}, Case{"no record", false}}) {
    SCOPED_TRACE(c.what);
    Place(Script("genuine"));
    if (!c.record) std::remove(InstallerRecordPath(installer_).c_str());
    data_.Write("QORN/updates/Vandrel.exe", Script("swapped"));
    std::string error;
    int code = 0;
    EXPECT_FALSE(RunDownloadedInstaller(dataFolder_, &error, &code));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(code, EPERM);
    EXPECT_FALSE(AnyExecutableFileIn(updates_));
    EXPECT_FALSE(InstallerTestExists(marker_));
    // The refused file is set aside under its new name and not offered again.
    EXPECT_FALSE(IsProgramUpdatePending(dataFolder_));
  }
}

TEST_F(InstallerTest, FailedRenameIsAFailedStart) {
  Place(Script("installer"));
  // Folders in the way of the time-stamped names of every second until the hung-test deadline
  // (a loaded machine may take seconds to reach the rename): the rename fails.
  const std::time_t now = std::time(nullptr);
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(test::kHungTestDeadline).count();
  for (std::time_t s = 0; s <= seconds; ++s) {
    ASSERT_TRUE(CreateFolders(TimestampedInstallerName(installer_, now + s) + "/inner"));
  }
  std::string error;
  int code = 0;
  EXPECT_FALSE(RunDownloadedInstaller(dataFolder_, &error, &code));
  // The system's reason, in the program's words: a folder is in the way.
  EXPECT_EQ(error, "impossibile rinominare il file: " + SystemErrorText(EISDIR));
  EXPECT_EQ(code, EISDIR) << error;
  EXPECT_FALSE(AnyExecutableFileIn(updates_));
  EXPECT_FALSE(InstallerTestExists(marker_));
  EXPECT_FALSE(RunDownloadedInstaller(data_ / "nowhere", &error));
}

// The checks and the start see one file: whatever is put under the installer's names or in
// place of its folders once it has been checked, the checked bytes are what runs.
TEST_F(InstallerTest, AFileSwappedBetweenTheCheckAndTheStartIsNeverRun) {
  // What another user's program would do: its own executable script under the checked names.
  auto plant = [this](const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    std::remove(path.c_str());
    ASSERT_TRUE(CreateFolders(folder));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string evil = Script("swapped");
    std::fwrite(evil.data(), 1, evil.size(), f);
    std::fclose(f);
    ::chmod(path.c_str(), 0755);
  };
  struct Case {
    const char* what;
    int swap;  // 0 the file, 1 the updates folder, 2 the data folder
  };
  for (const Case c : {Case{"the file under its checked name", 0}, Case{"the updates folder", 1},
                       Case{"the data folder", 2}}) {
    SCOPED_TRACE(c.what);
    for (const std::string& folder : {dataFolder_, data_ / "QORN.old", data_ / "updates.old"})
      fs::remove_all(folder);
    std::remove(marker_.c_str());
    ASSERT_TRUE(CreateFolders(updates_));
    Place(Script("genuine"));
    const auto swap = [&] {
      const std::vector<std::string> names = TimeStampedNames(updates_);
      ASSERT_FALSE(names.empty());
      if (c.swap == 1) {
        ASSERT_EQ(::rename(updates_.c_str(), (data_ / "updates.old").c_str()), 0);
      } else if (c.swap == 2) {
        ASSERT_EQ(::rename(dataFolder_.c_str(), (data_ / "QORN.old").c_str()), 0);
      }
      for (const std::string& name : names) plant(updates_, name);
      plant(updates_, "Vandrel.exe");
    };
    std::string error;
    ASSERT_TRUE(RunDownloadedInstaller(dataFolder_, &error, nullptr, swap)) << error;
    EXPECT_EQ(WaitForMarker(), "genuine /SILENT\n");
  }
}

// Another user who may write into the data folder, or into a folder above it, could put other
// folders in its place: the hand-off refuses, says which folder and why, and leaves the
// installer waiting. A folder above that others may write into with the sticky bit (as /tmp)
// lets nobody else move the entries of the user: it is taken.
TEST_F(InstallerTest, AFolderOthersMayWriteIntoIsRefused) {
  struct Case {
    const char* what;
    std::string folder;
    mode_t mode;
    bool refused;
  };
  for (const Case& c : {Case{"the data folder open to all", dataFolder_, 0777, true},
                        Case{"the data folder open to its group", dataFolder_, 0770, true},
                        Case{"the data folder open to others only", dataFolder_, 0707, true},
                        Case{"the data folder with the sticky bit", dataFolder_, 01777, true},
                        Case{"a folder above open to all", data_.path(), 0777, true},
                        Case{"a folder above open to its group", data_.path(), 0730, true},
                        Case{"a folder above open to others only", data_.path(), 0703, true},
                        Case{"a folder above with the sticky bit", data_.path(), 01777, false},
                        Case{"a folder above readable by all", data_.path(), 0755, false}}) {
    SCOPED_TRACE(c.what);
    std::remove(marker_.c_str());
    Place(Script("installer"));
    ASSERT_EQ(::chmod(c.folder.c_str(), c.mode), 0);
    std::string error;
    int code = 0;
    const bool started = RunDownloadedInstaller(dataFolder_, &error, &code);
    ::chmod(c.folder.c_str(), 0700);
    if (c.refused) {
      EXPECT_FALSE(started);
      EXPECT_EQ(code, EPERM);
      EXPECT_NE(error.find("\"" + c.folder + "\""), std::string::npos) << error;
      EXPECT_NE(error.find("altri utenti"), std::string::npos) << error;
      EXPECT_TRUE(IsProgramUpdatePending(dataFolder_));
      EXPECT_FALSE(InstallerTestExists(marker_));
    } else {
      ASSERT_TRUE(started) << error;
      EXPECT_EQ(WaitForMarker(), "installer /SILENT\n");
    }
  }
}

// A signed file that the system cannot start (neither a program nor a script) says so.
TEST_F(InstallerTest, ASignedFileThatIsNoProgramIsRefusedForWhatItIs) {
  Place("plain words, no program\n");
  std::string error;
  int code = 0;
  EXPECT_FALSE(RunDownloadedInstaller(dataFolder_, &error, &code));
  EXPECT_EQ(code, ENOEXEC);
  const std::vector<std::string> names = TimeStampedNames(updates_);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(error, updates_ + "/" + names[0] + ": il file non è un programma eseguibile");
}

// The private copy that cannot be written, on a full disk or past the process's file-size limit
// (whose signal the programs ignore at their start), is told as such, and nothing of it is left:
// the updates folder holds the renamed installer alone.
TEST_F(InstallerTest, ACopyThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  const std::string bytes = Script("installer") + "#" + std::string(600 * 1024, 'x') + "\n";
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, bytes.data(), static_cast<unsigned>(bytes.size()));
  unsigned char digest[20];
  Sha1Final(digest, &ctx);
  const std::string signature = test::SignWithTestKey(digest, 20);
  ASSERT_EQ(signature.size(), 128u);
  // Child-safe: no test assertions, the reason of a failure given back.
  auto place = [&]() -> std::string {
    if (!CreateFolders(updates_)) return "cannot create " + updates_;
    std::FILE* f = std::fopen(installer_.c_str(), "wb");
    if (f == nullptr) return "cannot create " + installer_;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) return "cannot write " + installer_;
    if (!WriteInstallerRecord(installer_, digest,
                              reinterpret_cast<const unsigned char*>(signature.data()), 128)) {
      return "cannot write the record";
    }
    return {};
  };
  struct Case {
    const char* what;
    std::function<std::string()> prepare;
    int code;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a full disk",
       [&]() -> std::string {
         // A small disk of its own in place of the data folder's parent, for this process only.
         if (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("qorn-full", data_.path().c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
           return "skip: no disk of its own (" + std::string(std::strerror(errno)) + ")";
         }
         return place();
       },
       ENOSPC, "il disco e' pieno"},
      {"a file-size limit",
       [&]() -> std::string {
         const std::string placed = place();
         if (!placed.empty()) return placed;
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{64 * 1024, RLIM_INFINITY};
         if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot limit the file size";
         return {};
       },
       EFBIG, "il file e' troppo grande"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(updates_);
    const ChildHandOff run = HandOffInChild(c.prepare);
    if (run.unprepared.rfind("skip:", 0) == 0) {
      std::printf("%s: %s\n", c.what, run.unprepared.c_str());
      continue;
    }
    ASSERT_EQ(run.unprepared, "");
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.error, "impossibile scrivere la copia del file di installazione: " + c.reason);
    ASSERT_EQ(run.left.size(), 1u);
    EXPECT_EQ(run.left[0].size(), 15 + std::string("Vandrel.exe").size()) << run.left[0];
    EXPECT_FALSE(InstallerTestExists(marker_));
  }
}

// The name the program was given may lead to the data folder through symbolic links, and
// another user who may write into a folder holding one of them could make it lead elsewhere
// between two starts: refused, naming that folder, and the installer stays pending. A link where
// only the user writes, or in a folder open to all with the sticky bit, is taken.
TEST_F(InstallerTest, ALinkOfTheGivenNameInAFolderOthersMayWriteIntoIsRefused) {
  const std::string open = data_ / "open";
  const std::string safe = data_ / "safe";
  struct Case {
    const char* what;
    mode_t openMode;
    std::string given;  // relative names are taken from the folder "open"
    bool refused;
  };
  for (const Case& c :
       {Case{"a link in a folder open to all", 0777, open + "/data", true},
        Case{"a link in a folder open to its group", 0770, open + "/data", true},
        Case{"a link in a folder open to all with the sticky bit", 01777, open + "/data", false},
        Case{"a link where only the user writes", 0755, open + "/data", false},
        Case{"a link leading to a link in a folder open to all", 0777, safe + "/data", true},
        Case{"a relative link through a folder open to all", 0777, safe + "/relative", true},
        Case{"a folder open to all left again by \"..\"", 0777, open + "/../QORN", true},
        Case{"a relative name", 0777, "data", true},
        Case{"a relative name, only the user writing", 0755, "data", false}}) {
    SCOPED_TRACE(c.what);
    for (const std::string& folder : {open, safe}) fs::remove_all(folder);
    ASSERT_TRUE(CreateFolders(open));
    ASSERT_TRUE(CreateFolders(safe));
    ASSERT_EQ(::chmod(safe.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dataFolder_.c_str(), (open + "/data").c_str()), 0);
    ASSERT_EQ(::symlink((open + "/data").c_str(), (safe + "/data").c_str()), 0);
    ASSERT_EQ(::symlink("../open/data", (safe + "/relative").c_str()), 0);
    ASSERT_EQ(::chmod(open.c_str(), c.openMode), 0);
    std::remove(marker_.c_str());
    Place(Script("installer"));
    const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(here, 0);
    ASSERT_EQ(::chdir(open.c_str()), 0);
    std::string error;
    int code = 0;
    const bool started = RunDownloadedInstaller(c.given, &error, &code);
    EXPECT_EQ(::fchdir(here), 0);
    ::close(here);
    ::chmod(open.c_str(), 0700);
    if (c.refused) {
      EXPECT_FALSE(started);
      EXPECT_EQ(code, EPERM);
      EXPECT_EQ(error, "la cartella \"" + open + "\" può essere modificata da altri utenti");
      EXPECT_TRUE(IsProgramUpdatePending(dataFolder_));
      EXPECT_FALSE(InstallerTestExists(marker_));
    } else {
      ASSERT_TRUE(started) << error;
      EXPECT_EQ(WaitForMarker(), "installer /SILENT\n");
    }
  }
}

// Run as the administrator (as the tests may be), a folder, file or link of another user is
// still refused.
TEST_F(InstallerTest, AFolderOrFileOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "only the administrator gives a file to another user";
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    std::string path;
  };
  for (const Case& c : {Case{"the data folder", dataFolder_}, Case{"a folder above", data_.path()},
                        Case{"the installer", installer_}}) {
    SCOPED_TRACE(c.what);
    std::remove(marker_.c_str());
    Place(Script("installer"));
    ASSERT_EQ(::chown(c.path.c_str(), kNobody, kNobody), 0);
    std::string error;
    int code = 0;
    EXPECT_FALSE(RunDownloadedInstaller(dataFolder_, &error, &code));
    // The installer has its new name by now.
    if (c.path != installer_) {
      ASSERT_EQ(::chown(c.path.c_str(), 0, 0), 0);
    }
    EXPECT_EQ(code, EPERM) << error;
    EXPECT_FALSE(InstallerTestExists(marker_));
    fs::remove_all(updates_);
    ASSERT_TRUE(CreateFolders(updates_));
  }
  // A link of the name that another user put in a folder open to all, sticky bit or not.
  const std::string open = data_ / "open";
  ASSERT_TRUE(CreateFolders(open));
  ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
  ASSERT_EQ(::symlink(dataFolder_.c_str(), (open + "/data").c_str()), 0);
  ASSERT_EQ(::lchown((open + "/data").c_str(), kNobody, kNobody), 0);
  std::remove(marker_.c_str());
  Place(Script("installer"));
  std::string error;
  int code = 0;
  EXPECT_FALSE(RunDownloadedInstaller(open + "/data", &error, &code));
  EXPECT_EQ(code, EPERM);
  EXPECT_EQ(error, "il collegamento \"" + open + "/data\" non appartiene all'utente");
  EXPECT_TRUE(IsProgramUpdatePending(dataFolder_));
  EXPECT_FALSE(InstallerTestExists(marker_));
}

// A record or an installer that is not a regular file (a pipe nobody writes into) is refused at
// once, without waiting for a writer.
TEST_F(InstallerTest, ARecordOrInstallerThatIsAPipeIsRefusedWithoutWaiting) {
  struct Case {
    const char* what;
    bool record;
  };
  for (const Case c : {Case{"the record", true}, Case{"the installer", false}}) {
    SCOPED_TRACE(c.what);
    Place(Script("installer"));
    const std::string pipe = c.record ? InstallerRecordPath(installer_) : installer_;
    std::remove(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    bool pending = true;
    bool started = true;
    std::thread handOff([&] {
      pending = IsProgramUpdatePending(dataFolder_);
      started = RunDownloadedInstaller(dataFolder_, nullptr);
      done = true;
    });
    const bool returned = test::WaitUntil([&] { return done.load(); });
    EXPECT_TRUE(returned) << "the hand-off waits for a writer of the pipe";
    if (!returned) {
      // Lets it go: a writer opens the pipe (whatever its name now) and closes it.
      for (const std::string& name : TimeStampedNames(updates_)) {
        const int fd = ::open((updates_ + "/" + name).c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
      for (const std::string& path : {installer_, InstallerRecordPath(installer_)}) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
    handOff.join();
    EXPECT_FALSE(started);
    EXPECT_EQ(pending, c.record);
    EXPECT_FALSE(InstallerTestExists(marker_));
    fs::remove_all(updates_);
    ASSERT_TRUE(CreateFolders(updates_));
  }
}

TEST_F(InstallerTest, TheRecordIsTheOwnersOnly) {
  const mode_t old = ::umask(022);
  Place("x");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(InstallerRecordPath(installer_).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(InstallerTest, NamesAndQueueing) {
  std::tm tm{};
  tm.tm_year = 2025 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 3;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_sec = 7;
  tm.tm_isdst = -1;
  EXPECT_EQ(TimestampedInstallerName("/d/updates/Vandrel.exe", std::mktime(&tm)),
            "/d/updates/20250303090507_Vandrel.exe");
  EXPECT_FALSE(IsProgramUpdatePending(dataFolder_));
  EXPECT_FALSE(DeleteDownloadedInstaller(dataFolder_));
  Place("x");
  EXPECT_TRUE(IsProgramUpdatePending(dataFolder_));
  EXPECT_TRUE(DeleteDownloadedInstaller(dataFolder_));
  EXPECT_FALSE(IsProgramUpdatePending(dataFolder_));
  EXPECT_FALSE(InstallerTestExists(InstallerRecordPath(installer_)));
}

}  // namespace
}  // namespace qorn
