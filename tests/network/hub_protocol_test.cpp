// The hub transport over a loopback connection whose far end the test drives byte by byte:
// lines (split, joined, too long, empty, timed out), framed blocks and their faults, file
// transfers with the length and digest checks, the cipher on the wire, and connection failures.
#include "network/hub_protocol.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/crc32.h"
#include "support/temp_env.h"
#include "support/wait.h"

namespace qorn {
namespace {

constexpr int kSockTestTimeoutMs = 300;

// A connected pair on 127.0.0.1: the client made by SockConnect, the server accepted.
class SockPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SockSetDefaultTimeoutMs(kSockTestTimeoutMs);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t len = sizeof(addr);
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    ASSERT_EQ(SockConnect("127.0.0.1", ntohs(addr.sin_port), client_), 1) << client_.errorText;
    server_.sock = accept(listener, nullptr, nullptr);
    close(listener);
    ASSERT_GE(server_.sock, 0);
    SockResetBuffers(server_);
    client_.recvTimeoutMs = kSockTestTimeoutMs;
    server_.recvTimeoutMs = kSockTestTimeoutMs;
  }
  void TearDown() override {
    SockClose(client_);
    SockClose(server_);
    ResetNetworkState();
  }
  // Raw bytes from the far end, not enciphered.
  void Raw(const std::string& bytes) {
    ASSERT_EQ(send(server_.sock, bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
  }
  static std::string Frame(const std::string& payload, uint32_t crcDelta = 0,
                           const char* marker = "SP") {
    unsigned char head[10];
    head[0] = static_cast<unsigned char>(marker[0]);
    head[1] = static_cast<unsigned char>(marker[1]);
    PutU32BE(static_cast<uint32_t>(payload.size()), head + 2);
    PutU32BE(Crc32(payload.data(), static_cast<int>(payload.size())) ^ crcDelta, head + 6);
    return std::string(reinterpret_cast<char*>(head), 10) + payload;
  }
  static std::string Le64(uint64_t v) {
    std::string s;
    for (int k = 0; k < 8; ++k) s.push_back(static_cast<char>(v >> (8 * k)));
    return s;
  }
  // Drops whatever the far end sent that is still unread.
  void Drain() {
    client_.recvFill = 0;
    client_.recvScanned = 0;
    char sink[4096];
    while (SockReceiveMs(client_, sink, sizeof(sink), 30) > 0) {
    }
  }
  std::string Line(int size = 256, int* result = nullptr) {
    std::vector<char> line(static_cast<size_t>(size));
    const int r = SockReadLine(client_, line.data(), size, -1);
    if (result) *result = r;
    return r >= 0 ? line.data() : "<" + std::to_string(r) + ">";
  }

  CQORNProtocol client_;
  CQORNProtocol server_;
  test::TempFolder dir_;
};

TEST_F(SockPairTest, LinesAreSplitStrippedAndTimedOutDistinctly) {
  Raw("first\r\nsecond\n\nthird");
  EXPECT_EQ(Line(), "first");
  EXPECT_EQ(Line(), "second");
  int r = -99;
  EXPECT_EQ(Line(256, &r), "");
  EXPECT_EQ(r, 0);  // an empty line
  // "third" has no line end yet: the wait ends in the time-out code, not in an empty line.
  Line(256, &r);
  EXPECT_EQ(r, kSockTimedOut);
  Raw(" part\n");
  EXPECT_EQ(Line(), "third part");

  // lineSize - 1 characters without a line end: too long, and the bytes stay buffered.
  Raw("abcdefg");
  EXPECT_EQ(Line(8, &r), "<-2>");
  Raw("\n");
  EXPECT_EQ(Line(), "abcdefg");
  // A line cut to its first characters by the sender.
  ASSERT_EQ(SockSendLine(server_, "abcdef", 3), 4);
  EXPECT_EQ(Line(), "abc");
  // A NUL ends a line too.
  Raw(std::string("nul\0next\n", 9));
  EXPECT_EQ(Line(), "nul");
  EXPECT_EQ(Line(), "next");

  // The peer goes away.
  SockClose(server_);
  Line(256, &r);
  EXPECT_EQ(r, kSockPeerClosed);
  EXPECT_STREQ(client_.errorText, "peer has gracefully disconnected");
}

TEST_F(SockPairTest, ReceiveTimeOutArgumentsAndReplyHelpers) {
  char buffer[8];
  EXPECT_EQ(SockReceive(client_, buffer, 8, -5), kSockBadTimeout);
  client_.recvTimeoutMs = 0;
  EXPECT_EQ(SockReceive(client_, buffer, 8, -1), kSockBadTimeout);
  EXPECT_EQ(SockDefaultTimeout(), 90);

  struct Case {
    const char* line;
    int code;
    const char* text;
  };
  const Case cases[] = {{"200 OK", 200, "OK"}, {"801 errori di fusione", 801, "errori di fusione"},
                        {"500", 500, nullptr}, {"OK done", -1, "done"},
                        {"", -1, nullptr},     {"99999999999 big", -1, "big"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseReplyCode(c.line), c.code) << c.line;
    const char* text = ReplyText(c.line);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr) << c.line;
    } else {
      EXPECT_STREQ(text, c.text) << c.line;
    }
  }
}

