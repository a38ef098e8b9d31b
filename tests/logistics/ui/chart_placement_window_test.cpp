// The tables and times chart's place under a real window manager (openbox: CTest entry
// qorn_logistics_ui_tests/window_manager): moved as a pager moves it, maximised with the title
// bar's request and ended with Enter, it keeps the rectangle it had before it was maximised, and
// opens again at that size, not maximised (picture chart_placement_reopened).
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/utils.h>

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

  // Opened again: at that size (centred over its owner), not maximised.
  wxTheApp->CallAfter([&] {
    CTableCoverDlg* chart = RunningChart();
    ASSERT_NE(chart, nullptr) << "the chart is not open";
    test::ChartEnder ender(chart);
    std::optional<::test::ScreenWindow> shown;
    const bool there = WaitHandling([&] {
      shown = ChartOnScreen();
      return shown && !shown->maximized && shown->FrameWidth() == normal->GetWidth() &&
             shown->FrameHeight() == normal->GetHeight();
    });
    ::test::SaveScreenPicture("chart_placement_reopened");
    EXPECT_TRUE(there) << "the chart opened at " << (shown ? shown->FrameWidth() : 0) << "x"
                       << (shown ? shown->FrameHeight() : 0);
    chart->OnClose();
  });
  EXPECT_EQ(RunTablesTimesChartDlg(nullptr, *doc_), 1);
}

}  // namespace
}  // namespace qorn
