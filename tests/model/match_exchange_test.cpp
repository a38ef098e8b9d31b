// Exchange texts of a match: the synchronisation text in every status, its tokens and every
// error code, the check code, the texts the hub applies (live score, reset, values), the
// tie-break text, the outcome codes, the notification line and the set-scores text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base64.h"
#include "foundation/bit_stream.h"
#include "match_text_test_util.h"
#include "model/live_score.h"
#include "model/match.h"

namespace qorn::test {
namespace {

std::string B64(const std::vector<unsigned char>& bytes) {
  std::string text;
  Base64EncodeString(text, bytes.data(), static_cast<int>(bytes.size()), 0);
  return text;
}

// Decodes at most 1024 bytes. A result of zero or less gives an empty vector, so a caller that
// indexes with at(0) gets an exception instead of leftover buffer bytes.
std::vector<unsigned char> FromB64(const std::string& text) {
  std::vector<unsigned char> bytes(1024);
  const int n = Base64Decode(text.c_str(), bytes.data(), 1024);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

// A logistics text built bit by bit (least significant bit of each field first).
struct Bits {
  CBitStream stream;
  Bits& Put(unsigned value, int count) {
    stream.WriteBits(value, count);
    return *this;
  }
  std::string Text() {
    // Close() has to come before the text is taken and pads the last byte, so Text() is called
    // once, after the last Put().
    stream.Close();
    return stream.ToBase64();
  }
};

// The piece of a sync text that starts with the given token letter (without the letter).
std::string Token(const std::string& text, char kind) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('^', start);
    if (end == std::string::npos) end = text.size();
    if (end > start && text[start] == kind) return text.substr(start + 1, end - start - 1);
    start = end + 1;
  }
  return "<none>";
}

class MatchExchangeTest : public MatchTextTest {
 protected:
  std::string Code() { return Single().GetCheckCodeText(); }
  // A score token of the given kind for the match between the two players.
  std::string Score(char kind, const std::string& rest) {
    return std::string(1, kind) + Code() + rest;
  }
  // A live-scored match in progress: Rossi leads 2-1 in the first game.
  CTMatch LiveInProgress() {
    CTMatch m = Single();
    m.SetActive(true);
    // The first character opens the game and the following ones are points: 0 and 0 for the first
    // side, 1 for the second.
    m.SetEventText("0001");
    return m;
  }
};

TEST_F(MatchExchangeTest, CheckCodeHashesTheNamesWithoutNotes) {
  CTMatch empty(1, 0);
  EXPECT_EQ(empty.GetCheckCode(), 0xBBFF66A0u);  // "?NULL@1?NULL@2?NULL@3?NULL@4SM"
  EXPECT_EQ(empty.GetCheckCodeText(), "BBFF66A0");
  CTMatch tie(1, TeamCode(0, 0));
  // Both sides are emptied so that the names hash as for the empty match above and the code
  // differs by the closing mark alone, "MM" instead of "SM".
  tie.SetParticipant(0, nullptr);
  tie.SetParticipant(1, nullptr);
  EXPECT_EQ(tie.GetCheckCodeText(), "6FBE597F");  // "...MM"
  CTMatch m = Single();
  EXPECT_EQ(m.GetCheckCodeText(), "366E79CF");  // "Rossi MarioBianchi Luca?NULL@3?NULL@4SM"
  a_->SetNote("MI");
  EXPECT_EQ(m.GetCheckCodeText(), "366E79CF") << "the note is not part of the name";
  m.SetPartner(0, b_.get());
  EXPECT_NE(m.GetCheckCodeText(), "366E79CF");
}

TEST_F(MatchExchangeTest, SyncTextOfACancelledMatchByteForByte) {
  CTMatch m = Decided({}, 2, 2);
  ASSERT_EQ(m.GetStatus(), kMatchCancelled);
  // No table, no day: the bits 0, 0 padded with ones (0xFC); not playable: "Y1".
  EXPECT_EQ(m.EncodeSyncText(false), "G/A==^C366E79CF^Y1");
  // A sync id adds the "u" token in front of "Y". The true argument leaves the "C" token as it is;
  // for a match that is not playable yet it selects "R" instead of "N".
  m.SetSyncId(4711);
  m.FloatingVals().SetPlayable(true);
  EXPECT_EQ(m.EncodeSyncText(true), "G/A==^C366E79CF^u4711^Y0");

  CTMatch receiver = Single();
  // The receiver has no table or day either, so the logistics token changes nothing and the result
  // is 1 rather than 2.
  EXPECT_EQ(receiver.DecodeSyncText(m.EncodeSyncText(false), false), 1);
  EXPECT_EQ(receiver.GetStatus(), kMatchCancelled);
  EXPECT_EQ(receiver.GetSideOutcome(0), kOutcomeAbsent);
  EXPECT_EQ(receiver.GetSideOutcome(1), kOutcomeAbsent);
  EXPECT_NE(receiver.GetLiveFlags() & kLiveFlagBit1, 0u);
  EXPECT_EQ(receiver.GetSyncId(), 4711);
  EXPECT_EQ(receiver.FloatingVals().GetRoundIndex(), 0);
}

TEST_F(MatchExchangeTest, SyncTextRoundTripsEveryStatus) {
  // The decoder returns 2 when a score or reset was applied and the logistics changed too, 1 when
  // the logistics were the same, and 0 for "N" even though table, day and start were taken over.
  const int day = Day(12, 6, 2024);
  auto scheduled = [&](CTMatch m) {
    m.SetTable(7);
    m.SetDay(day);
    m.SetStartSecond(36000);
    return m;
  };
  auto check = [&](const CTMatch& sender, CTMatch receiver, int expected, const char* what) {
    const std::string text = sender.EncodeSyncText(false);
    EXPECT_EQ(receiver.DecodeSyncText(text, false), expected) << what << ": " << text;
    EXPECT_EQ(receiver.GetTable(), 7) << what;
    EXPECT_EQ(receiver.GetDay(), day) << what;
    EXPECT_EQ(receiver.GetStartSecond(), 36000) << what;
    return receiver;
  };
  const std::vector<CSetScore> threeOne = Sets({{11, 9}, {8, 11}, {11, 6}, {11, 4}});

  // Status 0: "N" changes nothing but clears bit 1; "R" resets.
  CTMatch notPlayable = scheduled(Single());
  notPlayable.SetStatus(kMatchNotPlayable);
  EXPECT_EQ(Token(notPlayable.EncodeSyncText(false), 'N'), Code());
  EXPECT_EQ(Token(notPlayable.EncodeSyncText(true), 'R'), Code());
  CTMatch decided = Decided(threeOne);
  decided.SetLiveFlags(kLiveFlagBit1);
  CTMatch afterN = check(notPlayable, decided, 0, "status 0");
  EXPECT_EQ(afterN.GetStatus(), kMatchFinished);
  EXPECT_EQ(afterN.GetLiveFlags() & kLiveFlagBit1, 0u);
  CTMatch afterR = decided;
  EXPECT_EQ(afterR.DecodeSyncText(notPlayable.EncodeSyncText(true), false), 2);
  EXPECT_EQ(afterR.GetStatus(), kMatchPlayable);
  EXPECT_TRUE(afterR.GetSetScores().empty());

  // Status 1: a static score whose status byte 1 resets the receiver.
  const CTMatch playable = scheduled(Single());
  EXPECT_NE(Token(playable.EncodeSyncText(false), 'S'), "<none>");
  CTMatch afterS1 = check(playable, Decided(threeOne), 2, "status 1");
  EXPECT_EQ(afterS1.GetStatus(), kMatchPlayable);
  EXPECT_EQ(afterS1.GetWinnerSide(), 0);

  // Status 2 with live scoring: the compact live score.
  CTMatch live = scheduled(LiveInProgress());
  live.SetStatus(kMatchInProgress);
  EXPECT_NE(Token(live.EncodeSyncText(false), 'L'), "<none>");
  CTMatch afterL = check(live, Single(), 2, "status 2 live");
  EXPECT_TRUE(afterL.IsActive());
  EXPECT_EQ(afterL.GetEventText(), "0001");
  // The stored status does not follow the sender's; GetEffectiveStatus() reports the progress
  // while the live score is active.
  EXPECT_EQ(afterL.GetStatus(), kMatchPlayable);
  EXPECT_EQ(afterL.GetEffectiveStatus(), kMatchInProgress);

  // Status 2 without live scoring: the status byte 2 is refused and nothing changes.
  CTMatch entering = Single();
  entering.SetStatus(kMatchInProgress);
  CTMatch target = Decided(threeOne);
  const std::string before = Snapshot(target);
  EXPECT_EQ(target.DecodeSyncText(Score('S', entering.EncodeStaticScore()), false), -202);
  EXPECT_EQ(Snapshot(target), before);

  // Status 3: cancelled.
  CTMatch cancelled = scheduled(Decided({}, 2, 2));
  CTMatch afterC = check(cancelled, Single(), 2, "status 3");
  EXPECT_EQ(afterC.GetStatus(), kMatchCancelled);

  // Status 4 and 5: the static score with its sets.
  for (int status : {kMatchFinished, kMatchCompleted}) {
    CTMatch finished = scheduled(Decided(threeOne));
    finished.SetStatus(status);
    // The first eight characters behind the letter are the check code in hexadecimal digits; the
    // Base64 score starts after them.
    const std::vector<unsigned char> bytes =
        FromB64(Token(finished.EncodeSyncText(false), 'S').substr(8));
    EXPECT_EQ(bytes.size(), 23u) << "6 + 1 + 16 bytes";
    EXPECT_EQ(bytes[0], status);
    CTMatch after = check(finished, Single(), 2, "status 4/5");
    // A completed match arrives as finished: status byte 5 is sent, but the receiver takes on 4.
    EXPECT_EQ(after.GetStatus(), kMatchFinished);
    EXPECT_EQ(after.GetWinnerSide(), 1);
    EXPECT_EQ(after.GetSetsWon(0), 3);
    EXPECT_EQ(after.GetSetsWon(1), 1);
    EXPECT_EQ(after.GetSetScores(), threeOne);
    EXPECT_NE(after.GetLiveFlags() & kLiveFlagBit1, 0u);
  }

  // A walkover travels with its outcomes and absence masks.
  CTMatch walkover = scheduled(Decided({}, 0, 2));
  walkover.SetSideAbsence(1, 5);
  CTMatch afterW = check(walkover, Single(), 2, "walkover");
  EXPECT_EQ(afterW.GetWinnerSide(), 1);
  EXPECT_EQ(afterW.GetSideOutcome(1), kOutcomeAbsent);
  EXPECT_EQ(afterW.GetSideAbsence(1), 5);
}

TEST_F(MatchExchangeTest, LogisticsTextRanges) {
  CTMatch m = Single();
  std::string text;
  EXPECT_EQ(m.EncodeLogisticsText(text), 0);
  EXPECT_EQ(text, "/A==");
  // Decoding reports 1 for values that are already there and 2 for a change.
  EXPECT_EQ(m.DecodeLogisticsText(text, false), 1);
  EXPECT_EQ(m.GetTable(), 0);
  EXPECT_EQ(m.GetDay(), -1);
  EXPECT_EQ(m.GetStartSecond(), -1);

  struct Case {
    int day;
    int start;
    int bytes;  // 18-bit offset inside 2000..2399 (48 bits and a pad byte), else 32 bits
  };
  // Both ends of the short day form are probed. With it a text has 1 + 10 bits for the table, two
  // flag bits for the day, 18 for the offset and 17 for the start, 48 in all; the 32-bit day makes
  // 62 bits and fills 8 bytes. The last day of 2399 already needs the long form.
  for (const Case& c : {Case{Day(31, 12, 1999), 0, 8}, Case{Day(1, 1, 2000), 86399, 7},
                        Case{Day(30, 12, 2399), 60, 7}, Case{Day(31, 12, 2399), 60, 8},
                        Case{Day(12, 6, 2024), -1, 7}}) {
    CTMatch sender = Single();
    sender.SetTable(1023);
    sender.SetDay(c.day);
    sender.SetStartSecond(c.start);
    EXPECT_EQ(sender.EncodeLogisticsText(text), 3);
    CBitStream bits;
    ASSERT_TRUE(bits.FromBase64(text.c_str()));
    EXPECT_EQ(static_cast<int>(bits.Bytes().size()), c.bytes) << c.day;
    CTMatch receiver = Single();
    // The test-only call reports the change it would make, the next one makes it, and a repetition
    // finds nothing left to change.
    EXPECT_EQ(receiver.DecodeLogisticsText(text, true), 2);
    EXPECT_EQ(receiver.GetDay(), -1) << "test only changes nothing";
    EXPECT_EQ(receiver.DecodeLogisticsText(text, false), 2);
    EXPECT_EQ(receiver.DecodeLogisticsText(text, false), 1);
    EXPECT_EQ(receiver.GetTable(), 1023);
    EXPECT_EQ(receiver.GetDay(), c.day);
    EXPECT_EQ(receiver.GetStartSecond(), c.start) << "a day without a time keeps -1";
  }
}

TEST_F(MatchExchangeTest, SyncTextErrorCodes) {
  int minDay = 0, maxDay = 0;
  ASSERT_EQ(GetDayRange(&minDay, &maxDay), 1);
  // One more event follows the eleven points that win a match of one game: the text can be read,
  // but its contents are refused with -402.
  CLiveScore afterDecision;
  afterDecision.SetActive(true);
  afterDecision.StoreGamesToWin(1);
  afterDecision.SetEventText("0" + std::string(11, '0') + "0");
  auto header = [](int status, int n) {
    return std::vector<unsigned char>{
        static_cast<unsigned char>(status), static_cast<unsigned char>(n), 0, 0, 0, 0};
  };
  // Appends the count byte and four bytes per set, high byte first. The vector is a copy, so the
  // result of header() can be passed on directly.
  auto withSets = [&](std::vector<unsigned char> bytes, std::vector<std::pair<int, int>> sets) {
    bytes.push_back(static_cast<unsigned char>(sets.size()));
    for (auto [a, b] : sets) {
      bytes.insert(bytes.end(),
                   {static_cast<unsigned char>(a >> 8), static_cast<unsigned char>(a & 255),
                    static_cast<unsigned char>(b >> 8), static_cast<unsigned char>(b & 255)});
    }
    return bytes;
  };
  std::vector<unsigned char> badOutcome = withSets(header(4, 3), {{11, 0}, {11, 0}, {11, 0}});
  badOutcome[3] = 3;
  std::vector<unsigned char> shortSets = withSets(header(4, 3), {{11, 0}, {11, 0}});
  shortSets.resize(shortSets.size() - 1);

  struct Case {
    std::string text;
    int code;
  };
  // The codes show the order of the checks. A status byte of 2 is refused with -202 although the
  // count byte is missing too, which alone gives -203. Five header bytes give -211, a set of 11-10
  // gives -204, 5 or 0 sets to win give -205, six sets give -206, and two sets where three are
  // needed give -210. Nine hexadecimal digits are too many for "Y". In the logistics cases 86400
  // is one second past the last of a day, and an offset equal to the whole day range is already
  // refused.
  const std::vector<Case> cases = {
      {"", -99999995},
      {"Y0^u5", -99999995},
      {"Q", -101},
      {"Sdeadbeef" + B64(header(1, 3)), -2},
      {"S" + Code().substr(0, 5), -2},
      {Score('S', ""), -201},
      {Score('S', "!!!!"), -201},
      {Score('S', B64(header(2, 3))), -202},
      {Score('S', B64(header(9, 3))), -202},
      {Score('S', B64({4, 3, 0, 0, 0})), -211},
      {Score('S', B64(header(4, 3))), -203},
      {Score('S', B64(shortSets)), -203},
      {Score('S', B64(withSets(header(4, 3), {{11, 10}}))), -204},
      {Score('S', B64(withSets(header(4, 5), {{11, 0}}))), -205},
      {Score('S', B64(withSets(header(4, 0), {}))), -205},
      {Score('S',
             B64(withSets(header(4, 3), {{11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}}))),
       -206},
      {Score('S', B64(badOutcome)), -207},
      {Score('S', B64(withSets(header(4, 3), {{11, 0}, {11, 0}}))), -210},
      {Score('L', "!!"), -501},
      {Score('L', afterDecision.EncodeCompact()), -402},
      {"Yzz", -3},
      {"Y", -3},
      {"Y+1", -3},
      {"Y1ffffffff", -3},
      {"u12x", -3},
      {"u99999999999999999999", -3},
      {"u", -3},
      {"G!!", -1},
      {"G", -1},
      {"G" + Bits().Put(1, 1).Put(5, 3).Text(), -327},
      {"G" + Bits().Put(0, 1).Put(1, 1).Put(1, 1).Put(0, 18).Put(86400, 17).Text(), -328},
      {"G" +
           Bits()
               .Put(0, 1)
               .Put(1, 1)
               .Put(1, 1)
               .Put(static_cast<unsigned>(maxDay - minDay), 18)
               .Put(0, 17)
               .Text(),
       -328},
      {"G" + Bits().Put(0, 1).Put(1, 1).Put(0, 1).Put(0x80000000u, 32).Put(0, 17).Text(), -328},
  };
  for (const Case& c : cases) {
    CTMatch m = Single();
    const std::string before = Snapshot(m);
    EXPECT_EQ(m.DecodeSyncText(c.text, false), c.code) << c.text;
    // This code means that the text held no single score, which is known only after other tokens
    // such as "Y0" and "u5" may have been stored.
    if (c.code != -99999995) {
      EXPECT_EQ(Snapshot(m), before) << c.text;
    }
  }
}

TEST_F(MatchExchangeTest, TokensApplyInOrder) {
  CTMatch m = Single();
  std::string logistics;
  CTMatch scheduled = Single();
  scheduled.SetTable(5);
  scheduled.EncodeLogisticsText(logistics);
  // The logistics token stays applied when a later token is refused.
  EXPECT_EQ(m.DecodeSyncText("G" + logistics + "^Q", false), -101);
  EXPECT_EQ(m.GetTable(), 5);
  // A second score token is refused after the first was applied.
  CTMatch target = Decided(Sets({{11, 1}, {11, 2}, {11, 3}}));
  // The empty piece between the two '^' is skipped. A second score gives the same code as a text
  // without one: exactly one is required. The playable status shows that the first token had
  // already reset the match.
  EXPECT_EQ(
      target.DecodeSyncText(Score('S', B64({1, 3, 0, 0, 0, 0})) + "^^" + Score('N', ""), false),
      -99999995);
  EXPECT_EQ(target.GetStatus(), kMatchPlayable);
  // keep logistics: the changed flag is still reported.
  CTMatch kept = Single();
  EXPECT_EQ(kept.DecodeSyncText("G" + logistics + "^" + Score('S', B64({1, 3, 0, 0, 0, 0})), true),
            2);
  EXPECT_EQ(kept.GetTable(), 0);
  // "Y" stores its value; every text starts it from 0.
  EXPECT_EQ(kept.DecodeSyncText("YA^" + Score('N', ""), false), 0);
  EXPECT_EQ(kept.FloatingVals().GetRoundIndex(), 10);
  EXPECT_EQ(kept.DecodeSyncText(Score('N', ""), false), 0);
  EXPECT_EQ(kept.FloatingVals().GetRoundIndex(), 0);
}

TEST_F(MatchExchangeTest, ParticipantsCheckSwitch) {
  const std::string wrong = "C00000000";
  CTMatch m = Single();
  EXPECT_EQ(m.DecodeSyncText(wrong, false), -2);
  // The switch is static and outlives the match, so it is set back below for the tests that
  // follow.
  CTMatch::SetSyncParticipantsCheck(false);
  EXPECT_FALSE(CTMatch::GetSyncParticipantsCheck());
  EXPECT_EQ(m.DecodeSyncText(wrong, false), 1);
  EXPECT_EQ(m.GetStatus(), kMatchCancelled);
  CTMatch::SetSyncParticipantsCheck(true);
  // A match that is not playable yet is not checked.
  CTMatch notPlayable = Single();
  notPlayable.SetStatus(kMatchNotPlayable);
  std::string rest;
  // Two characters cannot hold a check code; they pass because this status skips the comparison,
  // and rest comes back empty.
  EXPECT_TRUE(notPlayable.CheckScoreToken("C0", rest));
  EXPECT_EQ(rest, "");
  CTMatch fresh = Single();
  EXPECT_TRUE(fresh.CheckScoreToken(Code() + "xyz", rest));
  EXPECT_EQ(rest, "xyz");
  EXPECT_FALSE(fresh.CheckScoreToken(Code().substr(0, 7), rest));
}

TEST_F(MatchExchangeTest, TeamTieLiveScoreKeepsTheWinsItNeeds) {
  CTMatch tie = Tie(TeamCode(0, 1));  // "Tre partite": 2 wins
  ASSERT_EQ(tie.GetSetsToWin(), 2);
  CLiveScore other;
  other.SetActive(true);
  // Three wins do not match the two that the tie is played to, and the tie's own number is not
  // adjusted to the text. The same live score with two wins is accepted below.
  other.StoreGamesToWin(3);
  other.SetEventText("0");
  const std::string code = tie.GetCheckCodeText();
  const std::string before = Snapshot(tie);
  EXPECT_EQ(tie.DecodeSyncText("L" + code + other.EncodeCompact(), false),
            CTMatch::kSyncTeamLiveScore);
  EXPECT_EQ(Snapshot(tie), before);
  other.StoreGamesToWin(2);
  EXPECT_EQ(tie.DecodeSyncText("L" + code + other.EncodeCompact(), false), 1);
  EXPECT_TRUE(tie.IsActive());
  EXPECT_TRUE(StillReadable(tie));
}

TEST_F(MatchExchangeTest, LiveScoreTextAndItsTimer) {
  // The first game won 11-0 and not closed yet: the interval timer starts and keeps its bit.
  CTMatch m = Single();
  // Behind "a0000" the first zero opens the game and eleven more are points, so 12 zeros stand for
  // 11-0.
  EXPECT_EQ(m.SetFromSyncText("a0000" + std::string(12, '0')), 1);
  EXPECT_TRUE(m.IsActive());
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);
  EXPECT_EQ(m.GetEffectiveStatus(), kMatchInProgress);
  EXPECT_NE(m.GetOptionWord() & kLiveOptTimerRunning, 0);
  EXPECT_EQ(m.GetTimerKind(), 1);
  EXPECT_EQ(m.GetTimerCode(), 3);
  EXPECT_NE(m.GetTimerStart(), 0u);

