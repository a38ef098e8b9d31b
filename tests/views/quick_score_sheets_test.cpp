// The quick score sheets of the group, bracket and Top X views on documents of the program's
// wiring: the save dialog with its proposed name, the PDF written and read back, the question
// to open it, the failure when the folder cannot be written, and the offer after a result.
#include "views/quick_score_sheets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bracket_commands_test_util.h"
#include "foundation/text_helpers.h"
#include "model/team_formats.h"
#include "pdf/refertino.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "support/pdf_reader.h"
#include "topx_commands_test_util.h"

namespace qorn::test {
namespace {

// The failure message for a file at path that cannot be written.
std::string FailedText(const std::string& path) {
  std::string why;
  EXPECT_FALSE(WriteFileAtomic(path, "x", &why));
  const std::string message = RefertiniFailedMessage(why);
  // Joined by StringFormat, as the program joins constants: g++ 12 takes the inlined
  // `std::string(...) + text` for a copy beyond the temporary's own buffer (-Warray-bounds).
  EXPECT_EQ(message, StringFormat("%s\nil file o la cartella non esiste\n%s",
                                  kQuickSheetsFailedText, kQuickSheetsNotWrittenText));
  return message;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- Group view ----

TEST_F(GroupViewTest, QuickScoreSheetsOfTheSelectedGroup) {
  CGara* gara = DrawGroups("SMG", 0, 4, 16);
  CGroupViewRules& rules = Rules();
  rules.OnGroupSelected(1);
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupQuickScoreSheets));  // nothing played yet
  CTournament* t = gara->GetTournament();
  std::vector<CTMatch>& matches = *t->GetGroupMatches(1);
  ASSERT_EQ(matches.size(), 6u);
  matches[0].SimulateIfPlayable(true);
  ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupQuickScoreSheets));
  ASSERT_EQ(t->GetGroup(1)->SetGroupReferee("Verdi Anna"), 1);

  // Cancelled: nothing written, nothing said.
  const std::string name = StringFormat("SMG-R01-M%03d.pdf", matches[0].GetNumber());
  prompter_.ExpectSaveFile(kQuickSheetsFilter, std::nullopt)
      .WithDefaultExtension("pdf")
      .WithInitialName(name);
  rules.RunCommand(kCmdGroupQuickScoreSheets);
  prompter_.Verify();

  // Written, and opened on Yes with the default application.
  const std::string path = Path("girone2.pdf");
  prompter_.ExpectSaveFile(kQuickSheetsFilter, path).WithInitialName(name);
  prompter_.ExpectMessage(kQuickSheetsOpenQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectOpen(path);
  rules.RunCommand(kCmdGroupQuickScoreSheets);
  prompter_.Verify();
  EXPECT_EQ(PdfPageCount(path), 1);  // six matches, six to a page
  EXPECT_EQ(PdfPageSize(path, 1), "842 x 596");
  const std::string text = PdfText(path);
  for (const CTMatch& m : matches) {
    EXPECT_TRUE(Has(text, StringFormat("Girone, incontro: %d", m.GetNumber()))) << text;
  }
  EXPECT_TRUE(Has(text, "Verdi Anna"));
  EXPECT_TRUE(Has(text, matches[0].GetWinner()->GetDisplayName(true))) << text;

  // The profile's options apply: one sheet a page.
  WriteProfileInt("Settings", "RefertsPerPage", 1);
  prompter_.ExpectSaveFile(kQuickSheetsFilter, path);
  prompter_.ExpectMessage(kQuickSheetsOpenQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  rules.RunCommand(kCmdGroupQuickScoreSheets);
  prompter_.Verify();
  EXPECT_EQ(PdfPageCount(path), 6);

  // A folder that cannot be written: the failure says so, no file appears.
  const std::string missing = Path("missing/girone2.pdf");
  prompter_.ExpectSaveFile(kQuickSheetsFilter, missing);
  prompter_.ExpectMessage(FailedText(missing), MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  rules.RunCommand(kCmdGroupQuickScoreSheets);
  prompter_.Verify();
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(GroupViewTest, ATeamTieSheetCountsSubMatchesAndStopsAtTheFirstUnplayed) {
  CGara* gara = DrawGroups("SQ", 0, 4, 8);
  for (int f = 0; f < CGaraSquadraSubType::GetFormatCount(); ++f) {
    const CGaraSquadraCode code(f, 0);
    CTMatch tie(77, code.Pack());
    const int matches = code.MatchCount();
    CRefertino sheet;
    ASSERT_EQ(FillRefertino(*gara, kRefertinoGroupMatch, tie, sheet), 1);
    EXPECT_EQ(sheet.GetTeamFormat(), code.Pack());
    // Three, five or seven columns; a tie of four matches keeps five.
    EXPECT_EQ(sheet.GetBestOf(), matches == 3 || matches == 7 ? matches : 5) << code.GetName();
    EXPECT_EQ(sheet.GetMode(), kRefertinoToPlay);
  }
  CTMatch tie(78, CGaraSquadraCode(0, 0).Pack());
  ASSERT_GE(tie.GetSubMatchCount(), 3);
  tie.GetSubMatch(0)->SetSetsWon(0, 3);
  tie.GetSubMatch(0)->SetSetsWon(1, 1);
  tie.GetSubMatch(1)->SetSetsWon(0, 0);
  tie.GetSubMatch(1)->SetSetsWon(1, 3);
  tie.GetSubMatch(2)->SetSetsWon(0, 3);
  tie.GetSubMatch(2)->SetSetsWon(1, 2);
  tie.SetStatus(kMatchFinished);
  CRefertino sheet;
  ASSERT_EQ(FillRefertino(*gara, kRefertinoGroupMatch, tie, sheet), 1);
  EXPECT_EQ(sheet.GetMode(), kRefertinoDecided);
  EXPECT_EQ(sheet.GetScores(), (std::vector<std::pair<int, int>>{{3, 1}, {0, 3}, {3, 2}}));
  EXPECT_EQ(sheet.GetPhase(), "Girone, incontro: 78");
  EXPECT_EQ(sheet.GetCompetition(), gara->GetName());
}

TEST(QuickScoreSheetNames, ACodeFromAnotherDocumentStaysOneFileName) {
  EXPECT_EQ(PlainFileName("SM/../x-LV02-M003.pdf"), "SM_.._x-LV02-M003.pdf");
  EXPECT_EQ(PlainFileName("..\\evil.pdf"), "_evil.pdf");
  EXPECT_EQ(PlainFileName(".."), "_");
  EXPECT_EQ(PlainFileName("SMG-R00-M001.pdf"), "SMG-R00-M001.pdf");
}

// ---- Bracket view ----

TEST_F(BracketDocTest, QuickScoreSheetOfAKnockoutMatchAndItsParent) {
  Open(8);
  const int r = Deepest();
  CGTree* node = Node(r, 2);
  view_.selected = node;
  ASSERT_TRUE(commands_->IsEnabled(kCmdBracketQuickSheet));
  const int number = node->GetMatch()->GetNumber();
  const int parentNumber = node->GetParent()->GetMatch()->GetNumber();

  // The parent cannot be played yet: one sheet, no question about it.
  const std::string path = Path("incontro.pdf");
  prompter_.ExpectSaveFile(kQuickSheetsFilter, path)
      .WithDefaultExtension("pdf")
      .WithInitialName(StringFormat("SMK-LV%02d-M%03d.pdf", r, 2));
  prompter_.ExpectMessage(kQuickSheetsOpenQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(commands_->Run(kCmdBracketQuickSheet));
  prompter_.Verify();
  std::string text = PdfText(path);
  EXPECT_TRUE(Has(text, StringFormat("Eliminatoria, incontro: %d", number))) << text;
  EXPECT_FALSE(Has(text, StringFormat("Eliminatoria, incontro: %d", parentNumber)));

  // Both children decided: the parent may join the print; Cancel stops before the dialog.
  Win(Node(r, 2), 0);
  Win(Node(r, 3), 1);
  ASSERT_EQ(node->GetParent()->GetMatch()->GetStatus(), kMatchPlayable);
  const std::string parentQuestion = StringFormat(kQuickSheetParentFormat, parentNumber);
  Ask(parentQuestion, Answer::Cancel, MessageButtons::YesNoCancel);
  EXPECT_EQ(commands_->PrintQuickScoreSheet(node, true), 0);
  prompter_.Verify();
  Ask(parentQuestion, Answer::Yes, MessageButtons::YesNoCancel);
  prompter_.ExpectSaveFile(kQuickSheetsFilter, path);
  prompter_.ExpectMessage(kQuickSheetsOpenQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_EQ(commands_->PrintQuickScoreSheet(node, true), 1);
  prompter_.Verify();
  text = PdfText(path);
  EXPECT_TRUE(Has(text, StringFormat("Eliminatoria, incontro: %d", number))) << text;
  EXPECT_TRUE(Has(text, StringFormat("Eliminatoria, incontro: %d", parentNumber))) << text;
  EXPECT_TRUE(Has(text, "3")) << text;  // the decided match's sets won

  // The context menu offers the command on a node.
  bool offered = false;
  for (const auto& item : commands_->GetContextMenu()) {
    offered =
        offered || (item.first == kCmdBracketQuickSheet && item.second == "Crea refertino veloce");
  }
  EXPECT_TRUE(offered);
}

TEST_F(BracketDocTest, AResultThatMakesTheParentPlayableOffersItsQuickSheet) {
  Open(16);
  const int r = Deepest();
  doc_->SetAutoQuickRef(true);
  Win(Node(r, 1), 0);
  CGTree* node = Node(r, 0);
  view_.selected = node;
  const int parentNumber = node->GetParent()->GetMatch()->GetNumber();
  const std::string offer =
      StringFormat(kQuickSheetOfferFormat, parentNumber) + kQuickSheetOfferNote;

  // Yes: the parent's sheet alone, named after its place one round up.
  NextDialog(1, [](CTMatch& m) { Decide(&m, 0); });
  Ask(offer, Answer::Yes, MessageButtons::YesNoCancel);
  const std::string path = Path("padre.pdf");
  prompter_.ExpectSaveFile(kQuickSheetsFilter, path)
      .WithInitialName(StringFormat("SMK-LV%02d-M%03d.pdf", r - 1, 0));
  prompter_.ExpectMessage(kQuickSheetsOpenQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  commands_->Run(kCmdBracketSetResult);
  prompter_.Verify();
  EXPECT_TRUE(Has(PdfText(path), StringFormat("Eliminatoria, incontro: %d", parentNumber)));
  EXPECT_TRUE(doc_->IsModified());

  // Cancel: the offer is switched off and the person is told how to switch it on again.
  Win(Node(r, 3), 0);
  view_.selected = Node(r, 2);
  NextDialog(1, [](CTMatch& m) { Decide(&m, 1); });
  Ask(StringFormat(kQuickSheetOfferFormat, Node(r, 2)->GetParent()->GetMatch()->GetNumber()) +
          kQuickSheetOfferNote,
      Answer::Cancel, MessageButtons::YesNoCancel);
  Say(std::string(kQuickSheetReenableText) + kQuickSheetReenableText2, MessageKind::Information);
  commands_->Run(kCmdBracketSetResult);
  prompter_.Verify();
  EXPECT_FALSE(doc_->GetAutoQuickRef());

  // Off: a result asks nothing more.
  Win(Node(r, 5), 0);
  view_.selected = Node(r, 4);
  NextDialog(1, [](CTMatch& m) { Decide(&m, 0); });
  commands_->Run(kCmdBracketSetResult);
  prompter_.Verify();
  EXPECT_GE(Node(r, 4)->GetMatch()->GetStatus(), kMatchFinished);
}

// ---- Top X view ----

TEST_F(TopXDocTest, QuickScoreSheetsOfTheCurrentStage) {
  CGara* gara = MakeTop(kTopKind4);
  ASSERT_NE(PlayOf(), nullptr);
  const int count = PlayOf()->GetStageMatchCount(0);
  ASSERT_GT(count, 0);
  EXPECT_FALSE(commands_->IsEnabled(kCmdTopXQuickSheets));  // nothing played in the stage
  Decide(StageMatch(0, 0), 0);
  ASSERT_TRUE(commands_->IsEnabled(kCmdTopXQuickSheets));
  const int first = StageMatch(0, 0)->GetNumber();
  const std::string path = Path("top.pdf");
  prompter_.ExpectSaveFile(kQuickSheetsFilter, path)
      .WithDefaultExtension("pdf")
      .WithInitialName(StringFormat("T4-T4-01-M%03d.pdf", first));
  prompter_.ExpectMessage(kQuickSheetsOpenQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectOpen(path, false);
  EXPECT_TRUE(commands_->Run(kCmdTopXQuickSheets));
  prompter_.Verify();
  const std::string text = PdfText(path);
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(Has(text, StringFormat("Top 4, incontro: %d", StageMatch(0, i)->GetNumber())))
        << text;
  }
  EXPECT_TRUE(Has(text, gara->GetName())) << text;

  const std::string missing = Path("missing/top.pdf");
  prompter_.ExpectSaveFile(kQuickSheetsFilter, missing);
  prompter_.ExpectMessage(FailedText(missing), MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  commands_->Run(kCmdTopXQuickSheets);
  prompter_.Verify();
}

}  // namespace
}  // namespace qorn::test
