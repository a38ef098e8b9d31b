// The knock-out tree's texts on a print DC: the wx canvas fills each text's background itself and
// leaves the DC's own background mode transparent. The GTK print DC ("Print to File", a real
// printer) places a text and then fills its background when that mode is solid, which loses the
// place: every name, club, number and score of the page came out on one line at its top-left.
#include "views/bracket_print.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/timer.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bracket_view_test_util.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/ui/test_gtk_calls.h"
#include "views/tree_canvas_wx.h"

namespace qorn {
namespace {

TEST(BracketPrintCanvasTest, TextsAreDrawnOnTheirBackgroundWithoutTheDCsSolidMode) {
  wxBitmap bitmap(200, 60, 24);
  wxImage picture;
  wxCoord textWidth = 0;
  wxCoord textHeight = 0;
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    {
      CWxTreeCanvas canvas(dc, true);
      // The print DC would put the text at its top-left corner were this mode solid.
      EXPECT_EQ(dc.GetBackgroundMode(), wxBRUSHSTYLE_TRANSPARENT);
      canvas.SetFont(CTreeFont{18, 400, "Times New Roman"});
      canvas.SetTextColour({0, 0, 0});
      canvas.SetTextBackground({255, 0, 0});
      canvas.DrawText("Rossi", 40, 20);
      dc.GetTextExtent("Rossi", &textWidth, &textHeight);
      EXPECT_EQ(dc.GetBackgroundMode(), wxBRUSHSTYLE_TRANSPARENT);
    }
    // The DC gets its own mode back.
    EXPECT_EQ(dc.GetBackgroundMode(), wxBRUSHSTYLE_SOLID);
    dc.SelectObject(wxNullBitmap);
    picture = bitmap.ConvertToImage();
  }
  ASSERT_GT(textWidth, 0);
  // The text's background is still painted, over the text's extent only: most of its pixels
  // are the background's red (the letters take the rest), none beside it.
  auto red = [&picture](int x, int y) {
    return picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 0 && picture.GetBlue(x, y) == 0;
  };
  int painted = 0;
  for (int y = 20; y < 20 + textHeight; ++y) {
    for (int x = 40; x < 40 + textWidth; ++x) painted += red(x, y) ? 1 : 0;
  }
  EXPECT_GT(painted * 2, textWidth * textHeight);
  for (int y = 20; y < 20 + textHeight; ++y) {
    EXPECT_FALSE(red(38, y)) << "left of the text";
    EXPECT_FALSE(red(40 + textWidth + 1, y)) << "right of the text";
  }
}

// ---- The tree printed through "Print to File" ----

// Whether the toolkit's calls that find and answer the print dialog were found.
bool PrintDialogCallsFound() {
  const ::test::TestGtkCalls& gtk = ::test::TestGtk();
  return gtk.gtk_window_list_toplevels && gtk.g_list_free && gtk.gtk_widget_get_mapped &&
         gtk.gtk_print_unix_dialog_get_type && gtk.g_type_check_instance_is_a &&
         gtk.gtk_dialog_response && gtk.gtk_print_unix_dialog_get_selected_printer &&
         gtk.gtk_settings_get_default && gtk.g_object_set && gtk.gtk_print_settings_set;
}

// The print dialog on the screen, or null.
void* OpenPrintDialog() {
  const ::test::TestGtkCalls& gtk = ::test::TestGtk();
  void* found = nullptr;
  GtkListNode* all = gtk.gtk_window_list_toplevels();
  for (GtkListNode* at = all; at != nullptr; at = at->next) {
    if (gtk.g_type_check_instance_is_a(at->data, gtk.gtk_print_unix_dialog_get_type()) &&
        gtk.gtk_widget_get_mapped(at->data))
      found = at->data;
  }
  gtk.g_list_free(all);
  return found;
}

// Presses "Print" in the print dialog once its printer ("Print to File") is chosen.
struct PrintPresser : wxTimer {
  void Notify() override {
    void* dialog = OpenPrintDialog();
    if (dialog == nullptr ||
        ::test::TestGtk().gtk_print_unix_dialog_get_selected_printer(dialog) == nullptr ||
        ++ticks < 5)
      return;
    Stop();
    pressed = true;
    ::test::TestGtk().gtk_dialog_response(dialog, -5);
  }
  int ticks = 0;
  bool pressed = false;
};

class BracketPrintFileTest : public test::BracketViewTest {
 protected:
  // Prints the tree of the view as a person does: the print dialog with "Print to File" chosen
  // (the PDF format, to pdf) and "Print" pressed.
  void PrintToFile(CBracketViewRules& rules, const std::string& pdf) {
    ASSERT_TRUE(PrintDialogCallsFound());
    const ::test::TestGtkCalls& gtk = ::test::TestGtk();
    // Only the file printer: no print server is asked.
    gtk.g_object_set(gtk.gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    wxPrintData print;
    print.SetOrientation(wxLANDSCAPE);
    auto* native = static_cast<wxGtkPrintNativeData*>(print.GetNativeData());
    void* config = native->GetPrintConfig();
    gtk.gtk_print_settings_set(config, "printer", "Print to File");
    gtk.gtk_print_settings_set(config, "output-uri", ("file://" + pdf).c_str());
    gtk.gtk_print_settings_set(config, "output-file-format", "pdf");
    print.SetPrinterName("Print to File");
    wxPrintDialogData data(print);
    wxPrinter printer(&data);
    CBracketPrintout printout(rules);
    PrintPresser presser;
    presser.Start(50);
    const bool printed = printer.Print(nullptr, &printout, true);
    presser.Stop();
    EXPECT_TRUE(printed) << wxPrinter::GetLastError();
    EXPECT_TRUE(presser.pressed);
  }
};

// The tree of a drawn 16-place knock-out printed as a person does: the print dialog with "Print to
// File" chosen and "Print" pressed; the PDF's first page is kept as a picture
// (bracket_print_file_page1.png) to be looked at.
TEST_F(BracketPrintFileTest, TheTreeIsPrintedToAFileThroughThePrintDialog) {
  CGara* gara = DrawKnockout("K16", 16);
  ASSERT_NE(gara, nullptr);
  CBracketViewRules& rules = Bracket();
  ASSERT_TRUE(rules.IsLayoutValid());
  const std::string pdf = Path("tree.pdf");
  PrintToFile(rules, pdf);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // Sixteen places: four rounds on one page.
  EXPECT_EQ(test::PdfPageCount(pdf), 1);
  const std::string png = ::test::ArtifactsFolder() + "/bracket_print_file_page1.png";
  ASSERT_TRUE(test::RenderPdfPage(pdf, 1, png, 60));
  // The names and clubs of the first two boxes stand beside their lines: in that part of the page
  // (below the heading) most rows carry ink, where the lines alone would mark a few.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const wxLogNull quiet;
  wxImage page(png, wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(page.IsOk());
  const int top = page.GetHeight() * 6 / 100;
  const int bottom = page.GetHeight() * 27 / 100;
  int inked = 0;
  for (int y = top; y < bottom; ++y) {
    bool ink = false;
    for (int x = page.GetWidth() * 65 / 1000; x < page.GetWidth() * 22 / 100 && !ink; ++x) {
      ink = page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 600;
    }
    inked += ink ? 1 : 0;
  }
  EXPECT_GT(inked * 3, bottom - top) << inked << " rows of " << bottom - top;
}

// A word of a page as pdftotext -bbox gives it, in points from the page's top-left corner.
struct PdfWord {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::string text;
};

std::vector<PdfWord> PdfWords(const std::string& pdf, int page) {
  std::vector<PdfWord> words;
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  const std::string boxes = test::PdfBoundingBoxes(pdf, page);
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       it != std::sregex_iterator(); ++it) {
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4]), (*it)[5]});
  }
  return words;
}

