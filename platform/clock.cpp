/*
 * Readings for measuring intervals come from the steady clock, which a change of the system time
 * does not move, while dates and file times come from the system's real-time clock. File times and
 * Unix seconds are converted through one shared epoch constant. No state is kept between calls.
 */
#include "platform/clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace qorn {

namespace {
constexpr uint64_t kFileTimeUnixEpoch =
    116444736000000000ULL;  // 1970-01-01 in 100-ns ticks since 1601
}

uint32_t TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  // The count wraps after 2^32 ms, about 49.7 days; the unsigned difference of two ticks stays
  // right across the wrap, give or take the 1 ms added when the count is exactly 0.
  uint32_t tick = static_cast<uint32_t>(ms);
  return tick == 0 ? 1 : tick;
}

int64_t PerformanceCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t PerformanceFrequency() { return 1000000000LL; }

LocalTime GetLocalTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t t = ts.tv_sec;
  struct tm tmv;
  localtime_r(&t, &tmv);
  LocalTime lt;
  lt.year = static_cast<uint16_t>(tmv.tm_year + 1900);
  lt.month = static_cast<uint16_t>(tmv.tm_mon + 1);
  lt.dayOfWeek = static_cast<uint16_t>(tmv.tm_wday);
  lt.day = static_cast<uint16_t>(tmv.tm_mday);
  lt.hour = static_cast<uint16_t>(tmv.tm_hour);
  lt.minute = static_cast<uint16_t>(tmv.tm_min);
  // A leap second, which tm_sec may give as 60, is stored as 59.
  lt.second = static_cast<uint16_t>(tmv.tm_sec > 59 ? 59 : tmv.tm_sec);
  lt.milliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
  return lt;
}

uint64_t UnixToFileTime(int64_t unixSeconds) {
  return kFileTimeUnixEpoch + static_cast<uint64_t>(unixSeconds) * 10000000ULL;
}

int64_t FileTimeToUnix(uint64_t fileTime) {
  // The signed subtraction makes times before 1970 negative; the division drops fractions towards
  // zero.
  return (static_cast<int64_t>(fileTime) - static_cast<int64_t>(kFileTimeUnixEpoch)) / 10000000LL;
}

uint64_t FileTimeNowUtc() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return kFileTimeUnixEpoch + static_cast<uint64_t>(ts.tv_sec) * 10000000ULL +
         static_cast<uint64_t>(ts.tv_nsec) / 100ULL;
}

int64_t UnixTimeNow() { return static_cast<int64_t>(time(nullptr)); }

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

}  // namespace qorn
