// The small dialogs of the phase views as windows, over drawn competitions: each is opened,
// driven through its controls and buttons, pictured and read back.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

#include "engines/tree_table.h"
#include "group_dialogs_test_util.h"
#include "model/match.h"
#include "results/ui/absence_dialog.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/generic_dialogs.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"
#include "views/group_dialogs.h"

namespace qorn {
namespace {

using test::Cell;

// Reads a column heading through a wxListItem. GetColumn fills in just the fields named in the
// item's mask, so the text mask has to be set before the call; without it the returned text could
// not be relied on.
std::string ColumnTitle(wxListCtrl* list, int column) {
  wxListItem item;
  item.SetMask(wxLIST_MASK_TEXT);
  list->GetColumn(column, item);
  return FromWx(item.GetText());
}

using test::ExpectFits;

using test::WhenModal;

// A click on the button id of window: its own handlers first, then the window's.
void Click(wxWindow* window, int id) {
  // FindWindow searches the children of the window too, so the id may belong to a button nested in
  // a panel. The ASSERT leaves this helper and not the calling test, which carries on after a
  // missing button with the failure recorded.
  wxWindow* button = window->FindWindow(id);
  ASSERT_NE(button, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  // ProcessEvent runs the handlers at once, unlike a posted event, so the effects of the click can
  // be checked on the next line. A command event that the button does not handle climbs to its
  // parents, which is how the dialog gets it.
  button->GetEventHandler()->ProcessEvent(click);
}

// Each test fills a rules object, puts a dialog over it, drives the controls and then reads the
// result from the rules. Most dialogs are driven without being shown modally; the last test runs
// them modally through the commands. A message must be announced with Say before the press that
// raises it, since the handler needs its answer while it runs.
class GroupDialogsWindows : public test::GroupDocTest {
 protected:
  void Say(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  }
};

TEST_F(GroupDialogsWindows, Exchange) {
  CTournament* t = singles_->GetTournament();
  CExchgRules rules;
  for (int i = 0; i < t->GetGroupCount(); ++i) rules.AddGroup(t->GetGroup(i));
  // The preselected group is a number counted from 1, while the combo box counts from 0: the 1 set
  // here shows up below as selection 0, the first group.
  rules.SetPreselectedGroup(1);
  CMember* first = t->GetGroup(0)->GetPlayer(1);
  rules.SetFirstPlayerText(StringFormat("1, %s <%s>", first->GetDisplayName(true).c_str(),
                                        first->GetIdOrNoteText(false).c_str()));
  CExchgDlg dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Scambio giocatori");
  EXPECT_EQ(FromWx(dialog.FirstPlayerEdit()->GetValue()), rules.GetFirstPlayerText());
  EXPECT_EQ(dialog.GroupCombo()->GetCount(), 4u);
  EXPECT_EQ(dialog.GroupCombo()->GetSelection(), 0);
  EXPECT_EQ(dialog.PlayerList()->GetItemCount(), 4);
  EXPECT_EQ(ColumnTitle(dialog.PlayerList(), 2), "Società");

  // ChooseGroup counts from 0, so 2 is the third group, and the list is refilled with its players.
  // Row 3 must then show that group's player 3. The new list has no selected row, so the first OK
  // is refused with the message and returns false.
  dialog.ChooseGroup(2);
  EXPECT_EQ(Cell(dialog.PlayerList(), 3, 1), t->GetGroup(2)->GetPlayer(3)->GetDisplayName(true));
  Say("Nessun giocatore selezionato");
  EXPECT_FALSE(dialog.PressOk());
  ListCtrlSelectItem(dialog.PlayerList(), 3);
  // The leading colons are needed: inside namespace qorn a plain test would be looked up as
  // qorn::test, the namespace of the group helpers, and not as the global one that holds the
  // picture function.
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "exchange_dialog").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressOk());
  // Group and player both come back as positions counted from 0, the same 2 and 3 that were chosen
  // in the controls.
  EXPECT_EQ(rules.GetChosenGroup(), 2);
  EXPECT_EQ(rules.GetChosenPlayer(), 3);
}

TEST_F(GroupDialogsWindows, MatchOrder) {
  CGroupedMatches* group = singles_->GetTournament()->GetGroup(0);
  CMatchSwapRules rules;
  rules.SetCaption("Girone #1");
  for (CTMatch& m : group->GetMatchVector()) rules.AddMatch(&m);
  for (int i = 0; i < group->GetPlayerCount(); ++i) rules.AddPlayer(group->GetPlayer(i));
  // Binding comes after all matches and players were added and must report 1 before the dialog is
  // built; the unbound rules at the end of this test leave the list empty. Four players meeting
  // each other once give 4 * 3 / 2 = 6 rows.
  ASSERT_EQ(rules.BindPlayers(), 1);
  CMatchSwapDlg dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Girone #1");
  ASSERT_EQ(dialog.List()->GetItemCount(), 6);
  const std::string firstNumber = Cell(dialog.List(), 0, 0);
  Say("Impossibile spostare in su l'incontro");
  ListCtrlSelectItem(dialog.List(), 0);
  // Row 0 has nothing above it, so the move up gives the announced message and leaves the order
  // alone. The two moves down then carry the match from row 0 to 1 to 2, and the selection goes
  // with it; otherwise the second press would move a different match.
  dialog.PressUp();
  dialog.PressDown();
  dialog.PressDown();
  EXPECT_EQ(ListCtrlGetFirstSelected(dialog.List()), 2);
  EXPECT_EQ(Cell(dialog.List(), 2, 0), firstNumber);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "match_order_dialog").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressOk());
  EXPECT_EQ(rules.GetOrder()[2], group->GetMatch(0));

  // Unbound rules: the template's caption and an empty list.
  CMatchSwapRules unbound;
  unbound.AddMatch(group->GetMatch(0));
  CMatchSwapDlg empty(nullptr, unbound);
  EXPECT_EQ(FromWx(empty.GetTitle()), "Girone XY");
  EXPECT_EQ(empty.List()->GetItemCount(), 0);
}

