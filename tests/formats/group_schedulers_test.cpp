// The group placement providers: the placement file (accepted lines, every refusal with its
// line number, nothing changed by a refused file) and the copy of another competition's groups.
#include "formats/group_schedulers.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "model/member.h"
#include "model/member_ref.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

// Each test starts with eight members, ids 501 to 508, already known to the scheduler, and with
// groups 1 and 2 defined. A placement file can therefore name these ids at once; any other id is
// unknown until a test adds it.
class ManualSchedulerTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 8; ++i) {
      auto* member = new CMember(1);
      member->SetUniqueId(501 + i);
      member->SetName("Giocatore " + std::to_string(i + 1), "");
      members_.push_back(member);
      scheduler_.AddKnownMember(member);
    }
    // Two groups: 4 positions, and 3.
    scheduler_.DefineGroup(1, 1, 5);
    // The last argument is one past the last position: 5 gives positions 1 to 4 and 4 gives 1 to
    // 3, the ranges quoted in the refusal messages.
    scheduler_.DefineGroup(2, 1, 4);
  }
  void TearDown() override {
    // The members are kept as raw pointers, so each one is adopted and reset here; a member
    // created inside a test must be released by that test.
    for (CMember* m : members_) CMemberRef::Adopt(m).Reset();
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ / name;
    // Binary mode keeps the mix of "\r\n" and "\n" exactly as the test spells it. The temporary
    // stream closes at the end of the statement, so the file is complete before its path is
    // returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  test::TempFolder folder_;
  std::vector<CMember*> members_;
  CManualScheduler scheduler_;
};

TEST_F(ManualSchedulerTest, ReadsTheGroupsExportAsItStands) {
  // The form the groups export writes: comments, player lines with further fields, blank lines.
  const std::string text =
      "# round: 1, giocatori: 4\r\n"
      "1, 1, 501, 9001, Giocatore 1\r\n"
      "1, 2, 502, 9002, Giocatore 2\r\n"
      "1, 3, 503, 9003, Giocatore, con virgola\r\n"
      "1, 4, 504, 9004, Giocatore 4\r\n"
      "\r\n"
      "   # round: 2, giocatori: 3\n"
      " 2 ,1,505\n"
      "2, 2, 506, 0\n"
      "2,3,507\n"
      "\n";
  scheduler_.SetFileName(Write("groups.txt", text));
  ASSERT_EQ(scheduler_.Run(), 1) << scheduler_.GetErrorText();
  EXPECT_EQ(scheduler_.GetPlacementCount(), 7);
  // The file counts groups and positions from 1, GetMember from 0: the line "1, 1, 501" is found
  // at (0, 0). The comma inside a name does no harm because the fields after the id do not count.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(scheduler_.GetMember(0, i), members_[size_t(i)]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scheduler_.GetMember(1, i), members_[size_t(4 + i)]);
  EXPECT_EQ(scheduler_.GetMember(1, 3), nullptr);
  EXPECT_EQ(scheduler_.GetMember(2, 0), nullptr);
  EXPECT_EQ(scheduler_.GetMember(-1, 0), nullptr);
  // INT_MAX is the index at which adding one to reach the file's numbering would overflow; it must
  // give null like the other indexes out of range.
  EXPECT_EQ(scheduler_.GetMember(INT_MAX, 0), nullptr);
  EXPECT_EQ(scheduler_.GetMember(0, INT_MAX), nullptr);
}

