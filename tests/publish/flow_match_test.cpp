/*
 * Checks the binary form of match units, matches, match lists and standings rows, and the texts
 * and results derived from them. Objects built by the stream test helpers are encoded, compared
 * with literal bytes and decoded again; hand-made or trimmed buffers cover refused input and older
 * stream versions. Matches hold length-prefixed units and lists hold length-prefixed matches, so a
 * limit at one level bounds what fits in the next. Live-scored units also depend on a replaceable
 * parser function, which two of the tests swap.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/dates.h"
#include "model/live_score_test_util.h"
#include "publish/stream_test_util.h"

namespace qorn {
namespace {

using test::StreamBytes;
using test::StreamErrorOf;
using test::StreamSingle;

class FlowMatchTest : public test::StreamTest {
 protected:
  static CFlowMatchUnit Unit(int id1, int id2, std::initializer_list<std::pair<int, int>> sets,
                             int status = kFlowDecided, int setsToWin = 3) {
    return StreamSingle(0, id1, id2, sets, status, setsToWin).m_units.front();
  }
  static std::vector<uint8_t> EncodeUnit(CFlowMatchUnit unit) {
    std::vector<uint8_t> out;
    unit.Encode(out);
    return out;
  }
  static CFlowMatchUnit DecodeUnit(const std::vector<uint8_t>& bytes) {
    CFlowMatchUnit unit;
    unit.Decode(bytes, &kContext);
    return unit;
  }
  // Encodes a copy, so the caller's match keeps its values whatever encoding does to it. The
  // version goes to the reader alone; the writer takes none.
  static CFlowMatch RoundTrip(CFlowMatch match, uint32_t version = kStreamVersionCurrent) {
    std::vector<uint8_t> bytes;
    match.Encode(bytes);
    CFlowMatch back;
    const StreamHeader context{version, 0};
    back.Decode(bytes, &context);
    return back;
  }
  // A live-scored unit of side 1 winning 11-5, 9-11, 11-9, 12-10 (a real compact text).
  static CFlowMatchUnit LiveUnit() {
    const CLiveScore record = live_test::MakeRecord(
        0, 3,
        "0" + live_test::GameEvents(11, 5) + live_test::GameEvents(9, 11) +
            live_test::GameEvents(11, 9) + live_test::GameEvents(12, 10, false));
    CFlowMatchUnit unit = Unit(1, 2, {}, kFlowDecided);
    unit.m_liveText = record.EncodeCompact();
    return unit;
  }

  static constexpr StreamHeader kContext{kStreamVersionCurrent, 0};
};

TEST_F(FlowMatchTest, SetBytesStoreTheLosersPoints) {
  // ids 1 and 2, no partners, flags: sets to win 3 (1 << 4), decided (3 << 6).
  const std::vector<uint8_t> head = StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0});
  // A set takes one signed byte: the loser's points plus 1, positive if side 1 won and negative if
  // side 2 won. So 11-5 gives 6, 9-11 gives -10 (0xF6), 11-9 gives 10 and 12-10 gives 11.
  const std::vector<uint8_t> bytes = EncodeUnit(Unit(1, 2, {{11, 5}, {9, 11}, {11, 9}, {12, 10}}));
  EXPECT_EQ(bytes, test::StreamConcat(head, StreamBytes({6, 0xF6, 10, 11})));
  const CFlowMatchUnit back = DecodeUnit(bytes);
  EXPECT_EQ(back.m_setsPlayed, 4);
  EXPECT_EQ(back.m_setsWon[0], 3);
  EXPECT_EQ(back.m_setsWon[1], 1);
  EXPECT_EQ(back.GetDetailText(), "11-5, 9-11, 11-9, 12-10");
  // The score text gives the loser's points per set, with a minus on the sets the match winner
  // lost: 9-11 shows as -9.
  EXPECT_EQ(back.GetScoreText(), "5,-9,9,10");
  EXPECT_EQ(back.GetSetsText(), "3-1");

  // One set each way: (points written) -> byte -> (points read back).
  const struct {
    int a, b, byte, a2, b2;
  } sets[] = {
      {11, 0, 1, 11, 0},      {0, 11, 0xFF, 0, 11},      {11, 9, 10, 11, 9},
      {11, 10, 11, 12, 10},   {10, 11, 0xF5, 10, 12},    {15, 13, 14, 15, 13},
      {13, 15, 0xF2, 13, 15}, {128, 126, 127, 128, 126}, {126, 128, 0x81, 126, 128},
  };
  for (const auto& s : sets) {
    SCOPED_TRACE(testing::Message() << s.a << "-" << s.b);
    // The extra sets let one side reach two sets whoever wins the first: 1-0, 2-0 if side 1 does,
    // or 0-1, 1-1, 1-2 if side 2 does.
    const std::vector<uint8_t> enc =
        EncodeUnit(Unit(1, 2, {{s.a, s.b}, {11, 0}, {0, 11}, {11, 0}}, kFlowDecided, 2));
    ASSERT_GE(enc.size(), 10u);
    EXPECT_EQ(enc[9], s.byte);
    const CFlowMatchUnit back = DecodeUnit(enc);
    EXPECT_EQ(back.m_points[0][0], s.a2);
    EXPECT_EQ(back.m_points[1][0], s.b2);
  }
}

TEST_F(FlowMatchTest, UnitRefusals) {
  const struct {
    const char* name;
    CFlowMatchUnit unit;
    std::string error;
  } cases[] = {
      {"loser above 126", Unit(1, 2, {{129, 127}, {11, 0}, {11, 0}}), "invalid set points"},
      {"loser above 126, side 2", Unit(1, 2, {{127, 129}, {11, 0}, {11, 0}, {11, 0}}),
       "invalid set points"},
      {"negative loser", Unit(1, 2, {{11, -1}, {11, 0}, {11, 0}}), "invalid set points"},
      {"drawn set", Unit(1, 2, {{11, 0}, {10, 10}}), "bad match result"},
      {"seven sets to 4",
       Unit(1, 2, {{11, 0}, {0, 11}, {11, 0}, {0, 11}, {11, 0}, {0, 11}, {11, 0}}, kFlowDecided, 4),
       "<none>"},
      {"not enough sets", Unit(1, 2, {{11, 0}, {0, 11}}), "bad match result"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFlowMatchUnit unit = c.unit;
    std::vector<uint8_t> out;
    EXPECT_EQ(StreamErrorOf([&] { unit.Encode(out); }), c.error);
  }
  std::vector<uint8_t> out;

  // Side 1 wins 3-0 and is also marked retired; the codec refuses a winner who retired.
  CFlowMatchUnit retired = Unit(1, 2, {{11, 0}, {11, 0}, {11, 0}});
  retired.m_outcome[0] = kFlowRetired;
  EXPECT_EQ(StreamErrorOf([&] { retired.Encode(out); }), "invalid retirement");

  // Every refusal of the writer is a codec error like the others.
  CFlowMatchUnit sets5 = Unit(1, 2, {});
  // The sets to win share a two-bit field with the live marker, which takes the value 3. That
  // leaves three codes, used up by 2, 3 and 4 sets, so 5 has none.
  sets5.m_setsToWin = 5;
  EXPECT_EQ(StreamErrorOf([&] { sets5.Encode(out); }), "exception encoding sets");

  CFlowMatchUnit liveAbsent = LiveUnit();
  liveAbsent.m_outcome[0] = kFlowAbsent;
  EXPECT_EQ(StreamErrorOf([&] { liveAbsent.Encode(out); }), "no livescore for absent players");

  CFlowMatchUnit badLive = Unit(1, 2, {});
  badLive.m_liveText = "!!not base64!!";
  EXPECT_EQ(StreamErrorOf([&] { badLive.Encode(out); }), "invalid livescore data");

  // Read back: a zero set byte, a winner who retired.
  EXPECT_EQ(StreamErrorOf([] {
              // Zero cannot come from the writer, since a loser with no points already gives 1 or
              // -1.
              DecodeUnit(StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0, 0}));
            }),
            "invalid set points");
  EXPECT_EQ(StreamErrorOf([] {
              // 0xD1 differs from 0xD0 in its lowest bits, side 1's outcome, here 1 for retired.
              // The three bytes of 1 are 11-0 sets, so the retired side wins 3-0.
              DecodeUnit(StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xD1, 1, 1, 1}));
            }),
            "invalid retirement");
  EXPECT_EQ(StreamErrorOf([] {
              // One 11-0 set leaves a decided match to 3 at 1-0, so the reader asks for more set
              // bytes and runs out.
              DecodeUnit(StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0, 1}));
            }),
            "buffer too short");
}

// The reader takes nothing the writer could not write back: the live-text marker (sets field 3)
// without its text, on a unit with an absent side or a side without an id, is refused; a unit
// with a side missing is written without the marker, whatever text it holds.
TEST_F(FlowMatchTest, TheLiveMarkerIsReadOnlyWhereItCanBeWrittenBack) {
  // The flag byte holds side 1's outcome in bits 0-1, side 2's in bits 2-3, the sets field in bits
  // 4-5 and the status in bits 6-7. So 0xF2 is status 3, live marker, side 1 absent (2), and 0xF8
  // the same for side 2. The four buffers stop before any text, so the absence error shows that
  // absence is checked first.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
  } cases[] = {
      {"side 1 absent", StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xF2}),
       "no livescore for absent players"},
      {"side 2 absent", StreamBytes({1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8}),
       "no livescore for absent players"},
      {"side 1 without id", StreamBytes({0xFF, 0xFF, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}),
       "invalid livescore data"},
      {"side 2 without id", StreamBytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x30}),
       "invalid livescore data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StreamErrorOf([&] { DecodeUnit(c.bytes); }), c.error);
  }

  CFlowMatchUnit bye = LiveUnit();
  bye.m_sideId[1] = static_cast<int32_t>(kFlowNoId);
  const std::vector<uint8_t> bytes = EncodeUnit(bye);
  ASSERT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes[8] & 0x30, 0x10);  // three sets to win, no marker
  CFlowMatchUnit back = DecodeUnit(bytes);
  EXPECT_EQ(back.m_setsToWin, 3);
  EXPECT_TRUE(back.m_liveText.empty());
  EXPECT_EQ(EncodeUnit(back), bytes);
}

TEST_F(FlowMatchTest, AbsencesByesAndWalkovers) {
  CFlowMatchUnit absent = Unit(1, 2, {});
  absent.m_outcome[1] = kFlowAbsent;
  // An absence needs no set bytes: the outcome in the flag byte settles the unit, and the reader
  // credits the present side with the 3 sets to win.
  const std::vector<uint8_t> bytes = EncodeUnit(absent);
  EXPECT_EQ(bytes.size(), 9u);
  CFlowMatchUnit back = DecodeUnit(bytes);
  EXPECT_EQ(back.m_setsWon[0], 3);
  EXPECT_EQ(back.m_setsWon[1], 0);
  EXPECT_EQ(back.GetDetailText(), "[gioc.2 assente]");
  EXPECT_EQ(back.GetScoreText(), "");

  absent.m_outcome[0] = kFlowAbsent;
  back = DecodeUnit(EncodeUnit(absent));
  EXPECT_EQ(back.m_setsWon[0] + back.m_setsWon[1], 0);
  EXPECT_EQ(back.GetDetailText(), "");

  // A decided match against a bye: the present side is credited 3.
  CFlowMatch bye = StreamSingle(5, 7, 0xFFFF, {});
  CFlowMatch read = RoundTrip(bye);
  EXPECT_EQ(read.m_won[0], 3);
  EXPECT_EQ(read.m_won[1], 0);
  EXPECT_EQ(read.GetWinnerId(), 7);
  EXPECT_EQ(read.GetLoserId(), 0xFFFF);
  read = RoundTrip(StreamSingle(5, 0xFFFF, 7, {}));
  EXPECT_EQ(read.m_won[1], 3);
  read = RoundTrip(StreamSingle(5, 0xFFFF, 0xFFFF, {}));
  EXPECT_EQ(read.m_status, kFlowCancelled);
  // A decided team tie without units whose second side is absent is a walkover.
  CFlowMatch tie = test::StreamTeamTie(9, 3, 4, {});
  tie.m_outcome[1] = kFlowAbsent;
  read = RoundTrip(tie);
  EXPECT_EQ(read.GetWinnerId(), 3);
  // Without the absence the tie is 0-0 with no units to decide it, and such a decided result is
  // refused.
  tie.m_outcome[1] = kFlowPlayed;
  EXPECT_EQ(StreamErrorOf([&] { RoundTrip(tie); }), "match encoding result is a tie");
}

TEST_F(FlowMatchTest, MatchBytesWithScheduleAndTieFlags) {
  // In the flag byte, bit 0 is clear for a single match and set for a team tie, the status starts
  // at bit 1, and bit 7 says that a schedule follows. Multi-byte numbers are little-endian, so id
  // 0x01020304 is written as 4, 3, 2, 1.
  CFlowMatch match = StreamSingle(0x01020304, 1, 2, {}, kFlowPlayable);
  match.m_scheduled = 1;
  match.m_table = 4;
  match.m_start = 9 * 3600 + 30 * 60;  // 0x8598
  match.m_duration = 1200;             // 0x04B0
  match.m_referee = -1;
  match.m_day = DateToDay(3, 15, 2026);
  std::vector<uint8_t> bytes;
  match.Encode(bytes);
  const uint32_t day = static_cast<uint32_t>(match.m_day);
  const std::vector<uint8_t> expected = StreamBytes({0x80 | (1 << 1),
                                                     4,
                                                     3,
                                                     2,
                                                     1,  // flags: scheduled, playable; match id
                                                     0x98,
                                                     0x85,
                                                     0x08,
                                                     0x00,  // table 4 << 17 | start
                                                     0xFF,
                                                     0xFF,
                                                     0xB0,
                                                     0x04,  // duration << 16 | referee
                                                     int(day & 0xFF),
                                                     int((day >> 8) & 0xFF),
                                                     int((day >> 16) & 0xFF),
                                                     int(day >> 24),
                                                     9,
                                                     0,
                                                     1,
                                                     0,
                                                     2,
                                                     0,
                                                     0xFF,
                                                     0xFF,
                                                     0xFF,
                                                     0xFF,
                                                     0x50});  // one unit of 9 bytes
  EXPECT_EQ(bytes, expected);
  CFlowMatch back = RoundTrip(match);
  EXPECT_EQ(back.m_referee, -1);
  EXPECT_EQ(back.m_table, 4);
  EXPECT_EQ(back.m_start, match.m_start);
  EXPECT_EQ(back.m_duration, 1200);
  EXPECT_EQ(back.GetScheduleText(), "T4, 15/03 09:30");
  EXPECT_EQ(back.GetDetailText(), "T4, 15/03 09:30");
  back.m_referee = 12;
  back.m_day = -1;
  EXPECT_EQ(back.GetScheduleText(), "T4, ...a seguire, A12");
  back.m_table = 0;
  EXPECT_EQ(back.GetScheduleText(), "...a seguire, A12");
  // Before 0x10007 the flag byte's bit 7 means nothing and no schedule follows.
  std::vector<uint8_t> old = bytes;
  // Bytes 0-4 are flags and id; the twelve from index 5 are the three schedule words of four
  // bytes. Bit 7 stays set in the flag byte, so the old reader has to ignore it.
  old.erase(old.begin() + 5, old.begin() + 17);
  CFlowMatch oldMatch;
  const StreamHeader v6{0x10006, 0};
  oldMatch.Decode(old, &v6);
  EXPECT_EQ(oldMatch.m_scheduled, 0);
  EXPECT_EQ(oldMatch.m_sideId[1], 2);

  // A team tie: flags, match id, tie flags, ids, unit count, units.
  CFlowMatch tie = test::StreamTeamTie(7, 3, 4, {0, 1, 0, 1}, 3);
  bytes.clear();
  tie.Encode(bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
            StreamBytes({1 | (3 << 1), 7, 0, 0, 0, 3, 0, 0, 0, 3, 0, 4, 0, 4}));
  back = RoundTrip(tie);
  EXPECT_EQ(back.m_units.size(), 4u);
  EXPECT_EQ(back.m_won[0], 2);
  EXPECT_EQ(back.m_won[1], 2);
  // Before 0x10008 a tie has no flags word.
  std::vector<uint8_t> v7 = bytes;
  v7.erase(v7.begin() + 5, v7.begin() + 9);
  CFlowMatch oldTie;
  const StreamHeader h7{0x10007, 0};
  oldTie.Decode(v7, &h7);
  EXPECT_EQ(oldTie.m_tieFlags, 0u);
  EXPECT_EQ(oldTie.m_sideId[0], 3);
  EXPECT_EQ(oldTie.m_units.size(), 4u);
}

TEST_F(FlowMatchTest, DrawnTiesAndTheirTexts) {
  // The asterisk marks the side given the drawn tie: side 2 with both flags, side 1 with the draw
  // flag alone. With no flags the tie still encodes and shows 2-2; asking for its winner is what
  // fails.
  const struct {
    uint32_t flags;
    const char* score;
    int winner;  // -1: refused
  } cases[] = {
      {kFlowTieDrawDecided | kFlowTieSide2Wins, "2-2*", 4},
      {kFlowTieDrawDecided, "2*-2", 3},
      {0, "2-2", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const CFlowMatch tie = RoundTrip(test::StreamTeamTie(7, 3, 4, {0, 1, 0, 1}, c.flags));
    EXPECT_EQ(tie.GetScoreText(), c.score);
    if (c.winner < 0) {
      EXPECT_EQ(StreamErrorOf([&] { tie.GetWinnerId(); }),
                "match tie not allowed (matchid: 7, status: 3, score: 2-2)");
    } else {
      EXPECT_EQ(tie.GetWinnerId(), c.winner);
      EXPECT_EQ(tie.GetLoserId(), 7 - c.winner);
    }
    EXPECT_EQ(tie.GetWinnerScoreText(), "{ 2 - 2 }");
  }
  CFlowMatch tie = test::StreamTeamTie(8, 3, 4, {0, 0, 1});
  tie.m_units.push_back(StreamSingle(0, 1, 2, {}, kFlowNotPlayable).m_units.front());
  tie = RoundTrip(tie);
  EXPECT_EQ(tie.GetScoreText(), "2-1");
  EXPECT_EQ(tie.GetWinnerScoreText(), "{ 2 - 1 }");
  EXPECT_EQ(tie.GetDetailText(), "{ 3-0, 3-0, 0-3,  }");
  EXPECT_EQ(tie.GetLiveWinner(), -1);
  tie.m_sideId[1] = 0xFFFF;
  EXPECT_EQ(tie.GetWinnerScoreText(), "");

  // A tie decided by live scores counts by the live result; 2 (not decided) counts for nobody.
  CFlowMatch live = test::StreamTeamTie(9, 3, 4, {0, 0, 0});
  live.m_units[0].m_liveResult = 1;
  live.m_units[1].m_liveResult = 2;
  EXPECT_EQ(live.GetScoreText(), "1-1");
  EXPECT_TRUE(live.HasLivePoints());
}

TEST_F(FlowMatchTest, UnitTextsByOutcome) {
  // Side 1 takes one set and loses three, so it can be marked retired as the loser. Signs in the
  // score text follow the winner, here side 2: the 11-5 set it lost reads -5, and its 3-11 win
  // reads 3.
  CFlowMatchUnit unit = Unit(1, 2, {{11, 5}, {3, 11}, {0, 11}, {0, 11}});
  unit.m_outcome[0] = kFlowRetired;
  const CFlowMatchUnit retired = DecodeUnit(EncodeUnit(unit));
  EXPECT_EQ(retired.GetDetailText(), "[gioc.1 ritirato]");
  EXPECT_EQ(retired.GetScoreText(), "-5,3,0,0 (R)");
  unit.m_status = kFlowCancelled;
  EXPECT_EQ(unit.GetDetailText(), "[incontro annullato]");
  EXPECT_EQ(unit.GetSetsText(), "1-3");
  unit.m_status = kFlowNotPlayable;
  EXPECT_EQ(unit.GetSetsText(), "");
  EXPECT_EQ(unit.GetDetailText(), "");
  EXPECT_EQ(unit.GetScoreText(), "");

  CFlowMatch none;
  EXPECT_EQ(none.GetScoreText(), "n.d.");
  EXPECT_EQ(none.GetDetailText(), "n.d.");
  EXPECT_EQ(none.GetLiveWinner(), -2);
  EXPECT_EQ(StreamErrorOf([&] { none.GetWinnerScoreText(); }),
            "invalid fmut size (fmut_size: 0, matchid: -1, status: 0, score: 0-0)");
  EXPECT_EQ(none.GetWinnerId(), 0);
}

TEST_F(FlowMatchTest, LiveScoredUnitsCarryTheirText) {
  CFlowMatch match = StreamSingle(4, 1, 2, {});
  match.m_units[0] = LiveUnit();
  std::vector<uint8_t> bytes;
  match.Encode(bytes);
  // Bits 4-5 of the unit's flag byte are 3, the text follows.
  EXPECT_EQ(bytes[5 + 2 + 8] & 0x30, 0x30);
  const CFlowMatch back = RoundTrip(match);
  const CFlowMatchUnit& unit = back.m_units.front();
  EXPECT_EQ(unit.m_liveText, match.m_units[0].m_liveText);
  // The marker occupies the sets field, so this 3 has to come from parsing the live text.
  EXPECT_EQ(unit.m_setsToWin, 3);
  EXPECT_EQ(unit.m_liveResult, 0);
  EXPECT_EQ(unit.GetDetailText(), "11-5, 9-11, 11-9, 12-10");
  EXPECT_EQ(back.m_won[0], 3);
  EXPECT_EQ(back.m_won[1], 1);
  EXPECT_EQ(back.GetLiveWinner(), 0);
  EXPECT_TRUE(back.HasLivePoints());
  EXPECT_EQ(back.GetWinnerScoreText(), "5,-9,9,10");

  // Without the model's parser, no live text can be read.
  SetFlowLiveScoreParser(nullptr);
  EXPECT_EQ(StreamErrorOf([&] { RoundTrip(match); }), "invalid livescore data");
}

TEST_F(FlowMatchTest, ListAndRankLimits) {
  CFlowMatchList list;
  const CFlowMatch small = StreamSingle(1, 1, 2, {}, kFlowNotPlayable);
  list.m_matches.assign(65535, small);
  std::vector<uint8_t> out;
  EXPECT_EQ(StreamErrorOf([&] { list.Encode(out); }), "<none>");
  list.Add(small);
  EXPECT_EQ(StreamErrorOf([&] { list.Encode(out); }), "too many matches per list");

  // A match of exactly 65535 bytes passes; one more byte is refused. A stand-in parser takes any
  // live text, so the size is set by the text.
  SetFlowLiveScoreParser([](const std::string&, CFlowLiveScoreReplay* r) {
    r->result = 2;
    r->setsToWin = 3;
    return true;
  });
  // Builds a list holding one tie that takes exactly matchBytes: 14 + 2 * 13 + 60000 + the second
  // text. For 65535 that text has 5495 characters. Two units are needed because a unit has a
  // 16-bit length of its own. matchBytes must be at least 60040, or the unsigned subtraction
  // wraps.
  auto sized = [](size_t matchBytes) {
    CFlowMatch tie = test::StreamTeamTie(1, 1, 2, {});
    tie.m_status = kFlowPlayable;
    // 14 bytes of tie header; each unit: 2 + 9 + 2 + text; the second unit's text fills up.
    CFlowMatchUnit unit = StreamSingle(0, 1, 2, {}, kFlowPlayable).m_units.front();
    unit.m_liveText = std::string(60000, 'a');
    tie.m_units.push_back(unit);
    unit.m_liveText = std::string(matchBytes - 14 - 2 * 13 - 60000, 'a');
    tie.m_units.push_back(unit);
    CFlowMatchList l;
    l.Add(tie);
    return l;
  };
  out.clear();
  CFlowMatchList fits = sized(65535);
  EXPECT_EQ(StreamErrorOf([&] { fits.Encode(out); }), "<none>");
  EXPECT_EQ(out.size(), 2u + 2u + 65535u);
  CFlowMatchList tooBig = sized(65536);
  EXPECT_EQ(StreamErrorOf([&] { tooBig.Encode(out); }), "match encoding too big");
  CFlowMatchUnit huge = StreamSingle(0, 1, 2, {}, kFlowPlayable).m_units.front();
  // 9 header bytes, 2 for the text length and 65535 of text make 65546, beyond the 16-bit unit
  // length.
  huge.m_liveText = std::string(65535, 'a');
  CFlowMatch single;
  single.m_units.push_back(huge);
  EXPECT_EQ(StreamErrorOf([&] { single.Encode(out); }), "match unit encoding too large");
  CFlowMatch manyUnits = test::StreamTeamTie(1, 1, 2, {});
  manyUnits.m_units.assign(256, small.m_units.front());
  EXPECT_EQ(StreamErrorOf([&] { manyUnits.Encode(out); }), "too many match units");

  // Standings rows.
  CFlowMatchesRank rank;
  // Wins are given as 0x85 but written as 5, the low seven bits. Bit 7 of the lost byte carries
  // the not-qualified flag, so 3 becomes 0x83. The leading 1 and 9 are the row count and the row
  // length: 2 id bytes, 3 single bytes, 2 for the text length and 2 of text.
  CFlowRankRow row = test::StreamRankRow(0x0102, 200, 0x85, 3, "ok");
  row.m_notQualified = 1;
  rank.Add(row);
  out.clear();
  rank.Encode(out);
  EXPECT_EQ(out, StreamBytes({1, 9, 2, 1, 200, 5, 0x83, 2, 0, 'o', 'k'}));
  CFlowMatchesRank back;
  back.Decode(out, &kContext);
  ASSERT_EQ(back.Count(), 1u);
  EXPECT_EQ(back.m_rows[0].m_id, 0x0102);
  EXPECT_EQ(back.m_rows[0].m_won, 5);
  EXPECT_EQ(back.m_rows[0].m_lost, 3);
  EXPECT_EQ(back.m_rows[0].m_notQualified, 1);
  EXPECT_EQ(back.m_rows[0].m_text, "ok");
  rank.m_rows[0].m_text = std::string(248, 'x');  // 7 + 248 = 255 bytes
  EXPECT_EQ(StreamErrorOf([&] { rank.Encode(out); }), "<none>");
  rank.m_rows[0].m_text += "x";
  EXPECT_EQ(StreamErrorOf([&] { rank.Encode(out); }), "rank encoding too big");
  rank.m_rows.assign(256, row);
  EXPECT_EQ(StreamErrorOf([&] { rank.Encode(out); }), "too many matches per list");
}

}  // namespace
}  // namespace qorn
