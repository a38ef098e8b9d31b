/*
 * Checks CRC-32, SHA-1 and SHA-256 against published check values, a CRC table rebuilt from its
 * polynomial, and Crypto++ run over the same bytes. The hash helpers take a message through init,
 * chunked updates and final and return lowercase hex, so most hash tests compare text. The
 * remaining tests call update, final and transform directly to fix what is left in a context.
 * Random bytes come from fixed seeds, so a failure repeats.
 */
#include <cryptopp/sha.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/crc32.h"
#include "foundation/sha.h"

namespace qorn {
namespace {

std::string Hex(const unsigned char* bytes, size_t size) {
  std::string text;
  // Two digits and the NUL that snprintf adds; 0x0a gives "0a", so the text is exactly twice as
  // long as the input.
  char two[3];
  for (size_t n = 0; n < size; ++n) {
    std::snprintf(two, sizeof two, "%02x", bytes[n]);
    text += two;
  }
  return text;
}

// Feeds the message in odd-sized pieces so every buffer boundary is crossed.
template <typename Context, typename Update>
void FeedInChunks(Context* ctx, Update update, const std::string& message) {
  // The first three pieces buffer 11 bytes, then 61 brings the total to 72, which completes a
  // 64-byte block and leaves 8 over. Short fills, exact sizes and runs of several blocks all occur
  // in one cycle of 1328 bytes.
  static const unsigned kSizes[] = {1, 3, 7, 61, 64, 65, 127, 1000};
  size_t pos = 0;
  for (size_t k = 0; pos < message.size(); ++k) {
    unsigned take = kSizes[k % (sizeof kSizes / sizeof kSizes[0])];
    // The last piece is cut to what remains. A million bytes make 753 cycles and 16 bytes more,
    // taken as 1, 3, 7 and 5.
    if (take > message.size() - pos) take = static_cast<unsigned>(message.size() - pos);
    update(ctx, message.data() + pos, take);
    pos += take;
  }
}

std::string Sha1Hex(const std::string& message) {
  Sha1Context ctx;
  Sha1Init(&ctx);
  FeedInChunks(&ctx, Sha1Update, message);
  unsigned char digest[20];
  Sha1Final(digest, &ctx);
  return Hex(digest, 20);
}

std::string Sha256Hex(const std::string& message) {
  Sha256Context ctx;
  Sha256Init(&ctx);
  FeedInChunks(&ctx, Sha256Update, message);
  unsigned char digest[32];
  // The context comes first here, unlike in Sha1Final, and the digest pointer is returned.
  EXPECT_EQ(Sha256Final(&ctx, digest), digest);
  return Hex(digest, 32);
}

// These 56 bytes leave no room in one block for the 0x80 mark and the 8-byte length (56 + 1 + 8 =
// 65), so the padding spills into a second block.
const std::string kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

TEST(Crc32, CheckValueEmptyAndPiecewise) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
  EXPECT_EQ(Crc32Update(0x12345678u, "abc", 0), 0x12345678u);
  EXPECT_EQ(Crc32Update(0x12345678u, "abc", -5), 0x12345678u);

  // CRCs were already taken above without this call, so the results may not depend on whether it
  // came first.
  Crc32InitTable();
  const char* text = "The quick brown fox jumps over the lazy dog";
  const int length = static_cast<int>(std::strlen(text));
  for (int split = 0; split <= length; ++split) {
    // The raw register passes from one part to the next with no inversion between them. Splits 0
    // and length also try an empty first or second part.
    uint32_t reg = Crc32Update(0xFFFFFFFFu, text, split);
    reg = Crc32Update(reg, text + split, length - split);
    EXPECT_EQ(reg, Crc32Update(0xFFFFFFFFu, text, length));
  }
  EXPECT_EQ(Crc32(text, length), 0x414FA339u);
}

TEST(Crc32, UpdateMatchesBareTableRecurrence) {
  // The register runs with no inversion at either end, from any start value.
  uint32_t table[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Eight steps of the reflected CRC-32 polynomial. For n = 128, seven shifts bring c to 1 and
    // the eighth gives 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[n] = c;
  }
  std::mt19937 gen(7);
  std::vector<unsigned char> data(300);
  for (auto& b : data) b = static_cast<unsigned char>(gen());
  for (uint32_t start : {0u, 0xFFFFFFFFu, 0xDEADBEEFu}) {
    uint32_t reg = start;
    for (unsigned char b : data) reg = (reg >> 8) ^ table[(reg ^ b) & 0xFF];
    EXPECT_EQ(Crc32Update(start, data.data(), static_cast<int>(data.size())), reg);
  }
  // Every length around the sizes where long runs are folded in wide blocks, from every offset
  // within a block.
  for (size_t offset = 0; offset < 16; ++offset) {
    // Holds the reference register for the first length bytes. It is compared before it is
    // extended, so length 0 must return the start value.
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t length = 0; offset + length <= data.size(); ++length) {
      EXPECT_EQ(Crc32Update(0xFFFFFFFFu, data.data() + offset, static_cast<int>(length)), reg)
          << "offset " << offset << " length " << length;
      if (offset + length < data.size()) {
        reg = (reg >> 8) ^ table[(reg ^ data[offset + length]) & 0xFF];
      }
    }
  }
}

