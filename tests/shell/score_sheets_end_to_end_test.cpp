// The quick score sheets of a group through the program's main window: a groups competition of
// the sample database drawn from the menu, the first group's results simulated from the
// "&Gironi" menu, the groups list's context menu offering "Refertini girone", the command run
// (the save dialog answered with a file of the test folder), and the PDF read back: one page of
// six sheets with the group's matches, the players' names and the results (picture
// e2e_score_sheets of the PDF page, e2e_score_sheets_window of the main window).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "document/qorn_doc_test_util.h"
#include "engines/grouped_matches.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/pdf_reader.h"
#include "support/ui/window_picture.h"
#include "views/group_player_commands.h"
#include "views/group_view.h"
#include "views/quick_score_sheets.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::BuildTree;
using test::RunPending;

// Says Yes to the draw's questions, saves the sheets to one file and does not open it.
class SheetsPerson : public Prompter {
 public:
  explicit SheetsPerson(std::string path)
      : path_(std::move(path)), previous_(SetCurrentPrompter(this)) {}
  ~SheetsPerson() override { SetCurrentPrompter(previous_); }
  std::vector<std::string> texts;
  std::vector<FileDialogRequest> files;
  int opened = 0;

  Answer ShowMessage(const MessageRequest& request) override {
    texts.push_back(request.text);
    if (request.text == kQuickSheetsOpenQuestion) return Answer::No;
    return request.buttons == MessageButtons::YesNo ||
                   request.buttons == MessageButtons::YesNoCancel
               ? Answer::Yes
               : Answer::Ok;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    files.push_back(request);
    FileDialogResult result;
    result.paths.push_back(path_);
    return result;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override { return std::nullopt; }
  bool OpenWithDefaultApplication(const std::string&) override {
    ++opened;
    return true;
  }

 private:
  std::string path_;
  Prompter* previous_;
};

class ScoreSheetsEndToEndTest : public test::MainWindowTest {};

TEST_F(ScoreSheetsEndToEndTest, TheQuickScoreSheetsOfADrawnGroupAreWrittenAndReadBack) {
  CGara* gara = EnterSampleMen("GIR", 0, 4, 16);
  ASSERT_NE(gara, nullptr);

  const std::string path = Path("GIR-R00.pdf");
  SheetsPerson person(path);
  ASSERT_TRUE(frame_->RunCommand(kCmdCreateDraw));
  RunPending();
  ASSERT_NE(gara->GetTournament(), nullptr) << (person.texts.empty() ? "" : person.texts.back());
  ASSERT_EQ(frame_->GetVisibleViewId(), kViewGroups);
  CGironeView* view = frame_->GetGroupView();
  ASSERT_NE(view, nullptr);

  // Nothing played: the groups list's menu does not offer the sheets.
  CGroupViewRules& rules = view->Rules();
  auto offers = [&rules] {
    for (const auto& item : rules.PlayerCommands().GetContextMenu(CGroupViewRules::kGroupsList)) {
      if (item.first == kCmdGroupQuickScoreSheets && rules.IsCommandEnabled(item.first)) {
        return item.second == "Refertini girone";
      }
    }
    return false;
  };
  EXPECT_FALSE(offers());

  // The first group played from the menu; now "Refertini girone" is offered and run.
  ASSERT_TRUE(frame_->RunCommand(kCmdGroupSimulateGroup));
  RunPending();
  CGroupedMatches* group = gara->GetTournament()->GetGroup(0);
  ASSERT_EQ(group->GetPlayState(), 2);
  ASSERT_TRUE(offers());
  person.texts.clear();
  ASSERT_TRUE(frame_->RunCommand(kCmdGroupQuickScoreSheets));
  RunPending();
  ASSERT_EQ(person.files.size(), 1u);
  EXPECT_EQ(person.files[0].mode, FileDialogRequest::Mode::Save);
  EXPECT_EQ(person.files[0].filter, kQuickSheetsFilter);
  EXPECT_EQ(person.files[0].initialName,
            StringFormat("GIR-R00-M%03d.pdf", group->GetMatch(0)->GetNumber()));
  ASSERT_EQ(person.texts, std::vector<std::string>{kQuickSheetsOpenQuestion});
  EXPECT_EQ(person.opened, 0);

  // The file: one landscape page with the six matches, their players and results.
  ASSERT_EQ(test::PdfPageCount(path), 1);
  EXPECT_EQ(test::PdfPageSize(path, 1), "842 x 596");
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find(gara->GetName()), std::string::npos) << text;
  for (int i = 0; i < group->GetMatchCount(); ++i) {
    const CTMatch* m = group->GetMatch(i);
    EXPECT_NE(text.find(StringFormat("Girone, incontro: %d", m->GetNumber())), std::string::npos)
        << text;
    for (int side = 0; side < 2; ++side) {
      const std::string name = m->GetParticipant(side)->GetDisplayName(true);
      EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    }
  }
  const std::string window = ::test::SaveWindowPicture(frame_, "e2e_score_sheets_window");
  ASSERT_FALSE(window.empty());
  const fs::path picture = fs::path(window).replace_filename("e2e_score_sheets.png");
  EXPECT_TRUE(test::RenderPdfPage(path, 1, picture.string(), 80));
}

}  // namespace
}  // namespace qorn
