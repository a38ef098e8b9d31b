// The bracket view in the program's main window (1024 x 768): a knock-out of 64 players of the
// sample database drawn from the menu command, its first round played through the format, the
// "Eliminatoria" tab in front with the tree laid out, a match selected by the keys and another
// under the pointer (picture bracket_main_window.png under <build tree>/artifacts), Esc and an
// unknown key pressed on the tree; then a switch
// to another competition, which never keeps the selection.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <filesystem>

#include "app/program_wiring.h"
#include "database/database.h"
#include "document/qorn_doc_test_util.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "entries/ui/entries_commands.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "views/bracket_commands.h"
#include "views/bracket_print.h"
#include "views/bracket_view.h"
#include "views/tree_canvas.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::BuildTree;
using test::RunPending;
using test::YesPerson;

class BracketMainWindowTest : public test::MainWindowTest {
 protected:
  // A knock-out of n men of the database from the first-th on, drawn from the menu.
  CGara* DrawKnockout(const char* sigla, int n, int first) {
    CQornDoc& doc = controller_->Doc();
    CGara* gara = test::AddGara(doc.Meeting(), "SMN", sigla);
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    EnterMen(gara, n, first);
    DrawFromMenu(gara);
    return gara;
  }

  // The first n matches of a round of the sheet played through the format, where they can be.
  static void PlayRound(CTournament* t, CTreeTable* sheet, int round, int n) {
    for (int i = 0; i < n; ++i) {
      CGTree* node = sheet->GetNode(round, i);
      CTMatch copy = *node->GetMatch();
      if (copy.SimulateIfPlayable(true) > 0) {
        EXPECT_GE(t->StoreNodeMatch(node, copy), 0);
      }
    }
  }
};

TEST_F(BracketMainWindowTest, ADrawnKnockoutOfSixtyFourPartlyPlayedAndACompetitionSwitch) {
  CQornDoc& doc = controller_->Doc();
  const fs::path sample = BuildTree() / "share" / "qorn" / "data" / "ldatabase.tdb";
  ASSERT_TRUE(fs::exists(sample)) << sample;
  ASSERT_EQ(doc.LoadPlayerDatabase(sample.string(), 0, true), 1);
  CGara* gara = DrawKnockout("K64", 64, 0);
  ASSERT_NE(gara, nullptr);
  CTournament* t = gara->GetTournament();
  ASSERT_NE(t, nullptr);
  CTreeTable* sheet = t->GetSheet(-1);
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->GetRoundCount(), 6);

  // The first round and half of the second played through the format.
  PlayRound(t, sheet, 5, sheet->GetRoundSize(5));
  PlayRound(t, sheet, 4, sheet->GetRoundSize(4) / 2);
  CDMatchView* view = ShowTree();
  ASSERT_EQ(frame_->GetVisibleViewId(), kViewKnockout);
  ASSERT_NE(view, nullptr);
  CBracketViewRules& rules = view->Rules();
  ASSERT_TRUE(rules.IsLayoutValid());
  EXPECT_EQ(rules.Render().GetDepth(), 6);
  EXPECT_TRUE(rules.Render().IsExtended());
  int w = 0;
  int h = 0;
  view->GetVirtualSize(&w, &h);
  const CTreeSize extent = rules.GetScrollExtent();
  EXPECT_EQ(w, extent.width);
  EXPECT_EQ(h, extent.height);

  // The commands of the tab are enabled by the view, and only while it is in front.
  frame_->OnTabMessage(kTabActivate, kViewDatabase);
  EXPECT_FALSE(frame_->RunCommand(kCmdBracketZoomReset));
  frame_->OnTabMessage(kTabActivate, kViewKnockout);
  RunPending();

  // The first match of the deepest round by key H, then its parent by the right arrow: the view
  // scrolls to it.
  rules.OnKeyDown('H');
  EXPECT_EQ(rules.GetSelectedNode(), sheet->GetNode(5, 0));
  rules.OnKeyDown(kBracketKeyRight);
  EXPECT_EQ(rules.GetSelectedNode(), sheet->GetNode(4, 0));
  rules.OnKeyDown('Z');
  EXPECT_EQ(rules.GetSelectedNode(), sheet->GetNode(4, 1));
  // Keys pressed on the tree: Esc and Shift ask for nothing; a key the tree does not know shows
  // the list of keys.
  auto press = [view](int code) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code;
    key.SetEventObject(view);
    view->ProcessWindowEvent(key);
  };
  press(WXK_ESCAPE);
  press(WXK_SHIFT);
  prompter_.Verify();
  prompter_.ExpectMessage(kBracketKeyListText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  press('Q');
  prompter_.Verify();
  EXPECT_EQ(rules.GetSelectedNode(), sheet->GetNode(4, 1));
  // The pointer over the first third-round match, which both its second-round matches have
  // made playable: highlighted as a result that can be set.
  const CTreeNodeCaption* open = rules.Render().FindNodeRecord(sheet->GetNode(3, 0));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(t->GetNodeEditMode(open->node), 1);
  view->Refresh();
  view->Update();
  RunPending();
  int sx = 0;
  int sy = 0;
  view->CalcUnscrolledPosition(0, 0, &sx, &sy);
  rules.OnMouseMove(open->x + 10 + 40 - sx, open->y + 10 + 70 - sy);
  RunPending();
  EXPECT_EQ(rules.GetHovered(), open);
  // The heading counts the players placed on the sheet.
  rules.FillHeading();
  EXPECT_EQ(rules.Render().Heading().mainPresent, 64);
  EXPECT_EQ(rules.Render().Heading().mainExpected, 64);
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "bracket_main_window").empty());

  // Another competition chosen: its tree, and no selection carried over.
  CGara* other = DrawKnockout("K16", 16, 64);
  ASSERT_NE(other, nullptr);
  CGare& gare = doc.Meeting().Gare();
  ASSERT_TRUE(gare.SetCurrent(gare.IndexOf(other)));
  frame_->OnTabMessage(kTabActivate, kViewKnockout);
  controller_->UpdateAllViews(kHintCompetitionChosen);
  RunPending();
  ASSERT_TRUE(rules.IsLayoutValid());
  EXPECT_EQ(rules.Render().GetDepth(), 4);
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  EXPECT_EQ(rules.GetHovered(), nullptr);
  // And back: the first tree again, still without a selection.
  ASSERT_TRUE(gare.SetCurrent(gare.IndexOf(gara)));
  controller_->UpdateAllViews(kHintCompetitionChosen);
  RunPending();
  EXPECT_EQ(rules.Render().GetDepth(), 6);
  EXPECT_EQ(rules.GetSelectedNode(), nullptr);
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "bracket_main_window_switched").empty());
}

