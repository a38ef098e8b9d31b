/*
 * Checks where the program's folders are looked for and how they are made. The path functions work
 * out a name from the environment, while ConfigFolder and DataFolder also create it and report an
 * error. The tests change variables through env_ and keep their files under tmp_, so each
 * expectation depends on the variables set before it. Install folder lookup, path resolution and
 * joining of names are covered as well.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform_test_util.h"

namespace qorn {
namespace {

using test::ModeOf;
using test::PlatformTest;

class FoldersTest : public PlatformTest {};

TEST_F(FoldersTest, OverridesAreTheFoldersAndAreCreatedPrivate) {
  env_.Set("QORN_CONFIG_HOME", tmp_.path() + "/a/b/config");
  EXPECT_EQ(ConfigFolderPath(), tmp_.path() + "/a/b/config");
  EXPECT_EQ(DataFolderPath(), tmp_.path() + "/data");
  EXPECT_FALSE(IsFolder(tmp_.path() + "/a"));  // the path alone creates nothing

  std::string error;
  EXPECT_EQ(ConfigFolder(&error), tmp_.path() + "/a/b/config") << error;
  EXPECT_EQ(DataFolder(&error), tmp_.path() + "/data") << error;
  // The missing parents made on the way must be private too, not just the last folder.
  for (const char* made : {"/a", "/a/b", "/a/b/config", "/data"})
    EXPECT_EQ(ModeOf(tmp_.path() + made), 0700) << made;
}

TEST_F(FoldersTest, XdgFoldersAndHomeDefaults) {
  env_.Set("QORN_CONFIG_HOME", std::nullopt);
  env_.Set("QORN_DATA_HOME", std::nullopt);
  std::string home = tmp_.path() + "/home";
  EXPECT_EQ(ConfigFolderPath(), home + "/.config/NORBA");
  EXPECT_EQ(DataFolderPath(), home + "/.local/share/NORBA/QORN");

  env_.Set("XDG_CONFIG_HOME", tmp_.path() + "/xc");
  env_.Set("XDG_DATA_HOME", tmp_.path() + "/xd");
  EXPECT_EQ(ConfigFolderPath(), tmp_.path() + "/xc/NORBA");
  EXPECT_EQ(DataFolderPath(), tmp_.path() + "/xd/NORBA/QORN");

  // Relative XDG values are not used.
  env_.Set("XDG_CONFIG_HOME", "relative/cfg");
  EXPECT_EQ(ConfigFolderPath(), home + "/.config/NORBA");
  // An empty override counts as unset.
  env_.Set("QORN_CONFIG_HOME", "");
  EXPECT_EQ(ConfigFolderPath(), home + "/.config/NORBA");
}

TEST_F(FoldersTest, RuntimeFolderFallsBackToConfigFolder) {
  EXPECT_EQ(RuntimeFolderPath(), ConfigFolderPath());
  // A runtime folder that is set but does not exist counts as unset.
  env_.Set("XDG_RUNTIME_DIR", tmp_.path() + "/missing");
  EXPECT_EQ(RuntimeFolderPath(), ConfigFolderPath());
  env_.Set("XDG_RUNTIME_DIR", tmp_.path());
  EXPECT_EQ(RuntimeFolderPath(), tmp_.path());
}

TEST_F(FoldersTest, CreationFailsWhereAFileStands) {
  test::WriteFile(tmp_.path() + "/file", "x");
  // Here a plain file stands as a parent of the wanted folder; further down it stands at the
  // wanted path itself.
  env_.Set("QORN_CONFIG_HOME", tmp_.path() + "/file/config");
  std::string error;
  EXPECT_EQ(ConfigFolder(&error), "");
  EXPECT_NE(error.find("una parte del percorso non e' una cartella"), std::string::npos) << error;
  env_.Set("QORN_DATA_HOME", tmp_.path() + "/file");
  EXPECT_EQ(DataFolder(&error), "");
  EXPECT_FALSE(CreateFolders("", &error));
}

TEST_F(FoldersTest, InstallFolderBesideBinThenOverride) {
  std::string prefix = tmp_.path() + "/usr";
  ASSERT_TRUE(CreateFolders(prefix + "/bin"));
  std::string exe = prefix + "/bin/qorn";
  // Taken before share/qorn exists, since creating that folder changes the answer; it is compared
  // again below.
  std::string fallback = InstallFolderFor(exe);  // build or source tree, or empty
  EXPECT_NE(fallback, prefix + "/share/qorn");
  ASSERT_TRUE(CreateFolders(prefix + "/share/qorn"));
  EXPECT_EQ(InstallFolderFor(exe), prefix + "/share/qorn");
  // Only a folder named "bin" counts.
  ASSERT_TRUE(CreateFolders(tmp_.path() + "/opt/share/qorn"));
  // The program lies in "opt", so the share/qorn created there is passed over and the earlier
  // fallback comes back.
  EXPECT_EQ(InstallFolderFor(tmp_.path() + "/opt/qorn"), fallback);

  SetInstallFolderOverride(tmp_.path() + "/inst");
  EXPECT_EQ(InstallFolder(), tmp_.path() + "/inst");
  SetSystemConfigFolderOverride(tmp_.path() + "/sys");
  EXPECT_EQ(SystemConfigFolderPath(), tmp_.path() + "/sys");
  // One reset drops both overrides, which would otherwise still hold for the code that runs next
  // in this process.
  ResetPlatformGlobals();
  EXPECT_NE(InstallFolder(), tmp_.path() + "/inst");
  EXPECT_EQ(SystemConfigFolderPath(), "/etc/NORBA");
}

TEST_F(FoldersTest, RealPathIsOneNamePerFile) {
  const std::string folder = tmp_ / "a";
  std::filesystem::create_directories(folder + "/b");
  test::WriteFile(folder + "/gara.man", "x");
  std::filesystem::create_symlink(folder, tmp_ / "link");
  const std::string real = folder + "/gara.man";
  for (const std::string& spelling : {real, folder + "/./gara.man", folder + "/b/../gara.man",
                                      tmp_ / "link/gara.man", folder + "//gara.man"}) {
    EXPECT_EQ(RealPath(spelling), real) << spelling;
  }
  // A file still to be made: the existing part resolved, the rest as written.
  EXPECT_EQ(RealPath(tmp_ / "link/nuova/../c.man"), folder + "/c.man");
  // The link resolves to the folder "a", and "nuova", which does not exist, stays in the name.
  EXPECT_EQ(RealPath(tmp_ / "link/nuova/c.man"), folder + "/nuova/c.man");
  // Relative names are taken from the current folder.
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(folder + "/b");
  EXPECT_EQ(RealPath("../gara.man"), real);
  EXPECT_EQ(RealPath("x.man"), folder + "/b/x.man");
  // The current folder belongs to the whole process. The checks above are EXPECTs, which go on
  // after a failure, so this line is still reached.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(RealPath(""), "");
}

// Exactly one separator joins the two parts: none is added after "/d/" or before a name that
// starts with a backslash. An empty folder adds none either, so "a\b" stays relative as "a/b".
TEST(JoinNative, BackslashesBecomeSeparators) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/d", "updates\\updates.cfg", "/d/updates/updates.cfg"},
      {"/d/", "log", "/d/log"},
      {"/d", "\\data\\x.tdb", "/d/data/x.tdb"},
      {"", "a\\b", "a/b"},
      {"/", "x", "/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinNative(c.folder, c.name), c.joined) << c.name;
}

}  // namespace
}  // namespace qorn
