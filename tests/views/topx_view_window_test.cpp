// The Top X view in the program's main window (1024 x 768): a Top 8 and a Top AB drawn with the
// program's formats and played up to their Top stage (the Top AB to its end), the "Top X" tab in
// front, a stage chosen in the selector; the lists, the selector and the layout as the person
// sees them, the "&Top X" menu and the routing of its commands, and the pictures
// topx_view_top8 and topx_view_topab under <build tree>/artifacts. Then, per Top kind, the whole
// path with the view's commands: the draw from the menu, the competition played to its Top stage,
// one stage result typed in the real result dialog, and a step back and forward again.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "database/database.h"
#include "database/ui/dialog_test_util.h"
#include "document/qorn_doc.h"
#include "entries/ui/entries_pane.h"
#include "formats/topx_tournament.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "results/ui/match_new.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "shell/ns_logic_dlg.h"
#include "support/ui/window_picture.h"
#include "topx_view_test_util.h"
#include "ui/wx_text.h"
#include "views/topx_commands.h"
#include "views/topx_view.h"

namespace qorn {
namespace {

using test::Click;
using test::Control;
using test::RunPending;
using test::YesPerson;

// Runs fn on the result dialog that the next command opens, from within its modal loop; a dialog
// still open afterwards is cancelled.
void WhenResultDialogOpens(std::function<void(CMatchNew&)> fn, bool* seen) {
  wxTheApp->CallAfter([fn = std::move(fn), seen] {
    CMatchNew* dialog = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<CMatchNew*>(w);
      if (d != nullptr && d->IsModal()) dialog = d;
    }
    ASSERT_NE(dialog, nullptr) << "no result dialog open";
    *seen = true;
    fn(*dialog);
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
}

// Three sets to the side that wins, typed as the person does; the last field left.
void TypeStraightSets(CMatchNew& dialog, int winner) {
  const int scores[3][2] = {{11, 5}, {11, 7}, {11, 9}};
  for (int r = 0; r < 3; ++r) {
    const int a = winner == 0 ? scores[r][0] : scores[r][1];
    const int b = winner == 0 ? scores[r][1] : scores[r][0];
    Control<wxTextCtrl>(&dialog, CMatchNew::kIdSide1Set + r)
        ->ChangeValue(wxString::Format("%d", a));
    Control<wxTextCtrl>(&dialog, CMatchNew::kIdSide2Set + r)
        ->ChangeValue(wxString::Format("%d", b));
  }
  const int last = CMatchNew::kIdSide2Set + 2;
  wxFocusEvent leave(wxEVT_KILL_FOCUS, last);
  leave.SetEventObject(dialog.FindWindow(last));
  dialog.FindWindow(last)->ProcessWindowEvent(leave);
  wxTheApp->ProcessPendingEvents();
}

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
    gara->SetFormula(kFormulaTopX, kind, 0);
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
  EXPECT_EQ(players->GetColumnCount(), kTopXPlayersColumns);
  EXPECT_EQ(matches->GetColumnCount(), kTopXMatchesColumns);
  EXPECT_EQ(standings->GetColumnCount(), kTopXStandingsColumns);
  const CTMatch* first = play->GetStageMatch(0, 0);
  EXPECT_EQ(FromWx(matches->GetItemText(0, kMatchNumberColumn)),
            StringFormat("%d/1", first->GetNumber()));
  EXPECT_EQ(FromWx(matches->GetItemText(0, kMatchPlayableColumn)), "D");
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
  EXPECT_NE(bar->FindItem(ToWindowId(kCmdTopXStepForward)), nullptr);
  frame_->OnTabMessage(kTabActivate, kViewDatabase);
  EXPECT_FALSE(frame_->RunCommand(kCmdTopXStepForward));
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
  ASSERT_EQ(standings->GetColumnCount(), kTopXStandingsFixedColumns + count + 1);
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(standings->GetColumn(kTopXStandingsFixedColumns, column));
  EXPECT_EQ(FromWx(column.GetText()), "TAB");
  EXPECT_EQ(FromWx(standings->GetItemText(0, kTopXStandingsFixedColumns)), "A");
  EXPECT_EQ(FromWx(view->GetStageLabel()->GetLabel()), "Incontri disputabili: 8");
  EXPECT_EQ(::test::SaveWindowPicture(frame_, "topx_view_topab").empty(), false);

  // An earlier round: the matches take the whole height.
  view->ChooseStage(0);
  RunPending();
  EXPECT_FALSE(standings->IsShown());
  EXPECT_GT(matches->GetSize().GetHeight(), 400);
}

// A handler of the matches list that throws while the view selects a row itself (a right click's
// row, before its menu) leaves the view listening: the person's next click on a row is taken.
TEST_F(TopXMainWindowTest, AHandlerThrowingWhileTheViewSelectsLeavesTheNextClickTaken) {
  ASSERT_NE(ShowTopX("T8", 8, 24), nullptr);
  CTopXView* view = frame_->GetTopXView();
  ASSERT_NE(view, nullptr);
  view->ChooseStage(0);
  RunPending();
  wxListCtrl* matches = view->GetList(CTopXViewRules::kMatchesList);
  ASSERT_GT(matches->GetItemCount(), 3);
  // Bound after the view's own handler, it runs first.
  auto throwing = std::make_shared<bool>(true);
  matches->Bind(wxEVT_LIST_ITEM_SELECTED, [throwing](wxListEvent& event) {
    event.Skip();
    if (*throwing) throw std::runtime_error("gestore guasto");
  });
  wxListEvent rightClick(wxEVT_LIST_ITEM_RIGHT_CLICK, matches->GetId());
  rightClick.SetEventObject(matches);
  rightClick.SetIndex(2);
  EXPECT_THROW(matches->GetEventHandler()->ProcessEvent(rightClick), std::runtime_error);

  *throwing = false;
  matches->SetItemState(3, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  RunPending();
  EXPECT_EQ(view->Rules().GetSelectedMatchRow(), 3);
}

// "Riassegna numeri di schiena" from the menu while the Top X tab is in front: the standings show
// the new bib numbers at once, and the entries pane shows three-digit bibs whole.
TEST_F(TopXMainWindowTest, RenumberedBibsReachTheStandingsAndTheEntriesPane) {
  CTopXTournament* top8 = ShowTopX("T8", 8, 24);
  ASSERT_NE(top8, nullptr);
  CTopXView* view = frame_->GetTopXView();
  ASSERT_NE(view, nullptr);
  view->ChooseStage(0);
  RunPending();
  wxListCtrl* standings = view->GetList(CTopXViewRules::kStandingsList);
  ASSERT_EQ(standings->GetItemCount(), 8);

  bool shown = false;
  test::WhenModalOf<CNSLogicDlg>(
      [](CNSLogicDlg* dialog) {
        dialog->StartNumber()->SetValue(301);
        dialog->Criterion()->SetSelection(0);
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(32771));
  RunPending();
  ASSERT_TRUE(shown);
  for (int row = 0; row < standings->GetItemCount(); ++row) {
    const std::string bib = FromWx(standings->GetItemText(row, kStandingsBibColumn));
    EXPECT_GE(std::atoi(bib.c_str()), 301) << row << ": " << bib;
  }

  // The entries pane: the bib column shows "3xx" whole (the list draws a text 4 points in from
  // each side of its column, and cuts it short with an ellipsis where it does not fit).
  CPlayersDlg* pane = frame_->GetEntriesPane();
  ASSERT_NE(pane, nullptr);
  ASSERT_GT(pane->GetRowCount(), 0);
  wxListCtrl* entries = pane->GetList();
  for (int row = 0; row < pane->GetRowCount(); ++row) {
    const std::string bib = pane->CellText(row, kEntryBibColumn);
    ASSERT_EQ(bib.size(), 3u) << row;
    EXPECT_GT(entries->GetColumnWidth(kEntryBibColumn),
              entries->GetTextExtent(ToWx(bib)).GetWidth() + 12)
        << bib;
  }
}

// The whole path of one Top kind through the main window and the view's commands.
class TopXEndToEndTest : public TopXMainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(TopXEndToEndTest, DrawnPlayedToTheStageOneResultTypedAndAStepBackAndForward) {
  const int kind = GetParam();
  CQornDoc& doc = controller_->Doc();
  CGara* gara = test::AddGara(doc.Meeting(), "SMN", "TX");
  gara->SetFormula(kFormulaTopX, kind, kind == 12 ? 8 : 0);
  gara->SetGroupSize(4);
  gara->SetThirdPlaceMatch(0);
  gara->SetOptionFlags(gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase));
  for (int i = 0; i < 24; ++i) ASSERT_EQ(gara->AddEntry(doc.GetDatabase()->MemberAt(i), -1.0), 1);
  CGare& gare = doc.Meeting().Gare();
  ASSERT_TRUE(gare.SetCurrent(gare.IndexOf(gara)));
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  {
    YesPerson person;
    ASSERT_TRUE(frame_->RunCommand(kCmdCreateDraw));
    RunPending();
  }
  ASSERT_NE(gara->GetTournament(), nullptr);
  CTopXTournament* f = test::PlayToTopStage(gara);
  ASSERT_NE(f, nullptr);
  CTopXInterface* play = f->GetPlay();
  frame_->OnTabMessage(kTabEnable, kViewTopX);
  frame_->OnTabMessage(kTabActivate, kViewTopX);
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  CTopXView* view = frame_->GetTopXView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rules().GetSelectedStage(), 0);

  // A match of the first stage that both players can play, selected in the list.
  wxListCtrl* matches = view->GetList(CTopXViewRules::kMatchesList);
  long row = -1;
  for (long r = 0; r < matches->GetItemCount() && row < 0; ++r) {
    const CTMatch* m = play->GetStageMatch(0, static_cast<int>(r));
    if (m->GetStatus() == kMatchPlayable && m->CountRealParticipants() == 2) row = r;
  }
  ASSERT_GE(row, 0);
  matches->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  RunPending();
  ASSERT_EQ(view->Rules().GetSelectedMatchRow(), row);
  ASSERT_TRUE(view->IsCommandEnabled(kCmdTopXSetResult));
  CTMatch* match = play->GetStageMatch(0, static_cast<int>(row));
  const int stronger =
      match->GetParticipant(0)->GetNationalPoints() >= match->GetParticipant(1)->GetNationalPoints()
          ? 0
          : 1;
  doc.SetModifiedFlag(false);
  {
    YesPerson person;
    bool seen = false;
    WhenResultDialogOpens(
        [&](CMatchNew& dialog) {
          TypeStraightSets(dialog, stronger);
          Click(&dialog, wxID_OK);
        },
        &seen);
    EXPECT_TRUE(frame_->RunCommand(kCmdTopXSetResult));
    RunPending();
    EXPECT_TRUE(seen);
  }
  EXPECT_GE(match->GetStatus(), kMatchFinished);
  EXPECT_EQ(match->GetWinnerSide(), stronger + 1);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(FromWx(matches->GetItemText(row, kMatchResultColumn)),
            match->GetScoreSummary(1, nullptr));
  EXPECT_EQ(view->Rules().MatchRows()[static_cast<size_t>(row)].icon, kTopXIconFinished);

  if (kind != 12) {
    // One step only: neither way is open.
    EXPECT_FALSE(view->IsCommandEnabled(kCmdTopXStepForward));
    EXPECT_FALSE(view->IsCommandEnabled(kCmdTopXStepBack));
    return;
  }
  // The groups played: the semifinals, back to the groups and forward again.
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < play->GetStageMatchCount(s); ++i) {
      CTMatch* m = play->GetStageMatch(s, i);
      if (m->GetStatus() == kMatchPlayable) {
        ASSERT_GE(m->SimulateResult(), 1);
      }
    }
  }
  view->OnUpdate(kTopXHintStage);
  ASSERT_TRUE(view->IsCommandEnabled(kCmdTopXStepForward));
  EXPECT_TRUE(frame_->RunCommand(kCmdTopXStepForward));
  RunPending();
  EXPECT_EQ(play->GetCurrentStep(), 1);
  EXPECT_EQ(view->Rules().GetSelectedStage(), 2);
  EXPECT_EQ(view->GetStageSelector()->GetSelection(), 2);
  EXPECT_NE(FromWx(matches->GetItemText(0, kMatchResultColumn)), "n.d.");
  ASSERT_TRUE(view->IsCommandEnabled(kCmdTopXStepBack));
  EXPECT_TRUE(frame_->RunCommand(kCmdTopXStepBack));
  RunPending();
  EXPECT_EQ(play->GetCurrentStep(), 0);
  EXPECT_EQ(view->Rules().GetSelectedStage(), 0);
  EXPECT_GE(match->GetStatus(), kMatchFinished);  // the typed result is kept
  EXPECT_TRUE(frame_->RunCommand(kCmdTopXStepForward));
  RunPending();
  EXPECT_EQ(play->GetCurrentStep(), 1);
  EXPECT_EQ(view->Rules().GetSelectedStage(), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TopXEndToEndTest, ::testing::Values(4, 8, 12, kTopKindAB));

}  // namespace
}  // namespace qorn
