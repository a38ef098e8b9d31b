// The bracket view's rules without a screen, on knock-outs drawn with the program's own formats:
// the rebuild and its scroll extent, the extended-view rule, the hover and the selection by
// mouse, the keys and the centring, the pending view command and a competition switch.
#include <gtest/gtest.h>

#include "bracket_view_test_util.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "platform/profile.h"
#include "ui/command_ids.h"

namespace qorn {
namespace {

using test::BracketViewTest;

TEST_F(BracketViewTest, UpdatesBuildTheCurrentSheetOnlyAfterTheFirstDisplay) {
  DrawKnockout("K8", 8);
  CBracketViewRules rules(doc_.get(), bhost_);
  rules.OnUpdate(kBracketHintRebuild);
  EXPECT_FALSE(rules.IsLayoutValid());
  rules.OnInitialUpdate();
  EXPECT_FALSE(rules.IsLayoutValid());  // the first update with 0x80 builds it
  rules.OnUpdate(0x10);
  EXPECT_FALSE(rules.IsLayoutValid());
  rules.OnUpdate(kBracketHintRebuild);
  ASSERT_TRUE(rules.IsLayoutValid());
  // The extent: the drawing size plus twice the view margins.
  const CTreeSize drawing = rules.Render().GetDrawingSize();
  ASSERT_FALSE(bhost_.extents.empty());
  EXPECT_EQ(bhost_.extents.back(), (CTreeSize{drawing.width + 40, drawing.height + 40}));
  EXPECT_EQ(rules.Render().GetDepth(), 3);
  EXPECT_TRUE(rules.Render().IsExtended());
}

TEST_F(BracketViewTest, DisplaySettingsComeFromTheProfileAndGoBack) {
  WriteProfileInt("Settings", "ExtendedView", 0);
  WriteProfileInt("Settings", "ShowEttu", 1);
  {
    CBracketViewRules rules(doc_.get(), bhost_);
    EXPECT_FALSE(rules.IsExtendedView());
    EXPECT_TRUE(rules.IsConflictColouring());
    EXPECT_TRUE(rules.IsBranchNumbering());
    rules.SetConflictColouring(false);
    rules.SetExtendedView(true);
  }
  EXPECT_EQ(GetProfileInt("Settings", "ExtendedView", -1), 1);
  EXPECT_EQ(GetProfileInt("Settings", "TreeColorHighlight", -1), 0);
  EXPECT_EQ(GetProfileInt("Settings", "ShowEttu", -1), 1);
}

TEST_F(BracketViewTest, ADeepTreeIsCompactOnScreenExtendedWhenPrintedOrZoomedIn) {
  // 1,024 places (the 520 entrants leave byes): ten rounds.
  WriteDatabaseFile(Path("large.tdb"), 530);
  ASSERT_EQ(doc_->LoadPlayerDatabase(Path("large.tdb"), 0, false), 1);
  DrawKnockout("K1024", 520);
  CBracketViewRules& rules = Bracket();
  ASSERT_TRUE(rules.IsLayoutValid());
  EXPECT_EQ(rules.Render().GetDepth(), 10);
  EXPECT_TRUE(rules.IsExtendedView());
  EXPECT_FALSE(rules.Render().IsExtended());
  // Printed: ten rounds over 2 columns of 32 rows, in the extended form.
  const CBracketPrintTiling tiling = rules.PreparePrinting();
  EXPECT_EQ(tiling.columns, 2);
  EXPECT_EQ(tiling.rows, 32);
  rules.BeginPrinting();
  ASSERT_TRUE(rules.IsLayoutValid());
  EXPECT_TRUE(rules.Render().IsExtended());
  const CTreeSize printed = rules.GetScrollExtent();
  const CBracketPrintTile last = rules.GetPrintTile(64);
  EXPECT_EQ(last.column, 1);
  EXPECT_EQ(last.row, 31);
  EXPECT_EQ(last.extent, (CTreeSize{printed.width / 2, printed.height / 32}));
  EXPECT_EQ(last.origin, (CTreePoint{20 - printed.width / 2, 20 - 31 * (printed.height / 32)}));
  // The end of the job gives the screen its compact layout back.
  rules.EndPrinting();
  EXPECT_FALSE(rules.IsPrinting());
  EXPECT_FALSE(rules.Render().IsExtended());
  EXPECT_LT(rules.GetScrollExtent().height, printed.height);
  ASSERT_EQ(rules.Render().ZoomIn(), 1);
  ASSERT_TRUE(rules.RebuildLayout());
  EXPECT_EQ(rules.Render().GetDepth(), 9);
  EXPECT_TRUE(rules.Render().IsExtended());
}

TEST(BracketPrintTiling, PagesFollowTheLaidOutRounds) {
  struct Case {
    int rounds;
    int columns;
    int rows;
  };
  const Case cases[] = {{1, 1, 1}, {5, 1, 1}, {6, 2, 2}, {7, 2, 4}, {11, 2, 64}, {12, 3, 128}};
  for (const Case& c : cases) {
    const CBracketPrintTiling t = CBracketViewRules::TilingFor(c.rounds);
    EXPECT_EQ(t.columns, c.columns) << c.rounds;
    EXPECT_EQ(t.rows, c.rows) << c.rounds;
  }
  EXPECT_EQ(CBracketViewRules::TilingFor(6).Pages(), 4);
}

TEST_F(BracketViewTest, PrintedPagesDrawTheirTileInThePrintColoursAndFont) {
  CGara* gara = DrawKnockout("K64", 64);
  PlayFirstRound(gara->GetTournament());
  CBracketViewRules& rules = Bracket();
  ASSERT_EQ(rules.Render().GetLaidOutRounds(), 6);
  ASSERT_EQ(rules.PreparePrinting().Pages(), 4);
  rules.BeginPrinting();
  const CTreeSize extent = rules.GetScrollExtent();
  const CTreeSize half{extent.width / 2, extent.height / 2};
  // Page 2 is the top right quarter, page 3 the bottom left.
  EXPECT_EQ(rules.GetPrintTile(2).origin, (CTreePoint{20 - half.width, 20}));
  EXPECT_EQ(rules.GetPrintTile(3).origin, (CTreePoint{20, 20 - half.height}));

  // A selected match of the first page.
  rules.SelectNode(rules.GetCurrentSheet()->GetNode(5, 0));
  CRecordingTreeCanvas screen(7, 14, false);
  rules.Draw(screen);
  for (int page : {1, 4}) {
    CRecordingTreeCanvas paper(7, 14, true);
    ASSERT_TRUE(rules.PrintPage(paper, page));
    ASSERT_FALSE(paper.Ops().empty());
    EXPECT_EQ(paper.SavedDepth(), 0);
    const CBracketPrintTile tile = rules.GetPrintTile(page);
    // The same drawing as on screen, moved by the tile's offset.
    ASSERT_EQ(paper.Ops().size(), screen.Ops().size());
    const auto& first = paper.Ops().front();
    EXPECT_EQ(first.coords[0] - screen.Ops().front().coords[0], tile.origin.x - 20);
    EXPECT_EQ(first.coords[1] - screen.Ops().front().coords[1], tile.origin.y - 20);
    for (const auto& op : paper.Ops()) {
      if (op.kind != CRecordingTreeCanvas::Kind::Text) continue;
      EXPECT_EQ(op.font.face, "Times New Roman");
      EXPECT_EQ(op.font.height, 18);
      // On white, whatever the screen shows, and never white on white (the selected box).
      EXPECT_EQ(op.fill, (CTreeColour{255, 255, 255})) << op.text;
      EXPECT_NE(op.textColour, op.fill) << op.text;
    }
  }
  CRecordingTreeCanvas paper(7, 14, true);
  EXPECT_FALSE(rules.PrintPage(paper, 0));
  EXPECT_FALSE(rules.PrintPage(paper, 5));
  EXPECT_TRUE(paper.Ops().empty());
  rules.EndPrinting();

  // Ctrl+P and the preview reach the window.
  ASSERT_TRUE(rules.HandlesCommand(kCmdFilePrint));
  EXPECT_TRUE(rules.IsCommandEnabled(kCmdFilePrintPreview));
  EXPECT_TRUE(rules.RunCommand(kCmdFilePrintPreview));
  EXPECT_TRUE(rules.RunCommand(kCmdFilePrint));
  EXPECT_EQ(bhost_.prints, (std::vector<bool>{true, false}));
}

TEST_F(BracketViewTest, HoverRedrawsOnlyWhenTheBoxUnderThePointerChanges) {
  CGara* gara = DrawKnockout("K8", 8);
  PlayFirstRound(gara->GetTournament());
  CBracketViewRules& rules = Bracket();
  CTreeTable* sheet = rules.GetCurrentSheet();
  const CTreeNodeCaption* semi0 = rules.Render().FindNodeRecord(sheet->GetNode(1, 0));
  const CTreeNodeCaption* semi1 = rules.Render().FindNodeRecord(sheet->GetNode(1, 1));
  const CTreeNodeCaption* quarter = rules.Render().FindNodeRecord(sheet->GetNode(2, 0));
  ASSERT_TRUE(semi0 && semi1 && quarter);
  const CTreePoint a = ClientPointOf(*semi0);
  const CTreePoint b = ClientPointOf(*semi1);
  const CTreePoint q = ClientPointOf(*quarter);
  // A playable semifinal: hover state 1 (result can be set).
  rules.OnMouseMove(a.x, a.y);
  ASSERT_EQ(bhost_.drawn.size(), 1u);
  EXPECT_EQ(bhost_.drawn[0].record, semi0);
  EXPECT_EQ(bhost_.drawn[0].hover, 1);
  rules.OnMouseMove(a.x + 1, a.y);  // the same box: nothing redrawn
  EXPECT_EQ(bhost_.drawn.size(), 1u);
  // Straight to the other box: the first back to normal, the second highlighted.
  rules.OnMouseMove(b.x, b.y);
  ASSERT_EQ(bhost_.drawn.size(), 3u);
  EXPECT_EQ(bhost_.drawn[1].record, semi0);
  EXPECT_EQ(bhost_.drawn[1].hover, 0);
  EXPECT_EQ(bhost_.drawn[2].record, semi1);
  EXPECT_EQ(bhost_.drawn[2].hover, 1);
  // A decided quarter-final whose winner is bound by its semifinal: the score only (state 2)
  // or nothing to do (3), as the format says.
  rules.OnMouseMove(q.x, q.y);
  ASSERT_EQ(bhost_.drawn.size(), 5u);
  const int action = gara->GetTournament()->GetNodeEditMode(quarter->node);
  EXPECT_EQ(bhost_.drawn[4].hover, action == 0 ? 3 : action == 2 ? 2 : action == 1 ? 1 : 4);
  // Outside every box: the hovered one goes back to normal and is forgotten.
  rules.OnMouseMove(1, 1);
  EXPECT_EQ(rules.GetHovered(), nullptr);
  EXPECT_EQ(bhost_.drawn.back().hover, 0);
  // A rebuild forgets the hover (its records are gone).
  rules.OnMouseMove(a.x, a.y);
  rules.RebuildLayout();
  EXPECT_EQ(rules.GetHovered(), nullptr);
}

TEST_F(BracketViewTest, ClicksSelectAndARightClickOutsideClearsWithoutMenu) {
  DrawKnockout("K8", 8);
  CBracketViewRules& rules = Bracket();
  CTreeTable* sheet = rules.GetCurrentSheet();
  const CTreeNodeCaption* final = rules.Render().FindNodeRecord(sheet->GetRoot());
  ASSERT_NE(final, nullptr);
  const CTreePoint p = ClientPointOf(*final);
  rules.OnLeftDown(p.x, p.y);
  EXPECT_EQ(rules.GetSelectedNode(), sheet->GetRoot());
  ASSERT_FALSE(bhost_.drawn.empty());
  EXPECT_EQ(bhost_.drawn.back().record, final);
  // The selection survives a rebuild of the same sheet.
  rules.RebuildLayout();
  EXPECT_EQ(rules.GetSelectedNode(), sheet->GetRoot());
  rules.OnRightDown(1, 1);
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  EXPECT_TRUE(bhost_.menus.empty());
}

TEST_F(BracketViewTest, KeysMoveTheSelectionAndCentreIt) {
  DrawKnockout("K16", 16);
  CBracketViewRules& rules = Bracket();
  CTreeTable* sheet = rules.GetCurrentSheet();
  CGTree* root = sheet->GetRoot();
  // Without a selection the arrows do nothing.
  rules.OnKeyDown(kBracketKeyUp);
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  rules.OnKeyDown('1');
  EXPECT_EQ(rules.GetSelectedNode(), root);
  // Centred: box middle + (40, 70) - half the window, clamped at 0.
  const CTreeNodeCaption* r = rules.Render().FindNodeRecord(root);
  EXPECT_EQ(bhost_.scroll.x, std::max(0, r->x + r->width / 2 + 40 - 400));
  EXPECT_EQ(bhost_.scroll.y, std::max(0, r->y + r->height / 2 + 70 - 300));
  rules.OnKeyDown(kBracketKeyUp);
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(0));
  rules.OnKeyDown('P');
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(1));
  rules.OnKeyDown(kBracketKeyDown);
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(1)->GetChild(1));
  rules.OnKeyDown('A');
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(1)->GetChild(0));
  rules.OnKeyDown(kBracketKeyRight);
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(1));
  rules.OnKeyDown('Z');  // the last of its round: nothing changes
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(1));
  rules.OnKeyDown('H');
  EXPECT_EQ(rules.GetSelectedNode(), sheet->GetNode(sheet->GetRoundCount() - 1, 0));
  rules.OnKeyDown('3');  // the last semifinal
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(1));
  rules.OnKeyDown('P');  // the final has no parent: its other branch is the final again
  EXPECT_EQ(rules.GetSelectedNode(), root->GetChild(0));
}

