// Logistics: scheduling a phase of 512 group matches on 16 tables and a meeting of 2,000 on 24
// tables in both modes (plan and write-back), how the grouped plan grows from 1,000 to 8,000
// matches, the interval tree over 2,000 intervals (building it,
// cutting its segments and answering point queries), the tables and times chart of 600 matches on
// 32 tables, and the chart of a meeting day of 2,000 matches on 24 tables drawn, and redrawn
// after one match is shifted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/side_by_side.h"
#include "foundation/dates.h"
#include "logistics/chart_canvas.h"
#include "logistics/game_scheduler.h"
#include "logistics/interval_tree.h"
#include "logistics/table_cover.h"
#include "logistics/table_timeline.h"
#include "logistics/time_bands.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace logistics_bench {

using qorn::CFasciaTurno;
using qorn::CGameScheduler;
using qorn::CIntervalTree;
using qorn::CMember;
using qorn::CTMatch;

constexpr int kIntervals = 2000;

// Groups of four players, each with its six round-robin matches, cut at the match count.
class Phase {
 public:
  Phase(int matchCount, int tables, int days) : tables_(tables) {
    const int pairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};
    for (int g = 0; static_cast<int>(matches_.size()) < matchCount; ++g) {
      for (int p = 0; p < 4; ++p) {
        auto* m = new CMember(1);
        m->SetName("Giocatore" + std::to_string(4 * g + p), "");
        players_.push_back(m);
      }
      for (int i = 0; i < 6 && static_cast<int>(matches_.size()) < matchCount; ++i) {
        matches_.emplace_back(static_cast<int32_t>(matches_.size() + 1));
        matches_.back().SetParticipant(0, players_[static_cast<size_t>(4 * g + pairs[i][0])]);
        matches_.back().SetParticipant(1, players_[static_cast<size_t>(4 * g + pairs[i][1])]);
        keys_.push_back(g);
      }
    }
    const int day = qorn::DateToJulianDay(5, 2, 2027);
    // Simple mode plays each group in turns of its own: about 260 turns for 512 matches.
    for (int d = 0; d < days; ++d) bands_.AddBand({day + d, 8 * 3600, 23 * 3600});
    bands_.SetMatchLength(20);
  }
  ~Phase() {
    matches_.clear();
    for (CMember* m : players_) qorn::CMemberRef::Adopt(m).Reset();
  }

  // Plans the phase and writes the plan into the matches: false when the bands do not hold it.
  bool Plan(int mode) {
    std::vector<int> tables;
    for (int t = 1; t <= tables_; ++t) tables.push_back(t);
    CGameScheduler scheduler;
    scheduler.SetMode(mode);
    scheduler.SetTimeBands(&bands_);
    scheduler.SetTables(tables);
    for (size_t i = 0; i < matches_.size(); ++i) scheduler.AddMatch(keys_[i], &matches_[i]);
    if (scheduler.Run(false) != 1 || scheduler.Apply() != 1) return false;
    benchmark::DoNotOptimize(matches_.back().GetStartSecond());
    return true;
  }

  void Schedule(benchmark::State& state, int mode) {
    for (auto _ : state) {
      if (!Plan(mode)) {
        state.SkipWithError("the bands do not hold the phase");
        break;
      }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(matches_.size()));
  }

  int MatchCount() const { return static_cast<int>(matches_.size()); }

  // The floor of a plan: the four fields a plan writes (table, day, start, length) written into
  // the same matches in the same order, group after group, without planning anything.
  void WriteFieldsOnly(int day) {
    int start = 8 * 3600;
    for (size_t i = 0; i < matches_.size(); ++i) {
      CTMatch& match = matches_[i];
      match.SetTable(static_cast<int>(i % static_cast<size_t>(tables_)) + 1);
      match.SetDay(day);
      match.SetStartSecond(start);
      match.SetDuration(1200);
      start += 20;
    }
    benchmark::DoNotOptimize(matches_.back().GetStartSecond());
  }

 private:
  int tables_;
  std::vector<CMember*> players_;
  std::deque<CTMatch> matches_;
  std::vector<int> keys_;
  CFasciaTurno bands_;
};

