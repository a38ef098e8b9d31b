// "Intera manifestazione (HTML)" of a small meeting (four competitions of 32 entrants: two groups
// followed by a knock-out, played out, and two knock-outs drawn), from the chosen name to the
// browser question, beside its floor: the same files, with the same bytes, each saved atomically
// and written whole in another folder, which is synced once when all are saved, as the site does
// (bench/site_files.h), in alternating rounds.
//
// Goal: at most 1.2 times the floor by the wall clock (BM_MeetingHtmlOverWritingFloor): the
// person waits for the disk as much as for the processor, and the floor is mostly the disk's
// time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_document.h"
#include "bench/floor_ratio.h"
#include "bench/site_files.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"
#include "publish/ui/publish_commands.h"

namespace meeting_html_bench {

using namespace qorn;

constexpr int kPlayers = 3000;
constexpr int kCompetitions = 4;
constexpr int kEntrants = 32;
// The disk's time for the same writes varies by half from one moment to the next, in bursts of
// several rounds: many short rounds, alternating, give medians that hold from run to run.
constexpr int kRounds = 61;

struct SmallMeeting {
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  std::string error;

  SmallMeeting() {
    if (!bench::MakeBenchDocument("qorn_meeting_html_bench", kPlayers, folder, doc, error)) return;
    const int typeId = CGaraTypeTable::Instance()->FindBySigla("SMN");
    for (int c = 0; c < kCompetitions; ++c) {
      auto gara = std::make_unique<CGara>(typeId);
      gara->SetId(c + 1);
      gara->SetSigla(StringFormat("G%d", c));
      gara->SetName(StringFormat("Singolare %d", c));
      if (c % 2 == 0)
        gara->SetFormula(kFormulaCombined, 0, 0);
      else
        gara->SetFormula(kFormulaKnockOut, 0, kEntrants);
      for (int e = 0; e < kEntrants; ++e)
        gara->AddEntry(doc->GetDatabase()->MemberAt(c * 211 + e * 13), 5.0);
      CGara* added = gara.get();
      if (!doc->Meeting().Gare().Add(std::move(gara))) {
        error = "cannot add a competition";
        return;
      }
      if (added->CreateTournament() < 1) {
        error = StringFormat("cannot draw competition %d: %s", c, added->GetMessage());
        return;
      }
      added->GetTournament()->StepForward();
      if (c % 2 == 0) SimulateGaraToEnd(*added);
    }
  }
  ~SmallMeeting() {
    doc.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

void BM_MeetingHtmlOverWritingFloor(benchmark::State& state) {
  SmallMeeting meeting;
  if (!meeting.error.empty()) {
    state.SkipWithError(meeting.error.c_str());
    return;
  }
  const std::string site = meeting.folder + "/sito";
  const std::string floorSite = meeting.folder + "/pavimento";
  std::filesystem::create_directories(site);
  std::filesystem::create_directories(floorSite);
  const std::string chosen = site + "/manifestazione.html";
  std::string failure;
  if (!ExportMeetingSite(meeting.doc->Meeting(), chosen, &failure)) {
    state.SkipWithError(("the site could not be made: " + failure).c_str());
    return;
  }
  const bench::SiteFiles files = bench::FolderFiles(site);
  bench::WriteFilesSyncingFolderOnce(floorSite, files);
  const size_t bytes = bench::TotalBytes(files);
  bench::FloorRatio ratio;
  for (auto _ : state) {
    ratio = bench::MeasureAgainstFloor(
        kRounds,
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const bool ok = ExportMeetingSite(meeting.doc->Meeting(), chosen, &failure);
          timer.Stop();
          return ok;
        },
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const bool ok = bench::WriteFilesSyncingFolderOnce(floorSite, files);
          timer.Stop();
          return ok;
        });
    if (!ratio.ok) {
      state.SkipWithError("the site or the floor failed");
      break;
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["site_kB"] = static_cast<double>(bytes) / 1e3;
  bench::ReportFloorRatio(state, ratio, 1.2, true);
}
BENCHMARK(BM_MeetingHtmlOverWritingFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace meeting_html_bench
