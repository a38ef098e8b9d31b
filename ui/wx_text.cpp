#include "ui/wx_text.h"

#include <cstdint>

namespace qorn {
namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes without a character.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

wxString ToWx(const std::string& text) {
  wxString out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 0x80 && c < 0xA0) {
      const uint16_t u = kHigh[c - 0x80];
      out += wxUniChar(u ? u : 0xFFFD);
    } else {
      out += wxUniChar(static_cast<unsigned>(c));
    }
  }
  return out;
}

wxString ToWx(const char* text) { return ToWx(std::string(text ? text : "")); }

std::string FromWx(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
    const unsigned u = static_cast<unsigned>((*it).GetValue());
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    char c = '?';
    for (unsigned i = 0; i < 32; ++i) {
      if (kHigh[i] != 0 && kHigh[i] == u) {
        c = static_cast<char>(0x80 + i);
        break;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace qorn
