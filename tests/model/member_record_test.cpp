/*
 * Checks the binary record that stores one member: its byte layout, its longer and shorter forms,
 * and what the reader refuses. WriteMemberRecord puts out the serial index, the leader flag and
 * the fields; ReadMemberRecord builds a new member from them and uses a MemberReadContext to carry
 * the last index and the counts from one record to the next. Indexes therefore have to run on from
 * 0 in the order of writing, with one context for the whole run. Live person counts show that
 * refused records leave no member behind.
 */
#include "model/member_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "model/member.h"
#include "model/member_test_util.h"
#include "model/memory_stream.h"
#include "model/my_file.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::LeaderRef;
using test::MemberRef;
using test::MemoryStream;
using MemberRecordTest = test::MemberTest;

constexpr int32_t kCurrentFileVersion = 0x40034;

// A member whose every stored field has a value of its own.
MemberRef MakeFullMember() {
  MemberRef m(new CMember(1));
  m->SetSerialIndex(0);
  // The returned MemberRef gives back only one of the three counts. Callers have to call Release
  // twice themselves, or the person stays alive and upsets later checks of LivePersonCount.
  m->AddRef();
  m->AddRef();  // live count 3
  m->SetBirthDate(2451000);
  m->SetNationalCategory(3);
  m->SetRegionalCategory(4);
  m->SetSectorChoice(2);
  m->SetMarkFlag(1);
  m->SetForeignFlag(1);
  m->SetLastEntryNumber(17);
  m->SetBibNumber(42);
  m->SetSexCode(2);
  m->SetOrigin(2);
  m->SetNationalPoints(8123);
  m->SetRegionalPoints(-5);
  m->SetNationality(0x415246);  // "FRA"
  m->SetClubRegion(9);
  m->SetClubProvince(0x4F42);
  m->SetClubId(123456);
  m->SetTieBreakKey(0xFEDCBA98u);
  m->SetDrawOrder(6);
  m->SetCardNumber(987654);
  m->SetUniqueId(55555);
  m->SetReservedFlag3(-3);
  m->SetReservedFlag2(7);
  m->SetReserved1(-77);
  m->SetRankPosition(12);
  m->SetEstimatedRankPosition(345);
  m->SetName("D'Àngelo", "Maria Chiara");
  return m;
}

// Reports differing fields without stopping at the first. The rank positions are optional because
// the shorter form lacks them. The serial index and the reference counts are not compared, since a
// copy that was read has its own live count.
void ExpectSameStoredFields(const CMember& a, const CMember& b, bool positions) {
  EXPECT_EQ(a.GetBirthDate(), b.GetBirthDate());
  EXPECT_EQ(a.GetNationalCategory(), b.GetNationalCategory());
  EXPECT_EQ(a.GetRegionalCategory(), b.GetRegionalCategory());
  EXPECT_EQ(a.GetSectorChoiceCode(), b.GetSectorChoiceCode());
  EXPECT_EQ(a.GetMarkFlag(), b.GetMarkFlag());
  EXPECT_EQ(a.GetForeignFlag(), b.GetForeignFlag());
  EXPECT_EQ(a.GetLastEntryNumber(), b.GetLastEntryNumber());
  EXPECT_EQ(a.GetOwnBibNumber(), b.GetOwnBibNumber());
  EXPECT_EQ(a.GetOwnSexCode(), b.GetOwnSexCode());
  EXPECT_EQ(a.GetOrigin(), b.GetOrigin());
  EXPECT_EQ(a.GetNationalPoints(), b.GetNationalPoints());
  EXPECT_EQ(a.GetRegionalPoints(), b.GetRegionalPoints());
  EXPECT_EQ(a.GetNationality(), b.GetNationality());
  EXPECT_EQ(a.GetClubRegion(), b.GetClubRegion());
  EXPECT_EQ(a.GetClubProvince(), b.GetClubProvince());
  EXPECT_EQ(a.GetClubId(), b.GetClubId());
  EXPECT_EQ(a.GetTieBreakKey(), b.GetTieBreakKey());
  EXPECT_EQ(a.GetDrawOrder(), b.GetDrawOrder());
  EXPECT_EQ(a.GetCardNumber(), b.GetCardNumber());
  EXPECT_EQ(a.GetUniqueId(), b.GetUniqueId());
  EXPECT_EQ(a.GetReservedFlag3(), b.GetReservedFlag3());
  EXPECT_EQ(a.GetReservedFlag2(), b.GetReservedFlag2());
  EXPECT_EQ(a.GetReserved1(), b.GetReserved1());
  EXPECT_EQ(a.GetSurname(), b.GetSurname());
  EXPECT_EQ(a.GetFirstName(), b.GetFirstName());
  if (positions) {
    EXPECT_EQ(a.GetRankPosition(), b.GetRankPosition());
    EXPECT_EQ(a.GetEstimatedRankPosition(), b.GetEstimatedRankPosition());
  }
}

