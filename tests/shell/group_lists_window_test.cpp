// The players list and the standings of the "Gironi" tab as a person meets them, in the main window
// at the size it opens at the first time: every command that changes a group given from the menu
// on a player clicked in the players list, and clicks on the rows of either list. A list the
// command rebuilt shows from its first row (the leader), then from where its selected row shows;
// the player acted on stays selected in both lists; a click leaves its own list still where the
// row shows, and scrolls the other list only where the player's row there does not show; after a
// resize the selected row shows. Whether rows fit or show is measured on the rows themselves: the
// window they are drawn in, their height and the text line the list centres in each, never the
// toolkit's count of rows per page (which lags a row behind when the rows only just fit). Groups
// of 3, 4 and 5. Runs on the plain Xvfb screen, and under openbox through
// tests/support/under_window_manager.sh, which is the screen the person had (there the lists are a
// few pixels lower and four rows only just fit); pictures group_lists_<command>_<size>.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/gara.h"
#include "model/member.h"
#include "model/tournament.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_manager.h"
#include "support/ui/window_picture.h"
#include "support/wait.h"
#include "ui/list_helpers.h"
#include "views/group_dialogs.h"
#include "views/group_player_commands.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;
using test::YesPerson;

// The window a report list draws its rows in: its lowest child (the header lies above it).
wxWindow* RowsWindow(wxListCtrl* list) {
  wxWindow* rows = nullptr;
  for (wxWindow* child : list->GetChildren()) {
    if (rows == nullptr || child->GetPosition().y > rows->GetPosition().y) rows = child;
  }
  return rows;
}

// How a report list shows its rows now, measured on them: the window the rows are drawn in (the
// list's lowest child: the header lies above it), the rows' own height and the height of the text
// line centred in each.
struct ShownRows {
  int count = 0;
  int top = 0;
  int area = 0;   // height of the rows' window
  int pitch = 0;  // height of one row
  int text = 0;   // height of its text line

  explicit ShownRows(wxListCtrl* list) {
    count = list->GetItemCount();
    top = static_cast<int>(list->GetTopItem());
    wxWindow* rows = RowsWindow(list);
    area = rows != nullptr ? rows->GetClientSize().y : 0;
    wxRect rect;
    if (count > 0 && list->GetItemRect(0, rect)) pitch = rect.height;
    text = list->GetTextExtent("H").y;
  }
  // The row's text is in the rows' window (the margins the list leaves around it may be cut).
  bool Shows(int row) const {
    return row >= top && (row - top) * pitch + (pitch + text) / 2 <= area;
  }
  // Every row would show with the list at its first row.
  bool AllFit() const { return count > 0 && (count - 1) * pitch + (pitch + text) / 2 <= area; }
  std::string Describe() const {
    return "rows " + std::to_string(count) + " from " + std::to_string(top) + ", " +
           std::to_string(pitch) + " px each (text " + std::to_string(text) + ") in " +
           std::to_string(area) + " px";
  }
};

// The sizes of a list, of its columns, of its rows' window and of the windows holding it, for a
// failure's message.
std::string Layout(wxListCtrl* list) {
  std::string out = "\n list " + std::to_string(list->GetSize().x) + "x" +
                    std::to_string(list->GetSize().y) + " client " +
                    std::to_string(list->GetClientSize().x) + "x" +
                    std::to_string(list->GetClientSize().y);
  int sum = 0;
  for (int c = 0; c < list->GetColumnCount(); ++c) sum += list->GetColumnWidth(c);
  out += " columns " + std::to_string(sum);
  if (wxWindow* rows = RowsWindow(list)) {
    out += " rows " + std::to_string(rows->GetSize().x) + "x" + std::to_string(rows->GetSize().y) +
           " client " + std::to_string(rows->GetClientSize().x) + "x" +
           std::to_string(rows->GetClientSize().y) + " hbar " +
           std::to_string(rows->HasScrollbar(wxHORIZONTAL)) + " vbar " +
           std::to_string(rows->HasScrollbar(wxVERTICAL));
  }
  for (wxWindow* w = list->GetParent(); w != nullptr && !w->IsTopLevel(); w = w->GetParent())
    out += " < " + std::to_string(w->GetSize().x) + "x" + std::to_string(w->GetSize().y);
  return out;
}

