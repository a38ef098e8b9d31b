// The data folder and what it keeps for the network services: its folders and the files moved in
// from the installation folder, the machine identifier, the protected secrets of the settings
// file, the build identity, and the hub settings read from the settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "network/data_folder.h"
#include "network/hub_client.h"
#include "network/update_agent.h"
#include "platform/folders.h"
#include "platform/platform_globals.h"
#include "platform/profile.h"
#include "support/log_capture.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Returns the nine permission bits, or -1 when stat fails, so a missing path can never pass for an
// expected mode such as 0600.
int ConnMode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// The secrets stand in plain text, and the tests below search for and replace these exact values,
// so a changed address or secret must be changed there as well.
const char* const kConnFile =
    "[Control]\nUpdateDB=0\nUpdatePrg=0\n"
    "[Updates]\nServerAddress2=h\nServerPort=80\nServerPagePath=/p\n"
    "[Proxy]\nUseProxy=1\nProxyAddress=p\nProxyPort=8080\nUseAuthentication=1\nProxyUser=u\n"
    "ProxyPassword=pw-in-chiaro\n"
    "[LiveScores]\nEnableLiveScoreHubConnection=1\nHubServerAddress=10.1.2.3\nHubServerPort=12001\n"
    "SharedSecret=segreto-condiviso\n";

