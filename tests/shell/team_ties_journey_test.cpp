// Journeys of team competitions: made every way the program makes one, drawn from the menu, and
// each tie played as a person plays it, in the team dialog that a double click or "Imposta
// risultato" opens: the line-up of each row chosen in the line-up dialog, each row's result typed
// in the single-match dialog, "Conferma". Then saved, the program closed and started again with
// the file, and what the views list compared; the meeting's PDF shows the ties with their rows.
//  - "Nuova gara" with the quick selection ("^", "Squadre"), confirmed without "Avanzate", four
//    teams entered by hand ("Nuova squadra" and the database pane's "Iscrivi").
//  - "Nuova gara" without "Avanzate", filled with "Crea iscrizioni fittizzie" (teams of four),
//    a tie typed and the others simulated.
//  - "Nuova gara" with "Avanzate > Squadre" set to another format; "Crea gare fittizie"; the
//    entries import that creates its competition; the merge of a file that holds the competition.
// Pictures (team_journey_*.png under <build tree>/artifacts) at the key steps.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/dialog_test_util.h"
#include "database/ui/team_dialogs.h"
#include "engines/tree_table.h"
#include "exchange/exchange_commands.h"
#include "foundation/text_helpers.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "results/ui/match_new.h"
#include "results/ui/team_match.h"
#include "setup/ui/competition_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "setup/ui/option_pages.h"
#include "setup/ui/quick_select_dlg.h"
#include "setup_test_util.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/selective_merge_dlg.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/ui/window_picture.h"
#include "ui/property_sheet.h"
#include "views/bracket_commands.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::ModalOf;
using test::RunPending;

int Occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string Text(wxWindow* dialog, int id) {
  return FromWx(test::Control<wxTextCtrl>(dialog, id)->GetValue());
}

// A row of the team dialog: its line-up chosen in the line-up dialog (the first team's players
// a, a2 against the second team's b, b2; a2 and b2 below 0 for a singles row).
void ChooseLineUp(CMatchNewSQ* tie, int row, int a, int b, int a2, int b2) {
  bool seen = false;
  wxTheApp->CallAfter([&seen, a, b, a2, b2] {
    CPLTeamAssignDlg* lineUp = ModalOf<CPLTeamAssignDlg>();
    ASSERT_NE(lineUp, nullptr) << "the line-up dialog did not open";
    seen = true;
    test::Control<wxChoice>(lineUp, CPLTeamAssignDlg::kIdFirstPlayer1)->SetSelection(a);
    test::Control<wxChoice>(lineUp, CPLTeamAssignDlg::kIdSecondPlayer1)->SetSelection(b);
    if (a2 >= 0) {
      test::Control<wxChoice>(lineUp, CPLTeamAssignDlg::kIdFirstPlayer2)->SetSelection(a2);
      test::Control<wxChoice>(lineUp, CPLTeamAssignDlg::kIdSecondPlayer2)->SetSelection(b2);
    }
    test::PressEnabledButton(lineUp, wxID_OK);
  });
  test::PressEnabledButton(tie, CMatchNewSQ::SelectId(row));
  EXPECT_TRUE(seen) << "row " << row;
}

// A row's result typed in the single-match dialog that its button opens: won 3-0 by the left team.
void TypeRowResult(CMatchNewSQ* tie, int row) {
  bool seen = false;
  wxTheApp->CallAfter([&seen, row] {
    CMatchNew* result = ModalOf<CMatchNew>();
    ASSERT_NE(result, nullptr) << "the result dialog of row " << row << " did not open";
    seen = true;
    EXPECT_EQ(FromWx(result->GetTitle()).rfind("Dettagli partita #", 0), 0u);
    test::TypeSets(*result, {{11, 7}, {11, 9}, {13, 11}});
    test::PressEnabledButton(result, wxID_OK);
    EXPECT_FALSE(result->IsModal());
  });
  test::PressEnabledButton(tie, CMatchNewSQ::ResultId(row));
  EXPECT_TRUE(seen) << "row " << row;
}

