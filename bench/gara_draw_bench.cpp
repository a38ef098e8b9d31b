// Draw creation of a 1,024-entrant competition of each formula the format factory has: the time
// from CGara::CreateTournament to a playable draw (the phase object's first stage built, as the
// draw command does). Formulas whose format is not provided yet are reported as skipped.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engines/engines_registry.h"
#include "formats/formats_registry.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace {

using qorn::CGara;
using qorn::CMember;

constexpr int kEntrants = 1024;

// 1,024 players of 40 clubs in 20 regions with distinct points, held for the whole run.
const std::vector<CMember*>& Players() {
  static const std::vector<CMember*> players = [] {
    std::vector<CMember*> list;
    for (int i = 0; i < kEntrants; ++i) {
      auto* m = new CMember(1);
      m->SetName(qorn::StringFormat("Giocatore%04d", i), "Nome");
      m->SetUniqueId(1000 + i);
      m->SetClubId(1 + i % 40);
      m->SetClubRegion(1 + i % 20);
      m->SetNationalPoints(30000 - 7 * i);
      list.push_back(m);
    }
    return list;
  }();
  return players;
}

void Wire() {
  static const bool wired = [] {
    qorn::RegisterEngineServices();
    qorn::RegisterFormatServices();
    qorn::CPRNG::GetInstance()->Seed(nullptr, 20);
    return true;
  }();
  (void)wired;
}

// formula, Top kind, pre-qualified or seed count, group size.
void BM_CreateDraw(benchmark::State& state) {
  Wire();
  const int formula = static_cast<int>(state.range(0));
  const int topKind = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  const int groupSize = static_cast<int>(state.range(3));
  if (qorn::CTournamentFactory::GetInstance()->GetFormatName(formula).empty()) {
    state.SkipWithError("the factory has no such format yet");
    for (auto _ : state) {
    }
    return;
  }
  CGara gara(qorn::CGaraTypeTable::Instance()->FindBySigla("SMN"));
  gara.SetId(5);
  gara.SetFormula(formula, topKind, count);
  gara.SetGroupSize(groupSize);
  for (CMember* m : Players()) gara.AddEntry(m, 5.0);
  for (auto _ : state) {
    if (gara.CreateTournament() < 1) {
      state.SkipWithError(gara.GetMessage());
      break;
    }
    // Short placement searches are the engines' own choice for an interactive draw; the
    // benchmark measures the full search.
    if (gara.GetTournament()->StepForward() < 1) {
      state.SkipWithError(gara.GetTournament()->GetErrorText());
      break;
    }
    state.PauseTiming();
    gara.DeleteTournament();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_CreateDraw)
    ->ArgNames({"formula", "top", "count", "group"})
    ->Args({2, 0, 32, 4})   // straight knock-out, 32 seeds
    ->Args({0, 0, 0, 4})    // groups of 4 followed by a knock-out
    ->Args({3, 4, 0, 4})    // Top 4
    ->Args({3, 8, 0, 4})    // Top 8
    ->Args({3, 12, 0, 4})   // Top 12
    ->Args({3, 171, 0, 4})  // Top AB
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A single group holds at most 12 entrants: its largest draw.
void BM_CreateSingleGroupDraw(benchmark::State& state) {
  Wire();
  CGara gara(qorn::CGaraTypeTable::Instance()->FindBySigla("SMN"));
  gara.SetFormula(qorn::kFormulaSingleGroup, 0, 0);
  for (int i = 0; i < 12; ++i) gara.AddEntry(Players()[static_cast<size_t>(i)], 5.0);
  for (auto _ : state) {
    if (gara.CreateTournament() < 1 || gara.GetTournament()->StepForward() < 1) {
      state.SkipWithError(gara.GetMessage());
      break;
    }
    state.PauseTiming();
    gara.DeleteTournament();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateSingleGroupDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
