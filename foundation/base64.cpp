/*
 * Turns bytes into base64 text and back. The three encoders share one core: they walk the input in
 * groups of three bytes through Base64EncodeTriple and pass the last one or two bytes to
 * EncodeTail; they differ in where the text goes, how room is checked and whether newlines are
 * added. Decoding uses a table derived from the same alphabet string, so both directions change
 * together.
 */
#include "foundation/base64.h"

#include <cstdint>

namespace qorn {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet, built at compile time. Each entry starts at -1, so "=" and blanks are -1
// too, and Base64Decode has to test for them before its lookup.
struct DecodeTable {
  signed char value[256];
  constexpr DecodeTable() : value() {
    for (int n = 0; n < 256; ++n) value[n] = -1;
    for (int n = 0; n < 64; ++n)
      value[static_cast<unsigned char>(kAlphabet[n])] = static_cast<signed char>(n);
  }
};
constexpr DecodeTable kDecode;

// The last 1 or 2 bytes, padded with "=" to four characters.
void EncodeTail(const unsigned char* in, int remaining, char* out) {
  // Missing bytes count as 0, which settles the spare low bits: the single byte 0x41 encodes as
  // "QQAA", and the padding below turns that into "QQ==".
  unsigned char group[3] = {in[0], remaining > 1 ? in[1] : static_cast<unsigned char>(0), 0};
  Base64EncodeTriple(group, out);
  out[3] = '=';
  if (remaining == 1) out[2] = '=';
}

}  // namespace

// Writes exactly four characters and no NUL. Bytes 0x41 0x42 0x43 split into the values 16, 20, 9,
// 3 and give "QUJD".
void Base64EncodeTriple(const unsigned char* in, char* out) {
  uint32_t group = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
  out[0] = kAlphabet[(group >> 18) & 63];
  out[1] = kAlphabet[(group >> 12) & 63];
  out[2] = kAlphabet[(group >> 6) & 63];
  out[3] = kAlphabet[group & 63];
}

int Base64Encode(const void* data, unsigned length, char* out, unsigned outSize) {
  // The text and its terminator must fit; an output size of 0 holds nothing.
  uint64_t needed = 4 * ((uint64_t{length} + 2) / 3) + 1;
  // 5 bytes need 4 * 2 + 1 = 9 characters. The sum is done in 64 bits because it can pass 32 bits
  // for a large length.
  if (out == nullptr || uint64_t{outSize} < needed) return 0;
  if (length > 0 && data == nullptr) return 0;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  unsigned remaining = length;
  for (; remaining >= 3; remaining -= 3, p += 3, out += 4) Base64EncodeTriple(p, out);
  if (remaining > 0) {
    EncodeTail(p, static_cast<int>(remaining), out);
    out += 4;
  }
  *out = '\0';
  return 1;
}

int Base64EncodeLines(const void* data, int length, char* out, int outSize,
                      unsigned char lineWidth) {
  if (outSize <= 0 || out == nullptr) return -1;
  // The counter below grows by 4 and is tested for equality, so the width must be a multiple of 4.
  // 78 becomes 76, and 1 to 3 become 0, no breaks.
  const int width = lineWidth & ~3;
  out[0] = '\0';
  if (length <= 0) return 0;
  if (data == nullptr) return -1;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  const int64_t size = outSize;
  int written = 0;
  int counter = 0;
  int remaining = length;
  for (; remaining >= 3; remaining -= 3, p += 3) {
    if (!(int64_t{written} + 5 < size)) return -1;
    Base64EncodeTriple(p, out + written);
    written += 4;
    // The text is terminated after each step, so a later -1 leaves a valid, shortened string in
    // out.
    out[written] = '\0';
    if (width > 0) {
      counter += 4;
      // A full line gets its newline at once, even when no input follows: width 4 turns three
      // bytes into "QUJD\n". The padded tail gets none.
      if (counter == width) {
        counter = 0;
        if (!(int64_t{written} + 1 < size)) return -1;
        out[written++] = '\n';
        out[written] = '\0';
      }
    }
  }
  if (remaining > 0) {
    if (!(int64_t{written} + 5 < size)) return -1;
    EncodeTail(p, remaining, out + written);
    written += 4;
    out[written] = '\0';
  }
  return written;
}

// The text is built aside and swapped in at the end, so data may point into out's own content.
// Empty or null data leaves out empty.
void Base64EncodeString(std::string& out, const void* data, int length, unsigned char lineWidth) {
  std::string text;
  if (length > 0 && data != nullptr) {
    const int width = lineWidth & ~3;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    text.reserve(static_cast<size_t>(length) / 3 * 4 + 4 +
                 (width > 0 ? static_cast<size_t>(length) / 3 * 4 / width : 0));
    char quartet[4];
    int counter = 0;
    int remaining = length;
    for (; remaining >= 3; remaining -= 3, p += 3) {
      Base64EncodeTriple(p, quartet);
      text.append(quartet, 4);
      if (width > 0) {
        counter += 4;
        if (counter == width) {
          counter = 0;
          text.push_back('\n');
        }
      }
    }
    if (remaining > 0) {
      EncodeTail(p, remaining, quartet);
      text.append(quartet, 4);
    }
  }
  out.swap(text);
}

int Base64Decode(const char* text, void* out, int maxLength) {
  if (text == nullptr) return -1;
  if (maxLength > 0 && out == nullptr) return -1;
  unsigned char* dest = static_cast<unsigned char*>(out);
  int written = 0;
  int position = 0;  // place of the next character within its quartet
  int previous = 0;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s != '\0'; ++s) {
    // Tested before the character is looked at, so a bad character after the last wanted byte is
    // not reported.
    if (written >= maxLength) break;
    const unsigned char c = *s;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '=') break;
    const int value = kDecode.value[c];
    if (value < 0) return -1;
    // The first character of a quartet only supplies bits; each later one completes a byte with
    // those of the previous one. "QUJD": (16 << 2) | (20 >> 4) = 65. The cast drops bits already
    // used.
    switch (position) {
      case 1:
        dest[written++] = static_cast<unsigned char>((previous << 2) | (value >> 4));
        break;
      case 2:
        dest[written++] = static_cast<unsigned char>((previous << 4) | (value >> 2));
        break;
      case 3:
        dest[written++] = static_cast<unsigned char>((previous << 6) | value);
        break;
      default:
        break;
    }
    previous = value;
    position = (position + 1) & 3;
  }
  // Padding is not required: "QQ" and "QQ==" both give one byte.
  return written;
}

}  // namespace qorn
