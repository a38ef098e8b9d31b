/*
 * Runs a Python hub as a child process and exchanges data with it through files in one folder: the
 * script is written before the launch, and the transcript is read afresh on each query. Start()
 * sets the folder, pid and port the rest relies on, while WaitIdle() and ClientLines() both work
 * from Transcript().
 */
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

#include "support/python_server.h"
#include "support/wait.h"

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
  // Must come before folder_ changes: stopping a running hub polls the transcript in its old
  // folder.
  Stop();
  folder_ = folder;
  error_.clear();
  const std::string script = folder + "/fake_hub_script.json";
  {
    // The enclosing block closes the stream, which flushes the script before the hub process is
    // launched.
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    out << (scriptJson.empty() ? "{}" : scriptJson);
    if (!out) {
      error_ = "cannot write " + script;
      return false;
    }
  }
  std::vector<std::string> args = {ScriptPath(),   "--script",       script,
                                   "--transcript", TranscriptPath(), "--workdir",
                                   folder,         "--salt",         Salt()};
  for (const std::string& f : faults) {
    args.push_back("--fault");
    args.push_back(f);
  }
  const std::string errPath = folder + "/fake_hub_stderr.txt";
  pid_t pid = -1;
  port_ = StartPythonServer(args, errPath, "fake hub", &pid, &error_);
  pid_ = pid;
  if (port_ <= 0) return false;
  return true;
}

bool CFakeHub::WaitIdle(int milliseconds) const {
  return WaitUntil(
      [this] {
        // Connections opened minus closed: two "#  connection" entries and one "#  closed" leave
        // 1, so the wait goes on. A missing or empty transcript gives 0 and counts as idle.
        int open = 0;
        for (const std::string& line : Transcript()) {
          if (line == "#  connection") ++open;
          if (line == "#  closed") --open;
        }
        return open <= 0;
      },
      std::chrono::milliseconds(milliseconds));
}

void CFakeHub::Stop() {
  if (pid_ > 0) {
    // Let the hub read what the program sent before it went away.
    WaitIdle(10000);
    StopPythonServer(pid_);
  }
  // folder_ is kept, so the transcript stays readable after the stop.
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