void BM_SchedulePhaseSimple(benchmark::State& state) {
  Phase phase(512, 16, 7);
  phase.Schedule(state, CGameScheduler::kModeSimple);
}
BENCHMARK(BM_SchedulePhaseSimple)->Unit(benchmark::kMicrosecond);

void BM_SchedulePhaseGrouped(benchmark::State& state) {
  Phase phase(512, 16, 7);
  phase.Schedule(state, CGameScheduler::kModeGrouped);
}
BENCHMARK(BM_SchedulePhaseGrouped)->Unit(benchmark::kMicrosecond);

// A whole meeting's worth of matches (about 2,000) on 24 tables; the target is under 100 ms.
void BM_ScheduleMeetingDay(benchmark::State& state) {
  Phase phase(2000, 24, 30);
  phase.Schedule(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ScheduleMeetingDay)
    ->Arg(CGameScheduler::kModeSimple)
    ->Arg(CGameScheduler::kModeGrouped)
    ->Unit(benchmark::kMillisecond);

// How the grouped plan grows with the matches: 1,000 to 8,000 matches on 24 tables, the sizes
// taken in turn over fifteen rounds, each size planning 64,000 matches in a round (the small
// phases more often), so that every size repeats its plan and none is timed only cold. The figure
// is the worst ratio of the median processor times of a plan at one size and at half that size:
// a plan linear in the matches doubles; the goal allows x2.3. Beside it, the plan's floor: the
// same fields written into the same matches without a plan. The largest phase's matches fill
// 2.6 MB, past the processor's middle cache, so on most machines the writing alone grows faster
// than the matches; the floor's growth, and that of the scheduler's own time (a plan's time less
// its floor), are printed with the figure.
void BM_ScheduleGroupedGrowth(benchmark::State& state) {
  const std::vector<int> sizes = {1000, 2000, 4000, 8000};
  constexpr int kMatchesPerRound = 64000;
  constexpr int kRounds = 15;
  std::vector<std::unique_ptr<Phase>> phases;
  for (int n : sizes) phases.push_back(std::make_unique<Phase>(n, 24, 30));
  const int day = qorn::DateToJulianDay(5, 2, 2027);
  std::vector<std::vector<double>> times(sizes.size());
  std::vector<std::vector<double>> floors(sizes.size());
  std::vector<std::vector<double>> own(sizes.size());
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < qorn::bench::Runs(kRounds); ++round) {
      for (size_t k = 0; k < sizes.size(); ++k) {
        const int repeats = kMatchesPerRound / sizes[k];
        const double plan = qorn::bench::CpuSecondsOf([&] {
                              for (int r = 0; r < repeats; ++r)
                                ok = phases[k]->Plan(CGameScheduler::kModeGrouped) && ok;
                            }) /
                            repeats;
        const double floor = qorn::bench::CpuSecondsOf([&] {
                               for (int r = 0; r < repeats; ++r) phases[k]->WriteFieldsOnly(day);
                             }) /
                             repeats;
        times[k].push_back(plan);
        floors[k].push_back(floor);
        own[k].push_back(plan - floor);
      }
    }
  }
  if (!ok) state.SkipWithError("the bands do not hold the phase");
  // The worst growth per doubling of the medians of one series.
  auto worstGrowth = [&](const std::vector<std::vector<double>>& series, const char* name) {
    double worst = 0.0;
    for (size_t k = 1; k < sizes.size(); ++k) {
      const double ratio = qorn::bench::MedianOf(series[k]) / qorn::bench::MedianOf(series[k - 1]);
      state.counters[std::string(name) + "_x_to_" + std::to_string(sizes[k])] = ratio;
      worst = std::max(worst, ratio);
    }
    return worst;
  };
  for (size_t k = 0; k < sizes.size(); ++k) {
    state.counters["ms_" + std::to_string(sizes[k])] = qorn::bench::MedianOf(times[k]) * 1e3;
    state.counters["floor_ms_" + std::to_string(sizes[k])] = qorn::bench::MedianOf(floors[k]) * 1e3;
  }
  const double worst = worstGrowth(times, "whole");
  const double floorGrowth = worstGrowth(floors, "floor");
  const double ownGrowth = worstGrowth(own, "own");
  state.counters["worst_per_doubling"] = worst;
  std::printf(
      "grouped scheduler: its floor (the fields written) x%.2f per doubling, the "
      "scheduler's own time x%.2f\n",
      floorGrowth, ownGrowth);
  qorn::bench::PrintBesideGoal("grouped scheduler, 1,000 to 8,000 matches", "time per doubling x",
                               worst, "<= x2.3", worst <= 2.3);
}
BENCHMARK(BM_ScheduleGroupedGrowth)
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