  // The whole match through the live score: decided 3-0.
  const std::string game = std::string(11, '0');
  CTMatch won = Single();
  // Three times an opening zero and eleven points. The third game decides the match without a
  // closing event, and the set scores are taken from the live score.
  EXPECT_EQ(won.SetFromSyncText("a0000" + ("0" + game + "0" + game + "0" + game)), 1);
  EXPECT_EQ(won.GetStatus(), kMatchFinished);
  EXPECT_EQ(won.GetSetScores(), Sets({{11, 0}, {11, 0}, {11, 0}}));

  // A walkover decision clears the live score and stops its timer.
  CTMatch absent = Single();
  absent.SetSideOutcome(1, kOutcomeAbsent);
  // The text is accepted with 1, but the absence already recorded decides the match.
  EXPECT_EQ(absent.SetFromSyncText("a0000" + std::string(12, '0')), 1);
  EXPECT_FALSE(absent.IsActive());
  EXPECT_EQ(absent.GetTimerCode(), 0);
  EXPECT_EQ(absent.GetTimerStart(), 0u);

  // Refused texts change nothing.
  for (const std::string text : {"", "a000", "A0000", "a00zz0", "a00000x", "Z", "v20X"}) {
    CTMatch r = Single();
    const std::string before = Snapshot(r);
    const int code = r.SetFromSyncText(text);
    EXPECT_LT(code, 1) << text;
    EXPECT_EQ(Snapshot(r), before) << text;
  }
  CTMatch other = Single();
  // An unknown first letter gives -1, a live score that cannot be read -501. The letters are
  // case-sensitive, which is why "A0000" and "v20X" are among the refused texts above.
  EXPECT_EQ(other.SetFromSyncText("Z"), -1);
  EXPECT_EQ(other.SetFromSyncText("a00000x"), -501);

