// The box model of printed brackets, which knows nothing of matches or players: a tree of boxes
// (one per bracket line: a match of a knock-out round or an entrant of the first round) in
// levels, each box with six short texts, and a layout that gives every box its place and size in
// points. CTreeBox builds and lays out one tree (with an optional third-place box); CTreeBoxSet
// builds the 2^(n-1) trees of a full-placement table, in which every position is played out, and
// stacks them so that no tree straddles a page border. The fillers (tree_fillers.h) write the
// texts through the hooks; CPdfVirtualSheet::Render draws the boxes.
//
// Level 0 is the root (the final, or the final position); level k holds 2^k boxes. The tree grows
// leftwards: the root column is on the right, the deepest level on the left (a mirrored tree grows
// rightwards). Sizes are points.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qorn {

// The deepest tree the printed brackets draw: 12 levels, 2,048 boxes in the last one.
inline constexpr int kMaxTreeBoxLevels = 12;
// Columns of a full-placement table: 2 to 10 (1 to 9 rounds).
inline constexpr int kMinTreeBoxSetColumns = 2;
inline constexpr int kMaxTreeBoxSetColumns = 10;

class CTreeBoxNode {
 public:
  // Kinds of box.
  static constexpr int kMainTree = 1;
  static constexpr int kThirdPlaceTree = 2;
  // Sides.
  static constexpr int kRootSide = 0;
  static constexpr int kUpperSide = 1;
  static constexpr int kLowerSide = 2;

  // A box whose texts are the placeholders "UpperLeft", "UpperRight", "LowerLeft", "LowerRight",
  // "TG" and "MTAG" (emptied as soon as the box is placed in a tree).
  CTreeBoxNode();
  // Destroys both children unless the box was told it does not own them.
  virtual ~CTreeBoxNode();
  CTreeBoxNode(const CTreeBoxNode&) = delete;
  CTreeBoxNode& operator=(const CTreeBoxNode&) = delete;

  int GetIndex() const { return m_index; }
  void SetIndex(int index) { m_index = index; }
  int GetLevel() const { return m_level; }
  void SetLevel(int level) { m_level = level; }
  int GetPosition() const { return m_position; }
  void SetPosition(int position) { m_position = position; }
  // The lower-left corner and the size, relative to the tree's origin.
  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  double GetHeight() const { return m_height; }
  double GetWidth() const { return m_width; }
  void SetGeometry(double x, double y, double width, double height);
  CTreeBoxNode* GetUpper() const { return m_upper; }
  CTreeBoxNode* GetLower() const { return m_lower; }
  // Takes both children (owned while the owns-children flag is set).
  void SetChildren(CTreeBoxNode* upper, CTreeBoxNode* lower);
  bool HasChildren() const { return m_upper != nullptr && m_lower != nullptr; }
  int GetSide() const { return m_side; }
  void SetSide(int side) { m_side = side; }
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  bool OwnsChildren() const { return m_ownsChildren; }
  void SetOwnsChildren(bool owns) { m_ownsChildren = owns; }

  // The six texts: the upper ones print above the middle line, the lower ones below it, the tag
  // beside the middle line and the match tag beside the top edge.
  const std::string& GetUpperLeftText() const { return m_upperLeft; }
  const std::string& GetUpperRightText() const { return m_upperRight; }
  const std::string& GetLowerLeftText() const { return m_lowerLeft; }
  const std::string& GetLowerRightText() const { return m_lowerRight; }
  const std::string& GetTagText() const { return m_tag; }
  const std::string& GetMatchTagText() const { return m_matchTag; }
  void SetUpperLeftText(const std::string& text) { m_upperLeft = text; }
  void SetUpperRightText(const std::string& text) { m_upperRight = text; }
  void SetLowerLeftText(const std::string& text) { m_lowerLeft = text; }
  void SetLowerRightText(const std::string& text) { m_lowerRight = text; }
  void SetTagText(const std::string& text) { m_tag = text; }
  void SetMatchTagText(const std::string& text) { m_matchTag = text; }
  void ClearTexts();

 private:
  int m_index = -1;
  int m_level = -1;
  int m_position = -1;
  double m_x = 0;
  double m_y = 0;
  double m_height = 0;
  double m_width = 0;
  CTreeBoxNode* m_upper = nullptr;
  CTreeBoxNode* m_lower = nullptr;
  int m_side = kRootSide;
  std::string m_upperLeft;
  std::string m_upperRight;
  std::string m_lowerLeft;
  std::string m_lowerRight;
  std::string m_tag;
  std::string m_matchTag;
  bool m_ownsChildren = true;
  int m_kind = kMainTree;
};

