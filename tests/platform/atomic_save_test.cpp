// The guarantees of a save: the name always holds a complete file, whichever system call fails
// and wherever the saving process is killed; backups, links and what is not a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/platform_globals.h"
#include "platform/regular_file.h"
#include "platform/system_error_text.h"
#include "platform_test_util.h"
#include "support/system_error_reasons.h"

namespace qorn {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The injected failure: the step, the errno value, and how often the step was reached.
struct Injected {
  AtomicSaveStep step = AtomicSaveStep::kSyncFile;
  int err = 0;
  int reached = 0;
};
Injected g_injected;

int InjectFailure(AtomicSaveStep step) {
  if (step != g_injected.step) return 0;
  ++g_injected.reached;
  return g_injected.err;
}

class AtomicSave : public testing::Test {
 protected:
  void SetUp() override { ResetPlatformGlobals(); }
  void TearDown() override { ResetPlatformGlobals(); }

  static void Inject(AtomicSaveStep step, int err) {
    g_injected = Injected{step, err, 0};
    SetAtomicSaveFaultForTesting(&InjectFailure);
  }

  static bool Save(const std::string& path, const std::string& content, bool backup,
                   std::string* error = nullptr) {
    AtomicFile file;
    bool ok = file.Open(path) && file.Write(content) && file.Commit(backup);
    if (error) *error = file.Error();
    return ok;
  }

  // The same, its folder made durable by a group of its own.
  static bool SaveInGroup(const std::string& path, const std::string& content, bool backup,
                          std::string* error) {
    AtomicFolderSync folders;
    AtomicFile file;
    if (!(file.Open(path) && file.Write(content) &&
          file.CommitLeavingFolderSync(folders, backup))) {
      *error = file.Error();
      return false;
    }
    if (folders.Finish()) return true;
    EXPECT_EQ(folders.Failures().size(), 1u);
    if (!folders.Failures().empty()) *error = folders.Failures()[0].error;
    return false;
  }

