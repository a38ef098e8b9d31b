// The program's Windows-1252 texts as Unicode: the one table the windows, the web pages and the
// console updater share.
#include "foundation/cp1252.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qorn