// The windows laid out after a change, as the toolkit's own event loop lays them out (scroll bars
// shown or hidden, sizes given), and what the view does once they are (at idle time).
void Settle() {
  for (int i = 0; i < 6; ++i) {
    wxYield();
    RunPending();
  }
}

int SelectedRow(wxListCtrl* list) {
  return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// A left click on the row as the list's own mouse handling gets it (no X server input: another
// test's window may lie under the pointer), the list first scrolled to it where it does not show.
void ClickListRow(wxListCtrl* list, int row) {
  if (!ShownRows(list).Shows(row)) {
    list->EnsureVisible(row);
    Settle();
  }
  const ShownRows shown(list);
  wxWindow* rows = RowsWindow(list);
  ASSERT_NE(rows, nullptr);
  ASSERT_TRUE(shown.Shows(row)) << "a person clicks a row that shows: " << shown.Describe();
  const wxPoint at(20, (row - shown.top) * shown.pitch + shown.pitch / 2);
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent click(type);
    click.SetPosition(at);
    click.SetLeftDown(type == wxEVT_LEFT_DOWN);
    click.SetEventObject(rows);
    rows->ProcessWindowEvent(click);
  }
  RunPending();
  ASSERT_EQ(SelectedRow(list), row);
}

// The list scrolled down by a row, as the person does with the wheel or the scroll bar's arrow
// (where the rows only just fit, a few pixels of the last one's margin cut, the toolkit lets them
// move a row down too).
void ScrollDownARow(wxListCtrl* list) {
  wxRect rect;
  ASSERT_TRUE(list->GetItemRect(list->GetTopItem(), rect));
  list->ScrollList(0, rect.height);
  Settle();
}

class GroupListsWindowTest : public test::MainWindowTest {
 protected:
  GroupListsWindowTest() { sized_ = false; }  // the size of the first start

  // A groups competition of n men in groups of size, drawn, its "Gironi" tab in front.
  CGironeView* DrawnGroups(int size, int n) {
    CGara* gara = EnterSampleMen("GIR", 0, size, n);
    if (gara == nullptr || !DrawFromMenu(gara)) return nullptr;
    frame_->OnTabMessage(kTabActivate, kViewGroups);
    RunPending();
    return frame_->GetGroupView();
  }

  // The second group played from the menu: its standings are no longer in the group's order.
  bool PlaySecondGroup(wxListCtrl* groups) {
    ClickListRow(groups, 1);
    bool played = false;
    {
      YesPerson person;
      played = frame_->RunCommand(kCmdGroupSimulateGroup);
    }
    Settle();
    return played;
  }

  // Both lists of the group as they must be after a change: from their first row (the leader),
  // then their selected row where it does not show from there, moved by as few rows as may be.
  // Groups of 3 and 4 fit at the first start's size.
  static void ExpectShownFromTheLeader(wxListCtrl* list, int size, const char* what) {
    SCOPED_TRACE(what);
    const ShownRows shown(list);
    SCOPED_TRACE(shown.Describe() + ", rows per page by the toolkit " +
                 std::to_string(list->GetCountPerPage()));
    if (size <= 4) {
      ASSERT_TRUE(shown.AllFit()) << "at the first start's size a group of " << size << " fits";
    }
    const int selected = SelectedRow(list);
    if (selected >= 0) {
      EXPECT_TRUE(shown.Shows(selected)) << "the selected row " << selected + 1 << " is hidden";
    }
    if (shown.top > 0) {
      ShownRows higher = shown;
      --higher.top;
      EXPECT_TRUE(selected >= 0 && !higher.Shows(selected))
          << "the leader is hidden, "
          << (selected >= 0 ? "row " + std::to_string(selected + 1) + " selected"
                            : std::string("nothing selected"));
    }
  }
};

