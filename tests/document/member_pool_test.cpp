#include "document/member_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/document_test_util.h"
#include "foundation/prng.h"
#include "model/member_record.h"
#include "model/member_ref.h"
#include "model/regions.h"

namespace qorn {
namespace {

using test::AddGara;
using test::DescribeDocument;
using test::DocumentTest;
using test::Enter;
using test::kClubsFormat;
using test::kDocVersion;
using test::LoadBody;
using test::MemoryStream;
using test::NewPlayer;
using test::NewTeam;
using test::SaveBody;
using test::TestDocument;

using test::Int32At;
using test::PutInt32At;

class MemberPoolTest : public DocumentTest {
 protected:
  // Clubs 0..2 in regions 3, 5 and 8; `players` database players spread over them.
  void BuildDatabase(TestDocument& doc, int players) {
    const int32_t regions[3] = {3, 5, 8};
    for (int c = 0; c < 3; ++c) {
      int32_t id = -1;
      ASSERT_EQ(doc.clubs.AddClub(StringFormat("Club %d", c), regions[c], kClubNationItaly, 0, &id),
                1);
      clubIds_[c] = id;
      clubRegions_[c] = regions[c];
    }
    for (int i = 0; i < players; ++i) {
      const int c = i % 3;
      CMember* m = NewPlayer(StringFormat("Giocatore%05d", i), i + 1, clubIds_[c], clubRegions_[c],
                             1000 + i);
      m->SetBirthDate(2440000 + i);
      doc.database->AddMember(CMemberRef::Adopt(m));
    }
  }
  CMember* DbPlayer(TestDocument& doc, int i) { return doc.database->MemberAt(i); }

  // A meeting with singles (also placeholders and a player who is not in the database), a pair
  // entered in two doubles competitions, and teams.
  void BuildMeeting(TestDocument& doc) {
    CManifestazione& meeting = doc.Meeting();
    meeting.SetName("Campionati");
    meeting.SetOrganiser("Comitato");
    CGara* singlesA = AddGara(meeting, "SMN", "S1");
    CGara* singlesB = AddGara(meeting, "SFN", "S2");
    CGara* doublesA = AddGara(meeting, "DMN", "D1");
    CGara* doublesB = AddGara(meeting, "DXG", "D2");
    CGara* teams = AddGara(meeting, "TMG", "T1");
    for (int i = 0; i < 40; ++i) Enter(singlesA, DbPlayer(doc, i * 7));
    for (int i = 0; i < 30; ++i) Enter(singlesB, DbPlayer(doc, i * 5));
    for (int i = 0; i < 2; ++i) {
      CMemberRef placeholder = CIscritti::NewPlaceholderMember();
      placeholder->SetUniqueId(NewMemberId());
      placeholder->UpdateCategoryFromPoints();
      ASSERT_EQ(singlesA->Entries().Add(std::move(placeholder), 0), 1);
    }
    CMember* outsider = NewPlayer("Esterno", 900001, clubIds_[1], clubRegions_[1]);
    Enter(singlesB, outsider, 700);
    CIscrizione entry;
    ASSERT_TRUE(singlesB->Entries().GetEntryOf(outsider, &entry));
    entry.flags = 3;
    entry.text = "ritirato";
    ASSERT_TRUE(singlesB->Entries().SetEntryOf(outsider, entry));

    CLeader* shared = NewTeam({DbPlayer(doc, 1), DbPlayer(doc, 2)}, 2);
    Enter(doublesA, shared);
    Enter(doublesB, shared);
    CMemberRef::Adopt(shared).Reset();
    for (int i = 0; i < 5; ++i) {
      CLeader* pair = NewTeam({DbPlayer(doc, 100 + 2 * i), DbPlayer(doc, 101 + 2 * i)}, 2);
      ASSERT_EQ(doublesA->Entries().Add(CMemberRef::Adopt(pair), 800), 1);
    }
    CLeader* mixed = NewTeam({DbPlayer(doc, 300), outsider}, 2);
    ASSERT_EQ(doublesB->Entries().Add(CMemberRef::Adopt(mixed), 0), 1);
    CMemberRef::Adopt(outsider).Reset();

    CLeader* teamA = NewTeam({DbPlayer(doc, 400), DbPlayer(doc, 401), DbPlayer(doc, 402)}, 4);
    teamA->SetName("Squadra A");
    CLeader* teamB = NewTeam(
        {DbPlayer(doc, 500), DbPlayer(doc, 501), DbPlayer(doc, 502), DbPlayer(doc, 503)}, 5);
    teamB->SetName("Squadra B");
    teamB->SetClubId(clubIds_[2]);
    ASSERT_EQ(teams->Entries().Add(CMemberRef::Adopt(teamA), 2000), 1);
    ASSERT_EQ(teams->Entries().Add(CMemberRef::Adopt(teamB), 2000), 1);
  }

