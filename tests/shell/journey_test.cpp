// Journeys: a meeting as a person runs it through the main window, across a restart of the
// program. The windows are worked through their own events (the competition selector, tab clicks,
// list selections, the menu commands through the main frame, the result dialog's fields and
// buttons); the model is read only to compare.
//  - Set up and play, then restart and go on: the meeting's data and five competitions (groups
//    then knock-out, a straight knock-out with seeds, groups then Top 8, a doubles and a team
//    knock-out), singles entered from the database pane, the draws, typed results (one point by
//    point) and simulated ones, the next phases; saved; the program closed and started again with
//    the file (as from the command line), from the recent-files menu and by a second launch's
//    hand-over: each time the views list what they listed before; played to the end, the
//    meeting's PDF, the club ranking and the static site written, saved, opened again and
//    compared; "Nuovo" and back.
//  - Reopened mid-way: a knock-out half played, a Top AB between its steps, a groups phase with a
//    result cleared after it was decided; saved, the real program started on the file (its test
//    report and picture), the program started again here, compared and each continued to its end.
//  - A new meeting filled by the entries import, and a meeting replaced by the merge of another
//    file of it ("Import gare/risultati"): a competition shown at once.
// Pictures (journey_*.png under <build tree>/artifacts) at the key steps.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/dialog_test_util.h"
#include "document/meeting.h"
#include "engines/tree_table.h"
#include "foundation/text_helpers.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "main_window_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "platform/atomic_file.h"
#include "platform/instance_channel.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "program_run_util.h"
#include "rankings/ui/class_societa_dlg.h"
#include "setup/ui/competition_dlg.h"
#include "setup/ui/competition_rules.h"
#include "setup/ui/meeting_rules.h"
#include "setup_test_util.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/hand_over.h"
#include "shell/main_frame.h"
#include "shell/selective_merge_dlg.h"
#include "support/hand_over.h"
#include "support/pdf_reader.h"
#include "support/ui/window_picture.h"
#include "support/wait.h"
#include "ui/command_ids.h"
#include "views/bracket_commands.h"
#include "views/topx_commands.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::JourneyPerson;
using test::RunPending;

// How the program is started again with the saved meeting.
enum class JourneyReopen { CommandLine, RecentFiles, HandOver };

const char* ReopenName(JourneyReopen how) {
  switch (how) {
    case JourneyReopen::CommandLine:
      return "command line";
    case JourneyReopen::RecentFiles:
      return "recent files";
    default:
      return "hand-over";
  }
}

// One competition made with the competition dialog's rules.
struct JourneyPlanned {
  const char* sigla;
  int kind;  // 1 singles, 2 doubles
  int formula;
  int topKind;
  const char* seeds;
};

class JourneyTest : public test::JourneyFixture {
 protected:
  void Quit() override {
    receiver_.reset();
    JourneyFixture::Quit();
  }

  // The program started again and the meeting opened the given way; then it must show the first
  // competition at once, with its entries and its phase tabs.
  void StartWith(const std::string& path, JourneyReopen how) {
    SCOPED_TRACE(ReopenName(how));
    Start();
    switch (how) {
      case JourneyReopen::CommandLine:
        // What the program does once it has started with a document named.
        ASSERT_TRUE(controller_->OpenPath(path));
        break;
      case JourneyReopen::RecentFiles: {
        wxMenuItem* item = frame_->GetMenuBar()->FindItem(ToWindowId(kCmdFileRecent1));
        ASSERT_NE(item, nullptr) << "no recent file in the menu";
        EXPECT_NE(FromWx(item->GetItemLabelText()).find(fs::path(path).filename().string()),
                  std::string::npos)
            << FromWx(item->GetItemLabelText());
        wxCommandEvent menu(wxEVT_MENU, ToWindowId(kCmdFileRecent1));
        menu.SetEventObject(frame_);
        frame_->ProcessWindowEvent(menu);
        break;
      }
      case JourneyReopen::HandOver: {
        receiver_ = std::make_unique<CHandOverReceiver>([this]() -> wxFrame* { return frame_; },
                                                        [this] { return controller_.get(); });
        ASSERT_TRUE(receiver_->Listen(Path("run")));
        std::string error;
        // What a second launch of the program does with the file named on its command line.
        ASSERT_TRUE(::test::HandOverToRunningInstance(path, Path("run"), &error)) << error;
        test::WaitUntil([&] { return controller_->Doc().GetPathName() == path; },
                        test::kHungTestDeadline,
                        [] {
                          RunPending();
                          wxTheApp->Yield(true);
                        });
        break;
      }
    }
    RunPending();
    ASSERT_EQ(controller_->Doc().GetPathName(), path);
    EXPECT_FALSE(controller_->Doc().IsModified());
    EXPECT_EQ(FromWx(frame_->GetTitle()), fs::path(path).filename().string() + " - Quorvane");
    ExpectFirstCompetitionShown();
  }

