/*
 * Tests CDataBase apart from the text import: its header record, the lines that describe it, the
 * member list, the merging and absorbing of another database, the linking of clubs and the text
 * dump. For the header, Fill sets known values, ExpectedHeader spells out their bytes, and a
 * MemoryStream carries them between writer and reader. FieldsOf takes a copy of the fields, so a
 * failed read can be shown to change nothing. The active region is state shared by all databases
 * and a read may change it, so the header tests set it before they read.
 */
#include "database/database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "database/societa.h"
#include "database_test_util.h"
#include "foundation/dates.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"
#include "model/model_state.h"
#include "model/regions.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::DatabaseTest;
using test::MemoryStream;
using test::PutLe;
using test::TempFolder;
using Bytes = std::vector<unsigned char>;

// A text is its length in two bytes, its bytes, and a closing zero that the length does not count.
// The length is in bytes, not letters: in UTF-8 the "à" of the name counts as two.
void PutText(Bytes& out, const std::string& s) {
  PutLe(out, static_cast<uint32_t>(s.size()), 2);
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

// 8 March 2024, 07:05:09, a Friday: dayOfWeek counts from Sunday as 0. It is fixed so that the
// header bytes can be written down by hand.
LocalTime Stamp() {
  LocalTime t{};
  t.year = 2024;
  t.month = 3;
  t.dayOfWeek = 5;
  t.day = 8;
  t.hour = 7;
  t.minute = 5;
  t.second = 9;
  t.milliseconds = 321;
  return t;
}

// Sets every field the header record carries. The source is left alone because it is not part of
// the record. The letter outside ASCII and the line break in the notes check that texts are kept
// byte for byte.
void Fill(CDataBase& db) {
  db.SetProvenance(kProvenanceFederation);
  db.SetRegionIndex(7);
  db.SetName("Lista à giugno");
  db.SetFingerprint(0xCAFE1234u);
  db.SetNotes("note\r\nsu due righe");
  db.SetTimeStamp(Stamp());
}

// The record the writer must produce for Fill.
Bytes ExpectedHeader() {
  // The tag, then provenance and region in four bytes each, the name, the fingerprint, the notes,
  // the time stamp and the end marker. The region therefore starts at byte 8, which the damage
  // test below relies on.
  Bytes b = {'D', 'B', 'H', 'D'};
  PutLe(b, 1, 4);
  PutLe(b, 7, 4);
  PutText(b, "Lista à giugno");
  PutLe(b, 0xCAFE1234u, 4);
  PutText(b, "note\r\nsu due righe");
  // The stamp is eight numbers of two bytes, with the day of the week between the month and the
  // day.
  for (uint32_t f : {2024u, 3u, 5u, 8u, 7u, 5u, 9u, 321u}) PutLe(b, f, 2);
  // A chunk length of 0 ends the list of extension chunks; this record has none.
  PutLe(b, 0, 2);
  return b;
}

// A copy of what a header read may change, taken by value so that it stays as it was while the
// database goes on.
struct HeaderFields {
  int32_t provenance, region;
  std::string name, notes, source;
  uint32_t fingerprint;
  LocalTime stamp;
};
// The values are matched to the members by position, so this order must follow the one in
// HeaderFields.
HeaderFields FieldsOf(const CDataBase& db) {
  return {db.GetProvenance(), db.GetRegionIndex(), db.GetName(),     db.GetNotes(),
          db.GetSource(),     db.GetFingerprint(), db.GetTimeStamp()};
}
void ExpectSameFields(const HeaderFields& a, const HeaderFields& b) {
  EXPECT_EQ(a.provenance, b.provenance);
  EXPECT_EQ(a.region, b.region);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.notes, b.notes);
  EXPECT_EQ(a.source, b.source);
  EXPECT_EQ(a.fingerprint, b.fingerprint);
  // The stamps are compared as raw bytes, which takes in each field down to the milliseconds.
  EXPECT_EQ(0, std::memcmp(&a.stamp, &b.stamp, sizeof a.stamp));
}

