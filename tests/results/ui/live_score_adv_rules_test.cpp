// The live-score panel's rules: time-outs, cards, service and taking back events, and a live
// score that does not replay.
#include "results/ui/live_score_adv_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "results/ui/match_new.h"
#include "support/reset_state.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

// Every test starts from reset libraries and an active live score with three games to win. The
// panel rules work on score_ itself, so events recorded there directly are seen by them too.
class LiveScoreAdvRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetAllLibraries();
    score_.SetActive(true);
    score_.StoreGamesToWin(3);
  }
  // A message that a test announced and that never came fails here.
  void TearDown() override { prompter_.Verify(); }

  ScriptedPrompter prompter_;
  CLiveScore score_;
};

TEST_F(LiveScoreAdvRulesTest, CardsTimeoutsAndService) {
  CLiveScoreAdvRules rules(score_, "A", "B");
  ASSERT_TRUE(rules.Refresh());
  EXPECT_FALSE(rules.IsUndoEnabled());
  const ColorRef black = 0;
  const ColorRef yellow = MakeColorRef(255, 255, 0);
  const ColorRef red = MakeColorRef(255, 0, 0);
  // Three steps go once round: from no card to yellow, to red and back to black.
  for (ColorRef expected : {yellow, red, black}) {
    rules.StepCard(0);
    ASSERT_TRUE(rules.Refresh());
    // The row is the side; the columns are time-out, card and service, in this order.
    EXPECT_EQ(rules.GetCell(0, 1).background, expected);
  }
  EXPECT_EQ(rules.GetCell(1, 1).background, black);
  rules.ToggleTimeout(1);
  ASSERT_TRUE(rules.Refresh());
  EXPECT_EQ(rules.GetCell(1, 0).background, MakeColorRef(0, 128, 0));
  rules.ToggleTimeout(1);
  ASSERT_TRUE(rules.Refresh());
  EXPECT_EQ(rules.GetCell(1, 0).background, MakeColorRef(0, 48, 0));
  // Swapping the first server at 0-0 moves the "Service" cell to the other row.
  const bool firstServes = rules.GetCell(0, 2).background == MakeColorRef(0, 128, 0);
  EXPECT_TRUE(rules.SwapService());
  ASSERT_TRUE(rules.Refresh());
  // Who serves first is read and not assumed, so the comparison holds whichever side starts.
  EXPECT_EQ(rules.GetCell(1, 2).background == MakeColorRef(0, 128, 0), firstServes);
  EXPECT_EQ(rules.GetCell(0, 2).label, "Service");
}

TEST_F(LiveScoreAdvRulesTest, UndoWorksOnEveryEvent) {
  score_.AddEvent('0');
  score_.AddEvent('0');
  CLiveScoreAdvRules rules(score_, "A", "B");
  ASSERT_TRUE(rules.Refresh());
  // Events recorded before the panel opened can be taken back too.
  EXPECT_TRUE(rules.IsUndoEnabled());
  EXPECT_TRUE(rules.Undo());
  EXPECT_TRUE(rules.Undo());
  ASSERT_TRUE(rules.Refresh());
  EXPECT_FALSE(rules.IsUndoEnabled());
  // Both events are gone, so a third attempt has nothing to take back: it shows a message and
  // returns false.
  prompter_.ExpectMessage(kLivePanelFailedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(rules.Undo());
}

TEST_F(LiveScoreAdvRulesTest, AnInactiveLiveScoreClosesThePanel) {
  score_.SetActive(false);
  CLiveScoreAdvRules rules(score_, "A", "B");
  prompter_.ExpectMessage(kLivePanelInvalidText, MessageKind::Error, MessageButtons::Ok,
                          Answer::Ok);
  // Refresh has its own error text for a score it cannot show; an operation tried afterwards fails
  // with the general one.
  EXPECT_FALSE(rules.Refresh());
  prompter_.ExpectMessage(kLivePanelFailedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(rules.SwapService());
}

TEST(NameBoxText, LongNamesAreShortenedWithDots) {
  // Each character counts as 10 wide. "Rossi..." measures exactly 80 and still fits; at 20 not
  // even the dots (30) fit, yet they are what comes back.
  const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  EXPECT_EQ(FitText("Rossi", 60, width), "Rossi");
  EXPECT_EQ(FitText("Rossi Mario", 80, width), "Rossi...");
  EXPECT_EQ(FitText("Rossi", 20, width), "...");
}

}  // namespace
}  // namespace qorn