  // "N" resets.
  CTMatch decided = Decided(Sets({{11, 1}, {11, 2}, {11, 3}}));
  EXPECT_EQ(decided.SetFromSyncText("N"), 1);
  EXPECT_EQ(decided.GetStatus(), kMatchPlayable);
  EXPECT_TRUE(decided.GetSetScores().empty());
}

TEST_F(MatchExchangeTest, ValuesTextErrors) {
  struct Case {
    std::string text;
    int code;
  };
  // A text is "V", one outcome digit per side or per player, "X" and the sets, with 'a' between
  // points and 'b' between sets. "V00X11a5" holds a legal set but no decision and gives -2008;
  // 13-5 is no legal set and gives -2007. A digit of 4 gives -2012, and three or five digits fit
  // neither form, -2020. An unreadable number gives -2005 before the 'a' and -2006 after it. Six
  // sets are too many, -2009.
  const std::vector<Case> cases = {
      {"V", -2001},
      {"V00X11a5X", -2001},
      {"VX", -2002},
      {"V0X", -2002},
      {"VX00", -2002},
      {"Vx0X", -2011},
      {"V04X", -2012},
      {"V01x3X", -2013},
      {"V000X", -2020},
      {"V00000X", -2020},
      {"V0000000000000X", -2020},
      {"V00Xb", -2003},
      {"V00Xbbb", -2003},
      {"V00X11", -2004},
      {"V00X11a5a3", -2004},
      {"V00Xxa5", -2005},
      {"V00Xa5", -2005},
      {"V00X11ax", -2006},
      {"V00X11a", -2006},
      {"V00X11a99999999999", -2006},
      {"V00X-1a11", -2007},
      {"V00X13a5", -2007},
      {"V00X11a5", -2008},
      {"V00X", -2008},
      {"V01X", -2008},
      {"V0103X", -2008},
      {"V00X11a5b11a5b11a5b0a0b0a0b0a0", -2009},
      {"V00X0a0b0a0b0a0b0a0b0a0b0a0b0a0b0a0", -2009},
  };
  for (const Case& c : cases) {
    // An active live score is the starting point, because an accepted text would switch it off and
    // a refused one must not touch it.
    CTMatch m = LiveInProgress();
    const std::string before = Snapshot(m);
    EXPECT_EQ(m.SetFromSyncText(c.text), c.code) << c.text;
    EXPECT_EQ(Snapshot(m), before) << c.text;
  }
  // Both sides absent is refused while live scoring is not allowed, and with strict for code 2.
  CTMatch noLive = Single();
  noLive.SetLiveFlags(kLiveFlagNoLiveScore);
  EXPECT_EQ(noLive.SetFromSyncText("V22X"), -2008);
  CTMatch strict = Single();
  // With strict "1" code 2 on both sides is refused, while code 3 on both sides cancels the match
  // and sets mask 5, that is bits 1 and 4.
  EXPECT_EQ(strict.SetFromSyncText("V22X", "1"), -2008);
  EXPECT_EQ(strict.SetFromSyncText("V33X", "1"), 1);
  EXPECT_EQ(strict.GetStatus(), kMatchCancelled);
  EXPECT_EQ(strict.GetSideAbsence(0), 5);
  CTMatch lenient = Single();
  EXPECT_EQ(lenient.SetFromSyncText("V22X", ""), 1);
  EXPECT_EQ(lenient.GetStatus(), kMatchCancelled);
}

