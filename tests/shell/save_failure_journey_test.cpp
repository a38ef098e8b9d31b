// A journey through "Salva con nome" into a place that cannot take the file: the message names the
// file the person chose and says why in Italian, never the temporary file the save writes first,
// and the meeting stays under its name, as it was, ready to be saved elsewhere; so does "Salva"
// where a folder holds the name of the file's backup copy. A save the system refuses for any
// other reason is told in Italian too.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/document_file_detail.h"
#include "document/qorn_doc.h"
#include "journey_fixture.h"
#include "platform/atomic_file.h"
#include "platform/platform_globals.h"
#include "shell/command_table.h"
#include "support/system_error_reasons.h"

namespace qorn {
namespace save_failure_journey {

using test::JourneyPerson;

class SaveFailureJourneyTest : public test::JourneyFixture {};

int g_refusal = 0;
int RefuseTheRename(AtomicSaveStep step) { return step == AtomicSaveStep::kRename ? g_refusal : 0; }

TEST_F(SaveFailureJourneyTest, SaveAsIntoAFolderThatCannotTakeTheFileSaysWhyAndKeepsTheMeeting) {
  Start();
  const std::string first = Path("torneo.man");
  Save(first, kCmdFileSaveAs);
  ASSERT_FALSE(HasFailure());
  TheDoc().Meeting().SetName("Torneo di Natale");
  TheDoc().SetModifiedFlag(true);

  // A folder that does not exist, and a "folder" that is a file.
  std::ofstream(Path("nota.txt")) << "una nota";
  for (const std::string& chosen : {Path("manca/torneo.man"), Path("nota.txt/torneo.man")}) {
    SCOPED_TRACE(chosen);
    const size_t before = person_->shown.size();
    person_->files.push_back(chosen);
    person_->Expect(MessageKind::Error, kSaveNoFolderText);
    EXPECT_TRUE(frame_->RunCommand(kCmdFileSaveAs));
    test::RunPending();
    ASSERT_EQ(person_->shown.size(), before + 1) << person_->Last();
    EXPECT_EQ(person_->shown.back().text, detail::SaveFailedText(chosen, kSaveNoFolderText));
    EXPECT_EQ(person_->shown.back().text.find(".tmp"), std::string::npos);
    EXPECT_EQ(TheDoc().GetPathName(), first);
    EXPECT_TRUE(TheDoc().IsModified());
    EXPECT_FALSE(std::filesystem::exists(chosen));
  }

  // "Salva" where a folder holds the name of the backup copy of the file it replaces.
  std::filesystem::create_directories(Path("torneo.bak/dentro"));
  const size_t before = person_->shown.size();
  person_->Expect(MessageKind::Error, kSaveFolderInTheWayText);
  EXPECT_TRUE(frame_->RunCommand(kCmdFileSave));
  test::RunPending();
  ASSERT_EQ(person_->shown.size(), before + 1) << person_->Last();

  EXPECT_EQ(person_->shown.back().text, detail::SaveFailedText(first, kSaveFolderInTheWayText));
  EXPECT_EQ(TheDoc().GetPathName(), first);
  EXPECT_TRUE(TheDoc().IsModified());

  // Saved elsewhere, nothing typed is lost.
  const std::string second = Path("seconda.man");
  Save(second, kCmdFileSaveAs);
  Quit();
  StartWith(second);
  EXPECT_EQ(TheDoc().Meeting().GetName(), "Torneo di Natale");
}

// "Salva" refused by the system as the new file takes the name: whatever the system's error, the
// message says why in Italian (the general reason gives the system's number), and the meeting
// stays modified under its name, its file as it was.
TEST_F(SaveFailureJourneyTest, EverySystemRefusalOfASaveIsToldInItalian) {
  Start();
  const std::string path = Path("torneo.man");
  Save(path, kCmdFileSaveAs);
  ASSERT_FALSE(HasFailure());
  for (const test::SystemErrorReason& c : test::kSystemErrorReasons) {
    SCOPED_TRACE(c.reason);
    TheDoc().Meeting().SetName("Torneo " + std::to_string(c.err));
    TheDoc().SetModifiedFlag(true);
    const size_t before = person_->shown.size();
    person_->Expect(MessageKind::Error, c.reason);
    g_refusal = c.err;
    SetAtomicSaveFaultForTesting(&RefuseTheRename);
    EXPECT_TRUE(frame_->RunCommand(kCmdFileSave));
    test::RunPending();
    SetAtomicSaveFaultForTesting(nullptr);
    ASSERT_EQ(person_->shown.size(), before + 1) << person_->Last();
    EXPECT_EQ(person_->shown.back().text, detail::SaveFailedText(path, c.reason));
    EXPECT_EQ(TheDoc().GetPathName(), path);
    EXPECT_TRUE(TheDoc().IsModified());
  }

  // The file keeps what was saved; the meeting open is saved once the system lets it.
  Save(path);
  Quit();
  StartWith(path);
  EXPECT_EQ(TheDoc().Meeting().GetName(), "Torneo 133");
}

}  // namespace save_failure_journey
}  // namespace qorn
