// The console updater against the fake web server: the update run's exit codes, the unattended
// copy of the ranking database with its size and SHA-1, the refusal of a file signed by a key
// other than the build's, the installer offer, and the test upload of "-t".
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "network/hub_protocol.h"
#include "support/fake_web.h"
#include "support/test_keys.h"
#include "support/wait.h"
#include "updater/updater.h"
#include "updater_test_util.h"

namespace qorn {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The installed database of the tests.
constexpr const char* kUpdaterInstalledDb = "installed database bytes\r\n";

std::string UpdaterSha1Hex(const std::string& path, uint64_t* size) {
  unsigned char digest[20];
  if (Sha1File(path.c_str(), digest, size) != 1) return {};
  std::string hex;
  char buf[3];
  for (unsigned char b : digest) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

std::string UpdaterHex(const unsigned char* bytes, size_t count) {
  std::string hex;
  char buf[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    hex += buf;
  }
  return hex;
}

// The secondary reference of a database served at /db/ldatabase.tdb, signed with the tests' key.
std::string UpdaterSignedDbReference(const std::string& servedPath,
                                     const std::string& lastUpdate = "29991231235959") {
  unsigned char digest[20];
  uint64_t size = 0;
  if (Sha1File(servedPath.c_str(), digest, &size) != 1) return {};
  std::string digestHex;
  char buf[3];
  for (unsigned char b : digest) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    digestHex += buf;
  }
  return "[NorbaDB]\r\nFilepath=/db/ldatabase.tdb\r\nLastUpdate=" + lastUpdate +
         "\r\nFileHash=" + digestHex + "\r\nSignature=" + test::SignWithTestKeyHex(digest, 20) +
         "\r\n";
}

// The updater's settings pointing at the tests' web server, with the kinds it updates.
void WriteUpdaterConfig(test::CUpdaterSandbox& box, const test::CFakeWeb& web, int updateDb,
                        int updatePrg) {
  box.WriteFile(box.ConfigPath(), "[Control]\r\nUpdateDB=" + std::to_string(updateDb) +
                                      "\r\nUpdatePrg=" + std::to_string(updatePrg) +
                                      "\r\n[Updates]\r\nServerAddress2=127.0.0.1\r\nServerPort=" +
                                      std::to_string(web.Port()) +
                                      "\r\nServerPagePath=/main.txt\r\n");
}

// The main reference naming where the file of one kind ("NorbaDB", "Vandrel") lies.
void ServeMainReference(test::CFakeWeb& web, const std::string& kind) {
  web.Serve("main.txt", "[" + kind + "]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(web.Port()) +
                            "\r\nPath=/" + kind + ".txt\r\n");
}

class UpdaterRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(web_.Start(box_.dir() / "web")) << web_.Error();
    // No kind enabled: the run fetches and reads the main reference only.
    WriteConfig(0, 0);
    ServeMainReference(web_, "NorbaDB");
  }
  void WriteConfig(int updateDb, int updatePrg) {
    WriteUpdaterConfig(box_, web_, updateDb, updatePrg);
  }
  test::CUpdaterSandbox box_;
  test::CFakeWeb web_;
};

TEST_F(UpdaterRunTest, UnattendedRunCopiesTheInstalledDatabaseWithItsSizeAndDigest) {
  box_.WriteFile(box_.DatabasePath(), kUpdaterInstalledDb);
  // A destination longer than 259 characters is cut to 259.
  const std::string folder = box_.dir() / std::string(100, 'd');
  std::filesystem::create_directories(folder);
  const std::string longDest = folder + "/" + std::string(300 - folder.size() - 1, 'f');
  const std::string dest = longDest.substr(0, kUpdaterMaxDestination);

  const test::CUpdaterRun run = box_.Run({"-repupdate", longDest}, "");
  ASSERT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_EQ(test::TempFolder::Read(dest), kUpdaterInstalledDb);
  uint64_t size = 0;
  const std::string sha = UpdaterSha1Hex(dest, &size);
  EXPECT_THAT(run.output, HasSubstr("Copio \"" + box_.DatabasePath() + "\" in \"" + dest + "\"\n"));
  EXPECT_THAT(run.output,
              HasSubstr("Size: " + std::to_string(size) + " bytes, SHA: " + sha + "\nOk.\n"));
  // Unattended: nothing asked.
  EXPECT_THAT(run.output, Not(HasSubstr("(S/N)")));
  EXPECT_EQ(web_.Requests().at(0).target, "/main.txt");
}

