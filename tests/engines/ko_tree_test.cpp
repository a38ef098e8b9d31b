/*
 * Covers the names of elimination rounds, the search for the next power of two, and the nodes of a
 * knockout tree. A node holds one match and links to a parent and two children. Once its match is
 * decided, the winner moves up to the parent and a semifinal's loser moves to the third-place
 * match; opening the match again takes them back out, level by level. The tests mostly drive whole
 * sheets through Decide and Reopen, then check storing and reading back, which needs two trees of
 * the same shape.
 */
#include "engines/ko_tree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engines/tree_table.h"
#include "engines/tree_table_test_util.h"
#include "model/live_score.h"
#include "model/my_file.h"
#include "model/team_formats.h"

namespace qorn {
namespace {

using test::Decide;
using test::Reopen;
using test::SheetTest;

TEST(RoundNames, LongShortAndSpecialForms) {
  struct Case {
    int depth;
    int style;
    const char* name;
  };
  // Depth counts back from the final, so a round has 2^depth matches and the numbered names follow
  // from that: depth 10 gives 1024. Depths -1 and 16 fall outside the named rounds and give the
  // plain "partita".
  const Case cases[] = {
      {0, 0, "finale"},
      {0, 1, "finale"},
      {0, 2, "finali"},
      {1, 0, "semifinale"},
      {2, 0, "quarti di finale"},
      {2, 1, "quarti"},
      {3, 5, "ottavi"},
      {10, 0, "1024-esimi di finale"},
      {15, 0, "32768-esimi di finale"},
      {15, 1, "32768-esimi"},
      {16, 1, "partita"},
      {-1, 0, "partita"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GetEliminationRoundName(c.depth, c.style), c.name) << c.depth << " " << c.style;
  }
  // The short form reads -1 as the third-place match, while the function above treats the same -1
  // as out of range.
  EXPECT_STREQ(GetEliminationRoundShortName(-1), "finale 3-4^");
  EXPECT_STREQ(GetEliminationRoundShortName(2), "quarti");
  EXPECT_STREQ(GetEliminationRoundShortName(99), "partita");
}

TEST(PowerOfTwo, SmallestExponentAndPower) {
  struct Case {
    int n;
    int exponent;
    int power;
  };
  const Case cases[] = {
      {-7, 0, 1},         {0, 0, 1},        {1, 0, 1},        {2, 1, 2},
      {5, 3, 8},          {1024, 10, 1024}, {1025, 11, 2048}, {0x40000000, 30, 0x40000000},
      {0x40000001, -1, 0}};
  for (const Case& c : cases) {
    // Starts at 77 to show that the power is written in every case, even on failure: 0x40000001
    // would need 2^31, which an int cannot hold, so it gives -1 and power 0.
    int power = 77;
    EXPECT_EQ(SmallestPowerOfTwoAtLeast(c.n, &power), c.exponent) << c.n;
    EXPECT_EQ(power, c.power) << c.n;
  }
  EXPECT_EQ(SmallestPowerOfTwoAtLeast(5, nullptr), 3);
}

class TreeNodeTest : public SheetTest {};

TEST_F(TreeNodeTest, ConstructionNumbersAndAppliesTheLiveOption) {
  int32_t counter = 7;
  const uint8_t on = 1;
  const uint8_t off = 0;
  CGTree a(&counter, 0, &on);
  CGTree b(&counter, 0, &off);
  CGTree c(nullptr, 0, nullptr);
  // A node takes the counter's value and then advances it, 7 and 8 here; without a counter the
  // number is 0.
  EXPECT_EQ(a.GetMatch()->GetNumber(), 7);
  EXPECT_EQ(b.GetMatch()->GetNumber(), 8);
  EXPECT_EQ(counter, 9);
  EXPECT_EQ(c.GetMatch()->GetNumber(), 0);
  EXPECT_EQ(a.GetMatch()->GetGameKind(), kLiveKindByFlag);
  EXPECT_EQ(b.GetMatch()->GetGameKind(), kLiveKindTo11);
  EXPECT_EQ(a.GetSeed(), -1);
  EXPECT_EQ(a.GetSide(), kTreeSideNone);
  EXPECT_FALSE(a.IsDecided());
  EXPECT_FALSE(a.IsBye());
  EXPECT_FALSE(a.IsThirdPlace());

  // A team tie cannot take a set live-score option.
  const int32_t team = CGaraSquadraCode(0, 0).Pack();
  try {
    CGTree tie(&counter, team, &on);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot set match template");
  }
  CGTree tie(&counter, team, &off);
  EXPECT_TRUE(tie.GetMatch()->IsTeamTie());
}

TEST_F(TreeNodeTest, SideLabels) {
  int32_t counter = 1;
  CGTree parent(&counter, 0, nullptr);
  EXPECT_EQ(parent.GetSideLabel(0, 4, 8), "[invalid]");
  auto* left = new CGTree(&counter, 0, nullptr);
  auto* right = new CGTree(&counter, 0, nullptr);
  parent.SetChildren(left, right);
  left->SetSeed(3);
  right->SetSeed(9);
  // Seed 3 is below 4 and gives Q. Seed 9 gives X while the last argument is 8 and S once it is 9,
  // so a seed equal to that argument still counts as inside.
  EXPECT_EQ(parent.GetSideLabel(0, 4, 8), "< Q >");
  EXPECT_EQ(parent.GetSideLabel(1, 4, 8), "< X >");
  EXPECT_EQ(parent.GetSideLabel(1, 4, 9), "< S >");
  EXPECT_EQ(parent.GetSideLabel(2, 4, 9), "[invalid]");
}

// An 8-place sheet with a third-place match: winners go up, semifinal losers go to the
// third-place match, and reopening cascades.
TEST_F(TreeNodeTest, WinnersGoUpLosersToThirdPlaceAndReopeningCascades) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(8);
  Fill(sheet, 8, p, true);
  // rounds[0] holds the final. The index within a round tells the side that is fed: rounds[2][0]
  // and rounds[2][1] feed sides 0 and 1 of semi0, and semi0 and semi1 feed sides 0 and 1 of both
  // the final and the third-place match.
  const auto& rounds = sheet.GetRounds();
  CGTree* final = rounds[0][0];
  CGTree* semi0 = rounds[1][0];
  CGTree* semi1 = rounds[1][1];
  CGTree* third = sheet.GetThirdPlaceNode();
  ASSERT_NE(third, nullptr);

