// Knock-out placement: the quality of the searched draws (same-club, same-province and
// same-region meetings in the first two rounds against the least possible number of first-round
// club meetings), the time of the whole search for each draw size, and the peak memory of the
// search for 1,024 places and for the 65,536-entry limit.
//
// Fields are made to look like real ones: 20 regions of uneven size with 2 to 7 provinces each,
// four large clubs (5, 4, 3 and 2.5% of the field) and many small ones (1 to 6 players). The
// best players (1 in 32 places, at least 2) are seeded; 1 place in 64 stays empty.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_runs.h"
#include "engines/genl_elim_search.h"
#include "engines/tree_table.h"
#include "foundation/prng.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace ko_placement_bench {

using qorn::CElimSearchContext;
using qorn::CElimSearchEntry;
using qorn::CGaugedGenlElimSearch;
using qorn::CMember;
using qorn::CPRNG;
using qorn::CTreeTable;

constexpr int kSeeds = 20;

struct Player {
  int region;
  int province;
  int club;
};

struct Draw {
  int places = 0;
  int seeded = 0;
  std::vector<Player> players;  // in seed order
};

// dominantShare above 0: one club holds that share of the field (instead of the four large clubs).
Draw MakeDraw(int places, unsigned seed, double dominantShare = 0.0) {
  std::mt19937 rnd(seed * 7919u + static_cast<unsigned>(places));
  Draw d;
  d.places = places;
  const int entrants = places - places / 64;
  d.seeded = std::max(2, places / 32);

  std::vector<double> regionWeight;
  for (int r = 0; r < 20; ++r) regionWeight.push_back(1.0 / std::pow(r + 1.0, 0.8));
  std::discrete_distribution<int> pickRegion(regionWeight.begin(), regionWeight.end());
  int nextClub = 1;
  auto newClub = [&](int size) {
    const int region = 1 + pickRegion(rnd);
    const int province =
        region * 100 + static_cast<int>(rnd() % static_cast<unsigned>(2 + region % 6));
    const int club = nextClub++;
    for (int i = 0; i < size && static_cast<int>(d.players.size()) < entrants; ++i) {
      d.players.push_back({region, province, club});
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
  while (static_cast<int>(d.players.size()) < entrants) newClub(1 + std::min(5, smallSize(rnd)));
  std::shuffle(d.players.begin(), d.players.end(), rnd);
  return d;
}

CElimSearchContext StraightContext() {
  CElimSearchContext c;  // weights 1, 10, 100: region, province, club
  c.weights = {1, 10, 100, 0};
  c.keyCount = 3;
  return c;
}

void Fill(CGaugedGenlElimSearch& s, const Draw& d) {
  for (int i = 0; i < d.places; ++i) {
    CElimSearchEntry e;
    if (i < static_cast<int>(d.players.size())) {
      const Player& p = d.players[static_cast<size_t>(i)];
      e.keys = {p.region, p.province, p.club, 0};
      e.seeded = i < d.seeded ? 1 : 0;
    } else {
      e.empty = 1;
    }
    s.AddEntry(e);
  }
}

struct Meetings {
  int club = 0;
  int province = 0;
  int region = 0;
  void Count(const CElimSearchEntry& a, const CElimSearchEntry& b) {
    if (a.empty != 0 || b.empty != 0) return;
    club += a.keys[2] == b.keys[2];
    province += a.keys[1] == b.keys[1];
    region += a.keys[0] == b.keys[0];
  }
};

// The least number of same-club first-round meetings: a club's movable players can avoid each
// other and their own seeds only while there are enough first-round pairings (a pair of movable
// places, a movable place facing a bye or a seed of another club) to spread them over.
int LeastFirstRoundClubMeetings(const std::vector<CElimSearchEntry>& leaves) {
  int movablePairs = 0;
  int facingBye = 0;
  std::map<int, int> facingSeedOfClub;  // club -> movable places facing a seed of that club
  int facingSeed = 0;
  std::map<int, int> movableOfClub;
  for (size_t i = 0; i + 1 < leaves.size(); i += 2) {
    const CElimSearchEntry& a = leaves[i];
    const CElimSearchEntry& b = leaves[i + 1];
    const bool ma = a.empty == 0 && a.seeded == 0;
    const bool mb = b.empty == 0 && b.seeded == 0;
    if (ma) ++movableOfClub[a.keys[2]];
    if (mb) ++movableOfClub[b.keys[2]];
    if (ma && mb) {
      ++movablePairs;
    } else if (ma || mb) {
      const CElimSearchEntry& other = ma ? b : a;
      if (other.empty != 0) {
        ++facingBye;
      } else {
        ++facingSeed;
        ++facingSeedOfClub[other.keys[2]];
      }
    }
  }
  int least = 0;
  for (const auto& [club, count] : movableOfClub) {
    const int capacity = movablePairs + facingBye + facingSeed - facingSeedOfClub[club];
    least += std::max(0, count - capacity);
  }
  return least;
}

struct Outcome {
  Meetings first;
  Meetings second;
  int leastFirstClub = 0;
  double seconds = 0.0;
  int result = 0;
};

Outcome Place(const Draw& d, unsigned seed) {
  CPRNG::GetInstance()->Seed(&seed, sizeof seed);
  CGaugedGenlElimSearch s(StraightContext());
  Fill(s, d);
  const auto start = std::chrono::steady_clock::now();
  Outcome o;
  if (s.Prepare() <= 0) return o;
  o.result = s.Run();
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<CElimSearchEntry> leaves;
  s.GetResult(&leaves);
  for (size_t i = 0; i + 1 < leaves.size(); i += 2) o.first.Count(leaves[i], leaves[i + 1]);
  for (size_t i = 0; i + 3 < leaves.size(); i += 4) {
    for (size_t a = i; a < i + 2; ++a) {
      for (size_t b = i + 2; b < i + 4; ++b) o.second.Count(leaves[a], leaves[b]);
    }
  }
  o.leastFirstClub = LeastFirstRoundClubMeetings(leaves);
  return o;
}

void BM_PlacementQuality(benchmark::State& state) {
  const int places = static_cast<int>(state.range(0));
  const double dominantShare = static_cast<double>(state.range(1)) / 100.0;
  double r1c = 0, r1p = 0, r1r = 0, r2c = 0, r2p = 0, r2r = 0, least = 0, secs = 0;
  int worstExcess = 0;
  int atLeast = 0;
  int failures = 0;
  // Run once, one field of each size is placed.
  const int seeds = qorn::bench::Repeats(kSeeds, 1);
  for (auto _ : state) {
    for (unsigned seed = 1; seed <= static_cast<unsigned>(seeds); ++seed) {
      const Draw d = MakeDraw(places, seed, dominantShare);
      const Outcome o = Place(d, seed);
      failures += o.result != 1;
      r1c += o.first.club;
      r1p += o.first.province;
      r1r += o.first.region;
      r2c += o.second.club;
      r2p += o.second.province;
      r2r += o.second.region;
      least += o.leastFirstClub;
      secs += o.seconds;
      worstExcess = std::max(worstExcess, o.first.club - o.leastFirstClub);
      atLeast += o.first.club == o.leastFirstClub;
    }
  }
  if (failures != 0) state.SkipWithError("a placement search failed");
  state.counters["r1_club"] = r1c / seeds;
  state.counters["r1_club_least"] = least / seeds;
  state.counters["r1_club_at_least"] = atLeast;  // of the fields placed (20 by hand)
  state.counters["r1_club_worst_excess"] = worstExcess;
  state.counters["r1_prov"] = r1p / seeds;
  state.counters["r1_region"] = r1r / seeds;
  state.counters["r2_club"] = r2c / seeds;
  state.counters["r2_prov"] = r2p / seeds;
  state.counters["r2_region"] = r2r / seeds;
  state.counters["search_s"] = secs / seeds;
  state.counters["failures"] = failures;
}
// Second argument: the share (percent) of one dominant club, 0 for the usual field. With 60% of
// the field in one club some first-round club meetings cannot be avoided.
BENCHMARK(BM_PlacementQuality)
    ->ArgsProduct({{16, 32, 64, 128, 256, 512, 1024}, {0}})
    ->ArgsProduct({{64, 256, 1024}, {60}})
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

// The whole search (Prepare and Run) for one draw.
void BM_PlacementSpeed(benchmark::State& state) {
  const int places = static_cast<int>(state.range(0));
  const Draw d = MakeDraw(places, 99);
  unsigned seed = 1;
  for (auto _ : state) {
    CPRNG::GetInstance()->Seed(&seed, sizeof seed);
    ++seed;
    CGaugedGenlElimSearch s(StraightContext());
    Fill(s, d);
    benchmark::DoNotOptimize(s.Prepare());
    benchmark::DoNotOptimize(s.Run());
  }
  state.counters["movable"] = static_cast<double>(d.players.size()) - d.seeded;
}
BENCHMARK(BM_PlacementSpeed)
    ->RangeMultiplier(2)
    ->Range(16, 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Peak bytes allocated while a search is built, prepared and run. The 65,536-entry search runs in
// quick mode (one stage of one move): the full annealing of that size takes hours, and its
// memory does not depend on the number of moves.
void BM_PlacementMemory(benchmark::State& state) {
  const int places = static_cast<int>(state.range(0));
  const bool quick = places > 1024;
  const Draw d = MakeDraw(places, 5);
  long long peak = 0;
  for (auto _ : state) {
    unsigned seed = 3;
    CPRNG::GetInstance()->Seed(&seed, sizeof seed);
    const long long base = qorn::bench::BytesInUse();
    qorn::bench::ResetPeakBytes();
    {
      CGaugedGenlElimSearch s(StraightContext());
      Fill(s, d);
      if (quick) s.SetQuickMode();
      benchmark::DoNotOptimize(s.Prepare());
      benchmark::DoNotOptimize(s.Run());
    }
    peak = qorn::bench::PeakBytes() - base;
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["peak_bytes_per_place"] = static_cast<double>(peak) / places;
}
BENCHMARK(BM_PlacementMemory)
    ->Arg(1024)
    ->Apply(qorn::bench::ByHandAlso<65536>)
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

// A whole straight knock-out draw on a sheet: entrants added in seed order, then MakeDraw (entry
// building, search, layout check, first-round set-up).
void BM_SheetMakeDraw(benchmark::State& state) {
  const int places = static_cast<int>(state.range(0));
  const Draw d = MakeDraw(places, 42);
  std::vector<CMember*> members;
  for (const Player& p : d.players) {
    auto* m = new CMember(1);
    m->SetClubRegion(p.region);
    m->SetClubProvince(p.province);
    m->SetClubId(p.club);
    members.push_back(m);
  }
  unsigned seed = 1;
  int failures = 0;
  for (auto _ : state) {
    CPRNG::GetInstance()->Seed(&seed, sizeof seed);
    ++seed;
    int32_t counter = 1;
    CTreeTable sheet(&counter, 0);
    sheet.Create(places, true, d.seeded, true, nullptr);
    for (CMember* m : members) sheet.AddEntrant(m, -1);
    failures += sheet.MakeDraw(1, 0, false) != 1;
  }
  for (CMember* m : members) qorn::CMemberRef::Adopt(m).Reset();
  state.counters["failures"] = failures;
}
BENCHMARK(BM_SheetMakeDraw)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace ko_placement_bench
