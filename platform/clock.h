// Clock services: monotonic tick, high-resolution counter, local and UTC time.
#pragma once

#include <array>
#include <cstdint>

namespace qorn {

// Milliseconds on a monotonic clock, truncated to 32 bits; never 0, so that 0 can mean "not
// started".
uint32_t TickCount();

// A monotonic high-resolution counter (nanoseconds) and its frequency in counts per second.
int64_t PerformanceCounter();
int64_t PerformanceFrequency();

// The local time as eight 16-bit fields, in the order of the 16-byte time stamp of the stored
// records.
struct LocalTime {
  uint16_t year;
  uint16_t month;      // 1..12
  uint16_t dayOfWeek;  // 0 Sunday .. 6 Saturday
  uint16_t day;        // 1..31
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};
LocalTime GetLocalTime();
// The eight fields in their record order, and back.
inline std::array<uint16_t, 8> LocalTimeFields(const LocalTime& t) {
  return {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
}
inline LocalTime LocalTimeFromFields(const std::array<uint16_t, 8>& f) {
  return LocalTime{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
}

// Current UTC time as 100-ns ticks since 1601-01-01 (the file time of the stored records).
uint64_t FileTimeNowUtc();
// Conversion between Unix seconds and file times.
uint64_t UnixToFileTime(int64_t unixSeconds);
int64_t FileTimeToUnix(uint64_t fileTime);

// Seconds since 1970-01-01 UTC.
int64_t UnixTimeNow();

// An identifier of the calling thread, stable for its life.
uint32_t CurrentThreadId();

}  // namespace qorn
