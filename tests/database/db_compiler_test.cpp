#include "database/db_compiler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "database_test_util.h"
#include "foundation/crc32.h"
#include "foundation/prng.h"
#include "model/member.h"
#include "model/member_arena.h"
#include "model/member_record.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"
#include "model/model_state.h"
#include "support/not_a_file.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::DatabaseTest;
using test::MemoryStream;
using test::PutLe;
using test::TempFolder;
using Bytes = std::vector<unsigned char>;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes ReadBytes(const std::string& path) {
  const std::string s = TempFolder::Read(path);
  return Bytes(s.begin(), s.end());
}
std::string WriteBytes(const TempFolder& dir, const std::string& name, const Bytes& b) {
  return dir.Write(name, std::string(b.begin(), b.end()));
}

// The CRC trailer over everything so far.
void AppendCrc(Bytes& b) {
  const uint32_t crc = ~Crc32Update(0xFFFFFFFFu, b.data(), static_cast<int>(b.size()));
  PutLe(b, crc, 4);
}

LocalTime CompilerStamp() { return LocalTime{2024, 6, 6, 1, 9, 30, 0, 0}; }

// Men and women of two regions (Veneto 5 and Liguria 3), one of them foreign.
struct Player {
  const char* surname;
  int32_t id, club, region, sex, national, regional;
  bool foreign;
};
constexpr Player kPlayers[] = {
    {"Alfa", 11, 101, 5, 1, 9000, 100, false},  {"Bravo", 12, 202, 3, 1, 12000, 300, false},
    {"Carli", 13, 101, 5, 1, 7000, 200, false}, {"Dora", 14, 202, 3, 2, 5000, 50, false},
    {"Elmi", 15, 101, 5, 2, 6000, 80, false},   {"Fox", 16, 202, 3, 1, 11000, 250, true},
};

// A registry of the two clubs and a database of the players above.
class DbCompilerTest : public DatabaseTest {
 protected:
  void Fill(CSocieta& clubs, CDataBase& db) {
    const std::string text =
        "101;T.T. Prova;VR;5;45.43;10.99;Verona\n"
        "202;G.S. Esempio;GE;3;44.40;8.93;Genova\n";
    ASSERT_EQ(clubs.ParseFile(dir_.Write("clubs.txt", text).c_str()), 1);
    clubs.SetTimeStamp(CompilerStamp());
    db.SetName("Prova");
    db.SetProvenance(kProvenanceFederation);
    db.SetTimeStamp(CompilerStamp());
    for (const Player& p : kPlayers) {
      CMember* m = NewPlayer(p.surname, p.id, p.national, p.sex);
      m->SetRegionalPoints(p.regional);
      m->SetClubId(p.club);
      m->SetForeignFlag(p.foreign ? 1 : 0);
      m->SetBirthDate(2440000 + p.id);
      m->UpdateCategoryFromPoints();  // a stored category of 0 would be computed on reading
      db.AddMember(CMemberRef::Adopt(m));
    }
    db.LinkClubs(clubs);
    clubs.CountPlayers(db.Members());
  }

  // A whole file written by the compiler with a fixed time stamp.
  Bytes GoodFile() {
    CSocieta clubs;
    CDataBase db;
    Fill(clubs, db);
    CDBCompiler compiler;
    compiler.SetFixedTimestamp("20240601093000");
    const std::string path = dir_.File("good.tdb");
    EXPECT_EQ(compiler.Write(path, clubs, db), 1);
    return ReadBytes(path);
  }

  TempFolder dir_;
};

// The pieces of a file, put together with a correct trailer unless asked otherwise.
struct Parts {
  std::string magic = "DBPK";
  bool version = true;
  std::string stamp = "20240601093000";
  Bytes clubs;
  Bytes header;
  int32_t count = 0;
  std::vector<Bytes> records;
  bool endMarker = true;
  bool trailer = true;

