// Database file: loading and ranking, and writing, sample databases of 100,000 and 999,999
// players (the most a file holds); and the memory a loaded player takes (the growth of the
// process's peak resident size over a load, per player).
//
// Targets: a repeated load of 100,000 players (load and rank) at most 6 times its floor, reading
// the file in 64 KB blocks and running the CRC-32 over them (BM_LoadOverReadFloor measures both in
// turns and prints the ratio; BM_ReadBytesAndCrc is the floor alone); 999,999 players loaded in
// 3 s; at most 200 bytes of peak memory growth a loaded player (BM_MemoryPerLoadedPlayer prints
// it beside the goal). The databases are generated into a temporary folder on first use.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_memory.h"
#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "bench/sample_database.h"
#include "database/database.h"
#include "database/db_compiler.h"
#include "database/societa.h"
#include "foundation/crc32.h"
#include "model/member_arena.h"

namespace db_compiler_bench {

using namespace qorn;

// The temporary folder of the generated databases, removed at exit.
class BenchFolder {
 public:
  BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qorn_db_bench_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// The sample database of that many players (generated once), or empty on failure. A child
// process makes it, so that the generator's own allocations do not shape the heap the loads
// measured here work in.
const std::string& DatabaseFile(int players) {
  static std::map<int, std::string> files;
  auto it = files.find(players);
  if (it != files.end()) return it->second;
  std::string path = Folder().Path() + "/sample_" + std::to_string(players) + ".tdb";
  bool made = false;
  if (!Folder().Path().empty()) made = bench::MakeSampleDatabaseApart(path, players);
  if (!made) {
    std::fprintf(stderr, "cannot make the %d-player database\n", players);
    path.clear();
  }
  return files.emplace(players, path).first->second;
}

using qorn::bench::ResetPeak;
using qorn::bench::StatusBytes;

struct Loaded {
  CSocieta clubs;
  CDataBase database;
};

void BM_MemoryPerLoadedPlayer(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const std::string& path = DatabaseFile(players);
  if (path.empty()) {
    state.SkipWithError("no database");
    return;
  }
  long long growth = 0;
  for (auto _ : state) {
    // What earlier work freed goes back, so that it is not reused unseen.
    TrimMemberArenaPool();
    malloc_trim(0);
    const bool peakReset = ResetPeak();
    const long long before = StatusBytes("VmRSS");
    auto loaded = std::make_unique<Loaded>();
    CDBCompiler compiler;
    if (compiler.Read(path, loaded->clubs, loaded->database) != kDbReadOk) {
      state.SkipWithError("read failed");
      return;
    }
    const long long after = StatusBytes(peakReset ? "VmHWM" : "VmRSS");
    growth = after - before;
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  const double fileSize = static_cast<double>(std::filesystem::file_size(path));
  state.counters["peak_bytes_per_player"] = static_cast<double>(growth) / players;
  state.counters["file_bytes_per_player"] = fileSize / players;
  state.counters["peak_over_file_per_player"] = (static_cast<double>(growth) - fileSize) / players;
  constexpr double kGoal = 200;
  const double perPlayer = static_cast<double>(growth) / players;
  state.counters["goal_bytes_per_player"] = kGoal;
  char label[120];
  std::snprintf(label, sizeof label, "peak memory per loaded player: %.0f B (goal <= %.0f B)%s",
                perPlayer, kGoal, perPlayer <= kGoal ? "" : " OVER THE GOAL");
  state.SetLabel(label);
}
BENCHMARK(BM_MemoryPerLoadedPlayer)
    ->Arg(100000)
    ->Apply(qorn::bench::ByHandAlso<999999>)
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

void BM_LoadAndRank(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const std::string& path = DatabaseFile(players);
  if (path.empty()) {
    state.SkipWithError("no database");
    return;
  }
  for (auto _ : state) {
    auto loaded = std::make_unique<Loaded>();
    CDBCompiler compiler;
    if (compiler.Read(path, loaded->clubs, loaded->database) != kDbReadOk) {
      state.SkipWithError("read failed");
      return;
    }
    benchmark::DoNotOptimize(loaded->database.MemberCount());
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * players);
}
BENCHMARK(BM_LoadAndRank)
    ->Arg(100000)
    ->Apply(qorn::bench::ByHandAlso<999999>)
    ->MinTime(qorn::bench::MinSeconds(5.0))
    ->Unit(benchmark::kMillisecond);

void BM_ReadBytesAndCrc(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const std::string& path = DatabaseFile(players);
  if (path.empty()) {
    state.SkipWithError("no database");
    return;
  }
  std::vector<unsigned char> block(1 << 16);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("cannot open");
      return;
    }
    uint32_t crc = 0xFFFFFFFFu;
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
      crc = Crc32Update(crc, block.data(), static_cast<int>(n));
    }
    std::fclose(f);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadBytesAndCrc)
    ->Arg(100000)
    ->Apply(qorn::bench::ByHandAlso<999999>)
    ->Unit(benchmark::kMillisecond);

// The floor of a load: the file's bytes read in 64 KB blocks with the CRC-32 run over them.
uint32_t ReadFileWithCrc(const std::string& path, std::vector<unsigned char>& block) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  uint32_t crc = 0xFFFFFFFFu;
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
    crc = Crc32Update(crc, block.data(), static_cast<int>(n));
  }
  std::fclose(f);
  return crc;
}

