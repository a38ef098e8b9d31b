// Writes a sample player and club database file of a fictional federation.
//
//   qorn-make-sample-db OUTPUT.tdb PLAYERS [ASCII_FOLDER] [--timestamp=YYYYMMDDhhmmss]
//
// PLAYERS is 0 to 999999; ASCII_FOLDER, when given, keeps the ASCII files the database was
// compiled from. The same arguments give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/db_compiler.h"
#include "tools/sample_db/sample_data.h"

int main(int argc, char** argv) {
  using namespace qorn;
  std::vector<std::string> args;
  SampleDbOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string flag = "--timestamp=";
    if (arg.compare(0, flag.size(), flag) == 0) {
      if (!SetSampleTimestamp(&options, arg.substr(flag.size()))) {
        std::fprintf(stderr, "qorn-make-sample-db: invalid time stamp: %s\n", arg.c_str());
        return 2;
      }
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr,
                 "usage: qorn-make-sample-db OUTPUT.tdb PLAYERS [ASCII_FOLDER] "
                 "[--timestamp=YYYYMMDDhhmmss]\n");
    return 2;
  }
  char* end = nullptr;
  const long count = std::strtol(args[1].c_str(), &end, 10);
  if (end == args[1].c_str() || *end != '\0' || count < 0 || count > kMaxDbPlayers) {
    std::fprintf(stderr, "qorn-make-sample-db: the player count must be 0 to %d\n", kMaxDbPlayers);
    return 2;
  }
  options.playerCount = static_cast<int>(count);
  // The import prints a notice for every player whose category it works out from the points,
  // which the generator leaves to it on purpose: the build log does not need them.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::fprintf(stderr, "qorn-make-sample-db: the import's notices go nowhere\n");
  }
  std::string error;
  if (!MakeSampleDatabase(args[0], options, args.size() == 3 ? args[2] : std::string(), &error)) {
    std::fprintf(stderr, "qorn-make-sample-db: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