  TempFolder tmp_;
};

TEST_F(AtomicSave, BackupNames) {
  const struct {
    const char* path;
    const char* backup;
  } cases[] = {
      {"/d/gara.man", "/d/gara.bak"},
      {"/d/gara.MAN", "/d/gara.bak"},
      {"/d/gara.bak", "/d/gara.bak.2"},
      {"/d/gara.BAK", "/d/gara.bak.2"},
      {"/d/gara", "/d/gara.bak"},
      {"/d/.x", "/d/.x.bak"},  // a hidden name, not an extension
      {"/d/..x", "/d/..x.bak"},
      {"/d/gara.", "/d/gara..bak"},
      {"/d.v2/gara", "/d.v2/gara.bak"},      // a dot in a folder name is no extension
      {"/a\\b.c/gara", "/a\\b.c/gara.bak"},  // "\" is a character of the folder name
      {"/a\\b/gara.man", "/a\\b/gara.bak"},
      {"/d/gara\\x.man", "/d/gara\\x.bak"},
      {"gara.man", "gara.bak"},
      {".man", ".man.bak"},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupPathFor(c.path), c.backup) << c.path;
}

TEST_F(AtomicSave, BackupsFoldersAndSpecialFiles) {
  const std::string doc = tmp_ / "gara.man";
  const std::string bak = tmp_ / "gara.bak";
  std::string error;
  ASSERT_TRUE(Save(doc, "one", true, &error)) << error;  // nothing to keep yet
  EXPECT_EQ(ListFolder(tmp_.path()), std::vector<std::string>{"gara.man"});
  WriteFile(bak, "an older backup");
  ASSERT_TRUE(Save(doc, "two", true, &error)) << error;
  EXPECT_EQ(ReadFile(doc), "two");
  EXPECT_EQ(ReadFile(bak), "one");
  ASSERT_TRUE(Save(doc, "three", false, &error)) << error;
  EXPECT_EQ(ReadFile(bak), "one");
  EXPECT_EQ(ListFolder(tmp_.path()), (std::vector<std::string>{"gara.bak", "gara.man"}));

  // A folder, or a pipe, under the name: refused, and left as it was.
  ASSERT_TRUE(CreateFolders(tmp_ / "cartella.man/dentro"));
  EXPECT_FALSE(Save(tmp_ / "cartella.man", "x", true, &error));
  EXPECT_EQ(error, tmp_ / "cartella.man" + ": " + SystemErrorText(EISDIR));
  EXPECT_TRUE(IsFolder(tmp_ / "cartella.man/dentro"));
  ASSERT_EQ(mkfifo((tmp_ / "tubo.man").c_str(), 0600), 0);
  EXPECT_FALSE(Save(tmp_ / "tubo.man", "x", false, &error));
  EXPECT_EQ(error, tmp_ / "tubo.man" + ": " + kNamedFifoText);

  // A folder under the backup's name fails the save before the name changes.
  std::remove(bak.c_str());
  ASSERT_TRUE(CreateFolders(bak + "/dentro"));
  EXPECT_FALSE(Save(doc, "four", true, &error));
  EXPECT_EQ(error, doc + ": " + SystemErrorText(EISDIR));
  EXPECT_EQ(ReadFile(doc), "three");
  EXPECT_EQ(ListFolder(tmp_.path()),
            (std::vector<std::string>{"cartella.man", "gara.bak", "gara.man", "tubo.man"}));
}

TEST_F(AtomicSave, BackslashesInFolderNamesAreCharacters) {
  const std::string folder = tmp_ / "a\\b.c";
  ASSERT_TRUE(CreateFolders(folder));
  const std::string doc = folder + "/gara";
  for (const char* content : {"one", "two", "three"}) {
    std::string error;
    ASSERT_TRUE(Save(doc, content, true, &error)) << error;
  }
  EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"gara", "gara.bak"}));
  EXPECT_EQ(ReadFile(folder + "/gara.bak"), "two");
  EXPECT_EQ(ListFolder(tmp_.path()), std::vector<std::string>{"a\\b.c"});
}

