// Seeds of a knock-out sheet decided by the tree slots: primary entrants first, the others in the
// half away from their group, byes last and dropped first.
#include "formats/te_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engines/round_test_util.h"
#include "engines/tree_table.h"
#include "formats/mixed_tournament.h"

namespace qorn {
namespace {

using Slots = std::vector<CTeTree::SlotPtr>;

// Builds a slot that carries only what the placement looks at in these tests: group key, rank and
// bye flag. No player is attached, so such slots serve for checking seeds, not for filling a
// sheet.
CTeTree::SlotPtr TreeSlot(int key, int rank, bool bye = false) {
  auto slot = std::make_unique<CTeTree::CTreeSlot>();
  slot->key = key;
  slot->rank = rank;
  slot->bye = bye;
  return slot;
}

// For every seed the key of its slot (-100 for an empty seed).
std::vector<int> KeysBySeed(const CTeTree& tree) {
  std::vector<int> keys;
  for (int k = 0; k < (1 << tree.GetLevels()); ++k) {
    const CTeTree::CSeedRecord* r = tree.GetSeedRecord(k);
    // An empty seed must not look like a direct entrant, whose key is -1 in these tests, hence the
    // far-off -100.
    keys.push_back(r->slot != nullptr ? r->slot->key : -100);
  }
  return keys;
}

// The record is dereferenced without a check, so the seed must lie below 1 << GetLevels(); beyond
// that GetSeedRecord gives null.
bool Upper(const CTeTree& tree, int seed) { return tree.GetSeedRecord(seed)->upper; }

TEST(TeTree, SeedHalvesFollowTheStandardSeeding) {
  CTeTree tree;
  EXPECT_FALSE(tree.Init(0));
  EXPECT_FALSE(tree.Init(11));
  for (int levels = 1; levels <= 10; ++levels) {
    ASSERT_TRUE(tree.Init(levels));
    for (int k = 0; k < (1 << levels); ++k) {
      // With one level there are just two seeds and the expected half is written out: 0 upper, 1
      // lower. From two levels on, the tree must agree with the sheet's own table of halves.
      EXPECT_EQ(Upper(tree, k), levels == 1 ? k == 0 : CTreeTable::IsUpperHalfSlot(k));
    }
  }
  // The last Init made ten levels, seeds 0 to 1023, so 1024 is the first index out of range.
  EXPECT_EQ(tree.GetSeedRecord(1024), nullptr);
}

TEST(TeTree, EightGroupWinnersSeededAndEveryRunnerUpOppositeItsWinner) {
  CTeTree tree;
  std::mt19937 random(3);
  tree.SetRandom(&random);
  ASSERT_TRUE(tree.Init(4));
  Slots primary;
  Slots others;
  // Group g carries key g + 1, so in this order seed k must hold key k + 2: seed 0 has key 2, seed
  // 7 has key 9.
  for (int g = 1; g <= 8; ++g) primary.push_back(TreeSlot(g + 1, 1));
  for (int g = 1; g <= 8; ++g) others.push_back(TreeSlot(g + 1, 2));
  EXPECT_EQ(tree.PlaceCrossed(std::move(primary), std::move(others)), 0);
  EXPECT_EQ(tree.GetPlaced(), 16);
  // Filled from seeds 0 to 7 before the second loop reads it. A winner and its runner-up share a
  // key, which is how the two halves are compared.
  std::map<int, bool> winnerUpper;
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(tree.GetSeedRecord(k)->primary);
    EXPECT_EQ(tree.GetSeedRecord(k)->slot->key, k + 2);
    winnerUpper[k + 2] = Upper(tree, k);
  }
  for (int k = 8; k < 16; ++k) {
    const CTeTree::CTreeSlot* s = tree.GetSeedRecord(k)->slot;
    EXPECT_NE(Upper(tree, k), winnerUpper[s->key]) << "seed " << k;
  }
  EXPECT_EQ(tree.CountWrongHalf(), 0);
}

TEST(TeTree, DirectEntrantsFirstThenWinnersAndRunnersUpAcrossTheHalves) {
  // 3 groups, 2 qualifiers, 2 direct entrants, a sheet of 8.
  for (unsigned seed = 0; seed < 8; ++seed) {
    CTeTree tree;
    // The draw differs with each generator seed, and the expectations below must hold for all
    // eight of them.
    std::mt19937 random(seed);
    tree.SetRandom(&random);
    ASSERT_TRUE(tree.Init(3));
    Slots primary;
    // Direct entrants share key -1, and repeating it is accepted here, while a repeated group key
    // among the primary entrants is refused.
    primary.push_back(TreeSlot(-1, 0));
    primary.push_back(TreeSlot(-1, 0));
    for (int g = 1; g <= 3; ++g) primary.push_back(TreeSlot(g + 1, 1));
    Slots others;
    for (int g = 1; g <= 3; ++g) others.push_back(TreeSlot(g + 1, 2));
    EXPECT_EQ(tree.PlaceCrossed(std::move(primary), std::move(others)), 0);
    const std::vector<int> keys = KeysBySeed(tree);
    EXPECT_EQ(keys[0], -1);
    EXPECT_EQ(keys[1], -1);
    EXPECT_EQ((std::vector<int>{keys[2], keys[3], keys[4]}), (std::vector<int>{2, 3, 4}));
    // Winners of groups 2 and 3 sit in the upper half: their runners-up take seeds 5 and 6.
    EXPECT_EQ(keys[7], 2);
    // The draw decides which of the two lower seeds each one gets, so both orders are right. Group
    // 1's winner sits at seed 2 in the lower half, which leaves upper seed 7 for its runner-up.
    EXPECT_TRUE((keys[5] == 3 && keys[6] == 4) || (keys[5] == 4 && keys[6] == 3));
    EXPECT_EQ(tree.CountWrongHalf(), 0);
  }
}

TEST(TeTree, FourQualifiersPerGroupSplitTwoAndTwo) {
  CTeTree tree;
  std::mt19937 random(5);
  tree.SetRandom(&random);
  ASSERT_TRUE(tree.Init(4));
  Slots primary;
  Slots others;
  for (int g = 1; g <= 4; ++g) primary.push_back(TreeSlot(g + 1, 1));
  for (int rank = 2; rank <= 4; ++rank) {
    for (int g = 1; g <= 4; ++g) others.push_back(TreeSlot(g + 1, rank));
  }
  // Crossing would send all three others of a group away from its winner, one against three. The
  // balanced placement must give two and two instead.
  EXPECT_EQ(tree.PlaceBalanced(std::move(primary), std::move(others)), 0);
  std::map<int, int> upper;
  // Adding 0 for a lower seed still creates the key, so a group with nobody in the upper half is
  // also checked below.
  for (int k = 0; k < 16; ++k) upper[tree.GetSeedRecord(k)->slot->key] += Upper(tree, k) ? 1 : 0;
  for (const auto& [key, count] : upper) EXPECT_EQ(count, 2) << "group key " << key;
}

TEST(TeTree, AHalfThatRunsOutSendsItsPlayersAcrossAndCountsThem) {
  CTeTree tree;
  ASSERT_TRUE(tree.Init(2));
  tree.SetKeysChecked(false);
  Slots primary;
  primary.push_back(TreeSlot(2, 1));  // seed 0, upper half
  Slots others;
  // Three players of the same group want the lower half, which has two seats.
  for (int i = 0; i < 3; ++i) others.push_back(TreeSlot(2, 2));
  // Seeds 1 and 2 are the lower half of four. Two of the three players take them, and the third
  // goes to seed 3 in the upper half, so the result, the number of relocated players, is 1.
  EXPECT_EQ(tree.PlaceCrossed(std::move(primary), std::move(others)), 1);
  EXPECT_EQ(tree.GetRelocated().size(), 1u);
  EXPECT_EQ(tree.GetRelocated()[0], tree.GetSeedRecord(3)->slot);
}

TEST(TeTree, ByesAreDroppedToFitAndAFullSheetRefuses) {
  CTeTree tree;
  ASSERT_TRUE(tree.Init(2));
  Slots primary;
  primary.push_back(TreeSlot(2, 1));
  primary.push_back(TreeSlot(3, 1));
  Slots others;
  others.push_back(TreeSlot(2, 2));
  // Five entrants for four seats. The bye stands in the middle of the list, so it has to be picked
  // by its flag and not by its position.
  others.push_back(TreeSlot(4, 2, true));
  others.push_back(TreeSlot(3, 2));
  EXPECT_EQ(tree.PlaceCrossed(std::move(primary), std::move(others)), 0);
  EXPECT_EQ(tree.GetPlaced(), 4);

  ASSERT_TRUE(tree.Init(2));
  Slots more;
  for (int i = 0; i < 3; ++i) more.push_back(TreeSlot(i + 5, 2));
  Slots heads;
  heads.push_back(TreeSlot(2, 1));
  heads.push_back(TreeSlot(3, 1));
  // Two heads and three others again make five, but with no bye to drop the placement is refused.
  EXPECT_EQ(tree.PlaceCrossed(std::move(heads), std::move(more)), CTeTree::kDoesNotFit);

  ASSERT_TRUE(tree.Init(2));
  Slots twice;
  twice.push_back(TreeSlot(2, 1));
  twice.push_back(TreeSlot(2, 1));
  EXPECT_EQ(tree.PlaceCrossed(std::move(twice), {}), CTeTree::kPrimaryKeyRepeated);
}

// A bye among the seeded places keeps its seed: its leaf stays empty and the next entrant takes
// the next slot.
TEST(TeTree, AByeSlotLeavesItsLeafEmptyInTheSheet) {
  CMixedTournament format;
  ASSERT_TRUE(format.CreateSheets(1, 0));
  CTreeTable& sheet = *format.GetSheet(0);
  ASSERT_EQ(sheet.Create(8, false, 4, false, nullptr), 1);
  const std::vector<test::PlayerRef> players = test::MakePlayers(8);
  CTeTree tree;
  ASSERT_TRUE(tree.Init(3));
  Slots primary;
  Slots others;
  for (int i = 0; i < 8; ++i) {
    auto slot = std::make_unique<CMixedTournament::CTePlayerSlot>();
    slot->member = players[static_cast<size_t>(i)].get();
    // Keys run 2 to 5 twice, so i and i + 4 belong to one group: i = 1 and i = 5 both get key 3,
    // with ranks 1 and 2.
    slot->key = i < 4 ? i + 2 : i - 2;
    slot->rank = i < 4 ? 1 : 2;
    // Eight entrants fill eight seats exactly, so this bye is not dropped and holds seed 1.
    slot->bye = i == 1;
    (i < 4 ? primary : others).push_back(std::move(slot));
  }
  ASSERT_GE(tree.PlaceCrossed(std::move(primary), std::move(others)), 0);
  ASSERT_EQ(format.FillSheetFromTree(tree, sheet), 1);
  // Seven players are entered, yet the next slot is 8, because the bye uses up its slot too.
  EXPECT_EQ(sheet.GetNextSlot(), 8);
  EXPECT_EQ(sheet.GetSlots()[1]->GetEntrant(), nullptr);
  for (int k = 0; k < 8; ++k) {
    if (k == 1) continue;
    CMember* m = sheet.GetSlots()[static_cast<size_t>(k)]->GetEntrant();
    ASSERT_NE(m, nullptr) << "seed " << k;
    EXPECT_EQ(sheet.GetEntrantHalf(m), CTreeTable::IsUpperHalfSlot(k) ? 1 : 0);
  }
  EXPECT_EQ(sheet.CountWrongSides(), 0);
  // Locals go in reverse order, players before format, so the tree is taken down here while the
  // players it refers to still exist.
  sheet.DestroyTree();
}

}  // namespace
}  // namespace qorn
