// The right-click menu of a box of the "Eliminatoria" tab, in the program's main window: a
// knock-out of 13 players of the sample database on 16 places (three players wait for an
// opponent), right-clicked box by box through the view's own mouse events. The menu names the
// result entry by what it does on the match (set or modify, the bound change of a decided match,
// advancing a waiting player or a vacant place and taking it back), then the match's table and
// time and its quick score sheet; each item chosen runs its command. The picture
// bracket_context_menu.png under <build tree>/artifacts shows the tree with a box selected.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/tree_table.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/tournament.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/test_gtk_calls.h"
#include "support/ui/window_picture.h"
#include "ui/command_ids.h"
#include "ui/wx_text.h"
#include "views/bracket_commands.h"
#include "views/bracket_view.h"
#include "views/quick_score_sheets.h"
#include "views/tree_render.h"

namespace qorn {
namespace {

using test::RunPending;
using ContextItems = std::vector<std::string>;

constexpr const char* kContextLogistics = "Imposta tavolo/orario";
constexpr const char* kContextQuickSheet = "Crea refertino veloce";

class BracketContextMenuTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    ASSERT_TRUE(LoadSampleDatabase());
    gara_ = test::AddGara(controller_->Doc().Meeting(), "SMN", "K13");
    gara_->SetFormula(kFormulaKnockOut, 0, 0);
    EnterMen(gara_, 13);
    ASSERT_TRUE(DrawFromMenu(gara_));
    t_ = gara_->GetTournament();
    sheet_ = t_->GetSheet(-1);
    ASSERT_NE(sheet_, nullptr);
    ASSERT_EQ(sheet_->GetRoundCount(), 4);
    controller_->Doc().SetAutoQuickRef(false);
    view_ = ShowTree();
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(view_->Rules().IsLayoutValid());
    // The menu comes to the test in place of the screen: its texts are kept and the item named
    // by choice_ is chosen.
    view_->SetContextMenuChooser([this](wxMenu& menu) {
      shown_ = true;
      int chosen = wxID_NONE;
      for (const wxMenuItem* item : menu.GetMenuItems()) {
        const std::string text = item->IsSeparator() ? "-" : FromWx(item->GetItemLabelText());
        items_.push_back(text);
        if (text == choice_) chosen = item->GetId();
      }
      return chosen;
    });
  }

  // A right click on the box of node (on the client point (x, y) when node is null): the menu's
  // items, none when no menu came up; choice is the item then chosen (none when empty).
  ContextItems RightClick(CGTree* node, const std::string& choice = {}, int x = 2, int y = 2) {
    if (node != nullptr) {
      const CTreeNodeCaption* record = view_->Rules().Render().FindNodeRecord(node);
      EXPECT_NE(record, nullptr);
      if (record == nullptr) return {};
      int sx = 0;
      int sy = 0;
      view_->CalcUnscrolledPosition(0, 0, &sx, &sy);
      x = record->x + 10 + 40 - sx;
      y = record->y + 10 + 70 - sy;
    }
    items_.clear();
    shown_ = false;
    choice_ = choice;
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.m_x = x;
    click.m_y = y;
    click.SetEventObject(view_);
    view_->ProcessWindowEvent(click);
    RunPending();
    EXPECT_EQ(shown_, !items_.empty());
    return items_;
  }

  // The first-round matches by their number of players.
  std::vector<CGTree*> FirstRound(int players) {
    std::vector<CGTree*> nodes;
    const int r = sheet_->GetRoundCount() - 1;
    for (int i = 0; i < sheet_->GetRoundSize(r); ++i) {
      CGTree* node = sheet_->GetNode(r, i);
      if (node->GetMatch()->CountParticipants() == players) nodes.push_back(node);
    }
    return nodes;
  }

  // Plays node's match through the format.
  void Play(CGTree* node) {
    CTMatch copy = *node->GetMatch();
    ASSERT_GT(copy.SimulateIfPlayable(true), 0);
    ASSERT_EQ(t_->StoreNodeMatch(node, copy), 1);
  }

