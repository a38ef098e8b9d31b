// The "Eliminatoria" tab when the memory cannot hold the tree, in the program's main window: an
// allocation that fails while the tree is painted, and one while it is laid out, each say
// "Memory allocation failure !" once; the tab shows nothing meanwhile and the next rebuild shows
// the tree again, which the mouse and the keys then work on as before.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "engines/tree_table.h"
#include "model/gara.h"
#include "model/tournament.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "views/bracket_view.h"

namespace qorn {
namespace {

using test::RunPending;

class BracketMemoryFailureTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    ASSERT_TRUE(LoadSampleDatabase());
    CGara* gara = test::AddGara(controller_->Doc().Meeting(), "SMN", "K8");
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    EnterMen(gara, 8);
    ASSERT_TRUE(DrawFromMenu(gara));
    sheet_ = gara->GetTournament()->GetSheet(-1);
    view_ = ShowTree();
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(view_->Rules().IsLayoutValid());
    // The next tree work of the view fails when failNext_ is set.
    view_->Rules().SetTreeWorkProbe([this] {
      ++works_;
      if (failNext_) {
        failNext_ = false;
        throw std::bad_alloc();
      }
    });
  }

  // Paints the window as the screen would (its picture taken): the view draws its tree once.
  void Paint(const std::string& picture) {
    const int before = works_;
    EXPECT_FALSE(::test::SaveWindowPicture(frame_, picture).empty());
    RunPending();
    EXPECT_GT(works_, before) << "the tree was not painted";
  }

  void ExpectTheMessage() {
    prompter_.ExpectMessage(kBracketMemoryFailureText, MessageKind::Error, MessageButtons::Ok,
                            Answer::Ok);
  }

  CTreeTable* sheet_ = nullptr;
  CDMatchView* view_ = nullptr;
  int works_ = 0;
  bool failNext_ = false;
};

TEST_F(BracketMemoryFailureTest, APaintThatRunsOutOfMemoryLeavesTheTabUsable) {
  Paint("bracket_memory_before");
  prompter_.Verify();

  failNext_ = true;
  ExpectTheMessage();
  Paint("bracket_memory_failed");
  prompter_.Verify();
  EXPECT_FALSE(view_->Rules().IsLayoutValid());
  int w = -1;
  int h = -1;
  view_->GetVirtualSize(&w, &h);
  EXPECT_LE(w, view_->GetClientSize().x) << "nothing left to scroll";
  // Painting the empty tab again says nothing more.
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "bracket_memory_empty").empty());
  RunPending();
  prompter_.Verify();

  // The next rebuild shows the tree, and the keys select on it.
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  ASSERT_TRUE(view_->Rules().IsLayoutValid());
  Paint("bracket_memory_after");
  view_->Rules().OnKeyDown('H');
  EXPECT_EQ(view_->Rules().GetSelectedNode(), sheet_->GetNode(sheet_->GetRoundCount() - 1, 0));
  prompter_.Verify();
}

TEST_F(BracketMemoryFailureTest, ALayoutThatRunsOutOfMemoryShowsNothingUntilTheNextRebuild) {
  failNext_ = true;
  ExpectTheMessage();
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  prompter_.Verify();
  EXPECT_FALSE(view_->Rules().IsLayoutValid());
  // Nothing shown, nothing to scroll.
  int w = -1;
  int h = -1;
  view_->GetVirtualSize(&w, &h);
  EXPECT_LE(w, view_->GetClientSize().x);

  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  ASSERT_TRUE(view_->Rules().IsLayoutValid());
  view_->Rules().OnKeyDown('H');
  EXPECT_NE(view_->Rules().GetSelectedNode(), nullptr);
  prompter_.Verify();
}

}  // namespace
}  // namespace qorn