TEST_F(MatchExchangeTest, ValuesTextResults) {
  CTMatch walkover = LiveInProgress();
  EXPECT_EQ(walkover.SetFromSyncText("V20X"), 1);
  EXPECT_EQ(walkover.GetStatus(), kMatchFinished);
  EXPECT_EQ(walkover.GetWinnerSide(), 2);
  EXPECT_EQ(walkover.GetSideOutcome(0), kOutcomeAbsent);
  EXPECT_EQ(walkover.GetSideAbsence(0), 1);
  EXPECT_FALSE(walkover.IsActive());

  CTMatch second = Single();
  EXPECT_EQ(second.SetFromSyncText("V0003X"), 1);
  EXPECT_EQ(second.GetSideOutcome(1), kOutcomeAbsent);
  // The four-digit form has a digit per player, and 3 for the second player of the second side
  // sets the bits 2 and 8, together 0xA. In the two-digit form the same code sets 1 and 4.
  EXPECT_EQ(second.GetSideAbsence(1), 0xA);
  EXPECT_EQ(second.GetWinnerSide(), 1);

  CTMatch played = LiveInProgress();
  EXPECT_EQ(played.SetFromSyncText("V00X11a5b7a11b11a7b11a9"), 1);
  EXPECT_FALSE(played.IsActive()) << "live scoring is switched off";
  EXPECT_EQ(played.GetStatus(), kMatchFinished);
  EXPECT_EQ(played.GetSetScores(), Sets({{11, 5}, {7, 11}, {11, 7}, {11, 9}}));
  EXPECT_EQ(played.GetWinnerSide(), 1);

  CTMatch retired = Single();
  EXPECT_EQ(retired.SetFromSyncText("V10X5a11b3a11b0a11"), 1);
  EXPECT_EQ(retired.GetSideOutcome(0), kOutcomeRetired);
  EXPECT_EQ(retired.GetWinnerSide(), 2);
  EXPECT_TRUE(StillReadable(retired));
}

