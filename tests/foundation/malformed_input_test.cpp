// Random bytes through the parsers and decoders: a fixed seed and a bounded loop, so any
// out-of-bounds access or undefined behaviour shows up under the sanitizers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/base64.h"
#include "foundation/bit_stream.h"
#include "foundation/vect_convert.h"
#include "foundation/version.h"

namespace qorn {
namespace {

// Random text drawn mostly from the characters each parser cares about.
std::string RandomText(std::mt19937& gen, const std::string& alphabet, size_t maxLength) {
  // The length runs from 0 to maxLength inclusive, so empty text is drawn too. The alphabet must
  // not be empty, since its size is the divisor below.
  std::string text(gen() % (maxLength + 1), '\0');
  for (char& c : text) {
    if (gen() % 8 == 0)
      c = static_cast<char>(1 + gen() % 255);  // any byte but NUL
    else
      c = alphabet[gen() % alphabet.size()];
  }
  return text;
}

const std::string kBase64Chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \r\n\t";

TEST(MalformedInput, Base64) {
  std::mt19937 gen(20240601);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(gen, kBase64Chars, 40);
    const int max = static_cast<int>(gen() % 40);
    // With max 0 the vector is empty, so the decoder must write nothing. A single byte past max
    // would leave the heap block, which the address sanitizer reports.
    std::vector<unsigned char> out(static_cast<size_t>(max));  // exactly max bytes
    const int n = Base64Decode(text.c_str(), out.data(), max);
    ASSERT_GE(n, -1);
    ASSERT_LE(n, max);

    std::vector<unsigned char> data(gen() % 30);
    for (auto& b : data) b = static_cast<unsigned char>(gen());
    const unsigned char width = static_cast<unsigned char>(gen() % 20);
    const int size = static_cast<int>(gen() % 50);
    std::vector<char> buf(static_cast<size_t>(size));  // exactly size bytes
    const int written =
        Base64EncodeLines(data.data(), static_cast<int>(data.size()), buf.data(), size, width);
    std::string expected;
    Base64EncodeString(expected, data.data(), static_cast<int>(data.size()), width);
    // On success the buffer is read back as a C string, so the encoder must have put a NUL inside
    // it; the returned count leaves that NUL out.
    if (written >= 0) {
      ASSERT_EQ(std::string(buf.data()), expected);
      ASSERT_EQ(written, static_cast<int>(expected.size()));
    } else {
      ASSERT_EQ(written, -1);
      // A refusal is accepted only below the text length plus 2. For 8 expected characters, size
      // 10 must succeed, while size 9 may go either way.
      ASSERT_LT(size, static_cast<int>(expected.size()) + 2);
    }

    const unsigned usize = gen() % 50;
    std::vector<char> plain(usize);
    const int ok =
        Base64Encode(data.data(), static_cast<unsigned>(data.size()), plain.data(), usize);
    // Four characters for each started group of three bytes, plus the NUL: 5 bytes need 4 * 2 + 1
    // = 9, so 8 is refused.
    ASSERT_EQ(ok, usize >= 4 * ((data.size() + 2) / 3) + 1 ? 1 : 0);
  }
}

TEST(MalformedInput, VersionParse) {
  std::mt19937 gen(77);
  for (int round = 0; round < 5000; ++round) {
    const std::string text = RandomText(gen, "0123456789..+- RCrcx", 30);
    CMyVersion v;
    // Known values that a failed parse must leave untouched; the else branch looks for them.
    v.Set(1, 2, 3, 4, 5);
    const int result = v.Parse(text.c_str());
    ASSERT_TRUE(result == 1 || (result >= -4 && result <= -1)) << text;
    if (result == 1) {
      CMyVersion back;
      // The two versions are compared through Format, not with the input, because accepted text
      // may hold blanks, signs or trailing characters that Format does not repeat.
      ASSERT_EQ(back.Parse(v.Format().c_str()), 1) << text;
      ASSERT_EQ(back.Format(), v.Format());
    } else {
      ASSERT_EQ(v.Format(), "1.2.3.4.RC5");
    }
  }
}

TEST(MalformedInput, VectConvertFromText) {
  std::mt19937 gen(5);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(gen, "0123456789,,- ", 40);
    CVectConvert v;
    ASSERT_EQ(v.Resize(static_cast<int>(gen() % 100)), 1);
    const int result = v.FromText(text);
    ASSERT_TRUE(result == 0 || result == 1);
    // This holds after a refused text as well: the items set before the refusal must still print
    // as a list that a vector of the same size accepts in full.
    CVectConvert copy;
    ASSERT_EQ(copy.Resize(v.BitCount()), 1);
    ASSERT_EQ(copy.FromText(v.ToText()), 1);
    for (int bit = 0; bit < v.BitCount(); ++bit) ASSERT_EQ(copy.GetBit(bit), v.GetBit(bit));
  }
}

TEST(MalformedInput, BitStreamFromBase64) {
  std::mt19937 gen(99);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(gen, kBase64Chars, 40);
    CBitStream s;
    if (!s.FromBase64(text.c_str())) {
      // A failed decode is told apart from an empty stream by the length: -1 here, 0 for no bits.
      ASSERT_EQ(s.GetBitLength(), -1);
      continue;
    }
    const int length = s.GetBitLength();
    ASSERT_GE(length, 0);
    // Reading starts at bit 0 after a decode and moves one bit at a time, so it must agree with
    // access by index. The read after the last bit throws instead of returning a value.
    for (int n = 0; n < length; ++n) ASSERT_EQ(s.ReadBit(), s.GetBit(n));
    ASSERT_THROW(s.ReadBit(), std::out_of_range);
    CBitStream again;
    ASSERT_TRUE(again.FromBase64(s.ToBase64().c_str()));
    ASSERT_EQ(again.Bytes(), s.Bytes());
  }
}

}  // namespace
}  // namespace qorn
