/*
 * Runs the client side of a hub session: loading the connection settings, hashing the secret,
 * logging in, comparing clocks and saying goodbye. The secret enters as text, is turned into a
 * salted hash by SetSharedSecret, and that hash is what Handshake takes as HMAC key and as part of
 * the session key. Calls go in the order Connect, Handshake, then requests such as
 * RequestServerTime, then Close and Disconnect, because Handshake needs an open socket and
 * switches on the cipher the later lines pass through. The clock record survives reconnections, so
 * a successful sync is not repeated.
 */
#include "network/hub_client.h"

#include <ctype.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/base64.h"
#include "foundation/sha.h"
#include "foundation/text_helpers.h"
#include "network/update_agent.h"
#include "network/update_run.h"
#include "network/web_sock.h"

#ifndef QORN_HUB_SALT
#define QORN_HUB_SALT "Qz4rN8vK"
#endif

namespace qorn {

namespace {

// sizeof counts the terminator, so 8 characters give 9. The digests below hash a fixed 8 bytes of
// the salt, and a shorter one would make them read past its end.
static_assert(sizeof(QORN_HUB_SALT) == 9, "the handshake salt has 8 characters");

std::atomic<bool> g_handshakeDumps{false};

// A file-time unit is 100 ns, so a gap of 2000 microseconds becomes 20000 units.
constexpr int64_t kFileTimePerMicrosecond = 10;

// Cuts text that does not fit and takes null as empty. A null out is ignored, which lets
// HandshakeFail pass on an errorText the caller left out.
void CopyText(char* out, int outSize, const char* text) {
  if (out == nullptr || outSize <= 0) return;
  std::snprintf(out, static_cast<size_t>(outSize), "%s", text ? text : "");
}

}  // namespace

const char* HubHandshakeSalt() { return QORN_HUB_SALT; }

void SetHubHandshakeDumps(bool on) { g_handshakeDumps = on; }
bool HubHandshakeDumps() { return g_handshakeDumps; }

void ResetNetworkState() {
  ResetProxySettings();
  // 0 brings back the built-in time-out. Connections that already exist keep theirs, since each
  // one copies the default when it is constructed.
  SockSetDefaultTimeoutMs(0);
  SetHubHandshakeDumps(false);
  ResetUpdateRunState();
}

// ---- settings ----

void CHubSettings::SetDefaults() {
  // Clearing the whole object bytewise also wipes the secret hash, and it is valid only while the
  // struct holds nothing but plain data: a std::string member would be destroyed by it.
  std::memset(this, 0, sizeof(*this));
  std::snprintf(name, sizeof(name), "%s", "n.d.");
  std::snprintf(host, sizeof(host), "%s", "127.0.0.1");
  port = kHubDefaultPort;
  reserved = 0;
  hasSecret = 0;
}

void CHubSettings::SetSharedSecret(const char* text) {
  // The old hash goes before the new text is looked at, so an empty text or a failed hash cannot
  // leave the previous secret in force.
  explicit_bzero(secretHash, sizeof(secretHash));
  hasSecret = 0;
  if (text == nullptr || *text == '\0') return;
  if (SaltedSecretHash(text, secretHash, 32) == 1) hasSecret = 1;
}

bool CHubSettings::SetHost(const char* text) {
  // The length is tested before copying so that a host name is refused rather than cut: 255
  // characters fit with the terminator, 256 do not.
  if (text == nullptr || std::strlen(text) >= sizeof(host)) return false;
  std::snprintf(host, sizeof(host), "%s", text);
  return true;
}

// The fields are filled in order, so the result tells what was changed: after kHubHostTooLong
// nothing in settings has been touched, while after kHubNoSecret the host and port are already the
// new ones.
int LoadHubSettings(const std::string& configPath, const std::string& dataFolder,
                    CHubSettings* settings, int* readerCode) {
  CUpdateAgent agent(dataFolder);
  const int read = agent.ReadConfig(configPath);
  if (readerCode) *readerCode = read;
  if (read < 1) return kHubConfigUnreadable;
  const CConnectionSettings& s = agent.Settings();
  if (!settings->SetHost(s.hubAddress.c_str())) return kHubHostTooLong;
  settings->port = s.hubPort;
  settings->SetSharedSecret(s.sharedSecret.c_str());
  // The hash has been taken by now, so the plain text is overwritten in place before the agent
  // releases its memory.
  std::string& secret = agent.Settings().sharedSecret;
  explicit_bzero(secret.data(), secret.size());
  return settings->HasSecret() ? 1 : kHubNoSecret;
}

// ---- digests ----

int SaltedSecretHash(const char* text, unsigned char* out, int outLen) {
  // A buffer of another size is refused and left unwritten. A null text is accepted and gives the
  // hash of the salt alone.
  if (out == nullptr || outLen != 32) return 0;
  Sha256Context ctx;
  Sha256Init(&ctx);
  Sha256Update(&ctx, HubHandshakeSalt(), 8);
  if (text) Sha256Update(&ctx, text, static_cast<unsigned>(std::strlen(text)));
  Sha256Final(&ctx, out);
  explicit_bzero(&ctx, sizeof(ctx));
  return 1;
}

void KeyedDigest(unsigned char* out, int outLen, const void* data, int dataLen) {
  if (out == nullptr || outLen <= 0) return;
  std::memset(out, 0, static_cast<size_t>(outLen));
  const unsigned n = dataLen > 0 ? static_cast<unsigned>(dataLen) : 0;
  Sha256Context ctx;
  Sha256Init(&ctx);
  Sha256Update(&ctx, "HASH_ME", 7);
  Sha256Update(&ctx, data, n);
  Sha256Update(&ctx, HubHandshakeSalt(), 8);
  Sha256Update(&ctx, data, n);
  Sha256Update(&ctx, "HASH_ME", 7);
  unsigned char digest[32];
  Sha256Final(&ctx, digest);
  // A short buffer gets the leading bytes of the digest, which is how SecretFingerprint obtains
  // its 4; in a buffer above 32 bytes the rest stays zero.
  std::memcpy(out, digest, static_cast<size_t>(outLen < 32 ? outLen : 32));
  explicit_bzero(&ctx, sizeof(ctx));
}

void BytesToHex(const void* data, int len, char* out) {
  if (out == nullptr) return;
  *out = '\0';
  const auto* bytes = static_cast<const unsigned char*>(data);
  static const char kDigits[] = "0123456789abcdef";
  // Each turn writes a terminator that the next turn overwrites, so the text is complete after
  // every byte. The byte 0x3f gives '3' from its high half and 'f' from its low half.
  for (int k = 0; k < len; ++k) {
    out[2 * k] = kDigits[bytes[k] >> 4];
    out[2 * k + 1] = kDigits[bytes[k] & 15];
    out[2 * k + 2] = '\0';
  }
}

void KeyedDigestHex(char* out, int outSize, const void* data, int dataLen) {
  if (out == nullptr || outSize <= 0) return;
  std::memset(out, 0, static_cast<size_t>(outSize));
  unsigned char digest[32];
  KeyedDigest(digest, 32, data, dataLen);
  char hex[65];
  BytesToHex(digest, 32, hex);
  // One byte is kept for the terminator left by the memset: an outSize of 9 gives 8 digits, and
  // anything from 65 up gives all 64.
  const int n = outSize - 1 < 64 ? outSize - 1 : 64;
  std::memcpy(out, hex, static_cast<size_t>(n));
}

std::string SecretFingerprint(const unsigned char* secretHash, int hashLen) {
  unsigned char digest[4];
  KeyedDigest(digest, 4, secretHash, hashLen);
  char hex[9];
  BytesToHex(digest, 4, hex);
  return hex;
}

void DeriveSessionKey(const unsigned char* secretHash, int hashLen, const unsigned char* challenge,
                      int challengeLen, const unsigned char* response, int responseLen,
                      unsigned char sessionKey[32], unsigned char check[32]) {
  Sha256Context ctx;
  Sha256Init(&ctx);
  Sha256Update(&ctx, challenge, static_cast<unsigned>(challengeLen));
  Sha256Update(&ctx, secretHash, static_cast<unsigned>(hashLen));
  Sha256Update(&ctx, response, static_cast<unsigned>(responseLen));
  Sha256Final(&ctx, sessionKey);
  // The second digest takes in the finished session key, so the two cannot be computed in the
  // other order. Both ends must feed the parts in exactly this sequence to reach the same values.
  Sha256Init(&ctx);
  Sha256Update(&ctx, challenge, static_cast<unsigned>(challengeLen));
  Sha256Update(&ctx, secretHash, static_cast<unsigned>(hashLen));
  Sha256Update(&ctx, sessionKey, 32);
  Sha256Update(&ctx, secretHash, static_cast<unsigned>(hashLen));
  Sha256Update(&ctx, response, static_cast<unsigned>(responseLen));
  Sha256Final(&ctx, check);
  explicit_bzero(&ctx, sizeof(ctx));
}

// ---- time and small helpers ----

int64_t GetUtcFileTime(LocalTime* utcFields) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Dividing nanoseconds by 100 gives file-time units: 250000000 ns, a quarter of a second, adds
  // 2500000.
  const int64_t ft = static_cast<int64_t>(UnixToFileTime(now.tv_sec)) + now.tv_nsec / 100;
  if (utcFields) {
    // The fields come from the same clock reading as the returned value, so the two cannot
    // straddle a second. tm counts years from 1900 and months from 0, hence the additions.
    tm t{};
    const time_t secs = now.tv_sec;
    gmtime_r(&secs, &t);
    utcFields->year = static_cast<uint16_t>(t.tm_year + 1900);
    utcFields->month = static_cast<uint16_t>(t.tm_mon + 1);
    utcFields->dayOfWeek = static_cast<uint16_t>(t.tm_wday);
    utcFields->day = static_cast<uint16_t>(t.tm_mday);
    utcFields->hour = static_cast<uint16_t>(t.tm_hour);
    utcFields->minute = static_cast<uint16_t>(t.tm_min);
    utcFields->second = static_cast<uint16_t>(t.tm_sec);
    utcFields->milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
  }
  return ft;
}