  Bytes Build() const {
    Bytes b(magic.begin(), magic.end());
    if (version) PutLe(b, 0x10002, 4);
    PutLe(b, static_cast<uint32_t>(stamp.size()), 2);
    b.insert(b.end(), stamp.begin(), stamp.end());
    b.push_back(0);
    Append(b, clubs);
    Append(b, header);
    PutLe(b, static_cast<uint32_t>(count), 4);
    for (const Bytes& r : records) Append(b, r);
    if (endMarker) PutLe(b, 0, 2);
    if (trailer) AppendCrc(b);
    return b;
  }
};

Bytes RecordOf(CMember& m, int32_t index) {
  m.SetSerialIndex(index);
  MemoryStream out;
  EXPECT_EQ(WriteMemberRecord(out, m, false), 1);
  return out.Bytes();
}

// What a caller holds before a load, to see that a failed load leaves it as it was.
struct Snapshot {
  Bytes clubs;
  Bytes header;
  std::vector<CMember*> members;
  int activeRegion;
  static Snapshot Of(const CSocieta& clubs, const CDataBase& db) {
    MemoryStream c;
    MemoryStream h;
    clubs.WriteSection(c);
    db.WriteHeader(h);
    return {c.Bytes(), h.Bytes(), db.Members(), ActiveRegionIndex()};
  }
  bool operator==(const Snapshot& o) const {
    return clubs == o.clubs && header == o.header && members == o.members &&
           activeRegion == o.activeRegion;
  }
};

TEST_F(DbCompilerTest, FileStartsWithMagicVersionAndTimeStamp) {
  const Bytes file = GoodFile();
  const Bytes start = {'D', 'B', 'P', 'K', 0x02, 0x00, 0x01, 0x00, 14, 0};
  ASSERT_GT(file.size(), 26u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 10), start);
  EXPECT_EQ(std::string(file.begin() + 10, file.begin() + 24), "20240601093000");
  EXPECT_EQ(file[24], 0);
  EXPECT_EQ(std::string(file.begin() + 25, file.begin() + 29), "SCHD");
  EXPECT_EQ(CDBCompiler::GetFormatVersion(), 0x10002);

  // Without a fixed stamp the writer takes the clock: 14 digits.
  CSocieta clubs;
  CDataBase db;
  CDBCompiler compiler;
  const int yearBefore = GetLocalTime().year;
  ASSERT_EQ(compiler.Write(dir_.File("now.tdb"), clubs, db), 1);
  const std::string stamp = compiler.GetTimestamp();
  ASSERT_EQ(stamp.size(), 14u);
  EXPECT_TRUE(std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; }));
  const Bytes now = ReadBytes(dir_.File("now.tdb"));
  EXPECT_EQ(std::string(now.begin() + 10, now.begin() + 24), stamp);
  int month = 0, day = 0, year = 0;
  ASSERT_TRUE(compiler.ParseTimestampDate(&month, &day, &year));
  // This year's, or last year's for a write on the last moment of a year.
  EXPECT_GE(year, yearBefore);
  EXPECT_LE(year, GetLocalTime().year);
}

