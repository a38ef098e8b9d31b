// The document's database and information commands from the main window's menu, over the
// sample database: export and import of the database file (a file that cannot be read leaves an
// empty database), the information lists (picture e2e_database_info), the ranking recomputation
// and the web update declined at its question.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/database_doc_commands.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/ui/web_update_command.h"
#include "platform/regular_file.h"
#include "shell/main_window_test_util.h"
#include "support/not_a_file.h"
#include "support/ui/window_picture.h"
#include "ui/generic_dialogs.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class DatabaseDocCommandsTest : public test::MainWindowTest {};

TEST_F(DatabaseDocCommandsTest, ExportThenImportTheDatabaseFile) {
  ASSERT_TRUE(LoadSampleDatabase());
  CQornDoc& doc = controller_->Doc();
  const int players = doc.GetDatabase()->MemberCount();
  const int clubs = doc.GetClubs()->ClubCount();
  ASSERT_GT(players, 0);
  const std::string file = Path("copia.tdb");
  prompter_.ExpectSaveFile(kDatabaseFileFilter, file);
  EXPECT_TRUE(frame_->RunCommand(kCmdExportDatabase));
  prompter_.Verify();

  doc.CreateEmptyDatabase();
  ASSERT_EQ(doc.GetDatabase()->MemberCount(), 0);
  prompter_.ExpectOpenFile(kDatabaseFileFilter, file);
  EXPECT_TRUE(frame_->RunCommand(kCmdImportDatabase));
  prompter_.Verify();
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), players);
  EXPECT_EQ(doc.GetClubs()->ClubCount(), clubs);
  EXPECT_FALSE(controller_->Doc().IsModified());

  // A file that is no database: the message, and empty ones in its place.
  const std::string bad = Path("rotto.tdb");
  std::ofstream(bad) << "non un database";
  prompter_.ExpectOpenFile(kDatabaseFileFilter, bad);
  prompter_.ExpectMessage(kImportDatabaseFailedText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdImportDatabase));
  prompter_.Verify();
  ASSERT_NE(doc.GetDatabase(), nullptr);
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), 0);

  // A name that is no file (a FIFO, never waited on; a folder): told, naming it, and the database
  // stays as it is.
  ASSERT_TRUE(LoadSampleDatabase());
  const int sample = doc.GetDatabase()->MemberCount();
  const auto names = test::MakeNamesThatAreNotFiles(Path("nomi"));
  for (const test::NotAFile& name : {names[0], names[1]}) {
    SCOPED_TRACE(name.kind);
    for (const int command : {kCmdImportDatabase, kCmdUpdateRatings}) {
      prompter_.ExpectOpenFile(kDatabaseFileFilter, name.path);
      prompter_.ExpectMessage(CannotOpenFileText(name.path, name.reason), MessageKind::Error,
                              MessageButtons::Ok, Answer::Ok);
      test::FifoWatchdog watchdog(test::FifoOf(Path("nomi")));
      frame_->RunCommand(command);
      EXPECT_TRUE(watchdog.Returned()) << "the command waited in the open of the FIFO";
      prompter_.Verify();
      EXPECT_EQ(doc.GetDatabase()->MemberCount(), sample);
    }
  }

  // Once a competition has an entry the import is off and does nothing.
  ASSERT_TRUE(LoadSampleDatabase());
  CGara* gara = test::AddGara(doc.Meeting(), "SMN", "SMA");
  EnterMen(gara, 2);
  EXPECT_FALSE(frame_->RunCommand(kCmdImportDatabase));  // no dialog expected
  EXPECT_EQ(doc.GetDatabase()->MemberCount(), players);
}

TEST_F(DatabaseDocCommandsTest, InformationLists) {
  ASSERT_TRUE(LoadSampleDatabase());
  bool shown = false;
  test::WhenModalOf<CDBInfoDlg>(
      [](CDBInfoDlg* dialog) {
        EXPECT_GT(dialog->GetRows().size(), 2u);
        test::ExpectFits(dialog);
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "e2e_database_info").empty());
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdDatabaseInfo));
  EXPECT_TRUE(shown);

  CGara* gara = test::AddGara(controller_->Doc().Meeting(), "SMN", "SMA");
  EnterMen(gara, 4);
  shown = false;
  test::WhenModalOf<CDBInfoDlg>(
      [](CDBInfoDlg* dialog) {
        EXPECT_EQ(FromWx(dialog->GetTitle()), kCompetitionInfoTitle);
        EXPECT_FALSE(dialog->GetRows().empty());
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdCompetitionInfo));
  EXPECT_TRUE(shown);
}

TEST_F(DatabaseDocCommandsTest, RankingRecomputedOnlyForANationalDatabase) {
  ASSERT_TRUE(LoadSampleDatabase());
  CQornDoc& doc = controller_->Doc();
  doc.GetDatabase()->SetRegionIndex(3);
  EXPECT_FALSE(CanRecomputeRanking(doc));
  EXPECT_FALSE(frame_->RunCommand(kCmdRecomputeRanking));  // disabled: no question
  EXPECT_FALSE(controller_->Doc().IsModified());
  doc.GetDatabase()->SetRegionIndex(0);
  prompter_.ExpectMessage(kRecomputeRankingQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdRecomputeRanking));
  prompter_.Verify();
  EXPECT_FALSE(controller_->Doc().IsModified());
  prompter_.ExpectMessage(kRecomputeRankingQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  EXPECT_TRUE(frame_->RunCommand(kCmdRecomputeRanking));
  prompter_.Verify();
  EXPECT_TRUE(controller_->Doc().IsModified());
}

TEST_F(DatabaseDocCommandsTest, WebUpdateDeclinedDoesNothing) {
  prompter_.ExpectMessage(kWebUpdateQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdWebUpdate));
  prompter_.Verify();
}

}  // namespace
}  // namespace qorn
