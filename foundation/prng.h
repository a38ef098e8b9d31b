// CPRNG: the process-wide random generator (an RC4 byte stream and a shuffled
// Park-Miller uniform generator fed from it). Every call holds the generator's lock, so the
// window thread and a worker (the placement search) may draw from it at the same time; a
// sequence of calls is not one step, and DestroyInstance is for tests and the end of the
// program, when no worker runs.
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/rc4.h"

namespace qorn {

class CPRNG {
 public:
  virtual ~CPRNG();
  CPRNG(const CPRNG&) = delete;
  CPRNG& operator=(const CPRNG&) = delete;

  // The instance, created (and seeded) on first use; null when it cannot be created.
  static CPRNG* GetInstance();
  // Deletes the instance; the next GetInstance creates a fresh one.
  static void DestroyInstance();

  // Re-keys the stream. With data, its len bytes are the key. Without data: len 1..87
  // takes that many characters of a fixed text (a reproducible stream); any other len
  // takes the tick count. Data with a len below 1 counts as no data.
  void Seed(const void* data, int len);
  // Mixes fresh entropy into the stream. Flags bit 0: digest the clock; bit 1: digest
  // the data (the clock is also taken whenever there is no data).
  void Reseed(const void* data, int len, int flags);

  void Discard(int count);
  void FillBytes(char* buf, int len);
  // The next count NextUInt32 words, under one lock.
  void FillWords(unsigned* buf, int count);
  int NextByte();
  unsigned NextUInt32();  // first byte most significant
  int NextBit();
  unsigned Modulo(unsigned n);  // NextUInt32() mod n; the whole word for n = 0
  int Range(int lo, int hi);    // lo .. hi - 1, or 0 when lo is not below hi

  // A value in (0, 0.99999988] from the uniform generator.
  double Uniform();
  // Uniform() * n truncated: 0 .. n - 1, and 0 for n = 0.
  int UniformInt(unsigned n);
  // A Poisson-distributed count; 0 for a mean of 0 or less (or not a number).
  int Poisson(double mean);
  // Restarts the uniform generator from the byte stream (refills the shuffle table).
  void ReseedUniform();

 private:
  friend struct CPRNGTestAccess;  // tests set a known uniform state
  CPRNG();

  std::recursive_mutex m_mutex;
  Rc4State m_stream;
  int32_t m_uniformState = 0;

  // The shuffle table is shared by the process, not by the instance.
  static int32_t s_shuffle[32];
  static int32_t s_lastWord;
  static CPRNG* s_instance;
};

}  // namespace qorn
