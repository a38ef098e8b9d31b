// The program's Windows-1252 texts as Unicode: the one table the windows, the web pages and the
// console updater share.
#include "foundation/cp1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace qorn {
namespace {

TEST(Cp1252, EachByteGivesItsCharacterAndTheTextItsUtf8) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"piu' vecchio", "piu' vecchio"},
      {"pi\xF9 vecchio, gi\xE0", "pi\xC3\xB9 vecchio, gi\xC3\xA0"},
      {"\x80 12,50", "\xE2\x82\xAC 12,50"},  // the euro, from the code page's own range
      {"\x93Sigla\x94", "\xE2\x80\x9CSigla\xE2\x80\x9D"},  // curly quotes
      {"a\x81"
       "b",
       "a\xEF\xBF\xBD"
       "b"},  // a byte without a character
  };
  for (const Case& c : cases) EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
  EXPECT_EQ(Cp1252CodePoint(0x80), 0x20ACu);
  EXPECT_EQ(Cp1252CodePoint(0x9F), 0x0178u);
  EXPECT_EQ(Cp1252CodePoint(0xE9), 0xE9u);
  for (unsigned char none : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(Cp1252CodePoint(none), 0u);
}

// The text converted by the C library's own tables of the code pages; nothing where a character has
// no place in the code page it goes to.
std::optional<std::string> LibraryConverted(const char* from, const char* to, std::string in) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(4 * in.size() + 4, '\0');
  char* inAt = in.data();
  size_t inLeft = in.size();
  char* outAt = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// Every byte of the table against the C library's Windows-1252, both ways: the character the table
// gives the byte is the code page's, and the code page gives that character back as the byte.
TEST(Cp1252, TheWholeTableIsTheCodePagesBothWays) {
  ASSERT_EQ(LibraryConverted("WINDOWS-1252", "UTF-8", "\x80"), "\xE2\x82\xAC");
  int without = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::optional<std::string> character = LibraryConverted("WINDOWS-1252", "UTF-8", byte);
    if (!character) {
      ++without;
      EXPECT_EQ(Cp1252CodePoint(static_cast<unsigned char>(b)), 0u);
      EXPECT_EQ(Cp1252ToUtf8(byte), "\xEF\xBF\xBD");
      continue;
    }
    EXPECT_EQ(Cp1252ToUtf8(byte), *character);
    std::string ours;
    AppendUtf8(Cp1252CodePoint(static_cast<unsigned char>(b)), &ours);
    EXPECT_EQ(LibraryConverted("UTF-8", "WINDOWS-1252", ours), byte);
  }
  EXPECT_EQ(without, 5);
}

}  // namespace
}  // namespace qorn
