// The Top AB play and its round columns: layout before the start, entering the entrants, byes
// decided as walkovers and carried on, every place played out, undo, position ranges, score
// sheets and the column records.
#include "formats/topab_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engines/group_sizes.h"
#include "engines/standings.h"
#include "model/refertino.h"
#include "topx_test_util.h"

namespace qorn {
namespace {

using test::BetterSide;
using test::Decide;
using test::MakePlayers;
using test::PlayerRef;

// Bundles a play with what it points at. The play gets the address of counter, and its matches
// hold raw pointers into players, so both are declared before play and are destroyed after it. The
// counter starts at 1, the number the first match takes.
struct TopABFixture {
  int32_t counter = 1;
  std::vector<PlayerRef> players;
  CTopABPlay play;

  // Top A of n entrants, or Top AB after groups (upper draw 2 x groups, lower the rest).
  int Init(int n, int groups = 0) {
    players = MakePlayers(n);
    CTopXInitContext ctx;
    ctx.counter = &counter;
    // For Init(20, 5) the upper draw seats 2 x 5 = 10 and the other 10 entrants form the lower
    // draw; for Init(12) all 12 sit in a single draw. A count the engines refuse comes back as -1,
    // so callers check for 1.
    ctx.entrants = n;
    ctx.withoutGroups = groups == 0;
    ctx.groupCount = groups;
    ctx.seats = groups == 0 ? n : 2 * groups;
    return play.Init(ctx);
  }
  // Builds the seats that Start expects: 2^L per draw for L columns, the upper draw first and the
  // lower appended. Players are taken in seed order, so with 20 players and 5 groups the first 10
  // go up, the last 10 go down, and the list has 16 + 16 = 32 seats. Seats without a player keep a
  // null member and become byes.
  std::vector<CEntrant> StartList(int groups = 0) {
    const int L = play.GetColumnCount();
    std::vector<CMember*> upper;
    std::vector<CMember*> lower;
    const int u = groups == 0 ? static_cast<int>(players.size()) : 2 * groups;
    for (int i = 0; i < static_cast<int>(players.size()); ++i) {
      (i < u ? upper : lower).push_back(players[static_cast<size_t>(i)].get());
    }
    std::vector<CEntrant> list;
    std::vector<CEntrant> seats;
    EXPECT_TRUE(BuildTopABDrawSeats({}, upper, groups == 0 ? L : L, seats));
    // The upper seats are copied out before the second call fills the same vector with the lower
    // draw.
    list = seats;
    if (groups > 0) {
      EXPECT_TRUE(BuildTopABDrawSeats({}, lower, L, seats));
      list.insert(list.end(), seats.begin(), seats.end());
    }
    return list;
  }
  // Plays every match to the end, the better seed winning; the number of results entered.
  int PlayToEnd() {
    int entered = 0;
    // The flags are applied before the first pass because matches against byes are settled as
    // walkovers, not entered by the loop below.
    play.ApplyPlayableFlags();
    // One pass over the columns can be too few, since a match may wait for a walkover that the
    // flags pass settles later. The cap of 100 passes and the exit after a pass without results
    // keep a stuck draw from looping forever; the caller then sees IsFinished still false.
    for (int round = 0; round < 100 && !play.IsFinished(); ++round) {
      bool any = false;
      for (int c = 0; c < play.GetColumnCount(); ++c) {
        for (int i = 0; i < play.GetStageMatchCount(c); ++i) {
          CTMatch* m = play.GetStageMatch(c, i);
          // A match with a placeholder side has no opponent to beat, and CanSetResult refuses
          // matches that later results already rest on, so both are passed over.
          if (m->GetStatus() != kMatchPlayable || m->HasPlaceholder() || !play.CanSetResult(c, i)) {
            continue;
          }
          Decide(m, BetterSide(*m));
          // Carrying each result on at once seats its players in the next column, which this same
          // pass reaches afterwards.
          play.PropagateResults();
          ++entered;
          any = true;
        }
      }
      play.ApplyPlayableFlags();
      if (!any) break;
    }
    return entered;
  }
  // Reads the placing from the last column as serial indices. As PlayToEnd lets the better seed
  // win, a full game is expected to give 0, 1, 2 and so on, which callers compare with Iota.
  std::vector<int> FinalOrder() {
    std::vector<CMember*> order;
    EXPECT_TRUE(play.GetColumn(play.GetColumnCount() - 1)->GetFinalOrder(order));
    std::vector<int> out;
    for (CMember* m : order) out.push_back(m->GetSerialIndex());
    return out;
  }
};

using test::Iota;

// Twelve entrants need 16 slots, so there are four columns of eight matches and four byes. The
// test covers what can be read from the sheet before any entrant is seated.
TEST(TopABPlay, TopAOfTwelveBeforeTheStart) {
  TopABFixture f;
  ASSERT_EQ(f.Init(12), 1);
  CTopABPlay& play = f.play;
  EXPECT_EQ(play.GetPlayName(), "Top A");
  ASSERT_EQ(play.GetColumnCount(), 4);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(play.GetStageMatchCount(c), 8);
  CTopABMatchesColumn* first = play.GetColumn(0);
  for (int seed = 0; seed < 16; ++seed) {
    // A seed's slot gives its match and side as s / 2 and s % 2. Seed 12 has slot 6, so it is side
    // 0 of match 3 and reads "<BYE-12>", because seeds from 12 up have no entrant.
    const int s = GetSeedSlot(seed, 4);
    const CMember* p = first->GetMatch(s / 2)->GetParticipant(s % 2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsPlaceholder());
    EXPECT_EQ(p->GetSurname(), (seed < 12 ? "<HOLD-" : "<BYE-") + std::to_string(seed) + ">");
  }
  std::string text;
  EXPECT_TRUE(play.GetStageStatusText(0, text));
  // Four of the eight first-round matches hold a bye, which leaves four that can be played.
  EXPECT_EQ(text, "Incontri disputabili: 4");
  EXPECT_FALSE(play.GetStageStatusText(4, text));
  EXPECT_EQ(play.GetActiveStageMask(), 0u);
  // With kAnyStageMatch the question is about the column as a whole: before the start no column
  // takes a result.
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(play.CanSetResult(c, kAnyStageMatch));
  EXPECT_TRUE(play.CanReopenEliminatoria());
  EXPECT_EQ(play.GetStageName(2), "Round 3");
  EXPECT_EQ(play.GetStageResultCode(2), 23);
  EXPECT_EQ(play.GetStageResultCode(16), -1);
  // The links of the first and the last column.
  for (const CTopABSlot& s : first->Slots()) {
    EXPECT_EQ(s.feeder[0], -1);
    EXPECT_EQ(s.feederMode[1], -1);
  }
  for (const CTopABSlot& s : play.GetColumn(3)->Slots()) {
    EXPECT_EQ(s.winnerNext, -1);
    EXPECT_EQ(s.finalMatch, s.index);
  }
  EXPECT_EQ(play.GetColumnSlot(0, 0)->finalMatch, 0);
  // Winners halve their index inside their block: 7 goes to 3, then 1, then 0.
  EXPECT_EQ(play.GetColumnSlot(0, 7)->finalMatch, 0);  // winning every round ends in match 0
  // Match 7 of column 1 lies in the losers' block 4 to 7. Winning from there leads to match 5 and
  // then match 4, and the last column's match 4 decides places 2 x 4 + 1 = 9 and 10.
  EXPECT_EQ(play.GetColumnSlot(1, 7)->finalMatch, 4);  // lost round 1, then won: 9th
  EXPECT_EQ(play.GetColumnSlot(9, 0), nullptr);
  // Numbers run on from column to column.
  EXPECT_EQ(play.GetStageMatch(1, 0)->GetNumber(), 9);
  // Four columns of eight matches take the numbers 1 to 32, so the next free number is 33.
  EXPECT_EQ(f.counter, 33);
}

// Follows one bye through the draw, then plays everything and checks that byes leave no gaps in
// the placing: 16 slots, but 12 ranked players.
TEST(TopABPlay, TopAOfTwelvePlayedToEveryPlaceWithByesDecidedAsWalkovers) {
  TopABFixture f;
  ASSERT_EQ(f.Init(12), 1);
  CTopABPlay& play = f.play;
  ASSERT_EQ(play.Start(f.StartList(), 16), 1);
  EXPECT_EQ(play.GetActiveStageMask(), 1u);
  // Seed 0 faces a bye: the walkover is decided and carried on.
  CTMatch* m0 = play.GetStageMatch(0, 0);
  EXPECT_TRUE(m0->GetParticipant(1)->IsPlaceholder());
  EXPECT_TRUE(play.HasWaitingPlayers(0));
  play.ApplyPlayableFlags();
  EXPECT_EQ(m0->GetStatus(), kMatchFinished);
  EXPECT_EQ(m0->GetWinner(), f.players[0].get());
  const CTopABSlot* slot = play.GetColumnSlot(0, 0);
  EXPECT_EQ(play.GetStageMatch(1, slot->winnerNext)->GetParticipant(slot->side),
            f.players[0].get());
  // The walkover has no real loser, so a bye named after the match goes to the losers' side. That
  // is how the four byes of the first round stay in the draw in later rounds.
  const CMember* loserSide = play.GetStageMatch(1, slot->loserNext)->GetParticipant(slot->side);
  EXPECT_EQ(loserSide->GetSurname().rfind("<BYE-P-T1-M", 0), 0u);
  // Only one of the two feeders of this match held a bye, hence a count of one.
  EXPECT_EQ(play.GetColumn(1)->GetByeCount(slot->loserNext), 1 + 0);
  EXPECT_FALSE(play.CanSetResult(2, kAnyStageMatch));
  EXPECT_TRUE(play.CanReopenEliminatoria());  // walkovers against byes are not matches played
  EXPECT_GT(f.PlayToEnd(), 0);
  EXPECT_TRUE(play.IsFinished());
  EXPECT_EQ(f.FinalOrder(), Iota(12));
  std::vector<CStandingsRowOut> rows;
  EXPECT_EQ(play.CollectStandings(3, rows), 1);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].member, f.players[0].get());
  // Four wins in four rounds: the first-round walkover against the bye counts as a win.
  EXPECT_EQ(rows[0].wins, 4);
  EXPECT_EQ(rows[11].member, f.players[11].get());
  EXPECT_TRUE(play.IsMiddleListShown(3));
  EXPECT_FALSE(play.IsMiddleListShown(2));
  // Real matches have been played by now, unlike at the earlier check, so the groups can no longer
  // be reopened.
  EXPECT_FALSE(play.CanReopenEliminatoria());
}

