/*
 * Tests the club registry in memory and in its stored form: look-ups, edits, id making, type
 * detection, merging and the binary record. Most tests lay out a record with SchdBuilder, feed it
 * through Load to the reader and then question the registry. Save turns a registry back into
 * bytes, and comparing such bytes is how the tests show that nothing changed. The id maker draws
 * on a shared random generator, so the test that compares its ids seeds it first.
 */
#include "database/societa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/crc32.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"

namespace qorn {
namespace {

using test::MemoryStream;
using Bytes = std::vector<unsigned char>;

// The member order serves the short brace lists in the tests: province, region, nation, status,
// then the counts. It differs from the stored order, where the counts come first, so Club has to
// rearrange them.
struct ClubRow {
  int32_t id;
  std::string name;
  int32_t province = -1;
  int32_t region = -1;
  int32_t nation = 0;
  int32_t status = 0;
  int32_t players = 0, men = 0, women = 0;
};

// The stored record built byte by byte, independently of the writer.
struct SchdBuilder {
  Bytes b;
  // Lowest byte first. The cast to unsigned makes the shift well defined for negative values, so
  // -1 becomes FF FF FF FF and 3 becomes 03 00 00 00.
  void I32(int32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  void I16(uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  }
  // A 16-bit length, the bytes and a closing zero that the length does not count: "n" is stored as
  // 01 00 6E 00. The length must fit into 16 bits, or it would no longer match the bytes that
  // follow.
  void Str(const std::string& s) {
    I16(static_cast<uint16_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
  // The count is written as given and not compared with the clubs that follow, which lets the
  // tests build records whose count is wrong.
  void Header(int32_t count, const std::string& name = "Clubs", const std::string& notes = "n",
              uint32_t fingerprint = 0x1234ABCDu) {
    b.insert(b.end(), {'S', 'C', 'H', 'D'});
    // This number is the provenance, which GetProvenance gives back and GetInfo shows as "Custom
    // DB".
    I32(3);
    Str(name);
    I32(static_cast<int32_t>(fingerprint));
    Str(notes);
    // Year, month, weekday, day, hour, minute, second and milliseconds. The 3 is the weekday, a
    // Wednesday counted from Sunday as 0, so the date is 15 May 2024 and not the third.
    for (uint16_t v : {2024, 5, 3, 15, 13, 45, 30, 250}) I16(v);
    I32(count);
  }
  void Club(const ClubRow& r) {
    I32(r.id);
    Str(r.name);
    for (int32_t v : {r.players, r.men, r.women, r.province, r.region, r.nation, r.status}) I32(v);
    // A zero length ends the club's list of extension chunks, which is empty here. A chunk would
    // be a 16-bit length followed by that many bytes.
    I16(0);
  }
};

Bytes SchdBytes(const std::vector<ClubRow>& rows) {
  SchdBuilder s;
  s.Header(static_cast<int32_t>(rows.size()));
  for (const ClubRow& r : rows) s.Club(r);
  // The section has a chunk list of its own after the last club, and this zero closes it.
  s.I16(0);
  return s.b;
}

// Returns the reader's result: 1 when the record was taken, 0 when it was refused. The version can
// be left out because the reader does not depend on it, as a test below shows.
int Load(CSocieta& reg, const Bytes& bytes, int32_t version = 0x40034) {
  MemoryStream in(bytes);
  return reg.ReadSection(in, version);
}

// Uses EXPECT because the fatal ASSERT macros return without a value and so cannot stand in a
// function that returns bytes. After a failed write the test goes on with whatever was written.
Bytes Save(const CSocieta& reg) {
  MemoryStream out;
  EXPECT_EQ(reg.WriteSection(out), 1);
  return out.Bytes();
}

// A registry holding count federation clubs (ids 1..count) of region 4.
Bytes ManyClubs(int count) {
  SchdBuilder s;
  s.Header(count);
  for (int i = 1; i <= count; ++i) s.Club({i, "Club " + std::to_string(i), 0x4D49, 4});
  s.I16(0);
  return s.b;
}

const int32_t kMI = 0x4D49;

TEST(ClubCodes, PackedProvinceCodes) {
  EXPECT_EQ(StringToPackedCode("mi"), 0x4D49);
  EXPECT_EQ(StringToPackedCode("MI"), 0x4D49);
  EXPECT_EQ(PackedCodeToString(0x4D49), "MI");
  EXPECT_EQ(StringToPackedCode(""), 0);
  EXPECT_EQ(PackedCodeToString(0), "");
  // Odd lengths and four letters pack and come back.
  for (const char* text : {"A", "ABC", "abcd", "ZZZZ"}) {
    const int32_t code = StringToPackedCode(text);
    // Packed letters are at most 0x5A, so even four of them leave the sign bit clear. That keeps
    // -1 free to mean text that cannot be packed.
    ASSERT_GT(code, 0) << text;
    EXPECT_EQ(PackedCodeToString(code), CStringEx(text).ToUpper()) << text;
  }
  EXPECT_EQ(StringToPackedCode("ABC"), 0x414243);
  EXPECT_EQ(StringToPackedCode("ZZZZ"), 0x5A5A5A5A);
  // Refused are digits, a fifth letter, blanks, signs and letters outside ASCII.
  for (const char* bad : {"M1", "ABCDE", "M I", "\xC8", "mì", "-"}) {
    EXPECT_EQ(StringToPackedCode(bad), -1) << bad;
  }
  // Reading stops at the first byte below 32 (as a signed character) from the lowest upwards.
  EXPECT_EQ(PackedCodeToString(0x41004200), "");
  EXPECT_EQ(PackedCodeToString(0x00410042), "B");
  EXPECT_EQ(PackedCodeToString(-1), "");
  EXPECT_EQ(PackedCodeToString(static_cast<int32_t>(0x80414243u)), "ABC");
}

// The two kinds of code must not be mixed. Italy as a nation is 0x5449, and the province function
// reads that as "TI".
TEST(ClubCodes, ProvinceAndNationCodesUseOppositeByteOrders) {
  int nation = 0;
  ASSERT_TRUE(ParseNationality("IT", &nation));
  EXPECT_EQ(nation, kClubNationItaly);          // first letter lowest
  EXPECT_EQ(StringToPackedCode("IT"), 0x4954);  // first letter highest
  EXPECT_EQ(PackedCodeToString(kClubNationItaly), "TI");
}

TEST(ClubCodes, AbbreviateClubName) {
  EXPECT_EQ(AbbreviateClubName("ASSOCIAZIONE Sportiva Tennistavolo Roma"),
            "A.S. Tennistavolo Roma");
  // Only the first occurrence is shortened, and case does not matter in finding it.
  EXPECT_EQ(AbbreviateClubName("TT associazione sportiva associazione sportiva"),
            "TT A.S. associazione sportiva");
  EXPECT_EQ(AbbreviateClubName("Polisportiva Est"), "Polisportiva Est");
  EXPECT_EQ(AbbreviateClubName(""), "");
}

TEST(ClubRegistry, ConstructionValues) {
  CSocieta reg;
  EXPECT_EQ(reg.GetName(), "Database personalizzato");
  EXPECT_EQ(reg.GetSource(), "<utente locale>");
  // The starting value of the CRC register, since no club has run through it yet.
  EXPECT_EQ(reg.GetFingerprint(), 0xFFFFFFFFu);
  EXPECT_EQ(reg.GetProvenance(), 0);
  EXPECT_EQ(reg.GetKind(), CSocieta::kKindUnknown);
  EXPECT_EQ(reg.ClubCount(), 0);
  EXPECT_EQ(reg.GetLineBufferSize(), 65536);
  EXPECT_GE(reg.GetTimeStamp().year, 2000);
}

TEST(ClubRegistry, LookUps) {
  CSocieta reg;
  // The reader accepts names that differ only in case, as clubs 10 and 20 do here, while AddClub
  // would refuse the second. The look-ups by name below need such a pair.
  ASSERT_EQ(
      Load(reg,
           SchdBytes({{30, "Zeta", kMI, 4}, {10, "alfa", kMI, 4}, {20, "Alfa", 0, 0, 0x415246}})),
      1);
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(reg.GetClub(20, &rec));
  EXPECT_EQ(rec.name, "Alfa");
  EXPECT_EQ(rec.nationCode, 0x415246);
  EXPECT_FALSE(reg.GetClub(99, &rec));
  const CSocieta::CSocRecord* found = reg.FindClub(20);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &reg.GetClubMap().at(20));  // the record itself, not a copy
  EXPECT_EQ(reg.FindClub(99), nullptr);
  EXPECT_EQ(reg.GetClubName(30), "Zeta");
  EXPECT_EQ(reg.GetClubName(99), "");
  EXPECT_EQ(reg.GetProvinceCode(10), kMI);
  EXPECT_EQ(reg.GetProvinceCode(99), -1);
  EXPECT_EQ(reg.GetRegion(20), 0);
  EXPECT_EQ(reg.GetRegion(99), -1);

  // The 7 put in beforehand shows that the listing appends and does not clear the list.
  std::vector<int32_t> ids = {7};
  reg.ListClubIds(&ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{7, 10, 20, 30}));

  std::vector<std::pair<std::string, int32_t>> names;
  reg.GetSortedNameList(&names);
  // Names are ordered by their bytes, so capitals come before small letters and "alfa" follows
  // "Zeta".
  EXPECT_EQ(names, (std::vector<std::pair<std::string, int32_t>>{
                       {"Alfa", 20}, {"Zeta", 30}, {"alfa", 10}}));
  // A list that is not empty is only sorted.
  names = {{"b", 2}, {"a", 9}, {"a", 1}};
  reg.GetSortedNameList(&names);
  EXPECT_EQ(names, (std::vector<std::pair<std::string, int32_t>>{{"a", 1}, {"a", 9}, {"b", 2}}));

  // Clubs 10 and 20 both match, and the lower id wins. The optional second argument is an id to
  // pass over, so leaving out 10 gives 20, and leaving out 30 finds no other "zeta".
  EXPECT_EQ(reg.FindByName("ALFA"), 10);
  EXPECT_EQ(reg.FindByName("alfa", 10), 20);
  EXPECT_EQ(reg.FindByName("zeta", 30), std::nullopt);
  EXPECT_EQ(reg.FindByName("Omega"), std::nullopt);
  // Only ASCII letters fold: an accented letter must match exactly.
  ASSERT_EQ(reg.AddClub("Città", 4, 0, kMI), 1);
  EXPECT_TRUE(reg.FindByName("CITTà").has_value());
  EXPECT_FALSE(reg.FindByName("CITTÀ").has_value());
}

TEST(ClubRegistry, AddUpdateRemove) {
  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{100, "Fed Club", kMI, 4, 0, 0, 5, 3, 2}})), 1);

  int32_t id = -1;
  // On success the new id comes back through the last argument, which may be left out. The id
  // carries the region in bits 16 to 23, as checked below.
  ASSERT_EQ(reg.AddClub("New Club", 9, 0, 0x424F, &id), 1);
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(reg.GetClub(id, &rec));
  EXPECT_EQ(rec.name, "New Club");
  EXPECT_EQ(rec.regionId, 9);
  EXPECT_EQ(rec.provinceCode, 0x424F);
  EXPECT_EQ(rec.status, 1);
  EXPECT_EQ(rec.players, 0);
  EXPECT_EQ((id >> 16) & 0xFF, 9);

  // Names are unique without regard to ASCII case.
  EXPECT_EQ(reg.AddClub("fed CLUB", 4, 0, kMI), -1);
  EXPECT_EQ(reg.UpdateClub("NEW club", 4, 0, 100, kMI), -1);
  EXPECT_EQ(reg.UpdateClub("X", 4, 0, 12345, kMI), -2);
  EXPECT_EQ(reg.ClubCount(), 2);

  // A federation club becomes "changed"; its counts stay. Renaming in another case is allowed.
  ASSERT_EQ(reg.UpdateClub("FED club", 5, 0, 100, 0x5644), 1);
  ASSERT_TRUE(reg.GetClub(100, &rec));
  EXPECT_EQ(rec.name, "FED club");
  EXPECT_EQ(rec.regionId, 5);
  EXPECT_EQ(rec.provinceCode, 0x5644);
  EXPECT_EQ(rec.status, 2);
  EXPECT_EQ(rec.players, 5);
  EXPECT_EQ(rec.men, 3);
  // A club the user inserted stays "inserted".
  ASSERT_EQ(reg.UpdateClub("New Club 2", 9, 0, id, 0x424F), 1);
  ASSERT_TRUE(reg.GetClub(id, &rec));
  EXPECT_EQ(rec.status, 1);

  // AddOrUpdateClub: a foreign nation clears region and province; a negative id adds.
  ASSERT_EQ(reg.AddOrUpdateClub("Paris TT", 7, 0x415246, -1, kMI), 1);
  auto paris = reg.FindByName("paris tt");
  ASSERT_TRUE(paris.has_value());
  ASSERT_TRUE(reg.GetClub(*paris, &rec));
  EXPECT_EQ(rec.regionId, 0);
  EXPECT_EQ(rec.provinceCode, 0);
  EXPECT_EQ(rec.nationCode, 0x415246);
  // With Italy as the nation the region and province are kept, in contrast to the French club
  // above, which lost both.
  EXPECT_EQ(reg.AddOrUpdateClub("Roma", 13, kClubNationItaly, 100, 0x524D), 1);
  ASSERT_TRUE(reg.GetClub(100, &rec));
  EXPECT_EQ(rec.regionId, 13);
  EXPECT_EQ(rec.provinceCode, 0x524D);
  // The negative id asks for a new club, and that fails because club 100 was named "Roma" just
  // before.
  EXPECT_EQ(reg.AddOrUpdateClub("Roma", 13, kClubNationItaly, -5, 0x524D), -1);

  std::vector<int32_t> ids;
  EXPECT_EQ(reg.ListIdsByStatus(4, &ids), 1);
  EXPECT_EQ(ids, std::vector<int32_t>{100});
  // The result is the length of the list, not the number added: 100 was already in it, and the two
  // inserted clubs and the changed one make 4, with 100 listed twice.
  EXPECT_EQ(reg.ListIdsByStatus(2 | 4, &ids), 4);  // appends

  EXPECT_EQ(reg.RemoveClub(100), 1);
  EXPECT_EQ(reg.RemoveClub(100), -1);
  EXPECT_EQ(reg.ClubCount(), 2);
}

