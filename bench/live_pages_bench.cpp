// The live HTML pages of the views' export commands on large competitions played to their end:
// the bracket page of a 1,024-entrant knock-out (target: under 200 ms) and the group page of 128
// groups of four, each written to a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/program_wiring.h"
#include "bench/bench_document.h"
#include "database/database.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/tournament.h"
#include "publish/html_page.h"
#include "publish/html_phase_pages.h"
#include "tools/sample_db/sample_data.h"

namespace live_pages_bench {

using namespace qorn;

// Has to stay at or above the largest draw, because Add takes members 0 to entrants - 1 by index:
// the knock-out reads up to MemberAt(1023).
constexpr int kLivePlayers = 1100;

// Holds one document with both competitions already played out. The constructor stops at the first
// failure and leaves its text in error, so an empty error means both pointers are set.
struct LivePagesBenchMeeting {
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  CGara* knockout = nullptr;
  CGara* groups = nullptr;
  std::string error;

  LivePagesBenchMeeting() {
    if (!bench::MakeBenchDocument("qorn_live_pages_bench", kLivePlayers, folder, doc, error))
      return;
    doc->Meeting().SetName("Campionati nazionali di prova");
    knockout = Add("KO", 2, 1024);
    if (knockout == nullptr) return;
    // 512 entrants in groups of four give the 128 groups.
    groups = Add("GR", 0, 512);
  }
  // Builds one competition and plays it to the end. Returns null with error filled when the
  // competition cannot be added or played.
  CGara* Add(const char* sigla, int formula, int entrants) {
    auto gara = std::make_unique<CGara>(CGaraTypeTable::Instance()->FindBySigla("SMN"));
    gara->SetSigla(sigla);
    gara->SetName(StringFormat("Singolare %s", sigla));
    gara->SetFormula(formula, 0, 0);
    gara->SetGroupSize(4);
    for (int e = 0; e < entrants; ++e) gara->AddEntry(doc->GetDatabase()->MemberAt(e), -1.0);
    // The plain pointer is taken before the move empties gara; the meeting's list then owns the
    // competition.
    CGara* raw = gara.get();
    if (!doc->Meeting().Gare().Add(std::move(gara))) {
      error = "cannot add a competition";
      return nullptr;
    }
    // The order matters: the tournament is created, checked for null, stepped forward once and
    // only then simulated; the first failure stops the chain.
    if (raw->CreateTournament() < 1 || raw->GetTournament() == nullptr ||
        raw->GetTournament()->StepForward() < 0 || SimulateGaraToEnd(*raw) != 1) {
      error = "cannot play " + raw->GetSigla() + ": " + raw->GetMessage();
      return nullptr;
    }
    return raw;
  }
  ~LivePagesBenchMeeting() {
    // The document goes first, so that it is destroyed before the folder is deleted. The
    // error_code overload reports a failed removal without throwing from the destructor.
    doc.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

LivePagesBenchMeeting& TheLiveMeeting() {
  // Built on the first call and shared by both benchmarks, so the long set-up happens once and
  // outside the timed loops.
  static LivePagesBenchMeeting meeting;
  return meeting;
}

// Page picks the kind of page and the member pointer picks the competition, so both benchmarks
// share one timed loop.
template <typename Page>
void WriteLivePage(benchmark::State& state, CGara* LivePagesBenchMeeting::*which,
                   const char* name) {
  LivePagesBenchMeeting& meeting = TheLiveMeeting();
  if (!meeting.error.empty()) {
    state.SkipWithError(meeting.error.c_str());
    return;
  }
  const std::string path = meeting.folder + "/" + name;
  for (auto _ : state) {
    // A new page for each iteration, so its construction is timed with the writing; each pass
    // writes to the same path.
    Page page;
    page.SetManifestazione(&meeting.doc->Meeting());
    page.SetGara(meeting.*which);
    if (page.WriteFile(path) != kHtmlPageWritten) {
      state.SkipWithError("the page could not be written");
      break;
    }
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
}

void BM_LiveBracketPage1024(benchmark::State& state) {
  WriteLivePage<CHTMLTreePage>(state, &LivePagesBenchMeeting::knockout, "tabellone.html");
}
BENCHMARK(BM_LiveBracketPage1024)->Unit(benchmark::kMillisecond);

void BM_LiveGroupPage128Groups(benchmark::State& state) {
  WriteLivePage<CHTMLGironiPage>(state, &LivePagesBenchMeeting::groups, "gironi.html");
}
BENCHMARK(BM_LiveGroupPage128Groups)->Unit(benchmark::kMillisecond);

}  // namespace live_pages_bench
