// Whole update runs against the stand-in web server: a newer database installed with its backup
// kept, a current one left alone, upgrade files deciphered, a failed decipherment rolled back,
// program versions compared, and every tampered reference or file refused with its message,
// leaving the installed database and program as they were. The run lock and the memory of
// installed files are checked here too.
#include "network/update_run.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/sha.h"
#include "foundation/text_helpers.h"
#include "network/file_encryptor.h"
#include "network/hub_protocol.h"
#include "network/installer.h"
#include "platform/folders.h"
#include "support/fake_web.h"
#include "support/temp_env.h"
#include "support/test_keys.h"

namespace qorn {
namespace {

// The installed database carries this stamp and the offered one the stamp below, so by default an
// update is due.
constexpr const char* kAgentOldStamp = "20240101000000";
constexpr const char* kAgentNewStamp = "20250301120000";

bool AgentExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Returns the 20 raw bytes. The signature is made over these, while the reference file carries
// them as 40 hexadecimal digits.
std::string AgentSha1(const std::string& bytes) {
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, bytes.data(), static_cast<unsigned>(bytes.size()));
  unsigned char digest[20];
  Sha1Final(digest, &ctx);
  return std::string(reinterpret_cast<char*>(digest), 20);
}

// The loop variable is unsigned, so a byte above 0x7f prints as two digits and is not widened as a
// negative number. The buffer holds two digits and the terminator.
std::string AgentHex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

// Signs the digest and not the file, and returns hexadecimal text: 256 digits for a signature of
// 128 bytes.
std::string AgentSign(const std::string& digest) {
  return test::SignWithTestKeyHex(reinterpret_cast<const unsigned char*>(digest.data()),
                                  digest.size());
}

// A ranking database file: the "DBPJ" head with its stamp at offset 6, then the records.
std::string AgentDatabase(const std::string& stamp, const std::string& records) {
  // The explicit length 6 keeps the zero byte, which would otherwise end the string early. With 14
  // digits of stamp and 12 zero bytes the records begin at offset 32.
  return std::string("DBPJ\x01\x00", 6) + stamp + std::string(12, '\0') + records;
}

// The test's HTTP transfer (the program's client is checked by its own tests): a GET on
// loopback with the run's request headers, the run's size limit, failing on an error status.
struct AgentSink {
  std::FILE* file;
  // Counts the bytes received, including a block that is then refused.
  int64_t written;
  int64_t max;
};

// curl's write callback; the user pointer is the sink that AgentHttpGet keeps on its stack during
// the transfer.
size_t AgentWrite(char* data, size_t size, size_t count, void* user) {
  AgentSink* sink = static_cast<AgentSink*>(user);
  sink->written += static_cast<int64_t>(size * count);
  // Returning fewer bytes than were delivered makes curl abort the transfer, which AgentHttpGet
  // reports as -1. The test comes before the write, so the local file never grows past the limit.
  if (sink->written > sink->max) return 0;
  return std::fwrite(data, size, count, sink->file);
}

// Returns the number of bytes received or a negative code, as the run expects of its downloader.
// The file is opened first, so an unwritable path returns before any curl object exists.
int AgentHttpGet(CUpdateRun& run, const std::string& host, int port, const std::string& path,
                 const std::string& localPath, int64_t maxBytes) {
  AgentSink sink{std::fopen(localPath.c_str(), "wb"), 0, maxBytes};
  if (sink.file == nullptr) return kNetCannotWrite;
  CURL* curl = curl_easy_init();
  const std::string url = "http://" + host + ":" + std::to_string(port) + path;
  curl_slist* headers = nullptr;
  std::string all = run.BuildRequestHeaders(host);
  // curl wants one list entry for each header, without its line end, so the block is cut at each
  // CRLF. The loop relies on the last line ending in CRLF too.
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find("\r\n", at);
    // curl copies the text, so the temporary string may go at once.
    headers = curl_slist_append(headers, all.substr(at, end - at).c_str());
    at = end + 2;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // curl_easy_setopt is variadic and reads this option as a long, so the constant has to be passed
  // as one.
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AgentWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  // Turns a status of 400 or above into a failed transfer; without it the server's error page
  // would be saved as if it were the file.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  // The star switches proxies off for every host, so a proxy set in the environment cannot take
  // over the loopback requests.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // Closed before the result is returned, so buffered bytes are on disk when the run opens the
  // file to check it.
  std::fclose(sink.file);
  // A refused connection keeps its own code; any other failure, such as an error status or the
  // size limit, becomes -1.
  if (rc == CURLE_COULDNT_CONNECT) return kNetCannotConnect;
  if (rc != CURLE_OK) return -1;
  // The count is 64-bit and the result an int, so a larger count is capped instead of wrapping
  // into a negative code.
  return static_cast<int>(std::min<int64_t>(sink.written, INT_MAX));
}

// A run that keeps its log lines.
class AgentRecordingRun : public CUpdateRun {
 public:
  using CUpdateRun::CUpdateRun;
  // Lines are joined into one text, so a test can look for a message wherever it stands in a line.
  void OnLogLine(const std::string& line) override { log += line + "\n"; }
  void OnProgressColour(int phase) override { phases.push_back(phase); }
  std::string log;
  std::vector<int> phases;
};

// One reference file's fields, changed by a case before it is served.
struct AgentRef {
  std::string kind;  // the names on the server: "/ref/<kind>.txt", "/files/<kind>.bin"
  std::string section;
  std::string filepath;
  std::string stamp;
  std::string hash;
  std::string signature;
  std::string version;  // program only
  std::string omit;     // a key left out
  // Writes the section and then its keys in a fixed order, leaving out the one named by omit. An
  // empty version writes no FileVersion at all, which is the normal form of a database reference.
  std::string Text() const {
    std::string t = section + "\n";
    auto add = [&](const char* key, const std::string& value) {
      if (omit != key) t += std::string(key) + "=" + value + "\n";
    };
    add("Filepath", filepath);
    add("LastUpdate", stamp);
    add("FileHash", hash);
    add("Signature", signature);
    if (!version.empty()) add("FileVersion", version);
    return t;
  }
};

// A test publishes files through ServeMain and Serve, lets a run from MakeRun work on a separate
// data folder, and reads the results back from there. The key and other state of the runs are
// global, so they are reset before and after each test.
class AgentRunTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The reset comes before the test key, so the key is set on a clean state.
    ResetUpdateRunState();
    SetUpdatePublicKeyForTesting(test::TestPublicKeyDer());
    // A fatal failure in SetUp keeps the test body from running without a server.
    ASSERT_TRUE(web_.Start(server_.path())) << web_.Error();
    ResetData();
  }
  void TearDown() override { ResetUpdateRunState(); }

  std::string DataFile(const std::string& rel) const { return JoinNative(data_.path(), rel); }

  // The installed database at its old stamp; no installer, no memory of installed files.
  void ResetData() {
    ASSERT_TRUE(CreateFolders(DataFile("data")));
    ASSERT_TRUE(CreateFolders(DataFile("updates")));
    // Kept as well as written, since later checks compare the file on disk with these bytes.
    installedDb_ = AgentDatabase(kAgentOldStamp, "installed records");
    data_.Write("data/ldatabase.tdb", installedDb_);
    // What one case leaves would decide the next: a waiting installer would count as a pending
    // update, and a remembered file as already installed. A missing file is fine here, so the
    // result of remove is ignored.
    for (const char* rel : {"updates/Vandrel.exe", "updates/Vandrel.exe.sig",
                            "updates/installed.txt", "data/ldatabase.bak"}) {
      std::remove(DataFile(rel).c_str());
    }
  }

  // The main reference holds no file data, only where the reference of each section is to be
  // fetched. The program's section is added on request.
  void ServeMain(int port, bool program) {
    const std::string p = std::to_string(port);
    std::string main = "[NorbaDB]\nHost=127.0.0.1\nPort=" + p + "\nPath=/ref/NorbaDB.txt\n";
    if (program) main += "[Vandrel]\nHost=127.0.0.1\nPort=" + p + "\nPath=/ref/Vandrel.txt\n";
    web_.Serve("qorn/refptr.txt", main);
  }

  // The reference of a file as the server signs it.
  AgentRef RefFor(const std::string& section, const std::string& served,
                  const std::string& stamp) const {
    const std::string digest = AgentSha1(served);
    AgentRef ref;
    // Takes the brackets off: "[NorbaDB]" gives "NorbaDB", and from it "/files/NorbaDB.bin".
    ref.kind = section.substr(1, section.size() - 2);
    ref.section = section;
    ref.filepath = "/files/" + ref.kind + ".bin";
    ref.stamp = stamp;
    // The digest and the signature cover the bytes as they are served, so for an enciphered
    // upgrade file they cover the ciphered form. Changing the file afterwards makes the two
    // disagree unless the reference is built again.
    ref.hash = AgentHex(digest);
    ref.signature = AgentSign(digest);
    return ref;
  }

  // The reference and the file are passed separately so that a case can make them disagree. The
  // file goes under its kind even when the reference names another path.
  void Serve(const AgentRef& ref, const std::string& file) {
    web_.Serve("ref/" + ref.kind + ".txt", ref.Text());
    web_.Serve("files/" + ref.kind + ".bin", file);
  }

  // A publishing run (the reference names the upload's address) without an uploader fails.
  void ExpectPublishRefusedWithoutUploader() {
    // Replaces the main reference and leaves it in place, so a caller can go on to a publishing
    // run with an uploader.
    web_.Serve("qorn/refptr.txt", "[Publish]\nHost=127.0.0.1\nPort=8123\nPath=/up.php\n");
    auto run = MakeRun(false);
    run->SetMode(kRunModePublish);
    run->Upload().filePath = "/tmp/publish.bin";
    EXPECT_EQ(run->RunUpdate(), 0);
    EXPECT_EQ(run->GetLastErrorText(), kNoUploaderText);
  }

  // Fills the settings directly, so RunUpdate works without a settings file; RunJob reads its own
  // from the data folder.
  std::unique_ptr<AgentRecordingRun> MakeRun(bool program) {
    auto run = std::make_unique<AgentRecordingRun>(data_.path());
    CConnectionSettings& s = run->Settings();
    s.updateDb = 1;
    s.updatePrg = program ? 1 : 0;
    s.serverAddress = "127.0.0.1";
    s.serverPort = web_.Port();
    s.serverPagePath = "/qorn/refptr.txt";
    // The downloader is stored inside the run it needs, so it captures the plain pointer.
    // Returning the unique_ptr moves only the ownership, and the run's address stays valid.
    AgentRecordingRun* raw = run.get();
    run->SetDownloader(
        [raw](const std::string& host, int port, const std::string& path, const std::string& local,
              int64_t max) { return AgentHttpGet(*raw, host, port, path, local, max); });
    // Short, so the test that holds the lock gets its busy result after a fifth of a second.
    run->SetLockWaitMs(200);
    return run;
  }

  // Nothing the run downloads stays behind.
  void ExpectNoLeftovers() {
    for (const char* rel :
         {"updates/NorbaDB.download", "updates/Vandrel.download", "updates/NorbaDB.txt",
          "updates/Vandrel.txt", "updates/up_mainfile.txt"}) {
      EXPECT_FALSE(AgentExists(DataFile(rel))) << rel;
    }
  }

  test::TempFolder server_;
  test::TempFolder data_;
  // Declared after the folder it serves, so it is destroyed, and the server with it, before the
  // folder goes.
  test::CFakeWeb web_;
  std::string installedDb_;
};

