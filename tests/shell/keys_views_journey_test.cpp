// Journeys through the main window's keys and views: the menus' accelerators reach the frame
// whatever view has the focus (keys delivered through the toolkit's own dispatch, as a key press
// arrives), the tree keeps its own keys, and every view shows what the model holds after the
// bibs are numbered again, after a step back from the knock-out, and after a doubles competition
// gives way to a singles one.
// Picture: keys_views_renumbered_entries.png (the entries pane with three-digit bibs).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/ui/database_pane.h"
#include "database/ui/team_dialog_rules.h"
#include "database/ui/team_dialogs.h"
#include "entries/ui/entries_rules.h"
#include "exchange/exchange_commands.h"
#include "formats/topx_tournament.h"
#include "journey_test_util.h"
#include "main_window_test_util.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "shell/command_table.h"
#include "shell/frame_placement.h"
#include "shell/ns_logic_dlg.h"
#include "support/ui/toolkit_input.h"
#include "support/ui/window_picture.h"
#include "support/wait.h"
#include "ui/command_ids.h"
#include "ui/window_placement.h"
#include "views/bracket_commands.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::JourneyPerson;
using test::RunPending;

constexpr unsigned kKeyS = 's';
constexpr unsigned kKeyO = 'o';
constexpr unsigned kKeyH = 'h';

// The journey's person, who also counts the file dialogs asked for.
class CountingPerson : public JourneyPerson {
 public:
  int fileDialogs = 0;
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    ++fileDialogs;
    return JourneyPerson::ShowFileDialog(request);
  }
  // Messages of any kind but the ones expected.
  std::vector<std::string> Unexpected(const std::vector<std::string>& expected) const {
    std::vector<std::string> out;
    for (const std::string& m : messages) {
      bool known = false;
      for (const std::string& e : expected) known = known || m.find(e) != std::string::npos;
      if (!known) out.push_back(m);
    }
    return out;
  }
};

class KeysViewsJourneyTest : public test::MainWindowTest {
 protected:
  // A competition of the sample database's men, passing over the first `first` of them.
  CGara* AddMen(const char* sigla, int formula, int topKind, int n, int first) {
    CGara* gara = test::AddGara(TheDoc().Meeting(), "SMN", sigla);
    gara->SetFormula(formula, topKind, 0);
    gara->SetGroupSize(4);
    gara->SetThirdPlaceMatch(0);
    EnterMen(gara, n, first);
    return gara;
  }

  // A menu command of the main window, every question answered Yes.
  void Command(int id) {
    EXPECT_TRUE(frame_->RunCommand(id)) << id;
    RunPending();
  }

  // A doubles competition of n pairs made by "Crea iscrizioni fittizzie".
  CGara* AddFakePairs(const char* sigla, int n) {
    CGara* pairs = test::AddGara(TheDoc().Meeting(), "DMN", sigla);
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
    CountingPerson person;
    EXPECT_TRUE(test::ChooseCompetition(frame_, sigla));
    person.texts.push_back(std::to_string(n));
    Command(kCmdFakeEntries);
    EXPECT_EQ(pairs->CountEntries(), n) << person.Last();
    return pairs;
  }

  // The competition drawn from the menu and its groups played by the group view's simulation.
  void DrawAndPlayGroups(const std::string& sigla) {
    ASSERT_TRUE(test::ChooseCompetition(frame_, sigla));
    Command(kCmdCreateDraw);
    ASSERT_TRUE(test::ClickTab(frame_, kViewGroups)) << sigla;
    Command(kCmdGroupSimulateAll);
  }

  // The focus put on the control as a click does; false when it did not take it.
  bool Focus(wxWindow* control) {
    control->SetFocus();
    RunPending();
    const wxWindow* focus = wxWindow::FindFocus();
    return focus == control || (focus != nullptr && focus->GetParent() == control);
  }

