/*
 * Checks the match sheet record, its position and round texts, and the archive that keeps one
 * record for each match number. A record copies a match, turns its participants into texts and
 * bibs, and can then be written and read back with the member pool and a document version. Tests
 * compare records and archives by their written bytes, so equality there covers stored fields
 * only. Old, cut and damaged streams show which reads are accepted and that a refused one leaves
 * its target as it was. Some tests reseed the shared random generator to make blank sheet numbers
 * repeat.
 */
#include "model/refertino.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/prng.h"
#include "model/match_test_util.h"
#include "model/memory_stream.h"

namespace qorn {
namespace {

using test::kCurrentDocumentVersion;
using test::MemoryStream;
using test::Sets;
using RefertinoTest = test::MatchTest;

// The bytes serve as an equality check for records. Fields that Write leaves out, such as the pair
// flag, cannot make two results differ. EXPECT is used because ASSERT cannot return from a
// function that has a result.
std::vector<unsigned char> RecordBytes(const CRefertinoRecord& record) {
  MemoryStream stream;
  EXPECT_EQ(record.Write(stream), 1);
  return stream.Bytes();
}

std::vector<unsigned char> ArchiveBytes(const CMatchRecordArchive& archive) {
  MemoryStream stream;
  EXPECT_EQ(archive.Write(stream), 1);
  return stream.Bytes();
}

// The match dies when this returns. The record stays usable because it holds its own copy of the
// match, number included.
CRefertinoRecord NumberedRecord(int32_t number) {
  CTMatch m(number, 0);
  return CRefertinoRecord(&m, kSheetPositionGroup, 0, 0);
}

// ---- Building a record ----

TEST_F(RefertinoTest, DecidedSinglesMatchGivesTextsBibsAndWinner) {
  CMember* a = Player("Rossi");
  CMember* b = Player("Verdi");
  a->SetNote("capo");
  a->SetBibNumber(7);
  // A bib number of 0 means no bib: it must give an empty text, not "0".
  b->SetBibNumber(0);
  CTMatch m(41, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  // Side 0 takes three sets to none, which is what brings the match to the finished status
  // asserted below.
  test::EnterResult(m, Sets({{11, 5}, {11, 6}, {11, 7}}));
  m.SetNote("Gara A");
  ASSERT_EQ(m.GetStatus(), kMatchFinished);

  // Group 1 and position 2 count from zero, so the position text shows each one higher: "Gir.#2,
  // P.3".
  const CRefertinoRecord r(&m, kSheetPositionGroup, 1, 2);
  EXPECT_EQ(r.GetMatchNumber(), 41);
  EXPECT_EQ(r.GetMatch().GetNote(), "Gara A");
  EXPECT_EQ(r.GetMatch().GetSetScores().size(), 3u);
  // The copied match drops its participant pointers. From here on the record knows the sides only
  // by the texts and bibs taken at construction.
  EXPECT_EQ(r.GetMatch().GetParticipant(0), nullptr);
  EXPECT_EQ(r.GetMatch().GetParticipant(1), nullptr);
  EXPECT_EQ(m.GetParticipant(0), a) << "the source match is left alone";
  EXPECT_EQ(r.GetSideText(0), "Rossi (capo)");
  EXPECT_EQ(r.GetSideText(1), "Verdi");
  EXPECT_EQ(r.GetSideBib(0), "7");
  EXPECT_EQ(r.GetSideBib(1), "");
  EXPECT_EQ(r.GetSideSecondBib(0), "");
  EXPECT_EQ(r.GetWinnerText(), "Rossi (capo)");
  EXPECT_EQ(r.GetBlankMark(), kSheetNormal);
  EXPECT_TRUE(r.GetListFlag());
  EXPECT_FALSE(r.GetPairFlag());
  EXPECT_FALSE(r.HasTeamTexts());
  EXPECT_EQ(r.GetExtraMark(), 0);
  EXPECT_EQ(r.GetPositionKind(), 0);
  EXPECT_EQ(r.GetGroupOrLevel(), 1);
  EXPECT_EQ(r.GetPosition(), 2);
  EXPECT_EQ(r.GetPositionText(), "Gir.#2, P.3");
  EXPECT_EQ(r.GetSideText(2), "") << "a bad side reads empty";
}

// Playable and in-progress matches get the undecided mark, while a cancelled one counts as normal.
// The same mark then decides between "Vuoto" and "Pers." when the position kind is -1.
TEST_F(RefertinoTest, UndecidedAndCancelledMatchesHaveNoWinner) {
  CMember* a = Player("Rossi");
  CMember* b = Player("Verdi");
  for (int status : {kMatchPlayable, kMatchInProgress, kMatchCancelled}) {
    CTMatch m(3, 0);
    m.SetParticipant(0, a);
    m.SetParticipant(1, b);
    m.SetStatus(status);
    // A winner side is set although no status here is finished, so the empty winner text must come
    // from the status and not from a missing winner.
    m.SetWinnerSide(1);
    const CRefertinoRecord r(&m, -1, -1, -1);
    EXPECT_EQ(r.GetWinnerText(), "") << status;
    EXPECT_EQ(r.GetBlankMark(), status < kMatchCancelled ? kSheetUndecided : kSheetNormal);
    EXPECT_EQ(r.GetPositionText(), status < kMatchCancelled ? "Vuoto" : "Pers.") << status;
  }
}

// The number of components decides the bibs: two players fill the first and second bib in the
// order they were added, one player fills the first, and three players leave both empty.
TEST_F(RefertinoTest, PairsFillBothBibsAndTeamsNone) {
  CMember* p1 = Player("Uno");
  CMember* p2 = Player("Due");
  CMember* p3 = Player("Tre");
  p1->SetBibNumber(12);
  p2->SetBibNumber(0);
  p3->SetBibNumber(30);
  test::LeaderRef pair = test::MakeLeader();
  pair->SetName("Coppia", "");
  ASSERT_EQ(pair->AddComponent(p1, 0), 1);
  ASSERT_EQ(pair->AddComponent(p2, 0), 1);
  test::LeaderRef team = test::MakeLeader();
  team->SetName("Squadra", "");
  for (CMember* p : {p1, p2, p3}) ASSERT_EQ(team->AddComponent(p, 0), 1);

  CTMatch m(5, 0);
  m.SetParticipant(0, pair.get());
  m.SetParticipant(1, team.get());
  const CRefertinoRecord r(&m, kSheetPositionKnockout, 0, 0);
  EXPECT_TRUE(r.GetPairFlag());
  EXPECT_EQ(r.GetSideText(0), "Coppia");
  EXPECT_EQ(r.GetSideBib(0), "12");
  // The second player has bib 0, so this slot belongs to the pair but still reads empty.
  EXPECT_EQ(r.GetSideSecondBib(0), "");
  EXPECT_EQ(r.GetSideText(1), "Squadra");
  EXPECT_EQ(r.GetSideBib(1), "");
  EXPECT_EQ(r.GetSideSecondBib(1), "");

  // A team alone sets no pair flag; a one-player team shows its player's bib.
  test::LeaderRef single = test::MakeLeader();
  ASSERT_EQ(single->AddComponent(p3, 0), 1);
  CTMatch t(6, 0);
  t.SetParticipant(0, team.get());
  t.SetParticipant(1, single.get());
  const CRefertinoRecord rt(&t, kSheetPositionKnockout, 0, 0);
  EXPECT_FALSE(rt.GetPairFlag());
  EXPECT_EQ(rt.GetSideBib(0), "");
  EXPECT_EQ(rt.GetSideBib(1), "30");
}

// A partner is treated differently from a participant: its member pointer survives in the copied
// match, while the participant pointers are cleared.
TEST_F(RefertinoTest, TeamTieIsCopiedWithItsSubMatchesAndPartners) {
  CMember* a = Player("A");
  CMember* b = Player("B");
  CMember* c = Player("C");
  CTMatch tie(9, test::SwaythlingCode());
  tie.SetParticipant(0, a);
  tie.SetParticipant(1, b);
  tie.SetPartner(0, c);
  test::WinSubMatch(tie, 0, 1);
  const CRefertinoRecord r(&tie, kSheetPositionGroup, 0, 4);
  EXPECT_EQ(r.GetMatch().GetTeamFormatCode(), tie.GetTeamFormatCode());
  EXPECT_EQ(r.GetMatch().GetSubMatchCount(), tie.GetSubMatchCount());
  EXPECT_EQ(r.GetMatch().GetSubMatch(0)->GetSetsWon(0), tie.GetSubMatch(0)->GetSetsWon(0));
  EXPECT_EQ(r.GetMatch().GetPartner(0), c);
  EXPECT_EQ(r.GetMatch().GetParticipant(0), nullptr);
}

// The copy is made between two SetTeamTexts calls, so it must keep the first texts if it shares
// nothing with the original.
TEST_F(RefertinoTest, TeamTextsAndCopies) {
  CRefertinoRecord r = NumberedRecord(4);
  r.SetTeamTexts("Next Match: 7", "Next Match: 8");
  EXPECT_TRUE(r.HasTeamTexts());
  EXPECT_EQ(r.GetTeamText(0), "Next Match: 7");
  EXPECT_EQ(r.GetTeamText(1), "Next Match: 8");
  EXPECT_EQ(r.GetTeamText(2), "");
  const CRefertinoRecord copy(r);
  r.SetTeamTexts("x", "y");
  EXPECT_EQ(copy.GetTeamText(0), "Next Match: 7");
  EXPECT_TRUE(NumberedRecord(3) < NumberedRecord(4));
  // A record is not less than one with an equal number, as a strict ordering for sorting requires.
  EXPECT_FALSE(NumberedRecord(4) < NumberedRecord(4));
}

// Known kinds print level and position plus one and ignore the blank mark, as kind 8 with mark 2
// shows. Kinds -1 and 2 have no wording of their own and fall back to "Pers." or "Vuoto". Only
// kind 171 appends the group position here, giving "SP8". The last row needs arithmetic wider than
// 32 bits, since INT_MAX plus one is 2147483648.
TEST_F(RefertinoTest, PositionTexts) {
  struct Case {
    int32_t kind, level, position;
    uint8_t blank;
    int32_t groupPosition;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, "Gir.#1, P.1"},
      {1, 2, 5, 0, 0, "Elim. L3, P6"},
      {4, 0, 1, 0, 0, "Top 4 L1, P2"},
      {8, 1, 0, 2, 0, "Top 8 L2, P1"},
      {12, 3, 2, 0, 0, "Top 12 L4, P3"},
      {171, 1, 3, 0, 8, "Top AB R2, P4, SP8"},
      {-1, 0, 0, 0, 0, "Pers."},
      {-1, 0, 0, 1, 0, "Vuoto"},
      {2, 0, 0, 2, 0, "Vuoto"},
      {0, INT_MAX, INT_MIN, 0, 0, "Gir.#2147483648, P.-2147483647"},
  };
  for (const Case& c : cases) {
    CTMatch m(1, 0);
    // This has to come before the record is built, because the record takes its own copy of the
    // match.
    m.SetGroupPosition(c.groupPosition);
    CRefertinoRecord r(&m, c.kind, c.level, c.position);
    r.SetBlankMark(c.blank);
    EXPECT_EQ(r.GetPositionText(), c.text) << c.kind;
  }
}

// ---- Blank sheets ----

TEST_F(RefertinoTest, BlankSheetIsNumberedFromTheBlankRange) {
  // A null match makes a blank sheet: the constructor draws a number for it, and the sides stay
  // empty. The mark is normal, not undecided, so kind -1 reads "Pers.".
  const CRefertinoRecord blank(nullptr, -1, -1, -1);
  EXPECT_GE(blank.GetMatchNumber(), kBlankSheetFirstNumber);
  EXPECT_LE(blank.GetMatchNumber(), kBlankSheetLastNumber);
  EXPECT_EQ(kBlankSheetLastNumber, 9421119);
  EXPECT_EQ(blank.GetBlankMark(), kSheetNormal);
  EXPECT_TRUE(blank.GetListFlag());
  EXPECT_EQ(blank.GetSideText(0), "");
  EXPECT_EQ(blank.GetPositionText(), "Pers.");

  std::set<int32_t> seen;
  int32_t lowest = INT32_MAX, highest = INT32_MIN;
  for (int i = 0; i < 20000; ++i) {
    // A null archive means that nothing is checked for being taken, so repeats are possible. The
    // size check below therefore allows up to 99 of them in 20000 draws.
    const int32_t n = CRefertinoRecord::DrawBlankNumber(nullptr);
    ASSERT_GE(n, kBlankSheetFirstNumber);
    ASSERT_LE(n, kBlankSheetLastNumber);
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
    seen.insert(n);
  }
  // Both draws count: the numbers spread over the whole range.
  EXPECT_LT(lowest, kBlankSheetFirstNumber + 100000);
  // Together with the check on the lowest number, this would catch a generator that reaches only
  // part of the range.
  EXPECT_GT(highest, kBlankSheetLastNumber - 100000);
  EXPECT_GT(seen.size(), 19900u);
}

// Seeding the shared generator twice with the same value makes it give the same numbers again. The
// first pass stores them, so the second pass starts on numbers that are already in the archive.
TEST_F(RefertinoTest, BlankNumberIsDrawnAgainWhileTheArchiveHasIt) {
  // The numbers the generator gives from this seed are put into the archive first.
  CPRNG::GetInstance()->Seed(nullptr, 40);
  CMatchRecordArchive archive;
  std::vector<int32_t> taken;
  for (int i = 0; i < 5; ++i) {
    // Drawing without the archive gives the plain sequence. Passing the archive here could skip
    // numbers and hide what the seed really yields.
    taken.push_back(CRefertinoRecord::DrawBlankNumber(nullptr));
    ASSERT_EQ(archive.Add(NumberedRecord(taken.back())), 1);
  }
  CPRNG::GetInstance()->Seed(nullptr, 40);
  const CRefertinoRecord blank(nullptr, -1, -1, -1, &archive);
  EXPECT_FALSE(archive.Contains(blank.GetMatchNumber()));
  EXPECT_GE(blank.GetMatchNumber(), kBlankSheetFirstNumber);
  EXPECT_LE(blank.GetMatchNumber(), kBlankSheetLastNumber);
  // Building the blank record only looks into the archive. It does not reserve the number, so the
  // record still has to be added and is accepted as new.
  EXPECT_EQ(archive.Add(blank), 1);

  // Unique over many blank sheets added to one archive.
  for (int i = 0; i < 2000; ++i) {
    // Add returns 0 for a number it already holds, so a single repeated draw would stop this loop.
    // Each sheet must be added before the next is drawn for the check to work.
    ASSERT_EQ(archive.Add(CRefertinoRecord(nullptr, -1, -1, -1, &archive)), 1) << i;
  }
}

// Each drawn number and the one after it are both occupied, so the search cannot end by adding one
// to a draw. It has to keep walking until it meets a free number.
TEST_F(RefertinoTest, BlankNumberIsFoundWhenEveryDrawIsTaken) {
  // With the generator's whole sequence of 64 draws taken, the search walks up to a free number.
  CPRNG::GetInstance()->Seed(nullptr, 41);
  CMatchRecordArchive archive;
  for (int i = 0; i < 64; ++i) {
    const int32_t n = CRefertinoRecord::DrawBlankNumber(nullptr);
    // Draws can repeat or hit a number stored as an earlier successor. Adding it again would
    // return 0 and fail the assertion.
    if (!archive.Contains(n)) {
      ASSERT_EQ(archive.Add(NumberedRecord(n)), 1);
    }
    // The bound keeps the successor inside the blank range when the draw is the last number
    // itself.
    if (n < kBlankSheetLastNumber && !archive.Contains(n + 1)) {
      ASSERT_EQ(archive.Add(NumberedRecord(n + 1)), 1);
    }
  }
  CPRNG::GetInstance()->Seed(nullptr, 41);
  const int32_t n = CRefertinoRecord::DrawBlankNumber(&archive);
  EXPECT_FALSE(archive.Contains(n));
  EXPECT_GE(n, kBlankSheetFirstNumber);
  EXPECT_LE(n, kBlankSheetLastNumber);
}

// ---- Round codes ----

TEST(MatchPositionTest, RoundCodes) {
  // Kind 1 prints the group plus one, so 11 gives GIR12. Kind 2 names rounds 0 to 3, then prints
  // two to the power of the round: 4 gives 16F and 30 gives 1073741824F, while 31 is undefined.
  // Index 1 turns the final into 3/4F, and a sheet above 0 adds "-C". Kind 3 writes its top kind
  // in hexadecimal, so 12 is C and 171 is AB, followed by the sheet plus one.
  struct Case {
    int32_t kind, sheet, round, index;
    const char* code;
  };
  const Case cases[] = {
      {1, -1, 0, -1, "GIR1"},    {1, -1, 11, 3, "GIR12"},   {2, 0, 0, 0, "F"},
      {2, 0, 0, 1, "3/4F"},      {2, 0, 1, 0, "SF"},        {2, 0, 2, 0, "QF"},
      {2, 1, 2, 0, "QF-C"},      {2, 0, 3, 5, "OF"},        {2, 0, 4, 0, "16F"},
      {2, 0, 5, 0, "32F"},       {2, 2, 10, 0, "1024F-C"},  {2, 0, 30, 0, "1073741824F"},
      {2, 0, 31, 0, "UNDEF"},    {2, 1, -1, 0, "UNDEF"},    {3, 0, -1, 171, "TOPAB-S1"},
      {3, 2, -1, 12, "TOPC-S3"}, {3, 0, -1, 4, "TOP4-S1"},  {3, 1, -1, 8, "TOP8-S2"},
      {0, 0, 0, 0, "UNDEF"},     {-1, -1, -1, -1, "UNDEF"}, {1, -1, INT_MAX, 0, "GIR2147483648"},
  };
  for (const Case& c : cases) {
    CMatchPosition p;
    p.phaseKind = c.kind;
    p.sheetOrStage = c.sheet;
    p.groupOrRound = c.round;
    p.indexOrTopKind = c.index;
    EXPECT_EQ(p.GetRoundCode(), c.code) << c.kind << " " << c.round;
    // The free function and the member must agree for every case.
    EXPECT_EQ(GetRoundCode(p), c.code);
  }
  // A fresh position holds -1 in its fields, which matches no phase kind and so has no round code.
  const CMatchPosition unknown;
  EXPECT_EQ(unknown.phaseKind, -1);
  EXPECT_EQ(unknown.indexOrTopKind, -1);
  EXPECT_EQ(unknown.GetRoundCode(), "UNDEF");
}

// ---- Stored form ----

// A record with every stored field set, from a decided match with a partner.
CRefertinoRecord FullRecord(CMember* a, CMember* b, CMember* partner) {
  // Bibs go on the members before the record is built, because it turns them into texts at
  // construction and does not keep the participants.
  a->SetBibNumber(3);
  b->SetBibNumber(4);
  CTMatch m(77, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  m.SetPartner(1, partner);
  // Side 0 wins by three sets to one, so the stored form carries four set scores and a winner
  // text.
  test::EnterResult(m, Sets({{11, 9}, {8, 11}, {11, 4}, {11, 2}}));
  m.SetTable(5);
  m.SetNote("Singolare");
  CRefertinoRecord r(&m, 171, 2, 6);
  r.SetRefereeText("Arbitro");
  r.SetPhaseText("Elimin., finale");
  r.SetFurtherText("Extra");
  r.SetTimeText("12/05/2024 10:30");
  r.SetTeamTexts("T1", "T2");
  // Construction gives true, so false here proves that the flag travels through the stream.
  r.SetListFlag(false);
  // This and the next two setters give values that differ from the construction ones. That lets
  // the round trip show that they are not stored.
  r.SetSideSecondBib(0, "99");
  r.SetPairFlag(true);
  r.SetExtraMark(1);
  return r;
}

TEST_F(RefertinoTest, RecordRoundTripWithItsMatch) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  CMember* c = Player("Gamma");
  const CRefertinoRecord r = FullRecord(a, b, c);
  const std::vector<unsigned char> bytes = RecordBytes(r);
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RFHD");

  MemoryStream stream(bytes);
  CRefertinoRecord read;
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  // Reading must stop exactly at the end of the record. One byte too few or too many would shift
  // every following record of an archive.
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(bytes.size()));
  // Writing the read record again compares all stored fields at once, including parts of the match
  // that have no check of their own below.
  EXPECT_EQ(RecordBytes(read), bytes);
  EXPECT_EQ(read.GetMatchNumber(), 77);
  EXPECT_EQ(read.GetBlankMark(), kSheetNormal);
  EXPECT_FALSE(read.GetListFlag());
  EXPECT_EQ(read.GetPositionKind(), 171);
  EXPECT_EQ(read.GetGroupOrLevel(), 2);
  EXPECT_EQ(read.GetPosition(), 6);
  EXPECT_EQ(read.GetSideText(0), "Alfa");
  EXPECT_EQ(read.GetSideText(1), "Beta");
  EXPECT_EQ(read.GetRefereeText(), "Arbitro");
  EXPECT_EQ(read.GetPhaseText(), "Elimin., finale");
  EXPECT_EQ(read.GetFurtherText(), "Extra");
  EXPECT_EQ(read.GetTimeText(), "12/05/2024 10:30");
  EXPECT_EQ(read.GetWinnerText(), "Alfa");
  EXPECT_EQ(read.GetSideBib(0), "3");
  EXPECT_EQ(read.GetSideBib(1), "4");
  EXPECT_TRUE(read.HasTeamTexts());
  EXPECT_EQ(read.GetTeamText(0), "T1");
  EXPECT_EQ(read.GetTeamText(1), "T2");
  EXPECT_EQ(read.GetMatch().GetStatus(), kMatchFinished);
  EXPECT_EQ(read.GetMatch().GetSetScores().size(), 4u);
  EXPECT_EQ(read.GetMatch().GetTable(), 5);
  EXPECT_EQ(read.GetMatch().GetNote(), "Singolare");
  EXPECT_EQ(read.GetMatch().GetPartner(1), c) << "the partner comes back through the pool";
  EXPECT_EQ(read.GetMatch().GetParticipant(0), nullptr);
  // Not stored: the second bibs, the pair flag and the extra mark keep their construction values.
  EXPECT_EQ(read.GetSideSecondBib(0), "");
  EXPECT_FALSE(read.GetPairFlag());
  EXPECT_EQ(read.GetExtraMark(), 0);
}

TEST_F(RefertinoTest, ListFlagIsReadAsOneWhenNotZero) {
  CRefertinoRecord r = NumberedRecord(8);
  std::vector<unsigned char> bytes = RecordBytes(r);
  // The tag takes bytes 0 to 3 and the blank mark byte 4, so the list flag is byte 5.
  bytes[5] = 0x7F;  // the list flag
  MemoryStream stream(bytes);
  CRefertinoRecord read;
  // The flag starts as false so that the true value must come from the stream. It is written back
  // as 1, not 0x7F, which makes the bytes equal those of the source record.
  read.SetListFlag(false);
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  EXPECT_TRUE(read.GetListFlag());
  EXPECT_EQ(RecordBytes(read), RecordBytes(r));
}

// A single match in the stored form of an old document (before 0x4001A: no live score).
void WriteOldMatch(MemoryStream& s, int32_t number, int32_t version) {
  // The values between the tag and the end marker carry no names, so their order and width are the
  // format. A field added or left out here moves everything after it.
  s.WriteTag("MCHD");
  for (int32_t v : {number, 0, 0, 0, 0, -1, -1, 0}) s.WriteInt32(v);
  s.WriteInt8(0);   // validated
  s.WriteInt32(0);  // winner side
  s.WriteInt32(10);
  s.WriteInt32(3);                          // sets to win
  s.WriteInt32(1);                          // status
  s.WriteInt32(0);                          // group position
  // Of the versions used by the test below, 0x4000B and 0x4000C omit this word, while 0x40018 and
  // 0x40019 have it.
  if (version >= 0x40013) s.WriteInt32(0);  // live flags
  // The leading 2 is the table, which the test reads back through GetTable.
  for (int32_t v : {2, -1, -1, 1800, -1}) s.WriteInt32(v);
  s.WriteInt8(0);   // referee flag
  s.WriteInt32(0);  // sets
  s.WriteString("old");
  for (int32_t v : {-1, -1, 0, 0}) s.WriteInt32(v);  // partners, team code, sub-matches
  s.WriteInt8(3);
  s.WriteInt8(3);
  s.WriteEndMarker();
}

// The four versions stand on both sides of two limits: 0x4000B has neither bibs nor team texts,
// 0x4000C and 0x40018 have bibs only, and 0x40019 has both. A limit off by one would misplace
// every later field.
TEST_F(RefertinoTest, OlderDocumentsStoreFewerFields) {
  for (int32_t version : {0x4000B, 0x4000C, 0x40018, 0x40019}) {
    MemoryStream s;
    s.WriteTag("RFHD");
    // Blank mark 2 comes back as the undecided mark, and the next byte is the list flag.
    s.WriteInt8(2);
    s.WriteInt8(1);
    // Kind 1, level 3 and position 4 give "Elim. L4, P5" below.
    for (int32_t v : {1, 3, 4}) s.WriteInt32(v);
    for (const char* text : {"S0", "S1", "Arb", "Fase", "Alt", "Ora", ""}) s.WriteString(text);
    const bool bibs = version > 0x4000B;
    const bool team = version > 0x40018;
    if (bibs) {
      s.WriteString("10");
      s.WriteString("11");
    }
    if (team) {
      // This flag says that the record has team texts, and the two texts follow it.
      s.WriteInt8(1);
      s.WriteString("X");
      s.WriteString("Y");
    }
    WriteOldMatch(s, 55, version);

    s.Rewind();
    CRefertinoRecord read;
    ASSERT_EQ(read.Read(s, Pool(), version), 1) << std::hex << version;
    EXPECT_EQ(s.Tell(), static_cast<int64_t>(s.Bytes().size())) << std::hex << version;
    EXPECT_EQ(read.GetMatchNumber(), 55);
    EXPECT_EQ(read.GetMatch().GetNote(), "old");
    EXPECT_EQ(read.GetMatch().GetTable(), 2);
    EXPECT_EQ(read.GetBlankMark(), kSheetUndecided);
    EXPECT_EQ(read.GetPositionText(), "Elim. L4, P5");
    EXPECT_EQ(read.GetTimeText(), "Ora");
    EXPECT_EQ(read.GetSideBib(0), bibs ? "10" : "");
    EXPECT_EQ(read.GetSideBib(1), bibs ? "11" : "");
    EXPECT_EQ(read.HasTeamTexts(), team);
    EXPECT_EQ(read.GetTeamText(1), team ? "Y" : "");
  }
}

// A refused read must not keep the fields it had already taken in. The cases fail at the tag, at
// the mark, among the texts and inside the nested match, so both early and late failures are
// covered.
TEST_F(RefertinoTest, RefusedRecordsLeaveTheTargetUnchanged) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  const std::vector<unsigned char> good = RecordBytes(FullRecord(a, b, nullptr));
  const CRefertinoRecord target = NumberedRecord(12);
  const std::vector<unsigned char> before = RecordBytes(target);

