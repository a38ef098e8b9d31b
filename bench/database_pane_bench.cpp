// The database pane's sort of 100,000 player rows by each numeric column (points, birth date,
// category, sex), against its floor: a sort of keys made once per row (a number and the row's
// place, taken from each player once, then sorted); and by each text column (name, club,
// location), against a floor that lower-cases each row's texts once and sorts them with the row's
// place. The clubs' names share long beginnings ("Associazione Sportiva Dilettantistica ..."), as
// a federation's do, and each club has some thirty players.
//
// Target: every column's sort at most 2 times its floor (BM_PaneSortOverKeyFloor and
// BM_PaneTextSortOverLowerFloor measure both in turns and print the largest ratio).
// BM_PaneFillByName is the pane's first fill.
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
#include "database/societa.h"
#include "database/ui/database_pane_rules.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "ui/sort_column.h"

namespace database_pane_bench {

using namespace qorn;

constexpr int kPlayers = 100000;

constexpr int kClubs = 3000;

// 3,000 clubs over the regions and a few provinces, named as a federation's clubs are: a long
// common beginning, then a place and a word.
CSocieta& Clubs() {
  static CSocieta* clubs = [] {
    auto* registry = new CSocieta;
    const char* beginnings[] = {"Associazione Sportiva Dilettantistica Tennistavolo ",
                                "A.S.D. Tennistavolo ", "Polisportiva Dilettantistica ",
                                "Societa' Sportiva Dilettantistica Tennis Tavolo "};
    const char* places[] = {"Castelnuovo", "Sant'Angelo", "San Giorgio", "Villafranca",
                            "Montecchio",  "Borgo San",   "Santa Maria", "Castel San Pietro"};
    const char* provinces[] = {"MI", "TO", "RM", "NA", "PV", "GE", "BO", "FI", "BA", "PA"};
    for (int c = 0; c < kClubs; ++c) {
      const std::string name = std::string(beginnings[c % 4]) + places[(c / 4) % 8] + " " +
                               (c % 3 == 0 ? "TT " : "Ping Pong ") + std::to_string(c);
      int32_t id = -1;
      registry->AddClub(name, 1 + c % 20, 0, StringToPackedCode(provinces[c % 10]), &id);
    }
    return registry;
  }();
  return *clubs;
}

// 100,000 players with ties in every numeric column, ranked, spread over the clubs.
CDataBase& Players() {
  static CDataBase* database = [] {
    auto* db = new CDataBase;
    std::mt19937 rng(2028);
    const int categories[] = {0, 1, 2, 3, 4, 5, 6, 7, 99};
    std::vector<int32_t> clubIds = ClubRows(Clubs());
    db->ReserveMembers(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
      auto* m = new CMember(1);
      m->SetName("Cognome" + std::to_string(rng() % 5000), "Nome" + std::to_string(i % 997));
      m->SetClubId(clubIds[rng() % clubIds.size()]);
      m->SetNationalPoints(static_cast<int>(rng() % 4000) * 5);
      m->SetBirthDate(2430000 + static_cast<int>(rng() % 25000));
      m->SetNationalCategory(categories[rng() % 9]);
      m->SetSexCode(1 + static_cast<int>(rng() % 2));
      m->SetForeignFlag(rng() % 20 == 0 ? 1 : 0);
      db->AddMember(CMemberRef::Adopt(m));
    }
    RankPlayers(db->Members());
    db->LinkClubs(Clubs());
    Clubs().CountPlayers(db->Members());
    return db;
  }();
  return *database;
}

// The floor: one number per row taken from its player, then the (number, place) pairs sorted.
bool KeyFloor(const CPlayerRows& rows, int column, bench::RoundTimer& timer) {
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
  const CPlayerRows rows = FilterPlayerRows(Players(), kClubFilterAll);
  const char* names[] = {"", "points", "", "", "birth_date", "category", "sex"};
  bench::FloorRatio worst;
  for (auto _ : state) {
    for (int column :
         {kPlayerPointsColumn, kPlayerBirthColumn, kPlayerCategoryColumn, kPlayerRankingColumn}) {
      CSortColumn sort;
      sort.OnColumnClick(column);
      const bench::FloorRatio r = bench::MeasureAgainstFloor(
          7,
          [&](bench::RoundTimer& timer) {
            CPlayerRows copy = rows;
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

std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The floor of a text column: each row's texts (surname and first name, the club's name, the
// club's location) lower-cased once, then the (texts, place) triples sorted.
bool LowerFloor(const CPlayerRows& rows, int column, bench::RoundTimer& timer) {
  struct Keyed {
    std::string first;
    std::string second;
    size_t place;
  };
  timer.Start();
  std::vector<Keyed> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const CMember& m = *rows[i].member;
    if (column == 0) {
      keys[i] = {Lowered(m.SurnameView()), Lowered(m.FirstNameView()), i};
    } else if (column == 2) {
      keys[i] = {Lowered(m.GetClubNameText()), std::string(), i};
    } else {
      keys[i] = {Lowered(m.GetClubLocationText(&Clubs(), true)), std::string(), i};
    }
  }
  std::sort(keys.begin(), keys.end(), [](const Keyed& x, const Keyed& y) {
    if (int r = x.first.compare(y.first)) return r < 0;
    if (int r = x.second.compare(y.second)) return r < 0;
    return x.place < y.place;
  });
  benchmark::DoNotOptimize(keys.data());
  timer.Stop();
  return true;
}

void BM_PaneTextSortOverLowerFloor(benchmark::State& state) {
  const CPlayerRows rows = FilterPlayerRows(Players(), kClubFilterAll);
  const char* names[] = {"name", "", "club", "location"};
  bench::FloorRatio worst;
  for (auto _ : state) {
    for (int column : {kPlayerNameColumn, kPlayerClubColumn, kPlayerLocationColumn}) {
      CSortColumn sort;
      if (column != kPlayerNameColumn) sort.OnColumnClick(column);
      const bench::FloorRatio r = bench::MeasureAgainstFloor(
          7,
          [&](bench::RoundTimer& timer) {
            CPlayerRows copy = rows;
            timer.Start();
            SortPlayerRows(copy, sort, &Clubs());
            timer.Stop();
            benchmark::DoNotOptimize(copy.data());
            return true;
          },
          [&](bench::RoundTimer& timer) { return LowerFloor(rows, column, timer); });
      state.counters[std::string(names[column]) + "_ratio"] = r.ratio;
      if (r.ratio > worst.ratio) worst = r;
    }
  }
  // The worst text column: at most 2 times its floor.
  bench::ReportFloorRatio(state, worst, 2.0);
}
BENCHMARK(BM_PaneTextSortOverLowerFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the pane does with the database when it opens (at start-up among others): the rows of every
// player, sorted by name (the first column, the pane's first order).
void BM_PaneFillByName(benchmark::State& state) {
  const CDataBase& players = Players();
  for (auto _ : state) {
    CPlayerRows rows = FilterPlayerRows(players, kClubFilterAll);
    CSortColumn sort;
    SortPlayerRows(rows, sort, nullptr);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_PaneFillByName)->Unit(benchmark::kMillisecond);

}  // namespace database_pane_bench