// The share of a printed page (rendered at 60 dpi) that is white paper.
double WhiteShare(const std::string& pdf, int page, const std::string& png) {
  if (!test::RenderPdfPage(pdf, page, png, 60)) return 0;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  // A picture that cannot be read is this check's failure, never a log window that the next
  // test's yields would show modally and wait on.
  const wxLogNull quiet;
  wxImage picture(png, wxBITMAP_TYPE_PNG);
  if (!picture.IsOk()) return 0;
  long white = 0;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      white += picture.GetRed(x, y) >= 230 && picture.GetGreen(x, y) >= 230 &&
               picture.GetBlue(x, y) >= 230;
    }
  }
  return static_cast<double>(white) / (picture.GetWidth() * picture.GetHeight());
}

// Checks a printed tree: every page white paper, and the name of every entrant of the first
// round found by pdftotext on the page that shows its box, in its half of the box (the tile of
// the page stretched over the whole paper).
void ExpectPrintedTree(CBracketViewRules& rules, const std::string& pdf, const std::string& tag) {
  // The layout as it was printed (the extended form at any depth).
  const CBracketPrintTiling tiling = rules.PreparePrinting();
  rules.BeginPrinting();
  ASSERT_EQ(test::PdfPageCount(pdf), tiling.Pages());
  const CTreeRender& render = rules.Render();
  ASSERT_FALSE(render.Rounds().empty());
  const int boxHeight = render.GetBoxSize().height;
  const CBracketPrintTile first = rules.GetPrintTile(1);
  std::vector<std::vector<PdfWord>> words(static_cast<size_t>(tiling.Pages()));
  double pageWidth = 0;
  double pageHeight = 0;
  ASSERT_EQ(std::sscanf(test::PdfPageSize(pdf, 1).c_str(), "%lf x %lf", &pageWidth, &pageHeight),
            2);
  for (int page = 1; page <= tiling.Pages(); ++page) {
    const std::string png = ::test::ArtifactsFolder() + "/bracket_print_" + tag + "_page" +
                            std::to_string(page) + ".png";
    const double white = WhiteShare(pdf, page, png);
    EXPECT_GT(white, 0.9) << "page " << page << ": " << white << " white";
    words[static_cast<size_t>(page - 1)] = PdfWords(pdf, page);
  }
  // Tree coordinates to the page: the tree is drawn at the view's and the renderer's margins.
  const int offsetX = kBracketMarginX + CTreeRender::kLeftMargin;
  const int offsetY = kBracketMarginY + CTreeRender::kTopMargin;
  const double sx = pageWidth / first.extent.width;
  const double sy = pageHeight / first.extent.height;
  int checked = 0;
  for (const CTreeNodeCaption& box : render.Rounds().back()) {
    for (int side = 0; side < 2; ++side) {
      const std::string name = box.GetPlayerText(side);
      if (name.empty()) continue;
      const std::string surname = name.substr(0, name.find(' '));
      // The half of the box that holds the side's name and detail lines.
      const int top = side == 0 ? box.y : box.y + box.height - boxHeight;
      const int bottom = top + boxHeight;
      const int column = (box.x + offsetX + CTreeRender::kTextOffsetX) / first.extent.width;
      const int row = (top + boxHeight / 4 + offsetY) / first.extent.height;
      const int page = row * tiling.columns + column + 1;
      ASSERT_LE(page, tiling.Pages());
      const double left = (box.x + offsetX - column * first.extent.width) * sx;
      const double right = left + box.width * sx;
      const double upper = (top + offsetY - row * first.extent.height) * sy;
      const double lower = (bottom + offsetY - row * first.extent.height) * sy;
      bool found = false;
      for (const PdfWord& w : words[static_cast<size_t>(page - 1)]) {
        const double x = (w.left + w.right) / 2;
        const double y = (w.top + w.bottom) / 2;
        found = found || (w.text == surname && x >= left && x <= right && y >= upper && y <= lower);
      }
      EXPECT_TRUE(found) << surname << " on page " << page << " in " << left << "," << upper
                         << " - " << right << "," << lower;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  rules.EndPrinting();
}

// A straight knock-out drawn and played to the end, printed through the print dialog to a PDF
// file: as many pages as the tiling says (rounds / 6 + 1 columns, 2^(rounds - 5) rows), each
// white with the tree's lines and texts as text (searchable, not a picture of the page). The
// GTK print DC painted the paper under the page, which made every page a 300 dpi picture, and
// skipped a colour that was its last one on the page before, so that from the second page on
// the paper and the boxes' insides began in black.
TEST_F(BracketPrintFileTest, ATreeOverSeveralPagesPrintsWhitePagesWithItsNames) {
  WriteDatabaseFile(Path("large.tdb"), 132);
  ASSERT_EQ(doc_->LoadPlayerDatabase(Path("large.tdb"), 0, false), 1);
  struct Case {
    int entries;
    int pages;
  };
  for (const Case& c : {Case{64, 4}, Case{128, 8}}) {
    SCOPED_TRACE(c.entries);
    const std::string code = "K" + std::to_string(c.entries);
    CGara* gara = DrawKnockout(code.c_str(), c.entries);
    ASSERT_NE(gara, nullptr);
    ASSERT_GT(gara->GetTournament()->Simulate(nullptr), 0);
    CBracketViewRules& rules = Bracket();
    rules.OnUpdate(kBracketHintRebuild);
    ASSERT_TRUE(rules.IsLayoutValid());
    const std::string pdf = Path(code + ".pdf");
    PrintToFile(rules, pdf);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(test::PdfPageCount(pdf), c.pages);
    ExpectPrintedTree(rules, pdf, code);
  }
}

// One-page trees printed the same way: a main sheet with its columns widened twice, a team
// knock-out and the consolation sheet of groups followed by a knock-out.
TEST_F(BracketPrintFileTest, OnePageTreesPrintWhiteWithTheirNames) {
  {
    SCOPED_TRACE("widened");
    ASSERT_NE(DrawKnockout("KW", 16), nullptr);
    CBracketViewRules& rules = Bracket();
    rules.OnUpdate(kBracketHintRebuild);
    ASSERT_TRUE(rules.RunCommand(kCmdBracketWiden));
    ASSERT_TRUE(rules.RunCommand(kCmdBracketWiden));
    ASSERT_EQ(rules.Render().GetColumnWidth(), 300);
    PrintToFile(rules, Path("widened.pdf"));
    ExpectPrintedTree(rules, Path("widened.pdf"), "widened");
  }
  {
    SCOPED_TRACE("team");
    CGara* gara = test::AddGara(doc_->Meeting(), "TMG", "KT");
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    CDataBase& db = *doc_->GetDatabase();
    for (int t = 0; t < 8; ++t) {
      CLeader* team =
          test::NewTeam({db.MemberAt(3 * t), db.MemberAt(3 * t + 1), db.MemberAt(3 * t + 2)}, 4);
      team->SetName(StringFormat("Squadra%02d", t), "");
      ASSERT_EQ(gara->AddEntry(team, -1.0), 1);
      CMemberRef::Adopt(team).Reset();
    }
    ASSERT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    ASSERT_GE(gara->GetTournament()->StepForward(), 0);
    Select(gara);
    CBracketViewRules& rules = Bracket();
    rules.OnUpdate(kBracketHintRebuild);
    ASSERT_TRUE(rules.IsLayoutValid());
    PrintToFile(rules, Path("team.pdf"));
    ExpectPrintedTree(rules, Path("team.pdf"), "team");
  }
  {
    SCOPED_TRACE("consolation");
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "KC");
    gara->SetFormula(kFormulaCombined, 0, 0);
    gara->SetGroupSize(4);
    gara->SetOption(kGaraConsolation, true);
    for (int i = 30; i < 62; ++i) {
      ASSERT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
    }
    ASSERT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    CTournament* t = gara->GetTournament();
    ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
    for (int g = 0; g < t->GetGroupCount(); ++g) {
      CGroupedMatches* group = t->GetGroup(g);
      for (int i = 0; i < group->GetMatchCount(); ++i) {
        group->GetMatch(i)->SimulateIfPlayable(true);
      }
    }
    t->GetGroupsStatus();
    ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
    ASSERT_EQ(t->GetSheetCount(), 2);
    ASSERT_TRUE(t->SetCurrentSheet(1));
    Select(gara);
    CBracketViewRules& rules = Bracket();
    rules.OnUpdate(kBracketHintRebuild);
    ASSERT_TRUE(rules.IsLayoutValid());
    PrintToFile(rules, Path("consolation.pdf"));
    ExpectPrintedTree(rules, Path("consolation.pdf"), "consolation");
  }
}

}  // namespace
}  // namespace qorn