// The result owns the member that was read, or is null when the record was refused or cut short.
MemberRef ReadOne(MemoryStream& s, MemberReadContext& ctx) {
  return MemberRef(ReadMemberRecord(s, ctx));
}

TEST_F(MemberRecordTest, EveryFieldSurvivesTheExtendedForm) {
  MemberRef original = MakeFullMember();
  MemoryStream s;
  ASSERT_EQ(WriteMemberRecord(s, *original, true), 1);
  // 92 bytes of numbers, 8 of positions, then two strings of length, bytes and NUL.
  EXPECT_EQ(s.Bytes().size(), 100u + (2 + 8 + 1) + (2 + 12 + 1));  // "À" is one byte

  // The stored order of the fields.
  const std::vector<unsigned char>& b = s.Bytes();
  // Puts four bytes together with the lowest first, so FB FF FF FF gives -5. The top byte is made
  // unsigned before the shift because shifting a set high bit into the sign of an int is not
  // portable.
  auto i32 = [&b](size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
  };
  // Offsets go up by 4 except after the one-byte fields at 4, 45, 86 and 87: the sex code at 41 is
  // followed by the origin at 45 and the national points at 46. The sector choice 2 is stored as
  // its code, 1002.
  const std::pair<size_t, int32_t> int32Fields[] = {
      {0, 0},       {5, 3},         {9, 2451000},
      {13, 3},      {17, 4},        {21, 1002},
      {25, 1},      {29, 1},        {33, 17},
      {37, 42},     {41, 2},        {46, 8123},
      {50, -5},     {54, 0x415246}, {58, 9},
      {62, 0x4F42}, {66, 123456},   {70, static_cast<int32_t>(0xFEDCBA98u)},
      {74, 6},      {78, 987654},   {82, 55555},
      {88, -77},    {92, 12},       {96, 345},
  };
  for (const auto& [at, value] : int32Fields) EXPECT_EQ(i32(at), value) << "offset " << at;
  EXPECT_EQ(b[4], 0);      // single
  EXPECT_EQ(b[45], 2);     // origin
  EXPECT_EQ(b[86], 0xFD);  // reserved flag 3 (-3)
  EXPECT_EQ(b[87], 7);     // reserved flag 2
  EXPECT_EQ(b[100], 8);    // surname length (16 bits)
  EXPECT_EQ(b[101], 0);
  EXPECT_EQ(b[102], 'D');

  MemberReadContext ctx;
  ctx.fileVersion = kCurrentFileVersion;
  MemberRef copy = ReadOne(s, ctx);
  ASSERT_NE(copy, nullptr);
  ExpectSameStoredFields(*original, *copy, true);
  EXPECT_FALSE(copy->IsLeader());
  EXPECT_EQ(copy->GetRefCount(), 1);
  // The count at the time of writing is kept apart from the live count, which starts afresh for
  // the new object.
  EXPECT_EQ(copy->GetStoredRefCount(), 3);
  EXPECT_EQ(copy->GetSerialIndex(), 0);  // the index is not kept in the member
  EXPECT_EQ(ctx.lastIndex, 0);
  EXPECT_EQ(ctx.singlesRead, 1);
  EXPECT_EQ(ctx.leadersRead, 0);
  original->Release();
  original->Release();
}

