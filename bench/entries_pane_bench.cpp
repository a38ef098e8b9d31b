// The entries pane's work without windows: a meeting of 255 competitions, one of them with 4,096
// entries. Filling the list (rows, every cell's text, colours and icons) and sorting it by name;
// the competition selector's items; entering one more player with its checks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "entries/ui/entries_rules.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace entries_pane_bench {

using namespace qorn;

constexpr int kCompetitions = 255;
constexpr int kEntries = 4096;

struct Meeting {
  CGare gare;
  CGara* big = nullptr;
  std::vector<CMember*> spare;

  Meeting() {
    const int32_t type = CGaraTypeTable::Instance()->FindBySigla("SMN");
    for (int i = 0; i < kCompetitions; ++i) {
      auto gara = std::make_unique<CGara>(type);
      gara->SetSigla(StringFormat("G%03d", i));
      gara->SetName(StringFormat("Gara %d", i));
      CGara* raw = gara.get();
      gare.Add(std::move(gara));
      if (i == 0) big = raw;
    }
    gare.SetCurrent(0);
    for (int i = 0; i < kEntries + 1000; ++i) {
      auto* m = new CMember(1);
      m->SetName(StringFormat("Cognome%05d", (i * 7919) % 100000), StringFormat("N%d", i));
      m->SetNationalPoints((i * 37) % 20000);
      m->SetSexCode(1);
      m->SetUniqueId(i + 1);
      m->SetBirthDate(2440000 + i % 20000);
      m->UpdateCategoryFromPoints();
      if (i < kEntries) {
        big->AddEntry(m, 5.0);
        qorn::CMemberRef::Adopt(m).Reset();
      } else {
        spare.push_back(m);
      }
    }
  }
  ~Meeting() {
    for (CMember* m : spare) qorn::CMemberRef::Adopt(m).Reset();
  }
};

Meeting& TheMeeting() {
  static Meeting* meeting = new Meeting();
  return *meeting;
}

// What the pane does when it is filled: the rows in entry order, sorted by name, the texts,
// colours and icons of one screen of rows (the list is virtual: it asks only for the rows it
// paints), and the selector's 255 items.
void BM_FillAndSortEntries(benchmark::State& state) {
  Meeting& m = TheMeeting();
  const int rating = RatingPlayerCount(m.big);
  for (auto _ : state) {
    std::vector<CEntryRow> rows = MakeEntryRows(*m.big);
    SortEntryRows(rows, *m.big, kEntryIdColumn, 1);
    SortEntryRows(rows, *m.big, kEntryNameColumn, 2);
    size_t bytes = 0;
    for (size_t r = 0; r < rows.size() && r < 40; ++r) {
      for (int c = 0; c < kEntryColumnCount; ++c) bytes += EntryCellText(m.big, rows[r], c).size();
      bytes += EntryRowColours(*m.big, *rows[r].member, 0).text;
      bytes += static_cast<size_t>(EntryIconId(*rows[r].member, rating));
    }
    std::vector<std::string> items = CompetitionItems(m.gare);
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_FillAndSortEntries)->Unit(benchmark::kMillisecond);

// Every cell, colour and icon of the 4,096 rows (a scroll through the whole list).
void BM_EveryRowOfTheList(benchmark::State& state) {
  Meeting& m = TheMeeting();
  const int rating = RatingPlayerCount(m.big);
  const std::vector<CEntryRow> rows = MakeEntryRows(*m.big);
  for (auto _ : state) {
    size_t bytes = 0;
    for (const CEntryRow& row : rows) {
      for (int c = 0; c < kEntryColumnCount; ++c) bytes += EntryCellText(m.big, row, c).size();
      bytes += EntryRowColours(*m.big, *row.member, 0).text;
      bytes += static_cast<size_t>(EntryIconId(*row.member, rating));
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EveryRowOfTheList)->Unit(benchmark::kMillisecond);

void BM_SortEntriesByPoints(benchmark::State& state) {
  Meeting& m = TheMeeting();
  std::vector<CEntryRow> rows = MakeEntryRows(*m.big);
  for (auto _ : state) {
    SortEntryRows(rows, *m.big, kEntryPointsColumn, 1);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_SortEntriesByPoints)->Unit(benchmark::kMillisecond);

void BM_EnterOnePlayerWithChecks(benchmark::State& state) {
  Meeting& m = TheMeeting();
  size_t next = 0;
  for (auto _ : state) {
    CMember* player = m.spare[next++ % m.spare.size()];
    CEntryWarningList warnings;
    const int severity = m.big->CheckEntry(player, warnings);
    if (severity < 3) m.big->AddEntry(player, 5.0);
    state.PauseTiming();
    m.big->Entries().RemoveMembers({player});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EnterOnePlayerWithChecks)->Unit(benchmark::kMicrosecond);

}  // namespace entries_pane_bench
