// The knock-out tree renderer drawn into the recording canvas: the layout of sheets of 2, 8, 33
// and 1024 places in both forms (boxes, connectors, texts), the hit test, the selection across
// rebuilds, zoom and columns, the texts of the boxes on competitions drawn and played with the
// program's own formats, the colours and the heading.
#include "views/tree_render.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "foundation/text_helpers.h"
#include "group_view_test_util.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "views/tree_canvas.h"

namespace qorn {
namespace {

using Kind = CRecordingTreeCanvas::Kind;

// Plain geometry of a box. The defaulted equality lets the tests compare a whole column with one
// EXPECT_EQ.
struct Box {
  int x, y, w, h;
  bool operator==(const Box&) const = default;
};

// Keeps the order of the round, so an expected list checks the sequence from top to bottom as well
// as the positions.
std::vector<Box> Boxes(const std::vector<CTreeNodeCaption>& round) {
  std::vector<Box> boxes;
  for (const CTreeNodeCaption& r : round) boxes.push_back({r.x, r.y, r.width, r.height});
  return boxes;
}

// Filters by kind but keeps the drawing order. A comparison on the result therefore fixes the
// order inside one kind and says nothing about how lines, boxes and texts are interleaved.
std::vector<std::string> OpsOf(const CRecordingTreeCanvas& canvas, Kind kind) {
  std::vector<std::string> out;
  for (const auto& op : canvas.Ops()) {
    if (op.kind == kind) out.push_back(CRecordingTreeCanvas::Describe(op));
  }
  return out;
}

int CountOps(const CRecordingTreeCanvas& canvas, Kind kind) {
  return static_cast<int>(OpsOf(canvas, kind).size());
}

// Compares the complete description of an operation, coordinates included, not a part of it. It
// looks at operations of every kind, so the tests also pass it "line ..." strings.
bool HasText(const CRecordingTreeCanvas& canvas, const std::string& line) {
  for (const std::string& s : canvas.Describe()) {
    if (s == line) return true;
  }
  return false;
}

// An empty sheet of n places (no entrants): the layout depends only on its shape.
struct Sheet {
  // Must stay declared before the table: members are initialised in declaration order and
  // destroyed in reverse, so the counter whose address the table receives exists before the table
  // and outlives it.
  int32_t counter = 1;
  CTreeTable table;
  Sheet(int places, bool thirdPlace, int sheetIndex = 0) : table(&counter, sheetIndex) {
    // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(table.Create(places, thirdPlace, -1, false, nullptr), 1);
  }
};

class TreeRenderLayoutTest : public ::testing::Test {
 protected:
  // The colour schemes live outside the fixture, so they are released after each test instead of
  // being carried into the next one.
  void TearDown() override { FreeTreeColourSchemes(); }
  // GoogleTest makes a new fixture for each test, so form, zoom, column width and selection start
  // from their defaults every time but persist across the Build calls inside one test.
  CTreeRender render_;
};

// A printed tile: positions stretched both ways, letters upright (the font follows the vertical
// factor only) and text extents back in the tree's units.
TEST(ScaledTreeCanvas, StretchesPositionsButNotLetters) {
  // Characters of 10 by 20 pixels; the last argument marks the canvas as a printer, which the
  // scaled canvas has to pass on.
  CRecordingTreeCanvas paper(10, 20, true);
  CScaledTreeCanvas canvas(paper, 3.0, 0.5);
  EXPECT_TRUE(canvas.IsPrinting());
  canvas.SetFont(CTreeFont{18, 400, "Times New Roman"});
  canvas.DrawLine(10, 40, 20, 60);
  canvas.DrawRectangle(1, 2, 3, 4);
  canvas.DrawPolyline({{2, 2}, {4, 8}});
  canvas.DrawText("Rossi", 5, 7);
  // Four drawing calls give four operations: setting the font is not recorded by itself but shows
  // up in the text drawn with it.
  ASSERT_EQ(paper.Ops().size(), 4u);
  EXPECT_EQ(paper.Ops()[0].coords, (std::vector<int>{30, 20, 60, 30}));
  EXPECT_EQ(paper.Ops()[1].coords, (std::vector<int>{3, 1, 9, 2}));
  EXPECT_EQ(paper.Ops()[2].coords, (std::vector<int>{6, 1, 12, 4}));
  // 5 x 3 = 15, and 7 x 0.5 = 3.5 becomes 4, so positions are rounded and not cut off.
  EXPECT_EQ(paper.Ops()[3].coords, (std::vector<int>{15, 4}));
  EXPECT_EQ(paper.Ops()[3].font.height, 9);
  // The paper measures five characters of 10 by 20 pixels as 50 x 20. Going back divides by the
  // factors: 50 / 3 = 16.7, rounded to 17, and 20 / 0.5 = 40.
  EXPECT_EQ(canvas.GetTextExtent("Rossi"), (CTreeSize{17, 40}));
}

TEST_F(TreeRenderLayoutTest, TwoPlacesAreOneBox) {
  Sheet sheet(2, false);
  ASSERT_EQ(render_.Build(sheet.table), 1);
  ASSERT_EQ(render_.Rounds().size(), 1u);
  EXPECT_EQ(Boxes(render_.Rounds()[0]), (std::vector<Box>{{0, 0, 200, 60}}));
  // The tree is 120 high although its only box takes 60, so the rule of 60 per first-round box
  // seen in the larger compact sheets does not hold for this one.
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{200, 120}));
  // The tree plus a margin on both sides: 200 + 2 x 20 wide and 120 + 2 x 50 high.
  EXPECT_EQ(render_.GetDrawingSize(), (CTreeSize{240, 220}));
  EXPECT_EQ(render_.GetThirdPlaceRecord(), nullptr);
  const CTreeNodeCaption& rec = render_.Rounds()[0][0];
  // A box that feeds no other box of the drawing has mark 0.
  EXPECT_EQ(rec.sideMark, 0);
  // Positions are counted from 1, since this is the number printed beside the box.
  EXPECT_EQ(rec.index, 1);
  EXPECT_TRUE(rec.deepest);

