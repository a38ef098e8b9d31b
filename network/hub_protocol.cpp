/*
 * Carries lines, checksummed blocks and whole files over one TCP connection, with an optional RC4
 * cipher in each direction. Outgoing data ends up in SockSend and incoming data in ReceiveWithin,
 * the two places where bytes are enciphered, deciphered and counted. Lines are cut out of a
 * receive buffer that may already hold the start of what follows, so blocks are read through the
 * same buffer by SockReadBuffered. SockConnect must come first, because it resets the buffer,
 * counters and cipher; SockStartCipher may follow once both ends share a key. Failures are
 * returned as codes, often with details in lastError and errorText.
 */
#include "network/hub_protocol.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/crc32.h"
#include "foundation/sha.h"

namespace qorn {

namespace {

// Read by the constructor of each connection, so a change affects the connections made after it.
// It is atomic because those may be created on other threads.
std::atomic<int> g_defaultTimeoutMs{kSockDefaultTimeoutSeconds * 1000};

// For conditions that have a wording of their own; code 0 is used where no system error lies
// behind them.
void SetErrorText(CQORNProtocol& conn, int code, const char* text) {
  conn.lastError = code;
  std::snprintf(conn.errorText, sizeof(conn.errorText), "%s", text);
}

// Waits until the socket is readable: 1 readable, 0 time-out, -3 the wait failed.
int WaitReadable(CQORNProtocol& conn, int timeoutMs) {
  pollfd p{};
  p.fd = conn.sock;
  p.events = POLLIN;
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    // A signal starts the wait again with the full time-out, so the total can exceed timeoutMs.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      SockSetLastError(conn);
      return -3;
    }
    return r == 0 ? 0 : 1;
  }
}

// Makes one successful recv at most and returns the bytes it got, which may be fewer than size.
// Callers that need a fixed amount have to loop, as ReadExactly does.
int ReceiveWithin(CQORNProtocol& conn, void* buffer, int size, int timeoutMs, bool unlimited) {
  if (conn.sock < 0) {
    SetErrorText(conn, EBADF, "socket not connected");
    return -1;
  }
  if (size <= 0) return -1;
  for (;;) {
    // An unlimited wait is made of one-second polls repeated until data, an end of stream or an
    // error turns up.
    const int w = WaitReadable(conn, unlimited ? 1000 : timeoutMs);
    if (w < 0) return w;
    if (w == 0) {
      if (unlimited) continue;
      return kSockTimedOut;
    }
    break;
  }
  ssize_t got;
  do {
    got = ::recv(conn.sock, buffer, static_cast<size_t>(size), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // poll can report a socket readable and recv still find nothing; this gets its own code and
    // leaves lastError alone.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -4;
    SockSetLastError(conn);
    return -1;
  }
  // recv returns 0 when the peer has closed its sending side, which is an orderly end and not a
  // system error.
  if (got == 0) {
    SetErrorText(conn, 0, "peer has gracefully disconnected");
    return kSockPeerClosed;
  }
  auto* bytes = static_cast<unsigned char*>(buffer);
  if (conn.cipherOn) {
    // Bytes are deciphered once, as they arrive, so the receive buffer holds them ready for use.
    // The keystream advances by one for each byte, so skipping or repeating any would garble all
    // that follows.
    for (ssize_t k = 0; k < got; ++k) bytes[k] ^= Rc4NextByte(&conn.recvCipher);
  }
  conn.bytesReceived += static_cast<uint64_t>(got);
  return static_cast<int>(got);
}

// Reads exactly len bytes through the receive buffer: 1, or the first result below 1.
int ReadExactly(CQORNProtocol& conn, unsigned char* out, int len, int timeout) {
  int have = 0;
  // The time-out applies to each read afresh, so a peer that sends in small pieces can take longer
  // in total. After a failure the bytes already read are gone from the stream.
  while (have < len) {
    const int r = SockReadBuffered(conn, out + have, len - have, timeout);
    if (r <= 0) return r;
    if (r > len - have) return kSockFraming;
    have += r;
  }
  return 1;
}

}  // namespace

CQORNProtocol::CQORNProtocol() : recvTimeoutMs(SockDefaultTimeoutMs()) {}

int SockDefaultTimeout() { return kSockDefaultTimeoutSeconds; }

void SockSetDefaultTimeoutMs(int milliseconds) {
  g_defaultTimeoutMs = milliseconds > 0 ? milliseconds : kSockDefaultTimeoutSeconds * 1000;
}

