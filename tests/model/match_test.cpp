/*
 * Exercises CTMatch as a value and as a stored record: its defaults and guarded setters, deep
 * copies, and the binary form that Write produces and Read takes back. Two sources of bytes feed
 * Read: test::RecordBytes, which goes through a real match, and StoredMatch with WriteStored,
 * which lays out the fields by hand for a chosen format version. Participants are stored as
 * indices into the player pool, so a test makes its players before it reads records that name
 * them. Most comparisons are made on whole record bytes, and a refused read has to leave the
 * target's bytes as they were.
 */
#include "model/match.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/live_score.h"
#include "model/match_test_util.h"
#include "model/memory_stream.h"

namespace qorn {
namespace {

using test::kCurrentDocumentVersion;
using test::MemoryStream;
using test::Sets;
using MatchRecordTest = test::MatchTest;

// Three games won 11-0 by side A, in the newest form.
std::string ThreeGamesToNil() {
  // The leading '0' is the start mark, and the '0' before the second and third game closes the
  // game before it. That makes 36 characters: 1 + 11 + 1 + 11 + 1 + 11. Nothing closes the last
  // game.
  const std::string game(11, '0');
  return "0" + game + "0" + game + "0" + game;
}

// ---- Construction, copying, accessors ----

TEST_F(MatchRecordTest, NewSingleMatchHasTheDefaults) {
  // A team code of 0 makes a single match. Such a match reports -1 sub-matches, not 0, and a null
  // pointer for any slot asked here.
  CTMatch m(12, 0);
  EXPECT_EQ(m.GetNumber(), 12);
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_EQ(m.GetSetsToWin(), 3);
  EXPECT_EQ(m.GetMaxSets(), 5);
  EXPECT_EQ(m.GetDuration(), 1800);
  EXPECT_EQ(m.GetDefaultMinutes(), 30);
  EXPECT_EQ(m.GetTable(), 0);
  EXPECT_EQ(m.GetDay(), -1);
  EXPECT_EQ(m.GetStartSecond(), -1);
  EXPECT_EQ(m.GetReferee(), -1);
  EXPECT_EQ(m.GetSideAbsence(0), 3);
  EXPECT_EQ(m.GetSideAbsence(1), 3);
  EXPECT_TRUE(m.GetSetScores().empty());
  EXPECT_EQ(m.GetWinnerSide(), 0);
  EXPECT_EQ(m.GetSubMatchCount(), -1);
  EXPECT_EQ(m.GetSubMatch(0), nullptr);
  EXPECT_FALSE(m.GetTossLock());
  // The tie-break toss is drawn at random on construction, so its bit is masked out before the
  // comparison.
  EXPECT_EQ(m.GetLiveFlags() & ~kLiveFlagTieBreakToss, 0u);
  EXPECT_EQ(m.FloatingVals(), CFloatingVals());
  EXPECT_EQ(m.FloatingVals().GetPhaseKind(), -1);
  EXPECT_EQ(m.FloatingVals().GetGroup(), -1);
  EXPECT_EQ(m.NotifyFlags().GetValue(), 1u);
  EXPECT_EQ(m.GetSyncId(), 0);
  // A set bit stands for a missing part: with both participants absent, 3 (binary 11) comes back
  // whole.
  EXPECT_EQ(m.MissingPartsMask(3), 3);
}

TEST_F(MatchRecordTest, DefaultsComeFromTheProcessValuesAndReset) {
  // Index 2 means four sets to win and index 1 means three. Minutes become seconds in the match,
  // so 20 gives 1200.
  SetDefaultSetsIndex(2);
  SetDefaultMatchMinutes(20);
  CTMatch m(1, 0);
  EXPECT_EQ(m.GetSetsToWin(), 4);
  EXPECT_EQ(m.GetDuration(), 1200);
  m.SetDuration(5);
  m.SetTable(4);
  m.SetDay(3);
  // The reset goes back to the current process value of 1200 seconds, not to the built-in 1800,
  // and clears the table and day along with their flags.
  m.ResetLogistics();
  EXPECT_EQ(m.GetDuration(), 1200);
  EXPECT_EQ(m.GetLogisticsFlags(), 0);
  // These values are shared by the whole process, so a change left in place would reach matches
  // constructed later.
  ResetMatchProcessValues();
  EXPECT_EQ(GetDefaultSetsIndex(), 1);
  EXPECT_EQ(GetDefaultMatchMinutes(), 30);
}

TEST_F(MatchRecordTest, TheTossIsDrawnOnceAtConstruction) {
  // Over a few matches both toss values appear, and the lock is always closed again.
  int set = 0;
  // With an even draw, 32 equal results in a row have a chance of 2 in 2^32, so the bounds below
  // practically cannot fail by luck.
  for (int i = 0; i < 32; ++i) {
    CTMatch m(i, 0);
    EXPECT_FALSE(m.GetTossLock());
    EXPECT_FALSE(m.SetLiveCountFlag(true));
    if ((m.GetLiveFlags() & kLiveFlagTieBreakToss) != 0) ++set;
  }
  EXPECT_GT(set, 0);
  EXPECT_LT(set, 32);
}

TEST_F(MatchRecordTest, FloatingValuesFlags) {
  CFloatingVals v;
  v.SetPlayable(true);
  v.SetHasPlaceholder(true);
  EXPECT_TRUE(v.IsPlayable());
  EXPECT_TRUE(v.HasPlaceholder());
  // One matching bit is enough: the flags are 0x3 here, and 0x3 & 0x6 leaves 0x2.
  EXPECT_TRUE(v.TestFlag(0x6));
  v.SetFlag(0x1, false);
  EXPECT_FALSE(v.IsPlayable());
  EXPECT_EQ(v.GetFlags(), 0x2u);
  EXPECT_FALSE(v.TestFlag(0x4));
}

TEST_F(MatchRecordTest, SideAccessorsRefuseBadSides) {
  CTMatch m(1, 0);
  // Sides are 0 and 1. Setters answer a bad side with false and change nothing visible, while the
  // getters have different fallbacks: -1 for the outcome, 0 for the absence mask, null for the
  // participant.
  EXPECT_FALSE(m.SetSetsWon(2, 1));
  EXPECT_TRUE(m.SetSetsWon(1, 2));
  EXPECT_EQ(m.GetSetsWon(1), 2);
  EXPECT_FALSE(m.SetSideOutcome(-1, 2));
  EXPECT_EQ(m.GetSideOutcome(2), -1);
  // An absence mask is stored in one byte, so 256 is the first value that does not fit.
  EXPECT_FALSE(m.SetSideAbsence(0, 256));
  EXPECT_FALSE(m.SetSideAbsence(3, 1));
  EXPECT_EQ(m.GetSideAbsence(9), 0);
  EXPECT_TRUE(m.SetSideAbsence(0, 4));
  // Mask 4 counts as disqualified and mask 3 does not; a bad side gives -1, so the result must not
  // be used as a plain bool.
  EXPECT_EQ(m.IsSideDisqualified(0), 1);
  EXPECT_TRUE(m.SetSideAbsence(1, 3));
  EXPECT_EQ(m.IsSideDisqualified(1), 0);
  EXPECT_EQ(m.IsSideDisqualified(2), -1);
  EXPECT_EQ(m.GetParticipant(2), nullptr);
}

TEST_F(MatchRecordTest, ParticipantsMissingAndReplaced) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  CMember* c = Player("Gamma");
  CTMatch m(1, 0);
  m.SetParticipant(0, a);
  EXPECT_EQ(m.MissingPartsMask(3), 2);
  // The wider mask also asks for the two parts above the participants. Participant 0 is present,
  // so 0xF loses bit 0 and becomes 0xE.
  EXPECT_EQ(m.MissingPartsMask(0xF), 0xE);
  m.SetParticipant(1, b);
  EXPECT_EQ(m.MissingPartsMask(3), 0);
  EXPECT_EQ(m.CountParticipants(), 2);