// Two draws of ten entrants share the columns: matches 0 to 7 belong to the upper draw and 8 to 15
// to the lower, each with 16 seats and six byes.
TEST(TopABPlay, TopABOfTwentyAfterFiveGroupsPlayedToEveryPlace) {
  TopABFixture f;
  ASSERT_EQ(f.Init(20, 5), 1);
  CTopABPlay& play = f.play;
  EXPECT_EQ(play.GetPlayName(), "Top AB");
  ASSERT_EQ(play.GetColumnCount(), 4);
  EXPECT_EQ(play.GetStageMatchCount(0), 16);
  EXPECT_EQ(play.GetUpperDrawCount(), 10);
  EXPECT_EQ(play.GetLowerDrawCount(), 10);
  EXPECT_EQ(play.GetStartListSize(), 32);
  // The second argument need not equal the 32 seats of the list: 31 is accepted here, and the
  // random-order test below passes the number of entrants.
  EXPECT_EQ(play.Start(f.StartList(5), 31), 1);
  EXPECT_EQ(play.Start(f.StartList(5), 32), 0);  // already started
  f.PlayToEnd();
  ASSERT_TRUE(play.IsFinished());
  EXPECT_EQ(f.FinalOrder(), Iota(20));
  // The last column's match 8 decides places 11 and 12 (draw B's first places).
  std::string text;
  // The return value counts the real players in the match: 2 here, 1 when the other side is a bye,
  // 0 when nobody has arrived. Negative values are for a bad column (-1) or a bad match index
  // (-2).
  EXPECT_EQ(play.GetPositionRangeText(3, 8, text), 2);
  EXPECT_EQ(text, "Pos. 11 - 12");
  EXPECT_EQ(play.GetMatchCaption(3, 8), "Pos. 11 - 12");
  EXPECT_EQ(play.GetPositionRangeText(0, 8, text), 1);  // seed 16 faces a bye
  // The range starts after the ten places of the upper draw and stops at the twentieth entrant;
  // the six byes of the lower draw take no places.
  EXPECT_EQ(text, "Pos. 11 - 20");
  EXPECT_EQ(play.GetPositionRangeText(4, 0, text), -1);
  EXPECT_EQ(play.GetPositionRangeText(0, 16, text), -2);
}