  // The first competition, chosen at once: the selector, its entries, its phase tabs.
  void ExpectFirstCompetitionShown() {
    const CGare& gare = controller_->Doc().Meeting().Gare();
    ASSERT_GT(gare.Count(), 0);
    CGara* first = gare.GetAt(0);
    CPlayersDlg* pane = frame_->GetEntriesPane();
    EXPECT_EQ(gare.GetCurrent(), first);
    EXPECT_TRUE(pane->GetCombo()->IsEnabled());
    EXPECT_EQ(pane->GetCombo()->GetSelection(), 0);
    EXPECT_EQ(pane->GetRowCount(), first->CountEntries());
    EXPECT_TRUE(pane->GetButton(CPlayersDlg::kIdNewOrCheck)->IsEnabled());
    CTournament* t = first->GetTournament();
    if (t != nullptr) {
      EXPECT_EQ(frame_->GetTabStrip()->IsTabEnabled(kViewKnockout),
                t->HasKnockoutPhase() || first->GetFormulaCode() == 2)
          << "the knock-out tab";
    }
  }

  // The meeting sheet: the general data and the planned competitions, each made with "Nuova
  // gara" through the competition dialog's rules, confirmed with the sheet's OK.
  void SetUpMeeting(const std::vector<JourneyPlanned>& planned) {
    CManGeneralValues general;
    general.LoadFrom(TheDoc().Meeting());
    general.name = "Torneo di Natale";
    general.place = "Parma";
    general.organiser = "Societa' Sportiva Parma";
    general.date = "20/12/2026";
    const int before = TheDoc().Meeting().Gare().Count();
    CGaraDefRules list(&TheDoc().Meeting().Gare());
    for (const JourneyPlanned& p : planned) {
      SCOPED_TRACE(p.sigla);
      ASSERT_TRUE(list.NewGara([&](CDettagliGaraRules& r) {
        r.Open();
        r.SetCopyName(false);
        r.SetTypeIndex(r.FindTypeIndex(OpenTypeId(p.kind, 1)));
        r.SelectFormula(p.formula);
        if (p.topKind != 0) {
          EXPECT_TRUE(r.SelectTopKind(p.topKind));
        }
        if (p.formula == kFormulaCombined || p.formula == kFormulaTopX)
          r.SetGroupSizeIndex(1);  // groups of four
        if (p.seeds != nullptr) r.SetSeedsText(p.seeds);
        // Team competitions give no points to the clubs' ranking, and a tie takes the table
        // longer ("Avanzate").
        if (p.kind == 3) {
          r.SetClubPoints(false);
          CGaraLocalOptions options = r.LocalOptions();
          options.matchMinutes = 90;
          r.SetLocalOptions(options);
        }
        r.SetSigla(p.sigla);
        r.SetName(std::string("Gara ") + p.sigla);
        return r.Confirm();
      })) << person_->Last();
    }
    ApplyMeetingSheet(TheDoc(), general, false, list);
    RunPending();
    const int after = before + static_cast<int>(planned.size());
    EXPECT_EQ(TheDoc().Meeting().Gare().Count(), after);
    EXPECT_EQ(static_cast<int>(frame_->GetEntriesPane()->GetCombo()->GetCount()), after);
  }

