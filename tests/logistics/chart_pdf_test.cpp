// The tables and times chart as a PDF: pages per day, table group and piece of the window, the
// time axis and its ticks, the column heads, the matches as boxes, and the "Save PDF" command
// with its dialog, messages and viewer; the real file read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chart_test_util.h"
#include "logistics/table_cover.h"
#include "logistics/table_cover_pdf.h"
#include "pdf/pdf_recording.h"
#include "support/pdf_reader.h"
#include "support/scripted_prompter.h"
#include "support/ui/window_picture.h"

namespace qorn {
namespace {

using test::At;

// Each test schedules matches through the fixture, walks them into a CTableTimeLine, puts
// CTableCoverRules over it for the days and the window, and hands those rules to the PDF chart.
// The order matters, since each step reads what the one before it left. The first three tests draw
// on a recording document and tell the parts of a page apart by text size, position and fill
// colour. The last two go through the save command to a real path, with a prompter answering the
// dialog and the messages.
class ChartPdfTest : public test::ChartDocTest {
 protected:
  // The strings of a page shown at size, in order.
  static std::vector<std::string> TextsOfSize(CRecordingPdfPage* page, double size) {
    // Size is what tells the parts of a page apart: 12 for the headings, 10 for the table numbers,
    // 8 for the tick times and the match labels. The exact comparison of doubles expects the size
    // just as the drawing passed it.
    std::vector<std::string> out;
    for (const auto& t : page->Texts())
      if (t.size == size) out.push_back(t.text);
    return out;
  }
  static int CountRects(CRecordingPdfPage* page, const CPdfRecRgb& fill) {
    // Only rectangles both filled and outlined count, and the fill must match exactly, so a match
    // drawn red for an overlap is not among the grey ones.
    int n = 0;
    for (const auto& s : page->Shapes())
      if (s.kind == CPdfRecShape::Kind::Rect && s.paint == CPdfRecShape::Paint::FillStroke &&
          s.fill == fill)
        ++n;
    return n;
  }
  // Puts n matches of the groups, one an hour from 09:00, on tables first, first + 1, ...
  void SpreadOverTables(int first, int n) {
    // The start hour wraps after eight matches, from 16:00 back to 09:00, which keeps all of them
    // inside the default window. The ninth starts at 09:00 like the first but eight tables further
    // on, so no two overlap. n may not exceed the number of group matches.
    for (int i = 0; i < n; ++i) {
      CTMatch* m = groupMatches_[static_cast<size_t>(i)].match;
      Place(m, first + i, At(9, 0) + (i % 8) * 3600, 1800, day_);
    }
  }
};

TEST_F(ChartPdfTest, OnePageOfTheDefaultWindow) {
  doc_->Meeting().SetPlace("Forlì");
  doc_->Meeting().SetDate("5 febbraio 2027");
  Schedule();
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules rules(&timeline, &doc_->Meeting());
  CTableCoverPdf chart(rules);
  EXPECT_EQ(chart.GetFrom(), At(9, 0));
  EXPECT_EQ(chart.GetTo(), At(19, 30));
  ASSERT_EQ(chart.CountPages(), 1);

  CRecordingPdfDocument doc;
  ASSERT_EQ(chart.Draw(doc), 1);
  EXPECT_EQ(doc.FontNames(), (std::vector<std::string>{"Helvetica", "Helvetica-Oblique"}));
  CRecordingPdfPage* page = doc.Page(0);
  // Landscape A4 in points, 841.89 x 595.28, rounded up.
  EXPECT_EQ(page->GetWidth(), 842);
  EXPECT_EQ(page->GetHeight(), 596);
  EXPECT_EQ(TextsOfSize(page, 12),
            (std::vector<std::string>{
                "Prospetto tavoli / orari: ", "Venerdi', 05/02/2027, fascia oraria: 9:00 - 19:30",
                "Torneo di prova", "Forlì, 5 febbraio 2027"}));
  const CPdfRecText* window = page->FindText("Venerdi', 05/02/2027, fascia oraria: 9:00 - 19:30");
  // The window's text is right-aligned: its right edge is at 802, where the fifteen columns end
  // too (90 + 712).
  EXPECT_NEAR(window->x + window->width, 802, 1e-9);

  // 22 ticks from 9:00 to 19:30, the first at the axis top, the last at its bottom.
  std::vector<std::string> ticks;
  // Match labels have size 8 as well, but the columns begin at x = 90, so the position keeps them
  // out of the ticks.
  for (const auto& t : page->Texts())
    if (t.size == 8 && t.x < 90) ticks.push_back(t.text);
  // 9:00 to 19:30 is 21 half hours, and both ends have a tick, hence 22.
  ASSERT_EQ(ticks.size(), 22u);
  EXPECT_EQ(ticks.front(), "9:00");
  EXPECT_EQ(ticks[1], "9:30");
  EXPECT_EQ(ticks.back(), "19:30");

  // Tables 001..003 head their columns; the twelve columns past them stay without a number.
  EXPECT_EQ(TextsOfSize(page, 10), (std::vector<std::string>{"001", "002", "003"}));
  // A column is 712 / 15 = 47.47 wide, so the second ends at 184.93 and its number ends 3 points
  // before that, at 181.93.
  EXPECT_NEAR(page->FindText("002")->x + page->FindText("002")->width, 90 + 2 * 712.0 / 15 - 3,
              1e-9);
  // Black boxes head the columns, including those without a table, so three tables still give
  // fifteen.
  int icons = 0;
  for (const auto& s : page->Shapes())
    if (s.kind == CPdfRecShape::Kind::Rect && s.fill == CPdfRecRgb{0, 0, 0} &&
        s.paint == CPdfRecShape::Paint::FillStroke)
      ++icons;
  EXPECT_EQ(icons, 15);

  // Matches: grey boxes with sigla and number, the played one starred, the overlap red.
  EXPECT_GT(CountRects(page, {0.95, 0.95, 0.95}), 10);
  EXPECT_GE(CountRects(page, {1, 0, 0}), 1);
  const auto labels = TextsOfSize(page, 8);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "S1"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "S2"), labels.end());
  // The star follows the match number directly, in the same string.
  const std::string played = StringFormat("%d*", static_cast<int>(Group(0, 2)->GetNumber()));
  EXPECT_NE(std::find(labels.begin(), labels.end(), played), labels.end());
}

