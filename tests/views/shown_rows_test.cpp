// Which rows of a list show and where the list stands after its rows were replaced or its window
// resized, on made-up heights: rows of 23 pixels whose line (text or icon) is 17 high, centred, so
// that a row's line ends 20 pixels below the row's top. In a window of 90 pixels, four rows take
// 92: the last one shows with only its lower margin cut, which the toolkit's rows per page (90 / 23
// = 3) leaves out.
#include "views/shown_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace qorn {
namespace {

CShownRows Rows(int count, int top, int area) {
  CShownRows shown;
  shown.count = count;
  shown.top = top;
  shown.area = area;
  shown.pitch = 23;
  shown.line = 17;
  return shown;
}

TEST(ShownRowsTest, AllRowsFitWhileTheLastRowsLineShows) {
  struct Case {
    const char* what;
    int count, area;
    bool fit;
  };
  for (const Case& c : {
           Case{"four rows, the last one's margin only cut", 4, 90, true},
           Case{"four rows, the last one's line ending on the window's bottom", 4, 89, true},
           Case{"four rows, a pixel of the last one's line cut", 4, 88, false},
           Case{"five rows where four fit", 5, 90, false},
           Case{"five rows whole", 5, 115, true},
           Case{"one row in a window lower than its line", 1, 19, false},
           Case{"no rows", 0, 90, true},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Rows(c.count, 0, c.area).AllFit(), c.fit);
    // Whatever the list's scroll.
    EXPECT_EQ(Rows(c.count, 1, c.area).AllFit(), c.fit);
  }
}

TEST(ShownRowsTest, ARowShowsWhileItsLineIsInTheWindow) {
  const CShownRows shown = Rows(8, 2, 90);
  EXPECT_FALSE(shown.Shows(1)) << "above the first row shown";
  for (int row : {2, 3, 4, 5}) EXPECT_TRUE(shown.Shows(row)) << row;
  EXPECT_FALSE(shown.Shows(6));
  EXPECT_FALSE(Rows(8, 2, 88).Shows(5)) << "a pixel of its line cut";
}

// The first row shown after the list was emptied and filled again (another group, a group a
// command changed) and after its window changed size (the scroll bars, the main window restored
// from maximised), with the list standing at `top` and the row `selected` (-1: none).
TEST(ShownRowsTest, TheListStandsWhereItsFirstAndSelectedRowsShow) {
  struct Case {
    const char* what;
    int count, top, area, selected;
    int refilled, resized;
  };
  for (const Case& c : {
           Case{"a group of five scrolled, nothing selected", 5, 1, 90, -1, 0, 1},
           Case{"a group of five scrolled, a row selected that shows", 5, 1, 90, 2, 0, 1},
           Case{"the fifth of five selected from the first row", 5, 0, 90, 4, 1, 1},
           Case{"the fifth of five selected, scrolled", 5, 1, 90, 4, 1, 1},
           Case{"four that fit, scrolled", 4, 1, 90, 3, 0, 0},
           Case{"five that fit, scrolled", 5, 1, 115, 4, 0, 0},
           Case{"a row above the first shown", 8, 4, 90, 1, 0, 1},
           Case{"a row that shows, far down", 8, 3, 90, 5, 2, 3},
           Case{"a row far below", 8, 0, 90, 7, 4, 4},
           Case{"a window lower than a row", 5, 0, 10, 3, 3, 3},
       }) {
    SCOPED_TRACE(c.what);
    const CShownRows shown = Rows(c.count, c.top, c.area);
    EXPECT_EQ(shown.TopAfterRefill(c.selected), c.refilled);
    EXPECT_EQ(shown.TopAfterResize(c.selected), c.resized);
  }
}

}  // namespace
}  // namespace qorn
