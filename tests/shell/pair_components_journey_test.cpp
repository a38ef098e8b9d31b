// A pair's components as a person works them in the main window: a doubles competition filled
// with "Crea iscrizioni fittizzie", a pair given a third player, the pair chosen in the entries
// list and the third player removed with "Elimina giocatore" in the components panel. The pair's
// own row is drawn again at once with its points and icon of two players, without another row
// being chosen (picture pair_components_removed).
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/region.h>

#include <string>

#include "database/database.h"
#include "database/ui/team_dialogs.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entries_rules.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "shell/main_frame.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"

namespace qorn {
namespace {

using test::RunPending;

class PairComponentsJourneyTest : public test::JourneyFixture {
 protected:
  CPlayersDlg* Pane() { return frame_->GetEntriesPane(); }
  wxListCtrl* Entries() { return Pane()->GetList(); }
  // The list's window of its rows (its other child is the header).
  wxWindow* EntryRows() {
    for (wxWindow* child : Entries()->GetChildren())
      if (static_cast<void*>(child) == static_cast<void*>(Entries()->m_mainWin)) return child;
    return nullptr;
  }

 public:
  // A paint of the entries' rows: whether it draws the pair's row.
  void OnRowsPaint(wxPaintEvent& event) {
    if (rows_->GetUpdateRegion().Contains(pairRow_) != wxOutRegion) pairRowDrawn_ = true;
    painted_ = true;
    event.Skip();
  }

 protected:
  wxWindow* rows_ = nullptr;
  wxRect pairRow_;
  bool pairRowDrawn_ = false;
  bool painted_ = false;
};

TEST_F(PairComponentsJourneyTest, RemovingAPlayerRedrawsThePairsRowAtOnce) {
  Start();
  NewCompetition([](CDettagliGara* dialog) {
    ChooseType(dialog, "DM6");
    test::Choose(dialog->FormulaCombo(), kFormulaCombined);
  });
  ASSERT_FALSE(HasFatalFailure());
  FakeEntries("DM6", 8);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(test::ChooseCompetition(frame_, "DM6"));
  RunPending();

  // The first pair gets a third player: the best of the database not entered, as the database
  // pane adds one to the selected pair.
  auto* pair = dynamic_cast<CLeader*>(Pane()->GetRowMember(0));
  ASSERT_NE(pair, nullptr);
  CGara* gara = Gara("DM6");
  CMember* third = nullptr;
  const CDataBase* database = TheDoc().GetDatabase();
  for (int i = 0; i < database->MemberCount(); ++i) {
    CMember* m = database->MemberAt(i);
    if (gara->FindTeamOf(m) == nullptr && (third == nullptr || m->GetPoints() > third->GetPoints()))
      third = m;
  }
  ASSERT_NE(third, nullptr);
  ASSERT_EQ(pair->AddComponent(third, 0), 1);

  // The person chooses the pair: the panel lists its three players, its row shows them.
  test::ClickRow(Entries(), 0);
  wxWindow* panel = Pane()->GetComponentsPanel();
  ASSERT_NE(panel, nullptr);
  auto* members = dynamic_cast<wxListCtrl*>(panel->FindWindow(CSquadreChildDlg::kIdList));
  ASSERT_NE(members, nullptr);
  ASSERT_EQ(members->GetItemCount(), 3);
  const std::string threePoints = Pane()->CellText(0, kEntryPointsColumn);
  const int pairIcon = Pane()->RowImage(1);  // another pair, of two players
  ASSERT_NE(Pane()->RowImage(0), pairIcon);

  // What the list draws from now on: the pair's row among it or not.
  rows_ = EntryRows();
  ASSERT_NE(rows_, nullptr);
  ASSERT_TRUE(Entries()->GetItemRect(0, pairRow_));
  pairRow_.SetPosition(rows_->ScreenToClient(Entries()->ClientToScreen(pairRow_.GetPosition())));
  rows_->Bind(wxEVT_PAINT, &PairComponentsJourneyTest::OnRowsPaint, this);
  // Whatever was still to draw is drawn: the whole list once more.
  rows_->Refresh();
  ASSERT_TRUE(
      test::WaitUntil([&] { return painted_; }, test::kHungTestDeadline, [] { wxYield(); }));
  RunPending();
  pairRowDrawn_ = false;

  // "Elimina giocatore" on the third player, confirmed.
  test::ClickRow(members, 2);
  person_->Reply("Procedere con l'eliminazione", Answer::Yes);
  test::PressEnabledButton(panel, CSquadreChildDlg::kIdRemove);
  RunPending();
  EXPECT_EQ(pair->GetComponentCount(), 2);
  EXPECT_EQ(members->GetItemCount(), 2);

  // The pair's row is drawn again, the pair still chosen: two players' points and icon.
  EXPECT_TRUE(
      test::WaitUntil([&] { return pairRowDrawn_; }, test::kHungTestDeadline, [] { wxYield(); }))
      << "the pair's row still shows " << threePoints << " points and the icon of three players";
  EXPECT_EQ(Entries()->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
  EXPECT_NE(Pane()->CellText(0, kEntryPointsColumn), threePoints);
  EXPECT_EQ(Pane()->RowImage(0), pairIcon);
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "pair_components_removed").empty());
}

}  // namespace
}  // namespace qorn
