// The tables and times chart's place under a real window manager (openbox: CTest entry
// qorn_logistics_ui_tests/window_manager): moved as a pager moves it, maximised with the title
// bar's request and ended with Enter, it keeps the rectangle it had before it was maximised, and
// opens again there, not maximised (picture chart_placement_reopened); with nothing usable stored
// or a place off every screen it opens centred (picture chart_placement_off_screen).
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "logistics/chart_test_util.h"
#include "logistics/ui/chart_window_test_util.h"
#include "logistics/ui/table_cover_dlg.h"
#include "platform/profile.h"
#include "support/ui/window_manager.h"
#include "support/wait.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunningChart;

class ChartPlacementTest : public test::ChartDocTest {
 protected:
  // The chart's window as the window manager shows it, once it is framed.
  static std::optional<::test::ScreenWindow> ChartOnScreen() {
    for (const ::test::ScreenWindow& w : ::test::TopWindowsOf(getpid()))
      if (w.title == kTableCoverCaption && w.framed) return w;
    return std::nullopt;
  }
  // "x,y widthxheight" of its frame, for a failure's message.
  static std::string Described(const std::optional<::test::ScreenWindow>& w) {
    if (!w) return "nowhere";
    return std::to_string(w->FrameX()) + "," + std::to_string(w->FrameY()) + " " +
           std::to_string(w->FrameWidth()) + "x" + std::to_string(w->FrameHeight());
  }
  // Waits, handling the program's events, until the condition holds.
  static bool WaitHandling(const std::function<bool()>& done) {
    return test::WaitUntil(done, test::kHungTestDeadline, [] { wxYield(); });
  }
};

TEST_F(ChartPlacementTest, KeepsTheRectangleItHadBeforeItWasMaximisedUnderAWindowManager) {
  QORN_REQUIRE_WINDOW_MANAGER();
  Schedule();
  WriteProfileString("Settings", "TableTimeXY", "");
  std::optional<wxRect> normal;
  wxTheApp->CallAfter([&] {
    CTableCoverDlg* chart = RunningChart();
    ASSERT_NE(chart, nullptr) << "the chart is not open";
    test::ChartEnder ender(chart);
    std::optional<::test::ScreenWindow> shown;
    // Shown and settled: the window's rectangle is the frame the window manager drew.
    ASSERT_TRUE(WaitHandling([&] {
      shown = ChartOnScreen();
      return shown && chart->GetRect() == wxRect(shown->FrameX(), shown->FrameY(),
                                                 shown->FrameWidth(), shown->FrameHeight());
    }));
    // Moved and sized as `wmctrl -e 0,60,40,820,560` does.
    ASSERT_TRUE(::test::AskToMoveWindow(shown->id, 60, 40, 820, 560));
    ASSERT_TRUE(WaitHandling([&] {
      shown = ChartOnScreen();
      return shown && shown->FrameX() == 60 && shown->FrameY() == 40 && shown->width == 820 &&
             shown->height == 560 &&
             chart->GetRect() == wxRect(60, 40, shown->FrameWidth(), shown->FrameHeight());
    })) << "the chart was not moved: frame "
        << (shown ? shown->FrameX() : 0) << "," << (shown ? shown->FrameY() : 0) << " "
        << (shown ? shown->width : 0) << "x" << (shown ? shown->height : 0)
        << ", the window's rectangle " << chart->GetRect().x << "," << chart->GetRect().y << " "
        << chart->GetRect().width << "x" << chart->GetRect().height;
    normal = chart->GetRect();
    ASSERT_TRUE(::test::AskToMaximizeWindow(shown->id, true));
    ASSERT_TRUE(WaitHandling([&] {
      shown = ChartOnScreen();
      return shown && shown->maximized && chart->IsMaximized() &&
             chart->GetSize() == wxSize(shown->FrameWidth(), shown->FrameHeight());
    })) << "the chart was not maximised";
    // Enter.
    chart->OnOK();
  });
  EXPECT_EQ(RunTablesTimesChartDlg(nullptr, *doc_), 1);
  ASSERT_TRUE(normal.has_value());
  EXPECT_EQ(ReadPlacement("TableTimeXY"),
            PlacementRect({normal->GetLeft(), normal->GetTop(), normal->GetRight() + 1,
                           normal->GetBottom() + 1}));

  // Opened again: where it was left, at that size, not maximised.
  wxTheApp->CallAfter([&] {
    CTableCoverDlg* chart = RunningChart();
    ASSERT_NE(chart, nullptr) << "the chart is not open";
    test::ChartEnder ender(chart);
    std::optional<::test::ScreenWindow> shown;
    const bool there = WaitHandling([&] {
      shown = ChartOnScreen();
      return shown && !shown->maximized &&
             wxRect(shown->FrameX(), shown->FrameY(), shown->FrameWidth(), shown->FrameHeight()) ==
                 *normal;
    });
    ::test::SaveScreenPicture("chart_placement_reopened");
    EXPECT_TRUE(there) << "the chart opened at " << Described(shown) << ", left at " << normal->x
                       << "," << normal->y << " " << normal->width << "x" << normal->height;
    chart->OnClose();
  });
  EXPECT_EQ(RunTablesTimesChartDlg(nullptr, *doc_), 1);
}

