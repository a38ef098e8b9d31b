// The knock-out tree painted in a window through the wxDC canvas (1024 x 768): an 8-place
// knock-out played to the end in the extended form, and a 64-place knock-out after its first
// round in the compact form with a selected and a hovered box, both drawn and simulated with the
// program's own formats.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/window.h>

#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "group_view_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "views/tree_canvas_wx.h"
#include "views/tree_render.h"

namespace qorn {
namespace {

using test::RunPending;

// Paints the renderer as the bracket view does: the background in colour 0 of the scheme, the
// tree at the view's margins (20, 20), a hovered box drawn over it.
class TreePanel : public wxWindow {
 public:
  TreePanel(wxWindow* parent, CTreeRender& render) : wxWindow(parent, wxID_ANY), m_render(render) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TreePanel::OnPaint, this);
  }
  const CTreeNodeCaption* hovered = nullptr;
  int hoverState = 0;
  int painted = 0;

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    CWxTreeCanvas canvas(dc);
    const CTreeColour bg =
        GetTreeColourSchemes()[static_cast<size_t>(m_render.GetColourScheme(canvas))][0];
    dc.SetBackground(wxBrush(wxColour(bg.r, bg.g, bg.b)));
    dc.Clear();
    if (m_render.Draw(20, 20, canvas) == 1) ++painted;
    if (hovered != nullptr) {
      m_render.DrawNode(canvas, 20 + CTreeRender::kLeftMargin, 20 + CTreeRender::kTopMargin,
                        *hovered, CTreeNodeState{hoverState, false, false});
    }
  }
  CTreeRender& m_render;
};

class TreeRenderWindowTest : public test::GroupViewTest {
 protected:
  void SetUp() override {
    test::GroupViewTest::SetUp();
    // Enough players for the 64-place draw.
    WriteDatabaseFile(Path("tree.tdb"), 70);
    ASSERT_EQ(doc_->LoadPlayerDatabase(Path("tree.tdb"), 0, false), 1);
  }
  void TearDown() override {
    if (frame_ != nullptr) frame_->Destroy();
    RunPending();
    FreeTreeColourSchemes();
    test::GroupViewTest::TearDown();
  }
  CTreeTable* DrawKnockout(const char* sigla, int n) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
    }
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    tournament_ = gara->GetTournament();
    if (tournament_ == nullptr) return nullptr;
    EXPECT_GE(tournament_->StepForward(), 0) << tournament_->GetErrorText();
    render_.Heading().competitionName = gara->GetName();
    render_.Heading().mainExpected = n;
    render_.Heading().mainPresent = n;
    CTreeTable* sheet = tournament_->GetSheet(-1);
    if (sheet != nullptr) render_.Heading().mainSeedCount = sheet->GetSeedCount();
    return sheet;
  }
  TreePanel* Open() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Eliminatoria");
    frame_->SetClientSize(1024, 768);
    auto* panel = new TreePanel(frame_, render_);
    panel->SetSize(frame_->GetClientSize());
    frame_->Show();
    panel->Refresh();
    panel->Update();
    RunPending();
    return panel;
  }

  CTreeRender render_;
  CTournament* tournament_ = nullptr;
  wxFrame* frame_ = nullptr;
};

TEST_F(TreeRenderWindowTest, EightPlacesPlayedToTheEndExtended) {
  CTreeTable* sheet = DrawKnockout("K8", 8);
  ASSERT_NE(sheet, nullptr);
  ASSERT_GT(tournament_->Simulate(nullptr), 0) << tournament_->GetErrorText();
  render_.SetExtended(true);
  render_.ZoomReset(*sheet);
  ASSERT_EQ(render_.Build(*sheet), 1);
  TreePanel* panel = Open();
  // Everything fits the window: 800 + 40 by 540 + 100 at the view margins.
  EXPECT_EQ(render_.GetDrawingSize(), (CTreeSize{840, 640}));
  std::string winner;
  EXPECT_TRUE(render_.FindNodeRecord(sheet->GetRoot())->GetWinnerText(winner));
  EXPECT_FALSE(::test::SaveWindowPicture(panel, "tree_render_8_extended").empty());
  EXPECT_GE(panel->painted, 1);
}

TEST_F(TreeRenderWindowTest, SixtyFourPlacesAfterTheFirstRoundCompact) {
  CTreeTable* sheet = DrawKnockout("K64", 64);
  ASSERT_NE(sheet, nullptr);
  // The first round played through the format (results propagate to the next round).
  const int first = sheet->GetRoundCount() - 1;
  for (int i = 0; i < sheet->GetRoundSize(first); ++i) {
    CGTree* node = sheet->GetNode(first, i);
    CTMatch copy = *node->GetMatch();
    ASSERT_GT(copy.SimulateIfPlayable(true), 0);
    EXPECT_GE(tournament_->StoreNodeMatch(node, copy), 0);
  }
  render_.ZoomReset(*sheet);
  ASSERT_EQ(render_.Build(*sheet), 1);
  EXPECT_EQ(render_.GetTreeSize(), (CTreeSize{1200, 32 * 60 + 0}));
  // A second-round match selected, the one below it under the pointer (result can be set).
  render_.SetSelection(sheet->GetNode(first - 1, 0));
  TreePanel* panel = nullptr;
  const CTreeNodeCaption* hovered = render_.HitTest(200 + 10, 150 + 10);
  ASSERT_NE(hovered, nullptr);
  EXPECT_EQ(hovered->node, sheet->GetNode(first - 1, 1));
  EXPECT_EQ(tournament_->GetNodeEditMode(hovered->node), 1);
  panel = Open();
  panel->hovered = hovered;
  panel->hoverState = 1;
  panel->Refresh();
  panel->Update();
  RunPending();
  EXPECT_FALSE(::test::SaveWindowPicture(panel, "tree_render_64_compact").empty());
  EXPECT_GE(panel->painted, 1);
}

}  // namespace
}  // namespace qorn
