// Resident memory of the benchmark process, read from /proc/self: the current and the peak size,
// and a reset of the peak so that one step's peak can be measured.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorn::bench {

// A value of /proc/self/status in bytes ("VmHWM", "VmRSS"), -1 when unknown.
inline long long StatusBytes(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long value = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
      value = std::atoll(line + n + 1) * 1024;
      break;
    }
  }
  std::fclose(f);
  return value;
}

// Starts the peak anew at the current resident size; false when the system does not allow it.
inline bool ResetPeak() {
  const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, "5", 1) == 1;
  close(fd);
  return ok;
}

}  // namespace qorn::bench