// Page 1 of the printed 64-place tree rendered into a bitmap as the print job would (no printer):
// the top left quarter of the tree in black on white.
TEST_F(BracketMainWindowTest, PageOneOfTheTreePrintedIntoABitmap) {
  CQornDoc& doc = controller_->Doc();
  ASSERT_EQ(doc.LoadPlayerDatabase(test::SampleDatabase().string(), 0, true), 1);
  CGara* gara = DrawKnockout("K64", 64, 0);
  ASSERT_NE(gara, nullptr);
  CTournament* t = gara->GetTournament();
  CTreeTable* sheet = t->GetSheet(-1);
  PlayRound(t, sheet, 5, sheet->GetRoundSize(5));
  CDMatchView* view = ShowTree();
  ASSERT_NE(view, nullptr);
  CBracketViewRules& rules = view->Rules();
  ASSERT_TRUE(rules.IsLayoutValid());

  CBracketPrintout printout(rules);
  printout.OnPreparePrinting();
  int minPage = 0;
  int maxPage = 0;
  int from = 0;
  int to = 0;
  printout.GetPageInfo(&minPage, &maxPage, &from, &to);
  EXPECT_EQ(minPage, 1);
  EXPECT_EQ(maxPage, 4);
  EXPECT_FALSE(printout.HasPage(5));
  // An A4 landscape page at 200 dots per inch.
  const int width = 2339;
  const int height = 1654;
  wxBitmap bitmap(width, height, 24);
  {
    wxMemoryDC dc(bitmap);
    printout.OnBeginPrinting();
    EXPECT_TRUE(rules.IsPrinting());
    printout.SetDC(&dc);
    printout.SetPageSizePixels(width, height);
    EXPECT_TRUE(printout.OnPrintPage(1));
    printout.SetDC(nullptr);
    printout.OnEndPrinting();
    dc.SelectObject(wxNullBitmap);
  }
  EXPECT_FALSE(rules.IsPrinting());
  const wxImage page = bitmap.ConvertToImage();
  EXPECT_EQ(page.GetRed(width - 10, height - 10), 255) << "white paper";
  EXPECT_EQ(page.GetGreen(width - 10, height - 10), 255);
  int dark = 0;
  for (int y = 0; y < page.GetHeight(); y += 2) {
    for (int x = 0; x < page.GetWidth(); x += 2) {
      if (page.GetRed(x, y) < 64 && page.GetGreen(x, y) < 64 && page.GetBlue(x, y) < 64) ++dark;
    }
  }
  EXPECT_GT(dark, 500) << "lines and names in black";
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  const std::string file = ::test::ArtifactsFolder() + "/bracket_print_page1.png";
  EXPECT_TRUE(page.SaveFile(file, wxBITMAP_TYPE_PNG)) << file;
}

