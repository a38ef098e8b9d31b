/*
 * Checks the conversions between calendar dates, day numbers and text, and the reading and writing
 * of times of day. Day numbers link the parts: a date text parses to one, formatting turns one
 * back into text, and whole years are counted between two of them. Failure shows in the return
 * value: 0 from the date parsers, -1 from the seconds parser and from a calendar conversion that
 * has no result. Fixed tables pin single cases, and the closing test feeds random texts to check
 * that the parsing functions agree with each other.
 */
#include "foundation/dates.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "platform/clock.h"

namespace qorn {
namespace {

// The fields follow the argument order of DateToDay, month before day, while the date texts parsed
// further down put the day first.
struct DayCase {
  int month, day, year, dayNumber;
};

TEST(Dates, DayNumbersBothWays) {
  const DayCase cases[] = {
      {1, 1, 2000, 2451545},   {12, 31, 2399, 2597641},  // the valid window
      {10, 15, 1582, 2299161}, {10, 4, 1582, 2299160},   // Gregorian meets Julian without a gap
      {1, 1, -4713, 0},        {12, 31, -1, 1721423},    // year 0 is skipped
      {1, 1, 1, 1721424},      {2, 29, 2000, 2451604},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.dayNumber);
    EXPECT_EQ(DateToDay(c.month, c.day, c.year), c.dayNumber);
    EXPECT_EQ(DateToJulianDay(c.month, c.day, c.year), c.dayNumber);
    int m = 0, d = 0, y = 0;
    DayToDate(c.dayNumber, &m, &d, &y);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(y, c.year);
  }
}

// The loop steps by 97 days below 2290000 and by one day from there on, so the calendar change at
// 2299161 and the whole valid window are covered day by day.
TEST(Dates, ConversionRoundTripsAndOddInputs) {
  // Every day of the valid window and a sample of the Julian calendar.
  for (int n = 0; n <= 2597641 + 400; n += (n < 2290000 ? 97 : 1)) {
    int m = 0, d = 0, y = 0;
    JulianDayToDate(n, &m, &d, &y);
    ASSERT_NE(y, 0) << n;
    ASSERT_EQ(DateToJulianDay(m, d, y), n) << n;
  }
  // Failure has to be -1 here because 0 is a real day number, 1 January -4713.
  EXPECT_EQ(DateToJulianDay(1, 1, 0), -1);
  // Month and day are not checked: the 31st of February is the 3rd of March of a common year.
  EXPECT_EQ(DateToJulianDay(2, 31, 2001), DateToJulianDay(3, 3, 2001));
  // Absurd values neither overflow nor wrap into a real day.
  EXPECT_EQ(DateToJulianDay(1, 1, INT_MAX), -1);
  EXPECT_EQ(DateToJulianDay(INT_MIN, INT_MIN, INT_MIN), -1);
  // The next three calls have no expectations on their output: they only have to return, for
  // extreme day numbers and for null output pointers.
  int m = 0, d = 0, y = 0;
  JulianDayToDate(INT_MAX, &m, &d, &y);
  JulianDayToDate(INT_MIN, &m, &d, &y);
  JulianDayToDate(5, nullptr, nullptr, nullptr);
}

TEST(Dates, ParseDate) {
  const int jan1 = 2451545;
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"01/01/2000", jan1},
      {"1/1/2000", jan1},
      {"1012000", jan1},                             // ddmmyyyy as one number
      {"  01012000xyz", jan1},                       // leading blanks, trailing text
      {" 01 / 1 /2000 ", jan1},                      // blanks around the parts
      {"//01//01///2000/", jan1},                    // runs of "/" count as one, ends ignored
      {"01/01/2000/junk", jan1},                     // a fourth piece is ignored
      {"15/03/2010 10:30", DateToDay(3, 15, 2010)},  // a time after the year
      {"29/02/2000", DateToDay(2, 29, 2000)},
      {"1/1/05", DateToDay(1, 1, 5)},  // the year as written
      {"29/02/2100", 0},               // converts back to 1 March
      {"31/04/2000", 0},
      {"00/01/2000", 0},
      {"01/13/2000", 0},
      {"01/01", 0},
      {"01/01/0", 0},
      {"a/01/2000", 0},
      {"01/ /2000", 0},
      {"", 0},
      {"///", 0},
      {"nothing", 0},
      {"1/1/99999999999", 0},  // does not fit an int
      {"99999999999", 0},
      {"1/1/2147483647", 0},
      {"1/1/-2147483648", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDate(c.text), c.expected);
    EXPECT_EQ(ParseDateText(c.text), c.expected);
    // All three outputs may be null, which turns the call into a plain validity check.
    EXPECT_EQ(ParseDateParts(c.text, nullptr, nullptr, nullptr), c.expected != 0 ? 1 : 0);
  }
  EXPECT_EQ(ParseDate(nullptr), 0);

  // Starting from -1 shows that each output is really written; "7/9/1985" must give day 7 and
  // month 9, not the reverse.
  int m = -1, d = -1, y = -1;
  EXPECT_EQ(ParseDateParts("7/9/1985", &m, &d, &y), 1);
  EXPECT_EQ(m, 9);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(y, 1985);
}

