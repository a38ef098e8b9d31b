// Draw creation of a 1,024-entrant competition of each formula the format factory has: the time
// from CGara::CreateTournament to a playable draw (the phase object's first stage built, as the
// draw command does). Formulas whose format is not provided yet are reported as skipped.
//
// And a straight knock-out of 16, 64, 256 and 1,024 entrants made, drawn with club separation,
// played to the end and placed, side by side with a peer library that makes and plays the same
// bracket without separation (bench/brackets_peer.sh, run with node): the ratio of the two
// processor times at each size (the machine may be shared: time spent waiting for a processor
// counts for neither), and the same-club first-round meetings our draws leave.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/side_by_side.h"
#include "document/full_simulation.h"
#include "engines/engines_registry.h"
#include "engines/tree_table.h"
#include "formats/formats_registry.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

extern char** environ;

namespace gara_draw_bench {

using qorn::CGara;
using qorn::CMember;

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

// formula, Top kind, pre-qualified or seed count, group size.
void BM_CreateDraw(benchmark::State& state) {
  Wire();
  const int formula = static_cast<int>(state.range(0));
  const int topKind = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  const int groupSize = static_cast<int>(state.range(3));
  if (qorn::CTournamentFactory::GetInstance()->GetFormatName(formula).empty()) {
    state.SkipWithError("the factory has no such format yet");
    for (auto _ : state) {
    }
    return;
  }
  CGara gara(qorn::CGaraTypeTable::Instance()->FindBySigla("SMN"));
  gara.SetId(5);
  gara.SetFormula(formula, topKind, count);
  gara.SetGroupSize(groupSize);
  for (CMember* m : Players()) gara.AddEntry(m, 5.0);
  for (auto _ : state) {
    if (gara.CreateTournament() < 1) {
      state.SkipWithError(gara.GetMessage());
      break;
    }
    // Short placement searches are the engines' own choice for an interactive draw; the
    // benchmark measures the full search.
    if (gara.GetTournament()->StepForward() < 1) {
      state.SkipWithError(gara.GetTournament()->GetErrorText());
      break;
    }
    state.PauseTiming();
    gara.DeleteTournament();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_CreateDraw)
    ->ArgNames({"formula", "top", "count", "group"})
    ->Args({2, 0, 32, 4})   // straight knock-out, 32 seeds
    ->Args({0, 0, 0, 4})    // groups of 4 followed by a knock-out
    ->Args({3, 4, 0, 4})    // Top 4
    ->Args({3, 8, 0, 4})    // Top 8
    ->Args({3, 12, 0, 4})   // Top 12
    ->Args({3, 171, 0, 4})  // Top AB
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(5));

// A single group holds at most 12 entrants: its largest draw.
void BM_CreateSingleGroupDraw(benchmark::State& state) {
  Wire();
  CGara gara(qorn::CGaraTypeTable::Instance()->FindBySigla("SMN"));
  gara.SetFormula(qorn::kFormulaSingleGroup, 0, 0);
  for (int i = 0; i < 12; ++i) gara.AddEntry(Players()[static_cast<size_t>(i)], 5.0);
  for (auto _ : state) {
    if (gara.CreateTournament() < 1 || gara.GetTournament()->StepForward() < 1) {
      state.SkipWithError(gara.GetMessage());
      break;
    }
    state.PauseTiming();
    gara.DeleteTournament();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateSingleGroupDraw)->Unit(benchmark::kMicrosecond);

// ---- Straight knock-out beside the peer ----

// n players in seed order (distinct points); clubs of about six players each, spread over the
// seeds, so that separating them is real work at every size.
std::vector<CMember*> KnockOutField(int n) {
  std::vector<CMember*> list;
  const int clubs = std::max(4, n / 6);
  for (int i = 0; i < n; ++i) {
    auto* m = new CMember(1);
    m->SetName(qorn::StringFormat("Atleta%04d", i), "Nome");
    m->SetUniqueId(5000 + i);
    m->SetClubId(1 + (i * 7) % clubs);
    m->SetClubRegion(1 + i % 20);
    m->SetNationalPoints(40000 - 9 * i);
    list.push_back(m);
  }
  return list;
}

// Makes, draws, plays and places the knock-out; the same-club first-round meetings of the draw,
// or -1 when a step fails.
int PlayKnockOut(const std::vector<CMember*>& field) {
  const int n = static_cast<int>(field.size());
  CGara gara(qorn::CGaraTypeTable::Instance()->FindBySigla("SMN"));
  gara.SetId(7);
  gara.SetFormula(2, 0, std::max(2, n / 32));
  for (CMember* m : field) gara.AddEntry(m, 5.0);
  if (gara.CreateTournament() < 1 || gara.GetTournament()->StepForward() < 1) return -1;
  int meetings = 0;
  if (qorn::CTreeTable* sheet = gara.GetTournament()->GetSheet(0); sheet != nullptr) {
    int first = -1;
    for (int r = 0; r < sheet->GetRoundCount(); ++r) {
      if (first < 0 || sheet->GetRoundSize(r) > sheet->GetRoundSize(first)) first = r;
    }
    for (int i = 0; first >= 0 && i < sheet->GetRoundSize(first); ++i) {
      const qorn::CTMatch* m = sheet->GetMatch(first, i);
      const CMember* a = m != nullptr ? m->GetParticipant(0) : nullptr;
      const CMember* b = m != nullptr ? m->GetParticipant(1) : nullptr;
      if (a != nullptr && b != nullptr && !a->IsPlaceholder() && !b->IsPlaceholder() &&
          a->GetClubId() == b->GetClubId()) {
        ++meetings;
      }
    }
  }
  if (qorn::SimulateGaraToEnd(gara) != 1) return -1;
  qorn::CPlacementList placings;
  if (gara.GetTournament()->GetFinalPlacings(placings) < 1 ||
      static_cast<int>(placings.size()) != n) {
    return -1;
  }
  return meetings;
}

// The peer's median time for n entrants (after its own warm-up), from one run of its script;
// negative when the peer cannot run (no node or npm, no registry).
double PeerSeconds(int n) {
  const std::string script = std::string(QORN_BENCH_SOURCE_DIR) + "/brackets_peer.sh";
  const std::string size = std::to_string(n);
  std::vector<char*> argv = {const_cast<char*>("bash"),       const_cast<char*>(script.c_str()),
                             const_cast<char*>(size.c_str()), const_cast<char*>("2"),
                             const_cast<char*>("3"),          nullptr};
  int out[2];
  if (pipe(out) != 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; spawned == 0 && (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1.0;
  }
  return std::atof(text.c_str());
}

// Five rounds; in each, every size is taken by us (median of three runs) and then by the peer.
void BM_StraightKnockOutBesidePeer(benchmark::State& state) {
  Wire();
  const std::vector<int> sizes = {16, 64, 256, 1024};
  std::vector<std::vector<CMember*>> fields;
  for (int n : sizes) fields.push_back(KnockOutField(n));
  std::vector<std::vector<double>> ours(sizes.size());
  std::vector<std::vector<double>> peer(sizes.size());
  int meetings = 0;
  // Run once (CI), the peer is left out: it is installed from the network. Ours is played once
  // at each size, and the benchmark then says it was skipped.
  const bool once = qorn::bench::RunOnce();
  bool peerRuns = !once;
  for (auto _ : state) {
    if (!once) {
      for (const auto& field : fields) PlayKnockOut(field);  // warm-up
    }
    for (int round = 0; round < qorn::bench::Runs(qorn::bench::kSideBySideRounds); ++round) {
      for (size_t k = 0; k < sizes.size(); ++k) {
        std::vector<double> runs;
        for (int r = 0; r < qorn::bench::Runs(3); ++r) {
          int found = 0;
          runs.push_back(qorn::bench::CpuSecondsOf([&] { found = PlayKnockOut(fields[k]); }));
          if (found < 0) {
            state.SkipWithError("a step of the knock-out failed");
            return;
          }
          meetings = std::max(meetings, found);
        }
        ours[k].push_back(qorn::bench::MedianOf(runs));
        if (peerRuns) {
          const double p = PeerSeconds(sizes[k]);
          peerRuns = p > 0.0;
          peer[k].push_back(p);
        }
      }
    }
  }
  for (auto& field : fields) {
    for (CMember* m : field) qorn::CMemberRef::Adopt(m).Reset();
  }
  state.counters["r1_same_club_worst"] = meetings;
  qorn::bench::PrintBesideGoal("straight knock-out, same-club first-round meetings", "worst draw",
                               meetings, "0", meetings == 0);
  double worst = 0.0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const std::string n = std::to_string(sizes[k]);
    state.counters["ours_ms_" + n] = qorn::bench::MedianOf(ours[k]) * 1e3;
    if (!peerRuns) continue;
    state.counters["peer_ms_" + n] = qorn::bench::MedianOf(peer[k]) * 1e3;
    const double ratio = qorn::bench::MedianOf(ours[k]) / qorn::bench::MedianOf(peer[k]);
    state.counters["x_peer_" + n] = ratio;
    worst = std::max(worst, ratio);
    const std::string path = "straight knock-out of " + n + " entrants";
    qorn::bench::PrintBesideGoal(path.c_str(), "time x the peer", ratio, "<= x0.5", ratio <= 0.5);
  }
  if (once) {
    state.SkipWithError(
        "skipped: the peer is installed from the network; our knock-outs were played once");
  } else if (!peerRuns) {
    std::printf(
        "straight knock-out: the peer did not run (bench/brackets_peer.sh needs node and "
        "npm); no ratio\n");
  }
}
BENCHMARK(BM_StraightKnockOutBesidePeer)
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

}  // namespace gara_draw_bench
