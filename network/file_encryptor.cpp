/*
 * Enciphers and deciphers upgrade files piece by piece, so that file size does not matter for
 * memory. Both directions run in the same order: Schedule keys the generator from the tag digest
 * and the salt, one keystream word serves as key check, and Transform continues the same keystream
 * over the payload. The members carry header values and running totals between these steps, so an
 * object handles one file at a time, and each new file needs Schedule again.
 */
#include "network/file_encryptor.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/crc32.h"
#include "foundation/sha.h"

#ifndef QORN_UPGRADE_TAG
#define QORN_UPGRADE_TAG "QornUpgr"
#endif

namespace qorn {

namespace {

constexpr int kPieceSize = 4096;

// Starts at the last byte, the most significant one: 34 12 (hex) gives 0x1234. PutLe is its
// inverse.
uint64_t GetLe(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void PutLe(unsigned char* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

struct CFileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, CFileCloser>;

}  // namespace

const char* GetUpgradeTag() {
  // sizeof counts the closing zero, so the literal must measure 9; a tag of another length stops
  // the build.
  static_assert(sizeof(QORN_UPGRADE_TAG) == kUpgradeTagSize + 1, "the upgrade tag has 8 bytes");
  return QORN_UPGRADE_TAG;
}

CFileEncryptor::CFileEncryptor() : CFileEncryptor(GetUpgradeTag()) {}

CFileEncryptor::CFileEncryptor(const std::string& tag) : tag_(tag) {
  // Shorter tags are filled with zero bytes and longer ones cut. The digest of these 8 bytes fills
  // the first 20 bytes of keyMaterial_; Schedule sets the last two.
  tag_.resize(kUpgradeTagSize, '\0');
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, tag_.data(), kUpgradeTagSize);
  Sha1Final(keyMaterial_, &ctx);
}

CFileEncryptor::~CFileEncryptor() {
  std::memset(keyMaterial_, 0, sizeof keyMaterial_);
  std::memset(&state_, 0, sizeof state_);
}

int CFileEncryptor::ReadHeader(std::FILE* file) {
  unsigned char header[kUpgradeHeaderSize];
  if (std::fread(header, 1, sizeof header, file) != sizeof header) return 0;
  if (std::memcmp(header, tag_.data(), kUpgradeTagSize) != 0) return 0;
  plainLength_ = GetLe(header + 8, 8);
  crcRegister_ = static_cast<uint32_t>(GetLe(header + 16, 4));
  salt_ = static_cast<uint16_t>(GetLe(header + 20, 2));
  keyCheck_ = static_cast<uint32_t>(GetLe(header + 22, 4));
  return 1;
}

int CFileEncryptor::IsEncryptedFile(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return -1;
  return ReadHeader(file.get());
}

void CFileEncryptor::Schedule() {
  // The salt goes in low byte first: 0x1234 is stored as 34 12. Rc4Init restarts the keystream, so
  // salt_ must be set before this call.
  keyMaterial_[20] = static_cast<unsigned char>(salt_ & 0xFF);
  keyMaterial_[21] = static_cast<unsigned char>(salt_ >> 8);
  Rc4Init(&state_, keyMaterial_, sizeof keyMaterial_);
}

int CFileEncryptor::Transform(std::FILE* source, std::FILE* target, bool deciphering) {
  doneLength_ = 0;
  doneCrc_ = 0xFFFFFFFFu;
  unsigned char piece[kPieceSize];
  for (;;) {
    size_t n = std::fread(piece, 1, sizeof piece, source);
    if (n == 0) break;
    // The CRC is of the plain bytes, hence before the XOR when enciphering and after it when
    // deciphering.
    if (!deciphering) doneCrc_ = Crc32Update(doneCrc_, piece, static_cast<int>(n));
    for (size_t k = 0; k < n; ++k) piece[k] ^= Rc4NextIndexByte(&state_);
    if (deciphering) doneCrc_ = Crc32Update(doneCrc_, piece, static_cast<int>(n));
    if (std::fwrite(piece, 1, n, target) != n) return -1;
    doneLength_ += n;
  }
  if (std::ferror(source)) return -1;
  return 1;
}

int CFileEncryptor::DecryptFile(const std::string& source, const std::string& target) {
  FilePtr in(std::fopen(source.c_str(), "rb"));
  if (!in) return kCannotOpenSource;
  if (ReadHeader(in.get()) != 1) return kBadHeader;
  Schedule();
  // This also moves the keystream on by one word, as EncryptFile does; without it the payload
  // would be deciphered out of step.
  if (Rc4NextIndexWord(&state_) != keyCheck_) return kBadKey;
  FilePtr out(std::fopen(target.c_str(), "wb"));
  if (!out) return kCannotCreateTarget;
  int r = Transform(in.get(), out.get(), true);
  in.reset();
  // Buffered bytes may fail to be written only now, so flush and close count towards the result.
  // release() keeps the closer from closing the file a second time.
  if (std::fflush(out.get()) != 0 || std::fclose(out.release()) != 0) r = -1;
  int result = kOk;
  if (r != 1) {
    result = kCannotOpenSource;
  } else if (doneCrc_ != crcRegister_) {
    result = kCrcMismatch;
  } else if (doneLength_ != plainLength_) {
    result = kLengthMismatch;
  }
  if (result != kOk) std::remove(target.c_str());
  return result;
}

int CFileEncryptor::EncryptFile(const std::string& source, const std::string& target,
                                uint16_t salt) {
  FilePtr in(std::fopen(source.c_str(), "rb"));
  if (!in) return kCannotOpenSource;
  FilePtr out(std::fopen(target.c_str(), "wb"));
  if (!out) return kCannotCreateTarget;
  salt_ = salt;
  Schedule();
  keyCheck_ = Rc4NextIndexWord(&state_);
  // Zeros hold the place of the header, because length and CRC are known only after the whole
  // payload has gone through. The real header is then written over them at offset 0.
  unsigned char header[kUpgradeHeaderSize] = {};
  if (std::fwrite(header, 1, sizeof header, out.get()) != sizeof header) return -1;
  if (Transform(in.get(), out.get(), false) != 1) return -1;
  std::memcpy(header, tag_.data(), kUpgradeTagSize);
  PutLe(header + 8, doneLength_, 8);
  PutLe(header + 16, doneCrc_, 4);
  PutLe(header + 20, salt_, 2);
  PutLe(header + 22, keyCheck_, 4);
  if (std::fseek(out.get(), 0, SEEK_SET) != 0 ||
      std::fwrite(header, 1, sizeof header, out.get()) != sizeof header) {
    return -1;
  }
  if (std::fclose(out.release()) != 0) return -1;
  return kOk;
}

}  // namespace qorn