  render_.SetExtended(true);
  render_.Build(sheet.table);
  // Slots of 120, the box spans it; one winner column; height 240 / 2 + 60 + 60.
  EXPECT_EQ(Boxes(render_.Rounds()[0]), (std::vector<Box>{{0, 0, 200, 120}}));
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{400, 240}));
  // A winner point lies on the right edge of the last box, at the middle of its height: 200 across
  // and 120 / 2 down.
  EXPECT_EQ(render_.GetWinnerPoints(), (std::vector<CTreePoint>{{200, 60}}));
}

TEST_F(TreeRenderLayoutTest, EightPlacesCompactAndExtended) {
  Sheet sheet(8, true);
  render_.Build(sheet.table);
  // Round 0 is the final and the highest index is the first round, so the columns run from right
  // to left: round 2 sits at x = 0.
  ASSERT_EQ(render_.Rounds().size(), 3u);
  EXPECT_EQ(
      Boxes(render_.Rounds()[2]),
      (std::vector<Box>{{0, 0, 200, 60}, {0, 60, 200, 60}, {0, 120, 200, 60}, {0, 180, 200, 60}}));
  // The middle of the first semifinal is 30 + 30 = 60, halfway between the quarter-final middles
  // at 30 and 90. The final follows the same rule: (60 + 180) / 2 = 120, so its top is at 90.
  EXPECT_EQ(Boxes(render_.Rounds()[1]),
            (std::vector<Box>{{200, 30, 200, 60}, {200, 150, 200, 60}}));
  EXPECT_EQ(Boxes(render_.Rounds()[0]), (std::vector<Box>{{400, 90, 200, 60}}));
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{600, 240}));
  const CTreeNodeCaption* third = render_.GetThirdPlaceRecord();
  ASSERT_NE(third, nullptr);
  // The third-place box shares the final's column and rests on the bottom of the tree: 240 - 60 =
  // 180. It is kept apart from Rounds(), which is why the final's round above holds a single box.
  EXPECT_EQ((Box{third->x, third->y, third->width, third->height}), (Box{400, 180, 200, 60}));
  EXPECT_EQ(third->slotTop, 180);
  EXPECT_EQ(third->slotBottom, 240);
  EXPECT_EQ(third->index, 1);
  std::vector<int> marks;
  // Of each pair feeding the same match the upper box has mark 2 and the lower one mark 1.
  for (const auto& r : render_.Rounds()[2]) marks.push_back(r.sideMark);
  EXPECT_EQ(marks, (std::vector<int>{2, 1, 2, 1}));

  // The connectors: each box's middle line, then down (upper child) or up (lower child) to the
  // middle of the slot of the match it feeds. Drawn at the origin plus the margins (20, 50).
  CRecordingTreeCanvas canvas;
  EXPECT_EQ(render_.Draw(0, 0, canvas), 1);
  // Depth 0 means that each canvas state saved while drawing was also restored.
  EXPECT_EQ(canvas.SavedDepth(), 0);
  // The list runs from the final back to the first round, with the third place last. Lines stop
  // one pixel short of the box edge: the first quarter-final spans 20 to 220 and its line ends at
  // 219. Its middle is 50 + 30 = 80, and from there the vertical goes down to 110, the middle of
  // the semifinal.
  EXPECT_EQ(OpsOf(canvas, Kind::Line),
            (std::vector<std::string>{"line 420,170-619,170",                          // final
                                      "line 220,110-419,110", "line 419,110-419,170",  // semifinals
                                      "line 220,230-419,230", "line 419,230-419,170",
                                      "line 20,80-219,80", "line 219,80-219,110",  // quarter-finals
                                      "line 20,140-219,140", "line 219,140-219,110",
                                      "line 20,200-219,200", "line 219,200-219,230",
                                      "line 20,260-219,260", "line 219,260-219,230",
                                      "line 420,260-619,260"}));  // third place
  EXPECT_EQ(OpsOf(canvas, Kind::Rectangle),
            (std::vector<std::string>{"rect 420,140-620,200", "rect 220,80-420,140",
                                      "rect 220,200-420,260", "rect 20,50-220,110",
                                      "rect 20,110-220,170", "rect 20,170-220,230",
                                      "rect 20,230-220,290", "rect 420,230-620,290"}));
  // Position numbers left of the deepest boxes, round names 25 below the tree (finali: the
  // sheet has a third-place match).
  EXPECT_TRUE(HasText(canvas, "text 11,73 '1'"));
  EXPECT_TRUE(HasText(canvas, "text 11,253 '4'"));
  EXPECT_EQ(CountOps(canvas, Kind::Polyline), 0);
  const std::string final = GetEliminationRoundName(0, 2);
  // The name is centred in the column of 200 that starts at 420. Its height adds up as 240 for the
  // tree, 50 for the margin and 25 for the gap, less 7, half the height of the text.
  EXPECT_TRUE(HasText(
      canvas, StringFormat("text %d,%d '%s'", 420 + (200 - 7 * static_cast<int>(final.size())) / 2,
                           240 + 75 - 7, final.c_str())));

  render_.SetExtended(true);
  render_.Build(sheet.table);
  EXPECT_EQ(Boxes(render_.Rounds()[2]),
            (std::vector<Box>{
                {0, 0, 200, 120}, {0, 120, 200, 120}, {0, 240, 200, 120}, {0, 360, 200, 120}}));
  // In the extended form a box is 60 plus half its slot high, centred in the slot. A quarter-final
  // has a slot of 120 and a height of 120, a semifinal 240 and 180, the final 480 and 300; the
  // final's top is thus 240 - 150 = 90.
  EXPECT_EQ(Boxes(render_.Rounds()[1]),
            (std::vector<Box>{{200, 30, 200, 180}, {200, 270, 200, 180}}));
  EXPECT_EQ(Boxes(render_.Rounds()[0]), (std::vector<Box>{{400, 90, 200, 300}}));
  // Three columns and the winner column make 800; four slots of 120 and 60 more at the bottom make
  // 540.
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{800, 540}));
  EXPECT_EQ(render_.GetWinnerPoints(), (std::vector<CTreePoint>{{600, 240}}));
  // Asked for again after the rebuild, because the earlier pointer belonged to the records of the
  // compact layout.
  third = render_.GetThirdPlaceRecord();
  // Twice as high as a compact box, in the final's column, at the bottom.
  EXPECT_EQ((Box{third->x, third->y, third->width, third->height}), (Box{400, 420, 200, 120}));
  // Right edge of the third-place box and its middle: 400 + 200 and 420 + 60.
  EXPECT_EQ(render_.GetThirdPlaceCaptionPoint(), (CTreePoint{600, 480}));
  canvas.Clear();
  EXPECT_EQ(render_.Draw(0, 0, canvas), 1);
  // A semifinal's bracket: its upper and lower lines meet the middles of the quarter-finals
  // that feed it; the winner line runs along the winner column.
  EXPECT_TRUE(HasText(canvas, "line 220,110-419,110"));
  EXPECT_TRUE(HasText(canvas, "line 220,230-419,230"));
  // The vertical at the semifinal's right edge joins its two lines, which lie 30 inside the box:
  // the box spans 80 to 260 on the canvas, the bracket 110 to 230.
  EXPECT_TRUE(HasText(canvas, "line 419,110-419,230"));
  EXPECT_TRUE(HasText(canvas, "line 620,290-820,290"));
  EXPECT_TRUE(HasText(canvas, "line 620,530-820,530"));
  // Branch numbers on by default; the match number right-aligned in the box.
  const CTMatch* finalMatch = render_.GetFinalNode()->GetMatch();
  const std::string number = StringFormat("#%d", static_cast<int>(finalMatch->GetNumber()));
  // The number ends 4 pixels before the right edge at 620. The final's bracket runs from 170 to
  // 410, so the text is centred on 290.
  EXPECT_TRUE(
      HasText(canvas, StringFormat("text %d,%d '%s'", 620 - 7 * static_cast<int>(number.size()) - 4,
                                   (170 + 410) / 2 - 7, number.c_str())));
}

