/*
 * Checks the knockout sheet CTreeTable: building the tree, placing entrants, numbering matches,
 * adding or dropping the third-place match, and storing and reading the sheet. A sheet has to be
 * built with Create before anything else works on it, and ReadRecord fills such a tree rather than
 * making one. Rounds are indexed from the final: round 0 is the final, and the highest index is
 * the round played first. Slots are ordered by seed, while leaves are ordered by position in the
 * tree. The record tests store a half-played sheet, damage its bytes at computed offsets and
 * expect a refused read to leave no tree behind.
 */
#include "engines/tree_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "engines/tree_table_test_util.h"
#include "foundation/prng.h"
#include "model/my_file.h"

namespace qorn {
namespace {

using test::Decide;
using test::kSheetDocumentVersion;
using test::PlayOut;
using test::SheetBytes;
using test::SheetTest;

// Adds nothing to SheetTest; it only gives these tests a suite name of their own, apart from the
// record tests, whose fixture adds helpers.
class TreeTableTest : public SheetTest {};

TEST_F(TreeTableTest, SizesOutsideTwoToTenTwentyFourAreRefused) {
  CTreeTable sheet(nullptr, 0);
  // Create answers 0 for a refused size and 1 for a built tree. 1 and 1025 are the nearest values
  // outside the accepted range, and a refusal leaves the sheet without a tree.
  EXPECT_EQ(sheet.Create(1, false, -1, true, nullptr), 0);
  EXPECT_EQ(sheet.Create(1025, false, -1, true, nullptr), 0);
  EXPECT_FALSE(sheet.IsCreated());

  // Two places: the final only, and no third-place match even when asked for.
  ASSERT_EQ(sheet.Create(2, true, -1, true, nullptr), 1);
  EXPECT_EQ(sheet.GetRoundCount(), 1);
  EXPECT_EQ(sheet.GetPlaceCount(), 2);
  EXPECT_TRUE(sheet.HasNoThirdPlace());
  // Three entrants still get a tree of four places, but seed 1 meets the empty place in the
  // semifinal, so only one semifinal has a real loser. The third-place match therefore depends on
  // the requested size, not on the place count.
  ASSERT_EQ(sheet.Create(3, true, -1, true, nullptr), 1);
  EXPECT_TRUE(sheet.HasNoThirdPlace());
  ASSERT_EQ(sheet.Create(4, true, -1, true, nullptr), 1);
  EXPECT_FALSE(sheet.HasNoThirdPlace());

  ASSERT_EQ(sheet.Create(1024, true, -1, false, nullptr), 1);
  EXPECT_EQ(sheet.GetRoundCount(), 10);
  EXPECT_EQ(sheet.GetPlaceCount(), 1024);
  // A seed count of -1 asks for the default, which is half the places: 1024 / 2 = 512.
  EXPECT_EQ(sheet.GetSeedCount(), 512);
  // 1024 places give ten rounds, so index 9 is the opening round with 512 matches, and its 1024
  // participants are the leaves.
  EXPECT_EQ(sheet.GetRounds()[9].size(), 512u);
  EXPECT_EQ(sheet.GetOpeningPairs().size(), 512u);
  EXPECT_EQ(sheet.GetLeaves().size(), 1024u);
}

TEST_F(TreeTableTest, SeedingLayoutAndHalves) {
  for (const int size : {2, 4, 8, 16, 64, 1024}) {
    CTreeTable sheet(nullptr, 0);
    ASSERT_EQ(sheet.Create(size, false, -1, false, nullptr), 1);
    const auto& slots = sheet.GetSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
      // Slot i holds seed i + 1 whatever the size, so callers can go from a seed to its slot
      // without searching the tree.
      EXPECT_EQ(slots[i]->GetSeed(), static_cast<int>(i) + 1);
      EXPECT_EQ(slots[i]->GetSide() == kTreeSideUpper,
                CTreeTable::IsUpperHalfSlot(static_cast<int>(i)));
    }
    // Every round: seed s meets seed 2^g + 1 - s, g the level's number of players.
    for (int r = 0; r < sheet.GetRoundCount(); ++r) {
      // Round 0 has 2 players, round 1 has 4, round 2 has 8. In a sheet of 8 the opening pairs
      // therefore add up to 9: 1-8, 4-5, 2-7 and 3-6.
      const int players = 2 << r;
      for (const CGTree* node : sheet.GetRounds()[static_cast<size_t>(r)]) {
        EXPECT_EQ(node->GetLeft()->GetSeed() + node->GetRight()->GetSeed(), players + 1);
      }
    }
    // The upper half is the left subtree of the final.
    const auto& leaves = sheet.GetLeaves();
    // Leaves run in tree order, so the first half of the list is the whole upper half. The slot
    // list cannot be cut this way, because neighbouring seeds can fall in different halves.
    for (size_t i = 0; i < leaves.size(); ++i) {
      EXPECT_EQ(leaves[i]->GetSide(), i < leaves.size() / 2 ? kTreeSideUpper : kTreeSideLower);
    }
    // The final joins both halves and so belongs to neither.
    EXPECT_EQ(sheet.GetRoot()->GetSide(), kTreeSideNone);
  }
  // With the fourth argument true, Create leaves the sides unset. AssignDefaultSides then fills
  // them in from the same layout rule, IsUpperHalfSlot, that Create follows when the argument is
  // false.
  CTreeTable noSides(nullptr, 0);
  ASSERT_EQ(noSides.Create(8, false, -1, true, nullptr), 1);
  for (const CGTree* slot : noSides.GetSlots()) EXPECT_EQ(slot->GetSide(), kTreeSideNone);
  noSides.AssignDefaultSides();
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(noSides.GetSlots()[i]->GetSide(),
              CTreeTable::IsUpperHalfSlot(static_cast<int>(i)) ? 1 : 0);
  }
}