TEST_F(DbCompilerTest, RoundTripKeepsPlayersClubsAndHeaderAndRanks) {
  CSocieta clubs;
  CDataBase db;
  Fill(clubs, db);
  CDBCompiler writer;
  writer.SetFixedTimestamp("20240601093000");
  const std::string path = dir_.File("round.tdb");
  ASSERT_EQ(writer.Write(path, clubs, db), 1);
  for (int i = 0; i < db.MemberCount(); ++i) EXPECT_EQ(db.MemberAt(i)->GetSerialIndex(), i);

  CSocieta clubsBack;
  CDataBase back;
  CDBCompiler reader;
  EXPECT_EQ(reader.GetFileVersion(), 0);
  ASSERT_EQ(reader.Read(path, clubsBack, back), kDbReadOk);
  EXPECT_EQ(reader.GetFileVersion(), 0x10002);
  EXPECT_EQ(reader.GetTimestamp(), "20240601093000");
  int month = 0, day = 0, year = 0;
  ASSERT_TRUE(reader.ParseTimestampDate(&month, &day, &year));
  EXPECT_EQ(month, 6);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(year, 2024);

  EXPECT_EQ(back.GetName(), "Prova");
  EXPECT_EQ(back.GetSource(), "<archivio locale>");
  EXPECT_EQ(back.GetProvenance(), kProvenanceFederation);
  EXPECT_EQ(clubsBack.ClubCount(), 2);
  EXPECT_EQ(clubsBack.GetClubName(202), "G.S. Esempio");
  EXPECT_EQ(clubsBack.GetSource(), "<archivio locale>");
  CSocieta::CSocRecord club;
  ASSERT_TRUE(clubsBack.GetClub(101, &club));
  EXPECT_EQ(club.players, 3);
  EXPECT_EQ(club.women, 1);

  ASSERT_EQ(back.MemberCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const CMember* m = back.MemberAt(i);
    EXPECT_EQ(m->GetSurname(), kPlayers[i].surname);
    EXPECT_EQ(m->GetUniqueId(), kPlayers[i].id);
    EXPECT_EQ(m->GetClubRegion(), kPlayers[i].region);
    EXPECT_EQ(m->GetClubNameText(), kPlayers[i].club == 101 ? "T.T. Prova" : "G.S. Esempio");
    EXPECT_EQ(m->GetRegionNameText(), kPlayers[i].region == 5 ? "Veneto" : "Liguria");
    EXPECT_EQ(m->GetRefCount(), 1);
  }
  // National points: men Bravo 1, Alfa 2, Carli 3 (Fox foreign, placed at 2); women Elmi 1, Dora 2.
  EXPECT_EQ(back.MemberAt(1)->GetRankPosition(), 1);
  EXPECT_EQ(back.MemberAt(0)->GetRankPosition(), 2);
  EXPECT_EQ(back.MemberAt(2)->GetRankPosition(), 3);
  EXPECT_EQ(back.MemberAt(5)->GetRankPosition(), kNoRankPosition);
  EXPECT_EQ(back.MemberAt(5)->GetEstimatedRankPosition(), 2);
  EXPECT_EQ(back.MemberAt(4)->GetRankPosition(), 1);
  EXPECT_EQ(back.MemberAt(3)->GetRankPosition(), 2);

  // Written again, the same bytes.
  const std::string again = dir_.File("again.tdb");
  ASSERT_EQ(writer.Write(again, clubsBack, back), 1);
  EXPECT_EQ(ReadBytes(again), ReadBytes(path));

  // An empty database reads fine too.
  CSocieta noClubs;
  CDataBase empty;
  ASSERT_EQ(writer.Write(dir_.File("empty.tdb"), noClubs, empty), 1);
  CSocieta c2;
  CDataBase d2;
  EXPECT_EQ(reader.Read(dir_.File("empty.tdb"), c2, d2), kDbReadOk);
  EXPECT_EQ(d2.MemberCount(), 0);
}

