// The logistics of a meeting through the program's main window: a groups-plus-knock-out
// competition of 64 players and a straight knock-out of 32, both drawn from the menu; the group
// view's automatic table assignment on one day of two bands and twelve tables, its preview
// accepted (picture e2e_match_assign); the tables and times chart with its shift panel moving one
// group match a half hour later and to the next table (picture e2e_tables_times_chart); and the
// commitments of one entrant from the database pane (picture e2e_player_impegni).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/ui/database_pane.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "entries/ui/entries_commands.h"
#include "foundation/dates.h"
#include "logistics/time_band_editor.h"
#include "logistics/tt_selector.h"
#include "logistics/ui/chart_window_test_util.h"
#include "logistics/ui/match_assign_dlg.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "logistics/ui/player_impegni_dlg.h"
#include "logistics/ui/table_cover_dlg.h"
#include "logistics/ui/tt_selector_dlg.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"
#include "views/group_player_commands.h"

namespace qorn {
namespace {

using test::RunPending;
using test::YesPerson;

constexpr int At(int h, int m) { return h * 3600 + m * 60; }

class LogisticsEndToEndTest : public test::MainWindowTest {
 protected:
  // A competition of n men of the database from the first-th on, drawn from the menu.
  CGara* Draw(const char* sigla, int formula, int n, int first) {
    CQornDoc& doc = controller_->Doc();
    CGara* gara = test::AddGara(doc.Meeting(), "SMN", sigla);
    gara->SetFormula(formula, 0, 0);
    if (formula == kFormulaCombined) gara->SetGroupSize(4);
    EXPECT_EQ(gara->SetDate("14/03/2027"), 1);
    EnterMen(gara, n, first);
    DrawFromMenu(gara);
    return gara;
  }

