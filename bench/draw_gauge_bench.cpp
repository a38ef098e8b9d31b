// The draw of a 1,024-entrant knock-out as the program runs it: CGara::CreateTournament, then the
// format's step forward through CDrawGaugeRules on a worker thread whose progress reports go
// through the progress dialog's hand-over (CWorkerProtocol) to a user-interface loop that
// acknowledges each one. Reported: the draw time with its number of progress reports, and the
// time from a cancel request (the dialog's button) to the worker's stop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_runs.h"
#include "engines/engines_registry.h"
#include "formats/formats_registry.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "foundation/thread.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "setup/ui/draw_gauge_rules.h"
#include "ui/worker_protocol.h"

namespace draw_gauge_bench {

using qorn::CGara;
using qorn::CMember;
using Clock = std::chrono::steady_clock;

constexpr int kEntrants = 1024;

// 1,024 players of 40 clubs in 20 regions with distinct points, held for the whole run.
const std::vector<CMember*>& Players() {
  static const qorn::CMemberRefList players = [] {
    qorn::CMemberRefList list;
    for (int i = 0; i < kEntrants; ++i) {
      auto* m = new CMember(1);
      m->SetName(qorn::StringFormat("Giocatore%04d", i), "Nome");
      m->SetUniqueId(1000 + i);
      m->SetClubId(1 + i % 40);
      m->SetClubRegion(1 + i % 20);
      m->SetClubProvince(1 + i % 60);
      m->SetNationalPoints(30000 - 7 * i);
      list.Add(qorn::CMemberRef::Adopt(m));
    }
    return list;
  }();
  return players.Members();
}

void Wire() {
  static const bool wired = [] {
    qorn::RegisterEngineServices();
    qorn::RegisterFormatServices();
    qorn::CPRNG::GetInstance()->Seed(nullptr, 20);
    return true;
  }();
  (void)wired;
}

// One draw on a worker thread with the dialog's side played by the calling thread.
struct GaugeRun {
  int reports = 0;
  int result = 0;
  double cancelMs = -1.0;  // from the cancel request to the worker's end message
};

// cancelAfter: the number of progress reports after which the button is pressed (-1 never).
GaugeRun RunDraw(CGara& gara, int cancelAfter) {
  GaugeRun run;
  qorn::CBaton baton;
  qorn::CWorkerProtocol protocol(&baton, false);
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<int> queue;
  protocol.SetPoster([&](int code) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(code);
    }
    posted.notify_one();
  });
  qorn::CDrawGaugeRules rules(gara.GetTournament());
  std::thread worker([&] {
    rules.RunStep([&](int percent, const char* title) {
      return protocol.ReportProgress(percent, nullptr, title);
    });
    protocol.PostEnd(rules.GetResult() >= 0 ? qorn::kWorkerMsgDone : qorn::kWorkerMsgFailed);
  });
  Clock::time_point cancelled;
  for (;;) {
    int code = 0;
    {
      std::unique_lock<std::mutex> lock(mutex);
      posted.wait(lock, [&] { return !queue.empty(); });
      code = queue.front();
      queue.pop_front();
    }
    protocol.OnMessage(code);
    if (code != qorn::kWorkerMsgProgress) {
      if (cancelAfter > 0 && run.reports >= cancelAfter) {
        run.cancelMs = std::chrono::duration<double, std::milli>(Clock::now() - cancelled).count();
      }
      break;
    }
    ++run.reports;
    if (run.reports == cancelAfter) {
      cancelled = Clock::now();
      protocol.OnButton();
    }
    protocol.Acknowledge();
  }
  worker.join();
  run.result = rules.GetResult();
  return run;
}

CGara& Competition() {
  static CGara gara(qorn::CGaraTypeTable::Instance()->FindBySigla("SMN"));
  static const bool filled = [] {
    gara.SetId(7);
    gara.SetFormula(qorn::kFormulaKnockOut, 0, 32);  // straight knock-out, 32 seeds
    for (CMember* m : Players()) gara.AddEntry(m, 5.0);
    return true;
  }();
  (void)filled;
  return gara;
}

void BM_KnockoutDrawOnTheWorker(benchmark::State& state) {
  Wire();
  CGara& gara = Competition();
  int reports = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (gara.CreateTournament() < 1) {
      state.SkipWithError(gara.GetMessage());
      break;
    }
    state.ResumeTiming();
    const GaugeRun run = RunDraw(gara, -1);
    if (run.result < 0) {
      state.SkipWithError(gara.GetTournament()->GetErrorText());
      break;
    }
    reports = run.reports;
    state.PauseTiming();
    gara.DeleteTournament();
    state.ResumeTiming();
  }
  state.counters["reports"] = reports;
}
BENCHMARK(BM_KnockoutDrawOnTheWorker)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(3));

// The button pressed after the given number of reports; the time until the worker has stopped
// (target: below 100 ms).
void BM_KnockoutDrawCancel(benchmark::State& state) {
  Wire();
  CGara& gara = Competition();
  const int after = static_cast<int>(state.range(0));
  double worst = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    if (gara.CreateTournament() < 1) {
      state.SkipWithError(gara.GetMessage());
      break;
    }
    state.ResumeTiming();
    const GaugeRun run = RunDraw(gara, after);
    if (run.cancelMs < 0.0) {
      state.SkipWithError("the draw ended before the cancel request");
      break;
    }
    if (run.result >= 0) {
      state.SkipWithError("a cancelled draw reported success");
      break;
    }
    state.SetIterationTime(run.cancelMs / 1000.0);
    if (run.cancelMs > worst) worst = run.cancelMs;
    state.PauseTiming();
    gara.DeleteTournament();
    state.ResumeTiming();
  }
  state.counters["worst_cancel_ms"] = worst;
}
BENCHMARK(BM_KnockoutDrawCancel)
    ->ArgName("after_reports")
    ->Arg(1)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(5));

}  // namespace draw_gauge_bench
