// The club-ranking windows on a played meeting of the program's wiring, driven through their
// controls' events: the ranking with its club and player lists, a column click, a table change
// and "Chiudi" (picture club_ranking_dialog); the PDF options with their enables and the players'
// check (club_ranking_options); the advanced option (club_ranking_advanced); Escape as a cancel.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "database/societa.h"
#include "platform/profile.h"
#include "rankings/club_ranking_test_util.h"
#include "rankings/ui/class_societa_dlg.h"
#include "support/scripted_prompter.h"
#include "support/ui/toolkit_input.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/validators.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// A missing id or a control of another class fails the test with the id in the message. EXPECT is
// used because gtest's ASSERT macros return without a value and do not compile in a function that
// returns a pointer.
template <typename T>
T* ClubDlgControl(wxWindow* dialog, int id) {
  T* control = dynamic_cast<T*>(dialog->FindWindow(id));
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

// SetSelection changes the control without sending an event. The choice event is therefore built
// by hand with its source and selection and sent through the control, from where it travels up to
// the dialog.
void ClubDlgChoose(wxWindow* dialog, int id, int selection) {
  auto* choice = ClubDlgControl<wxChoice>(dialog, id);
  choice->SetSelection(selection);
  wxCommandEvent event(wxEVT_CHOICE, id);
  event.SetEventObject(choice);
  event.SetInt(selection);
  choice->ProcessWindowEvent(event);
}

class ClubDlgWindowTest : public test::ClubRankingTest {
 protected:
  // Clubs with accented names, knock-outs of singles and a doubles, all played.
  void PlayedMeeting() {
    CSocieta* clubs = doc_->GetClubs();
    int32_t ids[3] = {};
    const char* names[3] = {"Tennistavolo Città di Pavia", "A.S. Sant'Angelo Lodigiano",
                            "Circolo Università"};
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(clubs->AddClub(names[c], 3, kClubNationItaly, 0, &ids[c]), 1);
    // Deals the players out in turn: 0, 3, 6 go to the first club, 1, 4, 7 to the second and so
    // on, which gives 14, 13 and 13 players.
    for (int i = 0; i < 40; ++i) Player(i)->SetClubId(ids[i % 3]);
    Make("SMN", "SM8", 2, 0, 8, 0);
    Make("SFN", "SF8", 2, 0, 8, 8);
    Make("DMN", "DM4", 2, 0, 4, 16);
    Make("SMN", "SM16", 2, 0, 16, 24);
  }
};

TEST_F(ClubDlgWindowTest, TheRankingListsClubsAndTheirPlayers) {
  PlayedMeeting();
  ScriptedPrompter prompter;
  CClassSocietaRules rules(doc_->GetClubs(), &doc_->Meeting(), 0, true);
  // The rules are prepared and initialised before the dialog is built on them. They must outlive
  // it, because the dialog keeps working on this same object, as the table index read back below
  // shows.
  rules.PrepareTableChoice();
  ASSERT_TRUE(rules.Init());
  CClassSocietaDlg dialog(nullptr, rules);
  wxListCtrl* clubs = dialog.ClubList();
  wxListCtrl* players = dialog.PlayerList();
  ASSERT_EQ(clubs->GetItemCount(), 3);
  // Sorted by name (the profile's default column).
  EXPECT_EQ(test::Cell(clubs, 0, kClubListNameColumn), "A.S. Sant'Angelo Lodigiano");
  EXPECT_EQ(test::Cell(clubs, 2, kClubListNameColumn), "Tennistavolo Città di Pavia");

  // The paralympic table: recomputed, the lists refilled.
  ClubDlgChoose(&dialog, CClassSocietaDlg::kIdTable, 1);
  EXPECT_EQ(rules.GetTableIndex(), 1);
  EXPECT_EQ(clubs->GetItemCount(), 3);

  // "Punti" clicked: by points, the highest first.
  wxListEvent click(wxEVT_LIST_COL_CLICK, clubs->GetId());
  click.SetEventObject(clubs);
  click.m_col = kClubListPointsColumn;
  clubs->ProcessWindowEvent(click);
  // Taken after the click, so these rows are already in the new order, and the list has to show
  // the same points row by row.
  const auto& rows = rules.ClubRows();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(test::Cell(clubs, i, kClubListPointsColumn), rows[static_cast<size_t>(i)].points);
  // Clubs may tie, so equal points are allowed here.
  EXPECT_GE(rows[0].tenths, rows[1].tenths);

  // A club selected: its credited players.
  clubs->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  // The notification is sent by hand with both the row index and the item's data filled in, as a
  // handler may look the club up by either.
  wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, clubs->GetId());
  selected.SetEventObject(clubs);
  selected.m_itemIndex = 0;
  selected.m_item.m_data = static_cast<wxUIntPtr>(clubs->GetItemData(0));
  clubs->ProcessWindowEvent(selected);
  // The expected players come from the rules, by the club now in the first row. The test thus
  // names no player and stays valid if the ranking's order changes.
  const auto expected = rules.PlayerRows(rows[0].clubId);
  ASSERT_EQ(players->GetItemCount(), static_cast<int>(expected.size()));
  // Two empty lists would also pass the comparison above; this line rules that out and makes
  // expected[0] below a valid access.
  ASSERT_GT(players->GetItemCount(), 0);
  EXPECT_EQ(test::Cell(players, 0, kClubPlayerNameColumn), expected[0].name);
  EXPECT_EQ(test::Cell(players, 0, kClubPlayerPointsColumn), expected[0].points);

  test::ExpectFits(&dialog);
  ::test::SaveWindowPicture(&dialog, "club_ranking_dialog");

  test::PressEnabledButton(&dialog, wxID_OK);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  // Confirming writes the report options to the profile. The default of -1 would show that the
  // entry is missing.
  EXPECT_EQ(GetProfileInt("PDF_Settings", "CPS_PPGara2List", -1), 4);
}

