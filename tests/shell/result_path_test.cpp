// A group match result entered the way the organiser does, through the program's wiring and main
// window: a competition of groups of six drawn from the menu, a match selected in the "Gironi"
// tab's matches list, "Imposta risultato" run through the main frame, the sets typed into the real
// result dialog and confirmed; then the match, the standings, the groups list and the document.
// Also a cancelled dialog, a result outside the rules and the notice of a group completed with a
// drawn tie. Pictures: result_path_dialog.png and result_path_view.png under <build
// tree>/artifacts.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_wiring.h"
#include "database/database.h"
#include "database/ui/dialog_test_util.h"
#include "document/document_settings.h"
#include "document/qorn_doc_test_util.h"
#include "engines/grouped_matches.h"
#include "engines/round.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "results/ui/match_new.h"
#include "results/ui/match_new_rules.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "ui/command_ids.h"
#include "ui/icon_pictures.h"
#include "ui/wx_text.h"
#include "views/group_view.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::BuildTree;
using test::RunPending;
using test::YesPerson;

using test::Click;
using test::Control;

// Runs fn on the result dialog that the next command opens, from within its modal loop; a dialog
// still open afterwards is cancelled.
void WhenResultDialogOpens(std::function<void(CMatchNew&)> fn, bool* seen) {
  wxTheApp->CallAfter([fn, seen] {
    CMatchNew* dialog = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<CMatchNew*>(w);
      if (d != nullptr && d->IsModal()) dialog = d;
    }
    ASSERT_NE(dialog, nullptr) << "no result dialog open";
    *seen = true;
    fn(*dialog);
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
}

// The sets typed as the person does, one field after the other, and the last field left.
using test::TypeSets;

// Three sets to the side that wins.
std::vector<std::pair<int, int>> StraightSets(int winner) {
  return winner == 0 ? std::vector<std::pair<int, int>>{{11, 5}, {11, 7}, {11, 9}}
                     : std::vector<std::pair<int, int>>{{5, 11}, {7, 11}, {9, 11}};
}

std::string Cell(wxListCtrl* list, long row, long column) {
  return FromWx(list->GetItemText(row, column));
}

class ResultPathTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    DrawGroupsOfSix();
  }

  // Twenty-four players of the sample database in groups of six, drawn from the menu; the
  // "Gironi" tab in front with its first group selected, the document saved (not modified).
  void DrawGroupsOfSix() {
    CQornDoc& doc = controller_->Doc();
    const fs::path sample = BuildTree() / "share" / "qorn" / "data" / "ldatabase.tdb";
    ASSERT_TRUE(fs::exists(sample)) << sample;
    ASSERT_EQ(doc.LoadPlayerDatabase(sample.string(), 0, true), 1);
    gara_ = test::AddGara(doc.Meeting(), "SMN", "GIR");
    gara_->SetFormula(kFormulaCombined, 0, 0);
    gara_->SetGroupSize(6);
    CDataBase& db = *doc.GetDatabase();
    for (int i = 0, entered = 0; i < db.MemberCount() && entered < 24; ++i) {
      CMember* m = db.MemberAt(i);
      if (m->GetSexCode() != 1) continue;
      ASSERT_EQ(gara_->AddEntry(m, -1.0), 1);
      ++entered;
    }
    ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(0));
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
    {
      YesPerson person;
      ASSERT_TRUE(frame_->RunCommand(kCmdCreateDraw));
      RunPending();
    }
    ASSERT_NE(gara_->GetTournament(), nullptr);
    view_ = frame_->GetGroupView();
    ASSERT_NE(view_, nullptr);
    ASSERT_EQ(frame_->GetVisibleViewId(), kViewGroups);
    ASSERT_EQ(List(CGroupViewRules::kGroupsList)->GetItemCount(), 4);
    ASSERT_EQ(Cell(List(CGroupViewRules::kGroupsList), 0, kGroupPlayersColumn), "6");
    ASSERT_EQ(List(CGroupViewRules::kMatchesList)->GetItemCount(), 15);
    group_ = gara_->GetTournament()->GetGroup(0);
    ASSERT_NE(group_, nullptr);
    controller_->SetModified(false);
  }

  wxListCtrl* List(int list) const { return view_->GetList(list); }

  // What the main window's menu shows of "Imposta risultato": enabled or not.
  bool SetResultEnabled() {
    wxUpdateUIEvent update(ToWindowId(kCmdGroupSetResult));
    update.SetEventObject(frame_);
    frame_->ProcessWindowEvent(update);
    return update.GetSetEnabled() && update.GetEnabled();
  }

  // Selects a row of the matches list as a click does; the view's selected match follows.
  CTMatch* SelectMatchRow(long row) {
    wxListCtrl* matches = List(CGroupViewRules::kMatchesList);
    matches->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    RunPending();
    CTMatch* match = view_->Rules().GetSelectedMatch();
    EXPECT_NE(match, nullptr);
    if (match != nullptr) {
      EXPECT_EQ(Cell(matches, row, kMatchNumberColumn), StringFormat("%d", match->GetNumber()));
    }
    return match;
  }

  // The row of the standings list that shows the member, -1 when none.
  long StandingsRowOf(const CMember* member) const {
    const auto& rows = view_->Rules().StandingsRows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].member == member) return static_cast<long>(i);
    }
    return -1;
  }

  // "Imposta risultato" through the main frame, the dialog driven by fn.
  void RunResultEntry(std::function<void(CMatchNew&)> fn) {
    bool seen = false;
    WhenResultDialogOpens(std::move(fn), &seen);
    EXPECT_TRUE(frame_->RunCommand(kCmdGroupSetResult));
    RunPending();
    EXPECT_TRUE(seen) << "the result dialog did not open";
  }

  CGironeView* view_ = nullptr;
  CGara* gara_ = nullptr;
  CGroupedMatches* group_ = nullptr;
};