TEST_F(UpdaterRunTest, UnattendedRunFailuresEndWithTheirCodes) {
  // No installed database to copy.
  test::CUpdaterRun run = box_.Run({"-repupdate", box_.dir() / "copy.tdb"}, "");
  EXPECT_EQ(run.exitCode, kUpdaterExitNoDatabase) << run.output;
  EXPECT_THAT(run.output, HasSubstr("?internal error\n"));

  // A destination that cannot be written.
  box_.WriteFile(box_.DatabasePath(), kUpdaterInstalledDb);
  run = box_.Run({"-repupdate", box_.dir() / "no-such-folder/copy.tdb"});
  EXPECT_EQ(run.exitCode, kUpdaterExitCopyFailed) << run.output;
  EXPECT_THAT(run.output, HasSubstr("?failed to copy file\n"));
  EXPECT_FALSE(std::filesystem::exists(box_.dir() / "no-such-folder"));

  // The main reference cannot be had: the run fails, nothing is copied.
  std::filesystem::remove(web_.Root() + "/main.txt");
  run = box_.Run({"-repupdate", box_.dir() / "copy.tdb"});
  EXPECT_EQ(run.exitCode, kUpdaterExitUpdateFailed) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Aggiornamento fallito\n"));
  EXPECT_FALSE(std::filesystem::exists(box_.dir() / "copy.tdb"));
}

TEST_F(UpdaterRunTest, ARunWhileAnotherHoldsTheUpdateLockReportsBusy) {
  box_.WriteFile(box_.DatabasePath(), kUpdaterInstalledDb);
  // The program (or another updater) is updating this data folder.
  const std::string lockPath = box_.DataFolder() + "/updates/update.lock";
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const test::CUpdaterRun run = box_.Run({"-repupdate", box_.dir() / "copy.tdb"});
  ::close(fd);
  EXPECT_EQ(run.exitCode, kUpdaterExitUpdateFailed) << run.output;
  // The run's line in the console's encoding (UTF-8).
  EXPECT_THAT(run.output, HasSubstr("Un altro aggiornamento \xC3\xA8 gi\xC3\xA0 in corso su questo "
                                    "computer: riprovare pi\xC3\xB9 tardi\n"));
  EXPECT_TRUE(web_.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(box_.dir() / "copy.tdb"));
}

TEST_F(UpdaterRunTest, ADatabaseSignedWithAnotherKeyIsRefusedAndTheInstalledOneKept) {
  box_.WriteFile(box_.DatabasePath(), kUpdaterInstalledDb);
  WriteConfig(1, 0);
  const std::string served = "QORN newer database bytes";
  const std::string servedPath = box_.dir() / "served.tdb";
  box_.WriteFile(servedPath, served);
  // Signed with the tests' key, which is not the key this program was built with.
  web_.Serve("NorbaDB.txt", UpdaterSignedDbReference(servedPath));
  web_.Serve("db/ldatabase.tdb", served);

  const test::CUpdaterRun run = box_.Run({"-repupdate", box_.dir() / "copy.tdb"}, "");
  EXPECT_EQ(run.exitCode, kUpdaterExitUpdateFailed) << run.output;
  EXPECT_EQ(test::TempFolder::Read(box_.DatabasePath()), kUpdaterInstalledDb);
  EXPECT_FALSE(std::filesystem::exists(box_.dir() / "copy.tdb"));
  for (const auto& request : web_.Requests()) EXPECT_NE(request.target, "/db/ldatabase.tdb");
}

TEST_F(UpdaterRunTest, InteractiveRunOffersAPendingInstallerAndNeverStartsAnUncheckedOne) {
  const std::string installer = box_.DataFolder() + "/updates/Vandrel.exe";
  box_.WriteFile(installer, "#!/bin/sh\ntouch \"$0.ran\"\n");
  // Declined: the installer stays pending.
  test::CUpdaterRun run = box_.Run({}, "s n");
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Installare l'aggiornamento del programma QORN ? (S/N): "));
  EXPECT_TRUE(std::filesystem::exists(installer));

  // Accepted, but the file carries no signed record of its digest: it is not started.
  run = box_.Run({}, "SS");
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Fallito l'avvio dell'aggiornamento. Codice di errore: " +
                                    std::to_string(EPERM) +
                                    "\nimpronta del file di installazione non disponibile\n"));
  for (const auto& entry : std::filesystem::directory_iterator(box_.DataFolder() + "/updates"))
    EXPECT_THAT(entry.path().string(), Not(HasSubstr(".ran")));
}

