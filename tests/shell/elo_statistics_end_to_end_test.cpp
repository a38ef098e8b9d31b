// The ELO statistics through the program's main window: the two commands stay disabled until the
// document's ELO statistics are switched on; then "Tutta la manifestazione" writes the report of a
// knock-out of eight men drawn from the menu and played, to the file chosen in the save dialog;
// and of a single group in which one man was marked absent ("Gestione veloce assenze"), whose
// walkovers are rated like any other finished match.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <string>

#include "document/full_simulation.h"
#include "engines/grouped_matches.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/tournament.h"
#include "rankings/elo_ranker.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_test_util.h"
#include "views/group_dialogs.h"
#include "views/group_player_commands.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

class EloStatisticsEndToEndTest : public test::MainWindowTest {};

TEST_F(EloStatisticsEndToEndTest, TheMeetingCommandWritesTheReportWhenTheStatisticsAreOn) {
  CQornDoc& doc = controller_->Doc();
  CGara* gara = EnterSampleMen("K8", 2, 0, 8);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
  doc.Elo().enabled = false;
  EXPECT_FALSE(frame_->IsCommandOn(*FindCommand(kCmdEloMeeting)));
  doc.Elo().enabled = true;
  ASSERT_TRUE(frame_->IsCommandOn(*FindCommand(kCmdEloMeeting)));
  ASSERT_TRUE(frame_->IsCommandOn(*FindCommand(kCmdEloCompetition)));

  const std::string path = Path("elo.txt");
  prompter_.ExpectSaveFile("Export punti ELO (*.txt)|*.txt||", path);
  EXPECT_TRUE(frame_->RunCommand(kCmdEloMeeting));
  test::RunPending();
  const std::string report = ReadText(path);
  // Eight players ranked, then the details.
  EXPECT_EQ(report.substr(0, 4), " 1, ");
  EXPECT_NE(report.find("\r\n 8, "), std::string::npos);
  EXPECT_NE(report.find("\r\n\r\n\r\n; details\r\n"), std::string::npos);
}

TEST_F(EloStatisticsEndToEndTest, AnAbsentPlayersWalkoversAreRated) {
  CQornDoc& doc = controller_->Doc();
  CGara* gara = EnterSampleMen("G5", 1, 0, 5);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));
  CGroupedMatches* group = gara->GetTournament()->GetGroup(0);
  ASSERT_NE(group, nullptr);
  CMember* absent = group->GetPlayer(0);

  // "Gironi > Gestione veloce assenze": the first player ticked absent, then every match played.
  bool shown = false;
  test::WhenModalOf<CQuickGAssenti>(
      [](CQuickGAssenti* dialog) {
        dialog->List()->CheckItem(0, true);
        EXPECT_TRUE(dialog->PressOk());
      },
      &shown);
  ASSERT_TRUE(frame_->RunCommand(kCmdGroupQuickAbsences));
  test::RunPending();
  ASSERT_TRUE(shown) << "the absences dialog did not open";
  {
    test::YesPerson person;
    ASSERT_TRUE(frame_->RunCommand(kCmdGroupSimulateAll));
    test::RunPending();
  }
  int walkovers = 0;
  for (const CTMatch& m : group->GetMatchVector()) {
    ASSERT_GE(m.GetStatus(), kMatchFinished) << m.GetNumber();
    if (m.GetParticipant(0) == absent || m.GetParticipant(1) == absent) {
      EXPECT_EQ(m.GetSideOutcome(m.GetParticipant(0) == absent ? 0 : 1), kOutcomeAbsent);
      ++walkovers;
    }
  }
  ASSERT_EQ(walkovers, 4);

  doc.Elo().enabled = true;
  const std::string path = Path("elo.txt");
  prompter_.ExpectSaveFile("Export punti ELO (*.txt)|*.txt||", path);
  EXPECT_TRUE(frame_->RunCommand(kCmdEloMeeting));
  test::RunPending();
  const std::string report = ReadText(path);
  // All five ranked, the absent man too, each with his four matches: the walkovers count.
  EXPECT_NE(report.find("\r\n 5, "), std::string::npos) << report;
  EXPECT_NE(report.find(CEloRanker::FormatPlayer(absent)), std::string::npos) << report;
  const size_t details = report.find("; details");
  ASSERT_NE(details, std::string::npos);
  size_t matchLines = 0;
  for (size_t at = report.find("\t\t", details); at != std::string::npos;
       at = report.find("\t\t", at + 2)) {
    ++matchLines;
  }
  EXPECT_EQ(matchLines, 20u) << report;
}

}  // namespace
}  // namespace qorn
