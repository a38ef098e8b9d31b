// The results upload on the wire: the request as the stand-in web server received it byte for
// byte, the outcome of each reply page, the refusals made before anything is sent, and the
// publish mode's uploader of an update run (reply log, last error, cancel).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "network/results_upload.h"
#include "network/update_run.h"
#include "network/web_sock.h"
#include "support/fake_web.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char kUploadCode[] = "Qx7pL2mN9aB4";

// A publication file with every byte value and a CR LF inside, as a real one has.
std::string UploadFixture() {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7 % 256);
  return bytes + "\r\n--";
}

class UploadPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.uploadPassword = "pw-ok";
    options_.meetingCode = kUploadCode;
  }
  bool StartWeb() {
    const bool ok = web_.Start(dir_.path(), options_);
    EXPECT_TRUE(ok) << web_.Error();
    return ok;
  }
  CUploadRequest Request(const std::string& password, int testOnly) {
    CUploadRequest r;
    r.host = "127.0.0.1";
    r.path = "/portale/upload.php";
    r.meetingCode = kUploadCode;
    r.testOnly = testOnly;
    r.password = password;
    r.replyLogPath = dir_ / "lastpostreply.log";
    return r;
  }

  test::TempFolder dir_;
  test::CFakeWeb web_;
  test::CFakeWeb::Options options_;
};

TEST_F(UploadPostTest, UploadIsReceivedByteForByte) {
  ASSERT_TRUE(StartWeb());
  const std::string file = UploadFixture();
  const std::string path = dir_.Write("publish.bin", file);
  CResultsUploadSock sock;
  sock.SetPort(web_.Port());
  CUploadRequest request = Request("pw-ok", 0);
  EXPECT_EQ(PostResults(sock, request, path), 1);
  EXPECT_EQ(request.resultCode, 0);
  EXPECT_EQ(request.resultText, "Dati caricati correttamente");

  const std::vector<test::CFakeWeb::Request> got = web_.Requests();
  ASSERT_EQ(got.size(), 1u);
  const std::string& b = sock.LastBoundary();
  const CUploadForm form = BuildUploadFormParts(b, "127.0.0.1", "pw-ok", false, kUploadCode,
                                                static_cast<int64_t>(file.size()));
  // The body byte for byte; every header line of the form, each once (the client may order
  // its own header lines).
  EXPECT_EQ(got[0].requestLine, "POST /portale/upload.php HTTP/1.0");
  EXPECT_TRUE(got[0].body == form.bodyHead + file + form.bodyTail) << "body differs";
  for (const std::string& line : form.headers) {
    EXPECT_EQ(std::count(got[0].headers.begin(), got[0].headers.end(), line), 1) << line;
  }
  EXPECT_EQ(got[0].headers.size(), form.headers.size());
  EXPECT_EQ(got[0].Header("Accept-Encoding"), "identity");
  EXPECT_EQ(got[0].Header("Content-Length"), std::to_string(got[0].body.size()));
  // The reply is kept for the person to read.
  EXPECT_THAT(test::TempFolder::Read(request.replyLogPath), HasSubstr("<!-- PUBDONE -->"));

  // A second upload has a boundary of its own; a test says "on".
  CResultsUploadSock again;
  again.SetPort(web_.Port());
  CUploadRequest test = Request("", 1);
  EXPECT_EQ(PostResults(again, test, path), 0);  // the server wants its password even so
  EXPECT_NE(again.LastBoundary(), b);
  EXPECT_THAT(web_.Requests().at(1).body, HasSubstr("name=\"TESTONLY\"\r\n\r\non\r\n"));
}

TEST_F(UploadPostTest, ReplyPagesGiveTheirOutcome) {
  options_.uploadPassword = "pw-ok";
  ASSERT_TRUE(StartWeb());
  const std::string path = dir_.Write("publish.bin", UploadFixture());
  struct Case {
    std::string password;
    std::string code;
    std::string file;
    int result;
  };
  const Case cases[] = {
      {"pw-sbagliata", kUploadCode, path, -502},
      {"pw-ok", "Zz0000000000", path, -503},
      {"pw-ok", kUploadCode, dir_.Write("empty.bin", ""), -504},
  };
  for (const Case& c : cases) {
    CResultsUploadSock sock;
    sock.SetPort(web_.Port());
    CUploadRequest request = Request(c.password, 0);
    request.meetingCode = c.code;
    EXPECT_EQ(PostResults(sock, request, c.file), 0);
    EXPECT_EQ(request.resultCode, c.result) << c.password << " " << c.code;
  }
  // An error page of a proxy: no marker, the generic error; the page is still kept.
  ASSERT_TRUE(web_.SetPostReply("HTTP/1.0 502 Bad Gateway\r\n\r\n<html>proxy</html>"));
  CResultsUploadSock sock;
  sock.SetPort(web_.Port());
  CUploadRequest request = Request("pw-ok", 0);
  EXPECT_EQ(PostResults(sock, request, path), 0);
  EXPECT_EQ(request.resultCode, kUploadGenericError);
  EXPECT_EQ(request.resultText, kUploadGenericErrorText);
  EXPECT_THAT(test::TempFolder::Read(request.replyLogPath), StartsWith("HTTP/1.0 502"));
}