TEST_F(MemberRecordTest, PositionsOnlyInTheExtendedFormOfRecentFiles) {
  MemberRef original = MakeFullMember();
  struct Case {
    bool writeExtended;
    int32_t version;
    bool plainForm;
    bool positionsRead;
  };
  // The reader cannot tell the two forms apart by their bytes. It expects positions only from
  // kMemberPositionsVersion on and with plainForm off, so writeExtended has to agree with both.
  // The first two rows sit on either side of that version.
  const Case cases[] = {
      {true, kMemberPositionsVersion, false, true},
      {false, kMemberPositionsVersion - 1, false, false},  // older documents have none
      {false, kCurrentFileVersion, true, false},           // the database file's plain form
      {false, 0x10002, false, false},                      // database file versions
  };
  for (const Case& c : cases) {
    MemoryStream s;
    ASSERT_EQ(WriteMemberRecord(s, *original, c.writeExtended), 1);
    MemberReadContext ctx;
    ctx.fileVersion = c.version;
    ctx.plainForm = c.plainForm;
    MemberRef copy = ReadOne(s, ctx);
    ASSERT_NE(copy, nullptr) << c.version;
    ExpectSameStoredFields(*original, *copy, c.positionsRead);
    if (!c.positionsRead) {
      EXPECT_EQ(copy->GetRankPosition(), INT_MAX);
      EXPECT_EQ(copy->GetEstimatedRankPosition(), INT_MAX);
    }
    // The record without positions is 8 bytes shorter, 118 against 126. Reading the wrong form
    // would take name bytes for positions or the reverse, and the next record would start at the
    // wrong place.
    EXPECT_EQ(s.Tell(), static_cast<int64_t>(s.Bytes().size())) << "whole record consumed";
  }
  original->Release();
  original->Release();
}

TEST_F(MemberRecordTest, PairsAndTeamsKeepTheirFlagAndOwnFields) {
  LeaderRef team(new CLeader());
  team->SetName("Squadra", "");
  team->SetUniqueId(NewTeamId());
  team->SetSerialIndex(0);
  MemberRef a = test::MakePlayer("A", "", 900);
  a->SetSerialIndex(1);
  team->AddComponent(a.get(), 0);  // bib field 1, points 900
  MemoryStream s;
  ASSERT_EQ(WriteMemberRecord(s, *team, true), 1);
  ASSERT_EQ(WriteMemberRecord(s, *a, true), 1);
  s.Rewind();
  MemberReadContext ctx;
  ctx.fileVersion = kCurrentFileVersion;
  MemberRef copy = ReadOne(s, ctx);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsLeader());
  // Components are not part of the leader's record. The bib field and points that came from adding
  // one are stored as plain numbers and outlast it.
  EXPECT_EQ(copy->ComponentCount(), 0);
  EXPECT_EQ(copy->GetOwnBibNumber(), 1);
  EXPECT_EQ(copy->GetNationalPoints(), 900);
  EXPECT_EQ(copy->GetUniqueId(), team->GetUniqueId());
  EXPECT_EQ(copy->GetSurname(), "Squadra");
  MemberRef second = ReadOne(s, ctx);
  ASSERT_NE(second, nullptr);
  // One count was held by a itself and one by the team.
  EXPECT_EQ(second->GetStoredRefCount(), 2);
  EXPECT_EQ(ctx.lastIndex, 1);
  EXPECT_EQ(ctx.leadersRead, 1);
  EXPECT_EQ(ctx.singlesRead, 1);
}