TEST_F(DatabaseTest, NewDatabaseHasTheDefaultsAndTheLocalTime) {
  CDataBase db;
  EXPECT_TRUE(db.GetTakeRegionFromFile());
  EXPECT_EQ(db.GetName(), "Database personalizzato");
  EXPECT_EQ(db.GetSource(), "<utente locale>");
  EXPECT_EQ(db.GetFingerprint(), 0xFFFFFFFFu);
  EXPECT_EQ(db.GetProvenance(), 0);
  EXPECT_EQ(db.GetRegionIndex(), 0);
  EXPECT_EQ(db.MemberCount(), 0);
  // Read after the database was made, so its year cannot be the smaller one, even over New Year.
  const LocalTime now = GetLocalTime();
  EXPECT_GE(db.GetTimeStamp().year, 2024);
  EXPECT_LE(db.GetTimeStamp().year, now.year);
  const LocalTime& t = db.GetTimeStamp();
  // Day numbers divisible by 7 are Mondays, so adding 1 before taking the remainder gives 1 for a
  // Monday and 0 for a Sunday.
  EXPECT_EQ(t.dayOfWeek, (DateToDay(t.month, t.day, t.year) + 1) % 7);  // 0 is a Sunday
}

// Writes the header, reads it back in three ways and writes it again. The active region is set to
// something other than the 7 in the record each time, so that it shows who decided it.
TEST_F(DatabaseTest, HeaderRoundTripsByteExact) {
  CDataBase db;
  Fill(db);
  MemoryStream out;
  ASSERT_EQ(db.WriteHeader(out), 1);
  EXPECT_EQ(out.Bytes(), ExpectedHeader());

  // Flag set: the file's region becomes the active one.
  SetActiveRegionIndex(2);
  CDataBase back;
  MemoryStream in(out.Bytes());
  ASSERT_EQ(back.ReadHeader(in, 0x10002), 1);
  EXPECT_EQ(ActiveRegionIndex(), 7);
  HeaderFields expected = FieldsOf(db);
  // Where a database came from is not stored; the reader puts in its own text, so this field is
  // expected to differ from the one written.
  expected.source = "<archivio locale>";
  ExpectSameFields(FieldsOf(back), expected);

  MemoryStream again;
  // Writing what was read must give the same bytes, or a document would change each time it is
  // opened and saved.
  ASSERT_EQ(back.WriteHeader(again), 1);
  EXPECT_EQ(again.Bytes(), out.Bytes());

  // Flag cleared: the database takes the active region and the file's value is lost.
  SetActiveRegionIndex(3);
  CDataBase other;
  other.SetTakeRegionFromFile(false);
  MemoryStream in2(out.Bytes());
  ASSERT_EQ(other.ReadHeader(in2, 0x10002), 1);
  EXPECT_EQ(other.GetRegionIndex(), 3);
  EXPECT_EQ(ActiveRegionIndex(), 3);

  // Unknown extension chunks are skipped.
  Bytes withChunk = out.Bytes();
  // Takes off the two-byte end marker to make room for a chunk.
  withChunk.resize(withChunk.size() - 2);
  // A chunk of length 3, low byte first, its three bytes, and the end marker again.
  for (int c : {3, 0, 97, 98, 99, 0, 0}) withChunk.push_back(static_cast<unsigned char>(c));
  CDataBase chunked;
  MemoryStream in3(withChunk);
  EXPECT_EQ(chunked.ReadHeader(in3, 0x10002), 1);
}

TEST_F(DatabaseTest, WriteHeaderReportsAFailedWrite) {
  CDataBase db;
  Fill(db);
  const size_t full = ExpectedHeader().size();
  // The writes stop at the very first byte, at byte 10 inside the region, and one byte short of
  // the end. The last one catches a writer that does not check its final write.
  for (size_t limit : {size_t{0}, size_t{10}, full - 1}) {
    MemoryStream out;
    out.FailAfter(static_cast<int64_t>(limit));
    EXPECT_EQ(db.WriteHeader(out), 0) << limit;
  }
}

