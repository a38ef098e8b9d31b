#include "foundation/text_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace qorn {
namespace {

// The knock-out tree's rule, with one unit a character: strictly narrower than the width, the dots
// after the last character that is not a blank, "..." alone when nothing fits, nothing where
// there is no room at all.
TEST(FitTextToWidth, ShortensAsTheTreeOnScreen) {
  const TextMeasure chars = [](const std::string& t) { return static_cast<double>(t.size()); };
  struct Case {
    const char* text;
    double width;
    const char* fitted;
  };
  const Case cases[] = {
      {"Rossi", 6, "Rossi"},
      {"Rossi", 5, "R..."},
      {"Ab  Cd", 6, "Ab..."},
      {"Abc", 2, "..."},
      {"   ", 3, "..."},
      {"", 0, ""},
      {"", 5, ""},
      {"Abcdefgh", 7.5, "Abcd..."},
      {"Rossi", 0, ""},
      {"Rossi", -4, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitTextToWidth(c.text, c.width, chars), c.fitted) << c.text << " in " << c.width;
  }
  EXPECT_EQ(FitTextToWidth("Rossi", 1, TextMeasure()), "Rossi");
}

}  // namespace
}  // namespace qorn