struct CTreeRgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

// One caption row printed on every page of a drawing.
struct CTreeCaptionRow {
  std::string left;
  std::string centre;
  std::string right;
  CTreeRgb leftColour;
  CTreeRgb centreColour;
  CTreeRgb rightColour;
  int fontSize = 8;
  int lineSpacing = 1;
  int baselineOffset = -7;
};

class CTreeBox {
 public:
  CTreeBox() = default;
  virtual ~CTreeBox();
  CTreeBox(const CTreeBox&) = delete;
  CTreeBox& operator=(const CTreeBox&) = delete;

  // Builds a tree of levels levels (1..kMaxTreeBoxLevels), with a third-place box when asked,
  // after a Reset. 1; 0 for a level count outside the range or a root that cannot be made; -1
  // when a child box cannot be made (the tree is then reset).
  int Build(int levels, bool withThirdPlace);
  // Deletes every box and clears levels, level count, origin and size.
  void Reset();
  // Places every listed box (boxWidth x boxHeight for a leaf) and sets the tree's size.
  void Layout(double boxWidth, double boxHeight);
  // Places the unlisted descendants of a box from the box (the third-place subtree).
  void PropagateGeometry(CTreeBoxNode* box);

  void GetSize(double* width, double* height) const;
  // Stores both truncated to whole points.
  void SetOrigin(double x, double y);
  int GetOriginX() const { return m_originX; }
  int GetOriginY() const { return m_originY; }
  // The level count and the number of boxes of the last level.
  void GetDims(int* levels, int* leaves) const;
  // Boxes of the last level; -1 when there is none.
  int GetLeafCount() const;
  int GetLevelCount() const { return m_levelCount; }
  CTreeBoxNode* GetRoot() const { return m_root.get(); }
  CTreeBoxNode* GetThirdPlace() const { return m_thirdPlace.get(); }
  // The listed boxes of a level, top to bottom (level 0: the root, then the third-place box).
  const std::vector<CTreeBoxNode*>& GetLevel(int level) const;
  int GetListedLevelCount() const { return static_cast<int>(m_levels.size()); }

  void AddLevel();
  // Lists a box at the end of a level: its index (the level's size before); -1 (the box is not
  // touched) when the level does not exist.
  int AddNodeToLevel(CTreeBoxNode* box, int level);

  std::vector<CTreeCaptionRow>& TopCaptions() { return m_topCaptions; }
  const std::vector<CTreeCaptionRow>& TopCaptions() const { return m_topCaptions; }
  std::vector<CTreeCaptionRow>& BottomCaptions() { return m_bottomCaptions; }
  const std::vector<CTreeCaptionRow>& BottomCaptions() const { return m_bottomCaptions; }
  int GetTopCaptionOffset() const { return m_topCaptionOffset; }
  void SetTopCaptionOffset(int offset) { m_topCaptionOffset = offset; }
  int GetBottomCaptionOffset() const { return m_bottomCaptionOffset; }
  void SetBottomCaptionOffset(int offset) { m_bottomCaptionOffset = offset; }
  bool HasPageLocator() const { return m_pageLocator; }
  void SetPageLocator(bool on) { m_pageLocator = on; }
  bool IsMirrored() const { return m_mirrored; }
  void SetMirrored(bool on) { m_mirrored = on; }

 protected:
  // Hooks of the fillers: a child of the third-place box was made, a box was listed.
  virtual void OnThirdPlaceChild(CTreeBoxNode* /*box*/) {}
  virtual void OnNodeAdded(CTreeBoxNode* /*box*/) {}

 private:
  int BuildSubtree(CTreeBoxNode* box, int a, int b, int c);

  std::vector<CTreeCaptionRow> m_topCaptions;
  int m_topCaptionOffset = 1;
  std::vector<CTreeCaptionRow> m_bottomCaptions;
  int m_bottomCaptionOffset = 1;
  bool m_pageLocator = true;
  bool m_mirrored = false;
  int m_originX = 0;
  int m_originY = 0;
  int m_width = 0;
  int m_height = 0;
  int m_levelCount = 0;
  std::unique_ptr<CTreeBoxNode> m_root;
  std::unique_ptr<CTreeBoxNode> m_thirdPlace;
  std::vector<std::vector<CTreeBoxNode*>> m_levels;
};

