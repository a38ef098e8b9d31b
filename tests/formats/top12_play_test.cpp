// The Top 12 play: serpentine groups, crossed semifinals and finals for 12, 11, 10, 9 and 7
// entrants, stepping back, start and reopen, swaps and every record state.
#include "formats/top12_play.h"

#include <gtest/gtest.h>

#include <set>

#include "engines/standings.h"
#include "topx_test_util.h"

namespace qorn {
namespace {

using test::BetterSide;
using test::Decide;
using test::EntriesOf;
using test::MakePlayers;

// A provisional Top 12 with 8 admitted players and 4 placeholders. Init receives the address of
// counter, so counter and players are declared before play and outlive it.
struct Top12Fixture {
  int32_t counter = 1;
  std::vector<test::PlayerRef> players = MakePlayers(12);
  CTop12Play play;
  Top12Fixture() {
    CTopXInitContext ctx;
    ctx.counter = &counter;
    EXPECT_EQ(play.Init(ctx), 1);
    EXPECT_EQ(play.FillProvisional(EntriesOf(players), 8), 1);
  }
  // Decides every match for the side that BetterSide names, which makes the outcome of a stage
  // predictable. The ASSERT leaves only this helper, not the calling test.
  void PlayStage(int s) {
    CGroupedMatches* g = play.GetStageMatches(s);
    ASSERT_NE(g, nullptr);
    for (CTMatch& m : g->GetMatchVector()) Decide(&m, BetterSide(m));
  }
  // Serial indices in seat order. An empty seat gives -1, and the provisional test shows -1 for a
  // placeholder as well, so placeholders must be told apart by surname.
  std::vector<int> Serials(CGroupedMatches* g) {
    std::vector<int> out;
    for (int i = 0; i < g->GetPlayerCount(); ++i) {
      out.push_back(g->GetPlayer(i) != nullptr ? g->GetPlayer(i)->GetSerialIndex() : -1);
    }
    return out;
  }
  std::vector<int> FinalRanking() {
    std::vector<int> out;
    // The loop ends at the first null, so the length of the result is also the number of ranked
    // players.
    for (int i = 0; CMember* m = play.GetFinals()->GetRankedPlayer(i); ++i) {
      out.push_back(m->GetSerialIndex());
    }
    return out;
  }
};

using test::Iota;

TEST(Top12Helpers, TablesOfSizes) {
  // The serpentine repeats every four entrants as 0, 1, 1, 0. Entrant 4 starts a new turn in group
  // 0, and entrant 6 goes to group 1.
  const int snake[] = {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(SnakeGroupIndex(i), snake[i]);
  const char* seats[] = {"1A", "2B", "1B", "2A", "3A", "4B", "3B", "4A", "5A", "6B", "5B", "6A"};
  for (int i = 0; i < 12; ++i) {
    int number = 0, group = 0;
    Top12SemifinalSeat(i, &number, &group);
    // Place number and group index are joined into a label: number 2 with group 0 reads "2A".
    EXPECT_EQ(std::to_string(number) + static_cast<char>('A' + group), seats[i]);
  }
  // Rows and columns are the two group sizes less 4, so sizes 5 and 6 are read at [1][2] and give
  // 10. Sizes 4 and 6 are too far apart and have no semifinal.
  const int sizes[3][3] = {{8, 8, -1}, {8, 8, 10}, {-1, 10, 12}};
  for (int a = 4; a <= 6; ++a) {
    for (int b = 4; b <= 6; ++b) EXPECT_EQ(Top12SemifinalSize(a, b), sizes[a - 4][b - 4]);
  }
  // The final size is the sum of both groups where the pair is supported, here 5 + 6 = 11. A group
  // of three is refused, which is what stops a play of seven entrants.
  EXPECT_EQ(Top12FinalSize(5, 6), 11);
  EXPECT_EQ(Top12FinalSize(4, 6), -1);
  EXPECT_EQ(Top12FinalSize(3, 4), -1);
  std::vector<std::pair<int, int>> pos;
  ASSERT_EQ(Top12SemifinalPositions(6, 5, pos), 1);
  // Each pair holds zero-based places in the first and second group: {0, 1} sets the first of one
  // against the second of the other. With sizes 6 and 5 the sixth meets the fifth, making five
  // pairs for ten seats.
  EXPECT_EQ(pos, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 3}, {3, 2}, {5, 4}}));
  ASSERT_EQ(Top12SemifinalPositions(5, 6, pos), 1);
  EXPECT_EQ(pos.back(), (std::pair<int, int>{4, 5}));
  for (auto [a, b] : {std::pair{4, 4}, {4, 5}, {5, 4}, {5, 5}}) {
    ASSERT_EQ(Top12SemifinalPositions(a, b, pos), 1);
    // Without a group of six only the first four of each group are paired. The vector held five
    // pairs before this loop, so each call must replace its contents.
    EXPECT_EQ(pos.size(), 4u);
  }
  EXPECT_EQ(Top12SemifinalPositions(3, 4, pos), 0);
  std::vector<int> extras;
  ASSERT_EQ(Top12FinalExtras(5, 5, extras), 1);
  // A group of five leaves one player outside the eight semifinal seats, and each such group adds
  // one entry. Sizes 5 and 5 add two, 4 and 5 one, 6 and 6 none.
  EXPECT_EQ(extras, (std::vector<int>{1281, 1282}));
  Top12FinalExtras(4, 5, extras);
  EXPECT_EQ(extras, std::vector<int>{1282});
  Top12FinalExtras(6, 6, extras);
  EXPECT_TRUE(extras.empty());
  EXPECT_EQ(Top12FinalExtras(6, 4, extras), 0);
}

