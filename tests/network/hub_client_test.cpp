// The hub client against the stand-in hub: the handshake with every result, the enciphered
// traffic both ways, files both ways with every transfer fault, "TIME" and the clock offset,
// the key derivation's known answers, and secrets kept out of logs and dumps.
#include "network/hub_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"
#include "support/fake_hub.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Long enough for a busy machine where nothing should time out; short where a fault must.
constexpr int kHubTestTimeoutMs = 5000;
constexpr int kHubShortTimeoutMs = 1000;

// Each byte takes two digits, and the extra character holds the closing zero that lets the buffer
// be returned as a C string.
std::string HubToHex(const unsigned char* data, int len) {
  std::vector<char> out(2 * static_cast<size_t>(len) + 1);
  BytesToHex(data, len, out.data());
  return out.data();
}

// A client with a short time-out, connected and ready for the handshake.
class HubClientTest : public ::testing::Test {
 protected:
  // The default time-out is shared by all connections, so it is set again before each test, as
  // some tests shorten it.
  void SetUp() override { SockSetDefaultTimeoutMs(kHubTestTimeoutMs); }
  void TearDown() override { ResetNetworkState(); }

  bool StartHub(const std::string& script = "{}", const std::vector<std::string>& faults = {}) {
    // A failed start is reported with the hub's own error text, and the result lets the caller
    // stop with ASSERT_TRUE, which cannot be used in a helper that returns a value.
    const bool ok = hub_.Start(dir_.path(), script, faults);
    EXPECT_TRUE(ok) << hub_.Error();
    return ok;
  }
  // Connects and authenticates with the given secret; the handshake's result.
  int Authenticate(CHubClient& client, const char* secret = test::CFakeHub::kDefaultSecret) {
    EXPECT_EQ(client.Connect("127.0.0.1", hub_.Port()), 1) << client.errorText;
    CHubSettings settings;
    settings.SetSharedSecret(secret);
    // The client gets the 32-byte salted hash, not the secret itself. On a failure reason_
    // receives the text that goes with the code; after a success it is empty.
    return client.Handshake(settings.secretHash, 32, reason_);
  }
  // A failed read and an empty line both come back as "". Pass result to tell them apart: it is
  // negative for a failure.
  std::string ReadLine(CHubClient& client, int* result = nullptr) {
    char line[512];
    const int r = SockReadLine(client, line, sizeof(line), -1);
    if (result) *result = r;
    return r >= 0 ? line : "";
  }

  // Declared before the hub, so it is destroyed after it and the folder outlives the hub that was
  // started in it.
  test::TempFolder dir_;
  test::CFakeHub hub_;
  char reason_[kHubErrorTextSize] = {};
};