TEST(Dates, FormatAndCompare) {
  EXPECT_EQ(FormatDate(2451545, 0), "01/01/2000");
  EXPECT_EQ(FormatDate(2451545, 1), "2000-01-01");
  // A style of 7 gives the same day-first form as 0; of the values tried, only 1 puts the year
  // first.
  EXPECT_EQ(FormatDate(2597641, 7), "31/12/2399");
  EXPECT_EQ(FormatDate(2597641, 1), "2399-12-31");
  EXPECT_EQ(ParseDate(FormatDate(2460000, 0).c_str()), 2460000);

  EXPECT_EQ(CompareDates(1, 1, 2000, 1, 1, 2000), 0);
  EXPECT_EQ(CompareDates(12, 31, 1999, 1, 1, 2000), -1);
  // The month outweighs the day: 1 March comes after 28 February although 1 is less than 28.
  EXPECT_EQ(CompareDates(3, 1, 2000, 2, 28, 2000), 1);
  EXPECT_EQ(CompareDates(3, 1, 2000, 3, 2, 2000), -1);
}

TEST(Dates, YearsBetween) {
  const int born = DateToDay(3, 15, 2000);
  EXPECT_EQ(YearsBetween(born, DateToDay(3, 14, 2010)), 9);
  EXPECT_EQ(YearsBetween(born, DateToDay(3, 15, 2010)), 10);
  EXPECT_EQ(YearsBetween(born, born), 0);
  // Someone born on 29 February completes a year on 1 March of a common year, not on 28 February.
  const int leapling = DateToDay(2, 29, 2000);
  EXPECT_EQ(YearsBetween(leapling, DateToDay(2, 28, 2001)), 0);
  EXPECT_EQ(YearsBetween(leapling, DateToDay(3, 1, 2001)), 1);
}

// Both bounds are inclusive and a null bound leaves that side open, but a bound that is given and
// does not parse makes the answer 0.
TEST(Dates, IsDateWithin) {
  EXPECT_EQ(IsDateWithin("01/01/2000", "01/01/2000", "31/12/2000"), 1);
  EXPECT_EQ(IsDateWithin("31/12/2000", "01/01/2000", "31/12/2000"), 1);
  EXPECT_EQ(IsDateWithin("01/01/2001", "01/01/2000", "31/12/2000"), 0);
  EXPECT_EQ(IsDateWithin("31/12/1999", "01/01/2000", nullptr), 0);
  EXPECT_EQ(IsDateWithin("15/06/1990"), 1);
  EXPECT_EQ(IsDateWithin("15/06/1990", nullptr, "31/12/2000"), 1);
  EXPECT_EQ(IsDateWithin("15/06/1990", "junk", nullptr), 0);
  EXPECT_EQ(IsDateWithin("15/06/1990", nullptr, "31/02/2000"), 0);
  EXPECT_EQ(IsDateWithin("31/02/1990"), 0);
  EXPECT_EQ(IsDateWithin(nullptr), 0);
}