// The whole path of a good update: main reference, database reference, file, checks, backup,
// replacement. A second run over the same server then has to find nothing to do.
TEST_F(AgentRunTest, InstallsANewerDatabaseKeepingTheBackup) {
  ServeMain(web_.Port(), false);
  const std::string fresh = AgentDatabase(kAgentNewStamp, "fresh records");
  Serve(RefFor("[NorbaDB]", fresh, kAgentNewStamp), fresh);
  auto run = MakeRun(false);
  ASSERT_EQ(run->RunUpdate(), 1) << run->log;
  EXPECT_EQ(run->GetResultFlags(), kResultDatabaseInstalled);
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), fresh);
  // The backup holds the replaced database, byte for byte.
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.bak")), installedDb_);
  EXPECT_EQ(run->phases, (std::vector<int>{kPhaseStart, kPhaseDatabase}));
  EXPECT_NE(run->log.find("Data del database corrente: 20240101000000"), std::string::npos);
  EXPECT_NE(run->log.find("File aggiornato con successo"), std::string::npos);
  ExpectNoLeftovers();
  // The server saw the three requests, each carrying the machine identifier.
  const auto requests = web_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/qorn/refptr.txt");
  EXPECT_EQ(requests[1].target, "/ref/NorbaDB.txt");
  EXPECT_EQ(requests[2].target, "/files/NorbaDB.bin");
  // The 16 bytes of the identifier travel as 32 hexadecimal digits.
  EXPECT_EQ(requests[2].Header("IdentString"),
            AgentHex(std::string(reinterpret_cast<const char*>(run->MachineId()), 16)));
  EXPECT_EQ(requests[2].Header("User-Agent"), "QORN/1.2.5.13 [it] (WinALL; U)");

  // The same file again: not needed, nothing downloaded beyond the reference.
  auto again = MakeRun(false);
  ASSERT_EQ(again->RunUpdate(), 1);
  EXPECT_EQ(again->GetResultFlags(), 0);
  EXPECT_NE(again->log.find("Il programma non necessita di aggiornare questo file"),
            std::string::npos);
  // The second run adds only two requests, the main reference and the database's, to the first
  // three: its stamp now equals the installed one, so the file is not fetched.
  EXPECT_EQ(web_.Requests().size(), 5u);
}