class TeamTiesJourneyTest : public test::JourneyFixture {
 protected:
  void SetUp() override {
    JourneyFixture::SetUp();
    // The type's name is not copied over the name the test gives.
    WriteProfileInt("Settings", "GaraCopyName", 0);
    // The default match length of a team competition is kept when the competition dialog asks
    // whether to change it.
    person_->Reply("E' stata impostata una gara a squadre", Answer::No);
  }
  void TearDown() override {
    QuitIfRunning();
    // The journey fails on any message it did not expect.
    for (const std::string& text : person_->messages) {
      bool expected = false;
      for (const std::string& start : expected_) expected = expected || text.rfind(start, 0) == 0;
      EXPECT_TRUE(expected) << "unexpected message: " << text;
    }
    JourneyFixture::TearDown();
  }

  // The competition dialog's fields a person types: name, sigla, formula; a team competition
  // gives no points to the clubs.
  static void Describe(CDettagliGara* dialog, const std::string& sigla, int formula) {
    dialog->NameEdit()->ChangeValue(ToWx("Gara " + sigla));
    dialog->SiglaEdit()->ChangeValue(ToWx(sigla));
    test::Choose(dialog->FormulaCombo(), formula);
    dialog->ClubPointsCheck()->SetValue(false);
  }

  // The tie that `open` opens, played in the team dialog: its title names the format; the first
  // three rows' line-ups chosen and won by the left team; "Conferma". The tie then holds the
  // result with its line-ups.
  void PlayTie(CTMatch* tie, const std::string& format, const std::function<void()>& open,
               const std::string& picture = {}) {
    ASSERT_NE(tie, nullptr);
    ASSERT_TRUE(tie->IsTeamTie()) << "the tie is a single match";
    bool seen = false;
    bool single = false;
    int firstPlayer[3] = {-1, -1, -1};
    std::function<void(int)> when = [&](int tries) {
      wxTheApp->CallAfter([&, tries] {
        if (ModalOf<CMatchNew>() != nullptr && ModalOf<CMatchNewSQ>() == nullptr) {
          single = true;
          ModalOf<CMatchNew>()->EndModal(wxID_CANCEL);
          return;
        }
        CMatchNewSQ* dialog = ModalOf<CMatchNewSQ>();
        if (dialog == nullptr) {
          if (tries > 0) when(tries - 1);
          return;
        }
        seen = true;
        const std::string title = FromWx(dialog->GetTitle());
        EXPECT_EQ(title.rfind("Incontro a squadre #" + std::to_string(tie->GetNumber()) + ": " +
                                  format + " (",
                              0),
                  0u)
            << title;
        // Singles rows take the teams' players in turn; a doubles row their first two.
        int single = 0;
        for (int row = 0; row < 3; ++row) {
          if (dialog->Rules().Row(row).label.find('/') != std::string::npos) {
            ChooseLineUp(dialog, row, 0, 0, 1, 1);
            firstPlayer[row] = 0;
          } else {
            ChooseLineUp(dialog, row, single, single, -1, -1);
            firstPlayer[row] = single++;
          }
          TypeRowResult(dialog, row);
        }
        EXPECT_EQ(Text(dialog, CMatchNewSQ::kIdFinalResult), "3-0");
        if (!picture.empty()) {
          EXPECT_FALSE(::test::SaveWindowPicture(dialog, picture).empty());
        }
        test::PressEnabledButton(dialog, wxID_OK);
        EXPECT_FALSE(dialog->IsModal()) << person_->Last();
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      });
    };
    when(40);
    open();
    for (int i = 0; i < 50 && !seen && !single; ++i) RunPending();
    RunPending();
    EXPECT_FALSE(single) << "the single-match dialog opened on a tie";
    ASSERT_TRUE(seen) << "the team dialog did not open";
    EXPECT_GE(tie->GetStatus(), kMatchFinished);
    EXPECT_EQ(tie->GetWinnerSide(), 1);
    const auto* left = dynamic_cast<const CLeader*>(tie->GetParticipant(0));
    ASSERT_NE(left, nullptr);
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(tie->GetSubMatch(row)->GetParticipant(0), left->GetComponent(firstPlayer[row]))
          << "row " << row;
    }
  }

  // The group's tie in the "Gironi" tab, opened by a double click on its row.
  CTMatch* PlayGroupTie(int group, int row, const std::string& format,
                        const std::string& picture = {}) {
    EXPECT_TRUE(test::ClickTab(frame_, kViewGroups));
    CGironeView* view = frame_->GetGroupView();
    test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), group);
    wxListCtrl* matches = view->GetList(CGroupViewRules::kMatchesList);
    test::ClickRow(matches, row);
    CTMatch* tie = view->Rules().GetSelectedMatch();
    PlayTie(
        tie, format,
        [matches, row] {
          wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, matches->GetId());
          activate.SetEventObject(matches);
          activate.m_itemIndex = row;
          matches->ProcessWindowEvent(activate);
        },
        picture);
    return tie;
  }

  // The first open tie of the deepest round in the "Eliminatoria" tab, opened by "Imposta
  // risultato".
  CTMatch* PlayTreeTie(const std::string& format) {
    EXPECT_TRUE(test::ClickTab(frame_, kViewKnockout));
    CBracketViewRules& rules = frame_->GetBracketView()->Rules();
    const auto& rounds = rules.Render().Rounds();
    EXPECT_FALSE(rounds.empty());
    if (rounds.empty()) return nullptr;
    CTournament* t = TheDoc().Meeting().Gare().GetCurrent()->GetTournament();
    const CTreeNodeCaption* box = test::FirstOpenBox(rounds.back(), t);
    if (box == nullptr) {
      ADD_FAILURE() << "no open tie";
      return nullptr;
    }
    rules.SelectRecord(box);
    RunPending();
    CTMatch* match = box->node->GetMatch();
    PlayTie(match, format, [this] {
      EXPECT_TRUE(MenuEnabled(kCmdBracketSetResult));
      EXPECT_TRUE(frame_->RunCommand(kCmdBracketSetResult));
    });
    return match;
  }

  // The meeting's PDF written through "Esporta PDF"; its text.
  std::string MeetingPdf(const std::string& name) {
    person_->files.push_back(Path(name));
    test::ExportPdfThroughDialog(frame_);
    const std::string text = test::PdfText(Path(name));
    WriteFileAtomic(::test::ArtifactsFolder() + "/" + name + ".txt", text);
    return text;
  }

  // Every tie of the competition a tie of the format, with its sub-matches.
  void ExpectOnlyTies(CGara* gara, int32_t code) {
    CTournament* t = gara->GetTournament();
    ASSERT_NE(t, nullptr);
    int seen = 0;
    for (int g = 0; g < t->GetGroupCount(); ++g) {
      std::vector<CTMatch>* matches = t->GetGroupMatches(g);
      if (matches == nullptr) continue;
      for (const CTMatch& m : *matches) {
        EXPECT_EQ(m.GetTeamFormatCode(), code) << gara->GetSigla() << " #" << m.GetNumber();
        EXPECT_GT(m.GetSubMatchCount(), 2);
        ++seen;
      }
    }
    EXPECT_EQ(seen > 0, t->GetGroupCount() > 0);
  }

  // The starts of the messages the journey expects.
  std::vector<std::string> expected_ = {"E' stata impostata una gara a squadre",
                                        "La creazione del tabellone comporter",
                                        "La creazione del secondo tabellone comporter",
                                        "Si desiedra mantenere i risultait",
                                        "Dati esportati con successo",
                                        "File salvato correttamente. Caricarlo ora?"};
};