TEST_F(ResultPathTest, TypedResultUpdatesMatchStandingsGroupRowAndDocument) {
  // The upset warning on for any gap: the weaker player's win is asked about and drawn in red.
  SetScoreWarnCheck(true);
  SetScoreWarn(1);
  long row = -1;
  for (long i = 0; i < 15 && row < 0; ++i) {
    const CTMatch* m = view_->Rules().MatchRows()[static_cast<size_t>(i)].match;
    if (m->GetParticipant(0)->GetPoints() != m->GetParticipant(1)->GetPoints()) row = i;
  }
  ASSERT_GE(row, 0);
  EXPECT_FALSE(SetResultEnabled());  // no match selected yet
  CTMatch* match = SelectMatchRow(row);
  EXPECT_TRUE(SetResultEnabled());
  ASSERT_NE(match, nullptr);
  const int weaker =
      match->GetParticipant(0)->GetPoints() < match->GetParticipant(1)->GetPoints() ? 0 : 1;
  CMember* winner = match->GetParticipant(weaker);
  CMember* loser = match->GetParticipant(1 - weaker);
  const int gap = static_cast<int>(loser->GetPoints() - winner->GetPoints());
  // One player of the group retired: marked in both lists.
  auto* round = dynamic_cast<CRound*>(group_);
  ASSERT_NE(round, nullptr);
  CMember* retired = nullptr;
  for (int i = 0; i < group_->GetPlayerCount() && retired == nullptr; ++i) {
    if (group_->GetPlayer(i) != winner && group_->GetPlayer(i) != loser)
      retired = group_->GetPlayer(i);
  }
  round->SetExclusionFlags(retired, kExclusionRetired);

  RunResultEntry([&](CMatchNew& dialog) {
    EXPECT_EQ(
        FromWx(dialog.GetTitle()),
        StringFormat("Dettagli partita #%d (%s)", match->GetNumber(), dialog.GetCaption().c_str()));
    EXPECT_FALSE(dialog.GetCaption().empty());
    TypeSets(dialog, weaker == 0
                         ? std::vector<std::pair<int, int>>{{11, 8}, {9, 11}, {11, 6}, {12, 10}}
                         : std::vector<std::pair<int, int>>{{8, 11}, {11, 9}, {6, 11}, {10, 12}});
    EXPECT_EQ(FromWx(Control<wxStaticText>(&dialog, CMatchNew::kIdSide1Won)->GetLabel()),
              weaker == 0 ? "3" : "1");
    EXPECT_EQ(FromWx(Control<wxStaticText>(&dialog, CMatchNew::kIdSide2Won)->GetLabel()),
              weaker == 0 ? "1" : "3");
    EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "result_path_dialog").empty());
    prompter_.ExpectMessage(StringFormat(kUpsetQuestionFormat, gap), MessageKind::Question,
                            MessageButtons::YesNo, Answer::Yes);
    Click(&dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  prompter_.Verify();

  // The match.
  EXPECT_EQ(match->GetStatus(), kMatchFinished);
  EXPECT_EQ(match->GetWinnerSide(), weaker + 1);
  EXPECT_EQ(match->GetSetsWon(weaker), 3);
  EXPECT_EQ(match->GetSetsWon(1 - weaker), 1);
  wxListCtrl* matches = List(CGroupViewRules::kMatchesList);
  ASSERT_EQ(Cell(matches, row, kMatchNumberColumn), StringFormat("%d", match->GetNumber()));
  EXPECT_FALSE(Cell(matches, row, kMatchResultColumn).empty());
  EXPECT_NE(Cell(matches, row, kMatchDetailsColumn).find(weaker == 0 ? "12-10" : "10-12"),
            std::string::npos)
      << Cell(matches, row, kMatchDetailsColumn);
  EXPECT_EQ(view_->Rules().MatchRows()[static_cast<size_t>(row)].icon, kIconMatchPlayed);
  uint32_t text = 0;
  uint32_t background = 0;
  view_->RowColours(CGroupViewRules::kMatchesList, row, 1, &text, &background);
  EXPECT_EQ(text, kGroupRed);

  // The standings, recomputed at once: the winner first with one match won.
  wxListCtrl* standings = List(CGroupViewRules::kStandingsList);
  ASSERT_EQ(standings->GetItemCount(), 6);
  const long w = StandingsRowOf(winner);
  const long l = StandingsRowOf(loser);
  ASSERT_GE(w, 0);
  ASSERT_GE(l, 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(Cell(standings, w, kStandingsPlayedColumn), "1");
  EXPECT_EQ(Cell(standings, w, kStandingsWonColumn), "1");
  EXPECT_EQ(Cell(standings, w, kStandingsLostColumn), "0");
  EXPECT_EQ(Cell(standings, l, kStandingsPlayedColumn), "1");
  EXPECT_EQ(Cell(standings, l, kStandingsWonColumn), "0");
  EXPECT_EQ(Cell(standings, l, kStandingsLostColumn), "1");
  EXPECT_GT(std::stoi(Cell(standings, w, kStandingsPointsColumn)),
            std::stoi(Cell(standings, l, kStandingsPointsColumn)));
  EXPECT_FALSE(Cell(standings, w, kStandingsTieBreakColumn).empty());
  const long r = StandingsRowOf(retired);
  ASSERT_GE(r, 0);
  EXPECT_EQ(Cell(standings, r, kStandingsPlaceColumn), "R");
  view_->RowColours(CGroupViewRules::kStandingsList, r, 0, &text, &background);
  EXPECT_EQ(text, kGroupRed);

  // The groups list: one match decided, the group partly played.
  wxListCtrl* groups = List(CGroupViewRules::kGroupsList);
  EXPECT_EQ(Cell(groups, 0, kGroupDecidedColumn), "1");
  EXPECT_EQ(Cell(groups, 1, kGroupDecidedColumn), "0");
  EXPECT_EQ(view_->Rules().GroupRows()[0].icon, kIconMatchPlaying);
  EXPECT_EQ(view_->Rules().GroupRows()[1].icon, kIconMatchWaiting);

  EXPECT_TRUE(controller_->Doc().IsModified());
  standings->EnsureVisible(r);
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "result_path_view").empty());

  // "Salva": the result is in the file, with the standings it gives.
  ASSERT_TRUE(controller_->SaveTo(Path("risultato.man")));
  EXPECT_FALSE(controller_->Doc().IsModified());
  CQornDoc reader(&shell_);
  ASSERT_TRUE(reader.OnOpenDocument(Path("risultato.man")));
  CGara* read = reader.Meeting().Gare().GetAt(0);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->GetTournament(), nullptr);
  const std::vector<CTMatch>* readMatches = read->GetTournament()->GetGroupMatches(0);
  ASSERT_NE(readMatches, nullptr);
  const CTMatch& stored = (*readMatches)[static_cast<size_t>(row)];
  EXPECT_EQ(stored.GetNumber(), match->GetNumber());
  EXPECT_EQ(stored.GetStatus(), kMatchFinished);
  EXPECT_EQ(stored.GetWinnerSide(), weaker + 1);
  EXPECT_EQ(stored.GetSetScores().size(), 4u);
  std::vector<CGroupStandingsRow> readRows;
  ASSERT_EQ(read->GetTournament()->GetGroupStandings(1, 0, readRows), 1);
  ASSERT_EQ(readRows.size(), 6u);
  ASSERT_NE(readRows[0].member, nullptr);
  EXPECT_EQ(readRows[0].member->GetDisplayName(true), winner->GetDisplayName(true));
  EXPECT_EQ(readRows[0].wins, 1);
}

