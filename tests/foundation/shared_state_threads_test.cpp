// The process-wide random generator and log sink under two threads: a worker draws and logs
// while the window thread reseeds, logs and changes the sink. Without the locks the sanitizers
// see the sink freed under the writer or the generator's state torn.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/log_sink.h"
#include "foundation/prng.h"

namespace qorn {
namespace {

std::atomic<int> g_received{0};

int Count(void*, const char*) {
  ++g_received;
  return 1;
}

TEST(SharedStateThreads, TheGeneratorAndTheLogServeTwoThreadsAtOnce) {
  CPRNG::DestroyInstance();
  LogSinkConfig config;
  config.mode = kLogSinkCallback;
  config.maxLevel = 5;
  config.callback = &Count;
  ASSERT_EQ(LogSetSink(&config), 1);
  g_received = 0;

  constexpr int kRounds = 20000;
  std::atomic<bool> rangeBroken{false};
  std::thread worker([&rangeBroken] {
    CPRNG* random = CPRNG::GetInstance();
    for (int i = 0; i < kRounds; ++i) {
      const double u = random->Uniform();
      if (!(u > 0.0 && u < 1.0) || random->Modulo(7) >= 7u) rangeBroken = true;
      LogMessage(kLogError, "worker %d", i);
    }
  });
  CPRNG* random = CPRNG::GetInstance();
  int written = 0;
  for (int i = 0; i < kRounds; ++i) {
    if (i % 100 == 0) random->Reseed(&i, static_cast<int>(sizeof i), 3);
    if (random->Range(0, 10) >= 10) rangeBroken = true;
    if (i % 50 == 0) {
      // A sink pushed and popped: the worker's lines go nowhere meanwhile, never to a freed sink.
      ASSERT_EQ(LogPushSink(), 1);
      ASSERT_EQ(LogSetSink(&config), 1);
      ASSERT_EQ(LogPopSink(), 1);
    }
    written += LogMessageAlways("window %d", i);
  }
  worker.join();

  EXPECT_FALSE(rangeBroken.load());
  EXPECT_EQ(written, kRounds);
  EXPECT_GE(g_received.load(), kRounds);
  EXPECT_LE(g_received.load(), 2 * kRounds);
  LogCloseSink();
  CPRNG::DestroyInstance();
}

}  // namespace
}  // namespace qorn
