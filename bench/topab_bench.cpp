// Top AB of 2,048 entrants (an upper and a lower draw of 1,024 after 512 groups, ten rounds of
// 1,024 matches): laying the draw out, playing it to every place with each result carried on
// along its paths, carrying one result on (which must not allocate) along its paths and by the
// whole walk, the time per result at 512, 1,024 and 2,048 entrants side by side, and saving and
// loading the stage record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_runs.h"
#include "bench/side_by_side.h"
#include "formats/topab_play.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/my_file.h"

namespace topab_bench {

using qorn::CEntrant;
using qorn::CMember;
using qorn::CMyMemFile;
using qorn::CTMatch;
using qorn::CTopABPlay;
using qorn::CTopXInitContext;

constexpr int kEntrants = 2048;

class Players {
 public:
  Players() {
    for (int i = 0; i < kEntrants; ++i) {
      auto* m = new CMember(1);
      m->SetName("Giocatore" + std::to_string(i), "");
      m->SetSerialIndex(i);
      m->SetNationalPoints(100000 - i);
      members_.push_back(m);
    }
  }
  ~Players() {
    for (CMember* m : members_) qorn::CMemberRef::Adopt(m).Reset();
  }
  CMember* operator[](int i) const { return members_[static_cast<size_t>(i)]; }
  qorn::MemberByIndex Pool() const {
    return [this](int32_t i) -> CMember* {
      return i >= 0 && i < kEntrants ? members_[static_cast<size_t>(i)] : nullptr;
    };
  }

 private:
  std::vector<CMember*> members_;
};

const Players& AllPlayers() {
  static const Players players;
  return players;
}

// A Top AB of the given entrants after entrants / 4 groups: two draws of entrants / 2.
CTopXInitContext Context(int32_t* counter, int entrants = kEntrants) {
  CTopXInitContext ctx;
  ctx.counter = counter;
  ctx.entrants = entrants;
  ctx.groupCount = entrants / 4;
  ctx.seats = entrants / 2;
  return ctx;
}

std::vector<CEntrant> StartList(int entrants = kEntrants) {
  int levels = 0;
  while ((1 << levels) < entrants / 2) ++levels;
  std::vector<CMember*> upper;
  std::vector<CMember*> lower;
  for (int i = 0; i < entrants; ++i) (i < entrants / 2 ? upper : lower).push_back(AllPlayers()[i]);
  std::vector<CEntrant> list;
  std::vector<CEntrant> seats;
  qorn::BuildTopABDrawSeats({}, upper, levels, seats);
  list = seats;
  qorn::BuildTopABDrawSeats({}, lower, levels, seats);
  list.insert(list.end(), seats.begin(), seats.end());
  return list;
}

void Decide(CTMatch* m) {
  const CMember* a = m->GetParticipant(0);
  const CMember* b = m->GetParticipant(1);
  const int side = a->GetSerialIndex() <= b->GetSerialIndex() ? 0 : 1;
  m->SetSetsWon(side, 3);
  m->SetSetsWon(1 - side, 0);
  m->SetWinnerSide(side + 1);
  m->SetStatus(qorn::kMatchFinished);
}

// Plays every playable match column by column, each result carried on along its paths and the
// flags set again where it reached, as the program does after an entered result.
int PlayAll(CTopABPlay& play, bool stopHalfway = false) {
  int results = 0;
  play.ApplyPlayableFlags();
  const int columns = stopHalfway ? play.GetColumnCount() / 2 : play.GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    for (int i = 0; i < play.GetStageMatchCount(c); ++i) {
      CTMatch* m = play.GetStageMatch(c, i);
      if (m->GetStatus() != qorn::kMatchPlayable || m->HasPlaceholder()) continue;
      Decide(m);
      play.PropagateResult(m);
      play.RefreshPlayableFlags(m);
      ++results;
    }
  }
  return results;
}

std::unique_ptr<CTopABPlay> StartedPlay(int32_t* counter, int entrants = kEntrants) {
  auto play = std::make_unique<CTopABPlay>();
  play->Init(Context(counter, entrants));
  play->Start(StartList(entrants), entrants);
  return play;
}

void BM_TopABLayOut(benchmark::State& state) {
  for (auto _ : state) {
    int32_t counter = 1;
    CTopABPlay play;
    if (play.Init(Context(&counter)) != 1) state.SkipWithError("layout refused");
    benchmark::DoNotOptimize(play.GetColumnCount());
  }
}
BENCHMARK(BM_TopABLayOut)->Unit(benchmark::kMillisecond);

void BM_TopABPlayToEveryPlace(benchmark::State& state) {
  int results = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int32_t counter = 1;
    auto play = StartedPlay(&counter);
    state.ResumeTiming();
    results = PlayAll(*play);
    if (!play->IsFinished()) state.SkipWithError("not finished");
    state.PauseTiming();
    play.reset();
    state.ResumeTiming();
  }
  state.counters["results"] = results;
}
BENCHMARK(BM_TopABPlayToEveryPlace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(3));

