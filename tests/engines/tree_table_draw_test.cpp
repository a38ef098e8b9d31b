/*
 * Draws entrants into knockout sheets and checks where they land, which placements are refused and
 * what the search is given to compare. Most cases follow one path: create the sheet, add entrants,
 * set their marks or halves, draw, then read the slots and the first-round matches. Slots are
 * numbered in seed order, so a sheet's half comes from IsUpperHalfSlot and not from the size of
 * the index. The key weights and the two-persons flag live in one search context shared by all
 * sheets, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/genl_elim_search.h"
#include "engines/round_test_util.h"
#include "engines/tree_table.h"
#include "foundation/prng.h"
#include "model/member_test_util.h"

namespace qorn {
namespace {

using test::LeaderRef;
using test::PlayerRef;

// n players, player i with region 1000 + i, province 2000 + i and club 3000 + i (nothing shared).
std::vector<PlayerRef> DistinctPlayers(int n) {
  std::vector<PlayerRef> players = test::MakePlayers(n);
  // The three number ranges do not meet for the small n used here, and no two players share a
  // value. A test therefore creates exactly the conflict it wants by overwriting one field, as in
  // giving player 9 the club 3005 of player 5.
  for (int i = 0; i < n; ++i) {
    players[static_cast<size_t>(i)]->SetClubRegion(1000 + i);
    players[static_cast<size_t>(i)]->SetClubProvince(2000 + i);
    players[static_cast<size_t>(i)]->SetClubId(3000 + i);
  }
  return players;
}

// Compares pointers, so it finds the very object that was added and not an equal one. The index is
// the seed-order slot, and -1 means that the member is in no slot, which is how a removed entrant
// shows up.
int SlotOf(const CTreeTable& sheet, const CMember* member) {
  const std::vector<CGTree*>& slots = sheet.GetSlots();
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]->GetEntrant() == member) return static_cast<int>(i);
  }
  return -1;
}

// The first-round match in which the member plays, null when none.
CTMatch* FirstRoundMatchOf(const CTreeTable& sheet, const CMember* member) {
  // Rounds are stored from the final outwards, so the last one is the first to be played. A null
  // member would match the first bye, so callers pass a real one.
  for (CGTree* node : sheet.GetRounds().back()) {
    CTMatch* m = node->GetMatch();
    if (m->GetParticipant(0) == member || m->GetParticipant(1) == member) return m;
  }
  return nullptr;
}

// The callback is a plain function pointer, so the function is static and reaches its object
// through the context pointer. Returning 2 asks for cancellation, and the counter proves that the
// search really called in.
struct CancellingGauge {
  int calls = 0;
  static int Cancel(void* context, int, int) {
    ++static_cast<CancellingGauge*>(context)->calls;
    return 2;
  }
};

// The search context outlives a sheet, so weights set by one test would otherwise decide the draw
// of the next. TearDown runs even when an ASSERT has ended the test early, which keeps later tests
// independent.
class TreeTableDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetElimSearchState();
    CPRNG::GetInstance()->Seed(nullptr, 20);
  }
  void TearDown() override { ResetElimSearchState(); }

  // Shared by the sheets of one test, so the sheets built in a trial loop go on counting from the
  // one before.
  int32_t counter_ = 1;
};

// Ten entrants in 16 places leave six byes. Slots 0 to 3 must keep the seeds in order, slots 4 to
// 9 may be permuted, and slots 10 to 15 stay empty.
TEST_F(TreeTableDrawTest, TenEntrantsWithFourSeeds) {
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<PlayerRef> players = DistinctPlayers(10);
    // Some shared keys so that the search has something to separate.
    players[4]->SetClubId(3000);
    // Club 3001 is that of player 1, as 3000 is that of player 0, so two unseeded players each
    // share a club with a seed. Region 1004 ties player 6 to player 4, both of them unseeded.
    players[5]->SetClubId(3001);
    players[6]->SetClubRegion(1004);
    CTreeTable sheet(&counter_, 0);
    ASSERT_EQ(sheet.Create(10, false, 4, true, nullptr), 1);
    ASSERT_EQ(sheet.GetPlaceCount(), 16);
    for (const PlayerRef& p : players) ASSERT_EQ(sheet.AddEntrant(p.get(), -1), 1);
    ASSERT_EQ(sheet.MakeDraw(1, 0, false), 1);

    const std::vector<CGTree*>& slots = sheet.GetSlots();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i]->GetEntrant(), players[i].get()) << i;
    // The order of the unseeded entrants is left to the draw, so only membership is compared. Six
    // slots giving the same six-element set also rule out a duplicate or a lost entrant.
    std::set<const CMember*> placed;
    for (int i = 4; i < 10; ++i) placed.insert(slots[i]->GetEntrant());
    std::set<const CMember*> others;
    for (int i = 4; i < 10; ++i) others.insert(players[i].get());
    EXPECT_EQ(placed, others);
    for (int i = 10; i < 16; ++i) EXPECT_EQ(slots[i]->GetEntrant(), nullptr) << i;

    // The first round is set up from the leaves.
    for (CGTree* node : sheet.GetRounds().back()) {
      // Leaves and matches both hold the players, and a draw that moved one without the other
      // would fail here. The status is 1 for bye matches as well as for full ones.
      EXPECT_EQ(node->GetMatch()->GetParticipant(0), node->GetLeft()->GetEntrant());
      EXPECT_EQ(node->GetMatch()->GetParticipant(1), node->GetRight()->GetEntrant());
      EXPECT_EQ(node->GetMatch()->GetStatus(), 1);
    }
    // Seeds 1 and 2 face byes (places 16 and 15).
    EXPECT_EQ(FirstRoundMatchOf(sheet, players[0].get())->GetParticipant(1), nullptr);
  }
}

// All 16 places are filled and only the club of players 5 and 9 is shared, so the search can
// always find a placement that separates them into different halves.
TEST_F(TreeTableDrawTest, ClubMatesEndInDifferentHalves) {
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<PlayerRef> players = DistinctPlayers(16);
    players[9]->SetClubId(3005);  // same club as player 5, nothing else shared
    CTreeTable sheet(&counter_, 0);
    ASSERT_EQ(sheet.Create(16, false, 2, true, nullptr), 1);
    for (const PlayerRef& p : players) ASSERT_EQ(sheet.AddEntrant(p.get(), -1), 1);
    ASSERT_EQ(sheet.MakeDraw(1, 0, false), 1);
    const int a = SlotOf(sheet, players[5].get());
    const int b = SlotOf(sheet, players[9].get());
    // Slots 0 and 1 belong to the two seeds. An unseeded player found there, or missing with -1,
    // would make the comparison of halves meaningless.
    ASSERT_GE(a, 2);
    ASSERT_GE(b, 2);
    EXPECT_NE(CTreeTable::IsUpperHalfSlot(a), CTreeTable::IsUpperHalfSlot(b));
  }
}

// Three entrants in four places: one takes the bye, the other two meet. A and B share the club,
// A and C the region, B and C the province. With the club compared, A meets C (region only);
// with the club switched off, A meets B.
TEST_F(TreeTableDrawTest, MaskSwitchesTheClubOff) {
  // With three entrants the bye alone settles who meets: a bye for B gives A against C, one for A
  // gives B against C, and one for C gives A against B. No seeds are declared, so all three
  // outcomes are open to the search.
  for (int mask : {0, 4}) {
    SCOPED_TRACE(mask);
    std::vector<PlayerRef> players = DistinctPlayers(3);
    CMember* a = players[0].get();
    CMember* b = players[1].get();
    CMember* c = players[2].get();
    b->SetClubId(a->GetClubId());
    c->SetClubRegion(a->GetClubRegion());
    c->SetClubProvince(b->GetClubProvince());
    CTreeTable sheet(&counter_, 0);
    ASSERT_EQ(sheet.Create(4, false, 0, true, nullptr), 1);
    for (const PlayerRef& p : players) ASSERT_EQ(sheet.AddEntrant(p.get(), -1), 1);
    ASSERT_EQ(sheet.MakeDraw(1, 0, false, mask), 1);
    CTMatch* m = FirstRoundMatchOf(sheet, a);
    ASSERT_NE(m, nullptr);
    // The lookup guarantees that A is on one side, so the other side is the opponent. It is null
    // if A drew the bye, and that fails for both masks.
    const CMember* opponent =
        m->GetParticipant(0) == a ? m->GetParticipant(1) : m->GetParticipant(0);
    EXPECT_EQ(opponent, mask == 0 ? c : b);
  }
}

TEST_F(TreeTableDrawTest, MarkedEntrantBecomesABye) {
  std::vector<PlayerRef> players = DistinctPlayers(8);
  CTreeTable sheet(&counter_, 0);
  ASSERT_EQ(sheet.Create(8, false, 2, true, nullptr), 1);
  for (const PlayerRef& p : players) ASSERT_EQ(sheet.AddEntrant(p.get(), -1), 1);
  // The mark has to be set before the draw, which acts on it. Slot 4 lies past the two seeds, so
  // an unseeded entrant is the one taken out.
  sheet.EntrantInfo(players[4].get()).markWord = kDrawMarkRemoveFromFirstRound;
  ASSERT_EQ(sheet.MakeDraw(1, 0, false), 1);
  EXPECT_EQ(SlotOf(sheet, players[4].get()), -1);
  EXPECT_EQ(FirstRoundMatchOf(sheet, players[4].get()), nullptr);
  // Its place is empty and its opponent stands alone in the first round.
  int byes = 0;
  for (CGTree* node : sheet.GetRounds().back()) {
    const CTMatch* m = node->GetMatch();
    if (m->GetParticipant(0) == nullptr || m->GetParticipant(1) == nullptr) ++byes;
  }
  // Eight entrants filled the sheet, so exactly one bye shows that the gap was neither filled by
  // another entrant nor spread to a second match.
  EXPECT_EQ(byes, 1);
  for (int i = 0; i < 8; ++i) {
    if (i != 4) {
      EXPECT_GE(SlotOf(sheet, players[i].get()), 0) << i;
    }
  }
}

// Success depends on the tree and not on finding something to clear: a created sheet without
// entrants already gives 1.
TEST_F(TreeTableDrawTest, ClearMarkedEntrantsNeedsRounds) {
  CTreeTable sheet(&counter_, 0);
  EXPECT_EQ(sheet.ClearMarkedEntrants(), 0);
  ASSERT_EQ(sheet.Create(4, false, 0, true, nullptr), 1);
  EXPECT_EQ(sheet.ClearMarkedEntrants(), 1);
}

// Five weights are one too many for the four keys. The inner handler checks the message and
// rethrows, because EXPECT_THROW can only check the type of what leaves the block.
TEST_F(TreeTableDrawTest, KeyWeights) {
  EXPECT_THROW(
      {
        try {
          CTreeTable::SetKeyWeights({1, 2, 3, 4, 5});
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "bad arguments");
          throw;
        }
      },
      std::invalid_argument);
  CTreeTable::SetKeyWeights({5, 50, 500, 1});
  // The extra parentheses keep the comma in the array type from splitting the macro's arguments.
  EXPECT_EQ(GetElimSearchContext().weights, (std::array<int32_t, 4>{5, 50, 500, 1}));
  EXPECT_EQ(GetElimSearchContext().keyCount, 4);
  // A shorter list must clear the rest. After {5, 50, 500, 1}, setting {1, 10} gives {1, 10, 0,
  // 0}, with no 500 or 1 left over from the earlier call.
  CTreeTable::SetKeyWeights({1, 10});
  EXPECT_EQ(GetElimSearchContext().weights, (std::array<int32_t, 4>{1, 10, 0, 0}));
  EXPECT_EQ(GetElimSearchContext().keyCount, 2);
}

// Keys are ordered region, province, club, previous group. One entry object is filled again and
// again, so each call must also overwrite what the previous member left in it.
TEST_F(TreeTableDrawTest, SearchEntryKeysAndPlayersFromAbroad) {
  int france = 0;
  ASSERT_TRUE(ParseNationality("FR", &france));
  // With a code of 0 the later check of the first key could not tell the nationality from the
  // region 0 that it replaces.
  ASSERT_GE(france, 2);
  std::vector<PlayerRef> players = test::MakePlayers(4);
  CMember* italian = players[0].get();
  italian->SetClubRegion(3);
  italian->SetClubProvince(12);
  italian->SetClubId(9);
  CMember* abroad = players[1].get();  // of a club abroad: region 0
  abroad->SetNationality(france);
  abroad->SetClubRegion(0);
  abroad->SetClubProvince(55);
  abroad->SetClubId(77);
  CMember* foreignHere = players[2].get();  // of an Italian club: keeps the club's region
  foreignHere->SetNationality(france);
  foreignHere->SetClubRegion(5);
  foreignHere->SetClubProvince(44);
  foreignHere->SetClubId(66);

  CTreeTable sheet(&counter_, 0);
  ASSERT_EQ(sheet.Create(8, false, 2, true, nullptr), 1);
  CElimSearchEntry e;
  // None of these members has been added to the sheet: an entry can be built for a member that
  // holds no slot.
  sheet.BuildSearchEntry(e, italian, 0);
  EXPECT_EQ(e.member, italian);
  EXPECT_EQ(e.keys, (std::array<int32_t, 4>{3, 12, 9, 0}));
  EXPECT_EQ(e.keys2, (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(e.empty, 0);
  EXPECT_FALSE(GetElimSearchContext().twoPersons);
  sheet.BuildSearchEntry(e, abroad, 0);
  // Region 0 makes the nationality stand in for the region and drops the province 55, while the
  // club 77 is kept. The next player is just as foreign but has region 5, so his keys pass through
  // unchanged.
  EXPECT_EQ(e.keys, (std::array<int32_t, 4>{france, 0, 77, 0}));
  sheet.BuildSearchEntry(e, foreignHere, 0);
  EXPECT_EQ(e.keys, (std::array<int32_t, 4>{5, 44, 66, 0}));

  // A pair: both persons' keys, each normalised; the two-persons flag follows the last entry.
  LeaderRef pair = test::MakeLeader();
  ASSERT_EQ(pair->AddComponent(italian, 2), 1);
  ASSERT_EQ(pair->AddComponent(abroad, 2), 1);
  sheet.BuildSearchEntry(e, pair.get(), 0);
  EXPECT_EQ(e.keys, (std::array<int32_t, 4>{3, 12, 9, 0}));
  EXPECT_EQ(e.keys2, (std::array<int32_t, 4>{france, 0, 77, 0}));
  EXPECT_TRUE(GetElimSearchContext().twoPersons);
  // The entry still holds the pair at this point, so the cleared member and the empty mark show
  // that old contents are replaced. The flag is in the shared context and changes only with a real
  // member.
  sheet.BuildSearchEntry(e, nullptr, 0);  // an empty place leaves the flag alone
  EXPECT_EQ(e.member, nullptr);
  EXPECT_EQ(e.empty, 1);
  EXPECT_EQ(e.seeded, 0);
  EXPECT_TRUE(GetElimSearchContext().twoPersons);
  sheet.BuildSearchEntry(e, italian, 0);
  EXPECT_FALSE(GetElimSearchContext().twoPersons);

  // The previous-phase group is compared by weight sets 1 and 2 only.
  sheet.EntrantInfo(pair.get()).previousGroup = 4;
  // The group is stored for the pair as one entrant, so both persons receive the same 4. Sets 0
  // and 7 stand for those that ignore it and must leave 0 in the fourth key.
  for (int set : {0, 1, 2, 7}) {
    sheet.BuildSearchEntry(e, pair.get(), set);
    const int32_t expected = set == 1 || set == 2 ? 4 : 0;
    EXPECT_EQ(e.keys[3], expected) << set;
    EXPECT_EQ(e.keys2[3], expected) << set;
  }
  // The mask switches keys off for both persons.
  struct MaskCase {
    int mask;
    std::array<int32_t, 4> keys;
    std::array<int32_t, 4> keys2;
  };
  // Each bit clears one key: 1 region, 2 province, 4 club, 8 previous group. Bit 1 also removes
  // the nationality standing in for the region, and 15 = 1 + 2 + 4 + 8 clears everything.
  const MaskCase masks[] = {{1, {0, 12, 9, 4}, {0, 0, 77, 4}},
                            {2, {3, 0, 9, 4}, {france, 0, 77, 4}},
                            {4, {3, 12, 0, 4}, {france, 0, 0, 4}},
                            {8, {3, 12, 9, 0}, {france, 0, 77, 0}},
                            {15, {0, 0, 0, 0}, {0, 0, 0, 0}}};
  for (const MaskCase& mc : masks) {
    // Weight set 1 is needed here, since under set 0 the fourth key would be 0 anyway and mask 8
    // would prove nothing.
    sheet.BuildSearchEntry(e, pair.get(), 1, mc.mask);
    EXPECT_EQ(e.keys, mc.keys) << mc.mask;
    EXPECT_EQ(e.keys2, mc.keys2) << mc.mask;
  }
  pair.reset();
}

// The mark is not set by hand: with one seed declared, adding the players in order marks the first
// and leaves the second unmarked.
TEST_F(TreeTableDrawTest, SeededMarkReachesTheEntry) {
  std::vector<PlayerRef> players = DistinctPlayers(3);
  CTreeTable sheet(&counter_, 0);
  ASSERT_EQ(sheet.Create(4, false, 1, true, nullptr), 1);
  for (const PlayerRef& p : players) ASSERT_EQ(sheet.AddEntrant(p.get(), -1), 1);
  CElimSearchEntry e;
  sheet.BuildSearchEntry(e, players[0].get(), 0);
  EXPECT_EQ(e.seeded, 1);
  sheet.BuildSearchEntry(e, players[1].get(), 0);
  EXPECT_EQ(e.seeded, 0);
}

// A sheet with sides: the entrants stay in the half they were given.
TEST_F(TreeTableDrawTest, SidesAreKept) {
  std::vector<PlayerRef> players = DistinctPlayers(12);
  // Together with players 0 and 1 this makes three clubs of four, for example 0, 3, 6 and 9 in
  // club 3000. The search then has reasons to move entrants, and the halves must hold it back.
  for (int i = 2; i < 12; ++i) players[static_cast<size_t>(i)]->SetClubId(3000 + i % 3);
  CTreeTable sheet(&counter_, 0);
  ASSERT_EQ(sheet.Create(16, false, 2, false, nullptr), 1);
  for (int i = 0; i < 12; ++i) {
    CMember* p = players[static_cast<size_t>(i)].get();
    CDrawEntrantInfo& info = sheet.EntrantInfo(p);
    // Half 1 is the upper one and 0 the lower. The information is filled in before the entrant
    // goes to its slot, and player i is given the half of slot i so that the start is free of
    // contradictions.
    info.half = CTreeTable::IsUpperHalfSlot(i) ? 1 : 0;
    info.seeded = i < 2 ? 1 : 0;
    info.previousGroup = 1 + i % 4;
    ASSERT_EQ(sheet.AddEntrantToSlot(p), 1);
  }
  // Establishes the starting point; without it a zero after the draw would not show that the draw
  // itself respected the sides.
  EXPECT_EQ(sheet.CountWrongSides(), 0);
  ASSERT_EQ(sheet.MakeDraw(1, 1, false), 1);
  EXPECT_EQ(sheet.CountWrongSides(), 0);
  for (int i = 0; i < 12; ++i) {
    const int slot = SlotOf(sheet, players[static_cast<size_t>(i)].get());
    ASSERT_GE(slot, 0);
    EXPECT_EQ(CTreeTable::IsUpperHalfSlot(slot), CTreeTable::IsUpperHalfSlot(i)) << i;
  }
}

TEST_F(TreeTableDrawTest, HalfContradictionsRefuseThePlacement) {
  // Entrants of the wrong half before the search: refused (0), the sheet stays as added.
  std::vector<PlayerRef> players = DistinctPlayers(8);
  CTreeTable sheet(&counter_, 0);
  ASSERT_EQ(sheet.Create(8, false, 2, false, nullptr), 1);
  for (const PlayerRef& p : players) {
    CDrawEntrantInfo& info = sheet.EntrantInfo(p.get());
    info.half = 1;
    ASSERT_EQ(sheet.AddEntrantToSlot(p.get()), 1);
  }
  // All eight claim the upper half but four slots are in the lower one, so four entrants are on
  // the wrong side.
  EXPECT_EQ(sheet.CountWrongSides(), 4);
  EXPECT_EQ(sheet.PlaceEntrants(1, 0, false), 0);
  EXPECT_EQ(sheet.MakeDraw(1, 0, false), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sheet.GetSlots()[i]->GetEntrant(), players[i].get());

  // Halves too unbalanced for the search: a failure (-1). Taking lower places out of the
  // movable ones (marked seeded) leaves 7 upper against 7 - fixed lower movable entrants.
  struct Case {
    int fixedLower;
    int kind;
    int result;
  };
  // With seeds 0 and 1 fixed, each half has seven movable places. Fixing three lower ones leaves 7
  // against 4, which both kinds refuse; fixing two leaves 7 against 5, which kind 2 accepts and
  // kind 1 does not.
  for (const Case& tc : {Case{3, 1, -1}, Case{3, 2, -1}, Case{2, 1, -1}, Case{2, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << tc.fixedLower << " kind " << tc.kind);
    std::vector<PlayerRef> more = DistinctPlayers(16);
    CTreeTable other(&counter_, 0);
    ASSERT_EQ(other.Create(16, false, 2, false, nullptr), 1);
    int fixed = 0;
    for (int i = 0; i < 16; ++i) {
      const bool upper = CTreeTable::IsUpperHalfSlot(i);
      CMember* p = more[static_cast<size_t>(i)].get();
      CDrawEntrantInfo& info = other.EntrantInfo(p);
      info.half = upper ? 1 : 0;
      info.seeded = i < 2 ? 1 : 0;
      // Slot 1 is a lower place too but is already seeded, so counting starts at 2. Otherwise one
      // of the fixed places would be spent on it and the imbalance would be one smaller.
      if (i >= 2 && !upper && fixed < tc.fixedLower) {
        info.seeded = 1;
        ++fixed;
      }
      ASSERT_EQ(other.AddEntrantToSlot(p), 1);
    }
    EXPECT_EQ(other.PlaceEntrants(tc.kind, 0, false), tc.result);
  }
}

TEST_F(TreeTableDrawTest, CancelLeavesTheSeedOrder) {
  std::vector<PlayerRef> players = DistinctPlayers(12);
  // Twelve entrants in eight matches fill at least four of them, so with one common region no
  // placement is free of conflicts.
  for (int i = 0; i < 12; ++i) players[static_cast<size_t>(i)]->SetClubRegion(1);
  CTreeTable sheet(&counter_, 0);
  ASSERT_EQ(sheet.Create(16, false, 4, true, nullptr), 1);
  for (const PlayerRef& p : players) ASSERT_EQ(sheet.AddEntrant(p.get(), -1), 1);
  CancellingGauge gauge;
  sheet.SetProgressCallback(&CancellingGauge::Cancel, &gauge);
  // PlaceEntrants reports the cancellation as -1, while MakeDraw returns 0 for the same event.
  // After both, the slots must still be in the order of adding.
  EXPECT_EQ(sheet.PlaceEntrants(1, 0, false), -1);
  EXPECT_GE(gauge.calls, 1);
  EXPECT_EQ(sheet.MakeDraw(1, 0, false), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(sheet.GetSlots()[i]->GetEntrant(), players[i].get());
  // A quick draw reports its progress too and is cancelled the same way.
  EXPECT_EQ(sheet.MakeDraw(1, 0, true), 0);
  // The gauge is declared after the sheet and is destroyed first, so its address is withdrawn
  // here. The same quick draw then succeeds, which shows that cancelling left the sheet usable.
  sheet.SetProgressCallback(nullptr, nullptr);
  EXPECT_EQ(sheet.MakeDraw(1, 0, true), 1);
}

// Six entrants occupy slots 0 to 5 of eight, with two seeds. Slot 1 stays empty from the first
// change on, so the later checks also run with a seed missing.
TEST_F(TreeTableDrawTest, CheckLayout) {
  std::vector<PlayerRef> players = DistinctPlayers(6);
  CTreeTable sheet(&counter_, 0);
  ASSERT_EQ(sheet.Create(8, false, 2, true, nullptr), 1);
  for (const PlayerRef& p : players) ASSERT_EQ(sheet.AddEntrant(p.get(), -1), 1);
  EXPECT_EQ(sheet.CheckLayout(), 1);
  // An empty seed place is allowed ...
  sheet.GetSlots()[1]->SetEntrant(nullptr);
  EXPECT_EQ(sheet.CheckLayout(), 1);
  // ... an empty place past the seeds followed by an entrant is not.
  sheet.GetSlots()[3]->SetEntrant(nullptr);
  // Slots 4 and 5 are still filled behind the gap at 3. Emptying slot 5 instead leaves only empty
  // slots after it, so there is no gap.
  EXPECT_EQ(sheet.CheckLayout(), -3);
  sheet.GetSlots()[3]->SetEntrant(players[3].get());
  sheet.GetSlots()[5]->SetEntrant(nullptr);
  EXPECT_EQ(sheet.CheckLayout(), 1);  // the last one may go
}

TEST_F(TreeTableDrawTest, PlacementWithoutTreeFails) {
  CTreeTable sheet(&counter_, 0);
  // Without Create there are no places. The two calls differ in the same way as after a
  // cancellation: -1 from the placement, 0 from the draw.
  EXPECT_EQ(sheet.PlaceEntrants(1, 0, false), -1);
  EXPECT_EQ(sheet.MakeDraw(1, 0, false), 0);
}

}  // namespace
}  // namespace qorn
