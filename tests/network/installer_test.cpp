// The installer hand-off: a verified installer is renamed with its time stamp and started by
// argument vector; a file swapped after the download, or one without its record, is refused and
// never run.
#include "network/installer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/sha.h"
#include "network/update_run.h"
#include "platform/folders.h"
#include "support/temp_env.h"
#include "support/test_keys.h"
#include "support/wait.h"

namespace qorn {
namespace {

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

class InstallerTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetUpdateRunState();
    SetUpdatePublicKeyForTesting(test::TestPublicKeyDer());
    updates_ = JoinNative(data_.path(), "updates");
    ASSERT_TRUE(CreateFolders(updates_));
    ::chmod(updates_.c_str(), 0700);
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
    data_.Write("updates/Vandrel.exe", bytes);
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

  std::string WaitForMarker() const {
    EXPECT_TRUE(test::WaitUntil([this] { return InstallerTestExists(marker_); }));
    return test::TempFolder::Read(marker_);
  }

  test::TempFolder data_;
  std::string updates_;
  std::string installer_;
  std::string marker_;
};

TEST_F(InstallerTest, StartsTheVerifiedInstallerUnderItsTimeStampedName) {
  // As a download leaves it: not executable.
  Place(Script("installer"));
  ASSERT_FALSE(AnyExecutableFileIn(updates_));
  EXPECT_TRUE(IsProgramUpdatePending(data_.path()));
  std::string error;
  ASSERT_TRUE(RunDownloadedInstaller(data_.path(), &error)) << error;
  EXPECT_EQ(WaitForMarker(), "installer /SILENT\n");
  // Made executable for its owner only.
  EXPECT_EQ(ExecutableModes(updates_), std::vector<unsigned>{0700u});
  // No longer pending: the file has its new name, and its record is gone.
  EXPECT_FALSE(IsProgramUpdatePending(data_.path()));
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
    data_.Write("updates/Vandrel.exe", Script("swapped"));
    std::string error;
    int code = 0;
    EXPECT_FALSE(RunDownloadedInstaller(data_.path(), &error, &code));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(code, EPERM);
    EXPECT_FALSE(AnyExecutableFileIn(updates_));
    EXPECT_FALSE(InstallerTestExists(marker_));
    // The refused file is set aside under its new name and not offered again.
    EXPECT_FALSE(IsProgramUpdatePending(data_.path()));
  }
}

TEST_F(InstallerTest, FailedRenameIsAFailedStart) {
  Place(Script("installer"));
  // Folders in the way of the time-stamped names of the next seconds: the rename fails.
  const std::time_t now = std::time(nullptr);
  for (int s = 0; s < 5; ++s) {
    ASSERT_TRUE(CreateFolders(TimestampedInstallerName(installer_, now + s) + "/inner"));
  }
  std::string error;
  int code = 0;
  EXPECT_FALSE(RunDownloadedInstaller(data_.path(), &error, &code));
  EXPECT_NE(error.find("rinominare"), std::string::npos) << error;
  // The system's reason: a folder is in the way.
  EXPECT_EQ(code, EISDIR) << error;
  EXPECT_FALSE(AnyExecutableFileIn(updates_));
  EXPECT_FALSE(InstallerTestExists(marker_));
  EXPECT_FALSE(RunDownloadedInstaller(data_ / "nowhere", &error));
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
  EXPECT_FALSE(IsProgramUpdatePending(data_.path()));
  EXPECT_FALSE(DeleteDownloadedInstaller(data_.path()));
  Place("x");
  EXPECT_TRUE(IsProgramUpdatePending(data_.path()));
  EXPECT_TRUE(DeleteDownloadedInstaller(data_.path()));
  EXPECT_FALSE(IsProgramUpdatePending(data_.path()));
  EXPECT_FALSE(InstallerTestExists(InstallerRecordPath(installer_)));
}

}  // namespace
}  // namespace qorn
