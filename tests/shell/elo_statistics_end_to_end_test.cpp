// The ELO statistics through the program's main window: the two commands stay disabled until the
// document's ELO statistics are switched on; then "Tutta la manifestazione" writes the report of a
// knock-out of eight men drawn from the menu and played, to the file chosen in the save dialog.
#include <gtest/gtest.h>

#include <string>

#include "document/full_simulation.h"
#include "model/gara.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_test_util.h"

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
  EXPECT_FALSE(IsCommandEnabled(kCmdEloMeeting, ReadCommandState(doc)));
  doc.Elo().enabled = true;
  ASSERT_TRUE(IsCommandEnabled(kCmdEloMeeting, ReadCommandState(doc)));
  ASSERT_TRUE(IsCommandEnabled(kCmdEloCompetition, ReadCommandState(doc)));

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

}  // namespace
}  // namespace qorn
