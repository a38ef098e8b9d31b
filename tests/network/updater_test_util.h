// Runs the built console updater as a child process, by argument vector, in a private
// installation (a copy of the program under <tmp>/inst/bin beside an empty share/qorn) with its
// own data and settings folders, feeding its standard input and keeping its output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_env.h"

extern char** environ;

namespace qorn::test {

struct CUpdaterRun {
  int exitCode = -1000;  // the process's exit status as a signed byte (255 reads -1)
  std::string output;    // standard output and standard error together
};

class CUpdaterSandbox {
 public:
  // program: the built updater, or QORN_UPDATER_TESTKEY_PATH (the one trusting the tests' key).
  explicit CUpdaterSandbox(const char* builtProgram = QORN_UPDATER_PATH) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "inst/bin");
    fs::create_directories(dir_ / "inst/share/qorn");
    fs::create_directories(dir_ / "work");
    fs::copy_file(builtProgram, program(), fs::copy_options::overwrite_existing);
    fs::create_directories(DataFolder() + "/updates");
    fs::create_directories(DataFolder() + "/data");
    fs::create_directories(dir_ / "cfg");
  }

  const TempFolder& dir() const { return dir_; }
  std::string program() const { return dir_ / "inst/bin/qorn-updater"; }
  std::string DataFolder() const { return dir_ / "data"; }
  std::string ConfigPath() const { return DataFolder() + "/updates/updates.cfg"; }
  std::string DatabasePath() const { return DataFolder() + "/data/ldatabase.tdb"; }
  // The current folder of the child (the test upload reads ../qorn/prove/stream.bin from it).
  std::string WorkFolder() const { return dir_ / "work"; }

  void WriteFile(const std::string& path, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // The user profile of the child ("QORN.ini" in its settings folder).
  void WriteProfile(const std::string& text) const { WriteFile(dir_ / "cfg/QORN.ini", text); }

  CUpdaterRun Run(const std::vector<std::string>& args, const std::string& input = {}) const {
    CUpdaterRun run;
    const std::string inPath = dir_ / "stdin.txt";
    const std::string outPath = dir_ / "stdout.txt";
    WriteFile(inPath, input);

    std::vector<std::string> argv{program()};
    if (fileSizeLimitBlocks_ > 0) {
      // Through util-linux's prlimit, which sets the limit (in bytes) on itself and then becomes
      // the program: an argument vector, no shell.
      argv = {"/usr/bin/prlimit", "--fsize=" + std::to_string(fileSizeLimitBlocks_ * 512),
              program()};
    }
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      const size_t eq = kv.find('=');
      if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    env["QORN_DATA_HOME"] = DataFolder();
    env["QORN_CONFIG_HOME"] = dir_ / "cfg";
    env["HOME"] = dir_.path();
    env["XDG_CONFIG_HOME"] = dir_ / "xdg-config";
    env["XDG_DATA_HOME"] = dir_ / "xdg-data";
    env["XDG_RUNTIME_DIR"] = dir_ / "run";
    for (const char* proxy :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      env.erase(proxy);
    for (auto& [k, v] : extraEnv_) env[k] = v;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) env.erase(name);
    env[locale_.first] = locale_.second;
    std::vector<std::string> envStrings;
    for (auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> cenv;
    for (auto& s : envStrings) cenv.push_back(const_cast<char*>(s.c_str()));
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, WorkFolder().c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << cargv[0];
    if (rc != 0) return run;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status)) << "the updater did not exit normally: signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) run.exitCode = static_cast<signed char>(WEXITSTATUS(status));
    run.output = TempFolder::Read(outPath);
    return run;
  }

  void SetEnv(const std::string& name, const std::string& value) { extraEnv_[name] = value; }
  // The largest file the child may write, in blocks of 512 bytes (0: no limit).
  void SetFileSizeLimit(long blocks) { fileSizeLimitBlocks_ = blocks; }
  // The child's locale: this variable alone of LC_ALL, LC_CTYPE and LANG, set to this value. By
  // default a person's locale, LC_ALL=C.UTF-8, whatever the test runs under.
  void SetLocale(const std::string& variable, const std::string& value) {
    locale_ = {variable, value};
  }

 private:
  TempFolder dir_;
  std::map<std::string, std::string> extraEnv_;
  std::pair<std::string, std::string> locale_{"LC_ALL", "C.UTF-8"};
  long fileSizeLimitBlocks_ = 0;
};

}  // namespace qorn::test
