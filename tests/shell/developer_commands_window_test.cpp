// The developer commands that have no menu entry, run by their numbers through the main window's
// command dispatch: "Controllo consistenza" opens the log folder, the two retired test commands
// say so, "Dump Iscritti gara corrente" writes the singles entries of the selected competition
// (player id, club, region, province) to the file the person names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "database/societa.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "shell/setup_commands.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using DeveloperCommandsTest = test::MainWindowTest;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DeveloperCommandsTest, TheLogFolderIsOpenedAndTheRetiredCommandsSaySo) {
  const std::string logs = CQornDoc::GetDataFolderPath(CQornDoc::GetFolderName(2));
  EXPECT_EQ(fs::path(logs).filename(), "log");
  prompter_.ExpectOpen(logs, true);
  EXPECT_TRUE(frame_->RunCommand(kCmdOpenLogFolder));
  prompter_.Verify();

  for (int id : {kCmdRetiredTablesBox, kCmdRetiredCommitmentsDump}) {
    prompter_.ExpectMessage(kRetiredText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    EXPECT_TRUE(frame_->RunCommand(id)) << id;
    prompter_.Verify();
  }
  EXPECT_FALSE(controller_->Doc().IsModified());
}

TEST_F(DeveloperCommandsTest, TheEntriesDumpWritesTheSelectedSinglesCompetition) {
  CQornDoc& doc = controller_->Doc();
  // Nothing without a selected competition.
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpEntries));
  prompter_.Verify();

  ASSERT_TRUE(LoadSampleDatabase());
  CGara* doubles = test::AddGara(doc.Meeting(), "DMN", "D1");
  CGare& gare = doc.Meeting().Gare();
  ASSERT_TRUE(gare.SetCurrent(gare.IndexOf(doubles)));
  prompter_.ExpectMessage(kSinglesOnlyText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpEntries));
  prompter_.Verify();

  CGara* singles = test::AddGara(doc.Meeting(), "SMN", "S1");
  EnterMen(singles, 5);
  const std::string path = Path("iscritti.txt");
  // Cancelled: no file.
  prompter_.ExpectSaveFile("Riepilogo Iscritti (*.txt)|*.txt||", std::nullopt)
      .WithDefaultExtension("txt");
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpEntries));
  prompter_.Verify();
  EXPECT_FALSE(fs::exists(path));

  prompter_.ExpectSaveFile("Riepilogo Iscritti (*.txt)|*.txt||", path).WithDefaultExtension("txt");
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpEntries));
  prompter_.Verify();
  const CSocieta* clubs = doc.GetClubs();
  ASSERT_NE(clubs, nullptr);
  std::string expected;
  for (CMember* m : singles->Entries().GetMembers()) {
    ASSERT_NE(clubs->FindClub(m->GetClubId()), nullptr);
    expected +=
        StringFormat("%9d, %6d, %2d, %d\r\n", m->GetUniqueId(), m->GetClubId(),
                     clubs->GetRegion(m->GetClubId()), clubs->GetProvinceCode(m->GetClubId()));
  }
  EXPECT_EQ(ReadWhole(path), expected);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 5);

  // A folder that does not exist: the failure is said.
  prompter_.ExpectSaveFile("Riepilogo Iscritti (*.txt)|*.txt||", Path("none/iscritti.txt"))
      .WithDefaultExtension("txt");
  prompter_.ExpectMessage(kSaveErrorText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdDumpEntries));
  prompter_.Verify();
}

}  // namespace
}  // namespace qorn
