/*
 * Converts Windows-1252 text to UTF-8 one byte at a time: each byte is mapped to a code point,
 * which is then appended as one to three bytes.
 */
#include "foundation/cp1252.h"

#include <cstdint>

namespace qorn {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes without a character.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

unsigned Cp1252CodePoint(unsigned char byte) {
  // Outside 0x80..0x9F the code page agrees with Unicode, so the byte is its own code point.
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

void AppendUtf8(unsigned code, std::string* out) {
  // 0x20AC takes the three-byte branch and becomes E2 82 AC.
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const unsigned code = Cp1252CodePoint(c);
    // Code 0 has two sources: a real NUL byte, which is kept, and a byte without a character, such
    // as 0x81, which is replaced.
    AppendUtf8(code != 0 || c == 0 ? code : 0xFFFD, &out);
  }
  return out;
}

}  // namespace qorn