// A command that changes the group of the clicked player: how its dialog is answered (the person
// says Yes to every question), whether it keeps that player selected, and whether it runs on the
// group of the command before it (which it needs: results to clear, an order to restore).
struct GroupCommand {
  const char* name;
  int id;
  int pick;  // the clicked row: 0 the first, 1 a middle one, 2 the last
  // Answers the command's dialog; row: the clicked player's row in the players list.
  std::function<void(int row)> answer;
  bool keepsPlayer = true;
  bool sameGroup = false;
  bool needsMatch = false;   // a match of the group selected too
  bool inStandings = false;  // the player clicked in the standings, not in the players list
  bool scrolled = false;     // both lists scrolled down a row before the command
};

// Runs fn on the modal dialog of type T once it shows, from within its modal loop.
template <typename T>
std::function<void(int)> WhenDialog(std::function<void(T*, int)> fn) {
  return [fn](int row) {
    auto shown = std::make_shared<int>(0);
    auto look = std::make_shared<std::function<void()>>();
    *look = [fn, row, shown, look] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<T*>(w);
        if (dialog == nullptr || !dialog->IsModal()) continue;
        fn(dialog, row);
        *look = nullptr;  // the look ends here: it no longer holds itself
        return;
      }
      if (++*shown < 1000) wxTheApp->CallAfter(*look);
    };
    wxTheApp->CallAfter(*look);
  };
}

std::vector<GroupCommand> GroupCommands() {
  return {
      {"esclusione", kCmdGroupExclusion, 0,
       WhenDialog<CNTExclusionDlg>([](CNTExclusionDlg* d, int) {
         d->Radio(1)->SetValue(true);
         EXPECT_TRUE(d->PressOk());
       })},
      {"esclusione_ultimo", kCmdGroupExclusion, 2,
       WhenDialog<CNTExclusionDlg>([](CNTExclusionDlg* d, int) {
         d->Radio(1)->SetValue(true);
         EXPECT_TRUE(d->PressOk());
       })},
      // Several players ticked: the clicked one and the first two (or the next ones).
      {"assenze_veloci", kCmdGroupQuickAbsences, 1,
       WhenDialog<CQuickGAssenti>([](CQuickGAssenti* d, int row) {
         for (int i : {row, 0, 2}) d->List()->CheckItem(i, true);
         d->ExcludeCheck()->SetValue(true);
         EXPECT_TRUE(d->PressOk());
       })},
      {"assenze_veloci_ultimo", kCmdGroupQuickAbsences, 2,
       WhenDialog<CQuickGAssenti>([](CQuickGAssenti* d, int row) {
         for (int i : {row, 0}) d->List()->CheckItem(i, true);
         EXPECT_TRUE(d->PressOk());
       })},
      // The last row of the standings clicked: the player the person sees last.
      {"esclusione_classifica", kCmdGroupExclusion, 2,
       WhenDialog<CNTExclusionDlg>([](CNTExclusionDlg* d, int) {
         d->Radio(1)->SetValue(true);
         EXPECT_TRUE(d->PressOk());
       }),
       true, false, false, true},
      {"assente", kCmdGroupDeclareAbsent, 2, nullptr},
      {"assente_classifica", kCmdGroupDeclareAbsent, 2, nullptr, true, false, false, true},
      {"assente_primo", kCmdGroupDeclareAbsent, 0, nullptr},
      {"seme", kCmdGroupManualSeed, 2, WhenDialog<CSorteggioGirone>([](CSorteggioGirone* d, int) {
         d->SeedEdit()->ChangeValue("4242");
         EXPECT_TRUE(d->PressOk());
       }),
       true, false, true, false, true},
      {"logistica_girone", kCmdGroupClearLogistics, 2, nullptr},
      {"logistica_gironi", kCmdGroupClearAllLogistics, 1, nullptr, true, false, false, false, true},
      {"scambio", kCmdGroupExchange, 2, WhenDialog<CExchgDlg>([](CExchgDlg* d, int) {
         d->ChooseGroup(d->GroupCombo()->GetCount() > 1 ? 1 : 0);
         ListCtrlSelectItem(d->PlayerList(), 0);
         EXPECT_TRUE(d->PressOk());
       }),
       false},
      {"simula_girone", kCmdGroupSimulateGroup, 2, nullptr, false, false, false, false, true},
      {"cancella_girone", kCmdGroupClearGroup, 2, nullptr, false, true},
      {"stessa_societa", kCmdGroupOrderSameClub, 2, nullptr, false, false, false, true, true},
      {"ordine_originale", kCmdGroupOrderRestore, 2, nullptr, false, true},
  };
}

