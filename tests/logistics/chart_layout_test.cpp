// The tables and times chart over a drawn meeting: what it draws where and in which colours
// (free, one match, overlapping, played, outside the filter), the times under the rows, the
// scrolling, the day and window choices, the pressed stretch, and the command that opens it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_test_util.h"
#include "logistics/chart_canvas.h"
#include "logistics/table_cover.h"

namespace qorn {
namespace {

using test::At;
using Op = CRecordingChartCanvas::Op;
using Kind = CRecordingChartCanvas::Kind;

class ChartLayoutTest : public test::ChartDocTest {
 protected:
  // "hh:mm+minutes/state" of every stretch with a match drawn in the row at top.
  static std::string Row(const CTableCoverRules& chart, int top) {
    std::string text;
    for (const auto& r : chart.GetHitRects()) {
      if (r.top != top) continue;
      text += StringFormat("%02d:%02d+%d/%d ", r.segment.start / 3600, r.segment.start / 60 % 60,
                           r.segment.length / 60, r.colour);
    }
    return text;
  }
  static const Op* FindText(const CRecordingChartCanvas& canvas, const std::string& text) {
    for (const Op& op : canvas.Ops()) {
      if (op.kind == Kind::Text && op.text == text) return &op;
    }
    return nullptr;
  }
};

TEST_F(ChartLayoutTest, RowsStretchesColoursAndTimes) {
  Schedule();
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules chart(&timeline, &doc_->Meeting());
  ASSERT_EQ(chart.GetDays(), std::vector<int>{day_});
  EXPECT_EQ(chart.DayItems(), std::vector<std::string>{"Venerdi', 05/02/2027"});
  EXPECT_EQ(chart.GetWindowStart(), At(9, 0));
  EXPECT_EQ(chart.GetWindowEnd(), At(19, 30));

  CRecordingChartCanvas canvas(7, 14);
  chart.Draw(640, 300, canvas);
  // Labels 5 digits + 20 wide, rows text + 4 high, centred in the room left under the times.
  EXPECT_EQ(chart.GetLabelWidth(), 55);
  EXPECT_EQ(chart.GetRowHeight(), 18);
  EXPECT_EQ(chart.GetChartWidth(), 620);
  EXPECT_EQ(chart.GetVisibleRows(), 15);
  EXPECT_EQ(chart.GetFirstRowTop(), 8);

  const std::vector<Op>& ops = canvas.Ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].kind, Kind::Fill);
  EXPECT_EQ(ops[0].width, 640);
  EXPECT_EQ(ops[0].colour, (CChartColour{0, 128, 0}));
  EXPECT_EQ(canvas.Texts(),
            (std::vector<std::string>{"T.1", "T.2", "T.3", "9:00", "19:30", "14:15"}));

  // Table 1: the quarter-final over the first two group matches is red, the played match cyan.
  EXPECT_EQ(Row(chart, 8),
            "09:00+20/1 09:20+10/2 09:30+20/2 09:50+10/1 10:00+30/3 10:30+30/1 11:00+30/1 "
            "11:30+30/1 12:00+30/1 12:30+30/1 13:00+30/1 13:30+30/1 14:00+30/1 14:30+30/1 ");
  EXPECT_EQ(Row(chart, 26), "09:00+30/1 09:30+30/1 10:00+30/1 10:30+30/1 11:00+30/1 11:30+30/1 ");
  EXPECT_EQ(Row(chart, 44), "10:30+30/1 11:00+30/1 11:30+30/1 ");

