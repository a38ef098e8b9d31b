// The knock-out tree renderer: lays out one draw sheet (CTreeTable) as a left-to-right tree (the
// deepest shown round on the left, the top shown round on the right, the third-place match under
// the final) and draws it through a CTreeCanvas, in the compact form (one box per match with the
// two sides and their set counts) or the extended form (bracket-shaped boxes with the result
// details, the match number with its table and time, branch numbers and a winner column). It
// answers the bracket view's questions (hit test, the record of a node, round ends, drawing size,
// zoom and column width) and never changes the model.
//
// Coordinates: the layout is in tree coordinates (0, 0 at the top-left of the deepest column);
// Draw places the tree at its origin plus the margins (20, 50). The view maps a client point to
// tree coordinates by adding its scroll position and subtracting its own margins and these.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/tree_canvas.h"

namespace qorn {

class CGTree;
class CTMatch;
class CTreeTable;

// One scheme of the tree's 14 colours (entry use in tree_render.cpp).
using CTreeColourScheme = std::array<CTreeColour, 14>;
// The three schemes: 0 print, 1 main sheet on screen, 2 consolation sheet on screen. Built on
// first use; FreeTreeColourSchemes lets them go (the next use builds them again).
const std::vector<CTreeColourScheme>& GetTreeColourSchemes();
void FreeTreeColourSchemes();

inline constexpr CTreeColour kTreeSameRegionColour{255, 168, 0};
inline constexpr CTreeColour kTreeSameProvinceColour{64, 216, 255};
inline constexpr CTreeColour kTreeSameClubColour{255, 80, 255};
inline constexpr CTreeColour kTreeUpsetColour{255, 0, 0};

// What the heading line says about the meeting and the selected competition; the document fills
// it before every draw.
struct CTreeHeading {
  std::string meetingTexts[3];
  int32_t flag = 0;
  bool hasCompetition = false;
  std::string competitionName;
  int32_t currentPhase = 0;  // 0: no phase object
  int32_t mainSeedCount = 0;
  int32_t mainExpected = 0;
  int32_t mainPresent = 0;
  int32_t consolationExpected = 0;
  int32_t consolationPresent = 0;
  bool consolationTreeSlots = false;  // the consolation sheet places by the tree-slot method
};

// One box of the tree and the texts it shows.
class CTreeNodeCaption {
 public:
  int x = 0;
  int y = 0;
  int slotBottom = 0;
  int slotTop = 0;
  int width = 0;
  int height = 0;
  // 0 a box of the top shown round, 2 an upper child, 1 a lower child.
  int sideMark = 0;
  int index = 0;  // 1-based position in its round
  bool deepest = false;
  CGTree* node = nullptr;
  int expectedCount = 0;
  int seedCount = 0;
  bool thirdPlace = false;

  void Reset() { *this = CTreeNodeCaption(); }
  void FlipSide() {
    if (sideMark == 2) {
      sideMark = 1;
    } else if (sideMark == 1) {
      sideMark = 2;
    }
  }

  // The texts of side 0 or 1 (any other side counts as 1).
  std::string GetPlayerText(int side) const;
  std::string GetScoreText(int side) const;
  std::string GetSideDetail(int side) const;
  // The winner's full name once the match is decided; false (and empty) before.
  bool GetWinnerText(std::string& text) const;
  bool IsSlotFilled(int side) const;
  bool IsMatchPlayable() const;

 private:
  CTMatch* Match() const;
};

// How one box is drawn: the hover state (0 normal, 1 result can be set, 2 score only, 3
// nothing to do, 4 advance) and the two marks of the deepest shown round.
struct CTreeNodeState {
  int hover = 0;
  bool continuation = false;  // rounds below are hidden: a triangle on the left
  bool positionNumber = false;
};

class CTreeRender {
 public:
  static constexpr int kLeftMargin = 20;
  static constexpr int kTopMargin = 50;
  static constexpr int kColumnStep = 50;
  static constexpr int kMinColumnWidth = 200;
  static constexpr int kMaxColumnWidth = 700;
  static constexpr int kTextOffsetX = 7;
  static constexpr int kTextOffsetY = 5;

  CTreeRender() = default;
  virtual ~CTreeRender() = default;
  CTreeRender(const CTreeRender&) = delete;
  CTreeRender& operator=(const CTreeRender&) = delete;

  // ---- Settings (from the view before a build or a draw) ----
  void SetBranchNumbering(int on) { m_branchNumbering = on; }
  int GetBranchNumbering() const { return m_branchNumbering; }
  void SetUpsetWarning(bool on, int threshold) {
    m_upsetColouring = on;
    m_upsetThreshold = threshold;
  }
  void SetConflictColouring(bool on) { m_conflictColouring = on; }
  bool GetConflictColouring() const { return m_conflictColouring; }
  void SetExtended(bool on) { m_extended = on; }
  bool IsExtended() const { return m_extended; }
  CTreeHeading& Heading() { return m_heading; }
  int GetDepth() const { return m_depth; }
  bool IsCut() const { return m_cut; }
  int GetColumnWidth() const { return m_columnWidth; }