TEST_F(GroupListsWindowTest, EveryCommandChangingAGroupLeavesTheLeaderShownAndThePlayerSelected) {
  for (int size : {3, 4, 5}) {
    SCOPED_TRACE("groups of " + std::to_string(size));
    CloseMainWindow();
    TearDown();
    SetUp();
    CGironeView* view = DrawnGroups(size, 16 * size);
    ASSERT_NE(view, nullptr);
    wxListCtrl* groups = view->GetList(CGroupViewRules::kGroupsList);
    wxListCtrl* players = view->GetList(CGroupViewRules::kPlayersList);
    wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
    int group = -1;
    for (const GroupCommand& command : GroupCommands()) {
      SCOPED_TRACE(command.name);
      if (!command.sameGroup) ++group;
      ASSERT_LT(group, groups->GetItemCount());
      ClickListRow(groups, group);
      Settle();
      const int count = players->GetItemCount();
      ASSERT_EQ(count, size);
      const int clicked = command.pick == 2 ? count - 1 : command.pick == 1 ? count / 2 : 0;
      ClickListRow(command.inStandings ? standings : players, clicked);
      const int row = command.inStandings ? view->Rules().GetSelectedPlayerRow() : clicked;
      ASSERT_GE(row, 0);
      CMember* member = view->Rules().PlayerRows()[static_cast<size_t>(row)].member;
      if (command.needsMatch) ClickListRow(view->GetList(CGroupViewRules::kMatchesList), 0);
      if (command.scrolled) {
        // The scroll a list keeps through the rebuild is undone: it shows from its leader.
        ScrollDownARow(players);
        ScrollDownARow(standings);
      }
      ASSERT_TRUE(view->IsCommandEnabled(command.id));
      const ShownRows playersBefore(players);
      const ShownRows standingsBefore(standings);
      YesPerson person;
      if (command.answer) command.answer(row);
      ASSERT_TRUE(frame_->RunCommand(command.id));
      Settle();
      EXPECT_FALSE(::test::SaveWindowPicture(frame_, std::string("group_lists_") + command.name +
                                                         "_" + std::to_string(size))
                       .empty());
      ASSERT_EQ(SelectedRow(groups), group);
      if (std::find(person.texts.begin(), person.texts.end(), "Nessuna modifica effettuata") !=
          person.texts.end()) {
        // Nothing changed (no players of one club to bring forward, the order already the
        // built one): the lists stay where the person left them.
        EXPECT_EQ(ShownRows(players).top, playersBefore.top) << "players";
        EXPECT_EQ(ShownRows(standings).top, standingsBefore.top) << "standings";
      } else {
        ExpectShownFromTheLeader(players, size, "players");
        ExpectShownFromTheLeader(standings, size, "standings");
      }
      if (!command.keepsPlayer) continue;
      EXPECT_EQ(SelectedRow(players), row);
      EXPECT_EQ(view->Rules().GetSelectedPlayerRow(), row);
      const int standingsRow = view->Rules().GetSelectedStandingsRow();
      ASSERT_GE(standingsRow, 0);
      EXPECT_EQ(view->Rules().StandingsRows()[static_cast<size_t>(standingsRow)].member, member);
      EXPECT_EQ(SelectedRow(standings), standingsRow);
    }
  }
}