TEST_F(TreeTableTest, SizeFiveHasThreeByesAndEmptySlots) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(5);
  // Five entrants are rounded up to eight places. GetRequestedSize keeps the 5, and seeds 6, 7 and
  // 8 become byes.
  Fill(sheet, 5, p, false);
  EXPECT_EQ(sheet.GetPlaceCount(), 8);
  EXPECT_EQ(sheet.GetRequestedSize(), 5);
  for (int seed = 1; seed <= 8; ++seed) {
    EXPECT_EQ(sheet.GetSlots()[static_cast<size_t>(seed - 1)]->IsBye(), seed > 5) << seed;
  }
  std::vector<CMember*> entrants;
  EXPECT_EQ(sheet.CollectEntrants(entrants), 5);
  EXPECT_EQ(entrants, p);
  // Seeds 1, 2 and 3 meet empty places in the first round; seeds 4 and 5 play.
  int empty = 0;
  for (const CGTree* node : sheet.GetRounds()[2]) {
    const CTMatch* m = node->GetMatch();
    // A match against an empty place counts as playable too, so status alone does not tell it from
    // a real one; CountParticipants does.
    EXPECT_EQ(m->GetStatus(), kMatchPlayable);
    if (m->CountParticipants() == 1) {
      ++empty;
      // Opening pairs add up to 9, so byes 6, 7 and 8 face seeds 3, 2 and 1. The smaller seed of a
      // pair with a bye is therefore at most 3.
      EXPECT_LE(std::min(node->GetLeft()->GetSeed(), node->GetRight()->GetSeed()), 3);
    }
  }
  EXPECT_EQ(empty, 3);
}

TEST_F(TreeTableTest, MatchesAreNumberedInPlayingOrder) {
  for (const bool third : {false, true}) {
    // The sheet draws match numbers from a counter owned by the caller, who must keep it alive as
    // long as the sheet uses it. It holds the next free number.
    int32_t counter = 1;
    CTreeTable sheet(&counter, 0);
    ASSERT_EQ(sheet.Create(16, third, -1, true, nullptr), 1);
    int expected = 1;
    // Rounds count down because the highest index is played first. For 16 places, rounds 3, 2 and
    // 1 take 8 + 4 + 2 = 14 numbers; a third-place match then gets 15 and the final 16, or the
    // final gets 15 when there is none.
    for (int r = 3; r >= 0; --r) {
      if (r == 0 && third) {
        EXPECT_EQ(sheet.GetThirdPlaceNode()->GetMatch()->GetNumber(), expected++);
      }
      for (const CGTree* node : sheet.GetRounds()[static_cast<size_t>(r)]) {
        EXPECT_EQ(node->GetMatch()->GetNumber(), expected++);
      }
    }
    EXPECT_EQ(counter, expected);
    EXPECT_EQ(sheet.GetRoot()->GetMatch()->GetNumber(), third ? 16 : 15);
  }
}