TEST_F(MatchExchangeTest, StaticScoreRefusalsLeaveTheMatchAndTheDocumentIntact) {
  // Sets to win and set counts that the document reader refuses never get into the match.
  for (const std::vector<unsigned char>& bytes :
       {std::vector<unsigned char>{4, 5, 0,  0, 0, 0, 5,  0, 11, 0, 0,  0, 11, 0,
                                   0, 0, 11, 0, 0, 0, 11, 0, 0,  0, 11, 0, 0},
        std::vector<unsigned char>{4, 1, 0, 0, 0, 0, 2, 0, 11, 0, 0, 0, 11, 0, 0}}) {
    // The first text asks for five won sets and brings five, the second asks for one and brings
    // two. The match is decided beforehand so that a partly applied text would show in the
    // snapshot.
    CTMatch m = Decided(Sets({{11, 1}, {11, 2}, {11, 3}}));
    const std::string before = Snapshot(m);
    EXPECT_LT(m.DecodeStaticScore(B64(bytes)), 0);
    EXPECT_EQ(Snapshot(m), before);
  }
  // A shorter match from the hub: sets to win 1, one set.
  CTMatch m = Single();
  // The receiver takes the sets to win from the text; the bytes 0, 11, 0, 4 are one set of 11-4.
  EXPECT_EQ(m.DecodeStaticScore(B64({4, 1, 0, 0, 0, 0, 1, 0, 11, 0, 4})), 1);
  EXPECT_EQ(m.GetSetsToWin(), 1);
  EXPECT_EQ(m.GetWinnerSide(), 1);
  EXPECT_TRUE(StillReadable(m));
}

