// Score sheets written to a real PDF file: 500 decided matches, six sheets to a page (84 pages),
// through the same page layout and libharu document the program's commands use.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/text_helpers.h"
#include "pdf/refertino.h"

namespace pdf_sheets_bench {

using namespace qorn;

// Times the writing of one fixed set of score sheets. MakeSheet derives a sheet from its index
// alone, so every run writes the same content. BM_WriteScoreSheets gathers 500 of them in one page
// object before the timed loop, and each iteration writes that object to the same path, so making
// the sheets is not in the figure. The folder is made before the loop and removed after it.
CRefertino MakeSheet(int i) {
  CRefertino sheet;
  sheet.SetCompetition("Singolare Maschile Open - Città di Forlì");
  sheet.SetPhase(StringFormat("Girone, incontro: %d", i + 1));
  sheet.SetMatchLine(StringFormat("#%d, T%d, 10:%02d", i + 1, i % 24 + 1, i % 60));
  sheet.SetSideName(1, StringFormat("Giocatore Niccolò %d", 2 * i));
  sheet.SetSideName(2, StringFormat("Giocatore Cortès %d", 2 * i + 1));
  sheet.SetWinnerName(StringFormat("Giocatore Niccolò %d", 2 * i));
  sheet.SetUmpireName("Verdi Anna");
  sheet.AddScore(11, 7);
  sheet.AddScore(9, 11);
  sheet.AddScore(11, 5);
  sheet.AddScore(13, 11);
  // Indices 0, 17, 34 and so on up to 493 come here: 30 of the 500 sheets.
  if (i % 17 == 0) sheet.SetSideOutcome(2, kSideRetired);
  return sheet;
}

void BM_WriteScoreSheets(benchmark::State& state) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / StringFormat("qorn_sheets_bench_%d", getpid()))
          .string();
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/refertini.pdf";
  CRefertinoPage page;
  page.SetPerPage(6);
  page.SetGaps(10, 10);
  for (int i = 0; i < 500; ++i) page.AddRefertino(MakeSheet(i));
  for (auto _ : state) {
    std::string error;
    if (page.WriteFile(path, &error) != 1) state.SkipWithError(error.c_str());
  }
  // Read before remove_all, which deletes the file.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteScoreSheets)->Unit(benchmark::kMillisecond);

}  // namespace pdf_sheets_bench