  std::vector<unsigned char> wrongTag = good;
  wrongTag[0] = 'X';
  std::vector<unsigned char> badMark = good;
  // Byte 4 is the mark, and 3 is refused, unlike the 2 accepted from the older documents above.
  badMark[4] = 3;  // blank mark
  std::vector<unsigned char> badMatch = good;
  // The nested record's tag follows the team texts.
  for (size_t i = 0; i + 4 <= badMatch.size(); ++i) {
    if (std::string(badMatch.begin() + i, badMatch.begin() + i + 4) == "MCHD") {
      badMatch[i] = 'X';
      break;
    }
  }
  const std::vector<unsigned char> cutInMatch(good.begin(), good.end() - 3);
  // Tag, two flag bytes and three integers take 18 bytes, so a cut at 30 falls among the first
  // texts.
  const std::vector<unsigned char> cutInTexts(good.begin(), good.begin() + 30);
  for (const auto& bytes : {wrongTag, badMark, badMatch, cutInMatch, cutInTexts}) {
    // Each case starts from a new copy, so one failed read cannot influence the next comparison.
    CRefertinoRecord r = target;
    MemoryStream stream(bytes);
    EXPECT_EQ(r.Read(stream, Pool(), kCurrentDocumentVersion), 0);
    EXPECT_EQ(RecordBytes(r), before);
  }
}

