// The status bar of the main window while a menu item is highlighted or the pointer rests on a
// toolbar button: the command's own text, and "Pronto" again once the menu closes or the pointer
// leaves. Driven through the frame's menu events and the toolbar's pointer notice (picture
// status_bar_help.png under <build tree>/artifacts).
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "ui/command_ids.h"
#include "ui/wx_text.h"
#include "views/group_player_commands.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;

class StatusBarHelpTest : public test::MainWindowTest {
 protected:
  std::string StatusText() { return FromWx(frame_->GetStatusBar()->GetStatusText(0)); }
  // The frame's menu events of a person moving onto the command's item.
  void Highlight(int id) {
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, nullptr);
    frame_->ProcessWindowEvent(open);
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ToWindowId(id), nullptr);
    frame_->ProcessWindowEvent(highlight);
  }
  void CloseMenu() {
    wxMenuEvent close(wxEVT_MENU_CLOSE, 0, nullptr);
    frame_->ProcessWindowEvent(close);
  }
};

TEST_F(StatusBarHelpTest, AHighlightedItemShowsItsCommandsTextUntilTheMenuCloses) {
  ASSERT_EQ(StatusText(), kStatusReady);
  struct Case {
    int id;
    const char* text;
  };
  const Case cases[] = {
      {kCmdGroupSetResult, "Consente di inserire il risultato dell'incontro selezionato"},
      {kCmdGroupClearMatch, "Elimna il risultato dell'incontro selezionato"},
      {kCmdGroupClearAll,
       "Elimina i risulitati di tutti gli incontri di tutti i gironi della gara selezionata"},
      {kCmdGroupCompactResults,
       "Se selezionato, utilizza a video la rappresentazione compatta dei risultati."},
      {kCmdGroupQuickScoreSheets,
       "Consente di creare velocemente un file PDF con i refertini del girone selezionato"},
      {kCmdGroupOrderSameClub,
       "Modifica la sequenza incontri in modo da anticipare i turni in cui si incontrano "
       "giocatori della stessa societa'"},
      {kCmdGroupExclusion,
       "Esclude, a prescindere dai punti realizzati, il giocatore dalla qualificazione alla fase "
       "successiva."},
      {kCmdFeesStatement,
       "Mostra un pannello coi costi ripartiti per societa' gare e singolo giocatore."},
      {kCmdMedalTable, "Calcolo e visualizzazione delle medaglie assegnate ai giocatori"},
  };
  for (const Case& c : cases) {
    Highlight(c.id);
    EXPECT_EQ(StatusText(), c.text) << c.id;
    CloseMenu();
    EXPECT_EQ(StatusText(), kStatusReady) << c.id;
  }

  // From item to item in one open menu, then onto an item without a text: its line stays empty.
  Highlight(kCmdGroupFindPlayer);
  wxMenuEvent next(wxEVT_MENU_HIGHLIGHT, ToWindowId(kCmdGroupFindMatch), nullptr);
  frame_->ProcessWindowEvent(next);
  EXPECT_EQ(StatusText(),
            "Permette di cercare un incontro del girone partendo dal numero dell'incontro stesso.");
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "status_bar_help").empty());
  wxMenuEvent quiet(wxEVT_MENU_HIGHLIGHT, ToWindowId(kCmdGroupQuickAbsences), nullptr);
  frame_->ProcessWindowEvent(quiet);
  EXPECT_EQ(StatusText(), "");
  CloseMenu();
  EXPECT_EQ(StatusText(), kStatusReady);

  // Every item of the "&Gironi" menu carries its text, but "Gestione veloce assenze".
  wxMenuBar* bar = frame_->GetMenuBar();
  const int groups = bar->FindMenu(ToWx("&Gironi"));
  ASSERT_NE(groups, wxNOT_FOUND);
  int withText = 0;
  std::vector<wxMenu*> pending{bar->GetMenu(static_cast<size_t>(groups))};
  while (!pending.empty()) {
    wxMenu* menu = pending.back();
    pending.pop_back();
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSubMenu()) {
        pending.push_back(item->GetSubMenu());
        continue;
      }
      if (item->IsSeparator()) continue;
      const int id = ToCommandId(item->GetId());
      if (id == kCmdGroupQuickAbsences) {
        EXPECT_TRUE(item->GetHelp().empty());
        continue;
      }
      EXPECT_FALSE(item->GetHelp().empty()) << id;
      EXPECT_EQ(FromWx(item->GetHelp()), CommandStatusText(id)) << id;
      ++withText;
    }
  }
  EXPECT_EQ(withText, 31);
}

TEST_F(StatusBarHelpTest, AToolbarButtonGivesTheSameTextAsItsMenuItem) {
  wxToolBar* toolbar = frame_->GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  toolbar->OnMouseEnter(ToWindowId(kCmdGroupFindPlayer));
  EXPECT_EQ(StatusText(), "Permette di cercare un giocatore per nome");
  toolbar->OnMouseEnter(ToWindowId(kCmdGroupFindMatch));
  EXPECT_EQ(StatusText(),
            "Permette di cercare un incontro del girone partendo dal numero dell'incontro stesso.");
  // A button whose command has no text leaves the line empty; leaving the toolbar brings
  // "Pronto" back.
  toolbar->OnMouseEnter(ToWindowId(kCmdFileNew));
  EXPECT_EQ(StatusText(), "");
  toolbar->OnMouseEnter(wxID_ANY);
  EXPECT_EQ(StatusText(), kStatusReady);
  // The tooltip still names the command.
  EXPECT_EQ(FromWx(toolbar->GetToolShortHelp(ToWindowId(kCmdGroupFindPlayer))),
            "Trova giocatore nei gironi");
}

}  // namespace
}  // namespace qorn
