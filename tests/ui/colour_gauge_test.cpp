// The painted progress bar: its value, range and pulse, and the colour its filled part takes on
// the screen (the program's colour, the system highlight while none is set).
#include "ui/colour_gauge.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <vector>

#include "support/ui/window_picture.h"

namespace qorn {
namespace {

using Span = CGaugeState::CSpan;

TEST(ColourGaugeState, ValuesAreClampedIntoTheRangeAndFillTheirShare) {
  struct Case {
    int range, value;
    int expectValue;
    Span span;  // of a bar 200 pixels wide
  };
  for (const Case& c :
       {Case{100, 0, 0, {0, 0}}, Case{100, 50, 50, {0, 100}}, Case{100, 100, 100, {0, 200}},
        Case{100, 150, 100, {0, 200}}, Case{100, -5, 0, {0, 0}}, Case{3, 1, 1, {0, 66}},
        Case{0, 10, 0, {0, 0}}, Case{-4, 10, 0, {0, 0}},
        // no overflow of width * value
        Case{2000000000, 1999999999, 1999999999, {0, 199}}}) {
    SCOPED_TRACE(testing::Message() << c.range << " " << c.value);
    CGaugeState state;
    state.SetRange(c.range);
    state.SetValue(c.value);
    EXPECT_EQ(state.GetValue(), c.expectValue);
    EXPECT_EQ(state.FilledSpan(200), c.span);
  }
  CGaugeState shrunk;
  shrunk.SetValue(80);
  shrunk.SetRange(40);
  EXPECT_EQ(shrunk.GetValue(), 40);
  EXPECT_EQ(shrunk.FilledSpan(0), Span{});
}

TEST(ColourGaugeState, PulseMovesABlockThatBouncesAndAValueEndsIt) {
  CGaugeState state;
  state.SetValue(70);
  std::vector<int> positions;
  for (int i = 0; i < CGaugeState::kPulseSteps + 3; ++i) {
    state.Pulse();
    positions.push_back(state.GetPulsePosition());
  }
  EXPECT_TRUE(state.IsPulsing());
  EXPECT_EQ(positions.front(), 0);
  EXPECT_EQ(positions[CGaugeState::kPulseSteps], CGaugeState::kPulseSteps);
  EXPECT_EQ(positions.back(), CGaugeState::kPulseSteps - 2) << "back from the far end";
  // The block is a fifth of the bar, at the start and at the end of its course.
  CGaugeState fresh;
  fresh.Pulse();
  EXPECT_EQ(fresh.FilledSpan(200), (Span{0, 40}));
  for (int i = 0; i < CGaugeState::kPulseSteps; ++i) fresh.Pulse();
  EXPECT_EQ(fresh.FilledSpan(200), (Span{160, 200}));
  fresh.SetValue(25);
  EXPECT_FALSE(fresh.IsPulsing());
  EXPECT_EQ(fresh.FilledSpan(200), (Span{0, 50}));
}

TEST(ColourGauge, TheFilledPartShowsTheColourSetOrTheHighlight) {
  wxFrame frame(nullptr, wxID_ANY, "QORN");
  auto* red = new CColourGauge(&frame, wxID_ANY, 100, wxPoint(10, 10), wxSize(204, 20));
  auto* plain = new CColourGauge(&frame, wxID_ANY, 100, wxPoint(10, 40), wxSize(204, 20));
  red->SetForegroundColour(wxColour(0xD8, 0, 0));
  red->SetValue(50);
  plain->SetValue(50);
  frame.SetClientSize(224, 70);
  frame.Show();
  const std::string redPicture = ::test::SaveWindowPicture(red, "colour_gauge_red_half");
  const std::string plainPicture = ::test::SaveWindowPicture(plain, "colour_gauge_plain_half");
  ASSERT_FALSE(redPicture.empty());
  ASSERT_FALSE(plainPicture.empty());
  EXPECT_EQ(::test::PictureColourAt(redPicture, 40, 10), wxColour(0xD8, 0, 0));
  EXPECT_NE(::test::PictureColourAt(redPicture, 160, 10), wxColour(0xD8, 0, 0)) << "beyond 50 %";
  EXPECT_EQ(::test::PictureColourAt(plainPicture, 40, 10),
            wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  // Pulsed, the block lies at the start and the rest of the bar is empty.
  red->Pulse();
  const std::string pulsed = ::test::SaveWindowPicture(red, "colour_gauge_red_pulse");
  EXPECT_EQ(::test::PictureColourAt(pulsed, 20, 10), wxColour(0xD8, 0, 0));
  EXPECT_NE(::test::PictureColourAt(pulsed, 100, 10), wxColour(0xD8, 0, 0));
}

}  // namespace
}  // namespace qorn