TEST_F(MemberRecordTest, NewIdsAndCategoriesForZeroValues) {
  MemoryStream s;
  MemberRef single = test::MakePlayer("S", "", 3599, 1);
  single->SetSerialIndex(0);
  LeaderRef pair(new CLeader());
  pair->SetSerialIndex(1);
  MemberRef ranked = test::MakePlayer("R", "", 3599, 1);
  ranked->SetSerialIndex(2);
  ranked->SetNationalCategory(2);
  ranked->SetUniqueId(99);
  ASSERT_EQ(WriteMemberRecord(s, *single, true), 1);
  ASSERT_EQ(WriteMemberRecord(s, *pair, true), 1);
  ASSERT_EQ(WriteMemberRecord(s, *ranked, true), 1);
  s.Rewind();
  MemberReadContext ctx;
  ctx.fileVersion = kCurrentFileVersion;
  MemberRef s1 = ReadOne(s, ctx);
  MemberRef p1 = ReadOne(s, ctx);
  MemberRef r1 = ReadOne(s, ctx);
  ASSERT_TRUE(s1 && p1 && r1);
  // The low 24 bits of a generated id may be anything, so they are masked off and only the marker
  // above them is compared. Persons and teams get different markers.
  EXPECT_EQ(s1->GetUniqueId() & ~0xFFFFFF, kGeneratedMemberIdBit);
  EXPECT_EQ(p1->GetUniqueId() & ~0xFFFFFF, kGeneratedTeamIdBit);
  EXPECT_EQ(r1->GetUniqueId(), 99);
  EXPECT_EQ(s1->GetNationalCategory(), 7);  // from 3599 points of a man
  EXPECT_EQ(r1->GetNationalCategory(), 2);  // kept
}

TEST_F(MemberRecordTest, RefusedRecordsLeaveNothingBehind) {
  MemberRef m = test::MakePlayer("M");
  // Writes a valid record and then patches byte 4, the leader flag, to get values that the writer
  // would not be asked for. The new stream starts at its first byte.
  auto recordWith = [&m](int32_t index, int flag) {
    MemoryStream s;
    m->SetSerialIndex(index);
    EXPECT_EQ(WriteMemberRecord(s, *m, true), 1);
    std::vector<unsigned char> bytes = s.Bytes();
    bytes[4] = static_cast<unsigned char>(flag);
    return MemoryStream(bytes);
  };
  const int live = LivePersonCount();
  struct Case {
    int32_t lastIndex;
    int32_t index;
    int flag;
    bool accepted;
  };
  // A record is accepted only if its index is exactly one above lastIndex and its flag is 0 or 1.
  // In the last row, adding 1 to INT_MAX must not wrap round to INT_MIN and match.
  const Case cases[] = {
      {-1, 0, 0, true},     {-1, 1, 0, false},             // skips one
      {4, 4, 0, false},     {4, 3, 1, false},              // repeats, goes back
      {-1, -1, 0, false},   {-1, 0, 2, false},             // negative index, bad flag
      {-1, 0, 0xFF, false}, {INT_MAX, INT_MIN, 0, false},  // no wrap-round
  };
  for (const Case& c : cases) {
    MemoryStream s = recordWith(c.index, c.flag);
    MemberReadContext ctx;
    ctx.lastIndex = c.lastIndex;
    ctx.fileVersion = kCurrentFileVersion;
    MemberRef r = ReadOne(s, ctx);
    EXPECT_EQ(r != nullptr, c.accepted) << c.lastIndex << " " << c.index << " " << c.flag;
    if (!c.accepted) {
      // A refusal leaves the context as it was, so its counts still describe the records that were
      // accepted.
      EXPECT_EQ(ctx.lastIndex, c.lastIndex);
      EXPECT_EQ(ctx.singlesRead + ctx.leadersRead, 0);
      EXPECT_EQ(LivePersonCount(), live);
    }
  }
}

TEST_F(MemberRecordTest, FailedWritesAreReported) {
  MemberRef m = MakeFullMember();
  MemoryStream full;
  ASSERT_EQ(WriteMemberRecord(full, *m, true), 1);
  // The limits fall before the first byte, inside the index, at the regional points and just
  // before the final NUL, so a failure is noticed even when one byte is left to write.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{50}, full.Bytes().size() - 1}) {
    MemoryStream s;
    s.FailAfter(static_cast<int64_t>(cut));
    EXPECT_EQ(WriteMemberRecord(s, *m, true), 0) << cut;
  }
  m->Release();
  m->Release();
}