  // With true as the last argument the call is a trial: it reports that one replacement would be
  // made but leaves the participant in place.
  EXPECT_EQ(m.ReplaceParticipant(b, c, true), 1);
  EXPECT_EQ(m.GetParticipant(1), b);
  EXPECT_EQ(m.ReplaceParticipant(b, c, false), 1);
  EXPECT_EQ(m.GetParticipant(1), c);
  // Player b has already left the match, so there is nothing to replace and the count is 0.
  EXPECT_EQ(m.ReplaceParticipant(b, a, false), 0);
  m.SetStatus(kMatchInProgress);
  // Once the match is in progress a replacement is refused with -1, which callers must tell apart
  // from the 0 for "not found".
  EXPECT_EQ(m.ReplaceParticipant(a, b, false), -1);
  EXPECT_EQ(m.GetParticipant(0), a);
}

TEST_F(MatchRecordTest, SubMatchKindFlags) {
  CTMatch m(1, 0);
  // The answer has three values: -1 for a match that is no sub-match, 0 for a singles and 1 for a
  // doubles sub-match.
  EXPECT_EQ(m.IsDoublesSubMatch(), -1);
  // The second argument says whether this is a sub-match at all; when it is false the doubles
  // argument leaves no trace in the flags.
  m.SetSubMatchKind(true, false);
  EXPECT_EQ(m.GetSubMatchFlags(), 0u);
  m.SetSubMatchKind(true, true);
  EXPECT_TRUE(m.IsSubMatch());
  EXPECT_EQ(m.IsDoublesSubMatch(), 1);
  m.SetSubMatchKind(false, true);
  EXPECT_EQ(m.IsDoublesSubMatch(), 0);
}

TEST_F(MatchRecordTest, RefereeLogisticsAndParticipantsCopy) {
  CTMatch a(1, 0);
  CTMatch b(2, 0);
  a.SetReferee(4);
  a.SetRefereeFlag(true);
  a.SetTable(7);
  a.SetDay(2460000);
  a.SetStartSecond(36000);
  a.SetParticipant(1, Player("Alfa"));
  a.SetPartner(0, Player("Beta"));
  // The destination comes first and the source second. A null on either side tried here gives
  // false instead of a crash.
  EXPECT_FALSE(CopyReferee(nullptr, &a));
  EXPECT_TRUE(CopyReferee(&b, &a));
  EXPECT_EQ(b.GetReferee(), 4);
  EXPECT_TRUE(b.GetRefereeFlag());
  EXPECT_FALSE(CopyLogistics(&b, nullptr));
  EXPECT_TRUE(CopyLogistics(&b, &a));
  EXPECT_FALSE(CopyLogistics(&b, &a));  // nothing changed the second time
  // The flags are 0 after a logistics reset and 3 once table, day and start second are set; they
  // travel with the copy.
  EXPECT_EQ(b.GetLogisticsFlags(), 3);
  CopyParticipants(&b, &a);
  EXPECT_EQ(b.GetParticipant(1), a.GetParticipant(1));
  EXPECT_EQ(b.GetPartner(0), a.GetPartner(0));
  EXPECT_EQ(b.GetParticipant(0), nullptr);
}

TEST_F(MatchRecordTest, CopiesAreDeep) {
  CTMatch tie(3, test::CourbillonCode());
  tie.SetNote("nota");
  tie.SetSyncId(99);
  CTMatch copy(tie);
  ASSERT_EQ(copy.GetSubMatchCount(), 5);
  // Changing the copy is what proves it deep: were the sub-matches shared, the original's slot 0
  // would be finished too.
  test::WinSubMatch(copy, 0, 1);
  EXPECT_EQ(copy.GetSubMatch(0)->GetStatus(), kMatchFinished);
  EXPECT_EQ(tie.GetSubMatch(0)->GetStatus(), kMatchPlayable);
  EXPECT_TRUE(tie.GetSetScores().empty());
  EXPECT_EQ(copy.GetNote(), "nota");
  // The sync id is not part of the stored record, so a byte comparison would miss it and it needs
  // its own check.
  EXPECT_EQ(copy.GetSyncId(), 99);

  CTMatch assigned(1, 0);
  // The target was built as a single match, so the assignment has to give it the five sub-matches
  // as well as the plain fields.
  assigned = copy;
  EXPECT_EQ(assigned.GetSubMatchCount(), 5);
  EXPECT_EQ(test::RecordBytes(assigned), test::RecordBytes(copy));
  assigned.GetSubMatch(1)->SetTable(9);
  EXPECT_EQ(copy.GetSubMatch(1)->GetTable(), 0);

  // A tie assigned one of its own sub-matches becomes a copy of it.
  CTMatch sub(*copy.GetSubMatch(0));
  // The source is owned by the target. Assignment must take what it needs from the source before
  // it releases the old sub-matches. The separate copy in sub is the reference, since the original
  // slot is gone afterwards.
  copy = *copy.GetSubMatch(0);
  EXPECT_EQ(test::RecordBytes(copy), test::RecordBytes(sub));
}

TEST_F(MatchRecordTest, AssignmentKeepsTheEventTextAndKindFlagsAsTheyAre) {
  CTMatch a(1, 0);
  a.SetEventText("1");
  a.SetGameKindFlags(0x101);
  CTMatch b(2, 0);
  b = a;
  EXPECT_EQ(b.GetEventText(), "1");
  EXPECT_EQ(b.GetGameKindFlags(), 0x101u);
}

// ---- The stored record ----

// A match with a value of its own in every stored field: 11-9, 7-11, then a live score.
CTMatch FullMatch(CMember* a, CMember* b) {
  CTMatch m(17, 0);
  m.SetParticipant(0, a);
  m.SetParticipant(1, b);
  m.SetRound(2);
  m.SetGroupPosition(5);
  m.SetTable(3);
  m.SetDay(2460100);
  m.SetStartSecond(36000);
  m.SetDuration(1500);
  m.SetReferee(6);
  m.SetRefereeFlag(true);
  m.SetLiveFlags(0x11);
  m.SetGameKindFlags(0x100);
  m.SetNote("rinvio");
  m.NotifyFlags().SetValue(0x33);
  // A new match starts with both masks at 3, while reading a match with both sides present brings
  // them to 0. Clearing them here lets the record come back byte for byte.
  m.SetSideAbsence(0, 0);
  m.SetSideAbsence(1, 0);
  test::EnterResult(m, Sets({{11, 9}, {7, 11}}));
  return m;
}

TEST_F(MatchRecordTest, RecordRoundTrips) {
  CMember* a = Player("Alfa");
  CMember* b = Player("Beta");
  const CTMatch m = FullMatch(a, b);
  ASSERT_EQ(m.GetStatus(), kMatchPlayable);  // 1-1: undecided, the sets stay
  MemoryStream stream;
  ASSERT_EQ(m.Write(stream), 1);
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().begin() + 4), "MCHD");

  // The second version lies above the highest gate used in WriteStored, so a reader must treat it
  // like the newest form.
  for (int32_t version : {kCurrentDocumentVersion, 0x40040}) {
    stream.Rewind();
    CTMatch read(0, 0);
    ASSERT_EQ(read.Read(stream, Pool(), version), 1);
    // The read must end exactly at the end of the record: inside a tie the next sub-record starts
    // there.
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(stream.Bytes().size()));
    EXPECT_EQ(test::RecordBytes(read), stream.Bytes());
    ASSERT_EQ(read.GetSetScores().size(), 2u);
    EXPECT_EQ(read.GetSetScores()[1].pointsB, 11);
    // A set is stored as its two point counts alone, so its flags come back as 0.
    EXPECT_EQ(read.GetSetScores()[1].flags, 0u);
    // The record holds pool indices, and Read turns them back into the very same objects, hence
    // the pointer comparison.
    EXPECT_EQ(read.GetParticipant(0), a);
    EXPECT_EQ(read.GetParticipant(1), b);
    EXPECT_EQ(read.GetStatus(), m.GetStatus());
    EXPECT_EQ(read.GetStartSecond(), 36000);
    EXPECT_TRUE(read.GetRefereeFlag());
    EXPECT_EQ(read.GetLiveFlags(), 0x11u);
    EXPECT_EQ(read.GetNote(), "rinvio");
    EXPECT_EQ(read.NotifyFlags().GetValue(), 0x33u);
    EXPECT_EQ(read.GetSideAbsence(0), 0);  // normalised: present sides keep no mask
    EXPECT_EQ(read.GetSyncId(), 0);        // not stored
  }
}

