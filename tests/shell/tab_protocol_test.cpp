// The tab protocol of the main frame as a plain state machine.
#include "shell/tab_protocol.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qorn {
namespace {

// The enabled tabs as a text of four marks ("E" enabled, "-" disabled) and the selected view.
std::string State(const CTabProtocol& tabs) {
  std::string s;
  for (int id = kFirstTabView; id <= kLastTabView; ++id) s += tabs.IsEnabled(id) ? 'E' : '-';
  return s + " " + std::to_string(tabs.Selected());
}

// The tabs as the frame leaves them after its creation: only "Database".
CTabProtocol AtStart() {
  CTabProtocol tabs;
  tabs.Apply(kTabDisable, kViewGroups);
  tabs.Apply(kTabDisable, kViewKnockout);
  tabs.Apply(kTabDisable, kViewTopX);
  return tabs;
}

TEST(TabProtocol, TitlesAndIds) {
  EXPECT_STREQ(TabTitle(4), "Database");
  EXPECT_STREQ(TabTitle(5), "Gironi");
  EXPECT_STREQ(TabTitle(6), "Eliminatoria");
  EXPECT_STREQ(TabTitle(7), "Top X");
  EXPECT_EQ(TabTitle(3), nullptr);
  EXPECT_EQ(TabTitle(8), nullptr);
  EXPECT_EQ(State(CTabProtocol()), "EEEE 4");
  EXPECT_EQ(State(AtStart()), "E--- 4");
}

struct Step {
  int code;
  int value;
  const char* after;  // State() after the message
  bool changed;
  bool activate;
  bool openPath;
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class TabSequence : public testing::TestWithParam<Sequence> {};

TEST_P(TabSequence, AppliesEachMessage) {
  CTabProtocol tabs = AtStart();
  int i = 0;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++ << " (" << s.code << ", " << s.value << ")");
    CTabProtocol::Effect e = tabs.Apply(s.code, s.value);
    EXPECT_EQ(State(tabs), s.after);
    EXPECT_EQ(e.changed, s.changed);
    EXPECT_EQ(e.activate, s.activate);
    EXPECT_EQ(e.openPath, s.openPath);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, TabSequence,
    testing::Values(
        // A phase view that becomes available: enabled with 2, shown with 1.
        Sequence{"EnableThenActivate",
                 {{2, 5, "EE-- 4", true, false, false}, {1, 5, "EE-- 5", true, true, false}}},
        // Code 1 on a disabled tab enables and selects it in one step.
        Sequence{"ActivateDisabled", {{1, 6, "E-E- 6", true, true, false}}},
        // Activating the tab in front again changes nothing but still activates its view.
        Sequence{"ActivateAgain",
                 {{1, 4, "E--- 4", false, true, false}, {1, 7, "E--E 7", true, true, false}}},
        // Enabling an enabled tab and disabling a disabled one change nothing.
        Sequence{"Idempotent",
                 {{2, 4, "E--- 4", false, false, false}, {3, 5, "E--- 4", false, false, false}}},
        // Disabling the tab in front brings the database forward.
        Sequence{"DisableSelected",
                 {{1, 5, "EE-- 5", true, true, false}, {3, 5, "E--- 4", true, false, false}}},
        // Disabling another tab leaves the selection alone.
        Sequence{"DisableOther",
                 {{2, 6, "E-E- 4", true, false, false},
                  {1, 5, "EEE- 5", true, true, false},
                  {3, 6, "EE-- 5", true, false, false}}},
        // The database tab is never disabled.
        Sequence{"DatabaseStays", {{3, 4, "E--- 4", false, false, false}}},
        // Code 5 opens the held path; tabs unchanged.
        Sequence{"OpenPath", {{5, 0, "E--- 4", false, false, true}}},
        // Unknown views and codes do nothing.
        Sequence{"Ignored",
                 {{1, 3, "E--- 4", false, false, false},
                  {2, 8, "E--- 4", false, false, false},
                  {3, -1, "E--- 4", false, false, false},
                  {4, 5, "E--- 4", false, false, false},
                  {0, 5, "E--- 4", false, false, false},
                  {6, 5, "E--- 4", false, false, false}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(TabProtocol, AClickChoosesOnlyAnEnabledTab) {
  CTabProtocol tabs = AtStart();
  EXPECT_FALSE(tabs.Choose(5));
  EXPECT_EQ(tabs.Selected(), 4);
  tabs.Apply(kTabEnable, 5);
  EXPECT_TRUE(tabs.Choose(5));
  EXPECT_EQ(tabs.Selected(), 5);
  EXPECT_FALSE(tabs.Choose(9));
  EXPECT_EQ(tabs.Selected(), 5);
}

}  // namespace
}  // namespace qorn
