// The medal table and the fee statement from the main window's menu commands: a knock-out of the
// sample database drawn from the menu and played to its end, and an empty team competition. The
// fee statement first tells that team competitions are not counted, then opens on the clubs
// (picture e2e_fees); the medal table opens on the clubs of the four medallists (picture
// e2e_medal_table). Neither marks the document modified.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <string>

#include "document/full_simulation.h"
#include "document/qorn_doc_test_util.h"
#include "model/gara.h"
#include "rankings/ui/medals_dlg.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class RankingsEndToEndTest : public test::MainWindowTest {};

TEST_F(RankingsEndToEndTest, FeeStatementAndMedalTableFromTheMenu) {
  CGara* gara = EnterSampleMen("K1", 2, 0, 16);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(gara->SetDefaultFee(7.5));
  gara->UpdateEntryFees(false);
  ASSERT_TRUE(DrawFromMenu(gara));
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
  test::AddGara(controller_->Doc().Meeting(), "TMG", "T1");
  controller_->SetModified(false);

  prompter_.ExpectMessage(
      "Le gare a squadre non vengono conteggiate nella tabella dei costi.\n"
      "Numero di gare a squadre in questa manifestazione: 1",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  bool ran = false;
  test::WhenModalOf<CCostiAdv>(
      [](CCostiAdv* dialog) {
        EXPECT_GT(dialog->Clubs()->GetItemCount(), 0);
        EXPECT_EQ(FromWx(dialog->Total()->GetLabel()), "Totale costi giocatori: 120.00");
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "e2e_fees").empty());
      },
      &ran);
  EXPECT_TRUE(frame_->RunCommand(kCmdFeesStatement));
  EXPECT_TRUE(ran);
  prompter_.Verify();

  ran = false;
  test::WhenModalOf<CMedalistDlg>(
      [](CMedalistDlg* dialog) {
        double medals = 0;
        for (int r = 0; r < dialog->Clubs()->GetItemCount(); ++r) {
          medals += std::stod(test::Cell(dialog->Clubs(), r, 5));
        }
        EXPECT_DOUBLE_EQ(medals, 3.0);  // gold, silver and the third place's winner
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "e2e_medal_table").empty());
      },
      &ran);
  EXPECT_TRUE(frame_->RunCommand(kCmdMedalTable));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(controller_->Doc().IsModified());
}

}  // namespace
}  // namespace qorn
