// The Top X view in the program's main window (1024 x 768): a Top 8 and a Top AB drawn with the
// program's formats and played up to their Top stage (the Top AB to its end), the "Top X" tab in
// front, a stage chosen in the selector; the lists, the selector and the layout as the person
// sees them, the "&Top X" menu and the routing of its commands, and the pictures
// topx_view_top8 and topx_view_topab under <build tree>/artifacts.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "database/database.h"
#include "document/qorn_doc.h"
#include "formats/topx_tournament.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/window_picture.h"
#include "topx_view_test_util.h"
#include "ui/wx_text.h"
#include "views/topx_view.h"

namespace qorn {
namespace {

using test::RunPending;

class TopXMainWindowTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    WriteDatabaseFile(Path("topx.tdb"), 40);
    ASSERT_EQ(controller_->Doc().LoadPlayerDatabase(Path("topx.tdb"), 0, false), 1);
  }

  // A Top X competition of kind with n players of the database, drawn and played to its Top
  // stage, selected, the views refreshed and the "Top X" tab in front.
  CTopXTournament* ShowTopX(const char* sigla, int kind, int n) {
    CQornDoc& doc = controller_->Doc();
    CGara* gara = test::AddGara(doc.Meeting(), "SMN", sigla);
    gara->SetFormula(3, kind, 0);
    gara->SetGroupSize(4);
    gara->SetThirdPlaceMatch(0);
    gara->SetOptionFlags(gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase));
    for (int i = 0; i < n; ++i) EXPECT_EQ(gara->AddEntry(doc.GetDatabase()->MemberAt(i), -1.0), 1);
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    EXPECT_GE(gara->GetTournament()->StepForward(), 0);
    CTopXTournament* f = test::PlayToTopStage(gara);
    CGare& gare = doc.Meeting().Gare();
    EXPECT_TRUE(gare.SetCurrent(gare.IndexOf(gara)));
    frame_->OnTabMessage(kTabEnable, kViewTopX);
    frame_->OnTabMessage(kTabActivate, kViewTopX);
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
    return f;
  }
};

TEST_F(TopXMainWindowTest, ATop8AndATopABInTheTopXTab) {
  CTopXTournament* top8 = ShowTopX("T8", 8, 24);
  ASSERT_NE(top8, nullptr);
  ASSERT_EQ(frame_->GetVisibleViewId(), kViewTopX);
  CTopXView* view = frame_->GetTopXView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsShownOnScreen());
  wxChoice* stages = view->GetStageSelector();
  ASSERT_EQ(stages->GetCount(), 1u);
  EXPECT_EQ(FromWx(stages->GetString(0)), "Top 8 - Girone finale");
  wxListCtrl* players = view->GetList(CTopXViewRules::kPlayersList);
  wxListCtrl* matches = view->GetList(CTopXViewRules::kMatchesList);
  wxListCtrl* standings = view->GetList(CTopXViewRules::kStandingsList);

  // A few results, then the stage chosen as the person does.
  CTopXInterface* play = top8->GetPlay();
  for (int r = 0; r < 10; ++r) ASSERT_GE(play->GetStageMatch(0, r)->SimulateResult(), 1);
  view->ChooseStage(0);
  RunPending();
  EXPECT_EQ(stages->GetSelection(), 0);
  EXPECT_EQ(players->GetItemCount(), 8);
  EXPECT_EQ(matches->GetItemCount(), 28);
  EXPECT_EQ(standings->GetItemCount(), 8);
  EXPECT_EQ(players->GetColumnCount(), 4);
  EXPECT_EQ(matches->GetColumnCount(), 8);
  EXPECT_EQ(standings->GetColumnCount(), 8);
  const CTMatch* first = play->GetStageMatch(0, 0);
  EXPECT_EQ(FromWx(matches->GetItemText(0, 0)), StringFormat("%d/1", first->GetNumber()));
  EXPECT_EQ(FromWx(matches->GetItemText(0, 6)), "D");
  // The played matches show the same icon, the others another.
  const int played = view->RowImage(CTopXViewRules::kMatchesList, 0);
  EXPECT_GE(played, 0);
  for (int r = 0; r < 28; ++r) {
    const int image = view->RowImage(CTopXViewRules::kMatchesList, r);
    EXPECT_EQ(image == played, r < 10) << r << " " << view->Rules().MatchRows()[r].icon;
  }
  // Three lists, one above the other, each a third of the height under the selector.
  EXPECT_TRUE(players->IsShown() && matches->IsShown() && standings->IsShown());
  EXPECT_GT(players->GetPosition().y, stages->GetPosition().y + stages->GetSize().GetHeight() - 1);
  EXPECT_EQ(matches->GetPosition().y, players->GetPosition().y + players->GetSize().GetHeight());
  EXPECT_GT(players->GetSize().GetHeight(), 150);
  EXPECT_GE(standings->GetSize().GetHeight(), players->GetSize().GetHeight());

  // The menu of the view is there, and its commands go to the view only while it is in front.
  wxMenuBar* bar = frame_->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->FindMenu("&Top X"), wxNOT_FOUND);
  EXPECT_NE(bar->FindItem(ToWindowId(32922)), nullptr);
  frame_->OnTabMessage(kTabActivate, kViewDatabase);
  EXPECT_FALSE(frame_->RunCommand(32922));
  frame_->OnTabMessage(kTabActivate, kViewTopX);
  RunPending();
  EXPECT_EQ(::test::SaveWindowPicture(frame_, "topx_view_top8").empty(), false);

  // A Top AB played to its end: matches over the final places, no players list.
  CTopXTournament* ab = ShowTopX("AB", kTopKindAB, 16);
  ASSERT_NE(ab, nullptr);
  CSimulationMessageList messages;
  ASSERT_EQ(ab->Simulate(&messages), 1);
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  const int count = ab->GetPlay()->GetStageCount();
  ASSERT_EQ(static_cast<int>(stages->GetCount()), count);
  EXPECT_EQ(stages->GetSelection(), count - 1);
  view->ChooseStage(count - 1);
  RunPending();
  EXPECT_FALSE(players->IsShown());
  EXPECT_TRUE(matches->IsShown() && standings->IsShown());
  EXPECT_EQ(matches->GetPosition().y, players->GetPosition().y);
  EXPECT_EQ(standings->GetItemCount(), 16);
  ASSERT_EQ(standings->GetColumnCount(), 7 + count + 1);
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(standings->GetColumn(7, column));
  EXPECT_EQ(FromWx(column.GetText()), "TAB");
  EXPECT_EQ(FromWx(standings->GetItemText(0, 7)), "A");
  EXPECT_EQ(FromWx(view->GetStageLabel()->GetLabel()), "Incontri disputabili: 8");
  EXPECT_EQ(::test::SaveWindowPicture(frame_, "topx_view_topab").empty(), false);

  // An earlier round: the matches take the whole height.
  view->ChooseStage(0);
  RunPending();
  EXPECT_FALSE(standings->IsShown());
  EXPECT_GT(matches->GetSize().GetHeight(), 400);
}

}  // namespace
}  // namespace qorn
