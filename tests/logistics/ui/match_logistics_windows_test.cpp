// The windows of the match logistics and of the commitments on a drawn meeting: each dialog is
// opened, driven through its controls and buttons, pictured and read back.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "document/full_simulation.h"
#include "foundation/dates.h"
#include "logistics/logistics_match_test_util.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "logistics/ui/player_impegni_dlg.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// Row and column count from zero, so Cell(list, 5, 2) reads the third column of the sixth row.
std::string Cell(wxListCtrl* list, int row, int column) {
  return FromWx(list->GetItemText(row, column));
}

// The dialog fits a 1024 x 768 screen.
void ExpectFits(wxWindow* window) {
  const wxSize size = window->GetSize();
  EXPECT_LE(size.x, 1024);
  // The height limit is 740 and not 768, which keeps 28 pixels of the screen's height free.
  EXPECT_LE(size.y, 740);
}

using test::WhenModal;

// Adds two things to the shared meeting fixture: the one kind of message box that these dialogs
// raise, and a single day for the planned times.
class MatchLogisticsWindows : public test::LogisticsMeetingTest {
 protected:
  // The expectation has to be registered before the button that raises the message is pressed,
  // because the prompter answers with Ok on its own while the dialog's code is running.
  void Say(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  }
  // The arguments are month, day, year: this is 15 March 2026, which the dialogs show as
  // 15/03/2026 or, in the preview list, as 15/03.
  const int day_ = DateToJulianDay(3, 15, 2026);
};

// The previous match has a table, a day and a time, while the match itself is reset. The values
// first shown in the dialog can therefore come only from the previous match.
TEST_F(MatchLogisticsWindows, SingleMatch) {
  CGroupedMatches* group = Group(0);
  CTMatch* previous = group->GetMatch(0);
  CTMatch* match = group->GetMatch(1);
  previous->SetTable(4);
  previous->SetDay(day_);
  // Times are seconds since midnight: 10:30 is 37800, shown by the dialog as 10:30:00.
  previous->SetStartSecond(10 * 3600 + 30 * 60);
  match->ResetLogistics();

  // The dialog edits this very object. What PressOk accepts is found here afterwards, so the rules
  // must outlive the dialog, and StoreToMatch below can write the edited values.
  CLogisticaIncontroRules rules;
  ASSERT_EQ(rules.LoadFromMatch(match, group->PreviousMatch(match)), 1);
  CLogisticaIncontro dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), StringFormat("Incontro #%d", match->GetNumber()));
  EXPECT_EQ(FromWx(dialog.TableEdit()->GetValue()), "4");
  EXPECT_EQ(FromWx(dialog.DateEdit()->GetValue()), "15/03/2026");
  EXPECT_EQ(FromWx(dialog.TimeEdit()->GetValue()), "10:30:00");
  auto* first = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CLogisticaIncontro::kIdFirst));
  ASSERT_NE(first, nullptr);
  std::string name;
  match->GetParticipantName(0, name);
  EXPECT_EQ(FromWx(first->GetValue()), name);
  EXPECT_TRUE(dialog.ValidateCheck()->GetValue());

  // Without validation the table, date, time and duration cannot be edited; ticking the box again
  // gives the time field back.
  dialog.ToggleValidate(false);
  EXPECT_FALSE(dialog.TableEdit()->IsEnabled());
  EXPECT_FALSE(dialog.DateEdit()->IsEnabled());
  EXPECT_FALSE(dialog.TimeEdit()->IsEnabled());
  EXPECT_FALSE(dialog.DurationEdit()->IsEnabled());
  dialog.ToggleValidate(true);
  EXPECT_TRUE(dialog.TimeEdit()->IsEnabled());

  // Hour 25 does not exist, so PressOk raises the expected message and returns false, leaving the
  // dialog open for another try.
  dialog.TimeEdit()->ChangeValue("25:00");
  Say("L'ora inserita non e' corretta");
  EXPECT_FALSE(dialog.PressOk());
  EXPECT_EQ(FromWx(dialog.TimeEdit()->GetValue()), "25:00");  // the person's text stays
  // ChangeValue sends no text event, unlike SetValue, so the dialog has to read the new text when
  // OK is pressed.
  dialog.TimeEdit()->ChangeValue("11:00");
  dialog.DurationEdit()->ChangeValue("35");
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "logistica_incontro_dlg").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressOk());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  EXPECT_EQ(match->GetTable(), 0);  // the dialog itself never writes
  // Storing is a separate step for the caller. Here 11:00 becomes 39600 seconds and the 35 typed
  // as minutes becomes 2100 seconds, while table and day keep the values proposed from the
  // previous match.
  ASSERT_EQ(rules.StoreToMatch(match), 1);
  EXPECT_EQ(match->GetTable(), 4);
  EXPECT_EQ(match->GetDay(), day_);
  EXPECT_EQ(match->GetStartSecond(), 11 * 3600);
  EXPECT_EQ(match->GetDuration(), 35 * 60);
}