TEST_F(AtomicSave, SavesThroughSymbolicLinks) {
  ASSERT_TRUE(CreateFolders(tmp_ / "dati"));
  const std::string real = tmp_ / "dati/vero.man";
  WriteFile(real, "old");
  chmod(real.c_str(), 0640);
  // A relative link to a relative link.
  ASSERT_EQ(symlink("dati/vero.man", (tmp_ / "mezzo.man").c_str()), 0);
  ASSERT_EQ(symlink("mezzo.man", (tmp_ / "collegamento.man").c_str()), 0);
  std::string error;
  AtomicFile file;
  ASSERT_TRUE(file.Open(tmp_ / "collegamento.man")) << file.Error();
  EXPECT_EQ(file.TargetPath(), tmp_ / "dati/vero.man");
  EXPECT_EQ(file.BackupPath(), tmp_ / "dati/vero.bak");
  ASSERT_TRUE(file.Write("new"));
  ASSERT_TRUE(file.Commit(true)) << file.Error();
  struct stat st;
  ASSERT_EQ(lstat((tmp_ / "collegamento.man").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(real), "new");
  EXPECT_EQ(test::ModeOf(real), 0640);
  EXPECT_EQ(ReadFile(tmp_ / "dati/vero.bak"), "old");
  EXPECT_EQ(ListFolder(tmp_ / "dati"), (std::vector<std::string>{"vero.bak", "vero.man"}));

  // A link to a file not made yet makes it; a link to a folder or a loop is refused.
  ASSERT_EQ(symlink(real.c_str(), (tmp_ / "assoluto").c_str()), 0);
  ASSERT_EQ(symlink("dati/nuovo.man", (tmp_ / "nuovo.man").c_str()), 0);
  ASSERT_TRUE(Save(tmp_ / "nuovo.man", "fresh", false, &error)) << error;
  EXPECT_EQ(ReadFile(tmp_ / "dati/nuovo.man"), "fresh");
  ASSERT_EQ(symlink("dati", (tmp_ / "cartella").c_str()), 0);
  EXPECT_FALSE(Save(tmp_ / "cartella", "x", false, &error));
  EXPECT_EQ(error, tmp_ / "cartella" + ": " + SystemErrorText(EISDIR));
  ASSERT_EQ(symlink("giro", (tmp_ / "giro").c_str()), 0);
  EXPECT_FALSE(Save(tmp_ / "giro", "x", false, &error));
  EXPECT_EQ(error, tmp_ / "giro" + ": " + SystemErrorText(ELOOP));
}

// Each step failing, with and without a backup: the name keeps the old file, an older backup
// is replaced only by the old file, and no temporary is left.
TEST_F(AtomicSave, AFailingStepLeavesTheOldFileUnderItsName) {
  const struct {
    AtomicSaveStep step;
    int err;
    bool saved;           // a failure that the save works around
    bool backupReplaced;  // the old file had become the backup when the step failed
  } cases[] = {
      {AtomicSaveStep::kOpenUnnamed, EOPNOTSUPP, true, true},
      {AtomicSaveStep::kSyncFile, EIO, false, false},
      {AtomicSaveStep::kLinkTemporary, ENOSPC, false, false},
      {AtomicSaveStep::kLinkOld, EPERM, true, true},  // no hard links: the backup is copied
      {AtomicSaveStep::kRename, EIO, false, true},
      {AtomicSaveStep::kSyncFolder, EIO, false, true},
  };
  for (const auto& c : cases) {
    for (int mode = 0; mode < 4; ++mode) {
      const bool backup = (mode & 1) != 0;
      const bool grouped = (mode & 2) != 0;  // the folder's sync left to a group
      SCOPED_TRACE(testing::Message()
                   << static_cast<int>(c.step) << " " << c.err << " " << backup << " " << grouped);
      TempFolder tmp;
      const std::string doc = tmp / "gara.man";
      const std::string bak = tmp / "gara.bak";
      WriteFile(doc, "old");
      WriteFile(bak, "older");
      Inject(c.step, c.err);
      std::string error;
      const bool ok =
          grouped ? SaveInGroup(doc, "new", backup, &error) : Save(doc, "new", backup, &error);
      SetAtomicSaveFaultForTesting(nullptr);
      EXPECT_GE(g_injected.reached, 1);
      EXPECT_EQ(ok, c.saved);
      EXPECT_EQ(ReadFile(doc), c.saved ? "new" : "old");
      EXPECT_EQ(ReadFile(bak), backup && c.backupReplaced ? "old" : "older");
      EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"gara.bak", "gara.man"}));
      if (!ok) {
        EXPECT_NE(error.find(SystemErrorText(c.err)), std::string::npos) << error;
      }
    }
  }
}

// A save failing with any of the system's errors says why in Italian after the file's name: the
// errors a file meets with words of their own, any other with its number.
TEST_F(AtomicSave, AFailedSaveGivesTheSystemsReasonInItalian) {
  std::vector<test::SystemErrorReason> cases(std::begin(test::kSystemErrorReasons),
                                             std::end(test::kSystemErrorReasons));
  cases.push_back({ENOSPC, "il disco e' pieno"});
  cases.push_back({EACCES, "permesso negato"});
  TempFolder tmp;
  const std::string doc = tmp / "gara.man";
  WriteFile(doc, "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    Inject(AtomicSaveStep::kRename, c.err);
    std::string error;
    EXPECT_FALSE(Save(doc, "new", false, &error));
    EXPECT_EQ(error, doc + ": " + c.reason);
    EXPECT_EQ(ReadFile(doc), "old");
  }
  // No number of the system is left to its English text.
  for (int err = 0; err < 256; ++err) {
    const std::string reason = SystemErrorText(err);
    EXPECT_FALSE(reason.empty()) << err;
    EXPECT_NE(reason, std::strerror(err)) << err;
  }
}

