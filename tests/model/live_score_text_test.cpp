/*
 * Checks the text forms of a live score: the compact base64 form, the sync text and the older
 * stored event text. Sample records are encoded, read into a second record and compared, while
 * hand-written bit streams and literal texts supply damaged or unusual input. An event text starts
 * with a start mark, followed by the events of the games; a won game is followed by a closing
 * character unless it decided the match. Both decoders return 1 on success, and a refused text
 * must leave the receiving record as it was. The timer test replaces a process-wide clock, which
 * the fixture resets afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/bit_stream.h"
#include "model/live_score.h"
#include "model/live_score_test_util.h"

namespace qorn {
namespace {

using live_test::ExpectSameRecord;
using live_test::GameEvents;
using live_test::LiveScoreTest;
using live_test::MakeRecord;
using live_test::Repeat;
using live_test::ReplayOf;

// A record of each kind with games played, a game under way and flags where the kind has them.
CLiveScore SampleRecord(int kind, bool doubles) {
  std::string events;
  if (kind == 2) {
    events = "0" + Repeat('0', 4) + "1" + "2" + "0" + "0101" + "2" + "1" + "1" + "11";
  } else {
    // After the start mark the games end 11-9 and 12-14, so it stands at one game each. With three
    // games to win the match is undecided, and "0010" is a third game under way at 3-1.
    events = "0" + GameEvents(11, 9) + GameEvents(12, 14) + "0010";
  }
  uint16_t options = kLiveOptFirstServer | kLiveOptTimeoutB | kLiveOptCardALow | kLiveOptCardBHigh;
  if (doubles) options |= kLiveOptDoubles;
  CLiveScore record = MakeRecord(kind, 3, events, options);
  if (doubles) record.SetDoublesWord(0xA5C3);
  // Sets a bit above the kind value. The sync text carries it, while a record read from the
  // compact form ends up with the bare kind, so the two round trips expect different flags.
  record.SetGameKindFlags(record.GetGameKindFlags() | 0x100);
  return record;
}

// A written bit stream as the compact text.
std::string CompactOf(CBitStream& bits) {
  // Closes the caller's own stream, so call this only after the last bit has been written.
  bits.Close();
  return bits.ToBase64();
}

// Writes the fixed part of the compact form: 16 option bits, 4 bits of games to win and 32 bits of
// kind flags, 52 in total. With kLiveOptDoubles set, a 16-bit doubles word belongs between the
// options and the games to win. This helper doesn't write one, so pass options without that bit.
CBitStream Header(uint16_t options, int gamesToWin, uint32_t kindFlags) {
  CBitStream bits;
  bits.WriteBits(options, 16);
  bits.WriteBits(static_cast<unsigned>(gamesToWin), 4);
  bits.WriteBits(kindFlags, 32);
  return bits;
}

// ---- Compact form ----

TEST_F(LiveScoreTest, CompactFormRoundTripsForEveryKind) {
  for (const int kind : {0, 1, 2}) {
    for (const bool doubles : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (doubles ? " doubles" : ""));
      const CLiveScore record = SampleRecord(kind, doubles);
      // The sample has to replay without error first; otherwise a failed decoding would say
      // nothing about the compact form.
      ASSERT_GE(ReplayOf(record).result, 0);
      const std::string text = record.EncodeCompact();
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
      CLiveScore target;  // kind 0, no games to win: everything comes from the text
      ASSERT_EQ(target.DecodeCompact(text), 1);
      EXPECT_EQ(target.GetEventText(), record.GetEventText());
      EXPECT_EQ(target.GetOptionWord(), record.GetOptionWord());
      EXPECT_EQ(target.GetDoublesWord(), doubles ? 0xA5C3 : 0);
      EXPECT_EQ(target.GetGamesToWin(), 3);
      EXPECT_EQ(target.GetGameKind(), kind);
      // The 0x100 bit set by SampleRecord is gone after decoding; just the kind value is left.
      EXPECT_EQ(target.GetGameKindFlags(), static_cast<uint32_t>(kind == 1   ? 1
                                                                 : kind == 2 ? 2
                                                                             : 0));
      // Compares lengths rather than texts, because the target no longer has the 0x100 flag that
      // the source holds.
      EXPECT_EQ(target.EncodeCompact().size(), text.size());
    }
  }
}

TEST_F(LiveScoreTest, CompactFormOfLongRecordsStaysOnOneLine) {
  // Kind 0 takes one bit per event and kind 2 takes two. With the 52 header bits, 5000 events need
  // about 630 or 1260 bytes, far beyond the 76 characters at which MIME base64 breaks its lines.
  for (const int kind : {0, 2}) {
    // Deuce after deuce: 5000 events in one game.
    const std::string events = "0" + [] {
      std::string s;
      for (int n = 0; n < 2499; ++n) s += "01";
      return s;
    }() + "0";
    ASSERT_EQ(events.size(), 5000u);
    const CLiveScore record = MakeRecord(kind, 4, events);
    const std::string text = record.EncodeCompact();
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << kind;
    CLiveScore target;
    ASSERT_EQ(target.DecodeCompact(text), 1);
    EXPECT_EQ(target.GetEventText(), events);
  }
}

TEST_F(LiveScoreTest, CompactFormSplitsEventsByTheKindItCarries) {
  // A kind-2 text read by a record of kind 0 (and the other way round) keeps its events.
  const CLiveScore flagged = SampleRecord(2, false);
  CLiveScore target = MakeRecord(0, 2, "0");
  ASSERT_EQ(target.DecodeCompact(flagged.EncodeCompact()), 1);
  EXPECT_EQ(target.GetEventText(), flagged.GetEventText());
  EXPECT_EQ(target.GetGameKind(), 2);
  const CLiveScore plain = SampleRecord(0, false);
  // The target has become kind 2 through the first decoding, so this call covers the opposite
  // direction: one-bit events read by a record that held two-bit ones.
  ASSERT_EQ(target.DecodeCompact(plain.EncodeCompact()), 1);
  EXPECT_EQ(target.GetEventText(), plain.GetEventText());
  EXPECT_EQ(target.GetGameKind(), 0);
}

TEST_F(LiveScoreTest, CompactFormErrorsLeaveTheRecordAsItWas) {
  // Appends one bit per character. The stream is taken by value, so closing it in CompactOf
  // affects a copy.
  auto withEvents = [](CBitStream bits, const std::string& codes) {
    for (const char c : codes) bits.WriteBit(c == '1');
    return CompactOf(bits);
  };
  // The doubles option announces a 16-bit word, but only 8 bits follow.
  CBitStream doublesCut;
  doublesCut.WriteBits(kLiveOptDoubles, 16);
  doublesCut.WriteBits(0xFF, 8);
  CBitStream optionsOnly;
  optionsOnly.WriteBits(0, 16);
  // Holds 20 of the 32 kind flag bits; this gives the same code as missing games to win.
  CBitStream flagsCut;
  flagsCut.WriteBits(0, 16);
  flagsCut.WriteBits(3, 4);
  flagsCut.WriteBits(0, 20);
  struct Case {
    std::string name;
    std::string text;
    int code;
  };
  // Codes -1 to -4 report a header or event pair that is cut short or out of range. Those below
  // -400 are event errors, though -501 also stands for text that yields no usable stream. In
  // "after the decision" the start mark is followed by 12 points for A: the 11th wins the only
  // game needed, so the 12th has no place and gives -402. In "event pair cut" five bits make two
  // pairs and a lone bit.
  const Case cases[] = {
      {"empty", "", -501},
      {"not base64", "!!!!", -501},
      {"one byte", "AA==", -501},
      {"doubles word cut", CompactOf(doublesCut), -1},
      {"games to win missing", CompactOf(optionsOnly), -2},
      {"games to win 0", withEvents(Header(0, 0, 0), ""), -3},
      {"games to win 5", withEvents(Header(0, 5, 0), "00"), -3},
      {"kind flags cut", CompactOf(flagsCut), -2},
      {"event pair cut",
       withEvents(Header(0, 2, 2),
                  "00"
                  "00"
                  "0"),
       -4},
      {"not an event",
       withEvents(Header(0, 2, 2),
                  "00"
                  "00"
                  "11"),
       -501},
      {"flag first",
       withEvents(Header(0, 2, 2),
                  "00"
                  "10"),
       -503},
      {"after the decision", withEvents(Header(0, 1, 0), "0" + Repeat('0', 12)), -402},
  };
  // Doubles, cards, games and a running timer fill the target, so a partial write by a failed
  // decoding would show. The same target serves every case, and is compared after each one.
  CLiveScore target = SampleRecord(1, true);
  target.SetTimer(true, 1, 3);
  const CLiveScore before = target;
  for (const Case& c : cases) {
    EXPECT_EQ(target.DecodeCompact(c.text), c.code) << c.name;
    ExpectSameRecord(target, before);
  }
}

TEST_F(LiveScoreTest, DecodedTextsTakeTheProgramsOwnClosingCharacters) {
  // Kind 2: a pair "11" (no event) closing a game, and a garbage start mark.
  CBitStream bits = Header(0, 2, 2);
  // Traced: the start mark 3 becomes "0", two points for A and the flag 2 end the game, the
  // closing 3 becomes "0" for the winner A, and the last 1 opens the next game. The result is
  // "000201".
  const std::string events =
      "3"
      "0"
      "0"
      "2"
      "3"
      "1";
  // Kind 2 stores an event as two bits, the high one first, so code 2 is written as 1, 0.
  for (const char c : events) {
    const int code = c - '0';
    bits.WriteBit((code >> 1) & 1);
    bits.WriteBit(code & 1);
  }
  CLiveScore target;
  ASSERT_EQ(target.DecodeCompact(CompactOf(bits)), 1);
  EXPECT_EQ(target.GetEventText(), "000201");
  // Kind 0: a game won by B closed with "0".
  CLiveScore plain = MakeRecord(0, 2, "0" + GameEvents(9, 11, false) + "0" + "1");
  // B won 11-9, but the closing character is A's "0". Decoding puts "1" in its place; the "1"
  // after it is already a point of the next game and stays.
  ASSERT_EQ(target.DecodeCompact(plain.EncodeCompact()), 1);
  EXPECT_EQ(target.GetEventText(), "0" + GameEvents(9, 11, true) + "1");
}

TEST_F(LiveScoreTest, CanonicaliseEventText) {
  CLiveScore record = MakeRecord(0, 2, "x" + GameEvents(11, 4, false) + "\n" + "1");
  CLiveScoreState state;
  // The result is that of the replay, where 2 means the match is still open. Both "x" in the start
  // position and the line feed in the closing position are replaced.
  EXPECT_EQ(record.CanonicaliseEventText(&state), 2);
  EXPECT_EQ(record.GetEventText(), "0" + GameEvents(11, 4, true) + "1");
  EXPECT_EQ(state.gamesWon[0], 1);
  // "1" is a valid start mark, the one for the warm-up, so it must not be turned into "0".
  CLiveScore warmUp = MakeRecord(0, 2, "1");
  EXPECT_EQ(warmUp.CanonicaliseEventText(), 2);
  EXPECT_EQ(warmUp.GetEventText(), "1");
  // The second "x" stands in the middle of a game, where a point is required. The error also
  // leaves the replaceable "x" at the start untouched.
  CLiveScore broken = MakeRecord(0, 2, "x0x");
  EXPECT_EQ(broken.CanonicaliseEventText(), kLiveErrNotEvent);
  EXPECT_EQ(broken.GetEventText(), "x0x");
}

// ---- Readable form ----

TEST_F(LiveScoreTest, SyncTextLayout) {
  CLiveScore inactive;
  EXPECT_EQ(inactive.GetSyncText(), "");
  CLiveScore record = MakeRecord(0, 2, "0010");
  EXPECT_EQ(record.GetSyncText(), "a00000010");
  // The layout is "a", the kind flags in decimal with a "j" when they are not zero, four hex
  // digits of options, then the events. 0x102 gives "258j", and a full option word gives 01ff, so
  // nine bits are sent.
  record.SetOptionWord(0xFFFF);
  record.SetGameKindFlags(0x102);
  EXPECT_EQ(record.GetSyncText(), "a258j01ff0010");
  record.SetOptionWord(kLiveOptActive | kLiveOptTimeoutA | kLiveOptCardBLow | kLiveOptFirstServer |
                       kLiveOptCardAHigh);
  EXPECT_EQ(record.GetSyncText(), "a258j00690010");
}

TEST_F(LiveScoreTest, SyncTextRoundTripsForEveryKind) {
  for (const int kind : {0, 1, 2}) {
    for (const bool doubles : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (doubles ? " doubles" : ""));
      const CLiveScore record = SampleRecord(kind, doubles);
      // Games to win and the doubles word are not part of the sync text, and the replay uses the
      // receiver's own kind, so the target needs them beforehand. The copied flags also make the
      // final text comparison possible.
      CLiveScore target = MakeRecord(kind, 3, "", doubles ? kLiveOptDoubles : 0);
      target.SetGameKindFlags(record.GetGameKindFlags());
      if (doubles) target.SetDoublesWord(0xA5C3);
      ASSERT_EQ(target.SetFromSyncText(record.GetSyncText()), 1);
      EXPECT_EQ(target.GetEventText(), record.GetEventText());
      // The sample's time-out B is new to the target and starts its timer, so the timer bit is
      // left out of the comparison.
      EXPECT_EQ(target.GetOptionWord() & ~kLiveOptTimerRunning, record.GetOptionWord());
      EXPECT_EQ(target.GetSyncText(), record.GetSyncText());
    }
  }
}

TEST_F(LiveScoreTest, SyncTextForms) {
  CLiveScore target = MakeRecord(0, 2, "");
  // Taking a sync text makes an inactive record active again, even when the text holds no events.
  target.SetActive(false);
  ASSERT_EQ(target.SetFromSyncText("a0000"), 1);
  EXPECT_TRUE(target.IsActive());
  EXPECT_EQ(target.GetEventText(), "");
  EXPECT_EQ(ReplayOf(target).status, 0);

  // Malformed texts return 0, unlike the negative codes of the replay. Refused are a wrong or
  // upper-case first letter, fewer than four option digits, a character that is not a hex digit,
  // and a "j" beyond index 11.
  const CLiveScore before = MakeRecord(0, 2, "0101");
  for (const char* text :
       {"a000", "", "b0000", "A0000", "a00g01", "a12345678901j0000", "a12j000", "a 0000"}) {
    CLiveScore record = before;
    EXPECT_EQ(record.SetFromSyncText(text), 0) << text;
    ExpectSameRecord(record, before);
  }
  CLiveScore record = before;
  EXPECT_EQ(record.SetFromSyncText("a1234567890j0000011"), 1);  // "j" at index 11
  EXPECT_EQ(record.GetEventText(), "011");
  // The digits are mapped to option bits, not copied: a plain 0x00AF would leave 0xA0 under this
  // mask, not 0xF0.
  EXPECT_EQ(record.SetFromSyncText("a00AF0"), 1);  // upper-case digits
  EXPECT_EQ(record.GetOptionWord() & 0x00F0, 0x00F0);
}

TEST_F(LiveScoreTest, SyncTextReplaysWithTheReceivingRecordsKind) {
  const std::string text = "a2j0000" + std::string("0") + "00" + "1" + "2" + "0";
  CLiveScore plain = MakeRecord(0, 2, "0");
  const CLiveScore before = plain;
  // The text announces kind 2, but the receiver is kind 0, where the event "2" does not exist,
  // hence -502.
  EXPECT_EQ(plain.SetFromSyncText(text), -502);
  ExpectSameRecord(plain, before);
  CLiveScore flagged = MakeRecord(2, 2, "0");
  EXPECT_EQ(flagged.SetFromSyncText(text), 1);
  EXPECT_EQ(ReplayOf(flagged).status, 1);
  EXPECT_EQ(flagged.GetGameKindFlags(), 2u);

  CLiveScore record = MakeRecord(0, 2, "0");
  EXPECT_EQ(record.SetFromSyncText("a00000x"), -501);
  // The second game won decides a match of two games to win, so it takes no closing character and
  // the extra "0" is an event too many.
  EXPECT_EQ(record.SetFromSyncText("a00000" + GameEvents(11, 2) + GameEvents(11, 2, false) + "0"),
            -402);
  EXPECT_EQ(record.GetEventText(), "0");
}

TEST_F(LiveScoreTest, SyncTextKeepsLocalBitsAndTakesRetirementOnlyWhenDecided) {
  CLiveScore record = MakeRecord(
      0, 1, "0", kLiveOptDoubles | kLiveOptLocalMark | kLiveOptTimeoutA | kLiveOptRetirement);
  record.SetDoublesWord(0x77);
  // Option digits 0100 carry the retirement bit, but one event text of "00" decides nothing, so
  // the bit is dropped, along with the receiver's old one. Time-out A is cleared because the text
  // lacks it; the doubles and local mark bits survive.
  ASSERT_EQ(record.SetFromSyncText("a0100" + std::string("0") + "0"), 1);
  EXPECT_EQ(record.GetOptionWord(), kLiveOptActive | kLiveOptDoubles | kLiveOptLocalMark);
  EXPECT_EQ(record.GetDoublesWord(), 0x77);
  // 11-3 wins the single game needed, so now the retirement bit is accepted.
  ASSERT_EQ(record.SetFromSyncText("a01000" + GameEvents(11, 3, false)), 1);
  EXPECT_TRUE(record.GetOptionWord() & kLiveOptRetirement);
}

// A constant other than zero, so a started timer can be told from a cleared start value.
uint32_t FixedTick() { return 777; }

TEST_F(LiveScoreTest, SyncTextStartsTheTimerAndKeepsItsBit) {
  SetLiveScoreClock(FixedTick);
  struct Case {
    std::string name;
    uint16_t ownOptions;
    std::string text;
    bool running;
    int kind, code;
  };
  // The timer starts for something new only. With time-out A already set, digits 0005 bring A and
  // B, so B alone is new and gives code 2; with both set, nothing starts. A game just won gives
  // code 3, and the start mark "1" gives the warm-up kind with 120 instead of 60.
  const Case cases[] = {
      {"game won", 0, "a0000" + std::string("0") + GameEvents(11, 5, false), true, 1, 3},
      {"warm-up", 0, "a00001", true, 2, 3},
      {"new time-out A", 0, "a000100", true, 0, 1},
      {"new time-out B", kLiveOptTimeoutA, "a000500", true, 0, 2},
      {"old time-outs", kLiveOptTimeoutA | kLiveOptTimeoutB, "a000500", false, 0, 0},
      {"nothing new", 0, "a0000001", false, 0, 0},
  };
  for (const bool wasActive : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (wasActive ? "" : " (inactive before)"));
      CLiveScore record = MakeRecord(0, 2, "0", c.ownOptions);
      // The timer already runs before the text arrives, so the cases expecting none prove that it
      // is stopped and its start cleared.
      record.SetTimer(true, 0, 1);
      record.SetActive(wasActive);
      ASSERT_EQ(record.SetFromSyncText(c.text), 1);
      EXPECT_EQ((record.GetOptionWord() & kLiveOptTimerRunning) != 0, c.running);
      EXPECT_EQ(record.GetTimerStart(), c.running ? 777u : 0u);
      EXPECT_EQ(record.GetTimerKind(), c.kind);
      EXPECT_EQ(record.GetTimerCode(), c.code);
      EXPECT_EQ(record.GetTimerDuration(), c.kind == 2 ? 120 : 60);
    }
  }
}

TEST_F(LiveScoreTest, SyncTextTakesTheProgramsOwnClosingCharacters) {
  // After 11-9 the closing position accepts these characters, even B's "1", and stores A's "0".
  // The "1" that follows must remain a point of the next game.
  for (const char closing : {'^', '\r', '\n', '2', '1'}) {
    CLiveScore record = MakeRecord(0, 2, "0");
    const std::string won = "0" + GameEvents(11, 9, false);
    ASSERT_EQ(record.SetFromSyncText("a0000" + won + closing + "1"), 1) << int{closing};
    EXPECT_EQ(record.GetEventText(), won + "0" + "1");
    EXPECT_EQ(record.GetSyncText().find_first_of("^\r\n"), std::string::npos);
  }
  CLiveScore record = MakeRecord(0, 2, "0");
  // The start position is treated alike: "^01" becomes "001".
  ASSERT_EQ(record.SetFromSyncText("a0000^01"), 1);
  EXPECT_EQ(record.GetEventText(), "001");
}

TEST_F(LiveScoreTest, TextsBeyondTheEventLimitAreRefused) {
  // Deuce without end: a text that replays, one event beyond the limit.
  std::string events = "0";
  while (events.size() < kLiveMaxEventTextLength + 1) events += "01";
  // The loop adds two characters at a time and may overshoot, so the text is cut to exactly one
  // over the limit.
  events.resize(kLiveMaxEventTextLength + 1);
  const CLiveScore huge = MakeRecord(0, 3, events);
  // Result 2 shows that the events replay without error, so the length alone causes the refusals
  // below.
  ASSERT_EQ(ReplayOf(huge).result, 2);
  CLiveScore target = MakeRecord(0, 3, "0");
  const CLiveScore before = target;
  EXPECT_EQ(target.DecodeCompact(huge.EncodeCompact()), -501);
  EXPECT_EQ(target.SetFromSyncText(huge.GetSyncText()), 0);
  ExpectSameRecord(target, before);
  // At the limit they are taken.
  events.pop_back();
  const CLiveScore largest = MakeRecord(0, 3, events);
  EXPECT_EQ(target.DecodeCompact(largest.EncodeCompact()), 1);
  EXPECT_EQ(target.SetFromSyncText(largest.GetSyncText()), 1);
  EXPECT_EQ(target.GetEventText().size(), kLiveMaxEventTextLength);
}

// ---- Older stored forms ----

TEST(LiveScoreOldForms, ConvertOldEventText) {
  struct Case {
    int kind, gamesToWin;
    std::string old;
    int result;
    std::string converted;
  };
  // Eleven points, enough to win a game of kind 0. The old form has neither start mark nor closing
  // characters; converting adds both, except a closing after the deciding game. So a + "1" + a
  // becomes "0" + a + "0" + "1" + a with result 0, a match won by A. An 11-0 game at the end of an
  // open match is still closed.
  const std::string a = Repeat('0', 11);
  const Case cases[] = {
      {0, 2, "", 2, ""},
      {0, 2, "01", 2, "001"},
      {0, 2, a, 2, "0" + a + "0"},
      {0, 2, a + "1" + a, 0, "0" + a + "0" + "1" + a},
      {0, 2, a + a + "1", -2, ""},
      {0, 2, "02", -102, ""},
      {0, 2, "0x", -101, ""},
      {1, 1, "000000", 0, "0000000"},
      {2, 1, "0012", 0, "00012"},
      {2, 2,
       "0002"
       "112",
       2,
       "0"
       "0002"
       "0"
       "112"
       "1"},
      {2, 2, "2", -103, ""},
      {2, 2, "022", -103, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    CLiveScore record = MakeRecord(c.kind, c.gamesToWin, "");
    // Filled beforehand, so a conversion that fails to replace the output shows up, even for the
    // empty text.
    std::string out = "garbage";
    const int result = ConvertOldEventText(c.old, record.GetFormat(), out);
    EXPECT_EQ(result, c.result);
    // After an error only the code counts; the output is not checked.
    if (result < 0) continue;
    EXPECT_EQ(out, c.converted);
    // The converted text replays to the same result.
    record.SetEventText(out);
    EXPECT_EQ(ReplayOf(record).result, c.result);
  }
  // Games to win outside 1..4 fail as the replay does, whatever the text.
  for (int gamesToWin : {0, 5, -1}) {
    for (const char* old : {"", "01", "0000"}) {
      CLiveScoreFormat format;
      format.gamesToWin = gamesToWin;
      std::string out = "garbage";
      // Even the empty text fails here, though with valid games to win it converts with result 2.
      EXPECT_EQ(ConvertOldEventText(old, format, out), kLiveErrGamesToWin) << gamesToWin << old;
    }
  }
}

}  // namespace
}  // namespace qorn
