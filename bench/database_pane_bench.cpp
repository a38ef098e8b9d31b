// The database pane's sort of 100,000 player rows by each numeric column (points, birth date,
// category, sex), against its floor: a sort of keys made once per row (a number and the row's
// place, taken from each player once, then sorted).
//
// Target: every numeric column's sort at most 2 times its floor (BM_PaneSortOverKeyFloor measures
// both in turns and prints the largest ratio). BM_PaneFillByName is the pane's first fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "database/database.h"
#include "database/ranking_positions.h"
#include "database/ui/database_pane_rules.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "ui/sort_column.h"

namespace database_pane_bench {

using namespace qorn;

constexpr int kPlayers = 100000;

// 100,000 players with ties in every numeric column, ranked.
CDataBase& Players() {
  static CDataBase* database = [] {
    auto* db = new CDataBase;
    std::mt19937 rng(2028);
    const int categories[] = {0, 1, 2, 3, 4, 5, 6, 7, 99};
    db->ReserveMembers(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
      auto* m = new CMember(1);
      m->SetName("Cognome" + std::to_string(rng() % 5000), "Nome" + std::to_string(i % 997));
      m->SetNationalPoints(static_cast<int>(rng() % 4000) * 5);
      m->SetBirthDate(2430000 + static_cast<int>(rng() % 25000));
      m->SetNationalCategory(categories[rng() % 9]);
      m->SetSexCode(1 + static_cast<int>(rng() % 2));
      m->SetForeignFlag(rng() % 20 == 0 ? 1 : 0);
      db->AddMember(CMemberRef::Adopt(m));
    }
    RankPlayers(db->Members());
    return db;
  }();
  return *database;
}

// The floor: one number per row taken from its player, then the (number, place) pairs sorted.
bool KeyFloor(const std::vector<CPlayerRow>& rows, int column, bench::RoundTimer& timer) {
  timer.Start();
  std::vector<std::pair<int64_t, size_t>> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const CMember& m = *rows[i].member;
    const int64_t key = column == 1   ? m.GetPoints()
                        : column == 4 ? m.GetBirthDate()
                        : column == 5 ? m.GetCategory()
                                      : m.GetSexCode() * int64_t{1} << 32 | m.GetRankPosition();
    keys[i] = {key, i};
  }
  std::sort(keys.begin(), keys.end());
  benchmark::DoNotOptimize(keys.data());
  timer.Stop();
  return true;
}

void BM_PaneSortOverKeyFloor(benchmark::State& state) {
  const std::vector<CPlayerRow> rows = FilterPlayerRows(Players(), kClubFilterAll);
  const char* names[] = {"", "points", "", "", "birth_date", "category", "sex"};
  bench::FloorRatio worst;
  for (auto _ : state) {
    for (int column : {1, 4, 5, 6}) {
      CSortColumn sort;
      sort.OnColumnClick(column);
      const bench::FloorRatio r = bench::MeasureAgainstFloor(
          7,
          [&](bench::RoundTimer& timer) {
            std::vector<CPlayerRow> copy = rows;
            timer.Start();
            SortPlayerRows(copy, sort, nullptr);
            timer.Stop();
            benchmark::DoNotOptimize(copy.data());
            return true;
          },
          [&](bench::RoundTimer& timer) { return KeyFloor(rows, column, timer); });
      state.counters[std::string(names[column]) + "_ratio"] = r.ratio;
      if (r.ratio > worst.ratio) worst = r;
    }
  }
  // The worst numeric column: at most 2 times its floor.
  bench::ReportFloorRatio(state, worst, 2.0);
}
BENCHMARK(BM_PaneSortOverKeyFloor)->Iterations(qorn::bench::Runs(1))->Unit(benchmark::kMillisecond);

// What the pane does with the database when it opens (at start-up among others): the rows of every
// player, sorted by name (the first column, the pane's first order).
void BM_PaneFillByName(benchmark::State& state) {
  const CDataBase& players = Players();
  for (auto _ : state) {
    std::vector<CPlayerRow> rows = FilterPlayerRows(players, kClubFilterAll);
    CSortColumn sort;
    SortPlayerRows(rows, sort, nullptr);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_PaneFillByName)->Unit(benchmark::kMillisecond);

}  // namespace database_pane_bench
