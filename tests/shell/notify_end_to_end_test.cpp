// The player notifications from the main window's menus: a groups competition of the sample
// database drawn and scheduled, "Imposta notifiche ai giocatori" from the "Gironi" menu, the
// overview "Quadro riepilogativo" confirmed with one player taken off, and "Esporta dati" writing
// the notification file with the matches announced.
#include <gtest/gtest.h>

#include <string>

#include "engines/grouped_matches.h"
#include "foundation/dates.h"
#include "hub/notify_commands.h"
#include "hub/ui/notify_overview_dlg.h"
#include "model/gara.h"
#include "model/tournament.h"
#include "shell/main_window_test_util.h"
#include "views/group_player_commands.h"

namespace qorn {
namespace {

class NotifyEndToEndTest : public test::MainWindowTest {};

int NotifyCount(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(NotifyEndToEndTest, AssignReviewAndExportFromTheMenus) {
  CGara* gara = EnterSampleMen("GIR", 0, 4, 12);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));
  CTournament* t = gara->GetTournament();
  ASSERT_EQ(t->GetGroupCount(), 3);
  for (int g = 0; g < 3; ++g) {
    int i = 0;
    for (CTMatch& m : t->GetGroup(g)->GetMatchVector()) {
      m.SetDay(DateToJulianDay(5, 12, 2026));
      m.SetStartSecond(9 * 3600 + 1800 * i++);
      m.SetTable(g + 1);
    }
  }
  controller_->SetModified(false);

  // "&Gironi > Logistica > Imposta notifiche ai giocatori" with the groups in front.
  frame_->OnTabMessage(kTabActivate, kViewGroups);
  test::RunPending();
  prompter_.ExpectMessage(
      "Procedere con l'assegnazione automatica delle notifiche ai giocatori per tutti i 3 gironi?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  EXPECT_TRUE(frame_->RunCommand(kCmdGroupNotifications));
  prompter_.Verify();
  EXPECT_TRUE(controller_->Doc().IsModified());
  CTMatch* first = t->GetGroup(0)->GetMatch(0);
  EXPECT_EQ(first->NotifyFlags().GetValue(), 0x33u);

  // "Quadro riepilogativo": the first match's second player taken off, confirmed.
  controller_->SetModified(false);
  bool shown = false;
  test::WhenModalOf<CMatchNotifierDlg>(
      [](CMatchNotifierDlg* dialog) {
        // The meeting, the competition, its first group, its first match and two players.
        dialog->ToggleCheck(5);
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdNotificationSummary));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(controller_->Doc().IsModified());
  EXPECT_EQ(first->NotifyFlags().GetValue(), 0x13u);

  // "Esporta dati": the two first-round matches of each group are announced.
  const std::string path = Path("notifiche.txt");
  prompter_.ExpectSaveFile(kSmsExportFilter, path);
  prompter_.ExpectMessage(kSmsExportSaved, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdExportNotificationData));
  prompter_.Verify();
  const std::string text = ReadText(path);
  EXPECT_EQ(NotifyCount(text, "\t\t\t\t\tM: "), 6) << text;
  EXPECT_NE(text.find("\t\t\t\t\tM: " + std::to_string(first->GetNumber()) + ", 19, "),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace qorn
