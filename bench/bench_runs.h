// How many times a benchmark repeats its work. By hand (scripts/bench.sh) each benchmark runs as
// long as its figures need; with QORN_BENCH_ONCE set in the environment (CI runs the test build's
// qorn_benchmarks so, under the sanitizers) every benchmark runs its work once, at its real sizes,
// so that the tuned code and the benchmarks themselves keep working: the figures mean nothing
// there and nothing is compared with a goal. The registrations ask at start-up:
//   BENCHMARK(BM_X)->Iterations(qorn::bench::Runs(5))->MinTime(qorn::bench::MinSeconds(3.0));
// Sizes beyond any real meeting (the 999,999 players a database file holds at most) are figures
// for the reader only: they are registered by hand and left out when run once:
//   BENCHMARK(BM_X)->Arg(100000)->Apply(qorn::bench::ByHandAlso<999999>);
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qorn::bench {

inline bool RunOnce() {
  const char* once = std::getenv("QORN_BENCH_ONCE");
  return once != nullptr && *once != '\0' && *once != '0';
}

// The iterations of a benchmark, or the rounds of a measure taken inside one.
inline int Runs(int wanted) { return RunOnce() ? 1 : wanted; }

// A benchmark's minimum time: once, the first iteration is enough.
inline double MinSeconds(double wanted) { return RunOnce() ? 1e-9 : wanted; }

// How many times one iteration repeats a small piece of work so that its time can be read (matches
// simulated, groups ranked, fields placed): by hand as many as wanted; once, the distinct cases
// the benchmark cycles through, each taken once.
inline int Repeats(int wanted, int distinct) {
  return RunOnce() ? std::min(wanted, distinct) : wanted;
}

// Registers the arguments beyond any real meeting only by hand (see above).
template <int64_t... Sizes>
void ByHandAlso(benchmark::internal::Benchmark* registration) {
  if (!RunOnce()) (registration->Arg(Sizes), ...);
}

}  // namespace qorn::bench
