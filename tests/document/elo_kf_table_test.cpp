// The ELO parameter table: its checks with their texts, the text form and its reading.
#include "document/elo_kf_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qorn {
namespace {

// Turns the exception of a refused Set into its text. An accepted table gives an empty string,
// which matches none of the expected texts, so a wrong acceptance fails the comparison.
std::string SetError(CEloKfTable& table, const std::string& b, const std::string& v) {
  try {
    table.Set(b, v);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(EloKfTableTest, SetRefusesBadTablesWithTheirTextsAndKeepsTheOldOne) {
  CEloKfTable table(50.0, 1000.0);
  // Two breakpoints need three values, since the last value covers what lies above 8000 and is
  // shown with * by Format. Set returns the number of values.
  EXPECT_EQ(table.Set("4500, 8000", "160, 200, 240"), 3);
  struct Case {
    const char* breakpoints;
    const char* values;
    const char* error;
  } cases[] = {
      {"4500, 8000", "160, 200", "mancata corrispondenza valori"},
      {"8000, 4500", "160, 200, 240", "index range not increasing"},
      {"4500, 4500", "160, 200, 240", "index range not increasing"},
      {"4500, 8000", "160, 200, 2400", "range values"},
      {"4500, 8000", "160, 200, 49.9", "range values"},
      {"4500,", "160, 200", "index range"},
      {"45x", "160, 200", "index range"},
      {"4500", "160, abc", "vector values"},
      {"4500", "", "mancata corrispondenza valori"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.breakpoints) + " / " + c.values);
    EXPECT_EQ(SetError(table, c.breakpoints, c.values), c.error);
    // The refused Set must leave the table of the first call whole, so this text stays the same
    // after each case.
    EXPECT_EQ(table.Format(), "(4500,160), (8000,200), (*,240)");
  }
}

TEST(EloKfTableTest, TextFormRoundTrips) {
  CEloKfTable table(50.0, 1000.0);
  // A table that was never set has no text form, and Format throws instead of returning an empty
  // string.
  EXPECT_THROW(table.Format(), std::invalid_argument);
  // No breakpoints with one value is a valid table: 300 then applies to the whole range.
  EXPECT_EQ(table.Set("", "300"), 1);
  EXPECT_EQ(table.Format(), "(*,300)");
  EXPECT_EQ(table.Set("10.5", "60,70.25"), 2);
  EXPECT_EQ(table.Format(), "(10.5,60), (*,70.25)");
  for (const char* text : {"(4500,160), (8000,200), (*,240)", "(*,300)", "(10.5,60), (*,70.25)"}) {
    CEloKfTable parsed(50.0, 1000.0);
    parsed.Parse(text);
    EXPECT_EQ(parsed.Format(), text);
  }
  EXPECT_EQ(table.BreakpointsText(), "10.5");
  EXPECT_EQ(table.ValuesText(), "60,70.25");
  for (const char* bad : {"", "4500,160", "(4500)", "(1,2,3)"}) {
    CEloKfTable parsed(50.0, 1000.0);
    EXPECT_THROW(parsed.Parse(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace qorn
