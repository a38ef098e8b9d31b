// The club ranking through the program's main window: a knock-out of sixteen men of the sample
// database drawn from the menu and played, "Ge&stione > Classifica societa'" listing the clubs,
// the CSV exported through the save dialog, the paralympic table chosen and kept by the meeting
// (picture e2e_club_ranking), the document marked modified.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <string>

#include "document/full_simulation.h"
#include "model/gara.h"
#include "rankings/ui/class_societa_dlg.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"

namespace qorn {
namespace {

using test::RunPending;

class ClubRankingEndToEndTest : public test::MainWindowTest {};

TEST_F(ClubRankingEndToEndTest, TheCommandShowsTheRankingExportsAndKeepsTheTable) {
  CQornDoc& doc = controller_->Doc();
  CGara* gara = EnterSampleMen("K16", 2, 0, 16);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
  ASSERT_TRUE(gara->IsConcluded());
  doc.SetModifiedFlag(false);
  ASSERT_EQ(doc.Meeting().GetClubRankingChoice(), -1);
  ASSERT_TRUE(frame_->IsCommandOn(*FindCommand(kCmdClubRanking)));

  const std::string path = Path("classifica K16.csv");
  int clubs = 0;
  bool shown = false;
  test::WhenModalOf<CClassSocietaDlg>(
      [&](CClassSocietaDlg* dialog) {
        clubs = dialog->ClubList()->GetItemCount();
        prompter_.ExpectSaveFile("Classifica societa' (*.csv)|*.csv||", path)
            .WithDefaultExtension("csv");
        test::PressEnabledButton(dialog, CClassSocietaDlg::kIdExportCsv);
        auto* table = dynamic_cast<wxChoice*>(dialog->FindWindow(CClassSocietaDlg::kIdTable));
        ASSERT_NE(table, nullptr);
        table->SetSelection(1);
        wxCommandEvent event(wxEVT_CHOICE, CClassSocietaDlg::kIdTable);
        event.SetEventObject(table);
        event.SetInt(1);
        table->ProcessWindowEvent(event);
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "e2e_club_ranking").empty());
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdClubRanking));
  RunPending();
  ASSERT_TRUE(shown);
  EXPECT_GT(clubs, 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(doc.Meeting().GetClubRankingChoice(), 1);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
}  // namespace qorn
