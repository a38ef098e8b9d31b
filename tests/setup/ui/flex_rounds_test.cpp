// "Gironi flessibili": the list of the compositions of a competition's entrants into groups, the
// row chosen before, the refusal without a row, and a caller's list the dialog cannot stand for.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "results/ui/button_labels_test_util.h"
#include "setup/ui/flex_rounds_dlg.h"
#include "setup_test_util.h"
#include "support/ui/window_picture.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class FlexRoundsDialog : public test::SetupTest {};

std::string Cell(wxListCtrl* list, int row, int column) {
  return FromWx(list->GetItemText(row, column));
}

std::string ColumnTitle(wxListCtrl* list, int column) {
  wxListItem item;
  item.SetMask(wxLIST_MASK_TEXT);
  list->GetColumn(column, item);
  return FromWx(item.GetText());
}

TEST_F(FlexRoundsDialog, ListsTheCompositionsAndTakesTheChosenRow) {
  // A competition of 26 entrants in flexible groups of 4, as the draw command offers it.
  CFlexRoundsChoice rules;
  rules.SetGroupSize(4);
  rules.SetEntrantCount(26);
  rules.SetChosenTotal(8);
  CFlexRoundsDlg dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Gironi flessibili");
  wxListCtrl* list = dialog.List();
  ASSERT_EQ(list->GetItemCount(), 2);  // 5x4 + 2x3 and 2x4 + 6x3
  EXPECT_EQ(ColumnTitle(list, CFlexRoundsDlg::kFullGroupsColumn), "Gir.4");
  EXPECT_EQ(ColumnTitle(list, CFlexRoundsDlg::kShortGroupsColumn), "Gir.3");
  EXPECT_EQ(Cell(list, 0, CFlexRoundsDlg::kDetailsColumn), "5x4 + 2x3 = 26");
  EXPECT_EQ(Cell(list, 1, CFlexRoundsDlg::kTotalColumn), "8");
  EXPECT_EQ(ListCtrlGetFirstSelected(list), 1) << "the total chosen before";
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "flex_rounds_dialog").empty());
  EXPECT_LE(dialog.GetSize().x, 1024);
  // "OK" and "Annulla".
  dialog.Show();
  EXPECT_EQ(test::ExpectButtonsSayWhatTheyDo(&dialog, "Gironi flessibili"), 2);
  EXPECT_EQ(FromWx(dialog.FindWindow(wxID_CANCEL)->GetLabel()), "Annulla");
  dialog.Hide();

  ListCtrlSelectItem(list, -1);
  prompter_.ExpectMessage("Nessun elemento selezionato", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(dialog.PressOk());
  EXPECT_EQ(rules.GetChosenTotal(), 8);
  ListCtrlSelectItem(list, 0);
  EXPECT_TRUE(dialog.PressOk());
  EXPECT_EQ(rules.GetChosenTotal(), 7);
}

TEST_F(FlexRoundsDialog, RefusesAListItCannotShow) {
  // A list that is not the compositions of the entrants is not offered.
  prompter_.ExpectMessage("Errore interno", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(RunFlexRoundsDialog(nullptr, 4, 26, 0, {{1, 2}}), std::nullopt);
  prompter_.ExpectMessage("Errore interno", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(RunFlexRoundsDialog(nullptr, 2, 26, 0, {}), std::nullopt);
}

}  // namespace
}  // namespace qorn