// The data folder named through a link that sits in a folder open to all, by a name relative to
// the current folder: the hand-off is refused, naming that folder, and the installer waits.
TEST_F(UpdaterRunTest, ADataFolderNamedThroughALinkOthersCouldChangeIsRefused) {
  const std::string installer = box_.DataFolder() + "/updates/Vandrel.exe";
  box_.WriteFile(installer, "#!/bin/sh\ntouch \"$0.ran\"\n");
  const std::string open = box_.dir() / "open";
  std::filesystem::create_directories(open);
  std::filesystem::create_symlink(box_.DataFolder(), open + "/data");
  std::filesystem::permissions(open, std::filesystem::perms::all);
  box_.SetEnv("QORN_DATA_HOME", "../open/data");
  const test::CUpdaterRun run = box_.Run({}, "SS");
  std::filesystem::permissions(open, std::filesystem::perms::owner_all);
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Fallito l'avvio dell'aggiornamento. Codice di errore: " +
                                    std::to_string(EPERM) + "\nla cartella \"" + open +
                                    "\" pu\xC3\xB2 essere modificata da altri utenti\n"));
  EXPECT_TRUE(std::filesystem::exists(installer));
}

// Past the file-size limit (64 KiB here) a write fails and the updater goes on: the unattended
// copy of a larger database fails as a failed copy, and the installer's private copy is told as
// a write that failed; neither leaves a partial file.
TEST_F(UpdaterRunTest, AWritePastTheFileSizeLimitFailsCleanly) {
  box_.SetFileSizeLimit(128);
  box_.WriteFile(box_.DatabasePath(), std::string(256 * 1024, 'd'));
  const std::string dest = box_.dir() / "copies/copy.tdb";
  std::filesystem::create_directories(box_.dir() / "copies");
  test::CUpdaterRun run = box_.Run({"-repupdate", dest});
  EXPECT_EQ(run.exitCode, kUpdaterExitCopyFailed) << run.output;
  EXPECT_THAT(run.output, HasSubstr("?failed to copy file\n"));
  EXPECT_TRUE(std::filesystem::is_empty(box_.dir() / "copies"));

  // An installer with a record of its digest (signed by a key this program does not trust: the
  // copy is made before the signature is checked).
  const std::string installer = box_.DataFolder() + "/updates/Vandrel.exe";
  const std::string bytes = "#!/bin/sh\n#" + std::string(256 * 1024, 'x') + "\n";
  box_.WriteFile(installer, bytes);
  unsigned char digest[20];
  uint64_t size = 0;
  ASSERT_EQ(Sha1File(installer.c_str(), digest, &size), 1);
  box_.WriteFile(installer + ".sig",
                 UpdaterHex(digest, 20) + " " + test::SignWithTestKeyHex(digest, 20) + "\n");
  run = box_.Run({}, "SS");
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(
      run.output,
      HasSubstr("Fallito l'avvio dell'aggiornamento. Codice di errore: " + std::to_string(EFBIG) +
                "\nimpossibile scrivere la copia del file di installazione: il file e' "
                "troppo grande\n"));
  for (const auto& entry : std::filesystem::directory_iterator(box_.DataFolder() + "/updates"))
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".run"))) << run.output;
}

TEST(UpdaterSignedRunTest, ACurrentDatabaseIsCopiedANewerSignedOneInstalledThenCopied) {
  // The program trusting the tests' key.
  test::CUpdaterSandbox box(QORN_UPDATER_TESTKEY_PATH);
  test::CFakeWeb web;
  ASSERT_TRUE(web.Start(box.dir() / "web")) << web.Error();
  WriteUpdaterConfig(box, web, 1, 0);
  ServeMainReference(web, "NorbaDB");
  const std::string served = "QORN newer database bytes, signed";
  const std::string servedPath = box.dir() / "served.tdb";
  box.WriteFile(servedPath, served);
  web.Serve("db/ldatabase.tdb", served);

  // A database that is already current: nothing is downloaded, the copy is made all the same.
  const std::string current =
      std::string("DBPJ\x01\x00", 6) + "20250101120000" + std::string(40, 'c');
  box.WriteFile(box.DatabasePath(), current);
  web.Serve("NorbaDB.txt", UpdaterSignedDbReference(servedPath, "20250101120000"));
  const std::string dest = box.dir() / "copy.tdb";
  const test::CUpdaterRun first = box.Run({"-repupdate", dest});
  EXPECT_EQ(first.exitCode, kUpdaterExitOk) << first.output;
  EXPECT_EQ(test::TempFolder::Read(box.DatabasePath()), current);
  EXPECT_EQ(test::TempFolder::Read(dest), current);
  for (const auto& request : web.Requests()) EXPECT_NE(request.target, "/db/ldatabase.tdb");

  // A newer one: downloaded, checked, installed, then copied.
  web.Serve("NorbaDB.txt", UpdaterSignedDbReference(servedPath));
  const test::CUpdaterRun run = box.Run({"-repupdate", dest});
  ASSERT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_EQ(test::TempFolder::Read(box.DatabasePath()), served);
  EXPECT_EQ(test::TempFolder::Read(dest), served);
  uint64_t size = 0;
  EXPECT_THAT(run.output, HasSubstr("Size: " + std::to_string(served.size()) + " bytes, SHA: " +
                                    UpdaterSha1Hex(servedPath, &size) + "\nOk.\n"));
}

