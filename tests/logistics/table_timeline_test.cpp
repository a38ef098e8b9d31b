// The table timeline over a meeting drawn with the program's own formats: what the walk files
// and what it counts as unassigned, the place each match has in its phase, the segments of a
// window, the filter of the shift panel, and filing again after a match changed table.
#include "logistics/table_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "logistics/game_scheduler.h"
#include "logistics/time_bands.h"
#include "logistics/time_test_util.h"
#include "logistics_test_util.h"

namespace qorn {
namespace {

using test::MatchLister;

using test::At;

class TableTimeLineTest : public test::LogisticsDocTest {
 protected:
  void SetUp() override {
    LogisticsDocTest::SetUp();
    groups_ = Draw("S1", 0, 4, 12);  // three groups of four
    knockout_ = Draw("S2", 2, 0, 8);
    test::MatchList lister = List();
    groupMatches_ = lister.Of(groups_, 1);
    koMatches_ = lister.Of(knockout_, 2);
    ASSERT_EQ(groupMatches_.size(), 18u);
    // The groups in lanes on tables 1 and 2, half-hour matches from 09:00.
    CFasciaTurno bands;
    ASSERT_GT(bands.AddBand({day_, At(9, 0), At(19, 0)}), 0);
    CGameScheduler scheduler;
    scheduler.SetMode(CGameScheduler::kModeGrouped);
    scheduler.SetTimeBands(&bands);
    scheduler.SetTables({1, 2});
    for (const MatchLister::Item& item : groupMatches_) scheduler.AddMatch(item.group, item.match);
    ASSERT_EQ(scheduler.Run(false), 1);
    ASSERT_EQ(scheduler.Apply(), 1);
  }

  CTMatch* Ko(int round, int index) {
    for (const MatchLister::Item& item : koMatches_) {
      if (item.group == round && item.index == index) return item.match;
    }
    ADD_FAILURE() << "no knock-out match " << round << "/" << index;
    return nullptr;
  }

  // Walks the meeting as the chart's command does.
  void Walk(CTableTimeLine& timeline) {
    ASSERT_EQ(timeline.Extract(&doc_->Meeting(), 1), 1);
    timeline.IndexTables();
  }

  // "hh:mm+len[g.i,...]" per segment, the matches sorted; a knock-out match shows as "ko".
  static std::string Describe(const std::vector<CTableTimeLine::CSegment>& segments) {
    std::string text;
    for (const auto& s : segments) {
      std::vector<std::string> names;
      for (const auto& e : s.entries) {
        names.push_back(e.phaseKind == 2 ? std::string("ko")
                                         : StringFormat("%d.%d", e.group, e.matchIndex));
      }
      std::sort(names.begin(), names.end());
      text += StringFormat("%02d:%02d+%d[", s.start / 3600, s.start / 60 % 60, s.length / 60);
      for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? "," : "") + names[i];
      text += "] ";
    }
    return text;
  }