TEST(TopABPlay, PositionRangesOfAFullDraw) {
  TopABFixture f;
  ASSERT_EQ(f.Init(16), 1);
  ASSERT_EQ(f.play.Start(f.StartList(), 16), 1);
  std::string text;
  EXPECT_EQ(f.play.GetPositionRangeText(0, 0, text), 2);
  EXPECT_EQ(text, "Pos. 1 - 16");
  EXPECT_EQ(f.play.GetPositionRangeText(1, 0, text), 0);  // nothing reached round 2 yet
  EXPECT_EQ(f.play.GetMatchCaption(1, 0), "");
  f.PlayToEnd();
  // With no byes, match 3 of the last column decides places 2 x 3 + 1 = 7 and 8.
  EXPECT_EQ(f.play.GetPositionRangeText(3, 3, text), 2);
  EXPECT_EQ(text, "Pos. 7 - 8");
  EXPECT_EQ(f.FinalOrder(), Iota(16));
}

// Eight entrants fill the draw without byes. Matches 0 and 1 of the first column both feed match 0
// of the second with their winners, so one result can be undone while the other stays.
TEST(TopABPlay, UndoMovesBackAndPlayedDestinationsLockTheirSources) {
  TopABFixture f;
  ASSERT_EQ(f.Init(8), 1);
  CTopABPlay& play = f.play;
  ASSERT_EQ(play.Start(f.StartList(), 8), 1);
  CTMatch* a = play.GetStageMatch(0, 0);
  CTMatch* b = play.GetStageMatch(0, 1);
  Decide(a, 0);
  play.PropagateResults();
  CTMatch* w = play.GetStageMatch(1, 0);
  EXPECT_EQ(w->GetStatus(), kMatchNotPlayable);  // waits for its second feeder
  Decide(b, 0);
  play.PropagateResults();
  EXPECT_EQ(w->GetStatus(), kMatchPlayable);
  EXPECT_EQ(w->GetParticipant(0), a->GetWinner());
  EXPECT_EQ(w->GetParticipant(1), b->GetWinner());
  EXPECT_TRUE(play.CanSetResult(0, 0));  // its destinations are not played yet
  // The mask has one bit per column: 3 means columns 0 and 1 are active.
  EXPECT_EQ(play.GetActiveStageMask(), 3u);
  // Undo the second result: both destinations wait again.
  b->Reset(false);
  play.PropagateResults();
  EXPECT_EQ(w->GetStatus(), kMatchNotPlayable);
  EXPECT_TRUE(w->GetParticipant(1)->IsPlaceholder());
  // An undone source leaves a placeholder that names the match it waits for. Here b has number 2,
  // so the side reads "<V-T1-M2>".
  EXPECT_EQ(w->GetParticipant(1)->GetSurname(), "<V-T1-M" + std::to_string(b->GetNumber()) + ">");
  EXPECT_EQ(w->GetParticipant(0), a->GetWinner());
  Decide(b, 1);
  play.PropagateResults();
  EXPECT_EQ(w->GetParticipant(1), b->GetWinner());
  Decide(w, 0);
  play.PropagateResults();
  EXPECT_FALSE(play.CanSetResult(0, 0));  // a destination is played
  // The lock reaches back to the sources only: w itself may still change, as nothing after it has
  // been played.
  EXPECT_TRUE(play.CanSetResult(1, 0));
  // Clearing column 0 alone would pull the players out from under w, whose result stands in column
  // 1.
  EXPECT_FALSE(play.CanClearStageResults(0));
  // Clearing everything returns the draw to its first column.
  EXPECT_EQ(play.ClearStageResults(-1), 12);
  EXPECT_EQ(w->GetStatus(), kMatchNotPlayable);
  EXPECT_TRUE(w->GetParticipant(0)->IsPlaceholder());
  EXPECT_EQ(a->GetStatus(), kMatchPlayable);
}

