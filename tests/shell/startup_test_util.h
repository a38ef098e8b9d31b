// Helpers of the start-up tests: a temporary folder, environment changes undone at the end, and
// a fixture that points every folder of the program into a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "platform/folders.h"
#include "platform/platform_globals.h"
#include "support/temp_env.h"

namespace qorn::test {

// Config, data, runtime and installation folders inside a temporary folder.
class StartupFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformGlobals();
    env_.Set("HOME", tmp_ / "home");
    env_.Set("XDG_CONFIG_HOME", std::nullopt);
    env_.Set("XDG_DATA_HOME", std::nullopt);
    env_.Set("XDG_RUNTIME_DIR", std::nullopt);
    env_.Set("QORN_CONFIG_HOME", tmp_ / "config");
    env_.Set("QORN_DATA_HOME", tmp_ / "data");
    std::filesystem::create_directories(tmp_ / "install");
    SetInstallFolderOverride(tmp_ / "install");
    SetSystemConfigFolderOverride(tmp_ / "etc");
  }
  void TearDown() override { ResetPlatformGlobals(); }

  std::string Path(const std::string& name) const { return tmp_ / name; }

  TempFolder tmp_;
  ScopedEnv env_;
};

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteTextFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace qorn::test
