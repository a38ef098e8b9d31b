// The client end of the live-score hub protocol over the transport of hub_protocol.h: the greeting,
// the challenge answered with an HMAC keyed by the salted hash of the shared secret, the session
// key and the RC4 cipher both ways, the clock offset to the hub's ("TIME") and "CLOSE".
//
// The shared secret itself is never sent, stored or logged: CHubSettings keeps only its salted
// SHA-256, and a log shows at most a 4-byte fingerprint of a further keyed digest of that hash.
// The program carries no built-in secret: until one is configured the hub commands are blocked
// (CHubSettings::HasSecret, kHubNoSecretText).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/logger.h"
#include "network/hmac.h"
#include "network/hub_protocol.h"
#include "platform/clock.h"

namespace qorn {

inline constexpr int kHubProtocolMajor = 1;
inline constexpr int kHubProtocolMinor = 8;
inline constexpr int kHubClientNameMax = 32;
// Size of the reason text buffers the handshake writes into.
inline constexpr int kHubErrorTextSize = 200;
inline constexpr int kHubHandshakeLineSize = 200;
inline constexpr int kHubDefaultPort = 12000;
inline constexpr int kHubDefaultMaxNetworkGapUs = 2000;

// The protocol words of the handshake.
inline constexpr const char* kHubWordChallenge = "CHALLENGE:";
inline constexpr const char* kHubWordResponse = "RESPONSE:";
inline constexpr const char* kHubWordAuthOk = "AUTH_OK";
inline constexpr const char* kHubWordAuthFail = "AUTH_FAIL";
inline constexpr const char* kHubWordUnsupported = "UNSUP_PROTO";

// The 8-character salt that client and hub share (a build setting).
const char* HubHandshakeSalt();

// The message shown when a hub command is asked for without a configured shared secret.
inline constexpr const char* kHubNoSecretText =
    "Shared secret del server HUB non impostato: configurarlo in \"Modifica / Preferenze\", "
    "pagina \"Livescore\", prima di collegarsi al server HUB.";

// Handshake results.
inline constexpr int kHubAuthOk = 1;
inline constexpr int kHubAuthFailed = 0;
inline constexpr int kHubGreetingNotSent = -1;
inline constexpr int kHubNoGreetingAnswer = -2;
inline constexpr int kHubUnsupported = -3;
inline constexpr int kHubBadChallenge = -4;
inline constexpr int kHubResponseFailed = -5;
inline constexpr int kHubResponseEncodeFailed = -6;
inline constexpr int kHubResponseNotSent = -7;
inline constexpr int kHubNoAuthAnswer = -8;
inline constexpr int kHubUnknownAuthAnswer = -10;
inline constexpr int kHubClockSyncFailed = -101;
// SyncClock: the local clock ran backwards over the request.
inline constexpr int kHubMonotonicViolation = -141;

// The clock offset to the hub; times in file-time units (100 ns since 1601-01-01 UTC).
struct CHubClockSync {
  unsigned char wanted = 1;
  unsigned char done = 0;
  int64_t serverTime = 0;
  int64_t t0 = 0;
  int64_t skew = 0;
  int64_t maxError = 0;
};

// The hub connection settings held by the synchronisation engine.
struct CHubSettings {
  char name[256];
  char host[256];
  int port;
  int reserved;
  unsigned char secretHash[32];  // SaltedSecretHash of the shared secret
  unsigned char hasSecret;       // 0 until a non-empty secret was set

  CHubSettings() { SetDefaults(); }
  // "n.d.", "127.0.0.1", 12000, no secret.
  void SetDefaults();
  // Replaces the secret hash with SaltedSecretHash(text); an empty text leaves no secret.
  void SetSharedSecret(const char* text);
  bool HasSecret() const { return hasSecret != 0; }
  // Stores the host (at most 255 characters; false and nothing changed when longer).
  bool SetHost(const char* text);
};

class CHubClient : public CLogInterface, public CQORNProtocol {
 public:
  explicit CHubClient(int clientId);
  virtual ~CHubClient();
  CHubClient(const CHubClient&) = delete;
  CHubClient& operator=(const CHubClient&) = delete;

  // Stores the first 32 characters.
  void SetClientName(const char* name);
  const char* GetClientName() const { return clientName_; }
  int GetClientId() const { return clientId_; }

  // Connects this client's connection (SockConnect).
  int Connect(const char* host, int port) { return SockConnect(host, port, *this); }
  // Closes the socket when open.
  void CloseSocket();
  // CloseSocket and both byte counters to 0.
  void Disconnect();