TEST_F(GroupDialogsWindows, QuickAbsences) {
  CGroupedMatches* group = doubles_->GetTournament()->GetGroup(0);
  CQuickGAssentiRules rules;
  for (int i = 0; i < group->GetPlayerCount(); ++i) rules.AddPlayer(group->GetPlayer(i), 0);
  CQuickGAssenti dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Gestione veloce delle assenze nei gironi");
  ASSERT_EQ(dialog.List()->GetItemCount(), 4);
  // The exclusion box starts ticked, so a user who just confirms also excludes the absent players.
  // The test clears it to show that the box is read back on OK.
  EXPECT_TRUE(dialog.ExcludeCheck()->GetValue());
  EXPECT_EQ(Cell(dialog.List(), 1, 1), group->GetPlayer(1)->GetDisplayName(true));
  dialog.List()->CheckItem(1, true);
  dialog.ExcludeCheck()->SetValue(false);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "quick_absences_dialog").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressOk());
  // One mark per player in the order they were added: ticking row 1 of four gives 0, 1, 0, 0. The
  // group itself still reports state 1, the value it has before a match is played or an absence
  // declared.
  EXPECT_EQ(rules.GetAbsentMarks(), (std::vector<uint8_t>{0, 1, 0, 0}));
  EXPECT_FALSE(rules.GetExcludeAbsent());
  EXPECT_EQ(group->GetStartedState(), 1) << "the dialog changes nothing";
}

TEST_F(GroupDialogsWindows, Exclusion) {
  CNTExclusionRules rules;
  // Flag value 1 corresponds to the middle choice. With the rules locked, choice 0 is disabled
  // while choice 2 stays open, so a locked exclusion can still be changed between the other two.
  rules.SetFromFlags(1);
  rules.SetLocked(true);
  CNTExclusionDlg dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Esclusione dal turno successivo");
  EXPECT_TRUE(dialog.Radio(1)->GetValue());
  EXPECT_FALSE(dialog.Radio(0)->IsEnabled());
  EXPECT_TRUE(dialog.Radio(2)->IsEnabled());
  dialog.Radio(2)->SetValue(true);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "exclusion_dialog").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressOk());
  // Only the low two bits belong to the choice. Choice 2 writes 3 there, so 0x21 becomes 0x23 and
  // the bit 0x20, which the dialog knows nothing of, must survive.
  int32_t flags = 0x21;
  rules.ApplyToFlags(&flags);
  EXPECT_EQ(flags, 0x23);
}

TEST_F(GroupDialogsWindows, Seed) {
  CSorteggioGironeRules rules;
  rules.SetSeed(singles_->GetTournament()->GetGroup(0)->GetTieBreakSeed());
  CSorteggioGirone dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Sorteggio");
  EXPECT_EQ(FromWx(dialog.SeedEdit()->GetValue()), rules.GetSeedText());
  // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit seed can hold, so OK is
  // refused. The largest value that fits, 4294967295, is accepted further down.
  dialog.SeedEdit()->ChangeValue("4294967296");
  Say("Seme invalido. Deve essere compreso fra 0 e 4294967295.");
  EXPECT_FALSE(dialog.PressOk());
  dialog.PressGenerate();
  // The generated number is not known in advance, so the field is compared with the text the rules
  // now give; this also shows that the refused entry has been replaced.
  EXPECT_EQ(FromWx(dialog.SeedEdit()->GetValue()), rules.GetSeedText());
  dialog.SeedEdit()->ChangeValue("4294967295");
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "seed_dialog").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressOk());
  EXPECT_EQ(rules.GetSeed(), 4294967295u);
}