// One box of a full-placement table, in its column list.
struct CTreeBoxSlot {
  int treeIndex = 0;
  int matchNumber = -1;  // numbered when the box has children
  CTreeBoxNode* box = nullptr;
  CTreeBoxSlot* loserNext = nullptr;
  CTreeBoxSlot* winnerNext = nullptr;
  CTreeBoxSlot* feeders[2] = {nullptr, nullptr};
  int side = -1;
  int winnersMatch = -1;  // 1 a winners' match, 0 a losers' match
};

class CTreeBoxSet {
 public:
  CTreeBoxSet() = default;
  virtual ~CTreeBoxSet();
  CTreeBoxSet(const CTreeBoxSet&) = delete;
  CTreeBoxSet& operator=(const CTreeBoxSet&) = delete;

  // Builds the table of a play of columns - 1 rounds (columns 2..kMaxTreeBoxSetColumns): the
  // trees, the column lists, the match numbers ("M%d" tags), the links between matches and the
  // labels. 1; 0 on any failed check (the set may then be partly built). The caption rows,
  // offsets and flags set before are given to every tree.
  int Build(int columns);
  // Deletes the trees; column count, extent and page height 0, page locator on, not mirrored.
  void Reset();
  // The column count and the slots of the first column; false when there is none.
  bool GetDims(int* columns, int* slots) const;
  // Null out of range.
  CTreeBoxSlot* GetSlot(int column, int index) const;
  int GetColumnSlotCount(int column) const;
  // The match slots of each column that has matches, top to bottom.
  const std::vector<std::vector<CTreeBoxSlot*>>& GetMatchLists() const { return m_matchLists; }

  // The usable page height that no tree may straddle.
  void SetPageHeight(double height) { m_pageHeight = height; }
  double GetPageHeight() const { return m_pageHeight; }
  // Lays every tree out with (boxWidth, boxHeight) and stacks them from the top, aligned on the
  // right (mirrored: on the left), a tree that would cross a page border moved to the next page.
  void Layout(double boxWidth, double boxHeight);
  void GetExtent(double* width, double* height) const;

  int GetTreeCount() const { return static_cast<int>(m_trees.size()); }
  CTreeBox* GetTree(int i) const;
  // The (levels, leaves) of the first tree, replaced by a later tree's whenever it has more
  // levels or more leaves; (0, 0) without trees.
  void GetMaxDims(int* levels, int* leaves) const;
  int GetColumnCount() const { return m_columnCount; }

  std::vector<CTreeCaptionRow>& TopCaptions() { return m_topCaptions; }
  std::vector<CTreeCaptionRow>& BottomCaptions() { return m_bottomCaptions; }
  int GetTopCaptionOffset() const { return m_topCaptionOffset; }
  void SetTopCaptionOffset(int offset) { m_topCaptionOffset = offset; }
  int GetBottomCaptionOffset() const { return m_bottomCaptionOffset; }
  void SetBottomCaptionOffset(int offset) { m_bottomCaptionOffset = offset; }
  bool HasPageLocator() const { return m_pageLocator; }
  void SetPageLocator(bool on) { m_pageLocator = on; }
  bool IsMirrored() const { return m_mirrored; }
  void SetMirrored(bool on) { m_mirrored = on; }

 private:
  bool AddTrees(int levels);
  bool AddTree(int levels);
  void AddSlots(CTreeBoxNode* box, int depth, int treeIndex);
  void LinkColumns(int list, int begin, int end);

  std::vector<std::vector<CTreeBoxSlot*>> m_matchLists;
  std::vector<std::vector<std::unique_ptr<CTreeBoxSlot>>> m_columns;
  std::vector<std::unique_ptr<CTreeBox>> m_trees;
  int m_columnCount = 0;
  double m_widestWidth = 0;
  double m_totalHeight = 0;
  double m_pageHeight = 0;
  std::vector<CTreeCaptionRow> m_topCaptions;
  int m_topCaptionOffset = 1;
  std::vector<CTreeCaptionRow> m_bottomCaptions;
  int m_bottomCaptionOffset = 1;
  bool m_pageLocator = true;
  bool m_mirrored = false;
  // The space below each tree (set by Layout).
  std::vector<double> m_gaps;
};

}  // namespace qorn