// A repeated load of 100,000 players (read, ranked, handed over) and its floor, in turns.
void BM_LoadOverReadFloor(benchmark::State& state) {
  const std::string& path = DatabaseFile(100000);
  if (path.empty()) {
    state.SkipWithError("no database");
    return;
  }
  std::vector<unsigned char> block(1 << 16);
  bool failed = false;
  bench::FloorRatio result;
  for (auto _ : state) {
    if (!bench::RunOnce()) {  // a first load, so that every measured one is a repeated one
      Loaded warm;
      CDBCompiler compiler;
      failed = compiler.Read(path, warm.clubs, warm.database) != kDbReadOk;
    }
    result = bench::MeasureAgainstFloor(
        9,
        [&](bench::RoundTimer& timer) {
          auto loaded = std::make_unique<Loaded>();
          CDBCompiler compiler;
          timer.Start();
          const int code = compiler.Read(path, loaded->clubs, loaded->database);
          timer.Stop();
          return code == kDbReadOk;
        },
        [&](bench::RoundTimer& timer) {
          timer.Start();
          benchmark::DoNotOptimize(ReadFileWithCrc(path, block));
          timer.Stop();
          return true;
        });
    failed = failed || !result.ok;
  }
  if (failed) {
    state.SkipWithError("read failed");
    return;
  }
  // Player database load, 100,000 players, repeated: at most 6 times its floor.
  bench::ReportFloorRatio(state, result, 6.0);
}
BENCHMARK(BM_LoadOverReadFloor)->Iterations(qorn::bench::Runs(1))->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const std::string& path = DatabaseFile(players);
  if (path.empty()) {
    state.SkipWithError("no database");
    return;
  }
  Loaded loaded;
  CDBCompiler compiler;
  if (compiler.Read(path, loaded.clubs, loaded.database) != kDbReadOk) {
    state.SkipWithError("read failed");
    return;
  }
  const std::string out = Folder().Path() + "/written.tdb";
  for (auto _ : state) {
    if (compiler.Write(out, loaded.clubs, loaded.database) != 1) {
      state.SkipWithError("write failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * players);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(out)));
}
BENCHMARK(BM_Write)
    ->Arg(100000)
    ->Apply(qorn::bench::ByHandAlso<999999>)
    ->Unit(benchmark::kMillisecond);

}  // namespace db_compiler_bench
