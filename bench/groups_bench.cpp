// Groups: the standings of 10,000 groups of 12 whose results leave many entrants level (so the
// tie-break chain runs deep), and a single group of 12 built, simulated and ranked 10,000 times.
// Run once (bench_runs.h), the standings take one group of each of the four kinds below and the
// single group is built, simulated and ranked once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "engines/round.h"
#include "engines/singolo_girone.h"
#include "foundation/prng.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace groups_bench {

using qorn::CMember;
using qorn::CPlacementList;
using qorn::CPRNG;
using qorn::CRound;
using qorn::CSetScore;
using qorn::CSingoloGirone;
using qorn::CTMatch;

constexpr int kGroups = 10000;
constexpr int kGroupSize = 12;

class Players {
 public:
  Players() {
    for (int i = 0; i < kGroupSize; ++i) {
      auto* m = new CMember(1);
      m->SetName("Giocatore" + std::to_string(i), "");
      m->SetNationalPoints(2000 + 53 * i);
      m->SetClubId(100 + i % 4);
      members_.push_back(m);
    }
  }
  ~Players() {
    for (CMember* m : members_) qorn::CMemberRef::Adopt(m).Reset();
  }
  Players(const Players&) = delete;
  Players& operator=(const Players&) = delete;

  CMember* At(int i) const { return members_[static_cast<size_t>(i)]; }

 private:
  std::vector<CMember*> members_;
};

// Decides a match for side (0 or 1) with the sets won by the loser (0 to 2) and the loser's
// points in every set.
void Decide(CTMatch& m, int side, int loserSets, int loserPoints) {
  std::vector<CSetScore> sets;
  for (int s = 0; s < loserSets; ++s) {
    sets.push_back(side == 0 ? CSetScore(loserPoints, 11) : CSetScore(11, loserPoints));
  }
  for (int s = 0; s < 3; ++s) {
    sets.push_back(side == 0 ? CSetScore(11, loserPoints) : CSetScore(loserPoints, 11));
  }
  m.SetSetScores(sets);
  m.SetSetsWon(side, 3);
  m.SetSetsWon(1 - side, loserSets);
  m.SetWinnerSide(side + 1);
  m.SetStatus(qorn::kMatchFinished);
}

// Groups whose results leave entrants level. In three groups out of four the entrants form four
// blocks of three: a block beats every block after it, and within a block each entrant beats the
// next one round the circle, so the three of a block are level on points, also among themselves,
// and the chain goes on through matches, sets and points: with every score alike it runs to the
// random key; with the sets or the points of a match varying it stops on the way. The fourth
// group has random results.
std::vector<std::unique_ptr<CRound>> MakeGroups(const Players& players, int32_t* counter) {
  CPRNG* prng = CPRNG::GetInstance();
  const int count = qorn::bench::Repeats(kGroups, 4);
  std::vector<std::unique_ptr<CRound>> groups;
  groups.reserve(count);
  for (int g = 0; g < count; ++g) {
    auto group = std::make_unique<CRound>(kGroupSize, counter, g + 1);
    for (int i = 0; i < kGroupSize; ++i) group->AddPlayer(players.At(i));
    group->BuildMatches("");
    const int kind = g % 4;
    for (CTMatch& m : group->GetMatchVector()) {
      const int a = group->FindPlayer(m.GetParticipant(0));
      const int b = group->FindPlayer(m.GetParticipant(1));
      int winner = 0;
      int loserSets = 1;
      int loserPoints = 7;
      if (kind == 3) {
        winner = prng->NextBit();
        loserSets = prng->UniformInt(3);
        loserPoints = 3 + prng->UniformInt(8);
      } else {
        if (a / 3 != b / 3) {
          winner = a / 3 < b / 3 ? 0 : 1;
        } else {
          winner = (b % 3 - a % 3 + 3) % 3 == 1 ? 0 : 1;
        }
        if (kind == 1) loserSets = (a + b) % 3;
        if (kind == 2) loserPoints = 5 + (a * b) % 3;
      }
      Decide(m, winner, loserSets, loserPoints);
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

void BM_StandingsOf10000GroupsOf12(benchmark::State& state) {
  CPRNG::GetInstance()->Seed(nullptr, 12);
  Players players;
  int32_t counter = 1;
  std::vector<std::unique_ptr<CRound>> groups = MakeGroups(players, &counter);
  int64_t drawn = 0;
  for (auto _ : state) {
    drawn = 0;
    for (auto& group : groups) {
      group->TallyResults();
      if (group->ComputeStandings() != 1) state.SkipWithError("standings not computed");
      drawn += group->HasDrawnTie() ? 1 : 0;
      benchmark::DoNotOptimize(group->GetRows().data());
    }
  }
  state.counters["groups_with_drawn_ties"] = static_cast<double>(drawn);
  const auto count = static_cast<int64_t>(groups.size());
  state.counters["time_per_group"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StandingsOf10000GroupsOf12)->Unit(benchmark::kMillisecond);

void BM_SingleGroupOf12BuiltSimulatedRanked10000Times(benchmark::State& state) {
  CPRNG::GetInstance()->Seed(nullptr, 12);
  Players players;
  const int times = qorn::bench::Repeats(kGroups, 1);
  for (auto _ : state) {
    for (int n = 0; n < times; ++n) {
      CSingoloGirone format;
      for (int i = 0; i < kGroupSize; ++i) format.AddEntrant(players.At(i));
      if (format.StepForward() <= 0 || format.Simulate(nullptr) != 1) {
        state.SkipWithError("single group not completed");
      }
      CPlacementList placings;
      if (format.GetFinalPlacings(placings) != kGroupSize) state.SkipWithError("not ranked");
      benchmark::DoNotOptimize(placings.data());
    }
  }
  state.counters["groups_per_second"] =
      benchmark::Counter(times, benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * times);
}
BENCHMARK(BM_SingleGroupOf12BuiltSimulatedRanked10000Times)->Unit(benchmark::kMillisecond);

}  // namespace groups_bench