  // n men of the database that the competition takes without a warning, passing over `skip`,
  // entered with the database pane's "Iscrivi".
  void EnterFromDatabasePane(const std::string& sigla, int n, int skip) {
    ASSERT_TRUE(test::ChooseCompetition(frame_, sigla));
    CGara* gara = Gara(sigla);
    ASSERT_TRUE(test::ClickTab(frame_, kViewDatabase));
    auto* pane = dynamic_cast<CDataBasePlayersDlg*>(
        frame_->GetTabPage(kViewDatabase)->GetChildren().front());
    ASSERT_NE(pane, nullptr);
    CDataBase& db = *TheDoc().GetDatabase();
    wxListCtrl* list = pane->GetPlayersList();
    for (long item = -1;
         (item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;) {
      list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
    }
    int chosen = 0;
    int seen = 0;
    for (int i = 0; i < db.MemberCount() && chosen < n; ++i) {
      CMember* m = db.MemberAt(i);
      CEntryWarningList warnings;
      if (m->GetSexCode() != 1 || gara->CheckEntry(m, warnings) != 0 || seen++ < skip) continue;
      const int row = pane->FindMemberRow(m);
      ASSERT_GE(row, 0);
      list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      ++chosen;
    }
    ASSERT_EQ(chosen, n);
    ASSERT_TRUE(pane->RunCommand(CDatabaseCommands::kCmdEnter));
    RunPending();
    EXPECT_EQ(gara->CountEntries(), n);
    EXPECT_EQ(frame_->GetEntriesPane()->GetRowCount(), n);
  }

  // The result of the selected match typed in the result dialog that the command opens: a win
  // in four sets for `winner`, confirmed with OK.
  void TypeResult(int command, int winner, const std::string& picture = {}) {
    test::TypeResultInDialog(frame_, *person_, command, winner, picture);
  }

  // The selected match scored point by point in the result dialog's live panel ("LS"): every
  // point of three sets to the first side, each set closed, then "Conferma".
  void ScorePointByPoint(int command) {
    test::WorkResultDialog(frame_, command, [this](CMatchNew& dialog) {
      auto* ls = test::Control<wxToggleButton>(&dialog, CMatchNew::kIdLiveToggle);
      ASSERT_TRUE(ls->IsEnabled());
      ls->SetValue(true);
      wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, CMatchNew::kIdLiveToggle);
      toggle.SetEventObject(ls);
      ls->ProcessWindowEvent(toggle);
      EXPECT_EQ(FromWx(dialog.FindWindow(CMatchNew::kIdPoint1)->GetLabel()), "WarmUp");
      test::Click(&dialog, CMatchNew::kIdPoint1);
      for (int set = 0; set < 3; ++set) {
        for (int point = 0; point < 11; ++point) test::Click(&dialog, CMatchNew::kIdPoint1);
        test::Click(&dialog, CMatchNew::kIdPoint1);  // "Set Over"
      }
      EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "journey_point_by_point").empty());
      test::Click(&dialog, wxID_OK);
      EXPECT_FALSE(dialog.IsModal()) << person_->Last();
    });
  }

  // In the "Gironi" tab: group `group`'s match row `row` clicked, its result typed.
  CTMatch* TypeGroupResult(int group, int row, int winner, const std::string& picture = {}) {
    EXPECT_TRUE(test::ClickTab(frame_, kViewGroups));
    CGironeView* view = frame_->GetGroupView();
    test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), group);
    test::ClickRow(view->GetList(CGroupViewRules::kMatchesList), row);
    CTMatch* match = view->Rules().GetSelectedMatch();
    EXPECT_NE(match, nullptr);
    if (match == nullptr) return nullptr;
    TypeResult(kCmdGroupSetResult, winner, picture);
    EXPECT_EQ(match->GetStatus(), kMatchFinished);
    EXPECT_EQ(match->GetWinnerSide(), winner + 1);
    return match;
  }

  // In the "Eliminatoria" tab: the first box of a round (0 the final, -1 the deepest shown) whose
  // result can be set, chosen; false when there is none.
  bool SelectOpenBox(int round = -1) {
    EXPECT_TRUE(test::ClickTab(frame_, kViewKnockout));
    CBracketViewRules& rules = frame_->GetBracketView()->Rules();
    const auto& rounds = rules.Render().Rounds();
    const int shown = static_cast<int>(rounds.size());
    const int vector = round < 0 ? shown - 1 : round;
    if (vector < 0 || vector >= shown) return false;
    CTournament* t = TheDoc().Meeting().Gare().GetCurrent()->GetTournament();
    // The records run from the top shown round (the final) to the deepest.
    const CTreeNodeCaption* box = test::FirstOpenBox(rounds[static_cast<size_t>(vector)], t);
    if (box == nullptr) return false;
    rules.SelectRecord(box);
    RunPending();
    return rules.GetSelectedNode() == box->node;
  }

  // The first open match of the deepest shown round typed, won by the second side.
  void TypeFirstTreeResult(const std::string& picture = {}) {
    ASSERT_TRUE(SelectOpenBox()) << "no open match in the deepest round";
    CTMatch* match = frame_->GetBracketView()->Rules().GetSelectedNode()->GetMatch();
    TypeResult(kCmdBracketSetResult, 1, picture);
    EXPECT_EQ(match->GetWinnerSide(), 2);
  }

  // The Top X stage's first open match typed.
  void TypeTopXResult(const std::string& picture = {}) {
    EXPECT_TRUE(test::ClickTab(frame_, kViewTopX));
    CTopXView* view = frame_->GetTopXView();
    wxListCtrl* matches = view->GetList(CTopXViewRules::kMatchesList);
    ASSERT_GT(matches->GetItemCount(), 0);
    test::ClickRow(matches, 0);
    TypeResult(kCmdTopXSetResult, 0, picture);
  }

  std::string StatusLine() const {
    return FromWx(frame_->GetEntriesPane()->GetStatus()->GetValue());
  }

  void Picture(const std::string& name) {
    frame_->Raise();
    RunPending();
    EXPECT_FALSE(::test::SaveWindowPicture(frame_, name).empty()) << name;
  }

  std::unique_ptr<CHandOverReceiver> receiver_;
};