TEST_F(MatchRecordTest, DecidedMatchWithItsLiveScoreRoundTrips) {
  CTMatch m(1, 0);
  m.SetParticipant(0, Player("Alfa"));
  m.SetParticipant(1, Player("Beta"));
  m.SetActive(true);
  // The sets are not entered by hand here. FinishResult derives them from the event text, which is
  // why the text, the active flag and the running status are put in place first.
  m.SetEventText(ThreeGamesToNil());
  m.SetStatus(kMatchInProgress);
  m.FinishResult();
  ASSERT_EQ(m.GetStatus(), kMatchFinished);
  ASSERT_EQ(m.GetSetScores().size(), 3u);
  m.SetSideAbsence(0, 0);
  m.SetSideAbsence(1, 0);
  const std::vector<unsigned char> bytes = test::RecordBytes(m);
  MemoryStream stream(bytes);
  CTMatch read(0, 0);
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  EXPECT_EQ(read.GetEventText(), m.GetEventText());
  EXPECT_TRUE(read.IsActive());
  EXPECT_EQ(test::RecordBytes(read), bytes);
}

TEST_F(MatchRecordTest, LiveScoreThatDisagreesWithTheStoredSetsIsCleared) {
  CTMatch m(1, 0);
  m.SetActive(true);
  m.SetEventText(ThreeGamesToNil());
  m.SetStatus(kMatchInProgress);
  m.FinishResult();
  ASSERT_EQ(m.GetStatus(), kMatchFinished);
  // Another set list than the live score gives.
  m.SetSetScores(Sets({{11, 0}, {11, 0}, {5, 11}, {11, 0}}));
  MemoryStream stream(test::RecordBytes(m));
  CTMatch read(0, 0);
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  // The stored sets take precedence: they say 3-1 while the events say 3-0, so the text and the
  // active flag are dropped, and the four sets and the winner stay.
  EXPECT_FALSE(read.IsActive());
  EXPECT_TRUE(read.GetEventText().empty());
  EXPECT_EQ(read.GetSetScores().size(), 4u);
  EXPECT_EQ(read.GetWinnerSide(), 1);
}

