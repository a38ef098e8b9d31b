// The Top X view's work without windows on a Top AB of 2,048 entrants drawn with the program's
// formats (512 groups simulated, the Top stage entered): filling the view for the stage (the
// stage selector, the round's 1,024 matches, its players and standings, and the text colours of
// a screenful of rows), and one result entered through the result entry with the row, the
// standings and the layout refreshed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "bench/view_bench_util.h"
#include "document/qorn_doc.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "results/ui/match_base.h"
#include "views/topx_view_rules.h"

namespace topx_view_bench {

using namespace qorn;
using qorn::bench::PrivateFolders;
using qorn::bench::TypingDialog;

constexpr int kEntrants = 2048;
// The rows a list shows at once on a 1024x768 screen.
constexpr int kVisibleRows = 40;

class QuietHost : public CTopXViewHost {
 public:
  void Changed(int) override {}
  void FocusPlayers() override {}
  void UpdateAllViews(int) override {}
  void SetModified() override {}
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>&) override { return 0; }
};

// A Top AB of 2,048 entrants in groups of four, the groups simulated and its Top stage entered.
struct TopAB {
  std::unique_ptr<CQornDoc> doc;
  std::vector<CMember*> players;
  CTopXTournament* format = nullptr;

  TopAB() {
    PrivateFolders();
    doc = std::make_unique<CQornDoc>();
    const int32_t type = CGaraTypeTable::Instance()->FindBySigla("SMN");
    auto gara = std::make_unique<CGara>(type);
    gara->SetSigla("TAB");
    gara->SetName("Top AB di prova");
    gara->SetFormula(kFormulaTopX, kTopKindAB, 0);
    gara->SetGroupSize(4);
    for (int i = 0; i < kEntrants; ++i) {
      auto* m = new CMember(1);
      m->SetName(StringFormat("Cognome%05d", i), StringFormat("N%d", i));
      m->SetNationalPoints(30000 - i);
      m->SetSexCode(1);
      m->SetUniqueId(i + 1);
      m->SetClubId(1 + i % 50);
      m->UpdateCategoryFromPoints();
      gara->AddEntry(m, 5.0);
      players.push_back(m);
    }
    CGara* raw = gara.get();
    doc->Meeting().Gare().Add(std::move(gara));
    doc->Meeting().Gare().SetCurrent(0);
    if (raw->CreateTournament() < 1) return;
    // The draws are the fixture, not what is measured: each takes the short placement search.
    raw->GetTournament()->SetQuickDraw(1);
    if (raw->GetTournament()->StepForward() < 0) return;
    auto* f = dynamic_cast<CTopXTournament*>(raw->GetTournament());
    if (f == nullptr) return;
    CSimulationMessageList messages;
    if (f->CMixedTournament::Simulate(&messages) != 1 || f->GetCurrentPhase() != 3) return;
    if (f->GetPlay() == nullptr) return;
    format = f;
  }
  ~TopAB() {
    doc.reset();
    for (CMember* m : players) qorn::CMemberRef::Adopt(m).Reset();
  }
};

TopAB& Drawn() {
  static TopAB drawn;
  return drawn;
}

void BM_FillTopABStage(benchmark::State& state) {
  TopAB& drawn = Drawn();
  if (drawn.format == nullptr) {
    state.SkipWithError("the Top AB of 2,048 entrants could not be brought to its Top stage");
    return;
  }
  QuietHost host;
  CTopXViewRules rules(drawn.doc.get(), host);
  rules.OnInitialUpdate();
  for (auto _ : state) {
    rules.OnUpdate(kTopXHintRebuild);
    uint32_t colours = 0;
    const int rows = static_cast<int>(rules.MatchRows().size());
    for (int r = 0; r < rows && r < kVisibleRows; ++r) colours ^= rules.MatchTextColour(r);
    benchmark::DoNotOptimize(colours);
  }
  state.counters["matches"] = static_cast<double>(rules.MatchRows().size());
}
BENCHMARK(BM_FillTopABStage)->Unit(benchmark::kMillisecond);

void BM_EnterOneTopABResult(benchmark::State& state) {
  TopAB& drawn = Drawn();
  if (drawn.format == nullptr) {
    state.SkipWithError("the Top AB of 2,048 entrants could not be brought to its Top stage");
    return;
  }
  QuietHost host;
  CTopXViewRules rules(drawn.doc.get(), host);
  rules.SetResultDialogFactory([](CTMatch*, CTournament*) -> std::unique_ptr<CMatchBase> {
    return std::make_unique<TypingDialog>();
  });
  rules.OnInitialUpdate();
  rules.OnUpdate(kTopXHintRebuild);
  rules.OnStageSelected(0);
  CTMatch* match = drawn.format->GetPlay()->GetStageMatch(0, 0);
  if (match == nullptr) {
    state.SkipWithError("the first round has no match");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    match->Reset(false);
    rules.RefreshStage();
    rules.OnMatchSelected(0);
    state.ResumeTiming();
    rules.RunCommand(kCmdTopXSetResult);
  }
}
BENCHMARK(BM_EnterOneTopABResult)->Unit(benchmark::kMillisecond);

}  // namespace topx_view_bench