// Clicks on every row of the players list, then of the standings, in a fresh group and in one
// whose standings differ from its order: the clicked list stays where it was when the row showed
// whole; the other list moves only when the player's row there did not show, and then shows it.
TEST_F(GroupListsWindowTest, AClickScrollsOnlyTheOtherListAndOnlyToShowThePlayer) {
  for (int size : {3, 4, 5}) {
    SCOPED_TRACE("groups of " + std::to_string(size));
    CloseMainWindow();
    TearDown();
    SetUp();
    CGironeView* view = DrawnGroups(size, 2 * size);
    ASSERT_NE(view, nullptr);
    wxListCtrl* groups = view->GetList(CGroupViewRules::kGroupsList);
    wxListCtrl* players = view->GetList(CGroupViewRules::kPlayersList);
    wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
    ASSERT_TRUE(PlaySecondGroup(groups));
    for (int group : {0, 1}) {
      ClickListRow(groups, group);
      Settle();
      for (wxListCtrl* clicked : {players, standings}) {
        wxListCtrl* other = clicked == players ? standings : players;
        for (int row = 0; row < clicked->GetItemCount(); ++row) {
          SCOPED_TRACE("group " + std::to_string(group + 1) + ", " +
                       (clicked == players ? "players" : "standings") + " row " +
                       std::to_string(row + 1));
          const ShownRows before(clicked);
          if (!before.Shows(row)) continue;  // a person scrolls to it first
          CMember* member = clicked == players
                                ? view->Rules().PlayerRows()[static_cast<size_t>(row)].member
                                : view->Rules().StandingsRows()[static_cast<size_t>(row)].member;
          const ShownRows otherBefore(other);
          ClickListRow(clicked, row);
          Settle();
          EXPECT_EQ(ShownRows(clicked).top, before.top)
              << "the clicked list moved: " << ShownRows(clicked).Describe();
          const int mirrored = SelectedRow(other);
          ASSERT_GE(mirrored, 0);
          EXPECT_EQ(clicked == players
                        ? view->Rules().StandingsRows()[static_cast<size_t>(mirrored)].member
                        : view->Rules().PlayerRows()[static_cast<size_t>(mirrored)].member,
                    member);
          const ShownRows otherAfter(other);
          EXPECT_TRUE(otherAfter.Shows(mirrored)) << otherAfter.Describe();
          if (otherBefore.Shows(mirrored)) {
            EXPECT_EQ(otherAfter.top, otherBefore.top) << "the other list moved";
          }
        }
      }
    }
    EXPECT_FALSE(
        ::test::SaveWindowPicture(frame_, "group_lists_click_" + std::to_string(size)).empty());
  }
}