  // Ctrl+S pressed with the focus on the control, the document changed before: it must be saved
  // to its file, and nothing else said.
  void ExpectCtrlSSaves(wxWindow* control, const std::string& where, const std::string& path) {
    SCOPED_TRACE(where);
    CountingPerson person;
    controller_->SetModified(true);
    ASSERT_TRUE(Focus(control));
    const auto before = fs::last_write_time(path);
    fs::last_write_time(path, before - std::chrono::hours(1));
    ASSERT_TRUE(::test::PressKey(control, kKeyS, ::test::kKeyControl));
    RunPending();
    EXPECT_FALSE(TheDoc().IsModified());
    EXPECT_GT(fs::last_write_time(path), before - std::chrono::hours(1));
    EXPECT_EQ(person.fileDialogs, 0);
    for (const std::string& m : person.messages) ADD_FAILURE() << "unexpected: " << m;
  }
};

// Ctrl+S and Ctrl+O with the focus in each view's main control: the entries list, the database
// list, the groups list, the knock-out tree (clicked on its background, then with a box selected
// by its own key) and the Top X matches list. The first Ctrl+S asks where to save the new meeting;
// Ctrl+O asks for a file. The tree's own keys stay its own.
TEST_F(KeysViewsJourneyTest, CtrlSAndCtrlOReachTheMenusFromEveryView) {
  ASSERT_TRUE(LoadSampleDatabase());
  AddMen("G1", kFormulaCombined, 0, 16, 0);
  CGara* top = AddMen("T8", kFormulaTopX, 8, 24, 16);
  top->SetOptionFlags(top->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase));
  {
    CountingPerson person;
    DrawAndPlayGroups("G1");
    Command(kCmdGroupNextPhase);
    ASSERT_EQ(Gara("G1")->GetCurrentPhase(), 2) << person.Last();
    DrawAndPlayGroups("T8");
    auto* f = dynamic_cast<CTopXTournament*>(top->GetTournament());
    ASSERT_NE(f, nullptr);
    CSimulationMessageList simulated;
    ASSERT_EQ(f->CMixedTournament::Simulate(&simulated), 1);
    ASSERT_GE(f->StepAfterEliminatoria(), 1);
    ASSERT_EQ(f->GetCurrentPhase(), 3);
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
  }
  ASSERT_TRUE(test::ChooseCompetition(frame_, "G1"));

  // The new meeting: Ctrl+S on the entries list asks for its file and saves it there.
  const std::string path = Path("keys.man");
  {
    CountingPerson person;
    person.files.push_back(path);
    ASSERT_TRUE(Focus(frame_->GetEntriesPane()->GetList()));
    ASSERT_TRUE(::test::PressKey(frame_->GetEntriesPane()->GetList(), kKeyS, ::test::kKeyControl));
    RunPending();
    EXPECT_EQ(person.fileDialogs, 1);
    ASSERT_TRUE(fs::exists(path)) << person.Last();
    EXPECT_EQ(TheDoc().GetPathName(), path);
    EXPECT_FALSE(TheDoc().IsModified());
    EXPECT_TRUE(person.Unexpected({}).empty()) << person.Last();
  }
  ExpectCtrlSSaves(frame_->GetEntriesPane()->GetList(), "entries pane", path);

  ASSERT_TRUE(test::ClickTab(frame_, kViewDatabase));
  auto* database =
      dynamic_cast<CDataBasePlayersDlg*>(frame_->GetTabPage(kViewDatabase)->GetChildren().front());
  ASSERT_NE(database, nullptr);
  ExpectCtrlSSaves(database->GetPlayersList(), "database pane", path);

  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  CGironeView* groups = frame_->GetGroupView();
  test::ClickRow(groups->GetList(CGroupViewRules::kGroupsList), 0);
  ExpectCtrlSSaves(groups->GetList(CGroupViewRules::kGroupsList), "groups list", path);
  ExpectCtrlSSaves(groups->GetList(CGroupViewRules::kMatchesList), "group matches", path);

  // The tree, clicked on its background (nothing selected), then on a box.
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  CDMatchView* tree = frame_->GetBracketView();
  auto click = [tree](int x, int y) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(x, y));
    down.SetEventObject(tree);
    tree->ProcessWindowEvent(down);
    RunPending();
  };
  click(2, 2);
  EXPECT_EQ(tree->Rules().GetSelectedNode(), nullptr);
  ExpectCtrlSSaves(tree, "tree background", path);
  // The tree's own key: H selects the first match of the deepest round.
  {
    CountingPerson person;
    ASSERT_TRUE(::test::PressKey(tree, kKeyH));
    RunPending();
    EXPECT_NE(tree->Rules().GetSelectedNode(), nullptr);
    EXPECT_TRUE(person.messages.empty()) << person.Last();
  }
  ExpectCtrlSSaves(tree, "tree with a box selected", path);
  EXPECT_NE(tree->Rules().GetSelectedNode(), nullptr);
  // Ctrl+O on the tree asks for the file to open (the person cancels).
  {
    CountingPerson person;
    ASSERT_TRUE(Focus(tree));
    ASSERT_TRUE(::test::PressKey(tree, kKeyO, ::test::kKeyControl));
    RunPending();
    EXPECT_EQ(person.fileDialogs, 1);
    EXPECT_TRUE(person.messages.empty()) << person.Last();
    EXPECT_EQ(TheDoc().GetPathName(), path);
  }
  // A key the tree does not know still shows its list of keys.
  {
    CountingPerson person;
    ASSERT_TRUE(Focus(tree));
    ASSERT_TRUE(::test::PressKey(tree, 'q'));
    RunPending();
    ASSERT_EQ(person.messages.size(), 1u);
    EXPECT_EQ(person.messages.front().rfind("Lista comandi da tastiera", 0), 0u);
  }

  ASSERT_TRUE(test::ChooseCompetition(frame_, "T8"));
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  CTopXView* topx = frame_->GetTopXView();
  ExpectCtrlSSaves(topx->GetList(CTopXViewRules::kMatchesList), "Top X matches", path);
  ExpectCtrlSSaves(topx->GetStageSelector(), "Top X stage selector", path);
}

