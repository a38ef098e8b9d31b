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

namespace qorn::test {

class StartupTempFolder {
 public:
  StartupTempFolder() {
    std::string pattern = testing::TempDir();
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += "qorn_startup_XXXXXX";
    if (!mkdtemp(pattern.data())) {
      ADD_FAILURE() << "mkdtemp failed";
      return;
    }
    path_ = pattern;
  }
  ~StartupTempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  StartupTempFolder(const StartupTempFolder&) = delete;
  StartupTempFolder& operator=(const StartupTempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets or unsets environment variables; the old values come back at destruction.
class StartupScopedEnv {
 public:
  StartupScopedEnv() = default;
  ~StartupScopedEnv() {
    for (auto& [name, old] : saved_) {
      if (old)
        setenv(name.c_str(), old->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  StartupScopedEnv(const StartupScopedEnv&) = delete;
  StartupScopedEnv& operator=(const StartupScopedEnv&) = delete;

  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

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

  StartupTempFolder tmp_;
  StartupScopedEnv env_;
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
