/*
 * Prepares the data folder and fills it from the installation folder, keeps the machine
 * identifier, formats the build time and seals short secrets. CreateProgramDataFolders makes the
 * folders before it runs the copies, which write into them. Sealing and unsealing share SecretKey,
 * SecretStream and SecretTag: sealed bytes are a 12-byte nonce, the enciphered text and the first
 * 8 bytes of an HMAC, which is checked before anything is deciphered. What has to last between
 * calls lives in the key and identifier files, not in variables.
 */
#include "network/data_folder.h"

#include <errno.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/base64.h"
#include "foundation/prng.h"
#include "foundation/rc4.h"
#include "foundation/sha.h"
#include "network/hmac.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace qorn {

namespace {

constexpr int kSecretKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 8;

// Random bytes from the system; the program's generator when the system has none to give.
void RandomBytes(unsigned char* out, size_t len) {
  // getrandom may return fewer bytes than asked or be interrupted, so have counts what is already
  // filled. If 20 of 32 bytes are there when it fails, only the last 12 come from the generator
  // below.
  size_t have = 0;
  while (have < len) {
    const ssize_t r = getrandom(out + have, len - have, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    have += static_cast<size_t>(r);
  }
  if (have < len) {
    CPRNG::GetInstance()->FillBytes(reinterpret_cast<char*>(out + have),
                                    static_cast<int>(len - have));
  }
}

// Every failure of stat counts as "not there", a dangling symbolic link included, because stat
// follows links.
bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The data folder's secret key, made (owner-only) when missing and make is set.
bool SecretKey(const std::string& dataFolder, bool make, unsigned char key[kSecretKeySize]) {
  if (dataFolder.empty()) return false;
  const std::string path = JoinNative(dataFolder, kSecretKeyRelName);
  std::string bytes;
  // A key file counts only when it holds exactly 32 bytes.
  if (ReadWholeFile(path, &bytes, 1024) && bytes.size() == kSecretKeySize) {
    std::memcpy(key, bytes.data(), kSecretKeySize);
    // explicit_bzero, because a plain memset of a buffer that is not read again may be optimised
    // away.
    explicit_bzero(bytes.data(), bytes.size());
    return true;
  }
  // Readers pass make as false: a new key could not open a secret sealed with another one.
  if (!make) return false;
  if (!CreateFolders(JoinNative(dataFolder, kDataFolderRelName))) return false;
  RandomBytes(key, kSecretKeySize);
  // A key that could not be stored is reported as a failure, so that nothing gets sealed with a
  // key that is gone after this call.
  return WriteFileAtomic(path, std::string_view(reinterpret_cast<char*>(key), kSecretKeySize),
                         nullptr, 0600);
}

// Enciphers or deciphers in place with the stream of (key, nonce); the tag of nonce and text.
void SecretStream(const unsigned char key[kSecretKeySize], const unsigned char* nonce,
                  unsigned char* data, size_t len) {
  // The RC4 key is the SHA-256 of the 13-byte label, the 32-byte key and the 12-byte nonce, so
  // each nonce gives its own keystream. XOR undoes itself: the same call with the same nonce
  // enciphers and deciphers.
  unsigned char streamKey[32];
  Sha256Context ctx;
  Sha256Init(&ctx);
  Sha256Update(&ctx, "secret-stream", 13);
  Sha256Update(&ctx, key, kSecretKeySize);
  Sha256Update(&ctx, nonce, kNonceSize);
  Sha256Final(&ctx, streamKey);
  Rc4State rc4;
  Rc4Init(&rc4, streamKey, 32);
  for (int k = 0; k < 768; ++k) Rc4NextByte(&rc4);  // the first bytes of RC4 are weak
  for (size_t k = 0; k < len; ++k) data[k] ^= Rc4NextByte(&rc4);
  explicit_bzero(streamKey, sizeof(streamKey));
  explicit_bzero(&rc4, sizeof(rc4));
}

// Covers the nonce and the enciphered text, not the plain text, so it can be checked without
// deciphering. It fills 32 bytes, of which the callers use the first kTagSize.
void SecretTag(const unsigned char key[kSecretKeySize], const unsigned char* sealed, size_t len,
               unsigned char tag[32]) {
  HmacSha256(key, kSecretKeySize, sealed, static_cast<int>(len), tag);
}

}  // namespace

// ---- folders ----

int ReadInstallPath(std::string* out) {
  const std::string folder = InstallFolder();
  if (out) *out = folder;
  return folder.empty() ? 0 : 1;
}

int GetProgramDataFolder(std::string* out) {
  const std::string folder = DataFolderPath();
  if (out) *out = folder;
  return folder.empty() ? 0 : 1;
}

const char* GetUpdatesConfigRelPath() { return "updates\\updates.cfg"; }

std::string GetInstallerPath() {
  std::string data;
  if (!GetProgramDataFolder(&data)) return {};
  return JoinNative(data, kInstallerRelName);
}

int MigrateFileToDataFolder(const std::string& installFolder, const std::string& dataFolder,
                            const char* relName) {
  if (installFolder.empty()) return 0;
  const std::string source = JoinNative(installFolder, relName);
  const std::string target = JoinNative(dataFolder, relName);
  // An existing target wins, so a file the program has changed since is not replaced by the
  // installed one on a later start.
  if (PathExists(target) || !PathExists(source)) return 0;
  std::string bytes;
  // The 1 is widened before the shift, as 1 << 31 does not fit a 32-bit int.
  if (!ReadWholeFile(source, &bytes, static_cast<size_t>(1) << 31)) return -1;
  // The settings file may hold secrets: its copy is owner-only; the others follow the umask.
  const bool secrets = std::string(relName) == GetUpdatesConfigRelPath();
  return WriteFileAtomic(target, bytes, nullptr, secrets ? 0600 : kKeepFileMode) ? 1 : -1;
}

int CreateProgramDataFolders() {
  std::string data;
  if (!GetProgramDataFolder(&data)) return -1;
  // The parent is made in a step of its own to give it its own result, -2. For "/a/b/QORN" it is
  // "/a/b"; a parent that is the root, or a path without a slash, skips the step.
  const size_t slash = data.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolders(data.substr(0, slash))) return -2;
  if (!CreateFolders(data)) return -3;
  if (!CreateFolders(JoinNative(data, kUpdatesFolderRelName))) return -4;
  if (!CreateFolders(JoinNative(data, kDataFolderRelName))) return -5;
  std::string install;
  ReadInstallPath(&install);
  // Stops at the first failed copy. Files copied before it stay, and the next call passes over
  // them because their targets exist. With no installation folder each copy returns 0 and the
  // result is still 1.
  for (const char* rel : {kDatabaseRelName, GetUpdatesConfigRelPath(), kUpdatesLogRelName}) {
    const int r = MigrateFileToDataFolder(install, data, rel);
    if (r < 0) return r;
  }
  return 1;
}

