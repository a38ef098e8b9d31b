// The notifications overview on a meeting drawn, scheduled and notified through the program's
// formats, opened as the document's "Quadro riepilogativo" opens it: the tree with its check
// boxes, a player's box and a match's box clicked, the "Operazioni" command, OK writing the words
// back and marking the document (picture notify_overview_dlg); Cancel keeping them.
#include <gtest/gtest.h>

#include <string>

#include "engines/grouped_matches.h"
#include "foundation/dates.h"
#include "hub/ui/notify_overview_dlg.h"
#include "pdf/meeting_pdf_test_util.h"
#include "results/ui/button_labels_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class NotifyOverviewWindowTest : public test::MeetingPdfTest {
 protected:
  // A group of four notified over one day, a knock-out of eight and a Top 4.
  CGroupedMatches* BuildMeeting() {
    CGara* groups = Singles("SM", 1, 0, 4, 0, false);
    groups->SetName("Singolo Maschile Università");
    Singles("KO", 2, 0, 8, 10, false);
    Singles("T4", 3, 4, 16, 30, true);
    CGroupedMatches* group = groups->GetTournament()->GetGroup(0);
    int i = 0;
    for (CTMatch& m : group->GetMatchVector()) {
      m.SetDay(DateToJulianDay(5, 12, 2026));
      m.SetStartSecond(9 * 3600 + 1800 * i++);
    }
    group->NotifyPlayers();
    return group;
  }
  static int Find(const CNotifyOverviewRules& rules, const std::string& label) {
    for (int i = 0; i < rules.GetNodeCount(); ++i) {
      if (rules.Nodes()[static_cast<size_t>(i)].label == label) return i;
    }
    return -1;
  }
};

TEST_F(NotifyOverviewWindowTest, ClicksAreKeptByOk) {
  CGroupedMatches* group = BuildMeeting();
  CTMatch* first = group->GetMatch(0);   // announced to both players
  CTMatch* fourth = group->GetMatch(3);  // announced to nobody
  ASSERT_EQ(first->NotifyFlags().GetValue(), 0x33u);
  ASSERT_EQ(fourth->NotifyFlags().GetValue(), 1u);

  bool ran = false;
  test::WhenModalOf<CMatchNotifierDlg>(
      [&](CMatchNotifierDlg* dialog) {
        test::ExpectFits(dialog);
        // "Operazioni", "OK" and "Annulla".
        EXPECT_EQ(test::ExpectButtonsSayWhatTheyDo(dialog, "Notifica incontro"), 3);
        EXPECT_EQ(FromWx(dialog->FindWindow(wxID_CANCEL)->GetLabel()), "Annulla");
        wxTreeListCtrl* tree = dialog->Tree();
        // The tree as the rules built it, every box as the words say.
        CNotifyOverviewRules shown;
        shown.SetMeeting(&doc_->Meeting());
        const int m1 = Find(shown, "Match #" + std::to_string(first->GetNumber()));
        const int m4 = Find(shown, "Match #" + std::to_string(fourth->GetNumber()));
        ASSERT_GT(m1, 0);
        ASSERT_GT(m4, 0);
        EXPECT_EQ(FromWx(tree->GetItemText(dialog->Item(0))), "Campionati di prova");
        EXPECT_EQ(FromWx(tree->GetItemText(dialog->Item(1))), "SM: Singolo Maschile Università");
        EXPECT_EQ(tree->GetCheckedState(dialog->Item(m1)), wxCHK_CHECKED);
        EXPECT_EQ(tree->GetCheckedState(dialog->Item(m1 + 2)), wxCHK_CHECKED);
        EXPECT_EQ(tree->GetCheckedState(dialog->Item(m4)), wxCHK_UNCHECKED);

        // The second player of the first match is no longer told; the fourth match is.
        dialog->ToggleCheck(m1 + 2);
        EXPECT_EQ(tree->GetCheckedState(dialog->Item(m1 + 2)), wxCHK_UNCHECKED);
        EXPECT_EQ(tree->GetCheckedState(dialog->Item(m1 + 1)), wxCHK_CHECKED);
        dialog->ToggleCheck(m4);
        dialog->ToggleCheck(m4 + 1);
        EXPECT_EQ(tree->GetCheckedState(dialog->Item(m4 + 1)), wxCHK_CHECKED);
        // A match box cannot be cleared while its notifications are on: it shows checked again.
        dialog->ToggleCheck(m1);
        EXPECT_EQ(tree->GetCheckedState(dialog->Item(m1)), wxCHK_CHECKED);

        // "Operazioni > Assegna notifiche" points to the groups' menu.
        prompter_.ExpectMessage(kNotifyUseGroupsMenu, MessageKind::Plain, MessageButtons::Ok,
                                Answer::Ok);
        wxCommandEvent command(wxEVT_MENU, kCmdNotifyAssign);
        dialog->ProcessWindowEvent(command);
        prompter_.Verify();

        tree->Expand(dialog->Item(2));  // the group
        tree->Select(dialog->Item(m4 + 1));
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "notify_overview_dlg").empty());
        EXPECT_EQ(first->NotifyFlags().GetValue(), 0x33u) << "nothing written before OK";
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &ran);
  EXPECT_TRUE(RunNotificationSummary(nullptr, *doc_));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(first->NotifyFlags().GetValue(), 0x13u);
  EXPECT_EQ(fourth->NotifyFlags().GetValue(), 0x13u);

  // Cancel keeps the words and the document as they are.
  doc_->SetModifiedFlag(false);
  test::WhenModalOf<CMatchNotifierDlg>(
      [&](CMatchNotifierDlg* dialog) {
        dialog->ToggleCheck(1);
        test::PressEnabledButton(dialog, wxID_CANCEL);
      },
      &ran);
  EXPECT_FALSE(RunNotificationSummary(nullptr, *doc_));
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(first->NotifyFlags().GetValue(), 0x13u);
}

}  // namespace
}  // namespace qorn
