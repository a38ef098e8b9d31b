/*
 * Runs the download and upload client against a local web server and checks both ends of an
 * exchange: what the caller gets back and what the server recorded. One server is started for the
 * whole suite, and transfer faults are chosen by the path that a test asks for. A recording
 * subclass fills the progress, body and reply hooks, so a test can cancel a transfer or look at
 * the raw reply. Proxy settings belong to the process and not to a socket object, so the fixture
 * resets them around each test.
 */
#include "network/web_sock.h"

#include <cryptopp/filters.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/base64.h"
#include "network/hub_protocol.h"
#include "support/fake_web.h"
#include "support/temp_env.h"
#include "support/test_keys.h"

namespace qorn {
namespace {

using test::CFakeWeb;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kWebProxyUser = "utente";
// The colon inside the password is deliberate: Basic credentials are split at the first colon, so
// "utente:pa:ss" still gives the user "utente" and the password "pa:ss".
constexpr const char* kWebProxyPassword = "pa:ss";

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, but byte 256 is 7936 +
// 1, which masks to 1. A block that is lost, doubled or moved by 256 therefore shows up in a
// compare.
std::string WebPattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xff);
  return bytes;
}

// Tests for existence only, so an empty file counts as present; the download tests rely on that to
// tell an empty result from a removed one.
bool WebFileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// One server for the whole suite: every fault switch bound to a path of its own.
class WebSockTest : public ::testing::Test {
 protected:
  // The static members hold the server between tests, because the fixture object itself is made
  // anew for each one. The faults go into the options before Start, and the files are served once
  // the server is running.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    web_ = new CFakeWeb();
    CFakeWeb::Options options;
    options.proxyUser = kWebProxyUser;
    options.proxyPassword = kWebProxyPassword;
    options.uploadPassword = "segreta";
    options.meetingCode = "ABCDEF123456";
    for (const char* f : {"no-length", "short-body", "long-body", "zero-length", "404", "500",
                          "split-header", "no-terminator", "stall", "drop", "big-header"}) {
      // Each entry has the form "fault:/path", for example "404:/404.bin", so a test picks a fault
      // simply by downloading the file of that name.
      options.faults.push_back(std::string(f) + ":/" + f + ".bin");
    }
    options.faults.push_back("big-reply:/big-reply.php");
    ASSERT_TRUE(web_->Start(folder_->path(), options)) << web_->Error();
    for (const char* f : {"db.bin", "no-length.bin", "short-body.bin", "long-body.bin",
                          "zero-length.bin", "404.bin", "500.bin", "split-header.bin",
                          "no-terminator.bin", "stall.bin", "drop.bin", "big-header.bin"}) {
      // The faulty paths get the same 5000 bytes as db.bin, so a different outcome comes from the
      // fault and not from the content.
      ASSERT_TRUE(web_->Serve(f, WebPattern(5000)));
    }
    ASSERT_TRUE(web_->Serve("empty.bin", ""));
  }
  // The server goes first because it was started on the folder's path and may use it until it is
  // destroyed.
  static void TearDownTestSuite() {
    delete web_;
    delete folder_;
    web_ = nullptr;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(web_, nullptr);
    // A proxy left on by an earlier test would send this test's direct requests elsewhere, so the
    // state is cleared here as well as in TearDown.
    ResetProxySettings();
  }
  void TearDown() override { ResetProxySettings(); }

  // Counts what has reached the server since the suite began. The absolute number depends on the
  // tests run before, so callers compare a count taken before a step with one taken after it.
  static size_t RequestCount() { return web_->Requests().size(); }
  // With nothing received yet this gives an empty request, so a compare fails cleanly where back()
  // on an empty vector would be undefined.
  static CFakeWeb::Request LastRequest() {
    auto all = web_->Requests();
    return all.empty() ? CFakeWeb::Request() : all.back();
  }
  static std::string ReadFile(const std::string& path) { return TempFolder::Read(path); }

  static TempFolder* folder_;
  static CFakeWeb* web_;
  TempFolder local_;
};