  // The first row: label box, its first stretch one pixel short each way, the frame, the label.
  auto has = [&](Kind kind, int l, int t, int w, int h, CChartColour c) {
    for (const Op& op : ops) {
      if (op.kind == kind && op.left == l && op.top == t && op.width == w && op.height == h &&
          op.colour == c)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(has(Kind::Box, 10, 8, 55, 18, (CChartColour{0, 0, 160})));
  EXPECT_TRUE(has(Kind::Fill, 65, 8, 17, 17, (CChartColour{0, 192, 0})));  // 20 of 630 minutes
  EXPECT_TRUE(has(Kind::Frame, 65, 8, 565, 18, (CChartColour{0, 0, 0})));
  const Op* label = FindText(canvas, "T.1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->left, 10 + (55 - 21) / 2);
  EXPECT_EQ(label->top, 10);
  EXPECT_EQ(label->colour, (CChartColour{255, 255, 0}));
  EXPECT_EQ(label->secondary, (CChartColour{0, 0, 160}));
  // The window's times three pixels under the last row: left, right-aligned, centred.
  const Op* from = FindText(canvas, "9:00");
  const Op* to = FindText(canvas, "19:30");
  const Op* middle = FindText(canvas, "14:15");
  ASSERT_TRUE(from && to && middle);
  EXPECT_EQ(from->top, 8 + 3 * 18 + 3);
  EXPECT_EQ(from->left, 65);
  EXPECT_EQ(to->left + to->width, 630);
  EXPECT_EQ(middle->left, 65 + 565 / 2 - 35 / 2);
  EXPECT_EQ(from->secondary, (CChartColour{0, 128, 0}));

  // A stretch of a free table is drawn but gives nothing to press.
  const int missed = chart.Press(600, 10);
  EXPECT_EQ(missed, -1);
  // A pressed stretch is drawn inverted until released.
  const int pressed = chart.Press(66, 9);
  ASSERT_EQ(pressed, 0);
  canvas.Clear();
  chart.Draw(640, 300, canvas);
  EXPECT_TRUE(has(Kind::Fill, 65, 8, 17, 17, (CChartColour{255, 63, 255})));
  chart.Release();
  canvas.Clear();
  chart.Draw(640, 300, canvas);
  EXPECT_FALSE(has(Kind::Fill, 65, 8, 17, 17, (CChartColour{255, 63, 255})));
}

TEST_F(ChartLayoutTest, TheFilterGreysTheOtherMatchesButNotAnOverlapWithAFilteredOne) {
  Schedule();
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules chart(&timeline, &doc_->Meeting());
  CRecordingChartCanvas canvas;
  // The knock-out only: the group matches turn grey (played lighter), the overlap stays red.
  chart.SetFilter({knockout_, -1, -1, -1});
  chart.Draw(640, 300, canvas);
  EXPECT_EQ(Row(chart, 8).substr(0, 55), "09:00+20/7 09:20+10/2 09:30+20/2 09:50+10/7 10:00+30/9 ");
  EXPECT_EQ(Row(chart, 44), "10:30+30/1 11:00+30/1 11:30+30/1 ");
  // One quarter-final: the other quarter-finals turn grey, the overlap stays red.
  chart.SetFilter({knockout_, 2, 2, 0});
  chart.Draw(640, 300, canvas);
  EXPECT_EQ(Row(chart, 8).substr(0, 44), "09:00+20/7 09:20+10/2 09:30+20/2 09:50+10/7 ");
  EXPECT_EQ(Row(chart, 44), "10:30+30/7 11:00+30/7 11:30+30/7 ");
  // Group 2 of S1: an overlap of two matches outside it is grey (8).
  chart.SetFilter({groups_, 1, 1, -1});
  chart.Draw(640, 300, canvas);
  EXPECT_EQ(Row(chart, 8).substr(0, 44), "09:00+20/7 09:20+10/8 09:30+20/8 09:50+10/7 ");
  EXPECT_EQ(Row(chart, 26).substr(0, 11), "09:00+30/1 ");
  // The panel closed: no filter.
  chart.ResetFilter();
  chart.Draw(640, 300, canvas);
  EXPECT_EQ(Row(chart, 44), "10:30+30/1 11:00+30/1 11:30+30/1 ");
  EXPECT_EQ(CTableCoverRules::Colour(8), (CChartColour{128, 128, 128}));
}

TEST_F(ChartLayoutTest, DayWindowAndScrolling) {
  Schedule();
  Place(Group(2, 5), 7, At(23, 30), 1800, day_ + 2);  // a group match two days later, table 7
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules chart(&timeline, &doc_->Meeting());
  EXPECT_EQ(chart.DayItems(),
            (std::vector<std::string>{"Venerdi', 05/02/2027", "Domenica, 07/02/2027"}));
  const auto starts = CTableCoverRules::StartItems();
  const auto ends = CTableCoverRules::EndItems();
  ASSERT_EQ(starts.size(), 48u);
  ASSERT_EQ(ends.size(), 48u);
  EXPECT_EQ(starts.front() + " " + starts[18] + " " + starts.back(), "00:00 09:00 23:30");
  EXPECT_EQ(ends.front() + " " + ends[38] + " " + ends.back(), "00:30 19:30 00:00");

  // A start after the end comes back to the end's item; an end before the start to the start's.
  EXPECT_TRUE(chart.SetStartItem(40));
  EXPECT_EQ(chart.GetStartItem(), 38);
  EXPECT_EQ(chart.GetEndItem(), 38);
  EXPECT_TRUE(chart.SetStartItem(10));
  EXPECT_TRUE(chart.SetEndItem(4));
  EXPECT_EQ(chart.GetStartItem(), 10);
  EXPECT_EQ(chart.GetEndItem(), 10);
  EXPECT_FALSE(chart.SetEndItem(48));
  // The last half hour of the second day, to midnight.
  ASSERT_TRUE(chart.SetDayItem(1));
  EXPECT_FALSE(chart.SetDayItem(2));
  ASSERT_TRUE(chart.SetEndItem(47));
  ASSERT_TRUE(chart.SetStartItem(47));
  CRecordingChartCanvas canvas;
  chart.Draw(640, 300, canvas);
  EXPECT_EQ(Row(chart, 8 + 3 * 18), "23:30+30/1 ");
  EXPECT_EQ(canvas.Texts(),
            (std::vector<std::string>{"T.1", "T.2", "T.3", "T.7", "23:30", "24:00", "23:45"}));

  // Two rows at a time: pages and rows, never past the last table nor above the first.
  chart.Draw(640, 70, canvas);
  ASSERT_EQ(chart.GetVisibleRows(), 2);
  chart.PageDown();
  EXPECT_EQ(chart.GetFirstRow(), 2);
  chart.PageDown();
  EXPECT_EQ(chart.GetFirstRow(), 3);
  chart.RowDown();
  EXPECT_EQ(chart.GetFirstRow(), 3);
  canvas.Clear();
  chart.Draw(640, 70, canvas);
  // The rows past the list take no room: the times follow the one row drawn.
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"T.7", "23:30", "24:00", "23:45"}));
  chart.RowUp();
  EXPECT_EQ(chart.GetFirstRow(), 2);
  chart.PageUp();
  EXPECT_EQ(chart.GetFirstRow(), 0);
  chart.RowUp();
  EXPECT_EQ(chart.GetFirstRow(), 0);
  // An area too low for any row draws only the times.
  canvas.Clear();
  chart.Draw(640, 20, canvas);
  EXPECT_EQ(chart.GetVisibleRows(), 0);
  EXPECT_EQ(canvas.Texts().size(), 3u);
}

TEST_F(ChartLayoutTest, TheCommandNeedsScheduledMatches) {
  // Nothing on a table at a time: the message, no chart.
  int shown = 0;
  prompter_.ExpectMessage(kNoTablesTimesText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(RunTablesTimesChart(*doc_, [&](CTableCoverRules&) { ++shown; }), 0);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(doc_->IsModified());

  // Looked at only: the document stays as it was.
  Schedule();
  shell_.updates.clear();
  EXPECT_EQ(RunTablesTimesChart(*doc_,
                                [&](CTableCoverRules& chart) {
                                  ++shown;
                                  EXPECT_EQ(chart.GetTimeLine()->GetTableCount(), 3);
                                }),
            1);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_TRUE(shell_.updates.empty());
}

}  // namespace
}  // namespace qorn