TEST_F(MatchRecordTest, TieRoundTripsWithItsSubMatches) {
  CTMatch tie(4, test::OlympicCode());
  tie.SetParticipant(0, Player("Squadra A"));
  tie.SetParticipant(1, Player("Squadra B"));
  tie.GetSubMatch(0)->SetParticipant(0, Player("Alfa"));
  tie.GetSubMatch(0)->SetPartner(0, Player("Beta"));
  // Winners are counted from 1 while participant slots are counted from 0: 2 here is the side in
  // slot 1. The two calls leave the tie at 1-1.
  test::WinSubMatch(tie, 0, 2);
  test::WinSubMatch(tie, 1, 1);
  tie.SetSideAbsence(0, 0);
  tie.SetSideAbsence(1, 0);
  const std::vector<unsigned char> bytes = test::RecordBytes(tie);

  MemoryStream stream(bytes);
  CTMatch read(0, test::OlympicCode());
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  EXPECT_EQ(test::RecordBytes(read), bytes);
  ASSERT_EQ(read.GetSubMatchCount(), 5);
  EXPECT_EQ(read.GetSubMatch(0)->IsDoublesSubMatch(), 1);  // slot 0 of "OL" is the doubles
  EXPECT_EQ(read.GetSubMatch(1)->IsDoublesSubMatch(), 0);
  EXPECT_EQ(read.GetSubMatch(0)->GetPartner(0), tie.GetSubMatch(0)->GetPartner(0));
  EXPECT_EQ(read.GetSubMatch(1)->GetWinnerSide(), 1);
  EXPECT_EQ(MatchesEqual(&read, &tie), 1);
  int shown = 0;
  // At 1-1 the tie is undecided, so the update returns 0, and the sets won by each side are then
  // the number of sub-matches won.
  EXPECT_EQ(read.UpdateTeamTie(&shown), 0);
  EXPECT_EQ(read.GetSetsWon(0), 1);
  EXPECT_EQ(read.GetSetsWon(1), 1);
}

// The fields of a stored record, written in the form of any format version.
struct StoredMatch {
  // The defaults describe a finished single match that is consistent in itself: 3-0 in sets, side
  // 1 as winner, three sets of 11-0. A test changes just the fields it is about.
  int32_t number = 7;
  int32_t won[2] = {3, 0};
  int32_t outcome[2] = {0, 0};
  // Indices into the player pool, with -1 for nobody. The defaults here and in partner name
  // players 0, 1 and 2, so tests that keep them create three players first.
  int32_t index[2] = {0, 1};
  int32_t round = 2;
  uint8_t validated = 1;
  int32_t winner = 1;
  int32_t setsToWin = 3;
  uint32_t kindFlags = 0x200;
  int32_t status = 4;
  int32_t position = 5;
  uint32_t liveFlags = 0x12;
  // In stored order: table, day, start second, duration in seconds, referee.
  int32_t logistics[5] = {3, 2460200, 40000, 1200, 8};
  uint8_t refereeFlag = 1;
  // The kLiveOptDoubles bit in this word decides whether the doubles word follows it in the
  // record.
  uint16_t options = 0;
  uint16_t doubles = 0;
  std::string events;  // in the newest form
  // Must agree with events when a live score is stored, because Read drops a live score that gives
  // other sets.
  std::vector<CSetScore> sets = Sets({{11, 0}, {11, 0}, {11, 0}});
  std::string note = "n";
  int32_t partner[2] = {2, -1};
  int32_t code = 0;
  std::vector<StoredMatch> subs;
  // Set apart from subs so that a record can claim a count it does not hold. The marker is
  // INT32_MIN because small negative counts are themselves test values.
  int32_t subCount = INT32_MIN;  // INT32_MIN: the number of subs
  uint8_t absence[2] = {0, 0};
  uint32_t notify = 0x31;
  uint32_t setCount = 0xFFFFFFFF;  // 0xFFFFFFFF: the number of sets
};