TEST_F(SockPairTest, BlocksRoundTripAndEveryFaultHasItsCode) {
  ASSERT_EQ(SockSendBlock(server_, "hello", 5), 15);
  char buffer[64];
  int cap = sizeof(buffer);
  ASSERT_EQ(SockReceiveBlock(client_, buffer, &cap, -1), 1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(cap)), "hello");

  // An empty block.
  Raw(Frame(""));
  cap = sizeof(buffer);
  EXPECT_EQ(SockReceiveBlock(client_, buffer, &cap, -1), 1);
  EXPECT_EQ(cap, 0);

  // Larger than the capacity: the needed length is reported and the payload stays unread.
  Raw(Frame(std::string(100, 'z')));
  cap = 10;
  EXPECT_EQ(SockReceiveBlock(client_, buffer, &cap, -1), kSockBlockTooLarge);
  EXPECT_EQ(cap, 100);
  std::vector<char> big(100);
  int rest = 0;
  while (rest < 100) rest += SockReadBuffered(client_, big.data() + rest, 100 - rest, -1);
  EXPECT_EQ(big[99], 'z');

  Raw(Frame("payload", 1));
  cap = sizeof(buffer);
  EXPECT_EQ(SockReceiveBlock(client_, buffer, &cap, -1), kSockBadCrc);
  Raw(Frame("payload", 0, "XP"));
  cap = sizeof(buffer);
  EXPECT_EQ(SockReceiveBlock(client_, buffer, &cap, -1), kSockBadMarker);
  Drain();

  // A header cut short: the time-out code, within the time-out.
  Raw(Frame("payload").substr(0, 6));
  cap = sizeof(buffer);
  EXPECT_EQ(SockReceiveBlock(client_, buffer, &cap, -1), kSockTimedOut);
}

TEST_F(SockPairTest, TheCipherCoversBlockHeadersOnTheWire) {
  unsigned char key[32] = {1, 2, 3};
  SockStartCipher(client_, key, 32, false);
  SockStartCipher(server_, key, 32, true);
  ASSERT_EQ(SockSendBlock(client_, "abc", 3), 13);
  ASSERT_EQ(SockSendLine(client_, "LINE"), 5);
  // Read the wire without deciphering, then decipher by hand.
  unsigned char wire[18];
  int have = 0;
  server_.cipherOn = 0;
  while (have < 18) have += SockReceive(server_, wire + have, 18 - have, -1);
  EXPECT_FALSE(wire[0] == 'S' && wire[1] == 'P');
  for (unsigned char& b : wire) b ^= Rc4NextByte(&server_.recvCipher);
  EXPECT_EQ(wire[0], 'S');
  EXPECT_EQ(wire[1], 'P');
  EXPECT_EQ(std::string(reinterpret_cast<char*>(wire) + 13, 5), "LINE\n");
  EXPECT_EQ(client_.bytesSent, 18u);
  EXPECT_EQ(server_.bytesReceived, 18u);
}

TEST_F(SockPairTest, LargeSendsGoWhole) {
  // More than the socket buffers hold: every byte must go, in order, while the peer reads.
  std::string data(8 << 20, '\0');
  for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>(k * 31 + (k >> 12));
  std::string got;
  std::thread reader([&] {
    std::vector<char> piece(65536);
    while (got.size() < data.size()) {
      const int r = SockReceive(server_, piece.data(), static_cast<int>(piece.size()), 5);
      if (r <= 0) break;
      got.append(piece.data(), static_cast<size_t>(r));
    }
  });
  EXPECT_EQ(SockSend(client_, data.data(), static_cast<int>(data.size())),
            static_cast<int>(data.size()));
  reader.join();
  EXPECT_TRUE(got == data);
  // A peer that reads nothing holds the sender no longer than the time-out: once the two sockets'
  // buffers (which the kernel may grow to several megabytes) are full, a send fails.
  int sent = 0;
  for (int k = 0;
       k < 16 && (sent = SockSend(client_, data.data(), static_cast<int>(data.size()))) > 0; ++k) {
  }
  EXPECT_LT(sent, 0);
  // A send on a closed connection is a failure, never a short success.
  SockClose(server_);
  int r = 1;
  EXPECT_TRUE(test::WaitUntil([&] { return (r = SockSend(client_, data.data(), 1 << 20)) <= 0; }));
  EXPECT_LT(r, 0);
}