// A walkover against a bye is not a played match: a result whose loser went on over a bye may
// still change; the walkover is then decided again for the new loser, who goes on in his place.
// Once the match after the walkover is played, the result is locked.
TEST(TopABPlay, AChangedResultIsCarriedOnOverAWalkoverAgainstABye) {
  TopABFixture f;
  // Six entrants in eight slots give two byes, and no first-round match holds two, so two matches
  // are between real players and a loser can meet a bye in round 2.
  ASSERT_EQ(f.Init(6), 1);
  CTopABPlay& play = f.play;
  ASSERT_EQ(play.Start(f.StartList(), 6), 1);
  play.ApplyPlayableFlags();
  for (int i = 0; i < play.GetStageMatchCount(0); ++i) {
    CTMatch* m = play.GetStageMatch(0, i);
    if (m->GetStatus() == kMatchPlayable) Decide(m, BetterSide(*m));
  }
  // The order matters: the losers must be seated in the second column before the flags pass can
  // settle their matches against byes.
  play.PropagateResults();
  play.ApplyPlayableFlags();
  // A walkover against a bye: decided, a placeholder on one side.
  auto walkover = [](const CTMatch& m) {
    return m.GetStatus() > kMatchPlayable && m.HasPlaceholder();
  };
  // A first-round match whose loser went on over a bye.
  auto byeOf = [&play, &walkover](const CMember* player) -> CTMatch* {
    for (int i = 0; i < play.GetStageMatchCount(1); ++i) {
      CTMatch* m = play.GetStageMatch(1, i);
      if (walkover(*m) && (m->GetParticipant(0) == player || m->GetParticipant(1) == player)) {
        return m;
      }
    }
    return nullptr;
  };
  int index = -1;
  for (int i = 0; i < play.GetStageMatchCount(0) && index < 0; ++i) {
    CTMatch* m = play.GetStageMatch(0, i);
    if (!m->HasPlaceholder() && byeOf(m->GetLoser(true)) != nullptr) index = i;
  }
  ASSERT_GE(index, 0);
  CTMatch* first = play.GetStageMatch(0, index);
  CMember* oldLoser = first->GetLoser(true);
  CMember* oldWinner = first->GetWinner();
  CTMatch* bye = byeOf(oldLoser);
  EXPECT_TRUE(play.CanSetResult(0, index));
  // The match's own playable flag has to agree with CanSetResult; both turn false at the end of
  // the test.
  EXPECT_TRUE(first->FloatingVals().IsPlayable());

  // Turns the result round. A winner side of 1 stands for side 0 here, while Decide counts sides
  // from 0, so passing 1 hands the match to the other player.
  Decide(first, first->GetWinnerSide() == 1 ? 1 : 0);
  // These are the single-match forms of PropagateResults and ApplyPlayableFlags. The new loser is
  // carried on first, so that the flags step finds him beside the bye.
  play.PropagateResult(first);
  play.RefreshPlayableFlags(first);
  EXPECT_EQ(first->GetLoser(true), oldWinner);
  EXPECT_TRUE(walkover(*bye));
  EXPECT_TRUE(bye->GetParticipant(0) == oldWinner || bye->GetParticipant(1) == oldWinner);
  EXPECT_EQ(bye->GetWinner(), oldWinner);
  // Nobody stands twice in the second column, and the old loser not beside the bye.
  std::vector<const CMember*> seen;
  for (int i = 0; i < play.GetStageMatchCount(1); ++i) {
    for (int side : {0, 1}) {
      const CMember* p = play.GetStageMatch(1, i)->GetParticipant(side);
      if (p == nullptr || p->IsPlaceholder()) continue;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0) << p->GetSurname();
      seen.push_back(p);
    }
  }
  // The match the new loser plays after the bye, played: the first result is locked.
  CTMatch* after = nullptr;
  for (int i = 0; i < play.GetStageMatchCount(2); ++i) {
    CTMatch* m = play.GetStageMatch(2, i);
    if (m->GetParticipant(0) == oldWinner || m->GetParticipant(1) == oldWinner) after = m;
  }
  ASSERT_NE(after, nullptr);
  // The match after the bye can be tested only once both its sides are known, so the remaining
  // real matches of the second column are played first.
  if (after->GetStatus() == kMatchNotPlayable) {
    // Its other side comes from the rest of the second column.
    for (int i = 0; i < play.GetStageMatchCount(1); ++i) {
      CTMatch* m = play.GetStageMatch(1, i);
      if (m->GetStatus() == kMatchPlayable && !m->HasPlaceholder()) Decide(m, BetterSide(*m));
    }
    play.PropagateResults();
    play.ApplyPlayableFlags();
  }
  ASSERT_EQ(after->GetStatus(), kMatchPlayable);
  if (after->HasPlaceholder()) {
    after->ResolvePlaceholderWalkover();
  } else {
    Decide(after, 0);
  }
  play.PropagateResults();
  play.ApplyPlayableFlags();
  EXPECT_FALSE(play.CanSetResult(0, index));
  EXPECT_FALSE(first->FloatingVals().IsPlayable());
}

// Every side, status, score and flag of the sheet, real players by seed and placeholders by name.
std::vector<std::string> SheetState(CTopABPlay& play) {
  std::vector<std::string> out;
  for (int c = 0; c < play.GetColumnCount(); ++c) {
    for (int i = 0; i < play.GetStageMatchCount(c); ++i) {
      const CTMatch* m = play.GetStageMatch(c, i);
      std::string row = std::to_string(m->GetStatus()) + " " + std::to_string(m->GetSetsWon(0)) +
                        "-" + std::to_string(m->GetSetsWon(1)) + " flags " +
                        std::to_string(m->FloatingVals().GetFlags()) + "/" +
                        std::to_string(m->FloatingVals().GetGroup());
      for (int side = 0; side < 2; ++side) {
        const CMember* p = m->GetParticipant(side);
        row += p == nullptr         ? std::string(" -")
               : p->IsPlaceholder() ? " " + p->GetSurname()
                                    : " #" + std::to_string(p->GetSerialIndex());
      }
      out.push_back(row);
    }
  }
  return out;
}