  std::vector<unsigned char> Save(TestDocument& doc) {
    MemoryStream out;
    EXPECT_EQ(SaveBody(doc, out), 1);
    return out.Bytes();
  }

  int32_t clubIds_[3] = {};
  int32_t clubRegions_[3] = {};
};

TEST_F(MemberPoolTest, EmptyDocumentWritesZeroCountsAndReadsBack) {
  TestDocument doc;
  MemoryStream out;
  CMbSerializer pool(kDocVersion);
  ASSERT_EQ(pool.Write(out, doc.database.get(), doc.Meeting()), 1);
  const std::vector<unsigned char> expected = {'S', 'R', 'L', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(out.Bytes(), expected);
  EXPECT_EQ(pool.GetPoolSize(), 0);

  MemoryStream in(out.Bytes());
  CMbSerializer reader(kDocVersion);
  ASSERT_EQ(reader.Read(in), 1);
  EXPECT_EQ(reader.GetPoolSize(), 0);
  EXPECT_EQ(reader.CheckPool(), 1);
  EXPECT_FALSE(reader.ReleaseAll());
  EXPECT_EQ(reader.GetMemberByIndex(0), nullptr);
}

TEST_F(MemberPoolTest, MeetingWithDatabaseAndEntriesReadsBackEqual) {
  TestDocument doc;
  BuildDatabase(doc, 3000);
  BuildMeeting(doc);
  const std::vector<unsigned char> bytes = Save(doc);
  // The database part, then 2 placeholders, the outsider, 7 pairs and 2 teams.
  EXPECT_EQ(Int32At(bytes, 4), 3000);
  EXPECT_EQ(Int32At(bytes, 8), 3000 + 2 + 1 + 7 + 2);

  std::unique_ptr<TestDocument> loaded = LoadBody(bytes, doc.clubs);
  ASSERT_NE(loaded, nullptr);
  const std::vector<std::string> before = DescribeDocument(doc);
  const std::vector<std::string> after = DescribeDocument(*loaded);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;

  // The shared pair is one object in both doubles competitions, held by both entries.
  CGare& gare = loaded->Gare();
  CMember* first = gare.GetAt(2)->Entries().GetMember(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gare.GetAt(3)->Entries().GetMember(0), first);
  EXPECT_EQ(first->GetRefCount(), 2);
  // Its components are the database's players, not copies.
  EXPECT_EQ(first->ComponentAt(0), loaded->database->MemberAt(1));
  // A database player entered in two singles competitions: database + 2 entries; one entered
  // nowhere: the database alone (it took over the pool's reference).
  EXPECT_EQ(loaded->database->MemberAt(0)->GetRefCount(), 3);
  EXPECT_EQ(loaded->database->MemberAt(3)->GetRefCount(), 1);
  // The players take the names of their club and region from the registry.
  for (int i = 0; i < loaded->database->MemberCount(); ++i) {
    const CMember* m = loaded->database->MemberAt(i);
    ASSERT_EQ(m->GetClubNameText(), StringFormat("Club %d", i % 3)) << i;
    ASSERT_EQ(m->GetRegionNameText(), RegionName(clubRegions_[i % 3])) << i;
  }
  // The placeholders are marked again by their entries.
  EXPECT_TRUE(gare.GetAt(0)->Entries().GetMember(40)->IsPlaceholder());

  // A second save of the loaded document gives the same bytes.
  const std::vector<unsigned char> again = Save(*loaded);
  const auto difference = std::mismatch(again.begin(), again.end(), bytes.begin(), bytes.end());
  EXPECT_TRUE(again == bytes) << "first difference at " << (difference.first - again.begin());
}

TEST_F(MemberPoolTest, APairEnteredTwiceIsPooledOnce) {
  TestDocument doc;
  BuildDatabase(doc, 10);
  CGara* a = AddGara(doc.Meeting(), "DMN", "D1");
  CGara* b = AddGara(doc.Meeting(), "DMR", "D2");
  CLeader* pair = NewTeam({DbPlayer(doc, 3), DbPlayer(doc, 4)}, 2);
  Enter(a, pair);
  Enter(b, pair);
  CMemberRef::Adopt(pair).Reset();

  CMbSerializer pool(kDocVersion);
  EXPECT_EQ(pool.CollectDatabaseMembers(doc.database.get(), doc.Meeting()), 10);
  EXPECT_EQ(pool.CollectEntryMembers(doc.Meeting()), 1);
  EXPECT_EQ(pool.GetPoolSize(), 11);
  EXPECT_EQ(pool.GetMemberIndex(pair), 10);
  EXPECT_EQ(pool.GetMemberIndex(DbPlayer(doc, 4)), 4);
}

// A database player whose club is missing from the registry drops out of the database on load
// but stays entered; the next save must pool him past the database part with a fresh index.
TEST_F(MemberPoolTest, PlayerWithoutClubSurvivesASecondSaveAndLoad) {
  TestDocument doc;
  BuildDatabase(doc, 50);
  CMember* lost = DbPlayer(doc, 20);
  lost->SetClubId(777777);  // no such club
  CMember* lostOnce = DbPlayer(doc, 35);
  lostOnce->SetClubId(777778);
  CGara* singles = AddGara(doc.Meeting(), "SMN", "S1");
  CGara* doubles = AddGara(doc.Meeting(), "DMN", "D1");
  Enter(singles, DbPlayer(doc, 30));
  Enter(singles, lost);
  Enter(singles, DbPlayer(doc, 40));
  Enter(singles, lostOnce);  // held by this entry only after the load
  CLeader* pair = NewTeam({lost, DbPlayer(doc, 45)}, 2);
  Enter(doubles, pair);
  CMemberRef::Adopt(pair).Reset();

  std::unique_ptr<TestDocument> first = LoadBody(Save(doc), doc.clubs);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->database->MemberCount(), 48);
  CMember* entered = first->Gare().GetAt(0)->Entries().GetMember(1);
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->GetSurname(), "Giocatore00020");
  EXPECT_EQ(first->Gare().GetAt(1)->Entries().GetMember(0)->ComponentAt(0), entered);
  const std::vector<std::string> described = DescribeDocument(*first);

