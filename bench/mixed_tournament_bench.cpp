// A whole competition of groups followed by a knock-out with a consolation sheet, 1,024 entrants
// in groups of 4 (256 groups, main and consolation sheets of 512): the group draw with its
// distribution search, every group match simulated, the knock-out filled (qualifier placement,
// consolation split and both sheets' placement searches), every knock-out match simulated to the
// final placings, the document body saved and read back. Each step is reported on its own, and the
// whole as one figure (target: under 1 s).
//
// Players come from 120 clubs of uneven size over 20 regions and 60 provinces, so that the
// distribution search and the sheet placements have real conflicts to resolve.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "database/database.h"
#include "database/societa.h"
#include "document/big_storage.h"
#include "document/meeting.h"
#include "document/member_pool.h"
#include "engines/engines_registry.h"
#include "formats/formats_registry.h"
#include "formats/mixed_tournament.h"
#include "foundation/prng.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/my_file.h"
#include "model/tournament_factory.h"

namespace qorn {
namespace mixed_tournament_bench {

constexpr int kEntrants = 1024;
constexpr int32_t kVersion = 0x40034;
constexpr int32_t kClubsFormat = 0x10002;

struct Meeting {
  CSocieta clubs;
  std::unique_ptr<CDataBase> database = std::make_unique<CDataBase>();
  CBigStorage root;
};

// The meeting with one competition of 1,024 entrants, its format made as the competition makes
// it; not drawn.
std::unique_ptr<Meeting> MakeMeeting() {
  auto meeting = std::make_unique<Meeting>();
  auto gara = std::make_unique<CGara>(CGaraTypeTable::Instance()->FindBySigla("SMN"));
  gara->SetSigla("MX");
  gara->SetFormula(kFormulaCombined, 0, 0);
  gara->SetGroupSize(4);
  gara->SetQualifiersPerGroup(2);
  gara->SetThirdPlaceMatch(1);
  gara->SetOptionFlags((gara->GetOptionFlags() & ~kGaraPlacementModeMask) | kGaraConsolation);
  CGara* raw = gara.get();
  meeting->root.Meeting().Gare().Add(std::move(gara));
  uint32_t state = 12345;
  for (int i = 0; i < kEntrants; ++i) {
    state = state * 1103515245u + 12345u;
    // Club sizes fall off: club c has about 2 + 30 / (c + 1) players.
    const int club =
        static_cast<int>((state >> 8) % 120) * static_cast<int>((state >> 20) % 2 + 1) / 2;
    auto* m = new CMember(1);
    m->SetName("Giocatore" + std::to_string(i), "Nome");
    m->SetUniqueId(100000 + i);
    m->SetClubId(300 + club);
    m->SetClubRegion(1 + club % 20);
    m->SetClubProvince(1 + club % 60);
    m->SetNationalPoints(20000 - i);
    raw->Entries().Add(qorn::CMemberRef::Adopt(m), 500);
  }
  std::unique_ptr<CTournament> made = CTournamentFactory::GetInstance()->Create(raw, 0);
  CTournament& t = *made;
  raw->ApplyGroupSize(&t, true);
  t.CreateSheets(2, raw->GetPlacementMode());
  t.SetPreQualifiedCount(0);
  t.SetQualifiersPerGroup(2);
  t.SetGroupOptions(CGroupOptions());
  t.SetThirdPlaceMatch(1);
  t.SetDistributionMode(0);
  t.SetTeamFormat(0);
  for (int i = 0; i < raw->Entries().Count(); ++i) t.AddEntrant(raw->Entries().GetMember(i));
  raw->SetTournament(std::move(made));
  return meeting;
}

CMixedTournament* FormatOf(Meeting& m) {
  return dynamic_cast<CMixedTournament*>(m.root.Meeting().Gare().GetAt(0)->GetTournament());
}

std::vector<unsigned char> SaveBody(Meeting& m) {
  CMyMemFile out;
  CMbSerializer pool(kVersion);
  if (pool.Write(out, m.database.get(), m.root.Meeting()) != 1) return {};
  if (m.database->WriteHeader(out) != 1) return {};
  if (m.root.Write(out) != 1) return {};
  return out.Bytes();
}

std::unique_ptr<Meeting> LoadBody(const std::vector<unsigned char>& bytes, const CSocieta& clubs) {
  auto m = std::make_unique<Meeting>();
  CMyMemFile clubBytes;
  if (clubs.WriteSection(clubBytes) != 1) return nullptr;
  clubBytes.Rewind();
  if (m->clubs.ReadSection(clubBytes, kClubsFormat) != 1) return nullptr;
  CMyMemFile in(bytes);
  CMbSerializer pool(kVersion);
  if (pool.Read(in) != 1) return nullptr;
  m->database = pool.BuildDatabase(in, m->clubs, kClubsFormat);
  if (m->database == nullptr) return nullptr;
  pool.RefreshTeams();
  if (m->root.Read(in, pool, kVersion) != 1) return nullptr;
  if (pool.CheckPool() != 1) return nullptr;
  return m;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_MixedCompetition1024(benchmark::State& state) {
  RegisterEngineServices();
  RegisterFormatServices();
  double draw = 0;
  double groups = 0;
  double fill = 0;
  double play = 0;
  double save = 0;
  double load = 0;
  int64_t runs = 0;
  int64_t bytes = 0;
  int groupScore = 0;
  for (auto _ : state) {
    state.PauseTiming();
    unsigned char seed[4] = {1, 2, 3, static_cast<unsigned char>(runs)};
    CPRNG::GetInstance()->Seed(seed, 4);
    std::unique_ptr<Meeting> meeting = MakeMeeting();
    CMixedTournament* f = FormatOf(*meeting);
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    if (f->StepForward() < 0) state.SkipWithError(f->GetErrorText());
    draw += Seconds(t0);
    groupScore = f->GetGroupScore();

    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < f->GetGroupCount(); ++i) {
      CRound* group = f->GroupAt(i);
      group->SimulateMatches();
      group->TallyResults();
      group->ComputeStandings();
    }
    if (f->GetGroupsStatus() != 2) state.SkipWithError("groups not complete");
    groups += Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    if (f->StepForward() < 0) state.SkipWithError(f->GetErrorText());
    fill += Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    if (f->Simulate(nullptr) != 1 || !f->IsConcluded()) state.SkipWithError("not concluded");
    play += Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    const std::vector<unsigned char> body = SaveBody(*meeting);
    save += Seconds(t0);
    if (body.empty()) state.SkipWithError("save failed");
    bytes = static_cast<int64_t>(body.size());

    t0 = std::chrono::steady_clock::now();
    std::unique_ptr<Meeting> loaded = LoadBody(body, meeting->clubs);
    load += Seconds(t0);
    if (loaded == nullptr || FormatOf(*loaded) == nullptr) state.SkipWithError("load failed");

    state.PauseTiming();
    loaded.reset();
    meeting.reset();
    state.ResumeTiming();
    ++runs;
  }
  const double n = static_cast<double>(runs > 0 ? runs : 1);
  state.counters["draw_ms"] = 1000 * draw / n;
  state.counters["groups_ms"] = 1000 * groups / n;
  state.counters["fill_ms"] = 1000 * fill / n;
  state.counters["knockout_ms"] = 1000 * play / n;
  state.counters["save_ms"] = 1000 * save / n;
  state.counters["load_ms"] = 1000 * load / n;
  state.counters["body_kB"] = static_cast<double>(bytes) / 1024;
  state.counters["group_conflicts"] = groupScore;
  CTournamentFactory::DestroyInstance();
}
BENCHMARK(BM_MixedCompetition1024)->Unit(benchmark::kMillisecond)->Iterations(qorn::bench::Runs(5));

}  // namespace mixed_tournament_bench

}  // namespace qorn