// A header must be read and checked as a whole before anything is stored: each damaged record has
// to leave the fields and the active region as they were, even when the fault lies in its last
// byte.
TEST_F(DatabaseTest, DamagedHeaderFailsAndChangesNothing) {
  const Bytes good = ExpectedHeader();
  struct Case {
    const char* what;
    Bytes bytes;
    int result;
  };
  std::vector<Case> cases;
  Bytes wrongTag = good;
  wrongTag[3] = 'X';
  cases.push_back({"other tag", wrongTag, kHeaderBadTag});
  Bytes lowerTag = good;
  lowerTag[0] = 'd';
  cases.push_back({"tag in other case", lowerTag, kHeaderBadTag});
  for (int region : {-1, 23, 0x7FFFFFFF}) {
    Bytes b = good;
    // Overwrites the four region bytes after the tag and the provenance, low byte first: 23
    // becomes 23, 0, 0, 0.
    for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<unsigned char>(region >> (8 * i));
    cases.push_back({"region out of range", b, kHeaderDamaged});
  }
  Bytes noEnd = good;
  // Half of the end marker is missing, so the length of the next chunk cannot be read.
  noEnd.resize(good.size() - 1);
  cases.push_back({"half end marker", noEnd, kHeaderDamaged});
  Bytes longChunk = good;
  longChunk.resize(good.size() - 2);
  // The chunk claims 200 bytes and only one follows.
  for (int c : {200, 0, 120}) longChunk.push_back(static_cast<unsigned char>(c));
  cases.push_back({"chunk longer than the data", longChunk, kHeaderDamaged});
  Bytes manyChunks = good;
  manyChunks.resize(good.size() - 2);
  // One chunk more than the limit, because the loop includes kMaxExtensionChunks. Each is well
  // formed and the end marker is there, so the count alone is the reason to refuse.
  for (int c = 0; c <= kMaxExtensionChunks; ++c) manyChunks.insert(manyChunks.end(), {1, 0, 'x'});
  manyChunks.insert(manyChunks.end(), {0, 0});
  cases.push_back({"more chunks than any writer makes", manyChunks, kHeaderDamaged});
  // Every cut: inside the tag -1, after it -2.
  for (size_t n = 0; n < good.size(); ++n) {
    // Up to three bytes the tag is not whole, which counts as a bad tag. From four bytes on the
    // tag is good and the rest is damaged.
    cases.push_back({"cut", Bytes(good.begin(), good.begin() + static_cast<long>(n)),
                     n < 4 ? kHeaderBadTag : kHeaderDamaged});
  }

  for (const Case& c : cases) {
    // Neither the default 0 nor the 7 of the record, so a region stored too early would show.
    SetActiveRegionIndex(4);
    CDataBase db;
    // The good record holds other notes, so this text would be lost if a failed read stored them.
    db.SetNotes("untouched");
    const HeaderFields before = FieldsOf(db);
    MemoryStream in(c.bytes);
    EXPECT_EQ(db.ReadHeader(in, 0x10002), c.result) << c.what << " " << c.bytes.size();
    ExpectSameFields(FieldsOf(db), before);
    EXPECT_EQ(ActiveRegionIndex(), 4) << c.what;
  }
}

// Random damage must end in one of the three results, and each result must keep its promise: a
// read that succeeds sets source and region together, one that fails sets nothing.
TEST_F(DatabaseTest, HeaderCorruptionLoopStaysWithinTheCodes) {
  const Bytes good = ExpectedHeader();
  std::mt19937 rng(20240308);
  for (int round = 0; round < 3000; ++round) {
    Bytes b = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      switch (rng() % 3) {
        case 0:
          b[rng() % b.size()] = static_cast<unsigned char>(rng());
          break;
        case 1:
          b.resize(rng() % (b.size() + 1));
          // Later edits take a remainder by the size, which must not be 0.
          if (b.empty()) b.push_back('D');
          break;
        default:
          b.insert(b.begin() + static_cast<long>(rng() % b.size()),
                   static_cast<unsigned char>(rng()));
          break;
      }
    }
    // An accepted header changes the active region, so it is put back in each round.
    SetActiveRegionIndex(0);
    CDataBase db;
    const HeaderFields before = FieldsOf(db);
    MemoryStream in(b);
    const int r = db.ReadHeader(in, 0x10002);
    ASSERT_TRUE(r == 1 || r == kHeaderBadTag || r == kHeaderDamaged) << r;
    if (r == 1) {
      EXPECT_EQ(db.GetSource(), "<archivio locale>");
      // A new database takes the region from the file, so after a good read the two must agree.
      EXPECT_EQ(ActiveRegionIndex(), db.GetRegionIndex());
      EXPECT_LE(db.GetRegionIndex(), RegionCount());
    } else {
      ExpectSameFields(FieldsOf(db), before);
      EXPECT_EQ(ActiveRegionIndex(), 0);
    }
  }
}