// Both runs type table 12; only the way the dialog ends differs, so the stored table shows whether
// the result of the dialog decides about the writing.
TEST_F(MatchLogisticsWindows, RunMatchLogisticsStoresOnlyAfterOk) {
  CTMatch* match = Group(1)->GetMatch(0);
  match->ResetLogistics();
  // The handler is set before the call because RunMatchLogistics returns only once its modal
  // dialog has ended.
  WhenModal([](wxDialog* d) {
    auto* dialog = dynamic_cast<CLogisticaIncontro*>(d);
    ASSERT_NE(dialog, nullptr);
    dialog->TableEdit()->ChangeValue("12");
    d->EndModal(wxID_CANCEL);
  });
  EXPECT_FALSE(RunMatchLogistics(nullptr, match, nullptr));
  EXPECT_EQ(match->GetTable(), 0);
  WhenModal([](wxDialog* d) {
    auto* dialog = dynamic_cast<CLogisticaIncontro*>(d);
    ASSERT_NE(dialog, nullptr);
    dialog->TableEdit()->ChangeValue("12");
    EXPECT_TRUE(dialog->PressOk());
  });
  EXPECT_TRUE(RunMatchLogistics(nullptr, match, nullptr));
  EXPECT_EQ(match->GetTable(), 12);
  EXPECT_EQ(match->GetDay(), -1);  // "seq": it follows the previous match on table 12
}

