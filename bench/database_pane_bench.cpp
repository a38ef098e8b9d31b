// The database pane's sort of 100,000 player rows by each numeric column (points, birth date,
// category, sex), against its floor: a sort of keys made once per row (a number and the row's
// place, taken from each player once, then sorted); and by each text column (name, club,
// location), against a floor that makes each row's keys once as the sort makes them (sixteen
// lower-cased bytes as two numbers, the rest of a longer text lower-cased into one buffer),
// sorts them by a comparison with the row's place and puts the rows in that order. The clubs'
// names share long beginnings ("Associazione Sportiva Dilettantistica ..."), as a federation's
// do, and each club has some thirty players.
//
// Target: every column's sort at most 2 times its floor (BM_PaneSortOverKeyFloor and
// BM_PaneTextSortOverKeyFloor measure both in turns and print the largest ratio).
// BM_PaneFillByName is the pane's first fill; BM_PaneFillByNameFromItsFile that of the next start,
// which takes the order the start before kept.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "database/database.h"
#include "database/ranking_positions.h"
#include "database/societa.h"
#include "database/ui/database_pane_rules.h"
#include "database/ui/player_order_file.h"
#include "database/ui/player_row_sort.h"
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

unsigned char LoweredByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// A text's key as the sort makes it (player_row_sort.cpp): its first sixteen bytes, lower-cased,
// as two numbers that order as the bytes do (zeros after a shorter text); the rest of a longer
// text lower-cased into one buffer, where the key says it lies.
struct TextKey {
  uint64_t high = 0;
  uint64_t low = 0;
  uint32_t restAt = 0;
  uint32_t length = 0;
};

TextKey MakeTextKey(std::string_view text, std::string& rests) {
  unsigned char bytes[16] = {};
  const size_t n = std::min<size_t>(text.size(), 16);
  for (size_t i = 0; i < n; ++i) bytes[i] = LoweredByte(text[i]);
  TextKey key;
  std::memcpy(&key.high, bytes, 8);
  std::memcpy(&key.low, bytes + 8, 8);
  key.high = __builtin_bswap64(key.high);
  key.low = __builtin_bswap64(key.low);
  key.restAt = static_cast<uint32_t>(rests.size());
  key.length = static_cast<uint32_t>(text.size());
  for (size_t i = 16; i < text.size(); ++i)
    rests.push_back(static_cast<char>(LoweredByte(text[i])));
  return key;
}

// -1, 0, 1: the numbers, then the rests, then the lengths.
int CompareTextKeys(const TextKey& x, const TextKey& y, const std::string& rests) {
  if (x.high != y.high) return x.high < y.high ? -1 : 1;
  if (x.low != y.low) return x.low < y.low ? -1 : 1;
  const uint32_t restX = x.length > 16 ? x.length - 16 : 0;
  const uint32_t restY = y.length > 16 ? y.length - 16 : 0;
  if (const uint32_t n = std::min(restX, restY)) {
    if (int r = std::memcmp(rests.data() + x.restAt, rests.data() + y.restAt, n))
      return r < 0 ? -1 : 1;
  }
  return x.length == y.length ? 0 : (x.length < y.length ? -1 : 1);
}

// The floor of a text column: each row's keys made once as the sort makes them (surname and
// first name, the club's name, the club's location), sorted by a comparison in the sort's
// direction (1 up, -1 down) with the row's place breaking ties, and the rows put in that order.
bool KeyedTextFloor(const CPlayerRows& rows, CPlayerRows& out, int column, int direction,
                    bench::RoundTimer& timer) {
  struct Keyed {
    TextKey first;
    TextKey second;
    size_t place;
  };
  timer.Start();
  std::string rests;
  std::string location;
  std::vector<Keyed, LargeArrayAllocator<Keyed>> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const CMember& m = *rows[i].member;
    if (column == kPlayerNameColumn) {
      keys[i].first = MakeTextKey(m.SurnameView(), rests);
      keys[i].second = MakeTextKey(m.FirstNameView(), rests);
    } else if (column == kPlayerClubColumn) {
      keys[i].first = MakeTextKey(m.GetClubNameText(), rests);
    } else {
      location = m.GetClubLocationText(&Clubs(), true);
      keys[i].first = MakeTextKey(location, rests);
    }
    keys[i].place = i;
  }
  std::sort(keys.begin(), keys.end(), [&rests, direction](const Keyed& x, const Keyed& y) {
    if (int r = CompareTextKeys(x.first, y.first, rests)) return direction * r < 0;
    if (int r = CompareTextKeys(x.second, y.second, rests)) return direction * r < 0;
    return x.place < y.place;
  });
  for (size_t i = 0; i < keys.size(); ++i) out[i] = rows[keys[i].place];
  benchmark::DoNotOptimize(out.data());
  timer.Stop();
  return true;
}