// Status 0, 1 and 2 answer to the mask bits 1, 2 and 4, and any other status to bit 8. That is why
// 7 and -1 come out together under mask 8.
TEST(ClubRegistry, ListIdsByStatusMask) {
  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{1, "a", -1, 1, 0, 0},
                                 {2, "b", -1, 1, 0, 1},
                                 {3, "c", -1, 1, 0, 2},
                                 {4, "d", -1, 1, 0, 7},
                                 {5, "e", -1, 1, 0, -1}})),
            1);
  struct {
    int mask;
    std::vector<int32_t> ids;
  } cases[] = {{1, {1}}, {2, {2}}, {4, {3}}, {8, {4, 5}}, {15, {1, 2, 3, 4, 5}}, {0, {}}};
  for (const auto& c : cases) {
    std::vector<int32_t> ids;
    EXPECT_EQ(reg.ListIdsByStatus(c.mask, &ids), static_cast<int>(c.ids.size()));
    EXPECT_EQ(ids, c.ids) << c.mask;
  }
}

TEST(ClubRegistry, MakeClubId) {
  CSocieta reg;
  CPRNG* prng = CPRNG::GetInstance();
  ASSERT_NE(prng, nullptr);
  // The random part of an id comes from this shared generator, so equal ids can be expected only
  // after seeding it again with the same eight bytes.
  prng->Seed("club ids", 8);
  const int32_t first = reg.MakeClubId("Tennistavolo Nord", 9, 0);
  prng->Seed("club ids", 8);
  EXPECT_EQ(reg.MakeClubId("Tennistavolo Nord", 9, 0), first);  // same seed, same id

  // The low 16 bits follow from the name, region, nation and attempt number.
  const std::string name = "Tennistavolo Nord";
  uint32_t crc = Crc32Update(0xFFFFFFFFu, name.data(), static_cast<int>(name.size()));
  // Region 9, nation 0 and attempt 0, as three 32-bit numbers with the lowest byte first. The
  // order and width have to match what MakeClubId feeds into its checksum after the name.
  const unsigned char tail[12] = {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  crc = Crc32Update(crc, tail, 12);
  EXPECT_EQ(static_cast<uint32_t>(first) & 0xFFFFu, crc & 0xFFFFu);

  // The region is cut to one byte in the id: -1 becomes 0xFF and 300 (0x12C) becomes 0x2C. A null
  // name is accepted too.
  for (int region : {0, 1, 9, 22, -1, 300}) {
    for (int i = 0; i < 50; ++i) {
      const std::string n = "club" + std::to_string(i);
      for (const char* nm : {n.c_str(), static_cast<const char*>(nullptr)}) {
        const int32_t id = reg.MakeClubId(nm, region, 0x5449);
        // Bit 30 is set and the sign bit clear, so made ids are positive and lie above the largest
        // id an import accepts, 999999999.
        ASSERT_GE(id, 0x40000000);
        ASSERT_LE(id, 0x7FFFFFFF);
        EXPECT_EQ((id >> 16) & 0xFF, region & 0xFF);
      }
    }
  }
  // A name already there gives that club's id.
  ASSERT_EQ(Load(reg, SchdBytes({{77, "Esistente", kMI, 4}})), 1);
  // The region and nation passed in play no part once the name is found.
  EXPECT_EQ(reg.MakeClubId("ESISTENTE", 3, 0), 77);
}

TEST(ClubRegistry, MakeClubIdAvoidsTakenIds) {
  // Every candidate of the first attempt is taken: the id comes from a later attempt.
  CSocieta reg;
  const std::string name = "Presa";
  uint32_t crc = Crc32Update(0xFFFFFFFFu, name.data(), static_cast<int>(name.size()));
  const unsigned char tail[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const uint32_t low = Crc32Update(crc, tail, 12) & 0xFFFFu;
  std::vector<ClubRow> rows;
  // The top byte can be 0x40 to 0x7F, so 64 clubs take up every id that shares this region and
  // these low 16 bits. Their names differ from "Presa", or the search by name would return one of
  // them.
  for (uint32_t top = 0x40; top <= 0x7F; ++top) {
    rows.push_back(
        {static_cast<int32_t>((top << 24) | (2u << 16) | low), "c" + std::to_string(top), kMI, 2});
  }
  ASSERT_EQ(Load(reg, SchdBytes(rows)), 1);
  // Nothing is inserted between the calls, so the twenty rounds try the same situation with
  // different random draws.
  for (int i = 0; i < 20; ++i) {
    const int32_t id = reg.MakeClubId(name.c_str(), 2, 0);
    ASSERT_GE(id, 0x40000000);
    EXPECT_FALSE(reg.GetClub(id, nullptr));
    // A later attempt has another number in the checksum, which is what moves the low 16 bits away
    // from the blocked ones.
    EXPECT_NE(static_cast<uint32_t>(id) & 0xFFFFu, low);
  }
}

// Region 0 means a foreign club and other values, even -1, an Italian one. A mixture makes
// DetectType return false, and the kind then follows the club with the lowest id.
TEST(ClubRegistry, TypeDetectionAndRegions) {
  struct {
    std::vector<ClubRow> rows;
    bool ok;
    int kind;
  } cases[] = {
      {{}, true, CSocieta::kKindEmpty},
      {{{1, "a", kMI, 4}, {2, "b", kMI, -1}}, true, CSocieta::kKindItalian},
      {{{1, "a", 0, 0}, {2, "b", 0, 0}}, true, CSocieta::kKindInternational},
      {{{1, "a", kMI, 3}, {2, "b", 0, 0}}, false, CSocieta::kKindItalian},
      {{{1, "a", 0, 0}, {2, "b", kMI, 3}}, false, CSocieta::kKindInternational},
  };
  for (const auto& c : cases) {
    CSocieta reg;
    ASSERT_EQ(Load(reg, SchdBytes(c.rows)), 1);
    EXPECT_EQ(reg.GetKind(), c.kind);  // settled by the reader
    // The reader has settled the kind already, so it is reset to make DetectType work it out
    // again.
    reg.SetKind(CSocieta::kKindUnknown);
    EXPECT_EQ(reg.DetectType(), c.ok) << c.rows.size();
    EXPECT_EQ(reg.GetKind(), c.kind);
  }

  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{1, "a", kMI, 4}, {2, "b", 0, 0}, {3, "c", kMI, 4}})), 1);
  // Returns the number of clubs removed. Region 0 removes nothing, region 4 drops the one club of
  // another region, and region 7 then drops the remaining two.
  EXPECT_EQ(reg.KeepRegion(0), 0);
  EXPECT_EQ(reg.ClubCount(), 3);
  EXPECT_EQ(reg.KeepRegion(4), 1);
  EXPECT_EQ(reg.ClubCount(), 2);
  EXPECT_EQ(reg.KeepRegion(7), 2);
  EXPECT_EQ(reg.ClubCount(), 0);
  // With true the registry must hold no club at all, with false it may hold one.
  EXPECT_TRUE(reg.IsNearlyEmpty(true));
  EXPECT_TRUE(reg.IsNearlyEmpty(false));
  ASSERT_EQ(reg.AddClub("uno", 4, 0, kMI), 1);
  EXPECT_FALSE(reg.IsNearlyEmpty(true));
  EXPECT_TRUE(reg.IsNearlyEmpty(false));
  ASSERT_EQ(reg.AddClub("due", 4, 0, kMI), 1);
  EXPECT_FALSE(reg.IsNearlyEmpty(false));
}

