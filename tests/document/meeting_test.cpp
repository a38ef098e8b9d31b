/*
 * Exercises a meeting from construction and reset through its title, information list, homonym
 * notes and bib numbers to its binary "MNFH" record and the CSV export of results. Live score
 * options, logistics publishing and the sector rules are process-wide and not part of the meeting
 * object, so the fixture resets them around each test and the record tests reset them again before
 * reading. Players are reference counted: a test owns the reference it got from NewPlayer or
 * NewTeam, the entries hold their own, and the test must release its share because the fixture
 * compares the number of live persons at the end.
 */
#include "document/meeting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/document_test_util.h"
#include "model/fake_tournament.h"
#include "model/match_export.h"
#include "model/member_ref.h"
#include "platform/atomic_file.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::AddGara;
using test::DocumentTest;
using test::Enter;
using test::kDocVersion;
using test::MemoryStream;
using test::NewPlayer;
using test::NewTeam;

// Sets the date alone and leaves the other fields value-initialised, as the season depends on
// month and year here.
LocalTime Day(int year, int month, int day) {
  LocalTime t{};
  t.year = static_cast<uint16_t>(year);
  t.month = static_cast<uint16_t>(month);
  t.day = static_cast<uint16_t>(day);
  return t;
}

// Accepts 10 digits and 26 letters in each case, the 62 characters that the count of distinct
// characters below relies on. The explicit ranges keep the check independent of the locale.
bool IsIdCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

using MeetingTest = DocumentTest;

TEST_F(MeetingTest, ConstructionAndMeetingId) {
  CManifestazione meeting;
  EXPECT_EQ(meeting.GetClubRankingChoice(), -1);
  EXPECT_TRUE(meeting.GetClubRankingFlag());
  EXPECT_TRUE(meeting.GetAutoDependencies());
  // Construction leaves the live score label and password empty; their defaults arrive with Reset
  // or SetLiveScoreDefaults.
  EXPECT_TRUE(meeting.GetLiveScoreLabel().empty());
  EXPECT_TRUE(meeting.GetLiveScorePassword().empty());
  EXPECT_EQ(meeting.Gare().Count(), 0);

  std::set<std::string> seen;
  std::set<char> characters;
  // 300 ids of 12 characters make 3600 draws, about 58 for each of the 62 characters, so a missing
  // character points to a wrong alphabet and not to chance. The fixture seeds the generator, which
  // keeps the result repeatable.
  for (int i = 0; i < 300; ++i) {
    meeting.NewMeetingId();
    const std::string& id = meeting.GetMeetingId();
    ASSERT_EQ(id.size(), 12u);
    for (char c : id) {
      EXPECT_TRUE(IsIdCharacter(c)) << id;
      characters.insert(c);
    }
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 300u);
  EXPECT_EQ(characters.size(), 62u);  // every character of the alphabet is drawn

  // The same seed draws the same id.
  CPRNG::GetInstance()->Seed(nullptr, 30);
  const std::string first = CManifestazione::DrawMeetingId();
  CPRNG::GetInstance()->Seed(nullptr, 30);
  EXPECT_EQ(CManifestazione::DrawMeetingId(), first);

  EXPECT_FALSE(meeting.SetMeetingId("short"));
  // The explicit length keeps the embedded NUL in the string. It therefore has the required 12
  // characters and is refused for its content, while "short" is refused for its length.
  EXPECT_FALSE(meeting.SetMeetingId(std::string("abcdef\0ghijk", 12)));
  EXPECT_TRUE(meeting.SetMeetingId("ABCdef012345"));
  EXPECT_EQ(meeting.GetMeetingId(), "ABCdef012345");
}