TEST_F(GroupDialogsWindows, SetQuorumAndItsCompanion) {
  CGara* knockout = test::AddGara(doc_->Meeting(), "SM4", "SM4");
  // Sixteen players make four rounds of 8, 4, 2 and 1 matches, hence the four rows of the list.
  // Round 3 is the final.
  knockout->SetFormula(kFormulaKnockOut, 0, 2);
  Fill(*knockout, 16);
  Draw(*knockout);
  CTreeTable* sheet =
      knockout->GetTournament()->GetSheet(knockout->GetTournament()->GetCurrentSheet());
  ASSERT_NE(sheet, nullptr);
  // The final is finished before Load reads the sheet, so its row comes up marked as locked.
  // Setting the status after Load would leave the loaded records without it.
  sheet->GetRoundNodes(3)->front()->GetMatch()->SetStatus(kMatchFinished);
  CSetQuroumRules rules;
  rules.Load(sheet);
  CSetQuroumDlg dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Quorum Set");
  ASSERT_EQ(dialog.List()->GetItemCount(), 4);
  EXPECT_NE(Cell(dialog.List(), 3, 1).find(" [Bloccato]"), std::string::npos);
  int presetSeen = -9;
  // The runner stands in for the companion dialog: it gets the option to preselect and returns the
  // chosen one. Option i means i + 2 sets to win, so the returned 2 gives 4 sets, shown as 4/7
  // because a match to 4 lasts at most 2 * 4 - 1 = 7.
  dialog.SetModifyRunner([&](int preset) -> std::optional<int> {
    presetSeen = preset;
    return 2;
  });
  // The list holds one mark per row from the top, not row numbers: {1, 1} selects rows 0 and 1,
  // and both change below.
  ListCtrlSelectItems(dialog.List(), {1, 1});
  dialog.PressModify();
  // Records 0 and 1 already hold the new value here, so the old one is taken from record 2, which
  // was not selected. This relies on the rounds starting with the same number of sets.
  EXPECT_EQ(presetSeen, rules.GetRecord(2).setsToWin - 2);
  EXPECT_EQ(Cell(dialog.List(), 0, 1), "4/7");
  EXPECT_EQ(Cell(dialog.List(), 1, 1), "4/7");
  EXPECT_EQ(sheet->GetRoundNodes(0)->front()->GetMatch()->GetSetsToWin(),
            rules.GetRecord(2).setsToWin)
      << "written only on Conferma";
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "set_quorum_dialog").empty());
  ExpectFits(&dialog);
  EXPECT_TRUE(dialog.PressOk());
  EXPECT_EQ(sheet->GetRoundNodes(0)->front()->GetMatch()->GetSetsToWin(), 4);
  for (const CGTree* node : *sheet->GetRoundNodes(1))
    EXPECT_EQ(node->GetMatch()->GetSetsToWin(), 4);

  CSetQurumModRules mod;
  CSetQurumModDlg companion(nullptr, mod);
  EXPECT_EQ(FromWx(companion.GetTitle()), "Modifica Quorum Set");
  // Default rules preselect nothing, so a first OK has no option to take and is refused with the
  // message.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(companion.Radio(i)->GetValue()) << i;
  Say("Selezionare una delle opzioni");
  EXPECT_FALSE(companion.PressOk());
  companion.Radio(1)->SetValue(true);
  // SetValue on a wxRadioButton sends no event. The click is therefore sent by hand, so that the
  // dialog's own handler runs as it would for a user. Option 1 then reads back as 1 + 2 = 3 sets.
  wxCommandEvent click(wxEVT_RADIOBUTTON, companion.Radio(1)->GetId());
  click.SetEventObject(companion.Radio(1));
  companion.Radio(1)->GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(::test::SaveWindowPicture(&companion, "set_quorum_change_dialog").empty());
  EXPECT_TRUE(companion.PressOk());
  EXPECT_EQ(mod.GetSetsToWin(), 3);
}

