// Score sheets laid out on pages (one, two, three or six per page, odd pages only, shrunk) and
// written to a real PDF file, read back with poppler; and the printing options of the profile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/labels.h"
#include "model/match.h"
#include "model/refertino.h"
#include "pdf/pdf_recording.h"
#include "pdf/refertino.h"
#include "pdf/refertino_options.h"
#include "platform/profile.h"
#include "support/pdf_reader.h"
#include "support/reset_state.h"
#include "support/scripted_prompter.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

// Lays sheets out on recorded pages and compares their boxes with positions computed by hand, then
// writes real files and follows the printing options from the profile to the page. The sheets come
// from one helper, and a number in the match line tells them apart. Options are set on a page
// object before sheets are added and rendered, and a document needs its two fonts before
// rendering. The last test goes through the whole save from a list of records, with the dialogs
// scripted beforehand and the ticks checked after failure and success.
struct Box {
  double x, y, w, h;
};

// The sheet boxes drawn on a page: the rectangles stroked at line width 2 (each sheet's outline).
std::vector<Box> SheetBoxes(const CRecordingPdfPage* page) {
  std::vector<Box> boxes;
  for (const CPdfRecShape& s : page->Shapes()) {
    // Line width 2 tells a sheet's outline from other rectangles, such as the thin cutting border
    // of a shrunk sheet.
    if (s.kind == CPdfRecShape::Kind::Rect && s.lineWidth == 2) {
      // For a recorded rectangle x2 and y2 hold the width and height, not the opposite corner.
      boxes.push_back({s.x1, s.y1, s.x2, s.y2});
    }
  }
  return boxes;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

CRefertino Sheet(int number) {
  CRefertino sheet;
  sheet.SetCompetition("Singolare Maschile");
  sheet.SetMatchLine("#" + std::to_string(number));
  sheet.SetSideName(1, "Rossi Mario");
  sheet.SetSideName(2, "Bianchi Luca");
  sheet.SetUmpireName("Verdi Anna");
  sheet.SetWinnerName("Rossi Mario");
  // Three sets won by side 1 end the match, so the fourth and fifth sets stay unplayed; the test
  // on the real file looks for their crosses.
  sheet.AddScore(11, 7);
  sheet.AddScore(11, 9);
  sheet.AddScore(11, 3);
  return sheet;
}

class RefertinoPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetAllLibraries();
    SetLanguage(kLanguageItalian);
    // Points the profile at a temporary folder, so storing options does not touch the user's
    // settings and a test starts with nothing stored.
    env_.Set("QORN_CONFIG_HOME", folder_.path() + "/config");
    // Helvetica is added first and the oblique second, here and in the documents made inside the
    // tests, so the font numbers are the same wherever sheets are rendered.
    doc_.AddFont(kPdfFontHelvetica);
    doc_.AddFont(kPdfFontHelveticaOblique);
  }

  CRecordingPdfDocument doc_;
  test::TempFolder folder_;
  test::ScopedEnv env_;
};