  // One quarter-final decided: the semifinal gets one participant and stays not playable.
  EXPECT_GE(Decide(rounds[2][0], 0), 0);
  EXPECT_EQ(rounds[2][0]->GetMatch()->GetStatus(), kMatchCompleted);
  EXPECT_EQ(semi0->GetMatch()->GetParticipant(0), rounds[2][0]->GetWinner());
  EXPECT_EQ(semi0->GetMatch()->GetParticipant(1), nullptr);
  EXPECT_EQ(semi0->GetMatch()->GetStatus(), kMatchNotPlayable);
  for (CGTree* node : {rounds[2][1], rounds[2][2], rounds[2][3]}) Decide(node, 1);
  EXPECT_EQ(semi0->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(semi1->GetMatch()->GetStatus(), kMatchPlayable);

  Decide(semi0, 0);
  EXPECT_EQ(final->GetMatch()->GetParticipant(0), semi0->GetWinner());
  EXPECT_EQ(third->GetMatch()->GetParticipant(0), semi0->GetLoser());
  EXPECT_EQ(third->GetMatch()->GetStatus(), kMatchNotPlayable);
  Decide(semi1, 1);
  EXPECT_EQ(final->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(third->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(third->GetMatch()->GetParticipant(1), semi1->GetLoser());
  Decide(final, 0);
  Decide(third, 1);
  EXPECT_EQ(final->GetWinner(), semi0->GetWinner());
  EXPECT_EQ(third->GetWinner(), semi1->GetLoser());
  EXPECT_TRUE(third->IsDecided());

  // Reopening a semifinal takes its winner out of the final and its loser out of the
  // third-place match; both go back to not playable.
  CMember* keptFinalist = final->GetMatch()->GetParticipant(1);
  // The final and the third-place match wait for the first semifinal again.
  const auto expectWaitingForSemi0 = [&] {
    EXPECT_EQ(final->GetMatch()->GetStatus(), kMatchNotPlayable);
    EXPECT_EQ(final->GetMatch()->GetParticipant(0), nullptr);
    // The winner of semi1 keeps the place, as only the branch under semi0 was undone.
    EXPECT_EQ(final->GetMatch()->GetParticipant(1), keptFinalist);
    EXPECT_EQ(final->GetWinner(), nullptr);
    EXPECT_FALSE(final->IsDecided());
    EXPECT_EQ(third->GetMatch()->GetStatus(), kMatchNotPlayable);
    EXPECT_EQ(third->GetMatch()->GetParticipant(0), nullptr);
  };
  EXPECT_GE(Reopen(semi0), 0);
  EXPECT_EQ(semi0->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_FALSE(semi0->IsDecided());
  {
    SCOPED_TRACE("semifinal reopened");
    expectWaitingForSemi0();
  }
  EXPECT_EQ(third->GetMatch()->GetParticipant(1), semi1->GetLoser());

  // Reopening a quarter-final cascades through the semifinal to the final and the third-place
  // match, even when those were played.
  Decide(semi0, 1);
  // Side 1 is keptFinalist, who is champion for the moment, so the placing of 2 at the end shows
  // that this win was undone too.
  Decide(final, 1);
  Decide(third, 0);
  // This quarter-final feeds side 1 of semi0, hence side 0 keeps its participant below.
  EXPECT_GE(Reopen(rounds[2][1]), 0);
  EXPECT_EQ(semi0->GetMatch()->GetStatus(), kMatchNotPlayable);
  EXPECT_EQ(semi0->GetMatch()->GetParticipant(0), rounds[2][0]->GetWinner());
  EXPECT_EQ(semi0->GetMatch()->GetParticipant(1), nullptr);
  EXPECT_FALSE(semi0->IsDecided());
  {
    SCOPED_TRACE("quarter-final reopened");
    expectWaitingForSemi0();
  }
  EXPECT_EQ(third->GetWinner(), nullptr);
  EXPECT_FALSE(third->IsDecided());
  EXPECT_EQ(sheet.GetBestPlacing(keptFinalist), 2);  // a finalist again, nothing more
}

TEST_F(TreeNodeTest, CancelledMatchIsPropagatedLikeAFinishedOne) {
  CTreeTable sheet(nullptr, 0);
  Fill(sheet, 4, Players(4), false);
  CGTree* semi = sheet.GetRounds()[1][0];
  // Set by hand without a winner. Propagate completes the match and marks the node decided, but
  // has nobody to send up, so that side of the final stays empty.
  semi->GetMatch()->SetStatus(kMatchCancelled);
  EXPECT_GE(semi->Propagate(0), 0);
  EXPECT_EQ(semi->GetMatch()->GetStatus(), kMatchCompleted);
  EXPECT_TRUE(semi->IsDecided());
  EXPECT_EQ(semi->GetWinner(), nullptr);
  EXPECT_EQ(sheet.GetRoot()->GetMatch()->GetParticipant(0), nullptr);
}

TEST_F(TreeNodeTest, InconsistentTreeGivesMinusOne) {
  int32_t counter = 1;
  CGTree parent(&counter, 0, nullptr);
  CGTree stray(&counter, 0, nullptr);
  stray.SetParent(&parent);  // parent does not list it as a child
  stray.GetMatch()->SetStatus(kMatchFinished);
  stray.GetMatch()->SetWinnerSide(1);
  // The -1 comes back with the parent left as it was, both for this finished match and for the
  // open one below.
  EXPECT_EQ(stray.Propagate(0), -1);
  EXPECT_EQ(parent.GetMatch()->GetParticipant(0), nullptr);
  stray.GetMatch()->SetStatus(kMatchPlayable);
  EXPECT_EQ(stray.Propagate(0), -1);
  EXPECT_EQ(parent.GetMatch()->GetStatus(), kMatchPlayable);
  stray.SetParent(nullptr);
  // A node without a parent has nowhere to send a result and hands its argument back: 5 in, 5 out.
  EXPECT_EQ(stray.Propagate(5), 5);
}

TEST_F(TreeNodeTest, ResetNode) {
  CTreeTable sheet(nullptr, 0);
  Fill(sheet, 4, Players(4), false);
  CGTree* semi = sheet.GetRounds()[1][0];
  Decide(semi, 0);
  // With false only the node's own result goes: the participants stay, so the match is playable
  // again. With true the nodes below are reset as well and the participants leave, so it is not
  // playable.
  EXPECT_EQ(semi->ResetNode(false), 1);
  EXPECT_EQ(semi->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_NE(semi->GetMatch()->GetParticipant(0), nullptr);
  EXPECT_EQ(semi->GetWinner(), nullptr);
  EXPECT_TRUE(semi->GetLeft()->IsDecided());
  EXPECT_EQ(semi->ResetNode(true), 1);
  EXPECT_EQ(semi->GetMatch()->GetStatus(), kMatchNotPlayable);
  EXPECT_EQ(semi->GetMatch()->GetParticipant(0), nullptr);
  EXPECT_FALSE(semi->GetLeft()->IsDecided());
  EXPECT_FALSE(semi->GetRight()->IsDecided());
}

TEST_F(TreeNodeTest, NodeRecordRoundTripAndShapeChecks) {
  CTreeTable sheet(nullptr, 0);
  const std::vector<CMember*> p = Players(4);
  Fill(sheet, 4, p, false);
  Decide(sheet.GetRounds()[1][0], 0, kOutcomeAbsent);
  CMyMemFile stream;
  ASSERT_EQ(sheet.GetRoot()->Write(stream, true), 1);

  CTreeTable copy(nullptr, 0);
  // Read fills nodes that already exist and does not build the tree, so the copy first needs the
  // same shape, here without players.
  Fill(copy, 4, {}, false);
  stream.Rewind();
  ASSERT_EQ(copy.GetRoot()->Read(stream, Pool(), test::kSheetDocumentVersion, true), 1);
  // The read has consumed the whole record, so anything stored after it would be read from the
  // right place.
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(stream.Bytes().size()));
  CGTree* semi = copy.GetRounds()[1][0];
  EXPECT_EQ(semi->GetMatch()->GetStatus(), kMatchCompleted);
  // Members are looked up in the pool, so the copy holds the very same pointers as the first
  // sheet.
  EXPECT_EQ(semi->GetWinner(), p[0]);
  EXPECT_EQ(semi->GetLoser(), p[3]);
  EXPECT_TRUE(semi->IsDecided());
  EXPECT_EQ(copy.GetRoot()->GetMatch()->GetParticipant(0), p[0]);

  // Not recursive: only the node itself.
  CMyMemFile single;
  ASSERT_EQ(sheet.GetRoot()->Write(single, false), 1);
  single.Rewind();
  EXPECT_EQ(copy.GetRoot()->Read(single, Pool(), test::kSheetDocumentVersion, false), 1);

  // A has-left byte of 1 read into a leaf fails; so does a wrong tag.
  CGTree* leaf = copy.GetSlots()[0];
  CMyMemFile leafStream;
  // semi has children and its record says so, while the leaf has none to read them into.
  ASSERT_EQ(semi->Write(leafStream, true), 1);
  leafStream.Rewind();
  EXPECT_EQ(leaf->Read(leafStream, Pool(), test::kSheetDocumentVersion, true), 0);
  std::vector<unsigned char> bytes = stream.Bytes();
  bytes[0] = 'X';
  CMyMemFile bad(bytes);
  EXPECT_EQ(copy.GetRoot()->Read(bad, Pool(), test::kSheetDocumentVersion, true), 0);
}

}  // namespace
}  // namespace qorn
