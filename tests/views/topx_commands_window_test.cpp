// The Top X commands as the program makes them open the program's dialogs: the exchange between
// the two groups of a Top 12, the match information of a stage match, the table assignment over
// the Top X part and the Top AB swap panel.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "logistics/ui/match_assign_dlg.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "topx_commands_test_util.h"
#include "ui/generic_dialogs.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"
#include "views/group_dialogs.h"
#include "views/swap_players_dlg.h"

namespace qorn {
namespace {

using test::WhenModal;

using test::ExpectFits;

class TopXCommandsWindows : public test::TopXDocTest {};

TEST_F(TopXCommandsWindows, CommandsOpenTheProgramsDialogs) {
  MakeTop(kTopKind12);
  CTopXCommands commands(view_);
  std::vector<CMember*> one;
  std::vector<CMember*> two;
  PlayOf()->GetStagePlayers(0, one);
  PlayOf()->GetStagePlayers(1, two);
  view_.playerRow = 0;
  WhenModal([](wxDialog* d) {
    auto* dialog = dynamic_cast<CExchgDlg*>(d);
    ASSERT_NE(dialog, nullptr);
    ExpectFits(dialog);
    EXPECT_EQ(dialog->GroupCombo()->GetCount(), 2u) << "the two groups, not the semifinals";
    dialog->ChooseGroup(1);
    ListCtrlSelectItem(dialog->PlayerList(), 3);
    EXPECT_FALSE(::test::SaveWindowPicture(dialog, "topx_exchange_dialog").empty());
    dialog->PressOk();
  });
  commands.Run(kCmdTopXExchange);
  wxTheApp->ProcessPendingEvents();  // a dialog that did not open fails here
  std::vector<CMember*> after;
  PlayOf()->GetStagePlayers(0, after);
  EXPECT_EQ(after[0], two[3]);
  EXPECT_EQ(view_.modified, 1);

  // The information of a match of the second group.
  view_.stage = 1;
  view_.matchRow = 2;
  WhenModal([](wxDialog* d) {
    EXPECT_NE(dynamic_cast<CDBInfoDlg*>(d), nullptr);
    EXPECT_EQ(FromWx(d->GetTitle()), "Informazioni incontro");
    ExpectFits(d);
    EXPECT_FALSE(::test::SaveWindowPicture(d, "topx_match_info").empty());
  });
  commands.Run(kCmdMatchInfo);
  wxTheApp->ProcessPendingEvents();

  // The table assignment over the Top X part: its scopes and stages; cancelled, nothing changes.
  view_.stage = 0;
  view_.matchRow = -1;
  const int stages = PlayOf()->GetStageCount();
  WhenModal([stages](wxDialog* d) {
    auto* dialog = dynamic_cast<CMatchAssign*>(d);
    ASSERT_NE(dialog, nullptr);
    ExpectFits(dialog);
    EXPECT_EQ(FromWx(dialog->ScopeChoice()->GetString(0)), "Imposta per tutta la parte Top X");
    EXPECT_EQ(dialog->GroupChoice()->GetCount(), static_cast<unsigned>(stages));
    EXPECT_FALSE(::test::SaveWindowPicture(dialog, "topx_match_assign").empty());
  });
  commands.Run(kCmdTopXAutoLogistics);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(view_.modified, 1) << "only the exchange";
}

TEST_F(TopXCommandsWindows, TheSwapPanelOfATopAB) {
  MakeTop(kTopKindAB);
  CTopXCommands commands(view_);
  WhenModal([](wxDialog* d) {
    EXPECT_NE(dynamic_cast<CSwapPlayersDlg*>(d), nullptr);
    EXPECT_EQ(FromWx(d->GetTitle()), "Scambio giocatori nel TopAB");
  });
  commands.Run(kCmdTopXSwapPanel);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(view_.modified, 0) << "cancelled";
}

}  // namespace
}  // namespace qorn