TEST_F(MeetingTest, ResetTakesTheSeasonOfTodayAndTheLiveScoreDefaults) {
  CManifestazione meeting;
  meeting.SetName("Vecchia");
  meeting.SetNotes("note");
  meeting.SetCommitteeId(5);
  meeting.SetTournamentId(6);
  meeting.SetPublicationAllowed(true);
  meeting.SetClubRankingChoice(2);
  meeting.SetClubRankingFlag(false);
  meeting.SetAutoDependencies(false);
  meeting.NotifyFlags().SetValue(7);
  // These options are process-wide, yet a reset of the meeting has to clear them too, as the check
  // for 0 below shows.
  SetLiveScoreOptions(5);
  AddGara(meeting, "SMN", "S1");
  const std::string oldId = meeting.GetMeetingId();

  // A season is named after the year it starts in and starts on 1 July: 30 June 2024 still belongs
  // to 2023, and one day later the year is 2024.
  meeting.Reset(Day(2024, 6, 30));
  EXPECT_EQ(meeting.GetYearId(), 2023);
  meeting.Reset(Day(2024, 7, 1));
  EXPECT_EQ(meeting.GetYearId(), 2024);
  EXPECT_EQ(CManifestazione::SeasonYear(Day(2025, 1, 1)), 2024);
  EXPECT_EQ(CManifestazione::SeasonYear(Day(2025, 12, 31)), 2025);

  EXPECT_NE(meeting.GetMeetingId(), oldId);
  EXPECT_TRUE(meeting.GetName().empty());
  EXPECT_TRUE(meeting.GetNotes().empty());
  EXPECT_EQ(meeting.GetCommitteeId(), 0);
  EXPECT_EQ(meeting.GetTournamentId(), 0);
  EXPECT_EQ(meeting.GetLiveScoreLabel(), "Test");
  EXPECT_EQ(meeting.GetLiveScorePassword(), "5081726394");
  EXPECT_EQ(GetLiveScoreOptions(), 0u);
  EXPECT_TRUE(meeting.GetAutoDependencies());
  EXPECT_EQ(meeting.Gare().Count(), 0);
  // Not touched by a reset.
  EXPECT_TRUE(meeting.GetPublicationAllowed());
  EXPECT_EQ(meeting.GetClubRankingChoice(), 2);
  EXPECT_FALSE(meeting.GetClubRankingFlag());
  EXPECT_EQ(meeting.NotifyFlags().GetValue(), 7u);

  // The default password is a setting.
  SetDefaultLiveScorePassword("altra");
  meeting.SetLiveScoreDefaults();
  EXPECT_EQ(meeting.GetLiveScorePassword(), "altra");
  ResetMeetingProcessValues();
  EXPECT_EQ(GetDefaultLiveScorePassword(), "5081726394");
  EXPECT_TRUE(GetFilterPropaganda());
  EXPECT_FALSE(GetPublishLogistics());
}

TEST_F(MeetingTest, OptionFlagsTitleAndCounts) {
  CManifestazione meeting;
  // The call replaces the whole set, so auto dependencies go off because their bit is absent. The
  // club ranking bit is inverted: setting it turns the flag off. The logistics bit ends up in the
  // process-wide value.
  meeting.SetOptionFlags(kMeetingNoClubRanking | kMeetingPublishLogistics);
  EXPECT_FALSE(meeting.GetAutoDependencies());
  EXPECT_FALSE(meeting.GetClubRankingFlag());
  EXPECT_TRUE(GetPublishLogistics());
  EXPECT_EQ(meeting.GetOptionFlags(), 6);
  // Bits outside the three known ones are dropped: 0xF9 has bit 0 set, bits 1 and 2 clear and the
  // rest unknown, which leaves 1.
  meeting.SetOptionFlags(0xF9);
  EXPECT_EQ(meeting.GetOptionFlags(), 1);

  meeting.SetName("Open");
  EXPECT_EQ(meeting.GetFullTitle(), "Open");
  meeting.SetDate("1-2 maggio");
  EXPECT_EQ(meeting.GetFullTitle(), "Open - 1-2 maggio");

  CGara* a = AddGara(meeting, "SMN", "S1");
  CGara* b = AddGara(meeting, "SFN", "S2");
  a->SetPublished(true);
  CMember* p = NewPlayer("Rossi", 1, 0, 0);
  Enter(a, p);
  Enter(b, p);
  // Adopt takes over the reference NewPlayer returned without adding another, and Reset gives it
  // back. The player lives on through the two entries.
  CMemberRef::Adopt(p).Reset();
  // Entries are counted, not persons: the same player in two competitions makes 2.
  EXPECT_EQ(meeting.CountEntries(), 2);

  // The key joins the sigla with the published state, 1 or 0, so it changes when a competition is
  // published. A null competition gives an empty key.
  EXPECT_EQ(MakeGaraSyncKey(a), "S1=1");
  EXPECT_EQ(MakeGaraSyncKey(b), "S2=0");
  EXPECT_EQ(MakeGaraSyncKey(nullptr), "");
}