// A result of timed sets (the flag ends each set, any score but a draw) travels with its kind:
// the receiving match need not know it, and reads the same sets, kind and winner as the sender.
// Only such a decided match marks its status byte; every other text keeps the plain one.
TEST_F(MatchExchangeTest, TimedSetsTravelWithTheirKind) {
  auto timedSets = [](std::initializer_list<std::pair<int, int>> points) {
    std::vector<CSetScore> sets = Sets(points);
    for (CSetScore& set : sets) set.SetFlag(true);
    return sets;
  };
  // Kind and sets are in place before FinishResult(), which decides the match from them; until
  // then the status is that of a match in progress.
  auto timed = [&](const std::vector<CSetScore>& sets) {
    CTMatch m = Single();
    m.SetGameKind(kLiveKindByFlag);
    m.SetSetScores(sets);
    m.SetStatus(kMatchInProgress);
    m.FinishResult();
    return m;
  };
  auto statusByte = [](const CTMatch& m) {
    return static_cast<int>(FromB64(Token(m.EncodeSyncText(false), 'S').substr(8)).at(0));
  };
  // No side reaches 11 points, so the flags alone end these sets.
  const std::vector<CSetScore> played = timedSets({{8, 6}, {7, 5}, {9, 4}});
  const CTMatch sender = timed(played);
  ASSERT_EQ(sender.GetStatus(), kMatchFinished);
  // 0x20 marks the timed kind and is added to the status 4.
  EXPECT_EQ(statusByte(sender), 0x24);

  // Into a match of every kind, and back: the same text both ways.
  for (int kind : {kLiveKindTo11, kLiveKindDecidingTo6, kLiveKindByFlag}) {
    CTMatch receiver = Single();
    receiver.SetGameKind(kind);
    EXPECT_EQ(receiver.DecodeSyncText(sender.EncodeSyncText(false), false), 1) << kind;
    EXPECT_EQ(receiver.GetGameKind(), kLiveKindByFlag) << kind;
    EXPECT_EQ(receiver.GetSetScores(), played) << kind;
    EXPECT_EQ(receiver.GetWinnerSide(), 1) << kind;
    EXPECT_EQ(receiver.EncodeSyncText(false), sender.EncodeSyncText(false)) << kind;
    EXPECT_EQ(CompareMatches(receiver, sender), 5) << kind;
    EXPECT_TRUE(StillReadable(receiver)) << kind;
  }
  // A timed win of the second side after a deciding set, and a completed match.
  CTMatch second = timed(timedSets({{3, 2}, {0, 1}, {12, 10}, {4, 9}, {5, 6}}));
  second.SetStatus(kMatchCompleted);
  EXPECT_EQ(statusByte(second), 0x25);
  CTMatch afterSecond = Single();
  EXPECT_EQ(afterSecond.DecodeSyncText(second.EncodeSyncText(false), false), 1);
  // The sets go to side 1, 2, 1, 2 and 2, so the match ends 2-3.
  EXPECT_EQ(afterSecond.GetWinnerSide(), 2);
  EXPECT_EQ(afterSecond.GetSetsWon(1), 3);

  // The texts of other kinds and states keep the plain status byte.
  CTMatch decidingTo6 = Single();
  decidingTo6.SetGameKind(kLiveKindDecidingTo6);
  // The fifth set ends at 6-4, a score that depends on the kind as well, yet the status byte
  // carries no mark for it.
  decidingTo6.SetSetScores(Sets({{11, 9}, {8, 11}, {11, 6}, {9, 11}, {6, 4}}));
  decidingTo6.SetStatus(kMatchInProgress);
  decidingTo6.FinishResult();
  ASSERT_EQ(decidingTo6.GetStatus(), kMatchFinished);
  EXPECT_EQ(statusByte(decidingTo6), kMatchFinished);
  EXPECT_EQ(statusByte(Decided(Sets({{11, 9}, {11, 6}, {11, 4}}))), kMatchFinished);
  CTMatch unplayed = Single();
  unplayed.SetGameKind(kLiveKindByFlag);
  EXPECT_EQ(statusByte(unplayed), kMatchPlayable);
  // Decided and of the timed kind, but without a set, so its status byte gets no mark.
  CTMatch walkover = Decided({}, 0, 2);
  walkover.SetGameKind(kLiveKindByFlag);
  ASSERT_EQ(walkover.GetStatus(), kMatchFinished);
  EXPECT_EQ(statusByte(walkover), kMatchFinished);

  // Marks the writer never makes, and a timed draw, are refused; the match stays as it was.
  const std::string code = Code();
  for (const std::vector<unsigned char>& bytes :
       {std::vector<unsigned char>{0x21, 3, 0, 0, 0, 0},
        std::vector<unsigned char>{0x14, 1, 0, 0, 0, 0, 1, 0, 6, 0, 4},
        std::vector<unsigned char>{0x34, 1, 0, 0, 0, 0, 1, 0, 8, 0, 4},
        std::vector<unsigned char>{0x24, 1, 0, 0, 0, 0, 1, 0, 5, 0, 5}}) {
    CTMatch m = Decided(Sets({{11, 1}, {11, 2}, {11, 3}}));
    const std::string before = Snapshot(m);
    // Just 0x24 gets as far as its sets, where 5-5 has no winner and gives -204. 0x21 puts the
    // mark on a status of 1, and 0x14 and 0x34 carry another bit, so these three stop at the
    // status byte with -202.
    EXPECT_EQ(m.DecodeSyncText("S" + code + B64(bytes), false), bytes[0] == 0x24 ? -204 : -202)
        << static_cast<int>(bytes[0]);
    EXPECT_EQ(Snapshot(m), before) << static_cast<int>(bytes[0]);
  }
}

