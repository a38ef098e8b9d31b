/*
 * Starts a Python script as a child process, learns its port from the first line it prints, and
 * ends it again. After a successful start the caller owns the pid and must hand it to
 * StopPythonServer, which also reaps the process; a failed start leaves nothing to stop.
 */
#include "support/python_server.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace qorn::test {

int StartPythonServer(const std::vector<std::string>& args, const std::string& errPath,
                      const std::string& what, pid_t* pid, std::string* error) {
  *pid = -1;
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::vector<std::string> all = {python};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // O_CLOEXEC keeps the pipe out of the child except for the copy made on its standard output, so
  // a server that dies early shows up as end of file in the loop below.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = "pipe failed";
    return 0;
  }
  // posix_spawn: no copy of this process's address space.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int spawned = posix_spawnp(pid, python, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    *pid = -1;
    *error = "python3 cannot be started";
    return 0;
  }
  // The first line is the port.
  std::string first;
  char c = 0;
  pollfd p{fds[0], POLLIN, 0};
  while (first.size() < 16) {
    // poll waits up to 10 seconds for each byte. A timeout, an end of file or a newline ends the
    // line, so "8123" and a newline give port 8123, while text without a leading number gives 0.
    if (poll(&p, 1, 10000) <= 0) break;
    const ssize_t r = read(fds[0], &c, 1);
    if (r <= 0 || c == '\n') break;
    first.push_back(c);
  }
  close(fds[0]);
  const int port = std::atoi(first.c_str());
  if (port <= 0) {
    std::ifstream in(errPath);
    *error = "the " + what + " printed no port: " +
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    StopPythonServer(*pid);
    *pid = -1;
    return 0;
  }
  return port;
}

void StopPythonServer(pid_t pid) {
  // kill would take 0 as this process's own group and -1 as every process it may signal, so
  // neither may get past this line.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace qorn::test