TEST_F(ManualSchedulerTest, EveryRefusalNamesItsLineAndChangesNothing) {
  scheduler_.SetFileName(Write("good.txt", "1,1,501\n1,2,502\n"));
  ASSERT_EQ(scheduler_.Run(), 1);

  struct Case {
    const char* text;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"# header\n1,1,501\n1,2\n", CManualScheduler::kTooFewFields, "linea: 3, troppi pochi campi"},
      {"3,1,501\n", CManualScheduler::kBadGroup, "linea: 1, girone (o livello): 3 non valido"},
      {"abc,1,501\n", CManualScheduler::kBadGroup, "linea: 1, girone (o livello): 0 non valido"},
      {"1,1,501\n\n1,5,502\n", CManualScheduler::kBadPosition,
       "linea: 3, posizione: 5 non valida (deve essere compresa fra 1 e 4)"},
      {"2,0,501\n", CManualScheduler::kBadPosition,
       "linea: 1, posizione: 0 non valida (deve essere compresa fra 1 e 3)"},
      {"1,1,999\n", CManualScheduler::kUnknownId, "linea: 1, id=999 sconosciuto"},
      {"1,1,99999999999999\n", CManualScheduler::kUnknownId, "linea: 1, id=2147483647 sconosciuto"},
      {"1,1,501\n2,1,501\n", CManualScheduler::kDuplicateId, "linea: 2, id=501 dupplicato"},
      {"1,1,501\n#\n1,1,502\n", CManualScheduler::kDuplicateCell,
       "linea: 3, copia (1,1) dupplicata"},
  };
  for (const Case& c : cases) {
    // The same name is written again for each case; opening the stream truncates it, so only the
    // current text is read.
    scheduler_.SetFileName(Write("bad.txt", c.text));
    EXPECT_EQ(scheduler_.Run(), c.code) << c.text;
    EXPECT_EQ(scheduler_.GetErrorText(), c.message);
    // The placement of the good file stays.
    EXPECT_EQ(scheduler_.GetPlacementCount(), 2);
    EXPECT_EQ(scheduler_.GetMember(0, 0), members_[0]);
    EXPECT_EQ(scheduler_.GetMember(0, 1), members_[1]);
  }
  // Reading the good file again is not refused as a repetition of the first reading.
  scheduler_.SetFileName(folder_ / "good.txt");
  EXPECT_EQ(scheduler_.Run(), 1);
}

TEST_F(ManualSchedulerTest, AMissingNameOrFileIsRefused) {
  CManualScheduler unnamed;
  EXPECT_EQ(unnamed.Run(), -1);
  EXPECT_EQ(unnamed.GetErrorText(), "nome file mancante");
  scheduler_.SetFileName(folder_ / "missing.txt");
  // Both failures answer -1, so only the error text tells a missing name from a missing file.
  EXPECT_EQ(scheduler_.Run(), -1);
  EXPECT_EQ(scheduler_.GetErrorText(), "file non trovato");
}

TEST_F(ManualSchedulerTest, AKnownMemberIsReplacedByALaterOneWithItsId) {
  auto* other = new CMember(1);
  other->SetUniqueId(501);
  // Id 501 already belongs to members_[0]; the file line must resolve to the member added last.
  scheduler_.AddKnownMember(other);
  scheduler_.SetFileName(Write("one.txt", "1,1,501\n"));
  ASSERT_EQ(scheduler_.Run(), 1);
  EXPECT_EQ(scheduler_.GetMember(0, 0), other);
  // This member is not in members_, so TearDown would not release it.
  CMemberRef::Adopt(other).Reset();
}

TEST(CopyCatScheduler, ChecksItsKeys) {
  CCopyCatScheduler scheduler;
  auto* a = new CMember(1);
  auto* b = new CMember(1);
  EXPECT_EQ(scheduler.Run(), 1);
  scheduler.DefineGroup(1, 1, 5);
  EXPECT_TRUE(scheduler.SetMember(0, 0, a));
  // The highest accepted pair. The group defined above has far fewer positions, yet SetMember
  // takes this one: it is bound by the range of the keys, not by DefineGroup.
  EXPECT_TRUE(scheduler.SetMember(65535, 15, b));
  EXPECT_EQ(scheduler.GetMember(0, 0), a);
  EXPECT_EQ(scheduler.GetMember(65535, 15), b);
  EXPECT_TRUE(scheduler.SetMember(0, 0, b));  // replaces
  EXPECT_EQ(scheduler.GetMember(0, 0), b);
  EXPECT_EQ(scheduler.GetMember(0, 1), nullptr);
  // Keys out of range: refused and never aliased onto another group.
  EXPECT_FALSE(scheduler.SetMember(0, 16, a));
  EXPECT_FALSE(scheduler.SetMember(-1, 0, a));
  EXPECT_FALSE(scheduler.SetMember(65536, 0, a));
  EXPECT_FALSE(scheduler.SetMember(0, -1, a));
  EXPECT_EQ(scheduler.GetMember(0, 16), nullptr);
  EXPECT_EQ(scheduler.GetMember(-1, 0), nullptr);
  // Group 0, position 16 would have the same key as group 1, position 0, so this cell must still
  // be empty after the refusal.
  EXPECT_EQ(scheduler.GetMember(1, 0), nullptr);
  // The key is group * 16 + position, here 2 * 16 + 3 = 35. Position 16 would spill into the next
  // group and gives -1 instead.
  EXPECT_EQ(CCopyCatScheduler::MakeKey(2, 3), 35);
  EXPECT_EQ(CCopyCatScheduler::MakeKey(0, 16), -1);
  CMemberRef::Adopt(a).Reset();
  CMemberRef::Adopt(b).Reset();
}

}  // namespace
}  // namespace qorn