// The event text as versions before 0x4001F stored it: no start mark, no closing characters.
std::string OldFormOf(const std::string& events, int gamesToWin) {
  // Replays each prefix of the text and drops the character that follows a won game. For
  // ThreeGamesToNil the start mark at 0 is skipped, the prefixes of length 12 and 24 end in a won
  // game, so characters 12 and 24 go too, and 33 of the 36 remain.
  CLiveScore record;
  record.SetActive(true);
  record.StoreGamesToWin(gamesToWin);
  std::string old;
  for (size_t i = 1; i < events.size(); ++i) {
    // The character after a won game only closes it.
    record.SetEventText(events.substr(0, i));
    CLiveScoreState state;
    record.Replay(state);
    if (state.status != 3) old += events[i];
  }
  return old;
}

// The order of these calls is the format itself, and each version test marks the first version
// that has the field. A field written under the wrong version shifts everything after it.
// Sub-matches are complete records of their own, tag and end marker included, written with the
// same version.
void WriteStored(MemoryStream& s, const StoredMatch& m, int32_t version) {
  s.WriteTag("MCHD");
  s.WriteInt32(m.number);
  s.WriteInt32(m.won[0]);
  s.WriteInt32(m.won[1]);
  s.WriteInt32(m.outcome[0]);
  s.WriteInt32(m.outcome[1]);
  s.WriteInt32(m.index[0]);
  s.WriteInt32(m.index[1]);
  s.WriteInt32(m.round);
  s.WriteInt8(m.validated);
  s.WriteInt32(m.winner);
  s.WriteInt32(10);
  s.WriteInt32(m.setsToWin);
  if (version >= 0x40030) s.WriteInt32(static_cast<int32_t>(m.kindFlags));
  s.WriteInt32(m.status);
  if (version >= 0x40004) s.WriteInt32(m.position);
  if (version >= 0x40013) s.WriteInt32(static_cast<int32_t>(m.liveFlags));
  for (int32_t v : m.logistics) s.WriteInt32(v);
  if (version >= 0x40009) s.WriteInt8(m.refereeFlag);
  if (version >= 0x4001A) {
    s.WriteInt16(m.options);
    // The doubles word needs both a new enough version and the option bit; otherwise the event
    // text follows the options directly.
    if (version >= 0x40021 && (m.options & kLiveOptDoubles) != 0) s.WriteInt16(m.doubles);
    if (version >= 0x40020) {
      s.WriteString(m.events);
    } else if (version >= 0x4001F) {
      // From 0x4001F on the closing characters are stored but not yet the start mark: "01001" is
      // written as "1001". The empty case is handled apart because substr(1) throws on an empty
      // string.
      s.WriteString(m.events.empty() ? std::string() : m.events.substr(1));
    } else {
      s.WriteString(m.events.empty() ? std::string() : OldFormOf(m.events, m.setsToWin));
    }
  }
  // The claimed count may differ from the number of sets that follow, which is how the malformed
  // cases are made.
  s.WriteInt32(static_cast<int32_t>(m.setCount != 0xFFFFFFFF ? m.setCount : m.sets.size()));
  for (const CSetScore& set : m.sets) {
    s.WriteInt32(set.pointsA);
    s.WriteInt32(set.pointsB);
  }
  s.WriteString(m.note);
  if (version >= 0x40003) {
    s.WriteInt32(m.partner[0]);
    s.WriteInt32(m.partner[1]);
    s.WriteInt32(m.code);
    s.WriteInt32(m.subCount != INT32_MIN ? m.subCount : static_cast<int32_t>(m.subs.size()));
    for (const StoredMatch& sub : m.subs) WriteStored(s, sub, version);
  }
  if (version >= 0x4000B) {
    s.WriteInt8(m.absence[0]);
    s.WriteInt8(m.absence[1]);
  }
  if (version >= 0x4002E) s.WriteInt32(static_cast<int32_t>(m.notify));
  s.WriteEndMarker();
}

std::vector<unsigned char> StoredBytes(const StoredMatch& m, int32_t version) {
  MemoryStream s;
  WriteStored(s, m, version);
  return s.Bytes();
}

TEST_F(MatchRecordTest, TestWriterMatchesTheNewestForm) {
  for (int i = 0; i < 3; ++i) Player("P");
  StoredMatch stored;
  stored.options = kLiveOptActive;
  stored.events = ThreeGamesToNil();
  CTMatch read(0, 0);
  MemoryStream stream(StoredBytes(stored, kCurrentDocumentVersion));
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  // Equal bytes show that the hand-made writer and CTMatch agree on the newest layout, on which
  // the other tests using StoredBytes depend.
  EXPECT_EQ(test::RecordBytes(read), stream.Bytes());
}