// One result entered and taken back in the middle of the draw: two propagations per iteration,
// along the result's paths (argument 0) or by the whole walk (1).
void BM_TopABPropagateOneResult(benchmark::State& state) {
  const bool wholeWalk = state.range(0) != 0;
  int32_t counter = 1;
  auto play = StartedPlay(&counter);
  PlayAll(*play, true);
  const int column = play->GetColumnCount() / 2;
  CTMatch* m = nullptr;
  for (int i = 0; i < play->GetStageMatchCount(column) && m == nullptr; ++i) {
    CTMatch* x = play->GetStageMatch(column, i);
    if (x->GetStatus() == qorn::kMatchPlayable && !x->HasPlaceholder()) m = x;
  }
  if (m == nullptr) {
    state.SkipWithError("no playable match");
    return;
  }
  long allocations = 0;
  for (auto _ : state) {
    Decide(m);
    const long before = qorn::bench::AllocationCount();
    wholeWalk ? play->PropagateResults() : play->PropagateResult(m);
    allocations += qorn::bench::AllocationCount() - before;
    m->Reset(false);
    const long again = qorn::bench::AllocationCount();
    wholeWalk ? play->PropagateResults() : play->PropagateResult(m);
    allocations += qorn::bench::AllocationCount() - again;
  }
  state.SetItemsProcessed(2 * state.iterations());
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TopABPropagateOneResult)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Top AB of 512, 1,024 and 2,048 entrants each played to every place, the sizes in turn over five
// rounds: the median processor time per result at each size, and the whole play of 2,048. Goals:
// the time per result flat in the size (2,048 within 1.5x of 512) and the whole under one second.
void BM_TopABPerResultBySize(benchmark::State& state) {
  const std::vector<int> sizes = {512, 1024, 2048};
  std::vector<std::vector<double>> perResult(sizes.size());
  std::vector<double> whole;
  for (auto _ : state) {
    for (int round = 0; round < qorn::bench::Runs(qorn::bench::kSideBySideRounds); ++round) {
      for (size_t k = 0; k < sizes.size(); ++k) {
        int32_t counter = 1;
        auto play = StartedPlay(&counter, sizes[k]);
        int results = 0;
        const double seconds = qorn::bench::CpuSecondsOf([&] { results = PlayAll(*play); });
        if (!play->IsFinished() || results == 0) {
          state.SkipWithError("not finished");
          return;
        }
        perResult[k].push_back(seconds / results);
        if (sizes[k] == kEntrants) whole.push_back(seconds);
      }
    }
  }
  for (size_t k = 0; k < sizes.size(); ++k) {
    state.counters["us_per_result_" + std::to_string(sizes[k])] =
        qorn::bench::MedianOf(perResult[k]) * 1e6;
  }
  const double growth =
      qorn::bench::MedianOf(perResult.back()) / qorn::bench::MedianOf(perResult[0]);
  const double wholeSeconds = qorn::bench::MedianOf(whole);
  state.counters["x_2048_to_512"] = growth;
  state.counters["whole_2048_s"] = wholeSeconds;
  qorn::bench::PrintBesideGoal("Top AB, time per result", "2,048 entrants to 512 x", growth,
                               "<= x1.5", growth <= 1.5);
  qorn::bench::PrintBesideGoal("Top AB of 2,048 played to every place", "seconds", wholeSeconds,
                               "< 1", wholeSeconds < 1.0);
}
BENCHMARK(BM_TopABPerResultBySize)->Iterations(qorn::bench::Runs(1))->Unit(benchmark::kMillisecond);

void BM_TopABSave(benchmark::State& state) {
  int32_t counter = 1;
  auto play = StartedPlay(&counter);
  PlayAll(*play, true);
  size_t bytes = 0;
  for (auto _ : state) {
    CMyMemFile file;
    play->Write(file);
    bytes = file.Bytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TopABSave)->Unit(benchmark::kMillisecond);

void BM_TopABLoad(benchmark::State& state) {
  int32_t counter = 1;
  auto play = StartedPlay(&counter);
  PlayAll(*play, true);
  CMyMemFile file;
  play->Write(file);
  const std::vector<unsigned char> bytes = file.Bytes();
  for (auto _ : state) {
    state.PauseTiming();
    int32_t c2 = 1;
    auto copy = std::make_unique<CTopABPlay>();
    copy->Init(Context(&c2));
    copy->SetStarted(1);
    CMyMemFile in(bytes);
    state.ResumeTiming();
    if (copy->Read(in, AllPlayers().Pool(), 0x40040) != 1) state.SkipWithError("read failed");
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TopABLoad)->Unit(benchmark::kMillisecond);

}  // namespace topab_bench