TEST_F(HubClientTest, HandshakeAuthenticatesSynchronisesTheClockOnceAndEnciphersBothWays) {
  const int64_t hubTime = 133500000000000000LL;
  ASSERT_TRUE(StartHub(R"({"time": 133500000000000000, "list": ["1|MEET|0", "2|ALTRA|-1"]})"));
  CHubClient client(1);
  client.SetClientName("Programma Gare");
  ASSERT_EQ(Authenticate(client), kHubAuthOk) << reason_;
  EXPECT_STREQ(reason_, "");
  EXPECT_TRUE(client.cipherOn);
  const CHubClockSync& clock = client.ClockSync();
  EXPECT_EQ(clock.done, 1);
  // The factor 10 turns microseconds into the 100 ns units of a file time.
  EXPECT_GE(clock.maxError, 10 * kHubDefaultMaxNetworkGapUs);
  // The answer is taken to lie in the middle of the uncertainty, so half of maxError is taken off.
  // With a maxError of 1000 the hub time 133500000000000000 would give 133499999999999500, and the
  // skew is that value less the local time t0.
  EXPECT_EQ(clock.serverTime, hubTime - clock.maxError / 2);
  EXPECT_EQ(clock.skew, clock.serverTime - clock.t0);

  // Enciphered both ways: the hub understood the command and the client its answer.
  ASSERT_GT(SockSendLine(client, "LISTMAN"), 0);
  EXPECT_EQ(ReadLine(client), "200 OK");
  EXPECT_EQ(ReadLine(client), "1|MEET|0");
  EXPECT_EQ(ReadLine(client), "2|ALTRA|-1");
  // A line with a lone dot ends the list.
  EXPECT_EQ(ReadLine(client), ".");
  // Close sends the CLOSE line and CloseSocket adds no second one; the count of two at the end of
  // the test relies on this.
  EXPECT_EQ(client.Close(), 1);
  client.CloseSocket();

  // A second connection of the same object does not ask the time again.
  ASSERT_EQ(Authenticate(client), kHubAuthOk) << reason_;
  EXPECT_EQ(client.Close(), 1);
  client.Disconnect();
  EXPECT_EQ(client.bytesSent, 0u);

  // The hub is stopped first, so that its record of the client's lines is final when it is read.
  hub_.Stop();
  const std::vector<std::string> sent = hub_.ClientLines();
  ASSERT_FALSE(sent.empty());
  // The number after the slash is the constructor's argument, 1 here and 7 in the next test. The
  // name comes from SetClientName, or is "Unnamed" when none was set.
  EXPECT_EQ(sent[0], "QORN 1.8/1 HELO Programma Gare");
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "TIME"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "CLOSE"), 2);
  EXPECT_THAT(sent, Contains("LISTMAN"));
}

TEST_F(HubClientTest, WithoutANetworkGapNoTimeIsAsked) {
  ASSERT_TRUE(StartHub());
  CHubClient client(7);
  // A gap of 0 turns the clock synchronisation of the handshake off. Other tests use this to keep
  // TIME out of their exchange.
  client.SetMaxNetworkGap(0);
  ASSERT_EQ(Authenticate(client), kHubAuthOk) << reason_;
  EXPECT_EQ(client.ClockSync().done, 0);
  EXPECT_EQ(client.ClockSync().skew, 0);
  client.CloseSocket();
  hub_.Stop();
  EXPECT_THAT(hub_.ClientLines(), Not(Contains("TIME")));
  EXPECT_EQ(hub_.ClientLines()[0], "QORN 1.8/7 HELO Unnamed");
}