// The players of a load share blocks of memory: one kept by a holder outlives the database and
// the registry it came with, and stays a member like any other (its texts can change, long texts
// included); the load takes from the random generator what making its players one by one takes.
TEST_F(DbCompilerTest, LoadedPlayersOutliveTheirDatabase) {
  CSocieta clubs;
  CDataBase db;
  Fill(clubs, db);
  const std::string longName(300, 'L');
  db.MemberAt(3)->SetName(longName, "Lunga");
  CDBCompiler compiler;
  const std::string path = dir_.File("kept.tdb");
  ASSERT_EQ(compiler.Write(path, clubs, db), 1);

  CPRNG* prng = CPRNG::GetInstance();
  ASSERT_NE(prng, nullptr);
  prng->Seed("draws", 5);
  for (int i = 0; i < 6; ++i) CMemberRef::Adopt(new CMember(1)).Reset();
  const unsigned afterOneByOne = prng->NextUInt32();

  prng->Seed("draws", 5);
  CMemberRef kept;
  CMemberRef longOne;
  {
    CSocieta loadedClubs;
    CDataBase loaded;
    ASSERT_EQ(compiler.Read(path, loadedClubs, loaded), kDbReadOk);
    EXPECT_EQ(prng->NextUInt32(), afterOneByOne);
    kept = CMemberRef(loaded.MemberAt(2));
    longOne = CMemberRef(loaded.MemberAt(3));
    EXPECT_EQ(longOne->GetSurname(), longName);
    EXPECT_EQ(longOne->GetFirstName(), "Lunga");
    loaded.MemberAt(0)->SetName("Nuovo", "Nome");
    EXPECT_EQ(loaded.MemberAt(0)->GetFullDisplayName(), "Nuovo Nome");
  }
  EXPECT_EQ(kept->GetRefCount(), 1);
  EXPECT_EQ(kept->GetSurname(), "Carli");
  EXPECT_EQ(kept->GetClubNameText(), "T.T. Prova");
  EXPECT_EQ(kept->GetRegionNameText(), "Veneto");
  kept->SetNote("nota");
  EXPECT_EQ(kept->GetFullDisplayName(), "Carli Nome (nota)");
  kept->SetNote("");
  EXPECT_EQ(longOne->GetFullDisplayName(), longName + " Lunga");
  longOne->SetNote(std::string(400, 'n'));
  EXPECT_EQ(longOne->GetSurname(), longName);
  EXPECT_EQ(longOne->GetNote(), std::string(400, 'n'));
  // Released last, after everything the load made: the sanitizers watch the blocks go.
  kept.Reset();
  longOne.Reset();
}

TEST_F(DbCompilerTest, OldMagicHasNoVersionField) {
  Bytes file = GoodFile();
  file.resize(file.size() - 4);
  Bytes old = {'D', 'B', 'P', 'J'};
  old.insert(old.end(), file.begin() + 8, file.end());
  AppendCrc(old);
  CSocieta clubs;
  CDataBase db;
  CDBCompiler reader;
  ASSERT_EQ(reader.Read(WriteBytes(dir_, "old.tdb", old), clubs, db), kDbReadOk);
  EXPECT_EQ(reader.GetFileVersion(), 0x10001);
  EXPECT_EQ(db.MemberCount(), 6);
}

TEST_F(DbCompilerTest, TimeStampDateNeedsFourteenCharacters) {
  struct Case {
    const char* stamp;
    bool ok;
    int month, day, year;
  };
  const Case cases[] = {{"20240601093000", true, 6, 1, 2024},
                        {"19991231235959", true, 12, 31, 1999},
                        {"2024060109300", false, 0, 0, 0},
                        {"202406010930000", false, 0, 0, 0},
                        {"2024xx01093000", false, 0, 0, 0}};
  for (const Case& c : cases) {
    Parts p;
    p.stamp = c.stamp;
    {
      CSocieta clubs;
      MemoryStream s;
      clubs.WriteSection(s);
      p.clubs = s.Bytes();
      CDataBase db;
      MemoryStream h;
      db.WriteHeader(h);
      p.header = h.Bytes();
    }
    CSocieta clubs;
    CDataBase db;
    CDBCompiler reader;
    ASSERT_EQ(reader.Read(WriteBytes(dir_, "t.tdb", p.Build()), clubs, db), kDbReadOk) << c.stamp;
    int month = 0, day = 0, year = 0;
    EXPECT_EQ(reader.ParseTimestampDate(&month, &day, &year), c.ok) << c.stamp;
    if (c.ok) {
      EXPECT_EQ(month, c.month);
      EXPECT_EQ(day, c.day);
      EXPECT_EQ(year, c.year);
    }
  }
}

