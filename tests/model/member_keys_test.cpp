/*
 * Checks what is derived from a member's fields and what passes from one member to another. Key
 * strings serve as map keys for the index functions, so members with equal key fields collide
 * there. The copy functions carry over a person's or team's own data but leave points and
 * components with the destination, while UpdatePoints takes the points and reports which changed.
 * The log and note tests pin exact text, including field order, quoting and date layout.
 */
#include "model/member_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "foundation/dates.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/member_test_util.h"

namespace qorn {
namespace {

using test::LeaderRef;
using test::MakeLeader;
using test::MakePlayer;
using test::MemberRef;
using MemberKeysTest = test::MemberTest;

// Sets the fields that the key string is built from, with 900 national points. Two calls with the
// same names give separate objects with equal keys, which the duplicate checks rely on.
MemberRef MakeKeyed(const char* surname, const char* first) {
  MemberRef m = MakePlayer(surname, first, 900);
  m->SetCardNumber(11);
  m->SetUniqueId(22);
  m->SetClubId(12);
  m->SetTieBreakKey(0xFFFFFFFEu);
  return m;
}

TEST_F(MemberKeysTest, KeyStrings) {
  MemberRef a = MakeKeyed("Rossi", "Mario");
  // The order is card number, first name, surname, unique id, club, national points, tie-break
  // key. The last is printed as signed, so 0xFFFFFFFE reads -2.
  EXPECT_EQ(a->GetKeyString(), "11|Mario|Rossi|22|12|900|-2");

  // Note, categories, birth date and the like are not part of the key.
  MemberRef b = MakeKeyed("Rossi", "Mario");
  b->SetNote("n");
  b->SetNationalCategory(3);
  b->SetBirthDate(1);
  b->SetRegionalPoints(5);
  EXPECT_EQ(a->GetKeyString(), b->GetKeyString());
  b->SetNationalPoints(901);
  EXPECT_NE(a->GetKeyString(), b->GetKeyString());
  // Back to 900, so that the next difference can come only from the tie-break key.
  b->SetNationalPoints(900);
  b->SetTieBreakKey(1);
  EXPECT_NE(a->GetKeyString(), b->GetKeyString());

  // The team string is LD@ and the leader's own key string, then each component's key string
  // closed by #. The leader's unset card number and club print as -1, and its points are 900 + 900
  // = 1800.
  LeaderRef pair = MakeLeader();
  pair->SetName("Coppia", "");
  pair->SetTieBreakKey(3);
  pair->AddComponent(a.get(), 0);
  pair->AddComponent(b.get(), 0);
  // The pair's points are the sum of its components'.
  EXPECT_EQ(pair->GetTeamKeyString(),
            "LD@-1||Coppia|0|-1|1800|3"
            "11|Mario|Rossi|22|12|900|-2#"
            "11|Mario|Rossi|22|12|900|1#");
}

TEST_F(MemberKeysTest, IndexMembersByKey) {
  MemberRef a = MakeKeyed("A", "");
  MemberRef b = MakeKeyed("B", "");
  MemberRef c = MakeKeyed("A", "");  // the same person as a
  MemberRef d = MakeKeyed("D", "");
  std::map<std::string, int> positions = {{"stale", 9}};
  // Indexing stops at the first repeated key. c, at position 2, has the key of a, so a and b stay
  // in the map and d is not reached. The stale entry is gone because the map is emptied first.
  EXPECT_EQ(IndexMembersByKey(positions, {a.get(), b.get(), c.get(), d.get()}), -2);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[a->GetKeyString()], 0);
  EXPECT_EQ(positions[b->GetKeyString()], 1);

