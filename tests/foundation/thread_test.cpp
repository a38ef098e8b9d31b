#include "foundation/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qorn {
namespace {

// A worker that reports progress the way the worker-thread dialog expects: store the values,
// Signal(0), Wait(1), then read the flags under the lock.
class ReportingWorker : public CMThread {
 public:
  explicit ReportingWorker(int reports) : m_reports(reports) {}
  ~ReportingWorker() override { Join(); }

  void Run() override {
    for (int i = 0; i < m_reports; ++i) {
      Lock();
      value = i;
      Unlock();
      Signal(0);
      Wait(1);
      Lock();
      bool stop = cancel;
      Unlock();
      if (stop) break;
    }
    Lock();
    finished = true;
    Unlock();
    Signal(0);
  }

  int value = -1;
  bool cancel = false;
  bool finished = false;

 private:
  int m_reports;
};

TEST(Thread, HandOverLosesAndRepeatsNothing) {
  ReportingWorker worker(1000);
  EXPECT_TRUE(worker.HasThread());
  EXPECT_FALSE(worker.IsStarted());
  worker.Start();
  EXPECT_TRUE(worker.IsStarted());
  std::vector<int> seen;
  for (;;) {
    worker.Wait(0);
    worker.Lock();
    bool done = worker.finished;
    if (!done) seen.push_back(worker.value);
    worker.Unlock();
    if (done) break;
    worker.Signal(1);
  }
  worker.Join();
  EXPECT_FALSE(worker.HasThread());
  ASSERT_EQ(seen.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[i], i);
}

TEST(Thread, CancelAfterTheFirstReport) {
  ReportingWorker worker(1000);
  worker.Start();
  worker.Wait(0);
  worker.Lock();
  worker.cancel = true;
  worker.Unlock();
  worker.Signal(1);
  worker.Wait(0);  // the final report
  worker.Lock();
  EXPECT_TRUE(worker.finished);
  EXPECT_EQ(worker.value, 0);
  worker.Unlock();
}

TEST(Thread, SemaphoreHoldsAtMostOneRelease) {
  CBaton baton;
  EXPECT_FALSE(baton.TryWait(1));  // each starts taken
  baton.Signal(1);
  baton.Signal(1);
  baton.Wait(1);                   // returns at once
  EXPECT_FALSE(baton.TryWait(1));  // the second release was not kept
  EXPECT_FALSE(baton.TryWait(0));  // the other semaphore is apart
  baton.Signal(1);
  EXPECT_TRUE(baton.TryWait(1));
  EXPECT_FALSE(baton.TryWait(1));
  // A waiter blocked on a taken semaphore wakes on the next release.
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    baton.Wait(1);
    woke = true;
  });
  baton.Signal(1);
  waiter.join();
  EXPECT_TRUE(woke.load());
  baton.Signal(7);  // no such semaphore: nothing happens
  baton.Wait(-1);
  EXPECT_FALSE(baton.TryWait(7));
}

class FlagThread : public CMThread {
 public:
  explicit FlagThread(std::atomic<int>* runs) : m_runs(runs) {}
  ~FlagThread() override { Join(); }
  void Run() override { ++*m_runs; }

 private:
  std::atomic<int>* m_runs;
};

// A thread whose job never ends by itself: running it, or waiting for it, would hang the test.
class NeverEndingThread : public CMThread {
 public:
  explicit NeverEndingThread(std::atomic<int>* runs) : m_runs(runs) {}
  ~NeverEndingThread() override { Join(); }
  void Run() override {
    ++*m_runs;
    Wait(0);  // nobody releases it
  }

 private:
  std::atomic<int>* m_runs;
};

TEST(Thread, NeverStartedThreadIsDroppedWithoutWaiting) {
  std::atomic<int> runs{0};
  {
    FlagThread thread(&runs);
    EXPECT_TRUE(thread.HasThread());
  }
  {
    NeverEndingThread never(&runs);
    EXPECT_TRUE(never.HasThread());
    EXPECT_FALSE(never.IsStarted());
  }
  {
    CMThread plain(5);
    EXPECT_EQ(plain.GetPriority(), 5);
  }
  EXPECT_EQ(runs.load(), 0);
}

TEST(Thread, JoinAfterRunReturnedAndRecreation) {
  std::atomic<int> runs{0};
  FlagThread thread(&runs);
  thread.Start();
  thread.Start();  // already running: nothing more
  thread.Join();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_FALSE(thread.HasThread());
  thread.Join();
  thread.Start();  // no thread requested: nothing
  EXPECT_EQ(runs.load(), 1);

  thread.CreateSuspended(0);
  thread.Start();
  thread.Join();
  EXPECT_EQ(runs.load(), 2);
  EXPECT_EQ(CMThread::ThreadEntry(nullptr), 0);
  EXPECT_EQ(CMThread::ThreadEntry(&thread), 1);
  EXPECT_EQ(runs.load(), 3);
}

// A job that throws: what it throws would end the process on the worker; the thread procedure
// catches it, answers 0 and keeps it for the owner, who takes it once after the join (a standard
// exception, or anything else thrown).
class ThrowingThread : public CMThread {
 public:
  explicit ThrowingThread(bool standard) : m_standard(standard) {}
  ~ThrowingThread() override { Join(); }
  void Run() override {
    if (m_standard) throw std::runtime_error("lavoro guasto");
    throw 7;
  }

 private:
  bool m_standard;
};

TEST(Thread, AJobThatThrowsEndsItsThreadAndHandsTheFailureToItsOwner) {
  for (const bool standard : {true, false}) {
    SCOPED_TRACE(standard);
    ThrowingThread thread(standard);
    thread.Start();
    thread.Join();
    std::exception_ptr failure = thread.TakeFailure();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(thread.TakeFailure(), nullptr);  // once
    try {
      std::rethrow_exception(failure);
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(standard);
      EXPECT_EQ(std::string(e.what()), "lavoro guasto");
    } catch (int value) {
      EXPECT_FALSE(standard);
      EXPECT_EQ(value, 7);
    }
    // Called on this thread, the procedure answers 0 and keeps the failure the same way.
    EXPECT_EQ(CMThread::ThreadEntry(&thread), 0);
    EXPECT_NE(thread.TakeFailure(), nullptr);
  }
}

}  // namespace
}  // namespace qorn
