// The knock-out tree renderer on a 1024-place sheet with its entrants: a whole redraw of the
// extended tree into the recording canvas and into a canvas that draws nothing, at every zoom
// depth (the bracket view redraws on every paint), a rebuild of the layout, and the hit test of
// a pointer move.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/tree_table.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "views/tree_canvas.h"
#include "views/tree_render.h"

namespace tree_render_bench {

using namespace qorn;

struct BigSheet {
  int32_t counter = 1;
  CTreeTable table{&counter, 0};
  std::vector<CMember*> members;
  BigSheet() {
    table.Create(1024, true, -1, true, nullptr);
    for (int i = 0; i < 1024; ++i) {
      auto* m = new CMember(1);
      m->SetName(StringFormat("Giocatore%04d", i), "Nome");
      members.push_back(m);
      table.AddEntrant(m, 0);
    }
    table.InitMatches();
  }
  ~BigSheet() {
    table.DestroyTree();
    for (CMember* m : members) qorn::CMemberRef::Adopt(m).Reset();
  }
};

BigSheet& Sheet() {
  static BigSheet sheet;
  return sheet;
}

// Zoom 10 is the whole tree, 1 only the final.
void Prepare(CTreeRender& render, int depth) {
  render.SetExtended(true);
  render.ZoomReset(Sheet().table);
  while (render.GetDepth() > depth && render.ZoomIn() == 1) {
  }
  render.Build(Sheet().table);
}

void BM_RedrawExtendedRecording(benchmark::State& state) {
  CTreeRender render;
  Prepare(render, static_cast<int>(state.range(0)));
  CRecordingTreeCanvas canvas;
  for (auto _ : state) {
    canvas.Clear();
    render.Draw(0, 0, canvas);
    benchmark::DoNotOptimize(canvas.Ops().size());
  }
  state.counters["calls"] = static_cast<double>(canvas.Ops().size());
}
BENCHMARK(BM_RedrawExtendedRecording)->Arg(10)->Arg(6)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RedrawExtendedNull(benchmark::State& state) {
  CTreeRender render;
  Prepare(render, static_cast<int>(state.range(0)));
  CNullTreeCanvas canvas;
  for (auto _ : state) benchmark::DoNotOptimize(render.Draw(0, 0, canvas));
}
BENCHMARK(BM_RedrawExtendedNull)->Arg(10)->Arg(6)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RebuildExtended(benchmark::State& state) {
  CTreeRender render;
  Prepare(render, 10);
  for (auto _ : state) benchmark::DoNotOptimize(render.Build(Sheet().table));
}
BENCHMARK(BM_RebuildExtended)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  CTreeRender render;
  Prepare(render, 10);
  const CTreeSize size = render.GetTreeSize();
  int i = 0;
  for (auto _ : state) {
    i = (i + 7919) % (size.width * 4);
    benchmark::DoNotOptimize(render.HitTest(i % size.width - 40, (i * 131) % size.height));
  }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace tree_render_bench
