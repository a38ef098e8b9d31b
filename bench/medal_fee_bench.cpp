// The medal table and the entry-fee statement of a large meeting: 255 straight knock-outs of
// 392 entrants each (99,960 entries, 400 players of 60 clubs), drawn and played to their end
// beforehand. Each benchmark runs the whole computation and its text output (the medal table's
// walk and text file, the fee statement's computation and its CSV with every competition, its
// PDF of clubs and players to a real file). Target: each under 1 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/societa.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "engines/engines_registry.h"
#include "formats/formats_registry.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "rankings/fees.h"
#include "rankings/medal_table.h"

namespace medal_fee_bench {

using namespace qorn;

constexpr int kCompetitions = 255;
// Fewer than kPlayers, so a run of consecutive players, wrapped at 400, enters nobody twice in one
// competition.
constexpr int kEntrants = 392;
constexpr int kPlayers = 400;
constexpr int kClubs = 60;

// The fixture shared by the benchmarks below. ok turns false at the first competition that can't
// be added, drawn or played, which also ends the building loop; each benchmark must check it
// before using the meeting.
struct CBigMeeting {
  CSocieta clubs;
  CManifestazione meeting;
  std::vector<CMember*> players;
  bool ok = true;

  CBigMeeting() {
    RegisterEngineServices();
    RegisterFormatServices();
    CPRNG::GetInstance()->Seed(nullptr, 255);
    std::vector<int32_t> ids(kClubs);
    for (int c = 0; c < kClubs; ++c) {
      // AddClub writes the new club's id into ids[c], which the players below need for SetClubId.
      clubs.AddClub(StringFormat("Società sportiva %02d", c), 1 + c % 20, kClubNationItaly, 0,
                    &ids[c]);
    }
    for (int i = 0; i < kPlayers; ++i) {
      auto* m = new CMember(1);
      m->SetName(StringFormat("Giocatore%04d", i), "Nome");
      m->SetUniqueId(1000 + i);
      m->SetClubId(ids[i % kClubs]);
      // This agrees with the number given to the player's club, because 60 is a multiple of 20:
      // player 75 belongs to club 15, and both 1 + 75 % 20 and 1 + 15 % 20 are 16.
      m->SetClubRegion(1 + i % 20);
      // With 400 players the remainder is i itself, so the points fall without ties from 30000 to
      // 30000 - 7 * 399 = 27207.
      m->SetNationalPoints(30000 - 7 * (i % 997));
      players.push_back(m);
    }
    meeting.SetName("Campionati di prova");
    const int typeId = CGaraTypeTable::Instance()->FindBySigla("SMN");
    for (int c = 0; c < kCompetitions && ok; ++c) {
      auto gara = std::make_unique<CGara>(typeId);
      gara->SetSigla(StringFormat("G%03d", c));
      gara->SetName(StringFormat("Gara %03d", c));
      gara->SetFormula(kFormulaKnockOut, 0, 0);
      for (int e = 0; e < kEntrants; ++e) {
        // Each competition starts seven players further on, so the fields differ: competition 2
        // takes players 14 to 399 and then 0 to 5. The amount passed is 5, 6 or 7 in turn.
        gara->AddEntry(players[static_cast<size_t>((c * 7 + e) % kPlayers)], 5.0 + c % 3);
      }
      // Taken before the move below, after which gara is empty and the meeting's list holds the
      // competition.
      CGara* raw = gara.get();
      ok = meeting.Gare().Add(std::move(gara)) && raw->CreateTournament() >= 1;
      // The draws are the fixture, not what is measured: each takes the short placement search.
      if (ok) raw->GetTournament()->SetQuickDraw(1);
      // The order matters: the tournament steps forward before it is simulated, and the short
      // circuit skips both calls when the competition could not be added or drawn.
      ok = ok && raw->GetTournament()->StepForward() >= 0 && SimulateGaraToEnd(*raw) == 1;
    }
  }
};

CBigMeeting& Meeting() {
  // Allocated once and not deleted, so the large meeting is built on first use and no time goes
  // into tearing it down at exit.
  static CBigMeeting* big = new CBigMeeting();
  return *big;
}

void BM_MedalTableOfALargeMeeting(benchmark::State& state) {
  CBigMeeting& big = Meeting();
  if (!big.ok) {
    state.SkipWithError("the meeting could not be played");
    return;
  }
  size_t bytes = 0;
  int counted = 0;
  for (auto _ : state) {
    // A new ranker for each iteration, so no result is carried over and the whole walk is measured
    // again.
    CMedalRanker ranker;
    ranker.SetClubs(&big.clubs);
    ranker.Run(&big.meeting);
    bytes = ranker.Medalist().FormatText().size();
    counted = ranker.GetCountedCount();
  }
  state.counters["competitions"] = counted;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MedalTableOfALargeMeeting)->Unit(benchmark::kMillisecond);

void BM_FeeStatementOfALargeMeeting(benchmark::State& state) {
  CBigMeeting& big = Meeting();
  if (!big.ok) {
    state.SkipWithError("the meeting could not be played");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    CCostiBox box;
    box.Compute(&big.meeting, &big.clubs);
    // The table type is chosen after the computation and before the text is made, so it selects
    // what FormatCsv writes.
    box.SetTableType(kCostTableAll);
    bytes = box.FormatCsv().size();
  }
  state.counters["csv_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FeeStatementOfALargeMeeting)->Unit(benchmark::kMillisecond);

void BM_FeeStatementPdfOfALargeMeeting(benchmark::State& state) {
  CBigMeeting& big = Meeting();
  if (!big.ok) {
    state.SkipWithError("the meeting could not be played");
    return;
  }
  // The process id keeps two runs at the same time from writing to, or removing, each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qorn_fee_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "costi.pdf").string();
  for (auto _ : state) {
    CCostiBox box;
    box.Compute(&big.meeting, &big.clubs);
    box.SetTableType(kCostTableClubsPlayers);
    if (box.WritePdf(path) != 1) {
      state.SkipWithError("the statement could not be written");
      // Leaves the loop but not the function, so the folder is still removed below.
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FeeStatementPdfOfALargeMeeting)->Unit(benchmark::kMillisecond);

}  // namespace medal_fee_bench