TEST_F(ClubDlgWindowTest, EscapeEndsTheRankingAsACancel) {
  PlayedMeeting();
  ScriptedPrompter prompter;
  CClassSocietaRules rules(doc_->GetClubs(), &doc_->Meeting(), 0, true);
  rules.PrepareTableChoice();
  ASSERT_TRUE(rules.Init());
  CClassSocietaDlg dialog(nullptr, rules);
  // Shown without a modal loop, so the pending events have to be run before the list can take the
  // focus and the key.
  dialog.Show();
  test::RunPending();
  // The key goes to a child control, so the test also covers Escape finding its way from the list
  // to the dialog.
  dialog.ClubList()->SetFocus();
  ASSERT_TRUE(::test::PressKey(dialog.ClubList(), 0xff1b));  // Escape
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
  // A cancel keeps the report options out of the profile.
  EXPECT_EQ(GetProfileInt("PDF_Settings", "CPS_PPGara2List", -1), -1);
}

TEST_F(ClubDlgWindowTest, TheOptionsEnableTheirControlsAndCheckThePlayers) {
  // The values travel from the preferences into the options, are edited there by the dialog, and
  // go back to the preferences with StoreTo at the end.
  CClassificaSocieta::CPreferences prefs;
  CPrefsClassSocietaRules options;
  options.LoadFrom(prefs);
  CPrefsClassSocietaDlg dialog(nullptr, options);
  auto enabled = [&dialog](int id) { return dialog.FindWindow(id)->IsEnabled(); };
  EXPECT_TRUE(enabled(CPrefsClassSocietaDlg::kIdClubSort));
  EXPECT_EQ(
      FromWx(ClubDlgControl<wxTextCtrl>(&dialog, CPrefsClassSocietaDlg::kIdPlayers)->GetValue()),
      "4");
  // Each check box governs its own section: without the clubs their sort choice is disabled, while
  // that of the players stays usable.
  test::SetCheckBox(&dialog, CPrefsClassSocietaDlg::kIdClubCheck, false);
  EXPECT_FALSE(enabled(CPrefsClassSocietaDlg::kIdClubSort));
  EXPECT_TRUE(enabled(CPrefsClassSocietaDlg::kIdPlayerSort));
  test::SetCheckBox(&dialog, CPrefsClassSocietaDlg::kIdCompetitionCheck, false);
  EXPECT_FALSE(enabled(CPrefsClassSocietaDlg::kIdPlayers));
  // Switched on again because the number is typed below, and so that the competitions end up
  // included in the stored preferences.
  test::SetCheckBox(&dialog, CPrefsClassSocietaDlg::kIdCompetitionCheck, true);
  EXPECT_TRUE(enabled(CPrefsClassSocietaDlg::kIdPlayers));
  ClubDlgChoose(&dialog, CPrefsClassSocietaDlg::kIdPlayerSort, 2);

  test::ExpectFits(&dialog);
  ::test::SaveWindowPicture(&dialog, "club_ranking_options");

  auto* players = ClubDlgControl<wxTextCtrl>(&dialog, CPrefsClassSocietaDlg::kIdPlayers);
  ScriptedPrompter prompter;
  prompter.ExpectMessage(IntRangeMessage(1, 256), MessageKind::Warning, MessageButtons::Ok,
                         Answer::Ok);
  // 300 lies outside 1 to 256, so the press brings one warning, the dialog stays open and the
  // options keep their 4. ChangeValue sets the text without sending a text event.
  players->ChangeValue("300");
  test::PressEnabledButton(&dialog, wxID_OK);
  // Verified already here, which ties the warning to the first press.
  prompter.Verify();
  EXPECT_TRUE(dialog.IsShown());
  EXPECT_EQ(options.m_players, 4);

  players->ChangeValue("8");
  test::PressEnabledButton(&dialog, wxID_OK);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  options.StoreTo(&prefs);
  EXPECT_FALSE(prefs.includeClubs);
  EXPECT_TRUE(prefs.includeCompetitions);
  // The sort order was chosen before the refused attempt and has survived it.
  EXPECT_EQ(prefs.playerSort, 2);
  EXPECT_EQ(prefs.playersPerCompetition, 8);
}

TEST_F(ClubDlgWindowTest, TheAdvancedOptionGivesBackTheAbsencesFlag) {
  bool global = true;
  // The flag is passed by reference: it fills the check box at the start and has to outlive the
  // dialog, which writes the new value into it.
  CClassSocietaAvanzate dialog(nullptr, global);
  EXPECT_TRUE(
      ClubDlgControl<wxCheckBox>(&dialog, CClassSocietaAvanzate::kIdGlobalAbsences)->GetValue());
  test::SetCheckBox(&dialog, CClassSocietaAvanzate::kIdGlobalAbsences, false);
  test::ExpectFits(&dialog);
  ::test::SaveWindowPicture(&dialog, "club_ranking_advanced");
  EXPECT_TRUE(global);  // only "Conferma" gives it back
  test::PressEnabledButton(&dialog, wxID_OK);
  EXPECT_FALSE(global);
}

}  // namespace
}  // namespace qorn