TEST(Sha1, FipsVectorsInChunks) {
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex(kTwoBlocks), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha256, FipsVectorsInChunks) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex(kTwoBlocks),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha, EveryLengthAroundBlockBoundariesMatchesLibrary) {
  std::mt19937 gen(11);
  std::string message(200, '\0');
  for (auto& c : message) c = static_cast<char>(gen());
  // The range takes in 55/56 and 119/120, where the padding starts to need another block, and the
  // block ends at 64, 128 and 192.
  for (size_t length = 0; length <= message.size(); ++length) {
    const std::string part = message.substr(0, length);
    unsigned char expected1[20], expected256[32];
    CryptoPP::SHA1().CalculateDigest(expected1,
                                     reinterpret_cast<const CryptoPP::byte*>(part.data()), length);
    CryptoPP::SHA256().CalculateDigest(
        expected256, reinterpret_cast<const CryptoPP::byte*>(part.data()), length);
    EXPECT_EQ(Sha1Hex(part), Hex(expected1, 20)) << length;
    EXPECT_EQ(Sha256Hex(part), Hex(expected256, 32)) << length;
  }
}

TEST(Sha, LargeUpdatesAtAnyAlignmentMatchLibrary) {
  std::mt19937 gen(3);
  std::vector<unsigned char> data(70000);
  for (auto& b : data) b = static_cast<unsigned char>(gen());
  for (size_t offset = 0; offset < 4; ++offset) {
    for (size_t length : {size_t{1024}, size_t{4096 + 17}, data.size() - offset}) {
      const unsigned char* p = data.data() + offset;
      unsigned char expected1[20], expected256[32], got1[20], got256[32];
      CryptoPP::SHA1().CalculateDigest(expected1, p, length);
      CryptoPP::SHA256().CalculateDigest(expected256, p, length);
      Sha1Context c1;
      Sha1Init(&c1);
      Sha1Update(&c1, p, 5);  // leaves a partial block before the long run
      // The first 59 bytes complete the block begun by the 5, so whole blocks are then read from p
      // + 64. SHA-256 below gets everything in one update, from p.
      Sha1Update(&c1, p + 5, static_cast<unsigned>(length - 5));
      Sha1Final(got1, &c1);
      Sha256Context c2;
      Sha256Init(&c2);
      Sha256Update(&c2, p, static_cast<unsigned>(length));
      Sha256Final(&c2, got256);
      EXPECT_EQ(Hex(got1, 20), Hex(expected1, 20)) << offset << " " << length;
      EXPECT_EQ(Hex(got256, 32), Hex(expected256, 32)) << offset << " " << length;
    }
  }
}

TEST(Sha1, FinalClearsTheContext) {
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, "abc", 3);
  unsigned char digest[20];
  Sha1Final(digest, &ctx);
  Sha1Context zero;
  std::memset(&zero, 0, sizeof zero);
  // The comparison covers the whole struct, so the state words, counters and buffer must all be
  // zero.
  EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0);

  // Without Sha1Init the old message is not continued.
  Sha1Update(&ctx, "def", 3);
  Sha1Final(digest, &ctx);
  EXPECT_NE(Hex(digest, 20), Sha1Hex("abcdef"));
}

TEST(Sha256, FinalLeavesTheContextAndZeroLengthUpdateDoesNothing) {
  Sha256Context ctx;
  Sha256Init(&ctx);
  Sha256Update(&ctx, "ab", 2);
  Sha256Update(&ctx, "zzz", 0);
  // Taken with "ab" buffered. Final must work without changing the context, or the "c" added later
  // would not give the digest of "abc".
  Sha256Context before = ctx;
  unsigned char digest[32];
  Sha256Final(&ctx, digest);
  EXPECT_EQ(std::memcmp(&ctx, &before, sizeof ctx), 0);
  Sha256Update(&ctx, "c", 1);
  Sha256Final(&ctx, digest);
  EXPECT_EQ(Hex(digest, 32), Sha256Hex("abc"));
}

TEST(Sha, TransformIsTheCompressionFunction) {
  // "abc" padded into one block: the state after one compression is the digest.
  unsigned char block[64] = {'a', 'b', 'c', 0x80};
  block[63] = 24;
  Sha1Context c1;
  Sha1Init(&c1);
  Sha1Transform(&c1, block);
  EXPECT_EQ(c1.state[0], 0xA9993E36u);
  EXPECT_EQ(c1.state[4], 0x9CD0D89Du);
  Sha256Context c2;
  Sha256Init(&c2);
  Sha256Transform(&c2, block);
  EXPECT_EQ(c2.state[0], 0xBA7816BFu);
  EXPECT_EQ(c2.state[7], 0xF20015ADu);
}

}  // namespace
}  // namespace qorn