// Groups of four followed by a knock-out with the consolation sheet of those not qualified, the
// first rounds of both sheets played; "Mostra tabellone di consolazione" switches the tab to the
// consolation sheet with its own colours and the zoom reset, and back.
TEST_F(BracketMainWindowTest, TheConsolationSheetShownAndBack) {
  CQornDoc& doc = controller_->Doc();
  ASSERT_EQ(doc.LoadPlayerDatabase(test::SampleDatabase().string(), 0, true), 1);
  CGara* gara = test::AddGara(doc.Meeting(), "SMN", "CON");
  gara->SetFormula(kFormulaCombined, 0, 0);
  gara->SetGroupSize(4);
  gara->SetOption(kGaraConsolation, true);
  EnterMen(gara, 32);
  YesPerson person;  // also answers the questions after the draw
  ASSERT_TRUE(DrawFromMenu(gara));
  CTournament* t = gara->GetTournament();
  for (int g = 0; g < t->GetGroupCount(); ++g) {
    CGroupedMatches* group = t->GetGroup(g);
    for (int i = 0; i < group->GetMatchCount(); ++i) group->GetMatch(i)->SimulateIfPlayable(true);
  }
  t->GetGroupsStatus();
  ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
  ASSERT_EQ(t->GetSheetCount(), 2);
  // The first round of each sheet played.
  for (int s = 0; s < 2; ++s) {
    ASSERT_TRUE(t->SetCurrentSheet(s));
    CTreeTable* sheet = t->GetSheet(-1);
    const int first = sheet->GetRoundCount() - 1;
    PlayRound(t, sheet, first, sheet->GetRoundSize(first));
  }
  ASSERT_TRUE(t->SetCurrentSheet(0));
  CDMatchView* view = ShowTree();
  ASSERT_NE(view, nullptr);
  CBracketViewRules& rules = view->Rules();
  ASSERT_TRUE(rules.IsLayoutValid());
  const int mainDepth = rules.Render().GetDepth();
  EXPECT_EQ(mainDepth, t->GetSheet(0)->GetRoundCount());

  // Zoomed in on the main sheet, then the consolation sheet: all its rounds, its colours.
  ASSERT_TRUE(frame_->RunCommand(kCmdBracketZoomIn));
  EXPECT_EQ(rules.Render().GetDepth(), mainDepth - 1);
  ASSERT_TRUE(frame_->RunCommand(kCmdBracketConsolation));
  RunPending();
  EXPECT_EQ(t->GetCurrentSheet(), 1);
  EXPECT_TRUE(view->IsCommandChecked(kCmdBracketConsolation));
  EXPECT_EQ(rules.Render().GetDepth(), t->GetSheet(1)->GetRoundCount()) << "zoom reset";
  EXPECT_EQ(rules.Render().GetSheetCode(), 1);
  CRecordingTreeCanvas screen;
  EXPECT_EQ(rules.BackgroundColour(screen), (CTreeColour{0, 16, 133}));
  view->Refresh();
  view->Update();
  RunPending();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "bracket_consolation").empty());

  // And back to the main sheet, the zoom reset again.
  ASSERT_TRUE(frame_->RunCommand(kCmdBracketZoomIn));
  ASSERT_TRUE(frame_->RunCommand(kCmdBracketConsolation));
  RunPending();
  EXPECT_EQ(t->GetCurrentSheet(), 0);
  EXPECT_FALSE(view->IsCommandChecked(kCmdBracketConsolation));
  EXPECT_EQ(rules.Render().GetDepth(), mainDepth);
  EXPECT_EQ(rules.BackgroundColour(screen), (CTreeColour{0, 144, 0}));

  // The developer dump has no menu entry; its number reaches the view in front (the file
  // dialog cancelled here).
  EXPECT_TRUE(frame_->RunCommand(kCmdBracketDumpTree));
}

}  // namespace
}  // namespace qorn