TEST_F(ChartPdfTest, LongWindowIsCutInTwoPieces) {
  Schedule();
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules rules(&timeline, &doc_->Meeting());
  // Items are half hours. Starts count from 00:00, so 16 is 8:00; ends count from 00:30, so 47 is
  // (47 + 1) / 2 = 24:00.
  ASSERT_TRUE(rules.SetStartItem(16));  // 08:00
  ASSERT_TRUE(rules.SetEndItem(47));    // 24:00
  CTableCoverPdf chart(rules);
  // The 16 hours come out as two pieces of 8, while the 10.5 hours of the default window stay on
  // one page.
  EXPECT_EQ(chart.GetPiece(), 8 * 3600);
  CRecordingPdfDocument doc;
  ASSERT_EQ(chart.Draw(doc), 2);
  EXPECT_NE(doc.Page(0)->FindText("Venerdi', 05/02/2027, fascia oraria: 8:00 - 16:00"), nullptr);
  EXPECT_NE(doc.Page(1)->FindText("Venerdi', 05/02/2027, fascia oraria: 16:00 - 24:00"), nullptr);
  int ticks = 0;
  for (const auto& t : doc.Page(1)->Texts())
    if (t.size == 8 && t.x < 90) ++ticks;
  // Eight hours are 16 half hours, plus one tick because the piece shows both its ends.
  EXPECT_EQ(ticks, 17);
  // The knock-out after 10:00 and the groups are on the first piece only.
  EXPECT_EQ(CountRects(doc.Page(1), {0.95, 0.95, 0.95}), 0);
}

TEST_F(ChartPdfTest, TablesInGroupsOfFifteenPerDay) {
  SpreadOverTables(11, 10);  // tables 11..20
  const int nextDay = day_ + 1;
  Place(groupMatches_[10].match, 21, At(10, 0), 3600, nextDay);
  Place(groupMatches_[11].match, 40, At(10, 0), 3600, nextDay);
  CTableTimeLine timeline;
  Walk(timeline);
  // Only tables in use get a column: ten from the first day and two from the next, with 40 right
  // after 21.
  ASSERT_EQ(timeline.GetTableCount(), 12);
  CTableCoverRules rules(&timeline, &doc_->Meeting());
  ASSERT_EQ(rules.GetDays().size(), 2u);
  CTableCoverPdf chart(rules);
  ASSERT_EQ(chart.CountPages(), 2);
  CRecordingPdfDocument doc;
  ASSERT_EQ(chart.Draw(doc), 2);
  // The columns are the same for every day: 021 and 040 are on the first day's page though their
  // matches are on the second.
  EXPECT_EQ(TextsOfSize(doc.Page(0), 10),
            (std::vector<std::string>{"011", "012", "013", "014", "015", "016", "017", "018", "019",
                                      "020", "021", "040"}));
  EXPECT_NE(doc.Page(1)->FindText("Sabato, 06/02/2027, fascia oraria: 9:00 - 19:30"), nullptr);
  EXPECT_EQ(CountRects(doc.Page(0), {0.95, 0.95, 0.95}), 10);
  EXPECT_EQ(CountRects(doc.Page(1), {0.95, 0.95, 0.95}), 2);

  // Sixteen tables: a second page per day starts at the sixteenth.
  Place(groupMatches_[12].match, 41, At(11, 0), 1800, day_);
  Place(groupMatches_[13].match, 42, At(11, 0), 1800, day_);
  Place(groupMatches_[14].match, 43, At(11, 0), 1800, day_);
  Place(groupMatches_[15].match, 44, At(11, 0), 1800, day_);
  // The first timeline was walked before these four matches were placed, so a fresh one is needed
  // to see sixteen tables.
  CTableTimeLine more;
  Walk(more);
  ASSERT_EQ(more.GetTableCount(), 16);
  CTableCoverRules rules2(&more, &doc_->Meeting());
  CRecordingPdfDocument doc2;
  // Two days by two table groups by one piece gives four pages. The table groups run inside the
  // day, so page 1 is still the first day, with the one table left over.
  ASSERT_EQ(CTableCoverPdf(rules2).Draw(doc2), 4);
  EXPECT_EQ(TextsOfSize(doc2.Page(1), 10), (std::vector<std::string>{"044"}));
}

