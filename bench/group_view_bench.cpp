// The group view's work without windows, on competitions drawn with the program's formats:
// filling the view for a competition of 512 groups (the groups list with every row, then the
// selected group's players, matches and standings), and one result stored through the result
// entry with the standings of its group of 12 recomputed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "bench/view_bench_util.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "results/ui/match_base.h"
#include "setup/ui/draw_gauge_rules.h"
#include "views/group_view_rules.h"

namespace group_view_bench {

using namespace qorn;
using qorn::bench::PrivateFolders;
using qorn::bench::TypingDialog;

// Answers each request of the view rules without doing anything, so the times hold the rules' own
// work and no window's. The questions get fixed replies and nobody is waited for.
class QuietHost : public CGroupViewHost {
 public:
  void ListsChanged(int) override {}
  void Repaint() override {}
  void FocusMatches() override {}
  void PostResultEntry() override {}
  void PostGroupCompleted() override {}
  void UpdateAllViews(int) override {}
  void SetModified() override {}
  std::optional<uint32_t> ChooseConstraints(
      const std::string&, const std::vector<std::pair<std::string, bool>>&) override {
    // An answer with no bit set, which is different from the empty optional.
    return 0u;
  }
  void RunDrawGauge(CDrawGaugeRules&) override {}
  void ShowPlayersRanking(const CPlayersRankingRules&) override {}
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>&) override { return 0; }
};

// A document with one drawn competition, and the players entered in it. The constructor does not
// report a failed draw: callers must check Format() for null and then the group count before using
// it.
struct Drawn {
  std::unique_ptr<CQornDoc> doc;
  std::vector<CMember*> players;

  Drawn(int formula, int groupSize, int entrants) {
    PrivateFolders();
    doc = std::make_unique<CQornDoc>();
    const int32_t type = CGaraTypeTable::Instance()->FindBySigla("SMN");
    auto gara = std::make_unique<CGara>(type);
    gara->SetSigla("BEN");
    gara->SetName("Gara di prova");
    gara->SetFormula(formula, 0, 0);
    gara->SetGroupSize(groupSize);
    for (int i = 0; i < entrants; ++i) {
      auto* m = new CMember(1);
      m->SetName(StringFormat("Cognome%05d", i), StringFormat("N%d", i));
      m->SetNationalPoints(20000 - i);
      m->SetSexCode(1);
      m->SetUniqueId(i + 1);
      m->SetClubId(1 + i % 50);
      m->UpdateCategoryFromPoints();
      gara->AddEntry(m, 5.0);
      players.push_back(m);
    }
    CGara* raw = gara.get();
    doc->Meeting().Gare().Add(std::move(gara));
    // Format() finds the competition through the document's selection, so it has to be made
    // current.
    doc->Meeting().Gare().SetCurrent(0);
    if (raw->CreateTournament() >= 1) {
      // The draw is the fixture, not what is measured: it takes the short placement search.
      raw->GetTournament()->SetQuickDraw(1);
      raw->GetTournament()->StepForward();
    }
  }
  ~Drawn() {
    // The document goes first, while the players its entries refer to are still held; only then
    // does the fixture give up its own references.
    doc.reset();
    for (CMember* m : players) qorn::CMemberRef::Adopt(m).Reset();
  }
  // Null when CreateTournament made no format. The document keeps ownership.
  CTournament* Format() { return doc->GetSelectedGara()->GetTournament(); }
};

void BM_FillFiveHundredTwelveGroups(benchmark::State& state) {
  Drawn drawn(0, 4, 2048);
  // 2,048 entrants in groups of 4 make the 512 groups. The null test has to come first, as the
  // count is asked of the format itself.
  if (drawn.Format() == nullptr || drawn.Format()->GetGroupCount() != 512) {
    state.SkipWithError("the competition of 512 groups could not be drawn");
    return;
  }
  // Declared before the rules that are given it, so it is destroyed after them.
  QuietHost host;
  CGroupViewRules rules(drawn.doc.get(), host);
  for (auto _ : state) {
    rules.OnUpdate(kGroupHintGroupsList);
    benchmark::DoNotOptimize(rules.GroupRows().data());
  }
  state.counters["groups"] = static_cast<double>(rules.GroupRows().size());
}
BENCHMARK(BM_FillFiveHundredTwelveGroups)->Unit(benchmark::kMillisecond);

void BM_StoreResultInAGroupOfTwelve(benchmark::State& state) {
  // One group holding all 12 entrants, each meeting every other: 12 x 11 / 2 = 66 matches.
  Drawn drawn(1, 12, 12);
  if (drawn.Format() == nullptr || drawn.Format()->GetGroupCount() != 1) {
    state.SkipWithError("the group of 12 could not be drawn");
    return;
  }
  QuietHost host;
  CGroupViewRules rules(drawn.doc.get(), host);
  // Puts a dialog that needs no user in the place of the real one, a new object for each request,
  // so that the timed call can run to its end unattended.
  rules.SetResultDialogFactory([](CTMatch*, CTournament*) -> std::unique_ptr<CMatchBase> {
    return std::make_unique<TypingDialog>();
  });
  rules.OnUpdate(kGroupHintGroupsList);
  // Every match but the one entered decided, so the standings have something to order.
  std::vector<CTMatch>& matches = *drawn.Format()->GetGroupMatches(0);
  // Starts at 1 because match 0 is kept for the timed entry.
  for (size_t i = 1; i < matches.size(); ++i) matches[i].SimulateIfPlayable(true);
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass must begin with match 0 undecided, or it would re-enter a result already stored.
    // The lists are rebuilt after the reset so that they show it, and the row is selected last, on
    // the rebuilt list.
    matches[0].Reset(false);
    rules.RebuildGroupLists();
    rules.OnMatchSelected(0);
    state.ResumeTiming();
    // The only call timed: it takes the result from the dialog and stores it in the selected
    // match.
    rules.OnImpostaRisultato();
  }
  state.counters["matches"] = static_cast<double>(matches.size());
}
BENCHMARK(BM_StoreResultInAGroupOfTwelve)->Unit(benchmark::kMicrosecond);

}  // namespace group_view_bench