TEST_F(JourneyTest, SetUpAndPlayThenRestartAndGoOnToTheEnd) {
  Start();
  SetUpMeeting({{"GKO", 1, 0, 0, nullptr},
                {"KOS", 1, 2, 0, "4"},
                {"TOP", 1, 3, 8, nullptr},
                {"DKO", 2, 2, 0, nullptr},
                {"TKO", 3, 2, 0, nullptr}});
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(TheDoc().Meeting().GetName(), "Torneo di Natale");

  // Entries: singles from the database pane, the doubles made by the program.
  EnterFromDatabasePane("GKO", 16, 0);
  EnterFromDatabasePane("KOS", 12, 16);
  EnterFromDatabasePane("TOP", 16, 4);
  FakeEntries("DKO", 8);
  FakeEntries("TKO", 8);
  Picture("journey_entries");

  for (const char* sigla : {"GKO", "KOS", "TOP", "DKO", "TKO"}) Draw(sigla);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Gara("KOS")->GetTournament()->GetSheet(-1) != nullptr);

  // Groups then knock-out: two results typed, the rest simulated, the knock-out made.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "GKO"));
  TypeGroupResult(0, 0, 0, "journey_result_dialog");
  TypeGroupResult(1, 2, 1);
  // One match of the third group point by point.
  {
    SetLiveScoreOptions(1);
    CGironeView* view = frame_->GetGroupView();
    test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), 2);
    test::ClickRow(view->GetList(CGroupViewRules::kMatchesList), 0);
    CTMatch* match = view->Rules().GetSelectedMatch();
    ASSERT_NE(match, nullptr);
    ScorePointByPoint(kCmdGroupSetResult);
    EXPECT_EQ(match->GetStatus(), kMatchFinished);
    EXPECT_EQ(match->GetWinnerSide(), 1);
    EXPECT_EQ(match->GetSetsWon(0), 3);
    EXPECT_NE(test::Cell(view->GetList(CGroupViewRules::kMatchesList), 0, kMatchDetailsColumn)
                  .find("11-0"),
              std::string::npos);
  }
  Picture("journey_groups_typed");
  Command(kCmdGroupSimulateAll);
  Command(kCmdGroupNextPhase);
  ASSERT_TRUE(Gara("GKO")->GetTournament()->HasKnockoutPhase());
  // The entries pane's status line tells the new phase at once.
  EXPECT_EQ(StatusLine().rfind("Fase eliminatoria", 0), 0u) << StatusLine();
  TypeFirstTreeResult();

  // The knock-out with seeds: one result typed, one simulated.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "KOS"));
  TypeFirstTreeResult("journey_tree_result_dialog");
  ASSERT_TRUE(SelectOpenBox());
  Command(kCmdBracketSimulateMatch);
  Picture("journey_tree");

  // Groups then Top 8: the groups simulated, the Top stage made, a result typed.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "TOP"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  Command(kCmdGroupSimulateAll);
  Command(kCmdGroupNextPhase);
  // The qualifiers' knock-out, from which the Top 8 stage is made.
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  Command(kCmdBracketCreateTopStage);
  EXPECT_EQ(StatusLine().rfind("Fase alta", 0), 0u) << StatusLine();
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  TypeTopXResult();
  Picture("journey_topx");

  // The doubles: a result typed; the teams: a tie simulated.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "DKO"));
  TypeFirstTreeResult();
  ASSERT_TRUE(test::ChooseCompetition(frame_, "TKO"));
  ASSERT_TRUE(SelectOpenBox());
  Command(kCmdBracketSimulateMatch);

  // Saved, and the program closed.
  const std::string path = Path("meeting/natale.man");
  fs::create_directories(Path("meeting"));
  Save(path);
  const std::vector<std::string> before = test::WhatTheViewsList(frame_);
  // Every competition's entries, the groups' lists, the trees' boxes and the Top stages' lists.
  EXPECT_GT(before.size(), 200u);
  Picture("journey_before_quit");
  Quit();

  // Started again three ways: every time the views list what they listed.
  for (JourneyReopen how :
       {JourneyReopen::CommandLine, JourneyReopen::RecentFiles, JourneyReopen::HandOver}) {
    StartWith(path, how);
    if (HasFatalFailure()) return;
    if (how == JourneyReopen::CommandLine) Picture("journey_reopened");
    test::ExpectSameRows(before, test::WhatTheViewsList(frame_), ReopenName(how));
    if (how != JourneyReopen::HandOver) Quit();
  }

  // Played on to the end.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "GKO"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  TypeFirstTreeResult();
  Command(kCmdBracketSimulateAll);
  for (const char* sigla : {"KOS", "DKO", "TKO"}) {
    ASSERT_TRUE(test::ChooseCompetition(frame_, sigla));
    ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
    Command(kCmdBracketSimulateAll);
  }
  ASSERT_TRUE(test::ChooseCompetition(frame_, "TOP"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  TypeTopXResult();
  for (int step = 0; step < 12 && !Gara("TOP")->IsConcluded(); ++step)
    Command(kCmdTopXSimulateStep);
  for (const char* sigla : {"GKO", "KOS", "TOP", "DKO", "TKO"})
    EXPECT_TRUE(Gara(sigla)->IsConcluded()) << sigla;
  Picture("journey_played_to_the_end");

  // What the meeting gives out: the meeting's PDF, the club ranking and the static site.
  {
    JourneyPerson person;
    person.files = {Path("meeting/natale.pdf"), Path("meeting/societa.csv"),
                    Path("meeting/natale.html")};
    // The team competition gives no points to the clubs (see above): the ranking says so.
    person.Expect(MessageKind::Warning, "esclusa dal conteggio punti societa'");
    test::ExportPdfThroughDialog(
        frame_, [](CPdfExportDlg* dialog) { EXPECT_EQ(dialog->List()->GetItemCount(), 5); });
    EXPECT_GE(test::PdfPageCount(Path("meeting/natale.pdf")), 4) << person.Last();
    EXPECT_NE(test::PdfText(Path("meeting/natale.pdf")).find("Gara TOP"), std::string::npos);

    test::ExportClubRankingThroughDialog(frame_, [](CClassSocietaDlg* dialog) {
      EXPECT_GT(dialog->ClubList()->GetItemCount(), 0);
      EXPECT_FALSE(::test::SaveWindowPicture(dialog, "journey_club_ranking").empty());
    });
    EXPECT_TRUE(fs::exists(Path("meeting/societa.csv"))) << person.Last();

    EXPECT_TRUE(frame_->RunCommand(kCmdExportMeetingHtml));
    RunPending();
    EXPECT_GT(fs::file_size(Path("meeting/natale.html")), 0u) << person.Last();
    // The site's page is offered to the browser.
    EXPECT_EQ(person.opened, std::vector<std::string>{Path("meeting/natale.html")});
  }
  Save(path);
  const std::vector<std::string> ended = test::WhatTheViewsList(frame_);
  Quit();
  StartWith(path, JourneyReopen::CommandLine);
  if (HasFatalFailure()) return;
  test::ExpectSameRows(ended, test::WhatTheViewsList(frame_), "after the end");
  for (const char* sigla : {"GKO", "KOS", "TOP", "DKO", "TKO"})
    EXPECT_TRUE(Gara(sigla)->IsConcluded()) << sigla;

  // "Nuovo": an empty meeting, nothing to choose; then the file again from the recent files.
  JourneyPerson person;
  bool asked = false;
  test::WhenModal([&asked](wxDialog* dialog) {
    asked = true;
    test::Click(dialog, wxID_OK);
  });
  EXPECT_TRUE(frame_->RunCommand(kCmdFileNew));
  RunPending();
  EXPECT_TRUE(asked) << "no dialog for the new meeting";
  EXPECT_EQ(TheDoc().Meeting().Gare().Count(), 0);
  EXPECT_FALSE(frame_->GetEntriesPane()->GetCombo()->IsEnabled());
  EXPECT_EQ(frame_->GetEntriesPane()->GetRowCount(), 0);
  for (int id : {kViewGroups, kViewKnockout, kViewTopX})
    EXPECT_FALSE(frame_->GetTabStrip()->IsTabEnabled(id)) << id;
  EXPECT_TRUE(frame_->RunCommand(kCmdFileRecent1));
  RunPending();
  test::ExpectSameRows(ended, test::WhatTheViewsList(frame_), "recent files after Nuovo");
}

TEST_F(JourneyTest, ReopenedMidWayAndEachPhaseContinuedToItsEnd) {
  Start();
  SetUpMeeting({{"KOH", 1, 2, 0, nullptr}, {"TAB", 1, 3, 171, nullptr}, {"GRC", 1, 0, 0, nullptr}});
  ASSERT_FALSE(HasFailure());
  FakeEntries("KOH", 16);
  FakeEntries("TAB", 16);
  FakeEntries("GRC", 8);
  for (const char* sigla : {"KOH", "TAB", "GRC"}) Draw(sigla);
  ASSERT_FALSE(HasFailure());

  // The knock-out half played: its first round, one match of the next typed.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "KOH"));
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(SelectOpenBox(3)) << i;
    Command(kCmdBracketSimulateMatch);
  }
  EXPECT_FALSE(SelectOpenBox(3));
  ASSERT_TRUE(SelectOpenBox(2));
  TypeResult(kCmdBracketSetResult, 0);
  EXPECT_FALSE(Gara("KOH")->IsConcluded());

  // The Top AB between its steps.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "TAB"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  Command(kCmdGroupSimulateAll);
  Command(kCmdGroupNextPhase);
  // The Top AB follows the groups at once.
  EXPECT_FALSE(frame_->GetTabStrip()->IsTabEnabled(kViewKnockout));
  EXPECT_EQ(StatusLine().rfind("Fase alta", 0), 0u) << StatusLine();
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  test::Choose(frame_->GetTopXView()->GetStageSelector(), 0);
  Command(kCmdTopXSimulateStage);
  EXPECT_FALSE(Gara("TAB")->IsConcluded());
  Picture("journey_midway_topab");

  // The groups all played, then one result cleared.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "GRC"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  Command(kCmdGroupSimulateAll);
  CGironeView* view = frame_->GetGroupView();
  test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), 1);
  test::ClickRow(view->GetList(CGroupViewRules::kMatchesList), 3);
  CTMatch* cleared = view->Rules().GetSelectedMatch();
  ASSERT_NE(cleared, nullptr);
  Command(kCmdGroupClearMatch);
  EXPECT_NE(cleared->GetStatus(), kMatchFinished);
  EXPECT_EQ(test::Cell(view->GetList(CGroupViewRules::kGroupsList), 1, kGroupDecidedColumn), "5");
  Picture("journey_midway_groups");

  const std::string path = Path("meta.man");
  Save(path);
  ASSERT_TRUE(test::ChooseCompetition(frame_, "KOH"));
  const std::vector<std::string> before = test::WhatTheViewsList(frame_);
  Quit();

  // The real program started on the file: it shows the first competition with its entries and
  // its tree at once.
  {
    const fs::path program = test::BuildTree() / "bin" / "qorn";
    ASSERT_TRUE(fs::exists(program)) << program;
    const std::string picture = (test::BuildTree() / "artifacts" / "journey_program.png").string();
    fs::create_directories(fs::path(picture).parent_path());
    fs::remove(picture);
    test::ProgramRun run(Path("program"));
    const std::string report = Path("program/report.txt");
    std::string error;
    const pid_t pid = StartProgram({program.string(), "--test-report=" + report,
                                    "--test-screenshot=" + picture, "--test-close", path},
                                   &error);
    ASSERT_GT(pid, 0) << error;
    EXPECT_EQ(test::WaitWithTimeout(pid, std::chrono::seconds(120)), 0);
    const std::map<std::string, std::string> values = test::ReadReport(report);
    const std::map<std::string, std::string> expected = {
        {"title", "meta.man - Quorvane"},
        {"document", path},
        {"modified", "0"},
        {"competitions", "3"},
        {"tab5", "Gironi,disabled"},
        {"tab6", "Eliminatoria,enabled"},
        {"tab7", "Top X,disabled"},
        {"entries", "16"},
    };
    for (const auto& [key, value] : expected) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(values.count(key));
      EXPECT_EQ(values.at(key), value);
    }
    // The competition the selector shows.
    ASSERT_TRUE(values.count("competition"));
    EXPECT_NE(values.at("competition").find("KOH"), std::string::npos) << values.at("competition");
    EXPECT_TRUE(fs::exists(picture));
  }

  // Started again here: the same rows, and each phase continued to its end.
  StartWith(path, JourneyReopen::CommandLine);
  if (HasFatalFailure()) return;
  Picture("journey_midway_reopened");
  test::ExpectSameRows(before, test::WhatTheViewsList(frame_), "mid-way");

  ASSERT_TRUE(test::ChooseCompetition(frame_, "KOH"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  Command(kCmdBracketSimulateAll);
  EXPECT_TRUE(Gara("KOH")->IsConcluded());

  ASSERT_TRUE(test::ChooseCompetition(frame_, "TAB"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  for (int step = 0; step < 20 && !Gara("TAB")->IsConcluded(); ++step)
    Command(kCmdTopXSimulateStep);
  EXPECT_TRUE(Gara("TAB")->IsConcluded());

  ASSERT_TRUE(test::ChooseCompetition(frame_, "GRC"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  view = frame_->GetGroupView();
  test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), 1);
  test::ClickRow(view->GetList(CGroupViewRules::kMatchesList), 3);
  TypeResult(kCmdGroupSetResult, 1);
  EXPECT_EQ(test::Cell(view->GetList(CGroupViewRules::kGroupsList), 1, kGroupDecidedColumn), "6");
  Command(kCmdGroupNextPhase);
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  Command(kCmdBracketSimulateAll);
  EXPECT_TRUE(Gara("GRC")->IsConcluded());
  Picture("journey_midway_ended");

  Save(path);
  const std::vector<std::string> ended = test::WhatTheViewsList(frame_);
  Quit();
  StartWith(path, JourneyReopen::RecentFiles);
  if (HasFatalFailure()) return;
  test::ExpectSameRows(ended, test::WhatTheViewsList(frame_), "ended");
}

// The other ways a meeting is replaced or filled: the entries import that creates a competition
// in a new meeting, and the merge of another file of the meeting ("Import gare/risultati"),
// whose result is opened at once. Each time the views show a competition at once.
TEST_F(JourneyTest, AMeetingFilledByTheEntriesImportOrReplacedByAMergeIsShownAtOnce) {
  Start();
  // The entries import into the new meeting creates its competition.
  std::string csv;
  CDataBase& db = *TheDoc().GetDatabase();
  int taken = 0;
  for (int i = 0; i < db.MemberCount() && taken < 6; ++i) {
    if (db.MemberAt(i)->GetSexCode() != 1) continue;
    csv += StringFormat("SMN, Singolare Natale, %d, 0\n",
                        static_cast<int>(db.MemberAt(i)->GetUniqueId()));
    ++taken;
  }
  ASSERT_TRUE(WriteFileAtomic(Path("iscritti.csv"), csv));
  {
    JourneyPerson person;
    person.files.push_back(Path("iscritti.csv"));
    bool created = false;
    test::WhenModalOf<CDettagliGara>(
        [](CDettagliGara* dialog) { test::PressEnabledButton(dialog, wxID_OK); }, &created);
    EXPECT_TRUE(frame_->RunCommand(32877));
    RunPending();
    EXPECT_TRUE(created) << person.Last();
  }
  ASSERT_EQ(TheDoc().Meeting().Gare().Count(), 1);
  ExpectFirstCompetitionShown();
  EXPECT_EQ(frame_->GetEntriesPane()->GetRowCount(), 6);
  Picture("journey_entries_import");

  // A second competition, drawn and half played; the file saved, then played on and saved as
  // another file of the same meeting.
  SetUpMeeting({{"KOM", 1, 2, 0, nullptr}});
  FakeEntries("KOM", 8);
  Draw("KOM");
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(SelectOpenBox());
  Command(kCmdBracketSimulateMatch);
  const std::string first = Path("prima.man");
  Save(first);
  ASSERT_TRUE(test::ChooseCompetition(frame_, "KOM"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  Command(kCmdBracketSimulateAll);
  EXPECT_TRUE(Gara("KOM")->IsConcluded());
  const std::string second = Path("seconda.man");
  Save(second, kCmdFileSaveAs);
  ASSERT_EQ(TheDoc().GetPathName(), second);

  // The first file opened again, and the second merged into it: the merged file is opened.
  Quit();
  StartWith(first, JourneyReopen::CommandLine);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(Gara("KOM")->IsConcluded());
  const std::string merged = Path("unita.man");
  {
    JourneyPerson person;
    test::MergeThroughDialog(
        frame_, *controller_, person, second, merged, [](CSelectiveMergerDlg* dialog) {
          EXPECT_FALSE(::test::SaveWindowPicture(dialog, "journey_merge").empty());
        });
    ASSERT_EQ(TheDoc().GetPathName(), merged) << person.Last();
  }
  ExpectFirstCompetitionShown();
  // The merged meeting has the second file's results.
  EXPECT_TRUE(Gara("KOM")->IsConcluded());
  ASSERT_TRUE(test::ChooseCompetition(frame_, "KOM"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  Picture("journey_merged");
}

}  // namespace
}  // namespace qorn