// With nothing stored, a rectangle no window can have, or a place off every screen (a screen
// since unplugged), the chart opens centred on the screen it has, at the stored size when there is
// one (picture chart_placement_off_screen).
TEST_F(ChartPlacementTest, OpensCentredWhenItsPlaceIsUnusableUnderAWindowManager) {
  QORN_REQUIRE_WINDOW_MANAGER();
  Schedule();
  int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
  ::test::WorkArea(&areaX, &areaY, &areaWidth, &areaHeight);
  const wxPoint middle(areaX + areaWidth / 2, areaY + areaHeight / 2);
  struct Case {
    const char* what;
    std::optional<PlacementRect> stored;
    std::optional<wxSize> size;  // the size it opens at, when told
  } cases[] = {
      {"nothing stored", std::nullopt, std::nullopt},
      {"turned inside out", PlacementRect{500, 400, 100, 100}, std::nullopt},
      {"off every screen", PlacementRect{6000, 5000, 6820, 5560}, wxSize(820, 560)},
      {"left of every screen", PlacementRect{-3000, 100, -2180, 660}, wxSize(820, 560)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      const std::string bytes = EncodePlacement(*c.stored);
      ASSERT_TRUE(WriteProfileBinary("Settings", "TableTimeXY", bytes.data(), bytes.size()));
    } else {
      WriteProfileString("Settings", "TableTimeXY", "");
    }
    wxTheApp->CallAfter([&] {
      CTableCoverDlg* chart = RunningChart();
      ASSERT_NE(chart, nullptr) << "the chart is not open";
      test::ChartEnder ender(chart);
      std::optional<::test::ScreenWindow> shown;
      // Centred within the few pixels by which the frame's sizes round the halves.
      const bool centred = WaitHandling([&] {
        shown = ChartOnScreen();
        if (!shown || shown->maximized) return false;
        const int dx = shown->FrameX() + shown->FrameWidth() / 2 - middle.x;
        const int dy = shown->FrameY() + shown->FrameHeight() / 2 - middle.y;
        return std::abs(dx) <= 2 && std::abs(dy) <= 2 &&
               (!c.size || (shown->FrameWidth() == c.size->x && shown->FrameHeight() == c.size->y));
      });
      if (std::string(c.what) == "off every screen")
        ::test::SaveScreenPicture("chart_placement_off_screen");
      EXPECT_TRUE(centred) << "the chart opened at " << Described(shown) << ", the work area's "
                           << "middle " << middle.x << "," << middle.y;
      chart->OnClose();
    });
    EXPECT_EQ(RunTablesTimesChartDlg(nullptr, *doc_), 1);
  }
}

}  // namespace
}  // namespace qorn