TEST_F(MeetingTest, GetInfoListsTheMeetingThenEachCompetitionAndNoPassword) {
  CManifestazione meeting;
  meeting.SetName("Open");
  meeting.SetPlace("Roma");
  meeting.SetNotes("libere");
  meeting.SetYearId(2024);
  meeting.SetCommitteeId(12);
  meeting.SetLiveScoreLabel("open_2024");
  meeting.SetLiveScorePassword("segreta123");
  CGara* a = AddGara(meeting, "SMN", "S1");
  CGara* b = AddGara(meeting, "DMN", "D1");
  CMember* p = NewPlayer("Rossi", 1, 0, 0);
  CMember* q = NewPlayer("Bianchi", 2, 0, 0);
  Enter(a, p);
  CLeader* pair = NewTeam({p, q}, 2);
  Enter(b, pair);
  // The entry keeps the pair alive and the pair keeps its components, so the test can drop its
  // three references before it asks for the list.
  CMemberRef::Adopt(pair).Reset();
  CMemberRef::Adopt(p).Reset();
  CMemberRef::Adopt(q).Reset();

  CPropertyList list;
  EXPECT_EQ(meeting.GetInfo(&list, 0), 1);
  // Fields without a value get no line: organiser, date, code and tournament id were not set and
  // are absent between the others. The empty pair is the separator before the first competition.
  const std::vector<std::pair<std::string, std::string>> head = {
      {"Manifestazione", "Open"},
      {"Luogo", "Roma"},
      {"Note", "libere"},
      {"ID anno", "2024"},
      {"ID comitato", "12"},
      {"Etichetta livescore", "open_2024"},
      {"Numero gare", "2"},
      {"Numero totale giocatori", "2"},
      {"", ""},
      {"Gara id", "1"}};
  ASSERT_GT(list.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) {
    EXPECT_EQ(list[i].label, head[i].first) << i;
    EXPECT_EQ(list[i].value, head[i].second) << i;
  }
  // The competition is asked directly for its lines, so the test finds the next block by their
  // number and does not depend on what they are. The 2 in the size check stands for the separator
  // and the "Gara id" line of the second competition.
  CPropertyList first;
  a->GetInfo(&first, 0);
  ASSERT_GE(list.size(), head.size() + first.size() + 2);
  EXPECT_EQ(list[head.size()].label, first[0].label);
  EXPECT_EQ(list[head.size() + first.size()].label, "");
  EXPECT_EQ(list[head.size() + first.size() + 1].label, "Gara id");
  EXPECT_EQ(list[head.size() + first.size() + 1].value, "2");
  // The search covers the lines of the competitions as well as those of the meeting, and looks for
  // part of the password so that a shortened form is found too.
  for (const CPropertyLine& line : list) {
    EXPECT_EQ(line.value.find("segreta"), std::string::npos) << line.label;
  }
}

TEST_F(MeetingTest, DecorateHomonymsMarksOnlyDistinctSinglesPlayersWithTheSameName) {
  CManifestazione meeting;
  CGara* s1 = AddGara(meeting, "SMN", "S1");
  CGara* s2 = AddGara(meeting, "SMR", "S2");
  CGara* d1 = AddGara(meeting, "DMN", "D1");
  CMember* rossiA = NewPlayer("Rossi", 11, 0, 0);
  CMember* rossiB = NewPlayer("Rossi", 22, 0, 0);
  CMember* verdi = NewPlayer("Verdi", 33, 0, 0);
  CMember* bianchiA = NewPlayer("Bianchi", 44, 0, 0);
  CMember* bianchiB = NewPlayer("Bianchi", 55, 0, 0);
  Enter(s1, rossiA);
  Enter(s2, rossiB);
  Enter(s1, verdi);
  Enter(s2, verdi);  // the same player twice is no homonym
  Enter(s1, bianchiA);
  CLeader* pair = NewTeam({bianchiB, verdi}, 2);  // doubles are not looked at
  Enter(d1, pair);
  CMemberRef::Adopt(pair).Reset();

  // Argument 3 writes the unique id as the note. The result is the number of players marked, here
  // the two called Rossi, who are in different competitions.
  EXPECT_EQ(meeting.DecorateHomonyms(3), 2);
  EXPECT_EQ(rossiA->GetNote(), "11");
  EXPECT_EQ(rossiB->GetNote(), "22");
  EXPECT_TRUE(verdi->GetNote().empty());
  EXPECT_TRUE(bianchiA->GetNote().empty());
  EXPECT_TRUE(bianchiB->GetNote().empty());
  // The note does not make the names differ for the next run.
  EXPECT_EQ(meeting.DecorateHomonyms(1), 2);
  // Argument 1 writes the card number in place of the id. NewPlayer makes it the unique id plus
  // 500000, so the note of the first Rossi changes from 11 to 500011.
  EXPECT_EQ(rossiA->GetNote(), StringFormat("%d", rossiA->GetCardNumber()));
  for (CMember* m : {rossiA, rossiB, verdi, bianchiA, bianchiB}) CMemberRef::Adopt(m).Reset();
}