TEST_F(MatchRecordTest, EveryVersionGateReadsItsOwnForm) {
  for (int i = 0; i < 3; ++i) Player("P");
  StoredMatch stored;
  stored.options = kLiveOptActive | kLiveOptDoubles;
  stored.doubles = 0x55;
  stored.events = ThreeGamesToNil();
  // Each gate in WriteStored has the last version before it and the first one with it in this
  // list; for 0x40009 these are 0x40008 and 0x40009. The last two lie beyond the gates.
  const int32_t versions[] = {0x40000, 0x40002, 0x40003, 0x40004, 0x40008, 0x40009,
                              0x4000A, 0x4000B, 0x40012, 0x40013, 0x40019, 0x4001A,
                              0x4001E, 0x4001F, 0x40020, 0x40021, 0x4002D, 0x4002E,
                              0x4002F, 0x40030, 0x40034, 0x4FFFF};
  for (int32_t version : versions) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    MemoryStream stream(StoredBytes(stored, version));
    CTMatch read(0, 0);
    // Fields that an old record lacks are not treated alike: the group position keeps the caller's
    // value, while the live flags become 0 and the notify flags 1.
    read.SetGroupPosition(-4);  // a value of the caller that old records keep
    read.SetRefereeFlag(false);
    ASSERT_EQ(read.Read(stream, Pool(), version), 1);
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(stream.Bytes().size()));
    EXPECT_EQ(read.GetNumber(), 7);
    EXPECT_EQ(read.GetStatus(), 4);
    EXPECT_EQ(read.GetWinnerSide(), 1);
    EXPECT_EQ(read.GetTable(), 3);
    EXPECT_EQ(read.GetReferee(), 8);
    EXPECT_EQ(read.GetSetScores().size(), 3u);
    EXPECT_EQ(read.GetParticipant(1), players_[1].get());
    EXPECT_EQ(read.GetGameKindFlags(), version >= 0x40030 ? 0x200u : 0u);
    EXPECT_EQ(read.GetGroupPosition(), version >= 0x40004 ? 5 : -4);
    // Before 0x40013 the flags are set to 0 outright, which also clears a toss bit drawn when the
    // target was constructed.
    EXPECT_EQ(read.GetLiveFlags(), version >= 0x40013 ? 0x12u : 0u);
    EXPECT_EQ(read.GetRefereeFlag(), version >= 0x40009);
    EXPECT_EQ(read.GetPartner(0), version >= 0x40003 ? players_[2].get() : nullptr);
    EXPECT_EQ(read.NotifyFlags().GetValue(), version >= 0x4002E ? 0x31u : 1u);
    // Both sides played: the masks (3 and 3 before 0x4000B) are normalised to 0.
    EXPECT_EQ(read.GetSideAbsence(0), 0);
    EXPECT_EQ(read.GetSideAbsence(1), 0);
    if (version >= 0x4001A) {
      // Whichever form was stored, the text in memory is in the newest one, with the start mark
      // and the closing characters put back.
      EXPECT_EQ(read.GetEventText(), stored.events);
      EXPECT_TRUE(read.IsActive());
      // The option bit for doubles is set in all these records, but before 0x40021 no word follows
      // it, so the value has to be 0.
      EXPECT_EQ(read.GetDoublesWord(), version >= 0x40021 ? 0x55 : 0);
    } else {
      EXPECT_TRUE(read.GetEventText().empty());
      EXPECT_EQ(read.GetOptionWord(), 0);
    }
  }
}

TEST_F(MatchRecordTest, EventTextWithoutStartMarkGetsOne) {
  StoredMatch stored;
  // No players are made in this test, so the indices that default to real ones are set to -1.
  stored.index[0] = stored.index[1] = -1;
  stored.partner[0] = -1;
  stored.status = 1;
  stored.winner = 0;
  // The events hold four points, too few for a set, so the stored list is empty to agree with
  // them.
  stored.sets.clear();
  stored.options = kLiveOptActive;
  stored.events = "01001";  // stored as 1001 by 0x4001F
  MemoryStream stream(StoredBytes(stored, 0x4001F));
  CTMatch read(0, 0);
  ASSERT_EQ(read.Read(stream, Pool(), 0x4001F), 1);
  EXPECT_EQ(read.GetEventText(), "01001");
}

TEST_F(MatchRecordTest, AbsenceMasksAreNormalisedAfterReading) {
  for (int i = 0; i < 2; ++i) Player("P");
  StoredMatch stored;
  stored.partner[0] = -1;
  // Side 0 has outcome 2 but no absence mask, and side 1 has a mask of 5 but outcome 0. Reading
  // settles both from the outcome: side 0 gets 1 and side 1 drops to 0.
  stored.outcome[0] = 2;
  stored.winner = 2;
  stored.sets.clear();
  stored.absence[0] = 0;
  stored.absence[1] = 5;
  MemoryStream stream(StoredBytes(stored, kCurrentDocumentVersion));
  CTMatch read(0, 0);
  ASSERT_EQ(read.Read(stream, Pool(), kCurrentDocumentVersion), 1);
  EXPECT_EQ(read.GetSideAbsence(0), 1);
  EXPECT_EQ(read.GetSideAbsence(1), 0);

  // With a participant missing the masks stay as read.
  stored.index[1] = -1;
  MemoryStream missing(StoredBytes(stored, kCurrentDocumentVersion));
  // The same target is read again. The outcome is still 2, yet the stored 0 and 5 now replace the
  // 1 and 0 left by the first read.
  ASSERT_EQ(read.Read(missing, Pool(), kCurrentDocumentVersion), 1);
  EXPECT_EQ(read.GetSideAbsence(0), 0);
  EXPECT_EQ(read.GetSideAbsence(1), 5);
}

TEST_F(MatchRecordTest, OldTieRecordKeepsTheSubMatchesItWasBuiltWith) {
  StoredMatch stored;
  stored.index[0] = stored.index[1] = -1;
  MemoryStream stream(StoredBytes(stored, 0x40002));
  // Team code and sub-matches are stored from 0x40003 on. This record has neither, so they can
  // come only from the code given to the constructor.
  CTMatch tie(0, test::CourbillonCode());
  ASSERT_EQ(tie.Read(stream, Pool(), 0x40002), 1);
  EXPECT_EQ(tie.GetTeamFormatCode(), test::CourbillonCode());
  EXPECT_EQ(tie.GetSubMatchCount(), 5);
}

