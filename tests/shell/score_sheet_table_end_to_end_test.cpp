// The score sheets through the program's main window: a knock-out of sixteen players drawn from
// the menu, "Ge&stione > Tabella refertini" with every match added from the picker, the PDF saved
// through the save dialog and read back (pictures e2e_refertini and e2e_refertini_page1), the
// document marked modified.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <functional>
#include <string>
#include <vector>

#include "database/database.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/ui/refertini_dlg.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/pdf_reader.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunPending;
using test::YesPerson;

class ScoreSheetTableEndToEndTest : public test::MainWindowTest {};

TEST_F(ScoreSheetTableEndToEndTest, TheTableOfAKnockoutAddsEveryMatchAndSavesThePdf) {
  CQornDoc& doc = controller_->Doc();
  ASSERT_EQ(doc.LoadPlayerDatabase(test::SampleDatabase().string(), 0, true), 1);
  CGara* gara = test::AddGara(doc.Meeting(), "SMN", "K16");
  gara->SetName("Singolo Maschile Città di Pavia");
  gara->SetFormula(kFormulaKnockOut, 0, 0);
  EnterMen(gara, 16);
  ASSERT_TRUE(DrawFromMenu(gara));
  doc.SetModifiedFlag(false);
  ASSERT_TRUE(frame_->IsCommandOn(*FindCommand(kCmdScoreSheetTable)));

  const std::string path = Path("refertini K16.pdf");
  int rows = 0;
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
        rows = list->List()->GetItemCount();
        prompter_.ExpectSaveFile("Refertini (*.pdf)|*.pdf||", path).WithDefaultExtension("pdf");
        prompter_.ExpectMessage("File refertini creato correttamente", MessageKind::Information,
                                MessageButtons::Ok, Answer::Ok);
        test::PressEnabledButton(list, CRefertiniDlg::kIdSavePdf);
        EXPECT_FALSE(::test::SaveWindowPicture(list, "e2e_refertini").empty());
        test::PressEnabledButton(list, wxID_OK);
      },
      &listShown);
  EXPECT_TRUE(frame_->RunCommand(kCmdScoreSheetTable));
  RunPending();
  ASSERT_TRUE(listShown);
  ASSERT_TRUE(pickerShown);
  // Fifteen matches of the rounds and the third-place match, when the format has one.
  EXPECT_GE(rows, 15);
  EXPECT_EQ(gara->MatchArchive().Count(), rows);
  EXPECT_TRUE(doc.IsModified());

  EXPECT_EQ(test::PdfPageCount(path), (rows + 5) / 6);
  EXPECT_TRUE(
      test::RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/e2e_refertini_page1.png", 50));
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find("Singolo Maschile"), std::string::npos) << text;
  EXPECT_EQ(text.find("CONSOLAZIONE"), std::string::npos) << "the main draw's sheets";
  const std::string name = gara->MatchArchive().At(0).GetSideText(0);
  ASSERT_FALSE(name.empty());
  EXPECT_NE(text.find(name), std::string::npos) << name;
  // Saved with "DisablePrinted": no sheet stays ticked.
  for (int row = 0; row < gara->MatchArchive().Count(); ++row) {
    EXPECT_FALSE(gara->MatchArchive().At(row).GetListFlag()) << row;
  }
}

}  // namespace
}  // namespace qorn
