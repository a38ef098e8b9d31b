/*
 * Builds knock-out brackets as binary trees of boxes and computes where each box is drawn.
 * CTreeBox::Build hangs the nodes from a root and also lists the main tree's nodes by level, from
 * the root at level 0 to the leaves; Layout then works from those lists, so it must follow Build.
 * CTreeBoxSet stacks one main tree and the smaller trees for the losers, so that each final place
 * is decided. It files the boxes in columns of slots, numbers the matches and links each one to
 * the next match of its winner and loser.
 */
#include "pdf/tree_box.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "foundation/text_helpers.h"

namespace qorn {

// ---------------------------------------------------------------------------------------------
// CTreeBoxNode

CTreeBoxNode::CTreeBoxNode()
    : m_upperLeft("UpperLeft"),
      m_upperRight("UpperRight"),
      m_lowerLeft("LowerLeft"),
      m_lowerRight("LowerRight"),
      m_tag("TG"),
      m_matchTag("MTAG") {}

// Deleting a node takes its whole subtree along, as long as each node owns its children.
CTreeBoxNode::~CTreeBoxNode() {
  if (m_ownsChildren) {
    delete m_upper;
    delete m_lower;
  }
}

void CTreeBoxNode::SetGeometry(double x, double y, double width, double height) {
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
}

// Only stores the pointers; children held before are not deleted here.
void CTreeBoxNode::SetChildren(CTreeBoxNode* upper, CTreeBoxNode* lower) {
  m_upper = upper;
  m_lower = lower;
}

// The constructor fills in sample captions, so Build calls this on each new node to keep them off
// the drawing.
void CTreeBoxNode::ClearTexts() {
  m_upperLeft.clear();
  m_upperRight.clear();
  m_lowerLeft.clear();
  m_lowerRight.clear();
  m_tag.clear();
  m_matchTag.clear();
}

// ---------------------------------------------------------------------------------------------
// CTreeBox

CTreeBox::~CTreeBox() = default;

// The level lists hold plain pointers to the nodes freed here, so both go together. The mirrored
// setting and the captions are kept, which lets CTreeBoxSet::AddTree set them before Build.
void CTreeBox::Reset() {
  m_root.reset();
  m_thirdPlace.reset();
  m_levels.clear();
  m_levelCount = 0;
  m_originX = 0;
  m_originY = 0;
  m_width = 0;
  m_height = 0;
}

void CTreeBox::AddLevel() { m_levels.emplace_back(); }

// The order of adding is the order from top to bottom that Layout relies on. The level must
// already exist; -1 means nothing was added.
int CTreeBox::AddNodeToLevel(CTreeBoxNode* box, int level) {
  if (box == nullptr || level < 0 || level >= static_cast<int>(m_levels.size())) return -1;
  std::vector<CTreeBoxNode*>& list = m_levels[static_cast<size_t>(level)];
  const int index = static_cast<int>(list.size());
  box->SetLevel(level);
  box->SetIndex(index);
  list.push_back(box);
  OnNodeAdded(box);
  return index;
}

const std::vector<CTreeBoxNode*>& CTreeBox::GetLevel(int level) const {
  // A shared empty list gives the returned reference something lasting to refer to when the level
  // does not exist.
  static const std::vector<CTreeBoxNode*> kNone;
  if (level < 0 || level >= static_cast<int>(m_levels.size())) return kNone;
  return m_levels[static_cast<size_t>(level)];
}

// Three levels give 1, 2 and 4 boxes. The result is 1 when built, 0 for a level count out of range
// or when not even the root could be made, and -1 when memory ran out later; after a failure the
// tree is empty.
int CTreeBox::Build(int levels, bool withThirdPlace) {
  Reset();
  if (levels < 1 || levels > kMaxTreeBoxLevels) return 0;
  try {
    m_levelCount = levels;
    m_root = std::make_unique<CTreeBoxNode>();
    m_root->ClearTexts();
    m_root->SetPosition(1);
    AddLevel();
    AddNodeToLevel(m_root.get(), 0);
    if (withThirdPlace) {
      m_thirdPlace = std::make_unique<CTreeBoxNode>();
      m_thirdPlace->ClearTexts();
      m_thirdPlace->SetKind(CTreeBoxNode::kThirdPlaceTree);
      AddNodeToLevel(m_thirdPlace.get(), 0);
      // An a of 1 makes just the two children. Their kind is not kMainTree, so they enter no level
      // list and Layout does not place them.
      const int result = BuildSubtree(m_thirdPlace.get(), 1, 1, 2);
      if (result != 1) {
        Reset();
        return result;
      }
      OnThirdPlaceChild(m_thirdPlace->GetUpper());
      OnThirdPlaceChild(m_thirdPlace->GetLower());
    }
    const int result = BuildSubtree(m_root.get(), levels - 1, 1, 2);
    if (result != 1) Reset();
    return result;
  } catch (const std::bad_alloc&) {
    const bool rootMade = m_root != nullptr;
    Reset();
    return rootMade ? -1 : 0;
  }
}

// Adds a more rounds below box, with b and c as the bracket positions of its two children.
// Positions that meet at depth d add up to 2^d + 1, and e is that sum for the next depth. With
// three levels the root's children are 1 and 2; then e = 5 gives the leaves 1, 4, 3, 2 from top to
// bottom, and a fourth level gives 1, 8, 5, 4, 3, 6, 7, 2.
int CTreeBox::BuildSubtree(CTreeBoxNode* box, int a, int b, int c) {
  if (a == 0) return 1;
  auto upper = std::make_unique<CTreeBoxNode>();
  auto lower = std::make_unique<CTreeBoxNode>();
  const int d = m_levelCount - a;
  const int e = (1 << (d + 1)) + 1;
  upper->SetPosition(b);
  upper->SetSide(CTreeBoxNode::kUpperSide);
  lower->SetPosition(c);
  lower->SetSide(CTreeBoxNode::kLowerSide);
  for (CTreeBoxNode* child : {upper.get(), lower.get()}) {
    child->SetKind(box->GetKind());
    child->SetLevel(d);
    child->ClearTexts();
  }
  CTreeBoxNode* u = upper.release();
  CTreeBoxNode* l = lower.release();
  // The children are attached before the recursion, so if memory runs out further down they
  // already belong to the tree that Build resets.
  box->SetChildren(u, l);
  while (static_cast<int>(m_levels.size()) <= d) AddLevel();
  if (box->GetKind() == CTreeBoxNode::kMainTree) {
    AddNodeToLevel(u, d);
    AddNodeToLevel(l, d);
  }
  // The upper half is finished first, which keeps each level list in order from top to bottom.
  int result = BuildSubtree(u, a - 1, b, e - b);
  if (result < 0) return result;
  result = BuildSubtree(l, a - 1, e - c, c);
  if (result < 0) return result;
  return 1;
}

// Each level is one column and a box is as high as the two that feed it. With three levels and
// boxes of 100 x 20 the area is 300 x 80: the leaves stand at x 0 and y 60, 40, 20, 0, and the
// root at x 200, y 0, 80 high. The first box has the largest y, so y grows upwards; mirrored, the
// root's column is at x 0.
void CTreeBox::Layout(double boxWidth, double boxHeight) {
  const int k = static_cast<int>(m_levels.size());
  if (k == 0 || m_levelCount < 1) return;
  const int n = static_cast<int>(GetLevel(m_levelCount - 1).size());
  const double totalWidth = k * boxWidth;
  const double totalHeight = n * boxHeight;
  for (int i = k - 1; i >= 0; --i) {
    const double h = boxHeight * std::ldexp(1.0, k - 1 - i);
    const double a = (k - 1 - i) * boxWidth;
    double x = m_mirrored ? totalWidth - a - boxWidth : a;
    if (x < 0) x = 0;
    if (x > totalWidth) x = totalWidth;
    double y = totalHeight;
    for (CTreeBoxNode* box : m_levels[static_cast<size_t>(i)]) {
      if (box == m_thirdPlace.get()) {
        // The third-place box stands on the bottom edge in the root's column. For boxes 20 high it
        // gets 10 with three levels, 20 with four, 40 with five and 80 otherwise.
        double thirdHeight = 4 * boxHeight;
        if (k == 3) thirdHeight = boxHeight / 2;
        if (k == 4) thirdHeight = boxHeight;
        if (k == 5) thirdHeight = 2 * boxHeight;
        box->SetGeometry(x, 0, boxWidth, thirdHeight);
        continue;
      }
      y -= h;
      box->SetGeometry(x, y, boxWidth, h);
    }
  }
  // The size is cut to whole units, so a total width of 301.5 is reported as 301.
  m_width = static_cast<int>(totalWidth);
  m_height = static_cast<int>(totalHeight);
}

// Places the descendants from the geometry of box itself, without the level lists: a box at (200,
// 0) of 100 x 80 puts its upper child at (100, 40) and its lower one at (100, 0), both 40 high.
void CTreeBox::PropagateGeometry(CTreeBoxNode* box) {
  if (box == nullptr) return;
  for (CTreeBoxNode* child : {box->GetUpper(), box->GetLower()}) {
    if (child == nullptr) continue;
    const double h = box->GetHeight() / 2;
    const double y = child == box->GetUpper() ? box->GetY() + h : box->GetY();
    child->SetGeometry(box->GetX() - box->GetWidth(), y, box->GetWidth(), h);
    PropagateGeometry(child);
  }
}

void CTreeBox::GetSize(double* width, double* height) const {
  if (width != nullptr) *width = m_width;
  if (height != nullptr) *height = m_height;
}

void CTreeBox::SetOrigin(double x, double y) {
  m_originX = static_cast<int>(x);
  m_originY = static_cast<int>(y);
}

void CTreeBox::GetDims(int* levels, int* leaves) const {
  if (levels != nullptr) *levels = m_levelCount;
  if (leaves != nullptr) *leaves = m_levelCount > 0 ? GetLeafCount() : 0;
}

int CTreeBox::GetLeafCount() const {
  // The last level holds the leaves; -1 means that there is no such list or that it is empty.
  if (m_levelCount < 1 || m_levelCount > static_cast<int>(m_levels.size())) return -1;
  const size_t n = m_levels[static_cast<size_t>(m_levelCount - 1)].size();
  return n == 0 ? -1 : static_cast<int>(n);
}

// ---------------------------------------------------------------------------------------------
// CTreeBoxSet

CTreeBoxSet::~CTreeBoxSet() = default;

// Match lists point to slots and slots point to boxes, so the pointing side is dropped first. This
// also restores page height, page locator and mirroring, which Build leaves as they were set.
void CTreeBoxSet::Reset() {
  m_matchLists.clear();
  m_columns.clear();
  m_trees.clear();
  m_gaps.clear();
  m_columnCount = 0;
  m_widestWidth = 0;
  m_totalHeight = 0;
  m_pageHeight = 0;
  m_pageLocator = true;
  m_mirrored = false;
}

CTreeBox* CTreeBoxSet::GetTree(int i) const {
  if (i < 0 || i >= static_cast<int>(m_trees.size())) return nullptr;
  return m_trees[static_cast<size_t>(i)].get();
}

bool CTreeBoxSet::GetDims(int* columns, int* slots) const {
  if (m_columns.empty() || m_columns[0].empty()) return false;
  if (columns != nullptr) *columns = m_columnCount;
  if (slots != nullptr) *slots = static_cast<int>(m_columns[0].size());
  return true;
}

CTreeBoxSlot* CTreeBoxSet::GetSlot(int column, int index) const {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return nullptr;
  const auto& list = m_columns[static_cast<size_t>(column)];
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

int CTreeBoxSet::GetColumnSlotCount(int column) const {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
  return static_cast<int>(m_columns[static_cast<size_t>(column)].size());
}

void CTreeBoxSet::GetMaxDims(int* levels, int* leaves) const {
  int bestLevels = 0;
  int bestLeaves = 0;
  for (size_t i = 0; i < m_trees.size(); ++i) {
    int l = 0;
    int n = 0;
    m_trees[i]->GetDims(&l, &n);
    // Leaves grow with levels, so both maxima come from the same tree.
    if (i == 0 || l > bestLevels || n > bestLeaves) {
      bestLevels = l;
      bestLeaves = n;
    }
  }
  if (levels != nullptr) *levels = bestLevels;
  if (leaves != nullptr) *leaves = bestLeaves;
}

void CTreeBoxSet::AddSlots(CTreeBoxNode* box, int depth, int treeIndex) {
  if (box == nullptr) return;
  auto slot = std::make_unique<CTreeBoxSlot>();
  slot->treeIndex = treeIndex;
  slot->box = box;
  // Roots go into the last column and each round before them one column further left, so in a set
  // of four columns a tree of two levels fills columns 2 and 3. AddTree limits the levels to the
  // column count, which keeps the index from going below 0.
  m_columns[static_cast<size_t>(m_columnCount - 1 - depth)].push_back(std::move(slot));
  AddSlots(box->GetUpper(), depth + 1, treeIndex);
  AddSlots(box->GetLower(), depth + 1, treeIndex);
}

bool CTreeBoxSet::AddTree(int levels) {
  if (levels < 1 || levels > m_columnCount) return false;
  auto tree = std::make_unique<CTreeBox>();
  tree->TopCaptions() = m_topCaptions;
  tree->SetTopCaptionOffset(m_topCaptionOffset);
  tree->BottomCaptions() = m_bottomCaptions;
  tree->SetBottomCaptionOffset(m_bottomCaptionOffset);
  tree->SetMirrored(m_mirrored);
  if (tree->Build(levels, false) != 1) return false;
  tree->SetPageLocator(m_pageLocator);
  // The tree is not in m_trees yet, so the current size is the index it is about to get. Moving
  // the pointer afterwards leaves the boxes where they are.
  AddSlots(tree->GetRoot(), 0, static_cast<int>(m_trees.size()));
  m_trees.push_back(std::move(tree));
  return true;
}

// A tree of n levels is followed by the trees of its losers, from the final's loser (one box) to
// those of the first round (n - 1 levels), each with its own losers' trees. Three levels give
// trees of 3, 1, 2 and 1 levels, 2^(levels - 1) in all.
bool CTreeBoxSet::AddTrees(int levels) {
  if (!AddTree(levels)) return false;
  for (int i = 1; i < levels; ++i) {
    if (!AddTrees(i)) return false;
  }
  return true;
}

// Links the matches begin to end - 1 of one list to the same range of the next: winners go to its
// first half, losers to its second. With four matches, 0 and 1 send their winners to 0 and their
// losers to 2, while 2 and 3 send theirs to 1 and 3.
void CTreeBoxSet::LinkColumns(int list, int begin, int end) {
  if (list + 1 >= static_cast<int>(m_matchLists.size())) return;
  const auto& from = m_matchLists[static_cast<size_t>(list)];
  const auto& to = m_matchLists[static_cast<size_t>(list + 1)];
  const int half = (end - begin) / 2;
  for (int j = 0; j + 1 < end - begin; j += 2) {
    CTreeBoxSlot* p = from[static_cast<size_t>(begin + j)];
    CTreeBoxSlot* q = from[static_cast<size_t>(begin + j + 1)];
    CTreeBoxSlot* w = to[static_cast<size_t>(begin + j / 2)];
    CTreeBoxSlot* l = to[static_cast<size_t>(begin + half + j / 2)];
    for (CTreeBoxSlot* s : {p, q}) {
      s->side = 0;
      s->winnerNext = w;
      s->loserNext = l;
    }
    w->feeders[0] = p;
    w->feeders[1] = q;
    w->winnersMatch = 1;
    l->feeders[0] = p;
    l->feeders[1] = q;
    l->winnersMatch = 0;
    // The losers' match opens a smaller tree, so its two boxes have no match before them there;
    // the caption names the match whose loser comes in, such as "P1".
    if (l->box->GetUpper() != nullptr)
      l->box->GetUpper()->SetUpperLeftText(StringFormat("P%d", p->matchNumber));
    if (l->box->GetLower() != nullptr)
      l->box->GetLower()->SetUpperLeftText(StringFormat("P%d", q->matchNumber));
  }
  // From here winners and losers no longer meet, so each half is linked as a bracket of its own.
  if (half > 0) {
    LinkColumns(list + 1, begin, begin + half);
    LinkColumns(list + 1, begin + half, end);
  }
}

int CTreeBoxSet::Build(int columns) {
  if (columns < kMinTreeBoxSetColumns || columns > kMaxTreeBoxSetColumns) return 0;
  m_trees.clear();
  m_matchLists.clear();
  m_gaps.clear();
  m_widestWidth = 0;
  m_totalHeight = 0;
  m_columnCount = columns;
  m_columns.clear();
  m_columns.resize(static_cast<size_t>(columns));
  // Each column holds this many boxes and each match list half as many: 8 and 4 for four columns.
  const int r = 1 << (columns - 1);
  try {
    if (!AddTrees(columns)) return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (const auto& column : m_columns) {
    // These size checks guard LinkColumns, which indexes the match lists without testing the
    // bounds.
    if (static_cast<int>(column.size()) != r) return 0;
  }
  // Match numbers, column by column, top to bottom.
  int number = 1;
  for (const auto& column : m_columns) {
    std::vector<CTreeBoxSlot*> matches;
    for (const auto& slot : column) {
      // A box without children is where somebody enters, not a match. The first column has only
      // such boxes, so the first match list comes from the second column.
      if (!slot->box->HasChildren()) continue;
      slot->matchNumber = number++;
      slot->box->SetTagText(StringFormat("M%d", slot->matchNumber));
      matches.push_back(slot.get());
    }
    if (matches.empty()) continue;
    if (static_cast<int>(matches.size()) != r / 2) return 0;
    m_matchLists.push_back(std::move(matches));
  }
  if (static_cast<int>(m_matchLists.size()) != columns - 1) return 0;
  LinkColumns(0, 0, r / 2);
  // Labels: final positions in the last column, entrants in the first.
  const auto& last = m_columns[static_cast<size_t>(columns - 1)];
  // The roots stand in the order of AddTrees, which is the order of the places: the main tree
  // gives #1, the single box after it is the final's loser, #2.
  for (size_t i = 0; i < last.size(); ++i) {
    last[i]->box->SetUpperRightText(StringFormat("#%d", static_cast<int>(i) + 1));
  }
  const auto& first = m_columns[0];
  for (size_t i = 0; i < first.size(); ++i) {
    first[i]->box->SetUpperLeftText(StringFormat("Player #%d", static_cast<int>(i) + 1));
    // The bracket position differs from the running number: with three columns the entrants 1 to 4
    // show [1], [4], [3], [2].
    first[i]->box->SetLowerLeftText(StringFormat("[%d]", first[i]->box->GetPosition()));
  }
  return 1;
}

void CTreeBoxSet::Layout(double boxWidth, double boxHeight) {
  m_widestWidth = 0;
  m_totalHeight = 0;
  m_gaps.assign(m_trees.size(), 0);
  if (m_trees.empty()) return;
  std::vector<double> widths;
  std::vector<double> heights;
  for (const auto& tree : m_trees) {
    // Passed on again because the setting may have changed since the trees were built.
    tree->SetMirrored(m_mirrored);
    tree->Layout(boxWidth, boxHeight);
    double w = 0;
    double h = 0;
    tree->GetSize(&w, &h);
    widths.push_back(w);
    heights.push_back(h);
    if (w > m_widestWidth) m_widestWidth = w;
  }
  const double p = m_pageHeight;
  const double g = boxHeight / 2;
  double t = 0;
  for (size_t i = 1; i < m_trees.size(); ++i) {
    // Here t is the distance from the top of the set to the top of the previous tree, and a is
    // where this tree would start after the normal gap of half a box.
    const double a = t + g + heights[i - 1];
    double e = 0;
    // A tree that would reach or cross a page boundary starts on that boundary. With pages of 100,
    // a normal gap of 10 and trees 80 and 20 high, a = 90 and 90 + 20 passes 100, so e = 10, the
    // tree starts at 100 and the gap above it is 20.
    if (p > 0 && std::trunc((a + heights[i]) / p) > std::trunc(a / p)) {
      e = std::trunc((a + heights[i]) / p) * p - a;
    }
    t = a + e;
    m_gaps[i - 1] = g + e;
  }
  // With a page height the total is filled up to whole pages: a last tree starting at 130 on pages
  // of 100 adds 70 and gives 200.
  const double lastGap = p > 0 ? p - std::fmod(t, p) : g;
  m_gaps.back() = lastGap;
  m_totalHeight = t + lastGap;
  double y = 0;
  for (size_t i = 0; i < m_trees.size(); ++i) {
    const double bottom = y + heights[i];
    // Aligned to the right, so that the roots of narrower trees stand near the main root, with
    // trees after the first one unit further left. Mirrored trees have their roots on the left and
    // start at 0.
    double x = m_widestWidth - widths[i] - (i > 0 ? 1 : 0);
    if (m_mirrored) x = 0;
    // Here y counts down from the top while origins count up from the bottom, hence the
    // subtraction.
    m_trees[i]->SetOrigin(x, m_totalHeight - bottom);
    y = bottom + m_gaps[i];
  }
}

void CTreeBoxSet::GetExtent(double* width, double* height) const {
  if (width != nullptr) *width = m_widestWidth;
  if (height != nullptr) *height = m_totalHeight;
}

}  // namespace qorn