// Owns the members made by Add and releases them when the test ends, also when an ASSERT leaves
// the test early. The registry is handed the plain pointers, so the list has to outlive those
// calls.
struct MemberList {
  std::vector<CMember*> members;
  ~MemberList() {
    for (CMember* m : members) CMemberRef::Adopt(m).Reset();
  }
  void Add(int32_t club, int32_t region, int sex) {
    auto* m = new CMember(1);
    m->SetClubId(club);
    m->SetClubRegion(region);
    m->SetSexCode(sex);
    members.push_back(m);
  }
};

TEST(ClubRegistry, CountPlayersAndCheckRegions) {
  CSocieta reg;
  // The counts of 9 and 4 are there to be overwritten: counting starts from zero and does not add
  // to what was stored. Club 1 has region -1 so that CheckRegions can fill it in.
  ASSERT_EQ(
      Load(reg, SchdBytes({{1, "a", kMI, -1, 0, 0, 9, 9, 9}, {2, "b", kMI, 4, 0, 0, 4, 4, 4}})), 1);
  MemberList list;
  list.Add(1, 4, 1);
  list.Add(1, 4, 2);
  // Sex code 0 counts as a player but neither as a man nor as a woman, so club 1 ends with 3
  // players, 1 man and 1 woman.
  list.Add(1, 4, 0);
  list.Add(2, 4, 2);
  list.Add(55, 9, 1);  // unknown club
  reg.CountPlayers(list.members);
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(reg.GetClub(1, &rec));
  EXPECT_EQ(rec.players, 3);
  EXPECT_EQ(rec.men, 1);
  EXPECT_EQ(rec.women, 1);
  ASSERT_TRUE(reg.GetClub(2, &rec));
  EXPECT_EQ(rec.players, 1);
  EXPECT_EQ(rec.men, 0);
  EXPECT_EQ(rec.women, 1);

  // The member of the unknown club 55 is no obstacle to success.
  EXPECT_EQ(reg.CheckRegions(list.members), 1);
  EXPECT_EQ(reg.GetRegion(1), 4);  // taken from its players

  // Club 2 is in region 4 and this member claims region 5, so the check fails. The message names
  // the member's region first and then the club's.
  list.Add(2, 5, 1);
  EXPECT_EQ(reg.CheckRegions(list.members), 0);
  EXPECT_EQ(reg.GetErrorText(),
            "ambiguità nella società 2 che appartiene alla regione 5 e alla regione 4");
}

