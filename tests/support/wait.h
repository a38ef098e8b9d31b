// Waiting in tests: for a condition itself, never for a fixed time. The deadline is generous: it
// only ends a test that hangs, so a slow or busy machine never fails a test that works.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace qorn::test {

// Long enough for any working test on a loaded machine; reached only by a test that hangs.
inline constexpr std::chrono::milliseconds kHungTestDeadline{60000};

// Checks the condition until it holds (true) or the deadline passes (false). Between checks the
// thread gives way for a moment; `between` runs there too (a window test pumps its events).
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = kHungTestDeadline,
                      const std::function<void()>& between = nullptr) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    if (between) between();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace qorn::test
