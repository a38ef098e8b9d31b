#include "foundation/prng.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/rc4.h"
#include "platform/clock.h"
#include "support/wait.h"

namespace qorn {

// Sets a known state of the uniform generator.
struct CPRNGTestAccess {
  static void SetUniformState(CPRNG* rng, int32_t state) { rng->m_uniformState = state; }
  static int32_t UniformState(const CPRNG* rng) { return rng->m_uniformState; }
};

namespace {

std::vector<uint8_t> Keystream(const std::string& key, int count) {
  Rc4State st;
  Rc4Init(&st, key.data(), static_cast<int>(key.size()));
  std::vector<uint8_t> out;
  for (int n = 0; n < count; ++n) out.push_back(Rc4NextByte(&st));
  return out;
}

TEST(Rc4, PublishedVectors) {
  // Key 0x0102030405, offsets 0 and 16.
  const std::vector<uint8_t> expected = {0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27,
                                         0xcc, 0xc3, 0x52, 0x4a, 0x0a, 0x11, 0x18, 0xa8,
                                         0x69, 0x82, 0x94, 0x4f, 0x18, 0xfc, 0x82, 0xd5,
                                         0x89, 0xc4, 0x03, 0xa4, 0x7a, 0x0d, 0x09, 0x19};
  EXPECT_EQ(Keystream(std::string("\x01\x02\x03\x04\x05", 5), 32), expected);

  // "Key" enciphering "Plaintext".
  const std::string plain = "Plaintext";
  const std::vector<uint8_t> cipher = {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3};
  std::vector<uint8_t> ks = Keystream("Key", 9);
  for (int n = 0; n < 9; ++n) EXPECT_EQ(static_cast<uint8_t>(plain[n] ^ ks[n]), cipher[n]);
  // "Wiki" keystream.
  EXPECT_EQ(Keystream("Wiki", 5), (std::vector<uint8_t>{0x60, 0x44, 0xDB, 0x6D, 0x41}));
}

TEST(Rc4, WordTakesTheFirstByteAsMostSignificant) {
  Rc4State a, b;
  Rc4Init(&a, "Key", 3);
  Rc4Init(&b, "Key", 3);
  EXPECT_EQ(Rc4NextWord(&a), 0xEB9F7781u);
  for (int n = 0; n < 4; ++n) Rc4NextByte(&b);
  EXPECT_EQ(a.i, b.i);
  EXPECT_EQ(a.j, b.j);
  EXPECT_EQ(std::memcmp(a.S, b.S, 256), 0);
}

TEST(Rc4, FillGivesTheBytesOfSingleStepsAndLeavesTheSameState) {
  Rc4State single, block;
  Rc4Init(&single, "Key", 3);
  Rc4Init(&block, "Key", 3);
  // Blocks of several lengths one after another, past the wrap of the index.
  for (int len : {1, 7, 256, 300, 0, 2048}) {
    std::vector<unsigned char> filled(static_cast<size_t>(len));
    Rc4Fill(&block, filled.data(), len);
    for (int n = 0; n < len; ++n) ASSERT_EQ(filled[static_cast<size_t>(n)], Rc4NextByte(&single));
    EXPECT_EQ(block.i, single.i);
    EXPECT_EQ(block.j, single.j);
    EXPECT_EQ(std::memcmp(block.S, single.S, 256), 0);
  }
}

TEST(Rc4, SkipLeavesTheStateOfFillingAsManyBytes) {
  Rc4State skipped, filled;
  Rc4Init(&skipped, "Key", 3);
  Rc4Init(&filled, "Key", 3);
  for (int64_t len : {int64_t{1}, int64_t{0}, int64_t{255}, int64_t{4096}, int64_t{70001}}) {
    std::vector<unsigned char> bytes(static_cast<size_t>(len));
    Rc4Fill(&filled, bytes.data(), static_cast<int>(len));
    Rc4Skip(&skipped, len);
    ASSERT_EQ(skipped.i, filled.i) << len;
    ASSERT_EQ(skipped.j, filled.j) << len;
    ASSERT_EQ(std::memcmp(skipped.S, filled.S, 256), 0) << len;
  }
  EXPECT_EQ(Rc4NextByte(&skipped), Rc4NextByte(&filled));
}

TEST(Rc4, FillWordsGivesTheWordsOfSingleStepsAndLeavesTheSameState) {
  Rc4State single, block;
  Rc4Init(&single, "Key", 3);
  Rc4Init(&block, "Key", 3);
  for (int count : {1, 3, 64, 100, 0, 512}) {
    std::vector<uint32_t> filled(static_cast<size_t>(count));
    Rc4FillWords(&block, filled.data(), count);
    for (int n = 0; n < count; ++n) ASSERT_EQ(filled[static_cast<size_t>(n)], Rc4NextWord(&single));
    EXPECT_EQ(block.i, single.i);
    EXPECT_EQ(block.j, single.j);
    EXPECT_EQ(std::memcmp(block.S, single.S, 256), 0);
  }
}

TEST(Rc4, VariantWalksTheSamePermutationsAndReturnsTheIndex) {
  Rc4State standard, variant;
  Rc4Init(&standard, "upgrade-file-key-22byt", 22);
  Rc4Init(&variant, "upgrade-file-key-22byt", 22);
  for (int step = 0; step < 5000; ++step) {
    const uint8_t out = Rc4NextByte(&standard);
    const uint8_t index = Rc4NextIndexByte(&variant);
    ASSERT_EQ(out, variant.S[index]) << step;
    ASSERT_EQ(index, (variant.S[variant.i] + variant.S[variant.j]) & 0xFF);
    ASSERT_EQ(std::memcmp(standard.S, variant.S, 256), 0);
  }
  // The index word packs four indices, first most significant.
  Rc4State w, bytes;
  Rc4Init(&w, "Key", 3);
  Rc4Init(&bytes, "Key", 3);
  uint32_t expected = 0;
  for (int n = 0; n < 4; ++n) expected = (expected << 8) | Rc4NextIndexByte(&bytes);
  EXPECT_EQ(Rc4NextIndexWord(&w), expected);
  // Known variant values for the key "Key": not the standard stream.
  Rc4Init(&w, "Key", 3);
  EXPECT_NE(Rc4NextIndexWord(&w), 0xEB9F7781u);
}

TEST(Rc4, MissingKeyActsAsOneZeroByteAndDamagedIndicesStayInside) {
  const unsigned char zero = 0;
  Rc4State a, b, c;
  Rc4Init(&a, &zero, 1);
  Rc4Init(&b, nullptr, 0);
  Rc4Init(&c, "x", -3);
  EXPECT_EQ(std::memcmp(a.S, b.S, 256), 0);
  EXPECT_EQ(std::memcmp(a.S, c.S, 256), 0);
  a.i = -7;
  a.j = INT_MAX;
  Rc4NextByte(&a);  // must not reach outside S (ASan would tell)
  EXPECT_GE(a.i, 0);
  EXPECT_LE(a.j, 255);
}

class PrngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rng = CPRNG::GetInstance();
    ASSERT_NE(rng, nullptr);
  }
  void TearDown() override { CPRNG::DestroyInstance(); }
  CPRNG* rng = nullptr;
};

