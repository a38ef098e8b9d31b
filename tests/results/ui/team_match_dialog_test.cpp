// The team-match dialog as a window, on a tie of a team competition drawn with the program's
// own wiring: line-ups chosen in the line-up dialog, sub-match results, "Conferma", and the tie
// stored back into the competition.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "database/ui/dialog_test_util.h"
#include "document/data_extractor.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_state.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"
#include "results/ui/button_labels_test_util.h"
#include "results/ui/match_base.h"
#include "results/ui/match_new.h"
#include "results/ui/team_match.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::Control;

// Suits the ids backed by a text control, such as team names, line-ups, scores and the final
// result. Row labels and details are wxStaticText and are read through GetLabel instead.
std::string Text(wxWindow* dialog, int id) {
  return FromWx(Control<wxTextCtrl>(dialog, id)->GetValue());
}

// The first group match of the competition.
class CFirstGroupMatch : public CDataExtractor {
 public:
  CTMatch* match = nullptr;
  // Keeps the first match it is handed and ignores later ones, so the result does not depend on
  // how far the walk goes on. With no group match, the pointer stays null.
  int VisitGroupMatch(CTMatch* m) override {
    if (match == nullptr) match = m;
    return 1;
  }
};

// The shown line-up dialog, once the nested modal loop runs.
CPLTeamAssignDlg* ShownLineUpDialog() {
  // The dialog is created inside a button handler, so the test holds no pointer to it and searches
  // the application's top-level windows. Hidden dialogs are skipped; null means none is on screen.
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<CPLTeamAssignDlg*>(window);
    if (dialog != nullptr && dialog->IsShown()) return dialog;
  }
  return nullptr;
}

// The shown single-match result dialog, once the nested modal loop runs.
CMatchNew* ShownResultDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<CMatchNew*>(window);
    if (dialog != nullptr && dialog->IsShown()) return dialog;
  }
  return nullptr;
}

// SetSelection sends no wxEVT_CHOICE, so the dialog is not notified of the new choice and has to
// read the control itself when OK is pressed.
void Pick(wxWindow* dialog, int id, int index) {
  auto* choice = Control<wxChoice>(dialog, id);
  choice->SetSelection(index);
}

// Gives each test a freshly drawn competition of four teams of three in a single group, with tie_
// set to its first group match. The tests open dialogs on that tie, or on one built from its
// teams.
class TeamMatchDialogTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    // Engine state and the tournament factory are shared by the whole process, so both are cleared
    // before WireProgram sets the program up again.
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    WriteDatabaseFile(Path("squadre.tdb"), 16);
    ASSERT_EQ(doc_->LoadPlayerDatabase(Path("squadre.tdb"), 0, false), 1);
    CDataBase& db = *doc_->GetDatabase();
    CManifestazione& meeting = doc_->Meeting();
    meeting.SetName("Campionato a squadre");
    gara_ = test::AddGara(meeting, "TMG", "T1");
    gara_->SetFormula(kFormulaSingleGroup, 0, 0);
    gara_->SetGroupSize(4);
    // Format 0, variant 0 is the five-match tie that the dialog title calls Courbillon.
    ASSERT_TRUE(gara_->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
    const char* names[] = {"Città di Pavia", "Brescia", "Lodi", "Crema"};
    // Team t takes members 3t, 3t+1 and 3t+2, so no player is in two teams: team 2 gets 6, 7 and
    // 8, and the highest index used is 11.
    for (int t = 0; t < 4; ++t) {
      CLeader* team =
          test::NewTeam({db.MemberAt(3 * t), db.MemberAt(3 * t + 1), db.MemberAt(3 * t + 2)}, 4);
      team->SetName(names[t], "");
      ASSERT_EQ(gara_->AddEntry(team, -1.0), 1);
      // Gives up this function's own reference to the team. It must follow AddEntry, since from
      // here the competition has to keep the team alive for the tie that uses it.
      CMemberRef::Adopt(team).Reset();
    }
    meeting.Gare().RecalcTeamPoints();
    ASSERT_EQ(gara_->CreateTournament(), 1) << gara_->GetMessage();
    ASSERT_GE(gara_->GetTournament()->StepForward(), 1);
    CFirstGroupMatch first;
    first.Extract(&meeting, 0);
    tie_ = first.match;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use tie_
    // without checking it for null. TearDown still runs.
    ASSERT_NE(tie_, nullptr);
    ASSERT_TRUE(tie_->IsTeamTie());
  }
  void TearDown() override {
    // Runs whatever is still queued while the document exists, so that no pending call of this
    // test is left for a later one.
    wxTheApp->ProcessPendingEvents();
    doc_.reset();
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    test::QornDocTest::TearDown();
  }

  test::FakeShell shell_;
  // Declared after shell_, whose address it is given, so that it is destroyed first even without
  // the reset in TearDown.
  std::unique_ptr<CQornDoc> doc_;
  // gara_ and tie_ point into the document's competition and are not owned; they dangle once doc_
  // is reset.
  CGara* gara_ = nullptr;
  CTMatch* tie_ = nullptr;
};

