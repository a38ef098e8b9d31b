/*
 * Computes SHA-1 and SHA-256 over input that arrives in pieces of any length, with the Crypto++
 * compression functions doing the rounds. Init sets the starting state, Update compresses whole
 * 64-byte blocks and keeps the rest in the context's buffer, and Final adds the padding and the
 * message length through Update itself. How much of the buffer is in use is not stored: it is
 * worked out from the running length, which SHA-1 keeps in bits and SHA-256 in bytes. Long aligned
 * runs take a multi-block route, the others go block by block.
 */
#include "foundation/sha.h"

#include <cryptopp/sha.h>

#include <cstring>

namespace qorn {
namespace {

// The compression functions of the library take the block as host-order words.
inline void LoadBigEndianBlock(const unsigned char* block, CryptoPP::word32 words[16]) {
  for (int n = 0; n < 16; ++n) {
    uint32_t w;
    std::memcpy(&w, block + 4 * n, 4);
    // The message is big-endian and the host little-endian, hence the swap; memcpy lets the block
    // lie at any address.
    words[n] = __builtin_bswap32(w);
  }
}

inline void StoreBigEndian(uint32_t value, unsigned char* out) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
}

inline void Sha1Block(uint32_t* state, const unsigned char* block) {
  alignas(16) CryptoPP::word32 words[16];
  LoadBigEndianBlock(block, words);
  CryptoPP::SHA1::Transform(state, words);
}

inline void Sha256Block(uint32_t* state, const unsigned char* block) {
  alignas(16) CryptoPP::word32 words[16];
  LoadBigEndianBlock(block, words);
  CryptoPP::SHA256::Transform(state, words);
}

// Long runs of whole blocks go through the library's multi-block routine, which reads the
// big-endian input in place. It works on the state of a hash object, so ours is lent to it.
template <typename Hash, int kWords>
class BulkHasher : public Hash {
 public:
  // Hashes the whole blocks at the start of data (length a multiple of 64, data 4-aligned).
  void Run(uint32_t* state, const unsigned char* data, size_t length) {
    // Deriving from the library's class opens its protected state buffer. Only the state goes in
    // and out: the object's own length count plays no part, as the context keeps that.
    std::memcpy(this->StateBuf(), state, kWords * sizeof(uint32_t));
    this->HashMultipleBlocks(reinterpret_cast<const CryptoPP::word32*>(data), length);
    std::memcpy(state, this->StateBuf(), kWords * sizeof(uint32_t));
  }
};

// Below this many bytes the per-block path is quicker than setting up a hash object.
constexpr unsigned kBulkThreshold = 1024;

template <typename Hash, int kWords, void (*Block)(uint32_t*, const unsigned char*)>
void HashBlocks(uint32_t* state, const unsigned char* p, unsigned length) {
  // A run that is not 4-aligned takes the loop below whatever its length, because the bulk routine
  // reads the data as 32-bit words.
  if (length >= kBulkThreshold && reinterpret_cast<uintptr_t>(p) % 4 == 0) {
    BulkHasher<Hash, kWords>().Run(state, p, length);
    return;
  }
  for (; length >= 64; p += 64, length -= 64) Block(state, p);
}

}  // namespace

// ---- SHA-1 ----

void Sha1Init(Sha1Context* ctx) {
  ctx->state[0] = 0x67452301u;
  ctx->state[1] = 0xEFCDAB89u;
  ctx->state[2] = 0x98BADCFEu;
  ctx->state[3] = 0x10325476u;
  ctx->state[4] = 0xC3D2E1F0u;
  ctx->count[0] = ctx->count[1] = 0;
  std::memset(ctx->buffer, 0, sizeof ctx->buffer);
}

// Changes the state alone. The length count and the buffer stay as they are, so a block passed in
// here is not part of the length that Sha1Final writes.
void Sha1Transform(Sha1Context* ctx, const unsigned char block[64]) {
  Sha1Block(ctx->state, block);
}