TEST_F(TreeRenderLayoutTest, ThirtyThreePlacesTakeSixColumns) {
  // 33 does not fit into 32 places, so the sheet grows to the next power of two, 64: 32 matches in
  // the first round and six rounds in all.
  Sheet sheet(33, true);
  render_.Build(sheet.table);
  ASSERT_EQ(render_.Rounds().size(), 6u);
  EXPECT_EQ(render_.Rounds()[5].size(), 32u);
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{1200, 1920}));
  // Every box midway between the two that feed it.
  for (size_t v = 0; v + 1 < render_.Rounds().size(); ++v) {
    const auto& parents = render_.Rounds()[v];
    const auto& children = render_.Rounds()[v + 1];
    for (size_t k = 0; k < parents.size(); ++k) {
      // 30 is half the height of a compact box, so this is the middle line of the parent.
      const int mid = parents[k].y + 30;
      EXPECT_EQ(mid, (children[2 * k].y + children[2 * k + 1].y) / 2 + 30) << v << " " << k;
      // The upper child's slot ends exactly at the parent's middle, since the two slotTop terms
      // cancel out. The slots of the two children thus meet where the parent's line runs.
      EXPECT_EQ(children[2 * k].slotBottom, mid - parents[k].slotTop + parents[k].slotTop);
    }
  }
  const CTreeNodeCaption* third = render_.GetThirdPlaceRecord();
  EXPECT_EQ((Box{third->x, third->y, third->width, third->height}), (Box{1000, 1860, 200, 60}));
  CRecordingTreeCanvas canvas;
  render_.Draw(0, 0, canvas);
  // 32 + 16 + 8 + 4 + 2 + 1 = 63 matches and the third place.
  EXPECT_EQ(CountOps(canvas, Kind::Rectangle), 63 + 1);
  // One middle line per box, a vertical one for every box below the final.
  EXPECT_EQ(CountOps(canvas, Kind::Line), 64 + 62);
  EXPECT_TRUE(HasText(canvas, "text 11,73 '1'"));
  // Two digits take 14 pixels, so the text starts at 4 to end at 18 like the single digit. The
  // last box starts at 31 x 60 = 1860, and 1860 + 50 + 30 - 7 = 1933.
  EXPECT_TRUE(HasText(canvas, "text 4,1933 '32'"));
}

TEST_F(TreeRenderLayoutTest, ThousandTwentyFourPlaces) {
  Sheet sheet(1024, true);
  render_.Build(sheet.table);
  ASSERT_EQ(render_.Rounds().size(), 10u);
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{2000, 512 * 60}));
  EXPECT_EQ(render_.Rounds()[9].back().y, 511 * 60);
  // The middle of the final is at 256 x 60 = 15360, half the tree's height; its top is half a box
  // higher.
  EXPECT_EQ(render_.Rounds()[0][0].y, 256 * 60 - 30);
  CRecordingTreeCanvas canvas;
  render_.Draw(0, 0, canvas);
  EXPECT_EQ(CountOps(canvas, Kind::Rectangle), 1024);

  render_.SetExtended(true);
  render_.Build(sheet.table);
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{2200, 1024 * 60 + 60}));
  // The same rule as in the sheet of eight: 60 plus half the slot. The final's slot is the whole
  // 512 x 120, so half of it is 512 x 60.
  EXPECT_EQ(render_.Rounds()[0][0].height, 60 + 512 * 60);
  canvas.Clear();
  EXPECT_EQ(render_.Draw(0, 0, canvas), 1);
  EXPECT_EQ(CountOps(canvas, Kind::Rectangle), 1024);
}