  // Chooses choice on node's menu while a modal dialog comes up: its title, the dialog
  // cancelled.
  std::string ChooseClosingDialog(CGTree* node, const std::string& choice) {
    const std::shared_ptr<std::string> title = test::CancelNextModal();
    RightClick(node, choice);
    RunPending();
    return *title;
  }

  CGara* gara_ = nullptr;
  CTournament* t_ = nullptr;
  CTreeTable* sheet_ = nullptr;
  CDMatchView* view_ = nullptr;
  ContextItems items_;
  bool shown_ = false;
  std::string choice_;
};

TEST_F(BracketContextMenuTest, APlayerWaitingForAnOpponentIsAdvancedAndTakenBack) {
  const std::vector<CGTree*> waiting = FirstRound(1);
  ASSERT_EQ(waiting.size(), 3u);
  CGTree* node = waiting[0];
  ASSERT_EQ(t_->GetNodeEditMode(node), 3);
  ASSERT_LE(node->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(RightClick(node),
            (ContextItems{"Avanza giocatore in aspettito", kContextLogistics, kContextQuickSheet}));
  EXPECT_EQ(view_->Rules().GetSelectedNode(), node) << "the right click selects the box";

  prompter_.ExpectMessage("Procedere con la qualificazione del giocatore in aspettito ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  RightClick(node, "Avanza giocatore in aspettito");
  prompter_.Verify();
  EXPECT_GT(node->GetMatch()->GetStatus(), kMatchPlayable);

  EXPECT_EQ(RightClick(node), (ContextItems{"Annulla avanzata giocatore in aspettito",
                                            kContextLogistics, kContextQuickSheet}));
  prompter_.ExpectMessage("Annullare l'avanzata del giocatore in aspettito ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  RightClick(node, "Annulla avanzata giocatore in aspettito");
  prompter_.Verify();
  EXPECT_EQ(node->GetMatch()->GetStatus(), kMatchPlayable);
  EXPECT_EQ(RightClick(node).front(), "Avanza giocatore in aspettito");
}

TEST_F(BracketContextMenuTest, AVacantPlaceIsAdvancedAndWithdrawn) {
  // A first-round match left with nobody: its player has withdrawn from the sheet.
  CGTree* node = FirstRound(1)[1];
  CTMatch* match = node->GetMatch();
  match->SetParticipant(match->GetParticipant(0) != nullptr ? 0 : 1, nullptr);
  ASSERT_EQ(match->CountParticipants(), 0);
  ASSERT_EQ(t_->GetNodeEditMode(node), 4);
  EXPECT_EQ(RightClick(node),
            (ContextItems{"Avanza posto vacante", kContextLogistics, kContextQuickSheet}));

  prompter_.ExpectMessage("Propagare il posto vacante al livello superiore ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  RightClick(node, "Avanza posto vacante");
  prompter_.Verify();
  EXPECT_GT(match->GetStatus(), kMatchPlayable);

  EXPECT_EQ(RightClick(node), (ContextItems{"Arretra posto vacante dal livello superiore",
                                            kContextLogistics, kContextQuickSheet}));
  prompter_.ExpectMessage("Arretrare il posto vacante dal livello superiore ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  RightClick(node, "Arretra posto vacante dal livello superiore");
  prompter_.Verify();
  EXPECT_EQ(match->GetStatus(), kMatchPlayable);
}

TEST_F(BracketContextMenuTest, AMatchOfTwoIsSetThenBoundOnceTheNextRoundHasPlayed) {
  // Two neighbouring matches of two players: the second round's match they lead to.
  const std::vector<CGTree*> full = FirstRound(2);
  CGTree* node = nullptr;
  for (CGTree* candidate : full) {
    CGTree* parent = candidate->GetParent();
    if (parent != nullptr && parent->GetChild(0)->GetMatch()->CountParticipants() == 2 &&
        parent->GetChild(1)->GetMatch()->CountParticipants() == 2) {
      node = candidate;
      break;
    }
  }
  ASSERT_NE(node, nullptr);
  CGTree* parent = node->GetParent();
  CGTree* sibling = parent->GetChild(0) == node ? parent->GetChild(1) : parent->GetChild(0);
  ASSERT_EQ(t_->GetNodeEditMode(node), 1);
  const ContextItems open{"Imposta/modifica risultato", kContextLogistics, kContextQuickSheet};
  EXPECT_EQ(RightClick(node), open);

  // Each item opens what it names: the result dialog, the match's table and time, the quick
  // score sheet's file.
  EXPECT_FALSE(ChooseClosingDialog(node, "Imposta/modifica risultato").empty());
  EXPECT_EQ(ChooseClosingDialog(node, kContextLogistics),
            "Incontro #" + std::to_string(node->GetMatch()->GetNumber()));
  prompter_.ExpectSaveFile(kQuickSheetsFilter, std::nullopt);
  RightClick(node, kContextQuickSheet);
  prompter_.Verify();
  EXPECT_EQ(node->GetMatch()->GetStatus(), kMatchPlayable) << "nothing was stored";

  // Decided, and the result still free while the next round has not started.
  Play(node);
  EXPECT_EQ(RightClick(node), open);
  // The match of the next round not yet playable: nothing to set on it, only its table, time
  // and score sheet.
  EXPECT_EQ(RightClick(parent), (ContextItems{kContextLogistics, kContextQuickSheet}));
  // Once the next round's match is decided, only the score of this one may change.
  Play(sibling);
  Play(parent);
  ASSERT_EQ(t_->GetNodeEditMode(node), 2);
  EXPECT_EQ(RightClick(node), (ContextItems{"Modifica risultato (vincolato)", kContextLogistics,
                                            kContextQuickSheet}));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "bracket_context_menu").empty());
}

TEST_F(BracketContextMenuTest, NoMenuOutsideTheBoxes) {
  view_->Rules().OnKeyDown('H');
  ASSERT_NE(view_->Rules().GetSelectedNode(), nullptr);
  EXPECT_TRUE(RightClick(nullptr, {}, 2, 2).empty());
  EXPECT_EQ(view_->Rules().GetSelectedNode(), nullptr) << "the click outside clears the selection";
  // The commands the menu no longer carries stay in the "Eliminatoria" menu.
  wxMenuBar* bar = frame_->GetMenuBar();
  for (int id : {kCmdBracketSimulateMatch, kCmdBracketClearRoundLogistics}) {
    EXPECT_NE(bar->FindItem(ToWindowId(id)), nullptr) << id;
  }
}

// The menu as a person sees it: the view's own menu popped up over the tree, its picture taken,
// and closed with nothing chosen.
TEST_F(BracketContextMenuTest, TheMenuOnTheScreen) {
  const auto popdown = ::test::TestGtk().gtk_menu_popdown;
  ASSERT_NE(popdown, nullptr);
  std::string picture;
  ContextItems texts;
  view_->SetContextMenuChooser([&](wxMenu& menu) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
      texts.push_back(FromWx(item->GetItemLabelText()));
    }
    wxTheApp->CallAfter([&] {
      picture = ::test::SaveNativeWidgetPicture(menu.m_menu, "bracket_context_menu_popup");
      popdown(menu.m_menu);
    });
    view_->PopupMenu(&menu);
    RunPending();  // the picture is taken while the menu lives, even if it never came up
    return wxID_NONE;
  });
  CGTree* node = FirstRound(1)[0];
  RightClick(node);
  EXPECT_EQ(texts,
            (ContextItems{"Avanza giocatore in aspettito", kContextLogistics, kContextQuickSheet}));
  EXPECT_FALSE(picture.empty());
  EXPECT_LE(node->GetMatch()->GetStatus(), kMatchPlayable) << "nothing chosen, nothing done";
}

}  // namespace
}  // namespace qorn