TEST_F(BracketViewTest, JumpsThatFindNoNodeSayWhy) {
  DrawKnockout("K8", 8);
  CBracketViewRules& rules = Bracket();
  ASSERT_EQ(rules.Render().GetDepth(), 3);
  rules.OnKeyDown('4');  // the quarter-finals
  ASSERT_NE(rules.GetSelectedNode(), nullptr);
  CGTree* before = rules.GetSelectedNode();
  if (rules.Render().GetThirdPlaceNode() == nullptr) {
    prompter_.ExpectMessage(kBracketNoThirdPlaceText, MessageKind::Plain, MessageButtons::Ok,
                            Answer::Ok);
    rules.OnKeyDown('2');
  }
  prompter_.ExpectMessage(kBracketNodeNotFoundText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  rules.OnKeyDown('5');
  prompter_.ExpectMessage(kBracketKeyListText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules.OnKeyDown('Q');
  prompter_.Verify();
  EXPECT_EQ(rules.GetSelectedNode(), before);
  rules.OnKeyDown('I');
  ASSERT_EQ(bhost_.infos.size(), 1u);
  EXPECT_EQ(bhost_.infos[0], kBracketMatchInfoTitle);
}

TEST_F(BracketViewTest, PendingCommandShowsTheMembersFirstRoundMatch) {
  CGara* gara = DrawKnockout("K8", 8);
  CBracketViewRules& rules = Bracket();
  CTreeTable* sheet = rules.GetCurrentSheet();
  const int first = sheet->GetRoundCount() - 1;
  CGTree* third = sheet->GetNode(first, 2);
  CMember* member = third->GetMatch()->GetParticipant(1);
  if (member == nullptr) member = third->GetMatch()->GetParticipant(0);
  ASSERT_NE(member, nullptr);
  CCommand* command = doc_->NewCommand();
  command->targetFlags = kBracketCommandTarget;
  command->kind = 1;
  command->AddMember(member);
  rules.OnUpdate(kBracketHintPendingCommand);
  EXPECT_EQ(rules.GetSelectedNode(), third);
  // A command for another view is not this one's.
  command->targetFlags = 4;
  rules.SelectNode(nullptr);
  rules.OnUpdate(kBracketHintPendingCommand);
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  // The test command, for a player who is not in this draw.
  CMember* outsider = doc_->GetDatabase()->MemberAt(60);
  command = doc_->NewCommand();
  command->targetFlags = kBracketCommandTarget;
  command->kind = 0;
  command->AddMember(outsider);
  prompter_.ExpectMessage(kBracketTestCommandText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  prompter_.ExpectMessage(
      StringFormat(kBracketMemberNotFoundFormat, outsider->GetDisplayName(true).c_str()),
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  rules.OnUpdate(kBracketHintPendingCommand);
  prompter_.Verify();
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  (void)gara;
}

TEST_F(BracketViewTest, TheSelectionNeverSurvivesACompetitionSwitch) {
  CGara* first = DrawKnockout("KA", 8);
  CGara* second = DrawKnockout("KB", 16, 8);
  Select(first);
  CBracketViewRules& rules = Bracket();
  CTreeTable* sheetA = rules.GetCurrentSheet();
  rules.OnKeyDown('1');
  ASSERT_EQ(rules.GetSelectedNode(), sheetA->GetRoot());
  // To another knock-out: the document's update after the choice has bit 0x80.
  Select(second);
  rules.OnUpdate(0x4CA);
  ASSERT_TRUE(rules.IsLayoutValid());
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  EXPECT_EQ(rules.Render().GetDepth(), 4);
  // To a competition without a phase object: nothing laid out, nothing selected.
  rules.OnKeyDown('1');
  ASSERT_NE(rules.GetSelectedNode(), nullptr);
  CGara* empty = test::AddGara(doc_->Meeting(), "SMN", "KC");
  Select(empty);
  rules.OnUpdate(0x4CA);
  EXPECT_FALSE(rules.IsLayoutValid());
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  EXPECT_EQ(bhost_.extents.back(), (CTreeSize{0, 0}));
  // Keys and mouse do nothing then.
  rules.OnKeyDown('1');
  rules.OnLeftDown(100, 100);
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
}

// Two places: one round, the final alone; the jump keys need two rounds and do nothing.
TEST_F(BracketViewTest, TwoPlacesShowTheFinalAloneAndTheJumpsDoNothing) {
  DrawKnockout("K2", 2);
  CBracketViewRules& rules = Bracket();
  ASSERT_TRUE(rules.IsLayoutValid());
  EXPECT_EQ(rules.Render().GetDepth(), 1);
  rules.OnKeyDown('1');
  rules.OnKeyDown('5');
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  const CTreeNodeCaption* final = rules.Render().FindNodeRecord(rules.GetCurrentSheet()->GetRoot());
  ASSERT_NE(final, nullptr);
  const CTreePoint p = ClientPointOf(*final);
  rules.OnLeftDown(p.x, p.y);
  EXPECT_EQ(rules.GetSelectedNode(), rules.GetCurrentSheet()->GetRoot());
}

}  // namespace
}  // namespace qorn