TEST_F(DbCompilerTest, EveryFailureHasItsCodeAndChangesNothing) {
  // The pieces of a sound file.
  Parts good;
  CSocieta srcClubs;
  CDataBase srcDb;
  Fill(srcClubs, srcDb);
  srcDb.SetRegionIndex(5);  // a regional file: a failed read must put ActiveRegionIndex back
  {
    MemoryStream c;
    ASSERT_EQ(srcClubs.WriteSection(c), 1);
    good.clubs = c.Bytes();
    MemoryStream h;
    ASSERT_EQ(srcDb.WriteHeader(h), 1);
    good.header = h.Bytes();
  }
  good.count = srcDb.MemberCount();
  for (int i = 0; i < srcDb.MemberCount(); ++i)
    good.records.push_back(RecordOf(*srcDb.MemberAt(i), i));

  struct Case {
    std::string what;
    Bytes bytes;
    int code;
  };
  std::vector<Case> cases;
  auto add = [&](const std::string& what, const Parts& p, int code) {
    cases.push_back({what, p.Build(), code});
  };
  add("sound", good, kDbReadOk);
  {
    Parts p = good;
    p.magic = "DBPX";
    add("other magic", p, kDbBadMagic);
    cases.push_back({"two bytes", Bytes{'D', 'B'}, kDbBadMagic});
    cases.push_back({"empty", Bytes{}, kDbBadMagic});
  }
  {
    Bytes b = good.Build();
    b.resize(8 + 7);
    cases.push_back({"time stamp cut", b, kDbBadStampOrChunks});
  }
  {
    Parts p = good;
    p.clubs[1] = 'X';
    add("clubs tag", p, kDbBadClubs);
    // The club count follows tag, provenance, name, fingerprint, notes and time stamp.
    const size_t at =
        4 + 4 + (2 + srcClubs.GetName().size() + 1) + 4 + (2 + srcClubs.GetNotes().size() + 1) + 16;
    for (uint32_t count : {10000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      p = good;
      for (int i = 0; i < 4; ++i) p.clubs[at + i] = static_cast<unsigned char>(count >> (8 * i));
      add("club count " + std::to_string(count), p, kDbBadClubs);
    }
  }
  {
    Parts p = good;
    p.header[0] = 'X';
    add("header tag", p, kDbBadHeader);
    p = good;
    for (int i = 0; i < 4; ++i) p.header[8 + i] = 0x7F;  // region out of range
    add("header region", p, kDbBadHeader);
  }
  {
    Bytes b = good.Build();
    const size_t before = 8 + 17 + good.clubs.size() + good.header.size();
    b.resize(before + 2);
    cases.push_back({"count cut", b, kDbNoPlayerCount});
  }
  for (int32_t count : {1000000, -1, INT32_MIN}) {
    Parts p = good;
    p.count = count;
    add("count " + std::to_string(count), p, kDbBadPlayerCount);
  }
  {
    // 999999 passes the count check: the records then run out.
    Parts p = good;
    p.count = 999999;
    add("count 999999", p, kDbBadMember);
    p = good;
    p.records.resize(3);
    p.records[2].resize(30);
    p.endMarker = false;
    p.trailer = false;
    add("record cut", p, kDbBadMember);
    p = good;
    p.records[2][0] = 7;  // index out of sequence
    add("record index", p, kDbBadMember);
    p = good;
    p.records[2][4] = 2;  // neither single nor pair
    add("record flag", p, kDbBadMember);
  }
  {
    Parts p = good;
    CLeader* pair = new CLeader();
    p.records[3] = RecordOf(*pair, 3);
    CMemberRef::Adopt(pair).Reset();
    add("pair record", p, kDbNotSinglePlayer);
  }
  {
    Parts p = good;
    p.endMarker = false;
    p.trailer = false;
    add("no end marker", p, kDbBadStampOrChunks);
    p = good;
    p.endMarker = false;
    p.records.back().push_back(200);  // a chunk longer than what follows
    p.records.back().push_back(0);
    add("chunk too long", p, kDbBadStampOrChunks);
    p = good;
    p.endMarker = false;
    for (int c = 0; c < 17; ++c) {  // 17 chunks of 65535 bytes: beyond the bytes of a list
      p.records.back().insert(p.records.back().end(), {0xFF, 0xFF});
      p.records.back().resize(p.records.back().size() + 65535, 'c');
    }
    p.records.back().insert(p.records.back().end(), {0, 0});
    add("chunk list too large", p, kDbBadStampOrChunks);
  }
  {
    Parts p = good;
    p.trailer = false;
    add("no trailer", p, kDbBadChecksum);
    Bytes b = good.Build();
    b[b.size() - 10] ^= 0x20;  // inside the last surname
    cases.push_back({"flipped name byte", b, kDbBadChecksum});
    b = good.Build();
    b.back() ^= 1;
    cases.push_back({"flipped trailer", b, kDbBadChecksum});
    b = good.Build();
    b.resize(b.size() - 2);
    cases.push_back({"half trailer", b, kDbBadChecksum});
  }

  for (const Case& c : cases) {
    SetActiveRegionIndex(2);
    CSocieta clubs;
    CDataBase db;
    ASSERT_EQ(clubs.AddOrUpdateClub("Circolo Fermo", 2, kClubNationItaly, -1, 0), 1);
    db.SetNotes("prima");
    db.AddMember(CMemberRef::Adopt(NewPlayer("Fermo", 99)));
    const Snapshot before = Snapshot::Of(clubs, db);
    CDBCompiler reader;
    const int code = reader.Read(WriteBytes(dir_, "case.tdb", c.bytes), clubs, db);
    EXPECT_EQ(code, c.code) << c.what;
    if (code != kDbReadOk) {
      EXPECT_TRUE(Snapshot::Of(clubs, db) == before) << c.what;
    } else {
      EXPECT_EQ(ActiveRegionIndex(), 5);
      EXPECT_EQ(db.MemberCount(), 1 + 3);  // the earlier member and Veneto's three
    }
  }

  CSocieta clubs;
  CDataBase db;
  CDBCompiler reader;
  EXPECT_EQ(reader.Read(dir_.File("missing.tdb"), clubs, db), kDbCannotOpen);
  // A name that is not a regular file is not opened, and opening it never waits (a FIFO).
  for (const test::NotAFile& name : test::MakeNamesThatAreNotFiles(dir_.File("nomi"))) {
    SCOPED_TRACE(name.kind);
    int result = 0;
    EXPECT_TRUE(test::ReturnsWithoutAWriter(test::FifoOf(dir_.File("nomi")),
                                            [&] { result = reader.Read(name.path, clubs, db); }));
    EXPECT_EQ(result, kDbCannotOpen);
  }
}

// A read made for a worker thread leaves the process-wide values alone (the active region, the
// random generator) and owes the generator what a read here takes, new ids included: made
// afterwards, the draws leave the generator and the players as a read here leaves them.
TEST_F(DbCompilerTest, AReadOffTheMainThreadOwesItsDraws) {
  CSocieta clubs;
  CDataBase db;
  Fill(clubs, db);
  db.MemberAt(1)->SetUniqueId(0);
  db.MemberAt(4)->SetUniqueId(0);
  CDBCompiler writer;
  const std::string path = dir_.File("idless.tdb");
  ASSERT_EQ(writer.Write(path, clubs, db), 1);
  CPRNG* prng = CPRNG::GetInstance();
  ASSERT_NE(prng, nullptr);
  SetActiveRegionIndex(0);

  prng->Seed("draws", 5);
  CSocieta hereClubs;
  CDataBase here;
  CDBCompiler reader;
  ASSERT_EQ(reader.Read(path, hereClubs, here), kDbReadOk);
  const unsigned afterHere = prng->NextUInt32();
  prng->Seed("draws", 5);
  const unsigned untouched = prng->NextUInt32();

  prng->Seed("draws", 5);
  CMemberDrawLog log;
  CSocieta workerClubs;
  CDataBase worker;
  CDBCompiler offMain;
  offMain.ReadOffMainThread(0, &log);
  ASSERT_EQ(offMain.Read(path, workerClubs, worker), kDbReadOk);
  EXPECT_EQ(prng->NextUInt32(), untouched);
  ASSERT_EQ(log.idless.size(), 2u);
  EXPECT_EQ(worker.MemberAt(1)->GetUniqueId(), 0);
  prng->Seed("draws", 5);
  ApplyMemberDraws(log);
  EXPECT_EQ(prng->NextUInt32(), afterHere);
  EXPECT_TRUE(log.idless.empty());
  ASSERT_EQ(worker.MemberCount(), here.MemberCount());
  for (int i = 0; i < here.MemberCount(); ++i)
    EXPECT_EQ(worker.MemberAt(i)->GetUniqueId(), here.MemberAt(i)->GetUniqueId()) << i;
  EXPECT_NE(here.MemberAt(4)->GetUniqueId(), 0);

  // Its region is the one given; a failure leaves the active one as it was.
  SetActiveRegionIndex(3);
  CMemberDrawLog regionalLog;
  CSocieta regionalClubs;
  CDataBase regional;
  offMain.ReadOffMainThread(5, &regionalLog);
  ASSERT_EQ(offMain.Read(path, regionalClubs, regional), kDbReadOk);
  EXPECT_EQ(regional.MemberCount(), 3);
  EXPECT_EQ(offMain.Read(dir_.File("missing.tdb"), regionalClubs, regional), kDbCannotOpen);
  EXPECT_EQ(ActiveRegionIndex(), 3);
  SetActiveRegionIndex(0);
}

TEST_F(DbCompilerTest, RegionalLoadKeepsTheRegionRankedOverTheWholeFile) {
  const Bytes national = GoodFile();
  // The same players in a file whose header names region 5.
  CSocieta srcClubs;
  CDataBase srcDb;
  Fill(srcClubs, srcDb);
  srcDb.SetRegionIndex(5);
  CDBCompiler writer;
  const std::string path = dir_.File("regional.tdb");
  ASSERT_EQ(writer.Write(path, srcClubs, srcDb), 1);

  SetActiveRegionIndex(0);
  CSocieta clubs;
  CDataBase db;
  CDBCompiler reader;
  ASSERT_EQ(reader.Read(path, clubs, db), kDbReadOk);
  EXPECT_EQ(ActiveRegionIndex(), 5);
  EXPECT_EQ(db.GetRegionIndex(), 5);
  ASSERT_EQ(db.MemberCount(), 3);
  // Regional points over all men: Bravo 300, Fox 250 (foreign), Carli 200, Alfa 100. Within
  // Veneto alone Carli and Alfa would be 1 and 2.
  EXPECT_EQ(db.MemberAt(0)->GetSurname(), "Alfa");
  EXPECT_EQ(db.MemberAt(0)->GetRankPosition(), 3);
  EXPECT_EQ(db.MemberAt(1)->GetSurname(), "Carli");
  EXPECT_EQ(db.MemberAt(1)->GetRankPosition(), 2);
  EXPECT_EQ(db.MemberAt(2)->GetSurname(), "Elmi");
  EXPECT_EQ(db.MemberAt(2)->GetRankPosition(), 1);  // women: Elmi 80, Dora 50
  EXPECT_EQ(clubs.ClubCount(), 2);                  // the registry is not cut

  // A database that does not take the region from the file keeps the active one: 3 here.
  SetActiveRegionIndex(3);
  CSocieta clubs3;
  CDataBase db3;
  db3.SetTakeRegionFromFile(false);
  ASSERT_EQ(reader.Read(path, clubs3, db3), kDbReadOk);
  EXPECT_EQ(ActiveRegionIndex(), 3);
  EXPECT_EQ(db3.GetRegionIndex(), 3);
  ASSERT_EQ(db3.MemberCount(), 3);
  EXPECT_EQ(db3.MemberAt(0)->GetSurname(), "Bravo");
}

TEST_F(DbCompilerTest, FailedWriteLeavesNoFileAndTheOldOneIntact) {
  CSocieta clubs;
  CDataBase db;
  Fill(clubs, db);
  CDBCompiler writer;
  EXPECT_EQ(writer.Write(dir_.File("no/such/folder/x.tdb"), clubs, db), 0);

  const std::string path = dir_.File("kept.tdb");
  ASSERT_EQ(writer.Write(path, clubs, db), 1);
  const Bytes old = ReadBytes(path);

  // More players than the stored record can hold: the writer fails on a write, at the flush or
  // at the close depending on where the limit falls.
  for (int i = 0; i < 200; ++i)
    db.AddMember(CMemberRef::Adopt(NewPlayer(std::string(300, 'x'), 1000 + i)));
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  for (rlim_t limit : {rlim_t{1}, rlim_t{700}, rlim_t{5000}, rlim_t{50000}}) {
    struct rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = writer.Write(path, clubs, db);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(result, 0) << limit;
    EXPECT_EQ(ReadBytes(path), old) << limit;
  }
  signal(SIGXFSZ, oldHandler);
  // Only the old file is left: no temporary file stays behind.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    if (e.path().extension() == ".tdb" || e.path().extension() == ".tmp") ++files;
  }
  EXPECT_EQ(files, 1);

  // A pair in the database would make a file no reader takes: nothing is written.
  CLeader* pair = new CLeader();
  db.AddMember(CMemberRef::Adopt(pair));
  EXPECT_EQ(writer.Write(dir_.File("pair.tdb"), clubs, db), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("pair.tdb")));
}

