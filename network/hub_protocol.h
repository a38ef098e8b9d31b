// The transport of the live-score hub protocol: one TCP connection (CQORNProtocol), LF-ended text
// lines both ways, framed binary blocks ('S' 'P', big-endian length and CRC-32, payload), whole
// files sent as a name line, a SHA-1 block, a length block and 1024-byte content blocks, and the
// RC4 session cipher that, once started, enciphers every byte sent and deciphers every byte
// received. Everything blocks; every wait is bounded by a receive time-out.
//
// Results: a positive value is success (a byte count or 1); negative values are failures. A
// time-out has its own code, kSockTimedOut, everywhere: a line read returning 0 is always an
// empty line, never a time-out.
#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "foundation/rc4.h"

namespace qorn {

// Sizes and limits of the transport.
inline constexpr int kSockRecvBufferSize = 16384;
inline constexpr int kSockErrorTextSize = 256;
inline constexpr int kSockDefaultTimeoutSeconds = 90;
inline constexpr int kSockFileBlockSize = 1024;
inline constexpr int kSockFileNameLineSize = 260;
// The largest document accepted from the hub (a larger announced length is refused at once).
inline constexpr uint64_t kHubMaxDocumentSize = 256ull * 1024 * 1024;
// The most lines accepted in the hub's list of meetings ("LISTMAN").
inline constexpr int kHubMaxListLines = 10000;

// Result codes shared by the receive functions.
inline constexpr int kSockTimedOut = -1010;     // no data within the time-out
inline constexpr int kSockBadTimeout = -1002;   // a time-out argument that means nothing
inline constexpr int kSockNoMemory = -1001;     // the enciphering copy could not be made
inline constexpr int kSockPeerClosed = -2;      // SockReceive: the peer closed the connection
inline constexpr int kSockLineTooLong = -2;     // SockReadLine: no line end within lineSize - 1
inline constexpr int kSockLineOverflow = -167;  // SockReadLine: full buffer that does not fit
// SockReceiveBlock
inline constexpr int kSockBadMarker = -2;
inline constexpr int kSockBlockTooLarge = -100;
inline constexpr int kSockBadCrc = -101;
inline constexpr int kSockFraming = -1047;
// SockReceiveFile
inline constexpr int kSockFileNoName = -1;
inline constexpr int kSockFileNoDigest = -2;
inline constexpr int kSockFileNoLength = -3;  // also a length above kHubMaxDocumentSize
inline constexpr int kSockFileIncomplete = -11;
inline constexpr int kSockFileUnreadable = -12;
inline constexpr int kSockFileHashMismatch = -132;

// One connection to the hub. A plain record: the hub client embeds it.
struct CQORNProtocol {
  sockaddr_in peer{};  // the address connected to
  int sock = -1;       // -1 when closed
  unsigned char recvBuffer[kSockRecvBufferSize] = {};
  int recvFill = 0;
  int recvCapacity = kSockRecvBufferSize;
  int recvScanned = 0;  // bytes of the buffer already searched for a line end
  Rc4State recvCipher{};
  Rc4State sendCipher{};
  unsigned char cipherOn = 0;
  int lastError = 0;
  char errorText[kSockErrorTextSize] = {};
  uint64_t bytesSent = 0;
  uint64_t bytesReceived = 0;
  // The receive time-out that a time-out argument of -1 stands for, in milliseconds. Taken from
  // SockDefaultTimeoutMs() when the record is made; tests set it short.
  int recvTimeoutMs;

