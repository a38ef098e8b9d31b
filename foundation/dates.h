// Calendar dates as day numbers (Julian Day Numbers) and times of day as seconds after midnight.
// Dates before 15 October 1582 are Julian-calendar dates; there is no year 0 (1 BC is year -1).
#pragma once

#include <string>

namespace qorn {

// The day number of a date; -1 for year 0. Month and day are not checked: the 31st of February is
// the day number of the 2nd or 3rd of March. -1 as well when the result does not fit an int.
int DateToJulianDay(int month, int day, int year);
// The calendar date of a day number (each output may be null).
void JulianDayToDate(int dayNumber, int* month, int* day, int* year);
int DateToDay(int month, int day, int year);
void DayToDate(int dayNumber, int* month, int* day, int* year);

// -1, 0 or 1: by year, then month, then day.
int CompareDates(int m1, int d1, int y1, int m2, int d2, int y2);

// Style 1: "yyyy-mm-dd"; any other style: "dd/mm/yyyy".
std::string FormatDate(int dayNumber, int style);

// "d/m/y" (blanks around the parts allowed, runs of "/" count as one) or one number ddmmyyyy.
// The day number, or 0 when the text is not a valid date (converting back must give the same day,
// month and year).
int ParseDate(const char* text);
int ParseDateText(const char* text);
// 1 and the parts (each output may be null) of a date that ParseDate accepts, else 0.
int ParseDateParts(const std::string& text, int* month, int* day, int* year);

// Whole years from the first date to the second: the age at toDay of someone born on fromDay.
int YearsBetween(int fromDay, int toDay);
// The day number of the local date.
int Today();

// 1 when date parses and lies within the bounds that are given (null: no bound), both inclusive;
// 0 when the date or a given bound does not parse, or the date lies outside.
int IsDateWithin(const char* date, const char* minDate = nullptr, const char* maxDate = nullptr);

// The window of accepted dates, 01/01/2000 to 31/12/2399: 1 and both day numbers, or 0.
int GetDayRange(int* minDay, int* maxDay);
// Start-up self-test: 1 when the window spans fewer than 0x40000 days, -1 when it does not,
// 0 when it is not available.
int CheckDayRangeBits();

// "h:m" or "h:m:s" with hours 0..23 and minutes and seconds 0..59: 1 and the parts (each output
// may be null; written only on success), else 0.
int ParseTimeParts(const std::string& text, int* hours, int* minutes, int* seconds);
// Seconds after midnight of a time that ParseTimeParts accepts, else -1.
int ParseTimeSeconds(const std::string& text);
// "hh:mm:ss", the hours taken modulo 24.
std::string FormatSeconds(int seconds);

}  // namespace qorn