  // Second cycle: the dropped player is pooled after the database part and every entry still
  // names the right player.
  const std::vector<unsigned char> again = Save(*first);
  EXPECT_EQ(Int32At(again, 4), 48);
  int step = -1;
  std::unique_ptr<TestDocument> second = LoadBody(again, first->clubs, &step);
  ASSERT_NE(second, nullptr) << "failed at step " << step;
  EXPECT_EQ(DescribeDocument(*second), described);
  CMember* stillEntered = second->Gare().GetAt(0)->Entries().GetMember(1);
  EXPECT_EQ(second->Gare().GetAt(1)->Entries().GetMember(0)->ComponentAt(0), stillEntered);
  EXPECT_EQ(stillEntered->GetRefCount(), 2);
}

// The load's pool answers for a member from the member's own index: a placeholder entered in a
// competition is still found at its position while the competitions after it are read (one that
// enters it again, the check of a draw that names it), and a placeholder a format made itself is
// in no pool.
TEST_F(MemberPoolTest, AMemberEnteredAsAPlaceholderIsFoundByItsIndexForTheWholeLoad) {
  TestDocument doc;
  BuildDatabase(doc, 4);
  CGara* first = AddGara(doc.Meeting(), "SMN", "S1");
  CGara* second = AddGara(doc.Meeting(), "SMN", "S2");
  CMemberRef placeholder = CIscritti::NewPlaceholderMember();
  placeholder->SetUniqueId(NewMemberId());
  ASSERT_EQ(first->Entries().Add(placeholder, 0), 1);
  Enter(first, DbPlayer(doc, 1));
  ASSERT_EQ(second->Entries().Add(std::move(placeholder), 0), 1);
  Enter(second, DbPlayer(doc, 2));
  MemoryStream out;
  CMbSerializer writer(kDocVersion);
  ASSERT_EQ(writer.Write(out, doc.database.get(), doc.Meeting()), 1);
  const CStoredIndexView stored;
  ASSERT_EQ(first->Entries().WriteChunk(out, stored), 1);
  ASSERT_EQ(second->Entries().WriteChunk(out, stored), 1);

  MemoryStream in(out.Bytes());
  CMbSerializer reader(kDocVersion);
  ASSERT_EQ(reader.Read(in), 1);
  ASSERT_EQ(reader.GetPoolSize(), 5);
  CIscritti firstRead;
  ASSERT_TRUE(firstRead.ReadChunk(in, reader, kDocVersion));
  CMember* read = firstRead.GetMember(0);
  ASSERT_EQ(read, reader.GetMemberByIndex(4));
  EXPECT_TRUE(read->IsPlaceholder());
  EXPECT_EQ(reader.GetMemberIndex(read), 4);
  CIscritti secondRead;
  ASSERT_TRUE(secondRead.ReadChunk(in, reader, kDocVersion));
  EXPECT_EQ(secondRead.GetMember(0), read);
  EXPECT_EQ(reader.GetMemberIndex(read), 4);
  EXPECT_EQ(reader.GetMemberIndex(reader.GetMemberByIndex(2)), 2);
  EXPECT_EQ(reader.GetMemberIndex(CIscritti::NewPlaceholderMember().Get()), -1);
}

TEST_F(MemberPoolTest, CheckPoolAcceptsPlainPlayersPastTheDatabasePart) {
  TestDocument doc;
  BuildDatabase(doc, 3);
  CGara* singles = AddGara(doc.Meeting(), "SMN", "S1");
  CMember* outsider = NewPlayer("Fuori", 99, clubIds_[0], clubRegions_[0]);
  Enter(singles, outsider);
  Enter(singles, DbPlayer(doc, 1));
  CMemberRef::Adopt(outsider).Reset();
  MemoryStream out;
  CMbSerializer writer(kDocVersion);
  ASSERT_EQ(writer.Write(out, doc.database.get(), doc.Meeting()), 1);

  MemoryStream in(out.Bytes());
  CMbSerializer reader(kDocVersion);
  ASSERT_EQ(reader.Read(in), 1);
  EXPECT_EQ(reader.GetDatabaseMemberCount(), 3);
  ASSERT_EQ(reader.GetPoolSize(), 4);
  EXPECT_EQ(reader.GetMemberByIndex(3)->GetSurname(), "Fuori");
  EXPECT_EQ(reader.CheckPool(), 1);
  EXPECT_EQ(reader.GetMemberByIndex(-1), nullptr);
  EXPECT_EQ(reader.GetMemberByIndex(4), nullptr);
  EXPECT_EQ(reader.AsMemberByIndex()(2), reader.GetMemberByIndex(2));
  EXPECT_EQ(reader.GetMemberIndex(reader.GetMemberByIndex(2)), 2);
  EXPECT_TRUE(reader.ReleaseAll());
  EXPECT_EQ(reader.GetPoolSize(), 0);
}

TEST_F(MemberPoolTest, RegionalDatabaseKeepsOnlyItsRegionAndTeamsTakeTheirClub) {
  TestDocument doc;
  BuildDatabase(doc, 30);
  doc.database->SetRegionIndex(5);
  CGara* doubles = AddGara(doc.Meeting(), "DMN", "D1");
  CLeader* pair = NewTeam({DbPlayer(doc, 4), DbPlayer(doc, 7)}, 2);  // club 1, region 5
  pair->SetClubId(-1);
  Enter(doubles, pair);
  CMemberRef::Adopt(pair).Reset();

  std::unique_ptr<TestDocument> loaded = LoadBody(Save(doc), doc.clubs);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->database->GetRegionIndex(), 5);
  EXPECT_EQ(ActiveRegionIndex(), 5);
  EXPECT_EQ(loaded->database->MemberCount(), 10);
  for (const CMember* m : loaded->database->Members()) EXPECT_EQ(m->GetClubRegion(), 5);
  const CMember* loadedPair = loaded->Gare().GetAt(0)->Entries().GetMember(0);
  EXPECT_EQ(loadedPair->GetClubId(), clubIds_[1]);
  EXPECT_EQ(loadedPair->GetClubRegion(), 5);
}