// Same names are the same display text without the note, however surname and first name split
// it; case and spaces count.
TEST_F(MeetingTest, DecorateHomonymsGroupsByTheWholeDisplayName) {
  // The entries of marked belong to those of names by position, so both lists need the same
  // length.
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> names;  // surname, first name
    std::vector<bool> marked;
  };
  const std::vector<Case> cases = {
      {"three alike",
       {{"Rossi", "Mario"}, {"Rossi", "Mario"}, {"Rossi", "Mario"}},
       {true, true, true}},
      {"split apart",
       {{"De Luca", "Anna"}, {"De", "Luca Anna"}, {"De Luca", "Ada"}},
       {true, true, false}},
      {"case and spaces",
       {{"ROSSI", "Mario"}, {"Rossi", "Mario"}, {"Rossi ", "Mario"}},
       {false, false, false}},
      {"no first name", {{"Verdi", ""}, {"Verdi", ""}, {"Verdi", "Luca"}}, {true, true, false}},
      {"two pairs",
       {{"Bo", "Al"}, {"Ba", "Al"}, {"Bo", "Al"}, {"Ba", "Al"}},
       {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CManifestazione meeting;
    CGara* a = AddGara(meeting, "SMN", "S1");
    CGara* b = AddGara(meeting, "SMR", "S2");
    std::vector<CMember*> players;
    for (size_t i = 0; i < c.names.size(); ++i) {
      // The ids run from 101 in the order of the names, which lets the expected note be computed
      // from the index alone.
      CMember* m = NewPlayer("", static_cast<int32_t>(101 + i), 0, 0);
      // NewPlayer always gives the first name "Nome", so both parts are set again here.
      m->SetName(c.names[i].first, c.names[i].second);
      // Players alternate between two competitions, so the cases cover both situations: in "split
      // apart" the two alike are in different competitions, while in "two pairs" indexes 0 and 2
      // share the first one.
      Enter(i % 2 == 0 ? a : b, m);
      players.push_back(m);
    }
    const int expected = static_cast<int>(std::count(c.marked.begin(), c.marked.end(), true));
    EXPECT_EQ(meeting.DecorateHomonyms(3), expected);
    for (size_t i = 0; i < players.size(); ++i) {
      EXPECT_EQ(players[i]->GetNote(), c.marked[i] ? std::to_string(101 + i) : "") << i;
    }
    for (CMember* m : players) CMemberRef::Adopt(m).Reset();
  }
}

TEST_F(MeetingTest, NextBibNumberCountsThePlayersNotThePairs) {
  CManifestazione meeting;
  // A meeting without players starts at 1. The result is also stored process-wide, where
  // NextBibNumber reads it.
  EXPECT_EQ(meeting.ComputeNextBibNumber(), 1);
  EXPECT_EQ(NextBibNumber(), 1);

  SetAutoBibNumbers(false);
  CGara* s = AddGara(meeting, "SMN", "S1");
  CGara* d = AddGara(meeting, "DMN", "D1");
  CMember* a = NewPlayer("A", 1, 0, 0);
  CMember* b = NewPlayer("B", 2, 0, 0);
  CMember* c = NewPlayer("C", 3, 0, 0);
  a->SetBibNumber(17);
  b->SetBibNumber(40);
  c->SetBibNumber(3);
  Enter(s, a);
  Enter(s, c);
  CLeader* pair = NewTeam({b, c}, 2);
  pair->SetBibNumber(900);  // a pair's own number is not counted
  Enter(d, pair);
  CMemberRef::Adopt(pair).Reset();
  for (CMember* m : {a, b, c}) CMemberRef::Adopt(m).Reset();
  // The highest number is 40, held by a player who is entered only through the pair, so the walk
  // has to go into the components. 40 + 1 gives 41, and the 900 of the pair itself plays no part.
  EXPECT_EQ(meeting.ComputeNextBibNumber(), 41);
  EXPECT_EQ(NextBibNumber(), 41);

  // The walker of the import/export library, when installed, is asked instead.
  SetMaxBibNumberWalker([](const CManifestazione&) { return 99; });
  // The walker returns the highest number in use, not the next one, so 99 gives 100.
  // ResetMeetingProcessValues removes it, after which the count goes through the players again.
  EXPECT_EQ(meeting.ComputeNextBibNumber(), 100);
  ResetMeetingProcessValues();
  EXPECT_EQ(meeting.ComputeNextBibNumber(), 41);
}

// ---- "MNFH" ----

class MeetingRecordTest : public DocumentTest {
 protected:
  // Also sets two process-wide values, so a test must reset them before it reads a record back or
  // checks that nothing changed. The ASSERT inside ends this function only, not the test that
  // called it.
  static void Fill(CManifestazione& m) {
    m.SetOrganiser("Comitato Regionale");
    m.SetName("Campionati Regionali");
    m.SetPlace("Città");
    m.SetDate("12 ottobre");
    m.SetCode("CR24");
    m.SetNotes("riga 1\r\nriga 2");
    m.SetYearId(2024);
    m.SetCommitteeId(8);
    m.SetTournamentId(123456);
    m.SetPublicationAllowed(true);
    ASSERT_TRUE(m.SetMeetingId("Zz09AbCdEfGh"));
    m.SetClubRankingChoice(3);
    m.SetClubRankingFlag(false);
    m.SetAutoDependencies(false);
    m.SetLiveScoreLabel("cr_2024");
    m.SetLiveScorePassword("pw");
    m.NotifyFlags().SetValue(3);
    SetLiveScoreOptions(kLiveScoreOn | kLiveScoreNoUpload);
    SetPublishLogistics(true);
  }
  static std::vector<unsigned char> Write(const CManifestazione& m) {
    MemoryStream out;
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(m.Write(out, CStoredIndexView()), 1);
    return out.Bytes();
  }
  static int Read(CManifestazione& m, const std::vector<unsigned char>& bytes, int32_t version) {
    MemoryStream in(bytes);
    // A pool that has read nothing is enough here, since the competitions in these records have no
    // entries that would refer to members.
    CMbSerializer pool(version);
    return m.Read(in, pool, version);
  }
};

TEST_F(MeetingRecordTest, RoundTripKeepsEveryField) {
  // Rule set 0 differs from the set 1 that ResetSectorRules leaves, so the 0 found after reading
  // must come from the record.
  ASSERT_TRUE(SelectSectorRules(0));
  CManifestazione written;
  Fill(written);
  AddGara(written, "SMN", "S1");
  AddGara(written, "DMN", "D1");
  const std::vector<unsigned char> bytes = Write(written);
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MNFH");

  // Without these two resets the process-wide values would still hold what Fill and the selection
  // put there, and the checks below would pass even if the reader ignored them.
  ResetMeetingProcessValues();
  ResetSectorRules();
  CManifestazione read;
  read.Reset(Day(2020, 1, 1));
  ASSERT_EQ(Read(read, bytes, kDocVersion), 1);
  EXPECT_EQ(read.GetOrganiser(), "Comitato Regionale");
  EXPECT_EQ(read.GetName(), "Campionati Regionali");
  EXPECT_EQ(read.GetPlace(), "Città");
  EXPECT_EQ(read.GetDate(), "12 ottobre");
  EXPECT_EQ(read.GetCode(), "CR24");
  EXPECT_EQ(read.GetNotes(), "riga 1\r\nriga 2");
  EXPECT_EQ(read.GetYearId(), 2024);
  EXPECT_EQ(read.GetCommitteeId(), 8);
  EXPECT_EQ(read.GetTournamentId(), 123456);
  EXPECT_TRUE(read.GetPublicationAllowed());
  EXPECT_EQ(read.GetMeetingId(), "Zz09AbCdEfGh");
  EXPECT_EQ(read.GetClubRankingChoice(), 3);
  EXPECT_FALSE(read.GetClubRankingFlag());
  EXPECT_FALSE(read.GetAutoDependencies());
  EXPECT_EQ(read.GetLiveScoreLabel(), "cr_2024");
  EXPECT_EQ(read.GetLiveScorePassword(), "pw");
  EXPECT_EQ(read.NotifyFlags().GetValue(), 3u);
  EXPECT_EQ(GetLiveScoreOptions(), kLiveScoreOn | kLiveScoreNoUpload);
  EXPECT_TRUE(GetPublishLogistics());
  EXPECT_EQ(GetSectorRules(), 0);
  ASSERT_EQ(read.Gare().Count(), 2);
  EXPECT_EQ(read.Gare().GetAt(1)->GetSigla(), "D1");
  // Writing the meeting just read must give the same bytes, which also covers stored data that has
  // no check of its own above.
  EXPECT_EQ(Write(read), bytes);

  // Through the document root, also with a selection of the competitions.
  CBigStorage root;
  Fill(root.Meeting());
  CGara* kept = AddGara(root.Meeting(), "SMN", "S1");
  AddGara(root.Meeting(), "SFN", "S2");
  MemoryStream out;
  // With a selection only the competitions in it are written, so the root read back holds S1 and
  // not S2.
  const std::set<const CGara*> selection = {kept};
  ASSERT_EQ(root.Write(out, &selection), 1);
  EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().begin() + 4), "BGSH");
  CBigStorage other;
  MemoryStream in(out.Bytes());
  CMbSerializer pool(kDocVersion);
  ASSERT_EQ(other.Read(in, pool, kDocVersion), 1);
  ASSERT_EQ(other.Meeting().Gare().Count(), 1);
  EXPECT_EQ(other.Meeting().Gare().GetAt(0)->GetSigla(), "S1");
  ASSERT_TRUE(other.Meeting().Gare().SetCurrent(0));
  EXPECT_EQ(other.FindCurrentIscritti(), &other.Meeting().Gare().GetAt(0)->Entries());
  // The reset removes the competitions, so there is no current one whose entries could be
  // returned. The default label shows that the live score defaults were applied as well.
  other.ResetMeeting();
  EXPECT_EQ(other.FindCurrentIscritti(), nullptr);
  EXPECT_EQ(other.Meeting().GetLiveScoreLabel(), "Test");
}

