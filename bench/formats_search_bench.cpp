// Searches of the combined formats: the group distribution search at 512 groups of 12 and at
// 2,048 entrants in groups of 4 (time, and same-club meetings inside the groups against the
// least number that spreading each club as evenly as the groups allow gives), and the split
// annealer of the consolation sheet at 512 pairs.
//
// Fields look like real ones: 20 regions of uneven size with 2 to 7 provinces each, four large
// clubs (5, 4, 3 and 2.5% of the field) and many small ones (1 to 6 players). The first two
// positions of each group hold the heads (fixed), dealt from the shuffled field like the rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "formats/general_round_search.h"
#include "formats/split_annealer.h"

namespace {

using qorn::CGeneralRoundSearch;
using qorn::CSplitAnnealer;

struct Player {
  int region;
  int province;
  int club;
};

std::vector<Player> MakeField(int entrants, unsigned seed) {
  std::mt19937 rnd(seed * 7919u + static_cast<unsigned>(entrants));
  std::vector<Player> players;
  std::vector<double> regionWeight;
  for (int r = 0; r < 20; ++r) regionWeight.push_back(1.0 / std::pow(r + 1.0, 0.8));
  std::discrete_distribution<int> pickRegion(regionWeight.begin(), regionWeight.end());
  int nextClub = 1;
  auto newClub = [&](int size) {
    const int region = 1 + pickRegion(rnd);
    const int province =
        region * 100 + static_cast<int>(rnd() % static_cast<unsigned>(2 + region % 6));
    const int club = nextClub++;
    for (int i = 0; i < size && static_cast<int>(players.size()) < entrants; ++i) {
      players.push_back({region, province, club});
    }
  };
  for (double share : {0.05, 0.04, 0.03, 0.025}) {
    newClub(std::max(2, static_cast<int>(std::lround(share * entrants))));
  }
  std::geometric_distribution<int> smallSize(0.45);
  while (static_cast<int>(players.size()) < entrants) newClub(1 + std::min(5, smallSize(rnd)));
  std::shuffle(players.begin(), players.end(), rnd);
  return players;
}

// Same-club meetings inside the groups (two heads of one group are not counted, as in the
// search), and the least number: each club spread as evenly as the groups allow.
struct ClubMeetings {
  long long found = 0;
  long long least = 0;
};

ClubMeetings CountClubMeetings(const CGeneralRoundSearch& search,
                               const std::vector<Player>& field) {
  ClubMeetings out;
  for (int r = 0; r < search.GetGroupCount(); ++r) {
    for (int a = 0; a < search.GetPositionCount(); ++a) {
      const auto* x = search.GetCell(r, a);
      for (int b = a + 1; b < search.GetPositionCount(); ++b) {
        const auto* y = search.GetCell(r, b);
        if (x->empty || y->empty || (x->fixed && y->fixed)) continue;
        out.found += x->keys[2] == y->keys[2] ? 1 : 0;
      }
    }
  }
  std::map<int, long long> clubSize;
  for (const Player& p : field) ++clubSize[p.club];
  const long long groups = search.GetGroupCount();
  for (const auto& [club, size] : clubSize) {
    const long long q = size / groups;
    const long long rest = size % groups;
    out.least += rest * (q + 1) * q / 2 + (groups - rest) * q * (q - 1) / 2;
  }
  return out;
}

void Distribute(benchmark::State& state, int entrants, int positions) {
  const std::vector<Player> field = MakeField(entrants, 1);
  const int groups = (entrants + positions - 1) / positions;
  ClubMeetings meetings;
  int total = 0;
  int64_t attempts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CGeneralRoundSearch search;
    search.SetSeed(12345);
    search.Init(groups, positions);
    // Dealt position by position: the last groups are short when the field does not fill them.
    size_t next = 0;
    for (int c = 0; c < positions; ++c) {
      for (int r = 0; r < groups; ++r) {
        auto* cell = search.GetCell(r, c);
        if (next >= field.size()) {
          cell->empty = 1;
          continue;
        }
        const Player& p = field[next++];
        cell->keys = {p.region, p.province, p.club};
        cell->fixed = c < 2 ? 1 : 0;
      }
    }
    state.ResumeTiming();
    const int result = search.Run();
    state.PauseTiming();
    if (result != 1) state.SkipWithError("search failed");
    meetings = CountClubMeetings(search, field);
    total = search.GetBestTotal();
    attempts = search.GetAttemptCount();
    state.ResumeTiming();
  }
  state.counters["groups"] = groups;
  state.counters["total"] = total;
  state.counters["attempts"] = static_cast<double>(attempts);
  state.counters["club_meetings"] = static_cast<double>(meetings.found);
  state.counters["club_least"] = static_cast<double>(meetings.least);
}

void BM_Distribution512GroupsOf12(benchmark::State& state) { Distribute(state, 512 * 12, 12); }
void BM_Distribution2048InGroupsOf4(benchmark::State& state) { Distribute(state, 2048, 4); }

void BM_SplitAnnealer512Pairs(benchmark::State& state) {
  const std::vector<Player> field = MakeField(1024, 2);
  int score = 0;
  int initial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CSplitAnnealer annealer;
    const int32_t weights[3] = {1, 9, 90};
    annealer.SetWeights(weights, 3);
    annealer.SetSeed(777);
    for (size_t i = 0; i < field.size(); ++i) {
      const Player& p = field[i];
      annealer.AddSlot(static_cast<int>(i / 2),
                       std::make_unique<CSplitAnnealer::CSlot>(p.region, p.province, p.club));
    }
    annealer.BuildPairs(false);
    initial = annealer.ComputeScore();
    state.ResumeTiming();
    annealer.Run();
    state.PauseTiming();
    score = annealer.GetBestScore();
    state.ResumeTiming();
  }
  state.counters["pairs"] = 512;
  state.counters["initial_score"] = initial;
  state.counters["best_score"] = score;
}

}  // namespace

BENCHMARK(BM_Distribution512GroupsOf12)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Distribution2048InGroupsOf4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SplitAnnealer512Pairs)->Unit(benchmark::kMillisecond)->Iterations(3);