TEST_F(TreeTableTest, ThirdPlaceAddedAfterSemifinalsAndRemovedOnlyBeforeItStarts) {
  int32_t counter = 1;
  CTreeTable sheet(&counter, 0);
  const std::vector<CMember*> p = Players(8);
  Fill(sheet, 8, p, false);
  // SetThirdPlaceMatch answers 1 when it changed the sheet, 2 when the sheet was already as asked,
  // 0 when it refuses and -1 when there is no tree.
  EXPECT_EQ(sheet.SetThirdPlaceMatch(false, nullptr), 2);
  EXPECT_FALSE(sheet.CanRemoveThirdPlace());
  // Quarterfinals go first, since their winners fill the semifinals. Both semifinals must be
  // decided before the third-place match has two losers to receive.
  for (CGTree* node : sheet.GetRounds()[2]) Decide(node, 0);
  for (CGTree* node : sheet.GetRounds()[1]) Decide(node, 1);
  EXPECT_EQ(sheet.GetRoot()->GetMatch()->GetNumber(), 7);
  EXPECT_EQ(counter, 8);

  ASSERT_EQ(sheet.SetThirdPlaceMatch(true, nullptr), 1);
  EXPECT_EQ(sheet.SetThirdPlaceMatch(true, nullptr), 2);
  CTMatch* third = sheet.GetThirdPlaceNode()->GetMatch();
  // Eight places use numbers 1 to 7 and leave the counter at 8. The new match takes the final's 7
  // so that it comes before it, the final moves to 8 and the counter to 9.
  EXPECT_EQ(third->GetNumber(), 7);
  EXPECT_EQ(sheet.GetRoot()->GetMatch()->GetNumber(), 8);
  EXPECT_EQ(counter, 9);  // the final's new number is not handed out again
  EXPECT_EQ(third->GetStatus(), kMatchPlayable);
  // The losers enter in semifinal order, although both semifinals were decided before the match
  // existed, so adding it has to fetch earlier results.
  EXPECT_EQ(third->GetParticipant(0), sheet.GetRounds()[1][0]->GetLoser());
  EXPECT_EQ(third->GetParticipant(1), sheet.GetRounds()[1][1]->GetLoser());
  EXPECT_TRUE(sheet.CanRemoveThirdPlace());

  // A match in progress blocks removal, and setting it back to playable allows it again.
  third->SetStatus(kMatchInProgress);
  EXPECT_FALSE(sheet.CanRemoveThirdPlace());
  EXPECT_EQ(sheet.SetThirdPlaceMatch(false, nullptr), 0);
  third->SetStatus(kMatchPlayable);
  EXPECT_EQ(sheet.SetThirdPlaceMatch(false, nullptr), 1);
  EXPECT_TRUE(sheet.HasNoThirdPlace());
  EXPECT_EQ(sheet.GetRoot()->GetMatch()->GetNumber(), 7);
  // Removal must also cut the semifinals' loser links, or a later semifinal result would be sent
  // to a node that is gone.
  EXPECT_EQ(sheet.GetRounds()[1][0]->GetLoserTarget(), nullptr);

  // Added before anything is played, it waits for the semifinals.
  CTreeTable fresh(nullptr, 0);
  Fill(fresh, 8, p, false);
  ASSERT_EQ(fresh.SetThirdPlaceMatch(true, nullptr), 1);
  EXPECT_EQ(fresh.GetThirdPlaceNode()->GetMatch()->GetStatus(), kMatchNotPlayable);
  EXPECT_EQ(fresh.GetThirdPlaceNode()->GetMatch()->CountParticipants(), 0);

  CTreeTable empty(nullptr, 0);
  EXPECT_EQ(empty.SetThirdPlaceMatch(true, nullptr), -1);
  CTreeTable two(nullptr, 0);
  ASSERT_EQ(two.Create(2, false, -1, true, nullptr), 1);
  // Two places have no semifinals, so there are no losers to play for third place. This is a
  // refusal (0), distinct from the missing tree above (-1).
  EXPECT_EQ(two.SetThirdPlaceMatch(true, nullptr), 0);
}