// A nation code of 0 leads to region and province, and any other is shown as letters, even Italy's
// with region 13 set. The code 0x31 is the digit 1 and no letter, so club 4 gives "?!?", while an
// id that is not there gives "?!".
TEST(ClubRegistry, LocationTexts) {
  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{1, "Milano TT", kMI, 4},
                                 {2, "Paris", 0, 0, 0x415246},
                                 {3, "Italia", 0x524D, 13, kClubNationItaly},
                                 {4, "Strana", kMI, 4, 0x31}})),
            1);
  EXPECT_EQ(reg.GetLocationText(1, false), "Lombardia (MI)");
  EXPECT_EQ(reg.GetLocationText(1, true), "LOM (MI)");
  EXPECT_EQ(reg.GetLocationText(2, false), "FRA");
  EXPECT_EQ(reg.GetLocationText(3, true), "IT");
  EXPECT_EQ(reg.GetLocationText(4, false), "?!?");
  EXPECT_EQ(reg.GetLocationText(99, false), "?!");
  EXPECT_EQ(reg.GetNameAndLocation(1), "Milano TT, Lombardia (MI)");
  EXPECT_EQ(reg.GetNameAndLocation(2), "Paris, FRA");
  // The registry answers the members' look-ups.
  const CClubLookup& lookup = reg;
  EXPECT_EQ(lookup.GetClubName(1), "Milano TT");
  EXPECT_EQ(lookup.GetLocationText(1, true), "LOM (MI)");
}

