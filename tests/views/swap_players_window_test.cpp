// The swap panels as windows, over a drawn knock-out of 16 and a Top AB in its Top X stage:
// opened, two players swapped through the list and "Scambia", pictured and confirmed.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>

#include <string>

#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "swap_players_test_util.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"
#include "views/swap_players_dlg.h"

namespace qorn {
namespace {

using test::Cell;

using test::ExpectFits;

// Goes over all the rows, so an earlier selection is cleared along with setting the new one. The
// last argument is a mask that limits the change to the selected state. Passing -1 twice matches
// no row and leaves nothing selected.
void SelectRows(wxListCtrl* list, int a, int b) {
  for (int i = 0; i < list->GetItemCount(); ++i) {
    list->SetItemState(i, (i == a || i == b) ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  }
}

// Adds nothing to the fixture; it only gives the window tests a suite name of their own.
class SwapWindows : public test::SwapDocTest {};

TEST_F(SwapWindows, KnockoutOfSixteen) {
  CGara* gara = MakeKnockout("SMO", 16);
  CTreeTable* sheet = Sheet(gara);
  // The name has an accent and an apostrophe, to check that it reaches the list cell unchanged. It
  // is set before the dialog is made, which fills the list from the sheet.
  sheet->GetLeaves()[5]->GetEntrant()->SetName("Niccolò D'Amelio");
  // The first match is under way: its two rows are bound (red).
  sheet->GetLeaves()[0]->GetParent()->GetMatch()->SetStatus(kMatchInProgress);
  CMember* second = sheet->GetLeaves()[1]->GetEntrant();
  CMember* third = sheet->GetLeaves()[2]->GetEntrant();

  CSwapEliminRules rules(sheet);
  CSwapPlayersDlg dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Scambio giocatori nell'eliminatoria");
  wxListCtrl* list = dialog.List();
  ASSERT_EQ(list->GetItemCount(), 16);
  EXPECT_EQ(Cell(list, 0, CSwapPlayersRules::kIdColumn), "1");
  EXPECT_EQ(Cell(list, 5, CSwapPlayersRules::kNameColumn), "Niccolò D'Amelio");
  // The item data carries the bound flag, 1 for a row of the match under way and 0 for a free one.
  EXPECT_EQ(list->GetItemData(0), 1);
  EXPECT_EQ(list->GetItemData(2), 0);
  EXPECT_EQ(list->GetItemTextColour(0), *wxRED);
  EXPECT_EQ(list->GetItemBackgroundColour(2), *wxWHITE);
  // Ok stays hidden until there is a change to confirm.
  EXPECT_FALSE(dialog.OkButton()->IsShown());

  // A bound player swapped with a free one after the question.
  prompter_.ExpectMessage(
      StringFormat(CSwapPlayersRules::kOneBoundFormat, second->GetDisplayName(true).c_str()),
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  // Row 1 is bound and row 2 free, so pressing the button brings up the question queued above.
  SelectRows(list, 1, 2);
  dialog.PressSwap();
  EXPECT_EQ(Cell(list, 1, CSwapPlayersRules::kNameColumn), third->GetDisplayName(true));
  EXPECT_EQ(Cell(list, 2, CSwapPlayersRules::kNameColumn), second->GetDisplayName(true));
  // Row 2 had 0 before the swap; the flag moved along with the bound player.
  EXPECT_EQ(list->GetItemData(2), 1);
  EXPECT_TRUE(dialog.OkButton()->IsShown());
  // Without a selection the picture shows the rows in their own colours.
  SelectRows(list, -1, -1);
  ExpectFits(&dialog);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "swap_elimin_dialog").empty());

  ASSERT_TRUE(dialog.PressOk());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  // Row 1 is side 1 of the first match and row 2 is side 0 of the second, so the two players have
  // changed matches on the sheet and not only in the list.
  EXPECT_EQ(sheet->GetLeaves()[1]->GetParent()->GetMatch()->GetParticipant(1), third);
  EXPECT_EQ(sheet->GetLeaves()[2]->GetParent()->GetMatch()->GetParticipant(0), second);
}

TEST_F(SwapWindows, TopAB) {
  CGara* gara = MakeTopAB("SFT");
  // The last first-round match is under way: its rows are bound.
  CTopABPlay* play = Play(gara);
  // The status is set before the rules are attached and the dialog made, so that the rows are read
  // with the match already under way.
  play->GetStageMatch(0, play->GetStageMatchCount(0) - 1)->SetStatus(kMatchInProgress);
  CSwapTopABRules rules;
  ASSERT_TRUE(rules.Attach(gara->GetTournament()));
  CSwapPlayersDlg dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Scambio giocatori nel TopAB");
  wxListCtrl* list = dialog.List();
  ASSERT_EQ(list->GetItemCount(), rules.GetRowCount());
  ASSERT_GE(list->GetItemCount(), 4);
  int free1 = -1;
  int free2 = -1;
  for (int r = 0; r < rules.GetRowCount(); ++r) {
    // Picks the first free row and the next free one in another match. Both players are free, so
    // no question is queued for the swap.
    if (rules.IsRowBound(r)) continue;
    if (free1 < 0) {
      free1 = r;
    } else if (r / 2 != free1 / 2) {
      free2 = r;
      break;
    }
  }
  ASSERT_GE(free2, 0);
  // The names are read from the list before the swap, as they are what its cells are compared with
  // afterwards.
  const std::string n1 = Cell(list, free1, CSwapPlayersRules::kNameColumn);
  const std::string n2 = Cell(list, free2, CSwapPlayersRules::kNameColumn);
  SelectRows(list, free1, free2);
  dialog.PressSwap();
  EXPECT_EQ(Cell(list, free1, CSwapPlayersRules::kNameColumn), n2);
  EXPECT_EQ(Cell(list, free2, CSwapPlayersRules::kNameColumn), n1);
  SelectRows(list, -1, -1);
  ExpectFits(&dialog);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "swap_topab_dialog").empty());
  ASSERT_TRUE(dialog.PressOk());
  // Looks at the play itself, since the list already showed the new name before Ok was pressed.
  EXPECT_EQ(play->GetStageMatch(0, free1 / 2)->GetParticipant(free1 % 2)->GetDisplayName(true), n2);
}

TEST_F(SwapWindows, TheTopABPanelIsRefusedOutsideATopAB) {
  CGara* gara = MakeKnockout("SMO", 8);
  prompter_.ExpectMessage("Impossibile attivare il pannello scambi", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(RunSwapTopABDlg(nullptr, gara->GetTournament(), "SMO"));
  // A missing sheet is refused too, and no message is queued for it; the one above belongs to the
  // Top AB panel.
  EXPECT_FALSE(RunSwapEliminDlg(nullptr, nullptr, "SMO"));
}

}  // namespace
}  // namespace qorn