  static std::vector<CTMatch*> GroupMatches(CTournament* t) {
    std::vector<CTMatch*> out;
    for (int g = 0; g < t->GetGroupCount(); ++g) {
      CGroupedMatches* group = t->GetGroup(g);
      for (int i = 0; i < group->GetMatchCount(); ++i) out.push_back(group->GetMatch(i));
    }
    return out;
  }
};

TEST_F(LogisticsEndToEndTest, GroupsAssignedShiftedOnTheChartAndAPlayersCommitments) {
  CQornDoc& doc = controller_->Doc();
  ASSERT_EQ(doc.LoadPlayerDatabase(test::SampleDatabase().string(), 0, true), 1);
  CGara* groups = Draw("G64", 0, 64, 0);
  CGara* knockout = Draw("K32", 2, 32, 64);
  ASSERT_NE(groups, nullptr);
  ASSERT_NE(knockout, nullptr);
  CTournament* t = groups->GetTournament();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(knockout->GetTournament(), nullptr);
  ASSERT_EQ(t->GetGroupCount(), 16);
  const std::vector<CTMatch*> matches = GroupMatches(t);
  ASSERT_EQ(matches.size(), 96u);

  // The groups competition in front, its group view showing.
  CGare& gare = doc.Meeting().Gare();
  ASSERT_TRUE(gare.SetCurrent(gare.IndexOf(groups)));
  frame_->OnTabMessage(kTabActivate, kViewGroups);
  controller_->UpdateAllViews(kHintCompetitionChosen);
  RunPending();
  ASSERT_EQ(frame_->GetVisibleViewId(), kViewGroups);
  doc.SetModifiedFlag(false);

  // "Impostazione automatica tavoli/orari nei gironi": two bands of 14/03/2027 and tables 1-12,
  // the preview accepted.
  const int day = DateToJulianDay(3, 14, 2027);
  const int bands[2][2] = {{At(9, 0), At(13, 0)}, {At(14, 30), At(19, 30)}};
  bool assignShown = false;
  bool previewShown = false;
  std::string assignPicture;
  int planned = 0;
  YesPerson person;
  test::WhenModalOf<CMatchAssign>(
      [&](CMatchAssign* dialog) {
        EXPECT_EQ(FromWx(dialog->GetTitle()), "Assegnazione tavoli");
        EXPECT_EQ(FromWx(dialog->Counter(CMatchAssign::kIdListed)->GetLabel()), "96");
        int band = 0;
        dialog->SetBandEditor([&](CFasciaOrariaRules& editor) {
          EXPECT_EQ(editor.GetDateText(), band == 0 ? "14/03/2027" : "15/03/2027");
          const char* times[2][2] = {{"09:00", "13:00"}, {"14:30", "19:30"}};
          editor.SetTexts("14/03/2027", times[band][0], times[band][1]);
          ++band;
          return true;
        });
        dialog->PressAddBand();
        dialog->PressAddBand();
        EXPECT_EQ(dialog->BandList()->GetItemCount(), 2);
        dialog->TablesEdit()->ChangeValue("1-12");
        assignPicture = ::test::SaveWindowPicture(dialog, "e2e_match_assign");
        EXPECT_LE(dialog->GetSize().x, 1024);
        EXPECT_LE(dialog->GetSize().y, 740);
        // "Assegna" opens the program's own preview, which is accepted.
        test::WhenModalOf<CPreviwOrari>(
            [&](CPreviwOrari* preview) {
              planned = preview->List()->GetItemCount();
              EXPECT_TRUE(preview->PressAccept());
            },
            &previewShown);
        EXPECT_TRUE(dialog->PressAssign());
      },
      &assignShown);
  EXPECT_TRUE(frame_->RunCommand(kCmdGroupAutoLogistics));
  RunPending();
  ASSERT_TRUE(assignShown);
  EXPECT_TRUE(previewShown);
  EXPECT_FALSE(assignPicture.empty());
  EXPECT_EQ(planned, 96);
  EXPECT_TRUE(doc.IsModified());
  for (size_t i = 0; i < matches.size(); ++i) {
    const CTMatch* m = matches[i];
    EXPECT_GE(m->GetTable(), 1) << i;
    EXPECT_LE(m->GetTable(), 12) << i;
    EXPECT_EQ(m->GetDay(), day) << i;
    EXPECT_GT(m->GetDuration(), 0) << i;
    const int start = m->GetStartSecond();
    const int end = start + m->GetDuration();
    const bool inBand = (start >= bands[0][0] && end <= bands[0][1]) ||
                        (start >= bands[1][0] && end <= bands[1][1]);
    EXPECT_TRUE(inBand) << i << ": " << start << "-" << end;
  }
  // No two matches on one table at once.
  for (size_t i = 0; i < matches.size(); ++i) {
    for (size_t j = i + 1; j < matches.size(); ++j) {
      const CTMatch* a = matches[i];
      const CTMatch* b = matches[j];
      if (a->GetTable() != b->GetTable()) continue;
      const bool apart = a->GetStartSecond() + a->GetDuration() <= b->GetStartSecond() ||
                         b->GetStartSecond() + b->GetDuration() <= a->GetStartSecond();
      EXPECT_TRUE(apart) << i << " and " << j << " on table " << a->GetTable();
    }
  }
  // The knock-out was not touched.
  for (int i = 0; i < knockout->GetTournament()->GetSheet(-1)->GetRoundSize(4); ++i) {
    EXPECT_EQ(knockout->GetTournament()->GetSheet(-1)->GetNode(4, i)->GetMatch()->GetTable(), 0);
  }

  // "Prospetto tavoli/orari": the first match of the first group half an hour later ("> ") and
  // on the next table ("T+") from the shift panel; its partners in the group stay.
  CTMatch* moved = CTTSelectorRules::PhaseMatches(&doc.Meeting(), groups, 1, 0).at(0);
  ASSERT_NE(moved, nullptr);
  CTMatch* other = CTTSelectorRules::PhaseMatches(&doc.Meeting(), groups, 1, 0).at(1);
  const int table = moved->GetTable();
  const int start = moved->GetStartSecond();
  const int otherStart = other->GetStartSecond();
  ASSERT_LT(table, 12);
  bool chartRan = false;
  std::string chartPicture;
  wxTheApp->CallAfter([&] {
    CTableCoverDlg* chart = test::RunningChart();
    ASSERT_NE(chart, nullptr) << "the chart is not open";
    test::ChartEnder ender(chart);
    chartRan = true;
    EXPECT_EQ(FromWx(chart->GetTitle()), kTableCoverCaption);
    chart->SetPanelChecked(true);
    CTTSelector* panel = chart->GetPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->ChooseCompetition(1 + gare.IndexOf(groups)));
    ASSERT_TRUE(panel->ChoosePhase(1));
    ASSERT_TRUE(panel->ChooseGroup(1));
    ASSERT_TRUE(panel->ChooseMatch(1));
    EXPECT_EQ(FromWx(panel->MatchCombo()->GetStringSelection()),
              "Incontro #" + std::to_string(moved->GetNumber()));
    panel->GranularityEdit()->ChangeValue("30");
    EXPECT_TRUE(panel->Press(CTTSelector::kIdLater));
    EXPECT_TRUE(panel->Press(CTTSelector::kIdNextTable));
    EXPECT_EQ(moved->GetStartSecond(), start + 1800);
    EXPECT_EQ(moved->GetTable(), table + 1);
    EXPECT_EQ(other->GetStartSecond(), otherStart);
    chart->Redraw();
    const wxRect area = chart->GetScreenRect();
    panel->Move(area.GetRight() + 10 < 1280 - panel->GetSize().x ? area.GetRight() + 10 : 0,
                area.GetTop());
    EXPECT_LE(chart->GetSize().x, 1024);
    EXPECT_LE(chart->GetSize().y, 740);
    chartPicture = ::test::SaveWindowPicture(chart, "e2e_tables_times_chart");
    chart->OnOK();
  });
  doc.SetModifiedFlag(false);
  EXPECT_TRUE(frame_->RunCommand(kCmdTablesTimesChart));
  RunPending();
  ASSERT_TRUE(chartRan);
  EXPECT_FALSE(chartPicture.empty());
  EXPECT_EQ(moved->GetStartSecond(), start + 1800);
  EXPECT_EQ(moved->GetTable(), table + 1);
  EXPECT_TRUE(doc.IsModified());

