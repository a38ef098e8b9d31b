// The place each score sheet of a group shows, through the program's main window: a competition
// of two groups of four drawn from the menu, "Ge&stione > Tabella refertini", "Aggiungi", every
// match selected, "Conferma". The list's "Pos." column numbers the matches of each group from 1
// (picture e2e_refertini_group_positions); a single group's sheets do the same.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "model/gara.h"
#include "model/refertino.h"
#include "pdf/ui/refertini_dlg.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class ScoreSheetPositionsEndToEndTest : public test::MainWindowTest {
 protected:
  // "Tabella refertini", "Aggiungi" with every match of the picker selected, "Conferma", then the
  // list's rows read as "<match>|<position>" and the list closed with "Chiudi".
  std::vector<std::string> AddEveryMatch(const char* picture) {
    std::vector<std::string> rows;
    bool listShown = false;
    bool pickerShown = false;
    test::WhenModalOf<CRefertiniDlg>(
        [&](CRefertiniDlg* list) {
          test::WhenModalOf<CRefertiniAddDlg>(
              [&](CRefertiniAddDlg* picker) {
                wxListCtrl* matches = picker->List();
                for (int row = 0; row < matches->GetItemCount(); ++row) {
                  matches->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                }
                test::PressEnabledButton(picker, wxID_OK);
              },
              &pickerShown);
          test::PressEnabledButton(list, CRefertiniDlg::kIdAdd);
          wxListCtrl* table = list->List();
          for (int row = 0; row < table->GetItemCount(); ++row) {
            rows.push_back(FromWx(table->GetItemText(row, 0)) + "|" +
                           FromWx(table->GetItemText(row, 1)));
          }
          EXPECT_FALSE(::test::SaveWindowPicture(list, picture).empty());
          test::PressEnabledButton(list, wxID_OK);
        },
        &listShown);
    EXPECT_TRUE(frame_->RunCommand(kCmdScoreSheetTable));
    test::RunPending();
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(pickerShown);
    return rows;
  }
};

TEST_F(ScoreSheetPositionsEndToEndTest, EachMatchOfAGroupShowsItsOwnPlace) {
  CGara* gara = EnterSampleMen("G8", kFormulaCombined, 4, 8);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));

  const std::vector<std::string> rows = AddEveryMatch("e2e_refertini_group_positions");
  // Two groups of four play six matches each; the knock-out's matches follow them.
  ASSERT_GT(rows.size(), 12u);
  EXPECT_NE(rows[12].find("|Elim. L"), std::string::npos) << rows[12];
  for (int i = 0; i < 12; ++i) {
    const std::string expected = std::to_string(i + 1) + "|Gir.#" + std::to_string(i / 6 + 1) +
                                 ", P." + std::to_string(i % 6 + 1);
    EXPECT_EQ(rows[static_cast<size_t>(i)], expected) << i;
  }
  // The records keep the match's index in its group, 0-based.
  const CMatchRecordArchive& archive = gara->MatchArchive();
  ASSERT_EQ(archive.Count(), static_cast<int>(rows.size()));
  EXPECT_EQ(archive.At(8).GetPositionKind(), kSheetPositionGroup);
  EXPECT_EQ(archive.At(8).GetGroupOrLevel(), 1);
  EXPECT_EQ(archive.At(8).GetPosition(), 2);
}

TEST_F(ScoreSheetPositionsEndToEndTest, EachMatchOfASingleGroupShowsItsOwnPlace) {
  CGara* gara = EnterSampleMen("G4", kFormulaSingleGroup, 0, 4);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));

  const std::vector<std::string> rows = AddEveryMatch("e2e_refertini_single_group_positions");
  ASSERT_EQ(rows.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rows[static_cast<size_t>(i)],
              std::to_string(i + 1) + "|Gir.#1, P." + std::to_string(i + 1))
        << i;
  }
}

}  // namespace
}  // namespace qorn