TEST_F(AgentRunTest, DeciphersAnUpgradeFileAndRollsBackAFailedOne) {
  ServeMain(web_.Port(), false);
  // The long records put the byte damaged further down well inside the enciphered payload.
  const std::string fresh = AgentDatabase(kAgentNewStamp, std::string(20000, 'r'));
  server_.Write("plain.tdb", fresh);
  CFileEncryptor encryptor;
  ASSERT_EQ(encryptor.EncryptFile(server_ / "plain.tdb", server_ / "up.bin", 0x5a5a), 1);
  const std::string upgrade = test::TempFolder::Read(server_ / "up.bin");
  // The reference is made from the enciphered file, because the digest and signature are checked
  // on what was downloaded, before it is deciphered.
  Serve(RefFor("[NorbaDB]", upgrade, kAgentNewStamp), upgrade);
  auto run = MakeRun(false);
  ASSERT_EQ(run->RunUpdate(), 1) << run->log;
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), fresh);

  // A signed upgrade file whose payload was damaged: the old database comes back from the
  // backup, which stays on disk.
  ResetData();
  std::string damaged = upgrade;
  // The reference below is built from the damaged bytes, so the digest and signature agree with
  // them. The fault can show only while deciphering, after the old database was moved to the
  // backup, and that forces the rollback.
  damaged[kUpgradeHeaderSize + 100] ^= 0x40;
  Serve(RefFor("[NorbaDB]", damaged, kAgentNewStamp), damaged);
  auto failed = MakeRun(false);
  EXPECT_EQ(failed->RunUpdate(), 0);
  EXPECT_EQ(failed->GetLastErrorText(), "Fallito l'aggiornamento di un file");
  EXPECT_NE(failed->log.find("Copia/decifratura del file fallita, codice errore: -5"),
            std::string::npos);
  EXPECT_NE(failed->log.find("Tentativo in corso di ripristinare il vecchio file dal backup"),
            std::string::npos);
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), installedDb_);
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.bak")), installedDb_);
  ExpectNoLeftovers();
}