// A synthetic "MNFH" as a writer of that format version stored it, with no competitions.
std::vector<unsigned char> OlderRecord(int32_t version, int16_t sectorRules) {
  MemoryStream out;
  out.WriteTag("MNFH");
  for (const char* text : {"Org", "Nome", "Luogo", "Data", "COD", "Note"}) out.WriteString(text);
  out.WriteInt32(2010);
  out.WriteInt32(4);
  out.WriteInt32(99);
  // The statements follow the layout of the record, not the age of the fields: the publication
  // byte comes before the id although its gate is the later version.
  if (version >= 0x4000E) out.WriteInt8(1);
  if (version >= 0x4000D) out.Write("Stored0Id123", 12);
  if (version >= 0x4000F) out.WriteInt32(6);
  if (version >= 0x4001B) {
    out.WriteInt32(3);
    out.WriteString("etichetta");
    out.WriteString("chiave");
  }
  out.WriteInt8(kMeetingAutoDependencies | kMeetingPublishLogistics);
  if (version >= 0x4002C) out.WriteInt16(sectorRules);
  // Written for every version to keep the layout simple. The caller cuts these 4 bytes out for
  // versions below 0x4002E.
  out.WriteInt32(9);  // the notification word, read from 0x4002E
  out.WriteEndMarker();
  // An empty competition list: 4 bytes of tag, 4 of count and 2 of end marker. These 10 bytes are
  // what the tests subtract to find a place from the end of the record, so a change here moves
  // those offsets.
  out.WriteTag("GTHD");
  out.WriteInt32(0);
  out.WriteEndMarker();
  return out.Bytes();
}

