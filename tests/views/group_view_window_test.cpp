// The group view as a window (1024 x 768) over a drawn competition of groups of six: its four
// lists filled from the rules, a group chosen and a player selected in the window, a group
// simulated through the view's command, the result entry opened, and pictures of the view and of
// the ranking list of the qualifiers.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "engines/grouped_matches.h"
#include "formats/mixed_tournament.h"
#include "group_view_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"
#include "views/group_view.h"
#include "views/players_ranking_dlg.h"

namespace qorn {
namespace {

using test::RunPending;

// Selects one row of a list as a click does (the list tells the view).
void ClickRow(wxListCtrl* list, long row) {
  list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  RunPending();
}

class GroupViewWindowTest : public test::GroupViewTest {
 protected:
  void TearDown() override {
    if (frame_ != nullptr) frame_->Destroy();
    RunPending();
    test::GroupViewTest::TearDown();
  }

  CGironeView* OpenView() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Gironi");
    frame_->SetClientSize(1024, 768);
    CGroupViewLinks links;
    links.setModified = [this] { ++modified_; };
    auto* view = new CGironeView(frame_, doc_.get(), std::move(links));
    view->SetSize(frame_->GetClientSize());
    view->OnInitialUpdate();
    view->OnUpdate(kGroupHintGroupsList);
    frame_->Show();
    RunPending();
    return view;
  }

  wxFrame* frame_ = nullptr;
  int modified_ = 0;
};

TEST_F(GroupViewWindowTest, ShowsTheGroupsOfSixAndSimulatesAGroup) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  // Some results: the first group complete, two matches of the second.
  ASSERT_TRUE(Rules().SimulateGroup(0, true));
  (*gara->GetTournament()->GetGroupMatches(1))[0].SimulateIfPlayable(true);
  (*gara->GetTournament()->GetGroupMatches(1))[1].SimulateIfPlayable(true);
  CGironeView* view = OpenView();
  wxListCtrl* groups = view->GetList(CGroupViewRules::kGroupsList);
  wxListCtrl* players = view->GetList(CGroupViewRules::kPlayersList);
  wxListCtrl* matches = view->GetList(CGroupViewRules::kMatchesList);
  wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
  ASSERT_EQ(groups->GetItemCount(), 6);
  EXPECT_EQ(FromWx(groups->GetItemText(0, kGroupDecidedColumn)), "15");
  EXPECT_EQ(FromWx(groups->GetItemText(1, kGroupDecidedColumn)), "2");
  EXPECT_EQ(players->GetItemCount(), 6);
  EXPECT_EQ(matches->GetItemCount(), 15);
  EXPECT_EQ(standings->GetItemCount(), 6);
  EXPECT_EQ(groups->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
  // The lists share the height: a third for the groups, the matches in the middle.
  EXPECT_GT(groups->GetSize().GetHeight(), 200);
  EXPECT_GT(matches->GetSize().GetHeight(), players->GetSize().GetHeight());
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(players->GetColumn(kGroupPlayerRegionColumn, column));
  EXPECT_EQ(FromWx(column.GetText()), doc_->GetRegionFieldLabel());
  // The toolkit's font is wider than the one the widths were set for: no heading is cut, nor an
  // excluded player's index with its mark.
  for (wxListCtrl* list : {groups, players, matches, standings}) {
    for (int c = 0; c < list->GetColumnCount(); ++c) {
      ASSERT_TRUE(list->GetColumn(c, column));
      EXPECT_GT(list->GetColumnWidth(c), list->GetTextExtent(column.GetText()).x) << c;
    }
  }
  EXPECT_GT(players->GetColumnWidth(kGroupPlayerIdColumn), players->GetTextExtent("2 (R)").x + 8);

  // The second group, then its third player: the standings follow.
  ClickRow(groups, 1);
  EXPECT_EQ(view->Rules().GetSelectedGroupIndex(), 1);
  EXPECT_EQ(FromWx(players->GetItemText(0, kGroupPlayerNameColumn)),
            gara->GetTournament()->GetGroup(1)->GetPlayer(0)->GetDisplayName(true));
  ClickRow(players, 2);
  const int standingsRow = view->Rules().GetSelectedStandingsRow();
  ASSERT_GE(standingsRow, 0);
  EXPECT_EQ(standings->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), standingsRow);

  // "Incontri del girone sel.", keeping the two results.
  ASSERT_TRUE(view->IsCommandEnabled(kCmdGroupSimulateGroup));
  prompter_.ExpectMessage(StringFormat(kGroupSimulateGroupFormat, 2), MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::Yes);
  EXPECT_TRUE(view->RunCommand(kCmdGroupSimulateGroup));
  prompter_.Verify();
  EXPECT_EQ(FromWx(groups->GetItemText(1, kGroupDecidedColumn)), "15");
  EXPECT_EQ(modified_, 1);

  // The result entry of a match: the program's dialog, or its internal error until it is there.
  ClickRow(matches, 3);
  ASSERT_TRUE(view->IsCommandEnabled(kCmdGroupSetResult));
  view->Rules().SetResultDialogFactory(&CMatchBase::CreateResultDialog);
  if (CMatchBase::CreateResultDialog(view->Rules().GetSelectedMatch(), gara->GetTournament()) ==
      nullptr) {
    prompter_.ExpectMessage(kGroupNoResultDialogText, MessageKind::Error, MessageButtons::Ok,
                            Answer::Ok);
    view->RunCommand(kCmdGroupSetResult);
    prompter_.Verify();
  }
  ClickRow(players, 1);
  EXPECT_FALSE(::test::SaveWindowPicture(view, "group_view").empty());
}

TEST_F(GroupViewWindowTest, ASingleGroupHidesTheGroupsList) {
  DrawGroups("G1", 1, 6, 6);
  CGironeView* view = OpenView();
  EXPECT_FALSE(view->GetList(CGroupViewRules::kGroupsList)->IsShown());
  EXPECT_EQ(view->GetList(CGroupViewRules::kPlayersList)->GetItemCount(), 6);
  EXPECT_GT(view->GetList(CGroupViewRules::kPlayersList)->GetSize().GetHeight(), 200);
}

TEST_F(GroupViewWindowTest, TheQualifiersRankingList) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  for (int g = 0; g < 6; ++g) ASSERT_TRUE(Rules().SimulateGroup(g, true));
  CTournament* t = gara->GetTournament();
  CPlayersRankingRules rules;
  rules.title = kGroupQualifiersTitle;
  for (const CQualifierRow& q : *t->GetGroupQualifiers(1))
    rules.rows.push_back({q.member, q.group, q.position});
  rules.firstBand = 6;
  rules.secondBand = 12;
  auto* dlg = new CPlayersRankingDlg(nullptr, rules);
  EXPECT_EQ(FromWx(dlg->GetTitle()), kGroupQualifiersTitle);
  EXPECT_EQ(dlg->GetList()->GetItemCount(), static_cast<int>(rules.rows.size()));
  EXPECT_EQ(FromWx(dlg->GetList()->GetItemText(0, kRankingPlaceColumn)), "1");
  EXPECT_FALSE(::test::SaveWindowPicture(dlg, "players_ranking").empty());
  dlg->Destroy();
}

}  // namespace
}  // namespace qorn