TEST(Dates, DayRangeAndSelfTest) {
  int first = 0, last = 0;
  ASSERT_EQ(GetDayRange(&first, &last), 1);
  EXPECT_EQ(first, 2451545);
  EXPECT_EQ(last, 2597641);
  // 400 Gregorian years hold 400 * 365 + 97 = 146097 days; the difference is one less because both
  // ends belong to the range.
  EXPECT_EQ(last - first, 146096);
  EXPECT_EQ(CheckDayRangeBits(), 1);
  EXPECT_EQ(GetDayRange(nullptr, nullptr), 1);
}

TEST(Dates, TodayIsTheLocalDate) {
  // The clock is read on both sides of Today(), so the test still holds if midnight passes between
  // the calls.
  LocalTime before = GetLocalTime();
  int today = Today();
  LocalTime after = GetLocalTime();
  EXPECT_GE(today, DateToDay(before.month, before.day, before.year));
  EXPECT_LE(today, DateToDay(after.month, after.day, after.year));
}

TEST(Dates, TimesOfDay) {
  const struct {
    const char* text;
    int seconds;
  } cases[] = {
      {"10:30", 37800},
      {"23:59:59", 86399},
      {"0:0", 0},
      {" 9: 05", 32700},
      {"10:30xx", 37800},
      {"24:00", -1},
      {"1030", -1},
      {"1:2:3:4", -1},
      {"10:", -1},
      {":30", -1},
      {"10:60", -1},
      {"10:30:60", -1},
      {"-1:30", -1},
      {"", -1},
      {"99999999999:00", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseTimeSeconds(c.text), c.seconds);
  }
  // -7 can't come from a valid time, so an output still holding it was not touched.
  int h = -7, m = -7, s = -7;
  EXPECT_EQ(ParseTimeParts("25:00", &h, &m, &s), 0);
  EXPECT_EQ(h, -7);  // nothing written on failure
  EXPECT_EQ(ParseTimeParts("7:08", &h, &m, &s), 1);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(m, 8);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(ParseTimeParts("7:08:09", nullptr, nullptr, nullptr), 1);

  // 90061 is 86400 + 3661, and the remaining 3661 seconds are 1 hour, 1 minute and 1 second.
  EXPECT_EQ(FormatSeconds(90061), "01:01:01");  // the day wraps
  EXPECT_EQ(FormatSeconds(0), "00:00:00");
  EXPECT_EQ(FormatSeconds(86399), "23:59:59");
  EXPECT_EQ(FormatSeconds(INT_MIN).empty(), false);
}

// Random texts built from the characters that matter to the parsers, and arbitrary bytes.
std::string RandomText(std::mt19937& rng) {
  static const char kAlphabet[] = "0123456789//::  --,,+.\t\\x";
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> pick(0, 99);
  // The distribution includes its upper bound and sizeof counts the closing NUL, so the last
  // usable index is sizeof - 2.
  std::uniform_int_distribution<int> alpha(0, sizeof kAlphabet - 2);
  // Starting at 1 keeps NUL out of the text; otherwise c_str() would show ParseDate a shorter text
  // than the string given to ParseDateParts.
  std::uniform_int_distribution<int> byte(1, 255);
  std::string text;
  for (int n = length(rng); n > 0; --n) {
    text += pick(rng) < 80 ? kAlphabet[alpha(rng)] : static_cast<char>(byte(rng));
  }
  return text;
}

TEST(Dates, RandomTextsParseCleanly) {
  // The fixed seed repeats the same sequence on each run, so a failing text can be reproduced.
  std::mt19937 rng(20240611);
  for (int i = 0; i < 20000; ++i) {
    std::string text = RandomText(rng);
    int day = ParseDate(text.c_str());
    int m = 0, d = 0, y = 0;
    int ok = ParseDateParts(text, &m, &d, &y);
    ASSERT_EQ(ok, day != 0 ? 1 : 0) << text;
    if (day != 0) {
      // An accepted text must yield parts that convert back to the same day, which rules out dates
      // such as 31 February.
      ASSERT_EQ(DateToDay(m, d, y), day) << text;
    }
    int seconds = ParseTimeSeconds(text);
    ASSERT_GE(seconds, -1) << text;
    ASSERT_LE(seconds, 86399) << text;
    ASSERT_EQ(ParseTimeParts(text, nullptr, nullptr, nullptr), seconds >= 0 ? 1 : 0) << text;
  }
}

}  // namespace
}  // namespace qorn