TEST_F(ResultPathTest, CancelledOrRefusedResultChangesNothing) {
  SetScoreWarnCheck(false);
  CTMatch* match = SelectMatchRow(2);
  ASSERT_NE(match, nullptr);
  const CTMatch before = *match;
  wxListCtrl* standings = List(CGroupViewRules::kStandingsList);
  std::vector<std::string> standingsBefore;
  for (long i = 0; i < standings->GetItemCount(); ++i)
    standingsBefore.push_back(Cell(standings, i, kStandingsNameColumn));

  // "Annulla" after typing a whole result.
  RunResultEntry([&](CMatchNew& dialog) {
    TypeSets(dialog, StraightSets(0));
    Click(&dialog, wxID_CANCEL);
  });
  EXPECT_EQ(match->GetStatus(), before.GetStatus());
  EXPECT_TRUE(match->GetSetScores().empty());
  EXPECT_FALSE(controller_->Doc().IsModified());
  EXPECT_EQ(Cell(List(CGroupViewRules::kGroupsList), 0, kGroupDecidedColumn), "0");

  // Sets outside the rules: the dialog says which and stays open; then it is cancelled.
  struct Case {
    std::vector<std::pair<int, int>> sets;
    std::string message;
  };
  const Case cases[] = {
      {{{11, 10}, {11, 5}, {11, 5}}, StringFormat(kSetInvalidFormat, 1)},
      {{{11, 5}, {11, 5}}, StringFormat(kSetIncompleteFormat, 3)},
      {{{11, 5}, {11, 5}, {11, 5}, {11, 5}}, StringFormat(kSetTooManyFormat, 4)},
  };
  for (const Case& c : cases) {
    CTMatch* again = SelectMatchRow(2);
    ASSERT_EQ(again, match);
    RunResultEntry([&](CMatchNew& dialog) {
      TypeSets(dialog, c.sets);
      prompter_.ExpectMessage(c.message, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
      Click(&dialog, wxID_OK);
      EXPECT_TRUE(dialog.IsModal()) << c.message;
      Click(&dialog, wxID_CANCEL);
    });
    prompter_.Verify();
    EXPECT_EQ(match->GetStatus(), before.GetStatus()) << c.message;
    EXPECT_TRUE(match->GetSetScores().empty()) << c.message;
  }
  EXPECT_FALSE(controller_->Doc().IsModified());
  EXPECT_EQ(Cell(List(CGroupViewRules::kGroupsList), 0, kGroupDecidedColumn), "0");
  EXPECT_EQ(view_->Rules().GroupRows()[0].icon, kIconMatchWaiting);
  for (long i = 0; i < standings->GetItemCount(); ++i)
    EXPECT_EQ(Cell(standings, i, kStandingsNameColumn), standingsBefore[static_cast<size_t>(i)]);
}

// A double click on a match row opens the dialog too; a player marked absent there loses the
// match, which counts as decided.
TEST_F(ResultPathTest, DoubleClickAndAnAbsentPlayer) {
  SetScoreWarnCheck(false);
  CTMatch* match = SelectMatchRow(4);
  ASSERT_NE(match, nullptr);
  CMember* present = match->GetParticipant(0);
  CMember* absent = match->GetParticipant(1);
  bool seen = false;
  WhenResultDialogOpens(
      [&](CMatchNew& dialog) {
        prompter_.ExpectMessage(kAbsentExplanation, MessageKind::Information, MessageButtons::Ok,
                                Answer::Ok);
        auto* radio = Control<wxRadioButton>(&dialog, CMatchNew::kIdSide2Absent);
        radio->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, CMatchNew::kIdSide2Absent);
        click.SetEventObject(radio);
        radio->ProcessWindowEvent(click);
        Click(&dialog, wxID_OK);
        EXPECT_FALSE(dialog.IsModal());
      },
      &seen);
  wxListCtrl* matches = List(CGroupViewRules::kMatchesList);
  wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, matches->GetId());
  activate.SetEventObject(matches);
  activate.m_itemIndex = 4;
  matches->GetEventHandler()->ProcessEvent(activate);
  RunPending();
  ASSERT_TRUE(seen);
  prompter_.Verify();
  EXPECT_GE(match->GetStatus(), kMatchFinished);
  EXPECT_EQ(match->GetWinnerSide(), 1);
  EXPECT_EQ(match->GetSideOutcome(1), kOutcomeAbsent);
  EXPECT_EQ(Cell(List(CGroupViewRules::kGroupsList), 0, kGroupDecidedColumn), "1");
  wxListCtrl* standings = List(CGroupViewRules::kStandingsList);
  EXPECT_EQ(StandingsRowOf(present), 0);
  EXPECT_EQ(Cell(standings, StandingsRowOf(present), kStandingsWonColumn), "1");
  EXPECT_EQ(Cell(standings, StandingsRowOf(absent), kStandingsWonColumn), "0");
  EXPECT_TRUE(controller_->Doc().IsModified());
}