// The result has three values: 1 for a plausible place, -1 for a point inside the accepted box but
// in open sea, 0 for one outside the box. The import only warns at -1 and refuses the line at 0.
TEST(ClubRegistry, CheckCoordinates) {
  CSocieta reg;
  EXPECT_EQ(reg.CheckCoordinates(45.46, 9.19), 1);  // Milan
  EXPECT_EQ(reg.CheckCoordinates(39.22, 9.11), 1);  // Cagliari
  EXPECT_EQ(reg.CheckCoordinates(40.0, 11.0), -1);  // open sea
  EXPECT_EQ(reg.CheckCoordinates(36.1439, 10.0), 0);
  EXPECT_EQ(reg.CheckCoordinates(48.0, 9.0), 0);
}

TEST(ClubRegistry, MergeFrom) {
  CSocieta here;
  ASSERT_EQ(Load(here, SchdBytes({{1, "a", kMI, 4}, {2, "b", kMI, 4}, {3, "c", kMI, 4}})), 1);
  CSocieta other;
  // Player counts are not compared, so 8 against 0 in club 1 is no conflict. Names are compared
  // exactly, so "B" against "b" is one, unlike in the searches by name.
  ASSERT_EQ(Load(other, SchdBytes({{1, "a", kMI, 4, 0, 0, 8},    // same: nothing
                                   {2, "B", kMI, 4},             // name differs
                                   {3, "c", 0x424F, 4},          // province differs
                                   {4, "d", kMI, 5, 0, 1, 2},    // new
                                   {5, "e", 0, 0, 0x415246}})),  // new
            1);
  std::vector<int32_t> conflicts;
  // Conflicts do not stop the merge. The two new clubs are still inserted, which takes the count
  // from 3 to 5.
  EXPECT_EQ(here.MergeFrom(other, &conflicts), -1);
  EXPECT_EQ(conflicts, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(here.ClubCount(), 5);
  EXPECT_EQ(here.GetClubName(2), "b");  // this registry's record stays
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(here.GetClub(4, &rec));
  // A new club is taken over with its own status and counts, not marked afresh as inserted: club 5
  // had status 0 in the other registry and club 4 had 1.
  EXPECT_EQ(rec.status, 1);
  EXPECT_EQ(rec.players, 2);
  EXPECT_EQ(rec.regionId, 5);

  // Without conflicts: the number inserted; a list that held entries before still gives -1.
  CSocieta fresh;
  conflicts.clear();
  EXPECT_EQ(fresh.MergeFrom(other, &conflicts), 5);
  EXPECT_EQ(fresh.MergeFrom(other, &conflicts), 0);
  conflicts = {42};
  EXPECT_EQ(fresh.MergeFrom(other, &conflicts), -1);
}

TEST(ClubRegistry, NoInsertionReachesTheReaderLimit) {
  CSocieta reg;
  ASSERT_EQ(Load(reg, ManyClubs(kMaxClubCount - 2)), 1);
  // Adding: the 9999th club fits, the 10000th is refused.
  ASSERT_EQ(reg.AddClub("ultimo", 4, 0, kMI), 1);
  EXPECT_EQ(reg.ClubCount(), kMaxClubCount - 1);
  // -2 means there is no room, as opposed to -1 for a name already in use.
  EXPECT_EQ(reg.AddClub("di troppo", 4, 0, kMI), -2);
  EXPECT_EQ(reg.AddOrUpdateClub("di troppo", 4, kClubNationItaly, -1, kMI), -2);
  EXPECT_EQ(reg.ClubCount(), kMaxClubCount - 1);
  // Updating is still possible.
  EXPECT_EQ(reg.UpdateClub("Club uno", 4, 0, 1, kMI), 1);

  // Merging: clubs that do not fit go to the conflict list.
  CSocieta other;
  ASSERT_EQ(Load(other, SchdBytes({{1, "Club uno", kMI, 4}, {20000, "nuovo", kMI, 4}})), 1);
  std::vector<int32_t> conflicts;
  EXPECT_EQ(reg.MergeFrom(other, &conflicts), -1);
  EXPECT_EQ(conflicts, std::vector<int32_t>{20000});
  EXPECT_EQ(reg.ClubCount(), kMaxClubCount - 1);

  // What is written can be read back.
  CSocieta back;
  // The reader refuses 10000 clubs, so a registry allowed to grow that far could be written but
  // not loaded again.
  EXPECT_EQ(Load(back, Save(reg)), 1);
  EXPECT_EQ(back.ClubCount(), kMaxClubCount - 1);
}

TEST(ClubRecord, WritesTheStoredLayout) {
  CSocieta reg;
  SchdBuilder expected;
  expected.Header(2, "Registro", "note");
  expected.Club({5, "Alfa", kMI, 4, 0, 0, 3, 2, 1});
  expected.Club({900, "Beta", 0, 0, 0x415246, 2});
  expected.I16(0);
  ASSERT_EQ(Load(reg, expected.b), 1);
  // Equal bytes prove the field order and also that reading and writing lose nothing, since the
  // expected bytes come from the builder.
  EXPECT_EQ(Save(reg), expected.b);
  EXPECT_EQ(reg.GetName(), "Registro");
  EXPECT_EQ(reg.GetNotes(), "note");
  EXPECT_EQ(reg.GetProvenance(), 3);
  EXPECT_EQ(reg.GetFingerprint(), 0x1234ABCDu);
  // The record has no field for the source, so the reader sets this fixed text.
  EXPECT_EQ(reg.GetSource(), "<archivio locale>");
  EXPECT_EQ(reg.GetTimeStamp().year, 2024);
  EXPECT_EQ(reg.GetTimeStamp().milliseconds, 250);

  // A registry of the program's own making goes through unchanged.
  CSocieta made;
  // Line breaks and bytes outside ASCII in the notes must come back unaltered.
  made.SetNotes(std::string("righe\r\nà"));
  made.SetName("Mio");
  ASSERT_EQ(made.AddClub("Uno", 9, kClubNationItaly, 0x424F), 1);
  ASSERT_EQ(made.AddClub("Due", 0, 0x52554E, 0), 1);
  const Bytes first = Save(made);
  CSocieta copy;
  ASSERT_EQ(Load(copy, first), 1);
  EXPECT_EQ(Save(copy), first);
}

TEST(ClubRecord, FormatVersionIsNotConsulted) {
  const Bytes bytes = SchdBytes({{1, "a", kMI, 4}, {2, "b", kMI, 4}});
  // Versions below and above the usual one, zero and a negative one must give the same registry.
  for (int32_t version : {0, 0x40000, 0x40015, 0x40034, 0x4FFFF, -1}) {
    CSocieta reg;
    ASSERT_EQ(Load(reg, bytes, version), 1) << version;
    EXPECT_EQ(Save(reg), bytes);
  }
}

TEST(ClubRecord, ReadSettlesCountsAndExtensions) {
  // Extension chunks of the records and of the section are skipped; a repeated id keeps the last.
  SchdBuilder s;
  s.Header(3);
  s.Club({7, "primo", kMI, 4});
  // Takes off the two zero bytes that ended the first club's chunk list, so that a chunk of three
  // bytes can be put there before a new end mark.
  s.b.resize(s.b.size() - 2);
  s.I16(3);
  s.b.insert(s.b.end(), {1, 2, 3});
  s.I16(0);
  s.Club({7, "secondo", kMI, 4});
  s.Club({8, "terzo", kMI, 4});
  s.I16(2);
  s.b.insert(s.b.end(), {9, 9});
  s.I16(0);
  CSocieta reg;
  ASSERT_EQ(Load(reg, s.b), 1);
  // The count in the header is the number of records, 3, while the registry ends with 2 clubs
  // because id 7 came twice.
  EXPECT_EQ(reg.ClubCount(), 2);
  EXPECT_EQ(reg.GetClubName(7), "secondo");

  // 9999 clubs are read; 10000 are refused.
  CSocieta big;
  EXPECT_EQ(Load(big, ManyClubs(kMaxClubCount - 1)), 1);
  EXPECT_EQ(big.ClubCount(), kMaxClubCount - 1);
  CSocieta empty;
  EXPECT_EQ(Load(empty, ManyClubs(kMaxClubCount)), 0);
  EXPECT_EQ(empty.ClubCount(), 0);
}

TEST(ClubRecord, ClubsOutOfIdOrderAreReadInIdOrderTheLastOfAnIdKept) {
  // A record written in id order is read as it stands; one out of it (repeated ids among them)
  // gives what the record of its clubs in id order gives, the last data of an id kept.
  const Bytes ordered = SchdBytes({{2, "due", kMI, 4}, {5, "cinque", kMI, 4}, {9, "nove", kMI, 4}});
  // Ids 9 and 2 appear twice, with the outdated data first. Keeping the first of an id, or leaving
  // the clubs in file order, would make the saved bytes differ from the ordered record.
  const Bytes shuffled = SchdBytes({{9, "vecchio nove", kMI, 4},
                                    {5, "cinque", kMI, 4},
                                    {2, "vecchio due", kMI, 4},
                                    {9, "nove", kMI, 4},
                                    {2, "due", kMI, 4}});
  for (const Bytes* bytes : {&ordered, &shuffled}) {
    CSocieta reg;
    ASSERT_EQ(Load(reg, *bytes), 1);
    EXPECT_EQ(Save(reg), ordered);
    EXPECT_EQ(reg.GetClubName(9), "nove");
    EXPECT_EQ(reg.GetClubName(2), "due");
    EXPECT_EQ(reg.FindClub(3), nullptr);
    // The changes keep the id order.
    ASSERT_EQ(reg.RemoveClub(5), 1);
    EXPECT_EQ(reg.RemoveClub(5), -1);
    std::vector<int32_t> ids;
    reg.ListClubIds(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 9}));
    int32_t made = 0;
    ASSERT_EQ(reg.AddClub("nuovo", 4, kClubNationItaly, kMI, &made), 1);
    ids.clear();
    reg.ListClubIds(&ids);
    // A made id is at least 0x40000000, so the new club belongs behind 2 and 9.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(reg.GetClubName(made), "nuovo");
  }
}

