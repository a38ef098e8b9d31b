// The client's CPU for one competition update session of about 1,000 group matches against the
// tests' fake hub on loopback: the request block, the merge of a decided result for every match
// (each propagated into its group's standings), the upload block and "PUBLISH". The hub runs in its
// own process, so the process CPU time measured here is the client's alone (network waits
// excluded).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "bench/bench_document.h"
#include "bench/bench_runs.h"
#include "database/database.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "engines/phase_records.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "hub/co_sync.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "network/hub_protocol.h"
#include "network/update_agent.h"
#include "support/fake_hub.h"
#include "tools/sample_db/sample_data.h"

namespace hub_sync_bench {

using namespace qorn;

constexpr int kPlayers = 400;
constexpr int kEntrants = 288;  // 36 groups of 8: 1,008 matches
constexpr const char* kLabel = "BENCH";

// Everything a session needs: a drawn meeting, a running hub with its answers prepared, and a
// configuration file pointing to it. A constructor step that fails writes its reason in error and
// skips the rest, so error must be empty before the other members are used.
struct HubSyncBenchMeeting {
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  CGara* gara = nullptr;
  // Pointers to the matches inside the tournament, in the same order as the copies in saved. They
  // hold only while the draw is not made again.
  std::vector<CTMatch*> matches;
  std::vector<CTMatch> saved;
  test::CFakeHub hub;
  std::string error;

  HubSyncBenchMeeting() {
    if (!bench::MakeBenchDocument("qorn_hub_sync_bench", kPlayers, folder, doc, error)) return;
    doc->Meeting().SetName("Prova sincronizzazione");
    doc->Meeting().SetLiveScoreLabel(kLabel);
    doc->Meeting().SetLiveScorePassword("pw");
    auto made = std::make_unique<CGara>(CGaraTypeTable::Instance()->FindBySigla("SMN"));
    made->SetSigla("RR");
    made->SetName("Gironi");
    made->SetFormula(kFormulaCombined, 0, 0);
    made->SetGroupSize(8);
    // The entrants are members of the document's database, so there is nothing to release here;
    // kEntrants must not exceed kPlayers.
    for (int e = 0; e < kEntrants; ++e) made->AddEntry(doc->GetDatabase()->MemberAt(e), -1.0);
    gara = made.get();
    doc->Meeting().Gare().Add(std::move(made));
    doc->Meeting().Gare().SetCurrent(0);
    if (gara->CreateTournament() < 1 || gara->GetTournament()->StepForward() < 0) {
      error = std::string("cannot draw: ") + gara->GetMessage();
      return;
    }
    gara->GetTournament()->UpdateMatchStatus();
    CPhaseMatchSet set;
    gara->GetTournament()->CollectPhaseMatches(&set);
    matches = set.matches;
    // The hub's script is JSON that maps each match to its encoded result; the key of match 12 is
    // "BENCH/RR/12/0".
    std::string script = R"({"matches": {)";
    for (size_t i = 0; i < matches.size(); ++i) {
      saved.push_back(*matches[i]);
      // The result is applied to a copy, so the meeting's own match stays undecided and the
      // session has something to merge.
      CTMatch decided(*matches[i]);
      // The first side wins either way: 3-0 in the even matches, and 3-2 in the odd ones, where it
      // loses the first and third sets.
      decided.ApplySetScoresText(i % 2 == 0 ? "11-5, 11-7, 11-9" : "5-11, 11-7, 9-11, 11-8, 11-6",
                                 true);
      if (i > 0) script += ", ";
      script += StringFormat("\"%s/RR/%d/0\": \"%s\"", kLabel, matches[i]->GetNumber(),
                             decided.EncodeSyncText(false).c_str());
    }
    script += "}}";
    if (!hub.Start(folder, script)) {
      error = "cannot start the fake hub: " + hub.Error();
      return;
    }
    // Written after the hub has started, because the port is asked of the running hub. The session
    // reads this file through SetConfigPath.
    CUpdateAgent agent;
    agent.Settings().hubAddress = "127.0.0.1";
    agent.Settings().hubPort = hub.Port();
    agent.Settings().sharedSecret = test::CFakeHub::kDefaultSecret;
    agent.WriteConfig(folder + "/updates.cfg");
  }
  // Every match back to its state before the session.
  void Restore() {
    // Assigns into the existing objects, so the collected pointers stay valid.
    for (size_t i = 0; i < matches.size(); ++i) *matches[i] = saved[i];
  }
  ~HubSyncBenchMeeting() {
    // The hub was started on this folder, so it is stopped before the folder is removed. The error
    // code keeps a failed removal from throwing in a destructor.
    hub.Stop();
    doc.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

void BM_UpdateSession(benchmark::State& state) {
  // Built at the first call and kept until the program ends, so repeated runs share one draw and
  // one hub.
  static HubSyncBenchMeeting meeting;
  if (!meeting.error.empty()) {
    state.SkipWithError(meeting.error.c_str());
    return;
  }
  int updated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, each session after the first would find the results already merged. It is done
    // with the clock stopped, as is the setting up of the session object.
    meeting.Restore();
    CCoSync sync(meeting.doc.get());
    sync.SetOperation(kCoSyncGara);
    sync.SetConfigPath(meeting.folder + "/updates.cfg");
    state.ResumeTiming();
    if (sync.Run() != 1) {
      state.SkipWithError(("session failed: " + sync.GetErrorText()).c_str());
      return;
    }
    // Holds the count of the last session only, not a sum.
    updated = sync.GetUpdatedCount();
  }
  state.counters["matches"] = static_cast<double>(meeting.matches.size());
  state.counters["updated"] = updated;
}
// Process time takes in all the client's threads, not just the one running the loop.
BENCHMARK(BM_UpdateSession)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(5));

}  // namespace hub_sync_bench
