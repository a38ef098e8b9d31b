// The interval tree: elementary segments of a window and the intervals covering each, clipping
// to the range, intervals that only touch the window, and point queries against a plain scan.
#include "logistics/interval_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"
#include "logistics/time_test_util.h"

namespace qorn {
namespace {

using test::At;

// "hh:mm-hh:mm{a,b}" per segment, the data sorted.
std::string Describe(const std::vector<CIntervalTree::CSegment>& segments) {
  std::string text;
  for (const CIntervalTree::CSegment& s : segments) {
    // Sorted in a copy, so the expected texts do not depend on the order in which the tree
    // collects the data of a segment.
    std::vector<int> data = s.data;
    std::sort(data.begin(), data.end());
    text += StringFormat("%02d:%02d-%02d:%02d{", s.start / 3600, s.start / 60 % 60, s.end / 3600,
                         s.end / 60 % 60);
    for (size_t i = 0; i < data.size(); ++i) text += (i > 0 ? "," : "") + std::to_string(data[i]);
    text += "} ";
  }
  return text;
}

// Intervals are half-open: the end is not part of them. So back-to-back matches share no segment,
// and one that ends at 09:00 or starts at 10:00 lies outside the window. Equal intervals cut the
// window only once, but each is listed with its own data.
TEST(IntervalTreeTest, SegmentsOfAWindow) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 2>> intervals;  // data = position in the list
    const char* segments;
  } cases[] = {
      {"empty window", {}, "09:00-10:00{} "},
      {"two overlapping matches",
       {{At(9, 0), At(9, 30)}, {At(9, 20), At(9, 50)}},
       "09:00-09:20{0} 09:20-09:30{0,1} 09:30-09:50{1} 09:50-10:00{} "},
      {"clipped at the window start", {{At(8, 45), At(9, 15)}}, "09:00-09:15{0} 09:15-10:00{} "},
      {"clipped at the window end", {{At(9, 45), At(11, 0)}}, "09:00-09:45{} 09:45-10:00{0} "},
      {"ending at the start or starting at the end: not inside",
       {{At(8, 30), At(9, 0)}, {At(10, 0), At(10, 30)}},
       "09:00-10:00{} "},
      {"nested and repeated",
       {{At(9, 0), At(10, 0)}, {At(9, 10), At(9, 20)}, {At(9, 10), At(9, 20)}},
       "09:00-09:10{0} 09:10-09:20{0,1,2} 09:20-10:00{0} "},
      {"back to back",
       {{At(9, 0), At(9, 30)}, {At(9, 30), At(10, 0)}},
       "09:00-09:30{0} 09:30-10:00{1} "},
      {"empty interval refused", {{At(9, 15), At(9, 15)}}, "09:00-10:00{} "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CIntervalTree tree;
    ASSERT_EQ(tree.Reset(At(9, 0), At(10, 0)), 1);
    for (size_t i = 0; i < c.intervals.size(); ++i) {
      // The rule for what Insert() takes: some part within the window and an end after the start.
      // 08:45-09:15 passes and is clipped, while 08:30-09:00 fails because its end is not after
      // 09:00.
      const bool inside = c.intervals[i][0] < At(10, 0) && c.intervals[i][1] > At(9, 0) &&
                          c.intervals[i][0] < c.intervals[i][1];
      EXPECT_EQ(tree.Insert(c.intervals[i][0], c.intervals[i][1], static_cast<int>(i)),
                inside ? 1 : 0);
    }
    std::vector<CIntervalTree::CSegment> segments;
    ASSERT_EQ(tree.GetSegments(segments), 1);
    EXPECT_EQ(Describe(segments), c.segments);
  }
}

TEST(IntervalTreeTest, RangeRulesAndReuse) {
  CIntervalTree tree;
  // A tree that was never reset covers one day in seconds, 0 to 86400.
  EXPECT_EQ(tree.GetLow(), 0);
  EXPECT_EQ(tree.GetHigh(), 86400);
  EXPECT_EQ(tree.Reset(100, 100), 0);
  EXPECT_EQ(tree.Reset(200, 100), 0);
  // A refused Reset() leaves the range as it was.
  EXPECT_EQ(tree.GetHigh(), 86400);
  EXPECT_EQ(tree.Insert(At(9, 0), At(9, 0), 1), 0);
  ASSERT_EQ(tree.Insert(At(9, 0), At(12, 0), 1), 1);

  // Another window: the old intervals are gone, their points do not leak out of the range.
  ASSERT_EQ(tree.Reset(At(14, 0), At(15, 0)), 1);
  EXPECT_EQ(tree.Insert(At(9, 0), At(10, 0), 2), 0) << "wholly before the range";
  ASSERT_EQ(tree.Insert(At(14, 30), At(16, 0), 3), 1);
  std::vector<CIntervalTree::CSegment> segments;
  tree.GetSegments(segments);
  // The cut at 14:30 is the only one: 16:00 is clipped to the end of the range, and neither 09:00
  // nor 12:00 from the earlier window shows up.
  EXPECT_EQ(Describe(segments), "14:00-14:30{} 14:30-15:00{3} ");

  // Ranges below zero and of one second end the descent.
  CIntervalTree small;
  // The range holds the single second -3. Halving with a division that rounds towards zero gives
  // -5 / 2 = -2, the upper end itself, so a descent relying on that middle would not get any
  // smaller.
  ASSERT_EQ(small.Reset(-3, -2), 1);
  EXPECT_EQ(small.Insert(-3, -2, 7), 1);
  std::vector<CIntervalTree::CInterval> found;
  small.Query(-3, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].data, 7);
}