// Two circles of three in the group: the first three beat the other three, and within each three
// every player beats one and loses to one, all by the same score. The last result leaves each
// three level on everything and the standings need the automatic draw: told once.
TEST_F(ResultPathTest, LastResultOfAGroupWithADrawnTieShowsTheNoticeOnce) {
  SetScoreWarnCheck(false);
  auto indexOf = [&](const CMember* m) {
    for (int i = 0; i < group_->GetPlayerCount(); ++i) {
      if (group_->GetPlayer(i) == m) return i;
    }
    return -1;
  };
  // The side (0, 1) that wins the match in the two circles.
  auto winnerSide = [&](const CTMatch& m) {
    const int a = indexOf(m.GetParticipant(0));
    const int b = indexOf(m.GetParticipant(1));
    if (a / 3 != b / 3) return a / 3 < b / 3 ? 0 : 1;
    return (b % 3 - a % 3 + 3) % 3 == 1 ? 0 : 1;
  };
  std::vector<CTMatch>* all = gara_->GetTournament()->GetGroupMatches(0);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->size(), 15u);
  const auto& rows = view_->Rules().MatchRows();
  const CTMatch* last = rows.back().match;
  for (CTMatch& m : *all) {
    if (&m == last) continue;
    ASSERT_TRUE(
        m.ApplySetScoresText(winnerSide(m) == 0 ? "11-5, 11-5, 11-5" : "5-11, 5-11, 5-11", true));
  }
  controller_->UpdateAllViews(kGroupHintGroupsList);
  RunPending();
  EXPECT_EQ(Cell(List(CGroupViewRules::kGroupsList), 0, kGroupDecidedColumn), "14");

  CTMatch* match = SelectMatchRow(14);
  ASSERT_EQ(match, last);
  prompter_.ExpectMessage(kGroupDrawnTieText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  RunResultEntry([&](CMatchNew& dialog) {
    TypeSets(dialog, winnerSide(*match) == 0
                         ? std::vector<std::pair<int, int>>{{11, 5}, {11, 5}, {11, 5}}
                         : std::vector<std::pair<int, int>>{{5, 11}, {5, 11}, {5, 11}});
    Click(&dialog, wxID_OK);
  });
  RunPending();
  prompter_.Verify();
  EXPECT_EQ(Cell(List(CGroupViewRules::kGroupsList), 0, kGroupDecidedColumn), "15");
  EXPECT_EQ(view_->Rules().GroupRows()[0].icon, kIconMatchPlayed);
  auto* round = dynamic_cast<CRound*>(group_);
  ASSERT_NE(round, nullptr);
  EXPECT_TRUE(round->HasDrawnTie());
  wxListCtrl* standings = List(CGroupViewRules::kStandingsList);
  ASSERT_EQ(standings->GetItemCount(), 6);
  for (long i = 0; i < 6; ++i)
    EXPECT_EQ(Cell(standings, i, kStandingsWonColumn), i < 3 ? "4" : "1") << i;

  // A result changed in the group already complete: no second notice.
  SelectMatchRow(0);
  RunResultEntry([&](CMatchNew& dialog) {
    const CTMatch* first = view_->Rules().GetSelectedMatch();
    TypeSets(dialog, StraightSets(winnerSide(*first) == 0 ? 1 : 0));
    Click(&dialog, wxID_OK);
  });
  RunPending();
  prompter_.Verify();
  EXPECT_EQ(Cell(List(CGroupViewRules::kGroupsList), 0, kGroupDecidedColumn), "15");
}

}  // namespace
}  // namespace qorn