// The pool's bound holds on both sides: a save that would pass it fails with its message and
// writes nothing; a pool of exactly the bound reads back; a stored total above it is refused.
TEST_F(MemberPoolTest, PoolBoundIsKeptByWriterAndReader) {
  TestDocument doc;
  for (int i = 0; i < kMaxPoolMembers; ++i) {
    doc.database->AddMember(CMemberRef::Adopt(NewPlayer("P", i + 1, 0, 0)));
  }
  CGara* singles = AddGara(doc.Meeting(), "SMN", "S1");
  ASSERT_EQ(singles->Entries().Add(CIscritti::NewPlaceholderMember(), 0), 1);

  MemoryStream refused;
  CMbSerializer writer(kDocVersion);
  EXPECT_EQ(writer.Write(refused, doc.database.get(), doc.Meeting()), 0);
  EXPECT_EQ(writer.GetErrorText(), kPoolTooLargeText);
  EXPECT_TRUE(refused.Bytes().empty());
  EXPECT_EQ(writer.GetPoolSize(), 0);

  doc.Gare().Clear();
  MemoryStream out;
  ASSERT_EQ(writer.Write(out, doc.database.get(), doc.Meeting()), 1);
  EXPECT_TRUE(writer.GetErrorText().empty());
  {
    MemoryStream in(out.Bytes());
    CMbSerializer reader(kDocVersion);
    ASSERT_EQ(reader.Read(in), 1);
    EXPECT_EQ(reader.GetPoolSize(), kMaxPoolMembers);
  }
  std::vector<unsigned char> bytes = out.Bytes();
  PutInt32At(bytes, 8, kMaxPoolMembers + 1);
  MemoryStream in(bytes);
  CMbSerializer reader(kDocVersion);
  EXPECT_EQ(reader.Read(in), 0);
  EXPECT_EQ(reader.GetPoolSize(), 0);
}