// True when the bytes are well-formed UTF-8.
bool UpdaterIsUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

// The person's Italian reaches the console in the locale's encoding: UTF-8 where the locale says
// so (also when it is not installed), the Italian apostrophes of ASCII under the C and POSIX
// locales. The lines scripts read keep their bytes: a destination named in UTF-8 is printed as
// it was given under every locale, with the copy's size and digest.
TEST(UpdaterSignedRunTest, TheConsoleReadsTheItalianInTheLocalesEncoding) {
  test::CUpdaterSandbox box(QORN_UPDATER_TESTKEY_PATH);
  test::CFakeWeb web;
  ASSERT_TRUE(web.Start(box.dir() / "web")) << web.Error();
  WriteUpdaterConfig(box, web, 1, 0);
  ServeMainReference(web, "NorbaDB");
  const std::string servedPath = box.dir() / "served.tdb";
  box.WriteFile(servedPath, "QORN newer database bytes, signed");
  web.Serve("db/ldatabase.tdb", "QORN newer database bytes, signed");
  box.WriteFile(box.DatabasePath(), kUpdaterInstalledDb);

  // Installed once under the C locale, copied to a destination named in UTF-8 ("copia così").
  web.Serve("NorbaDB.txt", UpdaterSignedDbReference(servedPath));
  const std::string dest = box.dir() / "copia cos\xC3\xAC.tdb";
  box.SetLocale("LC_ALL", "C");
  const test::CUpdaterRun installed = box.Run({"-repupdate", dest});
  ASSERT_EQ(installed.exitCode, kUpdaterExitOk) << installed.output;
  uint64_t size = 0;
  EXPECT_THAT(installed.output, HasSubstr("in \"" + dest + "\"\nSize: 33 bytes, SHA: " +
                                          UpdaterSha1Hex(servedPath, &size) + "\nOk.\n"));

  // Then an older one is offered.
  web.Serve("NorbaDB.txt", UpdaterSignedDbReference(servedPath, "29991231000000"));
  struct Case {
    const char* variable;
    const char* locale;
    std::string text;
  };
  const std::string utf8 =
      "Il server propone un file pi\xC3\xB9 vecchio di quello gi\xC3\xA0 installato: "
      "aggiornamento rifiutato\n";
  const std::string ascii =
      "Il server propone un file piu' vecchio di quello gia' installato: aggiornamento "
      "rifiutato\n";
  for (const Case& c : {Case{"LC_ALL", "C.UTF-8", utf8}, Case{"LANG", "C.utf8", utf8},
                        Case{"LANG", "it_IT.UTF-8", utf8}, Case{"LC_ALL", "C", ascii},
                        Case{"LC_ALL", "POSIX", ascii}}) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.locale);
    box.SetLocale(c.variable, c.locale);
    const test::CUpdaterRun run = box.Run({"-repupdate", dest});
    EXPECT_EQ(run.exitCode, kUpdaterExitUpdateFailed) << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.text));
    if (c.text == utf8) {
      EXPECT_TRUE(UpdaterIsUtf8(run.output)) << run.output;
    }
    EXPECT_THAT(run.output, Not(HasSubstr("pi\xF9")));
  }
}

