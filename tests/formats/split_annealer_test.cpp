// The split annealer of the consolation sheet: pairs in opposite halves, the best orientation,
// the tails' seats, fewer than two pairs, cancel, repeatability.
#include "formats/split_annealer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/prng.h"

namespace qorn {
namespace {

using Slot = CSplitAnnealer::CSlot;

// A slot that remembers who it is, as a format's slot carries its member.
class NamedSlot : public Slot {
 public:
  // The base slot keeps only the three keys and its side, so the id is what tells two players with
  // equal keys apart.
  NamedSlot(int id, int region, int province, int club) : Slot(region, province, club), id(id) {}
  int id;
};

// The weights follow the order of the keys: region, province, club. Two players in the same half
// who share region and club cost 1 + 90 = 91.
constexpr int32_t kMixedWeights[3] = {1, 9, 90};

class SplitAnnealerTest : public testing::Test {
 protected:
  SplitAnnealerTest() {
    annealer_.SetWeights(kMixedWeights, 3);
    annealer_.SetSeed(42);
  }
  // The annealer takes over the slot; the returned pointer is only borrowed, for checking the side
  // the slot ends on.
  NamedSlot* Add(int group, int region, int province, int club) {
    auto slot = std::make_unique<NamedSlot>(next_++, region, province, club);
    NamedSlot* raw = slot.get();
    annealer_.AddSlot(group, std::move(slot));
    return raw;
  }
  std::vector<Slot*> Result() {
    std::vector<Slot*> list;
    annealer_.TakeResult(list);
    return list;
  }
  // Upper half: seeds whose number mod 4 is 0 or 3.
  static int SideOfSeed(size_t seed) {
    // Seeds 0, 3, 4 and 7 are upper and 1, 2, 5 and 6 lower, so every full block of four puts two
    // players in each half.
    return seed % 4 == 0 || seed % 4 == 3 ? CSplitAnnealer::kSideUpper : CSplitAnnealer::kSideLower;
  }