TEST_F(AgentRunTest, ComparesProgramVersions) {
  struct Case {
    const char* server;
    bool needed;
  };
  const Case cases[] = {
      {"1.2.5.13", false}, {"1.2.5.14.RC1", true}, {"1.2.5.13.RC2", false},
      {"1.2.4.99", false}, {"1.3.0.0", true},
  };
  ServeMain(web_.Port(), true);
  const std::string fresh = AgentDatabase(kAgentOldStamp, "same");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    // Removes the installer left by a case that needed one; otherwise the next case would find an
    // update pending.
    ResetData();
    // The database is offered with its installed bytes and stamp, so the flags depend on the
    // program alone.
    Serve(RefFor("[NorbaDB]", installedDb_, kAgentOldStamp), installedDb_);
    const std::string installer = std::string("#!/bin/sh\n# installer ") + c.server + "\n";
    AgentRef ref = RefFor("[Vandrel]", installer, kAgentNewStamp);
    ref.version = c.server;
    Serve(ref, installer);
    auto run = MakeRun(true);
    ASSERT_EQ(run->RunUpdate(), 1) << run->log;
    EXPECT_EQ(run->GetResultFlags(), c.needed ? kResultProgramInstalled : 0);
    EXPECT_EQ(IsProgramUpdatePending(data_.path()), c.needed);
    if (c.needed) {
      EXPECT_EQ(test::TempFolder::Read(DataFile("updates/Vandrel.exe")), installer);
      // The signature is stored next to the waiting installer.
      EXPECT_TRUE(AgentExists(DataFile("updates/Vandrel.exe.sig")));
    }
    ExpectNoLeftovers();
  }
}