TEST_F(MemberRecordTest, ThroughAPlainFile) {
  test::TempFolder dir;
  const std::string path = dir / "members.bin";
  std::vector<MemberRef> originals;
  for (int i = 0; i < 50; ++i) {
    MemberRef m = test::MakePlayer("Cognome" + std::to_string(i), "Nome", 1000 + i, 1 + i % 2);
    m->SetSerialIndex(i);
    // Ids and categories are non-zero here because the reader would replace zeros with generated
    // ones, and the comparison below would fail.
    m->SetUniqueId(1000 + i);
    m->SetNationalCategory(1 + i % 7);
    originals.push_back(std::move(m));
  }
  {
    CMyCLibFile f;
    // Binary mode matters: text mode may translate bytes that look like line ends on some
    // platforms.
    ASSERT_EQ(f.Open(path, "wb"), 1);
    for (const MemberRef& m : originals) ASSERT_EQ(WriteMemberRecord(f, *m, true), 1);
    ASSERT_EQ(f.Close(), 1);
  }
  CMyCLibFile f;
  ASSERT_EQ(f.Open(path, "rb"), 1);
  MemberReadContext ctx;
  ctx.fileVersion = kCurrentFileVersion;
  for (const MemberRef& m : originals) {
    MemberRef copy(ReadMemberRecord(f, ctx));
    ASSERT_NE(copy, nullptr);
    ExpectSameStoredFields(*m, *copy, true);
  }
  EXPECT_EQ(ReadMemberRecord(f, ctx), nullptr);  // end of file
  EXPECT_EQ(ctx.singlesRead, 50);
  f.Close();
}

// Damaged sections: every prefix of a record, and random flips and cuts over a run of records.
// Reading stops at the first refused record; whatever was read is released, nothing leaks.
TEST_F(MemberRecordTest, DamagedRecordsNeverHalfBuild) {
  MemoryStream clean;
  size_t first = 0;  // length of the first record
  {
    MemberRef m = MakeFullMember();
    for (int i = 0; i < 6; ++i) {
      m->SetSerialIndex(i);
      ASSERT_EQ(WriteMemberRecord(clean, *m, true), 1);
      if (i == 0) first = clean.Bytes().size();
    }
    LeaderRef team(new CLeader());
    team->SetSerialIndex(6);
    ASSERT_EQ(WriteMemberRecord(clean, *team, true), 1);
    // The extra counts are dropped before the live count is taken below, so that count is the one
    // to return to after each round.
    m->Release();
    m->Release();
  }
  const std::vector<unsigned char>& bytes = clean.Bytes();
  const int live = LivePersonCount();

  // Cuts the first record at each length short of its full 126 bytes, including none at all.
  for (size_t cut = 0; cut < first; ++cut) {
    MemoryStream s(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
    MemberReadContext ctx;
    ctx.fileVersion = kCurrentFileVersion;
    EXPECT_EQ(ReadMemberRecord(s, ctx), nullptr) << cut;
    EXPECT_EQ(ctx.lastIndex, -1);
  }
  EXPECT_EQ(LivePersonCount(), live);

  std::mt19937 rng(0x5EED);
  for (int round = 0; round < 3000; ++round) {
    std::vector<unsigned char> damaged = bytes;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) {
      // The value is from 1 to 255, never 0, so a single flip does change its byte.
      damaged[rng() % damaged.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
    }
    if (rng() % 3 == 0) damaged.resize(rng() % damaged.size());
    MemoryStream s(damaged);
    MemberReadContext ctx;
    ctx.fileVersion = kCurrentFileVersion;
    // In half of the rounds the reader is told the wrong form, which shifts the names by 8 bytes
    // even where no byte is damaged.
    ctx.plainForm = rng() % 2 == 0;
    std::vector<MemberRef> read;
    for (;;) {
      MemberRef m(ReadMemberRecord(s, ctx));
      if (m == nullptr) break;
      read.push_back(std::move(m));
    }
    ASSERT_LE(read.size(), 7u);
    // Accepted indexes run from 0 without gaps, so three records read means a lastIndex of 2, and
    // none means -1.
    EXPECT_EQ(static_cast<int>(read.size()), ctx.singlesRead + ctx.leadersRead);
    EXPECT_EQ(ctx.lastIndex, static_cast<int32_t>(read.size()) - 1);
    // The members read so far have to go before the live count is compared.
    read.clear();
    ASSERT_EQ(LivePersonCount(), live) << "round " << round;
  }
}

}  // namespace
}  // namespace qorn