  CQORNProtocol();
};

// What a file transfer carried: the digest of the file as sent (or as received and re-read), the
// digest the peer announced (zero on the sending side) and the file's length.
struct CFileTransferRecord {
  unsigned char digest[20] = {};
  unsigned char peerDigest[20] = {};
  uint64_t length = 0;
};

// The default receive time-out in seconds (90).
int SockDefaultTimeout();
// The default that new connections take, in milliseconds; 0 or less restores 90 seconds.
// Process-wide (tests shorten it; ResetNetworkState restores it).
void SockSetDefaultTimeoutMs(int milliseconds);
int SockDefaultTimeoutMs();

// Connects to host:port (name resolved, first IPv4 address). 1 connected (buffers reset);
// -1 no socket; -2 the name does not resolve ("unable to resolve hostname"); -3 refused;
// -4 any other failure ("generic error %d"), a connection that does not complete within the
// receive time-out included. A socket open before is not closed.
int SockConnect(const char* host, int port, CQORNProtocol& conn);
// Empties the receive buffer, turns the cipher off, clears the error and both counters.
void SockResetBuffers(CQORNProtocol& conn);
// Stores errno (or the given code) and its text in the record.
void SockSetLastError(CQORNProtocol& conn);
void SockSetLastError(CQORNProtocol& conn, int code);
// "error %d: %s" with the system's text for the code, cut to size and without a trailing line end.
void FormatSystemError(int code, char* buffer, int size);
// Closes the socket when open.
void SockClose(CQORNProtocol& conn);

// Sends every byte (enciphered when the cipher is on), looping over partial sends: len on
// success; a negative value (the system failure, recorded) when not every byte could be sent;
// kSockNoMemory when the enciphering copy cannot be made.
int SockSend(CQORNProtocol& conn, const void* data, int len);
// Sends the text and one LF (only the first maxLen characters when 0 <= maxLen < its length);
// SockSend's result for the whole line; -1 for a null text.
int SockSendLine(CQORNProtocol& conn, const char* text, int maxLen = -1);

// Waits for data and receives at most size bytes. timeout: -1 the connection's time-out,
// a positive value seconds, 0 no limit; anything else kSockBadTimeout. Results: the count
// (deciphered); kSockTimedOut; -3 the wait failed; -4 the wait ended without data; -1 the
// receive failed; kSockPeerClosed ("peer has gracefully disconnected").
int SockReceive(CQORNProtocol& conn, void* buffer, int size, int timeout);
// The same, with a time-out in milliseconds (0 or less: the connection's).
int SockReceiveMs(CQORNProtocol& conn, void* buffer, int size, int timeoutMs);
// Bytes from the receive buffer first; SockReceive when it is empty.
int SockReadBuffered(CQORNProtocol& conn, void* buffer, int size, int timeout);
// The next line without its CR/LF: its length (0 for an empty line); kSockLineTooLong when no LF
// is among the first lineSize - 1 bytes (they stay buffered); kSockLineOverflow; or the
// SockReceive failure (kSockTimedOut for a time-out). The line is NUL-terminated.
int SockReadLine(CQORNProtocol& conn, char* line, int lineSize, int timeout);

// Overwrites trailing CR and LF bytes backwards from lastIndex with NUL; the remaining length.
int TrimLineEnd(char* buffer, int lastIndex);
// The decimal integer at the start of a reply line; -1 when there is none.
int ParseReplyCode(const char* line);
// The text after the first blank; null when the line has no blank.
const char* ReplyText(const char* line);

int PutU32BE(uint32_t value, unsigned char* out);
int GetU32BE(const unsigned char* in, uint32_t* out);

// Sends one framed block in one SockSend; its result, -1 when the frame cannot be made.
int SockSendBlock(CQORNProtocol& conn, const void* data, int len);
// Receives one framed block into buffer (capacity in *capacityInOut): 1 with *capacityInOut set
// to the payload length; kSockTimedOut; kSockBadMarker; kSockBlockTooLarge (*capacityInOut set
// to the needed length, the payload left unread); kSockBadCrc; kSockFraming; other negative
// values from SockReadBuffered.
int SockReceiveBlock(CQORNProtocol& conn, void* buffer, int* capacityInOut, int timeout);

// SHA-1 and length of a whole file: 1, or 0 when it cannot be opened or read.
int Sha1File(const char* path, unsigned char digest[20], uint64_t* size);
// Sends a file: 1; 0 a content block could not be sent; -1 the file cannot be hashed; -2 the
// name line, digest or length block not sent; -3 the file cannot be reopened.
int SockSendFile(CQORNProtocol& conn, const char* path, CFileTransferRecord* record);
// Receives a file into path (the peer's name line is read and ignored): 1 received and verified;
// kSockFileNoName, kSockFileNoDigest, kSockFileNoLength (also a length above
// kHubMaxDocumentSize); 0 the file cannot be created; kSockFileIncomplete (a failed or missing
// block, or a block longer than what remains); kSockFileUnreadable; kSockFileHashMismatch (the
// record holds both digests). Whatever fails after the file was created, the file is deleted:
// unverified bytes never stay behind.
int SockReceiveFile(CQORNProtocol& conn, const char* path, CFileTransferRecord* record);

// Switches the session cipher on: receive key SHA-256(key + "one"), send key SHA-256(key + "two"),
// swapped for the server side; each keys an RC4 state. 1, or 2 when it was on already.
int SockStartCipher(CQORNProtocol& conn, const void* key, int keyLen, bool isServer);

// Writes the title and the bytes as " %02x", perLine to a line, to standard output.
void HexDump(const void* data, int len, const char* title, int perLine);

// Restores the process-wide values of the network library: the time-out default, the debug dumps,
// the proxy, and the update runs' values (log channel, results uploader, public key).
void ResetNetworkState();

}  // namespace qorn