TEST_F(TreeRenderLayoutTest, StopRoundTwoLeavesFourQualifiers) {
  Sheet sheet(16, false);
  // Has to be set before Build. A sheet of 16 has rounds 0 to 3; stopping at round 2 leaves the
  // first round of eight matches and the round of four whose winners qualify.
  sheet.table.SetStopRound(2);
  render_.SetExtended(true);
  render_.Build(sheet.table);
  ASSERT_EQ(render_.Rounds().size(), 2u);
  ASSERT_EQ(render_.Rounds()[0].size(), 4u);
  // The semifinals are not drawn, so none of these four boxes feeds another one and no mark is
  // set.
  for (const auto& r : render_.Rounds()[0]) EXPECT_EQ(r.sideMark, 0);
  // s = 120, 240, then 480 after the last vector: 480 x 2 + 60.
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{600, 1020}));
  CRecordingTreeCanvas canvas;
  render_.Draw(0, 0, canvas);
  // Each box of the last drawn round gets its own winner point, not just a final.
  EXPECT_EQ(render_.GetWinnerPoints().size(), 4u);
  int winnerLines = 0;
  for (const auto& line : OpsOf(canvas, Kind::Line)) {
    // The winner column starts after two columns of 200 plus the margin of 20, so its lines run
    // from x = 420 to 620. The connectors of the boxes start at 20 or 220 and are not counted.
    if (line.rfind("line 420,", 0) == 0 && line.find("-620,") != std::string::npos) ++winnerLines;
  }
  EXPECT_EQ(winnerLines, 4);
  // Round 0 of the renderer is the last round drawn, which is round 2 of the sheet here. The flag
  // true asks for its last node, number 3, while GetFinalNode gives the first one.
  EXPECT_EQ(render_.GetRoundEndNode(0, true), sheet.table.GetNode(2, 3));
  EXPECT_EQ(render_.GetFinalNode(), sheet.table.GetNode(2, 0));
}

TEST_F(TreeRenderLayoutTest, HitTest) {
  Sheet sheet(8, true);
  render_.Build(sheet.table);
  // The expected values are addresses of the renderer's own records, so the test checks identity.
  // They stay usable because the sheet is not built again below.
  const auto& rounds = render_.Rounds();
  struct Case {
    int x, y;
    const CTreeNodeCaption* expected;
  };
  // Points are in tree units, without the margins. Left and top edges belong to a box, right and
  // bottom edges do not: y = 30 hits the first semifinal and 210 is already past the second. The
  // negative values matter because integer division cuts towards zero: -1 / 200 and -199 / 200
  // both give 0, which would pass for the first column.
  const std::vector<Case> cases = {
      {0, 0, &rounds[2][0]},
      {199, 239, &rounds[2][3]},
      {-1, 10, nullptr},  // in the left margin: no column
      {-39, 10, nullptr},
      {-199, 10, nullptr},
      {200, 29, nullptr},  // between semifinal boxes
      {200, 30, &rounds[1][0]},
      {399, 209, &rounds[1][1]},
      {200, 210, nullptr},
      {450, 100, &rounds[0][0]},
      {450, 200, render_.GetThirdPlaceRecord()},
      {600, 100, nullptr},
      {450, 240, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringFormat("%d,%d", c.x, c.y));
    EXPECT_EQ(render_.HitTest(c.x, c.y), c.expected);
  }
  // The lookup by node must also cover the third place, which is not among the rounds.
  EXPECT_EQ(render_.FindNodeRecord(sheet.table.GetThirdPlaceNode()), render_.GetThirdPlaceRecord());
  EXPECT_EQ(render_.FindNodeRecord(sheet.table.GetNode(1, 1)), &rounds[1][1]);
}

TEST_F(TreeRenderLayoutTest, SelectionIsKeptOnlyWhileItsNodeIsInTheSheet) {
  Sheet first(8, true);
  Sheet other(16, true);
  render_.Build(first.table);
  CGTree* semifinal = first.table.GetNode(1, 0);
  render_.SetSelection(semifinal);
  render_.Build(first.table);
  EXPECT_EQ(render_.GetSelection(), semifinal);
  render_.SetSelection(first.table.GetThirdPlaceNode());
  render_.Build(first.table);
  EXPECT_EQ(render_.GetSelection(), first.table.GetThirdPlaceNode());
  // Each new selection moves the old one into the previous place, and a rebuild of the same sheet
  // keeps both.
  EXPECT_EQ(render_.GetPreviousSelection(), semifinal);
  // Zoomed in, a selection in a hidden round still belongs to the sheet.
  render_.ZoomReset(first.table);
  render_.ZoomIn();
  render_.SetSelection(first.table.GetNode(2, 3));
  render_.Build(first.table);
  EXPECT_EQ(render_.GetSelection(), first.table.GetNode(2, 3));
  // The node is still selected but has no record, so code that goes from the selection to its box
  // has to expect null.
  EXPECT_EQ(render_.FindNodeRecord(render_.GetSelection()), nullptr);

  // Another competition's sheet.
  render_.ZoomReset(other.table);
  render_.Build(other.table);
  // Neither node exists in the other sheet, so both the selection and the previous one are
  // dropped.
  EXPECT_EQ(render_.GetSelection(), nullptr);
  EXPECT_EQ(render_.GetPreviousSelection(), nullptr);

  // The draw made again: the old nodes are gone.
  render_.SetSelection(other.table.GetNode(3, 5));
  other.table.DestroyTree();
  ASSERT_EQ(other.table.Create(16, true, -1, false, nullptr), 1);
  render_.Build(other.table);
  int round = 0;
  int index = 0;
  // New nodes may be allocated at the addresses of the old ones, so a null selection cannot be
  // demanded. What must hold is that anything still selected is a node of the present tree.
  EXPECT_TRUE(render_.GetSelection() == nullptr ||
              other.table.FindNode(render_.GetSelection(), &round, &index));

  // A reset sheet without rounds.
  render_.SetSelection(other.table.GetNode(1, 0));
  other.table.DestroyTree();
  render_.Build(other.table);
  // With no nodes at all there is nothing a kept selection could point to, and the hit test and
  // the heading must cope with the empty layout as well.
  EXPECT_EQ(render_.GetSelection(), nullptr);
  EXPECT_TRUE(render_.Rounds().empty());
  EXPECT_EQ(render_.HitTest(0, 0), nullptr);
  EXPECT_EQ(render_.BuildHeadingLines(),
            (std::vector<std::string>{
                "Nessun incontro da disputare, passare alla fase successiva (se disponibile)"}));
}

