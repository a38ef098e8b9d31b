// The merge of two documents of one meeting: 30,000 players (the source knows one more) and a
// competition of 2,000 entries on each side, the source's with a few new entries.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "app/program_wiring.h"
#include "bench/bench_memory.h"
#include "bench/bench_runs.h"
#include "database/database.h"
#include "database/societa.h"
#include "document/aux_document.h"
#include "document/meeting.h"
#include "exchange/doc_merge.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/member_keys.h"
#include "model/member_ref.h"

namespace merge_bench {

using namespace qorn;

constexpr int kPlayers = 30000;
constexpr int kEntries = 2000;

std::unique_ptr<CAuxDocumentData> MakeDocument(int players, int entries, int firstEntry) {
  auto doc = std::make_unique<CAuxDocumentData>();
  doc->SetClubs(std::make_unique<CSocieta>());
  doc->SetDatabase(std::make_unique<CDataBase>());
  CDataBase& db = *doc->GetDatabase();
  db.ReserveMembers(static_cast<size_t>(players));
  for (int i = 0; i < players; ++i) {
    CMember* m = new CMember(1);
    m->SetCardNumber(100000 + i);
    m->SetName("Cognome" + std::to_string(i), "Nome" + std::to_string(i % 997));
    m->SetNationalPoints(i % 20000);
    m->SetTieBreakKey(static_cast<uint32_t>(i) * 2654435761u);
    db.AddMember(CMemberRef::Adopt(m));
  }
  auto gara = std::make_unique<CGara>(CGaraTypeTable::Instance()->FindBySigla("SMN"));
  gara->SetSigla("S1");
  gara->SetName("Singolare");
  gara->SetId(77);
  for (int i = 0; i < entries; ++i) gara->AddEntry(db.MemberAt(firstEntry + i), 0.0);
  doc->Meeting().Gare().Add(std::move(gara));
  return doc;
}

void BM_MergeDocuments(benchmark::State& state) {
  WireProgram();
  double documents = 0;
  double growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    const long long before = bench::StatusBytes("VmRSS");
    auto dst = MakeDocument(kPlayers, kEntries, 0);
    auto src = MakeDocument(kPlayers + 1, kEntries, 10);
    const long long loaded = bench::StatusBytes("VmRSS");
    const bool peakReset = bench::ResetPeak();
    state.ResumeTiming();
    CMergeEngine engine;
    engine.SetDocuments(dst.get(), src.get());
    if (engine.Merge() != 1) state.SkipWithError("merge failed");
    state.PauseTiming();
    const long long peak = bench::StatusBytes(peakReset ? "VmHWM" : "VmRSS");
    documents = static_cast<double>(loaded - before);
    growth = static_cast<double>(peak - loaded);
    dst.reset();
    src.reset();
    state.ResumeTiming();
  }
  // The bound: the merge's peak stays under twice the two documents' memory, that is, what the
  // merge adds stays under what the documents hold (growth_over_documents below 1).
  state.counters["documents_mb"] = documents / (1 << 20);
  state.counters["merge_growth_mb"] = growth / (1 << 20);
  state.counters["growth_over_documents"] = documents > 0 ? growth / documents : 0;
}
BENCHMARK(BM_MergeDocuments)->Unit(benchmark::kMillisecond)->Iterations(qorn::bench::Runs(3));

}  // namespace merge_bench