// ---- machine identifier ----

int ReadMachineId(const std::string& dataFolder, unsigned char id[kMachineIdSize]) {
  // A file of any length other than 16 is treated like a missing one and the machine settings are
  // tried. When both fail, id is left untouched.
  std::string bytes;
  if (!dataFolder.empty() && ReadWholeFile(JoinNative(dataFolder, kMachineIdRelName), &bytes, 64) &&
      bytes.size() == kMachineIdSize) {
    std::memcpy(id, bytes.data(), kMachineIdSize);
    return 1;
  }
  const std::optional<std::string> stored =
      MachineProfile().GetBinary("Settings", "Identification");
  if (stored && stored->size() == kMachineIdSize) {
    std::memcpy(id, stored->data(), kMachineIdSize);
    return 2;
  }
  return 0;
}

int WriteMachineId(const std::string& dataFolder, const unsigned char id[kMachineIdSize]) {
  if (dataFolder.empty()) return 0;
  if (!CreateFolders(JoinNative(dataFolder, kDataFolderRelName))) return 0;
  // The identifier is sent to the servers, no secret: the file follows the umask.
  return WriteFileAtomic(JoinNative(dataFolder, kMachineIdRelName),
                         std::string_view(reinterpret_cast<const char*>(id), kMachineIdSize))
             ? 1
             : 0;
}

void LoadMachineId(const std::string& dataFolder, unsigned char id[kMachineIdSize]) {
  const int r = ReadMachineId(dataFolder, id);
  // Only an identifier already in the file needs no write. One from the settings (2) or a fresh
  // one (0) is stored, so that the next run finds it in the file.
  if (r == 1) return;
  if (r == 0) RandomBytes(id, kMachineIdSize);
  WriteMachineId(dataFolder, id);
}

// ---- build identity ----

CBuildTime ParseBuildTime(const char* dateText, const char* timeText) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string joined =
      std::string(dateText ? dateText : "") + " " + (timeText ? timeText : "");
  CBuildTime t;
  for (int m = 0; m < 12 && joined.size() >= 3; ++m) {
    if (strncasecmp(joined.c_str(), kMonths[m], 3) == 0) t.month = m + 1;
  }
  // Reads at fixed offsets: in "Jun 22 2024 08:12:02" the day starts at 4, the year at 7, the hour
  // at 12, the minute at 15 and the second at 18. A one-digit day is padded with a blank, which
  // atoi skips, so the offsets hold. Past the end the value is 0, so a missing time reads as
  // midnight.
  auto number = [&joined](size_t at) {
    return at < joined.size() ? std::atoi(joined.c_str() + at) : 0;
  };
  t.day = number(4);
  t.year = number(7);
  t.hour = number(12);
  t.minute = number(15);
  t.second = number(18);
  if (t.month == 0 || t.day == 0 || t.year == 0) throw CBadDateException();
  return t;
}