TEST_F(TreeRenderLayoutTest, ZoomAndColumns) {
  Sheet sheet(256, false);
  render_.ZoomReset(sheet.table);
  // 256 places make eight rounds, and the depth counts the rounds shown, starting from the final.
  EXPECT_EQ(render_.GetDepth(), 8);
  // The first argument is the direction: true zooms in, false zooms out. With the full depth shown
  // there is nothing to zoom out to.
  EXPECT_FALSE(render_.CanZoom(false, sheet.table));
  EXPECT_TRUE(render_.CanZoom(true, sheet.table));
  // Each step in hides one more of the earliest rounds and returns 1; a step that changes nothing
  // returns 0, as at both ends further down.
  EXPECT_EQ(render_.ZoomIn(), 1);
  EXPECT_EQ(render_.ZoomIn(), 1);
  EXPECT_EQ(render_.GetDepth(), 6);
  EXPECT_TRUE(render_.IsCut());
  render_.Build(sheet.table);
  ASSERT_EQ(render_.Rounds().size(), 6u);
  CRecordingTreeCanvas canvas;
  render_.Draw(0, 0, canvas);
  // Triangles instead of position numbers on the left column's 32 boxes.
  EXPECT_EQ(CountOps(canvas, Kind::Polyline), 32);
  // A closed triangle, its first point repeated at the end. The tip touches the box's left edge at
  // its middle line (20, 80) and the base stands 15 above and below it at x = 2.
  EXPECT_EQ(OpsOf(canvas, Kind::Polyline)[0], "poly 2,65 20,80 2,95 2,65");
  EXPECT_FALSE(HasText(canvas, "text 11,73 '1'"));

  EXPECT_EQ(render_.ZoomOut(sheet.table), 1);
  // Depth 7 of 8 still hides the first round, so the sheet stays cut until the second step out.
  EXPECT_TRUE(render_.IsCut());
  EXPECT_EQ(render_.ZoomOut(sheet.table), 1);
  EXPECT_FALSE(render_.IsCut());
  EXPECT_EQ(render_.ZoomOut(sheet.table), 0);
  EXPECT_EQ(render_.GetDepth(), 8);
  render_.Build(sheet.table);
  canvas.Clear();
  render_.Draw(0, 0, canvas);
  EXPECT_EQ(CountOps(canvas, Kind::Polyline), 0);
  EXPECT_TRUE(HasText(canvas, "text 11,73 '1'"));

  // Seven steps take the depth from 8 to 1. The final alone is the limit, so the next step returns
  // 0 and leaves the depth as it is.
  for (int i = 0; i < 7; ++i) render_.ZoomIn();
  EXPECT_EQ(render_.GetDepth(), 1);
  EXPECT_EQ(render_.ZoomIn(), 0);
  EXPECT_EQ(render_.GetDepth(), 1);
  EXPECT_FALSE(render_.CanZoom(true, sheet.table));

  // The default width of 200 is also the smallest one.
  EXPECT_FALSE(render_.CanResizeColumns(false));
  EXPECT_EQ(render_.ResizeColumns(false), 0);
  // Ten steps of 50 go from 200 exactly to the upper limit of 700.
  for (int i = 0; i < 10; ++i) render_.ResizeColumns(true);
  EXPECT_EQ(render_.GetColumnWidth(), 700);
  EXPECT_FALSE(render_.CanResizeColumns(true));
  EXPECT_EQ(render_.ResizeColumns(true), 0);
  EXPECT_EQ(render_.ResizeColumns(false), 1);
  EXPECT_EQ(render_.GetColumnWidth(), 650);
}

