/*
 * Checks the small number types and helpers against fixed expected values: fractions, version
 * strings, bit sets written as lists of ranges, bit arithmetic, the error function and the leading
 * number of a text. Larger sets of inputs sit in local tables walked by a loop, mostly with the
 * input printed on failure. Many cases lie at the limits of int or of 32 bits, where a plain
 * negation, addition or shift would overflow or wrap. In the version and bit set tests the order
 * of the statements matters, because one object carries its state from check to check.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/bits.h"
#include "foundation/leading_int.h"
#include "foundation/rational.h"
#include "foundation/vect_convert.h"
#include "foundation/version.h"

namespace qorn {
namespace {

TEST(Rational, SignLivesInTheNumerator) {
  CRational r(-3, -6);
  EXPECT_EQ(r.Numerator(), 3);
  EXPECT_EQ(r.Denominator(), 6);
  r.Reduce();
  EXPECT_EQ(r.Numerator(), 1);
  EXPECT_EQ(r.Denominator(), 2);
  r.Set(4, -6);
  EXPECT_EQ(r.Numerator(), -4);
  EXPECT_EQ(r.Denominator(), 6);
  r.Reduce();
  EXPECT_EQ(r.Numerator(), -2);
  EXPECT_EQ(r.Denominator(), 3);
  EXPECT_DOUBLE_EQ(r.ToDouble(99), -2.0 / 3);
  EXPECT_DOUBLE_EQ(CRational(7, 0).ToDouble(99), 99);

  // -INT_MIN does not exist: it saturates instead of overflowing.
  r.Set(INT_MIN, -1);
  EXPECT_EQ(r.Numerator(), INT_MAX);
  EXPECT_EQ(r.Denominator(), 1);
  r.Set(1, INT_MIN);
  EXPECT_EQ(r.Numerator(), -1);
  EXPECT_EQ(r.Denominator(), INT_MAX);
  // The common divisor is 2, so the result is -1073741824/1. The magnitude 2^31 does not fit an
  // int, so Reduce must not depend on negating the numerator as one.
  r.Set(INT_MIN, 2);
  r.Reduce();
  EXPECT_EQ(r.Numerator(), INT_MIN / 2);
  EXPECT_EQ(r.Denominator(), 1);
}

// The result ignores the signs, and with one zero argument it is the magnitude of the other.
// INT_MIN and 6 share only the factor 2, since 2^31 has no factor 3.
TEST(Rational, Gcd) {
  EXPECT_EQ(CRational::Gcd(12, 18), 6);
  EXPECT_EQ(CRational::Gcd(-12, 18), 6);
  EXPECT_EQ(CRational::Gcd(12, -18), 6);
  EXPECT_EQ(CRational::Gcd(-7, 0), 7);
  EXPECT_EQ(CRational::Gcd(0, -9), 9);
  EXPECT_EQ(CRational::Gcd(0, 0), 0);
  EXPECT_EQ(CRational::Gcd(INT_MIN, 6), 2);
  EXPECT_EQ(CRational::Gcd(INT_MIN, 0), INT_MIN);  // 2^31 as 32 bits
}

// Fractions with a zero denominator rank above the finite values tried here and are ordered among
// themselves by numerator: 1/0 is above 1000/1, 2/0 above 1/0, and 3/0 equals 3/0. Even 0/0 is
// above 5/1. Cross multiplication alone would not give this, as 0 * 1 and 5 * 0 are equal.
TEST(Rational, Compare) {
  struct Case {
    int an, ad, bn, bd, result;
  } cases[] = {
      {1, 3, 2, 6, 0},   {1, 3, 1, 2, -1},        {1, 2, 1, 3, 1},
      {-1, 2, 1, -2, 0}, {1, 0, 1000, 1, 1},      {1000, 1, 1, 0, -1},
      {2, 0, 1, 0, 1},   {1, 0, 2, 0, -1},        {3, 0, 3, 0, 0},
      {0, 5, 0, 1, 0},   {-1, 0, INT_MAX, 0, -1}, {INT_MIN, 0, INT_MAX, 0, -1},
      {0, 0, 5, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CRational(c.an, c.ad).Compare(CRational(c.bn, c.bd)), c.result)
        << c.an << "/" << c.ad << " vs " << c.bn << "/" << c.bd;
}

// The codes tell failures apart: -1 for a wrong number of parts, -2 for a part that is no int, -3
// for a fifth part that is too short or whose number is outside 0 to 99, and -4 for one that does
// not start with RC. Checks have an order: "...." has five parts, so it passes the count and fails
// on the first number.
TEST(Version, ParseCodesAndRoundTrip) {
  struct Case {
    const char* text;
    int result;
    // Rows that expect a failure leave these at 0; they are compared only when the result is 1.
    int major = 0, minor = 0, release = 0, build = 0, rc = 0;
  } cases[] = {
      {"3.2.1.400", 1, 3, 2, 1, 400, 0},
      {"3.2.1.400.RC2", 1, 3, 2, 1, 400, 2},
      {"3.2.1.400.rc7", 1, 3, 2, 1, 400, 7},  // lower case accepted
      {" 3. +2.1x.-4", 1, 3, 2, 1, -4, 0},    // blanks, sign, trailing text
      {"1.0.0.0.RC0", 1, 1, 0, 0, 0, 0},
      {"1.0.0.0.RC99", 1, 1, 0, 0, 0, 99},
      {"3.2.1", -1},
      {"1.2.3.4.RC1.5", -1},
      {"", -1},
      {"....", -2},  // five empty parts: numbers first
      {"1.2.a.4", -2},
      {"1.2..4", -2},
      {"1.2.3.99999999999", -2},  // does not fit an int
      {"1.2.3.4.RC", -3},
      {"1.2.3.4.R", -3},
      {"1.2.3.4.", -3},
      {"1.2.3.4.abc", -4},
      {"1.2.3.4.XRC1", -4},
      {"1.2.3.4.RC100", -3},
      {"1.2.3.4.RC-1", -3},
      {"1.2.3.4.RCx", -2},
  };
  for (const Case& c : cases) {
    CMyVersion v;
    v.Set(9, 9, 9, 9, 9);
    ASSERT_EQ(v.Parse(c.text), c.result) << c.text;
    if (c.result == 1) {
      EXPECT_EQ(v.Major(), c.major) << c.text;
      EXPECT_EQ(v.Minor(), c.minor) << c.text;
      EXPECT_EQ(v.Release(), c.release) << c.text;
      EXPECT_EQ(v.Build(), c.build) << c.text;
      EXPECT_EQ(v.Rc(), c.rc) << c.text;
      CMyVersion back;
      EXPECT_EQ(back.Parse(v.Format().c_str()), 1);
      EXPECT_EQ(back.Format(), v.Format());
    } else {
      EXPECT_EQ(v.Format(), "9.9.9.9.RC9") << c.text;  // unchanged
    }
  }
  CMyVersion v;
  EXPECT_EQ(v.Format(), "0.0.0.0");
  EXPECT_EQ(v.Parse(nullptr), -1);
  v.Set(3, 2, 1, 400, 2);
  EXPECT_EQ(v.Format(), "3.2.1.400.RC2");
  // The widest int values must survive being printed and parsed again, minus signs included. With
  // the last value 0, Format adds no RC part.
  v.Set(INT_MIN, INT_MAX, -1, 0, 0);
  CMyVersion back;
  EXPECT_EQ(back.Parse(v.Format().c_str()), 1);
  EXPECT_EQ(back.Format(), v.Format());
}

TEST(VectConvert, TextRoundTrip) {
  CVectConvert v;
  EXPECT_EQ(v.BitCount(), 10000);
  EXPECT_EQ(v.ToText(), "");
  for (int bit : {1, 2, 3, 4, 5, 7, 9, 10, 11, 12}) EXPECT_EQ(v.SetBit(bit), 1);
  EXPECT_EQ(v.ToText(), "1-5, 7, 9-12");

  CVectConvert w;
  EXPECT_EQ(w.FromText("1-5, 7, 9-12"), 1);
  for (int bit = 0; bit < 20; ++bit) EXPECT_EQ(w.GetBit(bit), v.GetBit(bit)) << bit;
  EXPECT_EQ(w.ToText(), "1-5, 7, 9-12");

  // Runs that touch the ends.
  ASSERT_EQ(w.Resize(8), 1);
  EXPECT_EQ(w.FromText(",,0,,6-7,"), 1);
  EXPECT_EQ(w.ToText(), "0, 6-7");
  EXPECT_EQ(w.FromText(""), 1);
  EXPECT_EQ(w.FromText(",,,"), 1);
}

TEST(VectConvert, BoundsAndRefusals) {
  CVectConvert v;
  ASSERT_EQ(v.Resize(20), 1);
  EXPECT_EQ(v.SetBit(-1), 0);
  EXPECT_EQ(v.SetBit(20), 0);
  // -1 marks a position outside the vector, so it cannot be mistaken for a clear bit, which reads
  // 0.
  EXPECT_EQ(v.GetBit(-1), -1);
  EXPECT_EQ(v.GetBit(20), -1);
  EXPECT_EQ(v.GetBit(19), 0);

  // The first refusal stops the work; earlier items stay set.
  EXPECT_EQ(v.FromText("1, 3-4, 15-20, 6"), 0);
  // The range 15-20 passes the last bit, 19, and is refused whole: bits 15 to 19 stay clear. Item
  // 6 is not reached.
  EXPECT_EQ(v.ToText(), "1, 3-4");
  EXPECT_EQ(v.FromText("12-9"), 0);
  EXPECT_EQ(v.FromText("20"), 0);
  EXPECT_EQ(v.FromText("x"), 0);
  EXPECT_EQ(v.FromText("4, ,5"), 0);  // a blank item is no number
  // Numbers beyond 32 bits and negative numbers do not wrap onto small bits.
  EXPECT_EQ(v.FromText("4294967296"), 0);
  // Cut to 32 bits, these would be 2 and 3, and the end 4294967297 below would be 1, which would
  // make acceptable ranges.
  EXPECT_EQ(v.FromText("4294967298-4294967299"), 0);
  EXPECT_EQ(v.FromText("-1"), 0);
  EXPECT_EQ(v.FromText("0-4294967297"), 0);
  EXPECT_EQ(v.ToText(), "1, 3-4");
  // A space before "-" makes the item a single number; after it, a range.
  EXPECT_EQ(v.FromText("8 -11"), 1);
  EXPECT_EQ(v.FromText(" 14- 16 "), 1);
  // A range with no end counts as the single number before the dash, so only bit 18 is set.
  EXPECT_EQ(v.FromText("18-"), 1);
  EXPECT_EQ(v.ToText(), "1, 3-4, 8, 14-16, 18");
  EXPECT_EQ(v.SetFromToken(nullptr), 0);

  // A negative size is refused, yet the vector ends up with no bits instead of keeping its 20.
  // Size 0 gives the same empty vector but counts as success.
  EXPECT_EQ(v.Resize(-5), 0);
  EXPECT_EQ(v.BitCount(), 0);
  EXPECT_EQ(v.SetBit(0), 0);
  EXPECT_EQ(v.FromText("0"), 0);
  EXPECT_EQ(v.ToText(), "");
  EXPECT_EQ(v.Resize(0), 1);
  EXPECT_EQ(v.GetBit(0), -1);
}

// The arguments are the text so far, the first bit and the run length, so 4 and 3 end at 4 + 3 - 1
// = 6. A negative start or a zero length returns the text as it was.
TEST(VectConvert, AppendRunText) {
  EXPECT_EQ(CVectConvert::AppendRunText("", 4, 1), "4");
  EXPECT_EQ(CVectConvert::AppendRunText("1", 4, 3), "1, 4-6");
  EXPECT_EQ(CVectConvert::AppendRunText("1", -1, 3), "1");
  EXPECT_EQ(CVectConvert::AppendRunText("1", 4, 0), "1");
  // The end is 2147483647 + 2147483647 - 1, which is beyond int and has to be computed in a wider
  // type.
  EXPECT_EQ(CVectConvert::AppendRunText("", INT_MAX, INT_MAX), "2147483647-4294967293");
}

// NextPowerOfTwoAbove is strict and turns 8 into 16, while RoundUpToPowerOfTwo keeps 8. Both give
// 0 when the answer would be 2^32. CeilLog2 reports that case as -1, and FloorLog2 uses -1 for an
// input of 0.
TEST(Bits, Helpers) {
  EXPECT_EQ(BitCount(0), 0);
  EXPECT_EQ(BitCount(0xFFFFFFFFu), 32);
  EXPECT_EQ(BitCount(0x80000001u), 2);
  EXPECT_EQ(FloorLog2(0), -1);
  EXPECT_EQ(FloorLog2(1), 0);
  EXPECT_EQ(FloorLog2(5), 2);
  EXPECT_EQ(FloorLog2(0x80000000u), 31);
  EXPECT_EQ(NextPowerOfTwoAbove(0), 1u);
  EXPECT_EQ(NextPowerOfTwoAbove(1), 2u);
  EXPECT_EQ(NextPowerOfTwoAbove(8), 16u);
  EXPECT_EQ(NextPowerOfTwoAbove(5), 8u);
  EXPECT_EQ(NextPowerOfTwoAbove(0x40000000u), 0x80000000u);
  EXPECT_EQ(NextPowerOfTwoAbove(0x80000000u), 0u);
  // Zero passes as a power of two, so a caller that divides by the value or takes its logarithm
  // has to test for zero itself.
  EXPECT_TRUE(IsPowerOfTwo(0));
  EXPECT_TRUE(IsPowerOfTwo(1));
  EXPECT_TRUE(IsPowerOfTwo(0x80000000u));
  EXPECT_FALSE(IsPowerOfTwo(6));
  EXPECT_EQ(RoundUpToPowerOfTwo(0), 0u);
  EXPECT_EQ(RoundUpToPowerOfTwo(5), 8u);
  EXPECT_EQ(RoundUpToPowerOfTwo(8), 8u);
  EXPECT_EQ(RoundUpToPowerOfTwo(0x80000001u), 0u);
  EXPECT_EQ(CeilLog2(0), 0);
  EXPECT_EQ(CeilLog2(1), 0);
  EXPECT_EQ(CeilLog2(2), 1);
  EXPECT_EQ(CeilLog2(5), 3);
  EXPECT_EQ(CeilLog2(8), 3);
  EXPECT_EQ(CeilLog2(0x80000000u), 31);
  EXPECT_EQ(CeilLog2(0x80000001u), -1);
  EXPECT_EQ(CeilLog2(0xFFFFFFFFu), -1);
}

TEST(Bits, ErfProbability) {
  EXPECT_NEAR(ErfProbability(0), 0.5, 1e-7);
  double previous = 0;
  // The steps also check that the approximation never falls from one x to the next, which a
  // tolerance alone would not show.
  for (double x = -6; x <= 6; x += 0.01) {
    const double p = ErfProbability(x);
    EXPECT_GT(p, 0);
    if (x < 5) {
      EXPECT_LT(p, 1);  // above that, 1 - erfc(x) / 2 rounds to 1
    }
    EXPECT_LE(p, 1);
    EXPECT_GE(p, previous) << x;
    previous = p;
    // The error bound is relative to p. The extra 1e-15 covers the reference itself: for x near
    // -6, 1 + erf(x) cancels almost completely and keeps few correct digits.
    EXPECT_NEAR(p, (1 + std::erf(x)) / 2, 1.2e-7 * std::max(p, 1e-30) + 1e-15) << x;
  }
  // std::erfc has no such cancellation, so here the bound is purely relative, even where the value
  // is tiny.
  for (double x = 0; x < 8; x += 0.25)
    EXPECT_NEAR(ErfcPositive(x), std::erfc(x), 1.2e-7 * std::erfc(x)) << x;
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

// Leading blanks and one sign are accepted, and reading stops at the first other character. The
// sign must touch the digits, so "- 5" gives 0, the same as no number or a typed 0. Large values
// stop at 1000000000 in either direction.
TEST(ReadTypedNumberTest, LeadingNumberOfAPromptAnswer) {
  const std::pair<const char*, int> cases[] = {
      {"12", 12},
      {"  7 tavolo", 7},
      {"-3", -3},
      {"+4x", 4},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"0", 0},
      {"99999999999", 1000000000},
      {"-99999999999", -1000000000},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadTypedNumber(text), value) << text;
}

}  // namespace
}  // namespace qorn