// "Riassegna numeri di schiena" from 100: the groups' standings, the entries pane and the team
// members pane show the new bibs at once, whole, at the window's first widths.
TEST_F(KeysViewsJourneyTest, RenumberedBibsAreShownWholeByEveryView) {
  ASSERT_TRUE(LoadSampleDatabase());
  CGara* groups = AddMen("G1", kFormulaCombined, 0, 16, 0);
  CGara* pairs = AddFakePairs("D1", 8);
  ASSERT_EQ(pairs->CountEntries(), 8);
  {
    CountingPerson person;
    ASSERT_TRUE(test::ChooseCompetition(frame_, "G1"));
    Command(kCmdCreateDraw);
    ASSERT_NE(groups->GetTournament(), nullptr) << person.Last();
  }
  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  CGironeView* view = frame_->GetGroupView();
  test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), 1);
  wxListCtrl* standings = view->GetList(CGroupViewRules::kStandingsList);
  ASSERT_EQ(standings->GetItemCount(), 4);

  {
    CountingPerson person;
    bool shown = false;
    test::WhenModalOf<CNSLogicDlg>(
        [](CNSLogicDlg* dialog) {
          dialog->StartNumber()->SetValue(100);
          dialog->Criterion()->SetSelection(0);
          test::PressEnabledButton(dialog, wxID_OK);
        },
        &shown);
    Command(kCmdReassignBibNumbers);
    ASSERT_TRUE(shown);
  }

  // The bibs the model holds now, by the names the views show. The sample database has homonyms,
  // and the fake pairs may hold one of a G1 player: a name keeps every bib it stands for.
  std::map<std::string, std::set<std::string>> bibs;
  for (CGara* g : {groups, pairs}) {
    for (int i = 0; i < g->Entries().Count(); ++i) {
      CMember* m = g->Entries().GetMember(i);
      bibs[m->GetDisplayName(true)].insert(std::to_string(m->GetBibNumber()));
      for (int c = 0; c < m->ComponentCount(); ++c) {
        CMember* component = m->ComponentAt(c);
        bibs[component->GetDisplayName(true)].insert(std::to_string(component->GetBibNumber()));
        bibs[component->GetFullDisplayName()].insert(std::to_string(component->GetBibNumber()));
      }
    }
  }
  // A cell is whole when the list's margins fit beside it (the list draws a text 4 points in
  // from each side of its column and cuts it short with an ellipsis where it does not fit).
  auto expectWhole = [](wxListCtrl* list, int column, const std::string& text) {
    EXPECT_GE(list->GetColumnWidth(column), list->GetTextExtent(ToWx(text)).GetWidth() + 8) << text;
  };

  // The group shown before the renumbering, not clicked again.
  ASSERT_EQ(standings->GetItemCount(), 4);
  for (int row = 0; row < standings->GetItemCount(); ++row) {
    const std::string name = test::Cell(standings, row, kStandingsNameColumn);
    ASSERT_EQ(bibs.count(name), 1u) << name;
    const std::string bib = test::Cell(standings, row, kStandingsBibColumn);
    EXPECT_EQ(bibs[name].count(bib), 1u) << name << " " << bib;
    EXPECT_GE(std::stoi(bib), 100) << name;
    expectWhole(standings, kStandingsBibColumn, test::Cell(standings, row, kStandingsBibColumn));
  }

  // The entries pane at its first width.
  CPlayersDlg* pane = frame_->GetEntriesPane();
  wxListCtrl* entries = pane->GetList();
  ASSERT_EQ(pane->GetRowCount(), 16);
  for (int row = 0; row < pane->GetRowCount(); ++row) {
    CMember* m = pane->GetRowMember(row);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(pane->CellText(row, kEntryBibColumn), std::to_string(m->GetBibNumber()));
    expectWhole(entries, kEntryBibColumn, pane->CellText(row, kEntryBibColumn));
  }
  const std::string picture = ::test::SaveWindowPicture(pane, "keys_views_renumbered_entries");
  EXPECT_FALSE(picture.empty());

  // The pairs: a pair chosen in the entries list shows its members with their new bibs.
  ASSERT_TRUE(test::ChooseCompetition(frame_, "D1"));
  ASSERT_EQ(pane->GetRowCount(), 8);
  test::ClickRow(entries, 0);
  auto* members = dynamic_cast<CSquadreChildDlg*>(pane->GetComponentsPanel());
  ASSERT_NE(members, nullptr);
  wxListCtrl* memberList = members->GetList();
  ASSERT_EQ(memberList->GetItemCount(), 2);
  for (int row = 0; row < memberList->GetItemCount(); ++row) {
    const std::string name = test::Cell(memberList, row, kComponentNameColumn);
    const std::string bib = test::Cell(memberList, row, kComponentBibColumn);
    ASSERT_EQ(bibs.count(name), 1u) << name;
    EXPECT_EQ(bibs[name].count(bib), 1u) << name << " " << bib;
    EXPECT_GE(std::stoi(bib), 100);
    expectWhole(memberList, kComponentBibColumn, bib);
  }
  ::test::SaveWindowPicture(pane, "keys_views_renumbered_pairs");
}