TempFolder* WebSockTest::folder_ = nullptr;
CFakeWeb* WebSockTest::web_ = nullptr;

// Records the progress calls; cancels after a given number of them.
class CWebRecordingSock : public CWebSock {
 public:
  // The call is recorded before the decision, so the cancelling call is in the list too. With
  // cancelAfter = 1 the first call already returns 0, which cancels; with the default 0 the hook
  // lets the transfer run to its end.
  int OnProgress(int64_t done, int64_t total) override {
    calls.emplace_back(done, total);
    return cancelAfter > 0 && static_cast<int>(calls.size()) >= cancelAfter ? 0 : 1;
  }
  // The boundary is fixed, so calling this again with the same request and size gives the same
  // bytes; the post test uses that to work out what the server should have received.
  CWebPostBody BuildPostBody(const CUploadRequest& request, int64_t fileSize) override {
    CWebPostBody body;
    const std::string b = "---------------------------0123456789abcd";
    std::string form = "--" + b +
                       "\r\nContent-Disposition: form-data; name=\"userfile\"; "
                       "filename=\"stream.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    // The tail opens with the CR LF that ends the file part. Without it the boundary would run on
    // from the last file byte and a form parser would not see where the file stops.
    body.tail = "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"PWD\"\r\n\r\n" +
                request.password + "\r\n--" + b +
                "\r\nContent-Disposition: form-data; name=\"CODE\"\r\n\r\n" + request.meetingCode +
                "\r\n--" + b + "--\r\n";
    // The head carries the header lines and also the start of the form. Content-Length counts only
    // what follows the blank line: the form start, the file and the tail. It has to be right
    // before the file is sent, which is why the size is passed in.
    body.head = "Accept: */*\r\nContent-Type: multipart/form-data; boundary=" + b +
                "\r\nHost: " + request.host + "\r\nContent-Length: " +
                std::to_string(static_cast<int64_t>(form.size()) + fileSize +
                               static_cast<int64_t>(body.tail.size())) +
                "\r\nConnection: close\r\n\r\n" + form;
    return body;
  }
  // The marker is looked for in the whole reply, status line and headers included. A page without
  // it counts as a generic error, whatever its HTTP status.
  void OnPostReply(const std::string& reply, CUploadRequest& request) override {
    lastReply = reply;
    if (reply.find("<!-- PUBDONE -->") != std::string::npos) {
      request.resultCode = 0;
      request.resultText = "Dati caricati correttamente";
    } else {
      request.resultCode = -500;
      request.resultText = "Errore generico";
    }
  }
  std::vector<std::pair<int64_t, int64_t>> calls;
  int cancelAfter = 0;
  std::string lastReply;
};

// Follows one good download from both ends: the file, status and progress on the client's side,
// then the request as the server saw it.
TEST_F(WebSockTest, WebDirectDownloadSendsTheRequestAndStreamsTheBodyToTheFile) {
  CWebRecordingSock sock;
  sock.SetPort(web_->Port());
  const std::string local = local_ / "db.bin";
  const std::string extra =
      "User-Agent: QORN/1.2.5.13 [it] (WinALL; U)\r\nHost: 127.0.0.1\r\n"
      "IdentString: 00112233445566778899aabbccddeeff\r\nConnection: close\r\n";
  ASSERT_EQ(sock.Download("127.0.0.1", "/db.bin", local, extra.c_str()), 5000);
  EXPECT_EQ(ReadFile(local), WebPattern(5000));
  EXPECT_EQ(sock.GetErrorCode(), 0);
  EXPECT_EQ(sock.GetLastHttpStatus(), 200);
  EXPECT_THAT(sock.GetHeaderBuffer(), HasSubstr("Content-Length: 5000"));
  ASSERT_FALSE(sock.calls.empty());
  // The last progress call must report the full size, so that a display driven by the hook ends at
  // 100 percent.
  EXPECT_EQ(sock.calls.back(), std::make_pair(int64_t{5000}, int64_t{5000}));

  const CFakeWeb::Request r = LastRequest();
  EXPECT_EQ(r.requestLine, "GET /db.bin HTTP/1.0");
  // The extra text names Host second, while the request must carry it first and once. Comparing
  // the whole list also catches a header line that the client adds by itself.
  EXPECT_EQ(r.headers, (std::vector<std::string>{
                           "Host: 127.0.0.1", "User-Agent: QORN/1.2.5.13 [it] (WinALL; U)",
                           "IdentString: 00112233445566778899aabbccddeeff", "Connection: close"}))
      << r.raw;
  EXPECT_EQ(r.body, "");
}