TEST(UpdaterSignedRunTest, ANewerSignedProgramIsOfferedAndStartedWhenAccepted) {
  test::CUpdaterSandbox box(QORN_UPDATER_TESTKEY_PATH);
  test::CFakeWeb web;
  ASSERT_TRUE(web.Start(box.dir() / "web")) << web.Error();
  WriteUpdaterConfig(box, web, 0, 1);
  ServeMainReference(web, "Vandrel");
  const std::string marker = box.dir() / "installer-ran.txt";
  // The marker is written under a temporary name and renamed: it exists only once it is whole.
  const std::string script = "#!/bin/sh\necho \"$@\" > '" + marker + ".part' && mv '" + marker +
                             ".part' '" + marker + "'\n";
  const std::string scriptPath = box.dir() / "setup.sh";
  box.WriteFile(scriptPath, script);
  unsigned char digest[20];
  uint64_t size = 0;
  ASSERT_EQ(Sha1File(scriptPath.c_str(), digest, &size), 1);
  std::string reference = UpdaterSignedDbReference(scriptPath);
  reference.replace(0, 9, "[Vandrel]");
  reference += "FileVersion=9.0.0.0\r\n";
  web.Serve("Vandrel.txt", reference);
  web.Serve("db/ldatabase.tdb", script);

  const test::CUpdaterRun run = box.Run({}, "S S");
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Installare l'aggiornamento del programma QORN ? (S/N): "));
  EXPECT_THAT(run.output, Not(HasSubstr("Fallito l'avvio")));
  EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::exists(marker); }));
  EXPECT_EQ(test::TempFolder::Read(marker), "/SILENT\n") << run.output;
  EXPECT_FALSE(std::filesystem::exists(box.DataFolder() + "/updates/Vandrel.exe"));
}

class UpdaterUploadTest : public ::testing::Test {
 protected:
  void Start(const test::CFakeWeb::Options& options) {
    ASSERT_TRUE(web_.Start(box_.dir() / "web", options)) << web_.Error();
    box_.WriteProfile("[Settings]\nUploadTestServer=127.0.0.1\nUploadTestPort=" +
                      std::to_string(web_.Port()) + "\nUploadTestCode=TESTCODE0001\n");
  }
  test::CUpdaterSandbox box_;
  test::CFakeWeb web_;
};

TEST_F(UpdaterUploadTest, PostsTheTestFileToTheConfiguredServer) {
  test::CFakeWeb::Options options;
  options.meetingCode = "TESTCODE0001";
  Start(options);
  const std::string stream = std::string("stream\0bytes\r\n", 14) + std::string(3000, 'x');
  box_.WriteFile(box_.dir() / "qorn/prove/stream.bin", stream);

  const test::CUpdaterRun run = box_.Run({"-t"});
  const auto requests = web_.Requests();
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Ok.\nReturn code: 1\n"));
  ASSERT_EQ(requests.size(), 1u);
  const auto& post = requests[0];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.target, "/portale/qorn/upload.php");
  EXPECT_EQ(post.Header("Accept-Encoding"), "identity");
  EXPECT_EQ(post.Header("Content-Length"), std::to_string(post.body.size()));
  EXPECT_THAT(post.body, HasSubstr("filename=\"stream.bin\"\r\nContent-Type: "
                                   "application/octet-stream\r\n\r\n" +
                                   stream + "\r\n--"));
  EXPECT_THAT(post.body, HasSubstr("name=\"PWD\"\r\n\r\n\r\n"));
  EXPECT_THAT(post.body, HasSubstr("name=\"TESTONLY\"\r\n\r\non\r\n"));
  EXPECT_THAT(post.body, HasSubstr("name=\"CODE\"\r\n\r\nTESTCODE0001\r\n"));
}

TEST_F(UpdaterUploadTest, TheServersRefusalAndAMissingFileArePrinted) {
  test::CFakeWeb::Options options;
  options.meetingCode = "OTHERCODE000";
  Start(options);
  box_.WriteFile(box_.dir() / "qorn/prove/stream.bin", "stream");
  test::CUpdaterRun run = box_.Run({"-t"});
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(run.output,
              HasSubstr("Error code: -503 >>> Non si ha l'autorizzazione per pubblicare questo "
                        "file\nReturn code: 1\n"));

  std::filesystem::remove(box_.dir() / "qorn/prove/stream.bin");
  run = box_.Run({"-t"});
  EXPECT_EQ(run.exitCode, kUpdaterExitOk) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Error code: -1 >>> file non trovato\n"));
  EXPECT_EQ(web_.Requests().size(), 1u);
}

}  // namespace
}  // namespace qorn