TEST_F(PrngTest, SingletonIsCreatedOnceAndDestroyed) {
  EXPECT_EQ(CPRNG::GetInstance(), rng);
  CPRNG::DestroyInstance();
  CPRNG::DestroyInstance();  // harmless twice
  rng = CPRNG::GetInstance();
  EXPECT_NE(rng, nullptr);
}

TEST_F(PrngTest, FallbackSeedIsReproducibleAndMatchesIndependentReference) {
  // Reference values computed once by a separate implementation of the key schedule
  // and of ran1 from their written descriptions.
  rng->Seed(nullptr, 10);
  EXPECT_EQ(CPRNGTestAccess::UniformState(rng), -715169087);
  EXPECT_EQ(rng->NextUInt32(), 0x977C8AB1u);
  EXPECT_EQ(rng->NextUInt32(), 0x9C67D9C9u);
  EXPECT_EQ(rng->NextUInt32(), 0x60100BE8u);
  const double expected[] = {0.67536956289567496, 0.89188904543029568, 0.58469136785002951,
                             0.2683479111959915, 0.15504606541015489};
  for (double e : expected) EXPECT_DOUBLE_EQ(rng->Uniform(), e);

  std::vector<unsigned> first, second;
  rng->Seed(nullptr, 10);
  for (int n = 0; n < 50; ++n) first.push_back(rng->NextUInt32());
  rng->Seed(nullptr, 10);
  for (int n = 0; n < 50; ++n) second.push_back(rng->NextUInt32());
  EXPECT_EQ(first, second);
  // Words drawn a block at a time are the single draws' words, and leave the stream where they
  // would.
  rng->Seed(nullptr, 10);
  std::vector<unsigned> block(49);
  rng->FillWords(block.data(), 49);
  block.push_back(rng->NextUInt32());
  EXPECT_EQ(block, first);
  rng->Seed(nullptr, 11);
  EXPECT_NE(rng->NextUInt32(), first[0]);
  // Fallback lengths 1 and 87 are reproducible too; 88 takes the clock.
  rng->Seed(nullptr, 87);
  unsigned a = rng->NextUInt32();
  rng->Seed(nullptr, 87);
  EXPECT_EQ(rng->NextUInt32(), a);
}

