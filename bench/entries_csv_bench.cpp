// Entries CSV import: a file of 10,000 lines (5,000 singles entries and 2,500 pairs of two rows)
// read into a meeting with the two competitions and a database of 10,000 players. Target: well
// under one second per import.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/database.h"
#include "document/meeting.h"
#include "exchange/entries_csv.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "platform/atomic_file.h"

namespace entries_csv_bench {

using qorn::CGara;

// Times the import of a generated entries file into a freshly built meeting. The database players
// get unique ids 1000 to 10999, and the file's rows carry those same ids: singles rows the first
// half, pair rows the second. Database and file are made once, before the loop, while each
// iteration builds its own meeting with the clock paused.
constexpr int kPlayers = 10000;

std::string BenchFolder() {
  // mkdtemp writes the chosen name over the XXXXXX, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/qorn-entries-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made != nullptr ? made : "/tmp";
}

void BM_ImportEntries10000Lines(benchmark::State& state) {
  qorn::CDataBase database;
  for (int i = 0; i < kPlayers; ++i) {
    auto* m = new qorn::CMember(1);
    m->SetName("Cognome" + std::to_string(i), "Nome");
    m->SetUniqueId(1000 + i);
    database.AddMember(qorn::CMemberRef::Adopt(m));
  }
  std::string text = "# entries\n";
  for (int i = 0; i < 5000; ++i) text += qorn::StringFormat("S1, Singolo, %d, 500\n", 1000 + i);
  for (int p = 0; p < 2500; ++p) {
    for (int k = 0; k < 2; ++k) {
      // Both rows of a pair share one pair name and differ in the position, 1 or 2. Pair 0 takes
      // ids 6000 and 6001, pair 2499 takes 10998 and 10999, the last player.
      text += qorn::StringFormat("D1, Doppio, %d, Coppia %d, %d, 300\n", k + 1, p,
                                 1000 + 5000 + 2 * p + k);
    }
  }
  const std::string path = BenchFolder() + "/entries.csv";
  if (!qorn::WriteFileAtomic(path, text)) {
    state.SkipWithError("cannot write the file");
    return;
  }
  const int singles = qorn::CGaraTypeTable::Instance()->FindBySigla("SMN");
  const int doubles = qorn::CGaraTypeTable::Instance()->FindBySigla("DMN");
  for (auto _ : state) {
    state.PauseTiming();
    // A new meeting each time, so entries from the previous import can't add up.
    auto meeting = std::make_unique<qorn::CManifestazione>();
    auto s1 = std::make_unique<CGara>(singles);
    s1->SetSigla("S1");
    auto d1 = std::make_unique<CGara>(doubles);
    d1->SetSigla("D1");
    meeting->Gare().Add(std::move(s1));
    meeting->Gare().Add(std::move(d1));
    state.ResumeTiming();
    qorn::CImportIscritti importer(*meeting, nullptr, &database);
    // Indexing is inside the timed part, so the result covers it as well as the parsing.
    importer.IndexPlayers();
    const int result = importer.ParseFile(path.c_str());
    if (result < 0) state.SkipWithError(importer.GetErrorText().c_str());
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    meeting.reset();
    state.ResumeTiming();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ImportEntries10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace entries_csv_bench
