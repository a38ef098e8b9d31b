// The notification data file, written by the SMS extractor from meetings drawn and scheduled
// through the program's formats: the outline of each competition's current phase, the words, the
// entries and the ready matches, byte for byte against a golden file; and the export command's
// file dialog, file and messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engines/grouped_matches.h"
#include "engines/tree_table.h"
#include "foundation/dates.h"
#include "hub/notify_commands.h"
#include "hub/sms_extractor.h"
#include "pdf/meeting_pdf_test_util.h"

#ifndef QORN_HUB_TEST_DATA
#error "the hub tests need the folder of their data files"
#endif

namespace qorn {
namespace {

constexpr char kSmsMeetingId[] = "Ab3De6Gh9Jk2";

class SmsExportTest : public test::MeetingPdfTest {
 protected:
  void SetUp() override {
    MeetingPdfTest::SetUp();
    ASSERT_TRUE(doc_->Meeting().SetMeetingId(kSmsMeetingId));
  }
  std::string Extract(int* result = nullptr) {
    CSMSDataExtractor extractor;
    const int r = extractor.Extract(&doc_->Meeting(), 1);
    if (result != nullptr) *result = r;
    return extractor.GetText();
  }
  static std::string Golden(const char* name) {
    return ReadText(std::string(QORN_HUB_TEST_DATA) + "/" + name);
  }
  static int Day() { return DateToJulianDay(5, 12, 2026); }

  // A single group of four, its matches every half hour from 09:00 on tables 1 to 6, notified
  // from the group view; a knock-out of four pairs whose words the status refresh set, its first
  // match at 11:00 on table 5, its second started; two groups of three teams never notified; a
  // Top 4 played to its end.
  void BuildMeeting() {
    CGara* group = Singles("G1", 1, 0, 4, 0, false);
    CGara* pairs = Doubles("D1", 2, 0, 4, 10, false);
    Teams("T1", 0, 0, 6, 30, false, 3);
    Singles("T4", 3, 4, 16, 60, true);
    int i = 0;
    for (CTMatch& m : group->GetTournament()->GetGroup(0)->GetMatchVector()) {
      m.SetDay(Day());
      m.SetStartSecond(9 * 3600 + 1800 * i);
      m.SetTable(++i);
    }
    group->GetTournament()->GetGroup(0)->NotifyPlayers();
    pairs->GetTournament()->UpdateMatchStatus();
    CTMatch* first = pairs->GetTournament()->GetSheet(0)->FindMatchByNumber(1);
    CTMatch* second = pairs->GetTournament()->GetSheet(0)->FindMatchByNumber(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->SetDay(Day());
    first->SetStartSecond(11 * 3600);
    first->SetTable(5);
    second->SetStatus(kMatchInProgress);
  }
};

// Every competition shows only its current phase: the group's first-round matches with their
// times and tables, the knock-out's playable match (the one started is left out, one without time
// shows "*"), no match of groups never notified, the Top X stages by their mask; pairs and teams
// as LD blocks, single players on one line.
TEST_F(SmsExportTest, MeetingOfEveryFormulaMatchesTheGoldenFile) {
  BuildMeeting();
  int result = 0;
  const std::string text = Extract(&result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text, Golden("sms_export.txt"));
}

// Only the stages whose bit is set in the mask are listed: a Top 12 played to its end keeps its
// last stage of four in use.
TEST_F(SmsExportTest, TopXListsTheStagesOfItsMask) {
  Singles("T12", 3, 12, 30, 0, true);
  const std::string text = Extract();
  EXPECT_NE(text.find("\t\t\tSTAGES_NO: 4\n\t\t\tSTAGESMASK: 0008\n\t\t\t<STAGE>\n"),
            std::string::npos)
      << text;
  size_t stages = 0;
  for (size_t at = text.find("<STAGE>"); at != std::string::npos; at = text.find("<STAGE>", at + 1))
    ++stages;
  EXPECT_EQ(stages, 1u);
  EXPECT_NE(text.find("\t\t\t\tSTAGE_ID: 3\n"), std::string::npos);
}

// A meeting without competitions, or whose only competition has a type the catalogue does not
// know, gives the meeting lines only.
TEST_F(SmsExportTest, EmptyMeetingGivesTheMeetingLinesOnly) {
  int result = 0;
  EXPECT_EQ(Extract(&result), std::string("<MANIFESTAZIONE>\n\tIDSTR: ") + kSmsMeetingId +
                                  "\n\tNAME: \n\tSMSDATA_M: 1\n</MANIFESTAZIONE>\n");
  EXPECT_EQ(result, 1);
  const std::string empty = Extract();
  test::AddGara(doc_->Meeting(), "SMN", "X1")->SetTypeId(99999);
  EXPECT_EQ(Extract(&result), empty);
  EXPECT_EQ(result, 1);

  // The outline alone: no details, and the indentation never deeper than twenty.
  CTextDataExtractor outline;
  EXPECT_EQ(outline.Extract(&doc_->Meeting(), 1), 1);
  EXPECT_EQ(outline.GetText(), "<MANIFESTAZIONE>\n</MANIFESTAZIONE>\n");
  EXPECT_EQ(std::string(CTextDataExtractor::Indent(3)), "\t\t\t");
  EXPECT_EQ(std::string(CTextDataExtractor::Indent(25)), std::string(20, '\t'));
  EXPECT_EQ(std::string(CTextDataExtractor::Indent(-1)), "");
}

// "Esporta dati": the file is written as the extractor's bytes; a cancelled dialog writes
// nothing; a file that cannot be created is reported and nothing is left behind.
TEST_F(SmsExportTest, ExportCommandSavesTheFile) {
  BuildMeeting();
  const std::string path = Path("notifiche.txt");
  prompter_.ExpectSaveFile(kSmsExportFilter, path).WithDefaultExtension(kSmsExportExtension);
  prompter_.ExpectMessage(kSmsExportSaved, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(OnExportNotificationData(*doc_));
  prompter_.Verify();
  EXPECT_EQ(ReadText(path), Golden("sms_export.txt"));
  EXPECT_FALSE(doc_->IsModified());

  prompter_.ExpectSaveFile(kSmsExportFilter, std::nullopt);
  OnExportNotificationData(*doc_);
  prompter_.Verify();

  const std::string missing = Path("manca/notifiche.txt");
  prompter_.ExpectSaveFile(kSmsExportFilter, missing);
  prompter_.ExpectMessage(kSmsExportCannotSave, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  OnExportNotificationData(*doc_);
  prompter_.Verify();
  struct stat st;
  EXPECT_NE(stat(missing.c_str(), &st), 0);
}

}  // namespace
}  // namespace qorn
