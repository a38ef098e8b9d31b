// The tests' stand-in servers (the live-score hub, the federation's web server) are Python
// scripts: this starts one by argument vector and reads the port it prints on its first line.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qorn::test {

// Starts the system's python3 (the one in /usr/bin when there is one: a wrapper found first on
// PATH may start slowly) with args (the script and its switches), its standard error written to
// errPath. The port (above 0), with *pid the running server; 0 with the reason in *error and no
// server left running (*pid -1) when it cannot be started or prints no port within 10 seconds.
int StartPythonServer(const std::vector<std::string>& args, const std::string& errPath,
                      const std::string& what, pid_t* pid, std::string* error);
// Ends the server (SIGTERM) and waits for it; nothing for a pid of 0 or less.
void StopPythonServer(pid_t pid);

}  // namespace qorn::test