// Every tampered reference or file is refused with its message; the installed database and
// program stay as they were.
TEST_F(AgentRunTest, RefusesEveryTamperedReferenceOrFile) {
  const std::string fresh = AgentDatabase(kAgentNewStamp, "fresh records");
  const std::string other = AgentSha1("another file");
  struct Case {
    const char* what;
    bool program;
    // Runs on a correctly signed reference and file just before they are served. A change is
    // therefore not covered by the digest or signature unless the case makes those again. The
    // fixture is passed for cases that also alter the folders.
    std::function<void(AgentRunTest&, AgentRef&, std::string& file, int64_t& max)> change;
    const char* message;
    int result;
  };
  // The messages show how far each case gets. Wrong lengths or characters fail the check of the
  // fields; a well-formed signature that does not match the digest is refused next; a reference
  // that agrees with itself but not with the file is caught only by the digest of the download.
  // Each case should break one thing only, or an earlier check would answer for it.
  const Case cases[] = {
      {"digest of another file", false,
       [&](AgentRunTest&, AgentRef& r, std::string&, int64_t&) {
         // The digest and signature are changed together and agree, so only the comparison with
         // the downloaded file can refuse them.
         r.hash = AgentHex(other);
         r.signature = AgentSign(other);
       },
       "Impronta non riconosciuta, file scartato", 0},
      {"signature of another digest", false,
       [&](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.signature = AgentSign(other); },
       "Fallito (operazione interrotta)", 0},
      {"signature with one digit changed", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) {
         // Puts another valid digit in place, so the length and characters still pass and the
         // verification itself has to fail.
         r.signature[100] = r.signature[100] == '0' ? '1' : '0';
       },
       "Fallito (operazione interrotta)", 0},
      {"signature of 255 digits", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.signature.pop_back(); },
       "Problema nella validazione dei dati", 0},
      {"digest of 39 digits", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.hash.pop_back(); },
       "Problema nella validazione dei dati", 0},
      {"digest of 41 digits", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.hash += "0"; },
       "Problema nella validazione dei dati", 0},
      {"digest not hexadecimal", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.hash[7] = 'g'; },
       "Problema nella validazione dei dati", 0},
      {"stamp with a letter", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.stamp[5] = 'x'; },
       "Problema nella validazione dei dati", 0},
      {"stamp of 13 digits", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.stamp.pop_back(); },
       "Problema nella validazione dei dati", 0},
      {"no signature", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.omit = "Signature"; },
       "Errore: nella sesione [NorbaDB], parametro Signature non definito", 0},
      {"section of another name", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.section = "[Altro]"; },
       "Errore: impossibile trovare la sezione: [NorbaDB]", 0},
      {"file truncated", false,
       [](AgentRunTest&, AgentRef&, std::string& f, int64_t&) { f.pop_back(); },
       "Impronta non riconosciuta, file scartato", 0},
      {"file with a byte added", false,
       [](AgentRunTest&, AgentRef&, std::string& f, int64_t&) { f += "x"; },
       "Impronta non riconosciuta, file scartato", 0},
      {"older database", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.stamp = "20231231000000"; },
       "Il programma non necessita di aggiornare questo file", 1},
      {"older than the last installed one", false,
       [](AgentRunTest& t, AgentRef& r, std::string&, int64_t&) {
         // The memory of installed files holds a name, a digest and a stamp on one line. The
         // remembered stamp of 2026 is later than the offered one of 2025.
         t.data_.Write("updates/installed.txt", "NorbaDB " + r.hash + " 20260101000000\n");
         // With the database gone its own stamp cannot refuse the file, so the decision falls to
         // the memory. The expected content is cleared to match, as the loop compares the missing
         // file with it.
         std::remove(t.DataFile("data/ldatabase.tdb").c_str());
         t.installedDb_.clear();
       },
       kDowngradeText, 0},
      {"same stamp as the last installed, another file", false,
       [&](AgentRunTest& t, AgentRef& r, std::string&, int64_t&) {
         // An equal stamp is accepted only together with the same digest; here the digest
         // remembered is another one.
         t.data_.Write("updates/installed.txt",
                       "NorbaDB " + AgentHex(other) + " " + r.stamp + "\n");
       },
       kDowngradeText, 0},
      {"upgrade file with a wrong key check", false,
       [](AgentRunTest& t, AgentRef& r, std::string& f, int64_t&) {
         // Enciphers the file, flips one bit and then signs the result again. The reference is
         // correct for these bytes, so the fault comes out only when deciphering starts, as code
         // -3.
         t.server_.Write("plain", f);
         CFileEncryptor().EncryptFile(t.server_ / "plain", t.server_ / "enc", 9);
         f = test::TempFolder::Read(t.server_ / "enc");
         f[23] ^= 0x10;
         r = t.RefFor("[NorbaDB]", f, r.stamp);
       },
       "Copia/decifratura del file fallita, codice errore: -3", 0},
      {"file above the size limit", false,
       [](AgentRunTest&, AgentRef&, std::string&, int64_t& max) { max = 10; },
       "Download fallito, codice errore: -1", 0},
      {"reference above 1 MiB", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) {
         // 1,100,000 semicolons exceed the 1,048,576 bytes allowed. They form one comment line
         // ahead of the section, so the size is the only thing wrong with the reference.
         r.section = StringFormat("%s\n%s", std::string(1100000, ';').c_str(), r.section.c_str());
       },
       "Download del file di riferimento secondario fallito", 0},
      {"file missing on the server", false,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.filepath = "/none/x.bin"; },
       "Download fallito, codice errore: -1", 0},
      {"program version not readable", true,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.version = "1.2.x.14"; },
       "Problema nella validazione del tag FileVersion", 0},
      {"program without version", true,
       [](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.omit = "FileVersion"; },
       "Errore: nella sesione [Vandrel], parametro FileVersion non definito", 0},
      {"program signed for another digest", true,
       [&](AgentRunTest&, AgentRef& r, std::string&, int64_t&) { r.signature = AgentSign(other); },
       "Fallito (operazione interrotta)", 0},
  };
  ServeMain(web_.Port(), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Before the change, since a case may write into the data folder or delete from it.
    ResetData();
    int64_t max = kDefaultMaxUpdateFileSize;
    // The database is current unless the case is about it; the program is offered when it is.
    AgentRef db = RefFor("[NorbaDB]", c.program ? installedDb_ : fresh,
                         c.program ? kAgentOldStamp : kAgentNewStamp);
    std::string dbFile = c.program ? installedDb_ : fresh;
    const std::string installer = "#!/bin/sh\nexit 0\n";
    AgentRef prg = RefFor("[Vandrel]", installer, kAgentNewStamp);
    prg.version = "1.2.6.0";
    std::string prgFile = installer;
    // A program case leaves the database reference correct and current, so the run gets past it to
    // the program.
    if (c.program) {
      c.change(*this, prg, prgFile, max);
    } else {
      c.change(*this, db, dbFile, max);
    }
    Serve(db, dbFile);
    Serve(prg, prgFile);
    auto run = MakeRun(c.program);
    run->SetMaxUpdateFileSize(max);
    // An older database is no error: the run returns 1 with nothing installed. The other cases
    // return 0.
    EXPECT_EQ(run->RunUpdate(), c.result) << run->log;
    EXPECT_NE(run->log.find(c.message), std::string::npos) << run->log;
    EXPECT_EQ(run->GetResultFlags(), 0);
    if (c.result == 0) {
      EXPECT_FALSE(run->GetLastErrorText().empty());
    }
    // Compared through the member, because a case that deletes the database also clears what is
    // expected here.
    EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), installedDb_);
    EXPECT_FALSE(IsProgramUpdatePending(data_.path()));
    ExpectNoLeftovers();
  }
}

