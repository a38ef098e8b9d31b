// Figures taken side by side in one run: rounds that alternate the paths being compared, the
// median of each path's times, and a line that prints the resulting figure beside its goal.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace qorn::bench {

inline constexpr int kSideBySideRounds = 5;

// The wall time of one call, in seconds.
template <typename F>
double SecondsOf(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time the calling thread spent in one call, in seconds: on a machine shared with
// other work it leaves out the time the thread waited for a processor.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
template <typename F>
double CpuSecondsOf(F&& work) {
  const double start = ThreadSeconds();
  work();
  return ThreadSeconds() - start;
}

inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// "<path>: <figure> <value> (goal <goal>): met" on its own line.
inline void PrintBesideGoal(const char* path, const char* figure, double value, const char* goal,
                            bool met) {
  std::printf("%s: %s %.3f (goal %s): %s\n", path, figure, value, goal, met ? "met" : "NOT met");
  std::fflush(stdout);
}

}  // namespace qorn::bench