TEST(ClubRecord, DamagedRecordLeavesTheRegistryUntouched) {
  const Bytes good = SchdBytes({{1, "uno", kMI, 4}, {2, "due", 0, 0, 0x415246}});
  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{50, "vecchio", kMI, 4}})), 1);
  reg.SetNotes("mie note");
  // The notes were changed after loading, so this snapshot also reveals a reader that touches the
  // header before it has checked the rest.
  const Bytes before = Save(reg);

  // Every truncation.
  for (size_t len = 0; len < good.size(); ++len) {
    EXPECT_EQ(Load(reg, Bytes(good.begin(), good.begin() + static_cast<long>(len))), 0) << len;
    ASSERT_EQ(Save(reg), before) << len;
  }
  // Wrong tag, negative or too large counts, a damaged chunk list.
  std::vector<Bytes> bad;
  Bytes b = good;
  b[0] = 's';
  bad.push_back(b);
  // The count of 3 is one more than the clubs present. The reader then looks for a third club
  // where just the two bytes of the closing zero remain.
  for (int32_t count : {-1, kMaxClubCount, INT32_MIN, 3}) {
    SchdBuilder s;
    s.Header(count);
    s.Club({1, "uno", kMI, 4});
    s.Club({2, "due", kMI, 4});
    s.I16(0);
    bad.push_back(s.b);
  }
  b = good;
  b[b.size() - 2] = 5;  // the section's chunk list claims 5 bytes that are not there
  bad.push_back(b);
  for (size_t i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(Load(reg, bad[i]), 0) << i;
    ASSERT_EQ(Save(reg), before) << i;
  }
  EXPECT_EQ(reg.GetSource(), "<archivio locale>");
}

