// Player database: the ASCII import of 100,000 players, and the ranking positions of 100,000
// players.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "database/database.h"
#include "database/ranking_positions.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace database_bench {

using qorn::CDataBase;
using qorn::CMember;

constexpr int kPlayers = 100000;

// A temporary file with 100,000 players in the federation's ASCII form.
class PlayerFile {
 public:
  PlayerFile() {
    char pattern[] = "/tmp/qorn_players_XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return;
    path_ = pattern;
    // The fixed seed makes the same build write the same players on every run.
    std::mt19937 rng(2026);
    const char* sectors[] = {"0", "B", "C", "D", "E", "P", "T"};
    // IT fills four of the six places, so about two players in three get it.
    const char* nations[] = {"IT", "IT", "IT", "IT", "GER", "FRA"};
    std::string text = "# players\r\n";
    char line[256];
    for (int i = 0; i < kPlayers; ++i) {
      // Player 0 starts "100000;500000;Cognome0;Nome0;". Days stop at 28, so the date exists in
      // every month, and years run from 1940 to 2009.
      const int n = std::snprintf(
          line, sizeof line, "%d;%d;Cognome%d;Nome%d;%s;%02d/%02d/%d;%s;%d;%d;%d;%d;%d;%s;%d\r\n",
          100000 + i, 500000 + i, i, i % 997, rng() % 2 ? "M" : "F",
          1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12),
          1940 + static_cast<int>(rng() % 70), nations[rng() % 6], static_cast<int>(rng() % 20000),
          static_cast<int>(rng() % 20000), static_cast<int>(rng() % 3000),
          1 + static_cast<int>(rng() % 6), 1 + static_cast<int>(rng() % 6), sectors[rng() % 7],
          static_cast<int>(rng() % 2));
      text.append(line, static_cast<size_t>(n));
    }
    // A short write counts as a failure. The file is then removed and the path cleared, since an
    // empty path is how the benchmark learns that there is no file.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) {
      unlink(path_.c_str());
      path_.clear();
    }
  }
  ~PlayerFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  // A copy would hold the same path, and the first of the two destroyed would unlink the file
  // under the other.
  PlayerFile(const PlayerFile&) = delete;
  PlayerFile& operator=(const PlayerFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void BM_AsciiImport(benchmark::State& state) {
  PlayerFile file;
  if (file.Path().empty()) {
    state.SkipWithError("cannot write the player file");
    return;
  }
  for (auto _ : state) {
    // A new database for each iteration keeps the count checked below at one import's players;
    // making and destroying it is part of the time.
    CDataBase db;
    const int result = db.ParseFile(file.Path().c_str());
    // An import that loses even one player stops the benchmark with the database's own error text,
    // so a fast but incomplete parse gives no figure.
    if (result != 1 || db.MemberCount() != kPlayers) {
      state.SkipWithError(db.GetErrorText().c_str());
      break;
    }
    benchmark::DoNotOptimize(db.GetFingerprint());
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_AsciiImport)->Unit(benchmark::kMillisecond);

void BM_RankPlayers(benchmark::State& state) {
  std::mt19937 rng(2027);
  qorn::CMemberRefList players;
  players.Reserve(kPlayers);
  for (int i = 0; i < kPlayers; ++i) {
    qorn::CMemberRef m = qorn::CMemberRef::Adopt(new CMember(1));
    m->SetName("Cognome" + std::to_string(i), "Nome");
    // Only 400 different values, 0 to 19,950 in steps of 50, so about 250 players share each one
    // and the ranking has many ties to deal with.
    m->SetNationalPoints(static_cast<int>(rng() % 400) * 50);
    m->SetBirthDate(2440000 + static_cast<int>(rng() % 5000));
    m->SetSexCode(1 + static_cast<int>(rng() % 2));
    m->SetForeignFlag(rng() % 10 == 0 ? 1 : 0);
    players.Add(std::move(m));
  }
  for (auto _ : state) {
    // The players are made once, before the loop, so each iteration ranks the same list and the
    // time holds the ranking alone.
    qorn::RankPlayers(players.Members());
    benchmark::DoNotOptimize(players.At(0)->GetRankPosition());
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_RankPlayers)->Unit(benchmark::kMillisecond);

}  // namespace database_bench
