// A measured path and its floor timed in one benchmark: the two run in turns (at least five
// rounds each), each round timed by the processor time of the thread, and the ratio of the
// medians is reported beside its goal (counters "ratio" and "goal", and the label). Processor
// time rather than wall time: on a busy machine the wall clock says more about the other
// processes than about the path.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qorn::bench {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The medians of the two, in seconds, and their ratio.
struct RatioResult {
  double measured = 0;
  double floor = 0;
  double Ratio() const { return floor > 0 ? measured / floor : 0; }
};

// Runs floor, then measured, rounds times. Each callable times its own work and returns the
// seconds it took (so that setting up and tearing down stay out of the figure), or a negative
// number on failure (the result is then empty).
template <class Measured, class Floor>
RatioResult MeasureRatio(int rounds, Measured measured, Floor floor) {
  std::vector<double> m;
  std::vector<double> f;
  for (int i = 0; i < std::max(rounds, 5); ++i) {
    const double fs = floor();
    const double ms = measured();
    if (fs < 0 || ms < 0) return {};
    f.push_back(fs);
    m.push_back(ms);
  }
  return {Median(m), Median(f)};
}

// Puts the figures into the benchmark's counters and label, and prints one line.
inline void ReportRatio(benchmark::State& state, const char* what, const RatioResult& r,
                        double goal) {
  state.counters["measured_ms"] = r.measured * 1000;
  state.counters["floor_ms"] = r.floor * 1000;
  state.counters["ratio"] = r.Ratio();
  state.counters["goal"] = goal;
  char text[160];
  std::snprintf(text, sizeof text, "%s: %.2fx its floor (goal <= %.1fx)%s", what, r.Ratio(), goal,
                r.Ratio() <= goal ? "" : " OVER THE GOAL");
  state.SetLabel(text);
}

}  // namespace qorn::bench
