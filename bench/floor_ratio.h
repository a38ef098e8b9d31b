// A path measured beside its floor in one run: the two run in alternating rounds, each round
// timed by the processor time of this thread and by the wall clock, and the medians compared.
// The ratio of processor times is the one held against the goal (on a machine shared with other
// work the wall clock says more about the other processes); the wall ratio is shown beside it.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_runs.h"

namespace qorn::bench {

// One timing: processor seconds of this thread, wall seconds, and the pages the thread touched
// for the first time (minor faults: on a virtual machine each costs tens of microseconds).
struct Elapsed {
  double cpu = 0;
  double wall = 0;
  double faults = 0;
};

inline double ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_minflt);
}

inline double ClockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times a piece of work. Start() and Stop() may bracket only part of a round (the set-up of a
// round stays outside).
class RoundTimer {
 public:
  void Start() {
    cpu0_ = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    wall0_ = ClockSeconds(CLOCK_MONOTONIC);
    faults0_ = ThreadFaults();
  }
  void Stop() {
    elapsed_.cpu += ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0_;
    elapsed_.wall += ClockSeconds(CLOCK_MONOTONIC) - wall0_;
    elapsed_.faults += ThreadFaults() - faults0_;
  }
  const Elapsed& Result() const { return elapsed_; }

 private:
  double cpu0_ = 0;
  double wall0_ = 0;
  double faults0_ = 0;
  Elapsed elapsed_;
};

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The medians of both sides and their ratios.
struct FloorRatio {
  Elapsed path;
  Elapsed floor;
  double ratio = 0;      // processor time of the path over that of the floor
  double wallRatio = 0;  // the same by the wall clock
  bool ok = true;
};

// Runs `rounds` rounds (at least 5; one when the benchmarks run once, bench_runs.h) of path then
// floor, alternating which goes first. Each is a callable taking a RoundTimer& that it starts and
// stops around the work to be counted and returning false on failure (which ends the measure with
// ok false).
template <typename Path, typename Floor>
FloorRatio MeasureAgainstFloor(int rounds, Path&& path, Floor&& floor) {
  rounds = RunOnce() ? 1 : std::max(rounds, 5);
  std::vector<double> pathCpu, pathWall, pathFaults, floorCpu, floorWall, floorFaults;
  FloorRatio result;
  auto runPath = [&] {
    RoundTimer timer;
    if (!path(timer)) return false;
    pathCpu.push_back(timer.Result().cpu);
    pathWall.push_back(timer.Result().wall);
    pathFaults.push_back(timer.Result().faults);
    return true;
  };
  auto runFloor = [&] {
    RoundTimer timer;
    if (!floor(timer)) return false;
    floorCpu.push_back(timer.Result().cpu);
    floorWall.push_back(timer.Result().wall);
    floorFaults.push_back(timer.Result().faults);
    return true;
  };
  for (int round = 0; round < rounds; ++round) {
    const bool pathFirst = round % 2 == 0;
    if (!(pathFirst ? runPath() : runFloor()) || !(pathFirst ? runFloor() : runPath())) {
      result.ok = false;
      return result;
    }
  }
  result.path = {Median(pathCpu), Median(pathWall), Median(pathFaults)};
  result.floor = {Median(floorCpu), Median(floorWall), Median(floorFaults)};
  result.ratio = result.floor.cpu > 0 ? result.path.cpu / result.floor.cpu : 0;
  result.wallRatio = result.floor.wall > 0 ? result.path.wall / result.floor.wall : 0;
  return result;
}

// Puts the figures into the benchmark's counters (milliseconds, faults, ratios, the goal) and its
// label
// ("1.12x floor, goal <= 1.15x: met").
// With byWall, the wall ratio is the one held against the goal: for a path whose time is mostly
// spent waiting on the disk, as a person waits for it.
inline void ReportFloorRatio(benchmark::State& state, const FloorRatio& r, double goal,
                             bool byWall = false) {
  state.counters["path_ms"] = r.path.cpu * 1000;
  state.counters["floor_ms"] = r.floor.cpu * 1000;
  state.counters["path_wall_ms"] = r.path.wall * 1000;
  state.counters["floor_wall_ms"] = r.floor.wall * 1000;
  state.counters["path_faults"] = r.path.faults;
  state.counters["floor_faults"] = r.floor.faults;
  state.counters["ratio"] = r.ratio;
  state.counters["wall_ratio"] = r.wallRatio;
  state.counters["goal"] = goal;
  const double held = byWall ? r.wallRatio : r.ratio;
  char label[96];
  std::snprintf(label, sizeof label, "%.2fx floor%s, goal <= %.2fx: %s", held,
                byWall ? " (wall)" : "", goal, held <= goal ? "met" : "NOT met");
  state.SetLabel(label);
}

}  // namespace qorn::bench