TEST_F(MeetingRecordTest, OlderRecordsReadEveryGate) {
  // Each flag tells whether a record of that version holds the field. When it is false, the checks
  // expect the fallback value instead.
  struct Case {
    int32_t version;
    bool id, publication, clubRanking, liveScore, sectorRules, notify;
  };
  // The versions stand on both sides of each gate, for example 0x4002B and 0x4002C for the sector
  // rules, so a gate that is off by one fails.
  const Case cases[] = {
      {0x4000C, false, false, false, false, false, false},
      {0x4000D, true, false, false, false, false, false},
      {0x4000E, true, true, false, false, false, false},
      {0x4000F, true, true, true, false, false, false},
      {0x4001A, true, true, true, false, false, false},
      {0x4001B, true, true, true, true, false, false},
      {0x4002B, true, true, true, true, false, false},
      {0x4002C, true, true, true, true, true, false},
      {0x4002D, true, true, true, true, true, false},
      {0x4002E, true, true, true, true, true, true},
      {kDocVersion, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringFormat("version %#x", c.version));
    ResetMeetingProcessValues();
    ResetSectorRules();
    CManifestazione meeting;
    meeting.Reset(Day(2024, 9, 1));
    // Options 7 and ranking choice 2 are neither the stored values nor the fallbacks. An older
    // record must therefore bring them to 0 and -1 actively; leaving them alone would fail.
    SetLiveScoreOptions(7);
    meeting.SetClubRankingChoice(2);
    const std::string drawnId = meeting.GetMeetingId();
    std::vector<unsigned char> bytes = OlderRecord(c.version, 1);
    // Where the notification word lies: before the chunk list and "GTHD".
    const size_t notifyAt = bytes.size() - 10 - 2 - 4;
    if (!c.notify) {
      // An older writer did not store it: take the 4 bytes out.
      bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(notifyAt),
                  bytes.begin() + static_cast<std::ptrdiff_t>(notifyAt) + 4);
    }
    ASSERT_EQ(Read(meeting, bytes, c.version), 1);
    EXPECT_EQ(meeting.GetOrganiser(), "Org");
    EXPECT_EQ(meeting.GetNotes(), "Note");
    EXPECT_EQ(meeting.GetTournamentId(), 99);
    // The id is an exception among the fallbacks: a record without one keeps the id drawn by the
    // Reset above.
    EXPECT_EQ(meeting.GetMeetingId(), c.id ? "Stored0Id123" : drawnId);
    EXPECT_EQ(meeting.GetPublicationAllowed(), c.publication);
    EXPECT_EQ(meeting.GetClubRankingChoice(), c.clubRanking ? 6 : -1);
    EXPECT_EQ(meeting.GetLiveScoreLabel(), c.liveScore ? "etichetta" : "Test");
    EXPECT_EQ(meeting.GetLiveScorePassword(), c.liveScore ? "chiave" : "5081726394");
    EXPECT_EQ(GetLiveScoreOptions(), c.liveScore ? 3u : 0u);
    EXPECT_TRUE(meeting.GetAutoDependencies());
    EXPECT_TRUE(GetPublishLogistics());
    // A record from before the gate selects set 0, although ResetSectorRules had left 1.
    EXPECT_EQ(GetSectorRules(), c.sectorRules ? 1 : 0);
    EXPECT_EQ(meeting.NotifyFlags().GetValue(), c.notify ? 9u : CNotifyFlags::kInitialValue);
  }
}

