// The meeting of the tables and times chart's tests: three groups of four (S1) scheduled in
// lanes on tables 1 and 2 with half-hour matches from 09:00, and a knock-out of eight (S2) whose
// quarter-finals play on table 3 from 10:00; one quarter-final overlaps a group match on table
// 1, and one group match is already played.
#pragma once

#include <string>
#include <vector>

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "logistics/game_scheduler.h"
#include "logistics/table_cover.h"
#include "logistics/table_timeline.h"
#include "logistics/time_bands.h"
#include "logistics/time_test_util.h"
#include "logistics_test_util.h"

namespace qorn::test {

class ChartDocTest : public LogisticsDocTest {
 protected:
  void SetUp() override {
    LogisticsDocTest::SetUp();
    groups_ = Draw("S1", 0, 4, 12);
    knockout_ = Draw("S2", 2, 0, 8);
    MatchList list = List();
    groupMatches_ = list.Of(groups_, 1);
    koMatches_ = list.Of(knockout_, 2);
    ASSERT_EQ(groupMatches_.size(), 18u);
  }

  // Tables and times as the header says.
  void Schedule() {
    CFasciaTurno bands;
    ASSERT_GT(bands.AddBand({day_, At(9, 0), At(19, 0)}), 0);
    CGameScheduler scheduler;
    scheduler.SetMode(CGameScheduler::kModeGrouped);
    scheduler.SetTimeBands(&bands);
    scheduler.SetTables({1, 2});
    for (const MatchItem& item : groupMatches_) scheduler.AddMatch(item.group, item.match);
    ASSERT_EQ(scheduler.Run(false), 1);
    ASSERT_EQ(scheduler.Apply(), 1);
    for (int i = 0; i < 4; ++i) Place(Ko(2, i), 3, At(10, 0) + i * 1800);
    Place(Ko(2, 0), 1, At(9, 20));  // over the first two group matches of table 1
    Group(0, 2)->SetStatus(4);      // played
  }

  static void Place(CTMatch* match, int table, int start, int duration = 1800) {
    match->SetTable(table);
    match->SetStartSecond(start);
    match->SetDuration(duration);
  }
  void Place(CTMatch* match, int table, int start, int duration, int day) {
    Place(match, table, start, duration);
    match->SetDay(day);
  }

  CTMatch* Ko(int round, int index) {
    for (const MatchItem& item : koMatches_) {
      if (item.group == round && item.index == index) {
        if (item.match->GetDay() < 0) item.match->SetDay(day_);
        return item.match;
      }
    }
    ADD_FAILURE() << "no knock-out match " << round << "/" << index;
    return nullptr;
  }
  CTMatch* Group(int group, int index) {
    for (const MatchItem& item : groupMatches_) {
      if (item.group == group && item.index == index) return item.match;
    }
    ADD_FAILURE() << "no group match " << group << "/" << index;
    return nullptr;
  }

  // The timeline as the chart's command builds it.
  void Walk(CTableTimeLine& timeline) {
    ASSERT_EQ(timeline.Extract(&doc_->Meeting(), 1), 1);
    timeline.IndexTables();
  }

  // "table:hh:mm" of every match of a competition's phase that has a table, in walk order.
  std::string Places(const CGara* gara, int phaseKind) {
    std::string text;
    for (const MatchItem& item : List().Of(gara, phaseKind)) {
      const CTMatch* m = item.match;
      if (m->GetTable() == 0) continue;
      text += StringFormat("%d:%02d:%02d ", m->GetTable(), m->GetStartSecond() / 3600,
                           m->GetStartSecond() / 60 % 60);
    }
    return text;
  }

  CGara* groups_ = nullptr;
  CGara* knockout_ = nullptr;
  std::vector<MatchItem> groupMatches_;
  std::vector<MatchItem> koMatches_;
  const int day_ = DateToJulianDay(2, 5, 2027);  // a Friday
};

}  // namespace qorn::test