// Checks the label and value of each line and their order, then how the coverage follows the
// players when the database has no region of its own.
TEST_F(DatabaseTest, InfoLines) {
  CDataBase db;
  Fill(db);
  // A small number shows that the fingerprint is written in hexadecimal without leading zeros:
  // "1234", not "00001234".
  db.SetFingerprint(0x1234);
  CPropertyList list;
  EXPECT_EQ(db.GetInfo(&list, 1), 1);
  const CPropertyList expected = {
      {"Oggetto", "Database Giocatori"},
      {"Nome", "Lista à giugno"},
      {"Provenienza", "N.O.R.B.A"},
      {"Copertura", "Regionale: " + RegionName(7)},
      {"n.giocatori", "0"},
      {"Impronta", "1234"},
      {"Marca temporale", "08/03/2024  07:05:09"},
      {"Sorgente", "<utente locale>"},
      {"Note", "note\r\nsu due righe"},
  };
  // Stops the test when the sizes differ, as the loop below reads both lists by the same index.
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].label, expected[i].label);
    EXPECT_EQ(list[i].value, expected[i].value) << list[i].label;
  }
  // With an empty name the check of the coverage line above would say nothing about the region.
  ASSERT_FALSE(RegionName(7).empty());

  // Without notes; the initial fingerprint; coverage from the players of a national database.
  auto value = [](const CDataBase& d, const std::string& label, int withNotes = 0) {
    CPropertyList l;
    d.GetInfo(&l, withNotes);
    for (const auto& line : l) {
      if (line.label == label) return line.value;
    }
    return std::string("<none>");
  };
  // Its region is 0, so the coverage is worked out from the club regions of its members at each
  // call. One player in region 3 makes it national, one in region 0 international, and regions 0
  // and 5 together give -1, not defined.
  CDataBase national;
  EXPECT_EQ(value(national, "Note", 0), "<none>");
  EXPECT_EQ(value(national, "Impronta"), "FFFFFFFF");
  EXPECT_EQ(value(national, "Copertura"), "Non definita");  // empty
  EXPECT_EQ(value(national, "Provenienza"), "non N.O.R.B.A");
  CMember* a = DatabaseTest::NewPlayer("A", 1);
  a->SetClubRegion(3);
  national.AddMember(CMemberRef::Adopt(a));
  EXPECT_EQ(value(national, "Copertura"), "Nazionale");
  EXPECT_EQ(value(national, "n.giocatori"), "1");
  // The database holds the same object as this pointer, so the change shows in the next call
  // without adding the player again.
  a->SetClubRegion(0);
  EXPECT_EQ(value(national, "Copertura"), "Internazionale");
  CMember* b = DatabaseTest::NewPlayer("B", 2);
  b->SetClubRegion(5);
  national.AddMember(CMemberRef::Adopt(b));
  EXPECT_EQ(national.GetCoverage(), -1);
  EXPECT_EQ(value(national, "Copertura"), "Non definita");
}

TEST_F(DatabaseTest, ProvenanceTexts) {
  EXPECT_EQ(ProvenanceText(0), "non N.O.R.B.A");
  EXPECT_EQ(ProvenanceText(1), "N.O.R.B.A");
  EXPECT_EQ(ProvenanceText(2), "N.O.R.B.A (alterato)");
  EXPECT_EQ(ProvenanceText(3), "Custom DB");
  // A code without a text of its own is shown with its number, negative ones included.
  EXPECT_EQ(ProvenanceText(4), "sconosciuto (codice: 4)");
  EXPECT_EQ(ProvenanceText(-7), "sconosciuto (codice: -7)");
}