// The commands as the program makes them open the program's dialogs over the view.
TEST_F(GroupDialogsWindows, CommandsOpenTheProgramsDialogs) {
  test::FakeGroupView view;
  view.doc = doc_.get();
  view.gara = singles_;
  view.groupRow = 0;
  view.playerRow = 1;
  // No dialogs object is passed here, unlike in the tests with FakeGroupDialogs, so real windows
  // open. Each WhenModal function must be set up before Run, because Run does not return until the
  // modal dialog has closed.
  CGroupPlayerCommands commands(view);
  CMember* mine = Group(singles_, 0)->GetPlayer(1);
  CMember* theirs = Group(singles_, 1)->GetPlayer(0);
  WhenModal([](wxDialog* d) {
    auto* dialog = dynamic_cast<CExchgDlg*>(d);
    ASSERT_NE(dialog, nullptr);
    dialog->ChooseGroup(1);
    ListCtrlSelectItem(dialog->PlayerList(), 0);
    dialog->PressOk();
  });
  commands.Run(kCmdGroupExchange);
  wxTheApp->ProcessPendingEvents();  // a dialog that did not open fails here
  EXPECT_EQ(Group(singles_, 0)->GetPlayer(1), theirs);
  EXPECT_EQ(Group(singles_, 1)->GetPlayer(0), mine);
  EXPECT_EQ(view.modified, 1);

  // "Trova incontro" with its check box ticked.
  const CTMatch* wanted = Group(singles_, 2)->GetMatch(4);
  WhenModal([wanted](wxDialog* d) {
    ASSERT_NE(dynamic_cast<CPromptDlg*>(d), nullptr);
    EXPECT_EQ(FromWx(d->GetTitle()), "Trova incontro nel girone");
    auto* answer = dynamic_cast<wxTextCtrl*>(d->FindWindow(CPromptDlg::kIdAnswer));
    auto* check = dynamic_cast<wxCheckBox*>(d->FindWindow(CPromptDlg::kIdCheck));
    ASSERT_TRUE(answer != nullptr && check != nullptr);
    EXPECT_TRUE(check->IsShown());
    EXPECT_FALSE(check->GetValue());
    // The match is searched by its number, not by its place in the group, so the text is taken
    // from GetNumber. The ticked box is what makes the command ask for the results to be opened as
    // well.
    answer->ChangeValue(ToWx(std::to_string(wanted->GetNumber())));
    check->SetValue(true);
    Click(d, wxID_OK);
  });
  commands.Run(kCmdGroupFindMatch);
  wxTheApp->ProcessPendingEvents();  // a dialog that did not open fails here
  EXPECT_EQ(view.groupRowsSelected, std::vector<int>{2});
  EXPECT_EQ(view.matchesSelected, std::vector<const CTMatch*>{wanted});
  EXPECT_EQ(view.resultsOpened, 1);

  // A pair's absence in detail: both present is refused, then the second member disqualified.
  view.gara = doubles_;
  view.groupRow = 0;
  view.playerRow = 2;
  CMember* pair = Group(doubles_, 0)->GetPlayer(2);
  // Both messages are queued in the order they appear: the question that leads to the detail
  // dialog, then the refusal raised inside it.
  prompter_.ExpectMessage(
      StringFormat("Si desidera specificare le assenze dei singoli membri del doppio \"%s\", per "
                   "le partite non ancora disputate ?",
                   pair->GetDisplayName(true).c_str()),
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::Yes);
  prompter_.ExpectMessage("Almeno uno dei due giocatori deve essere impostato come assente",
                          MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  WhenModal([](wxDialog* d) {
    ASSERT_NE(dynamic_cast<CMatchDAD*>(d), nullptr);
    auto radio = [d](int id) { return dynamic_cast<wxRadioButton*>(d->FindWindow(id)); };
    EXPECT_TRUE(radio(CMatchDAD::kIdFirstNotPresent)->GetValue());
    radio(CMatchDAD::kIdFirstPresent)->SetValue(true);
    radio(CMatchDAD::kIdSecondPresent)->SetValue(true);
    Click(d, wxID_OK);
    // The refusal must keep the dialog modal, or the second choice below would be made in a window
    // that is already closing.
    EXPECT_TRUE(d->IsModal()) << "both present is refused";
    radio(CMatchDAD::kIdSecondDisqualified)->SetValue(true);
    EXPECT_FALSE(::test::SaveWindowPicture(d, "pair_absence_dialog").empty());
    Click(d, wxID_OK);
  });
  commands.Run(kCmdGroupDeclareAbsent);
  wxTheApp->ProcessPendingEvents();  // a dialog that did not open fails here
  // The pair can stand on either side of a match, so both sides are checked and the mask of its
  // last match is kept. The starting value -1 would show that the pair was not found at all.
  int mask = -1;
  for (const CTMatch& m : Group(doubles_, 0)->GetMatchVector()) {
    if (m.GetParticipant(0) == pair) mask = m.GetSideAbsence(0);
    if (m.GetParticipant(1) == pair) mask = m.GetSideAbsence(1);
  }
  EXPECT_EQ(mask, 0xA);
}

}  // namespace
}  // namespace qorn
