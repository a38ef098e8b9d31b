#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"

namespace qorn {
namespace {

TEST(Base64, EncodeTripleAndPadding) {
  const unsigned char triple[3] = {0x4D, 0x61, 0x6E};
  char four[5] = {};
  Base64EncodeTriple(triple, four);
  EXPECT_STREQ(four, "TWFu");

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    const unsigned length = static_cast<unsigned>(std::strlen(c.in));
    const unsigned exact = static_cast<unsigned>(std::strlen(c.out)) + 1;
    std::vector<char> buf(exact, '#');
    EXPECT_EQ(Base64Encode(c.in, length, buf.data(), exact), 1) << c.in;
    EXPECT_STREQ(buf.data(), c.out);
    std::string s = "old";
    Base64EncodeString(s, c.in, static_cast<int>(length), 0);
    EXPECT_EQ(s, c.out);
    std::vector<char> lines(exact + 1);
    EXPECT_EQ(Base64EncodeLines(c.in, static_cast<int>(length), lines.data(), exact + 1, 76),
              static_cast<int>(exact) - 1);
    EXPECT_STREQ(lines.data(), c.out);
  }
  // Bytes above 127 and all-ones bits.
  const unsigned char high[3] = {0xFF, 0xFE, 0xFB};
  char out[5];
  ASSERT_EQ(Base64Encode(high, 3, out, 5), 1);
  EXPECT_STREQ(out, "//77");
}

TEST(Base64, EncodeRefusesWhenTextAndTerminatorDoNotFit) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  // Size 0 used to wrap around and write past the buffer.
  EXPECT_EQ(Base64Encode("", 0, buf, 0), 0);
  EXPECT_EQ(Base64Encode("abc", 3, buf, 0), 0);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(Base64Encode("abc", 3, buf, 4), 0);  // no room for the NUL
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(Base64Encode("", 0, buf, 1), 1);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(Base64Encode("a", 1, buf, 5), 1);
  EXPECT_STREQ(buf, "YQ==");
  EXPECT_EQ(Base64Encode("abc", 3, nullptr, 5), 0);
  EXPECT_EQ(Base64Encode(nullptr, 3, buf, 8), 0);
  // A length whose text size does not fit 32 bits is refused, not wrapped.
  EXPECT_EQ(Base64Encode("abc", 0xFFFFFFFFu, buf, 8), 0);
}