TEST_F(TreeTableTest, AddEntrantGivesHalvesAndCounts) {
  CTreeTable sheet(nullptr, 0);
  ASSERT_EQ(sheet.Create(8, false, 2, false, nullptr), 1);
  const std::vector<CMember*> p = Players(9);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(sheet.AddEntrant(p[static_cast<size_t>(i)], 0), 1);
  // All eight slots are taken, so a ninth entrant is refused, as is a null one, and neither moves
  // the next slot past 8.
  EXPECT_EQ(sheet.AddEntrant(p[8], 0), 0);
  EXPECT_EQ(sheet.AddEntrant(nullptr, 0), 0);
  EXPECT_EQ(sheet.GetNextSlot(), 8);
  // Seeds 1 and 2 take their slots' halves (upper, lower); the next two the opposite of the
  // half of slots 2 and 1 (so 3 upper... mirrored); the rest the half given.
  const int expectedHalves[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  const uint8_t expectedSeeded[8] = {1, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const CDrawEntrantInfo* info = sheet.FindEntrantInfo(p[static_cast<size_t>(i)]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->half, expectedHalves[i]) << i;
    EXPECT_EQ(info->seeded, expectedSeeded[i]) << i;
  }
  EXPECT_EQ(sheet.GetUpperEntrants(), 2);
  EXPECT_EQ(sheet.GetLowerEntrants(), 6);
  // These totals follow the slots' places in the tree: seeds 1, 4, 5 and 8 lie in the upper half,
  // 2, 3, 6 and 7 in the lower. The entrant totals follow the recorded halves instead, hence 2 and
  // 6 there but 4 and 4 here.
  EXPECT_EQ(sheet.GetUpperSlotsMatched(), 4);
  EXPECT_EQ(sheet.GetLowerSlotsMatched(), 4);
  EXPECT_EQ(sheet.GetEntrantHalf(p[8]), kTreeSideNone);

  // A slot whose half contradicts the layout is an implementation error.
  CTreeTable broken(nullptr, 0);
  ASSERT_EQ(broken.Create(4, false, 0, false, nullptr), 1);
  broken.GetSlots()[0]->SetSide(kTreeSideLower);
  EXPECT_THROW(broken.AddEntrant(p[0], 0), std::runtime_error);
  // The half is checked before the entrant is placed, so a throw leaves the next slot where it
  // was.
  EXPECT_EQ(broken.GetNextSlot(), 0);
  EXPECT_THROW(broken.AddEntrantToSlot(p[0]), std::runtime_error);
  // Each way of adding names its own check.
  const auto thrownText = [](const std::function<void()>& add) -> std::string {
    try {
      add();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "nothing thrown";
  };
  // The first digit names the method, 1 for AddEntrant and 2 for AddEntrantToSlot. The second
  // names the mismatch: 2 for an upper slot marked lower, 1 for a lower slot marked upper.
  EXPECT_EQ(thrownText([&] { broken.AddEntrant(p[0], 0); }), "implementation error #1.2");
  EXPECT_EQ(thrownText([&] { broken.AddEntrantToSlot(p[0]); }), "implementation error #2.2");
  // A slot without a side contradicts nothing, so it is accepted. AddEntrantToSlot only fills the
  // slot and records no entrant info, which is why the lookup finds nothing.
  broken.GetSlots()[0]->SetSide(kTreeSideNone);
  EXPECT_EQ(broken.AddEntrantToSlot(p[0]), 1);
  EXPECT_EQ(broken.FindEntrantInfo(p[0]), nullptr);
  // Slot 1 lies in the lower half.
  broken.GetSlots()[1]->SetSide(kTreeSideUpper);
  EXPECT_EQ(thrownText([&] { broken.AddEntrant(p[1], 0); }), "implementation error #1.1");
  EXPECT_EQ(thrownText([&] { broken.AddEntrantToSlot(p[1]); }), "implementation error #2.1");
  EXPECT_EQ(broken.GetNextSlot(), 1);

  // After the tree is gone nothing can be added.
  sheet.DestroyTree();
  EXPECT_FALSE(sheet.IsCreated());
  EXPECT_EQ(sheet.AddEntrant(p[0], 0), 0);
  EXPECT_EQ(sheet.AddEntrantToSlot(p[0]), 0);
}

TEST_F(TreeTableTest, InitResetAndLogistics) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(8);
  Fill(sheet, 8, p, true);
  for (CGTree* node : sheet.GetRounds()[2]) {
    EXPECT_EQ(node->GetMatch()->GetStatus(), kMatchPlayable);
    EXPECT_TRUE(node->GetLeft()->IsDecided());
  }
  EXPECT_EQ(sheet.GetRoot()->GetMatch()->GetStatus(), kMatchNotPlayable);
  PlayOut(sheet);
  EXPECT_TRUE(sheet.IsFinished());
  for (int r = 0; r < 3; ++r) {
    for (CGTree* node : sheet.GetRounds()[static_cast<size_t>(r)]) {
      node->GetMatch()->SetTable(5);
      node->GetMatch()->SetDay(8000);
    }
  }
  sheet.GetThirdPlaceNode()->GetMatch()->SetTable(6);
  // Clearing starts at the given round and runs on to the final and the third-place match. With 1,
  // the quarterfinals in round 2 keep table 5; a cleared match has table 0 and day -1.
  sheet.ClearLogistics(1);
  EXPECT_EQ(sheet.GetRounds()[2][0]->GetMatch()->GetTable(), 5);
  EXPECT_EQ(sheet.GetRounds()[1][0]->GetMatch()->GetTable(), 0);
  EXPECT_EQ(sheet.GetRoot()->GetMatch()->GetDay(), -1);
  EXPECT_EQ(sheet.GetThirdPlaceNode()->GetMatch()->GetTable(), 0);
  // A round number beyond the tree is no error: it clears every round, including the opening one.
  sheet.ClearLogistics(99);
  EXPECT_EQ(sheet.GetRounds()[2][0]->GetMatch()->GetTable(), 0);

  // Resetting drops the results but not the draw. Opening matches keep both participants, while
  // later rounds and the third-place match lose theirs, since those came from results.
  sheet.ResetAllMatches();
  for (CGTree* node : sheet.GetRounds()[2]) {
    EXPECT_EQ(node->GetMatch()->GetStatus(), kMatchPlayable);
    EXPECT_EQ(node->GetMatch()->CountParticipants(), 2);
  }
  EXPECT_EQ(sheet.GetRounds()[1][0]->GetMatch()->GetStatus(), kMatchNotPlayable);
  EXPECT_EQ(sheet.GetRounds()[1][0]->GetMatch()->CountParticipants(), 0);
  EXPECT_EQ(sheet.GetThirdPlaceNode()->GetMatch()->CountParticipants(), 0);
  EXPECT_TRUE(sheet.IsUntouched());

  // Clear goes further than a reset and removes the entrants and their info, yet the empty tree
  // stays and can be filled again.
  sheet.Clear();
  EXPECT_EQ(sheet.GetNextSlot(), 0);
  EXPECT_EQ(sheet.GetSlots()[0]->GetEntrant(), nullptr);
  EXPECT_EQ(sheet.FindEntrantInfo(p[0]), nullptr);
  EXPECT_TRUE(sheet.IsCreated());
}

TEST_F(TreeTableTest, SetQuorumPerRound) {
  CTreeTable sheet(nullptr, 0);
  Fill(sheet, 16, Players(16), true);
  // With stop round 2, only rounds 2 and 3 belong to the sheet's play, so rounds 0 and 1 cannot be
  // changed. Round 4 does not exist in a tree of 16 places.
  sheet.SetStopRound(2);
  EXPECT_EQ(sheet.GetFirstLevel(), 2);
  EXPECT_EQ(sheet.GetLevelCount(), 4);
  std::string name;
  EXPECT_TRUE(sheet.GetLevelName(3, name));
  EXPECT_EQ(name, "ottavi");
  EXPECT_FALSE(sheet.IsLevelChangeable(1));
  EXPECT_FALSE(sheet.IsLevelChangeable(4));
  EXPECT_TRUE(sheet.IsLevelChangeable(2));
  EXPECT_EQ(sheet.SetLevelSetsToWin(2, 5, false), 0);
  EXPECT_EQ(sheet.SetLevelSetsToWin(2, 4, false), 1);
  int value = 0;
  // When all matches of a round agree, the common value is returned and also stored in the
  // argument. Otherwise the result is negative: -1 for a round outside play, -3 when the matches
  // differ.
  EXPECT_EQ(sheet.GetLevelSetsToWin(2, value), 4);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(sheet.GetLevelSetsToWin(1, value), -1);
  sheet.GetRounds()[2][3]->GetMatch()->SetSetsToWin(2);
  EXPECT_EQ(sheet.GetLevelSetsToWin(2, value), -3);
  // A round with a decided match cannot be changed.
  Decide(sheet.GetRounds()[3][0], 0);
  EXPECT_FALSE(sheet.IsLevelChangeable(3));
  EXPECT_EQ(sheet.SetLevelSetsToWin(3, 2, false), 0);

  // Stop round 0 brings the final back into play. The last argument of SetLevelSetsToWin says
  // whether the third-place match follows the final: true sets both to 2, and false then moves
  // only the final to 4.
  sheet.SetStopRound(0);
  EXPECT_EQ(sheet.SetLevelSetsToWin(0, 2, true), 1);
  EXPECT_EQ(sheet.GetThirdPlaceNode()->GetMatch()->GetSetsToWin(), 2);
  EXPECT_EQ(sheet.SetLevelSetsToWin(0, 4, false), 1);
  EXPECT_EQ(sheet.GetThirdPlaceNode()->GetMatch()->GetSetsToWin(), 2);
}

// ---- Stored record ----

class TreeTableRecordTest : public SheetTest {
 protected:
  // A 16-place sheet (12 entrants) with a third-place match and some results.
  void Build(CTreeTable& sheet) {
    const std::vector<CMember*> p = Players(12);
    Fill(sheet, 12, p, true, 4);
    // Twelve entrants in 16 places leave four opening matches with a single participant. Those
    // must be decided for whichever side is filled, the other four for side 1.
    for (CGTree* node : sheet.GetRounds()[3]) {
      if (node->GetMatch()->CountParticipants() == 2) {
        Decide(node, 1);
      } else {
        Decide(node, node->GetMatch()->GetParticipant(0) != nullptr ? 0 : 1);
      }
    }
    Decide(sheet.GetRounds()[2][0], 0, kOutcomeRetired);
    // Three entries make the stored list 12 bytes long. The offsets in the tests below count on
    // that, so changing the list means changing them too.
    sheet.EntrantList() = {p[0], p[5], p[11]};
    sheet.NotifyFlags().SetValue(3);
  }
  // Rebuilds the tree with the same size, third-place match and seed count as Build, as ReadRecord
  // needs. The -99 keeps a failed rebuild apart from the reader's own results.
  int ReadInto(CTreeTable& sheet, const std::vector<unsigned char>& bytes) {
    if (sheet.Create(12, true, 4, true, &liveOption_) != 1) return -99;
    CMyMemFile stream(bytes);
    return sheet.ReadRecord(stream, Pool(), kSheetDocumentVersion);
  }
};

TEST_F(TreeTableRecordTest, RoundTrip) {
  CTreeTable sheet(nullptr, 1);
  Build(sheet);
  const std::vector<unsigned char> bytes = SheetBytes(sheet);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TTEH");

  CTreeTable copy(nullptr, 1);
  ASSERT_EQ(ReadInto(copy, bytes), 1);
  EXPECT_EQ(copy.GetNextSlot(), 12);
  EXPECT_EQ(copy.GetSeedCount(), 4);
  EXPECT_EQ(copy.GetEntrantList(), sheet.GetEntrantList());
  EXPECT_EQ(copy.NotifyFlags().GetValue(), 3u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(copy.GetSlots()[i]->GetEntrant(), sheet.GetSlots()[i]->GetEntrant()) << i;
  }
  for (int r = 0; r < 4; ++r) {
    for (size_t i = 0; i < sheet.GetRounds()[static_cast<size_t>(r)].size(); ++i) {
      const CGTree* a = sheet.GetRounds()[static_cast<size_t>(r)][i];
      const CGTree* b = copy.GetRounds()[static_cast<size_t>(r)][i];
      EXPECT_EQ(a->GetMatch()->GetStatus(), b->GetMatch()->GetStatus());
      EXPECT_EQ(a->GetMatch()->GetParticipant(0), b->GetMatch()->GetParticipant(0));
      EXPECT_EQ(a->GetMatch()->GetParticipant(1), b->GetMatch()->GetParticipant(1));
      EXPECT_EQ(a->GetWinner(), b->GetWinner());
      EXPECT_EQ(a->IsDecided(), b->IsDecided());
    }
  }
  // The match reader normalises the absence masks of unplayed matches, so the first copy's bytes
  // are the stable form.
  const std::vector<unsigned char> again = SheetBytes(copy);
  EXPECT_EQ(again.size(), bytes.size());
  CTreeTable second(nullptr, 1);
  ASSERT_EQ(ReadInto(second, again), 1);
  EXPECT_EQ(SheetBytes(second), again);
}

TEST_F(TreeTableRecordTest, StoredValuesThatDoNotFitTheRebuiltTreeFailTheRead) {
  CTreeTable sheet(nullptr, 0);
  Build(sheet);
  const std::vector<unsigned char> bytes = SheetBytes(sheet);
  // Offsets: tag 4, three int32 12, real 8, count 4, three entrants 12, then the ten values.
  const size_t values = 4 + 12 + 8 + 4 + 12;
  // Overwrites one stored value, lowest byte first, in a copy of the record. 17 becomes the bytes
  // 11 00 00 00 in hex, and -1 becomes four bytes of FF.
  const auto patched = [&](size_t field, int32_t v) {
    std::vector<unsigned char> b = bytes;
    for (int k = 0; k < 4; ++k) {
      b[values + 4 * field + static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
    }
    return b;
  };
  struct Case {
    size_t field;
    int32_t value;
  };
  // round count, requested size, next slot, seed count, place count, each counter.
  const Case cases[] = {{1, 5},  {2, 16}, {3, 17}, {3, -1}, {4, 17},     {4, -2},
                        {5, 32}, {6, 17}, {7, -1}, {8, 99}, {9, 1 << 30}};
  for (const Case& c : cases) {
    CTreeTable copy(nullptr, 0);
    // The list is given one member beforehand. The record holds three, so a size of 1 afterwards
    // shows that a failed read did not touch the old list.
    copy.EntrantList() = {players_[1].get()};
    EXPECT_EQ(ReadInto(copy, patched(c.field, c.value)), 0) << c.field;
    EXPECT_FALSE(copy.IsCreated()) << c.field;
    EXPECT_EQ(copy.GetEntrantList().size(), 1u) << c.field;
  }
  // An entrant count beyond the places, a negative one, and an unknown entrant.
  for (const int32_t count : {17, -1, 1 << 30}) {
    // The count sits at byte 4 + 12 + 8 = 24. A count of 1 << 30 times four bytes each is 2^32,
    // which wraps to 0 in 32 bits, so the count itself has to be checked before any size is worked
    // out from it.
    std::vector<unsigned char> b = bytes;
    for (int k = 0; k < 4; ++k)
      b[24 + static_cast<size_t>(k)] = static_cast<unsigned char>(count >> (8 * k));
    CTreeTable copy(nullptr, 0);
    EXPECT_EQ(ReadInto(copy, b), 0) << count;
    EXPECT_TRUE(copy.GetEntrantList().empty());
  }
  {
    std::vector<unsigned char> b = bytes;
    b[28] = 0x70;  // first entrant index 0x70: no such member
    CTreeTable copy(nullptr, 0);
    EXPECT_EQ(ReadInto(copy, b), 0);
  }
  // A sheet rebuilt with another size does not take the record.
  {
    CTreeTable copy(nullptr, 0);
    // Size 16 gives the same 16 places and four rounds as size 12, so it is the requested size
    // that tells the two sheets apart.
    ASSERT_EQ(copy.Create(16, true, 4, true, nullptr), 1);
    CMyMemFile stream(bytes);
    EXPECT_EQ(copy.ReadRecord(stream, Pool(), kSheetDocumentVersion), 0);
    EXPECT_FALSE(copy.IsCreated());
  }
  // A sheet that was not rebuilt reads nothing.
  {
    CTreeTable copy(nullptr, 0);
    CMyMemFile stream(bytes);
    EXPECT_EQ(copy.ReadRecord(stream, Pool(), kSheetDocumentVersion), 0);
  }
}

TEST_F(TreeTableRecordTest, BrokenThirdPlaceNodeFailsTheRead) {
  CTreeTable sheet(nullptr, 0);
  Build(sheet);
  std::vector<unsigned char> bytes = SheetBytes(sheet);
  // The third-place node's record follows the ten values.
  const size_t third = 4 + 12 + 8 + 4 + 12 + 40;
  ASSERT_EQ(std::string(bytes.begin() + third, bytes.begin() + third + 4), "TNDE");
  bytes[third + 14] = 'Z';  // its match record's tag
  CTreeTable copy(nullptr, 0);
  EXPECT_LE(ReadInto(copy, bytes), 0);
  EXPECT_FALSE(copy.IsCreated());
}

// Flipped bytes and truncations of a sheet with results never read out of bounds.
TEST_F(TreeTableRecordTest, CorruptedRecordsAreRefusedSafely) {
  CTreeTable sheet(nullptr, 0);
  Build(sheet);
  const std::vector<unsigned char> bytes = SheetBytes(sheet);
  CPRNG* prng = CPRNG::GetInstance();
  // A fixed seed makes each run damage the same bytes, so a failure can be repeated. Both loops
  // draw from this one sequence, so an extra draw in the first changes what the second one tests.
  prng->Seed(nullptr, 7);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<unsigned char> b = bytes;
    const int kind = static_cast<int>(prng->Modulo(3));
    if (kind == 0) {
      // The new length runs from 0 to one less than the full size, so the record is always cut
      // short.
      b.resize(prng->Modulo(static_cast<unsigned>(b.size())));
    } else {
      const int flips = 1 + static_cast<int>(prng->Modulo(4));
      for (int f = 0; f < flips; ++f) {
        // The mask is 1 to 255 and never 0, so each flip changes its byte, though two flips on one
        // byte may cancel out.
        b[prng->Modulo(static_cast<unsigned>(b.size()))] ^=
            static_cast<unsigned char>(1 + prng->Modulo(255));
      }
    }
    CTreeTable copy(nullptr, 0);
    const int result = ReadInto(copy, b);
    if (result != 1) {
      ++refused;
      EXPECT_FALSE(copy.IsCreated());
      EXPECT_TRUE(copy.GetEntrantList().empty());
      continue;
    }
    // Whatever was accepted stays usable.
    std::vector<CTMatch*> matches;
    copy.CollectMatches(matches);
    for (const CMember* p : {players_[0].get(), players_[3].get()}) copy.GetBestPlacing(p);
    copy.IsFinished();
    copy.AddEntrant(players_[2].get(), 0);
    SheetBytes(copy);
  }
  // About a third of the 400 rounds, some 133, are truncations, so a count of 100 or less would
  // mean that damaged records are being accepted.
  EXPECT_GT(refused, 100);

  // The node records alone.
  CMyMemFile nodeStream;
  ASSERT_EQ(sheet.GetRoot()->Write(nodeStream, true), 1);
  for (int round = 0; round < 200; ++round) {
    std::vector<unsigned char> b = nodeStream.Bytes();
    if (prng->Modulo(2) == 0) {
      b.resize(prng->Modulo(static_cast<unsigned>(b.size())));
    } else {
      b[prng->Modulo(static_cast<unsigned>(b.size()))] ^= 0x5A;
    }
    CTreeTable copy(nullptr, 0);
    ASSERT_EQ(copy.Create(12, true, 4, true, nullptr), 1);
    CMyMemFile stream(b);
    // The result is ignored on purpose, because a changed byte may still form a valid record. The
    // read only has to come to an end without a crash.
    copy.GetRoot()->Read(stream, Pool(), kSheetDocumentVersion, true);
  }
}

}  // namespace
}  // namespace qorn