TEST_F(TeamMatchDialogTest, LineUpsAndResultsOfADrawnTie) {
  const std::string team1 = tie_->GetParticipant(0)->GetDisplayName(true);
  const std::string team2 = tie_->GetParticipant(1)->GetDisplayName(true);
  auto dlg = std::make_unique<CMatchNewSQ>(nullptr);
  // Caption, load, modal loop and store go through the base class, the type that
  // CreateResultDialog returns to its callers.
  CMatchBase* base = dlg.get();
  base->SetCaption("GIR1");
  ASSERT_EQ(base->LoadFromMatch(tie_), 1);
  // After the first sub-match (entered in the real result dialog), the person in the result
  // dialog of each sub-match: team 1 wins in three sets.
  std::vector<int> offsets;
  auto scriptedResults = [&](CTMatch& sub, int offset, bool absenceAllowed) {
    // Collected here and compared after the last edit, which also shows how many times the editor
    // was called.
    offsets.push_back(offset);
    EXPECT_FALSE(absenceAllowed);
    sub.SetSetScores({CSetScore(11, 7), CSetScore(11, 9), CSetScore(13, 11)});
    sub.SetStatus(kMatchInProgress);
    sub.FinishResult();
    return true;
  };

  // Chooses the line-up of row r in the line-up dialog: (first team, second team) players.
  auto chooseLineUp = [&](int r, int a, int b, int a2, int b2, const char* picture) {
    bool seen = false;
    // Queued before the press because the button opens a modal dialog and the press returns when
    // that closes; the nested event loop runs this step in between. The locals captured by
    // reference are still alive then, since chooseLineUp is waiting in the press.
    wxTheApp->CallAfter([&, a, b, a2, b2, picture] {
      CPLTeamAssignDlg* lineUp = ShownLineUpDialog();
      // A failed ASSERT leaves just this lambda. The variable seen then stays false, and the check
      // after the press fails too.
      ASSERT_NE(lineUp, nullptr);
      seen = true;
      if (picture != nullptr) {
        EXPECT_FALSE(::test::SaveWindowPicture(lineUp, picture).empty());
        EXPECT_EQ(test::ExpectButtonsSayWhatTheyDo(lineUp, "Composizione incontro"), 2);
      }
      Pick(lineUp, CPLTeamAssignDlg::kIdFirstPlayer1, a);
      Pick(lineUp, CPLTeamAssignDlg::kIdSecondPlayer1, b);
      // A negative a2 means a singles row, where the second-player controls are left alone.
      if (a2 >= 0) {
        // The same player twice is refused, and the dialog stays.
        Pick(lineUp, CPLTeamAssignDlg::kIdFirstPlayer2, a);
        // Announced before the press, because the message is raised and answered while the press
        // is still running.
        prompter_.ExpectMessage("I membri della prima squadra sono uguali", MessageKind::Plain,
                                MessageButtons::Ok, Answer::Ok);
        test::PressEnabledButton(lineUp, wxID_OK);
        EXPECT_TRUE(lineUp->IsShown());
        Pick(lineUp, CPLTeamAssignDlg::kIdFirstPlayer2, a2);
        Pick(lineUp, CPLTeamAssignDlg::kIdSecondPlayer2, b2);
      }
      test::PressEnabledButton(lineUp, wxID_OK);
    });
    test::PressEnabledButton(dlg.get(), CMatchNewSQ::SelectId(r));
    EXPECT_TRUE(seen);
  };

  // Queued before DoModal blocks, so the whole script runs inside the dialog's own event loop and
  // ends by pressing "Conferma".
  dlg->CallAfter([&] {
    wxDialog* d = dlg.get();
    EXPECT_EQ(FromWx(d->GetTitle()),
              "Incontro a squadre #" + std::to_string(tie_->GetNumber()) + ": Courbillon (GIR1)");
    EXPECT_EQ(Text(d, CMatchNewSQ::kIdLeftName), team1);
    EXPECT_EQ(Text(d, CMatchNewSQ::kIdRightName), team2);
    EXPECT_EQ(FromWx(Control<wxStaticText>(d, CMatchNewSQ::LabelId(2))->GetLabel()),
              "Incontro #3: A/B-X/Y (doppio)");
    // Nothing is entered yet: the tie has no winner to confirm, row 0 has no players to give a
    // result to, and the fourth match is not open while the first three are unplayed.
    EXPECT_FALSE(d->FindWindow(wxID_OK)->IsEnabled());
    EXPECT_FALSE(d->FindWindow(CMatchNewSQ::ResultId(0))->IsEnabled());
    EXPECT_FALSE(d->FindWindow(CMatchNewSQ::SelectId(3))->IsEnabled());
    // Every button says what it does: "Seleziona" and "Risultato" of each row, "Conferma",
    // "Annulla".
    EXPECT_GE(test::ExpectButtonsSayWhatTheyDo(d, "Incontro a squadre"), 10);

    chooseLineUp(0, 0, 0, -1, -1, "team_lineup_dialog");
    chooseLineUp(1, 1, 1, -1, -1, nullptr);
    // Row 2 is the doubles: players 0 and 2 of the first team against 1 and 2 of the second. The
    // helper first tries player 0 twice, is refused, then picks 2. The stored sub-match is checked
    // for the same pair at the end.
    chooseLineUp(2, 0, 1, 2, 2, "team_lineup_doubles");
    EXPECT_EQ(Text(d, CMatchNewSQ::LineUpId(2)).find('/') != std::string::npos, true);
    // Row 1 in the single-match result dialog: "Dettagli partita #1", no "Assente".
    bool typed = false;
    wxTheApp->CallAfter([&] {
      CMatchNew* result = ShownResultDialog();
      ASSERT_NE(result, nullptr);
      typed = true;
      EXPECT_EQ(FromWx(result->GetTitle()), "Dettagli partita #1");
      // The absence boxes are off because absence is declared for a whole team in the tie dialog,
      // not for a sub-match; the scripted editor checks the same rule through absenceAllowed.
      EXPECT_FALSE(result->FindWindow(CMatchNew::kIdSide1Absent)->IsEnabled());
      EXPECT_FALSE(result->FindWindow(CMatchNew::kIdSide2Absent)->IsEnabled());
      EXPECT_GE(test::ExpectButtonsSayWhatTheyDo(result, "Dettagli partita"), 4);
      // The set fields of a side have consecutive ids, so the row is added to the first one.
      // ChangeValue sends no wxEVT_TEXT, unlike typing by hand.
      auto typeSets = [result](const char* const(*points)[2]) {
        for (int row = 0; row < 3; ++row) {
          Control<wxTextCtrl>(result, CMatchNew::kIdSide1Set + row)->ChangeValue(points[row][0]);
          Control<wxTextCtrl>(result, CMatchNew::kIdSide2Set + row)->ChangeValue(points[row][1]);
        }
      };
      // A score no game ends with is refused here as in any result dialog.
      const char* impossible[3][2] = {{"811", "9"}, {"11", "9"}, {"13", "11"}};
      typeSets(impossible);
      prompter_.ExpectMessage("Il set #1 ha un punteggio non valido", MessageKind::Plain,
                              MessageButtons::Ok, Answer::Ok);
      test::PressEnabledButton(result, wxID_OK);
      // An accepted result would have ended the modal loop. Stopping here keeps the lambda from
      // typing into a dialog that has already closed.
      ASSERT_TRUE(result->IsModal()) << "811-9 accepted";
      const char* points[3][2] = {{"11", "7"}, {"11", "9"}, {"13", "11"}};
      typeSets(points);
      test::PressEnabledButton(result, wxID_OK);
    });
    test::PressEnabledButton(d, CMatchNewSQ::ResultId(0));
    EXPECT_TRUE(typed);
    // From here the script replaces the real result dialog, so rows 1 and 2 are edited without a
    // nested modal loop.
    dlg->SetSubMatchEditor(scriptedResults);
    for (int r = 1; r < 3; ++r) test::PressEnabledButton(d, CMatchNewSQ::ResultId(r));
    // One entry for each of rows 1 and 2; row 0 went through the real dialog and added none.
    EXPECT_EQ(offsets, (std::vector<int>{1, 1}));
    EXPECT_EQ(Text(d, CMatchNewSQ::ScoreId(0)), "3-0");
    EXPECT_EQ(FromWx(Control<wxStaticText>(d, CMatchNewSQ::DetailId(0))->GetLabel()),
              " 11-7, 11-9, 13-11");
    EXPECT_EQ(Text(d, CMatchNewSQ::kIdFinalResult), "3-0");
    EXPECT_TRUE(d->FindWindow(wxID_OK)->IsEnabled());
    EXPECT_FALSE(::test::SaveWindowPicture(d, "team_match_dialog").empty());

    // Team 2 plays A, B, C: the names change places, the line-ups show team 2 first.
    wxCommandEvent logic(wxEVT_RADIOBUTTON, CMatchNewSQ::kIdLogic1);
    logic.SetEventObject(d->FindWindow(CMatchNewSQ::kIdLogic1));
    d->FindWindow(CMatchNewSQ::kIdLogic1)->ProcessWindowEvent(logic);
    EXPECT_EQ(Text(d, CMatchNewSQ::kIdLeftName), team2);
    // The winner has not changed, only the side it is seen from: team 2 now stands on the left, so
    // 3-0 reads 0-3.
    EXPECT_EQ(Text(d, CMatchNewSQ::kIdFinalResult), "0-3");
    EXPECT_EQ(Text(d, CMatchNewSQ::ScoreId(0)), "0-3");
    wxCommandEvent back(wxEVT_RADIOBUTTON, CMatchNewSQ::kIdLogic0);
    back.SetEventObject(d->FindWindow(CMatchNewSQ::kIdLogic0));
    d->FindWindow(CMatchNewSQ::kIdLogic0)->ProcessWindowEvent(back);

    // Team 2 absent: the rows empty and disable; present again before confirming.
    test::SetCheckBox(d, CMatchNewSQ::kIdPresent2, false);
    EXPECT_EQ(Text(d, CMatchNewSQ::LineUpId(0)), "");
    EXPECT_FALSE(d->FindWindow(CMatchNewSQ::SelectId(0))->IsEnabled());
    EXPECT_FALSE(::test::SaveWindowPicture(d, "team_match_walkover").empty());
    test::SetCheckBox(d, CMatchNewSQ::kIdPresent2, true);
    // Absence hides the line-ups but does not erase them from the working copy; they are emptied
    // when a tie is stored with a team absent.
    EXPECT_NE(Text(d, CMatchNewSQ::LineUpId(0)), "");
    test::PressEnabledButton(d, wxID_OK);
  });
  // DoModal returns 1 for "Conferma" and 2 for "Annulla", not the wxWidgets button ids.
  ASSERT_EQ(base->DoModal(), 1);
  // Nothing changed in the competition before the store.
  EXPECT_EQ(tie_->GetStatus(), kMatchPlayable);
  EXPECT_EQ(tie_->GetSubMatch(0)->GetParticipant(0), nullptr);
  ASSERT_EQ(base->StoreToMatch(tie_), 1);
  EXPECT_EQ(tie_->GetStatus(), kMatchFinished);
  EXPECT_EQ(tie_->GetWinnerSide(), 1);
  // For a tie this counts sub-matches won, so it is 3 although team 1 won nine sets. Sides are
  // indexed 0 and 1 here, while GetWinnerSide numbers them 1 and 2.
  EXPECT_EQ(tie_->GetSetsWon(0), 3);
  const CLeader* first = dynamic_cast<const CLeader*>(tie_->GetParticipant(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tie_->GetSubMatch(2)->GetParticipant(0), first->GetComponent(0));
  EXPECT_EQ(tie_->GetSubMatch(2)->GetPartner(0), first->GetComponent(2));
}

TEST_F(TeamMatchDialogTest, AnnullaLeavesTheTieAsItWas) {
  const CTMatch before = *tie_;
  CMatchNewSQ dlg(nullptr);
  ASSERT_EQ(dlg.LoadFromMatch(tie_), 1);
  // Editor and chooser are both scripted, so the two presses below open no nested dialog. The
  // chooser confirms the preset line-up unchanged, which for row 0 is the first player of each
  // team.
  dlg.SetSubMatchEditor([](CTMatch& sub, int, bool) {
    sub.SetSetScores({CSetScore(11, 1), CSetScore(11, 1), CSetScore(11, 1)});
    sub.SetStatus(kMatchInProgress);
    sub.FinishResult();
    return true;
  });
  dlg.SetLineUpChooser([](CPLTeamAssignRules& lineUp) { return lineUp.Confirm(); });
  dlg.CallAfter([&] {
    test::PressEnabledButton(&dlg, CMatchNewSQ::SelectId(0));
    test::PressEnabledButton(&dlg, CMatchNewSQ::ResultId(0));
    EXPECT_EQ(Text(&dlg, CMatchNewSQ::ScoreId(0)), "3-0");
    test::PressEnabledButton(&dlg, wxID_CANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), 2);
  // Compares against the copy taken before loading: the line-up and the 3-0 existed only in the
  // dialog's working copy.
  EXPECT_EQ(MatchesEqual(tie_, &before), 1);
  EXPECT_EQ(tie_->GetSubMatch(0)->GetParticipant(0), nullptr);
}

TEST_F(TeamMatchDialogTest, TheLineUpTellsTwoPlayersOfOneNameApart) {
  // Father and son of one name play for the first team.
  const auto* team = dynamic_cast<const CLeader*>(tie_->GetParticipant(0));
  ASSERT_NE(team, nullptr);
  CMember* father = team->GetComponent(0);
  CMember* son = team->GetComponent(1);
  father->SetName("Amato", "Andrea");
  son->SetName("Amato", "Andrea");
  CMatchNewSQ dlg(nullptr);
  ASSERT_EQ(dlg.LoadFromMatch(tie_), 1);
  std::vector<std::string> listed;
  dlg.CallAfter([&] {
    // Two levels of queued calls: the outer one runs in the tie dialog's loop, and this one waits
    // for the loop of the line-up dialog that the press below opens.
    wxTheApp->CallAfter([&] {
      CPLTeamAssignDlg* lineUp = ShownLineUpDialog();
      ASSERT_NE(lineUp, nullptr);
      auto* choice = Control<wxChoice>(lineUp, CPLTeamAssignDlg::kIdFirstPlayer1);
      for (unsigned i = 0; i < choice->GetCount(); ++i) {
        listed.push_back(FromWx(choice->GetString(i)));
      }
      test::PressEnabledButton(lineUp, wxID_CANCEL);
    });
    test::PressEnabledButton(&dlg, CMatchNewSQ::SelectId(0));
    test::PressEnabledButton(&dlg, wxID_CANCEL);
  });
  dlg.DoModal();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], StringFormat("Amato Andrea (%d)", father->GetCardNumber()));
  EXPECT_EQ(listed[1], StringFormat("Amato Andrea (%d)", son->GetCardNumber()));
  EXPECT_NE(listed[0], listed[1]);
  // The third player shares his name with nobody in the team, so he is listed without a card
  // number.
  EXPECT_EQ(listed[2], team->GetComponent(2)->GetDisplayName(true));
}

