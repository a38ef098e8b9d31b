// Upgrade files: what the update server may deliver in place of a plain file. A 26-byte header
// (the 8-byte tag shared with the server, the plain length, the CRC register of the plain bytes,
// a 16-bit salt and a 32-bit key check; little-endian) followed by the payload XORed with a
// keystream: the RC4 key schedule keyed with SHA-1 of the tag and the salt, then the index
// variant of the generator (Rc4NextIndexByte). The program only deciphers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/rc4.h"

namespace qorn {

inline constexpr int kUpgradeTagSize = 8;
inline constexpr int kUpgradeHeaderSize = 26;
// The tag of this build (the build setting QORN_UPGRADE_TAG: 8 ASCII letters shared with the
// update server).
const char* GetUpgradeTag();

class CFileEncryptor {
 public:
  // DecryptFile results.
  static constexpr int kOk = 1;
  static constexpr int kCannotOpenSource = -1;  // also a failed write of the target
  static constexpr int kBadHeader = -2;
  static constexpr int kBadKey = -3;
  static constexpr int kCannotCreateTarget = -4;
  static constexpr int kCrcMismatch = -5;
  static constexpr int kLengthMismatch = -6;

  // The tag of this build.
  CFileEncryptor();
  // Another tag (exactly 8 bytes used; tests).
  explicit CFileEncryptor(const std::string& tag);
  virtual ~CFileEncryptor();

  // 1 when the file opens and its header reads whole with the right tag; 0 when not an upgrade
  // file; -1 when the file cannot be opened.
  int IsEncryptedFile(const std::string& path);
  // Deciphers source into target: one of the results above. On a failure the target is removed
  // (a wrong key is found before the target is created), so nothing half-written stays.
  int DecryptFile(const std::string& source, const std::string& target);
  // Makes an upgrade file of a plain file (tests and tools; the program only deciphers): 1, or
  // -1 source / -4 target.
  int EncryptFile(const std::string& source, const std::string& target, uint16_t salt);

 private:
  int ReadHeader(std::FILE* file);
  void Schedule();
  int Transform(std::FILE* source, std::FILE* target, bool deciphering);

  std::string tag_;
  uint32_t keyCheck_ = 0;
  uint16_t salt_ = 0;
  unsigned char keyMaterial_[22] = {};
  uint64_t plainLength_ = 0;
  uint32_t crcRegister_ = 0;
  uint64_t doneLength_ = 0;
  uint32_t doneCrc_ = 0;
  Rc4State state_{};
};

}  // namespace qorn