// One result carried on along its paths, and the flags set again on the matches it reached, leave
// the sheet as the whole walk and the whole pass over the flags do, through results entered,
// changed, cancelled and taken back in a random order, byes and both draws included.
TEST(TopABPlay, OneResultCarriedOnAsTheWholeWalkCarriesIt) {
  // Twelve entrants give one draw with four byes, 20 after five groups give two draws with six
  // byes each, and 27 give one draw of 32 slots with five byes.
  for (const auto& [entrants, groups] : {std::pair{12, 0}, std::pair{20, 5}, std::pair{27, 0}}) {
    SCOPED_TRACE(entrants);
    TopABFixture whole;
    TopABFixture paths;
    ASSERT_EQ(whole.Init(entrants, groups), 1);
    ASSERT_EQ(paths.Init(entrants, groups), 1);
    ASSERT_EQ(whole.play.Start(whole.StartList(groups), entrants), 1);
    ASSERT_EQ(paths.play.Start(paths.StartList(groups), entrants), 1);
    whole.play.ApplyPlayableFlags();
    paths.play.ApplyPlayableFlags();
    // The generator is seeded from the entrant count, so a failing step can be repeated. Its
    // unsigned arithmetic wraps by definition, and the low eight bits are dropped because they
    // have short cycles. The bound n must not be zero.
    uint32_t random = 12345u + static_cast<uint32_t>(entrants);
    auto next = [&random](uint32_t n) {
      random = random * 1103515245u + 12345u;
      return (random >> 8) % n;
    };
    int steps = 0;
    // Results are also taken back, so the draw might never finish; 400 steps bound the walk.
    for (; steps < 400 && !whole.play.IsFinished(); ++steps) {
      // The changeable matches of the sheet, by column and index.
      std::vector<std::pair<int, int>> open;
      for (int c = 0; c < whole.play.GetColumnCount(); ++c) {
        for (int i = 0; i < whole.play.GetStageMatchCount(c); ++i) {
          const CTMatch* m = whole.play.GetStageMatch(c, i);
          // The choices are read from the whole-walk play only. The other play is in the same
          // state, as the comparisons at the end of the previous step have shown.
          if (!m->HasPlaceholder() && whole.play.CanSetResult(c, i)) open.emplace_back(c, i);
        }
      }
      ASSERT_FALSE(open.empty());
      const auto [c, i] = open[next(static_cast<uint32_t>(open.size()))];
      // Of the ten values, 0 to 5 let the better seed win, 6 and 7 the worse one, 8 takes the
      // result back and 9 cancels the match.
      const uint32_t action = next(10);
      for (TopABFixture* f : {&whole, &paths}) {
        CTMatch* m = f->play.GetStageMatch(c, i);
        if (action < 6) {
          Decide(m, BetterSide(*m));
        } else if (action < 8) {
          Decide(m, 1 - BetterSide(*m));
        } else if (action < 9) {
          m->Reset(false);
        } else {
          m->SetStatus(kMatchCancelled);
        }
      }
      whole.play.PropagateResults();
      paths.play.PropagateResult(paths.play.GetStageMatch(c, i));
      // Compared once after the players have moved and again after the flags, so a failure tells
      // which of the two single-match steps went wrong.
      ASSERT_EQ(SheetState(paths.play), SheetState(whole.play)) << "step " << steps;
      whole.play.ApplyPlayableFlags();
      paths.play.RefreshPlayableFlags(paths.play.GetStageMatch(c, i));
      ASSERT_EQ(SheetState(paths.play), SheetState(whole.play)) << "flags, step " << steps;
    }
    // Guards against a walk that ends too soon to prove much: 27 entrants need more than 81 steps.
    EXPECT_GT(steps, 3 * entrants);
  }
}

TEST(TopABPlay, CancelledMatchesSendByesOnAndAnInProgressFinalIsNotAPlacing) {
  TopABFixture f;
  ASSERT_EQ(f.Init(8), 1);
  CTopABPlay& play = f.play;
  ASSERT_EQ(play.Start(f.StartList(), 8), 1);
  CTMatch* a = play.GetStageMatch(0, 0);
  // A cancelled match has neither winner nor loser, so its destinations receive byes instead of
  // players.
  a->SetStatus(kMatchCancelled);
  Decide(play.GetStageMatch(0, 1), 0);
  play.PropagateResults();
  const CMember* side0 = play.GetStageMatch(1, 0)->GetParticipant(0);
  // The name carries the number of the cancelled match; the first match has number 1, giving
  // "<BYE-V-T1-M1>".
  EXPECT_EQ(side0->GetSurname(), "<BYE-V-T1-M" + std::to_string(a->GetNumber()) + ">");
  f.PlayToEnd();
  CTMatch* final = play.GetStageMatch(2, 0);
  ASSERT_GT(final->GetStatus(), kMatchInProgress);
  EXPECT_TRUE(play.IsFinished());
  const int status = final->GetStatus();
  // Only the status is changed, to show that a match in progress holds the play open; the old
  // status is put back before the order is read.
  final->SetStatus(kMatchInProgress);
  EXPECT_FALSE(play.IsFinished());
  final->SetStatus(status);
  std::vector<CMember*> order;
  EXPECT_TRUE(play.GetColumn(2)->GetFinalOrder(order));
  EXPECT_EQ(order.size(), 6u);  // the two players of the cancelled match left the draw
}

TEST(TopABPlay, ProvisionalNamesReopenAndRefusals) {
  TopABFixture f;
  ASSERT_EQ(f.Init(12), 1);
  CTopABPlay& play = f.play;
  ASSERT_EQ(play.FillProvisional(test::EntriesOf(f.players), 3), 1);
  // Seed 2 has slot 8 in a draw of 16, so its name shows on side 0 of match 4.
  const int s2 = GetSeedSlot(2, 4);
  EXPECT_EQ(play.GetStageMatch(0, s2 / 2)->GetParticipant(s2 % 2)->GetSurname(), "Giocatore2");
  // Fifteen seats are one short of the 16 this draw needs. The refusal leaves the play unstarted,
  // as the proper start after it succeeds.
  EXPECT_EQ(play.Start(std::vector<CEntrant>(15), 15), -1);
  ASSERT_EQ(play.Start(f.StartList(), 16), 1);
  EXPECT_EQ(play.Reopen(test::EntriesOf(f.players), 0), 1);
  EXPECT_FALSE(play.IsStarted());
  EXPECT_EQ(play.GetActiveStageMask(), 0u);
  // A play that is already open has nothing to reopen and answers 0.
  EXPECT_EQ(play.Reopen(test::EntriesOf(f.players), 0), 0);
  EXPECT_EQ(play.Start(f.StartList(), 16), 1);
  f.PlayToEnd();
  EXPECT_EQ(f.FinalOrder(), Iota(12));

  // Counts the engines refuse, and no counter.
  TopABFixture tooMany;
  // Five groups send 10 to the upper draw and allow the lower at most 10; 21 entrants would leave
  // 11.
  EXPECT_EQ(tooMany.Init(21, 5), -1);
  CTopABPlay bare;
  CTopXInitContext none;
  // A missing counter gives 0, distinct from the -1 for a refused count.
  EXPECT_EQ(bare.Init(none), 0);
}