TEST_F(MatchLogisticsWindows, SchedulePreview) {
  // The plan of the whole group phase: 24 matches on six tables, two of them left without a day.
  CPreviwOrariRules rules;
  // Numbers the matches across the groups, from 0 to 23; the plan uses it as the key of a match,
  // and the list shows the rows in the same order.
  int key = 0;
  for (int g = 0; g < singles_->GetTournament()->GetGroupCount(); ++g) {
    CGroupedMatches* group = Group(g);
    for (int i = 0; i < group->GetMatchCount(); ++i, ++key) {
      group->GetMatch(i)->ResetLogistics();
      // Only a copy gets the planned values. The real match stays reset, which the end of the test
      // relies on.
      CTMatch copy = *group->GetMatch(i);
      // Leaves out keys 5 and 16. Key 23, for example, gets table 1 + 23 % 6 = 6 and starts at
      // 9:00 plus 23 / 6 = 3 half hours, that is 10:30.
      if (key % 11 != 5) {
        copy.SetTable(1 + key % 6);
        copy.SetDay(day_);
        copy.SetStartSecond(9 * 3600 + (key / 6) * 1800);
      }
      rules.AddPlanned(key, copy);
    }
  }
  CPreviwOrari dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Prospetto orari");
  ASSERT_EQ(dialog.List()->GetItemCount(), 24);
  EXPECT_EQ(Cell(dialog.List(), 0, 0), "1");
  EXPECT_EQ(Cell(dialog.List(), 0, 2), "15/03");
  EXPECT_EQ(Cell(dialog.List(), 5, 2), "N.D.");
  EXPECT_EQ(Cell(dialog.List(), 23, 3), "10:30");
  EXPECT_EQ(FromWx(dialog.FirstStart()->GetLabel()), "15/03 - 09:00");
  EXPECT_EQ(FromWx(dialog.LastStart()->GetLabel()), "15/03 - 10:30");

  Say("Nessun incontro selezionato");
  dialog.PressModify();
  // "Modifica" on row 6 through the real single-match dialog.
  ListCtrlSelectItem(dialog.List(), 5);
  // The unplanned match opens with "seq" as its date. An explicit day and time replace it, which
  // turns the row into a planned one.
  WhenModal([](wxDialog* d) {
    auto* single = dynamic_cast<CLogisticaIncontro*>(d);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(FromWx(single->DateEdit()->GetValue()), "seq");
    single->TableEdit()->ChangeValue("6");
    single->DateEdit()->ChangeValue("15/03/2026");
    single->TimeEdit()->ChangeValue("08:30");
    EXPECT_TRUE(single->PressOk());
  });
  dialog.PressModify();
  EXPECT_EQ(Cell(dialog.List(), 5, 1), "6");
  EXPECT_EQ(Cell(dialog.List(), 5, 3), "08:30");
  // 08:30 is earlier than the 09:00 of the first six matches, so the summary label must be worked
  // out again after the change, not just the row.
  EXPECT_EQ(FromWx(dialog.FirstStart()->GetLabel()), "15/03 - 08:30");
  EXPECT_EQ(Group(0)->GetMatch(5)->GetTable(), 0);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "previw_orari_dlg").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressAccept());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  // Accepted or not, the real matches are only changed by the caller.
  for (int g = 0; g < 4; ++g) {
    for (int i = 0; i < Group(g)->GetMatchCount(); ++i) {
      EXPECT_EQ(Group(g)->GetMatch(i)->GetLogisticsFlags(), 0);
    }
  }
  // "Rifiuta" ends the modal preview with Cancel.
  WhenModal([](wxDialog* d) { d->EndModal(wxID_CANCEL); });
  EXPECT_FALSE(RunSchedulePreview(nullptr, rules));
}

TEST_F(MatchLogisticsWindows, PlayerCommitments) {
  // The doubles are played to their end: the pair's place is shown.
  ASSERT_EQ(SimulateGaraToEnd(*doubles_), 1);
  CPlayerImpegni commitments;
  commitments.SetPlayer(Player(0));
  ASSERT_EQ(commitments.Collect(&doc_->Meeting()), 1);
  CPlayerImpegniDlg dialog(nullptr, commitments);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Riepilogo impegni giocatore");
  EXPECT_EQ(FromWx(dialog.PlayerText()->GetValue()), Player(0)->GetDisplayName(true));
  // The player has three commitments, in this order: the singles, the doubles with the pair's
  // place, and the team competition, which has not begun.
  ASSERT_EQ(dialog.List()->GetItemCount(), 3);
  EXPECT_EQ(Cell(dialog.List(), 0, 0), "SMN");
  EXPECT_EQ(Cell(dialog.List(), 1, 4), "Coppia 3");
  EXPECT_EQ(Cell(dialog.List(), 2, 2), "2");
  EXPECT_EQ(Cell(dialog.List(), 1, 3), GetCommitmentState(*doubles_, Player(20)));
  EXPECT_EQ(Cell(dialog.List(), 2, 1), "Squadre Città di Pavia");
  EXPECT_EQ(Cell(dialog.List(), 2, 3), "gara non iniziata");
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "player_impegni_dlg").empty());
  ExpectFits(&dialog);

  // The command's way: collected, then shown modally.
  bool opened = false;
  // Stays false if no dialog opens, since the handler then does not run; the return value of the
  // command alone would not show that.
  WhenModal([&opened](wxDialog* d) {
    opened = dynamic_cast<CPlayerImpegniDlg*>(d) != nullptr;
    d->EndModal(wxID_OK);
  });
  EXPECT_TRUE(ShowPlayerCommitments(nullptr, doc_->Meeting(), *Player(0)));
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace qorn
