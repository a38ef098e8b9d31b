// Top AB of 2,048 entrants (an upper and a lower draw of 1,024 after 512 groups, ten rounds of
// 2,048 matches): laying the draw out, playing it to every place with propagation after each
// result, carrying one result on (which must not allocate), and saving and loading the stage
// record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "formats/topab_play.h"
#include "model/match.h"
#include "model/member.h"
#include "model/my_file.h"

namespace {

using qorn::CEntrant;
using qorn::CMember;
using qorn::CMyMemFile;
using qorn::CTMatch;
using qorn::CTopABPlay;
using qorn::CTopXInitContext;

constexpr int kEntrants = 2048;
constexpr int kGroups = 512;
constexpr int kLevels = 10;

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
    for (CMember* m : members_) qorn::ReleaseMember(m);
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

CTopXInitContext Context(int32_t* counter) {
  CTopXInitContext ctx;
  ctx.counter = counter;
  ctx.entrants = kEntrants;
  ctx.groupCount = kGroups;
  ctx.seats = 2 * kGroups;
  return ctx;
}

std::vector<CEntrant> StartList() {
  std::vector<CMember*> upper;
  std::vector<CMember*> lower;
  for (int i = 0; i < kEntrants; ++i) (i < 2 * kGroups ? upper : lower).push_back(AllPlayers()[i]);
  std::vector<CEntrant> list;
  std::vector<CEntrant> seats;
  qorn::BuildTopABDrawSeats({}, upper, kLevels, seats);
  list = seats;
  qorn::BuildTopABDrawSeats({}, lower, kLevels, seats);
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

// Plays every playable match column by column, propagating after each result.
int PlayAll(CTopABPlay& play, bool stopHalfway = false) {
  int results = 0;
  play.ApplyPlayableFlags();
  const int columns = stopHalfway ? play.GetColumnCount() / 2 : play.GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    for (int i = 0; i < play.GetStageMatchCount(c); ++i) {
      CTMatch* m = play.GetStageMatch(c, i);
      if (m->GetStatus() != qorn::kMatchPlayable || m->HasPlaceholder()) continue;
      Decide(m);
      play.PropagateResults();
      ++results;
    }
    play.ApplyPlayableFlags();
  }
  return results;
}

std::unique_ptr<CTopABPlay> StartedPlay(int32_t* counter) {
  auto play = std::make_unique<CTopABPlay>();
  play->Init(Context(counter));
  play->Start(StartList(), kEntrants);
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
BENCHMARK(BM_TopABPlayToEveryPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

// One result entered and taken back in the middle of the draw: two propagations per iteration.
void BM_TopABPropagateOneResult(benchmark::State& state) {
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
    const long before = bench::AllocationCount();
    play->PropagateResults();
    allocations += bench::AllocationCount() - before;
    m->Reset(false);
    const long again = bench::AllocationCount();
    play->PropagateResults();
    allocations += bench::AllocationCount() - again;
  }
  state.SetItemsProcessed(2 * state.iterations());
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TopABPropagateOneResult)->Unit(benchmark::kMicrosecond);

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

}  // namespace