TEST_F(HubClientTest, EveryHandshakeFaultHasItsCodeAndReasonAndNeverHangs) {
  // The stall cases end only when the time-out expires, so the short one keeps the loop quick.
  SockSetDefaultTimeoutMs(kHubShortTimeoutMs);
  struct Case {
    std::vector<std::string> faults;
    // Null stands for the hub's own secret, so that only the case with another secret has to name
    // one.
    const char* secret;
    int code;
    // Only the start of the reason is compared, so the entry that ends in "codice: -" accepts any
    // negative code.
    const char* reason;
  };
  // Shared by the cases where expected bytes do not arrive. The text is the same for each step, so
  // the code alone tells which step failed.
  const char* kRecv = "errore ricezione dati durante autenticazione sul server";
  const Case cases[] = {
      {{"unsup_proto"},
       nullptr,
       kHubUnsupported,
       "protocollo non supportato (probabile disallineamento fra le versioni di QORN e Zimpo)"},
      {{"garbage_greeting"},
       nullptr,
       kHubUnsupported,
       "errore di protocollo durante autenticazione sul server"},
      {{"short_challenge"}, nullptr, kHubBadChallenge, kRecv},
      {{"auth_fail"},
       nullptr,
       kHubAuthFailed,
       "autenticazione fallita (shared secret non corrisponde)"},
      {{},
       "un altro segreto",
       kHubAuthFailed,
       "autenticazione fallita (shared secret non corrisponde)"},
      {{"auth_ok_blank"},
       nullptr,
       kHubUnknownAuthAnswer,
       "autenticazione fallita, motivo sconosciuto"},
      {{"stall@greeting"}, nullptr, kHubNoGreetingAnswer, kRecv},
      {{"close_mid_line@greeting"}, nullptr, kHubNoGreetingAnswer, kRecv},
      {{"stall@response"}, nullptr, kHubNoAuthAnswer, kRecv},
      // The first enciphered reply is malformed or missing: the authentication failed.
      {{"garbage_after_auth_ok"}, nullptr, kHubClockSyncFailed, "syncclock fallito, codice: -"},
      {{"stall@TIME"}, nullptr, kHubClockSyncFailed, "syncclock fallito, codice: -1"},
      {{"no_code@TIME"}, nullptr, kHubClockSyncFailed, "syncclock fallito, codice: -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults.empty() ? std::string("wrong secret") : c.faults[0]);
    // Each case gets a freshly started hub and a new client, so a broken handshake leaves nothing
    // behind for the next one.
    ASSERT_TRUE(StartHub("{}", c.faults));
    CHubClient client(1);
    EXPECT_EQ(Authenticate(client, c.secret ? c.secret : test::CFakeHub::kDefaultSecret), c.code);
    EXPECT_THAT(reason_, StartsWith(c.reason));
    client.CloseSocket();
    hub_.Stop();
  }
}

TEST_F(HubClientTest, TimeRepliesAreRangeChecked) {
  struct Case {
    const char* reply;
    int code;
    int64_t time;
  };
  // The time is the text between the first and the second semicolon, and what follows is ignored.
  // -2 means the reply is not a 200, -3 that the two semicolons are not there, and -4 that the
  // field is not wholly a 64-bit number: "12ab" is refused, not read as 12.
  const Case cases[] = {
      {"200 OK;133500000000000123;", 1, 133500000000000123LL},
      {"200 OK;-5;x", 1, -5},
      {"200 OK;12ab;", -4, 0},
      {"200 OK;;", -4, 0},
      {"200 OK;99999999999999999999;", -4, 0},  // beyond 64 bits
      {"200 OK no semicolons", -3, 0},
      {"200 OK;1234", -3, 0},
      {"500 no", -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ASSERT_TRUE(StartHub(std::string(R"({"time_reply": ")") + c.reply + "\"}"));
    CHubClient client(1);
    // Without this the handshake itself would ask for the time, meet the scripted reply and fail
    // before RequestServerTime is reached.
    client.SetMaxNetworkGap(0);
    ASSERT_EQ(Authenticate(client), kHubAuthOk) << reason_;
    int64_t t = 0;
    EXPECT_EQ(client.RequestServerTime(&t), c.code);
    // The time means something only after a success, so failures are checked by code alone.
    if (c.code == 1) {
      EXPECT_EQ(t, c.time);
    }
    client.CloseSocket();
    hub_.Stop();
  }
}

TEST_F(HubClientTest, ClockThatRunsBackwardsIsRefused) {
  ASSERT_TRUE(StartHub());
  CHubClient client(1);
  client.SetMaxNetworkGap(0);
  ASSERT_EQ(Authenticate(client), kHubAuthOk);
  int64_t now = 1000000000;
  // The gap was 0 so that the handshake left the clock alone. Now it is above 0, so that SyncClock
  // does its work with the clock set below.
  client.SetMaxNetworkGap(1);
  // Each reading is 100 less than the one before: the first gives 999999900 and the second
  // 999999800, a span of -100, which no real exchange can have.
  client.SetClock([&now] { return now -= 100; });
  EXPECT_EQ(client.SyncClock(), kHubMonotonicViolation);
  // A refused measurement must not count as a synchronisation.
  EXPECT_EQ(client.ClockSync().done, 0);
}

// Sends one command of the upload or download kind and returns the reply line.
std::string HubCommand(CHubClient& client, const char* word) {
  EXPECT_GT(SockSendLine(client, word), 0);
  SockSendLine(client, "MEET");
  SockSendLine(client, "pw");
  // The upload takes one more line than the download before the hub answers, so the reply must not
  // be read earlier.
  if (std::strcmp(word, "UPLOADMAN") == 0) SockSendLine(client, "-1");
  char line[512];
  return SockReadLine(client, line, sizeof(line), -1) >= 0 ? line : "";
}

TEST_F(HubClientTest, FilesTravelBothWaysEnciphered) {
  ASSERT_TRUE(StartHub());
  std::string content;
  // The step of 7 runs through all 256 byte values, zero and line ends included, and k / 256
  // shifts each run by one: k = 0 gives 0, k = 256 gives 1793, which is 1 as a byte. A lost or
  // repeated run of 256 bytes would therefore show.
  for (int k = 0; k < 5000; ++k) content.push_back(static_cast<char>(k * 7 + k / 256));
  const std::string sentPath = dir_.Write("meeting.man", content);
  CHubClient client(1);
  ASSERT_EQ(Authenticate(client), kHubAuthOk);
  ASSERT_EQ(HubCommand(client, "UPLOADMAN"), "200 OK");
  CFileTransferRecord sent;
  ASSERT_EQ(SockSendFile(client, sentPath.c_str(), &sent), 1);
  EXPECT_EQ(sent.length, content.size());
  // The hub answers twice: once to accept the command, before any file data, and once after the
  // file. Leaving this line unread would make the next command take it for its own reply.
  EXPECT_EQ(ReadLine(client), "200 OK");

  // The script names no file to download, so the hub gives back the one just uploaded.
  ASSERT_EQ(HubCommand(client, "DOWNLOADMAN"), "200 OK");
  const std::string back = dir_ / "back.man";
  CFileTransferRecord got;
  ASSERT_EQ(SockReceiveFile(client, back.c_str(), &got), 1);
  EXPECT_EQ(ReadLine(client), "200 OK");
  EXPECT_EQ(test::TempFolder::Read(back), content);
  // Both digests of the received file, 20 bytes each, must equal the one recorded when it was
  // sent, which ties the two transfers together.
  EXPECT_EQ(std::memcmp(got.digest, sent.digest, 20), 0);
  EXPECT_EQ(std::memcmp(got.peerDigest, sent.digest, 20), 0);
  client.CloseSocket();
  hub_.Stop();
  // The hub notes a received file among the client's lines, with its name, its length and its
  // verdict.
  EXPECT_THAT(hub_.ClientLines(), Contains("[file upload.man 5000 ok]"));
  EXPECT_EQ(test::TempFolder::Read(hub_.ReceivedFile("upload.man")), content);
}

TEST_F(HubClientTest, EveryDownloadFaultFailsAtOnceWithItsCode) {
  SockSetDefaultTimeoutMs(kHubShortTimeoutMs);
  struct Case {
    const char* fault;
    int code;
    bool fileKept;
  };
  // Faults inside the blocks share one code. A wrong digest after complete blocks has its own, and
  // a connection cut at the reply line fails at the file name. No case may leave a partial file at
  // the target.
  const Case cases[] = {
      {"bad_crc@DOWNLOADMAN", kSockFileIncomplete, false},
      {"wrong_marker@DOWNLOADMAN", kSockFileIncomplete, false},
      {"oversize_block@DOWNLOADMAN", kSockFileIncomplete, false},
      {"close_mid_block@DOWNLOADMAN", kSockFileIncomplete, false},
      {"digest_mismatch@DOWNLOADMAN", kSockFileHashMismatch, false},
      {"close_mid_line@DOWNLOADMAN", kSockFileNoName, false},
  };
  const std::string source = dir_.Write("source.man", std::string(3000, 'x'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(StartHub(R"({"download": ")" + source + "\"}", {c.fault}));
    CHubClient client(1);
    client.SetMaxNetworkGap(0);
    ASSERT_EQ(Authenticate(client), kHubAuthOk);
    const std::string target = dir_ / "target.man";
    // The fault on the reply line itself cuts the reply; the others come after it.
    if (std::string(c.fault).rfind("close_mid_line", 0) != 0) {
      ASSERT_EQ(HubCommand(client, "DOWNLOADMAN"), "200 OK");
    } else {
      EXPECT_EQ(HubCommand(client, "DOWNLOADMAN"), "");
    }
    // The transfer record is optional; null is passed when the caller does not want it.
    EXPECT_EQ(SockReceiveFile(client, target.c_str(), nullptr), c.code);
    EXPECT_EQ(FileExists(target.c_str()), c.fileKept);
    // The checks above do not stop the loop, so a file left by one case is removed before it can
    // spoil the next.
    std::remove(target.c_str());
    client.CloseSocket();
    hub_.Stop();
  }
}

TEST_F(HubClientTest, ListFaultsEndInATimeOutOrAMissingCode) {
  SockSetDefaultTimeoutMs(kHubShortTimeoutMs);
  // Two faults act on one list: the reply line comes without its code, and the dot that should end
  // the list is never sent.
  ASSERT_TRUE(StartHub(R"({"list": ["1|MEET|0"]})", {"missing_dot", "no_code@LISTMAN"}));
  CHubClient client(1);
  ASSERT_EQ(Authenticate(client), kHubAuthOk);
  ASSERT_GT(SockSendLine(client, "LISTMAN"), 0);
  const std::string reply = ReadLine(client);
  // A line that does not begin with a code gives -1, yet the list after it can still be read.
  EXPECT_EQ(ParseReplyCode(reply.c_str()), -1) << reply;
  EXPECT_EQ(ReadLine(client), "1|MEET|0");
  // After the only entry the client waits for the dot. The returned text would be "" for an empty
  // line too, so the result is what proves the time-out.
  int result = 0;
  ReadLine(client, &result);
  EXPECT_EQ(result, kSockTimedOut);
}

TEST_F(HubClientTest, ScriptedSessionAnswersEachRequestInOrder) {
  // Each key is a request: a string is answered with one line, an array with one line per element,
  // and "stall" holds the answer back.
  ASSERT_TRUE(StartHub(R"({"matches": {"M/SG/1/0": "G^S3-1^u5^Y0",
                                        "M/SG/2/0": ["tie", "sub1"],
                                        "M/SG/3/0": {"stall": true}}})"));
  CHubClient client(1);
  ASSERT_EQ(Authenticate(client), kHubAuthOk);
  ASSERT_GT(SockSendLine(client, "UPDATESESSION"), 0);
  EXPECT_EQ(ReadLine(client), "200 OK");
  // The answers carry no request name, so they are matched by position. The three requests give
  // one line for match 1, an empty line for the unknown match 9 and two lines for match 2, then
  // the dot.
  for (const char* line :
       {"STARTREQBLOCK", "REQ: M/SG/1/0", "REQ: M/SG/9/0", "REQ: M/SG/2/0", "ENDREQBLOCK"}) {
    SockSendLine(client, line);
  }
  EXPECT_EQ(ReadLine(client), "200 OK");
  EXPECT_EQ(ReadLine(client), "G^S3-1^u5^Y0");
  EXPECT_EQ(ReadLine(client), "");  // a match the hub does not know
  EXPECT_EQ(ReadLine(client), "tie");
  EXPECT_EQ(ReadLine(client), "sub1");
  EXPECT_EQ(ReadLine(client), ".");
  // The whole block goes out in one call with its own line ends. The hub splits it into lines
  // again and answers once, after the end of the block.
  SockSendLine(client, "STARTBLOCK\nMATCH:  1; M/SG/000001; x;\nENDBLOCK\n");
  EXPECT_EQ(ReadLine(client), "200 OK");
  SockSendLine(client, "PUBLISH: M:SG=1\n");
  EXPECT_EQ(ReadLine(client), "200 OK");
  // A stalled answer ends in the time-out code, not in an empty line.
  for (const char* line : {"STARTREQBLOCK", "REQ: M/SG/3/0", "ENDREQBLOCK"}) {
    SockSendLine(client, line);
  }
  EXPECT_EQ(ReadLine(client), "200 OK");
  // Shortened on this connection only, just before the one read that must time out; the reads
  // before it keep the long limit.
  client.recvTimeoutMs = kHubShortTimeoutMs;
  int result = 0;
  ReadLine(client, &result);
  EXPECT_EQ(result, kSockTimedOut);
  client.CloseSocket();
  hub_.Stop();
  EXPECT_THAT(hub_.ClientLines(), Contains("MATCH:  1; M/SG/000001; x;"));
  EXPECT_THAT(hub_.ClientLines(), Contains("PUBLISH: M:SG=1"));
}

TEST_F(HubClientTest, MergeErrorReportFollowsAn801) {
  const std::string report = dir_.Write("report.txt", "errore di fusione\r\n");
  // The hub accepts the command with 200 as usual, answers 801 once the file has arrived, and then
  // sends the report as a file.
  ASSERT_TRUE(
      StartHub(R"({"after_file": {"SYNCMAN": "801 errori"}, "error_report": ")" + report + "\"}"));
  CHubClient client(1);
  ASSERT_EQ(Authenticate(client), kHubAuthOk);
  SockSendLine(client, "SYNCMAN");
  SockSendLine(client, "M");
  SockSendLine(client, "pw");
  EXPECT_EQ(ReadLine(client), "200 OK");
  ASSERT_EQ(SockSendFile(client, dir_.Write("m.man", "meeting").c_str(), nullptr), 1);
  EXPECT_EQ(ReadLine(client), "801 errori");
  const std::string got = dir_ / "merge_error.log";
  // The report uses the ordinary file transfer, so it can be received only after the 801 line has
  // been read.
  ASSERT_EQ(SockReceiveFile(client, got.c_str(), nullptr), 1);
  EXPECT_EQ(test::TempFolder::Read(got), "errore di fusione\r\n");
}

