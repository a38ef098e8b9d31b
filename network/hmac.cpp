/*
 * Computes HMAC-SHA-256 with two passes of the SHA-256 functions, the second of which hashes the
 * digest of the first. HmacSha256Checked tests the sizes and pointers, then hands the work to
 * HmacSha256, which reports no errors.
 */
#include "network/hmac.h"

#include <string.h>

#include <cstring>

#include "foundation/sha.h"

namespace qorn {

void HmacSha256(const void* key, int keyLen, const void* message, int messageLen,
                unsigned char out[32]) {
  unsigned char pad[64];
  unsigned char inner[32];
  const auto* k = static_cast<const unsigned char*>(key);
  // A longer key is cut to its first 64 bytes and a negative length counts as 0; shorter keys are
  // padded with zeros up to the 64-byte block.
  const int n = keyLen < 0 ? 0 : (keyLen > 64 ? 64 : keyLen);
  Sha256Context ctx;
  for (int i = 0; i < 64; ++i) pad[i] = static_cast<unsigned char>((i < n ? k[i] : 0) ^ 0x36);
  Sha256Init(&ctx);
  Sha256Update(&ctx, pad, 64);
  Sha256Update(&ctx, message, messageLen > 0 ? static_cast<unsigned>(messageLen) : 0);
  Sha256Final(&ctx, inner);
  for (int i = 0; i < 64; ++i) pad[i] = static_cast<unsigned char>((i < n ? k[i] : 0) ^ 0x5C);
  Sha256Init(&ctx);
  Sha256Update(&ctx, pad, 64);
  Sha256Update(&ctx, inner, 32);
  Sha256Final(&ctx, out);
  explicit_bzero(pad, sizeof(pad));
  explicit_bzero(inner, sizeof(inner));
  explicit_bzero(&ctx, sizeof(ctx));
}

int HmacSha256Checked(const void* key, int keyLen, const void* message, int messageLen,
                      unsigned char* out, int outLen) {
  // Tested first, so a zero outLen returns 0 whatever the other arguments are.
  if (outLen == 0) return 0;
  if (outLen != 32) return -1;
  if (keyLen < 16 || keyLen > 64) return -2;
  if (out == nullptr || key == nullptr) return -3;
  std::memset(out, 0, 32);
  HmacSha256(key, keyLen, message, messageLen, out);
  return 1;
}

}  // namespace qorn
