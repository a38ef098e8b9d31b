// Helpers of the platform tests: a temporary folder, environment changes undone at the end, and
// a fixture that points every folder of the program into a temporary folder.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/platform_globals.h"
#include "support/temp_env.h"

namespace qorn::test {

// Every folder of the program inside a temporary folder; process-wide values reset around
// each test.
class PlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformGlobals();
    env_.Set("HOME", tmp_.path() + "/home");
    env_.Set("XDG_CONFIG_HOME", std::nullopt);
    env_.Set("XDG_DATA_HOME", std::nullopt);
    env_.Set("XDG_RUNTIME_DIR", std::nullopt);
    env_.Set("QORN_CONFIG_HOME", tmp_.path() + "/config");
    env_.Set("QORN_DATA_HOME", tmp_.path() + "/data");
    SetSystemConfigFolderOverride(tmp_.path() + "/etc");
  }
  void TearDown() override { ResetPlatformGlobals(); }

  TempFolder tmp_;
  ScopedEnv env_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline int ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Names in a folder, "." and ".." left out.
inline std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qorn::test