  // "Elenca impegni giocatore sel." for the first player of the moved match.
  CMember* player = moved->GetParticipant(0);
  ASSERT_NE(player, nullptr);
  frame_->OnTabMessage(kTabActivate, kViewDatabase);
  RunPending();
  auto* pane =
      dynamic_cast<CDataBasePlayersDlg*>(frame_->GetTabPage(kViewDatabase)->GetChildren().front());
  ASSERT_NE(pane, nullptr);
  pane->FillPlayerList();
  ASSERT_TRUE(pane->SelectMemberRow(player));
  bool listShown = false;
  std::string listPicture;
  test::WhenModalOf<CPlayerImpegniDlg>(
      [&](CPlayerImpegniDlg* dialog) {
        EXPECT_EQ(FromWx(dialog->GetTitle()), CPlayerImpegniDlg::kCaption);
        // One row per competition: only the groups competition holds this player, and it is
        // being played.
        ASSERT_EQ(dialog->List()->GetItemCount(), 1);
        EXPECT_EQ(FromWx(dialog->List()->GetItemText(0, CPlayerImpegniDlg::kSiglaColumn)), "G64");
        EXPECT_EQ(FromWx(dialog->List()->GetItemText(0, CPlayerImpegniDlg::kStateColumn)),
                  "gara in corso");
        listPicture = ::test::SaveWindowPicture(dialog, "e2e_player_impegni");
      },
      &listShown);
  person.texts.clear();
  EXPECT_TRUE(frame_->RunCommand(CDatabaseCommands::kCmdCommitments));
  RunPending();
  EXPECT_TRUE(listShown) << (person.texts.empty() ? "" : person.texts.back());
  EXPECT_FALSE(listPicture.empty());
}

}  // namespace
}  // namespace qorn
