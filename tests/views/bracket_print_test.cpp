// The knock-out tree's texts on a print DC: the wx canvas fills each text's background itself and
// leaves the DC's own background mode transparent. The GTK print DC ("Print to File", a real
// printer) places a text and then fills its background when that mode is solid, which loses the
// place: every name, club, number and score of the page came out on one line at its top-left.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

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

}  // namespace
}  // namespace qorn