TEST(IntervalTreeTest, QueriesAgreeWithAPlainScan) {
  // The fixed seed gives the same numbers on every run and platform, as the standard defines the
  // output of this generator, so a failure can be repeated.
  std::mt19937 random(7);
  CIntervalTree tree;
  ASSERT_EQ(tree.Reset(0, 86400), 1);
  std::vector<CIntervalTree::CInterval> stored;
  for (int i = 0; i < 300; ++i) {
    // The start is at most 85999, inside the range, and the end is at least one second later, so
    // every insert must succeed. Ends can reach 93199, which brings in clipping at 86400.
    const int start = static_cast<int>(random() % 86000);
    const int end = start + 1 + static_cast<int>(random() % 7200);
    ASSERT_EQ(tree.Insert(start, end, i), 1);
    stored.push_back({start, std::min(end, 86400), i});
  }
  // 97 shares no factor with 60, so the 891 points move through all seconds of the minute instead
  // of hitting the same one each time.
  for (int point = 0; point < 86400; point += 97) {
    std::vector<CIntervalTree::CInterval> found;
    ASSERT_EQ(tree.Query(point, found), 1);
    std::vector<int> got, want;
    for (const auto& f : found) got.push_back(f.data);
    for (const auto& s : stored) {
      if (s.start <= point && point < s.end) want.push_back(s.data);
    }
    // Only the tree's answer needs sorting; the scan goes through the intervals by rising data and
    // is in order already.
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << "at " << point;
  }
  // The segments tile the range and each is wholly inside or outside every interval.
  std::vector<CIntervalTree::CSegment> segments;
  tree.GetSegments(segments);
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments.front().start, 0);
  EXPECT_EQ(segments.back().end, 86400);
  // With the first start at 0 and the last end at 86400, equal neighbouring bounds mean that the
  // segments leave no gap and do not overlap.
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) {
      ASSERT_EQ(segments[i].start, segments[i - 1].end);
    }
    for (const auto& s : stored) {
      const bool atStart = s.start <= segments[i].start && segments[i].start < s.end;
      // The end is exclusive, so end - 1 is the last second of the segment. An interval has no
      // holes, so one that contains both the first and the last second covers the whole segment.
      const bool atLast = s.start <= segments[i].end - 1 && segments[i].end - 1 < s.end;
      ASSERT_EQ(atStart, atLast) << "segment " << i << " cuts interval " << s.data;
    }
  }
}

}  // namespace
}  // namespace qorn
