// What the tests that run the built "qorn" as a child process share: the environment it runs in
// (its runtime folder, leak suppressions for the GTK stack, a person's locale, nothing that waits
// for a person at start), the wait for its end and the reading of its test report.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "platform/profile.h"
#include "support/leak_suppressions.h"
#include "support/temp_env.h"
#include "support/wait.h"

namespace qorn::test {

// The "key=value" lines of the program's test report.
inline std::map<std::string, std::string> ReadReport(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream file(path, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Waits for the child; kills it after the time-out. The exit code, or -1 (killed or signalled).
inline int WaitWithTimeout(pid_t pid, std::chrono::seconds timeout) {
  int status = 0;
  pid_t r = 0;
  if (WaitUntil([&] { return (r = waitpid(pid, &status, WNOHANG)) != 0; }, timeout)) {
    return r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ADD_FAILURE() << "the program did not end in time";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// The environment a child "qorn" runs in, under folder (its runtime folder, caches and leak
// suppressions), while this object lives; its profile (the test's own) says: no splash, no tip,
// no reminder of the database's age.
class ProgramRun {
 public:
  explicit ProgramRun(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::create_directories(folder / "cache");
    env_.Set("XDG_RUNTIME_DIR", (folder / "runtime").string());
    env_.Set("XDG_CACHE_HOME", (folder / "cache").string());
    const std::string suppressions = (folder / "lsan.supp").string();
    std::ofstream(suppressions, std::ios::binary) << kLeakSuppressions;
    env_.Set("LSAN_OPTIONS", "suppressions=" + suppressions);
    // A person's locale, which must not change how the program writes numbers.
    env_.Set("LC_ALL", "C.UTF-8");
    WriteProfileInt("Settings", "SuppressSplashScreen", 1);
    WriteProfileInt("Settings", "LastDBUpdateWarning", 0x7FFF0000);
    WriteProfileInt("Tip", "StartUp", 1);
  }

 private:
  ScopedEnv env_;
};

}  // namespace qorn::test