TEST(ClubRecord, CorruptionLoop) {
  const Bytes good = SchdBytes({{1, "uno", kMI, 4, 0, 0, 1, 1, 0},
                                {2, "due", 0, 0, 0x415246, 1},
                                {0x41020304, "tre", 0x424F, 2, kClubNationItaly, 2}});
  std::mt19937 rng(20240515);
  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{50, "vecchio", kMI, 4}})), 1);
  // Holds what the registry should look like at the moment. It moves on when a damaged record
  // happens to be accepted, and a refused record must leave the registry equal to it.
  Bytes current = Save(reg);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes b = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % b.size();
      switch (rng() % 3) {
        case 0:
          b[at] = static_cast<unsigned char>(rng());
          break;
        case 1:
          // The cut position may be 0, which empties the record and is the reason for the check
          // after the switch.
          b.resize(at);
          break;
        default:
          b.insert(b.begin() + static_cast<long>(at), static_cast<unsigned char>(rng()));
          break;
      }
      // A further edit would take the random position modulo a size of 0, which is a division by
      // zero.
      if (b.empty()) break;
    }
    const int r = Load(reg, b, static_cast<int32_t>(rng()));
    if (r == 1) {
      ++accepted;
      current = Save(reg);
      ASSERT_LT(reg.ClubCount(), kMaxClubCount);
    } else {
      ASSERT_EQ(r, 0);
      ASSERT_EQ(Save(reg), current) << round;
    }
  }
  // Without any accepted record the loop would have tested the refusals alone.
  EXPECT_GT(accepted, 0);
}