TEST(Top12Play, ProvisionalGroupsAndPlaceholders) {
  Top12Fixture f;
  CTop12Play& play = f.play;
  // Prequalified 0..7 and QE-1..4 at entrant slots 8..11 into groups 1, 2, 2, 1.
  EXPECT_EQ(f.Serials(play.GetGroup(0)), (std::vector<int>{0, 3, 4, 7, -1, -1}));
  // The placeholders follow the serpentine like real entrants: slots 8 to 11 fall in groups 0, 1,
  // 1, 0, so QE-1 and QE-4 share the first group.
  EXPECT_EQ(play.GetGroup(0)->GetPlayer(4)->GetSurname(), "<QE-1>");
  EXPECT_EQ(play.GetGroup(1)->GetPlayer(4)->GetSurname(), "<QE-2>");
  EXPECT_EQ(play.GetGroup(1)->GetPlayer(5)->GetSurname(), "<QE-3>");
  EXPECT_EQ(play.GetGroup(0)->GetPlayer(5)->GetSurname(), "<QE-4>");
  EXPECT_EQ(play.GetSemifinals()->GetPlayer(3)->GetSurname(), "<SF-2A>");
  EXPECT_EQ(play.GetFinals()->GetPlayer(3)->GetSurname(), "<F-2D>");
  for (int s = 0; s < 4; ++s) {
    for (const CTMatch& m : play.GetStageMatches(s)->GetMatchVector()) {
      EXPECT_EQ(m.GetStatus(), kMatchNotPlayable);
    }
  }
  // Numbers run on through the four stages.
  EXPECT_EQ(play.GetStageMatch(2, 0)->GetNumber(), 31);
  // Two groups of six have 15 matches each, numbers 1 to 30. Six semifinals take 31 to 36 and six
  // finals 37 to 42, which leaves the counter at 43, the next free number.
  EXPECT_EQ(play.GetStageMatch(3, 5)->GetNumber(), 42);
  EXPECT_EQ(f.counter, 43);
  EXPECT_EQ(play.GetActiveStageMask(), 0u);
  EXPECT_EQ(play.GetStepName(1), "Gironi preliminari");
  EXPECT_EQ(play.GetStepName(3), "Finali incrociate");
  EXPECT_EQ(play.GetStepName(4), "Stadio sconosciuto");
  EXPECT_TRUE(play.CanReopenEliminatoria());
}

// Expected serial indices in seat order. Two neighbouring semifinal seats form a match, the first
// group's player first.
struct SizeCase {
  int entrants;
  std::vector<int> semifinalists;
  std::vector<int> finalists;
};