TEST_F(RefertinoPagesTest, SheetsPerPageSetTheOrientationAndTheBoxes) {
  struct Case {
    int perPage;
    double gap;
    double pageW, pageH;
    std::vector<Box> boxes;  // whole points, columns left to right, each from the top
  };
  // A sheet keeps the proportion 65 to 30 within margins of 50 at the sides and 30 above and
  // below. One sheet: 842 - 100 = 742 wide, 742 * 30 / 65 = 342.46 high, from (596 - 342.46) / 2 =
  // 126.77. Two: 536 / 2 = 268 high, 268 * 65 / 30 = 580.67 wide, from x 130.67. Six: (742 - 10) /
  // 2 = 366 wide, second column at 50 + 366 + 10 = 426. Fractions are cut off, not rounded.
  const Case cases[] = {
      // 742 wide at the margins, 342.46 high, centred vertically.
      {1, 0, 842, 596, {{50, 126, 742, 342}}},
      // Two of 742 do not fit 596 - 60: fitted to the height, 268 high, centred across.
      {2, 0, 842, 596, {{130, 298, 580, 268}, {130, 30, 580, 268}}},
      // Portrait, one column of three 496 wide.
      {3, 0, 596, 842, {{50, 535, 496, 228}, {50, 306, 496, 228}, {50, 77, 496, 228}}},
      // Landscape, two columns of three, 10-point gaps: 366 x 168.92 each.
      {6,
       10,
       842,
       596,
       {{50, 392, 366, 168},
        {50, 213, 366, 168},
        {50, 34, 366, 168},
        {426, 392, 366, 168},
        {426, 213, 366, 168},
        {426, 34, 366, 168}}},
  };
  for (const Case& c : cases) {
    CRecordingPdfDocument doc;
    doc.AddFont(kPdfFontHelvetica);
    doc.AddFont(kPdfFontHelveticaOblique);
    CRefertinoPage pages;
    ASSERT_EQ(pages.SetPerPage(c.perPage), 1);
    pages.SetGaps(c.gap, c.gap);
    // Exactly as many sheets as fit, so one page is expected; the boxes come back in the order in
    // which the sheets were added.
    for (int i = 0; i < c.perPage; ++i) pages.AddRefertino(Sheet(i + 1));
    pages.RenderPages(doc);
    ASSERT_EQ(doc.GetPageCount(), 1) << c.perPage;
    const CRecordingPdfPage* page = doc.Page(0);
    EXPECT_EQ(page->GetWidth(), c.pageW);
    EXPECT_EQ(page->GetHeight(), c.pageH);
    const std::vector<Box> boxes = SheetBoxes(page);
    ASSERT_EQ(boxes.size(), c.boxes.size()) << c.perPage;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // Exact comparison is possible because the boxes lie on whole points: 126.77 is drawn at
      // 126.
      EXPECT_EQ(boxes[i].x, c.boxes[i].x) << c.perPage << " sheet " << i;
      EXPECT_EQ(boxes[i].y, c.boxes[i].y) << c.perPage << " sheet " << i;
      EXPECT_EQ(boxes[i].w, c.boxes[i].w) << c.perPage << " sheet " << i;
      EXPECT_EQ(boxes[i].h, c.boxes[i].h) << c.perPage << " sheet " << i;
    }
  }
  CRefertinoPage pages;
  // Four per page is refused with 0, and the page object keeps its initial six.
  EXPECT_EQ(pages.SetPerPage(4), 0);
  EXPECT_EQ(pages.GetPerPage(), 6);
}

TEST_F(RefertinoPagesTest, OddPagesOnlyPutsAnEmptyPageBeforeEveryPrintedPageButTheFirst) {
  CRefertinoPage pages;
  pages.SetOddPagesOnly(true);
  for (int i = 0; i < 13; ++i) pages.AddRefertino(Sheet(i + 1));
  pages.RenderPages(doc_);
  ASSERT_EQ(doc_.GetPageCount(), 5);
  // Thirteen sheets at six per page need three printed pages, 6 + 6 + 1. An empty page goes before
  // the second and the third, which makes five and puts the printed ones at 1, 3 and 5.
  const size_t expected[] = {6, 0, 6, 0, 1};
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(SheetBoxes(doc_.Page(p)).size(), expected[p]) << p;
    // The empty pages take the same landscape width as the printed ones.
    EXPECT_EQ(doc_.Page(p)->GetWidth(), 842) << p;
  }
  // The last page's sheet is the thirteenth.
  EXPECT_NE(doc_.Page(4)->FindText("#13"), nullptr);
}

TEST_F(RefertinoPagesTest, ShrunkSheetsGetACuttingBorderAndAReducedBox) {
  CRefertinoPage pages;
  pages.SetPerPage(1);
  pages.SetScale(0.95);
  pages.AddRefertino(Sheet(1));
  pages.RenderPages(doc_);
  const CRecordingPdfPage* page = doc_.Page(0);
  ASSERT_GE(page->Shapes().size(), 2u);
  // The border is drawn before the sheet, so it is the first shape. It keeps the full width of 742
  // while the sheet inside is reduced.
  const CPdfRecShape& border = page->Shapes()[0];
  EXPECT_EQ(border.lineWidth, 0.1);
  EXPECT_EQ(border.stroke, (CPdfRecRgb{0.625, 0.625, 0.625}));
  EXPECT_NEAR(border.x2, 742, 1e-9);
  const std::vector<Box> boxes = SheetBoxes(page);
  ASSERT_EQ(boxes.size(), 1u);
  // Width and height shrink by different factors: 742 * 0.95 = 704.9 gives 704, and 342.46 * 0.9 =
  // 308.2 gives 308.
  EXPECT_EQ(boxes[0].w, std::trunc(742 * 0.95));
  EXPECT_EQ(boxes[0].h, std::trunc(742 * 30.0 / 65 * 0.9));
  EXPECT_EQ(page->Shapes()[1].stroke, (CPdfRecRgb{0, 0, 0}));  // the sheet's own frame is black
}