  // ---- Layout ----
  // Lays the sheet out again (its played rounds from the stop round down to the depth) and keeps
  // the selection only while its node is still one of this sheet's nodes; 1.
  int Build(const CTreeTable& sheet);
  // Forgets the layout and the selection (nothing shown).
  void Clear();
  CTreeSize GetDrawingSize() const {
    return {m_width + 2 * kLeftMargin, m_height + 2 * kTopMargin};
  }
  CTreeSize GetTreeSize() const { return {m_width, m_height}; }
  int GetLaidOutRounds() const { return m_bound; }
  int GetLevelsBelowTop() const { return m_depth - 1; }
  CTreePoint GetMargins() const { return {kLeftMargin, kTopMargin}; }
  CTreeSize GetBoxSize() const { return {m_columnWidth, m_boxHeight}; }
  int GetStopRound() const { return m_stopRound; }
  int GetSheetCode() const { return m_sheetCode; }
  // The records, vector 0 the top shown round, the last the deepest.
  const std::vector<std::vector<CTreeNodeCaption>>& Rounds() const { return m_rounds; }
  const CTreeNodeCaption* GetThirdPlaceRecord() const { return m_thirdPlace.get(); }
  const std::vector<CTreePoint>& GetWinnerPoints() const { return m_winnerPoints; }
  CTreePoint GetThirdPlaceCaptionPoint() const { return m_thirdCaption; }

  // ---- Drawing ----
  // The whole tree with its heading at the origin; 1, or 0 when the layout is inconsistent.
  int Draw(int originX, int originY, CTreeCanvas& canvas);
  // One box at origin + its position (the view passes the origin plus the margins).
  void DrawNode(CTreeCanvas& canvas, int originX, int originY, const CTreeNodeCaption& record,
                const CTreeNodeState& state);
  // 0 printing, 2 a consolation sheet, 1 a main sheet.
  int GetColourScheme(const CTreeCanvas& canvas) const;
  std::vector<std::string> BuildHeadingLines() const;
  // The left text fitted (FitTextToWidth) to what the right text leaves of the width, and the
  // right text aligned to the width; nothing when the right text alone does not fit.
  static void DrawTextLine(CTreeCanvas& canvas, int x, int y, int width, const std::string& left,
                           const std::string& right);
  // The branch number of a side: the number of the node that feeds it, -2 without such a node,
  // -1 without a node, 0 in the compact form.
  int GetBranchNumber(const CTreeNodeCaption& record, int side) const;

  // ---- Questions of the view ----
  // The record under a point in tree coordinates, or none.
  const CTreeNodeCaption* HitTest(int x, int y) const;
  const CTreeNodeCaption* FindNodeRecord(const CGTree* node) const;
  CGTree* GetFinalNode() const;
  CGTree* GetThirdPlaceNode() const;
  CGTree* GetRoundEndNode(int vector, bool last) const;
  void SetSelection(CGTree* node) {
    m_previousSelection = m_selection;
    m_selection = node;
  }
  CGTree* GetSelection() const { return m_selection; }
  CGTree* GetPreviousSelection() const { return m_previousSelection; }

  // ---- Zoom and columns ----
  int ZoomIn();
  int ZoomOut(const CTreeTable& sheet);
  void ZoomReset(const CTreeTable& sheet);
  bool CanZoom(bool in, const CTreeTable& sheet) const;
  bool CanResizeColumns(bool grow) const;
  int ResizeColumns(bool grow);

 private:
  int Layout();
  int FindRowInRound(const std::vector<CTreeNodeCaption>& round, int y) const;
  void ChooseNodeColours(CTreeCanvas& canvas, const CTreeColourScheme& s,
                         const CTreeNodeCaption& record, int hover, CTreeColour& fill) const;
  void DrawNodeCompact(CTreeCanvas& canvas, int ox, int oy, const CTreeNodeCaption& record,
                       const CTreeNodeState& state);
  void DrawNodeExtended(CTreeCanvas& canvas, int ox, int oy, const CTreeNodeCaption& record,
                        const CTreeNodeState& state);
  void DrawMarks(CTreeCanvas& canvas, const CTreeColourScheme& s, const CTreeNodeCaption& record,
                 const CTreeNodeState& state, int left, int top, int middle, int bottom);
  void DrawHeading(CTreeCanvas& canvas, int x, int y);
  void DrawRoundTitle(CTreeCanvas& canvas, int originX, int originY, int vector);
  void DrawWinnerCaption(CTreeCanvas& canvas, int x, int y, const CTreeNodeCaption& record);
  const CTreeColourScheme& Scheme(const CTreeCanvas& canvas) const;

  int m_branchNumbering = 1;
  int m_upsetThreshold = 0;
  bool m_upsetColouring = false;
  int m_stopRound = 0;
  bool m_conflictColouring = true;
  bool m_extended = false;
  CTreeHeading m_heading;
  CGTree* m_selection = nullptr;
  CGTree* m_previousSelection = nullptr;
  CTreePoint m_thirdCaption{-1, -1};
  std::vector<CTreePoint> m_winnerPoints;
  bool m_cut = false;
  int m_depth = 0;
  int m_columnWidth = 200;
  int m_boxHeight = 60;
  int m_bound = 0;
  int m_width = 0;
  int m_height = 0;
  int m_sheetCode = 0;
  std::vector<std::vector<CTreeNodeCaption>> m_rounds;
  std::unique_ptr<CTreeNodeCaption> m_thirdPlace;
  bool m_hasThirdPlaceNode = false;
};

}  // namespace qorn
