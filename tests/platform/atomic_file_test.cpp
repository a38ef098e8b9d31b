#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_error_text.h"
#include "platform_test_util.h"

namespace qorn {
namespace {

using test::ListFolder;
using test::ModeOf;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(AtomicFile, WritesReplacesAndKeepsOrSetsTheMode) {
  TempFolder tmp;
  std::string path = tmp / "doc.man";
  std::string error;
  std::string bytes("a\0b\r\n\xE0", 6);
  ASSERT_TRUE(WriteFileAtomic(path, bytes, &error, 0600)) << error;
  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(ModeOf(path), 0600);

  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(path, "second", &error)) << error;
  EXPECT_EQ(ReadFile(path), "second");
  EXPECT_EQ(ModeOf(path), 0640);  // kept

  ASSERT_TRUE(WriteFileAtomic(path, "", &error, 0644)) << error;
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(ModeOf(path), 0644);
  EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{"doc.man"});
}

// New files follow the umask unless the caller gives a mode of its own (files holding secrets);
// a copy takes what the umask leaves of its source's bits, as cp does.
TEST(AtomicFile, NewFilesAndCopiesFollowTheUmaskUnlessAModeIsGiven) {
  struct Case {
    mode_t umask;
    int saved;         // a new file, kKeepFileMode
    int underUmask;    // 0640 | kModeUnderUmask over an old 0600 file
    int copyOfOpen;    // a copy of a 0666 file
    int copyOfSecret;  // a copy of a 0600 file
  };
  const Case cases[] = {{022, 0644, 0640, 0644, 0600},
                        {027, 0640, 0640, 0640, 0600},
                        {077, 0600, 0600, 0600, 0600},
                        {002, 0664, 0640, 0664, 0600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.umask);
    TempFolder tmp;
    const mode_t previous = umask(c.umask);
    std::string error;
    EXPECT_TRUE(WriteFileAtomic(tmp / "new.txt", "x", &error)) << error;
    EXPECT_EQ(ModeOf(tmp / "new.txt"), c.saved);
    EXPECT_TRUE(WriteFileAtomic(tmp / "old.txt", "x", &error, 0600)) << error;
    EXPECT_TRUE(WriteFileAtomic(tmp / "old.txt", "y", &error, 0640 | kModeUnderUmask)) << error;
    EXPECT_EQ(ModeOf(tmp / "old.txt"), c.underUmask);
    WriteFile(tmp / "open.txt", "open");
    chmod((tmp / "open.txt").c_str(), 0666);
    EXPECT_TRUE(CopyFileChecked(tmp / "open.txt", tmp / "open-copy.txt", &error)) << error;
    EXPECT_EQ(ModeOf(tmp / "open-copy.txt"), c.copyOfOpen);
    WriteFile(tmp / "secret.txt", "secret");
    chmod((tmp / "secret.txt").c_str(), 0600);
    EXPECT_TRUE(CopyFileChecked(tmp / "secret.txt", tmp / "secret-copy.txt", &error)) << error;
    EXPECT_EQ(ModeOf(tmp / "secret-copy.txt"), c.copyOfSecret);
    // A mode of the caller's holds whatever the umask and the source.
    EXPECT_TRUE(CopyFileChecked(tmp / "open.txt", tmp / "kept.txt", &error, 0600)) << error;
    EXPECT_EQ(ModeOf(tmp / "kept.txt"), 0600);
    EXPECT_EQ(ReadFile(tmp / "kept.txt"), "open");
    umask(previous);
  }
}