TEST_F(DbCompilerTest, CorruptedFilesFailCleanly) {
  const Bytes good = GoodFile();
  std::mt19937 rng(20240601);
  const std::vector<int> known = {kDbBadMagic,    kDbNoPlayerCount,   kDbBadPlayerCount,
                                  kDbBadMember,   kDbNotSinglePlayer, kDbBadStampOrChunks,
                                  kDbBadChecksum, kDbBadHeader,       kDbBadClubs};
  for (int round = 0; round < 300; ++round) {
    Bytes b = good;
    const int kind = round % 3;
    if (kind == 0) {
      b.resize(rng() % good.size());
    } else if (kind == 1) {
      const int flips = 1 + static_cast<int>(rng() % 3);
      for (int f = 0; f < flips; ++f) {
        const size_t at = rng() % b.size();
        b[at] ^= static_cast<unsigned char>(1 + rng() % 255);
      }
    } else {
      // An absurd 32-bit or 16-bit value anywhere: counts, lengths, indexes.
      const size_t at = rng() % (b.size() - 4);
      const bool wide = rng() % 2 == 0;
      const uint32_t value = wide ? 0x7FFFFFFFu - rng() % 16 : 0xFFFF;
      const int width = wide ? 4 : 2;
      for (int i = 0; i < width; ++i) b[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
    if (b == good) continue;
    SetActiveRegionIndex(4);
    CSocieta clubs;
    CDataBase db;
    db.AddMember(CMemberRef::Adopt(NewPlayer("Fermo", 99)));
    const Snapshot before = Snapshot::Of(clubs, db);
    CDBCompiler reader;
    const int code = reader.Read(WriteBytes(dir_, "fuzz.tdb", b), clubs, db);
    ASSERT_NE(std::find(known.begin(), known.end(), code), known.end()) << round << " " << code;
    EXPECT_TRUE(Snapshot::Of(clubs, db) == before) << round;
  }
}

}  // namespace
}  // namespace qorn