TEST_F(AgentRunTest, DownloadsToAFixedLocalNameWhateverTheServerCallsTheFile) {
  // The server names the database like the waiting installer, with folders in front: the
  // installer stays as it was and the database is installed.
  data_.Write("updates/Vandrel.exe", "waiting installer");
  ServeMain(web_.Port(), false);
  const std::string fresh = AgentDatabase(kAgentNewStamp, "fresh records");
  AgentRef ref = RefFor("[NorbaDB]", fresh, kAgentNewStamp);
  ref.filepath = "/files/updates/Vandrel.exe";
  Serve(ref, fresh);
  // Serve has put the file under its usual name; the reference asks for this path, so the same
  // bytes are needed here too.
  web_.Serve("files/updates/Vandrel.exe", fresh);
  auto run = MakeRun(false);
  ASSERT_EQ(run->RunUpdate(), 1) << run->log;
  EXPECT_EQ(test::TempFolder::Read(DataFile("updates/Vandrel.exe")), "waiting installer");
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), fresh);
  // The local name comes from the section and not from the path the server gave.
  EXPECT_NE(run->log.find("updates/NorbaDB.download"), std::string::npos);
}

TEST_F(AgentRunTest, ASecondRunOfTheSameFolderReportsBusy) {
  ServeMain(web_.Port(), false);
  const int fd = ::open(DataFile("updates/update.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // flock belongs to the open file and not to the process, so this descriptor keeps out the run in
  // the same process just as another program would.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto run = MakeRun(false);
  EXPECT_EQ(run->RunUpdate(), 0);
  EXPECT_EQ(run->GetLastErrorText(), kUpdateBusyText);
  // The lock is taken before the first request, so a busy run never reaches the server.
  EXPECT_TRUE(web_.Requests().empty());
  ::close(fd);
  // Closing the descriptor released the lock, so a new run can take it at once.
  auto after = MakeRun(false);
  Serve(RefFor("[NorbaDB]", installedDb_, kAgentOldStamp), installedDb_);
  EXPECT_EQ(after->RunUpdate(), 1) << after->log;
}

// Two faults of the main reference with two error texts: one that cannot be fetched is a download
// error, one that arrives with an unusable port is an error of interpretation. In both cases the
// cause stands in the log.
TEST_F(AgentRunTest, MainReferenceFailuresEndTheRun) {
  // No main reference on the server.
  auto run = MakeRun(false);
  EXPECT_EQ(run->RunUpdate(), 0);
  EXPECT_NE(run->log.find("Impossibile acquisire i dati del file di riferimento principale"),
            std::string::npos);
  EXPECT_EQ(run->GetLastErrorText(), "Errore generico durante il download dei dati");
  // A port out of range in the database's section.
  web_.Serve("qorn/refptr.txt", "[NorbaDB]\nHost=127.0.0.1\nPort=70000\nPath=/x\n");
  auto bad = MakeRun(false);
  EXPECT_EQ(bad->RunUpdate(), 0);
  EXPECT_NE(bad->log.find("Errore: nella sesione [NorbaDB], parametro Port non valido"),
            std::string::npos);
  EXPECT_EQ(bad->GetLastErrorText(), "Errore interpretazione dati scaricati");
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), installedDb_);
  ExpectNoLeftovers();
}

