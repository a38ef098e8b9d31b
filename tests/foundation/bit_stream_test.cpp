#include "foundation/bit_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qorn {
namespace {

// Runs f and returns the message of the standard exception it raises ("" if none).
template <typename F>
std::string ThrownMessage(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(BitStream, PaddingRuleAndBitLength) {
  CBitStream s;
  EXPECT_EQ(s.GetBitLength(), -1);
  s.WriteBit(1);
  s.WriteBit(0);
  s.WriteBit(1);
  EXPECT_EQ(s.GetBitLength(), -1);  // open
  EXPECT_EQ(s.GetBit(0), -1);
  s.Close();
  ASSERT_EQ(s.Bytes().size(), 1u);
  EXPECT_EQ(s.Bytes()[0], 0x05);  // five pad bits of 0 above 1, 0, 1
  EXPECT_EQ(s.GetBitLength(), 3);
  EXPECT_EQ(s.GetBit(0), 1);
  EXPECT_EQ(s.GetBit(1), 0);
  EXPECT_EQ(s.GetBit(2), 1);
  EXPECT_EQ(s.GetBit(3), -1);
  EXPECT_EQ(s.GetBit(-1), -1);
  s.Close();  // a second close changes nothing
  EXPECT_EQ(s.Bytes().size(), 1u);
  EXPECT_EQ(s.GetBitLength(), 3);

  // Last bit 0: padding of ones.
  s.Reset();
  s.WriteBits(0x1, 2);  // 1, 0
  s.Close();
  EXPECT_EQ(s.Bytes()[0], 0xFD);
  EXPECT_EQ(s.GetBitLength(), 2);

  // A full byte ending in 1 gets a whole byte of zeros.
  s.Reset();
  s.WriteBits(0x80, 8);
  s.Close();
  ASSERT_EQ(s.Bytes().size(), 2u);
  EXPECT_EQ(s.Bytes()[1], 0x00);
  EXPECT_EQ(s.GetBitLength(), 8);
  // ... and one ending in 0 a whole byte of ones.
  s.Reset();
  s.WriteBits(0x7F, 8);
  s.Close();
  ASSERT_EQ(s.Bytes().size(), 2u);
  EXPECT_EQ(s.Bytes()[1], 0xFF);
  EXPECT_EQ(s.GetBitLength(), 8);

  // Nothing written: the single byte 0xFF, holding no bits.
  s.Reset();
  s.Close();
  ASSERT_EQ(s.Bytes().size(), 1u);
  EXPECT_EQ(s.Bytes()[0], 0xFF);
  EXPECT_EQ(s.GetBitLength(), 0);
}

TEST(BitStream, CountPadBits) {
  EXPECT_EQ(CBitStream::CountPadBits(0x00), 8);
  EXPECT_EQ(CBitStream::CountPadBits(0xFF), 8);
  EXPECT_EQ(CBitStream::CountPadBits(0x05), 5);
  EXPECT_EQ(CBitStream::CountPadBits(0xFD), 6);
  EXPECT_EQ(CBitStream::CountPadBits(0x80), 1);
  EXPECT_EQ(CBitStream::CountPadBits(0x7F), 1);
}

TEST(BitStream, EveryLengthSurvivesBase64) {
  for (int length = 0; length <= 40; ++length) {
    for (unsigned pattern : {0u, 0xFFFFFFFFu, 0xA5C3E10Fu}) {
      CBitStream s;
      for (int n = 0; n < length; ++n) s.WriteBit((pattern >> (n % 32)) & 1);
      s.Close();
      ASSERT_EQ(s.GetBitLength(), length);
      const std::string text = s.ToBase64();
      EXPECT_EQ(text.find('\n'), std::string::npos);

      CBitStream r;
      ASSERT_TRUE(r.FromBase64(text.c_str())) << text;
      ASSERT_EQ(r.GetBitLength(), length) << text;
      EXPECT_EQ(r.Bytes(), s.Bytes());
      for (int n = 0; n < length; ++n)
        ASSERT_EQ(r.ReadBit(), static_cast<int>((pattern >> (n % 32)) & 1));
      EXPECT_EQ(ThrownMessage([&] { r.ReadBit(); }), "read out of bounds");
    }
  }
}

TEST(BitStream, WordsReadBackLeastSignificantFirst) {
  CBitStream s;
  s.WriteBits(0xDEADBEEFu, 32);
  s.WriteBits(5, 3);
  s.WriteBits(0, 0);
  s.Close();
  EXPECT_EQ(s.GetBitLength(), 35);
  EXPECT_EQ(s.ReadBits(32), 0xDEADBEEFu);
  EXPECT_EQ(s.ReadBits(0), 0u);
  EXPECT_EQ(s.ReadCursor(), 32);
  EXPECT_EQ(s.ReadBits(3), 5u);
  EXPECT_EQ(ThrownMessage([&] { s.ReadBits(1); }), "read out of bounds");
}

TEST(BitStream, Exceptions) {
  CBitStream s;
  EXPECT_EQ(ThrownMessage([&] { s.WriteBits(0, 33); }), "bad argument");
  EXPECT_EQ(ThrownMessage([&] { s.WriteBits(0, -1); }), "bad argument");
  EXPECT_EQ(ThrownMessage([&] { s.ToBase64(); }), "inconsistent state");
  s.WriteBit(1);
  EXPECT_EQ(ThrownMessage([&] { s.ReadBit(); }), "read out of bounds");  // still open
  s.Close();
  EXPECT_EQ(ThrownMessage([&] { s.ReadBits(33); }), "bad argument");
  EXPECT_EQ(ThrownMessage([&] { s.ReadBits(-1); }), "bad argument");
  // Writing after the close would break the bit length.
  EXPECT_EQ(ThrownMessage([&] { s.WriteBit(0); }), "inconsistent state");
  EXPECT_EQ(s.GetBitLength(), 1);
  EXPECT_EQ(s.ReadBit(), 1);
}

TEST(BitStream, FromBase64FailuresLeaveTheStreamAlone) {
  CBitStream s;
  s.WriteBits(0x15, 5);
  s.Close();
  const std::vector<uint8_t> before = s.Bytes();
  for (const char* bad : {"", "   ", "=", "Q", "AB-D", "\xC3\xA9"}) {
    EXPECT_FALSE(s.FromBase64(bad)) << bad;
    EXPECT_EQ(s.Bytes(), before);
    EXPECT_EQ(s.GetBitLength(), 5);
  }
  EXPECT_FALSE(s.FromBase64(nullptr));

  // The read cursor is not moved by a decode.
  EXPECT_EQ(s.ReadBits(2), 1u);
  ASSERT_TRUE(s.FromBase64("/w=="));  // 0xFF: no bits
  EXPECT_EQ(s.GetBitLength(), 0);
  EXPECT_EQ(s.ReadCursor(), 2);
  EXPECT_EQ(ThrownMessage([&] { s.ReadBit(); }), "read out of bounds");
}

}  // namespace
}  // namespace qorn