TEST_F(RefertinoTest, WriteFailureIsReported) {
  const CRefertinoRecord r = NumberedRecord(3);
  // The limits make writing fail at different depths: 2 lies inside the four-byte tag, and 20 lies
  // just beyond the 18 fixed bytes.
  for (int64_t limit : {2, 20, 60}) {
    MemoryStream stream;
    stream.FailAfter(limit);
    EXPECT_EQ(r.Write(stream), 0) << limit;
  }
  CMatchRecordArchive archive;
  ASSERT_EQ(archive.Add(r), 1);
  MemoryStream stream;
  stream.FailAfter(60);
  EXPECT_EQ(archive.Write(stream), 0);
}

// ---- Archive ----

TEST_F(RefertinoTest, ArchiveKeepsOneRecordPerNumber) {
  // Add returns 1 for a new number and 0 for one already held, and in that case the first record
  // stays. Records keep the order 9, 2, 5 until SortByNumber, which is why 5 is found at index 2.
  CMatchRecordArchive archive;
  EXPECT_TRUE(archive.IsEmpty());
  EXPECT_EQ(archive.Add(NumberedRecord(9)), 1);
  EXPECT_EQ(archive.Add(NumberedRecord(2)), 1);
  CRefertinoRecord again = NumberedRecord(9);
  again.SetPhaseText("other");
  EXPECT_EQ(archive.Add(again), 0);
  EXPECT_EQ(archive.Add(NumberedRecord(5)), 1);
  EXPECT_EQ(archive.Count(), 3);
  EXPECT_EQ(archive.At(0).GetPhaseText(), "");
  EXPECT_EQ(archive.IndexOf(5), 2);
  EXPECT_EQ(archive.IndexOf(6), -1);
  archive.SortByNumber();
  EXPECT_EQ(archive.At(0).GetMatchNumber(), 2);
  EXPECT_EQ(archive.At(1).GetMatchNumber(), 5);
  EXPECT_EQ(archive.At(2).GetMatchNumber(), 9);
  // A bad index makes At throw, whereas RemoveAt only returns false.
  EXPECT_THROW(archive.At(3), std::out_of_range);
  EXPECT_THROW(archive.At(-1), std::out_of_range);
  EXPECT_FALSE(archive.RemoveAt(3));
  EXPECT_TRUE(archive.RemoveAt(1));
  EXPECT_FALSE(archive.Contains(5));
  archive.Clear();
  EXPECT_EQ(archive.Count(), 0);
}