TEST(TopABColumn, FinalOrderStandingsAndEmptyColumns) {
  int32_t counter = 1;
  auto players = MakePlayers(3);
  // This play is there only to supply the bye placeholder used below, and it outlives the columns
  // that point at it.
  CTopABPlay holder;
  CTopABMatchesColumn empty(&counter, 0);
  // With no matches the lowest status is above the highest, so a caller must not read the pair as
  // a range.
  EXPECT_EQ(empty.GetLowestStatus(), 5);
  EXPECT_EQ(empty.GetHighestStatus(), 0);
  CTopABMatchesColumn last(&counter, 2);
  last.CreateMatches(3, 1);
  EXPECT_EQ(counter, 4);
  CMember* bye = holder.GetPlaceholder(2, 5, "<BYE-P-T2-M9>");
  CTMatch* m0 = last.GetMatch(0);
  m0->SetParticipant(0, players[0].get());
  m0->SetParticipant(1, players[1].get());
  Decide(m0, 0);
  last.GetMatch(1)->SetStatus(kMatchCancelled);
  CTMatch* m2 = last.GetMatch(2);
  m2->SetParticipant(0, bye);
  m2->SetParticipant(1, players[2].get());
  Decide(m2, 1);
  std::vector<CMember*> order;
  // Matches are read in order, winner before loser, skipping byes and cancelled matches. Match 0
  // gives players 0 and 1, match 1 gives nobody and match 2 gives player 2, who is third although
  // his match stands for places 5 and 6.
  ASSERT_TRUE(last.GetFinalOrder(order));
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], players[0].get());
  EXPECT_EQ(order[1], players[1].get());
  EXPECT_EQ(order[2], players[2].get());
  CStandingsRowOut row;
  EXPECT_EQ(last.GetStandingsRow(2, &row), 1);
  EXPECT_EQ(row.member, players[2].get());
  EXPECT_EQ(row.position, 3);
  EXPECT_EQ(row.played, 3);
  // Past the last ranked player the answer is 99, not 0, which is kept for a column without
  // standings.
  EXPECT_EQ(last.GetStandingsRow(3, &row), 99);
  EXPECT_EQ(last.GetPlayerCount(), 3);
  EXPECT_EQ(last.GetRankedPlayer(1), players[1].get());
  CTopABMatchesColumn first(&counter, 0);
  first.CreateMatches(2, 1);
  // A column with a next one is not the last, so it ranks nobody.
  first.SetNext(&last);
  EXPECT_EQ(first.GetStandingsRow(0, &row), 0);
  EXPECT_FALSE(first.HasStandings());
  EXPECT_EQ(first.GetRankedPlayer(0), nullptr);
  // One undecided match is enough to refuse the order, and the vector is emptied rather than left
  // with the earlier result.
  m0->SetStatus(kMatchPlayable);
  EXPECT_FALSE(last.GetFinalOrder(order));
  EXPECT_TRUE(order.empty());
}

// Side 1 wins here, so the sheet must print the winner's next match beside team 1 and the loser's
// beside team 0; swapped links would show at once.
TEST(TopABColumn, ScoreSheetsNameTheNextMatches) {
  TopABFixture f;
  ASSERT_EQ(f.Init(8), 1);
  ASSERT_EQ(f.play.Start(f.StartList(), 8), 1);
  CTMatch* a = f.play.GetStageMatch(0, 1);
  Decide(a, 1);
  f.play.PropagateResults();
  std::vector<CRefertinoRecord> list;
  f.play.GetColumn(0)->CollectScoreSheets(list, [](const CTMatch& m) { return m.GetStatus() > 3; });
  ASSERT_EQ(list.size(), 1u);
  const CTopABSlot* slot = f.play.GetColumnSlot(0, 1);
  const std::string winnerNext =
      "Next Match:" +
      f.play.GetStageMatch(1, slot->winnerNext)->GetNumberAndLogisticsText(false, false);
  const std::string loserNext =
      "Next Match:" +
      f.play.GetStageMatch(1, slot->loserNext)->GetNumberAndLogisticsText(false, false);
  EXPECT_EQ(list[0].GetTeamText(1), winnerNext);
  EXPECT_EQ(list[0].GetTeamText(0), loserNext);
}

