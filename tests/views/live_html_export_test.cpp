// The HTML export commands of the three phase views: each asks for a file with the prompter's save
// dialog, writes its live page there and shows its error message when the page cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "bracket_commands_test_util.h"
#include "group_view_test_util.h"
#include "platform/atomic_file.h"
#include "topx_commands_test_util.h"
#include "views/bracket_commands.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"

namespace qorn {
namespace {

std::string LiveHtmlExportRead(const std::string& path) {
  std::string text;
  ReadWholeFile(path, &text, 16 << 20);
  return text;
}

class LiveHtmlGroupViewTest : public test::GroupViewTest {};

TEST_F(LiveHtmlGroupViewTest, TheGroupViewWritesThePageOfItsGroups) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupExportHtml));
  // Cancelled: nothing written.
  prompter_.ExpectSaveFile("Tabellone gironi (*.html)|*.html||", std::nullopt)
      .WithDefaultExtension("html");
  rules.RunCommand(kCmdGroupExportHtml);
  const std::string path = Path("gironi.html");
  prompter_.ExpectSaveFile("Tabellone gironi (*.html)|*.html||", path);
  rules.RunCommand(kCmdGroupExportHtml);
  const std::string html = LiveHtmlExportRead(path);
  EXPECT_NE(html.find("Incontri girone 6"), std::string::npos);
  EXPECT_NE(html.find(" - fase gironi</font></h3>"), std::string::npos);
  prompter_.ExpectSaveFile("Tabellone gironi (*.html)|*.html||", Path("no/dir/gironi.html"));
  prompter_.ExpectMessage("Errore nel'export HTML del tabellone gironi", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  rules.RunCommand(kCmdGroupExportHtml);
  prompter_.Verify();
  // A straight knock-out has no groups to write.
  DrawGroups("KO", 2, 4, 8);
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupExportHtml));
}

class LiveHtmlBracketViewTest : public test::BracketDocTest {};

TEST_F(LiveHtmlBracketViewTest, TheBracketViewWritesThePageOfItsMainSheet) {
  Open(8);
  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketExportHtml));
  prompter_.ExpectSaveFile("Tabellone eliminatoria (*.html)|*.html||", std::nullopt)
      .WithDefaultExtension("html");
  commands_->Run(kCmdBracketExportHtml);
  const std::string path = Path("tabellone.html");
  prompter_.ExpectSaveFile("Tabellone eliminatoria (*.html)|*.html||", path);
  commands_->Run(kCmdBracketExportHtml);
  const std::string html = LiveHtmlExportRead(path);
  EXPECT_NE(html.find(" - fase eliminatoria</font></h3>"), std::string::npos);
  EXPECT_NE(html.find("<tr>  <!-- START: 8 -->"), std::string::npos);
  prompter_.ExpectSaveFile("Tabellone eliminatoria (*.html)|*.html||", Path("no/dir/t.html"));
  Say("Errore nel'export HTML del tabellone");
  commands_->Run(kCmdBracketExportHtml);
  prompter_.Verify();
  EXPECT_EQ(view_.modified, 0);
}

class LiveHtmlTopXViewTest : public test::TopXDocTest {};

TEST_F(LiveHtmlTopXViewTest, TheTopXViewWritesThePageOfItsStages) {
  MakeTop(kTopKind12);
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXExportHtml));
  prompter_.ExpectSaveFile(kTopXHtmlFilter, std::nullopt).WithDefaultExtension("html");
  commands_->Run(kCmdTopXExportHtml);
  const std::string path = Path("top.html");
  prompter_.ExpectSaveFile("Tabellone gironi (*.html)|*.html||", path);
  commands_->Run(kCmdTopXExportHtml);
  const std::string html = LiveHtmlExportRead(path);
  EXPECT_NE(html.find(" - Top 12, parte alta</font></h3>"), std::string::npos);
  EXPECT_NE(html.find(PlayOf()->GetStageName(PlayOf()->GetStageCount() - 1)), std::string::npos);
  prompter_.ExpectSaveFile(kTopXHtmlFilter, Path("no/dir/top.html"));
  prompter_.ExpectMessage("Errore nel'export HTML del tabellone gironi", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  commands_->Run(kCmdTopXExportHtml);
  prompter_.Verify();
  EXPECT_TRUE(std::filesystem::exists(path));
}

// The pages are written for the web, but the view asks nothing about an untrusted meeting: the
// main window's door asks before the command runs (its row says it sends the meeting), so that
// the question is asked once. Run by the view itself, the export goes straight to its file dialog.
void ExpectTheViewLeavesTheUntrustedQuestionToTheDoor(ScriptedPrompter& prompter, CQornDoc& doc,
                                                      const char* filter,
                                                      const std::function<void()>& run) {
  doc.SetUntrusted(true);
  prompter.ExpectSaveFile(filter, std::nullopt);
  run();
  prompter.Verify();
  doc.SetUntrusted(false);
}

TEST_F(LiveHtmlGroupViewTest, AnUntrustedMeetingsGroupsPageAsksNothingInTheView) {
  DrawGroups("G6", 0, 6, 36);
  ExpectTheViewLeavesTheUntrustedQuestionToTheDoor(
      prompter_, *doc_, "Tabellone gironi (*.html)|*.html||",
      [&] { Rules().RunCommand(kCmdGroupExportHtml); });
}

TEST_F(LiveHtmlBracketViewTest, AnUntrustedMeetingsBracketPageAsksNothingInTheView) {
  Open(8);
  ExpectTheViewLeavesTheUntrustedQuestionToTheDoor(prompter_, *doc_,
                                                   "Tabellone eliminatoria (*.html)|*.html||",
                                                   [&] { commands_->Run(kCmdBracketExportHtml); });
}

TEST_F(LiveHtmlTopXViewTest, AnUntrustedMeetingsTopXPageAsksNothingInTheView) {
  MakeTop(kTopKind12);
  ExpectTheViewLeavesTheUntrustedQuestionToTheDoor(prompter_, *doc_, kTopXHtmlFilter,
                                                   [&] { commands_->Run(kCmdTopXExportHtml); });
}

}  // namespace
}  // namespace qorn
