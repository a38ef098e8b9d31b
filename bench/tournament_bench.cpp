// Competition format base: sorting the entrants of 1,024 and of 100,000 entrants into seeding
// order, with ties in points and birth dates so that the tie-break keys matter.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/member.h"
#include "model/member_ref.h"
#include "tests/model/fake_tournament.h"

namespace tournament_bench {

using qorn::CMember;

std::vector<CMember*> MakePlayers(int count) {
  std::mt19937 rng(2026);
  std::vector<CMember*> members;
  members.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto* m = new CMember(1);
    m->SetName("Cognome" + std::to_string(i), "Nome");
    m->SetNationalPoints(static_cast<int>(rng() % 400) * 50);
    m->SetBirthDate(2440000 + static_cast<int>(rng() % 5000));
    m->SetTieBreakKey(static_cast<uint32_t>(rng()));
    members.push_back(m);
  }
  return members;
}

void BM_SortEntrants(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<CMember*> members = MakePlayers(count);
  for (auto _ : state) {
    state.PauseTiming();
    auto format = std::make_unique<qorn::test::FakeTournament>();
    for (CMember* m : members) format->AddEntrant(m);  // entry order, unsorted
    state.ResumeTiming();
    format->SortEntrants(4711);
    benchmark::DoNotOptimize(format->GetEntrantMember(0));
    state.PauseTiming();
    format.reset();
    state.ResumeTiming();
  }
  for (CMember* m : members) qorn::CMemberRef::Adopt(m).Reset();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortEntrants)->Arg(1024)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace tournament_bench
