#include "foundation/crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qorn {

namespace {

// The bare register over the bytes through zlib's tables.
uint32_t TableUpdate(uint32_t reg, const unsigned char* data, size_t length) {
  // zlib inverts on entry and on exit; undo both so the register runs bare.
  return ~static_cast<uint32_t>(crc32_z(~reg & 0xFFFFFFFFu, data, static_cast<z_size_t>(length)));
}

#if defined(__x86_64__)

// Runs of at least this many bytes are folded with carry-less multiplication.
constexpr size_t kFoldMinimum = 64;

__m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The lane moved forward by the distance of k, with the next block added.
__attribute__((target("sse4.1,pclmul"))) __m128i Fold(__m128i lane, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The register over length bytes (at least 64, a multiple of 16) by folding four 128-bit lanes
// with carry-less multiplication, then a Barrett reduction to 32 bits. The constants are the
// powers of x modulo the bit-reflected polynomial 0x1DB710641 that move a lane forward by 512 and
// by 128 bits, x^64 mod P, and P with its Barrett quotient.
__attribute__((target("sse4.1,pclmul"))) uint32_t FoldUpdate(uint32_t reg,
                                                             const unsigned char* data,
                                                             size_t length) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);

  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  length -= 64;
  while (length >= 64) {
    x1 = Fold(x1, k1k2, Load(data));
    x2 = Fold(x2, k1k2, Load(data + 16));
    x3 = Fold(x3, k1k2, Load(data + 32));
    x4 = Fold(x4, k1k2, Load(data + 48));
    data += 64;
    length -= 64;
  }
  // Four lanes into one, then the 16-byte blocks left.
  x1 = Fold(x1, k3k4, x2);
  x1 = Fold(x1, k3k4, x3);
  x1 = Fold(x1, k3k4, x4);
  while (length >= 16) {
    x1 = Fold(x1, k3k4, Load(data));
    data += 16;
    length -= 16;
  }
  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5k0, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  // Barrett reduction to 32 bits.
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), poly, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}

#endif

}  // namespace

void Crc32InitTable() {
  // zlib owns the table; asking for it makes sure it is ready.
  (void)get_crc_table();
}

uint32_t Crc32Update(uint32_t reg, const void* data, int length) {
  if (length <= 0 || data == nullptr) return reg;
  const auto* p = static_cast<const unsigned char*>(data);
  auto n = static_cast<size_t>(length);
#if defined(__x86_64__)
  if (n >= kFoldMinimum && CanFold()) {
    const size_t folded = n & ~size_t{15};
    reg = FoldUpdate(reg, p, folded);
    p += folded;
    n -= folded;
  }
#endif
  return n > 0 ? TableUpdate(reg, p, n) : reg;
}

uint32_t Crc32(const void* data, int length) { return ~Crc32Update(0xFFFFFFFFu, data, length); }

}  // namespace qorn