// A stream over bytes that never shows a read window: every field comes through Read.
class FieldByFieldStream : public CMyFile {
 public:
  explicit FieldByFieldStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  int64_t Seek(int64_t, int) override { return -1; }
  int64_t Tell() override { return static_cast<int64_t>(pos_); }
  int Read(void* buffer, int length) override {
    const size_t n = std::min(bytes_.size() - pos_, static_cast<size_t>(length));
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    UpdateCrc(buffer, static_cast<int>(n));
    return static_cast<int>(n);
  }
  int Write(const void*, int) override { return -1; }

 private:
  std::vector<unsigned char> bytes_;
  size_t pos_ = 0;
};

// A stream over bytes that shows them in windows of a few bytes: a record that runs past one is
// brought in place piece by piece (as the document's stream does at the end of its chain's
// output), and a field read past a window's end comes through Read.
class SmallWindowStream : public CMyFile {
 public:
  SmallWindowStream(std::vector<unsigned char> bytes, size_t step)
      : bytes_(std::move(bytes)), step_(step) {
    Show(step_);
  }
  int64_t Seek(int64_t, int) override { return -1; }
  int64_t Tell() override { return static_cast<int64_t>(pos_ + WindowTaken()); }
  int Read(void* buffer, int length) override {
    pos_ += ReleaseWindow();
    const size_t n = std::min(bytes_.size() - pos_, static_cast<size_t>(length));
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    UpdateCrc(buffer, static_cast<int>(n));
    Show(step_);
    return static_cast<int>(n);
  }
  size_t FillInPlace(size_t n) override {
    while (InPlaceSize() < n && pos_ + WindowTaken() + InPlaceSize() < bytes_.size()) {
      const size_t more = InPlaceSize() + step_;
      pos_ += ReleaseWindow();
      Show(more);
      ++fills_;
    }
    return InPlaceSize();
  }
  int Write(const void*, int) override { return -1; }
  int Fills() const { return fills_; }