TEST_F(MeetingRecordTest, DamagedRecordsFailAndChangeNothing) {
  CManifestazione written;
  Fill(written);
  AddGara(written, "SMN", "S1");
  const std::vector<unsigned char> good = Write(written);
  // Fill left its live score options in the process, while expectUnchanged requires 0.
  ResetMeetingProcessValues();

  // The process-wide values are checked with the meeting, because a reader that sets them while it
  // goes on parsing would leave them changed after a later failure.
  const auto expectUnchanged = [](const CManifestazione& m, const char* what) {
    EXPECT_EQ(m.GetName(), "Prima") << what;
    EXPECT_EQ(m.GetLiveScoreLabel(), "Test") << what;
    EXPECT_EQ(m.Gare().Count(), 0) << what;
    EXPECT_EQ(GetLiveScoreOptions(), 0u) << what;
    EXPECT_EQ(GetSectorRules(), 1) << what;
  };
  // Tries every proper prefix of the record, from no bytes to one byte short, so the end of input
  // falls inside each field once. The full length is left out because it reads successfully.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    CManifestazione m;
    m.Reset(Day(2024, 1, 1));
    m.SetName("Prima");
    ASSERT_LT(Read(m, std::vector<unsigned char>(good.begin(), good.begin() + cut), kDocVersion), 1)
        << "cut at " << cut;
    expectUnchanged(m, "cut");
  }

  std::vector<unsigned char> badTag = good;
  badTag[0] = 'X';
  // The sector rule set: a set that cannot be selected.
  std::vector<unsigned char> badRules = OlderRecord(kDocVersion, 7);
  // A chunk list that is cut short: a chunk of 200 bytes announced in place of the end marker.
  std::vector<unsigned char> badChunks = OlderRecord(kDocVersion, 1);
  // Steps back over the 10 bytes of "GTHD" and the 2 of the marker to the marker's first byte. Far
  // fewer than the announced 200 bytes follow it.
  const size_t markerAt = badChunks.size() - 10 - 2;
  badChunks[markerAt] = 200;
  for (const auto& [what, bytes] : std::vector<std::pair<const char*, std::vector<unsigned char>>>{
           {"tag", badTag}, {"sector rules", badRules}, {"chunks", badChunks}}) {
    CManifestazione m;
    m.Reset(Day(2024, 1, 1));
    m.SetName("Prima");
    EXPECT_LT(Read(m, bytes, kDocVersion), 1) << what;
    expectUnchanged(m, what);
  }
}