TEST_F(AgentRunTest, PublishModeHandsThePublishSectionToTheUploader) {
  // Also leaves the publishing reference on the server for the run below.
  ExpectPublishRefusedWithoutUploader();

  std::string seen;
  SetResultsUploader([&](CUpdateRun& r, CUpdateFile& entry) {
    // Records what the run hands over: host, port and path from the Publish section, and as
    // downloadedPath the file named in Upload().
    seen = entry.host + ":" + std::to_string(entry.port) + entry.path + " " + entry.downloadedPath;
    r.SetError(0, 0, "Dati caricati correttamente");
    return 1;
  });
  auto ok = MakeRun(false);
  ok->SetMode(kRunModePublish);
  ok->Upload().filePath = "/tmp/publish.bin";
  EXPECT_EQ(ok->RunUpdate(), 1);
  EXPECT_EQ(seen, "127.0.0.1:8123/up.php /tmp/publish.bin");
  // The uploader's 1 is kept in the entry and also becomes the result of the run.
  EXPECT_EQ(ok->PublishEntry().done, 1);
  EXPECT_EQ(ok->phases, (std::vector<int>{kPhaseStart, kPhaseUpload}));
}

// The network library's reset also forgets what a test gave the update runs.
TEST_F(AgentRunTest, NetworkResetForgetsTheUploaderTheTestKeyAndTheLogChannel) {
  SetResultsUploader([](CUpdateRun&, CUpdateFile&) { return 1; });
  SetUpdateLogChannel(3);
  // Checked first, so that the inequality after the reset proves a change.
  ASSERT_EQ(GetUpdatePublicKey(), test::TestPublicKeyDer());
  ResetNetworkState();
  EXPECT_EQ(GetUpdateLogChannel(), -1);
  EXPECT_NE(GetUpdatePublicKey(), test::TestPublicKeyDer());
  // Had the uploader survived the reset, this run would have returned 1.
  ExpectPublishRefusedWithoutUploader();
}

TEST_F(AgentRunTest, RunsTheJobFromTheSettingsFileAndStopsWhenCancelled) {
  ServeMain(web_.Port(), false);
  const std::string fresh = AgentDatabase(kAgentNewStamp, "fresh records");
  Serve(RefFor("[NorbaDB]", fresh, kAgentNewStamp), fresh);
  // No settings file: the reader's result less 100.
  auto none = MakeRun(false);
  // The reader fails with less than 1, so the job gives -100 or lower, and no request is made.
  EXPECT_LT(none->RunJob(), -99);
  EXPECT_TRUE(web_.Requests().empty());

  // RunJob takes its settings from this file in the data folder, so the port of the test server
  // has to be written into it.
  data_.Write("updates/updates.cfg",
              "[Control]\nUpdateDB=1\nUpdatePrg=0\n[Updates]\nServerAddress2=127.0.0.1\n"
              "ServerPort=" +
                  std::to_string(web_.Port()) + "\nServerPagePath=/qorn/refptr.txt\n");
  auto cancelled = MakeRun(false);
  // Asked for before the start, so the job ends with -200 instead of installing the newer database
  // on offer.
  cancelled->RequestCancel();
  EXPECT_EQ(cancelled->RunJob(), -200);
  EXPECT_EQ(cancelled->GetLastErrorText(), "Operazione interrotta dall'utente");
  // The line is the text followed by the two codes in brackets.
  EXPECT_EQ(cancelled->GetLastErrorLine(), "Operazione interrotta dall'utente [0:-12]");

  // A new run, because the cancel request belongs to the object it was made on.
  auto run = MakeRun(false);
  EXPECT_EQ(run->RunJob(), 1) << run->log;
  EXPECT_EQ(run->GetResultFlags(), kResultDatabaseInstalled);
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), fresh);
}