// Groups of five, where four rows fit at the first start's size, as the person met them: the lists
// of a group scrolled down, the next group opened; there the lists scrolled again, a
// player that shows clicked and "Gestione veloce assenze" run on him. A group opened or changed
// shows from its leader, then from where its selected player shows.
TEST_F(GroupListsWindowTest, AGroupOfFiveOpensAndIsChangedShowingItsLeader) {
  CGironeView* view = DrawnGroups(5, 20);
  ASSERT_NE(view, nullptr);
  wxListCtrl* groups = view->GetList(CGroupViewRules::kGroupsList);
  wxListCtrl* players = view->GetList(CGroupViewRules::kPlayersList);
  wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
  // The lists scrolled down a row: a group of five does not fit.
  const auto scrollDown = [&] {
    for (wxListCtrl* list : {players, standings}) {
      ScrollDownARow(list);
      ASSERT_GT(ShownRows(list).top, 0) << "the scroll leaves " << ShownRows(list).Describe();
    }
  };
  ClickListRow(groups, 0);
  Settle();
  ASSERT_NO_FATAL_FAILURE(scrollDown());

  ClickListRow(groups, 1);
  Settle();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "group_lists_girone_seguente_5").empty());
  for (wxListCtrl* list : {players, standings}) {
    EXPECT_EQ(SelectedRow(list), -1);
    ExpectShownFromTheLeader(list, 5,
                             list == players ? "next group: players" : "next group: standings");
  }

  ASSERT_NO_FATAL_FAILURE(scrollDown());
  const int row = ShownRows(players).top + 1;  // the second player the person sees
  ClickListRow(players, row);
  CMember* member = view->Rules().PlayerRows()[static_cast<size_t>(row)].member;
  YesPerson person;
  WhenDialog<CQuickGAssenti>([](CQuickGAssenti* d, int clicked) {
    for (int i : {clicked, 0}) d->List()->CheckItem(i, true);
    EXPECT_TRUE(d->PressOk());
  })(row);
  ASSERT_TRUE(frame_->RunCommand(kCmdGroupQuickAbsences));
  Settle();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "group_lists_assenze_veloci_scorrendo_5").empty());
  EXPECT_EQ(SelectedRow(players), row);
  const int standingsRow = SelectedRow(standings);
  ASSERT_GE(standingsRow, 0);
  EXPECT_EQ(view->Rules().StandingsRows()[static_cast<size_t>(standingsRow)].member, member);
  ExpectShownFromTheLeader(players, 5, "quick absences: players");
  ExpectShownFromTheLeader(standings, 5, "quick absences: standings");
}

// The main window maximised (all five rows of a group fit), the fifth player clicked, the window
// restored to the first start's size: the selected rows show in both lists.
TEST_F(GroupListsWindowTest, TheSelectedRowsShowAfterTheWindowIsRestoredFromMaximised) {
  QORN_REQUIRE_WINDOW_MANAGER();
  CGironeView* view = DrawnGroups(5, 10);
  ASSERT_NE(view, nullptr);
  wxListCtrl* groups = view->GetList(CGroupViewRules::kGroupsList);
  wxListCtrl* players = view->GetList(CGroupViewRules::kPlayersList);
  wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
  ASSERT_TRUE(PlaySecondGroup(groups));
  const int firstArea = ShownRows(players).area;
  ASSERT_FALSE(ShownRows(players).AllFit()) << ShownRows(players).Describe();

  frame_->Maximize(true);
  ASSERT_TRUE(test::WaitUntil([&] { return ShownRows(players).area > firstArea; },
                              test::kHungTestDeadline, Settle))
      << "the window was not maximised: " << ShownRows(players).Describe();
  Settle();
  for (wxListCtrl* list : {players, standings})
    ASSERT_TRUE(ShownRows(list).AllFit()) << "maximised: " << ShownRows(list).Describe();
  ClickListRow(players, 4);
  Settle();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "group_lists_massimizzata_5").empty());

  frame_->Maximize(false);
  ASSERT_TRUE(test::WaitUntil([&] { return ShownRows(players).area == firstArea; },
                              test::kHungTestDeadline, Settle))
      << "the window was not restored: " << ShownRows(players).Describe() << " (first " << firstArea
      << " px; frame " << frame_->GetSize().x << "x" << frame_->GetSize().y << ", maximised "
      << frame_->IsMaximized() << ")" << Layout(players) << Layout(standings) << Layout(groups);
  Settle();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "group_lists_ripristinata_5").empty());
  EXPECT_EQ(SelectedRow(players), 4);
  ASSERT_GE(SelectedRow(standings), 0);
  ExpectShownFromTheLeader(players, 5, "restored: players");
  ExpectShownFromTheLeader(standings, 5, "restored: standings");
}

}  // namespace
}  // namespace qorn
