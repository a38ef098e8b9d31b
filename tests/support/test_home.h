// The home of a test process: every test binary's main gives itself an empty temporary home,
// configuration, data and runtime folder before any test runs, so that no test can read or change
// the settings and data of the person who runs it.
#pragma once

#include <string>

namespace qorn::test {

class TestHome {
 public:
  // Makes the folders and points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and
  // XDG_RUNTIME_DIR at them; QORN_CONFIG_HOME and QORN_DATA_HOME are unset (tests set their own).
  TestHome();
  // Removes the folder with everything in it.
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace qorn::test
