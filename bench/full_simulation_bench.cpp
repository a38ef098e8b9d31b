// The full simulation of a fake meeting: 20 competitions of 64 entrants each (groups followed
// by a knock-out, straight knock-outs and Top 8 in turn), drawn beforehand, then every one
// played to its end as the "Full simulation" command plays it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "document/full_simulation.h"
#include "engines/engines_registry.h"
#include "formats/formats_registry.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"

namespace full_simulation_bench {

using qorn::CGara;
using qorn::CMember;

// Measures only the playing of competitions that are already drawn. Services and the random
// generator are set up once, and the players are built once and shared by all iterations. With the
// clock paused, each iteration creates the competitions, enters their players and makes the draws;
// the clock then runs over the simulation calls alone, whose results are summed into a counter.
constexpr int kCompetitions = 20;
constexpr int kEntrants = 64;

const std::vector<CMember*>& Players() {
  static const qorn::CMemberRefList players = [] {
    qorn::CMemberRefList list;
    for (int i = 0; i < kCompetitions * kEntrants; ++i) {
      auto* m = new CMember(1);
      m->SetName(qorn::StringFormat("Giocatore%04d", i), "Nome");
      m->SetUniqueId(1000 + i);
      m->SetClubId(1 + i % 60);
      m->SetClubRegion(1 + i % 20);
      // Points repeat after 997 players (player 997 has 30000 again, like player 0), but a
      // competition takes 64 consecutive players, so no two in the same one are level.
      m->SetNationalPoints(30000 - 7 * (i % 997));
      list.Add(qorn::CMemberRef::Adopt(m));
    }
    return list;
  }();
  return players.Members();
}

void Wire() {
  // The static initialiser runs on the first call only, so later calls neither register again nor
  // reseed the generator.
  static const bool wired = [] {
    qorn::RegisterEngineServices();
    qorn::RegisterFormatServices();
    qorn::CPRNG::GetInstance()->Seed(nullptr, 20);
    return true;
  }();
  (void)wired;
}

void BM_FullSimulationOfAFakeMeeting(benchmark::State& state) {
  Wire();
  const int typeId = qorn::CGaraTypeTable::Instance()->FindBySigla("SMN");
  int concluded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<CGara>> meeting;
    for (int c = 0; c < kCompetitions; ++c) {
      auto gara = std::make_unique<CGara>(typeId);
      gara->SetId(c + 1);
      // Of the 20 competitions, 7 are combined, 7 knock-out and 6 Top 8.
      switch (c % 3) {
        case 0:
          gara->SetFormula(qorn::kFormulaCombined, 0, 0);
          break;
        case 1:
          gara->SetFormula(qorn::kFormulaKnockOut, 0, 16);
          break;
        default:
          gara->SetFormula(qorn::kFormulaTopX, 8, 0);
          break;
      }
      for (int e = 0; e < kEntrants; ++e) {
        // Each competition gets its own block of players: competition 2 takes indices 128 to 191,
        // so nobody plays in two.
        gara->AddEntry(Players()[static_cast<size_t>(c * kEntrants + e)], 5.0);
      }
      // The step forward is reached only if the creation returned at least 1.
      if (gara->CreateTournament() < 1 || gara->GetTournament()->StepForward() < 1) {
        state.SkipWithError(gara->GetMessage());
        return;
      }
      meeting.push_back(std::move(gara));
    }
    state.ResumeTiming();
    // Reset per iteration, so the counter shows one meeting's sum and not the total of all.
    concluded = 0;
    for (auto& gara : meeting) concluded += qorn::SimulateGaraToEnd(*gara);
    state.PauseTiming();
    // Destroying the competitions is kept off the clock.
    meeting.clear();
    state.ResumeTiming();
  }
  state.counters["concluded"] = concluded;
}
BENCHMARK(BM_FullSimulationOfAFakeMeeting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(3));

}  // namespace full_simulation_bench
