// A journey through "Salva con nome" into a place that cannot take the file: the message names the
// file the person chose and says why in Italian, never the temporary file the save writes first,
// and the meeting stays under its name, as it was, ready to be saved elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/document_file_detail.h"
#include "document/qorn_doc.h"
#include "journey_fixture.h"
#include "shell/command_table.h"

namespace qorn {
namespace save_failure_journey {

using test::JourneyPerson;

class SaveFailureJourneyTest : public test::JourneyFixture {};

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

  // Saved elsewhere, nothing typed is lost.
  const std::string second = Path("seconda.man");
  Save(second, kCmdFileSaveAs);
  Quit();
  StartWith(second);
  EXPECT_EQ(TheDoc().Meeting().GetName(), "Torneo di Natale");
}

}  // namespace save_failure_journey
}  // namespace qorn