TEST_F(TreeRenderLayoutTest, TextLineShortensTheNameBeforeTheScore) {
  struct Case {
    const char* left;
    const char* right;
    int width;
    // In drawing order: the right text comes first, as its width decides how much room the left
    // one has.
    std::vector<std::string> drawn;
  };
  // 7 pixels a character: a box of 200 leaves 186 pixels (26 characters and a bit).
  const std::vector<Case> cases = {
      {"Rossi Mario", " 3", 186, {"text 172,0 ' 3'", "text 0,0 'Rossi Mario'"}},
      // 172 pixels beside the score: cut to 20 characters, the space before "..." dropped.
      {"Abcdefghijklmnopqrst Wxyz",
       " 3",
       186,
       {"text 172,0 ' 3'", "text 0,0 'Abcdefghijklmnopqrst...'"}},
      {"Abcdefghijklmnopqrstuvwxyz", "", 182, {"text 0,0 'Abcdefghijklmnopqrstuv...'"}},
      // The right text alone as wide as the width: nothing at all.
      {"Rossi", "0123456789", 70, {}},
      {"", " -", 186, {"text 172,0 ' -'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    CRecordingTreeCanvas canvas;
    CTreeRender::DrawTextLine(canvas, 0, 0, c.width, c.left, c.right);
    EXPECT_EQ(canvas.Describe(), c.drawn);
  }
}

TEST_F(TreeRenderLayoutTest, HeadingLines) {
  Sheet main(8, true, 0);
  Sheet consolation(8, false, 1);
  Sheet odd(8, false, 3);
  // A reference into the renderer, so changes made through it reach the next BuildHeadingLines
  // without another Build.
  CTreeHeading& h = render_.Heading();
  h.competitionName = "Singolare maschile";
  h.mainExpected = 8;
  h.mainPresent = 8;
  h.mainSeedCount = 2;
  h.consolationExpected = 6;
  h.consolationPresent = 5;
  render_.Build(main.table);
  // Expected and present players agree, so a single number is printed. When they differ, as with 5
  // of 6 below, both appear.
  EXPECT_EQ(render_.BuildHeadingLines()[0], "Gara: \"Singolare maschile\", giocatori: 8, TdS: 2");
  render_.Build(consolation.table);
  EXPECT_EQ(render_.BuildHeadingLines()[0],
            "Gara: \"Singolare maschile\", giocatori presenti: 5 (attesi: 6), tabellone di "
            "consolazione");
  // The seed count shows up in a consolation heading only with this flag, and the figure is the 2
  // entered as mainSeedCount.
  h.consolationTreeSlots = true;
  EXPECT_EQ(render_.BuildHeadingLines()[0],
            "Gara: \"Singolare maschile\", giocatori presenti: 5 (attesi: 6), TdS: 2, tabellone "
            "di consolazione");
  render_.Build(odd.table);
  // Index 0 is the main sheet and 1 the consolation; 3 is neither, so a message carrying the code
  // replaces the usual heading.
  EXPECT_EQ(render_.BuildHeadingLines()[0], "Stato tabellone sconosciuto, codice: 3");
  CRecordingTreeCanvas canvas;
  EXPECT_EQ(render_.Draw(5, 7, canvas), 1);
  // The heading starts at the drawing origin itself, without the margins that are added for the
  // tree.
  EXPECT_EQ(canvas.Describe()[0], "text 5,7 'Stato tabellone sconosciuto, codice: 3'");
}

TEST_F(TreeRenderLayoutTest, ColourSchemes) {
  Sheet main(8, true, 0);
  Sheet consolation(8, true, 1);
  const CRecordingTreeCanvas screen;
  const CRecordingTreeCanvas printer(7, 14, true);
  render_.Build(consolation.table);
  EXPECT_EQ(render_.GetColourScheme(screen), 2);
  // Printing takes precedence over the kind of sheet: the consolation that has scheme 2 on the
  // screen gets scheme 0 on paper.
  EXPECT_EQ(render_.GetColourScheme(printer), 0);
  render_.Build(main.table);
  EXPECT_EQ(render_.GetColourScheme(screen), 1);
  const auto& schemes = GetTreeColourSchemes();
  ASSERT_EQ(schemes.size(), 3u);
  EXPECT_EQ(schemes[1][0], (CTreeColour{0, 144, 0}));
  EXPECT_EQ(schemes[2][0], (CTreeColour{0, 16, 133}));
  EXPECT_EQ(schemes[2][12], (CTreeColour{0, 96, 224}));
  EXPECT_EQ(schemes[2][13], (CTreeColour{192, 112, 0}));

  // The fill and text of one box in each state; the outline is the background.
  const CTreeNodeCaption& box = render_.Rounds()[1][0];
  struct Case {
    int hover;
    bool selected;
    int fill, text;
  };
  // The numbers are indexes into the scheme. The last case shows the precedence: hover state 1
  // alone fills with entry 2, but on the selected box the fill is entry 13.
  const std::vector<Case> cases = {{0, false, 0, 1},  {1, false, 2, 3},  {2, false, 9, 4},
                                   {3, false, 10, 5}, {4, false, 11, 6}, {1, true, 13, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hover);
    render_.SetSelection(c.selected ? box.node : nullptr);
    CRecordingTreeCanvas canvas;
    render_.DrawNode(canvas, 20, 50, box, CTreeNodeState{c.hover, false, false});
    // The rectangle has to be the first operation, or its fill would cover the texts of the box.
    const auto& rect = canvas.Ops()[0];
    ASSERT_EQ(rect.kind, Kind::Rectangle);
    EXPECT_EQ(rect.pen, schemes[1][0]);
    EXPECT_EQ(rect.fill, schemes[1][static_cast<size_t>(c.fill)]);
  }
  // Printing: white boxes, black lines.
  CRecordingTreeCanvas print(7, 14, true);
  // The last case above left the box selected; clearing it lets the printed sheet start without a
  // selection.
  render_.SetSelection(nullptr);
  render_.Draw(0, 0, print);
  for (const auto& op : print.Ops()) {
    if (op.kind == Kind::Rectangle) {
      EXPECT_EQ(op.fill, (CTreeColour{255, 255, 255}));
    }
    if (op.kind == Kind::Line) {
      EXPECT_EQ(op.pen, (CTreeColour{0, 0, 0}));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Texts of competitions drawn and played with the program's formats

class TreeRenderCaptionTest : public test::GroupViewTest {
 protected:
  // Overriding replaces the base version, so the base TearDown has to be called explicitly for the
  // fixture to clean up its own data.
  void TearDown() override {
    FreeTreeColourSchemes();
    test::GroupViewTest::TearDown();
  }
  // A straight knock-out of n players of the database, drawn and made playable.
  CTreeTable* DrawKnockout(const char* sigla, int n) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
    }
    // 1, or 2 when the third-place match goes for too few players.
    EXPECT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    tournament_ = gara->GetTournament();
    if (tournament_ == nullptr) return nullptr;
    EXPECT_GE(tournament_->StepForward(), 0) << tournament_->GetErrorText();
    return tournament_->GetSheet(-1);
  }
  // Kept so that the tests can simulate results. It is borrowed from the competition and not
  // deleted here.
  CTournament* tournament_ = nullptr;
};

TEST_F(TreeRenderCaptionTest, TwoPlayersCompactGolden) {
  CTreeTable* sheet = DrawKnockout("K2", 2);
  ASSERT_NE(sheet, nullptr);
  CTreeRender render;
  render.Heading().competitionName = "K2";
  render.Heading().mainExpected = 2;
  render.Heading().mainPresent = 2;
  render.Build(*sheet);
  const CTMatch* m = sheet->GetRoot()->GetMatch();
  // The names are read back from the match, so the expected list holds whichever side the draw
  // gave to each player.
  const std::string a = m->GetParticipant(0)->GetDisplayName(true);
  const std::string b = m->GetParticipant(1)->GetDisplayName(true);
  CRecordingTreeCanvas canvas;
  ASSERT_EQ(render.Draw(0, 0, canvas), 1);
  // Fixes the complete order: heading, box, for each side the score and then the name, the middle
  // line, the position number and the round name. Texts keep 7 pixels from the box edges: names
  // start at 20 + 7 = 27, and scores end at 220 - 7, so two characters start at 199.
  EXPECT_EQ(
      canvas.Describe(),
      (std::vector<std::string>{
          "text 0,0 'Gara: \"K2\", giocatori: 2'",
          "rect 20,50-220,110",
          "text 199,61 ' -'",
          "text 27,61 '" + a + "'",
          "text 199,86 ' -'",
          "text 27,86 '" + b + "'",
          "line 20,80-219,80",
          "text 11,73 '1'",
          StringFormat(
              "text %d,%d '%s'",
              20 + (200 - 7 * static_cast<int>(std::string(GetEliminationRoundName(0, 1)).size())) /
                       2,
              120 + 75 - 7, GetEliminationRoundName(0, 1)),
      }));
  // A playable match: the playable fill.
  EXPECT_EQ(canvas.Ops()[1].fill, GetTreeColourSchemes()[1][12]);
}

TEST_F(TreeRenderCaptionTest, PlayedKnockoutShowsScoresDetailsAndWinners) {
  CTreeTable* sheet = DrawKnockout("K8", 8);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->GetThirdPlaceNode(), nullptr);
  CTreeRender render;
  render.ZoomReset(*sheet);
  render.Build(*sheet);
  // Before any result: the semifinals wait for undecided matches.
  const CTreeNodeCaption* semi = render.FindNodeRecord(sheet->GetNode(1, 0));
  ASSERT_NE(semi, nullptr);
  EXPECT_FALSE(semi->IsSlotFilled(0));
  EXPECT_EQ(semi->GetPlayerText(0), "");
  // Two blanks for a side whose player is not known yet, as wide as the " -" of a known player
  // without a result.
  EXPECT_EQ(semi->GetScoreText(0), "  ");
  EXPECT_FALSE(semi->IsMatchPlayable());
  const CTreeNodeCaption* quarter = render.FindNodeRecord(sheet->GetNode(2, 0));
  EXPECT_TRUE(quarter->IsMatchPlayable());
  EXPECT_EQ(quarter->GetScoreText(1), " -");
  // A side number beyond 0 and 1 is tolerated and reads like a side without a result.
  EXPECT_EQ(quarter->GetScoreText(7), " -");
  std::string winner;
  EXPECT_FALSE(render.FindNodeRecord(sheet->GetRoot())->GetWinnerText(winner));
  // A record without a node must still answer: question marks for the score, an empty name and an
  // unfilled slot.
  CTreeNodeCaption empty;
  EXPECT_EQ(empty.GetScoreText(0), "??");
  EXPECT_EQ(empty.GetPlayerText(0), "");
  EXPECT_FALSE(empty.IsSlotFilled(0));

  ASSERT_GT(tournament_->Simulate(nullptr), 0) << tournament_->GetErrorText();
  render.SetExtended(true);
  // Built again after the results, and the records below are looked up anew instead of reusing
  // those of the first layout.
  render.Build(*sheet);
  CTMatch* finalMatch = sheet->GetRoot()->GetMatch();
  ASSERT_GT(finalMatch->GetStatus(), 3);
  const CTreeNodeCaption* fin = render.FindNodeRecord(sheet->GetRoot());
  ASSERT_TRUE(fin->GetWinnerText(winner));
  EXPECT_EQ(winner, finalMatch->GetWinner()->GetDisplayName(true));
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(fin->GetScoreText(side), StringFormat(" %d", finalMatch->GetSetsWon(side)));
    EXPECT_EQ(fin->GetPlayerText(side), finalMatch->GetParticipant(side)->GetDisplayName(true));
    // A semifinal's score from its winner's side under the finalist's name.
    EXPECT_EQ(fin->GetSideDetail(side), sheet->GetNode(1, side)->GetMatch()->GetWinnerScoreText());
  }
  // The third place: its sides are the semifinal losers, with the semifinal scores from their
  // side.
  const CTreeNodeCaption* third = render.GetThirdPlaceRecord();
  ASSERT_NE(third, nullptr);
  for (int side = 0; side < 2; ++side) {
    EXPECT_TRUE(third->IsSlotFilled(side));
    EXPECT_EQ(third->GetSideDetail(side), sheet->GetNode(1, side)->GetMatch()->GetLoserScoreText());
  }
  // The deepest round's details are the players' notes.
  const CTreeNodeCaption* first = render.FindNodeRecord(sheet->GetNode(2, 0));
  // No match feeds the deepest round, so there is no earlier score to show under the names.
  EXPECT_EQ(first->GetSideDetail(0),
            sheet->GetNode(2, 0)->GetMatch()->GetParticipant(0)->GetIdOrNoteText(false));

  CRecordingTreeCanvas canvas;
  ASSERT_EQ(render.Draw(0, 0, canvas), 1);
  // The winner caption of the final at its winner point.
  const CTreePoint p = render.GetWinnerPoints()[0];
  EXPECT_TRUE(HasText(
      canvas, StringFormat("text %d,%d '%s'", 20 + p.x + 7, 50 + p.y - 5 - 14, winner.c_str())));
  EXPECT_TRUE(HasText(canvas, StringFormat("text %d,%d '%s'", 20 + p.x + 7, 50 + p.y + 6,
                                           finalMatch->GetWinnerScoreText().c_str())));
  // Decided matches are no longer playable: normal fill.
  for (const auto& op : canvas.Ops()) {
    if (op.kind == Kind::Rectangle) {
      // Entry 0 and not the playable entry 12, for the third-place box as well as for the rounds.
      EXPECT_EQ(op.fill, GetTreeColourSchemes()[1][0]);
    }
  }
}

TEST_F(TreeRenderCaptionTest, APairShowsTheClubsOfItsPlayersInTheFirstRound) {
  CGara* gara = test::AddGara(doc_->Meeting(), "DMN", "KD");
  gara->SetFormula(2, 0, 0);
  CDataBase& db = *doc_->GetDatabase();
  for (int p = 0; p < 4; ++p) {
    db.MemberAt(2 * p)->SetClubNameText("Circolo " + std::to_string(p));
    // Pair 0 has both players in the same club and the others have two clubs, which covers both
    // forms of the detail: "Circolo 0" named once, and for instance "Circolo 1; Altro circolo".
    db.MemberAt(2 * p + 1)->SetClubNameText(p == 0 ? "Circolo 0" : "Altro circolo");
    CLeader* pair = test::NewTeam({db.MemberAt(2 * p), db.MemberAt(2 * p + 1)}, 2);
    pair->SetName("Coppia " + std::to_string(p), "");
    ASSERT_EQ(gara->AddEntry(pair, -1.0), 1);
    // The test gives up its own reference once the pair is entered; from here on the pairs are
    // reached only through the matches.
    CMemberRef::Adopt(pair).Reset();
  }
  ASSERT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
  ASSERT_GE(gara->GetTournament()->StepForward(), 0);
  CTreeTable* sheet = gara->GetTournament()->GetSheet(-1);
  ASSERT_NE(sheet, nullptr);
  CTreeRender render;
  render.ZoomReset(*sheet);
  render.SetExtended(true);
  render.Build(*sheet);
  int seen = 0;
  // Four pairs make a sheet of two rounds, so round 1 is the first round, with two matches.
  for (int k = 0; k < sheet->GetRoundSize(1); ++k) {
    const CTreeNodeCaption* first = render.FindNodeRecord(sheet->GetNode(1, k));
    ASSERT_NE(first, nullptr);
    const CTMatch* m = sheet->GetNode(1, k)->GetMatch();
    for (int side = 0; side < 2; ++side) {
      const CMember* pair = m->GetParticipant(side);
      // Empty sides are skipped, so the count after the loop is needed to prove that all four
      // pairs were really checked.
      if (pair == nullptr) continue;
      ++seen;
      const std::string own = pair->ComponentAt(0)->GetIdOrNoteText(false);
      EXPECT_EQ(first->GetPlayerText(side), pair->GetDisplayName(true));
      EXPECT_EQ(first->GetSideDetail(side), own == "Circolo 0" ? own : own + "; Altro circolo");
    }
  }
  EXPECT_EQ(seen, 4);
}

TEST_F(TreeRenderCaptionTest, ConflictAndUpsetColourTheNames) {
  CTreeTable* sheet = DrawKnockout("K16", 16);
  ASSERT_NE(sheet, nullptr);
  // The upset colour depends on who won, so the matches need results before the boxes are
  // examined.
  ASSERT_GT(tournament_->Simulate(nullptr), 0) << tournament_->GetErrorText();
  CTreeRender render;
  render.ZoomReset(*sheet);
  render.Build(*sheet);
  const auto& scheme = GetTreeColourSchemes()[1];
  // The colour of the first name drawn in each box.
  auto nameColour = [&](const CTreeNodeCaption& rec) {
    // Each call draws one box on a fresh canvas with the settings of that moment, so the warnings
    // can be switched between calls without another Build. The fallback colour makes the
    // comparison fail for a box without any text.
    CRecordingTreeCanvas canvas;
    render.DrawNode(canvas, 20, 50, rec, CTreeNodeState{});
    for (const auto& op : canvas.Ops()) {
      if (op.kind == Kind::Text) return op.textColour;
    }
    return CTreeColour{1, 2, 3};
  };
  int upsets = 0;
  for (const auto& round : render.Rounds()) {
    for (const CTreeNodeCaption& rec : round) {
      CTMatch* m = rec.node->GetMatch();
      SCOPED_TRACE(m->GetNumber());
      const int level = m->GetSeparationLevel();
      // Only levels 2, 3 and 4 have a colour of their own; any other level keeps the normal text
      // colour.
      const CTreeColour expected = level == 2   ? kTreeSameRegionColour
                                   : level == 3 ? kTreeSameProvinceColour
                                   : level == 4 ? kTreeSameClubColour
                                                : scheme[1];
      // The two warnings colour the same text, so each is tested with the other one switched off.
      render.SetUpsetWarning(false, 0);
      render.SetConflictColouring(true);
      EXPECT_EQ(nameColour(rec), expected);
      render.SetConflictColouring(false);
      EXPECT_EQ(nameColour(rec), scheme[1]);
      // Any ranking gap at all: the winner was outranked by the loser.
      render.SetUpsetWarning(true, 1);
      // The test reads this one value as "no upset at this threshold" and any other result as an
      // upset.
      const bool upset = m->GetRankingGap(1) != -1000000000;
      upsets += upset ? 1 : 0;
      EXPECT_EQ(nameColour(rec), upset ? kTreeUpsetColour : scheme[1]);
    }
  }
  // How many upsets occur depends on the simulated results, so the number is written to the test
  // report and not checked.
  RecordProperty("upsets", upsets);
}

}  // namespace
}  // namespace qorn
