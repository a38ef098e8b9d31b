// The PDF document's two implementations: the recording keeps what was drawn, the real document
// writes a file that poppler reads back, with the model's accented letters intact.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pdf/pdf_haru.h"
#include "pdf/pdf_recording.h"
#include "platform/atomic_file.h"
#include "support/pdf_reader.h"

namespace qorn {
namespace {

// Runs the recording and the real PDF document through the same page interface. The recording's
// tests compare the stored texts and shapes with positions worked out by hand, and one measures
// the same strings on both implementations. The real document's tests read a saved file back and
// go on drawing after an exception. A font is added and set before text is measured or shown;
// ShowText needs an open text object, while TextOut, on the real page, is called without one.
TEST(PdfRecording, KeepsTextsAndShapesWithTheirState) {
  CRecordingPdfDocument doc;
  int f = doc.AddFont(kPdfFontHelvetica);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(doc.AddFont(kPdfFontHelveticaOblique), 1);
  EXPECT_EQ(doc.AddFont(kPdfFontHelvetica), 0);
  CPdfPage* page = doc.AddPage();
  EXPECT_EQ(page->GetWidth(), 596);
  EXPECT_EQ(page->GetHeight(), 842);
  page->SetFontAndSize(f, 10);
  EXPECT_EQ(page->TextWidth("abcd"), 20);  // fixed metrics: half the size per character
  page->SetRGBFill(1, 0, 0);
  page->BeginText();
  page->MoveTextPos(100, 200);
  page->ShowText("ab");
  page->ShowText("c");  // continues after "ab"
  // The first four numbers rotate the text a quarter turn counterclockwise, the last two place it.
  // The position is absolute: the third text is recorded at x 50, not shifted by the earlier 100.
  page->SetTextMatrix(0, 1, -1, 0, 50, 60);
  page->ShowText("up");
  page->EndText();
  page->SetLineWidth(0.5);
  page->MoveTo(0, 0);
  page->LineTo(10, 0);
  page->LineTo(10, 10);
  page->Stroke();
  page->Rectangle(1, 2, 3, 4);
  page->Fill();

  auto* rec = doc.Page(0);
  ASSERT_EQ(rec->Texts().size(), 3u);
  EXPECT_EQ(rec->Texts()[0].x, 100);
  // At size 10 a character is 5 wide, so "ab" takes 10 and "c" starts at 100 + 10 = 110 on the
  // same line.
  EXPECT_EQ(rec->Texts()[1].x, 110);
  EXPECT_EQ(rec->Texts()[1].y, 200);
  EXPECT_EQ(rec->Texts()[2].x, 50);
  EXPECT_EQ(rec->Texts()[2].b, 1);
  EXPECT_EQ(rec->Texts()[0].fill, (CPdfRecRgb{1, 0, 0}));
  // Each LineTo is recorded as a shape of its own: two segments, the second from (10, 0) to (10,
  // 10), and then the rectangle.
  ASSERT_EQ(rec->Shapes().size(), 3u);
  EXPECT_EQ(rec->Shapes()[1].x1, 10);
  EXPECT_EQ(rec->Shapes()[1].y2, 10);
  EXPECT_EQ(rec->Shapes()[1].lineWidth, 0.5);
  EXPECT_EQ(rec->Shapes()[2].kind, CPdfRecShape::Kind::Rect);
  EXPECT_EQ(rec->Shapes()[2].paint, CPdfRecShape::Paint::Fill);
}

TEST(PdfRecording, RefusesWhatTheLibraryRefuses) {
  CRecordingPdfDocument doc;
  CPdfPage* page = doc.AddPage();
  EXPECT_THROW(page->SetFontAndSize(0, 8), CPdfError);  // no font added
  doc.AddFont(kPdfFontHelvetica);
  page->SetFontAndSize(0, 8);
  EXPECT_THROW(page->ShowText("x"), CPdfError);  // outside a text object
  EXPECT_THROW(page->SetRGBFill(2, 0, 0), CPdfError);
}

TEST(PdfRecording, RealMetricsMatchTheRealDocument) {
  CRecordingPdfDocument rec;
  // Without this call the width depends on the character count alone: at size 12 both "iiii" and
  // "MMMM" would measure 24, and the comparison with the real font would fail.
  rec.UseHelveticaMetrics();
  rec.AddFont(kPdfFontHelvetica);
  CHaruPdfDocument real;
  real.AddFont(kPdfFontHelvetica);
  CPdfPage* a = rec.AddPage();
  CPdfPage* b = real.AddPage();
  a->SetFontAndSize(0, 12);
  b->SetFontAndSize(0, 12);
  for (const char* s : {"Wimbledon", "Perù è già", "iiii", "MMMM 10°"})
    EXPECT_DOUBLE_EQ(a->TextWidth(s), b->TextWidth(s)) << s;
  EXPECT_NEAR(b->TextWidth("M"), 12 * 0.833, 1e-6);
}

TEST(PdfHaru, WritesAFileWithAccentsOutlineAndPages) {
  auto dir = std::filesystem::temp_directory_path() / ("qorn_pdf_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "prova.pdf").string();
  {
    CHaruPdfDocument doc;
    int f = doc.AddFont(kPdfFontHelvetica);
    int o = doc.AddFont(kPdfFontHelveticaOblique);
    CPdfPage* p1 = doc.AddPage();
    p1->SetFontAndSize(f, 14);
    p1->TextOut(60, 700, "Niccolò Perù, città 10°");
    CPdfPage* p2 = doc.AddPage();
    p2->SetSize(842, 596);
    p2->SetFontAndSize(o, 10);
    p2->TextOut(60, 500, "Seconda pagina");
    p2->SetDash({3, 2}, 0);
    p2->MoveTo(10, 10);
    p2->LineTo(100, 100);
    p2->Stroke();
    CPdfOutline* root = doc.CreateOutline(nullptr, "Gara à");
    root->SetOpened(true);
    // PDF heights grow upwards, so 596, the height just given to the second page, is its top edge.
    root->SetDestination(p2, 0, 596, 1);
    doc.SetOpenAction(p1, 0, 842, 1);
    doc.SetPageModeUseOutlines();
    std::string error;
    ASSERT_EQ(doc.SaveToFile(path, &error), 1) << error;
    // The "missing" folder was not created, so the same document, saved a moment ago, now fails
    // with -3 and a reason.
    EXPECT_EQ(doc.SaveToFile((dir / "missing" / "x.pdf").string(), &error), -3);
    EXPECT_FALSE(error.empty());
  }
  std::string text = test::PdfText(path);
  EXPECT_EQ(test::PdfPageCount(path), 2);
  EXPECT_EQ(test::PdfPageSize(path, 2), "842 x 596");
  EXPECT_NE(text.find("Niccolò Perù, città 10°"), std::string::npos) << text;
  EXPECT_NE(text.find("Seconda pagina"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// After each refused call the same page is used again correctly, so an error left behind in the
// document would show up in TextOut or in the save.
TEST(PdfHaru, LibraryMisuseThrowsAndTheDocumentStaysUsable) {
  CHaruPdfDocument doc;
  CPdfPage* page = doc.AddPage();
  EXPECT_THROW(page->SetFontAndSize(3, 8), CPdfError);
  doc.AddFont(kPdfFontHelvetica);
  page->SetFontAndSize(0, 8);
  EXPECT_THROW(page->ShowText("fuori"), CPdfError);  // outside a text object
  page->TextOut(10, 10, "dentro");
  EXPECT_GT(doc.SaveToString().size(), 100u);
}

}  // namespace
}  // namespace qorn
