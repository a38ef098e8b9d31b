// The knock-out tree's texts on a print DC: the wx canvas fills each text's background itself and
// leaves the DC's own background mode transparent. The GTK print DC ("Print to File", a real
// printer) places a text and then fills its background when that mode is solid, which loses the
// place: every name, club, number and score of the page came out on one line at its top-left.
#include "views/bracket_print.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/print.h>
#include <wx/timer.h>

#include <filesystem>

#include "bracket_view_test_util.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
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

struct GtkCalls {
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  List* (*listToplevels)() = nullptr;
  void (*listFree)(List*) = nullptr;
  int (*mapped)(void*) = nullptr;
  unsigned long (*dialogType)() = nullptr;
  int (*isA)(void*, unsigned long) = nullptr;
  void (*respond)(void*, int) = nullptr;
  void* (*selectedPrinter)(void*) = nullptr;
  void* (*settingsDefault)() = nullptr;
  void (*objectSet)(void*, const char*, ...) = nullptr;
  void (*settingsSet)(void*, const char*, const char*) = nullptr;
  template <typename F>
  static bool Find(F*& fn, const char* name) {
    fn = reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
    return fn != nullptr;
  }
  bool Load() {
    return Find(listToplevels, "gtk_window_list_toplevels") && Find(listFree, "g_list_free") &&
           Find(mapped, "gtk_widget_get_mapped") &&
           Find(dialogType, "gtk_print_unix_dialog_get_type") &&
           Find(isA, "g_type_check_instance_is_a") && Find(respond, "gtk_dialog_response") &&
           Find(selectedPrinter, "gtk_print_unix_dialog_get_selected_printer") &&
           Find(settingsDefault, "gtk_settings_get_default") && Find(objectSet, "g_object_set") &&
           Find(settingsSet, "gtk_print_settings_set");
  }
  void* OpenPrintDialog() const {
    void* found = nullptr;
    List* all = listToplevels();
    for (List* at = all; at != nullptr; at = at->next) {
      if (isA(at->data, dialogType()) && mapped(at->data)) found = at->data;
    }
    listFree(all);
    return found;
  }
};

// Presses "Print" in the print dialog once its printer ("Print to File") is chosen.
struct PrintPresser : wxTimer {
  explicit PrintPresser(GtkCalls& g) : gtk(g) {}
  void Notify() override {
    void* dialog = gtk.OpenPrintDialog();
    if (dialog == nullptr || gtk.selectedPrinter(dialog) == nullptr || ++ticks < 5) return;
    Stop();
    pressed = true;
    gtk.respond(dialog, -5);
  }
  GtkCalls& gtk;
  int ticks = 0;
  bool pressed = false;
};

class BracketPrintFileTest : public test::BracketViewTest {};

// The tree of a drawn 16-place knock-out printed as a person does: the print dialog with "Print to
// File" chosen and "Print" pressed; the PDF's first page is kept as a picture
// (bracket_print_file_page1.png) to be looked at.
TEST_F(BracketPrintFileTest, TheTreeIsPrintedToAFileThroughThePrintDialog) {
  GtkCalls gtk;
  ASSERT_TRUE(gtk.Load());
  // Only the file printer: no print server is asked.
  gtk.objectSet(gtk.settingsDefault(), "gtk-print-backends", "file", nullptr);
  CGara* gara = DrawKnockout("K16", 16);
  ASSERT_NE(gara, nullptr);
  CBracketViewRules& rules = Bracket();
  ASSERT_TRUE(rules.IsLayoutValid());
  const std::string pdf = Path("tree.pdf");
  wxPrintData print;
  print.SetOrientation(wxLANDSCAPE);
  auto* native = static_cast<wxGtkPrintNativeData*>(print.GetNativeData());
  gtk.settingsSet(native->GetPrintConfig(), "printer", "Print to File");
  gtk.settingsSet(native->GetPrintConfig(), "output-uri", ("file://" + pdf).c_str());
  gtk.settingsSet(native->GetPrintConfig(), "output-file-format", "pdf");
  print.SetPrinterName("Print to File");
  wxPrintDialogData data(print);
  wxPrinter printer(&data);
  CBracketPrintout printout(rules);
  PrintPresser presser(gtk);
  presser.Start(50);
  const bool printed = printer.Print(nullptr, &printout, true);
  presser.Stop();
  EXPECT_TRUE(printed) << wxPrinter::GetLastError();
  EXPECT_TRUE(presser.pressed);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // Sixteen places: four rounds on one page.
  EXPECT_EQ(test::PdfPageCount(pdf), 1);
  const std::string png = ::test::ArtifactsFolder() + "/bracket_print_file_page1.png";
  ASSERT_TRUE(test::RenderPdfPage(pdf, 1, png, 60));
  // The names and clubs of the first two boxes stand beside their lines: in that part of the page
  // (below the heading) most rows carry ink, where the lines alone would mark a few.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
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

}  // namespace
}  // namespace qorn