TEST_F(MatchExchangeTest, TieBreakText) {
  CTMatch single = Single();
  EXPECT_EQ(single.GetLiveFlagsText(), "T");
  EXPECT_EQ(single.ParseLiveFlagsText("T"), 1);
  CTMatch main = Tie(TeamCode(0, 0));
  EXPECT_EQ(main.GetLiveFlagsText(), "T");

  CTMatch four = Tie(TeamCode(0, 2));
  // This tie refuses "T" and takes "C" with a digit, of which 4 is already too high.
  EXPECT_EQ(four.ParseLiveFlagsText("T"), -2);
  EXPECT_EQ(four.ParseLiveFlagsText("C3"), 1);
  EXPECT_EQ(four.GetLiveFlagsText(), "C3");
  EXPECT_EQ(four.ParseLiveFlagsText("C1"), 1);
  EXPECT_EQ(four.GetLiveFlagsText(), "C1");
  // Toss lock cleared first: the toss itself can no longer change.
  EXPECT_EQ(four.ParseLiveFlagsText("C2"), 1);
  // The call returned 1, but the stored digit is 0 and not the 2 asked for, so a caller has to
  // read the text back to know the result.
  EXPECT_EQ(four.GetLiveFlagsText(), "C0");
  for (const auto& [text, code] : std::vector<std::pair<std::string, int>>{
           {"", -1}, {"C", -3}, {"Cx", -3}, {"C4", -3}, {"Z", -100}, {"c1", -100}}) {
    const std::string before = Snapshot(four);
    EXPECT_EQ(four.ParseLiveFlagsText(text), code) << text;
    EXPECT_EQ(Snapshot(four), before) << text;
  }
}

