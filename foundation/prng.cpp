#include "foundation/prng.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/sha.h"
#include "platform/clock.h"

namespace qorn {

int32_t CPRNG::s_shuffle[32] = {};
int32_t CPRNG::s_lastWord = 0;
CPRNG* CPRNG::s_instance = nullptr;

namespace {

std::mutex g_instanceMutex;

// Key text of the reproducible streams: Seed(nullptr, n) takes its first n characters.
constexpr char kFallbackSeed[] =
    "QornFixedSeed:7Kp2#Lw9@Vx4!Mb6$Tn1%Hq8&Rz3*Jd5(Gf0)Ys2+Ce7=Ua9?Wo4^Xi6~Pl1[Nk8]Bv3;Dh5|";
static_assert(sizeof kFallbackSeed - 1 == 87);

// Park-Miller minimal standard generator with the Bays-Durham shuffle.
constexpr int32_t kIA = 16807;
constexpr int32_t kIM = 2147483647;
constexpr double kAM = 1.0 / 2147483647.0;
constexpr int32_t kIQ = 127773;
constexpr int32_t kIR = 2836;
constexpr int32_t kNDiv = 67108864;  // 1 + (kIM - 1) / 32
constexpr double kMaxUniform = 0.99999988;

inline int32_t ParkMillerStep(int32_t state) {
  int32_t k = state / kIQ;
  state = kIA * (state - k * kIQ) - kIR * k;
  if (state < 0) state += kIM;
  return state;
}

void AppendBytes(unsigned char*& p, const void* data, size_t size) {
  std::memcpy(p, data, size);
  p += size;
}

}  // namespace

CPRNG::CPRNG() { Seed(nullptr, 0); }

CPRNG::~CPRNG() = default;

CPRNG* CPRNG::GetInstance() {
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  if (s_instance == nullptr) s_instance = new (std::nothrow) CPRNG();
  return s_instance;
}

void CPRNG::DestroyInstance() {
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  delete s_instance;
  s_instance = nullptr;
}

void CPRNG::Seed(const void* data, int len) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  const void* key = data;
  int keyLen = len;
  uint32_t tick;
  if (data == nullptr || len < 1) {
    if (data != nullptr) len = 0;  // data without a length: as if none were given
    if (len >= 1 && len <= 87) {
      key = kFallbackSeed;
    } else {
      tick = TickCount();
      key = &tick;
      keyLen = static_cast<int>(sizeof tick);
    }
  }
  Rc4Init(&m_stream, key, keyLen);
  Discard(256);
  ReseedUniform();
}

void CPRNG::Reseed(const void* data, int len, int flags) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  const bool haveData = data != nullptr && len > 0;
  Sha1Context ctx;
  Sha1Init(&ctx);
  if ((flags & 1) != 0 || !haveData) {
    // Local time (eight 16-bit fields), performance counter and tick count: 28 bytes.
    unsigned char record[28];
    unsigned char* p = record;
    const std::array<uint16_t, 8> fields = LocalTimeFields(GetLocalTime());
    AppendBytes(p, fields.data(), sizeof fields);
    const int64_t counter = PerformanceCounter();
    AppendBytes(p, &counter, sizeof counter);
    const uint32_t tick = TickCount();
    AppendBytes(p, &tick, sizeof tick);
    Sha1Update(&ctx, record, sizeof record);
  }
  if ((flags & 2) != 0 && haveData) Sha1Update(&ctx, data, static_cast<unsigned>(len));
  unsigned char key[256];
  Sha1Final(key, &ctx);
  FillBytes(reinterpret_cast<char*>(key + 20), 236);
  Seed(key, 256);
  Discard(256);
}

void CPRNG::Discard(int count) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  // The generator moves on as FillBytes of count bytes would move it; the bytes are not made.
  if (count > 0) Rc4Skip(&m_stream, count);
}

void CPRNG::FillBytes(char* buf, int len) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  if (buf == nullptr) return;
  if (len > 0) Rc4Fill(&m_stream, reinterpret_cast<unsigned char*>(buf), len);
}

void CPRNG::FillWords(unsigned* buf, int count) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  if (buf == nullptr) return;
  static_assert(sizeof(unsigned) == sizeof(uint32_t));
  if (count > 0) Rc4FillWords(&m_stream, reinterpret_cast<uint32_t*>(buf), count);
}

int CPRNG::NextByte() {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  return Rc4NextByte(&m_stream);
}

unsigned CPRNG::NextUInt32() {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  return Rc4NextWord(&m_stream);
}

int CPRNG::NextBit() { return NextByte() & 1; }

unsigned CPRNG::Modulo(unsigned n) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  unsigned word = NextUInt32();
  return n == 0 ? word : word % n;
}

int CPRNG::Range(int lo, int hi) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  if (lo >= hi) return 0;
  // The width and the sum are taken modulo 2^32, so extreme bounds cannot overflow.
  const unsigned width = static_cast<unsigned>(hi) - static_cast<unsigned>(lo);
  return static_cast<int>(static_cast<unsigned>(lo) + Modulo(width));
}

void CPRNG::ReseedUniform() {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  m_uniformState = static_cast<int32_t>(NextUInt32() | 0x80000000u);
}

double CPRNG::Uniform() {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  if (m_uniformState <= 0 || s_lastWord == 0) {
    // Negation as two's complement: INT_MIN stays INT_MIN, which then counts as below 1.
    int32_t state = m_uniformState == INT_MIN ? INT_MIN : -m_uniformState;
    // kIM itself is 0 modulo kIM and would lock the generator at 0.
    if (state < 1 || state == kIM) state = 1;
    for (int n = 32 + 7; n >= 0; --n) {
      state = ParkMillerStep(state);
      if (n < 32) s_shuffle[n] = state;
    }
    s_lastWord = s_shuffle[0];
    m_uniformState = state;
  }
  m_uniformState = ParkMillerStep(m_uniformState);
  const int index = s_lastWord / kNDiv;
  s_lastWord = s_shuffle[index];
  s_shuffle[index] = m_uniformState;
  const double value = kAM * s_lastWord;
  return value > kMaxUniform ? kMaxUniform : value;
}

int CPRNG::UniformInt(unsigned n) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  // Uniform() is at most 0.99999988, so the product stays below n and fits 32 unsigned bits.
  return static_cast<int>(static_cast<unsigned>(Uniform() * n));
}

int CPRNG::Poisson(double mean) {
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  // A mean of 0 or less, or not a number, gives 0 after one draw.
  const double limit = mean > 0 ? std::exp(-mean) : 1.0;
  int draws = 0;
  double product = 1.0;
  do {
    product *= Uniform();
    ++draws;
  } while (product > limit);
  return draws - 1;
}

}  // namespace qorn