TEST_F(UploadPostTest, RefusalsSendNothing) {
  ASSERT_TRUE(StartWeb());
  const std::string path = dir_.Write("publish.bin", UploadFixture());
  CResultsUploadSock sock;
  sock.SetPort(web_.Port());
  CUploadRequest noPassword = Request("", 0);
  EXPECT_EQ(PostResults(sock, noPassword, path), 0);
  EXPECT_EQ(noPassword.resultCode, kUploadNoPassword);
  CUploadRequest injected = Request("pw-ok", 0);
  injected.meetingCode = "ABC\r\nX: 1234";
  EXPECT_EQ(PostResults(sock, injected, path), 0);
  EXPECT_EQ(injected.resultCode, kUploadBadField);
  EXPECT_TRUE(web_.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(noPassword.replyLogPath));
}

// The publish mode's uploader drives the run's hooks and fills its last error.
class UploadRunProbe : public CUpdateRun {
 public:
  using CUpdateRun::CUpdateRun;
  int OnProgress(int64_t done, int64_t total) override {
    ++calls;
    return cancelAt >= 0 && calls > cancelAt ? 0 : CUpdateRun::OnProgress(done, total);
  }
  void OnLogLine(const std::string& line) override { lines.push_back(line); }
  int calls = 0;
  int cancelAt = -1;
  std::vector<std::string> lines;
};

TEST_F(UploadPostTest, RunUploaderKeepsTheReplyAndTheOutcome) {
  ASSERT_TRUE(StartWeb());
  std::filesystem::create_directories(dir_ / "updates");
  UploadRunProbe run(dir_.path());
  run.Upload() = {dir_.Write("publish.bin", UploadFixture()), 0, kUploadCode, "pw-ok"};
  CUpdateFile entry;
  entry.section = "[Publish]";
  entry.host = "127.0.0.1";
  entry.port = web_.Port();
  entry.path = "/upload.php";
  EXPECT_EQ(UploadResults(run, entry), 1);
  EXPECT_EQ(run.GetLastCode(), 0);
  EXPECT_EQ(run.GetLastErrorText(), "Dati caricati correttamente");
  EXPECT_GT(run.calls, 0);
  EXPECT_EQ(run.lines.back(), "Ok.");
  EXPECT_THAT(test::TempFolder::Read(dir_ / "updates/lastpostreply.log"),
              HasSubstr("<!-- PUBDONE -->"));
  for (const std::string& line : run.lines) EXPECT_EQ(line.find("pw-ok"), std::string::npos);

  // Cancelled on the first progress report: the operation is interrupted.
  UploadRunProbe cancelled(dir_.path());
  cancelled.Upload() = run.Upload();
  cancelled.cancelAt = 0;
  EXPECT_EQ(UploadResults(cancelled, entry), 0);
  EXPECT_EQ(cancelled.GetLastCode(), kPostErrCancelled);
  EXPECT_EQ(cancelled.lines.back(), std::string("Codice di errore: 101 >>> ") + kPostTextCancelled);
}

TEST(UploadRunRefusalTest, RealPublicationWithoutPasswordIsRefusedWithItsText) {
  test::TempFolder dir;
  CUpdateRun run(dir.path());
  run.Upload() = {dir.Write("publish.bin", "x"), 0, kUploadCode, ""};
  CUpdateFile entry;
  entry.host = "127.0.0.1";
  entry.port = 9;  // nothing is sent: the port is never tried
  entry.path = "/upload.php";
  EXPECT_EQ(UploadResults(run, entry), 0);
  EXPECT_EQ(run.GetLastCode(), kUploadNoPassword);
  EXPECT_EQ(run.GetLastErrorText(), kUploadNoPasswordText);
  EXPECT_FALSE(std::filesystem::exists(dir / "updates/lastpostreply.log"));
}

}  // namespace
}  // namespace qorn
