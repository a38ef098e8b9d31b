/*
 * Checks a strip of tabs, some of them disabled, first through its model and then through the real
 * control with one page per tab. Callers name tabs by id, while the model also works with
 * positions in the row, and the two must not be mixed up. Whatever route a selection takes, it
 * must end on an enabled tab, show that tab's page and, in the control, send a change event that
 * the fixture collects.
 */
#include "ui/tab_strip.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

#include "ui_test_frame.h"

namespace qorn {
namespace {

TEST(TabStripModel, DisabledTabsCannotBeSelected) {
  CTabStripModel m;
  EXPECT_EQ(m.Selected(), -1);
  // Adding the first enabled tab also selects it; the disabled ones that follow leave the
  // selection alone.
  ASSERT_TRUE(m.Add(4, "Database"));
  ASSERT_TRUE(m.Add(5, "Gironi", false));
  ASSERT_TRUE(m.Add(6, "Eliminatoria", false));
  ASSERT_TRUE(m.Add(7, "Top X", false));
  EXPECT_FALSE(m.Add(5, "again"));
  EXPECT_EQ(m.SelectedId(), 4);

  EXPECT_FALSE(m.Select(5));
  EXPECT_FALSE(m.Select(99));
  EXPECT_EQ(m.SelectedId(), 4);
  EXPECT_EQ(m.NextEnabledIndex(1), -1);  // no other enabled tab
  EXPECT_EQ(m.NextEnabledIndex(-1), -1);

  ASSERT_TRUE(m.SetEnabled(6, true));
  // From position 0 both directions arrive at 2, since positions 1 and 3 are disabled.
  EXPECT_EQ(m.NextEnabledIndex(1), 2);
  EXPECT_EQ(m.NextEnabledIndex(-1), 2);  // going round
  ASSERT_TRUE(m.Select(6));
  // From position 2 the step passes the disabled 3 and wraps round to 0.
  EXPECT_EQ(m.NextEnabledIndex(1), 0);

  // Disabling the selected tab moves the selection to the first enabled tab.
  ASSERT_TRUE(m.SetEnabled(6, false));
  EXPECT_EQ(m.SelectedId(), 4);
  EXPECT_FALSE(m.SetEnabled(99, true));

  // Nothing enabled: no selection; enabling one selects it.
  ASSERT_TRUE(m.SetEnabled(4, false));
  EXPECT_EQ(m.Selected(), -1);
  ASSERT_TRUE(m.SetEnabled(7, true));
  EXPECT_EQ(m.SelectedId(), 7);
}

TEST(TabStripModel, HitTestOverTheRow) {
  const std::vector<int> widths{50, 30, 70};
  // Tabs are width + 20 wide: [0, 70), [70, 120), [120, 210).
  struct Case {
    int x, index;
  };
  for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{69, 0}, Case{70, 1}, Case{119, 1},
                        Case{120, 2}, Case{209, 2}, Case{210, -1}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(CTabStripModel::HitTest(widths, 10, c.x), c.index);
  }
  // The left edge is the sum of the tabs before it: (50 + 20) + (30 + 20) = 120.
  EXPECT_EQ(CTabStripModel::TabLeft(widths, 10, 2), 120);
}

class TabStripWindow : public UiFrameTest {
 protected:
  void SetUp() override {
    UiFrameTest::SetUp();
    strip_ = new CTabStrip(frame_);
    const struct {
      int id;
      const char* label;
    } tabs[] = {{4, "Database"}, {5, "Gironi"}, {6, "Eliminatoria"}, {7, "Top X"}};
    for (const auto& t : tabs) {
      // Pages are created under PageParent, since the strip refuses others. Only tab 4 starts
      // enabled.
      ASSERT_TRUE(strip_->AddTab(t.id, t.label, new wxPanel(strip_->PageParent()), t.id == 4));
    }
    // Bound after the tabs are added, so the initial selection cannot show up in the recorded
    // changes.
    strip_->Bind(QORN_EVT_TAB_CHANGED,
                 [this](wxCommandEvent& e) { changes_.push_back(e.GetInt()); });
    frame_->SetSize(600, 400);
    frame_->Layout();
  }
  int LeftOfTab(int tabId) { return strip_->GetTabRect(tabId).GetLeft(); }
  // Hands the key event straight to the strip's handler, so the hidden window needs no keyboard
  // focus.
  void PressCtrlTab(bool shift) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_TAB;
    key.SetControlDown(true);
    key.SetShiftDown(shift);
    key.SetEventObject(strip_);
    strip_->GetEventHandler()->ProcessEvent(key);
  }

  CTabStrip* strip_ = nullptr;
  std::vector<int> changes_;
};

TEST_F(TabStripWindow, RefusesADisabledTabByCallClickAndKeyboard) {
  EXPECT_EQ(strip_->GetSelectedTab(), 4);
  EXPECT_TRUE(strip_->GetTabPage(4)->IsShown());
  EXPECT_FALSE(strip_->GetTabPage(5)->IsShown());

  EXPECT_FALSE(strip_->SelectTab(5));
  EXPECT_FALSE(strip_->ClickAt(LeftOfTab(5) + 1));
  // Tab 4 is the only enabled one, so a step in either direction has nowhere to go.
  EXPECT_FALSE(strip_->StepSelection(1));
  PressCtrlTab(false);
  PressCtrlTab(true);
  EXPECT_EQ(strip_->GetSelectedTab(), 4);
  EXPECT_TRUE(changes_.empty());

  // Enabling and selecting, as the frame's "activate" does.
  ASSERT_TRUE(strip_->EnableTab(6));
  ASSERT_TRUE(strip_->SelectTab(6));
  EXPECT_EQ(strip_->GetSelectedTab(), 6);
  EXPECT_TRUE(strip_->GetTabPage(6)->IsShown());
  EXPECT_FALSE(strip_->GetTabPage(4)->IsShown());
  EXPECT_EQ(changes_, std::vector<int>{6});

  EXPECT_TRUE(strip_->ClickAt(LeftOfTab(4) + 1));
  EXPECT_EQ(strip_->GetSelectedTab(), 4);
  PressCtrlTab(false);  // skips the disabled "Gironi"
  EXPECT_EQ(strip_->GetSelectedTab(), 6);

  // Disabling the tab in front brings the first enabled one forward.
  ASSERT_TRUE(strip_->DisableTab(6));
  EXPECT_EQ(strip_->GetSelectedTab(), 4);
  EXPECT_TRUE(strip_->GetTabPage(4)->IsShown());
  // One entry per change: 6 by call, 4 by click, 6 by keyboard, and 4 when tab 6 was disabled.
  EXPECT_EQ(changes_, (std::vector<int>{6, 4, 6, 4}));
  EXPECT_FALSE(strip_->EnableTab(42));
  EXPECT_EQ(strip_->GetTabPage(42), nullptr);
}

TEST_F(TabStripWindow, PagesMustBelongToTheStrip) {
  // Its parent is the fixture's panel, not the strip's page parent, and that alone gets it
  // refused.
  auto* stray = new wxPanel(panel_);
  EXPECT_FALSE(strip_->AddTab(8, "Altro", stray));
  EXPECT_FALSE(strip_->AddTab(4, "Doppio", new wxPanel(strip_->PageParent())));  // id taken
  EXPECT_EQ(strip_->GetTabCount(), 4);
}

}  // namespace
}  // namespace qorn
