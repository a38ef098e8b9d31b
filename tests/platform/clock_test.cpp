#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace qorn {

TEST(Clock, TickIsMonotonicAndNeverZero) {
  uint32_t a = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  uint32_t b = TickCount();
  EXPECT_NE(a, 0u);
  EXPECT_GE(static_cast<uint32_t>(b - a), 4u);
}

TEST(Clock, FileTimeConversions) {
  EXPECT_EQ(UnixToFileTime(0), 116444736000000000ULL);
  EXPECT_EQ(FileTimeToUnix(UnixToFileTime(1700000000)), 1700000000);
  int64_t now = UnixTimeNow();
  int64_t fromFileTime = FileTimeToUnix(FileTimeNowUtc());
  EXPECT_LE(std::llabs(fromFileTime - now), 2);
}

TEST(Clock, LocalTimeFieldsInRange) {
  LocalTime lt = GetLocalTime();
  EXPECT_GE(lt.year, 2000);
  EXPECT_GE(lt.month, 1);
  EXPECT_LE(lt.month, 12);
  EXPECT_LE(lt.dayOfWeek, 6);
  EXPECT_GE(lt.day, 1);
  EXPECT_LE(lt.hour, 23);
  EXPECT_LE(lt.milliseconds, 999);
}

TEST(Clock, ThreadIdsDiffer) {
  uint32_t mine = CurrentThreadId();
  uint32_t other = 0;
  std::thread t([&] { other = CurrentThreadId(); });
  t.join();
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, CurrentThreadId());
}

}  // namespace qorn
