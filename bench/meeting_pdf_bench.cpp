// The whole-meeting PDF of a large meeting, as "Salva PDF" of the export window makes it: 30
// competitions with about 3,000 entries (six knock-outs of 256 entrants, eight groups followed by
// a knock-out, eight Top 8 and eight single groups), every one played to its end, rendered with
// every content and written to a real file. Targets: under 10 s and a peak resident memory under
// 200 MB (the "seconds" and "peak_rss_mb" counters; "bytes" is the file's size).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "bench/bench_document.h"
#include "database/database.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "formats/topx_interface.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_rend.h"
#include "pdf/pdf_state.h"
#include "tools/sample_db/sample_data.h"

namespace {

using namespace qorn;

constexpr int kPlayers = 3000;

struct MeetingPdfBenchMeeting {
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  std::string error;

  MeetingPdfBenchMeeting() {
    if (!bench::MakeBenchDocument("qorn_meeting_pdf_bench", kPlayers, folder, doc, error)) return;
    doc->Meeting().SetName("Campionati nazionali di prova");
    // Formula, Top kind, entrants; 30 competitions, 3,008 entries.
    struct Plan {
      int formula, topKind, entrants, count;
    };
    const Plan plans[] = {{2, 0, 256, 6}, {0, 0, 96, 8}, {3, kTopKind8, 80, 8}, {1, 0, 8, 8}};
    CDataBase& db = *doc->GetDatabase();
    const int typeId = CGaraTypeTable::Instance()->FindBySigla("SMN");
    int number = 0;
    for (const Plan& plan : plans) {
      for (int c = 0; c < plan.count; ++c, ++number) {
        auto gara = std::make_unique<CGara>(typeId);
        gara->SetSigla(StringFormat("G%02d", number));
        gara->SetName(StringFormat("Gara numero %d", number));
        gara->SetFormula(plan.formula, plan.topKind, 0);
        gara->SetGroupSize(4);
        for (int e = 0; e < plan.entrants; ++e) {
          gara->AddEntry(db.MemberAt((number * 499 + e * 7) % kPlayers), -1.0);
        }
        CGara* raw = gara.get();
        if (!doc->Meeting().Gare().Add(std::move(gara))) {
          error = "cannot add a competition";
          return;
        }
        if (raw->CreateTournament() < 1 || raw->GetTournament() == nullptr ||
            raw->GetTournament()->StepForward() < 0 || SimulateGaraToEnd(*raw) != 1) {
          error = "cannot play " + raw->GetSigla() + ": " + raw->GetMessage();
          return;
        }
      }
    }
  }
  ~MeetingPdfBenchMeeting() {
    doc.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

MeetingPdfBenchMeeting& TheMeeting() {
  static MeetingPdfBenchMeeting meeting;
  return meeting;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_RenderAndSaveMeetingPdf(benchmark::State& state) {
  MeetingPdfBenchMeeting& meeting = TheMeeting();
  if (!meeting.error.empty()) {
    state.SkipWithError(meeting.error.c_str());
    return;
  }
  CManifestazione& m = meeting.doc->Meeting();
  std::vector<CDocRend::CGaraExportItem> selection;
  for (int i = 0; i < m.Gare().Count(); ++i) selection.emplace_back(m.Gare().GetAt(i));
  CDocRend::CPdfGlobalAttributes options;
  options.Load();
  const std::string path = meeting.folder + "/manifestazione.pdf";
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CPdfRend rend(&m, meeting.doc->GetClubs(), &options);
    rend.SetTitle(m.GetFullTitle());
    rend.SetSelection(selection);
    if (rend.Render() != 1 || rend.Save(path) != 1) {
      state.SkipWithError("the meeting PDF could not be made");
      break;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::error_code ec;
  state.counters["seconds"] = seconds;
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  state.counters["competitions"] = m.Gare().Count();
}
BENCHMARK(BM_RenderAndSaveMeetingPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