TEST_F(TeamMatchDialogTest, TheLineUpShowsATeamNameWithItsAmpersand) {
  // Simulated teams are named after their first player, followed by " & co.".
  auto* team = dynamic_cast<CLeader*>(tie_->GetParticipant(0));
  ASSERT_NE(team, nullptr);
  team->SetName("Ferrari Roberto & co.", "");
  CMatchNewSQ dlg(nullptr);
  ASSERT_EQ(dlg.LoadFromMatch(tie_), 1);
  std::vector<std::string> boxes;
  dlg.CallAfter([&] {
    wxTheApp->CallAfter([&] {
      CPLTeamAssignDlg* lineUp = ShownLineUpDialog();
      ASSERT_NE(lineUp, nullptr);
      // What the frames show: the label without the marks of a keyboard shortcut.
      for (wxWindow* child : lineUp->GetChildren()) {
        if (auto* box = dynamic_cast<wxStaticBox*>(child)) {
          // In a wxWidgets label a single ampersand marks a shortcut and a doubled one stands for
          // the character. GetLabelText resolves both, so a name put in the label without doubling
          // would come back without its ampersand.
          boxes.push_back(FromWx(box->GetLabelText()));
        }
      }
      EXPECT_FALSE(::test::SaveWindowPicture(lineUp, "team_lineup_ampersand").empty());
      test::PressEnabledButton(lineUp, wxID_CANCEL);
    });
    test::PressEnabledButton(&dlg, CMatchNewSQ::SelectId(0));
    // A text control gives ampersands no special meaning, so here the name has to appear exactly
    // as it is, not doubled.
    EXPECT_EQ(Text(&dlg, CMatchNewSQ::kIdLeftName), "Ferrari Roberto & co.");
    test::PressEnabledButton(&dlg, wxID_CANCEL);
  });
  dlg.DoModal();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Squadra #1 (A, B, C): Ferrari Roberto & co.");
  // Checks just the start of the label, since the second team keeps the name it was drawn with.
  EXPECT_EQ(boxes[1].rfind("Squadra #2 (X, Y, Z): ", 0), 0u) << boxes[1];
}

