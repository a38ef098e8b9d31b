/*
 * Exercises the live-score record and the replay that turns its event text into a match state. A
 * text begins with a start mark; then 0 and 1 are points for side A and B, 2 is the flag of kind
 * 2, and one closing character follows each won game unless that game decides the match. The tests
 * build a record from such a text, replay it and compare the state. Results 0 and 1 name the match
 * winner, 2 means still open, and negative values are refusals. Later tests change records by
 * trimming, merging, retiring or swapping sides and replay them again.
 */
#include "model/live_score.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model/live_score_test_util.h"

namespace qorn {
namespace {

using live_test::ExpectSameRecord;
using live_test::GameEvents;
using live_test::LiveScoreTest;
using live_test::MakeRecord;
using live_test::Repeat;
using live_test::ReplayOf;

// ---- CSetScore and the format ----

TEST(SetScore, WinnerHasWonAndValidateByKind) {
  // winner is 0 for none, 1 for side A and 2 for side B. validate uses the same 1 and 2 for a
  // finished game, 3 for one still being played and 0 for a score that cannot stand.
  struct Case {
    int a, b, kind;
    bool flag;
    int winner, validate;
  };
  // In kind 0 a game past 11 ends as soon as one side leads by two, so 15-11 has a winner but does
  // not validate. Kind 1 ends at six without a lead of two: 6-5 is final and 7-3 is impossible. In
  // kind 2 the flag alone decides, so 5-4 is open without it and won with it.
  const Case cases[] = {
      {11, 9, 0, false, 1, 1},  {11, 10, 0, false, 0, 3}, {12, 10, 0, false, 1, 1},
      {10, 12, 0, false, 2, 2}, {10, 10, 0, false, 0, 3}, {13, 12, 0, false, 0, 3},
      {11, 3, 0, false, 1, 1},  {15, 11, 0, false, 1, 0}, {-1, 11, 0, false, 2, 0},
      {6, 5, 1, false, 1, 1},   {5, 6, 1, false, 2, 2},   {5, 5, 1, false, 0, 3},
      {7, 3, 1, false, 1, 0},   {6, 6, 1, false, 0, 0},   {5, 4, 2, false, 0, 3},
      {5, 4, 2, true, 1, 1},    {5, 5, 2, true, 0, 0},    {2, 3, 2, true, 2, 2},
      {11, 0, 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "-" << c.b << " kind " << c.kind);
    CSetScore score(c.a, c.b);
    score.SetFlag(c.flag);
    EXPECT_EQ(score.Winner(c.kind), c.winner);
    EXPECT_EQ(score.Validate(c.kind), c.validate);
    // HasWon looks at one side only. At 6-6 in kind 1 it is true for both sides, although Winner
    // names neither.
    EXPECT_EQ(score.HasWon(0, c.kind), c.winner == 1 || (c.kind == 1 && c.a >= 6));
    EXPECT_EQ(score.HasWon(1, c.kind), c.winner == 2 || (c.kind == 1 && c.b >= 6));
  }
  EXPECT_FALSE(CSetScore(11, 0).HasWon(2, 0));
  EXPECT_FALSE(CSetScore(11, 0).HasWon(-1, 0));
}

TEST(SetScore, PointsFlagsParityAndComparisons) {
  CSetScore score;
  // A point for B sets the last-point bit and a point for A clears it, so after B, A and the
  // ignored 7 the score is 1-1 with no flags.
  score.AddPoint(1);
  EXPECT_EQ(score.flags, CSetScore::kLastPointB);
  score.AddPoint(0);
  score.AddPoint(7);  // no side: nothing changes
  EXPECT_EQ(score.pointsA, 1);
  EXPECT_EQ(score.pointsB, 1);
  EXPECT_EQ(score.flags, 0u);
  score.AddPoint(1);
  score.SetFlag(true);
  EXPECT_EQ(score.ServeParity(2), 1);  // kind 2: the last point's side
  // Points and the raised flag go, but the last-point bit must survive: kind 2 takes its service
  // parity from it, even at 0-0.
  score.ResetForNextGame();
  EXPECT_EQ(score.pointsA + score.pointsB, 0);
  EXPECT_EQ(score.flags, CSetScore::kLastPointB);  // the last-point bit stays

  // Kind 0 changes every two points, every point from 10-10; kind 1 every point.
  EXPECT_EQ(CSetScore(1, 0).ServeParity(0), 0);
  // Up to 10-10 the parity is that of half the total: 1-1 gives 2 / 2 = 1, and 10-9 gives 19 / 2 =
  // 9, which is odd. From 10-10 it is that of the total itself: 20 gives 0, 21 gives 1. An unknown
  // kind gives 0.
  EXPECT_EQ(CSetScore(1, 1).ServeParity(0), 1);
  EXPECT_EQ(CSetScore(10, 9).ServeParity(0), 1);
  EXPECT_EQ(CSetScore(10, 10).ServeParity(0), 0);
  EXPECT_EQ(CSetScore(11, 10).ServeParity(0), 1);
  EXPECT_EQ(CSetScore(11, 11).ServeParity(0), 0);
  EXPECT_EQ(CSetScore(3, 0).ServeParity(1), 1);
  EXPECT_EQ(CSetScore(3, 0).ServeParity(5), 0);

  EXPECT_EQ(CSetScore(3, 1).Compare(), 1);
  EXPECT_EQ(CSetScore(1, 3).Compare(), 2);
  EXPECT_EQ(CSetScore(2, 2).Compare(), 0);
  CSetScore flagged(4, 4);
  flagged.SetFlag(true);
  CSetScore lastB(4, 4);
  lastB.flags = CSetScore::kLastPointB;
  EXPECT_TRUE(CSetScore(4, 4) == lastB);  // the last-point bit is not compared
  EXPECT_TRUE(CSetScore(4, 4) != flagged);
  // The argument is the later score. Neither side may lose points on the way, so 2-3 can lead to
  // 2-5 but not to 1-5, and a raised flag may not disappear.
  EXPECT_TRUE(CSetScore(2, 3).CanFollow(CSetScore(2, 5)));
  EXPECT_FALSE(CSetScore(2, 3).CanFollow(CSetScore(1, 5)));
  EXPECT_FALSE(flagged.CanFollow(CSetScore(5, 4)));
  EXPECT_TRUE(flagged.CanFollow(flagged));
}

TEST(LiveScoreFormat, GameKindsAndFormat) {
  CLiveScore record;
  EXPECT_EQ(record.GetGameKind(), 0);
  // Only the two lowest bits hold the kind. Choosing one kind clears the bit of the other, as 0xF1
  // becoming 0xF2 shows.
  record.SetGameKindFlags(0xF0);
  ASSERT_TRUE(record.SetGameKind(1));
  EXPECT_EQ(record.GetGameKindFlags(), 0xF1u);  // the other bits are carried along
  ASSERT_TRUE(record.SetGameKind(2));
  EXPECT_EQ(record.GetGameKindFlags(), 0xF2u);
  EXPECT_FALSE(record.SetGameKind(3));
  EXPECT_EQ(record.GetGameKind(), 2);
  // With both kind bits set, kind 2 takes precedence.
  record.SetGameKindFlags(3);
  EXPECT_EQ(record.GetGameKind(), 2);

  record.SetGameKind(1);
  record.StoreGamesToWin(3);
  const CLiveScoreFormat format = record.GetFormat();
  EXPECT_EQ(format.kind, 1);
  // The deciding game has index 2 * 3 - 2 = 4 in a match of at most 2 * 3 - 1 = 5 games. Kind 1
  // applies to that game alone and the others are played as kind 0, while kind 2 applies from the
  // first game on.
  EXPECT_EQ(format.decidingIndex, 4);
  EXPECT_EQ(format.gamesToWin, 3);
  EXPECT_EQ(record.GetMaxGames(), 5);
  EXPECT_EQ(format.GameKindAt(4), 1);
  EXPECT_EQ(format.GameKindAt(3), 0);
  EXPECT_EQ(format.GameKindAt(-1), 0);
  EXPECT_FALSE(record.HasDecidingEndChange());
  record.SetGameKind(2);
  EXPECT_EQ(record.GetFormat().GameKindAt(0), 2);
  EXPECT_TRUE(record.HasDecidingEndChange());
}

// ---- Construction, copying, reset ----

TEST(LiveScore, ConstructionAssignmentAndReset) {
  CLiveScore fresh;
  EXPECT_FALSE(fresh.IsActive());
  EXPECT_EQ(fresh.GetTimerDuration(), 60);
  EXPECT_EQ(fresh.GetTimerFlag(), 1);
  EXPECT_EQ(fresh.GetGamesToWin(), 0);

  CLiveScore source = MakeRecord(2, 3, "1000", kLiveOptDoubles | kLiveOptLocalMark);
  source.SetDoublesWord(0x55);
  source.SetGameKindFlags(0x702);
  source.SetTimer(true, 2, 3);
  CLiveScore target;
  target.SetGameKindFlags(0x900);
  // Assignment is not a plain copy of the fields. The target keeps its own higher kind bits, so
  // 0x900 with the low bits of 0x702 becomes 0x902, and the event text is normalised on the way.
  target = source;
  EXPECT_EQ(target.GetEventText(), "0000");  // normalised
  EXPECT_EQ(target.GetOptionWord(), source.GetOptionWord());
  EXPECT_EQ(target.GetDoublesWord(), 0x55);
  EXPECT_EQ(target.GetGamesToWin(), 3);
  EXPECT_EQ(target.GetGameKindFlags(), 0x902u);  // only bits 0 and 1 are taken
  EXPECT_EQ(target.GetTimerCode(), 0);           // the timer is not copied
  EXPECT_EQ(target.GetTimerDuration(), 60);

  const CLiveScore copy(source);  // the copy constructor takes every field
  ExpectSameRecord(copy, source);

  target.Reset();
  EXPECT_EQ(target.GetEventText(), "");
  EXPECT_EQ(target.GetOptionWord(), 0);
  EXPECT_EQ(target.GetDoublesWord(), 0);
  EXPECT_FALSE(target.HasEvents());
}

TEST(LiveScore, NormaliseAndSamePrefix) {
  std::string text = "1";
  // A lone 1 is the warm-up mark and must stay. Once something follows it play has begun, and the
  // first character becomes 0.
  NormaliseEventText(text);
  EXPECT_EQ(text, "1");
  text = "101";
  NormaliseEventText(text);
  EXPECT_EQ(text, "001");
  EXPECT_TRUE(SameEventPrefix("", "0101", 0));
  EXPECT_TRUE(SameEventPrefix("1010", "0010111", 0));  // from the second character on
  EXPECT_FALSE(SameEventPrefix("0011", "0010", 0));
  // The last argument leaves that many characters at the end out of the comparison: with 1, only
  // 001 has to agree.
  EXPECT_TRUE(SameEventPrefix("0011", "0010", 1));
  EXPECT_TRUE(SameEventPrefix("0", "01", 0));
}

// ---- The replay ----

TEST_F(LiveScoreTest, ReplayRefusesInactiveAndBadGamesToWin) {
  CLiveScore record;
  CLiveScoreState state;
  EXPECT_EQ(record.Replay(state), kLiveErrNotActive);
  EXPECT_EQ(state.result, kLiveErrNotActive);
  EXPECT_EQ(state.status, -1);
  // Games to win must be 1 to 4. The values just outside that range and the extremes of int are
  // all refused with the same code.
  for (int n : {0, 5, -1, INT_MAX, INT_MIN}) {
    const CLiveScore bad = MakeRecord(1, n, "00");
    EXPECT_EQ(bad.Replay(state), kLiveErrGamesToWin) << n;
    // The state is partly filled even when the replay is refused: active is already set, while the
    // result holds the error.
    EXPECT_TRUE(state.active);
    bad.GetFormat();  // no overflow whatever the stored count
    bad.GetMaxGames();
  }
}

TEST_F(LiveScoreTest, GamesAreWonAtElevenWithTwoAhead) {
  // status is 1 while a game is being played, 3 when a won game waits for its closing character
  // and 4 when the match is decided. pending holds the winning side only during status 3.
  struct Case {
    std::string events;
    int result, status, pending, gamesWonA, pointsA, pointsB;
  };
  // An unclosed 11-9 is not yet counted in gamesWon; its closing character adds it and opens a new
  // game at 0-0. The point that decides the match needs no closing, so the last case counts two
  // games at once. Ten points for B and eleven for A give 11-10, which is not yet won.
  const Case cases[] = {
      {"0" + GameEvents(11, 9, false), 2, 3, 0, 0, 11, 9},
      {"0" + GameEvents(11, 9, true), 2, 1, -1, 1, 0, 0},
      {"0" + Repeat('1', 10) + Repeat('0', 11), 2, 1, -1, 0, 11, 10},
      {"0" + GameEvents(12, 10, false), 2, 3, 0, 0, 12, 10},
      {"0" + GameEvents(11, 9) + GameEvents(11, 5, false), 0, 4, -1, 2, 11, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    const CLiveScoreState state = ReplayOf(MakeRecord(0, 2, c.events));
    EXPECT_EQ(state.result, c.result);
    EXPECT_EQ(state.status, c.status);
    EXPECT_EQ(state.pendingGameWinner, c.pending);
    EXPECT_EQ(state.gamesWon[0], c.gamesWonA);
    EXPECT_EQ(state.games.back().pointsA, c.pointsA);
    EXPECT_EQ(state.games.back().pointsB, c.pointsB);
  }
}

TEST_F(LiveScoreTest, ClosingCharacterIsConsumedWhateverItIs) {
  // The character after a won game is taken by position, not by value, so even x or a line feed
  // passes here while it would be refused as an ordinary event. The 1 after it is then the first
  // point of game two.
  const std::string won = "0" + GameEvents(11, 9, false);
  for (const char closing : {'0', '1', '2', 'x', '\n'}) {
    const CLiveScoreState state = ReplayOf(MakeRecord(0, 3, won + closing + "1"));
    EXPECT_EQ(state.result, 2) << int{closing};
    EXPECT_EQ(state.gamesWon[0], 1);
    ASSERT_EQ(state.games.size(), 2u);
    EXPECT_EQ(state.games[1].pointsB, 1);
  }
  const CLiveScoreState closed = ReplayOf(MakeRecord(0, 3, won + "0"));
  // The value 3 marks a closing as the last event. It is not a point, nor is the start mark, so
  // pointsPlayed stays at 11 + 9 = 20.
  EXPECT_EQ(closed.lastEvent, 3);
  EXPECT_TRUE(closed.gameUnderWay);
  EXPECT_EQ(closed.pointsPlayed, 20);
}

TEST_F(LiveScoreTest, ServiceAlternatesAndChangesEveryPointFromTenAll) {
  // Side A serves first: A, A, B, B, ... up to 10-10, then one point each.
  std::string events = "0";
  std::vector<int> servers;
  for (int n = 0; n < 10; ++n) events += "01";
  // These reach totals of 20, 21, 22 and 23 points without ending the game, so the server has to
  // change each time.
  for (const char* more : {"", "0", "01", "010"}) {
    servers.push_back(ReplayOf(MakeRecord(0, 3, events + more)).server);
  }
  EXPECT_EQ(servers, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(ReplayOf(MakeRecord(0, 3, "001")).server, 1);
  EXPECT_EQ(ReplayOf(MakeRecord(0, 3, "0")).server, 0);
  EXPECT_EQ(ReplayOf(MakeRecord(0, 3, "00")).server, 0);

  // The other side serves first in the second game; option bit 1 turns it all round.
  const std::string secondGame = "0" + GameEvents(11, 3);
  EXPECT_EQ(ReplayOf(MakeRecord(0, 3, secondGame)).server, 1);
  EXPECT_EQ(ReplayOf(MakeRecord(0, 3, secondGame, kLiveOptFirstServer)).server, 0);
  EXPECT_EQ(ReplayOf(MakeRecord(0, 3, "0", kLiveOptFirstServer)).server, 1);
}

TEST_F(LiveScoreTest, DecidingGameOfKindOneIsPlayedToSix) {
  // Two games each, so the next one is the fifth and deciding game of a match to three.
  const std::string fourGames =
      "0" + GameEvents(11, 5) + GameEvents(5, 11) + GameEvents(11, 7) + GameEvents(9, 11);
  CLiveScoreState state = ReplayOf(MakeRecord(1, 3, fourGames + GameEvents(6, 5, false)));
  EXPECT_EQ(state.result, 0);
  EXPECT_EQ(state.status, 4);
  EXPECT_EQ(state.matchWinner, 0);
  EXPECT_EQ(state.gamesWon[0], 3);
  EXPECT_TRUE(state.decidingTo6);
  // Service changes every point in that game.
  std::vector<int> servers;
  for (const char* more : {"", "0", "01", "010"}) {
    servers.push_back(ReplayOf(MakeRecord(1, 3, fourGames + more)).server);
  }
  EXPECT_EQ(servers, (std::vector<int>{0, 1, 0, 1}));
  // Games other than the deciding one still go to 11.
  state = ReplayOf(MakeRecord(1, 3, "0" + Repeat('0', 6)));
  // Six points for A in the first game leave it running: the shorter game applies only to the
  // deciding one.
  EXPECT_EQ(state.status, 1);
  // In a kind-0 match the deciding game goes to 11.
  state = ReplayOf(MakeRecord(0, 3, fourGames + GameEvents(6, 5, false)));
  // The same 6-5 that decided the kind-1 match is an ordinary running score here.
  EXPECT_EQ(state.status, 1);
}

TEST_F(LiveScoreTest, KindTwoGamesEndOnTheFlag) {
  // Kind 2 separates the flag from the end of the game. At 5-5 the flag has no side to favour, so
  // play goes on and the next point wins. At 6-5 the flag itself gives A the game.
  const std::string level = "0" + Repeat('0', 5) + Repeat('1', 5);  // 5-5
  CLiveScoreState state = ReplayOf(MakeRecord(2, 2, level + "2"));
  EXPECT_EQ(state.result, 2);
  EXPECT_EQ(state.pendingGameWinner, -1);
  EXPECT_TRUE(state.games.back().IsFlagRaised());
  EXPECT_TRUE(state.gamesByFlag);
  state = ReplayOf(MakeRecord(2, 2, level + "21"));
  EXPECT_EQ(state.pendingGameWinner, 1);
  EXPECT_EQ(state.status, 3);
  // The flag wins at once for the side ahead.
  state = ReplayOf(MakeRecord(2, 2, level + "02"));
  EXPECT_EQ(state.pendingGameWinner, 0);
  // Eleven points do not end a kind-2 game.
  EXPECT_EQ(ReplayOf(MakeRecord(2, 2, "0" + Repeat('0', 15))).status, 1);

  EXPECT_EQ(MakeRecord(2, 2, "02").Replay(state), kLiveErrFlagPlace);          // first event
  EXPECT_EQ(MakeRecord(2, 2, level + "22").Replay(state), kLiveErrFlagPlace);  // twice in a row
  EXPECT_EQ(MakeRecord(2, 2, level + "0200").Replay(state), 2);                // closed, next game
  EXPECT_EQ(MakeRecord(2, 2, level + "0202").Replay(state), kLiveErrFlagPlace);  // after a closing
  // A 2 in the wrong kind and a character that is no event at all have different codes, so a
  // caller can tell them apart.
  EXPECT_EQ(MakeRecord(0, 2, "002").Replay(state), kLiveErrFlagKind);
  EXPECT_EQ(MakeRecord(1, 2, "002").Replay(state), kLiveErrFlagKind);
  EXPECT_EQ(MakeRecord(0, 2, "00x").Replay(state), kLiveErrNotEvent);
}

TEST_F(LiveScoreTest, StartMarkWarmUpAndAddEvent) {
  CLiveScore record = MakeRecord(0, 2, "");
  CLiveScoreState state;
  EXPECT_EQ(record.Replay(state), 2);
  EXPECT_EQ(state.status, 0);
  EXPECT_FALSE(state.hasEvents);
  // As the first character 1 means warm-up: the record has events, but no game is running yet.
  EXPECT_EQ(record.AddEvent('1', &state), 2);
  EXPECT_EQ(state.status, 2);
  EXPECT_TRUE(state.warmUp);
  EXPECT_FALSE(state.gameUnderWay);
  // Adding to a warm-up text also normalises its first character, so 1 followed by 0 is stored as
  // 00.
  EXPECT_EQ(record.AddEvent('0', &state), 2);
  EXPECT_EQ(record.GetEventText(), "00");
  EXPECT_EQ(state.status, 1);
  EXPECT_EQ(state.lastCharacter, '0');

  // A refused event is removed again and leaves the text as it was.
  CLiveScore warm = MakeRecord(0, 2, "1");
  EXPECT_EQ(warm.AddEvent('x'), kLiveErrAddRefused);
  EXPECT_EQ(warm.GetEventText(), "1");
  CLiveScore decided = MakeRecord(0, 1, "0" + GameEvents(11, 2, false));
  EXPECT_EQ(decided.Replay(state), 0);
  // The return value only says that the event was refused; the reason is left in the result of the
  // state.
  EXPECT_EQ(decided.AddEvent('1', &state), kLiveErrAddRefused);
  EXPECT_EQ(state.result, kLiveErrAfterDecision);
  EXPECT_EQ(decided.GetEventText(), "0" + GameEvents(11, 2, false));
  EXPECT_EQ(MakeRecord(0, 1, "0" + GameEvents(11, 2, false) + "0").Replay(state),
            kLiveErrAfterDecision);

  // An inactive record is refused with a code of its own before its text is touched.
  CLiveScore inactive;
  EXPECT_EQ(inactive.AddEvent('0'), kLiveErrNotActive);
  EXPECT_EQ(inactive.GetEventText(), "");
}

TEST_F(LiveScoreTest, DropLastEvent) {
  CLiveScore record = MakeRecord(0, 2, "01");
  char dropped = 0;
  // The out pointer is optional, as the next call shows. Dropping works on an active record until
  // its text is empty, then returns false.
  EXPECT_TRUE(record.DropLastEvent(&dropped));
  EXPECT_EQ(dropped, '1');
  EXPECT_TRUE(record.DropLastEvent());  // the start mark too
  EXPECT_FALSE(record.DropLastEvent());
  CLiveScore inactive;
  inactive.SetEventText("00");
  EXPECT_FALSE(inactive.DropLastEvent());
}

TEST_F(LiveScoreTest, EndsChangeWithGamesAndAtFiveInTheDecidingGame) {
  const std::string twoAll =
      "0" + GameEvents(11, 5) + GameEvents(5, 11) + GameEvents(11, 7) + GameEvents(9, 11);
  struct Case {
    int kind;
    std::string events;
    uint16_t options;
    int ends;
  };
  // In kind 0 ends is 1 at the start and flips after each game: four games bring it back to 1, and
  // the fifth point of a side in the deciding game flips it to 0. B reaching five later must not
  // flip it again. The option bit inverts the starting value, and kind 2 starts from the opposite
  // one.
  const Case cases[] = {
      {0, "0", 0, 1},
      {0, "0", kLiveOptInitialEnds, 0},
      {0, "0" + GameEvents(11, 4), 0, 0},
      {0, twoAll + "0000", 0, 1},
      {0, twoAll + "00000", 0, 0},         // 5 points in the deciding game
      {0, twoAll + "000001111111", 0, 0},  // and only once
      {2, "0", 0, 0},
      {2, "0", kLiveOptInitialEnds, 1},
      {1, twoAll + "00000", 0, 0},
      {1, "0", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.events);
    const CLiveScoreState state = ReplayOf(MakeRecord(c.kind, 3, c.events, c.options));
    ASSERT_GE(state.result, 0);
    EXPECT_EQ(state.ends, c.ends);
  }
}

TEST_F(LiveScoreTest, DoublesServiceOrderAndReceiverChangeAtFive) {
  // Game 1: A0 serves to B0, then B0 to A1, A1 to B1, B1 to A0.
  std::vector<std::pair<int, int>> players;
  for (const char* events : {"0", "000", "00000", "0000000"}) {
    const CLiveScoreState state = ReplayOf(MakeRecord(0, 2, events, kLiveOptDoubles));
    players.emplace_back(state.rallyPlayers[0], state.rallyPlayers[1]);
  }
  EXPECT_EQ(players, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(ReplayOf(MakeRecord(0, 2, "0")).rallyPlayers[0], -1);  // singles

  // Deciding game (the third of a match to 2): the receivers change once, when a pair first
  // reaches 5 points.
  const std::string oneAll = "0" + GameEvents(11, 3) + GameEvents(4, 11);
  const std::string atFour = oneAll + "0000";
  CLiveScoreState state = ReplayOf(MakeRecord(0, 2, atFour, kLiveOptDoubles));
  EXPECT_EQ(state.rallyPlayers[0], 0);
  EXPECT_EQ(state.rallyPlayers[1], 0);
  EXPECT_FALSE(state.receiversSwapped);
  // The fifth point falls within the same service turn, so A0 keeps serving and only the receiver
  // changes, from B0 to B1.
  state = ReplayOf(MakeRecord(0, 2, atFour + "0", kLiveOptDoubles));
  EXPECT_TRUE(state.receiversSwapped);
  EXPECT_EQ(state.rallyPlayers[0], 0);
  EXPECT_EQ(state.rallyPlayers[1], 1);
  // receiversSwapped marks only the moment of the change, so it is false again one point later.
  // The exchange itself lasts: after six points B1 serves and A1, the partner of A0, receives.
  state = ReplayOf(MakeRecord(0, 2, atFour + "00", kLiveOptDoubles));
  EXPECT_FALSE(state.receiversSwapped);
  EXPECT_EQ(state.rallyPlayers[0], 1);
  EXPECT_EQ(state.rallyPlayers[1], 1);
  std::string events = atFour + "00";
  // B now also reaches five. The change belongs to the first pair to get there and must not be
  // repeated, which would upset the order of service.
  for (int n = 0; n < 5; ++n) {
    events += '1';
    state = ReplayOf(MakeRecord(0, 2, events, kLiveOptDoubles));
    EXPECT_FALSE(state.receiversSwapped) << n;
  }
  // Not in the first game, and not in the deciding game of a kind-1 match.
  EXPECT_FALSE(ReplayOf(MakeRecord(0, 2, "000000", kLiveOptDoubles)).receiversSwapped);
  EXPECT_FALSE(ReplayOf(MakeRecord(1, 2, atFour + "0", kLiveOptDoubles)).receiversSwapped);
}

TEST(DoubMatchService, StartSwitchAndSwap) {
  CDoubMatchService service;
  service.Start(1, 1, 0);
  EXPECT_EQ(service.ServingSide(), 1);
  EXPECT_EQ(service.PlayerIndex(1), 1);
  EXPECT_EQ(service.PlayerIndex(0), 0);  // 1 ^ 1 ^ 0
  // The first argument passes the service on, the second exchanges the receivers. Here B1 served
  // to A0, so now A0 serves to B0; the next call leaves the server alone and puts B1 in place of
  // B0.
  service.Push(true, false);             // the receiver serves, the server's partner receives
  EXPECT_EQ(service.ServingSide(), 0);
  EXPECT_EQ(service.PlayerIndex(0), 0);
  EXPECT_EQ(service.PlayerIndex(1), 0);
  service.Push(false, true);
  EXPECT_EQ(service.PlayerIndex(1), 1);
}

TEST_F(LiveScoreTest, StateTextsAndDecidedGames) {
  const CLiveScore record = MakeRecord(0, 3, "0" + GameEvents(11, 9) + GameEvents(7, 11) + "0001");
  const CLiveScoreState state = ReplayOf(record);
  // The suffix is there while the match is open and absent once it is decided, as the 1-0 below
  // shows. The score text also lists the running game, which CountDecidedGames leaves out.
  EXPECT_EQ(state.GetGamesText(), "1-1 (P)");
  EXPECT_EQ(state.GetScoreText(), "LS: 11-9, 7-11, 3-1");
  EXPECT_EQ(CountDecidedGames(state, record.GetFormat()), 2);
  const CLiveScoreState decided = ReplayOf(MakeRecord(0, 1, "0" + GameEvents(11, 9, false)));
  EXPECT_EQ(decided.GetGamesText(), "1-0");
  CLiveScoreState empty;
  EXPECT_EQ(empty.GetScoreText(), "LS: ");
}

TEST_F(LiveScoreTest, StateReset) {
  CLiveScoreState state = ReplayOf(
      MakeRecord(0, 2, "0" + GameEvents(11, 9, false), kLiveOptDoubles | kLiveOptTimeoutA));
  EXPECT_EQ(state.timeouts[0], 1);
  // Counters go back to 0, but fields that name a side, a player or an outcome go to -1, because 0
  // is a real value for them.
  state.Reset();
  EXPECT_TRUE(state.games.empty());
  EXPECT_EQ(state.pointsPlayed, 0);
  EXPECT_EQ(state.timeouts[0], 0);
  EXPECT_FALSE(state.active);
  EXPECT_EQ(state.pendingGameWinner, -1);
  EXPECT_EQ(state.result, -1);
  EXPECT_EQ(state.status, -1);
  EXPECT_EQ(state.rallyPlayers[0], -1);
  EXPECT_EQ(state.rallyPlayers[1], -1);
  EXPECT_EQ(state.matchWinner, -1);
  EXPECT_EQ(state.lastCharacter, 0);
}

// ---- Options, cards and timers ----

TEST_F(LiveScoreTest, OptionsOnlyWhileActive) {
  CLiveScore record;
  EXPECT_FALSE(record.ChangeOptions(0x10, 1));
  EXPECT_FALSE(record.ToggleFirstServer(2));
  EXPECT_FALSE(record.SetTimeout(0, 1));
  record.SetActive(true);
  // The second argument chooses the operation: 1 sets, 2 toggles, 0 clears, and 3 is refused.
  // Setting 0x30 beside the active bit gives 0x31, and toggling 0x20 leaves 0x11.
  EXPECT_TRUE(record.ChangeOptions(0x30, 1));
  EXPECT_TRUE(record.ChangeOptions(0x20, 2));
  EXPECT_EQ(record.GetOptionWord(), 0x11);
  EXPECT_TRUE(record.ChangeOptions(0x10, 0));
  EXPECT_FALSE(record.ChangeOptions(0x10, 3));
  EXPECT_TRUE(record.ToggleFirstServer(2));
  EXPECT_TRUE(record.SetTimeout(1, 1));
  EXPECT_FALSE(record.SetTimeout(2, 1));
  EXPECT_EQ(record.GetOptionWord(), kLiveOptActive | kLiveOptFirstServer | kLiveOptTimeoutB);
  record.SetLocalMark(true);
  EXPECT_TRUE(record.GetLocalMark());
  // Switching off clears the active bit alone; the other options stay stored.
  record.SetActive(false);
  EXPECT_EQ(record.GetOptionWord(), kLiveOptFirstServer | kLiveOptTimeoutB | kLiveOptLocalMark);
}

TEST_F(LiveScoreTest, CardsStepThroughNoneYellowRed) {
  CLiveScore record = MakeRecord(0, 2, "0");
  // A card uses two bits per side, of which one at most is set here: low for 1, high for 2.
  // Setting a new card must therefore clear the other bit.
  EXPECT_TRUE(record.SetCard(0, 2));
  EXPECT_EQ(record.GetOptionWord() & (kLiveOptCardALow | kLiveOptCardAHigh), kLiveOptCardAHigh);
  EXPECT_TRUE(record.SetCard(1, 1));
  EXPECT_EQ(record.GetCard(0), 2);
  EXPECT_EQ(record.GetCard(1), 1);
  // Stepping wraps round in both directions: 2 goes on to 0, and 0 goes back to 2. Only single
  // steps are accepted.
  EXPECT_TRUE(record.StepCard(0, 1));
  EXPECT_EQ(record.GetCard(0), 0);
  EXPECT_TRUE(record.StepCard(0, -1));
  EXPECT_EQ(record.GetCard(0), 2);
  EXPECT_FALSE(record.StepCard(0, 2));
  EXPECT_FALSE(record.SetCard(0, 3));
  EXPECT_FALSE(record.SetCard(2, 1));
  EXPECT_EQ(record.GetCard(-1), -1);
  const CLiveScoreState state = ReplayOf(record);
  EXPECT_EQ(state.cards[0], 2);
  EXPECT_EQ(state.cards[1], 1);
  // Both bits of a side (only from a foreign text) read as red.
  record.SetOptionWord(record.GetOptionWord() | kLiveOptCardBLow | kLiveOptCardBHigh);
  EXPECT_EQ(record.GetCard(1), 2);
  CLiveScore inactive;
  EXPECT_FALSE(inactive.SetCard(0, 1));
}

// FakeClock is handed over as a plain function, so the tick it returns has to live outside the
// test body.
uint32_t g_fakeTick = 0;
uint32_t FakeClock() { return g_fakeTick; }

TEST_F(LiveScoreTest, TimerStartsWithTheClockAndStops) {
  SetLiveScoreClock(FakeClock);
  g_fakeTick = 12345;
  CLiveScore record = MakeRecord(0, 2, "1");
  // A running timer needs a kind of 0 to 2 and a code of 1 to 3. The three refusals try one value
  // past each upper limit and the code 0, which stands for no timer.
  EXPECT_FALSE(record.SetTimer(true, 3, 1));
  EXPECT_FALSE(record.SetTimer(true, 0, 4));
  EXPECT_FALSE(record.SetTimer(true, 0, 0));
  ASSERT_TRUE(record.SetTimer(true, 2, 3));
  EXPECT_TRUE(record.GetOptionWord() & kLiveOptTimerRunning);
  EXPECT_EQ(record.GetTimerStart(), 12345u);
  EXPECT_EQ(record.GetTimerDuration(), 120);
  EXPECT_EQ(record.GetTimerKind(), 2);
  EXPECT_EQ(record.GetTimerCode(), 3);
  ASSERT_TRUE(record.SetTimer(true, 1, 2));
  EXPECT_EQ(record.GetTimerDuration(), 60);
  // Stopping puts duration, kind and code back to the values of a new timer instead of keeping
  // those of the last run. The kind is still checked, so 5 is refused below.
  ASSERT_TRUE(record.SetTimer(false, 1, 0));
  EXPECT_FALSE(record.GetOptionWord() & kLiveOptTimerRunning);
  EXPECT_EQ(record.GetTimerStart(), 0u);
  EXPECT_EQ(record.GetTimerDuration(), 60);
  EXPECT_EQ(record.GetTimerKind(), 0);
  EXPECT_EQ(record.GetTimerCode(), 0);
  EXPECT_FALSE(record.SetTimer(false, 5, 0));

  // A running timer never starts at 0; an inactive record keeps its option word.
  g_fakeTick = 0;
  ASSERT_TRUE(record.SetTimer(true, 0, 1));
  // A start of 0 is what a stopped timer shows, so a clock that reads 0 must not be stored as it
  // is.
  EXPECT_NE(record.GetTimerStart(), 0u);
  CLiveScore inactive;
  ASSERT_TRUE(inactive.SetTimer(true, 0, 1));
  EXPECT_EQ(inactive.GetOptionWord(), 0);
  EXPECT_EQ(inactive.GetTimerCode(), 1);

  ResetLiveScoreProcessValues();  // the system tick again
  ASSERT_TRUE(record.SetTimer(true, 0, 1));
  EXPECT_NE(record.GetTimerStart(), 0u);
}

// ---- Whole-text operations ----

TEST_F(LiveScoreTest, TrimToValidCutsBackToWhatReplays) {
  const std::string decided = "0" + GameEvents(11, 9) + GameEvents(11, 4, false);
  // replays counts the attempts: one for the full text and one after each dropped character. The
  // text 0010xx1 fails three times and replays at 0010, which makes four. The three characters
  // after a decision go in the same way.
  struct Case {
    std::string events;
    int replays;
    std::string after;
  };
  const Case cases[] = {
      {"0010", 1, "0010"},
      {"0010xx1", 4, "0010"},
      {decided + "011", 4, decided},
      {"1", 1, "1"},
  };
  for (const Case& c : cases) {
    CLiveScore record = MakeRecord(0, 2, c.events);
    EXPECT_EQ(record.TrimToValid(), c.replays) << c.events;
    EXPECT_EQ(record.GetEventText(), c.after);
  }
  // Games to win outside 1..4: no character can mend it and none is dropped.
  CLiveScore badFormat = MakeRecord(0, 0, "0010");
  EXPECT_EQ(badFormat.TrimToValid(), 2);
  EXPECT_EQ(badFormat.GetEventText(), "0010");
  CLiveScore inactive;
  inactive.SetEventText("0x");
  EXPECT_EQ(inactive.TrimToValid(), 0);
  EXPECT_EQ(inactive.GetEventText(), "0x");
}

TEST_F(LiveScoreTest, SetGamesToWinKeepsWhatStillReplays) {
  // The first and third games go to A, so with two games to win the match ends on the last point
  // of the third. Its closing character and the 001 behind it must go, and the starting 1 is
  // normalised to 0.
  const std::string text = "1" + GameEvents(11, 9) + GameEvents(6, 11) + GameEvents(11, 8) + "001";
  CLiveScore record = MakeRecord(0, 3, text, kLiveOptDoubles | kLiveOptTimeoutA);
  record.SetDoublesWord(0x21);
  const uint16_t options = record.GetOptionWord();
  ASSERT_TRUE(record.SetGamesToWin(2));
  // The point that won the third game decides the match now; the rest goes.
  EXPECT_EQ(record.GetEventText(),
            "0" + GameEvents(11, 9) + GameEvents(6, 11) + GameEvents(11, 8, false));
  EXPECT_EQ(record.GetGamesToWin(), 2);
  EXPECT_EQ(record.GetOptionWord(), options);
  EXPECT_EQ(record.GetDoublesWord(), 0x21);
  EXPECT_EQ(ReplayOf(record).result, 0);
  // Raising the number opens the match again without touching the events: the third game is won
  // once more, but decides nothing.
  ASSERT_TRUE(record.SetGamesToWin(4));
  EXPECT_EQ(ReplayOf(record).result, 2);
  // A refused number, or an inactive record, leaves the stored value as it was.
  EXPECT_FALSE(record.SetGamesToWin(5));
  EXPECT_FALSE(record.SetGamesToWin(0));
  CLiveScore inactive;
  EXPECT_FALSE(inactive.SetGamesToWin(3));
  EXPECT_EQ(inactive.GetGamesToWin(), 0);
}

TEST_F(LiveScoreTest, CompleteAfterRetirementPlaysOutForTheOtherSide) {
  for (const int kind : {0, 1, 2}) {
    for (const int retiring : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " retiring " << retiring);
      // Starts from 3-2 in the first game, so the missing points and games have to be added to the
      // text until the other side has its three games, under the rules of each kind.
      CLiveScore record = MakeRecord(kind, 3, "0" + Repeat('0', 3) + Repeat('1', 2));
      ASSERT_TRUE(record.CompleteAfterRetirement(retiring));
      const CLiveScoreState state = ReplayOf(record);
      EXPECT_EQ(state.result, 1 - retiring);
      EXPECT_EQ(state.gamesWon[1 - retiring], 3);
      EXPECT_TRUE(record.GetOptionWord() & kLiveOptRetirement);
    }
  }
  CLiveScore decided = MakeRecord(0, 1, "0" + GameEvents(11, 9, false));
  // A decided match needs no more events. The call only sets the retirement bit, and only when the
  // losing side retires; a refusal must not leave that bit behind.
  EXPECT_FALSE(decided.CompleteAfterRetirement(0));  // the winner does not retire
  EXPECT_FALSE(decided.GetOptionWord() & kLiveOptRetirement);
  EXPECT_TRUE(decided.CompleteAfterRetirement(1));
  EXPECT_TRUE(decided.GetOptionWord() & kLiveOptRetirement);
  CLiveScore broken = MakeRecord(0, 1, "0x");
  EXPECT_FALSE(broken.CompleteAfterRetirement(0));
  EXPECT_FALSE(MakeRecord(0, 1, "0").CompleteAfterRetirement(2));
  CLiveScore inactive;
  EXPECT_FALSE(inactive.CompleteAfterRetirement(0));
}

TEST_F(LiveScoreTest, MergeFromTakesTheLongerAgreeingRecord) {
  const CLiveScore shortRecord = MakeRecord(0, 2, "0010");
  const CLiveScore longRecord = MakeRecord(0, 2, "00101");
  CLiveScore target = shortRecord;
  EXPECT_TRUE(target.MergeFrom(longRecord));
  EXPECT_EQ(target.GetEventText(), "00101");
  // The result says whether the two records agree, not whether anything was taken over.
  EXPECT_TRUE(target.MergeFrom(shortRecord));  // own text at least as long: no change
  EXPECT_EQ(target.GetEventText(), "00101");
  // The texts part at the fourth character, 0 against 1. The longer one must not win by length
  // alone, so the merge is refused and the target stays as it was.
  EXPECT_FALSE(target.MergeFrom(MakeRecord(0, 2, "001110")));
  EXPECT_EQ(target.GetEventText(), "00101");
  CLiveScore inactiveOther;
  inactiveOther.SetEventText("0011111");
  // An inactive source has nothing to offer: its longer text is ignored and the call still
  // succeeds.
  EXPECT_TRUE(target.MergeFrom(inactiveOther));
  EXPECT_EQ(target.GetEventText(), "00101");
  CLiveScore inactive;
  // An inactive target has no play of its own to defend, so it takes over the text, the games to
  // win and the active bit.
  EXPECT_TRUE(inactive.MergeFrom(MakeRecord(1, 3, "0111")));
  EXPECT_TRUE(inactive.IsActive());
  EXPECT_EQ(inactive.GetEventText(), "0111");
  EXPECT_EQ(inactive.GetGamesToWin(), 3);
}

TEST_F(LiveScoreTest, SwapSidesMirrorsAndTwiceRestores) {
  // Just one bit of each timeout and card pair is set, so an exchange shows in the word. If both
  // were set, a swap that did nothing would pass.
  const uint16_t options = kLiveOptActive | kLiveOptFirstServer | kLiveOptLocalMark |
                           kLiveOptTimeoutA | kLiveOptCardBLow | kLiveOptTimerRunning |
                           kLiveOptDoubles | kLiveOptCardAHigh | kLiveOptRetirement;
  CLiveScore record = MakeRecord(2, 3, "0" + Repeat('0', 4) + "1" + "2" + "0" + "0011", options);
  record.SetDoublesWord(0x1234);
  const CLiveScore original = record;
  record.SwapSides();
  // Timeouts and cards move to the other side, while first server and initial ends are inverted.
  // The bits that belong to no side, such as doubles, timer and retirement, stay.
  EXPECT_EQ(record.GetOptionWord(), kLiveOptActive | kLiveOptInitialEnds | kLiveOptLocalMark |
                                        kLiveOptTimeoutB | kLiveOptCardALow | kLiveOptTimerRunning |
                                        kLiveOptDoubles | kLiveOptCardBHigh | kLiveOptRetirement);
  // Every 0 and 1 is exchanged, the start mark included, but the 2 stays: the flag belongs to the
  // game and not to a side.
  EXPECT_EQ(record.GetEventText(), "1" + Repeat('1', 4) + "0" + "2" + "1" + "1100");
  EXPECT_EQ(record.GetCard(0), 1);
  EXPECT_EQ(record.GetCard(1), 2);
  record.SwapSides();
  ExpectSameRecord(record, original);

  // Switched off, the record is mirrored all the same and keeps its doubles bit.
  CLiveScore off = original;
  off.SetActive(false);
  off.SwapSides();
  // record is back at its original word here. Inverting both bits of a pair with one bit set moves
  // that bit across, so this expression is the mirrored word without the active bit.
  EXPECT_EQ(off.GetOptionWord(), record.GetOptionWord() ^ kLiveOptActive ^ kLiveOptFirstServer ^
                                     kLiveOptInitialEnds ^ kLiveOptTimeoutA ^ kLiveOptTimeoutB ^
                                     kLiveOptCardALow ^ kLiveOptCardBLow ^ kLiveOptCardAHigh ^
                                     kLiveOptCardBHigh);
  off.SwapSides();
  EXPECT_EQ(off.GetOptionWord(), original.GetOptionWord() & ~kLiveOptActive);

  CLiveScore warmUp = MakeRecord(0, 2, "1");
  warmUp.SwapSides();
  // The start mark is mirrored without regard to its meaning, so a lone warm-up mark turns into
  // the mark of a game under way.
  EXPECT_EQ(warmUp.GetEventText(), "0");
  EXPECT_EQ(ReplayOf(warmUp).status, 1);

  // A kind-2 record replays to the mirrored score, flags where they were.
  CLiveScore flagged = MakeRecord(2, 2, "0" + Repeat('0', 5) + Repeat('1', 3) + "2" + "0" + "0101");
  const CLiveScoreState before = ReplayOf(flagged);
  flagged.SwapSides();
  const CLiveScoreState after = ReplayOf(flagged);
  ASSERT_EQ(before.games.size(), after.games.size());
  for (size_t i = 0; i < before.games.size(); ++i) {
    EXPECT_EQ(before.games[i].pointsA, after.games[i].pointsB);
    EXPECT_EQ(before.games[i].pointsB, after.games[i].pointsA);
    EXPECT_EQ(before.games[i].IsFlagRaised(), after.games[i].IsFlagRaised());
  }
  EXPECT_EQ(before.gamesWon[0], after.gamesWon[1]);
}

TEST_F(LiveScoreTest, SwappedDoublesKeepsTheServiceOrderOfThePlayers) {
  // A full match: every prefix of the swapped record replays to the mirrored state.
  const std::string fourGames =
      "0" + GameEvents(11, 9) + GameEvents(8, 11) + GameEvents(14, 12) + GameEvents(3, 11);
  for (const int kind : {0, 1}) {
    const std::string text =
        fourGames + (kind == 0 ? GameEvents(9, 11, false) : GameEvents(4, 6, false));
    // The words differ in their bits, so a swap that is right only for an empty doubles word is
    // found out.
    for (const uint16_t word : {0x0000, 0x0001, 0xABCD}) {
      CLiveScore record = MakeRecord(kind, 3, text, kLiveOptDoubles);
      record.SetDoublesWord(word);
      CLiveScore swapped = record;
      // The swap happens once, before the loop. Below only the event text is replaced, so each
      // prefix tests the same swapped option and doubles words.
      swapped.SwapSides();  // the option word and the doubles word
      for (size_t length = 1; length <= text.size(); ++length) {
        record.SetEventText(text.substr(0, length));
        std::string mirrored = record.GetEventText();
        // Exchanging two characters is enough because kinds 0 and 1 have no flag events in their
        // text.
        for (char& c : mirrored) c = c == '0' ? '1' : '0';
        swapped.SetEventText(mirrored);
        const CLiveScoreState a = ReplayOf(record);
        const CLiveScoreState b = ReplayOf(swapped);
        ASSERT_GE(a.result, 0);
        // An open match stays 2 on both records, while a winner changes from 0 to 1 or back.
        ASSERT_EQ(a.result == 2 ? 2 : 1 - a.result, b.result);
        // The index is the side and the value the player, so the sides trade places while the
        // player numbers must stay equal. This has to hold from the start mark on, even though its
        // mirrored form is the warm-up mark.
        ASSERT_EQ(a.rallyPlayers[0], b.rallyPlayers[1]) << kind << " " << word << " " << length;
        ASSERT_EQ(a.rallyPlayers[1], b.rallyPlayers[0]) << kind << " " << word << " " << length;
        ASSERT_EQ(a.server, 1 - b.server);
        ASSERT_EQ(a.ends, 1 - b.ends);
        ASSERT_EQ(a.receiversSwapped, b.receiversSwapped);
      }
    }
  }
}

}  // namespace
}  // namespace qorn