// Two members share card number 100 on purpose: the search gives the first of them, and after that
// one is removed, the other at its new index.
TEST_F(DatabaseTest, MemberListOperations) {
  CDataBase db;
  CMember* a = NewPlayer("A", 1);
  CMember* b = NewPlayer("B", 2);
  CMember* c = NewPlayer("C", 3);
  a->SetCardNumber(100);
  b->SetCardNumber(0);
  c->SetCardNumber(100);
  db.AddMember(CMemberRef::Adopt(a));
  db.AddMember(CMemberRef::Adopt(b));
  db.AddMember(CMemberRef::Adopt(c));
  EXPECT_EQ(db.FindByCardNumber(100), 0);
  EXPECT_EQ(db.FindByCardNumber(5), -1);

  // Card numbers: 0 is always free; the member itself counts.
  test::MemberRef fresh = test::MakePlayer("Nuovo");
  fresh->SetCardNumber(100);
  EXPECT_FALSE(db.IsCardNumberFree(fresh.get()));
  // The member asked about is not left out of the search, so a player already in the list finds
  // its own number taken.
  EXPECT_FALSE(db.IsCardNumberFree(a));
  fresh->SetCardNumber(0);
  EXPECT_TRUE(db.IsCardNumberFree(fresh.get()));
  EXPECT_TRUE(db.IsCardNumberFree(b));
  fresh->SetCardNumber(101);
  EXPECT_TRUE(db.IsCardNumberFree(fresh.get()));

  // Removal keeps the order and gives the reference back.
  CMemberRef back = db.RemoveMember(a);
  // The reference the database held passes to the caller, so the member lives on after its
  // removal.
  EXPECT_EQ(back.Get(), a);
  // Removing a member that is no longer there gives an empty reference.
  EXPECT_FALSE(db.RemoveMember(a));
  ASSERT_EQ(db.MemberCount(), 2);
  EXPECT_EQ(db.MemberAt(0), b);
  EXPECT_EQ(db.MemberAt(1), c);
  EXPECT_EQ(db.MemberAt(2), nullptr);
  EXPECT_EQ(db.FindByCardNumber(100), 1);
  EXPECT_TRUE(back->HasSingleHolder());
  // Drops the last reference; the pointer a must not be used after this.
  back.Reset();

  // Notes.
  b->SetNote("x");
  // Only b has a note, so the first call returns 1 and the second, with nothing left to clear,
  // returns 0.
  EXPECT_EQ(db.ClearNotes(), 1);
  EXPECT_TRUE(b->GetNote().empty());
  EXPECT_EQ(db.ClearNotes(), 0);
}

// The bits 1, 2 and 4 of the mask choose the origins 0, 1 and 2, and 8 chooses the 5 that lies
// outside these. Mask 6 is 2 + 4, so it takes origins 1 and 2, the members 1, 2 and 4, in list
// order.
TEST_F(DatabaseTest, ListByOriginFollowsTheMask) {
  CDataBase db;
  const int8_t origins[] = {0, 1, 2, 5, 2, 0};
  for (int i = 0; i < 6; ++i) {
    CMember* m = NewPlayer("P" + std::to_string(i), i);
    m->SetOrigin(origins[i]);
    db.AddMember(CMemberRef::Adopt(m));
  }
  // The list is passed by value, so each call starts from its own. The count returned is the
  // length of the whole list, entries that were there before included.
  auto ids = [&](int mask, std::vector<CMember*> start = {}) {
    const int n = db.ListByOrigin(mask, start);
    EXPECT_EQ(n, static_cast<int>(start.size()));
    std::vector<int> out;
    for (CMember* m : start) out.push_back(m == nullptr ? -1 : m->GetUniqueId());
    return out;
  };
  EXPECT_EQ(ids(6), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(ids(1), (std::vector<int>{0, 5}));
  EXPECT_EQ(ids(8), (std::vector<int>{3}));
  EXPECT_EQ(ids(0), (std::vector<int>{}));
  EXPECT_EQ(ids(15).size(), 6u);
  EXPECT_EQ(ids(2, {nullptr}), (std::vector<int>{-1, 1}));  // appended after what is there
}

// Members are matched by id, and the points of the other database win even when they are lower.
// The return value counts the members updated.
TEST_F(DatabaseTest, MergeUpdatesPointsByIdAndLogsEachUpdate) {
  CDataBase mine;
  mine.AddMember(CMemberRef::Adopt(NewPlayer("Rossi", 10, 1000)));
  mine.AddMember(CMemberRef::Adopt(NewPlayer("Bianchi", 20, 2000)));
  mine.AddMember(CMemberRef::Adopt(NewPlayer("Verdi", 30, 3000)));
  CMember* twin = NewPlayer("Verdi bis", 30, 3100);  // the later one takes the id
  mine.AddMember(CMemberRef::Adopt(twin));
  // Sets regional points that differ from the new ones, so the log line has to show both kinds of
  // points before and after.
  mine.MemberAt(0)->SetRegionalPoints(11);

  CDataBase newer;
  CMember* n1 = NewPlayer("Rossi nuovo", 10, 1500);
  n1->SetRegionalPoints(15);
  newer.AddMember(CMemberRef::Adopt(n1));
  newer.AddMember(CMemberRef::Adopt(NewPlayer("Bianchi", 20, 2000)));  // same points: untouched
  newer.AddMember(CMemberRef::Adopt(NewPlayer("Nuovo", 99, 5000)));    // missing here: ignored
  CMember* n3 = NewPlayer("Verdi", 30, 3000);  // only the regional points differ
  n3->SetRegionalPoints(7);
  newer.AddMember(CMemberRef::Adopt(n3));
  TakeLog();

  // Id 10 goes from 1000 to 1500 and id 30 from 3100 to 3000, which makes two updates. Id 20 is
  // equal and counts as untouched, while id 99 and the first Verdi, whose id the later one took,
  // are not counted at all.
  EXPECT_EQ(mine.Merge(newer, true), 2);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                           "1> 10, Rossi Nome: 1000, 11 --> 1500, 15",
                           "2> 30, Verdi bis Nome: 3100, 0 --> 3000, 7",
                           "> updated 2, untouched 1, database #1 size 4, database #2 size: 4",
                       }));
  EXPECT_EQ(mine.MemberCount(), 4);
  EXPECT_EQ(mine.MemberAt(0)->GetNationalPoints(), 1500);
  EXPECT_EQ(mine.MemberAt(0)->GetSurname(), "Rossi");  // nothing but the points changes
  EXPECT_EQ(mine.MemberAt(2)->GetNationalPoints(), 3000);
  EXPECT_EQ(twin->GetNationalPoints(), 3000);
  EXPECT_EQ(twin->GetRegionalPoints(), 7);

  // Equal databases: nothing updated, every matched member untouched; no log without asking.
  CDataBase x, y;
  for (CDataBase* d : {&x, &y}) {
    d->AddMember(CMemberRef::Adopt(NewPlayer("Uno", 1, 100)));
    d->AddMember(CMemberRef::Adopt(NewPlayer("Due", 2, 200)));
  }
  // This player has no match in x, so the log still says two untouched although y has three
  // members.
  y.AddMember(CMemberRef::Adopt(NewPlayer("Tre", 3, 300)));
  EXPECT_EQ(x.Merge(y, false), 0);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(x.Merge(y, true), 0);
  EXPECT_EQ(x.MemberCount(), 2);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                           "> updated 0, untouched 2, database #1 size 2, database #2 size: 3"}));
}