// The descriptors this process holds open.
int OpenDescriptors() { return static_cast<int>(ListFolder("/proc/self/fd").size()); }

// Saves whose folders are synced by a group: until Finish the old files keep their second names;
// then each folder is synced once and the second names go. When a folder's sync fails, every save
// into it is undone, however many the group took, the latest first (a name saved twice gets back
// its file from before the group; a new file stays, complete), while the other folder's saves
// stay. The group holds at most its limit of old files open, and a save of a name it holds
// leaves the earlier save's second name alone.
TEST_F(AtomicSave, AGroupSyncsEachFolderOnceOrPutsItsFilesBack) {
  static int s_syncs;
  static bool s_failNext;  // the next folder sync fails
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    TempFolder tmp;
    const std::string a = tmp / "a";
    const std::string b = tmp / "b";
    ASSERT_EQ(mkdir(a.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(b.c_str(), 0755), 0);
    // Three times the limit of saves, half of them over an old file.
    const int many = 3 * static_cast<int>(AtomicFolderSync::kLimit);
    for (int i = 0; i < many; i += 2) WriteFile(a + "/p" + std::to_string(i), "old");
    WriteFile(a + "/q0", "old");
    WriteFile(b + "/list", "old list");
    s_syncs = 0;
    s_failNext = false;
    SetAtomicSaveFaultForTesting([](AtomicSaveStep step) {
      if (step != AtomicSaveStep::kSyncFolder) return 0;
      ++s_syncs;
      const bool failing = s_failNext;
      s_failNext = false;
      return failing ? EIO : 0;
    });
    const int descriptorsBefore = OpenDescriptors();
    AtomicFolderSync folders;
    auto save = [&](const std::string& path, const std::string& content) {
      AtomicFile file;
      EXPECT_TRUE(file.Open(path) && file.Write(content) && file.CommitLeavingFolderSync(folders))
          << file.Error();
    };
    for (int i = 0; i < many; ++i) save(a + "/p" + std::to_string(i), "new");
    save(a + "/q0", "new");
    save(a + "/q1", "new");
    save(b + "/list", "new list");
    save(a + "/q0", "newer");
    EXPECT_EQ(s_syncs, 0);  // nothing is synced before Finish, however many saves wait
    EXPECT_LE(OpenDescriptors() - descriptorsBefore, static_cast<int>(AtomicFolderSync::kLimit));
    const std::vector<std::string> waiting = ListFolder(a);
    EXPECT_EQ(
        std::count_if(waiting.begin(), waiting.end(),
                      [](const std::string& n) { return n.find(".old") != std::string::npos; }),
        many / 2 + 2);  // the p's old files, q0's old file and its first new one
    // The folders are synced in the order the saves reached them: a, then b.
    s_failNext = fail;
    EXPECT_EQ(folders.Finish(), !fail);
    SetAtomicSaveFaultForTesting(nullptr);
    EXPECT_EQ(s_syncs, 2);
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
    if (fail) {
      const std::string error = a + ": " + SystemErrorText(EIO);
      ASSERT_EQ(folders.Failures().size(), static_cast<size_t>(many + 3));
      for (int i = 0; i < many; ++i)
        EXPECT_EQ(folders.Failures()[static_cast<size_t>(i)].path, a + "/p" + std::to_string(i));
      const char* names[] = {"/q0", "/q1", "/q0"};
      for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(folders.Failures()[static_cast<size_t>(many) + k].path, a + names[k]);
      for (const AtomicFolderSync::Failure& failure : folders.Failures())
        EXPECT_EQ(failure.error, error) << failure.path;
    } else {
      EXPECT_TRUE(folders.Failures().empty());
    }
    for (int i = 0; i < many; ++i) {
      EXPECT_EQ(ReadFile(a + "/p" + std::to_string(i)), fail && i % 2 == 0 ? "old" : "new") << i;
    }
    EXPECT_EQ(ReadFile(a + "/q0"), fail ? "old" : "newer");
    EXPECT_EQ(ReadFile(a + "/q1"), "new");
    EXPECT_EQ(ReadFile(b + "/list"), "new list");
    for (const std::string& folder : {a, b}) {
      for (const std::string& name : ListFolder(folder))
        EXPECT_NE(name[0], '.') << folder << "/" << name;  // no second names, no temporaries
    }
  }
}