// The same run through the program's own HTTP client (no test transfer), with a cancel from the
// progress hook.
TEST_F(AgentRunTest, InstallsThroughTheHttpClientAndCancelsFromTheProgressHook) {
  ServeMain(web_.Port(), false);
  // Large enough for the progress to pass the 50000 bytes at which the run below cancels.
  const std::string fresh = AgentDatabase(kAgentNewStamp, std::string(100000, 'f'));
  Serve(RefFor("[NorbaDB]", fresh, kAgentNewStamp), fresh);

  class CancellingRun : public AgentRecordingRun {
   public:
    using AgentRecordingRun::AgentRecordingRun;
    // 0 stops the transfer and 1 lets it go on, the same convention the dialog follows.
    int OnProgress(int64_t done, int64_t) override { return done > 50000 ? 0 : 1; }
  };
  CancellingRun cancelled(data_.path());
  // Only the settings are copied from the helper's run. Its downloader stays behind, so this run
  // uses the program's own client.
  cancelled.Settings() = MakeRun(false)->Settings();
  EXPECT_EQ(cancelled.RunUpdate(), 0);
  // The cancel keeps its own code and is not reported as a failed transfer.
  EXPECT_EQ(cancelled.GetLastCode(), kNetCancelled);
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), installedDb_);
  ExpectNoLeftovers();

  AgentRecordingRun run(data_.path());
  run.Settings() = cancelled.Settings();
  ASSERT_EQ(run.RunUpdate(), 1) << run.log;
  EXPECT_EQ(test::TempFolder::Read(DataFile("data/ldatabase.tdb")), fresh);
  EXPECT_EQ(web_.Requests().back().Header("IdentString").size(), 32u);
}

TEST(AgentHelpersTest, StampsVersionsAndSignatures) {
  test::TempFolder dir;
  // A file that is missing or too short for a stamp gives an empty text; one that can be read but
  // holds no usable stamp gives fourteen zeros.
  EXPECT_EQ(ReadDatabaseStamp(dir / "none"), "");
  EXPECT_EQ(ReadDatabaseStamp(dir.Write("short", "DBPJ")), "");
  EXPECT_EQ(ReadDatabaseStamp(dir.Write("j", AgentDatabase("20250102030405", ""))),
            "20250102030405");
  // With the head "DBPK" the stamp stands at offset 10, after four letters and six bytes, and not
  // at 6.
  EXPECT_EQ(ReadDatabaseStamp(dir.Write(
                "k", "DBPK" + std::string(6, 'x') + "20250102030405" + std::string(8, 'x'))),
            "20250102030405");
  EXPECT_EQ(ReadDatabaseStamp(dir.Write("m", std::string(40, 'z'))), "00000000000000");
  // The digits are well formed and in the right place, but the year 1999 is not accepted.
  EXPECT_EQ(ReadDatabaseStamp(dir.Write("n", AgentDatabase("19990102030405", ""))),
            "00000000000000");

  // Checks the parse as well, so a comparison below never works on a version that was not read.
  auto v = [](const char* text) {
    CMyVersion version;
    EXPECT_EQ(version.Parse(text), 1) << text;
    return version;
  };
  // The four numbers decide first. Only when they are equal does the candidate count: RC1 is older
  // than RC2, and both are older than the plain release. Equal versions are not older.
  EXPECT_TRUE(IsOlderVersion(v("1.2.5.13"), v("1.2.5.14.RC1")));
  EXPECT_FALSE(IsOlderVersion(v("1.2.5.13"), v("1.2.5.13.RC2")));
  EXPECT_TRUE(IsOlderVersion(v("1.2.5.13.RC2"), v("1.2.5.13")));
  EXPECT_TRUE(IsOlderVersion(v("1.2.5.13.RC1"), v("1.2.5.13.RC2")));
  EXPECT_FALSE(IsOlderVersion(v("1.2.5.13"), v("1.2.5.13")));
  EXPECT_FALSE(IsOlderVersion(v("2.0.0.0"), v("1.9.9.9")));

  const std::string digest = AgentSha1("file");
  std::string signature =
      test::SignWithTestKey(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
  // 128 raw bytes, the 256 hexadecimal digits of a reference file.
  ASSERT_EQ(signature.size(), 128u);
  CRSACodeVerifier verifier(test::TestPublicKeyDer());
  ASSERT_TRUE(verifier.IsValid());
  // Wraps the casts. The results differ by cause: 1 for a match, 0 for a signature that does not
  // fit the message, -1 for a wrong length such as 127.
  auto check = [&](const std::string& message, const std::string& sig, int length) {
    return verifier.Verify(reinterpret_cast<const unsigned char*>(message.data()),
                           static_cast<int>(message.size()),
                           reinterpret_cast<const unsigned char*>(sig.data()), &length);
  };
  EXPECT_EQ(check(digest, signature, 128), 1);
  EXPECT_EQ(check(AgentSha1("other"), signature, 128), 0);
  EXPECT_EQ(check(digest, signature, 127), -1);
  // Without a configured key nothing verifies.
  CRSACodeVerifier none("");
  int length = 128;
  // A signature that is otherwise good gives -2 here, so a missing key is told apart from a
  // mismatch.
  EXPECT_EQ(none.Verify(reinterpret_cast<const unsigned char*>(digest.data()), 20,
                        reinterpret_cast<const unsigned char*>(signature.data()), &length),
            -2);
}

}  // namespace
}  // namespace qorn