// Each path leads to one outcome. A result of -1 with error code 0 is a transfer that broke or did
// not match its announced length; the HTTP status and an oversized header have codes of their own.
TEST_F(WebSockTest, WebEveryContentLengthCaseAndFaultSwitch) {
  struct Case {
    const char* path;
    int result;
    int errorCode;
  };
  const Case cases[] = {
      {"/no-length.bin", 5000, 0},  // any length accepted, total unknown
      {"/split-header.bin", 5000, 0},
      {"/empty.bin", 0, 0},  // the caller treats 0 bytes as a failure
      {"/short-body.bin", -1, 0},
      {"/long-body.bin", -1, 0},
      {"/zero-length.bin", -1, 0},
      {"/no-terminator.bin", -1, 0},
      {"/drop.bin", -1, 0},
      {"/stall.bin", -1, 0},
      {"/404.bin", -1, kWebErrHttpStatus},
      {"/500.bin", -1, kWebErrHttpStatus},
      {"/missing.bin", -1, kWebErrHttpStatus},
      {"/big-header.bin", -1, kWebErrHeaderTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CWebRecordingSock sock;
    sock.SetPort(web_->Port());
    // Bounds the wait for the stalled reply to about a second and a half; that case ends only when
    // the receive timeout runs out.
    sock.SetReceiveTimeoutMs(1500);
    const std::string local = local_ / "out.bin";
    EXPECT_EQ(sock.Download("127.0.0.1", c.path, local), c.result);
    EXPECT_EQ(sock.GetErrorCode(), c.errorCode);
    // The local file stays only when the result is 0 or more. The empty download thus leaves an
    // empty file, while a failed one must leave no partial file behind.
    EXPECT_EQ(WebFileExists(local), c.result >= 0);
    if (c.result > 0) {
      EXPECT_EQ(ReadFile(local), WebPattern(5000));
    }
    if (std::string(c.path) == "/no-length.bin") {
      ASSERT_FALSE(sock.calls.empty());
      // Without a Content-Length the progress hook gets -1 as the total, so a hook must not divide
      // by it unchecked.
      EXPECT_EQ(sock.calls.back().second, -1);
    }
    // The cases share one file name, so a file kept from a good case would make the existence
    // check of the next failing case meaningless.
    std::remove(local.c_str());
  }
}

// After a failed exchange the object refuses further work: Download gives 0 and PostFile gives -1,
// with nothing sent. A caller needs a new object for another try.
TEST_F(WebSockTest, WebFailedDownloadIsStickyForTheObject) {
  CWebRecordingSock sock;
  sock.SetPort(web_->Port());
  const std::string local = local_ / "x.bin";
  ASSERT_EQ(sock.Download("127.0.0.1", "/404.bin", local), -1);
  // Taken after the 404 request, which did reach the server, so the later compare covers only the
  // two refused calls.
  const size_t before = RequestCount();
  EXPECT_EQ(sock.Download("127.0.0.1", "/db.bin", local), 0);
  // The file to upload exists, so the -1 below cannot be put down to a missing file.
  const std::string file = local_.Write("up.bin", "abc");
  CUploadRequest request;
  request.host = "127.0.0.1";
  request.path = "/up.php";
  EXPECT_EQ(sock.PostFile(request, file), -1);
  EXPECT_EQ(RequestCount(), before);
  EXPECT_FALSE(WebFileExists(local));
}

TEST_F(WebSockTest, WebLimitsCancelAndLocalFailures) {
  const std::string local = local_ / "l.bin";
  {
    SCOPED_TRACE("body over the caller's maximum, announced and not announced");
    for (const char* path : {"/db.bin", "/no-length.bin"}) {
      CWebSock sock;
      sock.SetPort(web_->Port());
      // The limit of 4096 is below the 5000 bytes served. For db.bin the announced length already
      // exceeds it; for no-length.bin the excess can only be noticed while the body is being read.
      sock.SetMaxBodySize(4096);
      EXPECT_EQ(sock.Download("127.0.0.1", path, local), -1);
      EXPECT_EQ(sock.GetErrorCode(), kWebErrBodyTooLarge);
      EXPECT_FALSE(WebFileExists(local));
    }
  }
  {
    SCOPED_TRACE("cancelled through the progress hook");
    CWebRecordingSock sock;
    sock.SetPort(web_->Port());
    sock.cancelAfter = 1;
    EXPECT_EQ(sock.Download("127.0.0.1", "/db.bin", local), -1);
    EXPECT_EQ(sock.GetErrorCode(), kWebErrCancelled);
    EXPECT_FALSE(WebFileExists(local));
  }
  {
    SCOPED_TRACE("local file cannot be made");
    CWebSock sock;
    sock.SetPort(web_->Port());
    // A local file that cannot be created gives 0 and not -1, as do the connection and name
    // failures below. Callers that test only for -1 would miss these.
    EXPECT_EQ(sock.Download("127.0.0.1", "/db.bin", local_ / "no/such/folder.bin"), 0);
    EXPECT_EQ(sock.GetErrorCode(), kWebErrLocalFile);
  }
  {
    SCOPED_TRACE("connection refused");
    // Finds a port with no listener: binding to port 0 lets the system choose a free one,
    // getsockname reads which it was, and closing the socket frees it again. A connection to it is
    // then refused at once, with no timeout to wait for.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const int closedPort = ntohs(a.sin_port);
    close(fd);
    CWebSock sock;
    sock.SetPort(closedPort);
    EXPECT_EQ(sock.Download("127.0.0.1", "/db.bin", local), 0);
    EXPECT_EQ(sock.GetErrorCode(), kWebErrConnect);
    EXPECT_FALSE(WebFileExists(local));
    // The same failure is tried as an upload, which reports through the request's result code and
    // text where a download uses GetErrorCode.
    CWebSock post;
    post.SetPort(closedPort);
    CUploadRequest request{"127.0.0.1", "/up.php", "ABCDEF123456", 0, "segreta", "", "", 0};
    EXPECT_EQ(post.PostFile(request, local_.Write("p.bin", "x")), 0);
    EXPECT_EQ(request.resultCode, kPostErrConnect);
    EXPECT_EQ(request.resultText, "errore di connessione");
  }
  {
    SCOPED_TRACE("name not resolved (a reserved name that never resolves)");
    CWebSock sock;
    EXPECT_EQ(sock.Download("qorn-test.invalid", "/db.bin", local), 0);
    EXPECT_EQ(sock.GetErrorCode(), kWebErrResolve);
    CUploadRequest request{"qorn-test.invalid", "/up.php", "ABCDEF123456", 0, "segreta", "", "", 0};
    EXPECT_EQ(CWebSock().PostFile(request, local_.Write("p.bin", "x")), 0);
    EXPECT_EQ(request.resultCode, kPostErrResolve);
    EXPECT_EQ(request.resultText, "impossibile risolvere il nome dell'host (DNS)");
  }
}

// Values that go into the request must not be able to end a line early, or one value could add
// header lines. The refusal has to come before sending, so the server's count is checked at the
// end.
TEST_F(WebSockTest, WebControlCharactersInRequestValuesAreRefusedBeforeSending) {
  struct Case {
    std::string host, path;
    const char* extra;
  };
  // The pairs cover the host, the path and the extra headers. The zero byte needs the explicit
  // length 9, since the literal alone would stop after the 7 characters of "/db.bin". In the extra
  // text CR LF is the normal line end, so what is refused there is a lone LF or a lone CR.
  const Case cases[] = {
      {"127.0.0.1\r\nX-Evil: 1", "/db.bin", nullptr},
      {"127.0.0.1", "/db.bin HTTP/1.0\r\nX-Evil: 1", nullptr},
      {"127.0.0.1", std::string("/db.bin\0x", 9), nullptr},
      {"127.0.0.1", "/db.bin", "Host: a\nX-Evil: 1\r\n"},
      {"127.0.0.1", "/db.bin", "Host: a\rX-Evil: 1\r\n"},
  };
  const size_t before = RequestCount();
  for (const Case& c : cases) {
    CWebSock sock;
    sock.SetPort(web_->Port());
    EXPECT_EQ(sock.Download(c.host, c.path, local_ / "c.bin", c.extra), 0);
    EXPECT_EQ(sock.GetErrorCode(), kWebErrBadRequestValue);
  }
  for (const std::string field : {"host", "path", "code", "password"}) {
    CWebSock sock;
    sock.SetPort(web_->Port());
    CUploadRequest request{"127.0.0.1", "/up.php", "ABCDEF123456", 0, "segreta", "", "", 0};
    // Only one field is spoiled in each round and the others stay valid, so the refusal can be
    // traced to that field.
    std::string* target = field == "host"   ? &request.host
                          : field == "path" ? &request.path
                          : field == "code" ? &request.meetingCode
                                            : &request.password;
    *target += "\r\nX-Evil: 1";
    EXPECT_EQ(sock.PostFile(request, local_.Write("p.bin", "x")), 0) << field;
    EXPECT_EQ(request.resultCode, kPostErrBadRequestValue);
    EXPECT_EQ(request.resultText, kPostTextBadRequestValue);
  }
  EXPECT_EQ(RequestCount(), before);
}

TEST_F(WebSockTest, WebDownloadThroughTheProxyWithBasicAuthentication) {
  std::string credentials;
  // 12 is the length of "utente:pa:ss": 6 for the user, 1 for the colon and 5 for the password.
  Base64EncodeString(credentials, "utente:pa:ss", 12, 0);
  ASSERT_EQ(SetProxy("127.0.0.1", web_->Port()), 1);
  ASSERT_EQ(SetProxyCredentials(kWebProxyUser, kWebProxyPassword), 1);
  const std::string local = local_ / "p.bin";
  {
    CWebSock sock;  // the object's port is not used through the proxy
    // The scheme is accepted in capitals and comes out in small letters in the request line.
    ASSERT_EQ(sock.Download("HTTP://files.example", "/db.bin", local), 5000);
    EXPECT_EQ(ReadFile(local), WebPattern(5000));
    const CFakeWeb::Request r = LastRequest();
    // Start and end are checked separately, which leaves open whether a port stands between the
    // host and the path.
    EXPECT_THAT(r.requestLine, ::testing::StartsWith("GET http://files.example"));
    EXPECT_THAT(r.requestLine, ::testing::EndsWith("/db.bin HTTP/1.0"));
    EXPECT_EQ(r.Header("Proxy-Authorization"), "Basic " + credentials);
    EXPECT_EQ(r.Header("Proxy-Connection"), "");
  }
  {
    SCOPED_TRACE("wrong password: the proxy's 407 is a failed download");
    // The settings are read again for a new object, so changing the credentials is enough; the
    // proxy address set above stays in force.
    ASSERT_EQ(SetProxyCredentials(kWebProxyUser, "sbagliata"), 1);
    CWebSock sock;
    EXPECT_EQ(sock.Download("files.example", "/db.bin", local), -1);
    EXPECT_EQ(sock.GetErrorCode(), kWebErrHttpStatus);
    EXPECT_EQ(sock.GetLastHttpStatus(), 407);
    EXPECT_FALSE(WebFileExists(local));
  }
  {
    SCOPED_TRACE("no user, or authentication off: no Proxy-Authorization line");
    // Two ways to the same request: variant 0 has no user at all, variant 1 has valid credentials
    // with authentication switched off. Both downloads fail because this proxy asks for
    // credentials.
    for (int variant = 0; variant < 2; ++variant) {
      if (variant == 0) {
        ASSERT_EQ(SetProxyCredentials("", ""), 1);
      } else {
        ASSERT_EQ(SetProxyCredentials(kWebProxyUser, kWebProxyPassword), 1);
        EnableProxyAuthentication(false);
      }
      CWebSock sock;
      EXPECT_EQ(sock.Download("files.example", "/db.bin", local), -1);
      EXPECT_EQ(LastRequest().Header("Proxy-Authorization"), "");
    }
  }
  {
    SCOPED_TRACE("proxy off again: a direct request");
    // EnableProxy returns the state before the call, so true here confirms that the proxy was
    // still on.
    EXPECT_TRUE(EnableProxy(false));
    CWebSock sock;
    sock.SetPort(web_->Port());
    ASSERT_EQ(sock.Download("http://127.0.0.1", "/db.bin", local), 5000);
    EXPECT_EQ(LastRequest().requestLine, "GET /db.bin HTTP/1.0");
  }
}

// Names and credentials may have up to 1023 characters; 1024 is refused. A refused SetProxy leaves
// the proxy off, while an accepted one switches it on without a separate EnableProxy call.
TEST_F(WebSockTest, WebProxySettingsLimitsAndDefaults) {
  EXPECT_FALSE(IsProxyEnabled());
  EXPECT_EQ(SetProxy(std::string(1024, 'p'), 8080), 0);
  EXPECT_FALSE(IsProxyEnabled());
  EXPECT_EQ(SetProxy("proxy\r\nX-Evil: 1", 8080), 0);
  EXPECT_FALSE(IsProxyEnabled());
  EXPECT_EQ(SetProxy(std::string(1023, 'p'), 8080), 1);
  EXPECT_TRUE(IsProxyEnabled());
  EXPECT_EQ(SetProxyCredentials(std::string(1024, 'u'), "p"), 0);
  EXPECT_EQ(SetProxyCredentials("u", std::string(1024, 'p')), 0);
  EXPECT_EQ(SetProxyCredentials("u", "p"), 1);
  // The first call returns the old state, on, and the second finds it already off.
  EXPECT_TRUE(EnableProxy(false));
  EXPECT_FALSE(EnableProxy(false));
}

TEST_F(WebSockTest, WebPostSendsHeadFileAndTailAsTheServerReceivesThem) {
  CWebRecordingSock sock;
  sock.SetPort(web_->Port());
  const std::string content = WebPattern(40000);
  const std::string file = local_.Write("stream.bin", content);
  // The result code starts at 77, so the 0 expected below must have been written by the upload
  // itself.
  CUploadRequest request{
      "127.0.0.1", "/up.php", "ABCDEF123456", 0, "segreta", local_ / "lastpostreply.log", "", 77};
  ASSERT_EQ(sock.PostFile(request, file), 1) << request.resultText;
  EXPECT_EQ(request.resultCode, 0);
  EXPECT_EQ(sock.GetErrorCode(), 0);

  const auto all = web_->Requests();
  const CFakeWeb::Request r = all.back();
  EXPECT_EQ(r.requestLine, "POST /up.php HTTP/1.0");
  const CWebPostBody form = sock.BuildPostBody(request, static_cast<int64_t>(content.size()));
  // Cuts the head after its first blank line, 4 characters being the length of CR LF CR LF. The
  // form start has a blank line of its own, but that comes later and stays in the body.
  const std::string bodyHead = form.head.substr(form.head.find("\r\n\r\n") + 4);
  EXPECT_EQ(r.body, bodyHead + content + form.tail);
  EXPECT_EQ(r.Header("Content-Length"), std::to_string(r.body.size()));
  EXPECT_THAT(r.Header("Content-Type"), HasSubstr("multipart/form-data; boundary="));
  // An Expect line would make the client wait for an interim answer before sending the body, so
  // the request must not have one.
  EXPECT_EQ(r.Header("Expect"), "");
  // The reply stays whole (status line, headers, body) and is saved as it came.
  EXPECT_THAT(sock.lastReply, ::testing::StartsWith("HTTP/1.0 200 OK\r\n"));
  EXPECT_THAT(sock.lastReply, HasSubstr("<!-- PUBDONE -->"));
  EXPECT_EQ(ReadFile(request.replyLogPath), sock.lastReply);
  // Progress: 0, each piece, then size + 1 of size + 1.
  ASSERT_GE(sock.calls.size(), 3u);
  // The total is the file size plus 1. After the last file byte the progress stands at 40000 of
  // 40001, and only the closing call makes it complete.
  EXPECT_EQ(sock.calls.front(), std::make_pair(int64_t{0}, int64_t{40001}));
  EXPECT_EQ(sock.calls.back(), std::make_pair(int64_t{40001}, int64_t{40001}));
  EXPECT_EQ(sock.calls[sock.calls.size() - 2], std::make_pair(int64_t{40000}, int64_t{40001}));

  SCOPED_TRACE("the server's verdict comes back through the reply parser");
  // The object can be used again because the first upload succeeded. The wrong password gives -500
  // here, as this class's parser knows only the success marker.
  CUploadRequest wrong{"127.0.0.1", "/up.php", "ABCDEF123456", 0, "altra", "", "", 0};
  EXPECT_EQ(sock.PostFile(wrong, file), 0);
  EXPECT_EQ(wrong.resultCode, -500);
  EXPECT_THAT(sock.lastReply, HasSubstr("l<!-- BADPASS -->"));
}

TEST_F(WebSockTest, WebPostFailuresGiveTheirCodesAndTexts) {
  const std::string file = local_.Write("stream.bin", WebPattern(1000));
  // Builds a new request for each case, so a code or text from one failure cannot pass for the
  // result of the next.
  auto request = [] {
    return CUploadRequest{"127.0.0.1", "/up.php", "ABCDEF123456", 0, "segreta", "", "", 0};
  };
  {
    CWebRecordingSock sock;
    sock.SetPort(web_->Port());
    CUploadRequest r = request();
    EXPECT_EQ(sock.PostFile(r, local_ / "missing.bin"), 0);
    EXPECT_EQ(r.resultCode, kPostErrFileNotFound);
    EXPECT_EQ(r.resultText, "file non trovato");
  }
  // The three values stop the upload at successive progress calls. The code is the same each time,
  // but the third has its own text, so a caller should go by the code.
  for (int cancelAt : {1, 2, 3}) {
    SCOPED_TRACE(cancelAt);
    CWebRecordingSock sock;
    sock.SetPort(web_->Port());
    sock.cancelAfter = cancelAt;
    CUploadRequest r = request();
    EXPECT_EQ(sock.PostFile(r, file), 0);
    EXPECT_EQ(r.resultCode, kPostErrCancelled);
    EXPECT_EQ(r.resultText,
              cancelAt == 3 ? "user interrupted #3" : "operazione interrotta dall'utente");
  }
  {
    CWebRecordingSock sock;
    sock.SetPort(web_->Port());
    CUploadRequest r = request();
    r.replyLogPath = local_ / "no/such/folder/reply.log";
    EXPECT_EQ(sock.PostFile(r, file), 0);
    EXPECT_EQ(r.resultCode, kPostErrReplyLogCreate);
  }
  {
    SCOPED_TRACE("a reply past 1 MiB stops being read and is still parsed");
    CWebRecordingSock sock;
    sock.SetPort(web_->Port());
    CUploadRequest r = request();
    r.path = "/big-reply.php";
    // The upload fails with -500 because the marker is not in the part that was read. The upper
    // bound of 1.5 MiB leaves room for the last piece that passes the limit.
    EXPECT_EQ(sock.PostFile(r, file), 0);
    EXPECT_EQ(r.resultCode, -500);
    EXPECT_GT(sock.lastReply.size(), 1048576u);
    EXPECT_LT(sock.lastReply.size(), 1536u * 1024u);
  }
}

// A total of 0 or less gives -1 for unknown; otherwise the percentage is rounded down and held
// between 0 and 100. The last case would overflow if done were simply multiplied by 100 in 64
// bits, and it must give 99 because it is not finished.
TEST(WebHelpers, ProgressPercentAndHexString) {
  struct Case {
    int64_t done, total;
    int percent;
  };
  const Case cases[] = {
      {10, 0, -1},
      {10, -1, -1},
      {-5, 100, 0},
      {50, 100, 50},
      {150, 100, 100},
      {int64_t{30} << 30, int64_t{40} << 30, 75},  // 30 GiB of 40 GiB: no 32-bit overflow
      {INT64_MAX - 1, INT64_MAX, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(WebProgressPercent(c.done, c.total), c.percent);
  // The bytes 0x00 and 0x0f show that each byte takes two digits, leading zero included.
  const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(HexString(bytes, 4), "000fa0ff");
  EXPECT_EQ(HexString(bytes, 0), "");
}

// Checks the test key pair that other tests sign with: an RSA key whose signatures are 128 bytes,
// or 256 hex digits.
TEST(WebTestKeys, SignatureOfADigestVerifiesWithThePublicKey) {
  const std::string der = test::TestPublicKeyDer();
  ASSERT_EQ(der.size(), 162u);
  CryptoPP::RSA::PublicKey key;
  CryptoPP::StringSource source(der, true);
  key.BERDecode(source);
  CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA1>::Verifier verifier(key);
  unsigned char digest[20];
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<unsigned char>(i * 13);
  const std::string hex = test::SignWithTestKeyHex(digest, sizeof digest);
  ASSERT_EQ(hex.size(), 256u);
  std::string signature = test::SignWithTestKey(digest, sizeof digest);
  ASSERT_EQ(signature.size(), 128u);
  // VerifyMessage hashes what it is given, so the signature covers the SHA-1 of these 20 bytes and
  // not the 20 bytes as a finished digest. Signing code that skips this second hash would not
  // verify.
  EXPECT_TRUE(verifier.VerifyMessage(digest, sizeof digest,
                                     reinterpret_cast<const CryptoPP::byte*>(signature.data()),
                                     signature.size()));
  const std::string ref =
      test::SignedReferenceText("NorbaDB", "/db/rank.bin", "20261215093000", "abc", "1.2.6.0");
  // The FileHash is the SHA-1 of the content "abc" passed above. The lines and their order are
  // fixed here, CR LF included.
  EXPECT_THAT(ref, HasSubstr("[NorbaDB]\r\nFilepath=/db/rank.bin\r\nLastUpdate=20261215093000\r\n"
                             "FileHash=a9993e364706816aba3e25717850c26c9cd0d89d\r\nSignature="));
  EXPECT_THAT(ref, ::testing::EndsWith("\r\nFileVersion=1.2.6.0\r\n"));
  // Flipping one bit must break the signature; otherwise the successful check above would prove
  // nothing.
  digest[0] ^= 1;
  EXPECT_FALSE(verifier.VerifyMessage(digest, sizeof digest,
                                      reinterpret_cast<const CryptoPP::byte*>(signature.data()),
                                      signature.size()));
}

}  // namespace
}  // namespace qorn
