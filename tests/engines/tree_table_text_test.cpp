/*
 * Drives the text side of a draw sheet: logistics lines and files read into matches, the draw
 * written as CSV, and logistics written out and read back. Tests that address matches by number
 * build a NumberedSheet and call Create on it, after which FindMatchByNumber can be used. The CSV
 * test has no counter and takes its players from the shared fixture instead. Files go through a
 * temporary folder, and results are compared as raw bytes, so line endings count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engines/tree_table.h"
#include "engines/tree_table_test_util.h"
#include "foundation/dates.h"
#include "support/not_a_file.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::Decide;
using test::SheetTest;
using test::TempFolder;

class TreeTextTest : public SheetTest {
 protected:
  std::string File(const std::string& name) const { return folder_ / name; }
  static std::string Read(const std::string& path) { return TempFolder::Read(path); }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  TempFolder folder_;
};

// A 16-place sheet numbered from 1 (first round 1..8, ..., third place 15, final 16).
class NumberedSheet {
 public:
  // Receives the address of the counter, not its value; the numbers are in place once a test has
  // called Create.
  CTreeTable sheet{&counter_, 0};

 private:
  // Belongs to one sheet, so two sheets created with the same size and third-place setting get the
  // same numbers. The read-back test relies on this to match lines to matches.
  int32_t counter_ = 1;
};

TEST_F(TreeTextTest, ImportLinesTakeSkipAndReject) {
  NumberedSheet s;
  // Sixteen places with a third place make 8 + 4 + 2 + 1 + 1 = 16 matches, so 12 is the last match
  // of the second round.
  ASSERT_EQ(s.sheet.Create(16, true, -1, true, nullptr), 1);
  CTMatch* m12 = s.sheet.FindMatchByNumber(12);
  ASSERT_NE(m12, nullptr);
  // Field order: match number, table, referee flag, referee, day, start second, duration. The line
  // leaves day and start at -1, which is accepted and stored as it stands, while -2 as a start is
  // rejected below.
  std::string line = "12; 3; 1; 7; -1; -1; 1800";
  EXPECT_EQ(s.sheet.ProcessLine(line.data()), 1);
  EXPECT_EQ(m12->GetTable(), 3);
  EXPECT_TRUE(m12->GetRefereeFlag());
  EXPECT_EQ(m12->GetReferee(), 7);
  EXPECT_EQ(m12->GetDay(), -1);
  EXPECT_EQ(m12->GetStartSecond(), -1);
  EXPECT_EQ(m12->GetDuration(), 1800);

  int minDay = 0;
  int maxDay = 0;
  // The range is half open: minDay is accepted further down, while maxDay itself is rejected, as
  // is minDay - 1.
  ASSERT_EQ(GetDayRange(&minDay, &maxDay), 1);
  struct Case {
    std::string line;
    int result;
  };
  // The limits sit just past the valid values: 86400 is the first second beyond a day of 0 to
  // 86399, and a line with six fields is one short. The eleven-digit table must not wrap into a
  // small valid number. Comments and blank lines return 1, like a line that was taken.
  const Case cases[] = {
      {"12; 1024; 0; 1; -1; -1; 60", kLogisticsBadTable},
      {"12; -1; 0; 1; -1; -1; 60", kLogisticsBadTable},
      {"12; 4; 0; 1; 2; 3", kLogisticsFewFields},
      {"12; 4; 0; 1; -1; 86400; 60", kLogisticsBadStart},
      {"12; 4; 0; 1; -1; -2; 60", kLogisticsBadStart},
      {"12; 4; 0; 1; " + std::to_string(maxDay) + "; 0; 60", kLogisticsBadDay},
      {"12; 4; 0; 1; " + std::to_string(minDay - 1) + "; 0; 60", kLogisticsBadDay},
      {"99; 4; 0; 1; -1; 0; 60", kLogisticsNoMatch},
      {"12; 99999999999; 0; 1; -1; 0; 60", kLogisticsBadTable},
      {"#12; 4; 0; 1; -1; 0; 60", 1},
      {"   # comment", 1},
      {"", 1},
      {" \t ", 1},
  };
  for (const Case& c : cases) {
    // ProcessLine gets a writable copy, so c.line stays intact for the failure message.
    std::string text = c.line;
    EXPECT_EQ(s.sheet.ProcessLine(text.data()), c.result) << c.line;
    // Most of the rejected lines carry the valid table 4 and fail on another field. Table 3
    // surviving shows that nothing is stored before the whole line has been checked.
    EXPECT_EQ(m12->GetTable(), 3) << c.line;
  }
  // Consecutive separators count as one; text that is not a number reads 0; the third-place
  // match is found by its number.
  std::string loose = ";;15;;2; x ;4;" + std::to_string(minDay) + "; 36000 ; 900 ; extra";
  // Read as 15, 2, x, 4, minDay, 36000, 900: the leading separators yield no field, x becomes 0
  // and so a false referee flag, and the eighth field is ignored.
  EXPECT_EQ(s.sheet.ProcessLine(loose.data()), 1);
  const CTMatch* third = s.sheet.GetThirdPlaceNode()->GetMatch();
  EXPECT_EQ(third->GetTable(), 2);
  EXPECT_FALSE(third->GetRefereeFlag());
  EXPECT_EQ(third->GetReferee(), 4);
  EXPECT_EQ(third->GetDay(), minDay);
  EXPECT_EQ(third->GetStartSecond(), 36000);
  EXPECT_EQ(third->GetDuration(), 900);
}

TEST_F(TreeTextTest, ImportFileStopsAtTheFirstRejectedLine) {
  NumberedSheet s;
  ASSERT_EQ(s.sheet.Create(16, false, -1, true, nullptr), 1);
  const std::string path = File("logistics.txt");
  // Mixes CRLF and LF endings with a comment and an empty line, none of which may stop the import
  // before match 3 and its table 2000.
  Write(path,
        "# match_no; tavolo\r\n1; 5; 0; 2; -1; 3600; 1200\r\n\r\n2; 6; 0; 2; -1; 3600; 1200\n"
        "3; 2000; 0; 2; -1; 3600; 1200\n4; 7; 0; 2; -1; 3600; 1200\n");
  EXPECT_EQ(s.sheet.ParseFile(path.c_str()), kLogisticsBadTable);
  EXPECT_EQ(s.sheet.FindMatchByNumber(1)->GetTable(), 5);
  // Lines taken before the rejected one stay applied; there is no rollback. Match 4 has a valid
  // line but keeps table 0, because reading ended at match 3.
  EXPECT_EQ(s.sheet.FindMatchByNumber(2)->GetTable(), 6);
  EXPECT_EQ(s.sheet.FindMatchByNumber(3)->GetTable(), 0);
  EXPECT_EQ(s.sheet.FindMatchByNumber(4)->GetTable(), 0);
  EXPECT_EQ(s.sheet.ParseFile(File("missing.txt").c_str()), CAsciiParser::kCannotOpen);
}

TEST_F(TreeTextTest, DrawCsvExport) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(6);
  // Six players on eight places leave seeds 7 and 8 empty. Their leaves are written with id 0 and
  // the name <X>.
  Fill(sheet, 8, p, false);
  const std::string path = File("draw.csv");
  ASSERT_EQ(sheet.WriteDrawCsv(path), 1);
  // Leaves in tree order: seeds 1, 8, 5, 4, 3, 6, 7, 2.
  const std::string expected =
      "#\r\n# export del tabellone in formato CSV\r\n# dimensione base tabellone: 8\r\n#\r\n\r\n"
      "  1,       5000, \"" +
      p[0]->GetDisplayName(false) +
      "\"\r\n"
      "  2,          0, \"<X>\"\r\n\r\n"
      "  3,       5004, \"" +
      p[4]->GetDisplayName(false) +
      "\"\r\n"
      "  4,       5003, \"" +
      p[3]->GetDisplayName(false) +
      "\"\r\n\r\n"
      "  5,       5002, \"" +
      p[2]->GetDisplayName(false) +
      "\"\r\n"
      "  6,       5005, \"" +
      p[5]->GetDisplayName(false) +
      "\"\r\n\r\n"
      "  7,          0, \"<X>\"\r\n"
      "  8,       5001, \"" +
      p[1]->GetDisplayName(false) + "\"\r\n\r\n";
  EXPECT_EQ(Read(path), expected);
  // The missing folder is not created; the export fails with -1.
  EXPECT_EQ(sheet.WriteDrawCsv(folder_ / "no/such/folder.csv"), -1);
}

TEST_F(TreeTextTest, LogisticsExportListsThirdPlaceLastAndReadsBack) {
  NumberedSheet s;
  ASSERT_EQ(s.sheet.Create(4, true, -1, true, nullptr), 1);
  // Numbers: 1, 2 semifinals, 3 third place, 4 final.
  s.sheet.FindMatchByNumber(1)->SetTable(9);
  s.sheet.FindMatchByNumber(3)->SetTable(4);
  s.sheet.FindMatchByNumber(3)->SetStartSecond(7200);
  const std::string path = File("out.txt");
  ASSERT_EQ(s.sheet.ExportLogisticsText(path), 1);
  const std::string text = Read(path);
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline cuts at the line feed and keeps the carriage return, hence the \r at the end of the
  // expected header.
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "# match_no; tavolo; arbitro_flag; arbitroNo; day; daysec\r");
  EXPECT_EQ(lines[1].substr(0, 6), "1; 9; ");
  // The final, number 4, comes before the third place, number 3, so the lines are not in number
  // order.
  EXPECT_EQ(lines[3].substr(0, 3), "4; ");
  EXPECT_EQ(lines[4].substr(0, 6), "3; 4; ");
  // The counter is static, shared by all sheets, and has to be back at 0 once an export ends.
  EXPECT_EQ(CTMatch::GetLogisticsHeaderCounter(), 0);

  NumberedSheet other;
  ASSERT_EQ(other.sheet.Create(4, true, -1, true, nullptr), 1);
  // The exported header starts with #, so the import skips it as a comment.
  EXPECT_EQ(other.sheet.ParseFile(path.c_str()), 1);
  EXPECT_EQ(other.sheet.FindMatchByNumber(1)->GetTable(), 9);
  EXPECT_EQ(other.sheet.FindMatchByNumber(3)->GetStartSecond(), 7200);
  EXPECT_EQ(s.sheet.ExportLogisticsText(folder_ / "no/such/out.txt"), -1);
}

// The draw's CSV and the logistics export into a name that is no file (chosen in "Salva con nome"):
// refused at once, where a FIFO held the window until something read it and a device took the
// text and was told done.
TEST_F(TreeTextTest, AnExportIntoANameThatIsNotAFileIsRefusedAndNothingWaits) {
  NumberedSheet s;
  ASSERT_EQ(s.sheet.Create(4, true, -1, true, nullptr), 1);
  auto names = test::MakeNamesThatAreNotFiles(folder_ / "nomi");
  // An export may create a file where there is none, so the missing kind does not belong among the
  // refused names.
  std::erase_if(names, [](const test::NotAFile& n) { return n.kind == std::string("missing"); });
  // Both devices accept writes without an error, so a refusal has to come from what the name is,
  // not from a failed write.
  names.push_back({"device", "/dev/zero", kNamedDeviceText});
  names.push_back({"device", "/dev/null", kNamedDeviceText});
  for (const test::NotAFile& name : names) {
    SCOPED_TRACE(name.path);
    // Zero is neither success (1) nor refusal (-1), so an export that never ran would show.
    int draw = 0;
    int logistics = 0;
    // Opening a FIFO for writing normally blocks until a reader opens it; the helper reports
    // whether both exports came back without one.
    EXPECT_TRUE(test::ReturnsWithoutAReader(test::FifoOf(folder_ / "nomi"), [&] {
      draw = s.sheet.WriteDrawCsv(name.path);
      logistics = s.sheet.ExportLogisticsText(name.path);
    }));
    EXPECT_EQ(draw, -1);
    EXPECT_EQ(logistics, -1);
  }
  EXPECT_EQ(CTMatch::GetLogisticsHeaderCounter(), 0);
}

}  // namespace
}  // namespace qorn