int SockDefaultTimeoutMs() { return g_defaultTimeoutMs; }

void FormatSystemError(int code, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  char text[200];
  // This is the GNU form of strerror_r, which returns the message and may leave the text buffer
  // unused; the returned pointer is the one to print.
  const char* message = strerror_r(code, text, sizeof(text));
  std::snprintf(buffer, static_cast<size_t>(size), "error %d: %s", code, message);
  int n = static_cast<int>(std::strlen(buffer));
  while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
}

// Reads errno, so it has to be called before any other call that could change it.
void SockSetLastError(CQORNProtocol& conn) { SockSetLastError(conn, errno); }

void SockSetLastError(CQORNProtocol& conn, int code) {
  conn.lastError = code;
  FormatSystemError(code, conn.errorText, sizeof(conn.errorText));
}

// Puts the connection in the state of a fresh one but keeps the socket, the peer address and the
// time-out. Clearing cipherOn is what lets SockStartCipher set new keys after a reconnection.
void SockResetBuffers(CQORNProtocol& conn) {
  std::memset(conn.recvBuffer, 0, sizeof(conn.recvBuffer));
  conn.recvFill = 0;
  conn.recvScanned = 0;
  conn.recvCapacity = kSockRecvBufferSize;
  conn.cipherOn = 0;
  std::memset(&conn.recvCipher, 0, sizeof(conn.recvCipher));
  std::memset(&conn.sendCipher, 0, sizeof(conn.sendCipher));
  conn.lastError = 0;
  conn.errorText[0] = '\0';
  conn.bytesSent = 0;
  conn.bytesReceived = 0;
}

void SockClose(CQORNProtocol& conn) {
  if (conn.sock >= 0) ::close(conn.sock);
  // With -1 in place a second close does nothing, and cannot hit a descriptor number the system
  // has since given to something else.
  conn.sock = -1;
}

// Works on a local descriptor and stores it in conn only on success. Failures give -1 for no
// socket, -2 for a bad host or port, -3 for a refused connection and -4 for the rest, time-out
// included.
int SockConnect(const char* host, int port, CQORNProtocol& conn) {
  std::memset(&conn.peer, 0, sizeof(conn.peer));
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    SockSetLastError(conn);
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host == nullptr || port < 1 || port > 65535 ||
      ::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
    if (found) ::freeaddrinfo(found);
    ::close(s);
    SetErrorText(conn, 0, "unable to resolve hostname");
    return -2;
  }
  sockaddr_in addr{};
  std::memcpy(&addr, found->ai_addr, sizeof(addr));
  ::freeaddrinfo(found);
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  conn.peer = addr;

  // A connection that does not complete within the receive time-out fails like any other.
  const int flags = ::fcntl(s, F_GETFL, 0);
  ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
  int r = ::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  int code = 0;
  // A non-blocking connect normally reports EINPROGRESS; the socket then turns writable when the
  // attempt ends, whether it worked or not.
  if (r < 0 && errno == EINPROGRESS) {
    pollfd p{};
    p.fd = s;
    p.events = POLLOUT;
    int w;
    do {
      w = ::poll(&p, 1, conn.recvTimeoutMs);
    } while (w < 0 && errno == EINTR);
    if (w == 0) {
      code = ETIMEDOUT;
    } else if (w < 0) {
      code = errno;
    } else {
      socklen_t len = sizeof(code);
      // Reads the outcome of the attempt: 0 when connected, otherwise the error that connect would
      // have given.
      if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &code, &len) < 0) code = errno;
    }
  } else if (r < 0) {
    code = errno;
  }
  if (code != 0) {
    ::close(s);
    if (code == ECONNREFUSED) {
      SockSetLastError(conn, code);
      return -3;
    }
    conn.lastError = code;
    std::snprintf(conn.errorText, sizeof(conn.errorText), "generic error %d", code);
    return -4;
  }
  ::fcntl(s, F_SETFL, flags);
  // Turns off the delay that gathers small packets, since the short request lines here each wait
  // for an answer.
  const int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  conn.sock = s;
  SockResetBuffers(conn);
  return 1;
}

