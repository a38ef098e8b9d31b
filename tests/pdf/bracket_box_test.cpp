// The bracket box model: trees of boxes with their bracket positions and listing order, their
// layout (with the third-place box and mirrored trees), and the full-placement tables with their
// trees, match numbers, links, labels and page-aware stacking.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bracket_test_util.h"
#include "pdf/tree_box.h"

namespace qorn {
namespace {

// Collects the bracket positions of one level in listing order, which runs from top to bottom.
std::vector<int> Positions(const CTreeBox& tree, int level) {
  std::vector<int> out;
  for (const CTreeBoxNode* box : tree.GetLevel(level)) out.push_back(box->GetPosition());
  return out;
}

// Records the hooks in the order they run.
class HookedTree : public CTreeBox {
 public:
  // OnNodeAdded reads the level and index from the box, so both must be set before the hook runs.
  // Children of the third-place box arrive through the other hook and are kept apart here.
  std::vector<std::pair<int, int>> added;  // (level, index)
  std::vector<int> thirdChildren;          // sides
 protected:
  void OnNodeAdded(CTreeBoxNode* box) override {
    added.emplace_back(box->GetLevel(), box->GetIndex());
  }
  void OnThirdPlaceChild(CTreeBoxNode* box) override { thirdChildren.push_back(box->GetSide()); }
};

TEST(TreeBox, BuildsLevelsWithTheSeedingPositions) {
  CTreeBox tree;
  // One level is the smallest tree: the root is also the only leaf.
  ASSERT_EQ(tree.Build(1, false), 1);
  EXPECT_EQ(tree.GetListedLevelCount(), 1);
  EXPECT_EQ(Positions(tree, 0), std::vector<int>{1});
  EXPECT_EQ(tree.GetLeafCount(), 1);
  EXPECT_EQ(tree.GetRoot()->GetUpperLeftText(), "");  // placeholders emptied

  ASSERT_EQ(tree.Build(4, false), 1);
  EXPECT_EQ(tree.GetLevelCount(), 4);
  EXPECT_EQ(Positions(tree, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(Positions(tree, 2), (std::vector<int>{1, 4, 3, 2}));
  // Each box passes its position on to one child, and the two children add up to the level's box
  // count plus one. At this level the sum is 9: position 1 gives 1 and 8, position 4 gives 5 and
  // 4. Odd positions stay in the upper child and even ones in the lower.
  EXPECT_EQ(Positions(tree, 3), (std::vector<int>{1, 8, 5, 4, 3, 6, 7, 2}));
  int levels = 0;
  int leaves = 0;
  tree.GetDims(&levels, &leaves);
  EXPECT_EQ(levels, 4);
  EXPECT_EQ(leaves, 8);
  const CTreeBoxNode* root = tree.GetRoot();
  EXPECT_EQ(root->GetUpper()->GetSide(), CTreeBoxNode::kUpperSide);
  EXPECT_EQ(root->GetLower()->GetSide(), CTreeBoxNode::kLowerSide);
  EXPECT_EQ(tree.GetLevel(2)[1], root->GetUpper()->GetLower());  // top to bottom

  // Twelve levels is the largest depth accepted, with 2 to the power of 11, or 2048, leaves.
  ASSERT_EQ(tree.Build(12, true), 1);
  EXPECT_EQ(tree.GetLeafCount(), 2048);
  // A refused depth also discards the tree built before it: the root becomes null and the leaf
  // count -1, so a caller can't go on with the old tree after a 0.
  for (int bad : {0, -1, 13}) {
    EXPECT_EQ(tree.Build(bad, false), 0) << bad;
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetLeafCount(), -1);
  }
  // A box made outside a tree still carries its placeholder texts, which Build empties in its own
  // boxes. Adding it to the tree left empty by the failed builds gives -1, and its level stays
  // unset.
  CTreeBoxNode loose;
  EXPECT_EQ(loose.GetUpperLeftText(), "UpperLeft");
  EXPECT_EQ(loose.GetMatchTagText(), "MTAG");
  EXPECT_EQ(tree.AddNodeToLevel(&loose, 0), -1);
  EXPECT_EQ(loose.GetLevel(), -1);
}

TEST(TreeBox, RunsTheHooksAsBoxesAreListed) {
  HookedTree tree;
  ASSERT_EQ(tree.Build(3, true), 1);
  // Root, third-place box, then each level pair as the depth-first build meets it.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1},
                                                     {2, 0}, {2, 1}, {2, 2}, {2, 3}};
  EXPECT_EQ(tree.added, expected);
  // The third-place box itself goes through OnNodeAdded as index 1 of level 0, but its two
  // children do not. They appear only here, so code that handles just one hook misses some boxes.
  EXPECT_EQ(tree.thirdChildren, (std::vector<int>{1, 2}));
  const CTreeBoxNode* third = tree.GetThirdPlace();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetKind(), CTreeBoxNode::kThirdPlaceTree);
  EXPECT_EQ(tree.GetLevel(0).size(), 2u);
  EXPECT_EQ(tree.GetLevel(2).size(), 4u);  // the third-place children are not listed
  EXPECT_EQ(third->GetUpper()->GetKind(), CTreeBoxNode::kThirdPlaceTree);
}

TEST(TreeBox, LaysLevelsOutFromTheLeavesToTheRoot) {
  CTreeBox tree;
  ASSERT_EQ(tree.Build(4, true), 1);
  // Four levels of 100 give a width of 400, and eight leaves of 20 give a height of 160. The y
  // axis points up, so the first leaf has the highest y, 160 - 20 = 140. A parent covers its two
  // children, which makes the upper box of level 1 80 high, starting at 80.
  tree.Layout(100, 20);
  double w = 0;
  double h = 0;
  tree.GetSize(&w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 160);
  const CTreeBoxNode* root = tree.GetRoot();
  EXPECT_EQ(root->GetX(), 300);
  EXPECT_EQ(root->GetY(), 0);
  EXPECT_EQ(root->GetHeight(), 160);
  EXPECT_EQ(root->GetWidth(), 100);
  const auto& leaves = tree.GetLevel(3);
  for (size_t i = 0; i < leaves.size(); ++i) {
    EXPECT_EQ(leaves[i]->GetX(), 0);
    EXPECT_EQ(leaves[i]->GetY(), 140 - 20.0 * static_cast<double>(i));
    EXPECT_EQ(leaves[i]->GetHeight(), 20);
  }
  EXPECT_EQ(tree.GetLevel(1)[0]->GetY(), 80);
  EXPECT_EQ(tree.GetLevel(1)[0]->GetHeight(), 80);
  // The third-place box sits at the bottom of the root's column, its children one column left.
  CTreeBoxNode* third = tree.GetThirdPlace();
  EXPECT_EQ(third->GetX(), 300);
  EXPECT_EQ(third->GetY(), 0);
  EXPECT_EQ(third->GetHeight(), 20);
  // The children's places are read after this call, which splits the given box in two: from a
  // height of 20, the upper child gets y 10 and the lower y 0, both 10 high and at x 300 - 100 =
  // 200.
  tree.PropagateGeometry(third);
  EXPECT_EQ(third->GetUpper()->GetX(), 200);
  EXPECT_EQ(third->GetUpper()->GetY(), 10);
  EXPECT_EQ(third->GetLower()->GetY(), 0);
  EXPECT_EQ(third->GetLower()->GetHeight(), 10);

  // Its height follows the depth.
  const std::pair<int, double> heights[] = {{3, 10}, {5, 40}, {6, 80}};
  // In these cases the third-place box is an eighth of the tree's height, so it doubles with each
  // added level. Five levels are 16 * 20 = 320 high, and an eighth of that is 40.
  for (const auto& [levels, height] : heights) {
    ASSERT_EQ(tree.Build(levels, true), 1);
    tree.Layout(100, 20);
    EXPECT_EQ(tree.GetThirdPlace()->GetHeight(), height) << levels;
  }

  // A mirrored tree grows rightwards.
  ASSERT_EQ(tree.Build(4, false), 1);
  // Mirroring is set before Layout, which then puts the root in the first column and the leaves in
  // the last.
  tree.SetMirrored(true);
  tree.Layout(100, 20);
  EXPECT_EQ(tree.GetRoot()->GetX(), 0);
  EXPECT_EQ(tree.GetLevel(3)[0]->GetX(), 300);
  // Origins are cut to whole numbers towards zero, so -3.5 becomes -3 and not -4.
  tree.SetOrigin(12.9, -3.5);
  EXPECT_EQ(tree.GetOriginX(), 12);
  EXPECT_EQ(tree.GetOriginY(), -3);
}

// The getter is passed in as a member pointer, so one walk down a column serves for tags, places
// and player texts. It stays within the slot count, because GetSlot returns null beyond it.
std::vector<std::string> Texts(const CTreeBoxSet& set, int column,
                               const std::string& (CTreeBoxNode::*text)() const) {
  std::vector<std::string> out;
  for (int i = 0; i < set.GetColumnSlotCount(column); ++i) {
    out.push_back((set.GetSlot(column, i)->box->*text)());
  }
  return out;
}

TEST(TreeBoxSet, BuildsTheTreesOfAFullPlacementTable) {
  CTreeBoxSet set;
  // Captions are added to the set before Build, which hands them on to the trees; the second tree
  // is checked for its copy below.
  set.TopCaptions().push_back(test::CaptionRow("Gara", "", "Torneo"));
  ASSERT_EQ(set.Build(3), 1);
  ASSERT_EQ(set.GetTreeCount(), 4);
  std::vector<int> levels;
  for (int i = 0; i < 4; ++i) levels.push_back(set.GetTree(i)->GetLevelCount());
  // Four players need one tree per final place, with the root as that place. The first tree has
  // all three levels, while second and fourth place are single boxes. Counted by column, the boxes
  // come to 4, 4 and 4, which is why every column has as many slots as there are players.
  EXPECT_EQ(levels, (std::vector<int>{3, 1, 2, 1}));
  EXPECT_EQ(set.GetTree(1)->TopCaptions().size(), 1u);
  int columns = 0;
  int slots = 0;
  ASSERT_TRUE(set.GetDims(&columns, &slots));
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(slots, 4);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(set.GetColumnSlotCount(c), 4) << c;
  EXPECT_EQ(set.GetSlot(3, 0), nullptr);
  EXPECT_EQ(set.GetSlot(0, 4), nullptr);

  // Matches numbered column by column, top to bottom.
  EXPECT_EQ(Texts(set, 1, &CTreeBoxNode::GetTagText),
            (std::vector<std::string>{"M1", "M2", "", ""}));
  EXPECT_EQ(Texts(set, 2, &CTreeBoxNode::GetTagText),
            (std::vector<std::string>{"M3", "", "M4", ""}));
  EXPECT_EQ(Texts(set, 2, &CTreeBoxNode::GetUpperRightText),
            (std::vector<std::string>{"#1", "#2", "#3", "#4"}));
  EXPECT_EQ(Texts(set, 0, &CTreeBoxNode::GetUpperLeftText),
            (std::vector<std::string>{"Player #1", "Player #2", "Player #3", "Player #4"}));
  // The players are numbered in slot order, but the bracketed numbers follow the seeding positions
  // of a four-box level: 1, 4, 3, 2.
  EXPECT_EQ(Texts(set, 0, &CTreeBoxNode::GetLowerLeftText),
            (std::vector<std::string>{"[1]", "[4]", "[3]", "[2]"}));

  // M1 and M2 feed the winners' match M3 and the losers' match M4, whose boxes name them.
  const auto& lists = set.GetMatchLists();
  ASSERT_EQ(lists.size(), 2u);
  CTreeBoxSlot* m1 = lists[0][0];
  CTreeBoxSlot* m3 = lists[1][0];
  CTreeBoxSlot* m4 = lists[1][1];
  EXPECT_EQ(m1->winnerNext, m3);
  EXPECT_EQ(m1->loserNext, m4);
  // Side 0 is the upper entry of the next match. M2 takes the lower one, so it is found at index 1
  // of M4's feeders.
  EXPECT_EQ(m1->side, 0);
  EXPECT_EQ(m3->winnersMatch, 1);
  EXPECT_EQ(m4->winnersMatch, 0);
  EXPECT_EQ(m4->feeders[1], lists[0][1]);
  // The number in P1 and P2 is that of the match whose loser comes into the box.
  EXPECT_EQ(m4->box->GetUpper()->GetUpperLeftText(), "P1");
  EXPECT_EQ(m4->box->GetLower()->GetUpperLeftText(), "P2");

  int maxLevels = 0;
  int maxLeaves = 0;
  set.GetMaxDims(&maxLevels, &maxLeaves);
  EXPECT_EQ(maxLevels, 3);
  EXPECT_EQ(maxLeaves, 4);

  // The tree count is 2 to the power of the levels less one, so 4 levels give 8 trees and 10
  // levels give 512. There is one match list fewer than there are levels. Depths from 2 to 10 are
  // accepted.
  ASSERT_EQ(set.Build(4), 1);  // a rebuild starts afresh
  EXPECT_EQ(set.GetTreeCount(), 8);
  EXPECT_EQ(set.GetMatchLists().size(), 3u);
  EXPECT_EQ(set.Build(1), 0);
  EXPECT_EQ(set.Build(11), 0);
  ASSERT_EQ(set.Build(10), 1);
  EXPECT_EQ(set.GetTreeCount(), 512);
  // After a reset the two size queries differ: GetDims returns false, while GetMaxDims still fills
  // in its results, with zero.
  set.Reset();
  EXPECT_EQ(set.GetTreeCount(), 0);
  EXPECT_FALSE(set.GetDims(&columns, &slots));
  set.GetMaxDims(&maxLevels, &maxLeaves);
  EXPECT_EQ(maxLevels, 0);
}

TEST(TreeBoxSet, StacksTreesWithoutStraddlingPageBorders) {
  // Unpushed, the second tree runs from 2.5 to 3.5 box heights. A page of 4 holds it. A page of
  // 2.8 would cut it, so it starts at 2.8. On a page of 3.5 it would end exactly on the border,
  // and that already counts as not fitting. The total is rounded up to whole pages, as in 2 * 2.8
  // = 5.6.
  struct Case {
    const char* what;
    double pageHeight;  // in box heights
    double secondTop;   // start of the second tree from the top, in box heights
    double total;
  };
  // Build(2): a tree 2H high, then one H high, H/2 apart.
  const Case cases[] = {
      {"both on one page", 4, 2.5, 4},
      {"the second pushed to the next page", 2.8, 2.8, 5.6},
      {"the second ends on the page border", 3.5, 3.5, 7},
  };
  const double h = 20;
  for (const Case& c : cases) {
    CTreeBoxSet set;
    ASSERT_EQ(set.Build(2), 1);
    // The page height must be known before Layout, which uses it to decide where a tree may start.
    set.SetPageHeight(c.pageHeight * h);
    set.Layout(100, h);
    double width = 0;
    double total = 0;
    set.GetExtent(&width, &total);
    EXPECT_EQ(width, 200) << c.what;
    EXPECT_DOUBLE_EQ(total, c.total * h) << c.what;
    const CTreeBox* first = set.GetTree(0);
    const CTreeBox* second = set.GetTree(1);
    // Origins are measured from the bottom of the stack, while the cases count from the top. In
    // the first case the total is 80, so the first tree starts at 80 - 40 = 40 and the second at
    // 80 - 50 - 20 = 10.
    EXPECT_EQ(first->GetOriginY(), static_cast<int>(total - 2 * h)) << c.what;
    EXPECT_EQ(second->GetOriginY(), static_cast<int>(total - c.secondTop * h - h)) << c.what;
    // Right-aligned: the narrower tree one column in, less 1.
    EXPECT_EQ(first->GetOriginX(), 0) << c.what;
    EXPECT_EQ(second->GetOriginX(), 99) << c.what;
  }
  CTreeBoxSet mirrored;
  mirrored.SetMirrored(true);
  ASSERT_EQ(mirrored.Build(3), 1);
  mirrored.SetPageHeight(1000);
  mirrored.Layout(100, 20);
  for (int i = 0; i < mirrored.GetTreeCount(); ++i) {
    // In a mirrored set the root columns are on the left, so trees of different widths all start
    // at 0 and need no shift to line up.
    EXPECT_EQ(mirrored.GetTree(i)->GetOriginX(), 0);
    EXPECT_TRUE(mirrored.GetTree(i)->IsMirrored());
  }
}

}  // namespace
}  // namespace qorn
