// A printed bracket of 2,048 entrants (12 levels, 192 portrait pages with their locators) laid
// out, drawn and written to a real PDF file, as the meeting PDF does for the largest draw sheet
// it prints. Targets: under 3 s and a file under 20 MB (the "bytes" counter).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pdf/pdf_haru.h"
#include "pdf/tree_box.h"
#include "pdf/virtual_sheet.h"

namespace pdf_bracket_bench {

using namespace qorn;

// Every box gets texts of the lengths the fillers write: names and clubs for the entrants, a
// winner, a score and a match tag for the matches.
class FilledTree : public CTreeBox {
 protected:
  void OnNodeAdded(CTreeBoxNode* box) override {
    char text[64];
    if (box->GetLevel() == 11) {
      std::snprintf(text, sizeof text, "Giocatore%04d Nomeproprio", box->GetIndex());
      box->SetUpperLeftText(text);
      std::snprintf(text, sizeof text, "SOCID: %d", 100000 + box->GetIndex() % 700);
      box->SetLowerLeftText(text);
      std::snprintf(text, sizeof text, "%d", box->GetIndex() + 1);
    } else {
      std::snprintf(text, sizeof text, "Vincitore%04d Nomeproprio", box->GetIndex());
      box->SetUpperLeftText(text);
      box->SetLowerLeftText("9,-8,11,7");
      std::snprintf(text, sizeof text, "#%d", 4000 - box->GetIndex());
    }
    box->SetTagText(text);
  }
};

void BM_Write2048EntrantBracket(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qorn_bracket_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "tabellone.pdf").string();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    FilledTree tree;
    tree.Build(12, true);
    CTreeCaptionRow row;
    row.left = "Singolare maschile - Eliminatoria";
    row.right = "Torneo nazionale - 15/12/2026";
    row.fontSize = 12;
    tree.TopCaptions().push_back(row);
    CHaruPdfDocument doc;
    CPdfOutline* item = doc.CreateOutline(nullptr, "Eliminatoria");
    CPdfVirtualSheet sheet;
    sheet.SetTarget(&doc, item);
    sheet.SetTree(&tree);
    if (sheet.Render() != 1 || doc.SaveToFile(path) != 1) {
      state.SkipWithError("the bracket could not be written");
      break;
    }
    bytes = std::filesystem::file_size(path);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Write2048EntrantBracket)->Unit(benchmark::kMillisecond);

}  // namespace pdf_bracket_bench
