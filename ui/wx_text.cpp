/*
 * Converts strings both ways between the program's Windows-1252 bytes and wxString, one character
 * at a time through the shared code page table.
 */
#include "ui/wx_text.h"

#include "foundation/cp1252.h"

namespace qorn {

wxString ToWx(const std::string& text) {
  wxString out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const unsigned u = Cp1252CodePoint(c);
    // Zero from the table marks an unassigned byte, except for byte 0 itself, which really is
    // U+0000.
    out += wxUniChar(u != 0 || c == 0 ? u : 0xFFFD);
  }
  return out;
}

wxString ToWx(const char* text) { return ToWx(std::string(text ? text : "")); }

std::string FromWx(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
    const unsigned u = static_cast<unsigned>((*it).GetValue());
    // In these ranges byte and code point are equal; the rest, such as U+20AC at byte 0x80, is
    // searched for.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    char c = '?';
    for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
      if (Cp1252CodePoint(static_cast<unsigned char>(byte)) == u) {
        c = static_cast<char>(byte);
        break;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace qorn
