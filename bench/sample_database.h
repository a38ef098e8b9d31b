// A sample player database made for a benchmark in a child process, so that the generator's heap
// stays out of the benchmark's own memory and timings.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/sample_db/sample_data.h"

namespace qorn::bench {

// Writes a sample database of players players to path; false when it could not be made (the
// child has said why on standard error).
inline bool MakeSampleDatabaseApart(const std::string& path, int players) {
  const pid_t child = fork();
  if (child == 0) {
    SampleDbOptions options;
    options.playerCount = players;
    std::string error;
    const bool ok = MakeSampleDatabase(path, options, std::string(), &error);
    if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace qorn::bench