TEST_F(RefertinoTest, ArchiveHoldsAtMostTenThousandRecords) {
  CMatchRecordArchive archive;
  CRefertinoRecord r = NumberedRecord(0);
  for (int32_t n = 1; n <= CMatchRecordArchive::kMaxRecords; ++n) {
    // One record is renumbered and added again and again, which works because the archive stores
    // copies that later changes do not reach.
    r.Match().SetNumber(n);
    ASSERT_EQ(archive.Add(r), 1) << n;
  }
  EXPECT_EQ(archive.Count(), 10000);
  r.Match().SetNumber(10001);
  EXPECT_EQ(archive.Add(r), -1);
  // A number can still be drawn for a blank sheet when the archive is full. It is the adding that
  // is refused, with -1 rather than the 0 used for duplicates.
  EXPECT_EQ(archive.Add(CRefertinoRecord(nullptr, -1, -1, -1, &archive)), -1);
  EXPECT_EQ(archive.Count(), 10000);

  // The full archive is stored and read back whole.
  const std::vector<unsigned char> bytes = ArchiveBytes(archive);
  MemoryStream stream(bytes);
  CMatchRecordArchive read;
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  EXPECT_EQ(read.Count(), 10000);
  EXPECT_EQ(read.At(9999).GetMatchNumber(), 10000);

  // Once there is room again, adding works.
  ASSERT_TRUE(archive.RemoveAt(0));
  // Number 1 was removed and r still carries 10001, so it now fills the last place.
  EXPECT_EQ(archive.Add(r), 1);
}

