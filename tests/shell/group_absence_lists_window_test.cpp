// "Imposta come assente" on a player of a group as a person gives it, in the main window at the
// size it opens at the first time: the player selected in the players list as a click selects it,
// the command given from the menu; and "Gestione veloce assenze" with a player ticked. Afterwards
// the players list and the standings show from their first row (the leader) when all their rows
// fit, and the player acted on stays selected in both. Groups of 3, 4 and 5; the first, a middle
// and the last player. Runs on the plain Xvfb screen, and under openbox through
// tests/support/under_window_manager.sh; pictures group_absence_lists_<size>_<row> and
// group_quick_absences_lists_<size>.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>

#include <functional>
#include <string>

#include "model/gara.h"
#include "model/member.h"
#include "model/tournament.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "support/wait.h"
#include "views/group_dialogs.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;
using test::YesPerson;

class GroupAbsenceListsTest : public test::MainWindowTest {
 protected:
  GroupAbsenceListsTest() { sized_ = false; }

  // A groups competition of 24 men in groups of size, drawn, its "Gironi" tab in front.
  CGironeView* DrawnGroups(int size) {
    CGara* gara = EnterSampleMen("GIR", 0, size, 24);
    if (gara == nullptr || !DrawFromMenu(gara)) return nullptr;
    frame_->OnTabMessage(kTabActivate, kViewGroups);
    RunPending();
    return frame_->GetGroupView();
  }

  // The row selected as a click selects it: the list's own selection, with its events.
  static void ClickRow(wxListCtrl* list, int row) {
    list->SetFocus();
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    RunPending();
    ASSERT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), row);
  }

  static int Selected(wxListCtrl* list) {
    return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  }
};

TEST_F(GroupAbsenceListsTest, TheListsShowTheLeaderAndKeepThePlayerAfterImpostaComeAssente) {
  for (int size : {3, 4, 5}) {
    for (int pick : {2, 1, 0}) {  // the last, a middle and the first player of the group
      SCOPED_TRACE("groups of " + std::to_string(size) + ", pick " + std::to_string(pick));
      CloseMainWindow();
      TearDown();
      SetUp();
      CGironeView* view = DrawnGroups(size);
      ASSERT_NE(view, nullptr);
      wxListCtrl* players = view->GetList(CGroupViewRules::kPlayersList);
      wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
      const int count = players->GetItemCount();
      ASSERT_GE(count, 3);
      const int row = pick == 2 ? count - 1 : pick == 1 ? count / 2 : 0;
      ClickRow(players, row);
      CMember* member = view->Rules().PlayerRows()[static_cast<size_t>(row)].member;
      ASSERT_TRUE(view->IsCommandEnabled(kCmdGroupDeclareAbsent));
      YesPerson person;
      ASSERT_TRUE(frame_->RunCommand(kCmdGroupDeclareAbsent));
      RunPending();
      const std::string picture =
          "group_absence_lists_" + std::to_string(size) + "_" + std::to_string(row);
      EXPECT_FALSE(::test::SaveWindowPicture(frame_, picture).empty());
      const wxSize frameSize = frame_->GetSize();
      SCOPED_TRACE("window " + std::to_string(frameSize.x) + "x" + std::to_string(frameSize.y) +
                   ", rows per page " + std::to_string(players->GetCountPerPage()));
      if (players->GetCountPerPage() >= count) {
        EXPECT_EQ(players->GetTopItem(), 0);
      }
      if (standings->GetCountPerPage() >= count) {
        EXPECT_EQ(standings->GetTopItem(), 0);
      }
      EXPECT_EQ(Selected(players), row);
      EXPECT_EQ(view->Rules().GetSelectedPlayerRow(), row);
      const int standingsRow = view->Rules().GetSelectedStandingsRow();
      ASSERT_GE(standingsRow, 0);
      EXPECT_EQ(view->Rules().StandingsRows()[static_cast<size_t>(standingsRow)].member, member);
      EXPECT_EQ(Selected(standings), standingsRow);
    }
  }
}

// "Gestione veloce assenze" with the clicked player ticked absent (and excluded: "S", "DISQ."):
// the same afterwards.
TEST_F(GroupAbsenceListsTest, TheListsShowTheLeaderAndKeepThePlayerAfterTheQuickAbsences) {
  for (int size : {3, 4, 5}) {
    SCOPED_TRACE("groups of " + std::to_string(size));
    CloseMainWindow();
    TearDown();
    SetUp();
    CGironeView* view = DrawnGroups(size);
    ASSERT_NE(view, nullptr);
    wxListCtrl* players = view->GetList(CGroupViewRules::kPlayersList);
    wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
    const int row = players->GetItemCount() - 1;
    ClickRow(players, row);
    CMember* member = view->Rules().PlayerRows()[static_cast<size_t>(row)].member;
    // The dialog, once it shows, gets the player ticked and its OK pressed.
    int ticked = 0;
    int looks = 0;
    std::function<void()> answer = [&] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<CQuickGAssenti*>(w);
        if (dialog == nullptr || !dialog->IsModal()) continue;
        dialog->List()->CheckItem(row, true);
        dialog->ExcludeCheck()->SetValue(true);
        ++ticked;
        EXPECT_TRUE(dialog->PressOk());
        return;
      }
      if (++looks < 1000) wxTheApp->CallAfter(answer);
    };
    wxTheApp->CallAfter(answer);
    ASSERT_TRUE(frame_->RunCommand(kCmdGroupQuickAbsences));
    RunPending();
    ASSERT_EQ(ticked, 1);
    EXPECT_FALSE(
        ::test::SaveWindowPicture(frame_, "group_quick_absences_lists_" + std::to_string(size))
            .empty());
    EXPECT_EQ(view->Rules().PlayerRows()[static_cast<size_t>(row)].flag, 1) << "not excluded";
    if (players->GetCountPerPage() >= players->GetItemCount()) {
      EXPECT_EQ(players->GetTopItem(), 0);
    }
    if (standings->GetCountPerPage() >= standings->GetItemCount()) {
      EXPECT_EQ(standings->GetTopItem(), 0)
          << standings->GetCountPerPage() << " " << standings->GetClientSize().y << " sel "
          << Selected(standings);
    }
    EXPECT_EQ(Selected(players), row);
    const int standingsRow = view->Rules().GetSelectedStandingsRow();
    ASSERT_GE(standingsRow, 0);
    EXPECT_EQ(view->Rules().StandingsRows()[static_cast<size_t>(standingsRow)].member, member);
  }
}

}  // namespace
}  // namespace qorn