// Returns len when all of it was handed to the system, 0 for an empty request and a negative code
// otherwise. After a failure part of the data may already be on its way.
int SockSend(CQORNProtocol& conn, const void* data, int len) {
  if (conn.sock < 0) {
    SetErrorText(conn, EBADF, "socket not connected");
    return -1;
  }
  if (len <= 0) return 0;
  const unsigned char* out = static_cast<const unsigned char*>(data);
  std::unique_ptr<unsigned char[]> copy;
  // The caller's data is const, so the cipher works on a copy. The memory is obtained before the
  // keystream moves, so a failed allocation leaves both ends in step.
  if (conn.cipherOn) {
    copy.reset(new (std::nothrow) unsigned char[static_cast<size_t>(len)]);
    if (!copy) return kSockNoMemory;
    for (int k = 0; k < len; ++k) copy[k] = out[k] ^ Rc4NextByte(&conn.sendCipher);
    out = copy.get();
  }
  // A peer that stops reading must not hold the sender past the time-out either.
  timeval limit{};
  const int ms = conn.recvTimeoutMs > 0 ? conn.recvTimeoutMs : kSockDefaultTimeoutSeconds * 1000;
  limit.tv_sec = ms / 1000;
  // The time-out is split into seconds and microseconds: 2500 ms gives 2 and 500000.
  limit.tv_usec = (ms % 1000) * 1000;
  ::setsockopt(conn.sock, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  // Every byte goes, or the connection is useless: the keystream has moved on already.
  int sent = 0;
  while (sent < len) {
    // send may take only part: after 300 bytes of 1000, the next turn offers the remaining 700.
    // MSG_NOSIGNAL turns a closed connection into an EPIPE error instead of a signal that would
    // end the process.
    const ssize_t r = ::send(conn.sock, out + sent, static_cast<size_t>(len - sent), MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{};
      p.fd = conn.sock;
      p.events = POLLOUT;
      // The send time-out has run out. A last look without waiting lets the loop go on if room has
      // just appeared; otherwise the failure is recorded as ETIMEDOUT.
      const int w = ::poll(&p, 1, 0);
      if (w > 0) continue;
      SockSetLastError(conn, w == 0 ? ETIMEDOUT : errno);
      conn.bytesSent += static_cast<uint64_t>(sent);
      return -1;
    }
    if (r <= 0) {
      SockSetLastError(conn, r < 0 ? errno : EPIPE);
      conn.bytesSent += static_cast<uint64_t>(sent);
      return -1;
    }
    sent += static_cast<int>(r);
  }
  conn.bytesSent += static_cast<uint64_t>(sent);
  return sent;
}

int SockSendLine(CQORNProtocol& conn, const char* text, int maxLen) {
  if (text == nullptr) return -1;
  size_t n = std::strlen(text);
  // A negative maxLen means the whole text. The line feed is added after the cut and counts in the
  // result, so even an empty text gives 1.
  if (maxLen >= 0 && static_cast<size_t>(maxLen) < n) n = static_cast<size_t>(maxLen);
  std::string line(text, n);
  line.push_back('\n');
  return SockSend(conn, line.data(), static_cast<int>(line.size()));
}

// The timeout is in seconds, with two special values: -1 takes the connection's own time-out and 0
// waits without limit. Other negative values are refused.
int SockReceive(CQORNProtocol& conn, void* buffer, int size, int timeout) {
  if (timeout == -1) {
    if (conn.recvTimeoutMs <= 0) return kSockBadTimeout;
    return ReceiveWithin(conn, buffer, size, conn.recvTimeoutMs, false);
  }
  if (timeout == 0) return ReceiveWithin(conn, buffer, size, 0, true);
  if (timeout > 0) return ReceiveWithin(conn, buffer, size, timeout * 1000, false);
  return kSockBadTimeout;
}

int SockReceiveMs(CQORNProtocol& conn, void* buffer, int size, int timeoutMs) {
  // Unlike in SockReceive, 0 does not mean an unlimited wait here; it falls back to the
  // connection's time-out.
  const int ms = timeoutMs > 0 ? timeoutMs : conn.recvTimeoutMs;
  if (ms <= 0) return kSockBadTimeout;
  return ReceiveWithin(conn, buffer, size, ms, false);
}

int SockReadBuffered(CQORNProtocol& conn, void* buffer, int size, int timeout) {
  if (size <= 0) return -1;
  // Bytes left over from reading a line come first. They are returned without waiting for more:
  // with 4 buffered and 10 asked for, the result is 4.
  if (conn.recvFill > 0) {
    const int n = size < conn.recvFill ? size : conn.recvFill;
    std::memcpy(buffer, conn.recvBuffer, static_cast<size_t>(n));
    std::memmove(conn.recvBuffer, conn.recvBuffer + n, static_cast<size_t>(conn.recvFill - n));
    conn.recvFill -= n;
    // The buffer has moved down by n, so the position up to which SockReadLine has searched must
    // move with it.
    conn.recvScanned = conn.recvScanned > n ? conn.recvScanned - n : 0;
    return n;
  }
  return SockReceive(conn, buffer, size, timeout);
}

// Returns the new length: for "AUTH_OK\r\n" with lastIndex 8 both end characters are cleared and
// the result is 7. A lastIndex of -1 gives 0.
int TrimLineEnd(char* buffer, int lastIndex) {
  int i = lastIndex;
  while (i >= 0 && (buffer[i] == '\r' || buffer[i] == '\n')) buffer[i--] = '\0';
  return i + 1;
}

// Gives back the length of the line without its end, so an empty line is 0. A line ends at a line
// feed or a null byte, and whatever was received after it stays buffered for the next read.
int SockReadLine(CQORNProtocol& conn, char* line, int lineSize, int timeout) {
  if (line == nullptr || lineSize < 2) return -1;
  line[0] = '\0';
  for (;;) {
    const int limit = lineSize - 1;
    // The search resumes where the last one stopped, so a line that arrives in pieces is not
    // scanned again from its start.
    int i = conn.recvScanned;
    for (; i < conn.recvFill && i < limit; ++i) {
      const unsigned char c = conn.recvBuffer[i];
      if (c == '\n' || c == '\0') break;
    }
    if (i < conn.recvFill && i < limit) {
      // Line end at i: bytes 0..i go to the caller.
      std::memcpy(line, conn.recvBuffer, static_cast<size_t>(i + 1));
      line[i + 1] = '\0';
      const int rest = conn.recvFill - (i + 1);
      std::memmove(conn.recvBuffer, conn.recvBuffer + i + 1, static_cast<size_t>(rest));
      conn.recvFill = rest;
      conn.recvScanned = 0;
      if (line[i] == '\0') return TrimLineEnd(line, i - 1);
      return TrimLineEnd(line, i);
    }
    conn.recvScanned = i;
    // The line stays in the buffer, so the same call would fail again while a larger lineSize can
    // still fetch it. With 200, at most 199 bytes fit, line end included.
    if (i >= limit) return kSockLineTooLong;
    if (conn.recvFill >= conn.recvCapacity - 1) {
      // A full buffer without a line end.
      if (conn.recvFill >= lineSize) return kSockLineOverflow;
      std::memcpy(line, conn.recvBuffer, static_cast<size_t>(conn.recvFill));
      line[conn.recvFill] = '\0';
      // The full buffer is handed over as it stands and emptied, so a line longer than the buffer
      // reaches the caller in pieces.
      const int n = conn.recvFill;
      conn.recvFill = 0;
      conn.recvScanned = 0;
      return n;
    }
    // One byte of the buffer is kept free; the check above ensures there is still room to ask for
    // at least one.
    const int r = SockReceive(conn, conn.recvBuffer + conn.recvFill,
                              conn.recvCapacity - conn.recvFill - 1, timeout);
    if (r <= 0) return r;
    conn.recvFill += r;
  }
}

// Reads the leading number and ignores what follows: "200;123;" gives 200. Text without a number
// gives -1, the same as a line that starts with "-1".
int ParseReplyCode(const char* line) {
  if (line == nullptr) return -1;
  const char* p = line;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return -1;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // Checking after each digit keeps v small enough that the next multiplication cannot overflow.
    if (v > 2147483647LL) return -1;  // no reply code is that large
  }
  return static_cast<int>(negative ? -v : v);
}

