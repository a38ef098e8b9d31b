// What the window tests of a command that fails half-way share: a view of the document that fails
// when it is told that the competitions changed (as a view reading a damaged phase would), or at
// any update, while it is set to; and the main window over a knock-out of eight men saved as
// "meeting.man", that view among the document's, a menu command clicked through its event.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/gara.h"
#include "shell/main_window_test_util.h"
#include "shell/setup_commands.h"

namespace qorn::test {

class FailingView : public CDocView {
 public:
  void OnDocumentUpdate(CQornDoc&, int hint, CDocView*) override {
    if (failing && (hint == kHintCompetitionsChanged || atAnyUpdate))
      throw std::runtime_error(what);
  }
  bool failing = false;
  bool atAnyUpdate = false;
  std::string what = "vista guasta";
};

class FailedCommandWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(LoadSampleDatabase());
    gara_ = AddGara(TheDoc().Meeting(), "SMN", "S1");
    gara_->SetFormula(kFormulaKnockOut, 0, 0);
    EnterMen(gara_, 8);
    BeforeSaving();
    ASSERT_TRUE(controller_->SaveTo(Path("meeting.man")));
    saved_ = ReadText(Path("meeting.man"));
    ASSERT_FALSE(saved_.empty());
    controller_->Views().Add(&view_);
  }
  void TearDown() override {
    controller_->Views().Remove(&view_);
    MainWindowTest::TearDown();
  }
  // What a fixture adds to the meeting before it is saved.
  virtual void BeforeSaving() {}

  // What a click on the command's menu item makes the frame do.
  void Menu(int id) {
    wxCommandEvent event(wxEVT_MENU, ToWindowId(id));
    event.SetEventObject(frame_);
    frame_->ProcessWindowEvent(event);
    RunPending();
  }

  CGara* gara_ = nullptr;
  std::string saved_;  // the meeting's own file as it was saved
  FailingView view_;
};

}  // namespace qorn::test