// Links each member to its counterpart in the other database and copies in those that are missing.
// Each block builds its own pair of databases, as the links are kept in the members themselves.
TEST_F(DatabaseTest, AbsorbMembersMatchesByPositionThenByKey) {
  // Everything in a member comes from its id, so equal ids give equal keys: id 2 has 20 points,
  // card 1002 and tie-break key 2.
  auto build = [](CDataBase& db, const std::vector<int>& ids) {
    for (int id : ids) {
      CMember* m = NewPlayer("P" + std::to_string(id), id, id * 10);
      m->SetTieBreakKey(static_cast<uint32_t>(id));
      m->SetCardNumber(id + 1000);
      db.AddMember(CMemberRef::Adopt(m));
    }
  };
  {  // Same members in the same order: linked by position, nothing added.
    CDataBase a, b;
    build(a, {1, 2, 3});
    build(b, {1, 2, 3});
    EXPECT_EQ(a.AbsorbMembers(b), 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(a.MemberAt(i)->GetCounterpart(), b.MemberAt(i));
      EXPECT_EQ(b.MemberAt(i)->GetCounterpart(), a.MemberAt(i));
    }
  }
  {  // Same members in another order: matched by key, nothing added.
    CDataBase a, b;
    build(a, {1, 2, 3});
    build(b, {3, 1, 2});
    EXPECT_EQ(a.AbsorbMembers(b), 0);
    EXPECT_EQ(a.MemberCount(), 3);
    // The id 3 is first in b and last in a, so this link can only come from the key.
    EXPECT_EQ(b.MemberAt(0)->GetCounterpart(), a.MemberAt(2));
    EXPECT_EQ(b.MemberAt(1)->GetCounterpart(), a.MemberAt(0));
  }
  {  // New players are copied with their points and linked both ways.
    CDataBase a, b;
    build(a, {1, 2});
    build(b, {2, 7, 8});
    b.MemberAt(1)->SetRegionalPoints(33);
    // Member 1 has no match in b, so a link still there afterwards could only be this old one.
    a.MemberAt(0)->SetCounterpart(a.MemberAt(1));  // stale links are cleared first
    // Ids 7 and 8 are new and go to the end of a, at index 2 and 3; id 2 is found by its key at
    // index 1.
    EXPECT_EQ(a.AbsorbMembers(b), 2);
    ASSERT_EQ(a.MemberCount(), 4);
    EXPECT_EQ(a.MemberAt(0)->GetCounterpart(), nullptr);
    EXPECT_EQ(b.MemberAt(0)->GetCounterpart(), a.MemberAt(1));
    CMember* copy = a.MemberAt(2);
    // The two databases must not share a player: a later change in one would show in the other.
    EXPECT_NE(copy, b.MemberAt(1));
    EXPECT_EQ(copy->GetKeyString(), b.MemberAt(1)->GetKeyString());
    // The key string has no regional points in it, so they are checked apart.
    EXPECT_EQ(copy->GetRegionalPoints(), 33);
    EXPECT_EQ(copy->GetCounterpart(), b.MemberAt(1));
    EXPECT_EQ(b.MemberAt(1)->GetCounterpart(), copy);
    EXPECT_EQ(b.MemberAt(2)->GetCounterpart(), a.MemberAt(3));
    // Absorbing again adds nothing.
    EXPECT_EQ(a.AbsorbMembers(b), 0);
    EXPECT_EQ(a.MemberCount(), 4);
  }
  {  // Two members here with the same key: -1, nothing added.
    CDataBase a, b;
    build(a, {1, 1});
    build(b, {5});
    // With two equal keys a match by key would be ambiguous, so the call gives up before it adds
    // player 5.
    EXPECT_EQ(a.AbsorbMembers(b), -1);
    EXPECT_EQ(a.MemberCount(), 2);
  }
  {  // A first difference stops the pairwise links; the links made stay until the key pass.
    CDataBase a, b;
    build(a, {1, 2});
    build(b, {1, 9});
    // The pair 1 and 1 is linked, then 2 and 9 differ and the pass ends with false.
    EXPECT_FALSE(a.LinkPairwise(b));
    EXPECT_EQ(a.MemberAt(0)->GetCounterpart(), b.MemberAt(0));
    EXPECT_EQ(a.MemberAt(1)->GetCounterpart(), nullptr);
  }
}

