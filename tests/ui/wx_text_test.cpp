/*
 * Checks the conversion between Windows-1252 strings and wxString in both directions, and that
 * LC_NUMERIC is still "C" in the test program.
 */
#include "ui/wx_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace qorn {
namespace {

TEST(WxText, Windows1252RoundTripsEveryAssignedByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    // Windows-1252 assigns no character to these five bytes.
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    all += static_cast<char>(b);
  }
  EXPECT_EQ(FromWx(ToWx(all)), all);
  EXPECT_EQ(ToWx("Propriet\xE0 \x80"), wxString::FromUTF8("Propriet\xC3\xA0 \xE2\x82\xAC"));
  // U+0100 has no Windows-1252 byte and becomes a question mark.
  EXPECT_EQ(FromWx(wxString::FromUTF8("\xC4\x80 \xE2\x82\xAC")), "? \x80");
}

TEST(WxText, WidgetsLeaveTheNumericLocaleAlone) {
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(numeric, nullptr);
  EXPECT_STREQ(numeric, "C");
}

}  // namespace
}  // namespace qorn