TEST(ClubRecord, FailedWriteIsReported) {
  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{1, "uno", kMI, 4}})), 1);
  const size_t full = Save(reg).size();
  // Each limit lies below the full size, so the write must break off somewhere, be it in the
  // header, in the club or in the closing zero. The step of 3 samples these positions.
  for (size_t limit = 0; limit < full; limit += 3) {
    MemoryStream out;
    out.FailAfter(static_cast<int64_t>(limit));
    EXPECT_EQ(reg.WriteSection(out), 0) << limit;
  }
}

TEST(ClubRegistry, GetInfo) {
  CSocieta reg;
  ASSERT_EQ(Load(reg, SchdBytes({{1, "uno", kMI, 4}, {2, "due", kMI, 4}})), 1);
  CPropertyList list;
  // The result is the number of rows. The notes come last and are given with 1; with 0 or -1 they
  // are left out and 7 rows remain.
  EXPECT_EQ(reg.GetInfo(&list, 1), 8);
  const CPropertyList expected = {
      {"Oggetto", "Database Società"},
      {"Nome", "Clubs"},
      {"Tipo", "Custom DB"},
      {"n.società", "2"},
      {"Impronta", "1234ABCD"},
      {"Marca temporale", "15/05/2024  13:45:30"},
      {"Sorgente", "<archivio locale>"},
      {"Note", "n"},
  };
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].label, expected[i].label) << i;
    EXPECT_EQ(list[i].value, expected[i].value) << i;
  }
  // Without notes; the other provenance texts; short fingerprints keep four digits.
  struct {
    int32_t code;
    const char* text;
  } kinds[] = {{0, "non N.O.R.B.A"},
               {1, "N.O.R.B.A"},
               {2, "N.O.R.B.A (alterato)"},
               {-7, "sconosciuto (codice: -7)"}};
  for (const auto& k : kinds) {
    reg.SetProvenance(k.code);
    list.clear();
    EXPECT_EQ(reg.GetInfo(&list, 0), 7);
    // Row 2 is the type, which is worded from the provenance. An unknown number is shown as it is,
    // with its sign.
    EXPECT_EQ(list[2].value, k.text);
  }
  SchdBuilder s;
  // A fingerprint of 0xAB is shown as "00AB": it is filled up to four digits and not to eight.
  s.Header(0, "x", "y", 0xAB);
  s.I16(0);
  ASSERT_EQ(Load(reg, s.b), 1);
  list.clear();
  reg.GetInfo(&list, -1);
  EXPECT_EQ(list[4].value, "00AB");
  EXPECT_EQ(list.back().label, "Sorgente");
}

}  // namespace
}  // namespace qorn