// Three registries, one for each way their kind comes out: Italian, international, and mixed,
// which counts as Italian. The kind decides which fields of the player are written.
TEST_F(DatabaseTest, LinkClubCopiesTheClubAsTheRegistryKindSays) {
  int32_t milano = 0, unknownRegion = 0, berlin = 0, nowhere = 0;
  CSocieta italian;
  // The arguments after the name are region, nation and province; the id given to the club comes
  // back through the last one.
  ASSERT_EQ(italian.AddClub("TT Milano", 9, 0, StringToPackedCode("MI"), &milano), 1);
  ASSERT_EQ(italian.AddClub("TT Ignota", -1, 0, 0, &unknownRegion), 1);

  CDataBase db;
  CMember* a = NewPlayer("A", 1);
  a->SetClubId(milano);
  CMember* b = NewPlayer("B", 2);
  b->SetClubId(unknownRegion);
  // Set beforehand, so that the checks below can tell a field left alone from one that was
  // cleared.
  b->SetClubProvince(77);
  b->SetRegionNameText("prima");
  CMember* c = NewPlayer("C", 3);
  c->SetClubId(12345);  // not in the registry
  c->SetClubRegion(4);
  db.AddMember(CMemberRef::Adopt(a));
  db.AddMember(CMemberRef::Adopt(b));
  db.AddMember(CMemberRef::Adopt(c));
  EXPECT_EQ(db.LinkClubs(italian), 1);
  EXPECT_EQ(italian.GetKind(), CSocieta::kKindItalian);
  EXPECT_EQ(a->GetClubNameText(), "TT Milano");
  EXPECT_EQ(a->GetClubRegion(), 9);
  EXPECT_EQ(a->GetClubProvince(), 0x4D49);
  EXPECT_EQ(a->GetRegionNameText(), RegionName(9));
  EXPECT_EQ(a->GetNationalityText(), "IT");
  // A club of unknown region: the region is taken, nothing more.
  EXPECT_EQ(b->GetClubNameText(), "TT Ignota");
  EXPECT_EQ(b->GetClubRegion(), -1);
  EXPECT_EQ(b->GetClubProvince(), 77);
  EXPECT_EQ(b->GetRegionNameText(), "prima");
  // An unknown club changes nothing.
  EXPECT_EQ(c->GetClubNameText(), "");
  EXPECT_EQ(c->GetClubRegion(), 4);

  // International registry: the player takes the nation of the club, no region or province.
  CSocieta international;
  int32_t ger = 0;
  ASSERT_TRUE(ParseNationality("GER", &ger));
  ASSERT_EQ(international.AddClub("Berlin TT", 0, ger, 0, &berlin), 1);
  ASSERT_EQ(international.AddClub("Nowhere TT", 0, 0, 0, &nowhere), 1);
  test::MemberRef p = test::MakePlayer("P");
  p->SetClubId(berlin);
  // The region and province of an Italian club, which the link to a foreign one has to clear.
  p->SetClubRegion(5);
  p->SetClubProvince(9);
  // The player need not be a member of the database that does the linking; p is never added to it.
  db.LinkClub(international, p.get());
  EXPECT_EQ(international.GetKind(), CSocieta::kKindInternational);
  EXPECT_EQ(p->GetClubNameText(), "Berlin TT");
  EXPECT_EQ(p->GetClubRegion(), 0);
  EXPECT_EQ(p->GetClubProvince(), 0);
  EXPECT_EQ(p->GetNationalityText(), "GER");
  p->SetClubId(nowhere);
  db.LinkClub(international, p.get());
  // "IT" with the first letter in the low byte, the other way round from the province code 0x4D49
  // above.
  EXPECT_EQ(p->GetNationality(), 0x5449);  // a club without nation counts as Italy
  EXPECT_EQ(p->GetNationalityText(), "IT");

  // Clubs that do not agree: the registry is taken as Italian.
  CSocieta mixed;
  int32_t x = 0, y = 0;
  ASSERT_EQ(mixed.AddClub("Uno", 3, 0, StringToPackedCode("RM"), &x), 1);
  // A region and a province on one club, a nation on the other: together they fit neither kind.
  ASSERT_EQ(mixed.AddClub("Due", 0, ger, 0, &y), 1);
  p->SetClubId(y);
  p->SetClubRegion(6);
  db.LinkClub(mixed, p.get());
  EXPECT_EQ(mixed.GetKind(), CSocieta::kKindItalian);
  EXPECT_EQ(p->GetClubNameText(), "Due");
  // Region 0 is copied over the 6 as it stands in the club, and the region name becomes empty with
  // it.
  EXPECT_EQ(p->GetClubRegion(), 0);
  EXPECT_EQ(p->GetRegionNameText(), "");
}

