// The club ranking of a large meeting: 255 concluded singles knock-outs with 100,000 entries in
// all (392 each, 20,000 players in five competitions each, 500 clubs), drawn and played to their
// end by simulation beforehand; each iteration is one whole computation as the club-ranking
// dialog runs it (reset, band and table, one walk with the absentee walks).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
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
#include "model/member_ref.h"
#include "model/tournament.h"
#include "rankings/classifica_societa.h"

namespace club_ranking_bench {

using qorn::CGara;
using qorn::CMember;

constexpr int kCompetitions = 255;
constexpr int kEntrantsPerCompetition = 392;  // 99,960 entries
constexpr int kPlayers = 20000;
constexpr int kClubs = 500;

void Wire() {
  static const bool wired = [] {
    // The ranking keeps its list column in the profile: never the real one.
    const std::string folder =
        (std::filesystem::temp_directory_path() / "qorn_club_ranking_bench").string();
    std::filesystem::create_directories(folder);
    setenv("QORN_CONFIG_HOME", folder.c_str(), 1);
    qorn::RegisterEngineServices();
    qorn::RegisterFormatServices();
    qorn::CPRNG::GetInstance()->Seed(nullptr, 255);
    return true;
  }();
  (void)wired;
}

const std::vector<CMember*>& Players() {
  static const qorn::CMemberRefList players = [] {
    qorn::CMemberRefList list;
    for (int i = 0; i < kPlayers; ++i) {
      auto* m = new CMember(1);
      m->SetName(qorn::StringFormat("Giocatore%05d", i), "Nome");
      m->SetUniqueId(1000 + i);
      m->SetClubId(1 + i % kClubs);
      m->SetClubRegion(1 + i % 20);
      m->SetNationalPoints(30000 - 7 * (i % 997));
      list.Add(qorn::CMemberRef::Adopt(m));
    }
    return list;
  }();
  return players.Members();
}

// The meeting, built once: the knock-outs are drawn and simulated to their end.
qorn::CManifestazione* Meeting(benchmark::State& state) {
  static std::unique_ptr<qorn::CManifestazione> meeting;
  if (meeting) return meeting.get();
  auto built = std::make_unique<qorn::CManifestazione>();
  const int typeId = qorn::CGaraTypeTable::Instance()->FindBySigla("SMN");
  for (int c = 0; c < kCompetitions; ++c) {
    auto gara = std::make_unique<CGara>(typeId);
    gara->SetId(c + 1);
    gara->SetSigla(qorn::StringFormat("G%03d", c + 1));
    gara->SetName(qorn::StringFormat("Gara %d", c + 1));
    gara->SetFormula(qorn::kFormulaKnockOut, 0, 0);
    for (int e = 0; e < kEntrantsPerCompetition; ++e) {
      const size_t player = static_cast<size_t>((c * kEntrantsPerCompetition + e) % kPlayers);
      gara->AddEntry(Players()[player], 5.0);
    }
    // The draws are the fixture, not what is measured: each takes the short placement search.
    const bool created = gara->CreateTournament() >= 1;
    if (created) gara->GetTournament()->SetQuickDraw(1);
    if (!created || gara->GetTournament()->StepForward() < 0 ||
        qorn::SimulateGaraToEnd(*gara) != 1 || !gara->IsConcluded()) {
      state.SkipWithError(("not played: " + gara->GetSigla() + " " + gara->GetMessage()).c_str());
      return nullptr;
    }
    built->Gare().Add(std::move(gara));
  }
  meeting = std::move(built);
  return meeting.get();
}

void BM_ClubRankingOfALargeMeeting(benchmark::State& state) {
  Wire();
  qorn::CManifestazione* meeting = Meeting(state);
  if (meeting == nullptr) return;
  qorn::CClassificaSocieta ranking(nullptr);
  int result = 0;
  for (auto _ : state) {
    ranking.Reset();
    ranking.SetBand(0);
    ranking.SelectScoreTable(0);
    result = ranking.Extract(meeting, 1);
    benchmark::DoNotOptimize(ranking.GetClubRows().data());
  }
  if (result != 1) state.SkipWithError("the walk failed");
  state.counters["counted"] = ranking.GetCountedCount();
  state.counters["clubs"] = static_cast<double>(ranking.GetClubRows().size());
  state.counters["players"] = static_cast<double>(ranking.GetPlayerMap().size());
}
BENCHMARK(BM_ClubRankingOfALargeMeeting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(5));

}  // namespace club_ranking_bench
