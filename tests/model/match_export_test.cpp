// The results export line of a match: the documented lines byte for byte, the walkover form and
// the team-tie form.
#include "model/match_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "match_text_test_util.h"
#include "model/match.h"

namespace qorn::test {
namespace {

// A temporary stdio file whose whole content can be read back.
class TempFile {
 public:
  // std::tmpfile returns null when no file can be made, and the destructor allows for that. The
  // system removes the file when it is closed, so the fclose is all the cleanup needed.
  TempFile() : file_(std::tmpfile()) {}
  ~TempFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  // A copy would close the same stream a second time, so the object stays the sole owner.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  std::FILE* get() const { return file_; }
  // The C library requires a flush or a reposition between writing and reading one stream, hence
  // the fflush and rewind before the first read. The file is opened in binary mode, so the "\r\n"
  // endings come back unchanged. Reading stops when fread returns 0.
  std::string Content() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
    return text;
  }

 private:
  std::FILE* file_;
};

class MatchExportTest : public MatchTextTest {
 protected:
  // The values the meeting, the competition and the phase put into the record.
  CExportMatch Record() {
    // The values are distinct enough to trace in the expected lines: 2024;5;77;12 follow the
    // leading NULL, 3;1;9 stand between the player ids and the set points, and the format code 2
    // closes the line.
    CExportMatch record;
    record.yearId = 2024;
    record.committeeId = 5;
    record.tournamentId = 77;
    record.competitionType = 12;
    record.roundCode = 3;
    record.sheetNumber = 1;
    record.phaseValues[4] = 9;
    record.formatCode = 2;
    return record;
  }
  // Takes the match by value so that it can wrap a temporary and return the changed copy. The
  // start second is 10 * 3600 + 30 * 60 = 37800, printed as 10:30:00.
  CTMatch OnTable(CTMatch m, int number, int table) {
    m.SetNumber(number);
    m.SetTable(table);
    m.SetDay(Day(12, 6, 2024));
    m.SetStartSecond(10 * 3600 + 30 * 60);
    return m;
  }
};

TEST_F(MatchExportTest, DocumentedLinesByteForByte) {
  const std::string head = "NULL;2024;5;77;12;";
  const std::string tail = ";12/06/2024 10:30:00;2\r\n";
  LeaderRef pair0 = MakeLeader();
  LeaderRef pair1 = MakeLeader();
  MemberRef c = MakePlayer("Verdi", "Anna");
  MemberRef d = MakePlayer("Neri", "Paolo");
  c->SetUniqueId(1003);
  d->SetUniqueId(1004);
  // The doubles line lists both players of pair 0 before those of pair 1, which gives
  // 1001;1003;1002;1004.
  pair0->AddComponent(a_.get(), 0);
  pair0->AddComponent(c.get(), 0);
  pair1->AddComponent(b_.get(), 0);
  pair1->AddComponent(d.get(), 0);
  CTMatch doubles(18, 0);
  doubles.SetParticipant(0, pair0.get());
  doubles.SetParticipant(1, pair1.get());
  doubles.SetSetScores(Sets({{7, 11}, {11, 13}, {9, 11}}));
  // FinishResult decides nothing unless the match is in progress, so the status has to be set
  // first. All three sets go to side 1, which gives the 2 before the match number 18.
  doubles.SetStatus(kMatchInProgress);
  doubles.FinishResult();

  struct Case {
    const char* name;
    CTMatch match;
    bool doubles;
    std::string expected;
  };
  // A line holds fourteen point cells, two for each of seven sets, and unplayed sets stay empty:
  // four sets fill eight cells and leave six blank. An absence is written as three sets, 11-0 for
  // the side present or 0-0 when both are absent, with -1 after the points. The cell before the
  // match number is the winner, 1 or 2, or 0 when both are absent. Table 0 prints as an empty
  // cell.
  const Case cases[] = {
      {"won 3-1 on table 4", OnTable(Decided(Sets({{11, 9}, {8, 11}, {11, 6}, {11, 4}})), 15, 4),
       false, head + "1001;1002;3;1;9;11;9;8;11;11;6;11;4;;;;;;;0;0;1;15;4" + tail},
      {"side 1 absent, no table", OnTable(Decided({}, 0, 2), 16, 0), false,
       head + "1001;1002;3;1;9;11;0;11;0;11;0;;;;;;;;;-1;0;1;16;" + tail},
      {"both absent", OnTable(Decided({}, 2, 2), 17, 4), false,
       head + "1001;1002;3;1;9;0;0;0;0;0;0;;;;;;;;;-1;0;0;17;4" + tail},
      {"side 0 absent", OnTable(Decided({}, 2, 0), 19, 1), false,
       head + "1001;1002;3;1;9;0;11;0;11;0;11;;;;;;;;;-1;0;2;19;1" + tail},
      {"doubles without table or day", doubles, true,
       head + "1001;1003;1002;1004;3;1;9;7;11;11;13;9;11;;;;;;;;;0;0;2;18;;;2\r\n"},
  };
  for (const Case& k : cases) {
    // A new file and record for each case keep the bytes and filled values of one line out of the
    // next comparison.
    TempFile file;
    CExportMatch record = Record();
    record.doubles = k.doubles;
    EXPECT_EQ(k.match.FillResultRecord(file.get(), record), 1) << k.name;
    EXPECT_EQ(file.Content(), k.expected) << k.name;
  }
}

TEST_F(MatchExportTest, TeamTieWritesItsDecidedSinglesSubMatches) {
  CTMatch tie = OnTable(Tie(TeamCode(0, 0)), 7, 2);  // slot 2 is the doubles
  const std::vector<CSetScore> sets[] = {
      Sets({{11, 1}, {11, 2}, {11, 3}}), Sets({{11, 4}, {11, 5}, {11, 6}}),
      Sets({{11, 7}, {11, 8}, {11, 9}}), Sets({{5, 11}, {5, 11}, {5, 11}})};
  // Slot 2 gets a decided result too, so its absence from the expected text shows that the doubles
  // is skipped and not merely unplayed. Slot 4 stays undecided.
  for (int i = 0; i < 4; ++i) {
    CTMatch* sub = tie.GetSubMatch(i);
    sub->SetParticipant(0, a_.get());
    sub->SetParticipant(1, b_.get());
    sub->SetSetScores(sets[i]);
    sub->SetStatus(kMatchInProgress);
    sub->FinishResult();
  }
  tie.SetStatus(kMatchFinished);
  TempFile file;
  CExportMatch record = Record();
  // Starting with the flag on shows that it is off while the singles are written: their lines
  // carry one id per side.
  record.doubles = true;
  EXPECT_EQ(tie.FillResultRecord(file.get(), record), 1);
  EXPECT_TRUE(record.doubles) << "the competition's doubles flag is restored";
  const std::string head = "NULL;2024;5;77;12;1001;1002;3;1;9;";
  const std::string tail = ";2;12/06/2024 10:30:00;2\r\n";
  // A sub-match line gets its number from the tie's number and its slot, 7 * 10 + 3 = 73 for the
  // last one, while table, day and time are those set on the tie.
  EXPECT_EQ(file.Content(), head + "11;1;11;2;11;3;;;;;;;;;0;0;1;70" + tail + head +
                                "11;4;11;5;11;6;;;;;;;;;0;0;1;71" + tail + head +
                                "5;11;5;11;5;11;;;;;;;;;0;0;2;73" + tail);
}

TEST_F(MatchExportTest, WhatIsNotExported) {
  TempFile file;
  CExportMatch record = Record();
  EXPECT_EQ(Single().FillResultRecord(file.get(), record), 0) << "undecided";
  CTMatch missing = Decided(Sets({{11, 1}, {11, 2}, {11, 3}}));
  // The result is already decided here, so the missing participant alone makes the export return
  // 0.
  missing.SetParticipant(1, nullptr);
  EXPECT_EQ(missing.FillResultRecord(file.get(), record), 0);
  EXPECT_EQ(file.Content(), "");
  EXPECT_EQ(record.winnerSide, -1) << "nothing filled";
  // The match is exportable, so -1 can come from nothing but the null file.
  EXPECT_EQ(Decided(Sets({{11, 1}, {11, 2}, {11, 3}})).FillResultRecord(nullptr, record), -1);
}

TEST_F(MatchExportTest, WalkoverForm) {
  CExportMatch record;
  record.setCount = 5;
  // Set index 4 lies beyond the four sets awarded below, so this leftover 9 shows that the
  // walkover clears the unused cells as well.
  record.setPoints[0][4] = 9;
  EXPECT_EQ(record.SetWalkover(3, 3), 0);
  EXPECT_EQ(record.setCount, 5) << "refused kinds change nothing";
  // Kind 1 gives the points to side 1: four sets of 0-11, and zeros in the remaining three.
  EXPECT_EQ(record.SetWalkover(1, 4), 1);
  EXPECT_EQ(record.setCount, 4);
  EXPECT_EQ(record.walkoverMark, -1);
  EXPECT_EQ(record.walkoverFlag, 1);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(record.setPoints[0][i], 0);
    EXPECT_EQ(record.setPoints[1][i], i < 4 ? 11 : 0);
  }
  EXPECT_EQ(IntToText(-17), "-17");
  // Unsigned cells print the 32-bit value.
  CExportMatch negative;
  // As an unsigned 32-bit value -1 becomes 4294967295. The 16 characters compared are "NULL;", the
  // ten digits and the closing semicolon.
  negative.yearId = -1;
  EXPECT_EQ(negative.GetLine().substr(0, 16), "NULL;4294967295;");
}

}  // namespace
}  // namespace qorn::test