// The archive starts with a four-byte count. Counts of 10001 and INT32_MAX exceed the limit, and 3
// is within it but only two records follow; all are refused and record 99 stays.
TEST_F(RefertinoTest, ArchiveReadChecksItsCount) {
  CMatchRecordArchive archive;
  ASSERT_EQ(archive.Add(NumberedRecord(4)), 1);
  ASSERT_EQ(archive.Add(NumberedRecord(6)), 1);
  const std::vector<unsigned char> good = ArchiveBytes(archive);

  CMatchRecordArchive target;
  ASSERT_EQ(target.Add(NumberedRecord(99)), 1);
  auto withCount = [&good](int32_t count) {
    std::vector<unsigned char> bytes = good;
    for (size_t i = 0; i < 4; ++i) {
      // Writes the count with its lowest byte first: 10001 is 0x2711 and becomes 0x11, 0x27, 0, 0.
      // The cast to unsigned keeps the shift well defined for negative counts.
      bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(count) >> (8 * i));
    }
    return bytes;
  };
  for (int32_t count : {10001, INT32_MAX, 3}) {
    MemoryStream stream(withCount(count));
    EXPECT_EQ(target.Read(stream, Pool(), kCurrentDocumentVersion), 0) << count;
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.At(0).GetMatchNumber(), 99);
  }
  // Zero and negative counts mean an empty archive, not an error. The earlier record is dropped,
  // and only the count itself is consumed even though record bytes follow.
  for (int32_t count : {0, -1, INT32_MIN}) {
    CMatchRecordArchive empty;
    ASSERT_EQ(empty.Add(NumberedRecord(1)), 1);
    MemoryStream stream(withCount(count));
    EXPECT_EQ(empty.Read(stream, Pool(), kCurrentDocumentVersion), 1) << count;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(stream.Tell(), 4);
  }
  MemoryStream stream(good);
  // A successful read replaces the contents instead of adding to them: record 99 is gone and only
  // 4 and 6 remain.
  ASSERT_EQ(target.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.At(1).GetMatchNumber(), 6);
}

