// CSearchRandom: the random generator a single search owns. A search may run on the worker
// thread while the window thread draws from the process-wide generator (CPRNG, which has no
// lock), so each search takes one seed from the process-wide generator when it is made and then
// draws only from its own stream. A search is therefore repeatable for a seed of CPRNG, and a
// test or benchmark can also set the seed of the search itself.
#pragma once

#include <cstdint>

namespace qorn {

class CSearchRandom {
 public:
  // Seeded from the process-wide generator (a fixed seed when it cannot be created).
  CSearchRandom();
  explicit CSearchRandom(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed);
  // Takes a new seed from the process-wide generator.
  void SeedFromProcess();

  uint64_t Next64();
  uint32_t NextUInt32() { return static_cast<uint32_t>(Next64() >> 32); }
  int NextBit() { return static_cast<int>(Next64() >> 63); }
  // A uniform integer in 0 .. n - 1; 0 for n = 0.
  unsigned Modulo(unsigned n);
  // lo + Modulo(hi - lo) when lo < hi, else 0.
  int Range(int lo, int hi);
  // A uniform real in [0, 1).
  double Uniform();

 private:
  uint64_t m_state[4] = {};
};

}  // namespace qorn