// A valid tie record of the main "CB" variant: five single sub-records.
StoredMatch StoredTie() {
  StoredMatch tie;
  tie.index[0] = tie.index[1] = -1;
  tie.partner[0] = -1;
  tie.code = test::CourbillonCode();
  tie.status = 1;
  tie.winner = 0;
  tie.won[0] = 0;
  tie.validated = 0;
  tie.sets.clear();
  // Copied while tie.subs is still empty, so the sub-records have no sub-matches of their own;
  // with code 0 they are valid single matches.
  StoredMatch sub = tie;
  sub.code = 0;
  for (int i = 0; i < 5; ++i) {
    sub.number = i;
    tie.subs.push_back(sub);
  }
  return tie;
}

TEST_F(MatchRecordTest, MalformedRecordsAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    void (*change)(StoredMatch&);
    bool oldFormOnly = false;  // refused only where the event text is of the older form
  };
  const Case cases[] = {
      {"sets to win 0", [](StoredMatch& m) { m.setsToWin = 0; }},
      {"sets to win 5", [](StoredMatch& m) { m.setsToWin = 5; }},
      {"eight sets", [](StoredMatch& m) { m.setCount = 8; }},
      {"set count far too large", [](StoredMatch& m) { m.setCount = 0x80000000u; }},
      {"more sets than the match can have",
       [](StoredMatch& m) {
         // Three sets to win allow at most 2 * 3 - 1 = 5 sets. Six would fit a match to four, so
         // the limit has to follow from this record's own setsToWin.
         m.sets = Sets({{11, 0}, {0, 11}, {11, 0}, {0, 11}, {11, 0}, {0, 11}});
       }},
      {"winner side 3", [](StoredMatch& m) { m.winner = 3; }},
      {"winner side -1", [](StoredMatch& m) { m.winner = -1; }},
      {"a single match with sub-matches", [](StoredMatch& m) { m.code = 0; }},
      {"four sub-matches in a five-match tie", [](StoredMatch& m) { m.subs.pop_back(); }},
      {"sub count above the sub-records", [](StoredMatch& m) { m.subCount = 6; }},
      {"sub count far too large", [](StoredMatch& m) { m.subCount = 0x7FFFFFFF; }},
      {"negative sub count", [](StoredMatch& m) { m.subCount = -3; }},
      {"a team code that does not unpack", [](StoredMatch& m) { m.code = 0x00000009; }},
      {"an unknown variant", [](StoredMatch& m) { m.code = 0x00070001; }},
      {"a failed sub-record", [](StoredMatch& m) { m.subs[3].setsToWin = 9; }},
      {"a sub-record that is itself a tie",
       [](StoredMatch& m) {
         m.subs[1].code = test::CourbillonCode();
         m.subs[1].subs = m.subs;
       }},
      {"a live score of an older form that does not convert",
       [](StoredMatch& m) {
         m.subs[2].options = kLiveOptActive;
         m.subs[2].events = "0x";
       },
       true},
  };
  // The second version stores the event text without start mark and closing characters, so the
  // conversion of that text is run as well.
  const int32_t versions[] = {kCurrentDocumentVersion, 0x4001E};
  for (int32_t version : versions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " " << std::hex << version);
      if (c.oldFormOnly && version >= 0x4001F) continue;
      StoredMatch stored = StoredTie();
      c.change(stored);
      CTMatch target(5, test::CourbillonCode());
      // A finished sub-match gives the target a state worth losing: a read that reset or partly
      // filled it before failing would show in the bytes.
      test::WinSubMatch(target, 0, 1);
      const std::vector<unsigned char> before = test::RecordBytes(target);
      MemoryStream stream(StoredBytes(stored, version));
      EXPECT_EQ(target.Read(stream, Pool(), version), 0);
      EXPECT_EQ(test::RecordBytes(target), before);
    }
  }
  // The unchanged record is read.
  MemoryStream good(StoredBytes(StoredTie(), kCurrentDocumentVersion));
  CTMatch tie(0, test::CourbillonCode());
  EXPECT_EQ(tie.Read(good, Pool(), kCurrentDocumentVersion), 1);
}

TEST_F(MatchRecordTest, WrongTagAndShortRecordsAreRefused) {
  std::vector<unsigned char> bytes = StoredBytes(StoredTie(), kCurrentDocumentVersion);
  std::vector<unsigned char> wrongTag = bytes;
  wrongTag[3] = 'X';
  CTMatch m(0, test::CourbillonCode());
  MemoryStream tagged(wrongTag);
  EXPECT_EQ(m.Read(tagged, Pool(), kCurrentDocumentVersion), 0);
  // Every cut of the record, down to the last byte of its chunk list, is refused.
  for (size_t length = 0; length < bytes.size(); ++length) {
    MemoryStream cut(std::vector<unsigned char>(bytes.begin(), bytes.begin() + length));
    EXPECT_EQ(m.Read(cut, Pool(), kCurrentDocumentVersion), 0) << length;
  }
  // An extension chunk is skipped.
  std::vector<unsigned char> chunked(bytes.begin(), bytes.end() - 2);
  // The two-byte end marker was cut off above and is replaced by a chunk: a length of 3 with the
  // low byte first, three bytes of content, then a zero length that ends the list.
  for (int b : {3, 0, int{'a'}, int{'b'}, int{'c'}, 0, 0})
    chunked.push_back(static_cast<unsigned char>(b));
  MemoryStream withChunk(chunked);
  EXPECT_EQ(m.Read(withChunk, Pool(), kCurrentDocumentVersion), 1);
}

