// The phase views' table assignment commands (group view kCmdGroupAutoLogistics, bracket view
// kCmdBracketAutoLogistics, Top X view kCmdTopXAutoLogistics): enabled while the phase's tables and
// times may be set; the dialog opens on the phase with a fresh band list, the competition's date
// and match length; an accepted plan refreshes the view and marks the document modified, a
// cancelled one changes nothing.
#include <gtest/gtest.h>

#include <memory>

#include "bracket_commands_test_util.h"
#include "group_dialogs_test_util.h"
#include "logistics/time_bands.h"
#include "logistics/ui/match_assign_rules.h"
#include "logistics/ui/match_logistics_rules.h"
#include "model/match.h"
#include "topx_commands_test_util.h"
#include "views/bracket_commands.h"
#include "views/group_player_commands.h"
#include "views/topx_commands.h"

namespace qorn {
namespace {

// Plans every listed match on tables 1-8 in one band of the competition's day and accepts.
bool PlanAndAccept(CMatchAssignRules& rules) {
  int opened = 0;
  const bool added = rules.BandList().Add([&opened](CFasciaOrariaRules& band) {
    band.SetTexts(band.GetDateText().empty() ? "20/04/2027" : band.GetDateText(), "09:00", "21:00");
    return ++opened == 1;  // a refused band is not typed again
  });
  if (!added) return false;
  rules.Values().tables = "1-8";
  return rules.Assign([](CPreviwOrariRules&) { return true; });
}

class MatchAssignGroupCommandTest : public test::GroupDocTest {
 protected:
  void SetUp() override {
    GroupDocTest::SetUp();
    ASSERT_EQ(singles_->SetDate("20/04/2027"), 1);
    view_.doc = doc_.get();
    view_.gara = singles_;
    view_.groupRow = 1;
    commands_ = std::make_unique<CGroupPlayerCommands>(view_, dialogs_);
  }
  void TearDown() override {
    commands_.reset();
    GroupDocTest::TearDown();
  }
  test::FakeGroupView view_;
  test::FakeGroupDialogs dialogs_;
  std::unique_ptr<CGroupPlayerCommands> commands_;
};

TEST_F(MatchAssignGroupCommandTest, AcceptedPlanRefreshesAndMarksModified) {
  ASSERT_TRUE(commands_->IsEnabled(kCmdGroupAutoLogistics));
  int phaseKind = 0;
  int minutes = 0;
  dialogs_.assign = [&](CMatchAssignRules& rules) {
    phaseKind = rules.GetPhaseKind();
    minutes = rules.Values().matchLength;
    EXPECT_EQ(rules.BandList().Rows().size(), 0u) << "a fresh band list";
    return false;  // "Annulla"
  };
  EXPECT_TRUE(commands_->Run(kCmdGroupAutoLogistics));
  EXPECT_EQ(phaseKind, 1);
  int sets = 0;
  int expected = 0;
  singles_->GetScheduleDefaults(&sets, &expected);
  EXPECT_EQ(minutes, expected);
  EXPECT_EQ(view_.modified, 0);
  EXPECT_EQ(view_.groupListsRebuilt, 0);

  std::string proposed;
  dialogs_.assign = [&](CMatchAssignRules& rules) {
    rules.BandList().Add([&](CFasciaOrariaRules& band) {
      proposed = band.GetDateText();
      return false;
    });
    return PlanAndAccept(rules);
  };
  EXPECT_TRUE(commands_->Run(kCmdGroupAutoLogistics));
  EXPECT_EQ(proposed, "20/04/2027") << "the competition's date";
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.groupListsRebuilt, 1);
  EXPECT_EQ(view_.groupRowsRefreshed, std::vector<int>{1});
  for (CTMatch& m : Group(singles_, 0)->GetMatchVector()) EXPECT_GT(m.GetTable(), 0);
}

class MatchAssignBracketCommandTest : public test::BracketDocTest {};

TEST_F(MatchAssignBracketCommandTest, AcceptedPlanRepaintsAndMarksModified) {
  Open(16);
  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketAutoLogistics));
  int phaseKind = 0;
  dialogs_.assign = [&](CMatchAssignRules& rules) {
    phaseKind = rules.GetPhaseKind();
    return false;
  };
  EXPECT_TRUE(commands_->Run(kCmdBracketAutoLogistics));
  EXPECT_EQ(phaseKind, 2);
  EXPECT_EQ(view_.modified, 0);

  dialogs_.assign = PlanAndAccept;
  EXPECT_TRUE(commands_->Run(kCmdBracketAutoLogistics));
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.repainted, 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Node(Deepest(), i)->GetMatch()->GetTable(), i + 1) << i;
}

class MatchAssignTopXCommandTest : public test::TopXDocTest {};

TEST_F(MatchAssignTopXCommandTest, AcceptedPlanRefreshesTheStageAndMarksModified) {
  CGara* gara = MakeTop(kTopKind12);
  ASSERT_EQ(gara->SetDate("20/04/2027"), 1);
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXAutoLogistics));
  int phaseKind = 0;
  int minutes = 0;
  CTournament* phase = nullptr;
  dialogs_.assign = [&](CMatchAssignRules& rules) {
    phaseKind = rules.GetPhaseKind();
    minutes = rules.Values().matchLength;
    phase = rules.GetGroup(0) == PlayOf()->GetStageMatches(0) ? TopX() : nullptr;
    EXPECT_EQ(rules.GetGroupCount(), PlayOf()->GetStageCount());
    EXPECT_EQ(rules.BandList().Rows().size(), 0u) << "a fresh band list";
    return false;  // "Annulla"
  };
  EXPECT_TRUE(commands_->Run(kCmdTopXAutoLogistics));
  EXPECT_EQ(phaseKind, 3);
  EXPECT_EQ(phase, TopX()) << "opened on the competition's Top X phase";
  int sets = 0;
  int expected = 0;
  gara->GetScheduleDefaults(&sets, &expected);
  EXPECT_EQ(minutes, expected);
  EXPECT_EQ(view_.modified, 0);
  EXPECT_EQ(view_.stagesRefreshed, 0);

  // The first Top X group on its own.
  dialogs_.assign = [](CMatchAssignRules& rules) {
    rules.SetScope(1);
    rules.SetGroupSelection(0);
    return PlanAndAccept(rules);
  };
  EXPECT_TRUE(commands_->Run(kCmdTopXAutoLogistics));
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.stagesRefreshed, 1);
  // The stages open for play got their tables.
  CGroupedMatches* first = PlayOf()->GetStageMatches(0);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < first->GetMatchCount(); ++i)
    EXPECT_GT(first->GetMatch(i)->GetTable(), 0) << i;
}

}  // namespace
}  // namespace qorn