// Damaged records and archives, from a fixed seed: every read either succeeds with data that
// writes and reads back the same, or fails and leaves the target as it was.
TEST_F(RefertinoTest, CorruptedRecordsNeverLeaveHalfBuiltData) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  CMember* c = Player("Gamma");
  // A team tie brings nested sub-matches into the stored form, so damage can also hit records
  // inside the record.
  CTMatch tie(31, test::FourMatchCode());
  tie.SetParticipant(0, a);
  tie.SetParticipant(1, b);
  test::WinSubMatch(tie, 0, 1);
  CMatchRecordArchive archive;
  ASSERT_EQ(archive.Add(FullRecord(a, b, c)), 1);
  CRefertinoRecord tieRecord(&tie, 1, 0, 1);
  tieRecord.SetTeamTexts("A", "B");
  ASSERT_EQ(archive.Add(tieRecord), 1);
  const std::vector<unsigned char> goodRecord = RecordBytes(tieRecord);
  const std::vector<unsigned char> goodArchive = ArchiveBytes(archive);

  // The fixed seed makes every run draw the same sequence, so a reported round can be repeated.
  // Adding or removing a draw changes all the rounds after it.
  std::mt19937 random(20240612u);
  auto damage = [&random](std::vector<unsigned char> bytes) {
    // Kind 0 flips bits, kind 1 cuts the end off and kind 2 does both.
    const int kind = static_cast<int>(random() % 3);
    if (kind != 1) {
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) {
        bytes[random() % bytes.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
      }
    }
    // The new size is smaller than the old one and may be 0. The cut comes after the flips because
    // they take a remainder by the size, which must not be zero.
    if (kind != 0) bytes.resize(random() % bytes.size());
    return bytes;
  };
  // Reading current bytes as an older version makes the reader expect fewer fields, which is a
  // further way to feed it wrong data.
  const int32_t versions[] = {kCurrentDocumentVersion, 0x40019, 0x4000C, 0x4000B};
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    const int32_t version = versions[random() % 4];
    if (round % 2 == 0) {
      CRefertinoRecord target = NumberedRecord(5);
      const std::vector<unsigned char> before = RecordBytes(target);
      MemoryStream stream(damage(goodRecord));
      if (target.Read(stream, Pool(), version) != 1) {
        ASSERT_EQ(RecordBytes(target), before) << round;
        continue;
      }
      ++accepted;
      // Write takes no version, so even data accepted as an old document is written in the current
      // form and must be read back with the current version.
      const std::vector<unsigned char> written = RecordBytes(target);
      MemoryStream again(written);
      CRefertinoRecord reread;
      ASSERT_EQ(reread.Read(again, Pool(), kCurrentDocumentVersion), 1) << round;
      ASSERT_EQ(RecordBytes(reread), written) << round;
      // Damaged kinds, levels and positions can be any integers. The text is not compared; the
      // call only has to return.
      target.GetPositionText();
    } else {
      CMatchRecordArchive target;
      ASSERT_EQ(target.Add(NumberedRecord(5)), 1);
      const std::vector<unsigned char> before = ArchiveBytes(target);
      MemoryStream stream(damage(goodArchive));
      if (target.Read(stream, Pool(), version) != 1) {
        ASSERT_EQ(ArchiveBytes(target), before) << round;
        continue;
      }
      ++accepted;
      // A flipped bit in the count must not get an archive past its limit.
      ASSERT_LE(target.Count(), CMatchRecordArchive::kMaxRecords);
      const std::vector<unsigned char> written = ArchiveBytes(target);
      MemoryStream again(written);
      CMatchRecordArchive reread;
      ASSERT_EQ(reread.Read(again, Pool(), kCurrentDocumentVersion), 1) << round;
      ASSERT_EQ(ArchiveBytes(reread), written) << round;
    }
  }
  // Without this the test would also pass if every read were refused and the round trip never ran.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace qorn