// Four matches have eight sides: two placeholders and six players. The record begins with the
// number of placeholders, then a kind and a name for each in match order, since a pool of players
// cannot supply them to the matches.
TEST(TopABColumn, RecordKeepsPlaceholderSidesInOrder) {
  int32_t counter = 1;
  auto players = MakePlayers(6);
  CTopABPlay play;
  CTopABMatchesColumn column(&counter, 1);
  column.CreateMatches(4, 1);
  CMember* p1 = play.GetPlaceholder(1, 2, "<V-T1-M3>");
  CMember* p2 = play.GetPlaceholder(1, 7, "<P-T1-M4>");
  int next = 0;
  for (int i = 0; i < 4; ++i) {
    for (int s = 0; s < 2; ++s) {
      CMember* m = (i == 1 && s == 0) ? p1 : (i == 3 && s == 1) ? p2 : players[next++].get();
      column.GetMatch(i)->SetParticipant(s, m);
    }
  }
  CMyMemFile file;
  ASSERT_EQ(column.Write(file), 1);
  file.Rewind();
  int32_t n = 0;
  ASSERT_EQ(file.ReadInt32(n), 1);
  EXPECT_EQ(n, 2);
  int32_t kind = 0;
  std::string name;
  ASSERT_EQ(file.ReadInt32(kind), 1);
  ASSERT_EQ(file.ReadString(name), 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(name, "<V-T1-M3>");
  file.Rewind();
  // The placeholders read back are created in this play, not shared with the one that wrote them.
  CTopABPlay reader;
  CTopABMatchesColumn copy(&counter, 1);
  copy.CreateMatches(4, 1);
  ASSERT_EQ(copy.ReadWithPlaceholders(reader, file, test::PoolOf(players), test::kNewestVersion),
            1);
  EXPECT_EQ(copy.GetMatch(1)->GetParticipant(0)->GetSurname(), "<V-T1-M3>");
  EXPECT_EQ(copy.GetMatch(3)->GetParticipant(1)->GetSurname(), "<P-T1-M4>");
  EXPECT_EQ(copy.GetMatch(0)->GetParticipant(1), players[1].get());
  EXPECT_EQ(reader.CountPlaceholders(1), 2);
  // A column of another size refuses the record and stays as it was.
  file.Rewind();
  CTopABMatchesColumn smaller(&counter, 1);
  smaller.CreateMatches(3, 1);
  EXPECT_EQ(smaller.ReadWithPlaceholders(reader, file, test::PoolOf(players), test::kNewestVersion),
            0);
  EXPECT_EQ(smaller.GetMatchCount(), 3);
  EXPECT_EQ(smaller.GetMatch(0)->GetParticipant(0), nullptr);
}

std::vector<unsigned char> WritePlay(const CTopABPlay& play) {
  CMyMemFile file;
  EXPECT_EQ(play.Write(file), 1);
  return file.Bytes();
}

// The same sides (by name), statuses and winners in every match of two plays.
void ExpectSameDraw(CTopABPlay& a, CTopABPlay& b) {
  ASSERT_EQ(a.GetColumnCount(), b.GetColumnCount());
  for (int c = 0; c < a.GetColumnCount(); ++c) {
    ASSERT_EQ(a.GetStageMatchCount(c), b.GetStageMatchCount(c));
    for (int i = 0; i < a.GetStageMatchCount(c); ++i) {
      CTMatch* x = a.GetStageMatch(c, i);
      CTMatch* y = b.GetStageMatch(c, i);
      for (int s = 0; s < 2; ++s) {
        ASSERT_NE(x->GetParticipant(s), nullptr);
        ASSERT_NE(y->GetParticipant(s), nullptr);
        EXPECT_EQ(x->GetParticipant(s)->GetSurname(), y->GetParticipant(s)->GetSurname())
            << c << " " << i;
      }
      EXPECT_EQ(x->GetStatus(), y->GetStatus()) << c << " " << i;
      EXPECT_EQ(x->GetWinnerSide(), y->GetWinnerSide()) << c << " " << i;
      EXPECT_EQ(x->GetNumber(), y->GetNumber());
    }
  }
}

// Checks both forms of the record, before and after the start, then plays on from the copy and
// tries a cut record against it.
TEST(TopABPlay, StartedAndProvisionalRecordsReadBack) {
  TopABFixture f;
  ASSERT_EQ(f.Init(20, 5), 1);
  const std::vector<unsigned char> provisional = WritePlay(f.play);
  ASSERT_EQ(f.play.Start(f.StartList(5), 32), 1);
  f.play.ApplyPlayableFlags();
  for (int i = 0; i < 16; ++i) {
    CTMatch* m = f.play.GetStageMatch(0, i);
    if (m->GetStatus() == kMatchPlayable) Decide(m, BetterSide(*m));
  }
  f.play.PropagateResults();
  const std::vector<unsigned char> started = WritePlay(f.play);

  TopABFixture g;
  ASSERT_EQ(g.Init(20, 5), 1);
  // Clearing them is possible because g has not started, so its sides are still placeholders.
  g.players.clear();  // the reader resolves the first fixture's players
  CMyMemFile in(provisional);
  ASSERT_EQ(g.play.Read(in, test::PoolOf(f.players), test::kNewestVersion), 1);
  EXPECT_EQ(WritePlay(g.play), provisional);
  // The caller marks the play as started before handing it a started record.
  g.play.SetStarted(1);
  CMyMemFile in2(started);
  ASSERT_EQ(g.play.Read(in2, test::PoolOf(f.players), test::kNewestVersion), 1);
  ExpectSameDraw(g.play, f.play);
  EXPECT_EQ(g.play.GetStageMatch(1, 0)->GetParticipant(0), f.players[0].get());
  // The game goes on in the copy as in the original.
  g.players.swap(f.players);
  g.PlayToEnd();
  EXPECT_EQ(g.FinalOrder(), Iota(20));
  g.players.swap(f.players);
  // A cut record fails and leaves the play as it was.
  std::vector<unsigned char> cut(started.begin(), started.end() - 7);
  TopABFixture copy;
  ASSERT_EQ(copy.Init(20, 5), 1);
  copy.play.SetStarted(1);
  // A second copy of g is taken before the failing read, so there is something to compare g with
  // afterwards.
  CMyMemFile in4(WritePlay(g.play));
  ASSERT_EQ(copy.play.Read(in4, test::PoolOf(f.players), test::kNewestVersion), 1);
  CMyMemFile in3(cut);
  EXPECT_EQ(g.play.Read(in3, test::PoolOf(f.players), test::kNewestVersion), 0);
  ExpectSameDraw(g.play, copy.play);
  // An older file of a provisional play stores no columns.
  TopABFixture h;
  ASSERT_EQ(h.Init(20, 5), 1);
  CMyMemFile nothing;
  // Even an empty file reads as a success at this version, because the play has not started.
  EXPECT_EQ(h.play.Read(nothing, test::PoolOf(f.players), kTopABProvisionalColumnsVersion), 1);
}

TEST(TopABSetUp, MinimumEntrantsChecksAndSeats) {
  // With groups, 2 x 4 + 6 = 14.
  EXPECT_EQ(TopABMinEntrants(4, 6, false), 14);
  EXPECT_EQ(TopABMinEntrants(4, 0, true), 3);
  EXPECT_EQ(TopABMinEntrants(12, 6, true), 6);
  std::string message;
  EXPECT_TRUE(CheckTopABWithGroups(20, 0, 5, 0, &message));
  // Five groups send 10 entrants up, so 25 would leave 15 for a lower draw that takes at most two
  // per group, 10 in all.
  EXPECT_FALSE(CheckTopABWithGroups(25, 0, 5, 0, &message));
  EXPECT_NE(message.find("due per girone"), std::string::npos);
  auto players = MakePlayers(7);
  std::vector<CEntrant> seats;
  // The first list takes the top seeds and the second follows: players 0 and 1 are seeds 0 and 1,
  // and the other three are seeds 2 to 4. Three levels make eight seats, so seeds 5 to 7 stay
  // null.
  ASSERT_TRUE(BuildTopABDrawSeats({players[0].get(), players[1].get()},
                                  {players[2].get(), players[3].get(), players[4].get()}, 3,
                                  seats));
  ASSERT_EQ(seats.size(), 8u);
  for (int seed = 0; seed < 5; ++seed) {
    EXPECT_EQ(seats[static_cast<size_t>(GetSeedSlot(seed, 3))].member,
              players[static_cast<size_t>(seed)].get());
  }
  EXPECT_EQ(seats[static_cast<size_t>(GetSeedSlot(5, 3))].member, nullptr);
  // One level has two seats, too few for three players.
  EXPECT_FALSE(
      BuildTopABDrawSeats({}, {players[0].get(), players[1].get(), players[2].get()}, 1, seats));
}

// Admitted entrants with group qualifiers: the upper draw is built over the play's seats, the
// admitted entrants on the first seeds (never meeting in the first round), and the play starts
// and places everyone.
TEST(TopABSetUp, AdmittedEntrantsBesideGroupQualifiersStart) {
  TopABFixture f;
  f.players = MakePlayers(14);
  CTopXInitContext ctx;
  ctx.counter = &f.counter;
  ctx.entrants = 14;
  ctx.admitted = 2;
  ctx.groupCount = 3;
  ctx.seats = 6;
  ctx.leafGroups = {0, 3, 2, 1, 1, 2};  // the sheet's six leaves: not an order of eight seats
  ASSERT_EQ(f.play.Init(ctx), 1);
  ASSERT_EQ(f.play.GetColumnCount(), 3);
  // Two admitted entrants and two from each of three groups make 8; the remaining 6 of the 14 form
  // the lower draw.
  EXPECT_EQ(f.play.GetUpperDrawCount(), 8);
  EXPECT_EQ(f.play.GetLowerDrawCount(), 6);
  std::vector<CMember*> upper;
  std::vector<CMember*> lower;
  for (int i = 2; i < 8; ++i) upper.push_back(f.players[static_cast<size_t>(i)].get());
  for (int i = 8; i < 14; ++i) lower.push_back(f.players[static_cast<size_t>(i)].get());
  std::vector<CEntrant> list;
  std::vector<CEntrant> seats;
  ASSERT_TRUE(BuildTopABDrawSeats({f.players[0].get(), f.players[1].get()}, upper, 3, seats));
  list = seats;
  ASSERT_TRUE(BuildTopABDrawSeats({}, lower, 3, seats));
  list.insert(list.end(), seats.begin(), seats.end());
  ASSERT_EQ(f.play.Start(list, 16), 1);
  // The first four matches are the upper draw, where both admitted entrants sit.
  for (int i = 0; i < 4; ++i) {
    const CTMatch* m = f.play.GetStageMatch(0, i);
    EXPECT_FALSE(m->GetParticipant(0) == f.players[0].get() &&
                 m->GetParticipant(1) == f.players[1].get());
  }
  f.PlayToEnd();
  ASSERT_TRUE(f.play.IsFinished());
  EXPECT_EQ(f.FinalOrder(), Iota(14));
}

// Every draw the engines accept is laid out by the play with consistent columns and byes.
TEST(TopABPlay, EverySizeLaysOutAsTopAAndAsTopAB) {
  // Each size is tried up to 70, then every 97th to keep the run short; the group loops below thin
  // out in the same way.
  for (int n = 3; n <= 1024; n += n < 70 ? 1 : 97) {
    TopABFixture f;
    ASSERT_EQ(f.Init(n), 1) << n;
    EXPECT_TRUE(f.play.CheckColumnCounts());
  }
  for (int groups = 2; groups <= 64; groups += groups < 12 ? 1 : 13) {
    for (int lower = 2; lower <= 2 * groups; lower += groups < 12 ? 1 : 9) {
      TopABFixture f;
      ASSERT_EQ(f.Init(2 * groups + lower, groups), 1) << groups << " " << lower;
      EXPECT_TRUE(f.play.CheckColumnCounts());
    }
  }
  TopABFixture big;
  // The largest case: 512 groups fill two draws of 1024, each with 512 matches per column, over
  // ten columns.
  ASSERT_EQ(big.Init(2048, 512), 1);
  EXPECT_EQ(big.play.GetStageMatchCount(9), 1024);
  TopABFixture tooBig;
  // A single draw ends at 1024 entrants, although the two draws together reach 2048.
  EXPECT_EQ(tooBig.Init(1025), -1);
}

}  // namespace
}  // namespace qorn