TEST(ConnSecretsTest, SecretsAreWrittenProtectedAndReadBackOnlyHere) {
  test::TempFolder dir;
  CUpdateAgent agent(dir.path());
  ASSERT_EQ(agent.ReadConfig(dir.Write("plain.cfg", kConnFile)), 1);  // plain values accepted
  EXPECT_EQ(agent.Settings().sharedSecret, "segreto-condiviso");
  const std::string path = dir / "u.cfg";
  ASSERT_EQ(agent.WriteConfig(path), 1);
  // The raw text is read here, because ReadConfig would give the secrets back in clear and hide
  // how they are stored.
  const std::string text = test::TempFolder::Read(path);
  EXPECT_EQ(text.find("segreto-condiviso"), std::string::npos);
  EXPECT_EQ(text.find("pw-in-chiaro"), std::string::npos);
  EXPECT_THAT(text, HasSubstr(std::string("SharedSecret=") + kProtectedSecretPrefix));
  // ConnMode gives -1 for a missing file, so this also shows that the file exists by now.
  EXPECT_EQ(ConnMode(dir.File("data/seckey.bin")), 0600);

  // A second agent on the same data folder knows nothing of the first, so equal settings mean that
  // the file and the folder are enough to recover the secrets.
  CUpdateAgent back(dir.path());
  ASSERT_EQ(back.ReadConfig(path), 1);
  EXPECT_EQ(back.Settings(), agent.Settings());

  // Another data folder (another machine) cannot read them: empty, logged without the value.
  test::TempFolder other;
  // The capture has to be in place before ReadConfig runs, since that call logs the unreadable
  // secrets.
  test::LogCapture log;
  CUpdateAgent elsewhere(other.path());
  // An unreadable secret does not fail the read: the result is still 1 and plain values such as
  // the hub address are kept.
  ASSERT_EQ(elsewhere.ReadConfig(path), 1);
  EXPECT_EQ(elsewhere.Settings().sharedSecret, "");
  EXPECT_EQ(elsewhere.Settings().proxyPassword, "");
  EXPECT_EQ(elsewhere.Settings().hubAddress, "10.1.2.3");
  // The message may stand on any line, so the flag gathers over all of them, while the prefix must
  // be absent from every line: not even the protected form may be logged.
  bool named = false;
  for (const std::string& line : log.lines) {
    named |= line.find("SharedSecret non leggibile su questo computer") != std::string::npos;
    EXPECT_EQ(line.find(kProtectedSecretPrefix), std::string::npos) << line;
  }
  EXPECT_TRUE(named);

  // A protected value that was altered is refused too.
  std::string value;
  bool ok = false;
  std::string sealed = ProtectSecret(dir.path(), "abc", &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(UnprotectSecret(dir.path(), sealed, &value));
  EXPECT_EQ(value, "abc");
  // An 'A' becomes 'B' and anything else becomes 'A', so the character is sure to change while the
  // length stays the same.
  sealed[sealed.size() - 3] = sealed[sealed.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(UnprotectSecret(dir.path(), sealed, &value));
  // The earlier call left "abc" in value, so the empty text shows that a refusal clears the
  // output.
  EXPECT_EQ(value, "");
  // Two protections of one secret differ (a fresh nonce each time).
  EXPECT_NE(ProtectSecret(dir.path(), "abc", &ok), ProtectSecret(dir.path(), "abc", &ok));
  // An empty secret gets no prefix and stays empty, so an unset secret still looks unset in the
  // file.
  EXPECT_EQ(ProtectSecret(dir.path(), "", &ok), "");
}

TEST(ConnSecretsTest, HubSettingsComeFromTheFileAndAnEmptySecretBlocksThem) {
  test::TempFolder dir;
  CHubSettings settings;
  int code = 0;
  ASSERT_EQ(LoadHubSettings(dir.Write("u.cfg", kConnFile), dir.path(), &settings, &code), 1);
  EXPECT_STREQ(settings.host, "10.1.2.3");
  EXPECT_EQ(settings.port, 12001);
  // The settings carry the 32-byte salted hash, not the text. It is compared with memcmp because a
  // hash may contain zero bytes, where a string comparison would stop.
  unsigned char expected[32];
  SaltedSecretHash("segreto-condiviso", expected, 32);
  EXPECT_EQ(std::memcmp(settings.secretHash, expected, 32), 0);

  std::string noSecret = kConnFile;
  // 17 is the length of the secret, so the key "SharedSecret=" stays with nothing after it: the
  // case is an empty value, not a missing key.
  noSecret.replace(noSecret.find("segreto-condiviso"), 17, "");
  CHubSettings blocked;
  EXPECT_EQ(LoadHubSettings(dir.Write("n.cfg", noSecret), dir.path(), &blocked, &code),
            kHubNoSecret);
  EXPECT_FALSE(blocked.HasSecret());
  // The settings file's own default carries no secret either.
  EXPECT_STREQ(kDefaultSharedSecret, "");
  EXPECT_EQ(CConnectionSettings().sharedSecret, "");

  std::string longHost = kConnFile;
  // 8 is the length of the address. A host of 256 characters is one more than SetHost accepts.
  longHost.replace(longHost.find("10.1.2.3"), 8, std::string(256, 'h'));
  EXPECT_EQ(LoadHubSettings(dir.Write("l.cfg", longHost), dir.path(), &blocked, &code),
            kHubHostTooLong);
  EXPECT_EQ(LoadHubSettings(dir / "missing.cfg", dir.path(), &blocked, &code),
            kHubConfigUnreadable);
  EXPECT_LT(code, 1);
}

TEST(ConnDataFolderTest, FoldersAreMadeOwnerOnlyAndFilesMovedInWithoutOverwriting) {
  test::TempFolder dir;
  test::ScopedEnv env;
  env.Set("QORN_DATA_HOME", dir / "home/NORBA/QORN");
  const std::string install = dir / "install";
  ASSERT_TRUE(CreateFolders(install + "/updates") && CreateFolders(install + "/data"));
  dir.Write("install/updates/updates.cfg", "shipped config");
  dir.Write("install/data/ldatabase.tdb", "shipped database");
  SetInstallFolderOverride(install);
  // The data folder gets its own updates.log before the move, so the shipped file of that name
  // meets an existing target and must not replace it.
  ASSERT_TRUE(CreateFolders(dir / "home/NORBA/QORN/updates"));
  dir.Write("home/NORBA/QORN/updates/updates.log", "own log");
  dir.Write("install/updates/updates.log", "shipped log");

  EXPECT_EQ(CreateProgramDataFolders(), 1);
  // The override outlives this test unless it is taken back, and it is needed only while the files
  // are moved.
  SetInstallFolderOverride("");
  const std::string data = dir / "home/NORBA/QORN";
  EXPECT_EQ(ConnMode(data + "/data"), 0700);
  EXPECT_EQ(test::TempFolder::Read(data + "/updates/updates.cfg"), "shipped config");
  EXPECT_EQ(ConnMode(data + "/updates/updates.cfg"), 0600);
  EXPECT_EQ(test::TempFolder::Read(data + "/data/ldatabase.tdb"), "shipped database");
  // Only the settings, which may hold secrets, are owner-only; the rest follows the umask.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(ConnMode(data + "/data/ldatabase.tdb"), 0666 & ~static_cast<int>(mask));
  EXPECT_EQ(test::TempFolder::Read(data + "/updates/updates.log"), "own log");
  // A file that the installation folder does not have gives 0, not an error.
  EXPECT_EQ(MigrateFileToDataFolder(install, data, "updates\\none.txt"), 0);
  EXPECT_EQ(GetInstallerPath(), data + "/updates/Vandrel.exe");
  EXPECT_EQ(CUpdateAgent().DatabasePath(), data + "/data/ldatabase.tdb");
}

TEST(ConnDataFolderTest, MachineIdentifierIsDrawnOnceAndKept) {
  test::TempFolder dir;
  test::ScopedEnv env;
  env.Set("QORN_CONFIG_HOME", dir / "config");
  unsigned char id[kMachineIdSize];
  // The result names the source: 0 for none, 1 for the file in the data folder, 2 for the machine
  // settings. Reading draws no identifier; the agent below does.
  EXPECT_EQ(ReadMachineId(dir.path(), id), 0);
  CUpdateAgent agent(dir.path());
  const std::string hex = agent.MachineIdHex();
  EXPECT_EQ(hex.size(), 32u);
  // An identifier sent to the servers, no secret: the file follows the umask.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(ConnMode(dir.File("data/randid.bin")), 0666 & ~static_cast<int>(mask));
  EXPECT_EQ(ReadMachineId(dir.path(), id), 1);
  // A new agent on the same folder must find the stored identifier instead of drawing another.
  EXPECT_EQ(CUpdateAgent(dir.path()).MachineIdHex(), hex);

  // The older home in the machine settings is taken and copied to the file.
  test::TempFolder fresh;
  // The bytes 1 to 16 make the order and the zero padding visible in the hex text: 1 becomes "01"
  // and 16 becomes "10".
  const unsigned char stored[kMachineIdSize] = {1, 2,  3,  4,  5,  6,  7,  8,
                                                9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_TRUE(MachineProfile().WriteBinary("Settings", "Identification", stored, 16));
  EXPECT_EQ(ReadMachineId(fresh.path(), id), 2);
  EXPECT_EQ(CUpdateAgent(fresh.path()).MachineIdHex(), "0102030405060708090A0B0C0D0E0F10");
  // The machine settings still hold the identifier, so 1 instead of 2 shows that the file is
  // looked at first.
  EXPECT_EQ(ReadMachineId(fresh.path(), id), 1);
}

TEST(ConnBuildTest, BuildTimeTexts) {
  // The arguments have the form of __DATE__ and __TIME__. The stamp joins year, month, day, hour,
  // minute and second: 2024 06 22 08 12 02.
  const CBuildTime t = ParseBuildTime("Jun 22 2024", "08:12:02");
  EXPECT_EQ(GetBuildStamp(t), "20240622081202");
  EXPECT_EQ(GetBuildDateText(t), "22/06/2024 - 08:12:02");
  // __DATE__ pads a day below 10 with a space, hence the two spaces. The month is matched without
  // regard to case.
  EXPECT_EQ(ParseBuildTime("dec  5 2023", "23:59:58").month, 12);
  EXPECT_THROW(ParseBuildTime("Foo 22 2024", "08:12:02"), CBadDateException);
  // Day 0 has the right form but is no date, so the range is checked as well as the text.
  EXPECT_THROW(ParseBuildTime("Jun  0 2024", "08:12:02"), CBadDateException);
  EXPECT_EQ(GetBuildStamp().size(), 14u);
  EXPECT_THAT(GetBuildTimeText(), StartsWith(std::string(__DATE__)));
}

}  // namespace
}  // namespace qorn