TEST_F(PrngTest, DiscardSkipsWhatSingleDrawsWouldTake) {
  // Past a block of its scratch and within one, as a load skips the draws of its members.
  for (int count : {0, 1, 4095, 4096, 10001}) {
    rng->Seed("skip", 4);
    for (int n = 0; n < count; ++n) rng->NextByte();
    const unsigned expected = rng->NextUInt32();
    rng->Seed("skip", 4);
    rng->Discard(count);
    EXPECT_EQ(rng->NextUInt32(), expected) << count;
  }
}

TEST_F(PrngTest, DataSeedsAreReproducibleAndEmptyDataFallsBackToTheClock) {
  const char key[] = "meeting";
  rng->Seed(key, 7);
  std::vector<char> a(64), b(64);
  rng->FillBytes(a.data(), 64);
  rng->Seed(key, 7);
  rng->FillBytes(b.data(), 64);
  EXPECT_EQ(a, b);

  // Two clock seeds at different ticks give different streams; data with no length
  // counts as no data instead of reaching the key schedule with an empty key.
  // The next tick is waited for, not a fixed time.
  auto nextTick = [] {
    const uint32_t now = TickCount();
    EXPECT_TRUE(test::WaitUntil([now] { return TickCount() != now; }));
  };
  rng->Seed(nullptr, 0);
  unsigned first = rng->NextUInt32();
  nextTick();
  rng->Seed(key, 0);
  EXPECT_NE(rng->NextUInt32(), first);
  nextTick();
  rng->Seed(key, -4);
  EXPECT_NE(rng->NextUInt32(), first);
}

TEST_F(PrngTest, ReseedMixesDataIntoTheStream) {
  rng->Seed(nullptr, 20);
  rng->Reseed("abcd", 4, 2);  // data only: reproducible
  unsigned a = rng->NextUInt32();
  rng->Seed(nullptr, 20);
  rng->Reseed("abcd", 4, 2);
  EXPECT_EQ(rng->NextUInt32(), a);
  rng->Seed(nullptr, 20);
  rng->Reseed("abce", 4, 2);
  EXPECT_NE(rng->NextUInt32(), a);
  rng->Seed(nullptr, 20);
  rng->Reseed("abcd", 4, 3);  // with the clock
  EXPECT_NE(rng->NextUInt32(), a);
  rng->Reseed(nullptr, 0, 0);
  rng->Reseed("abcd", -1, 2);
  EXPECT_LT(CPRNGTestAccess::UniformState(rng), 0);  // every seeding ends with ReseedUniform
}

