// The shift panel of the tables and times chart over a drawn meeting: its combos by competition,
// phase and group, the filter it pushes, and the four shift commands on the real matches with
// their limits, their messages and the document's modified flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_test_util.h"
#include "logistics/table_cover.h"
#include "logistics/tt_selector.h"

namespace qorn {
namespace {

using test::At;
using Items = std::vector<std::string>;

class ChartShiftTest : public test::ChartDocTest {
 protected:
  void SetUp() override {
    ChartDocTest::SetUp();
    Schedule();
  }
  void ExpectLimit(const char* text) {
    prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  }
};

TEST_F(ChartShiftTest, ThePanelsCombosFollowCompetitionPhaseAndGroup) {
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules chart(&timeline, &doc_->Meeting());
  CTTSelectorRules panel(chart, &doc_->Meeting());
  panel.Init();
  EXPECT_EQ(panel.Competitions().items,
            (Items{"Tutte le gare", groups_->GetFullName(), knockout_->GetFullName()}));
  EXPECT_EQ(panel.Phases().items, (Items{"Tutte le fasi", "gironi", "eliminatoria", "top x"}));
  EXPECT_FALSE(panel.Phases().enabled);
  EXPECT_EQ(panel.Groups().items, Items{"Tutte le sottofasi"});
  EXPECT_FALSE(panel.Groups().enabled);
  EXPECT_EQ(panel.Matches().items, Items{"Tutti gli incontri"});
  EXPECT_EQ(chart.GetFilter().gara, nullptr);

  // Groups of S1: one item per group, then the matches of the chosen group by number.
  ASSERT_TRUE(panel.ChooseCompetition(1));
  EXPECT_TRUE(panel.Phases().enabled);
  EXPECT_EQ(panel.Groups().items, Items{"Tutte le sottofasi"});
  ASSERT_TRUE(panel.ChoosePhase(1));
  EXPECT_EQ(panel.Groups().items, (Items{"Tutti i gironi", "Girone #1", "Girone #2", "Girone #3"}));
  EXPECT_TRUE(panel.Groups().enabled);
  EXPECT_FALSE(panel.Matches().enabled);
  ASSERT_TRUE(panel.ChooseGroup(2));
  Items numbers{"Tutti gli incontri"};
  for (int i = 0; i < 6; ++i)
    numbers.push_back(StringFormat("Incontro #%d", Group(1, i)->GetNumber()));
  EXPECT_EQ(panel.Matches().items, numbers);
  EXPECT_TRUE(panel.Matches().enabled);
  ASSERT_TRUE(panel.ChooseMatch(4));
  EXPECT_EQ(chart.GetFilter().gara, groups_);
  EXPECT_EQ(chart.GetFilter().phaseKind, 1);
  EXPECT_EQ(chart.GetFilter().group, 1);
  EXPECT_EQ(chart.GetFilter().matchIndex, 3);
  EXPECT_FALSE(panel.ChooseMatch(7));
  // S1 has no Top X part.
  ASSERT_TRUE(panel.ChoosePhase(3));
  EXPECT_EQ(panel.Groups().items, Items{"<nessuna parte alta Top x>"});
  EXPECT_FALSE(panel.Groups().enabled);
  EXPECT_EQ(chart.GetFilter().group, -1);

  // The knock-out of S2: its rounds by their long names, the final first; a round's matches.
  ASSERT_TRUE(panel.ChooseCompetition(2));
  EXPECT_EQ(panel.Groups().items, Items{"<nessuna parte alta Top x>"});
  ASSERT_TRUE(panel.ChoosePhase(1));
  EXPECT_EQ(panel.Groups().items, Items{"<nessun girone>"});
  ASSERT_TRUE(panel.ChoosePhase(2));
  EXPECT_EQ(panel.Groups().items,
            (Items{"Tutta l'elimin.", "finale", "semifinale", "quarti di finale"}));
  ASSERT_TRUE(panel.ChooseGroup(3));
  Items quarters{"Tutti gli incontri"};
  for (int i = 0; i < 4; ++i)
    quarters.push_back(StringFormat("Incontro #%d", Ko(2, i)->GetNumber()));
  EXPECT_EQ(panel.Matches().items, quarters);
  EXPECT_EQ(chart.GetFilter().gara, knockout_);
  EXPECT_EQ(chart.GetFilter().group, 2);

  // Back to every competition: the phase is reset and disabled, the filter cleared.
  ASSERT_TRUE(panel.ChooseCompetition(0));
  EXPECT_EQ(panel.Phases().selection, 0);
  EXPECT_FALSE(panel.Phases().enabled);
  EXPECT_EQ(chart.GetFilter().gara, nullptr);
  EXPECT_EQ(chart.GetFilter().phaseKind, -1);
  EXPECT_FALSE(panel.ChooseCompetition(3));
  EXPECT_FALSE(panel.SetGranularity(0));
  EXPECT_FALSE(panel.SetGranularity(121));
  EXPECT_TRUE(panel.SetGranularity(120));
  EXPECT_EQ(panel.GetGranularity(), 120);
}

TEST_F(ChartShiftTest, TablesMoveWithinTheListOfTables) {
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules chart(&timeline, &doc_->Meeting());
  CTTSelectorRules panel(chart, &doc_->Meeting());
  panel.Init();
  ASSERT_TRUE(panel.ChooseCompetition(1));
  ASSERT_TRUE(panel.ChoosePhase(1));
  ASSERT_TRUE(panel.ChooseGroup(2));  // group 2 of S1, on table 2

  // "T+": to the next table of the list, in the real matches and in the chart's rows.
  EXPECT_EQ(panel.OnNextTable(), 1);
  EXPECT_EQ(Group(1, 0)->GetTable(), 3);
  EXPECT_EQ(Group(1, 5)->GetTable(), 3);
  EXPECT_EQ(Group(0, 0)->GetTable(), 1);
  EXPECT_EQ(chart.GetFilteredEntries().size(), 6u);
  EXPECT_EQ(timeline.GetEntries(2).size(), 0u);
  EXPECT_EQ(timeline.GetEntries(3).size(), 9u);
  EXPECT_TRUE(chart.IsModified());
  // Already on the last table: refused, nothing moves.
  ExpectLimit(kUpperLimitText);
  EXPECT_EQ(panel.OnNextTable(), 0);
  prompter_.Verify();
  EXPECT_EQ(Group(1, 0)->GetTable(), 3);
  // "T-" back twice; a third time would leave the list.
  EXPECT_EQ(panel.OnPreviousTable(), 1);
  EXPECT_EQ(panel.OnPreviousTable(), 1);
  EXPECT_EQ(Group(1, 3)->GetTable(), 1);
  ExpectLimit(kLowerLimitText);
  EXPECT_EQ(panel.OnPreviousTable(), 0);
  prompter_.Verify();
  EXPECT_EQ(Group(1, 3)->GetTable(), 1);

  // Every match of the day: the quarter-finals on table 3 hold the whole selection back.
  ASSERT_TRUE(panel.ChooseCompetition(0));
  ExpectLimit(kUpperLimitText);
  EXPECT_EQ(panel.OnNextTable(), 0);
  prompter_.Verify();
  EXPECT_EQ(Ko(2, 1)->GetTable(), 3);
}

TEST_F(ChartShiftTest, TimesMoveWithinTheDay) {
  // One quarter-final late in the evening, one group match on the next day.
  Place(Ko(2, 3), 3, At(23, 15));  // ends at 23:45
  Place(Group(2, 5), 1, At(9, 0), 1800, day_ + 1);
  CTableTimeLine timeline;
  Walk(timeline);
  CTableCoverRules chart(&timeline, &doc_->Meeting());
  CTTSelectorRules panel(chart, &doc_->Meeting());
  panel.Init();
  ASSERT_TRUE(panel.ChooseCompetition(2));
  ASSERT_EQ(panel.GetGranularity(), 30);

  // ">" by 30 minutes would end after midnight: refused.
  ExpectLimit(kUpperLimitText);
  EXPECT_EQ(panel.OnLater(), 0);
  prompter_.Verify();
  EXPECT_EQ(Ko(2, 3)->GetStartSecond(), At(23, 15));
  EXPECT_FALSE(chart.IsModified());
  // By 15 minutes it ends at midnight exactly.
  ASSERT_TRUE(panel.SetGranularity(15));
  EXPECT_EQ(panel.OnLater(), 1);
  EXPECT_EQ(Ko(2, 3)->GetStartSecond(), At(23, 30));
  EXPECT_EQ(Ko(2, 0)->GetStartSecond(), At(9, 35));
  EXPECT_EQ(Group(0, 0)->GetStartSecond(), At(9, 0));  // another competition
  EXPECT_TRUE(chart.IsModified());

  // "<" on every match of the day: the first group match starts at 09:00.
  ASSERT_TRUE(panel.ChooseCompetition(0));
  ASSERT_TRUE(panel.SetGranularity(120));
  EXPECT_EQ(panel.OnEarlier(), 1);
  EXPECT_EQ(Group(0, 0)->GetStartSecond(), At(7, 0));
  EXPECT_EQ(Ko(2, 3)->GetStartSecond(), At(21, 30));
  EXPECT_EQ(Group(2, 5)->GetStartSecond(), At(9, 0));  // the next day stays
  for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.OnEarlier(), 1);
  EXPECT_EQ(Group(0, 0)->GetStartSecond(), At(1, 0));
  ExpectLimit(kLowerLimitText);
  EXPECT_EQ(panel.OnEarlier(), 0);
  prompter_.Verify();
  EXPECT_EQ(Group(0, 0)->GetStartSecond(), At(1, 0));
  // The other day on its own.
  ASSERT_TRUE(chart.SetDayItem(1));
  EXPECT_EQ(panel.OnEarlier(), 1);
  EXPECT_EQ(Group(2, 5)->GetStartSecond(), At(7, 0));
  EXPECT_EQ(Group(0, 0)->GetStartSecond(), At(1, 0));
}

TEST_F(ChartShiftTest, OnlyAChangeMarksTheDocument) {
  // A filter that selects no match of the day: the command runs, nothing changes, nothing is
  // marked.
  CTableTimeLine timeline;
  Walk(timeline);
  {
    CTableCoverRules chart(&timeline, &doc_->Meeting());
    chart.SetFilter({knockout_, 2, 0, -1});  // the final: not scheduled
    EXPECT_EQ(chart.ShiftLater(1800), 1);
    EXPECT_EQ(chart.MoveToPreviousTable(), 1);
    EXPECT_TRUE(chart.GetFilteredEntries().empty());
    EXPECT_FALSE(chart.IsModified());
  }

  // Through the command: a shift marks the document and tells the views.
  shell_.updates.clear();
  EXPECT_EQ(RunTablesTimesChart(*doc_,
                                [&](CTableCoverRules& chart) {
                                  CTTSelectorRules panel(chart, chart.GetMeeting());
                                  panel.Init();
                                  ASSERT_TRUE(panel.ChooseCompetition(2));
                                  EXPECT_EQ(panel.OnEarlier(), 1);
                                }),
            1);
  EXPECT_EQ(Ko(2, 0)->GetStartSecond(), At(8, 50));
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(shell_.updates, std::vector<int>{kHintTablesTimesChanged});

  // A refused shift leaves the document as it was.
  doc_->SetModifiedFlag(false);
  shell_.updates.clear();
  ExpectLimit(kUpperLimitText);
  EXPECT_EQ(RunTablesTimesChart(*doc_,
                                [&](CTableCoverRules& chart) {
                                  CTTSelectorRules panel(chart, chart.GetMeeting());
                                  panel.Init();
                                  EXPECT_EQ(panel.OnNextTable(), 0);
                                }),
            1);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_TRUE(shell_.updates.empty());
}

}  // namespace
}  // namespace qorn