TEST_F(MatchExchangeTest, PlayerCodesAndNotificationLine) {
  CTMatch m = Single(12);
  EXPECT_EQ(m.GetPlayerCodesText(-1), "P:P");
  m.SetSideOutcome(0, kOutcomeRetired);
  m.SetSideOutcome(1, kOutcomeAbsent);
  m.SetSideAbsence(1, 1);
  EXPECT_EQ(m.GetPlayerCodesText(-1), "R:A");
  m.SetSideAbsence(1, 5);
  // Mask 5 holds the bits 1 and 4: bit 1 alone reads "A", both together "S", and an absence
  // without bits "a".
  EXPECT_EQ(m.GetPlayerCodesText(1), "S");
  m.SetSideAbsence(1, 0);
  EXPECT_EQ(m.GetPlayerCodesText(1), "a");
  // An outcome the text has no letter for reads "X"; "?" stands for a side that does not exist.
  m.SetSideOutcome(0, 7);
  EXPECT_EQ(m.GetPlayerCodesText(0), "X");
  EXPECT_EQ(m.GetPlayerCodesText(2), "?");
  EXPECT_EQ(m.GetPlayerCode(0, 1), 0) << "a single player has no second player";
  EXPECT_EQ(m.GetPlayerCode(3, 0), 0);

  LeaderRef pair = MakeLeader();
  MemberRef c = MakePlayer("Verdi", "Anna");
  pair->AddComponent(a_.get(), 0);
  pair->AddComponent(c.get(), 0);
  CTMatch doubles(3, 0);
  doubles.SetParticipant(0, pair.get());
  doubles.SetSideOutcome(0, kOutcomeAbsent);
  // Two players share the mask: bit 1 belongs to the first, 2 and 8 to the second. The first
  // therefore reads "A" and the second "S"; with bit 2 alone, as below, they read "a" and "A".
  doubles.SetSideAbsence(0, 1 | 2 | 8);
  EXPECT_EQ(doubles.GetPlayerCodesText(-1), "AS:P");
  doubles.SetSideAbsence(0, 2);
  EXPECT_EQ(doubles.GetPlayerCodesText(0), "aA");

  EXPECT_EQ(Single(12).GetNotificationText(false), "12, 1");
  EXPECT_EQ(Single(12).GetNotificationText(true), "12, 1, 1001, 1002");
  CTMatch missing(4, 0);
  // All bits set must print as an unsigned number, and the two missing participants as -1.
  missing.NotifyFlags().SetValue(0xFFFFFFFFu);
  EXPECT_EQ(missing.GetNotificationText(true), "4, 4294967295, -1, -1");
}

TEST_F(MatchExchangeTest, SetScoresTextAndTemplate) {
  CTMatch m = Single();
  const std::string before = Snapshot(m);
  // False checks the text without applying it, hence the unchanged snapshot.
  EXPECT_TRUE(m.ApplySetScoresText("11-7, 11-9 ,11-3", false));
  EXPECT_EQ(Snapshot(m), before);
  // The reasons differ: two sets do not decide the match, "abc" is no score, a fourth set follows
  // a decision at 3-0, the text is empty, and one set has three numbers.
  for (const char* refused : {"11-7,11-9", "11-7,abc", "11-7,11-9,11-3,11-1", "", "11-7-3"}) {
    EXPECT_FALSE(m.ApplySetScoresText(refused, true)) << refused;
    EXPECT_EQ(Snapshot(m), before) << refused;
  }
  EXPECT_FALSE(m.ApplySetScoresText(nullptr, true));
  EXPECT_TRUE(m.ApplySetScoresText("11-7,9-11,11-9,11-3,0-0", true))
      << "an unplayed set column ends the list";
  EXPECT_EQ(m.GetStatus(), kMatchFinished);
  EXPECT_EQ(m.GetSetScores(), Sets({{11, 7}, {9, 11}, {11, 9}, {11, 3}}));
  EXPECT_EQ(m.GetSetsWon(0), 3);

  CTMatch single = Single();
  // A null and an empty text both choose games to 11; "flag" chooses sets ended by the flag, which
  // the team tie below refuses.
  EXPECT_TRUE(single.SetLiveModeFromText(nullptr));
  EXPECT_EQ(single.GetGameKind(), kLiveKindTo11);
  EXPECT_TRUE(single.SetLiveModeFromText("flag"));
  EXPECT_EQ(single.GetGameKind(), kLiveKindByFlag);
  EXPECT_TRUE(single.SetLiveModeFromText(""));
  EXPECT_EQ(single.GetGameKind(), kLiveKindTo11);
  CTMatch tie = Tie(TeamCode(1, 0));
  EXPECT_TRUE(tie.SetLiveModeFromText(""));
  EXPECT_FALSE(tie.SetLiveModeFromText("flag"));
}

}  // namespace
}  // namespace qorn::test