// ---- Results export ----

// A format whose results are one line per competition naming it and the record's values.
class ExportingTournament : public test::FakeTournament {
 public:
  ExportingTournament(int code, int rows) : FakeTournament(code), rows_(rows) {}
  int GetFormatCode() override { return FakeCode(); }
  int ExportResults(std::string& text, CExportMatch* record) override {
    // A negative count stands for a failing format: it is returned as the result before any text
    // is added.
    if (rows_ < 0) return rows_;
    for (int i = 0; i < rows_; ++i) {
      text += StringFormat("%d;%d;%d;%d;%d;%d;%d\r\n", record->yearId, record->committeeId,
                           record->tournamentId, record->competitionType, record->doubles ? 1 : 0,
                           record->formatCode, record->skipPlaceholderMatches ? 1 : 0);
    }
    return rows_;
  }

 private:
  int rows_;
};

class MeetingExportTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    path_ = folder_ / "risultati.csv";
  }
  static CGara* AddExporting(CManifestazione& m, const char* type, const char* sigla, int rows,
                             int code = 1) {
    CGara* gara = AddGara(m, type, sigla);
    // The competition takes ownership of the phase object, and the export asks that object for its
    // lines.
    gara->SetTournament(std::make_unique<ExportingTournament>(code, rows));
    return gara;
  }
  std::string ReadBack() const {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path_, &text, 1 << 20));
    return text;
  }

  test::TempFolder folder_;
  std::string path_;
};

TEST_F(MeetingExportTest, SinglesThenDoublesThenTeamsWithPromotionalTypesFiltered) {
  CManifestazione meeting;
  meeting.SetYearId(2024);
  meeting.SetCommitteeId(7);
  meeting.SetTournamentId(55);
  // The teams are added first on purpose: the expected text has singles, doubles and teams in this
  // order, and within the singles S1 before S2 as they were added.
  AddExporting(meeting, "TMG", "T1", 1, 2);  // type 6, teams
  AddExporting(meeting, "DMN", "D1", 2, 0);  // type 53, doubles
  AddExporting(meeting, "SMN", "S1", 1, 3);  // type 51, singles
  AddExporting(meeting, "SMB", "P1", 1);     // type 111, promotional singles
  AddExporting(meeting, "SFN", "S2", 1);     // type 52, singles
  AddGara(meeting, "SMJ", "S3");             // no phase object: no lines

  // The result counts lines, not competitions: 1 for S1, 1 for S2, 2 for D1 and 1 for T1. The
  // promotional P1 is filtered out.
  EXPECT_EQ(meeting.ExportMatchesCsv(path_), 5);
  EXPECT_EQ(ReadBack(),
            "2024;7;55;51;0;3;0\r\n"
            "2024;7;55;52;0;1;0\r\n"
            "2024;7;55;53;1;0;0\r\n"
            "2024;7;55;53;1;0;0\r\n"
            "2024;7;55;6;0;2;0\r\n");

  SetFilterPropaganda(false);
  EXPECT_EQ(meeting.ExportMatchesCsv(path_), 6);
  // The first 41 characters are the first two lines, 20 and 21 long with their line ends. P1 now
  // appears right after S1, its place among the singles.
  EXPECT_EQ(ReadBack().substr(0, 41), "2024;7;55;51;0;3;0\r\n2024;7;55;111;0;1;0\r\n");
}

TEST_F(MeetingExportTest, AFailingCompetitionLeavesTheOldFile) {
  ASSERT_TRUE(WriteFileAtomic(path_, "vecchio\r\n"));
  CManifestazione meeting;
  AddExporting(meeting, "SMN", "S1", 2);
  // Singles are exported before doubles, so the two lines of S1 already exist when D1 fails. None
  // of them may reach the file, which must keep its old text.
  AddExporting(meeting, "DMN", "D1", -1);
  EXPECT_EQ(meeting.ExportMatchesCsv(path_), -1);
  EXPECT_EQ(ReadBack(), "vecchio\r\n");
  EXPECT_EQ(meeting.ExportMatchesCsv(folder_ / "manca/risultati.csv"), -1);
}

}  // namespace
}  // namespace qorn