 private:
  void Show(size_t n) { SetWindow(bytes_.data() + pos_, std::min(n, bytes_.size() - pos_)); }

  std::vector<unsigned char> bytes_;
  size_t step_;
  size_t pos_ = 0;
  int fills_ = 0;
};

TEST_F(MemberPoolTest, PlayersDecodedInPlaceEqualThoseReadFieldByField) {
  TestDocument doc;
  BuildDatabase(doc, 600);
  BuildMeeting(doc);
  // Records without a unique id take a new one, drawn from the random generator.
  for (int i = 0; i < 600; i += 7) DbPlayer(doc, i)->SetUniqueId(0);
  for (int i = 0; i < 600; i += 3) {
    DbPlayer(doc, i)->SetRankPosition(i + 1);
    DbPlayer(doc, i)->SetEstimatedRankPosition(i + 2);
  }
  MemoryStream out;
  CMbSerializer writer(kDocVersion);
  ASSERT_EQ(writer.Write(out, doc.database.get(), doc.Meeting()), 1);

  // Each pooled member as its record, and the generator's next word after the read.
  const auto readBack = [](CMyFile& in, std::vector<std::vector<unsigned char>>* records,
                           uint32_t* nextWord) {
    CPRNG::GetInstance()->Seed("pool", 4);
    CMbSerializer reader(kDocVersion);
    ASSERT_EQ(reader.Read(in), 1);
    *nextWord = CPRNG::GetInstance()->NextUInt32();
    for (int32_t i = 0; i < reader.GetPoolSize(); ++i) {
      MemoryStream record;
      ASSERT_EQ(WriteMemberRecord(record, *reader.GetMemberByIndex(i), true), 1);
      records->push_back(record.Bytes());
    }
  };
  MemoryStream inPlace(out.Bytes());
  std::vector<std::vector<unsigned char>> decoded;
  uint32_t decodedWord = 0;
  readBack(inPlace, &decoded, &decodedWord);
  FieldByFieldStream byField(out.Bytes());
  std::vector<std::vector<unsigned char>> read;
  uint32_t readWord = 0;
  readBack(byField, &read, &readWord);
  ASSERT_EQ(decoded.size(), 600u + 2 + 1 + 7 + 2);
  ASSERT_EQ(decoded.size(), read.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(decoded[i], read[i]) << "member " << i;
  EXPECT_EQ(inPlace.CrcRegister(), byField.CrcRegister());
  EXPECT_EQ(decodedWord, readWord);

  // Records that run past the bytes in place, brought in piece by piece.
  SmallWindowStream pieces(out.Bytes(), 23);
  std::vector<std::vector<unsigned char>> filled;
  uint32_t filledWord = 0;
  readBack(pieces, &filled, &filledWord);
  EXPECT_GT(pieces.Fills(), 600);
  ASSERT_EQ(filled.size(), read.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(filled[i], read[i]) << "member " << i;
  EXPECT_EQ(pieces.CrcRegister(), byField.CrcRegister());
  EXPECT_EQ(filledWord, readWord);
}

TEST_F(MemberPoolTest, WriterRefusesATeamNoReaderAccepts) {
  TestDocument doc;
  BuildDatabase(doc, 20);
  CGara* teams = AddGara(doc.Meeting(), "TMG", "T1");
  std::vector<CMember*> thirteen;
  for (int i = 0; i < 13; ++i) thirteen.push_back(DbPlayer(doc, i));
  CLeader* team = NewTeam(thirteen, 12);
  ASSERT_EQ(team->ComponentCount(), 13);
  ASSERT_EQ(teams->Entries().Add(CMemberRef::Adopt(team), 0), 1);
  MemoryStream out;
  CMbSerializer writer(kDocVersion);
  EXPECT_EQ(writer.Write(out, doc.database.get(), doc.Meeting()), 0);
  EXPECT_FALSE(writer.GetErrorText().empty());
  EXPECT_TRUE(out.Bytes().empty());
}

// A stored pair with its fields patched: every bad value fails the read and leaves nothing
// behind (the fixture checks that no person outlives the test).
TEST_F(MemberPoolTest, DamagedPairRecordsFailTheRead) {
  TestDocument doc;
  BuildDatabase(doc, 4);
  CGara* doubles = AddGara(doc.Meeting(), "DMN", "D1");
  CLeader* pair = NewTeam({DbPlayer(doc, 0), DbPlayer(doc, 3)}, 2);
  Enter(doubles, pair);
  CMemberRef::Adopt(pair).Reset();
  MemoryStream out;
  CMbSerializer writer(kDocVersion);
  ASSERT_EQ(writer.Write(out, doc.database.get(), doc.Meeting()), 1);
  const std::vector<unsigned char> good = out.Bytes();
  // The pair is the last record: maximum size, count 2, two indices, then the end marker.
  const size_t maxSizeAt = good.size() - 2 - 8 - 8;
  ASSERT_EQ(Int32At(good, maxSizeAt), 2);
  ASSERT_EQ(Int32At(good, maxSizeAt + 4), 2);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case cases[] = {
      {"maximum size 13", maxSizeAt, 13},
      {"negative maximum size", maxSizeAt, -1},
      {"component count 13", maxSizeAt + 4, 13},
      {"negative component count", maxSizeAt + 4, -1},
      {"huge component count", maxSizeAt + 4, 0x7FFFFFFF},
      {"index of the pair itself", maxSizeAt + 8, 4},
      {"negative index", maxSizeAt + 12, -1},
      {"the same component twice", maxSizeAt + 12, 0},
      {"database count above the total", 4, 6},
      {"negative database count", 4, -1},
      {"negative total", 8, -1},
      {"record number out of order", 12, 1},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = good;
    PutInt32At(bytes, c.offset, c.value);
    MemoryStream in(bytes);
    CMbSerializer reader(kDocVersion);
    EXPECT_EQ(reader.Read(in), 0) << c.what;
    EXPECT_EQ(reader.GetPoolSize(), 0) << c.what;
  }
  for (size_t cut = 0; cut < good.size(); ++cut) {
    MemoryStream in(std::vector<unsigned char>(good.begin(), good.begin() + cut));
    CMbSerializer reader(kDocVersion);
    EXPECT_EQ(reader.Read(in), 0) << "cut at " << cut;
  }
  MemoryStream in(good);
  CMbSerializer reader(kDocVersion);
  ASSERT_EQ(reader.Read(in), 1);
  EXPECT_EQ(reader.GetMemberByIndex(4)->ComponentAt(1), reader.GetMemberByIndex(3));
}

// Random damage to a whole body (pool, database header, root): every load either succeeds or
// fails cleanly, under the sanitizers.
TEST_F(MemberPoolTest, CorruptedBodiesLoadOrFailCleanly) {
  TestDocument doc;
  BuildDatabase(doc, 600);
  BuildMeeting(doc);
  const std::vector<unsigned char> good = Save(doc);
  CPRNG* random = CPRNG::GetInstance();
  random->Seed("member pool corruption", 22);
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<unsigned char> bytes = good;
    const int flips = 1 + random->Range(0, 8);
    for (int i = 0; i < flips; ++i) {
      const size_t at = random->Modulo(static_cast<unsigned>(bytes.size()));
      bytes[at] = static_cast<unsigned char>(random->NextByte());
    }
    if (random->Range(0, 4) == 0) bytes.resize(random->Modulo(static_cast<unsigned>(bytes.size())));
    std::unique_ptr<TestDocument> result = LoadBody(bytes, doc.clubs);
    if (result != nullptr) ++loaded;
    ResetSectorRules();
  }
  // Damage to names and points loads; the count only shows both outcomes happen.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, 300);
}

}  // namespace
}  // namespace qorn
