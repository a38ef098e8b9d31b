/*
 * Expands a 64-bit seed into four state words, advances them in Next64, and scales that output
 * into bounded integers and reals. Each draw changes the state, so a repeatable run needs the same
 * order of calls.
 */
#include "formats/search_random.h"

#include "foundation/prng.h"

namespace qorn {

namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

CSearchRandom::CSearchRandom() { SeedFromProcess(); }

void CSearchRandom::Seed(uint64_t seed) {
  uint64_t x = seed;
  // SplitMix maps distinct inputs to distinct outputs, so at most one word is zero, even for seed
  // 0; an all-zero state would stay zero forever.
  for (uint64_t& s : m_state) s = SplitMix(x);
}

void CSearchRandom::SeedFromProcess() {
  CPRNG* prng = CPRNG::GetInstance();
  if (prng == nullptr) {
    Seed(0x5EED);
    return;
  }
  const uint64_t high = prng->NextUInt32();
  const uint64_t low = prng->NextUInt32();
  Seed((high << 32) | low);
}

uint64_t CSearchRandom::Next64() {
  // xoshiro256**
  const uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
  const uint64_t t = m_state[1] << 17;
  m_state[2] ^= m_state[0];
  m_state[3] ^= m_state[1];
  m_state[1] ^= m_state[2];
  m_state[0] ^= m_state[3];
  m_state[2] ^= t;
  m_state[3] = Rotl(m_state[3], 45);
  return result;
}

unsigned CSearchRandom::Modulo(unsigned n) {
  if (n == 0) return 0;
  // Multiply-shift: uniform enough for any bound below 2^32 (bias below 2^-32).
  return static_cast<unsigned>((static_cast<uint64_t>(NextUInt32()) * n) >> 32);
}

int CSearchRandom::Range(int lo, int hi) {
  if (lo >= hi) return 0;
  // The 64-bit difference avoids int overflow when lo is negative and hi large.
  const unsigned span = static_cast<unsigned>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(static_cast<int64_t>(lo) + Modulo(span));
}

double CSearchRandom::Uniform() {
  // Keeps 53 bits, a double's precision, so the result stays below 1.
  return static_cast<double>(Next64() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace qorn