void Sha1Update(Sha1Context* ctx, const void* data, unsigned length) {
  if (length == 0 || data == nullptr) return;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  // The count is in bits, so the shift by 3 gives bytes and the mask the fill of the buffer,
  // 0..63.
  unsigned used = (ctx->count[0] >> 3) & 63u;
  // The shift drops the top three bits of length, which are added to the high word below as length
  // >> 29. A sum smaller than the old count means that the low word wrapped, so one is carried.
  uint32_t low = ctx->count[0] + (length << 3);
  if (low < ctx->count[0]) ++ctx->count[1];
  ctx->count[0] = low;
  ctx->count[1] += length >> 29;

  if (used != 0) {
    unsigned take = 64u - used;
    // A piece that just fills the buffer goes on to be compressed, so no full buffer is left
    // between calls. The fill could not show one: 64 bytes would read as 0.
    if (length < take) {
      std::memcpy(ctx->buffer + used, p, length);
      return;
    }
    std::memcpy(ctx->buffer + used, p, take);
    Sha1Block(ctx->state, ctx->buffer);
    p += take;
    length -= take;
  }
  const unsigned whole = length & ~63u;
  HashBlocks<CryptoPP::SHA1, 5, Sha1Block>(ctx->state, p, whole);
  p += whole;
  length -= whole;
  if (length > 0) std::memcpy(ctx->buffer, p, length);
}

void Sha1Final(unsigned char digest[20], Sha1Context* ctx) {
  // The length must be taken before padding, since the Update calls below count the padding too.
  unsigned char lengthBytes[8];
  StoreBigEndian(ctx->count[1], lengthBytes);
  StoreBigEndian(ctx->count[0], lengthBytes + 4);
  unsigned used = (ctx->count[0] >> 3) & 63u;
  static const unsigned char kPad[64] = {0x80};
  // Padding ends 8 bytes short of a block, leaving room for the length. With 3 bytes used it is 53
  // (3 + 53 + 8 = 64); with 56 used the length no longer fits, so it is 64 and a second block is
  // filled (56 + 64 + 8 = 128). That is also the longest padding, so kPad suffices.
  unsigned padLength = used < 56 ? 56 - used : 120 - used;
  Sha1Update(ctx, kPad, padLength);
  Sha1Update(ctx, lengthBytes, 8);
  for (int n = 0; n < 5; ++n) StoreBigEndian(ctx->state[n], digest + 4 * n);
  std::memset(ctx, 0, sizeof *ctx);
}

// ---- SHA-256 ----

void Sha256Init(Sha256Context* ctx) {
  static const uint32_t kInitial[8] = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au,
                                       0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u};
  ctx->count[0] = ctx->count[1] = 0;
  std::memcpy(ctx->state, kInitial, sizeof kInitial);
  std::memset(ctx->buffer, 0, sizeof ctx->buffer);
}

void Sha256Transform(Sha256Context* ctx, const unsigned char block[64]) {
  Sha256Block(ctx->state, block);
}

void Sha256Update(Sha256Context* ctx, const void* data, unsigned length) {
  if (length == 0 || data == nullptr) return;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  unsigned used = ctx->count[0] & 63u;
  uint32_t low = ctx->count[0] + length;
  // A wrapped sum is below the old count: 0xFFFFFFF0 + 0x20 gives 0x10, and one is carried into
  // the high word.
  if (low < ctx->count[0]) ++ctx->count[1];
  ctx->count[0] = low;

  if (used != 0) {
    unsigned take = 64u - used;
    if (length < take) {
      std::memcpy(ctx->buffer + used, p, length);
      return;
    }
    std::memcpy(ctx->buffer + used, p, take);
    Sha256Block(ctx->state, ctx->buffer);
    p += take;
    length -= take;
  }
  const unsigned whole = length & ~63u;
  HashBlocks<CryptoPP::SHA256, 8, Sha256Block>(ctx->state, p, whole);
  p += whole;
  length -= whole;
  if (length > 0) std::memcpy(ctx->buffer, p, length);
}

unsigned char* Sha256Final(Sha256Context* ctx, unsigned char digest[32]) {
  // Pad a copy, so the caller's context stays as it was.
  Sha256Context work = *ctx;
  unsigned char lengthBytes[8];
  // Turns the byte count into bits across both words; the top three bits of the low word move into
  // the high one. A count of 0x20000000 bytes gives high 1, low 0.
  StoreBigEndian((work.count[1] << 3) | (work.count[0] >> 29), lengthBytes);
  StoreBigEndian(work.count[0] << 3, lengthBytes + 4);
  unsigned used = work.count[0] & 63u;
  static const unsigned char kPad[64] = {0x80};
  unsigned padLength = used < 56 ? 56 - used : 120 - used;
  Sha256Update(&work, kPad, padLength);
  Sha256Update(&work, lengthBytes, 8);
  for (int n = 0; n < 8; ++n) StoreBigEndian(work.state[n], digest + 4 * n);
  return digest;
}

}  // namespace qorn
