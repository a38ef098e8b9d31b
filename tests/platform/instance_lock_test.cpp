#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform_test_util.h"

namespace qorn {
namespace {

using Result = InstanceLock::Result;

class InstanceLockTest : public test::PlatformTest {};

TEST_F(InstanceLockTest, ASecondHolderInThisProcessIsRefused) {
  InstanceLock first, second;
  EXPECT_EQ(first.Acquire("lock", tmp_.path()), Result::Acquired);
  EXPECT_TRUE(first.IsHeld());
  EXPECT_EQ(second.Acquire("lock", tmp_.path()), Result::HeldElsewhere);
  EXPECT_FALSE(second.IsHeld());
  EXPECT_EQ(second.Acquire("other", tmp_.path()), Result::Acquired);  // another name is free
  first.Release();
  EXPECT_EQ(second.Acquire("lock", tmp_.path()), Result::Acquired);
  EXPECT_EQ(test::ModeOf(tmp_ / "lock.lock"), 0600);
}

TEST_F(InstanceLockTest, ASecondHolderInAnotherProcessIsRefused) {
  // The child reports through its exit code: 0 refused, 1 acquired, 2 error.
  auto tryInChild = [&]() {
    pid_t pid = fork();
    if (pid == 0) {
      InstanceLock lock;
      Result r = lock.Acquire("lock", tmp_.path());
      _exit(r == Result::HeldElsewhere ? 0 : r == Result::Acquired ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  {
    InstanceLock held;
    ASSERT_EQ(held.Acquire("lock", tmp_.path()), Result::Acquired);
    EXPECT_EQ(tryInChild(), 0);
  }
  EXPECT_EQ(tryInChild(), 1);  // released with the object
}

// A launch whose document the closing program no longer takes waits for it to end: the lock is
// its once the holder lets go (in another process, when that ends).
TEST_F(InstanceLockTest, AWaitingHolderGetsTheLockWhenItIsReleased) {
  pid_t holder = 0;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  holder = fork();
  if (holder == 0) {
    InstanceLock lock;
    const char held = lock.Acquire("lock", tmp_.path()) == Result::Acquired ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(2);
    char go = 0;
    if (read(release[0], &go, 1) < 0) _exit(2);
    _exit(0);  // the process ends: the system releases the lock
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  InstanceLock waiting;
  EXPECT_EQ(waiting.Acquire("lock", tmp_.path()), Result::HeldElsewhere);
  // The holder lets go; whenever its end comes, the waiting one holds the lock after it.
  const char go = 'x';
  EXPECT_EQ(write(release[1], &go, 1), 1);
  EXPECT_EQ(waiting.AcquireWhenReleased("lock", tmp_.path()), Result::Acquired);
  EXPECT_TRUE(waiting.IsHeld());
  int status = 0;
  waitpid(holder, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(InstanceLockTest, DefaultsToTheRuntimeFolder) {
  env_.Set("XDG_RUNTIME_DIR", tmp_.path());
  InstanceLock lock;
  std::string error;
  ASSERT_EQ(lock.Acquire(kInstanceLockName, {}, &error), Result::Acquired) << error;
  EXPECT_EQ(test::ModeOf(tmp_ / "NORBA_QORN.lock"), 0600);

  // Without a runtime folder the config folder is used, created when missing.
  env_.Set("XDG_RUNTIME_DIR", std::nullopt);
  InstanceLock other;
  ASSERT_EQ(other.Acquire(kInstanceLockName, {}, &error), Result::Acquired) << error;
  EXPECT_EQ(test::ModeOf(tmp_ / "config/NORBA_QORN.lock"), 0600);

  InstanceLock broken;
  EXPECT_EQ(broken.Acquire("lock", tmp_ / "missing", &error), Result::Error);
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace qorn
