/*
 * Handles calendar dates as Julian day numbers, and times of day as seconds. Text is split into
 * numbers, turned into a day number and converted back to prove the date exists; formatting, ages
 * and range checks work from day numbers. Dates follow the Gregorian calendar from 15 October 1582
 * and the Julian one before it, with no year 0. The parsers report failure as 0, except
 * ParseTimeSeconds, which uses -1.
 */
#include "foundation/dates.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/leading_int.h"
#include "foundation/text_helpers.h"
#include "platform/clock.h"

namespace qorn {

namespace {

// First day of the Gregorian calendar, 15 October 1582, as day + 31 * (month + 12 * year).
constexpr int64_t kGregorianStartKey = 15 + 31 * (10 + 12 * 1582);
// Day number of 15 October 1582.
constexpr int64_t kGregorianStartDay = 2299161;

// Rounds down where C++ division rounds towards zero: -7 / 4 is -1, FloorDiv(-7, 4) is -2. Dates
// far in the past need this to stay exact.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Reads one date written "d/m/y" or ddmmyyyy into its three numbers; false when the text has no
// such form. The numbers are not checked here.
bool ReadDateNumbers(const std::string& text, int* month, int* day, int* year) {
  std::vector<std::string> pieces;
  for (const std::string& piece : SplitString(text, "/")) {
    if (piece.empty()) continue;  // runs of "/" and separators at the ends
    pieces.push_back(TrimString(piece));
    // Whatever follows the third piece is ignored.
    if (pieces.size() == 3) break;
  }
  if (pieces.size() == 1) {
    int number = 0;
    // 15032024 splits into year 2024, month 1503 % 100 = 3 and day 15. A lost leading zero does no
    // harm: 5032024 gives day 5.
    if (ParseLeadingInt(text.c_str(), &number) != LeadingInt::kValue) return false;
    *year = number % 10000;
    *month = (number / 10000) % 100;
    *day = (number / 1000000) % 100;
    return true;
  }
  if (pieces.size() != 3) return false;
  return ParseLeadingInt(pieces[0].c_str(), day) == LeadingInt::kValue &&
         ParseLeadingInt(pieces[1].c_str(), month) == LeadingInt::kValue &&
         ParseLeadingInt(pieces[2].c_str(), year) == LeadingInt::kValue;
}

// The day number of a valid date, else 0.
int ParseValidDate(const std::string& text, int* month, int* day, int* year) {
  int m = 0;
  int d = 0;
  int y = 0;
  if (!ReadDateNumbers(text, &m, &d, &y)) return 0;
  int dayNumber = DateToJulianDay(m, d, y);
  int m2 = 0;
  int d2 = 0;
  int y2 = 0;
  JulianDayToDate(dayNumber, &m2, &d2, &y2);
  // DateToJulianDay accepts impossible days and runs on into the next month: 31/02/2024 comes back
  // as 2 March and is refused here. The ten days dropped in October 1582 and the year 0 fail the
  // same way. The outputs are written only after this test.
  if (m2 != m || d2 != d || y2 != y) return 0;
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = d;
  if (year != nullptr) *year = y;
  return dayNumber;
}

}  // namespace

int DateToJulianDay(int month, int day, int year) {
  if (year == 0) return -1;
  // The classic julday formula, in exact 64-bit integer arithmetic.
  int64_t y = year < 0 ? static_cast<int64_t>(year) + 1 : year;
  int64_t m = month;
  // The year is counted from March, so that the leap day falls at its end; January and February
  // become months 14 and 15 of the year before.
  if (month > 2) {
    m = static_cast<int64_t>(month) + 1;
  } else {
    y -= 1;
    m = static_cast<int64_t>(month) + 13;
  }
  // floor(365.25 * y) + floor(30.6001 * m) + day + 1720995
  int64_t n = FloorDiv(1461 * y, 4) + FloorDiv(306001 * m, 10000) + day + 1720995;
  // The key sorts valid dates in calendar order. It uses the caller's month and year, not the
  // shifted ones.
  if (day + 31 * (static_cast<int64_t>(month) + 12 * static_cast<int64_t>(year)) >=
      kGregorianStartKey) {
    int64_t a = y / 100;  // integer part, towards zero
    // Takes out the century leap days that the Gregorian calendar skips. For 1 January 2000 the
    // shifted year is 1999, a is 19 and the correction 2 - 19 + 4 = -13, which gives 2451545.
    n += 2 - a + a / 4;
  }
  if (n < INT_MIN || n > INT_MAX) return -1;
  return static_cast<int>(n);
}

void JulianDayToDate(int dayNumber, int* month, int* day, int* year) {
  // Richards' algorithm with floor division, exact for every int: Gregorian from 15 October 1582,
  // Julian before it (proleptic before 1 AD, with the year 0 skipped).
  int64_t n = dayNumber;
  int64_t f = n + 1401;
  // Puts the skipped Gregorian days back, so that the rest can use plain four-year cycles of 1461
  // days. Day 2451545 gets 51 - 38 = 13.
  if (n >= kGregorianStartDay) f += FloorDiv(FloorDiv(4 * n + 274277, 146097) * 3, 4) - 38;
  int64_t e = 4 * f + 3;
  // Days since 1 March: 306 for 1 January 2000. Then h = 1532, which gives day 2 / 5 + 1 = 1 and
  // month (10 + 2) % 12 + 1 = 1.
  int64_t g = FloorDiv(FloorMod(e, 1461), 4);
  int64_t h = 5 * g + 2;
  int64_t d = FloorDiv(FloorMod(h, 153), 5) + 1;
  int64_t m = FloorMod(FloorDiv(h, 153) + 2, 12) + 1;
  int64_t y = FloorDiv(e, 1461) - 4716 + FloorDiv(12 + 2 - m, 12);
  // The formula counts 1 BC as year 0; callers see it as -1, matching DateToJulianDay.
  if (y <= 0) --y;
  if (month != nullptr) *month = static_cast<int>(m);
  if (day != nullptr) *day = static_cast<int>(d);
  if (year != nullptr) *year = static_cast<int>(y);
}

int DateToDay(int month, int day, int year) { return DateToJulianDay(month, day, year); }

void DayToDate(int dayNumber, int* month, int* day, int* year) {
  JulianDayToDate(dayNumber, month, day, year);
}

int CompareDates(int m1, int d1, int y1, int m2, int d2, int y2) {
  if (y1 != y2) return y1 < y2 ? -1 : 1;
  if (m1 != m2) return m1 < m2 ? -1 : 1;
  if (d1 != d2) return d1 < d2 ? -1 : 1;
  return 0;
}

std::string FormatDate(int dayNumber, int style) {
  int month = 0;
  int day = 0;
  int year = 0;
  JulianDayToDate(dayNumber, &month, &day, &year);
  char buffer[48];
  // Day 2451545 gives "2000-01-01" for style 1 and "01/01/2000" for any other style.
  if (style == 1) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  } else {
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", day, month, year);
  }
  return buffer;
}