// A step back from the knock-out ("Cancellazione tabellone", then "Riapertura fase
// precedente"): the groups are shown and the entries pane's status line names the groups phase.
TEST_F(KeysViewsJourneyTest, AStepBackIsNamedByTheStatusLine) {
  ASSERT_TRUE(LoadSampleDatabase());
  CGara* gara = AddMen("G1", kFormulaCombined, 0, 16, 0);
  {
    CountingPerson person;
    DrawAndPlayGroups("G1");
    Command(kCmdGroupNextPhase);
    ASSERT_EQ(gara->GetCurrentPhase(), 2) << person.Last();
  }
  CountingPerson person;
  wxTextCtrl* status = frame_->GetEntriesPane()->GetStatus();
  EXPECT_EQ(FromWx(status->GetValue()).rfind("Fase eliminatoria (profondita': ", 0), 0u)
      << FromWx(status->GetValue());

  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  Command(kCmdBracketClearResults);
  EXPECT_EQ(FromWx(status->GetValue()), EntriesStatusText(gara));
  Command(kCmdBracketReopenPrevious);
  ASSERT_EQ(gara->GetCurrentPhase(), 1) << person.Last();
  EXPECT_EQ(frame_->GetVisibleViewId(), kViewGroups);
  EXPECT_EQ(FromWx(status->GetValue()).rfind("Fase a giorni (n. giorni 4, ", 0), 0u)
      << FromWx(status->GetValue());
  EXPECT_EQ(FromWx(status->GetValue()), EntriesStatusText(gara));
  EXPECT_EQ(frame_->GetGroupView()->GetList(CGroupViewRules::kGroupsList)->GetItemCount(), 4);
  for (const std::string& m : person.Unexpected({"Sto per cancellare", "sicuri di voler"}))
    ADD_FAILURE() << "unexpected: " << m;
}

