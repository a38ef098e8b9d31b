// The single-instance lock: an exclusive lock (flock) on a lock file in the runtime folder, held
// for the life of the object. A second holder, in this process or another, is refused, or waits
// for the holder to release it (a launch whose document the closing program no longer takes).
// The file is left in place when the lock is released.
#pragma once

#include <string>

namespace qorn {

// Name of the program's instance lock (the lock file is "<name>.lock").
inline constexpr const char* kInstanceLockName = "NORBA_QORN";

class InstanceLock {
 public:
  enum class Result { Acquired, HeldElsewhere, Error };

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock "<folder>/<name>.lock" (folder empty: the runtime folder, created when
  // missing). Error: *error holds the system's text.
  Result Acquire(const std::string& name = kInstanceLockName, const std::string& folder = {},
                 std::string* error = nullptr);
  // The same, but waits while another holds it (the system releases it when its holder ends, so
  // the wait ends with the holder): Acquired or Error.
  Result AcquireWhenReleased(const std::string& name = kInstanceLockName,
                             const std::string& folder = {}, std::string* error = nullptr);
  bool IsHeld() const { return fd_ >= 0; }
  void Release();

 private:
  Result Take(const std::string& name, const std::string& folder, std::string* error, bool wait);

  int fd_ = -1;
};

}  // namespace qorn
