/*
 * Turns Windows-1252 program text into the character set of the terminal. The locale's codeset
 * name is reduced to one of four kinds, and Convert then walks the text byte by byte, copying
 * ASCII and handling the other bytes by kind. One global console object holds the choice; it
 * passes bytes through unchanged until SetConsole replaces it, so that call has to come before the
 * first message that needs converting.
 */
#include "updater/console_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/cp1252.h"

namespace qorn {

namespace {

// Keeps only letters and digits, in upper case, so that spellings compare equal: "utf-8" and
// "UTF8" both give "UTF8", and "ANSI_X3.4-1968" gives "ANSIX341968".
std::string Normalised(const std::string& codeset) {
  std::string out;
  for (unsigned char c : codeset)
    if (std::isalnum(c)) out += static_cast<char>(std::toupper(c));
  return out;
}

// The Italian way of writing an accented vowel in ASCII, as the program's own texts do ("piu'",
// "E'"): the vowel followed by an apostrophe. Other characters: '?'.
std::string Transliterated(unsigned char c) {
  // Runs parallel to kBytes: the letter at index i replaces the byte at index i, so both must be
  // extended together. 0xE8 is at index 12 and gives "e'".
  static const char kGraveAcute[] = "AAEEIIOOUUaaeeiioouu";
  static const unsigned char kBytes[] = {0xC0, 0xC1, 0xC8, 0xC9, 0xCC, 0xCD, 0xD2,
                                         0xD3, 0xD9, 0xDA, 0xE0, 0xE1, 0xE8, 0xE9,
                                         0xEC, 0xED, 0xF2, 0xF3, 0xF9, 0xFA};
  for (size_t i = 0; i < sizeof kBytes; ++i)
    if (kBytes[i] == c) return std::string(1, kGraveAcute[i]) + "'";
  return "?";
}

// The length of the valid UTF-8 sequence of two bytes or more at text[at], or 0.
size_t Utf8SequenceAt(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected here, before the loop reads its
  // continuation bytes.
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A8 starts as 3 and becomes (3 << 6) | 0x28 = 0xE8.
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // No overlong form, no surrogate, nothing beyond Unicode.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

// One Windows-1252 byte in another character set through iconv; empty when it cannot be held.
std::string ThroughIconv(iconv_t cd, unsigned char c) {
  char in = static_cast<char>(c);
  char buffer[16];
  char* inPtr = &in;
  size_t inLeft = 1;
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  // Puts the descriptor back in its initial state, because the same one serves every byte of a
  // text and a failed conversion may have left it elsewhere.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return {};
  // Flushes the closing shift sequence that a stateful character set needs, so that each converted
  // byte stands on its own.
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return {};
  return std::string(buffer, outPtr);
}

CConsoleText g_console;

}  // namespace

CConsoleText::CConsoleText(const std::string& codeset) : codeset_(codeset) {
  const std::string name = Normalised(codeset);
  if (name == "UTF8") {
    kind_ = Kind::Utf8;
  } else if (name == "CP1252" || name == "WINDOWS1252") {
    kind_ = Kind::Unchanged;
  } else if (name.empty() || name == "ANSIX341968" || name == "ASCII" || name == "USASCII") {
    kind_ = Kind::Ascii;
  } else {
    kind_ = Kind::Other;
  }
}

// An empty locale name makes newlocale read the environment. If that fails, the first variable
// that is set and not empty decides alone: "it_IT.UTF-8" normalises to "ITITUTF8", which contains
// "UTF8".
std::string CConsoleText::LocaleCodeset() {
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    // Copied into a string before freelocale, since the returned pointer may not outlive the
    // locale.
    const std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == 0) continue;
    const std::string name = Normalised(value);
    return name.find("UTF8") != std::string::npos ? "UTF-8" : "ANSI_X3.4-1968";
  }
  return "ANSI_X3.4-1968";
}

std::string CConsoleText::Text(const std::string& text) const { return Convert(text, false); }

std::string CConsoleText::Line(const std::string& line) const { return Convert(line, true); }

std::string CConsoleText::Convert(const std::string& text, bool keepUtf8) const {
  if (kind_ == Kind::Unchanged) return text;
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  // If iconv does not know the name, cd stays at -1 and each byte from 0x80 up is transliterated
  // instead.
  if (kind_ == Kind::Other) cd = iconv_open(codeset_.c_str(), "WINDOWS-1252");
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++at;
      continue;
    }
    // With keepUtf8, the bytes C3 A8 pass through as one character; without it each byte is
    // converted separately as Windows-1252.
    if (keepUtf8 && kind_ != Kind::Other) {
      if (const size_t length = Utf8SequenceAt(text, at)) {
        out.append(text, at, length);
        at += length;
        continue;
      }
    }
    ++at;
    if (kind_ == Kind::Utf8) {
      const unsigned code = Cp1252CodePoint(c);
      AppendUtf8(code != 0 ? code : 0xFFFD, &out);
      continue;
    }
    std::string converted;
    if (cd != reinterpret_cast<iconv_t>(-1)) converted = ThroughIconv(cd, c);
    out += converted.empty() ? Transliterated(c) : converted;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return out;
}

const CConsoleText& Console() { return g_console; }

void SetConsole(const CConsoleText& console) { g_console = console; }

void SayOnConsole(FILE* out, const char* format, ...) {
  // The conversion keeps every ASCII byte, so the format's conversions stay as they were.
  const std::string converted = g_console.Text(format);
  va_list args;
  va_start(args, format);
  std::vfprintf(out, converted.c_str(), args);
  va_end(args);
}

}  // namespace qorn
