/*
 * Checks the tick counter, the conversions between Unix time and file time, the ranges of the
 * local time fields and the difference of thread ids between two threads.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/wait.h"

namespace qorn {

TEST(Clock, TickIsMonotonicAndNeverZero) {
  const uint32_t a = TickCount();
  EXPECT_NE(a, 0u);
  // The tick moves on, one step at a time and never back, until 5 ms have passed.
  uint32_t last = a;
  bool monotonic = true;
  EXPECT_TRUE(test::WaitUntil([&] {
    const uint32_t now = TickCount();
    // The unsigned difference survives a wrap: from 0xFFFFFFFF to 1 is a step of 2, while one tick
    // back gives 0xFFFFFFFF and fails.
    monotonic = monotonic && now != 0 && static_cast<uint32_t>(now - last) < 0x80000000u;
    last = now;
    return static_cast<uint32_t>(now - a) >= 5u;
  }));
  EXPECT_TRUE(monotonic);
}

TEST(Clock, FileTimeConversions) {
  EXPECT_EQ(UnixToFileTime(0), 116444736000000000ULL);
  EXPECT_EQ(FileTimeToUnix(UnixToFileTime(1700000000)), 1700000000);
  int64_t now = UnixTimeNow();
  int64_t fromFileTime = FileTimeToUnix(FileTimeNowUtc());
  // The two clocks are read one after the other, so the second may turn between them.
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
