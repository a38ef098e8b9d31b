// Printed boards: the tables and times chart's PDF of 1,000 tables over 3 days (five matches a
// table a day: 201 landscape pages, written to a real file), and a multi-table board of 5,000
// rows over pages written to a real file; both also on the recording document, which shows the
// drawing's own share of the time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "logistics/table_cover_pdf.h"
#include "logistics/table_timeline.h"
#include "model/gara.h"
#include "model/match.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_haru.h"
#include "pdf/pdf_recording.h"

namespace pdf_board_bench {

namespace fs = std::filesystem;
using qorn::CTMatch;

std::string TempPdf(const char* name) {
  return (fs::temp_directory_path() / (std::string("qorn_bench_") + name + ".pdf")).string();
}

// Holds 15,000 matches (1,000 tables, 3 days, 5 matches each) and the timeline built on them. The
// constructor gives the timeline the competition, then the matches, and only then indexes the
// tables and collects the days.
class ChartMeeting {
 public:
  static constexpr int kTables = 1000;
  static constexpr int kDays = 3;
  static constexpr int kPerDay = 5;

  ChartMeeting() {
    gara_.SetSigla("SM1");
    const int first = qorn::DateToJulianDay(3, 12, 2027);
    timeline_.WalkGara(&gara_);
    int number = 1;
    for (int d = 0; d < kDays; ++d)
      for (int t = 0; t < kTables; ++t)
        for (int i = 0; i < kPerDay; ++i) {
          // The timeline is handed the address of each match. A deque keeps earlier elements in
          // place as it grows, where a vector would move them.
          matches_.emplace_back(number++);
          CTMatch& m = matches_.back();
          m.SetTable(t + 1);
          m.SetDay(first + d);
          // Matches start two hours apart from 9:00, shifted by 0 to 30 minutes depending on the
          // table. For t = 5 and i = 2: 32400 + 14400 + 600 = 47400, which is 13:10.
          m.SetStartSecond(9 * 3600 + i * 7200 + (t % 4) * 600);
          // On every fiftieth table the third match lasts 9,000 seconds against a gap of 7,200, so
          // it runs 30 minutes into the fourth. That makes 20 overlaps a day; the other matches
          // end after half an hour.
          m.SetDuration(i == 2 && t % 50 == 0 ? 9000 : 1800);  // a few overlaps
          timeline_.AddMatch(&m, 0, i);
        }
    timeline_.IndexTables();
    timeline_.GetDays(days_);
  }
  qorn::CTableCoverPdf Chart() const {
    return qorn::CTableCoverPdf(timeline_, days_, 18, 38, nullptr);
  }

 private:
  // The competition and the matches are declared before the timeline, so they are destroyed after
  // it and outlive the object that was given their addresses.
  qorn::CGara gara_;
  std::deque<CTMatch> matches_;
  qorn::CTableTimeLine timeline_;
  std::vector<int> days_;
};

void BM_ChartPdfFile(benchmark::State& state) {
  ChartMeeting meeting;
  const std::string path = TempPdf("chart");
  int pages = 0;
  for (auto _ : state) {
    std::string error;
    // Making the chart and counting its pages fall inside the timed part, along with the drawing
    // and the file.
    const qorn::CTableCoverPdf chart = meeting.Chart();
    pages = chart.CountPages();
    if (qorn::WriteTableCoverPdf(chart, path, &error) <= 0) state.SkipWithError(error.c_str());
  }
  state.counters["pages"] = pages;
  std::remove(path.c_str());
}
BENCHMARK(BM_ChartPdfFile)->Unit(benchmark::kMillisecond);

void BM_ChartPdfRecording(benchmark::State& state) {
  ChartMeeting meeting;
  for (auto _ : state) {
    qorn::CRecordingPdfDocument doc;
    benchmark::DoNotOptimize(meeting.Chart().Draw(doc));
  }
}
BENCHMARK(BM_ChartPdfRecording)->Unit(benchmark::kMillisecond);

// A board of one table of 5,000 rows and five columns, an overflowing text in every tenth row.
std::unique_ptr<qorn::CMultiTable> MakeBoard() {
  constexpr int kRows = 5000;
  auto board = std::make_unique<qorn::CMultiTable>();
  board->SetTitles("Classifica società", "Forlì");
  auto table = std::make_unique<qorn::CAbstractBoard::CMultiRowTable>(5, kRows, true);
  table->SetCaptions("Atleti", "");
  table->SetColumnWidth(1, 4.0);
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < 5; ++c) {
      // The cell is copied, given its text and set back, so its other attributes stay as the table
      // made them.
      qorn::CAbstractBoard::CCell cell = *table->GetCell(c, r);
      // Only column 1 of rows divisible by 10 gets the long text: row 20 does, while row 21 gets
      // "Cella 21/1".
      cell.text = c == 1 && r % 10 == 0 ? "Un nome molto lungo che non entra nella sua colonna, "
                                          "nemmeno se la colonna è larga"
                                        : "Cella " + std::to_string(r) + "/" + std::to_string(c);
      table->SetCell(c, r, cell);
    }
  board->AddTable(std::move(table));
  return board;
}

void BM_MultiTableBoardFile(benchmark::State& state) {
  const std::string path = TempPdf("board");
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every pass renders a new board, built with the timer paused. Its destruction at the end of
    // the pass is timed.
    auto board = MakeBoard();
    state.ResumeTiming();
    qorn::CHaruPdfDocument doc;
    doc.AddFont(qorn::kPdfFontHelvetica);
    board->Render(&doc, nullptr);
    pages = doc.GetPageCount();
    std::string error;
    if (doc.SaveToFile(path, &error) <= 0) state.SkipWithError(error.c_str());
  }
  state.counters["pages"] = pages;
  std::remove(path.c_str());
}
BENCHMARK(BM_MultiTableBoardFile)->Unit(benchmark::kMillisecond);

void BM_MultiTableBoardRecording(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto board = MakeBoard();
    state.ResumeTiming();
    qorn::CRecordingPdfDocument doc;
    doc.AddFont(qorn::kPdfFontHelvetica);
    // The font and its metrics are set before Render, which lays out the same board as the file
    // benchmark but saves nothing.
    doc.UseHelveticaMetrics();
    benchmark::DoNotOptimize(board->Render(&doc, nullptr));
  }
}
BENCHMARK(BM_MultiTableBoardRecording)->Unit(benchmark::kMillisecond);

}  // namespace pdf_board_bench