// The flag chooses between the key string of each member and a short line with name and nation.
// Both files end each line with "\r\n", the last one included.
TEST_F(DatabaseTest, DumpTextWritesKeysOrNames) {
  TempFolder dir;
  CDataBase db;
  CMember* a = NewPlayer("Rossi", 10, 1500);
  a->SetTieBreakKey(77);
  a->SetCardNumber(5);
  a->SetClubId(12);
  CMember* b = NewPlayer("Muller", 20, 10);
  ASSERT_TRUE(b->SetNationalityText("ger"));
  db.AddMember(CMemberRef::Adopt(a));
  db.AddMember(CMemberRef::Adopt(b));
  const std::string keys = dir.File("db.usl");
  ASSERT_EQ(db.DumpText(keys, true), 1);
  EXPECT_EQ(TempFolder::Read(keys), a->GetKeyString() + "\r\n" + b->GetKeyString() + "\r\n");
  // Card number, first name, surname, id, club, national points and tie-break key. Spelled out
  // because the members of two databases are matched by this text, so a change of its form changes
  // which of them count as the same.
  EXPECT_EQ(a->GetKeyString(), "5|Nome|Rossi|10|12|1500|77");
  const std::string names = dir.File("db.txt");
  ASSERT_EQ(db.DumpText(names, false), 1);
  EXPECT_EQ(TempFolder::Read(names), "Rossi Nome;IT\r\nMuller Nome;GER\r\n");
  // The folder does not exist, so the file cannot be made and the call returns 0.
  EXPECT_EQ(db.DumpText(dir.File("no/such/folder.txt"), false), 0);
}

}  // namespace
}  // namespace qorn