CBuildTime ParseBuildTime() { return ParseBuildTime(__DATE__, __TIME__); }

std::string GetBuildTimeText() { return std::string(__DATE__) + " " + __TIME__; }

// Zero-padded with the year first, so stamps sort as text in order of time: 22 June 2024, 08:12:02
// gives "20240622081202".
std::string GetBuildStamp(const CBuildTime& t) {
  char text[32];
  std::snprintf(text, sizeof(text), "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string GetBuildStamp() { return GetBuildStamp(ParseBuildTime()); }

std::string GetBuildDateText(const CBuildTime& t) {
  char text[40];
  std::snprintf(text, sizeof(text), "%02d/%02d/%04d - %02d:%02d:%02d", t.day, t.month, t.year,
                t.hour, t.minute, t.second);
  return text;
}

std::string GetBuildDateText() { return GetBuildDateText(ParseBuildTime()); }

// ---- protected secrets ----

bool IsProtectedSecret(const std::string& value) {
  return value.rfind(kProtectedSecretPrefix, 0) == 0;
}

std::string ProtectSecret(const std::string& dataFolder, const std::string& text, bool* ok) {
  if (ok) *ok = true;
  // Empty text needs no key and leaves ok true; ok is what tells this empty result from a failure.
  if (text.empty()) return {};
  unsigned char key[kSecretKeySize];
  if (!SecretKey(dataFolder, true, key)) {
    if (ok) *ok = false;
    return {};
  }
  // Nonce and text share one buffer, and the text is enciphered in place behind the nonce. A
  // 10-byte secret makes 12 + 10 = 22 bytes, and 30 once the tag is appended.
  std::vector<unsigned char> sealed(kNonceSize + text.size());
  RandomBytes(sealed.data(), kNonceSize);
  std::memcpy(sealed.data() + kNonceSize, text.data(), text.size());
  SecretStream(key, sealed.data(), sealed.data() + kNonceSize, text.size());
  unsigned char tag[32];
  // The tag must be taken after enciphering, since UnprotectSecret computes it over the enciphered
  // bytes.
  SecretTag(key, sealed.data(), sealed.size(), tag);
  sealed.insert(sealed.end(), tag, tag + kTagSize);
  explicit_bzero(key, sizeof(key));
  std::string encoded;
  Base64EncodeString(encoded, sealed.data(), static_cast<int>(sealed.size()), 0);
  return kProtectedSecretPrefix + encoded;
}

bool UnprotectSecret(const std::string& dataFolder, const std::string& value, std::string* text) {
  text->clear();
  if (!IsProtectedSecret(value)) {
    *text = value;
    return true;
  }
  const std::string encoded = value.substr(std::strlen(kProtectedSecretPrefix));
  // Base64 decodes to fewer bytes than it has characters, so the encoded length is room enough.
  std::vector<unsigned char> sealed(encoded.size());
  const int n = Base64Decode(encoded.c_str(), sealed.data(), static_cast<int>(sealed.size()));
  // Nonce and tag alone take 20 bytes; the check also keeps the subtractions below from wrapping
  // round.
  if (n < kNonceSize + kTagSize) return false;
  sealed.resize(static_cast<size_t>(n));
  unsigned char key[kSecretKeySize];
  if (!SecretKey(dataFolder, false, key)) return false;
  const size_t body = sealed.size() - kTagSize;
  unsigned char tag[32];
  SecretTag(key, sealed.data(), body, tag);
  // Differences are gathered over all 8 bytes without an early exit, so the work does not depend
  // on which byte differs.
  unsigned diff = 0;
  for (int k = 0; k < kTagSize; ++k) diff |= tag[k] ^ sealed[body + k];
  if (diff != 0) {
    explicit_bzero(key, sizeof(key));
    return false;
  }
  SecretStream(key, sealed.data(), sealed.data() + kNonceSize, body - kNonceSize);
  explicit_bzero(key, sizeof(key));
  text->assign(reinterpret_cast<char*>(sealed.data()) + kNonceSize, body - kNonceSize);
  explicit_bzero(sealed.data(), sealed.size());
  return true;
}

}  // namespace qorn