// A doubles competition chosen, then a singles one: the entries list's headings are the singles'
// again ("NS", "Società"), as the list draws them.
TEST_F(KeysViewsJourneyTest, ASinglesAfterADoublesHasItsColumnHeadings) {
  ASSERT_TRUE(LoadSampleDatabase());
  AddMen("S1", kFormulaKnockOut, 0, 8, 0);
  CGara* pairs = AddFakePairs("D1", 4);
  ASSERT_EQ(pairs->CountEntries(), 4);
  wxListCtrl* list = frame_->GetEntriesPane()->GetList();
  auto heading = [list](int column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    list->GetColumn(column, item);
    return FromWx(item.GetText());
  };
  EXPECT_EQ(heading(1), "Squadra (doppio)");
  EXPECT_EQ(heading(3), "n.g.");
  ::test::SaveWindowPicture(frame_->GetEntriesPane(), "keys_views_doubles_headings");
  ASSERT_TRUE(test::ChooseCompetition(frame_, "S1"));
  EXPECT_EQ(heading(1), "Giocatori");
  EXPECT_EQ(heading(3), "NS");
  EXPECT_EQ(heading(4), kEntryColumns[4].title);
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    EXPECT_EQ(heading(c), EntryColumnTitle(c, 1, TheDoc().GetRegionFieldLabel())) << c;
    EXPECT_GT(list->GetColumnWidth(c), 0) << c;
  }
  ::test::SaveWindowPicture(frame_->GetEntriesPane(), "keys_views_singles_headings");
}

// The main window opens where it was left; the first time it opens centred. A move the window
// system reports (a window manager's, a person's) is where the window stays: the program does not
// put it back. The place under a real window manager: main_window_place_test.cpp.
TEST_F(KeysViewsJourneyTest, TheMainWindowOpensWhereItWasLeftAndStaysWhereItIsPut) {
  frame_->Destroy();
  RunPending();
  struct Case {
    const char* what;
    bool stored;
  };
  for (const Case& c : {Case{"left at 60,40", true}, Case{"first start", false}}) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      const std::string bytes = EncodePlacement({60, 40, 1060, 740});
      WriteProfileBinary("Settings", kMainFramePlacementKey, bytes.data(), bytes.size());
    } else {
      WriteProfileString("Settings", kMainFramePlacementKey, "");
    }
    frame_ = new CMainFrame(*controller_);
    frame_->Show();
    RunPending();
    const wxRect area = wxDisplay(frame_).GetClientArea();
    const wxRect rect = frame_->GetRect();
    if (c.stored) {
      EXPECT_EQ(rect, wxRect(60, 40, 1000, 700));
    } else {
      EXPECT_LE(
          std::abs(rect.GetLeft() + rect.GetWidth() / 2 - area.GetLeft() - area.GetWidth() / 2), 1);
      EXPECT_LE(
          std::abs(rect.GetTop() + rect.GetHeight() / 2 - area.GetTop() - area.GetHeight() / 2), 1);
    }
    // Moved by the window system, then by the program, the window stays where it was put last.
    for (const wxPoint at : {wxPoint(0, 0), wxPoint(150, 110)}) {
      ASSERT_TRUE(::test::MoveAsWindowManager(frame_, at.x, at.y));
      EXPECT_TRUE(test::WaitUntil([&] {
        wxYield();
        RunPending();
        return frame_->GetPosition() == at;
      })) << frame_->GetPosition().x
          << "," << frame_->GetPosition().y;
    }
    frame_->Move(120, 90);
    RunPending();
    EXPECT_EQ(frame_->GetPosition(), wxPoint(120, 90));
    frame_->Destroy();
    RunPending();
  }
  frame_ = new CMainFrame(*controller_);
  frame_->Show();
  RunPending();
}

}  // namespace
}  // namespace qorn