TEST(AtomicFile, AbortAndFailedSavesLeaveTheOldFileAndNoTemporary) {
  TempFolder tmp;
  std::string path = tmp / "doc.man";
  WriteFile(path, "old");
  {
    AtomicFile file;
    ASSERT_TRUE(file.Open(path, 0600));
    ASSERT_TRUE(file.Write("new content"));
    EXPECT_LE(ListFolder(tmp.path()).size(), 2u);  // an unnamed temporary shows no name
  }                                                // destroyed without Commit
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{"doc.man"});

  // A folder stands where the file should go: refused.
  ASSERT_TRUE(CreateFolders(tmp / "taken"));
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(tmp / "taken", "x", &error));
  EXPECT_EQ(error, tmp / "taken" + ": " + SystemErrorText(EISDIR));
  EXPECT_TRUE(IsFolder(tmp / "taken"));

  // No such folder.
  EXPECT_FALSE(WriteFileAtomic(tmp / "missing/doc.man", "x", &error));
  EXPECT_EQ(error, tmp / "missing/doc.man" + ": " + SystemErrorText(ENOENT));
  EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"doc.man", "taken"}));

  // Writing after a failure or committing twice fails.
  AtomicFile file;
  EXPECT_FALSE(file.Write("x"));
  EXPECT_FALSE(file.Commit());
}

TEST(AtomicFile, AFailedWriteInTheMiddleLeavesTheOldFile) {
  TempFolder tmp;
  std::string path = tmp / "doc.man";
  WriteFile(path, "old content");
  // In a child limited to 1000-byte files, a write of 1 MB fails part way (EFBIG).
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool ok = WriteFileAtomic(path, std::string(1 << 20, 'x'), &error);
    _exit(!ok && error.find("il file e' troppo grande") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(path), "old content");
  EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{"doc.man"});
}

TEST(AtomicFile, ReadWholeFileHonoursTheLimit) {
  TempFolder tmp;
  std::string path = tmp / "f";
  WriteFile(path, "0123456789");
  std::string out, error;
  EXPECT_TRUE(ReadWholeFile(path, &out, 10, &error)) << error;
  EXPECT_EQ(out, "0123456789");
  EXPECT_FALSE(ReadWholeFile(path, &out, 9, &error));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(out, "");

  EXPECT_FALSE(ReadWholeFile(tmp / "missing", &out, 100, &error));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(ReadWholeFile(tmp.path(), &out, 100, &error));

  // Files whose size is not known beforehand are still held to the limit.
  EXPECT_TRUE(ReadWholeFile("/proc/self/status", &out, 1 << 20, &error)) << error;
  EXPECT_NE(out.find("Pid:"), std::string::npos);
  EXPECT_FALSE(ReadWholeFile("/proc/self/status", &out, 10, &error));
}

TEST(AtomicFile, CheckedCopyAndBackupByRename) {
  TempFolder tmp;
  std::string doc = tmp / "doc.man";
  WriteFile(doc, std::string(200000, 'd'));
  chmod(doc.c_str(), 0604);
  std::string error;
  ASSERT_TRUE(CopyFileChecked(doc, tmp / "doc.bak", &error)) << error;
  EXPECT_EQ(ReadFile(tmp / "doc.bak"), ReadFile(doc));
  EXPECT_EQ(ModeOf(tmp / "doc.bak"), 0604);

  WriteFile(tmp / "keep", "keep");
  EXPECT_FALSE(CopyFileChecked(tmp / "missing", tmp / "keep", &error));
  EXPECT_FALSE(CopyFileChecked(tmp.path(), tmp / "keep", &error));
  EXPECT_EQ(ReadFile(tmp / "keep"), "keep");

  WriteFile(doc, "newer");
  ASSERT_TRUE(BackupByRename(doc, tmp / "doc.bak", &error)) << error;
  EXPECT_EQ(ReadFile(tmp / "doc.bak"), "newer");
  EXPECT_FALSE(IsFolder(doc));
  EXPECT_EQ(ModeOf(doc), -1);
  EXPECT_FALSE(BackupByRename(doc, tmp / "doc.bak", &error));
  EXPECT_EQ(ReadFile(tmp / "doc.bak"), "newer");
  EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"doc.bak", "keep"}));
  // A folder is never taken for the file.
  ASSERT_TRUE(CreateFolders(tmp / "dir/inside"));
  EXPECT_FALSE(BackupByRename(tmp / "dir", tmp / "dir.bak", &error));
  EXPECT_EQ(error, tmp / "dir" + ": " + SystemErrorText(EISDIR));
  EXPECT_TRUE(IsFolder(tmp / "dir/inside"));
}

}  // namespace
}  // namespace qorn
