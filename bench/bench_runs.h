// How many times a benchmark repeats its work. By hand (scripts/bench.sh) each benchmark runs as
// long as its figures need; with QORN_BENCH_ONCE set in the environment (CI runs the test build's
// qorn_benchmarks so, under the sanitizers) every benchmark runs its work once, at its real sizes,
// so that the tuned code and the benchmarks themselves keep working: the figures mean nothing
// there and nothing is compared with a goal. The registrations ask at start-up:
//   BENCHMARK(BM_X)->Iterations(qorn::bench::Runs(5))->MinTime(qorn::bench::MinSeconds(3.0));
#pragma once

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

}  // namespace qorn::bench
