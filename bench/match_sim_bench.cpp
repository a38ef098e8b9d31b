// Match simulation: 100,000 single matches and 10,000 team ties through the simulation entry
// point of the formats, with sets stored directly and with live scores (whose read-back checks
// then run too). Run once (bench_runs.h), each of the matches and ties set up is simulated once.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/bench_runs.h"
#include "foundation/prng.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"

namespace match_sim_bench {

using qorn::CGaraSquadraCode;
using qorn::CLeader;
using qorn::CMember;
using qorn::CPRNG;
using qorn::CTMatch;

// Requested simulations per benchmark iteration. The number really run comes from Repeats, which
// is also given the number of templates.
constexpr int kSingles = 100000;
constexpr int kTies = 10000;

// Players with a spread of ranking points, and teams of three of them.
class Field {
 public:
  Field() {
    for (int i = 0; i < 64; ++i) {
      auto* m = new CMember(1);
      m->SetName("Giocatore" + std::to_string(i), "");
      // The points run from 2000 for player 0 to 2000 + 97 * 63 = 8111 for player 63.
      m->SetNationalPoints(2000 + 97 * i);
      players_.push_back(m);
    }
    for (int t = 0; t < 16; ++t) {
      auto* team = new CLeader();
      // Team t takes players 3t to 3t + 2, so no player is in two teams. Team 15 takes 45, 46 and
      // 47, which leaves the last 16 players for singles alone.
      for (int i = 0; i < 3; ++i) team->AddComponent(players_[static_cast<size_t>(3 * t + i)], 0);
      teams_.push_back(team);
    }
  }
  ~Field() {
    // The raw pointers are handed to temporary references that are reset at once. Teams go before
    // the players they were built from.
    for (CMember* m : teams_) qorn::CMemberRef::Adopt(m).Reset();
    for (CMember* m : players_) qorn::CMemberRef::Adopt(m).Reset();
  }
  // A copy would hold the same raw pointers and release each member a second time.
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // The index wraps around, so callers can add an offset without a range check: Team(11 + 5) is
  // team 0.
  CMember* Player(int i) const { return players_[static_cast<size_t>(i) % players_.size()]; }
  CMember* Team(int i) const { return teams_[static_cast<size_t>(i) % teams_.size()]; }

 private:
  std::vector<CMember*> players_;
  std::vector<CMember*> teams_;
};

// Built on the first call, outside the timed loops, then shared by both benchmarks.
const Field& SharedField() {
  static Field field;
  return field;
}

void SetUp(bool live) {
  static const char kSeed[] = "match simulation benchmark";
  // sizeof counts the terminating zero, hence the - 1. Seeding again before each run makes it
  // start from the same generator state.
  CPRNG::GetInstance()->Seed(kSeed, static_cast<int>(sizeof kSeed - 1));
  // live is captured by value because the function is kept after SetUp has returned.
  CTMatch::SetLiveScoreOptionsSource([live] { return live ? 1u : 0u; });
}

void BM_SimulateSingles(benchmark::State& state) {
  const bool live = state.range(0) != 0;
  const Field& field = SharedField();
  SetUp(live);
  std::vector<CTMatch> templates;
  for (int i = 0; i < 32; ++i) {
    CTMatch m(i);
    m.SetParticipant(0, field.Player(i));
    // The offset of 17 keeps a player from meeting himself and gives side 1 a lead of 17 * 97 =
    // 1649 points in each pairing.
    m.SetParticipant(1, field.Player(i + 17));
    templates.push_back(m);
  }
  int failures = 0;
  const int singles = qorn::bench::Repeats(kSingles, static_cast<int>(templates.size()));
  for (auto _ : state) {
    for (int i = 0; i < singles; ++i) {
      // Each simulation works on a fresh copy, so the templates stay unplayed. The cost of the
      // copy is part of the measured time.
      CTMatch m(templates[static_cast<size_t>(i) % templates.size()]);
      if (m.SimulateResult() != 1) ++failures;
      benchmark::DoNotOptimize(m.GetWinnerSide());
    }
  }
  if (failures != 0) state.SkipWithError("a simulation failed");
  state.counters["matches/s"] =
      benchmark::Counter(static_cast<double>(singles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  CTMatch::ResetSimulationProcessValues();
}
BENCHMARK(BM_SimulateSingles)->ArgName("live")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SimulateTeamTies(benchmark::State& state) {
  const bool live = state.range(0) != 0;
  const Field& field = SharedField();
  SetUp(live);
  std::vector<CTMatch> templates;
  // Every format and variant.
  const std::pair<int, int> variants[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}};
  for (int i = 0; i < 12; ++i) {
    // Twelve ties cover the six pairs twice: ties 1 and 7 share {0, 1} but have different teams.
    const auto& [format, variant] = variants[i % 6];
    CTMatch tie(i, CGaraSquadraCode(format, variant).Pack());
    tie.SetParticipant(0, field.Team(i));
    tie.SetParticipant(1, field.Team(i + 5));
    templates.push_back(tie);
  }
  int failures = 0;
  const int ties = qorn::bench::Repeats(kTies, static_cast<int>(templates.size()));
  for (auto _ : state) {
    for (int i = 0; i < ties; ++i) {
      CTMatch tie(templates[static_cast<size_t>(i) % templates.size()]);
      if (tie.SimulateResult() != 1) ++failures;
      benchmark::DoNotOptimize(tie.GetWinnerSide());
    }
  }
  if (failures != 0) state.SkipWithError("a simulation failed");
  state.counters["ties/s"] =
      benchmark::Counter(static_cast<double>(ties) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  CTMatch::ResetSimulationProcessValues();
}
BENCHMARK(BM_SimulateTeamTies)->ArgName("live")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace match_sim_bench
