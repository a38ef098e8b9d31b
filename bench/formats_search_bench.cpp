// Searches of the combined formats: the group distribution search at 512 groups of 12 and at
// 2,048 entrants in groups of 4 (time, and same-club meetings inside the groups against the
// least number that spreading each club as evenly as the groups allow gives), and the split
// annealer of the consolation sheet at 512 pairs.
//
// Fields look like real ones: 20 regions of uneven size with 2 to 7 provinces each, four large
// clubs (5, 4, 3 and 2.5% of the field) and many small ones (1 to 6 players). The first two
// positions of each group hold the heads (fixed), dealt from the shuffled field like the rest.
//
// Run once (bench_runs.h), each search takes its fast mode (one stage of one attempt): the same
// fields and moves, not repeated until the search settles; its figures then mean nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "bench/bench_runs.h"
#include "formats/general_round_search.h"
#include "formats/split_annealer.h"

namespace formats_search_bench {

using qorn::CGeneralRoundSearch;
using qorn::CSplitAnnealer;

struct Player {
  int region;
  int province;
  int club;
};

// dominantShare above 0: one club holds that share of the field (instead of the four large clubs).
std::vector<Player> MakeField(int entrants, unsigned seed, double dominantShare = 0.0) {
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
  if (dominantShare > 0.0) {
    newClub(static_cast<int>(std::lround(dominantShare * entrants)));
  } else {
    for (double share : {0.05, 0.04, 0.03, 0.025}) {
      newClub(std::max(2, static_cast<int>(std::lround(share * entrants))));
    }
  }
  std::geometric_distribution<int> smallSize(0.45);
  while (static_cast<int>(players.size()) < entrants) newClub(1 + std::min(5, smallSize(rnd)));
  std::shuffle(players.begin(), players.end(), rnd);
  return players;
}

// Same-club meetings inside the groups (two heads of one group are not counted, as in the
// search), and the least number: each club alone spread as evenly as the groups allow, that is
// every free player of the club put where it meets the fewest players of its club, given the
// heads (which never move) and the free places of each group.
struct ClubMeetings {
  long long found = 0;
  long long least = 0;
};

ClubMeetings CountClubMeetings(const CGeneralRoundSearch& search) {
  ClubMeetings out;
  const int groups = search.GetGroupCount();
  std::map<int, std::vector<int>> headsOfClub;  // club -> heads per group
  std::map<int, int> freeOfClub;
  std::vector<int> freePlaces(static_cast<size_t>(groups), 0);
  for (int r = 0; r < groups; ++r) {
    for (int a = 0; a < search.GetPositionCount(); ++a) {
      const auto* x = search.GetCell(r, a);
      if (x->empty) continue;
      if (x->fixed) {
        auto& heads = headsOfClub[x->keys[2]];
        heads.resize(static_cast<size_t>(groups), 0);
        ++heads[static_cast<size_t>(r)];
      } else {
        ++freeOfClub[x->keys[2]];
        ++freePlaces[static_cast<size_t>(r)];
      }
      for (int b = a + 1; b < search.GetPositionCount(); ++b) {
        const auto* y = search.GetCell(r, b);
        if (y->empty || (x->fixed && y->fixed)) continue;
        out.found += x->keys[2] == y->keys[2] ? 1 : 0;
      }
    }
  }
  for (const auto& [club, count] : freeOfClub) {
    // Greedy by the number of club players a group already holds (the cost is convex).
    using Entry = std::pair<int, int>;  // players of the club in the group, group
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    std::vector<int> left = freePlaces;
    auto heads = headsOfClub.find(club);
    for (int r = 0; r < groups; ++r) {
      const int h = heads != headsOfClub.end() ? heads->second[static_cast<size_t>(r)] : 0;
      if (left[static_cast<size_t>(r)] > 0) open.emplace(h, r);
    }
    for (int i = 0; i < count && !open.empty(); ++i) {
      auto [players, r] = open.top();
      open.pop();
      out.least += players;
      if (--left[static_cast<size_t>(r)] > 0) open.emplace(players + 1, r);
    }
  }
  return out;
}

void Distribute(benchmark::State& state, int entrants, int positions, double dominant = 0.0) {
  const std::vector<Player> field = MakeField(entrants, 1, dominant);
  const int groups = (entrants + positions - 1) / positions;
  ClubMeetings meetings;
  int total = 0;
  int64_t attempts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CGeneralRoundSearch search;
    search.SetSeed(12345);
    search.SetFastMode(qorn::bench::RunOnce());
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
    meetings = CountClubMeetings(search);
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
// One club holds 30% of the field: more players than groups, so some meetings cannot be avoided.
void BM_Distribution2048InGroupsOf4OneClub30(benchmark::State& state) {
  Distribute(state, 2048, 4, 0.30);
}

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
    annealer.SetFastMode(qorn::bench::RunOnce());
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

BENCHMARK(BM_Distribution512GroupsOf12)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(3));
BENCHMARK(BM_Distribution2048InGroupsOf4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(3));
BENCHMARK(BM_Distribution2048InGroupsOf4OneClub30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(3));
BENCHMARK(BM_SplitAnnealer512Pairs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(3));

}  // namespace formats_search_bench