TEST(Top12Play, EverySupportedSizeThroughEveryStep) {
  // With 12 entrants the groups finish 0, 3, 4, 7, 8, 11 and 1, 2, 5, 6, 9, 10. The crossing sets
  // 0 against 2 and 3 against 1. With 10 or 9 entrants anyone placed fifth skips the semifinals
  // and appears only among the finalists.
  const SizeCase cases[] = {
      {12, {0, 2, 3, 1, 4, 6, 7, 5, 8, 10, 11, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {11, {0, 2, 3, 1, 4, 6, 7, 5, 8, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {10, {0, 2, 3, 1, 4, 6, 7, 5}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {9, {0, 2, 3, 1, 4, 6, 7, 5}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.entrants);
    Top12Fixture f;
    CTop12Play& play = f.play;
    const int r = play.Start(EntriesOf(f.players, 0, c.entrants), c.entrants);
    // Start answers 1 for a full field and 2 when it had to make the groups smaller.
    EXPECT_EQ(r, c.entrants == 12 ? 1 : 2);
    // One bit for each stage: both groups are active together as bits 0 and 1, which gives 3. The
    // semifinals are bit 2, which gives 4.
    EXPECT_EQ(play.GetActiveStageMask(), 3u);
    // The semifinals already have their size at the start, although nobody has qualified yet.
    EXPECT_EQ(play.GetSemifinals()->GetPlayerCount(), static_cast<int>(c.semifinalists.size()));
    EXPECT_FALSE(play.CanStep(+1));
    EXPECT_EQ(play.Step(+1), 0);
    f.PlayStage(0);
    f.PlayStage(1);
    EXPECT_FALSE(play.CanReopenEliminatoria());
    ASSERT_TRUE(play.CanStep(+1));
    ASSERT_GE(play.Step(+1), 1);
    EXPECT_EQ(play.GetCurrentStep(), 1);
    EXPECT_EQ(play.GetActiveStageMask(), 4u);
    EXPECT_EQ(f.Serials(play.GetSemifinals()), c.semifinalists);
    // Back and forth while nothing of the semifinals is played.
    ASSERT_TRUE(play.CanStep(-1));
    ASSERT_GE(play.Step(-1), 1);
    EXPECT_EQ(play.GetCurrentStep(), 0);
    EXPECT_TRUE(play.GetSemifinals()->GetPlayer(0)->IsPlaceholder());
    // Stepping back puts placeholders into the semifinals but keeps the group results, so the same
    // step forward works again without replaying.
    ASSERT_GE(play.Step(+1), 1);
    f.PlayStage(2);
    // Played semifinals block the way back to the groups. After the next step the finals are
    // unplayed, so going back one step is allowed again.
    EXPECT_FALSE(play.CanStep(-1));
    ASSERT_GE(play.Step(+1), 1);
    EXPECT_EQ(play.GetCurrentStep(), 2);
    EXPECT_EQ(f.Serials(play.GetFinals()), c.finalists);
    EXPECT_FALSE(play.IsFinished());
    ASSERT_TRUE(play.CanStep(-1));
    ASSERT_GE(play.Step(-1), 1);
    ASSERT_GE(play.Step(+1), 1);
    f.PlayStage(3);
    EXPECT_TRUE(play.IsFinished());
    EXPECT_EQ(f.FinalRanking(), Iota(c.entrants));
    EXPECT_EQ(play.GetLastActiveStage(false), 3);
    // Numbers stay unique through the whole play.
    std::set<int32_t> numbers;
    int total = 0;
    for (int s = 0; s < 4; ++s) {
      for (const CTMatch& m : play.GetStageMatches(s)->GetMatchVector()) {
        numbers.insert(m.GetNumber());
        ++total;
      }
    }
    // The set drops duplicates, so equal sizes mean no number was given twice, even after the
    // steps back and forth.
    EXPECT_EQ(static_cast<int>(numbers.size()), total);
  }
}

TEST(Top12Play, SevenEntrantsStartButCannotLeaveTheirGroups) {
  Top12Fixture f;
  ASSERT_EQ(f.play.Start(EntriesOf(f.players, 0, 7), 7), 2);
  // The serpentine puts entrants 0, 3 and 4 in the first group and 1, 2, 5 and 6 in the second. No
  // semifinal exists for a group of three, so stepping and recomputing both give 0 even with all
  // matches played.
  EXPECT_EQ(f.play.GetGroup(0)->GetPlayerCount(), 3);
  EXPECT_EQ(f.play.GetGroup(1)->GetPlayerCount(), 4);
  f.PlayStage(0);
  f.PlayStage(1);
  EXPECT_EQ(f.play.Step(+1), 0);
  EXPECT_EQ(f.play.GetCurrentStep(), 0);
  EXPECT_EQ(f.play.RecomputeStage(), 0);
}

TEST(Top12Play, StartRefusalsLeaveTheProvisionalPlay) {
  Top12Fixture f;
  // Kept to show that refused starts use up no match numbers: too few entrants, a count of 13, or
  // the same player twice.
  const int32_t counter = f.counter;
  EXPECT_EQ(f.play.Start(EntriesOf(f.players, 0, 3), 3), 0);
  EXPECT_EQ(f.play.Start(EntriesOf(f.players), 13), 0);
  std::vector<CEntrant> twice = EntriesOf(f.players);
  twice[11] = twice[0];
  EXPECT_EQ(f.play.Start(twice, 12), 0);
  EXPECT_FALSE(f.play.IsStarted());
  EXPECT_EQ(f.counter, counter);
  EXPECT_EQ(f.play.GetGroup(0)->GetPlayer(4)->GetSurname(), "<QE-1>");
}

TEST(Top12Play, RecomputeCarriesAPlayedStepOnAndReopenReturnsToPlaceholders) {
  Top12Fixture f;
  // Tables are assigned while the play is provisional and must stay with the match index through
  // Start and Reopen: match 3 keeps table 4.
  for (int i = 0; i < f.play.GetStageMatchCount(0); ++i)
    f.play.GetStageMatch(0, i)->SetTable(i + 1);
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 12), 1);
  EXPECT_EQ(f.play.GetStageMatch(0, 3)->GetTable(), 4);
  // Recomputing with nothing played still succeeds. Once both groups are decided, the same call
  // also moves the play on to the semifinals.
  EXPECT_EQ(f.play.RecomputeStage(), 1);
  EXPECT_EQ(f.play.GetCurrentStep(), 0);  // nothing played: no step
  EXPECT_EQ(f.play.Reopen(EntriesOf(f.players), 3), 0);
  EXPECT_TRUE(f.play.CanReopenEliminatoria());
  ASSERT_EQ(f.play.Reopen(EntriesOf(f.players), 8), 1);
  EXPECT_FALSE(f.play.IsStarted());
  EXPECT_EQ(f.play.GetStageMatch(0, 3)->GetTable(), 4);
  EXPECT_EQ(f.play.GetGroup(1)->GetPlayer(4)->GetSurname(), "<QE-2>");
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 12), 1);
  f.PlayStage(0);
  f.PlayStage(1);
  EXPECT_EQ(f.play.RecomputeStage(), 1);
  EXPECT_EQ(f.play.GetCurrentStep(), 1);
  EXPECT_EQ(f.play.Reopen(EntriesOf(f.players), 8), 0);  // the groups are over
}

TEST(Top12Play, SwapsInTheGroups) {
  Top12Fixture f;
  ASSERT_EQ(f.play.Start(EntriesOf(f.players, 0, 11), 11), 2);
  // A second group of -1 checks the first position alone. Eleven entrants leave five in group 0
  // and six in group 1, so seat 5 exists only in group 1.
  EXPECT_EQ(f.play.CheckSwap(1, 5, -1, 0), 1);
  EXPECT_EQ(f.play.CheckSwap(0, 5, -1, 0), -2);
  EXPECT_EQ(f.play.CheckSwap(0, 1, 0, 1), -5);
  EXPECT_EQ(f.play.CheckSwap(2, 0, 0, 1), -2);
  EXPECT_EQ(f.play.SwapPlayers(0, 0, 1, 0), 1);
  EXPECT_EQ(f.play.GetGroup(0)->GetPlayer(0), f.players[1].get());
  Decide(f.play.GetStageMatch(1, 0), 0);
  // A result in group 1 locks that group alone. The code tells which position is locked: -4 for
  // the second, -3 for the first.
  EXPECT_EQ(f.play.CheckSwap(0, 0, 1, 0), -4);
  EXPECT_EQ(f.play.CheckSwap(1, 0, 0, 0), -3);
  EXPECT_TRUE(f.play.CanSwapInStage(0));
  EXPECT_FALSE(f.play.CanSwapInStage(1));
}

// The groups' records carry their standings: they are computed first, as a read computes them.
std::vector<unsigned char> WritePlay(CTop12Play& play) {
  std::vector<CStandingsRowOut> rows;
  // A provisional play has no group standings to compute, so it is written as it is.
  if (play.IsStarted()) {
    play.CollectStandings(0, rows);
    play.CollectStandings(1, rows);
  }
  CMyMemFile file;
  EXPECT_EQ(play.Write(file), 1);
  return file.Bytes();
}

// The same step, players (placeholders by name), and matches (number, status, winner, table).
void ExpectSamePlay(CTop12Play& a, CTop12Play& b) {
  EXPECT_EQ(a.GetCurrentStep(), b.GetCurrentStep());
  EXPECT_EQ(a.IsStarted(), b.IsStarted());
  // Plays are compared by serial index or placeholder name and not by pointer, since each fixture
  // makes its own players.
  auto name = [](const CMember* m) {
    return m == nullptr         ? std::string("-")
           : m->IsPlaceholder() ? m->GetSurname()
                                : std::to_string(m->GetSerialIndex());
  };
  for (int s = 0; s < 4; ++s) {
    CGroupedMatches* x = a.GetStageMatches(s);
    CGroupedMatches* y = b.GetStageMatches(s);
    // The counts are asserted first because the loop below uses one play's count to index both.
    ASSERT_EQ(x->GetPlayerCount(), y->GetPlayerCount()) << s;
    for (int i = 0; i < x->GetPlayerCount(); ++i) {
      EXPECT_EQ(name(x->GetPlayer(i)), name(y->GetPlayer(i))) << s << " " << i;
    }
    ASSERT_EQ(x->GetMatchCount(), y->GetMatchCount()) << s;
    for (int i = 0; i < x->GetMatchCount(); ++i) {
      const CTMatch* m = x->GetMatch(i);
      const CTMatch* n = y->GetMatch(i);
      EXPECT_EQ(m->GetNumber(), n->GetNumber()) << s << " " << i;
      EXPECT_EQ(m->GetStatus(), n->GetStatus()) << s << " " << i;
      EXPECT_EQ(m->GetWinnerSide(), n->GetWinnerSide()) << s << " " << i;
      EXPECT_EQ(m->GetTable(), n->GetTable()) << s << " " << i;
      EXPECT_EQ(name(m->GetParticipant(0)), name(n->GetParticipant(0))) << s << " " << i;
    }
  }
}

// Every record state reads back into a freshly made play and writes the same bytes again.
TEST(Top12Play, EveryRecordStateReadsBack) {
  Top12Fixture f;
  std::vector<std::vector<unsigned char>> states;
  // Held by pointer because each play was given the address of its own fixture's counter. When the
  // vector grows, only the pointers move.
  std::vector<std::unique_ptr<Top12Fixture>> originals;
  // Each state is kept in a play of its own, reached the same way.
  auto reach = [&](int k) {
    auto p = std::make_unique<Top12Fixture>();
    // Tables are set on the finals in every state, so the record must also keep data of a stage
    // that is not yet active.
    for (int i = 0; i < p->play.GetStageMatchCount(3); ++i) {
      p->play.GetStageMatch(3, i)->SetTable(20 + i);
    }
    if (k >= 1) {
      // Eleven entrants make groups unlike those of the fresh twelve-seat play, so reading has to
      // change the sizes too.
      EXPECT_EQ(p->play.Start(EntriesOf(p->players, 0, 11), 11), 2);
    }
    if (k >= 2) {
      p->PlayStage(0);
      p->PlayStage(1);
      EXPECT_GE(p->play.Step(+1), 1);
      // One decided match leaves the semifinals half done in state 2. For state 3 PlayStage
      // decides this match again along with the others.
      Decide(p->play.GetStageMatch(2, 0), 1);
    }
    if (k >= 3) {
      p->PlayStage(2);
      EXPECT_GE(p->play.Step(+1), 1);
    }
    states.push_back(WritePlay(p->play));
    originals.push_back(std::move(p));
  };
  for (int k = 0; k < 4; ++k) reach(k);
  for (size_t k = 0; k < states.size(); ++k) {
    SCOPED_TRACE(k);
    Top12Fixture g;
    // Read takes the form of the record from the started flag, so the flag is set before reading
    // each state but the provisional one.
    if (k > 0) g.play.SetStarted(1);
    CMyMemFile in(states[k]);
    ASSERT_EQ(g.play.Read(in, test::PoolOf(f.players), test::kNewestVersion), 1);
    ExpectSamePlay(g.play, originals[k]->play);
    // State 1 is still at step 0, state 2 at step 1 and state 3 at step 2.
    EXPECT_EQ(g.play.GetCurrentStep(), k == 0 ? 0 : static_cast<int>(k) - 1);
    // A cut record fails and leaves the play as it was.
    std::vector<unsigned char> cut(states[k].begin(), states[k].end() - 5);
    CMyMemFile in2(cut);
    EXPECT_EQ(g.play.Read(in2, test::PoolOf(f.players), test::kNewestVersion), 0);
    ExpectSamePlay(g.play, originals[k]->play);
  }
  Top12Fixture g;
  g.play.SetStarted(1);
  // A restored play must also go on: its finals are played out and give the full ranking of
  // eleven.
  CMyMemFile in(states[3]);
  ASSERT_EQ(g.play.Read(in, test::PoolOf(f.players), test::kNewestVersion), 1);
  g.PlayStage(3);
  EXPECT_TRUE(g.play.IsFinished());
  EXPECT_EQ(g.FinalRanking(), Iota(11));
}

// An older file stores the logistics without the referee flag and no final stage.
TEST(Top12Play, OlderProvisionalRecord) {
  Top12Fixture f;
  CMyMemFile old;
  old.WriteInt32(0);
  // Only the two groups and the semifinals are written, each as a match count followed by five
  // integers per match.
  for (int s = 0; s < 3; ++s) {
    const int n = f.play.GetStageMatchCount(s);
    old.WriteInt32(n);
    for (int i = 0; i < n; ++i) {
      // The value encodes stage and match, so stage 2, match 4 must come back with table 204.
      old.WriteInt32(s * 100 + i);  // table
      old.WriteInt32(-1);
      old.WriteInt32(-1);
      old.WriteInt32(1800);
      old.WriteInt32(-1);
    }
  }
  old.Rewind();
  ASSERT_EQ(f.play.Read(old, test::PoolOf(f.players), 0x40005), 1);
  EXPECT_EQ(f.play.GetStageMatch(2, 4)->GetTable(), 204);
  // A stored count that is not the stage's fails.
  CMyMemFile wrong;
  wrong.WriteInt32(0);
  // A group of six has 15 matches, so a count of 14 is refused.
  wrong.WriteInt32(14);
  wrong.Rewind();
  EXPECT_EQ(f.play.Read(wrong, test::PoolOf(f.players), test::kNewestVersion), 0);
  CMyMemFile badStep;
  badStep.WriteInt32(1);
  badStep.Rewind();
  EXPECT_EQ(f.play.Read(badStep, test::PoolOf(f.players), test::kNewestVersion), 0);
  EXPECT_EQ(f.play.GetStageMatch(2, 4)->GetTable(), 204);
}

TEST(Top12Play, InfoStandingsAndFlags) {
  Top12Fixture f;
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 12), 1);
  // Only the two groups of 15 matches are playable at this step. The semifinals still wait for
  // their players.
  EXPECT_EQ(f.play.ApplyPlayableFlags(), 30);
  EXPECT_FALSE(f.play.GetStageMatch(2, 0)->FloatingVals().IsPlayable());
  EXPECT_TRUE(f.play.CanSetResult(1, kAnyStageMatch));
  EXPECT_FALSE(f.play.CanSetResult(2, kAnyStageMatch));
  int state = 0, flag = 0;
  CPropertyList rows;
  CTMatch* deciding = nullptr;
  ASSERT_EQ(f.play.GetPlayerInfo(f.players[2].get(), &state, &flag, &rows, &deciding), 1);
  EXPECT_EQ(flag, 1);
  // Entrant 2 falls in group index 1, and the text counts groups from one. The same query names
  // the semifinals after the step.
  EXPECT_EQ(rows[2].value, "girone #2");
  f.PlayStage(0);
  f.PlayStage(1);
  std::vector<CStandingsRowOut> standings;
  EXPECT_EQ(f.play.CollectStandings(0, standings), 1);
  EXPECT_EQ(standings.size(), 6u);
  ASSERT_GE(f.play.Step(+1), 1);
  ASSERT_EQ(f.play.GetPlayerInfo(f.players[2].get(), &state, &flag, &rows, &deciding), 1);
  EXPECT_EQ(rows[2].value, "semifinali");
  // Only the current step can be cleared: the six semifinals here, while the groups already left
  // behind give -1.
  EXPECT_EQ(f.play.ClearStageResults(2), 6);
  EXPECT_EQ(f.play.ClearStageResults(0), -1);
  CTopXMatchPosition position;
  ASSERT_TRUE(f.play.DescribeMatchPosition(f.play.GetStageMatch(2, 1), &position));
  EXPECT_EQ(position.title, "Top 12: Semifinali incrociate");
  EXPECT_EQ(position.topSize, 12);
}

}  // namespace
}  // namespace qorn