TEST(HubKeysTest, KnownAnswers) {
  // Computed independently (Python hashlib and hmac) with the build's default salt "Qz4rN8vK".
  ASSERT_STREQ(HubHandshakeSalt(), "Qz4rN8vK");
  unsigned char hash[32];
  // Each result feeds the next: the secret gives the hash, the hash and the challenge give the
  // response, and all three give the session key that starts the ciphers. When several checks
  // fail, look at the first one.
  ASSERT_EQ(SaltedSecretHash("segreto", hash, 32), 1);
  EXPECT_EQ(HubToHex(hash, 32), "04d7e5c3b213e5b4e86407c606b718adde51783c6bb4634bde3e74523b54cc10");
  char keyed[65];
  KeyedDigestHex(keyed, sizeof(keyed), hash, 32);
  EXPECT_STREQ(keyed, "9395f2d2aeb2e2452550137ec577789be368adefc51a37afb500a7c48e75284e");
  // The fingerprint is the first 8 digits of the keyed digest above, so it can be shown without
  // giving away the hash.
  EXPECT_EQ(SecretFingerprint(hash, 32), "9395f2d2");

  unsigned char challenge[32];
  // A fixed challenge of the bytes 0 to 31 makes the response, and all that is derived from it,
  // repeatable.
  for (int k = 0; k < 32; ++k) challenge[k] = static_cast<unsigned char>(k);
  unsigned char response[32];
  ASSERT_EQ(HmacSha256Checked(hash, 32, challenge, 32, response, 32), 1);
  EXPECT_EQ(HubToHex(response, 32),
            "f9a5e74a605343be3bb918dd0bd27639553714f75d1eb665062c613f29aaa899");
  unsigned char session[32];
  unsigned char check[32];
  DeriveSessionKey(hash, 32, challenge, 32, response, 32, session, check);
  EXPECT_EQ(HubToHex(session, 32),
            "be5ec5238e33aa2e5d62916931e9035f84ffac23e5a62cb381f1d1ca5639bc06");
  EXPECT_EQ(HubToHex(check, 32),
            "863eebcae26c238be10ee360f9ed0cfc227f369f209b9175a9578e2732a2450f");

  // The client sends with the "two" key and receives with the "one" key; the server the reverse.
  CQORNProtocol client;
  CQORNProtocol server;
  ASSERT_EQ(SockStartCipher(client, session, 32, false), 1);
  ASSERT_EQ(SockStartCipher(server, session, 32, true), 1);
  // The result 2 says that the cipher was already running. Starting a keystream again in the
  // middle of a connection would put it out of step with the other side.
  EXPECT_EQ(SockStartCipher(client, session, 32, false), 2);
  unsigned char two[8];
  unsigned char one[8];
  for (int k = 0; k < 8; ++k) {
    // Each call moves its keystream on by one byte, so both sides must draw the same number of
    // bytes. What one side sends with must equal what the other receives with, at every step.
    two[k] = Rc4NextByte(&client.sendCipher);
    one[k] = Rc4NextByte(&client.recvCipher);
    EXPECT_EQ(Rc4NextByte(&server.recvCipher), two[k]);
    EXPECT_EQ(Rc4NextByte(&server.sendCipher), one[k]);
  }
  EXPECT_EQ(HubToHex(two, 8), "fa228e5e51ed4ef4");
  EXPECT_EQ(HubToHex(one, 8), "62cc243408f80235");

  // RFC 4231, test case 1.
  const std::vector<unsigned char> key(20, 0x0b);
  unsigned char mac[32];
  ASSERT_EQ(HmacSha256Checked(key.data(), 20, "Hi There", 8, mac, 32), 1);
  EXPECT_EQ(HubToHex(mac, 32), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
}

TEST(HubKeysTest, ArgumentChecks) {
  unsigned char out[40];
  // The fill pattern shows whether a refused call wrote anything: with room for only 31 bytes the
  // hash is refused and the first byte stays 0xAA.
  std::memset(out, 0xAA, sizeof(out));
  EXPECT_EQ(SaltedSecretHash("x", out, 31), 0);
  EXPECT_EQ(out[0], 0xAA);
  // One byte longer than the longest key allowed, so that the case with 65 reads inside the
  // buffer.
  const std::vector<unsigned char> key(65, 1);
  struct Case {
    int keyLen;
    int outLen;
    int result;
  };
  // Keys of 16 to 64 bytes are accepted and others give -2. 64 bytes is the block size of SHA-256,
  // beyond which HMAC would have to hash the key first. An output length of 0 gives 0, and one too
  // short for the 32-byte result gives -1.
  for (const Case& c : {Case{16, 32, 1}, Case{64, 32, 1}, Case{15, 32, -2}, Case{65, 32, -2},
                        Case{32, 0, 0}, Case{32, 20, -1}}) {
    EXPECT_EQ(HmacSha256Checked(key.data(), c.keyLen, "m", 1, out, c.outLen), c.result)
        << c.keyLen << "/" << c.outLen;
  }
  // The longest good name has 26 letters and 6 digits, 32 characters in all; the bad list repeats
  // it with one more. Letters, digits and the underscore are allowed, so a hyphen, a space and an
  // accented letter are refused, as is an empty name.
  for (const char* good : {"a", "Gara_01", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}) {
    EXPECT_TRUE(IsValidIdentifier(good)) << good;
  }
  for (const char* bad : {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "gara-1", "gara 1", "è"}) {
    EXPECT_FALSE(IsValidIdentifier(bad)) << bad;
  }
  // A time of 0 counts as no time and gets a placeholder text; a real time gives a text of 19
  // characters.
  EXPECT_EQ(FileTimeToLocalText(0), "n.d.");
  EXPECT_EQ(FileTimeToLocalText(GetUtcFileTime()).size(), 19u);

  CHubSettings settings;
  EXPECT_FALSE(settings.HasSecret());
  EXPECT_STREQ(settings.host, "127.0.0.1");
  EXPECT_EQ(settings.port, 12000);
  settings.SetSharedSecret("s");
  EXPECT_TRUE(settings.HasSecret());
  // An empty secret takes the earlier one back; it is not hashed like any other text, or HasSecret
  // would stay true.
  settings.SetSharedSecret("");
  EXPECT_FALSE(settings.HasSecret());
  // The longest host is 255 characters. A longer one is refused outright, not cut, since a cut
  // name could point to another machine.
  EXPECT_FALSE(settings.SetHost(std::string(256, 'h').c_str()));
  EXPECT_TRUE(settings.SetHost(std::string(255, 'h').c_str()));
}

TEST_F(HubClientTest, SecretsStayOutOfTheLogAndTheDumpsAreOffByDefault) {
  ASSERT_TRUE(StartHub());
  const std::string logPath = dir_ / "cosync.log";
  CHubClient client(1);
  auto* logger = new CLogger;
  logger->SetMode(CLogger::kModeFile);
  logger->SetLevel(20);
  ASSERT_EQ(logger->Open(logPath.c_str(), false), 1);
  client.SetLogger(logger, true);
  CHubSettings settings;
  settings.SetSharedSecret(test::CFakeHub::kDefaultSecret);
  char hashHex[65];
  BytesToHex(settings.secretHash, 32, hashHex);
  // The log is searched for three forms of the secret: the text itself, the hex of its hash and
  // the keyed digest of that hash.
  char keyedHex[65];
  KeyedDigestHex(keyedHex, sizeof(keyedHex), settings.secretHash, 32);

  // The dumps go to standard output, so the capture must begin before the handshake.
  testing::internal::CaptureStdout();
  ASSERT_EQ(Authenticate(client), kHubAuthOk);
  const std::string quiet = testing::internal::GetCapturedStdout();
  EXPECT_EQ(quiet.find("Shared secret hash"), std::string::npos);
  client.CloseSocket();

  // The switch belongs to no single client, so it takes effect for the handshake of the second one
  // without being passed to it.
  SetHubHandshakeDumps(true);
  CHubClient second(1);
  testing::internal::CaptureStdout();
  ASSERT_EQ(Authenticate(second), kHubAuthOk);
  const std::string dumped = testing::internal::GetCapturedStdout();
  EXPECT_THAT(dumped, HasSubstr("Shared secret hash"));
  EXPECT_THAT(dumped, HasSubstr("Encrypted session key check"));
  // The dump shows the keyed digest of the hash, never the hash.
  EXPECT_THAT(dumped, HasSubstr(" 93") /* any byte */);
  std::string flatHash;
  // The hash is written as the dump writes bytes, a space and two digits each; searched without
  // the spaces, it would never be found even if it were there.
  for (int k = 0; k < 32; ++k) flatHash += StringFormat(" %.2s", hashHex + 2 * k);
  EXPECT_EQ(dumped.find(flatHash), std::string::npos);

  // The logger is taken off the client before the file is read, so that the log is complete.
  client.SetLogger(nullptr, false);
  const std::string log = test::TempFolder::Read(logPath);
  // An empty log would pass all the searches below, so first it must be shown to hold the lines of
  // the handshake.
  EXPECT_THAT(log, HasSubstr("clocksync result"));
  for (const std::string& secret :
       {std::string(test::CFakeHub::kDefaultSecret), std::string(hashHex), std::string(keyedHex)}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace qorn