TEST_F(TeamMatchDialogTest, AFourMatchTieLevelOnEverythingAsksForTheWinner) {
  // The two teams of the drawn tie in the four-match variant, 2-2 at 11-5 each way.
  CTMatch tie(tie_->GetNumber(), CGaraSquadraCode(0, 2).Pack());
  CopyParticipants(&tie, tie_);
  const std::array<const CLeader*, 2> teams = {
      dynamic_cast<const CLeader*>(tie_->GetParticipant(0)),
      dynamic_cast<const CLeader*>(tie_->GetParticipant(1))};
  ASSERT_TRUE(teams[0] != nullptr && teams[1] != nullptr);
  for (int r = 0; r < 4; ++r) {
    CTMatch* sub = tie.GetSubMatch(r);
    sub->SetParticipant(0, teams[0]->GetComponent(r % 2));
    // Gives the pairings 0-0, 1-1, 0-1 and 1-0 for rows 0 to 3. No pair meets twice, so confirming
    // does not raise the question about repeated opponents.
    sub->SetParticipant(1, teams[1]->GetComponent((r / 2 + r) % 2));
    const bool first = r % 2 == 0;
    // Team 1 wins the even rows and team 2 the odd ones. Each side gets 2 matches, 6 sets and 2 x
    // 33 + 2 x 15 = 96 points, so no count separates them.
    sub->SetSetScores(std::vector<CSetScore>(3, first ? CSetScore(11, 5) : CSetScore(5, 11)));
    sub->SetStatus(kMatchInProgress);
    sub->FinishResult();
    tie.UpdateTeamTie(nullptr);
  }
  // The lock marks a tie that the results cannot decide, the state in which the dialog offers the
  // two winner buttons.
  ASSERT_TRUE(tie.GetTossLock());
  CMatchNewSQ dlg(nullptr);
  ASSERT_EQ(dlg.LoadFromMatch(&tie), 1);
  dlg.CallAfter([&] {
    auto* left = Control<wxRadioButton>(&dlg, CMatchNewSQ::kIdWinnerLeft);
    auto* right = Control<wxRadioButton>(&dlg, CMatchNewSQ::kIdWinnerRight);
    EXPECT_TRUE(left->IsShown() && right->IsShown());
    // SetValue checks the button but raises no event, so the choice reaches the dialog through the
    // event processed below.
    right->SetValue(true);
    wxCommandEvent pick(wxEVT_RADIOBUTTON, CMatchNewSQ::kIdWinnerRight);
    pick.SetEventObject(right);
    right->ProcessWindowEvent(pick);
    // The asterisk stands beside the score of the chosen winner, here the team on the right.
    EXPECT_EQ(Text(&dlg, CMatchNewSQ::kIdFinalResult), "2-2*");
    EXPECT_TRUE(right->GetValue());
    EXPECT_FALSE(::test::SaveWindowPicture(&dlg, "team_match_four_match").empty());
    test::PressEnabledButton(&dlg, wxID_OK);
  });
  ASSERT_EQ(dlg.DoModal(), 1);
  // Stores into a copy, which starts with the same teams and sub-matches as the tie the dialog was
  // loaded from.
  CTMatch stored = tie;
  ASSERT_EQ(dlg.StoreToMatch(&stored), 1);
  EXPECT_EQ(stored.GetWinnerSide(), 2);
  EXPECT_EQ(stored.GetStatus(), kMatchFinished);
}

TEST_F(TeamMatchDialogTest, FactoryGivesATeamTieTheTeamDialog) {
  std::unique_ptr<CMatchBase> dialog = CMatchBase::CreateResultDialog(tie_, gara_->GetTournament());
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dynamic_cast<CMatchNewSQ*>(dialog.get()), nullptr);
  // The factory supplies the caption itself, with the same beginning as the "GIR1" that the first
  // test sets by hand.
  EXPECT_EQ(dialog->GetCaption().rfind("GIR", 0), 0u) << dialog->GetCaption();
}

}  // namespace
}  // namespace qorn