  std::map<std::string, CMember*> byKey;
  // A null pointer is skipped and is no failure, so four pointers give three entries.
  EXPECT_EQ(IndexMembersByKey2(byKey, {a.get(), nullptr, b.get(), d.get()}), 1);
  ASSERT_EQ(byKey.size(), 3u);
  EXPECT_EQ(byKey[d->GetKeyString()], d.get());
  // d was in this map before the call; a size of 2 afterwards shows that it was cleared first.
  EXPECT_EQ(IndexMembersByKey2(byKey, {a.get(), b.get(), c.get()}), -2);
  EXPECT_EQ(byKey.size(), 2u);
  EXPECT_EQ(IndexMembersByKey(positions, {}), 1);
  EXPECT_TRUE(positions.empty());
}

TEST_F(MemberKeysTest, CopyMemberDataTakesThePersonButNotThePoints) {
  MemberRef src = MakeKeyed("Rossi", "Mario");
  src->SetBirthDate(2450000);
  src->SetNationalCategory(2);
  src->SetRegionalCategory(3);
  src->SetSectorChoice(4);
  src->SetForeignFlag(1);
  src->SetLastEntryNumber(8);
  src->SetBibNumber(9);
  src->SetSexCode(2);
  src->SetRegionNameText("Lazio");
  src->SetClubNameText("Alfa");
  src->SetOrigin(1);
  src->SetNationality(0x4145);
  src->SetClubRegion(13);
  src->SetClubProvince(0x4D52);
  src->SetDrawOrder(4);
  src->SetReserved1(5);
  src->SetReservedFlag2(6);
  src->SetReservedFlag3(7);
  src->SetRankPosition(10);
  src->SetEstimatedRankPosition(20);
  src->SetRegionalPoints(50);
  src->SetMarkFlag(1);
  src->SetNote("note");
  src->SetPlaceholderKind(3, 1);
  src->SetStoredRefCount(4);

  MemberRef dst = MakePlayer("Old", "", 100);
  dst->SetSerialIndex(3);
  // Raises the live count to 2, so the check after the copy can tell that the count stays with the
  // object.
  CMemberRef secondHolder(dst.get());
  ASSERT_TRUE(CopyMemberData(dst.get(), src.get()));
  // The copy resets the serial index from 3 to -1. ReadMemberRecord refuses a record with that
  // index, so a new one is needed before writing.
  EXPECT_EQ(dst->GetSerialIndex(), -1);
  EXPECT_EQ(dst->GetSurname(), "Rossi");
  EXPECT_EQ(dst->GetFirstName(), "Mario");
  EXPECT_EQ(dst->GetBirthDate(), 2450000);
  EXPECT_EQ(dst->GetNationalCategory(), 2);
  EXPECT_EQ(dst->GetRegionalCategory(), 3);
  EXPECT_EQ(dst->GetSectorChoice(), 4);
  EXPECT_EQ(dst->GetForeignFlag(), 1);
  EXPECT_EQ(dst->GetLastEntryNumber(), 8);
  EXPECT_EQ(dst->GetOwnBibNumber(), 9);
  EXPECT_EQ(dst->GetSexCode(), 2);
  EXPECT_EQ(dst->GetRegionNameText(), "Lazio");
  EXPECT_EQ(dst->GetClubNameText(), "Alfa");
  EXPECT_EQ(dst->GetOrigin(), 1);
  EXPECT_EQ(dst->GetNationality(), 0x4145);
  EXPECT_EQ(dst->GetClubRegion(), 13);
  EXPECT_EQ(dst->GetClubProvince(), 0x4D52);
  EXPECT_EQ(dst->GetClubId(), 12);
  EXPECT_EQ(dst->GetTieBreakKey(), 0xFFFFFFFEu);
  EXPECT_EQ(dst->GetDrawOrder(), 4);
  EXPECT_EQ(dst->GetCardNumber(), 11);
  EXPECT_EQ(dst->GetUniqueId(), 22);
  EXPECT_EQ(dst->GetReserved1(), 5);
  EXPECT_EQ(dst->GetReservedFlag2(), 6);
  EXPECT_EQ(dst->GetReservedFlag3(), 7);
  EXPECT_EQ(dst->GetRankPosition(), 10);
  EXPECT_EQ(dst->GetEstimatedRankPosition(), 20);
  // Not copied.
  EXPECT_EQ(dst->GetNationalPoints(), 100);
  EXPECT_EQ(dst->GetRegionalPoints(), 0);
  EXPECT_EQ(dst->GetMarkFlag(), 0);
  EXPECT_EQ(dst->GetNote(), "");
  EXPECT_FALSE(dst->IsPlaceholder());
  EXPECT_EQ(dst->GetRefCount(), 2);
  EXPECT_EQ(dst->GetStoredRefCount(), -1);
  secondHolder.Reset();

  // A pair is not copied into a person, nor a person into a pair as a team copy.
  LeaderRef pair = MakeLeader();
  pair->SetName("Coppia", "");
  MemberRef untouched = MakePlayer("Same", "");
  untouched->SetSerialIndex(5);
  // A refused copy leaves even the serial index alone, which a successful one would reset.
  EXPECT_FALSE(CopyMemberData(untouched.get(), pair.get()));
  EXPECT_EQ(untouched->GetSurname(), "Same");
  EXPECT_EQ(untouched->GetSerialIndex(), 5);
  EXPECT_FALSE(CopyTeamData(untouched.get(), pair.get()));
  EXPECT_FALSE(CopyTeamData(pair.get(), untouched.get()));
  EXPECT_EQ(pair->GetSurname(), "Coppia");
  EXPECT_FALSE(CopyMemberData(nullptr, src.get()));
  EXPECT_FALSE(CopyMemberData(untouched.get(), nullptr));
}

TEST_F(MemberKeysTest, CopyTeamDataLeavesComponentsAndSize) {
  MemberRef a = MakePlayer("A", "", 300);
  LeaderRef src = MakeLeader();
  src->SetName("Nuova", "");
  src->SetClubId(34);
  src->SetUniqueId(NewTeamId());
  src->SetMaxSize(2);
  LeaderRef dst = MakeLeader();
  dst->AddComponent(a.get(), 0);
  ASSERT_TRUE(CopyTeamData(dst.get(), src.get()));
  EXPECT_EQ(dst->GetSurname(), "Nuova");
  EXPECT_EQ(dst->GetClubId(), 34);
  EXPECT_EQ(dst->GetUniqueId(), src->GetUniqueId());
  EXPECT_EQ(dst->GetComponentCount(), 1);
  // The source's limit of 2 is not taken over; dst keeps the one it had.
  EXPECT_EQ(dst->GetMaxSize(), 12);
  EXPECT_EQ(dst->GetNationalPoints(), 300);
  EXPECT_EQ(dst->GetOwnBibNumber(), 0);  // the source's bib field
}

TEST_F(MemberKeysTest, UpdatePointsMasks) {
  struct Case {
    int national;
    int regional;
    int mask;
  };
  // The mask has 1 for changed national points and 2 for changed regional points. Against 100 and
  // 10, a source with 200 and 20 gives 1 + 2 = 3.
  const Case cases[] = {{100, 10, 0}, {200, 10, 1}, {100, 20, 2}, {200, 20, 3}};
  for (const Case& c : cases) {
    MemberRef dst = MakePlayer("D", "", 100);
    dst->SetRegionalPoints(10);
    MemberRef src = MakePlayer("S", "", c.national);
    src->SetRegionalPoints(c.regional);
    EXPECT_EQ(dst->UpdatePoints(*src), c.mask);
    EXPECT_EQ(dst->GetNationalPoints(), c.national);
    EXPECT_EQ(dst->GetRegionalPoints(), c.regional);
  }
}

TEST_F(MemberKeysTest, ChangeLogLines) {
  MemberRef m = MakePlayer("D'Amico", "Anna \"Nina\"", 8123, 2);
  m->SetUniqueId(1234);
  m->SetOrigin(2);
  m->SetCardNumber(5678);
  m->SetRegionalPoints(77);
  m->SetNationalCategory(6);  // "5a cat.", order index 4
  m->SetClubId(12);
  m->SetNote("x");
  m->SetBirthDate(DateToDay(3, 7, 1985));
  // The sixth field is the place in the order table plus one, 4 + 1 = 5. A quote inside a name is
  // doubled. DateToDay takes the month first but the log prints the day first, hence 07/03/1985.
  EXPECT_EQ(m->GetChangeLogLine(),
            "1234, 2, 5678, 8123, 77, 5, 12, \"D'Amico\", \"Anna \"\"Nina\"\"\", "
            "\"D'Amico Anna \"\"Nina\"\" (x)\", 2, 07/03/1985, -1");
  m->SetNationalCategory(0);  // "not set" is the last entry of the order table: 7 + 1
  EXPECT_NE(m->GetChangeLogLine().find(", 77, 8, 12, "), std::string::npos);
  // Logged as 0, which cannot be mistaken for a listed category, as those count from 1.
  m->SetNationalCategory(99);  // not in the table
  m->SetNationality(0x5246);
  m->SetName("Rè", "");
  m->SetNote("");
  EXPECT_EQ(m->GetChangeLogLine(),
            "1234, 2, 5678, 8123, 77, 0, 12, \"Rè\", \"\", \"Rè\", 2, 07/03/1985, 21062");
}

TEST_F(MemberKeysTest, NoteFromField) {
  MemberRef m = MakePlayer("Rossi", "Mario");
  m->SetCardNumber(5678);
  m->SetUniqueId(1234);
  m->SetClubId(12);
  m->SetBirthDate(DateToDay(12, 25, 2001));
  EXPECT_FALSE(m->SetNoteFromField(-1));
  EXPECT_EQ(m->GetDisplayName(true), "Rossi Mario");
  struct Case {
    int field;
    bool result;
    const char* note;
  };
  // Field 0 clears the note and succeeds. Field 5 fails but clears it as well, so a false result
  // does not mean that the old note was kept.
  const Case cases[] = {
      {1, true, "5678"}, {2, true, "25/12/2001"}, {3, true, "1234"},
      {4, true, "12"},   {0, true, ""},           {5, false, ""},
  };
  for (const Case& c : cases) {
    m->SetNote("old");
    EXPECT_EQ(m->SetNoteFromField(c.field), c.result) << c.field;
    EXPECT_EQ(m->GetNote(), c.note) << c.field;
  }
  m->SetNote("old");
  EXPECT_TRUE(m->SetNoteFromField(-3));
  EXPECT_EQ(m->GetNote(), "");
  EXPECT_EQ(m->GetDisplayName(true), "Rossi Mario");
}

}  // namespace
}  // namespace qorn