TEST_F(AtomicSave, LeftoversOfKilledSavesGoAtTheNextSave) {
  const std::string doc = tmp_ / "gara.man";
  WriteFile(doc, "old");
  const std::string stale = tmp_ / ".gara.man.0123456789ab.tmp";
  const std::string staleOld = tmp_ / ".gara.man.ba9876543210.old";
  const std::string busy = tmp_ / ".gara.man.00000000beef.tmp";
  const std::string empty = tmp_ / ".gara.man.0000000000ff.tmp";
  const std::string other = tmp_ / ".altro.man.0123456789ab.tmp";
  for (const std::string& f : {stale, staleOld, busy, other}) WriteFile(f, std::string(1000, 'x'));
  WriteFile(empty, "");
  // A save in progress elsewhere holds its temporary locked.
  int busyFd = open(busy.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busyFd, 0);
  ASSERT_EQ(flock(busyFd, LOCK_EX), 0);
  std::string error;
  ASSERT_TRUE(Save(doc, "new", false, &error)) << error;
  close(busyFd);
  EXPECT_EQ(ListFolder(tmp_.path()),
            (std::vector<std::string>{".altro.man.0123456789ab.tmp", ".gara.man.0000000000ff.tmp",
                                      ".gara.man.00000000beef.tmp", "gara.man"}));
  ASSERT_TRUE(Save(doc, "newer", false, &error)) << error;
  EXPECT_EQ(ListFolder(tmp_.path()),
            (std::vector<std::string>{".altro.man.0123456789ab.tmp", ".gara.man.0000000000ff.tmp",
                                      "gara.man"}));
}

// ---- A saver killed at random moments ----

constexpr size_t kDocSize = 4 << 20;

// Version v of the document: a header and a trailer naming v around a body of one byte.
std::string Version(int v) {
  char mark[32];
  std::snprintf(mark, sizeof mark, "versione %08d\r\n", v);
  std::string text(kDocSize, static_cast<char>('a' + v % 26));
  text.replace(0, std::strlen(mark), mark);
  text.replace(kDocSize - std::strlen(mark), std::strlen(mark), mark);
  return text;
}

// The version a file holds, or -1 when it is not one complete version.
int VersionOf(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, &text, kDocSize) || text.size() != kDocSize) return -1;
  int v = -1;
  const std::string head = text.substr(0, 24);
  if (std::sscanf(head.c_str(), "versione %8d", &v) != 1 || v < 0) return -1;
  return text == Version(v) ? v : -1;
}

// Saves versions from first on, as the document does (the content written through the
// temporary's path, the old file kept as the backup), until killed. Tells on report when it is
// about to start and, after each save, how long the save took (microseconds, int64).
[[noreturn]] void SaveForever(const std::string& path, int first, int report) {
  int64_t zero = 0;
  if (write(report, &zero, sizeof zero) != sizeof zero) _exit(1);
  for (int v = first; v < first + 1000; ++v) {
    const auto start = std::chrono::steady_clock::now();
    const std::string text = Version(v);
    AtomicFile file;
    if (!file.Open(path)) _exit(2);
    int fd = open(file.TemporaryPath().c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) _exit(3);
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fd, text.data() + done, std::min<size_t>(256 << 10, text.size() - done));
      if (n <= 0) _exit(4);
      done += static_cast<size_t>(n);
    }
    if (close(fd) != 0 || !file.Commit(true)) _exit(5);
    const int64_t took = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    if (write(report, &took, sizeof took) != sizeof took) _exit(6);
  }
  _exit(0);
}