TEST_F(ChartPdfTest, SavePdfWritesTheFileAndOpensTheViewer) {
  doc_->Meeting().SetName("Torneo città di Forlì");
  Schedule();
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules rules(&timeline, &doc_->Meeting());
  const std::string path = Path("prospetto.pdf");
  {
    // SaveTableCoverPdf returns 0 when the dialog is cancelled, 1 when the file is written and -1
    // when writing fails.
    ScriptedPrompter prompter;
    prompter.ExpectSaveFile(kTableCoverPdfFilter, std::nullopt);  // cancelled: nothing
    EXPECT_EQ(SaveTableCoverPdf(rules), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    ScriptedPrompter prompter;
    prompter.ExpectSaveFile(kTableCoverPdfFilter, path).WithDefaultExtension("pdf");
    prompter.ExpectMessage(kTableCoverPdfSaved, MessageKind::Information, MessageButtons::Ok,
                           Answer::Ok);
    prompter.ExpectOpen(path);
    EXPECT_EQ(SaveTableCoverPdf(rules), 1);
  }
  EXPECT_EQ(test::PdfPageCount(path), 1);
  EXPECT_EQ(test::PdfPageSize(path, 1), "842 x 596");
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find("Prospetto tavoli / orari:"), std::string::npos) << text;
  EXPECT_NE(text.find("fascia oraria: 9:00 - 19:30"), std::string::npos) << text;
  EXPECT_NE(text.find("Torneo città di Forlì"), std::string::npos) << text;
  EXPECT_NE(text.find("003"), std::string::npos) << text;
  EXPECT_NE(text.find("19:30"), std::string::npos) << text;
  EXPECT_TRUE(test::RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/chart_pdf_page.png", 80));

  // The viewer option off: no viewer.
  rules.SetRunViewer(false);
  {
    ScriptedPrompter prompter;
    // The file of the first save is still at this path, so this one also covers saving over an
    // existing file.
    prompter.ExpectSaveFile(kTableCoverPdfFilter, path);
    prompter.ExpectMessage(kTableCoverPdfSaved, MessageKind::Information, MessageButtons::Ok,
                           Answer::Ok);
    EXPECT_EQ(SaveTableCoverPdf(rules), 1);
  }
}

TEST_F(ChartPdfTest, FailedWriteSaysWhyAndLeavesNoFile) {
  Schedule();
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules rules(&timeline, &doc_->Meeting());
  // The folder "manca" does not exist, so the file cannot be created in it.
  const std::string path = Path("manca/prospetto.pdf");
  std::string reason;
  EXPECT_LE(WriteTableCoverPdf(CTableCoverPdf(rules), path, &reason), 0);
  EXPECT_FALSE(reason.empty());
  // The reason names the temporary file of the attempt: the person sees the message and why.
  struct Person : Prompter {
    std::string path;
    std::vector<MessageRequest> messages;
    // Installs this object as the current prompter while it is being built and keeps the one it
    // replaces. The destructor puts that one back; otherwise the current prompter would be left
    // pointing at a destroyed local.
    Prompter* previous = SetCurrentPrompter(this);
    ~Person() override { SetCurrentPrompter(previous); }
    Answer ShowMessage(const MessageRequest& request) override {
      messages.push_back(request);
      return Answer::Ok;
    }
    std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
      EXPECT_EQ(request.filter, kTableCoverPdfFilter);
      return FileDialogResult{{path}, 1};
    }
    std::optional<std::string> PromptText(const TextPromptRequest&) override { return {}; }
    bool OpenWithDefaultApplication(const std::string&) override {
      // Records a failure without stopping the test, so the checks below still run.
      ADD_FAILURE() << "no viewer after a failure";
      return false;
    }
  } person;
  person.path = path;
  EXPECT_EQ(SaveTableCoverPdf(rules), -1);
  ASSERT_EQ(person.messages.size(), 1u);
  EXPECT_EQ(person.messages[0].kind, MessageKind::Error);
  // rfind from position 0 can only match at the start, so this asks whether the text begins with
  // the fixed words, a newline and then the reason.
  EXPECT_EQ(person.messages[0].text.rfind(std::string(kTableCoverPdfFailed) + "\n", 0), 0u);
  EXPECT_NE(person.messages[0].text.find("il file o la cartella non esiste"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path));
  // A failed save must not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(Path("manca")));
}

}  // namespace
}  // namespace qorn