std::string FileTimeToLocalText(int64_t fileTime) {
  if (fileTime == 0) return "n.d.";
  const time_t secs = static_cast<time_t>(FileTimeToUnix(static_cast<uint64_t>(fileTime)));
  tm t{};
  // localtime_r returns null for a time whose year it cannot represent; such a time is shown like
  // an unset one.
  if (localtime_r(&secs, &t) == nullptr) return "n.d.";
  char text[40];
  std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

bool FileExists(const char* path) {
  if (path == nullptr) return false;
  // The test is a real attempt to open, so a file that exists but may not be read counts as
  // absent.
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

bool IsValidIdentifier(const char* text) {
  if (text == nullptr) return false;
  const size_t n = std::strlen(text);
  if (n < 1 || n > 32) return false;
  for (size_t k = 0; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    // Plain ASCII ranges keep the answer independent of the locale; a byte of an accented UTF-8
    // letter is refused.
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// ---- the client ----

CHubClient::CHubClient(int clientId) : clientId_(clientId) {
  SetClientName("Unnamed");
  // -1 marks the absence of a socket. SockResetBuffers does not touch this field, and the
  // destructor closes any value from 0 up.
  sock = -1;
  SockResetBuffers(*this);
}

CHubClient::~CHubClient() { Disconnect(); }

void CHubClient::SetClientName(const char* name) {
  // The precision in the format has to match kHubClientNameMax; the buffer holds one byte more for
  // the terminator.
  std::snprintf(clientName_, sizeof(clientName_), "%.32s", name ? name : "");
}

void CHubClient::CloseSocket() { SockClose(*this); }

// Clears just the socket and the counters. Buffered bytes and the cipher state remain until the
// next successful SockConnect resets them.
void CHubClient::Disconnect() {
  CloseSocket();
  bytesSent = 0;
  bytesReceived = 0;
}

int64_t CHubClient::Now() const { return clockSource_ ? clockSource_() : GetUtcFileTime(); }

// Logs one text, gives the user another and hands back the code, so that each failure in Handshake
// is a single return. The socket is left open for the caller to deal with.
int CHubClient::HandshakeFail(char* errorText, int code, const char* logText, const char* reason) {
  Log(kLogInfo, "%s", logText);
  CopyText(errorText, kHubErrorTextSize, reason);
  return code;
}

// Each step depends on the one before, and the first failure ends the exchange with its own code.
// The hash must be 16 to 64 bytes long, because HmacSha256Checked refuses other keys; that shows
// up only once the challenge has arrived, as kHubResponseFailed.
int CHubClient::Handshake(const unsigned char* secretHash, int hashLen, char* errorText) {
  if (errorText) errorText[0] = '\0';
  static const char kRecvError[] = "errore ricezione dati durante autenticazione sul server";
  static const char kSendError[] = "errore invio dati durante autenticazione sul server";
  Log(kLogTrace, "inizio procedura di handshaking");
  const bool dumps = HubHandshakeDumps();
  if (dumps) {
    unsigned char shown[32];
    // The dump shows a further digest of the hash, not the hash itself, which is the key that
    // answers challenges.
    KeyedDigest(shown, 32, secretHash, hashLen);
    HexDump(shown, 32, "Shared secret hash", 32);
  }

  char line[kHubHandshakeLineSize];
  // For client 5 with the default name this sends "QORN 1.8/5 HELO Unnamed".
  std::snprintf(line, sizeof(line), "QORN %d.%d/%d HELO %s", kHubProtocolMajor, kHubProtocolMinor,
                clientId_, clientName_);
  if (SockSendLine(*this, line) <= 0) {
    return HandshakeFail(errorText, kHubGreetingNotSent, "fallita la send sull'intestazione QORN",
                         kSendError);
  }
  if (SockReadLine(*this, line, sizeof(line), -1) < 0) {
    return HandshakeFail(errorText, kHubNoGreetingAnswer,
                         "errore in risposta all'apertura del protocollo QORN", kRecvError);
  }
  if (StartsWith(line, kHubWordUnsupported)) {
    static const char kText[] =
        "protocollo non supportato (probabile disallineamento fra le versioni di QORN e Zimpo)";
    return HandshakeFail(errorText, kHubUnsupported, kText, kText);
  }
  if (!StartsWith(line, kHubWordChallenge)) {
    return HandshakeFail(errorText, kHubUnsupported,
                         "risposta incomprensibile alla richiesta di ingaggio del protocollo QORN",
                         "errore di protocollo durante autenticazione sul server");
  }
  unsigned char challenge[32];
  // The text after the prefix must decode to exactly 32 bytes, the size that the HMAC and the
  // session key below take.
  const int decoded = Base64Decode(line + std::strlen(kHubWordChallenge), challenge, 32);
  if (decoded != 32) {
    return HandshakeFail(errorText, kHubBadChallenge,
                         "ricevuta una CHALLENGE di dimensioni inattese", kRecvError);
  }
  if (dumps) HexDump(challenge, 32, "Server challenge", 32);

  unsigned char response[32];
  if (HmacSha256Checked(secretHash, hashLen, challenge, 32, response, 32) != 1) {
    return HandshakeFail(errorText, kHubResponseFailed,
                         "problema interno nella computazione della RESPONSE al CHALLENGE",
                         "errore interno durante autenticazione sul server");
  }
  if (dumps) HexDump(response, 32, "Client response", 32);
  char encoded[64];
  // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes make 11 groups, so 44
  // characters.
  if (Base64Encode(response, 32, encoded, sizeof(encoded)) != 1 || std::strlen(encoded) != 44) {
    return HandshakeFail(errorText, kHubResponseEncodeFailed, "errore nell'encoding della RESPONSE",
                         kRecvError);
  }
  std::snprintf(line, sizeof(line), "%s%s", kHubWordResponse, encoded);
  if (SockSendLine(*this, line) <= 0) {
    return HandshakeFail(errorText, kHubResponseNotSent, "errore durante l'invio della RESPONSE",
                         kSendError);
  }
  if (SockReadLine(*this, line, sizeof(line), -1) < 0) {
    return HandshakeFail(errorText, kHubNoAuthAnswer,
                         "errore di ricezione dati dopo l'invio della RESPONSE", kRecvError);
  }
  // A full comparison works because SockReadLine has already removed the line end.
  if (std::strcmp(line, kHubWordAuthFail) == 0) {
    return HandshakeFail(errorText, kHubAuthFailed, "errore: autenticazione sul HUB server fallita",
                         "autenticazione fallita (shared secret non corrisponde)");
  }
  if (std::strcmp(line, kHubWordAuthOk) != 0) {
    return HandshakeFail(errorText, kHubUnknownAuthAnswer,
                         "errore: risposta sconosciuta dopo l'invio della RESPONSE",
                         "autenticazione fallita, motivo sconosciuto");
  }

  unsigned char sessionKey[32];
  unsigned char check[32];
  DeriveSessionKey(secretHash, hashLen, challenge, 32, response, 32, sessionKey, check);
  if (dumps) HexDump(check, 32, "Encrypted session key check", 32);
  // Up to here the lines travelled in clear. What is sent and received from now on, starting with
  // the TIME request below, goes through the cipher.
  SockStartCipher(*this, sessionKey, 32, false);
  explicit_bzero(sessionKey, sizeof(sessionKey));
  explicit_bzero(check, sizeof(check));

  clock_.wanted = maxNetworkGapUs_ > 0 ? 1 : 0;
  if (!clock_.wanted) {
    Log(kLogDetail, "no clocksync active");
    return kHubAuthOk;
  }
  const int synced = SyncClock(&clock_);
  // A later handshake gets 2 from SyncClock, which counts as success. On failure the login itself
  // has succeeded and the connection stays open with its cipher on, although the result is
  // negative.
  if (synced < 1) {
    Log(kLogInfo, "syncclock fallito");
    if (errorText) {
      std::snprintf(errorText, kHubErrorTextSize, "syncclock fallito, codice: %d", synced);
    }
    return kHubClockSyncFailed;
  }
  const int64_t corrected = clock_.serverTime;
  Log(kLogDetail,
      "clocksync result: %d, skew=%" PRId64 " (%.3lf secs.), maxerror=%" PRId64
      " (%.3lf secs.), abstime=%" PRId64 " [local=\"%s\", remote=\"%s\"",
      clock_.done, clock_.skew, static_cast<double>(clock_.skew) * 1e-7, clock_.maxError,
      static_cast<double>(clock_.maxError) * 1e-7, corrected,
      FileTimeToLocalText(clock_.t0).c_str(), FileTimeToLocalText(clock_.serverTime).c_str());
  return kHubAuthOk;
}

int CHubClient::Close() {
  Log(kLogInfo, "chiusura della connessione");
  return SockSendLine(*this, "CLOSE") > 0 ? 1 : 0;
}

int CHubClient::RequestServerTime(int64_t* serverTime) {
  if (SockSendLine(*this, "TIME") <= 0) return 0;
  char line[200];
  if (SockReadLine(*this, line, sizeof(line), -1) < 0) {
    Log(kLogInfo, "errore di ricezione dati dopo la richiesta TIME");
    return -1;
  }
  if (ParseReplyCode(line) != 200) {
    Log(kLogInfo, "risposta del server: %s", line);
    return -2;
  }
  // The time is the field between the first two semicolons; the second one is required even when
  // nothing follows it.
  const char* first = std::strchr(line, ';');
  if (first == nullptr) {
    Log(kLogInfo, "risposta inattesa #1: %s", line);
    return -3;
  }
  const char* second = std::strchr(first + 1, ';');
  if (second == nullptr) {
    Log(kLogInfo, "risposta inattesa #2: %s", line);
    return -3;
  }
  // A signed decimal number filling the whole field, within 64 bits.
  const std::string field(first + 1, second);
  const char* p = field.c_str();
  bool ok = !field.empty();
  // Reading field[0] of an empty string is allowed and gives a null character. The next test then
  // refuses both an empty field and a lone sign.
  size_t k = (field[0] == '-' || field[0] == '+') ? 1 : 0;
  if (k == field.size()) ok = false;
  for (; ok && k < field.size(); ++k) ok = field[k] >= '0' && field[k] <= '9';
  long long value = 0;
  if (ok) {
    // strtoll reports a value beyond 64 bits only through errno, which it does not clear on
    // success. The digit check above is needed because strtoll would also skip leading blanks.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(p, &end, 10);
    ok = errno == 0 && end != nullptr && *end == '\0';
  }
  if (!ok) {
    Log(kLogInfo, "risposta inattesa #2: %s", line);
    return -4;
  }
  if (serverTime) *serverTime = value;
  return 1;
}

int CHubClient::SyncClock(CHubClockSync* record) {
  if (record == nullptr) record = &clock_;
  if (record->done) return 2;
  Log(kLogDetail, "requesting clock syncronization");
  // The local clock is read as close as possible to each side of the request, since the time
  // between the readings enters the error bound.
  const int64_t t0 = Now();
  int64_t server = 0;
  const int r = RequestServerTime(&server);
  if (r <= 0) return r;
  const int64_t t1 = Now();
  // With a round trip of 30000 units and a gap of 2000 microseconds, maxError is 30000 + 20000 =
  // 50000.
  const int64_t maxError = (t1 - t0) + kFileTimePerMicrosecond * maxNetworkGapUs_;
  if (t1 < t0 || maxError < 0) {
    Log(kLogInfo, "monotonic time violation");
    return kHubMonotonicViolation;
  }
  // The record is written only once everything has succeeded, so a failed attempt leaves done at 0
  // and can be repeated.
  record->t0 = t0;
  // Half the error is taken off the hub's time to bring it back to the moment t0: with a maxError
  // of 50000 it is 25000 less. The skew is then what must be added to local time to get hub time.
  record->serverTime = server + maxError / (-2);
  record->maxError = maxError;
  record->skew = record->serverTime - t0;
  record->done = 1;
  return 1;
}

}  // namespace qorn