int ParseDate(const char* text) {
  if (text == nullptr) return 0;
  return ParseValidDate(text, nullptr, nullptr, nullptr);
}

int ParseDateText(const char* text) { return ParseDate(text); }

int ParseDateParts(const std::string& text, int* month, int* day, int* year) {
  return ParseValidDate(text, month, day, year) != 0 ? 1 : 0;
}

int YearsBetween(int fromDay, int toDay) {
  int m1 = 0;
  int d1 = 0;
  int y1 = 0;
  int m2 = 0;
  int d2 = 0;
  int y2 = 0;
  JulianDayToDate(fromDay, &m1, &d1, &y1);
  JulianDayToDate(toDay, &m2, &d2, &y2);
  int years = y2 - y1;
  // Both dates get the same year, so only month and day decide whether the last year is complete:
  // 15/06/2000 to 14/06/2024 is 24 - 1 = 23. Someone counted from 29 February completes a year on
  // 1 March when there is no leap day.
  if (CompareDates(m2, d2, 2000, m1, d1, 2000) < 0) --years;
  return years;
}

int Today() {
  LocalTime now = GetLocalTime();
  return DateToJulianDay(now.month, now.day, now.year);
}

// Both limits are inclusive, and a null limit is not applied. A limit that does not parse makes
// the result 0 for each date.
int IsDateWithin(const char* date, const char* minDate, const char* maxDate) {
  int value = ParseDate(date);
  if (value == 0) return 0;
  if (minDate != nullptr) {
    int low = ParseDate(minDate);
    if (low == 0 || value < low) return 0;
  }
  if (maxDate != nullptr) {
    int high = ParseDate(maxDate);
    if (high == 0 || value > high) return 0;
  }
  return 1;
}

int GetDayRange(int* minDay, int* maxDay) {
  // Computed once, from the texts, and kept for the life of the process.
  static const int kFirst = ParseDate("01/01/2000");
  static const int kLast = ParseDate("31/12/2399");
  if (kFirst == 0 || kLast == 0) return 0;
  if (minDay != nullptr) *minDay = kFirst;
  if (maxDay != nullptr) *maxDay = kLast;
  return 1;
}

int CheckDayRangeBits() {
  int first = 0;
  int last = 0;
  if (GetDayRange(&first, &last) != 1) return 0;
  // The difference must fit in 18 bits. The range of 400 years spans 146097 days, so the
  // difference is 146096 against 262144.
  return static_cast<int64_t>(last) - first < 0x40000 ? 1 : -1;
}

int ParseTimeParts(const std::string& text, int* hours, int* minutes, int* seconds) {
  std::vector<std::string> pieces = SplitString(text, ":");
  if (pieces.size() != 2 && pieces.size() != 3) return 0;
  // Seconds stay 0 when the text has only hours and minutes.
  int values[3] = {0, 0, 0};
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (ParseLeadingInt(pieces[i].c_str(), &values[i]) != LeadingInt::kValue) return 0;
  }
  if (values[0] < 0 || values[0] > 23 || values[1] < 0 || values[1] > 59 || values[2] < 0 ||
      values[2] > 59)
    return 0;
  if (hours != nullptr) *hours = values[0];
  if (minutes != nullptr) *minutes = values[1];
  if (seconds != nullptr) *seconds = values[2];
  return 1;
}

int ParseTimeSeconds(const std::string& text) {
  int h = 0;
  int m = 0;
  int s = 0;
  // Failure has to be -1, since 0 is midnight. "01:02:03" gives 3600 + 120 + 3 = 3723.
  if (ParseTimeParts(text, &h, &m, &s) != 1) return -1;
  return h * 3600 + m * 60 + s;
}

std::string FormatSeconds(int seconds) {
  char buffer[48];
  // Hours wrap at a full day: 90000 seconds are 25 hours and print as "01:00:00".
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", (seconds / 3600) % 24, (seconds / 60) % 60,
                seconds % 60);
  return buffer;
}

}  // namespace qorn
