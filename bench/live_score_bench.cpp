// Replay of a 5000-event live score, and the encoding and decoding of its compact form.
#include <benchmark/benchmark.h>

#include <string>

#include "model/live_score.h"

namespace live_score_bench {

// 5000 events: a few games, then deuce after deuce in a doubles match.
qorn::CLiveScore LongRecord(int kind) {
  // The opening 0, then twelve 0s and twelve 1s make 25 events. Adding 2,487 pairs of 01 gives
  // 4,999, and the last 0 makes 5,000.
  std::string events = "0";
  for (int game = 0; game < 2; ++game) {
    events += std::string(11, game == 0 ? '0' : '1');
    events += game == 0 ? '0' : '1';
  }
  while (events.size() < 4999) events += "01";
  // Cuts the text if the pairs overshoot by one; with 25 opening events they land exactly on
  // 4,999.
  events.resize(4999);
  events += '0';
  qorn::CLiveScore record;
  record.SetActive(true);
  record.SetGameKind(kind);
  record.StoreGamesToWin(4);
  // Or-ing the flag in keeps the option bits already set.
  record.SetOptionWord(record.GetOptionWord() | qorn::kLiveOptDoubles);
  record.SetEventText(events);
  return record;
}

void BM_Replay5000(benchmark::State& state) {
  const qorn::CLiveScore record = LongRecord(0);
  qorn::CLiveScoreState replayed;
  for (auto _ : state) {
    benchmark::DoNotOptimize(record.Replay(replayed));
  }
  // Checked once after the timing: a replay that stopped early would look fast, so fewer than
  // 4,000 points played fails the benchmark.
  if (replayed.result != 2 || replayed.pointsPlayed < 4000) state.SkipWithError("bad record");
}

void BM_EncodeCompact5000(benchmark::State& state) {
  const qorn::CLiveScore record = LongRecord(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(record.EncodeCompact());
  }
}

void BM_DecodeCompact5000(benchmark::State& state) {
  const qorn::CLiveScore record = LongRecord(static_cast<int>(state.range(0)));
  // Encoded once before the loop, so only decoding is timed; the same target is decoded into each
  // time.
  const std::string text = record.EncodeCompact();
  qorn::CLiveScore target;
  for (auto _ : state) {
    if (target.DecodeCompact(text) != 1) state.SkipWithError("decode failed");
  }
}

BENCHMARK(BM_Replay5000)->Unit(benchmark::kMicrosecond);
// The argument is the game kind given to LongRecord.
BENCHMARK(BM_EncodeCompact5000)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeCompact5000)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace live_score_bench
