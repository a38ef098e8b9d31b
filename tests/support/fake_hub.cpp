#include "support/fake_hub.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#ifndef QORN_FAKE_HUB_SCRIPT
#error "QORN_FAKE_HUB_SCRIPT must name fake_hub.py"
#endif
#ifndef QORN_HUB_SALT
#error "QORN_HUB_SALT must give the handshake salt"
#endif

namespace qorn::test {

const char* CFakeHub::Salt() { return QORN_HUB_SALT; }

std::string CFakeHub::ScriptPath() { return QORN_FAKE_HUB_SCRIPT; }

bool CFakeHub::Start(const std::string& folder, const std::string& scriptJson,
                     const std::vector<std::string>& faults) {
  Stop();
  folder_ = folder;
  error_.clear();
  const std::string script = folder + "/fake_hub_script.json";
  {
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    out << (scriptJson.empty() ? "{}" : scriptJson);
    if (!out) {
      error_ = "cannot write " + script;
      return false;
    }
  }
  std::vector<std::string> args = {
      "python3",        ScriptPath(), "--script", script,   "--transcript",
      TranscriptPath(), "--workdir",  folder,     "--salt", Salt()};
  for (const std::string& f : faults) {
    args.push_back("--fault");
    args.push_back(f);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errPath = folder + "/fake_hub_stderr.txt";

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  // Started by argument vector (posix_spawn: no copy of this process's address space).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // The system's interpreter when there is one (a wrapper found first on PATH may start slowly).
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const int spawned = posix_spawnp(&pid, python, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    close(fds[0]);
    close(fds[1]);
    error_ = "python3 cannot be started";
    return false;
  }
  close(fds[1]);
  pid_ = pid;
  // The first line is the port.
  std::string first;
  char c = 0;
  pollfd p{fds[0], POLLIN, 0};
  while (first.size() < 16) {
    const int w = poll(&p, 1, 10000);
    if (w <= 0) break;
    const ssize_t r = read(fds[0], &c, 1);
    if (r <= 0 || c == '\n') break;
    first.push_back(c);
  }
  close(fds[0]);
  port_ = std::atoi(first.c_str());
  if (port_ <= 0) {
    std::ifstream in(errPath);
    error_ = "the fake hub printed no port: " +
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Stop();
    return false;
  }
  return true;
}

bool CFakeHub::WaitIdle(int milliseconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int open = 0;
    for (const std::string& line : Transcript()) {
      if (line == "#  connection") ++open;
      if (line == "#  closed") --open;
    }
    if (open <= 0) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void CFakeHub::Stop() {
  if (pid_ > 0) {
    // Let the hub read what the program sent before it went away.
    WaitIdle(10000);
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  port_ = 0;
}

std::vector<std::string> CFakeHub::Transcript() const {
  std::vector<std::string> lines;
  std::ifstream in(TranscriptPath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> CFakeHub::ClientLines() const {
  std::vector<std::string> lines;
  for (const std::string& line : Transcript()) {
    if (line.rfind("C: ", 0) == 0) lines.push_back(line.substr(3));
  }
  return lines;
}

}  // namespace qorn::test
