// The names in the knock-out boxes of the whole-meeting PDF stay inside their boxes: a team
// knock-out whose teams' names are far wider than a box, played to its end, rendered as the meeting
// PDF renders it. On the recording every text beside a box's middle line ends before the box's
// right line; in the real file, read back with pdftotext -bbox, every word of the tree does the
// same (picture knockout_team_names).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "model/gara.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/virtual_sheet.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"

namespace qorn::test {
namespace {

// A box's middle line: the black horizontal rule a name is written above and the score below.
struct MiddleLine {
  double x1, x2, y;
};

std::vector<MiddleLine> MiddleLines(const CRecordingPdfPage& page) {
  std::vector<MiddleLine> lines;
  for (const CPdfRecShape& s : page.Shapes()) {
    if (s.kind != CPdfRecShape::Kind::Line || std::fabs(s.y1 - s.y2) > 0.05) continue;
    if (s.stroke != CPdfRecRgb{} || std::fabs(s.x2 - s.x1) < 20) continue;
    lines.push_back({std::min(s.x1, s.x2), std::max(s.x1, s.x2), s.y1});
  }
  return lines;
}

// The middle line whose box holds a text anchored at (x, y): x inside the line's span and y within
// a line of text above or below it. Null when none.
const MiddleLine* BoxOf(const std::vector<MiddleLine>& lines, double x, double y, double size) {
  for (const MiddleLine& l : lines) {
    if (x >= l.x1 - 0.01 && x < l.x2 && std::fabs(y - l.y) <= size + 2) return &l;
  }
  return nullptr;
}

// One word of pdftotext -bbox: its box in page points, y from the top.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

std::vector<Word> PdfWords(const std::string& path, int page) {
  const std::string html = PdfBoundingBoxes(path, page);
  std::vector<Word> words;
  static const std::regex kWord(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kWord);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

class KnockoutNamesFitTest : public MeetingPdfTest {
 protected:
  // A knock-out of eight teams of three, played to its end: each team's name shows its three
  // players, far wider than a box.
  CGara* LongNamedTeams() { return Teams("TK", kFormulaKnockOut, 0, 8, 40); }
};

TEST_F(KnockoutNamesFitTest, TeamNamesStayInsideTheirBoxesOnTheRecording) {
  CGara* gara = LongNamedTeams();
  ASSERT_NE(gara->GetTournament(), nullptr);
  CRecordingPdfDocument* recording = nullptr;
  {
    auto document = std::make_unique<CRecordingPdfDocument>();
    document->UseHelveticaMetrics();
    recording = document.get();
    rend_ = std::make_unique<CPdfRend>(&doc_->Meeting(), doc_->GetClubs(), &options_,
                                       std::move(document));
  }
  CPdfOutline* item = recording->CreateOutline(nullptr, gara->GetFullName());
  CDocRend::CGaraExportItem record(gara);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, item), 1);

  int names = 0;
  int shortened = 0;
  for (int p = 0; p < recording->GetPageCount(); ++p) {
    const CRecordingPdfPage& page = *recording->Page(p);
    const std::vector<MiddleLine> lines = MiddleLines(page);
    for (const CPdfRecText& t : page.Texts()) {
      const MiddleLine* box = BoxOf(lines, t.x, t.y, t.size);
      if (box == nullptr) continue;
      ++names;
      if (t.text.size() > 3 && t.text.compare(t.text.size() - 3, 3, "...") == 0) ++shortened;
      EXPECT_LE(t.x + t.width, box->x2) << "page " << p + 1 << ": \"" << t.text << "\" from " << t.x
                                        << " runs past the box's line at " << box->x2;
      // As the screen shortens: no blank before the dots.
      EXPECT_EQ(t.text.find(" ..."), std::string::npos) << t.text;
    }
  }
  EXPECT_GE(names, 8 * 2) << "every team's name and club";
  EXPECT_GE(shortened, 8) << "every team's name is wider than its box";
}

TEST_F(KnockoutNamesFitTest, TeamNamesStayInsideTheirBoxesInTheFile) {
  CGara* gara = LongNamedTeams();
  ASSERT_NE(gara->GetTournament(), nullptr);
  // The same drawing twice: on the recording for the boxes' lines, into a file for the words.
  std::vector<std::vector<MiddleLine>> lines;
  std::vector<double> heights;
  {
    auto document = std::make_unique<CRecordingPdfDocument>();
    document->UseHelveticaMetrics();
    CRecordingPdfDocument* recording = document.get();
    rend_ = std::make_unique<CPdfRend>(&doc_->Meeting(), doc_->GetClubs(), &options_,
                                       std::move(document));
    CDocRend::CGaraExportItem record(gara);
    ASSERT_EQ(
        rend_->RenderKnockOutTrees(record, recording->CreateOutline(nullptr, gara->GetFullName())),
        1);
    for (int p = 0; p < recording->GetPageCount(); ++p) {
      lines.push_back(MiddleLines(*recording->Page(p)));
      heights.push_back(recording->Page(p)->GetHeight());
    }
  }
  rend_ = std::make_unique<CPdfRend>(&doc_->Meeting(), doc_->GetClubs(), &options_);
  CDocRend::CGaraExportItem record(gara);
  ASSERT_EQ(rend_->RenderKnockOutTrees(
                record, rend_->GetDocument()->CreateOutline(nullptr, gara->GetFullName())),
            1);
  const std::string path = Path("knockout_team_names.pdf");
  ASSERT_EQ(rend_->GetDocument()->SaveToFile(path), 1);
  rend_.reset();
  ASSERT_EQ(PdfPageCount(path), static_cast<int>(lines.size()));
  EXPECT_TRUE(RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/knockout_team_names.png", 100));

  int checked = 0;
  for (int p = 0; p < static_cast<int>(lines.size()); ++p) {
    const double height = heights[static_cast<size_t>(p)];
    for (const Word& w : PdfWords(path, p + 1)) {
      // The word's baseline, in the page's own coordinates (y from the bottom).
      const double y = height - w.yMax;
      const MiddleLine* box = BoxOf(lines[static_cast<size_t>(p)], w.xMin, y, 9);
      if (box == nullptr) continue;
      ++checked;
      EXPECT_LE(w.xMax, box->x2 + 0.5)
          << "page " << p + 1 << ": \"" << w.text << "\" runs past the box's line at " << box->x2;
    }
  }
  EXPECT_GE(checked, 8 * 2);
}

}  // namespace
}  // namespace qorn::test