TEST(Base64, EncodeLinesWidthsAndSizes) {
  const unsigned char nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  char out[64];
  EXPECT_EQ(Base64EncodeLines(nine, 9, out, sizeof out, 8), 13);
  EXPECT_STREQ(out, "AQIDBAUG\nBwgJ");
  // Widths round down to a multiple of 4; below 4 means no breaks.
  for (unsigned char width : {0, 1, 2, 3}) {
    EXPECT_EQ(Base64EncodeLines(nine, 9, out, sizeof out, width), 12);
    EXPECT_STREQ(out, "AQIDBAUGBwgJ");
  }
  EXPECT_EQ(Base64EncodeLines(nine, 9, out, sizeof out, 11), 13);  // as 8
  EXPECT_EQ(Base64EncodeLines(nine, 9, out, sizeof out, 4), 15);
  EXPECT_STREQ(out, "AQID\nBAUG\nBwgJ\n");
  // A whole group that completes a line is followed by its break; the padded tail never is.
  EXPECT_EQ(Base64EncodeLines(nine, 6, out, sizeof out, 8), 9);
  EXPECT_STREQ(out, "AQIDBAUG\n");
  EXPECT_EQ(Base64EncodeLines(nine, 7, out, sizeof out, 8), 13);
  EXPECT_STREQ(out, "AQIDBAUG\nBw==");
  std::string s;
  Base64EncodeString(s, nine, 7, 8);
  EXPECT_EQ(s, "AQIDBAUG\nBw==");
  Base64EncodeString(s, nine, 9, 4);
  EXPECT_EQ(s, "AQID\nBAUG\nBwgJ\n");

  // 32 bytes become 44 characters; a group needs its 4 characters + 1 below the size.
  unsigned char key[32] = {};
  char buf[64];
  EXPECT_EQ(Base64EncodeLines(key, 32, buf, 46, 0), 44);
  EXPECT_EQ(Base64EncodeLines(key, 32, buf, 45, 0), -1);
  // With a line break after the last group.
  EXPECT_EQ(Base64EncodeLines(nine, 6, buf, 9, 8), -1);
  EXPECT_EQ(Base64EncodeLines(nine, 6, buf, 10, 8), 9);
  EXPECT_STREQ(buf, "AQIDBAUG\n");

  // Output sizes of 0 or less; empty input writes the empty text.
  EXPECT_EQ(Base64EncodeLines(nine, 9, buf, 0, 0), -1);
  EXPECT_EQ(Base64EncodeLines(nine, 9, buf, -3, 0), -1);
  buf[0] = '#';
  EXPECT_EQ(Base64EncodeLines(nine, 0, buf, 1, 0), 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(Base64EncodeLines(nine, -4, buf, 8, 0), 0);
  EXPECT_EQ(Base64EncodeLines(nullptr, 3, buf, 8, 0), -1);
  Base64EncodeString(s, nine, -1, 0);
  EXPECT_EQ(s, "");
}

TEST(Base64, DecodeStopsAndErrors) {
  struct Case {
    const char* text;
    int max;
    int result;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"TWFu", 16, 3, {'M', 'a', 'n'}},
      {"Zg==", 16, 1, {'f'}},
      {"Zg", 16, 1, {'f'}},  // no padding
      {"Zm8", 16, 2, {'f', 'o'}},
      {"Z", 16, 0, {}},                          // a lone character yields nothing
      {"Zm9v=Zm9v", 16, 3, {'f', 'o', 'o'}},     // stops at the first "="
      {" Zm\r\n9\tv ", 16, 3, {'f', 'o', 'o'}},  // blanks skipped anywhere
      {"Zm9v", 2, 2, {'f', 'o'}},                // maximum reached
      {"Zm9v", 0, 0, {}},
      {"", 16, 0, {}},
      {"Zh==", 16, 1, {'f'}},  // unused low bits ignored
      {"//77", 16, 3, {0xFF, 0xFE, 0xFB}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> out(static_cast<size_t>(c.max) + 1, 0xAA);
    ASSERT_EQ(Base64Decode(c.text, out.data(), c.max), c.result) << c.text;
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + c.result), c.bytes) << c.text;
    EXPECT_EQ(out[c.result], 0xAA) << c.text;  // nothing beyond the count
  }
  unsigned char out[16];
  EXPECT_EQ(Base64Decode("Zm9-", out, 16), -1);  // URL-safe alphabet
  EXPECT_EQ(Base64Decode("Zm9_", out, 16), -1);
  EXPECT_EQ(Base64Decode("Zm9v\xE9", out, 16), -1);  // bytes above 127
  EXPECT_EQ(Base64Decode("Zm9vYm!", out, 16), -1);
  EXPECT_EQ(out[3], 'b');  // bytes before the error stay written
  EXPECT_EQ(Base64Decode(nullptr, out, 16), -1);
  EXPECT_EQ(Base64Decode("Zm9v", nullptr, 16), -1);
}

TEST(Base64, RoundTripEveryLengthAndWidth) {
  std::vector<unsigned char> data(100);
  for (size_t n = 0; n < data.size(); ++n) data[n] = static_cast<unsigned char>(n * 37 + 11);
  for (int length = 0; length <= 100; ++length) {
    for (unsigned char width : {0, 8, 76}) {
      std::string text;
      Base64EncodeString(text, data.data(), length, width);
      std::vector<char> buf(text.size() + 2);
      EXPECT_EQ(
          Base64EncodeLines(data.data(), length, buf.data(), static_cast<int>(buf.size()), width),
          static_cast<int>(text.size()));
      EXPECT_EQ(text, buf.data());
      std::vector<unsigned char> back(static_cast<size_t>(length) + 1);
      EXPECT_EQ(Base64Decode(text.c_str(), back.data(), length + 1), length);
      EXPECT_TRUE(std::equal(data.begin(), data.begin() + length, back.begin()));
    }
  }
}

TEST(Base64, StringDecodesLikeTheFreeFunction) {
  unsigned char out[8] = {0};
  EXPECT_EQ(CStringEx("YWJj\r\nZA").DecodeBase64(out, 8), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "abcd");
  EXPECT_EQ(CStringEx("YW-j").DecodeBase64(out, 8), -1);
  EXPECT_EQ(CStringEx("YWJj").DecodeBase64(out, 2), 2);
}

}  // namespace
}  // namespace qorn