  CSplitAnnealer annealer_;
  int next_ = 0;
};

TEST_F(SplitAnnealerTest, PlayersOfOneGroupSitInOppositeHalvesAndTheListRunsInSeedOrder) {
  std::map<int, std::vector<Slot*>> groups;
  for (int g = 0; g < 24; ++g) {
    // Groups 0, 5, 10, 15 and 20 get a single player, which gives five tails beside 19 pairs, 43
    // slots in all.
    for (int i = 0; i < (g % 5 == 0 ? 1 : 2); ++i) {
      groups[g].push_back(Add(g, g % 3, g % 6, (g * 7 + i) % 9));
    }
  }
  annealer_.BuildPairs(false);
  ASSERT_EQ(annealer_.Run(), 1);
  const std::vector<Slot*> list = Result();
  ASSERT_EQ(list.size(), static_cast<size_t>(annealer_.GetSlotCount()));
  for (size_t seed = 0; seed < list.size(); ++seed) {
    EXPECT_EQ(list[seed]->side, SideOfSeed(seed)) << "seed " << seed;
  }
  for (const auto& [g, slots] : groups) {
    if (slots.size() == 2) {
      EXPECT_NE(slots[0]->side, slots[1]->side) << "group " << g;
    }
  }
  EXPECT_EQ(annealer_.GetBestScore(), annealer_.ComputeScore());
}

TEST_F(SplitAnnealerTest, TwoPairsWhoseFirstMembersShareAClubEndInDifferentHalves) {
  Slot* a = Add(1, 1, 11, 100);
  Add(1, 2, 12, 200);
  Slot* c = Add(2, 3, 13, 100);
  Add(2, 4, 14, 300);
  annealer_.BuildPairs(false);
  // Before the run both first members are in the same half and share club 100, which costs 90; no
  // other key matches. Turning one pair round separates them and brings the score to 0.
  EXPECT_EQ(annealer_.ComputeScore(), 90);
  ASSERT_EQ(annealer_.Run(), 1);
  EXPECT_EQ(annealer_.GetBestScore(), 0);
  Result();
  EXPECT_NE(a->side, c->side);
}

TEST_F(SplitAnnealerTest, AGroupOfThreeGivesAPairAndATailOnlyWhenAllowed) {
  EXPECT_FALSE(annealer_.AddSlot(1, std::make_unique<Slot>(1, 1, 1)));
  EXPECT_FALSE(annealer_.AddSlot(1, std::make_unique<Slot>(2, 2, 2)));
  // The third slot of a group is still stored, but the call returns true to report that the group
  // is too large for a pair.
  EXPECT_TRUE(annealer_.AddSlot(1, std::make_unique<Slot>(3, 3, 3)));
  EXPECT_TRUE(annealer_.HasErrors());
  EXPECT_THROW(annealer_.BuildPairs(false), std::logic_error);
  // The refused call above must leave the slots as they were, because this one pairs two of them
  // and makes the third a tail.
  annealer_.BuildPairs(true);
  EXPECT_EQ(annealer_.GetPairs().size(), 1u);
  EXPECT_EQ(annealer_.GetTails().size(), 1u);
  annealer_.BuildPairs(true);  // building again does not add the pairs twice
  EXPECT_EQ(annealer_.GetPairs().size(), 1u);
  annealer_.Reset();
  EXPECT_EQ(annealer_.GetSlotCount(), 0);
  EXPECT_FALSE(annealer_.HasErrors());
  // After a reset there is no score yet, and -1 keeps that apart from a real score of 0.
  EXPECT_EQ(annealer_.GetBestScore(), -1);
}

// With one non-qualified player per group (for example 4 groups of 3 and 2 qualifiers) there is
// no pair: no annealing runs, and every player still gets its seat.
TEST_F(SplitAnnealerTest, FewerThanTwoPairsPlaceEveryPlayerWithoutAnnealing) {
  for (int pairsWanted : {0, 1}) {
    annealer_.Reset();
    next_ = 0;
    if (pairsWanted == 1) {
      Add(0, 1, 1, 7);
      Add(0, 2, 2, 8);
    }
    for (int g = 1; g <= 4; ++g) Add(g, g, 10 + g, 20 + g);
    annealer_.BuildPairs(false);
    ASSERT_EQ(annealer_.GetPairs().size(), static_cast<size_t>(pairsWanted));
    ASSERT_EQ(annealer_.Run(), 1);
    // With at most one pair, no half holds two paired players, so there is nothing to score.
    EXPECT_EQ(annealer_.GetBestScore(), 0);
    EXPECT_EQ(annealer_.GetAcceptedCount() + annealer_.GetRejectedCount(), 0);
    const std::vector<Slot*> list = Result();
    ASSERT_EQ(list.size(), static_cast<size_t>(2 * pairsWanted + 4));
    for (size_t seed = 0; seed < list.size(); ++seed) {
      EXPECT_EQ(list[seed]->side, SideOfSeed(seed)) << pairsWanted << " pairs, seed " << seed;
    }
  }
}

TEST_F(SplitAnnealerTest, TheTailMeetingAnUpperPlayersClubIsNotTheOneSentUp) {
  // Pairs (club 100 | club 200) and (club 300 | club 400) with no conflicts in any orientation
  // except through the tails. Tail A (listed first) shares club 100 or 200, whichever ends up
  // upper, so it must not take the upper seat 4; tail B has a club of its own.
  for (uint64_t seed : {42u, 7u}) {
    // The first run, without tails, only finds out which club of the first pair ends up in the
    // upper half.
    annealer_.Reset();
    next_ = 0;
    annealer_.SetSeed(seed);
    Add(1, 1, 11, 100);
    Add(1, 2, 12, 200);
    Add(2, 3, 13, 300);
    Add(2, 4, 14, 400);
    annealer_.BuildPairs(false);
    ASSERT_EQ(annealer_.Run(), 1);
    const int upperClub = annealer_.GetPairs()[0].first->keys[2];
    // Rebuild with the same seed and the tails added: the orientation is drawn the same way.
    annealer_.Reset();
    next_ = 0;
    annealer_.SetSeed(seed);
    Add(1, 1, 11, 100);
    Add(1, 2, 12, 200);
    Add(2, 3, 13, 300);
    Add(2, 4, 14, 400);
    // Tail A shares just its club with the upper player of the first pair, so the upper seat would
    // cost it 90 and the lower seat nothing. It is added first so that seating the tails simply in
    // list order would fail the test.
    Slot* tailA = Add(3, 5, 15, upperClub);
    Slot* tailB = Add(4, 6, 16, 500);
    annealer_.BuildPairs(false);
    ASSERT_EQ(annealer_.Run(), 1);
    // The second run must repeat the first orientation; otherwise upperClub would name the lower
    // player and the checks on the tails would mean nothing.
    ASSERT_EQ(annealer_.GetPairs()[0].first->keys[2], upperClub);
    EXPECT_EQ(tailB->side, CSplitAnnealer::kSideUpper);
    EXPECT_EQ(tailA->side, CSplitAnnealer::kSideLower);
    const std::vector<Slot*> list = Result();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[4], tailB);  // seed 4
    EXPECT_EQ(list[5], tailA);  // seed 5
  }
}

TEST_F(SplitAnnealerTest, BadWeightsAreRefused) {
  const int32_t two[2] = {1, 1};
  EXPECT_THROW(annealer_.SetWeights(two, 2), std::invalid_argument);
  const int32_t zero[3] = {0, 0, 0};
  // Three zero weights are accepted here and refused only by the run, even with a single slot and
  // no pair to anneal.
  annealer_.SetWeights(zero, 3);
  Add(1, 1, 1, 1);
  annealer_.BuildPairs(false);
  EXPECT_THROW(annealer_.Run(), std::logic_error);
}

// The score of an orientation given as the keys of the upper and lower member of each pair.
int ScoreOf(const std::vector<std::array<int32_t, 3>>& upper,
            const std::vector<std::array<int32_t, 3>>& lower) {
  int score = 0;
  for (const auto* half : {&upper, &lower}) {
    for (size_t i = 0; i < half->size(); ++i) {
      // Starting at i + 1 counts each couple of players once. This recount shares no code with the
      // annealer, so it can expose an error in the score the annealer keeps.
      for (size_t j = i + 1; j < half->size(); ++j) {
        for (size_t k = 0; k < 3; ++k) {
          if ((*half)[i][k] == (*half)[j][k]) score += kMixedWeights[k];
        }
      }
    }
  }
  return score;
}

TEST_F(SplitAnnealerTest, EndsOnAnOrientationNoSingleFlipImprovesWithExactSums) {
  for (int g = 0; g < 12; ++g) {
    Add(g, g % 2, g % 3, g % 4);
    Add(g, (g + 1) % 2, (g + 2) % 3, (g + 1) % 4);
  }
  annealer_.BuildPairs(false);
  ASSERT_EQ(annealer_.Run(), 1);
  std::vector<std::array<int32_t, 3>> upper;
  std::vector<std::array<int32_t, 3>> lower;
  // After a run the first member of a pair is the upper one and the second the lower one.
  for (const auto& pair : annealer_.GetPairs()) {
    upper.push_back(pair.first->keys);
    lower.push_back(pair.second->keys);
  }
  const int best = ScoreOf(upper, lower);
  EXPECT_EQ(annealer_.GetBestScore(), best);
  EXPECT_EQ(annealer_.ComputeScore(), best);
  for (size_t i = 0; i < upper.size(); ++i) {
    // Each trial turns one pair round and then back again, so every orientation tested differs
    // from the result in a single pair. An equal score is allowed, since only a lower one would be
    // an improvement.
    std::swap(upper[i], lower[i]);
    EXPECT_GE(ScoreOf(upper, lower), best) << "flipping pair " << i << " improves";
    std::swap(upper[i], lower[i]);
  }
}

TEST_F(SplitAnnealerTest, ACancelKeepsTheBestOrientationAndPlacesTheTails) {
  for (int g = 0; g < 40; ++g) {
    Add(g, g % 3, g % 5, g % 7);
    Add(g, g % 2, g % 4, g % 6);
  }
  Add(99, 0, 0, 0);
  annealer_.BuildPairs(false);
  int calls = 0;
  annealer_.SetProgressCallback(
      [](void* user, int, int range) {
        EXPECT_EQ(range, 100);
        ++*static_cast<int*>(user);
        // Returning 2 asks the annealer to stop. The run still returns 1, and only WasCancelled
        // tells that it was cut short.
        return 2;
      },
      &calls);
  ASSERT_EQ(annealer_.Run(), 1);
  EXPECT_TRUE(annealer_.WasCancelled());
  EXPECT_GE(calls, 1);
  EXPECT_EQ(annealer_.GetBestScore(), annealer_.ComputeScore());
  const std::vector<Slot*> list = Result();
  // 40 pairs and one tail make 81 slots. The tail comes last, so its side shows that the tails are
  // seated even after a cancel.
  ASSERT_EQ(list.size(), 81u);
  EXPECT_NE(list.back()->side, CSplitAnnealer::kSideUndecided);
}

TEST_F(SplitAnnealerTest, IsRepeatableForASeedOfTheProcessGenerator) {
  auto runOnce = [](const char* seed) {
    // No seed is set on the annealer itself, so its random choices have to come from the process
    // generator seeded here.
    CPRNG::GetInstance()->Seed(seed, static_cast<int>(std::char_traits<char>::length(seed)));
    CSplitAnnealer annealer;
    annealer.SetWeights(kMixedWeights, 3);
    for (int g = 0; g < 30; ++g) {
      annealer.AddSlot(g, std::make_unique<NamedSlot>(2 * g, g % 3, g % 5, g % 7));
      annealer.AddSlot(g, std::make_unique<NamedSlot>(2 * g + 1, g % 2, g % 4, (g + 3) % 7));
    }
    annealer.BuildPairs(false);
    EXPECT_EQ(annealer.Run(), 1);
    std::vector<Slot*> list;
    annealer.TakeResult(list);
    std::vector<int> ids;
    // The ids are copied while the annealer still exists, and they can be compared between runs,
    // unlike the slot addresses.
    for (Slot* slot : list) ids.push_back(static_cast<NamedSlot*>(slot)->id);
    return std::make_pair(ids, annealer.GetAcceptedCount());
  };
  const auto first = runOnce("split");
  EXPECT_EQ(runOnce("split"), first);
  // A difference in either the order or the accepted count is enough here.
  EXPECT_NE(runOnce("another"), first);
  // The generator is shared by the whole process, so it is dropped to keep this seed from reaching
  // later tests.
  CPRNG::DestroyInstance();
}

}  // namespace
}  // namespace qorn