  // The exchange on a connected socket (see kHub… results). errorText (kHubErrorTextSize bytes,
  // may be null) is emptied first and receives the reason shown to the user on failure. The
  // clock is synchronised during the first handshake of the object when the network gap is
  // above 0.
  int Handshake(const unsigned char* secretHash, int hashLen, char* errorText);
  // Logs and sends "CLOSE": 1 sent, 0 not. The socket stays open.
  int Close();
  // "TIME": 1 with the hub's time; 0 not sent; -1 no line; -2 code not 200; -3 no ';' pair;
  // -4 not a signed 64-bit decimal number.
  int RequestServerTime(int64_t* serverTime);
  // Once per object: 1 done now, 2 done earlier, RequestServerTime's result when below 1,
  // kHubMonotonicViolation.
  int SyncClock(CHubClockSync* record);
  int SyncClock() { return SyncClock(&clock_); }
  const CHubClockSync& ClockSync() const { return clock_; }

  // The network gap in microseconds (the "MaxNetworkGap" setting; 0 turns the clock sync off).
  void SetMaxNetworkGap(int microseconds) { maxNetworkGapUs_ = microseconds; }
  int GetMaxNetworkGap() const { return maxNetworkGapUs_; }
  // The clock the sync reads (GetUtcFileTime unless replaced; tests replace it).
  void SetClock(std::function<int64_t()> clock) { clockSource_ = std::move(clock); }

 private:
  int HandshakeFail(char* errorText, int code, const char* logText, const char* reason);
  int64_t Now() const;

  int clientId_;
  char clientName_[kHubClientNameMax + 1];
  CHubClockSync clock_;
  int maxNetworkGapUs_ = kHubDefaultMaxNetworkGapUs;
  std::function<int64_t()> clockSource_;
};

// SHA-256 of the salt followed by the text: 1 with out written when outLen is 32, else 0.
int SaltedSecretHash(const char* text, unsigned char* out, int outLen);
// SHA-256 of "HASH_ME", data, the salt, data, "HASH_ME"; out zeroed over outLen, then the first
// min(outLen, 32) bytes.
void KeyedDigest(unsigned char* out, int outLen, const void* data, int dataLen);
// KeyedDigest as lower-case hex: out zeroed over outSize, at most outSize - 1 (<= 64) digits.
void KeyedDigestHex(char* out, int outSize, const void* data, int dataLen);
// The first 4 bytes of KeyedDigest as 8 hex digits: the only form of a secret fit for a log.
std::string SecretFingerprint(const unsigned char* secretHash, int hashLen);
// "%02x" per byte into out (2 * len + 1 bytes); nothing for len 0 or less.
void BytesToHex(const void* data, int len, char* out);
// sessionKey = SHA-256(challenge, secretHash, response);
// check = SHA-256(challenge, secretHash, sessionKey, secretHash, response).
void DeriveSessionKey(const unsigned char* secretHash, int hashLen, const unsigned char* challenge,
                      int challengeLen, const unsigned char* response, int responseLen,
                      unsigned char sessionKey[32], unsigned char check[32]);

// The current UTC time in file-time units; the broken-down UTC time too when asked.
int64_t GetUtcFileTime(LocalTime* utcFields = nullptr);
// "%02d/%02d/%04d %02d:%02d:%02d" of the time in local time; "n.d." for 0.
std::string FileTimeToLocalText(int64_t fileTime);
// The file opens for reading.
bool FileExists(const char* path);
// 1 to 32 letters, digits or '_'.
bool IsValidIdentifier(const char* text);

// Reading the hub's part of the connection settings file.
inline constexpr int kHubConfigUnreadable = -111;
inline constexpr int kHubHostTooLong = -112;
inline constexpr int kHubNoSecret = -113;
// Fills settings (host, port, secret hash) from the "[LiveScores]" section of the file at
// configPath, whose protected secrets belong to dataFolder: 1; kHubConfigUnreadable (the
// reader's result in *readerCode); kHubHostTooLong (256 characters or more); kHubNoSecret (no
// shared secret configured: the hub commands show kHubNoSecretText).
int LoadHubSettings(const std::string& configPath, const std::string& dataFolder,
                    CHubSettings* settings, int* readerCode);

// The handshake's hex dumps to standard output (off unless switched on for debugging).
void SetHubHandshakeDumps(bool on);
bool HubHandshakeDumps();

}  // namespace qorn