// "^", "Squadre", the men's team type open to every age, "Girone unico", confirmed without
// "Avanzate"; four teams entered by hand; drawn; each tie played by a double click in the team
// dialog; saved, the program started again on the file; the ties are there with their line-ups.
TEST_F(TeamTiesJourneyTest, QuickSelectionTeamsEnteredByHandPlayEveryTieThroughTheTeamDialog) {
  Start();
  NewCompetition([&](CDettagliGara* dialog) {
    bool quick = false;
    test::WhenModalOf<CGaraSelRapidaDlg>(
        [](CGaraSelRapidaDlg* selection) {
          test::Choose(selection->KindCombo(), 3);  // "Squadre"
          wxListCtrl* list = selection->List();
          const int id = OpenTypeId(3, 1);
          long row = -1;
          for (long r = 0; r < list->GetItemCount(); ++r)
            if (static_cast<int>(list->GetItemData(r)) == id) row = r;
          ASSERT_GE(row, 0) << "no row of " << FindGaraType(id)->name;
          test::ClickRow(list, row);
          EXPECT_FALSE(::test::SaveWindowPicture(selection, "team_journey_quick").empty());
          EXPECT_TRUE(selection->PressOk());
        },
        &quick);
    dialog->PressQuickSelect();
    EXPECT_TRUE(quick);
    EXPECT_EQ(FromWx(dialog->TypeCombo()->GetValue()), FindGaraType(OpenTypeId(3, 1))->name);
    Describe(dialog, "SQU", kFormulaSingleGroup);
  });
  CGara* gara = Gara("SQU");
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(gara->IsTeamEvent());

  // Four teams by hand: "Nuova squadra", then two men of the database added with "Iscrivi".
  ASSERT_TRUE(test::ChooseCompetition(frame_, "SQU"));
  CPlayersDlg* pane = frame_->GetEntriesPane();
  for (int t = 0; t < 4; ++t) {
    bool shown = false;
    test::WhenModalOf<CSquadraDlg>(
        [t](CSquadraDlg* dialog) {
          test::Control<wxTextCtrl>(dialog, CSquadraDlg::kIdName)
              ->ChangeValue(ToWx(StringFormat("Squadra %c", 'A' + t)));
          test::PressEnabledButton(dialog, wxID_OK);
        },
        &shown);
    test::PressEnabledButton(pane, CPlayersDlg::kIdNewOrCheck);
    RunPending();
    ASSERT_TRUE(shown);
  }
  ASSERT_EQ(gara->CountEntries(), 4);
  CDataBase& db = *TheDoc().GetDatabase();
  int next = 0;
  for (int t = 0; t < 4; ++t) {
    ASSERT_TRUE(test::ChooseCompetition(frame_, "SQU"));
    test::ClickRow(pane->GetList(), t);
    auto* team = dynamic_cast<CLeader*>(TheDoc().Meeting().Gare().GetSelectedEntry());
    ASSERT_NE(team, nullptr);
    ASSERT_TRUE(test::ClickTab(frame_, kViewDatabase));
    auto* dbPane = dynamic_cast<CDataBasePlayersDlg*>(
        frame_->GetTabPage(kViewDatabase)->GetChildren().front());
    ASSERT_NE(dbPane, nullptr);
    wxListCtrl* list = dbPane->GetPlayersList();
    for (long item = -1;
         (item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;) {
      list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
    }
    int chosen = 0;
    for (; next < db.MemberCount() && chosen < 2; ++next) {
      CMember* m = db.MemberAt(next);
      CEntryWarningList warnings;
      if (m->GetSexCode() != 1 || gara->CheckEntry(m, warnings) != 0 ||
          gara->CheckAddToTeam(team, m, warnings) != 0)
        continue;
      const int row = dbPane->FindMemberRow(m);
      ASSERT_GE(row, 0);
      list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      ++chosen;
    }
    ASSERT_EQ(chosen, 2);
    ASSERT_TRUE(dbPane->RunCommand(CDatabaseCommands::kCmdEnter));
    RunPending();
    EXPECT_EQ(team->GetComponentCount(), 2) << person_->Last();
  }
  Draw("SQU");
  ASSERT_FALSE(HasFatalFailure());
  const int32_t courbillon = CGaraSquadraCode(0, 0).Pack();
  EXPECT_EQ(gara->GetTeamFormat(), courbillon);
  ExpectOnlyTies(gara, courbillon);

  // Every tie of the group played in the team dialog.
  const int ties = static_cast<int>(gara->GetTournament()->GetGroupMatches(0)->size());
  ASSERT_EQ(ties, 6);
  for (int row = 0; row < ties; ++row) {
    SCOPED_TRACE("tie " + std::to_string(row));
    PlayGroupTie(0, row, "Courbillon", row == 0 ? "team_journey_tie" : "");
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_TRUE(gara->IsConcluded());
  // The meeting's PDF names the format and gives each tie with its rows' results.
  const std::string pdf = MeetingPdf("squadre.pdf");
  EXPECT_NE(pdf.find("Courbillon"), std::string::npos);
  EXPECT_EQ(Occurrences(pdf, "{ 3-0, 3-0, 3-0 }"), ties) << pdf;

  // Who played each tie's first three rows for the left team.
  std::vector<std::vector<std::string>> lineUps;
  for (const CTMatch& tie : *gara->GetTournament()->GetGroupMatches(0)) {
    std::vector<std::string> players;
    for (int s = 0; s < 3; ++s) {
      const CMember* player = tie.GetSubMatch(s)->GetParticipant(0);
      players.push_back(player != nullptr ? player->GetDisplayName(true) : "(none)");
    }
    lineUps.push_back(players);
  }
  SaveQuitAndReopen(Path("squadre.man"));
  ASSERT_FALSE(HasFatalFailure());
  CGara* reopened = Gara("SQU");
  ASSERT_NE(reopened, nullptr);
  ExpectOnlyTies(reopened, courbillon);
  const std::vector<CTMatch>& after = *reopened->GetTournament()->GetGroupMatches(0);
  ASSERT_EQ(after.size(), lineUps.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_GE(after[i].GetStatus(), kMatchFinished);
    for (int s = 0; s < 3; ++s) {
      const CMember* player = after[i].GetSubMatch(s)->GetParticipant(0);
      ASSERT_NE(player, nullptr) << "tie " << i << " row " << s;
      EXPECT_EQ(player->GetDisplayName(true), lineUps[i][static_cast<size_t>(s)]);
    }
  }
}

// The full dialog without "Avanzate", teams of four from "Crea iscrizioni fittizzie", groups and
// a knock-out: a tie typed in each phase, the others simulated as ties; saved, reopened.
TEST_F(TeamTiesJourneyTest, FakeTeamsOfFourPlayTiesInTheGroupsAndTheKnockOut) {
  Start();
  NewCompetition([](CDettagliGara* dialog) {
    ChooseType(dialog, "TMU21");
    Describe(dialog, "SQF", kFormulaCombined);
    test::Choose(dialog->GroupSizeCombo(), 1);  // groups of four
  });
  FakeEntries("SQF", 8);
  Draw("SQF");
  ASSERT_FALSE(HasFatalFailure());
  CGara* gara = Gara("SQF");
  const int32_t courbillon = CGaraSquadraCode(0, 0).Pack();
  ExpectOnlyTies(gara, courbillon);
  PlayGroupTie(0, 0, "Courbillon", "team_journey_fake_tie");
  ASSERT_FALSE(HasFatalFailure());

  // The rest simulated: every tie decided by its rows.
  Command(kCmdGroupSimulateAll);
  for (int g = 0; g < gara->GetTournament()->GetGroupCount(); ++g) {
    for (const CTMatch& tie : *gara->GetTournament()->GetGroupMatches(g)) {
      EXPECT_EQ(tie.GetStatus(), kMatchFinished);
      int decided = 0;
      for (int i = 0; i < tie.GetSubMatchCount(); ++i)
        if (tie.GetSubMatch(i)->GetStatus() >= kMatchFinished) ++decided;
      EXPECT_GE(decided, 3);
      EXPECT_LE(tie.GetSetsWon(0) + tie.GetSetsWon(1), 5);
    }
  }
  Command(kCmdGroupNextPhase);
  ASSERT_TRUE(gara->GetTournament()->HasKnockoutPhase()) << person_->Last();
  CTMatch* treeTie = PlayTreeTie("Courbillon");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(treeTie, nullptr);

  // Every tie of the groups in the meeting's PDF with its rows' results, none as a single match.
  const std::string pdf = MeetingPdf("finte.pdf");
  EXPECT_GE(Occurrences(pdf, " { "), 12);
  EXPECT_EQ(Occurrences(pdf, "11-7, 11-9"), 0);
  SaveQuitAndReopen(Path("finte.man"));
  ASSERT_FALSE(HasFatalFailure());
  ExpectOnlyTies(Gara("SQF"), courbillon);
}

// "Avanzate > Squadre" set to "New Swaythling": the ties are of that format.
TEST_F(TeamTiesJourneyTest, TheFormatChosenInAvanzateIsTheOneTheTiesPlay) {
  Start();
  NewCompetition([](CDettagliGara* dialog) {
    ChooseType(dialog, "TMU21");
    Describe(dialog, "SNS", kFormulaSingleGroup);
    bool sheetShown = false;
    test::WhenModalOf<CPropertySheet>(
        [&sheetShown](CPropertySheet* sheet) {
          sheetShown = true;
          CGaraSquadraSubTypeDlg* teams = nullptr;
          for (int i = 0; i < sheet->PageCount() && teams == nullptr; ++i) {
            teams = dynamic_cast<CGaraSquadraSubTypeDlg*>(sheet->Page(i));
            if (teams != nullptr) {
              ASSERT_TRUE(sheet->SetCurrentPage(i));
            }
          }
          ASSERT_NE(teams, nullptr);
          test::Choose(teams->FormatCombo(), 1);
          EXPECT_TRUE(sheet->PressOk());
        },
        &sheetShown);
    dialog->PressAdvanced();
    EXPECT_TRUE(sheetShown);
  });
  FakeEntries("SNS", 4);
  Draw("SNS");
  ASSERT_FALSE(HasFatalFailure());
  const int32_t swaythling = CGaraSquadraCode(1, 0).Pack();
  EXPECT_EQ(Gara("SNS")->GetTeamFormat(), swaythling);
  ExpectOnlyTies(Gara("SNS"), swaythling);
  PlayGroupTie(0, 0, "New Swaythling");
}

// "Crea gare fittizie": its team competitions (drawn as knock-outs) play ties.
TEST_F(TeamTiesJourneyTest, FakeCompetitionsPlayTies) {
  Start();
  person_->texts.push_back("120");
  EXPECT_TRUE(frame_->RunCommand(kCmdFakeCompetitions));
  RunPending();
  std::string sigla;
  for (CGara* g : TheDoc().Meeting().Gare().GetAll()) {
    if (g->IsTeamEvent() && !IsDeprecatedGaraType(g->GetTypeId())) {
      sigla = g->GetSigla();
      break;
    }
  }
  ASSERT_FALSE(sigla.empty()) << "no team competition among the fake ones";
  FakeEntries(sigla, 4);
  Draw(sigla);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(test::ChooseCompetition(frame_, sigla));
  PlayTreeTie("Courbillon");
}

// The entries import that creates the team competition it names: the dialog it opens confirmed
// as it comes (no "Avanzate"), the formula "Girone unico".
TEST_F(TeamTiesJourneyTest, TheEntriesImportCreatesATeamCompetitionThatPlaysTies) {
  Start();
  CDataBase& db = *TheDoc().GetDatabase();
  std::string csv;
  int taken = 0;
  for (int i = 0; i < db.MemberCount() && taken < 8; ++i) {
    if (db.MemberAt(i)->GetSexCode() != 1) continue;
    csv += StringFormat("TMU21, Squadre importate, %d, 2, Squadra %c, %d\n", taken % 2 + 1,
                        'A' + taken / 2, static_cast<int>(db.MemberAt(i)->GetUniqueId()));
    ++taken;
  }
  ASSERT_TRUE(WriteFileAtomic(Path("squadre.csv"), csv));
  expected_.push_back("Si desidera che il programma");
  expected_.push_back("Durante il processo di import");
  expected_.push_back("Iscrizioni importate");
  person_->files.push_back(Path("squadre.csv"));
  bool created = false;
  test::WhenModalOf<CDettagliGara>(
      [](CDettagliGara* dialog) {
        test::Choose(dialog->FormulaCombo(), kFormulaSingleGroup);
        dialog->ClubPointsCheck()->SetValue(false);
        EXPECT_TRUE(dialog->PressOk());
      },
      &created);
  EXPECT_TRUE(frame_->RunCommand(kCmdImportEntries));
  RunPending();
  EXPECT_TRUE(created) << person_->Last();
  ASSERT_EQ(TheDoc().Meeting().Gare().Count(), 1);
  EXPECT_EQ(Gara("TMU21")->CountEntries(), 4) << person_->Last();
  Draw("TMU21");
  ASSERT_FALSE(HasFatalFailure());
  ExpectOnlyTies(Gara("TMU21"), CGaraSquadraCode(0, 0).Pack());
  PlayGroupTie(0, 0, "Courbillon");
}

// The merge of a file that holds a team competition the current one does not: the competition
// comes over with its format and its draw, and its ties play in the team dialog.
TEST_F(TeamTiesJourneyTest, AMergedTeamCompetitionKeepsItsFormat) {
  Start();
  NewCompetition([](CDettagliGara* dialog) {
    ChooseType(dialog, "TMU21");
    Describe(dialog, "SQA", kFormulaSingleGroup);
  });
  const std::string first = Path("prima.man");
  Save(first);
  NewCompetition([](CDettagliGara* dialog) {
    ChooseType(dialog, "TFU21");
    Describe(dialog, "SQB", kFormulaSingleGroup);
    bool sheetShown = false;
    test::WhenModalOf<CPropertySheet>(
        [&sheetShown](CPropertySheet* sheet) {
          sheetShown = true;
          for (int i = 0; i < sheet->PageCount(); ++i) {
            if (auto* teams = dynamic_cast<CGaraSquadraSubTypeDlg*>(sheet->Page(i))) {
              ASSERT_TRUE(sheet->SetCurrentPage(i));
              test::Choose(teams->FormatCombo(), 2);  // "Olimpica"
            }
          }
          EXPECT_TRUE(sheet->PressOk());
        },
        &sheetShown);
    dialog->PressAdvanced();
    EXPECT_TRUE(sheetShown);
  });
  FakeEntries("SQB", 4);
  Draw("SQB");
  ASSERT_FALSE(HasFatalFailure());
  const std::string second = Path("seconda.man");
  Save(second, kCmdFileSaveAs);
  ASSERT_EQ(TheDoc().GetPathName(), second);
  Quit();

  StartWith(first);
  ASSERT_FALSE(HasFatalFailure());
  const std::string merged = Path("unita.man");
  test::MergeThroughDialog(frame_, *controller_, *person_, second, merged);
  ASSERT_EQ(TheDoc().GetPathName(), merged) << person_->Last();
  CGara* gara = Gara("SQB");
  ASSERT_NE(gara, nullptr);
  const int32_t olympic = CGaraSquadraCode(2, 0).Pack();
  EXPECT_EQ(gara->GetTeamFormat(), olympic);
  ExpectOnlyTies(gara, olympic);
  ASSERT_TRUE(test::ChooseCompetition(frame_, "SQB"));
  PlayGroupTie(0, 0, "Olimpica");
}

}  // namespace
}  // namespace qorn