void BM_PaneTextSortOverKeyFloor(benchmark::State& state) {
  const CPlayerRows rows = FilterPlayerRows(Players(), kClubFilterAll);
  const char* names[] = {"name", "", "club", "location"};
  bench::FloorRatio worst;
  for (auto _ : state) {
    for (int column : {kPlayerNameColumn, kPlayerClubColumn, kPlayerLocationColumn}) {
      CSortColumn sort;
      if (column != kPlayerNameColumn) sort.OnColumnClick(column);  // then downwards
      const int direction = sort.GetOrder() ? 1 : -1;
      {
        // The floor puts the rows in the sort's own order.
        CPlayerRows sorted = rows;
        SortPlayerRows(sorted, sort, &Clubs());
        CPlayerRows out = rows;
        bench::RoundTimer unused;
        KeyedTextFloor(rows, out, column, direction, unused);
        if (out != sorted) {
          state.SkipWithError("the floor's order is not the sort's");
          return;
        }
      }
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
          [&](bench::RoundTimer& timer) {
            CPlayerRows out = rows;
            return KeyedTextFloor(rows, out, column, direction, timer);
          });
      state.counters[std::string(names[column]) + "_ratio"] = r.ratio;
      if (r.ratio > worst.ratio) worst = r;
    }
  }
  // The worst text column: at most 2 times its floor.
  bench::ReportFloorRatio(state, worst, 2.0);
}
BENCHMARK(BM_PaneTextSortOverKeyFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// The same first fill as the pane makes it: sorted through OrderPlayerRows with nothing shown
// before, the stamp of the order taken on the way (beside BM_PaneFillByName, what the stamp costs).
void BM_PaneFillByNameWithItsStamp(benchmark::State& state) {
  const CDataBase& players = Players();
  for (auto _ : state) {
    CPlayerRows rows = FilterPlayerRows(players, kClubFilterAll);
    CSortColumn sort;
    CPlayerOrderStamp stamp;
    OrderPlayerRows(rows, CPlayerRows(), sort, nullptr, &stamp);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(stamp.keys);
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_PaneFillByNameWithItsStamp)->Unit(benchmark::kMillisecond);

// The first fill of the next start: the order kept in its file by the start before (written once,
// before the rounds) read and taken by its stamp, with one pass over the players' keys and no sort
// (beside BM_PaneFillByNameWithItsStamp, what the file saves a start).
void BM_PaneFillByNameFromItsFile(benchmark::State& state) {
  const CDataBase& players = Players();
  char folder[] = "/tmp/qorn_pane_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/ldatabase.order";
  {
    CPlayerRows rows = FilterPlayerRows(players, kClubFilterAll);
    CPlayerOrderStamp stamp;
    OrderPlayerRowsKeptInFile(path, rows, CPlayerRows(), CSortColumn(), nullptr, &stamp);
  }
  const long sorts = PlayerRowSortCount();
  for (auto _ : state) {
    CPlayerRows rows = FilterPlayerRows(players, kClubFilterAll);
    CPlayerOrderStamp stamp;
    OrderPlayerRowsKeptInFile(path, rows, CPlayerRows(), CSortColumn(), nullptr, &stamp);
    benchmark::DoNotOptimize(rows.data());
  }
  if (PlayerRowSortCount() != sorts) state.SkipWithError("the order kept was not taken");
  std::remove(path.c_str());
  rmdir(folder);
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_PaneFillByNameFromItsFile)->Unit(benchmark::kMillisecond);

// The pane's refill when nothing the order depends on changed (a meeting opened with the players
// the list shows): the fresh rows take the order shown, which one pass finds still the sort's;
// beside BM_PaneFillByName, the sort it spares.
void BM_PaneRefillKeepingTheOrder(benchmark::State& state) {
  const CDataBase& players = Players();
  const CSortColumn sort;
  CPlayerRows shown = FilterPlayerRows(players, kClubFilterAll);
  SortPlayerRows(shown, sort, nullptr);
  const long sorts = PlayerRowSortCount();
  for (auto _ : state) {
    CPlayerRows rows = FilterPlayerRows(players, kClubFilterAll);
    OrderPlayerRows(rows, shown, sort, nullptr);
    benchmark::DoNotOptimize(rows.data());
  }
  if (PlayerRowSortCount() != sorts) state.SkipWithError("the refill sorted the rows again");
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_PaneRefillKeepingTheOrder)->Unit(benchmark::kMillisecond);

// The same refill as the pane makes it, with the stamp of the order shown: one pass over the
// players' keys, with nothing stored.
void BM_PaneRefillWithItsStamp(benchmark::State& state) {
  const CDataBase& players = Players();
  const CSortColumn sort;
  CPlayerOrderStamp stamp;
  CPlayerRows shown = FilterPlayerRows(players, kClubFilterAll);
  OrderPlayerRows(shown, CPlayerRows(), sort, nullptr, &stamp);
  const long sorts = PlayerRowSortCount();
  for (auto _ : state) {
    CPlayerRows rows = FilterPlayerRows(players, kClubFilterAll);
    CPlayerOrderStamp kept = stamp;
    OrderPlayerRows(rows, shown, sort, nullptr, &kept);
    benchmark::DoNotOptimize(rows.data());
  }
  if (PlayerRowSortCount() != sorts) state.SkipWithError("the refill sorted the rows again");
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_PaneRefillWithItsStamp)->Unit(benchmark::kMillisecond);

}  // namespace database_pane_bench