const char* ReplyText(const char* line) {
  if (line == nullptr) return nullptr;
  const char* blank = std::strchr(line, ' ');
  // The result points into line and is valid only as long as that buffer; null means there was no
  // blank.
  return blank ? blank + 1 : nullptr;
}

// Highest byte first: 258 is stored as 0, 0, 1, 2. The returned 4 is the number of bytes written.
int PutU32BE(uint32_t value, unsigned char* out) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
  return 4;
}

int GetU32BE(const unsigned char* in, uint32_t* out) {
  *out = (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
         (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
  return 4;
}

int SockSendBlock(CQORNProtocol& conn, const void* data, int len) {
  if (len < 0 || (len > 0 && data == nullptr)) return -1;
  std::vector<unsigned char> frame;
  try {
    // A frame is the marker "SP", the length, the CRC of the data and then the data. The header
    // takes 2 + 4 + 4 = 10 bytes, so a 20-byte digest travels as 30.
    frame.resize(10 + static_cast<size_t>(len));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  frame[0] = 'S';
  frame[1] = 'P';
  PutU32BE(static_cast<uint32_t>(len), &frame[2]);
  PutU32BE(Crc32(data, len), &frame[6]);
  if (len > 0) std::memcpy(&frame[10], data, static_cast<size_t>(len));
  return SockSend(conn, frame.data(), static_cast<int>(frame.size()));
}

// On entry *capacityInOut is the room in buffer and must not be negative; on success it becomes
// the size of the block.
int SockReceiveBlock(CQORNProtocol& conn, void* buffer, int* capacityInOut, int timeout) {
  unsigned char header[10];
  int r = ReadExactly(conn, header, 10, timeout);
  if (r <= 0) return r;
  if (header[0] != 'S' || header[1] != 'P') return kSockBadMarker;
  uint32_t len = 0;
  uint32_t crc = 0;
  GetU32BE(&header[2], &len);
  GetU32BE(&header[6], &crc);
  // The size needed is reported back, but the header has been consumed and the data is still
  // unread, so a plain second call would take data for a header.
  if (len > static_cast<uint32_t>(*capacityInOut)) {
    *capacityInOut = len > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(len);
    return kSockBlockTooLarge;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  if (len > 0) {
    r = ReadExactly(conn, out, static_cast<int>(len), timeout);
    if (r <= 0) return r;
  }
  *capacityInOut = static_cast<int>(len);
  // The data and its size are already in the caller's hands when the checksum is compared, so they
  // may be used only when the result is 1.
  return Crc32(out, static_cast<int>(len)) == crc ? 1 : kSockBadCrc;
}

int Sha1File(const char* path, unsigned char digest[20], uint64_t* size) {
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (f == nullptr) return 0;
  Sha1Context ctx;
  Sha1Init(&ctx);
  unsigned char piece[4096];
  uint64_t total = 0;
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof(piece), f);
    if (n > 0) {
      Sha1Update(&ctx, piece, static_cast<unsigned>(n));
      total += n;
    }
    // A short count means either the end of the file or an error; ferror below tells them apart.
    if (n < sizeof(piece)) break;
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return 0;
  // The digest comes first here, whereas Sha256Final takes the context first.
  Sha1Final(digest, &ctx);
  if (size) *size = total;
  return 1;
}

// Sends the path as a line, then the digest, the length and the contents as blocks, the order in
// which SockReceiveFile reads them. The file is read twice, so it must not change in between or
// the digest will not match at the far end.
int SockSendFile(CQORNProtocol& conn, const char* path, CFileTransferRecord* record) {
  unsigned char digest[20];
  uint64_t length = 0;
  if (!Sha1File(path, digest, &length)) return -1;
  if (record) {
    std::memcpy(record->digest, digest, 20);
    std::memset(record->peerDigest, 0, 20);
    record->length = length;
  }
  unsigned char lengthBytes[8];
  // The length goes lowest byte first, unlike the numbers in the block header: 258 becomes 2, 1
  // and six zeros.
  for (int k = 0; k < 8; ++k) lengthBytes[k] = static_cast<unsigned char>(length >> (8 * k));
  if (SockSendLine(conn, path) <= 0 || SockSendBlock(conn, digest, 20) <= 0 ||
      SockSendBlock(conn, lengthBytes, 8) <= 0) {
    return -2;
  }
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -3;
  unsigned char piece[kSockFileBlockSize];
  int result = 1;
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof(piece), f);
    if (n == 0) break;
    if (SockSendBlock(conn, piece, static_cast<int>(n)) <= 0) {
      result = 0;
      break;
    }
  }
  std::fclose(f);
  return result;
}

// The name sent by the peer is read to move the stream along but is not used: the contents go to
// path.
int SockReceiveFile(CQORNProtocol& conn, const char* path, CFileTransferRecord* record) {
  char name[kSockFileNameLineSize];
  if (SockReadLine(conn, name, sizeof(name), -1) <= 0) return kSockFileNoName;
  unsigned char peerDigest[20];
  int cap = 20;
  // A smaller block would also be accepted by SockReceiveBlock, so the size it reports is checked
  // as well.
  if (SockReceiveBlock(conn, peerDigest, &cap, -1) != 1 || cap != 20) return kSockFileNoDigest;
  unsigned char lengthBytes[8];
  cap = 8;
  if (SockReceiveBlock(conn, lengthBytes, &cap, -1) != 1 || cap != 8) return kSockFileNoLength;
  uint64_t announced = 0;
  for (int k = 7; k >= 0; --k) announced = (announced << 8) | lengthBytes[k];
  if (record) {
    std::memcpy(record->peerDigest, peerDigest, 20);
    record->length = announced;
  }
  // Tested before the file is opened, because opening it for writing empties a file already there.
  if (announced > kHubMaxDocumentSize) return kSockFileNoLength;

  std::printf("Writing: %s\n", path);
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 0;
  unsigned char piece[kSockFileBlockSize];
  uint64_t remaining = announced;
  bool incomplete = false;
  while (remaining > 0) {
    // SockReceiveBlock replaces cap with the size of the block it read, so the full room has to be
    // set again each time.
    cap = kSockFileBlockSize;
    if (SockReceiveBlock(conn, piece, &cap, -1) != 1 || static_cast<uint64_t>(cap) > remaining) {
      // A failed block, or one longer than what is left: the transfer cannot be right.
      incomplete = true;
      break;
    }
    if (cap > 0 && std::fwrite(piece, 1, static_cast<size_t>(cap), f) != static_cast<size_t>(cap)) {
      incomplete = true;
      break;
    }
    remaining -= static_cast<uint64_t>(cap);
  }
  // Buffered data is written out on closing, so a full disk may show up only here.
  if (std::fclose(f) != 0) incomplete = true;
  std::printf("file transfer completed, now checking....\n");
  if (incomplete || remaining != 0) {
    std::remove(path);
    return kSockFileIncomplete;
  }
  unsigned char digest[20];
  uint64_t length = 0;
  // The digest is taken by reading the file back, so it covers what was written and not just what
  // was received.
  if (!Sha1File(path, digest, &length)) {
    std::remove(path);
    return kSockFileUnreadable;
  }
  if (record) std::memcpy(record->digest, digest, 20);
  if (length == announced && std::memcmp(digest, peerDigest, 20) == 0) {
    std::printf("File correctly received!\n");
    return 1;
  }
  // Bytes that do not match what the peer announced are not the peer's file: none stay behind.
  std::printf("Hash mismatch!\n");
  std::remove(path);
  return kSockFileHashMismatch;
}

// Derives one key for each direction, so that the two streams are not enciphered with the same
// keystream. Both ends must call it at the same point of the conversation. When the cipher is
// already on, it returns 2 and keeps the keys in use.
int SockStartCipher(CQORNProtocol& conn, const void* key, int keyLen, bool isServer) {
  if (conn.cipherOn) return 2;
  unsigned char one[32];
  unsigned char two[32];
  Sha256Context ctx;
  Sha256Init(&ctx);
  Sha256Update(&ctx, key, static_cast<unsigned>(keyLen));
  Sha256Update(&ctx, "one", 3);
  Sha256Final(&ctx, one);
  Sha256Init(&ctx);
  Sha256Update(&ctx, key, static_cast<unsigned>(keyLen));
  Sha256Update(&ctx, "two", 3);
  Sha256Final(&ctx, two);
  // The roles are crossed: the client receives with "one" and sends with "two", the server the
  // reverse, so each sender matches the other's receiver.
  Rc4Init(&conn.recvCipher, isServer ? two : one, 32);
  Rc4Init(&conn.sendCipher, isServer ? one : two, 32);
  explicit_bzero(one, sizeof(one));
  explicit_bzero(two, sizeof(two));
  explicit_bzero(&ctx, sizeof(ctx));
  conn.cipherOn = 1;
  return 1;
}

void HexDump(const void* data, int len, const char* title, int perLine) {
  if (title) std::printf("%s\n", title);
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (perLine <= 0) perLine = 16;
  for (int k = 0; k < len; ++k) {
    std::printf(" %02x", bytes[k]);
    if ((k + 1) % perLine == 0) std::printf("\n");
  }
  // Ends a line that was not filled: 20 bytes at 16 per line leave 4 on the second. A length of 0
  // prints an empty line.
  if (len % perLine != 0 || len == 0) std::printf("\n");
  std::fflush(stdout);
}

}  // namespace qorn