TEST_F(SockPairTest, FilesTransferWithTheirLengthAndDigest) {
  struct Case {
    const char* name;
    size_t size;
  };
  for (const Case& c : {Case{"empty.man", 0}, Case{"exact.man", 1024}, Case{"odd.man", 2500}}) {
    SCOPED_TRACE(c.name);
    std::string content(c.size, '\0');
    for (size_t k = 0; k < c.size; ++k) content[k] = static_cast<char>(k % 251);
    const std::string path = dir_.Write(c.name, content);
    CFileTransferRecord sent;
    ASSERT_EQ(SockSendFile(server_, path.c_str(), &sent), 1);
    const std::string target = dir_ / (std::string("got_") + c.name);
    CFileTransferRecord got;
    ASSERT_EQ(SockReceiveFile(client_, target.c_str(), &got), 1);
    EXPECT_EQ(test::TempFolder::Read(target), content);
    EXPECT_EQ(got.length, c.size);
    EXPECT_EQ(std::memcmp(got.digest, sent.digest, 20), 0);
  }
  // The length block holds the length little-endian inside the big-endian frame.
  const std::string path = dir_.Write("k.man", std::string(1024, 'k'));
  ASSERT_EQ(SockSendFile(client_, path.c_str(), nullptr), 1);
  char line[300];
  ASSERT_GT(SockReadLine(server_, line, sizeof(line), -1), 0);
  EXPECT_EQ(std::string(line), path);
  unsigned char block[32];
  int cap = 32;
  ASSERT_EQ(SockReceiveBlock(server_, block, &cap, -1), 1);
  EXPECT_EQ(cap, 20);
  cap = 32;
  ASSERT_EQ(SockReceiveBlock(server_, block, &cap, -1), 1);
  ASSERT_EQ(cap, 8);
  const unsigned char expected[8] = {0x00, 0x04, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block, expected, 8), 0);
  EXPECT_EQ(SockSendFile(client_, (dir_ / "missing").c_str(), nullptr), -1);
}

TEST_F(SockPairTest, ReceivedFilesAreRefusedAtOnceWhenTheyCannotBeRight) {
  unsigned char digest[20] = {};
  const std::string digestBlock = Frame(std::string(reinterpret_cast<char*>(digest), 20));
  const std::string target = dir_ / "in.man";
  struct Case {
    const char* name;
    std::string wire;
    int code;
  };
  const Case cases[] = {
      // The name is read and ignored, up to 258 characters.
      {"name 259", std::string(259, 'n') + "\n", kSockFileNoName},
      {"empty name", "\n", kSockFileNoName},
      {"no digest", "f\n" + Frame("short"), kSockFileNoDigest},
      {"no length", "f\n" + digestBlock + Frame("1234"), kSockFileNoLength},
      {"above the document cap", "f\n" + digestBlock + Frame(Le64(kHubMaxDocumentSize + 1)),
       kSockFileNoLength},
      // A block longer than what remains ends the transfer at once (no wait for more data).
      {"block longer than the rest",
       "f\n" + digestBlock + Frame(Le64(10)) + Frame(std::string(20, 'x')), kSockFileIncomplete},
      {"bad block", "f\n" + digestBlock + Frame(Le64(5)) + Frame("xxxxx", 1), kSockFileIncomplete},
      {"cut short", "f\n" + digestBlock + Frame(Le64(2000)) + Frame(std::string(1024, 'x')),
       kSockFileIncomplete},
      {"digest differs", std::string(258, 'n') + "\n" + digestBlock + Frame(Le64(3)) + Frame("abc"),
       kSockFileHashMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SockResetBuffers(client_);
    client_.recvTimeoutMs = kSockTestTimeoutMs;
    Raw(c.wire);
    CFileTransferRecord record;
    EXPECT_EQ(SockReceiveFile(client_, target.c_str(), &record), c.code);
    // Unverified bytes never stay behind, a file whose digest differs included.
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    std::remove(target.c_str());
    Drain();
  }
}

TEST(SockConnectTest, RefusedAndUnresolvedHosts) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
  close(probe);  // nothing listens on that port now
  CQORNProtocol conn;
  EXPECT_EQ(SockConnect("127.0.0.1", ntohs(addr.sin_port), conn), -3);
  EXPECT_EQ(conn.sock, -1);
  EXPECT_EQ(SockConnect("no-such-host.invalid", 12000, conn), -2);
  EXPECT_STREQ(conn.errorText, "unable to resolve hostname");

  char text[24];
  FormatSystemError(111, text, sizeof(text));
  EXPECT_EQ(std::string(text).rfind("error 111: ", 0), 0u);
  EXPECT_EQ(std::strlen(text), sizeof(text) - 1);
}

}  // namespace
}  // namespace qorn