TEST_F(MatchRecordTest, LogisticsBlockRoundTrips) {
  CTMatch m(1, 0);
  m.SetTable(2);
  m.SetDay(100);
  m.SetStartSecond(60);
  m.SetDuration(900);
  m.SetReferee(3);
  m.SetRefereeFlag(true);
  MemoryStream stream;
  ASSERT_EQ(m.WriteLogistics(stream), 1);
  // Five 32-bit values and the flag byte: 5 * 4 + 1 = 21.
  EXPECT_EQ(stream.Bytes().size(), 21u);
  CTMatch read(2, 0);
  stream.Rewind();
  ASSERT_EQ(read.ReadLogistics(stream, kCurrentDocumentVersion), 1);
  EXPECT_EQ(read.GetReferee(), 3);
  EXPECT_TRUE(read.GetRefereeFlag());
  // CopyLogistics returns false when nothing differs, so here it serves as a comparison of the two
  // blocks.
  EXPECT_FALSE(CopyLogistics(&read, &m));
  // Before 0x40009 the flag byte is not read; a cut block changes nothing.
  CTMatch old(3, 0);
  stream.Rewind();
  ASSERT_EQ(old.ReadLogistics(stream, 0x40008), 1);
  EXPECT_FALSE(old.GetRefereeFlag());
  EXPECT_EQ(stream.Tell(), 20);
  // Nineteen bytes end inside the fifth value. The table was complete in the stream, yet it must
  // stay 0: nothing is taken over until the whole block has been read.
  MemoryStream cut(std::vector<unsigned char>(stream.Bytes().begin(), stream.Bytes().begin() + 19));
  CTMatch untouched(4, 0);
  EXPECT_EQ(untouched.ReadLogistics(cut, kCurrentDocumentVersion), 0);
  EXPECT_EQ(untouched.GetTable(), 0);
}

TEST_F(MatchRecordTest, WriteFailureIsReported) {
  const CTMatch m = FullMatch(Player("A"), Player("B"));
  MemoryStream stream;
  stream.FailAfter(30);
  EXPECT_EQ(m.Write(stream), 0);
}

// Damaged records, from a fixed seed: every read either succeeds with a record that writes and
// reads back the same, or fails and leaves the target as it was.
TEST_F(MatchRecordTest, CorruptedRecordsNeverLeaveHalfBuiltMatches) {
  for (int i = 0; i < 4; ++i) Player("P");
  CTMatch tie(9, test::FourMatchCode());
  tie.SetParticipant(0, players_[0].get());
  tie.SetParticipant(1, players_[1].get());
  test::WinSubMatch(tie, 0, 1);
  test::WinSubMatch(tie, 1, 2);
  CTMatch* live = tie.GetSubMatch(2);
  live->SetActive(true);
  // Four '1' and seven '0' events: neither side reaches 11, so the record also carries a live
  // score in the middle of a game for the damage to hit.
  for (int p = 0; p < 11; ++p) live->AddEvent(p % 3 == 0 ? '1' : '0');
  tie.SetNote("damaged");
  const std::vector<unsigned char> good = test::RecordBytes(tie);

  // The standard fixes the sequence of mt19937 for a given seed, and taking remainders keeps it
  // so, whereas the results of the library's distributions may differ between implementations. A
  // failing round therefore repeats everywhere.
  std::mt19937 random(20240611u);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<unsigned char> bytes = good;
    // Kind 0 flips bits, kind 1 cuts the record short, and kind 2 does both.
    const int kind = static_cast<int>(random() % 3);
    if (kind != 1) {
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) {
        // Two flips can hit the same bit and cancel out, so a record may come through undamaged.
        bytes[random() % bytes.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
      }
    }
    // The remainder is below the old size, so at least one byte is lost, and the result may be
    // empty.
    if (kind != 0) bytes.resize(random() % bytes.size());
    // About one round in four reads bytes of the newest form as an older version, which misplaces
    // fields even where no bit was changed.
    const int32_t version = (random() % 4 == 0) ? 0x4001E : kCurrentDocumentVersion;

    CTMatch target(1, test::FourMatchCode());
    const std::vector<unsigned char> before = test::RecordBytes(target);
    MemoryStream stream(bytes);
    if (target.Read(stream, Pool(), version) != 1) {
      ASSERT_EQ(test::RecordBytes(target), before) << round;
      continue;
    }
    ++accepted;
    // The result is not compared with the input, because reading normalises some values. What must
    // hold is that the written form is stable: read once more and written again, it gives the same
    // bytes.
    const std::vector<unsigned char> written = test::RecordBytes(target);
    MemoryStream again(written);
    CTMatch reread(1, test::FourMatchCode());
    ASSERT_EQ(reread.Read(again, Pool(), kCurrentDocumentVersion), 1) << round;
    ASSERT_EQ(test::RecordBytes(reread), written) << round;
    // What was accepted can be worked on.
    target.GetEffectiveStatus();
    MatchesEqual(&target, &tie);
    CompareMatches(target, tie);
    // Damaged values can pass the reader and still make no sense as a tie. A runtime_error is an
    // accepted answer to that; any other exception fails the test.
    try {
      int shown = 0;
      target.UpdateTeamTie(&shown);
    } catch (const std::runtime_error&) {
      // internal errors of an implausible tie are reported, not undefined
    }
  }
  // Guards against a run in which every record was refused and the checks on accepted ones were
  // never reached.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace qorn