// Matches of a long day: 2,000 intervals of 10 to 60 minutes.
std::vector<std::pair<int, int>> Intervals() {
  std::mt19937 random(11);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < kIntervals; ++i) {
    const int start = static_cast<int>(random() % 80000);
    out.emplace_back(start, start + 600 + static_cast<int>(random() % 3000));
  }
  return out;
}

void BM_IntervalTreeBuildAndSegments(benchmark::State& state) {
  const auto intervals = Intervals();
  for (auto _ : state) {
    CIntervalTree tree;
    tree.Reset(0, 86400);
    for (int i = 0; i < kIntervals; ++i)
      tree.Insert(intervals[static_cast<size_t>(i)].first, intervals[static_cast<size_t>(i)].second,
                  i);
    std::vector<CIntervalTree::CSegment> segments;
    tree.GetSegments(segments);
    benchmark::DoNotOptimize(segments.data());
  }
  state.SetItemsProcessed(state.iterations() * kIntervals);
}
BENCHMARK(BM_IntervalTreeBuildAndSegments)->Unit(benchmark::kMicrosecond);

void BM_IntervalTreeQueries(benchmark::State& state) {
  const auto intervals = Intervals();
  CIntervalTree tree;
  tree.Reset(0, 86400);
  for (int i = 0; i < kIntervals; ++i)
    tree.Insert(intervals[static_cast<size_t>(i)].first, intervals[static_cast<size_t>(i)].second,
                i);
  std::vector<CIntervalTree::CInterval> found;
  for (auto _ : state) {
    for (int point = 0; point < 86400; point += 43) {  // about 2,000 queries
      found.clear();
      tree.Query(point, found);
      benchmark::DoNotOptimize(found.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * (86400 / 43 + 1));
}
BENCHMARK(BM_IntervalTreeQueries)->Unit(benchmark::kMicrosecond);

// The chart of one day: 600 matches of 20 to 40 minutes on 32 tables from 08:00, some of them
// overlapping, drawn whole (every table visible) over the window 08:00-24:00.
void BM_TablesTimesChartLayout(benchmark::State& state) {
  constexpr int kChartTables = 32;
  constexpr int kChartMatches = 600;
  const int day = qorn::DateToJulianDay(5, 2, 2027);
  std::mt19937 random(5);
  std::deque<CTMatch> matches;
  qorn::CTableTimeLine timeline;
  std::vector<int> next(kChartTables, 8 * 3600);
  for (int i = 0; i < kChartMatches; ++i) {
    matches.emplace_back(i + 1);
    CTMatch& m = matches.back();
    const int table = i % kChartTables;
    const int duration = 1200 + static_cast<int>(random() % 1201);
    // One match in ten starts five minutes early, over the one before it.
    const int start = next[static_cast<size_t>(table)] - (random() % 10 == 0 ? 300 : 0);
    next[static_cast<size_t>(table)] = start + duration;
    m.SetTable(table + 1);
    m.SetDay(day);
    m.SetStartSecond(start);
    m.SetDuration(duration);
    timeline.AddMatch(&m, 0, i);
  }
  timeline.IndexTables();
  qorn::CTableCoverRules chart(&timeline, nullptr);
  chart.SetStartItem(16);
  chart.SetEndItem(47);
  qorn::CRecordingChartCanvas canvas;
  for (auto _ : state) {
    canvas.Clear();
    chart.Draw(1000, 700, canvas);
    benchmark::DoNotOptimize(canvas.Ops().data());
  }
  if (chart.GetVisibleRows() < kChartTables) state.SkipWithError("not every table is drawn");
  state.SetItemsProcessed(state.iterations() * kChartMatches);
}
BENCHMARK(BM_TablesTimesChartLayout)->Unit(benchmark::kMicrosecond);

// A meeting day: 2,000 matches of 9 to 13 minutes on 24 tables from 08:00 to about 23:30, one of
// them (the first of table 12) filed under a competition of its own so that the shift panel's
// filter picks it alone; the chart shows 08:00-24:00 with every table.
class MeetingDayChart {
 public:
  static constexpr int kTables = 24;
  static constexpr int kMatches = 2000;

  MeetingDayChart() {
    const int day = qorn::DateToJulianDay(3, 14, 2027);
    std::mt19937 random(7);
    std::vector<int> next(kTables, 8 * 3600);
    for (int i = 0; i < kMatches; ++i) {
      matches_.emplace_back(i + 1);
      CTMatch& m = matches_.back();
      const int table = i % kTables;
      const int duration = 540 + static_cast<int>(random() % 241);
      m.SetTable(table + 1);
      m.SetDay(day);
      m.SetStartSecond(next[static_cast<size_t>(table)]);
      m.SetDuration(duration);
      next[static_cast<size_t>(table)] += duration;
    }
    // The walk's competition is the one last entered: the chosen match first, then the rest.
    timeline_.WalkGara(&chosen_);
    timeline_.AddMatch(&matches_[kTables / 2 - 1], 0, 0);
    timeline_.WalkGara(&rest_);
    for (int i = 0; i < kMatches; ++i) {
      if (i != kTables / 2 - 1) timeline_.AddMatch(&matches_[static_cast<size_t>(i)], 0, i);
    }
    timeline_.IndexTables();
    // The chart reads the timeline's days when it is made.
    chart_ = std::make_unique<qorn::CTableCoverRules>(&timeline_, nullptr);
    chart_->SetStartItem(16);
    chart_->SetEndItem(47);
    qorn::CTableCoverRules::CFilter filter;
    filter.gara = &chosen_;
    chart_->SetFilter(filter);
  }

  qorn::CTableCoverRules& Chart() { return *chart_; }
  const CTMatch& Chosen() const { return matches_[kTables / 2 - 1]; }
  bool Draw(qorn::CRecordingChartCanvas& canvas) {
    canvas.Clear();
    chart_->Draw(1000, 700, canvas);
    return chart_->GetVisibleRows() >= kTables;
  }

 private:
  std::deque<CTMatch> matches_;
  qorn::CGara chosen_;
  qorn::CGara rest_;
  qorn::CTableTimeLine timeline_;
  std::unique_ptr<qorn::CTableCoverRules> chart_;
};

// The whole day laid out and drawn; the target is under 16 ms.
void BM_MeetingDayChartDraw(benchmark::State& state) {
  MeetingDayChart day;
  qorn::CRecordingChartCanvas canvas;
  for (auto _ : state) {
    if (!day.Draw(canvas)) {
      state.SkipWithError("not every table is drawn");
      break;
    }
    benchmark::DoNotOptimize(canvas.Ops().data());
  }
  state.SetItemsProcessed(state.iterations() * MeetingDayChart::kMatches);
}
BENCHMARK(BM_MeetingDayChartDraw)->Unit(benchmark::kMillisecond);

// One match shifted from the panel and the day drawn again: 0 five minutes later and back, 1 to
// the next table and back (which files the timeline again); the target is under 16 ms.
void BM_MeetingDayChartShiftAndRedraw(benchmark::State& state) {
  MeetingDayChart day;
  qorn::CRecordingChartCanvas canvas;
  qorn::CTableCoverRules& chart = day.Chart();
  const bool tables = state.range(0) == 1;
  bool forward = true;
  for (auto _ : state) {
    int done = 0;
    if (tables) {
      done = forward ? chart.MoveToNextTable() : chart.MoveToPreviousTable();
    } else {
      done = forward ? chart.ShiftLater(300) : chart.ShiftEarlier(300);
    }
    forward = !forward;
    if (done != 1 || chart.GetFilteredEntries().size() != 1 || !day.Draw(canvas)) {
      state.SkipWithError("the shift did not move the one match");
      break;
    }
    benchmark::DoNotOptimize(canvas.Ops().data());
  }
  benchmark::DoNotOptimize(day.Chosen().GetStartSecond());
}
BENCHMARK(BM_MeetingDayChartShiftAndRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace logistics_bench