TEST_F(PrngTest, IntegerDraws) {
  rng->Seed(nullptr, 30);
  unsigned word = rng->NextUInt32();
  rng->Seed(nullptr, 30);
  EXPECT_EQ(rng->Modulo(0), word);
  for (int n = 0; n < 2000; ++n) {
    EXPECT_EQ(rng->Modulo(1), 0u);
    int r = rng->Range(4000, 9000);
    EXPECT_GE(r, 4000);
    EXPECT_LT(r, 9000);
    EXPECT_EQ(rng->Range(5, 5), 0);
    EXPECT_EQ(rng->Range(9, 5), 0);
    r = rng->Range(-3, -1);
    EXPECT_TRUE(r == -3 || r == -2);
    rng->Range(INT_MIN, INT_MAX);  // no signed overflow (UBSan would tell)
    EXPECT_EQ(rng->Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    int bit = rng->NextBit();
    EXPECT_TRUE(bit == 0 || bit == 1);
    int byte = rng->NextByte();
    EXPECT_TRUE(byte >= 0 && byte <= 255);
  }
  // Range spreads over the whole span.
  bool low = false, high = false;
  for (int n = 0; n < 200; ++n) {
    int r = rng->Range(INT_MIN, INT_MAX);
    low |= r < 0;
    high |= r > 0;
  }
  EXPECT_TRUE(low && high);
}

TEST_F(PrngTest, UniformGoldenSequencesForKnownStates) {
  // Reference values computed once by a separate implementation of ran1.
  const double fromMinusOne[] = {0.41599935685098144, 0.091964890757559287, 0.75641048595142113,
                                 0.52970019333516261, 0.93043649472782231,  0.38350207748985948};
  const double fromOther[] = {0.91197702843322281, 0.061727229068860051, 0.3969884758801146,
                              0.35162865992245668, 0.82288731672935533,  0.75467348646124521};
  CPRNGTestAccess::SetUniformState(rng, -1);
  for (double e : fromMinusOne) EXPECT_DOUBLE_EQ(rng->Uniform(), e);
  CPRNGTestAccess::SetUniformState(rng, -123456789);
  for (double e : fromOther) EXPECT_DOUBLE_EQ(rng->Uniform(), e);
  // INT_MIN negates to itself (two's complement), which is below 1: the state becomes 1,
  // as from -1.
  CPRNGTestAccess::SetUniformState(rng, INT_MIN);
  for (double e : fromMinusOne) EXPECT_DOUBLE_EQ(rng->Uniform(), e);
  // -2147483647 would negate to the modulus, which locks the generator at 0; it starts
  // from 1 instead.
  CPRNGTestAccess::SetUniformState(rng, -2147483647);
  for (double e : fromMinusOne) EXPECT_DOUBLE_EQ(rng->Uniform(), e);
  // A 0 state refills too.
  CPRNGTestAccess::SetUniformState(rng, 0);
  for (double e : fromMinusOne) EXPECT_DOUBLE_EQ(rng->Uniform(), e);
}

TEST_F(PrngTest, ReseedUniformRefillsFromTheNewState) {
  rng->Seed(nullptr, 10);
  const double a = rng->Uniform();
  rng->Uniform();
  // Restart the generator from the same stream position: the same values follow.
  rng->Seed(nullptr, 10);
  rng->ReseedUniform();
  const int32_t state = CPRNGTestAccess::UniformState(rng);
  EXPECT_LT(state, 0);
  const double b = rng->Uniform();
  EXPECT_NE(a, b);
  rng->Seed(nullptr, 10);
  rng->NextUInt32();  // the word ReseedUniform took above
  CPRNGTestAccess::SetUniformState(rng, state);
  EXPECT_DOUBLE_EQ(rng->Uniform(), b);
}

TEST_F(PrngTest, UniformBoundsAndDerivedDraws) {
  rng->Seed(nullptr, 40);
  double sum = 0;
  for (int n = 0; n < 20000; ++n) {
    const double u = rng->Uniform();
    ASSERT_GT(u, 0.0);
    ASSERT_LE(u, 0.99999988);
    sum += u;
    ASSERT_EQ(rng->UniformInt(0), 0);
    ASSERT_EQ(rng->UniformInt(1), 0);
    const int k = rng->UniformInt(7);
    ASSERT_TRUE(k >= 0 && k < 7);
    rng->UniformInt(0xFFFFFFFFu);  // no out-of-range conversion (UBSan would tell)
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.02);

  EXPECT_EQ(rng->Poisson(0), 0);
  EXPECT_EQ(rng->Poisson(-2.5), 0);
  EXPECT_EQ(rng->Poisson(std::numeric_limits<double>::quiet_NaN()), 0);  // no endless loop
  EXPECT_GE(rng->Poisson(1e9), 0);  // ends once the product underflows
  long total = 0;
  for (int n = 0; n < 5000; ++n) total += rng->Poisson(3.0);
  EXPECT_NEAR(total / 5000.0, 3.0, 0.15);
}

}  // namespace
}  // namespace qorn