  CGara* groups_ = nullptr;
  CGara* knockout_ = nullptr;
  std::vector<MatchLister::Item> groupMatches_;
  std::vector<MatchLister::Item> koMatches_;
  const int day_ = DateToJulianDay(5, 2, 2027);
};

TEST_F(TableTimeLineTest, TheWalkFilesScheduledMatchesByTable) {
  // A first-round knock-out match on table 4 the next day; the others unassigned in every way.
  Ko(2, 0)->SetTable(4);
  Ko(2, 0)->SetDay(day_ + 1);
  Ko(2, 0)->SetStartSecond(At(10, 0));
  Ko(2, 1)->SetTable(5);  // no day
  Ko(2, 2)->SetTable(5);
  Ko(2, 2)->SetDay(day_);  // no start
  Ko(2, 3)->SetTable(5);
  Ko(2, 3)->SetDay(DateToJulianDay(12, 31, 1999));
  Ko(2, 3)->SetStartSecond(At(10, 0));

  CTableTimeLine timeline;
  Walk(timeline);
  ASSERT_FALSE(timeline.IsEmpty());
  ASSERT_EQ(timeline.GetTableCount(), 3);
  EXPECT_EQ(timeline.GetTableAt(0), 1);
  EXPECT_EQ(timeline.GetTableAt(2), 4);
  EXPECT_EQ(timeline.GetTableAt(3), 0);
  EXPECT_EQ(timeline.IndexOfTable(4), 2);
  EXPECT_EQ(timeline.IndexOfTable(5), -1);
  std::vector<int> days;
  timeline.GetDays(days);
  EXPECT_EQ(days, (std::vector<int>{day_, day_ + 1}));
  // Every other match of the meeting (knock-out matches, the third place included) is unassigned.
  EXPECT_EQ(timeline.GetUnassignedCount(), static_cast<int>(List().items.size()) - 19);

  // Each entry knows its competition, phase, group and index, and each table runs in time order.
  int filed = 0;
  for (int t = 0; t < timeline.GetTableCount(); ++t) {
    const auto& entries = timeline.GetEntries(timeline.GetTableAt(t));
    for (size_t i = 0; i < entries.size(); ++i) {
      ++filed;
      if (i > 0) {
        EXPECT_LE(CompareMatchTimes(entries[i - 1].match, entries[i].match), 0);
      }
      const auto& all = entries[i].phaseKind == 1 ? groupMatches_ : koMatches_;
      bool found = false;
      for (const MatchLister::Item& item : all) {
        if (item.match != entries[i].match) continue;
        found = true;
        EXPECT_EQ(entries[i].gara, item.gara);
        EXPECT_EQ(entries[i].group, item.group);
        EXPECT_EQ(entries[i].matchIndex, item.index);
      }
      EXPECT_TRUE(found);
    }
  }
  EXPECT_EQ(filed, 19);

  CTableTimeLine empty;
  ASSERT_EQ(empty.Extract(&doc_->Meeting(), 1), 1);
  empty.Clear();
  empty.IndexTables();
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(TableTimeLineTest, SegmentsOfAWindowAndFilingAgain) {
  // A knock-out match put on table 1 over two group matches.
  CTMatch* ko = Ko(2, 0);
  ko->SetTable(1);
  ko->SetDay(day_);
  ko->SetStartSecond(At(9, 20));
  ko->SetDuration(1800);
  CTableTimeLine timeline;
  Walk(timeline);
  std::vector<CTableTimeLine::CSegment> segments;
  ASSERT_EQ(timeline.GetSegments(day_, At(9, 0), At(10, 0), 1, segments), 1);
  EXPECT_EQ(Describe(segments), "09:00+20[0.0] 09:20+10[0.0,ko] 09:30+20[0.1,ko] 09:50+10[0.1] ");
  // Another day, an unknown table, a window after the last match: free throughout.
  ASSERT_EQ(timeline.GetSegments(day_ + 1, At(9, 0), At(10, 0), 1, segments), 1);
  EXPECT_EQ(Describe(segments), "09:00+60[] ");
  ASSERT_EQ(timeline.GetSegments(day_, At(9, 0), At(9, 30), 17, segments), 1);
  EXPECT_EQ(Describe(segments), "09:00+30[] ");
  // Matches touching the window's edges stay out; a window of nothing gives nothing.
  ASSERT_EQ(timeline.GetSegments(day_, At(9, 30), At(9, 50), 2, segments), 1);
  EXPECT_EQ(Describe(segments), "09:30+20[1.1] ");
  EXPECT_EQ(timeline.GetSegments(day_, At(10, 0), At(10, 0), 1, segments), 0);
  EXPECT_TRUE(segments.empty());

  // The match moves to table 2: filed again, it leaves table 1's row for table 2's.
  ko->SetTable(2);
  timeline.Rebuild();
  ASSERT_EQ(timeline.GetSegments(day_, At(9, 0), At(10, 0), 1, segments), 1);
  EXPECT_EQ(Describe(segments), "09:00+30[0.0] 09:30+30[0.1] ");
  ASSERT_EQ(timeline.GetSegments(day_, At(9, 0), At(10, 0), 2, segments), 1);
  EXPECT_EQ(Describe(segments), "09:00+20[1.0] 09:20+10[1.0,ko] 09:30+20[1.1,ko] 09:50+10[1.1] ");
}

TEST_F(TableTimeLineTest, TopXMatchesAreFiledWithTheirStage) {
  // A Top AB without groups: its stages are built at once.
  CGara* top = test::AddGara(doc_->Meeting(), "SMN", "T1");
  top->SetFormula(kFormulaTopX, 171, 0);
  top->SetGroupSize(4);
  top->SetThirdPlaceMatch(0);
  top->SetOptionFlags((top->GetOptionFlags() & ~kGaraConsolation) | kGaraNoGroupPhase);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(top->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
  ASSERT_EQ(top->CreateTournament(), 1) << top->GetMessage();
  CTournament* t = top->GetTournament();
  for (int step = 0; step < 3 && t->GetCurrentPhase() != 3; ++step)
    ASSERT_GE(t->StepForward(), 1) << t->GetErrorText();
  ASSERT_EQ(t->GetCurrentPhase(), 3);
  std::vector<MatchLister::Item> stage = List().Of(top, 3);
  ASSERT_GE(stage.size(), 2u);
  stage[1].match->SetTable(9);
  stage[1].match->SetDay(day_);
  stage[1].match->SetStartSecond(At(18, 0));
  CTableTimeLine timeline;
  Walk(timeline);
  const auto& entries = timeline.GetEntries(9);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].phaseKind, 3);
  EXPECT_EQ(entries[0].gara, top);
  EXPECT_EQ(entries[0].group, stage[1].group);
  EXPECT_EQ(entries[0].matchIndex, stage[1].index);
  std::vector<CTableTimeLine::CEntry> out;
  EXPECT_EQ(timeline.CollectMatches(out, day_, top, 3, stage[1].group, stage[1].index), 1);
}

TEST_F(TableTimeLineTest, CollectMatchesFollowsTheFilter) {
  CTMatch* ko = Ko(2, 1);
  ko->SetTable(3);
  ko->SetDay(day_);
  ko->SetStartSecond(At(12, 0));
  CTableTimeLine timeline;
  Walk(timeline);
  std::vector<CTableTimeLine::CEntry> out;
  struct Case {
    const char* name;
    int day;
    const CGara* gara;
    int phase, group, index;
    int count;
  } cases[] = {
      {"everything of the day", day_, nullptr, -1, -1, -1, 19},
      {"another day", day_ + 1, nullptr, -1, -1, -1, 0},
      {"one competition", day_, groups_, -1, 0, 0, 18},
      {"its groups", day_, groups_, 1, -1, -1, 18},
      {"its knock-out: none", day_, groups_, 2, -1, -1, 0},
      {"one group", day_, groups_, 1, 2, -1, 6},
      {"one match of a group", day_, groups_, 1, 2, 4, 1},
      {"the knock-out match by its round and index", day_, knockout_, 2, 2, 1, 1},
      {"a round without scheduled matches", day_, knockout_, 2, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(timeline.CollectMatches(out, c.day, c.gara, c.phase, c.group, c.index), c.count);
    EXPECT_EQ(out.size(), static_cast<size_t>(c.count));
  }
  // Table by table, in each table's time order.
  timeline.CollectMatches(out, day_, nullptr, -1, -1, -1);
  EXPECT_EQ(out.front().match->GetTable(), 1);
  EXPECT_EQ(out.back().match, ko);
}

}  // namespace
}  // namespace qorn