TEST_F(RefertinoPagesTest, AddedSheetsTakeThePagesUmpireAndBibOptions) {
  CRefertinoPage pages;
  pages.SetOmitUmpire(true);
  pages.SetBibColumn(true);
  CRefertino sheet = Sheet(1);
  EXPECT_EQ(pages.AddRefertino(sheet), 1);
  // The page's options are already applied to the stored sheet when it is added, before anything
  // is rendered.
  EXPECT_EQ(pages.Sheets()[0].GetUmpireName(), "");
  EXPECT_TRUE(pages.Sheets()[0].GetBibColumn());
  EXPECT_EQ(sheet.GetUmpireName(), "Verdi Anna");  // the caller's sheet is a copy
}

TEST_F(RefertinoPagesTest, ARealFileReadsBackWithItsAccentsAndMarks) {
  CRefertinoPage pages;
  CRefertino sheet = Sheet(7);
  sheet.SetCompetition("Società Sportiva Città di Forlì");
  sheet.SetSideName(1, "Niccolò Cortès");
  sheet.SetPhase("Elimin., 3° e 4° posto");
  pages.AddRefertino(sheet);
  CRefertino absent = Sheet(8);
  // An absence on side 1 puts the word "Assente" on this sheet; the first sheet has no such
  // outcome.
  absent.SetSideOutcome(1, kSideAbsent);
  pages.AddRefertino(absent);
  const std::string path = folder_ / "refertini.pdf";
  std::string error;
  ASSERT_EQ(pages.WriteFile(path, &error), 1) << error;
  EXPECT_EQ(test::PdfPageCount(path), 1);
  // Both sheets share one page, landscape because the default is six per page.
  EXPECT_EQ(test::PdfPageSize(path, 1), "842 x 596");
  const std::string text = test::PdfText(path);
  // pdftotext gives Latin-1, which is the program's own bytes for these letters.
  EXPECT_NE(text.find("Società Sportiva Città di Forlì"), std::string::npos) << text;
  EXPECT_NE(text.find("Niccolò Cortès"), std::string::npos) << text;
  EXPECT_NE(text.find("3° e 4° posto"), std::string::npos) << text;
  EXPECT_NE(text.find("1º set"), std::string::npos) << text;
  // The byte D7 is the multiplication sign in Latin-1.
  EXPECT_NE(text.find("\xD7"), std::string::npos);  // the unplayed fourth and fifth sets
  EXPECT_NE(text.find("Assente"), std::string::npos);
  EXPECT_TRUE(test::RenderPdfPage(path, 1, folder_ / "refertini.png", 60));
  // The picture is made in the temporary folder; it is copied out only when the variable names a
  // folder, replacing the one from an earlier run.
  if (const char* keep = std::getenv("QORN_KEEP_PICTURES")) {
    std::filesystem::copy_file(folder_ / "refertini.png", std::string(keep) + "/refertini.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(RefertinoPagesTest, AFileThatCannotBeWrittenFailsAndLeavesTheOldFile) {
  CRefertinoPage pages;
  pages.AddRefertino(Sheet(1));
  std::string error;
  // The parent folder does not exist, so the file cannot be created.
  EXPECT_EQ(pages.WriteFile(folder_ / "missing/refertini.pdf", &error), 0);
  EXPECT_FALSE(error.empty());

  // A name taken by a folder (not empty): the rename at the end of the atomic write fails, and
  // no temporary file is left beside it.
  const std::string busy = folder_ / "busy";
  ASSERT_EQ(mkdir(busy.c_str(), 0700), 0);
  const std::string taken = busy + "/refertini.pdf";
  ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
  // The file inside keeps the folder from being empty and is read again at the end to show that
  // the failed write left it as it was.
  folder_.Write("busy/refertini.pdf/inside.txt", "x");
  // Cleared so that the next check sees the message of the second failure and not that of the
  // first.
  error.clear();
  EXPECT_EQ(pages.WriteFile(taken, &error), 0);
  EXPECT_FALSE(error.empty());
  // A leftover temporary file would be a second entry beside the folder, or one with another name.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(busy)) {
    EXPECT_EQ(entry.path().filename(), "refertini.pdf");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(test::TempFolder::Read(taken + "/inside.txt"), "x");
}

TEST_F(RefertinoPagesTest, OptionsLoadStoreAndCountPages) {
  CRefertiniOptions options;
  options.Load();
  EXPECT_EQ(options, CRefertiniOptions());  // nothing stored: the defaults
  EXPECT_TRUE(options.disablePrinted);
  EXPECT_TRUE(options.spaceSheets);
  EXPECT_EQ(options.perPage, 6);

  // The three defaults checked above are changed here, so a store or load that did nothing would
  // not pass the comparison below.
  options.disablePrinted = false;
  options.printOnlyOddPages = true;
  options.spaceSheets = false;
  options.perPage = 3;
  options.omitUmpireName = true;
  options.runViewer = true;
  options.shrinkSheets = true;
  options.bibNumbers = true;
  ASSERT_TRUE(options.Store());
  CRefertiniOptions loaded;
  loaded.Load();
  EXPECT_EQ(loaded, options);
  // The fallback of -1 tells a key that was not written from one stored as 0 or 1.
  EXPECT_EQ(GetProfileInt("Settings", "RefertiniRunAcrobat", -1), 1);
  EXPECT_EQ(GetProfileInt("Settings", "NumeriSchinaInRefertino", -1), 1);

  // A stored count other than 1, 2 or 3 reads as 6.
  WriteProfileInt("Settings", "RefertsPerPage", 4);
  loaded.Load();
  EXPECT_EQ(loaded.perPage, 6);

  struct Count {
    int perPage;
    bool odd;
    int ticked;
    int pages;
  };
  // The pages are the ticked sheets divided by the sheets per page, rounded up; with odd pages
  // only, p printed pages become 2p - 1. Nine sheets at six give 2, or 3 with the empty page
  // between; four at two give 2 and then 3. With nothing ticked the count is 0, where the formula
  // alone would give -1.
  const Count counts[] = {{6, false, 9, 2}, {6, true, 9, 3},  {6, false, 0, 0}, {6, true, 0, 0},
                          {6, true, 13, 5}, {1, false, 1, 1}, {3, false, 7, 3}, {2, true, 4, 3}};
  for (const Count& c : counts) {
    CRefertiniOptions o;
    o.perPage = c.perPage;
    o.printOnlyOddPages = c.odd;
    EXPECT_EQ(o.PagesFor(c.ticked), c.pages) << c.perPage << " " << c.odd << " " << c.ticked;
  }
  // The four radio buttons must survive the trip to a sheet count and back, so no two of them may
  // share a count.
  for (int index = 0; index < 4; ++index) {
    EXPECT_EQ(CRefertiniOptions::PerPageToRadioIndex(CRefertiniOptions::RadioIndexToPerPage(index)),
              index);
  }
  // Values outside the known ones fall back on the last choice: a count of 5 selects index 3, and
  // index 7 means six per page.
  EXPECT_EQ(CRefertiniOptions::PerPageToRadioIndex(5), 3);
  EXPECT_EQ(CRefertiniOptions::RadioIndexToPerPage(7), 6);

  // Applied to a page.
  CRefertinoPage page;
  // This object still holds the values set above, with three per page; the stored 4 affected just
  // the one that was loaded again.
  options.ApplyPageOptions(page);
  EXPECT_EQ(page.GetPerPage(), 3);
  EXPECT_TRUE(page.GetOddPagesOnly());
  EXPECT_TRUE(page.GetOmitUmpire());
  EXPECT_TRUE(page.GetBibColumn());
  // Shrinking gives the scale 0.95 and sheets without spacing a gap of 0; the default options give
  // 1.0 and gaps of 10.
  EXPECT_EQ(page.GetScale(), 0.95);
  EXPECT_EQ(page.GetHorizontalGap(), 0);
  CRefertinoPage spaced;
  CRefertiniOptions().ApplyPageOptions(spaced);
  EXPECT_EQ(spaced.GetHorizontalGap(), 10.0);
  EXPECT_EQ(spaced.GetVerticalGap(), 10.0);
  EXPECT_EQ(spaced.GetScale(), 1.0);
}

TEST_F(RefertinoPagesTest, TheListSavesItsTickedSheetsAndClearsTheirTicks) {
  CMatchRecordArchive records;
  for (int n = 1; n <= 3; ++n) {
    // The match lives for one pass of the loop, so whatever the save needs later must already be
    // in the record.
    CTMatch match(n);
    match.SetStatus(kMatchFinished);
    match.SetSetScores({CSetScore(11, 3), CSetScore(11, 4), CSetScore(11, 5)});
    CRefertinoRecord record(&match, kSheetPositionGroup, 0, n - 1);
    record.SetSideText(0, "Rossi Mario");
    record.SetSideText(1, "Bianchi Luca");
    record.SetPhaseText("Girone 1, incontro " + std::to_string(n));
    // Records 1 and 3 are ticked, 2 is not. Record 3 is also marked blank, which separates a
    // ticked form without texts from a sheet left out.
    record.SetListFlag(n != 2);
    if (n == 3) record.SetBlankMark(kSheetBlank);
    ASSERT_EQ(records.Add(record), 1);
  }
  CRefertiniOptions options;
  options.runViewer = true;
  ScriptedPrompter prompter;

  // The folder cannot be written: the message gives the reason, the ticks stay.
  const std::string missing = folder_ / "missing/refertini.pdf";
  prompter.ExpectSaveFile(kRefertiniFilter, missing).WithDefaultExtension("pdf");
  std::string reason;
  // Writing to the same path directly yields the system's own reason, so the expected message does
  // not depend on a fixed wording.
  CRefertinoPage probe;
  probe.AddRefertino(Sheet(1));
  EXPECT_EQ(probe.WriteFile(missing, &reason), 0);
  prompter.ExpectMessage(RefertiniFailedMessage(reason), MessageKind::Error, MessageButtons::Ok,
                         Answer::Ok);
  // The dialog and the error message must be announced to the prompter before this call; a failed
  // write returns -2.
  EXPECT_EQ(SaveRefertiniPdf(records, options), -2);
  prompter.Verify();
  // Keeping the tick lets the user try the save again without selecting the sheets anew.
  EXPECT_TRUE(records.At(0).GetListFlag());
  EXPECT_TRUE(Contains(RefertiniFailedMessage(reason), "Problemi a salvare il file coi refertini"));

  // Saved: the ticked sheets only (the blank one as an empty form), ticks cleared, file opened.
  const std::string path = folder_ / "lista.pdf";
  prompter.ExpectSaveFile(kRefertiniFilter, path);
  prompter.ExpectMessage(kRefertiniSavedText, MessageKind::Information, MessageButtons::Ok,
                         Answer::Ok);
  // Expected because runViewer was set above; the file is opened after the message that it was
  // saved.
  prompter.ExpectOpen(path);
  EXPECT_EQ(SaveRefertiniPdf(records, options), 1);
  prompter.Verify();
  const std::string text = test::PdfText(path);
  EXPECT_TRUE(Contains(text, "Girone 1, incontro 1")) << text;
  EXPECT_FALSE(Contains(text, "Girone 1, incontro 2"));
  EXPECT_FALSE(Contains(text, "Girone 1, incontro 3"));  // the blank form shows no texts
  for (int i = 0; i < records.Count(); ++i) EXPECT_FALSE(records.At(i).GetListFlag()) << i;

  // Nothing ticked any more.
  prompter.ExpectMessage(kRefertiniNoneText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  // With no ticks left the save stops at the message and returns 0, so no file dialog is
  // announced.
  EXPECT_EQ(SaveRefertiniPdf(records, options), 0);
  prompter.Verify();
}

}  // namespace
}  // namespace qorn