TEST_F(AtomicSave, AKilledSaveLeavesACompleteDocument) {
  const std::string doc = tmp_ / "gara.man";
  const std::string bak = tmp_ / "gara.bak";
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(doc, Version(0), &error)) << error;
  // How long a save of the child takes (microseconds): learnt from the children's reports.
  int64_t saveTime = 0;
  std::mt19937 rng(20261214);
  int version = 0;
  int leftoversSeen = 0;
  // 24 rounds, or fewer (at least 8) where saves are slow: the test stays within seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  for (int round = 0; round < 24; ++round) {
    if (round >= 8 && std::chrono::steady_clock::now() > deadline) break;
    SCOPED_TRACE(round);
    // Half of the rounds where the file system would have no unnamed temporaries.
    AtomicSaveFault noUnnamed = [](AtomicSaveStep step) {
      return step == AtomicSaveStep::kOpenUnnamed ? EOPNOTSUPP : 0;
    };
    SetAtomicSaveFaultForTesting(round % 2 == 0 ? nullptr : noUnnamed);
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipeFds[0]);
      SaveForever(doc, version + 1, pipeFds[1]);
    }
    close(pipeFds[1]);
    // The kill falls anywhere in the child's first two saves or so; the first round lets one
    // save complete to learn how long a save takes.
    int64_t started = -1;
    ASSERT_EQ(read(pipeFds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    if (round == 0) {
      ASSERT_EQ(read(pipeFds[0], &saveTime, sizeof saveTime),
                static_cast<ssize_t>(sizeof saveTime));
    }
    const int64_t delay = std::uniform_int_distribution<int64_t>(0, 2 * saveTime)(rng);
    struct timespec pause = {static_cast<time_t>(delay / 1000000),
                             static_cast<long>(delay % 1000000) * 1000};
    nanosleep(&pause, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    int64_t took = 0;
    bool completed = false;
    while (read(pipeFds[0], &took, sizeof took) == static_cast<ssize_t>(sizeof took)) {
      saveTime = took;
      completed = true;
    }
    if (!completed && delay > saveTime) saveTime = delay;  // saves are slower than thought
    saveTime = std::clamp<int64_t>(saveTime, 10000, 250000);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;

    const int now = VersionOf(doc);
    ASSERT_GE(now, version) << "the name holds no complete document";
    if (access(bak.c_str(), F_OK) == 0) {
      const int backup = VersionOf(bak);
      ASSERT_GE(backup, 0) << "the backup is not complete";
      ASSERT_LE(backup, now);
    }
    // What a killed save leaves: at most a named temporary and a second name of the old file
    // (and, should the kill fall between making a named temporary and locking it, an empty one).
    int leftovers = 0;
    for (const std::string& name : ListFolder(tmp_.path())) {
      struct stat st;
      if (name == "gara.man" || name == "gara.bak") continue;
      ASSERT_EQ(stat((tmp_ / name).c_str(), &st), 0);
      leftovers += st.st_size > 0 ? 1 : 0;
    }
    ASSERT_LE(leftovers, 2);
    leftoversSeen += leftovers > 0 ? 1 : 0;
    version = now;
  }
  SetAtomicSaveFaultForTesting(nullptr);
  // The next save clears what the killed ones left.
  ASSERT_TRUE(WriteFileAtomic(doc, Version(version + 1), &error)) << error;
  EXPECT_EQ(VersionOf(doc), version + 1);
  EXPECT_GT(version, 0) << "no save ever completed";
  for (const std::string& name : ListFolder(tmp_.path())) {
    struct stat st;
    ASSERT_EQ(stat((tmp_ / name).c_str(), &st), 0);
    EXPECT_TRUE(name == "gara.man" || name == "gara.bak" || st.st_size == 0) << name;
  }
  RecordProperty("RoundsWithLeftovers", leftoversSeen);
}

}  // namespace
}  // namespace qorn
