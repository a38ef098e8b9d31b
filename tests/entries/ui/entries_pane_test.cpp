// The entries pane as a window over a document with a singles, a doubles and a team competition:
// filled, switched between competitions, sorted, its commands enabled by the selection, and a
// picture of it.
#include "entries/ui/entries_pane.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "database/ui/entry_dialogs.h"
#include "entries/entries_test_util.h"
#include "entries/ui/entries_rules.h"
#include "entries/ui/entry_dialogs_wx.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member_ref.h"
#include "support/ui/test_gtk_calls.h"
#include "support/ui/window_layout.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/choice_sizing.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunPending;

// Passes every view update on to the pane, as the main frame's view list does.
class RoutingShell : public test::FakeShell {
 public:
  CPlayersDlg* pane = nullptr;
  void UpdateAllViews(int hint) override {
    FakeShell::UpdateAllViews(hint);
    if (pane != nullptr) pane->OnUpdate(hint);
  }
};

class EntriesPaneTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc_);
    frame_ = new wxFrame(nullptr, wxID_ANY, "entries");
    frame_->SetClientSize(360, 700);
    CEntriesPaneLinks links;
    links.setModified = [this] { ++modified_; };
    pane_ = new CPlayersDlg(frame_, doc_.get(), std::make_unique<test::FakeDialogs>(),
                            std::move(links));
    shell_.pane = pane_;
    pane_->SetSize(frame_->GetClientSize());
    pane_->OnInitialUpdate();
    frame_->Show();
    RunPending();
  }
  void TearDown() override {
    shell_.pane = nullptr;
    frame_->Destroy();
    RunPending();
    doc_.reset();
    test::QornDocTest::TearDown();
  }

  RoutingShell shell_;
  std::unique_ptr<CQornDoc> doc_;
  wxFrame* frame_ = nullptr;
  CPlayersDlg* pane_ = nullptr;
  int modified_ = 0;
};

TEST_F(EntriesPaneTest, ListsTheSelectedCompetitionAndDrivesTheTabs) {
  ASSERT_EQ(pane_->GetCombo()->GetCount(), 3u);
  EXPECT_EQ(FromWx(pane_->GetCombo()->GetString(0)), "S1: Gara S1");
  EXPECT_EQ(pane_->GetCombo()->GetSelection(), 0);
  // A meeting's many competitions are not measured at each layout: the pane gives the width.
  EXPECT_FALSE(ChoiceMeasuresEveryItem(pane_->GetCombo()));
  EXPECT_GT(pane_->GetCombo()->GetSize().GetWidth(), pane_->GetClientSize().GetWidth() / 2);
  EXPECT_EQ(pane_->GetRowCount(), 6);
  EXPECT_EQ(pane_->GetList()->GetItemCount(), 6);
  EXPECT_EQ(FromWx(pane_->GetButton(CPlayersDlg::kIdNewOrCheck)->GetLabel()), "Controlla");
  EXPECT_FALSE(pane_->IsPanelShown());
  EXPECT_EQ(FromWx(pane_->GetStatus()->GetValue()).rfind("Iscrizioni in corso (n. iscritti 6", 0),
            0u);
  // The first display asks for its hint after the current message, and the tabs show only
  // "Database" before the draw.
  EXPECT_NE(std::find(shell_.updates.begin(), shell_.updates.end(), kHintFirstDisplay),
            shell_.updates.end());
  const std::vector<std::pair<int, int>> idle = {{1, 4}, {3, 6}, {3, 7}, {3, 5}};
  ASSERT_GE(shell_.posts.size(), 4u);
  const std::vector<std::pair<int, int>> last(shell_.posts.end() - 4, shell_.posts.end());
  EXPECT_EQ(last, idle);

  // Choosing the doubles shows the components panel at once.
  pane_->OnSelectCompetition(1);
  RunPending();
  EXPECT_EQ(doc_->Meeting().Gare().GetCurrentIndex(), 1);
  EXPECT_TRUE(pane_->IsPanelShown());
  EXPECT_TRUE(pane_->GetComponentsPanel()->IsShown());
  EXPECT_EQ(FromWx(pane_->GetButton(CPlayersDlg::kIdNewOrCheck)->GetLabel()), "Nuovo doppio");
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(pane_->GetList()->GetColumn(kEntryNameColumn, column));
  EXPECT_EQ(FromWx(column.GetText()), "Squadra (doppio)");
  EXPECT_EQ(pane_->GetRowCount(), 2);
  // Selecting one pair remembers it for the database pane.
  pane_->SelectRows({1});
  pane_->UpdateComponentPanel();
  EXPECT_EQ(doc_->Meeting().Gare().GetSelectedEntry(), pane_->GetRowMember(1));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_pane_doubles").empty());

  pane_->OnSelectCompetition(0);
  RunPending();
  EXPECT_FALSE(pane_->IsPanelShown());
  EXPECT_EQ(doc_->Meeting().Gare().GetSelectedEntry(), nullptr);
}

// The columns follow what the competition shown holds and the list's width: a pair's bib list
// grown by its components widens its column at once, a narrower pane takes its room from the bib
// lists (down to their first numbers), then from the name column, and back at the singles nothing
// of the pairs' widths stays.
TEST_F(EntriesPaneTest, ColumnsFollowTheCompetitionShownAndTheListsWidth) {
  wxListCtrl* list = pane_->GetList();
  const int singlesBib = list->GetColumnWidth(kEntryBibColumn);
  pane_->OnSelectCompetition(1);
  RunPending();
  auto* pair = dynamic_cast<CLeader*>(pane_->GetRowMember(0));
  ASSERT_NE(pair, nullptr);
  pair->GetComponent(0)->SetBibNumber(1234);
  pair->GetComponent(1)->SetBibNumber(5678);
  pane_->RefreshMemberRows(pair);
  EXPECT_EQ(pane_->CellText(0, kEntryBibColumn), "1234-5678");
  test::ExpectFits(list, kEntryBibColumn);
  const int pairsBib = list->GetColumnWidth(kEntryBibColumn);
  EXPECT_GT(pairsBib, singlesBib);

  const int name = list->GetColumnWidth(kEntryNameColumn);
  frame_->SetClientSize(280, 700);
  pane_->SetSize(frame_->GetClientSize());
  // The X server's late answer to the window's first size would widen the list again for a while.
  ASSERT_TRUE(::test::WaitForLayout(list));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_pane_narrow_doubles").empty());
  EXPECT_LT(list->GetColumnWidth(kEntryNameColumn), name);
  EXPECT_LT(list->GetColumnWidth(kEntryBibColumn), pairsBib);
  EXPECT_GE(list->GetColumnWidth(kEntryBibColumn),
            list->GetTextExtent("1234...").GetWidth() + list->FromDIP(kListCellPadding));
  test::ExpectColumnsShow(list, kEntryBibColumn);

  pane_->OnSelectCompetition(0);
  RunPending();
  // The singles' players are the pairs' ones: their widest bib is now "5678".
  EXPECT_LT(list->GetColumnWidth(kEntryBibColumn), pairsBib);
  test::ExpectFits(list, kEntryBibColumn);
}

// The texts' widths the pane remembers are those of the list's font: in a larger one, a
// competition shown before is measured anew and its columns show their texts whole.
TEST_F(EntriesPaneTest, ALargerFontMeasuresACompetitionShownBeforeAnew) {
  wxListCtrl* list = pane_->GetList();
  const int points = list->GetColumnWidth(kEntryPointsColumn);
  const int id = list->GetColumnWidth(kEntryIdColumn);
  wxFont larger = list->GetFont();
  larger.SetPointSize(larger.GetPointSize() * 2);
  list->SetFont(larger);
  pane_->OnSelectCompetition(1);
  RunPending();
  pane_->OnSelectCompetition(0);
  RunPending();
  EXPECT_GT(list->GetColumnWidth(kEntryPointsColumn), points);
  EXPECT_GT(list->GetColumnWidth(kEntryIdColumn), id);
  test::ExpectFits(list, kEntryPointsColumn);
  test::ExpectFits(list, kEntryIdColumn);
}

// The number of items in the choice's popup menu as GTK holds it (-1: no menu to count).
int PopupMenuItems(wxChoice* choice) {
  const auto menusOf = ::test::TestGtk().gtk_menu_get_for_attach_widget;
  const auto children = ::test::TestGtk().gtk_container_get_children;
  const auto listFree = ::test::TestGtk().g_list_free;
  if (menusOf == nullptr || children == nullptr || listFree == nullptr) return -1;
  const GtkListNode* menus = menusOf(choice->GetHandle());
  if (menus == nullptr) return -1;
  GtkListNode* items = children(menus->data);
  int count = 0;
  for (const GtkListNode* node = items; node != nullptr; node = node->next) ++count;
  listFree(items);
  return count;
}

TEST_F(EntriesPaneTest, TheCompetitionsChoiceIsFilledAgainWithEveryCompetition) {
  wxChoice* combo = pane_->GetCombo();
  const std::vector<std::string> names = CompetitionItems(doc_->Meeting().Gare());
  ASSERT_EQ(names.size(), 3u);
  // The first fill, then a refill with another competition chosen: every competition in order,
  // the chosen one selected, and the choice's popup menu with an item for each.
  for (int chosen : {0, 2}) {
    SCOPED_TRACE(chosen);
    if (chosen != 0) {
      ASSERT_TRUE(doc_->Meeting().Gare().SetCurrent(chosen));
      pane_->OnUpdate(2);
    }
    ASSERT_EQ(combo->GetCount(), names.size());
    for (unsigned i = 0; i < names.size(); ++i) EXPECT_EQ(FromWx(combo->GetString(i)), names[i]);
    EXPECT_EQ(combo->GetSelection(), chosen);
    EXPECT_EQ(PopupMenuItems(combo), 3);
  }
}

TEST_F(EntriesPaneTest, ColumnClicksSortAndTheSelectionFollows) {
  CMember* first = pane_->GetRowMember(0);
  CMember* last = pane_->GetRowMember(5);
  pane_->SelectRows({0});
  pane_->OnColumnClick(kEntryIdColumn);
  EXPECT_EQ(pane_->GetClickCounter(kEntryIdColumn), 2);
  EXPECT_EQ(pane_->GetRowMember(0), last);
  EXPECT_EQ(pane_->GetRowMember(5), first);
  EXPECT_EQ(pane_->GetList()->GetItemState(5, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
  EXPECT_EQ(pane_->CellText(5, kEntryIdColumn), "1");  // the row keeps its number
  // A refill goes back to entry order.
  pane_->OnUpdate(2);
  EXPECT_EQ(pane_->GetRowMember(0), first);
  EXPECT_EQ(pane_->GetClickCounter(kEntryIdColumn), 1);
}

// A command that lets an entry's member go and speaks before the views are told: the list's
// paint under the message, a sort and the selection read nothing of the member, and the list is
// filled again after the event.
TEST_F(EntriesPaneTest, ARowWhoseMemberWentDrawsNothingUntilTheListIsFilledAgain) {
  CGara* singles = doc_->GetSelectedGara();
  ASSERT_NE(singles, nullptr);
  {
    CMemberRef placeholder = CIscritti::NewPlaceholderMember();
    ASSERT_TRUE(placeholder);
    ASSERT_EQ(singles->AddEntry(placeholder.Get(), -1.0), 1);
  }
  pane_->OnUpdate(2);
  ASSERT_EQ(pane_->GetRowCount(), 7);
  const int row = 6;
  CMember* placeholder = pane_->GetRowMember(row);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_NE(pane_->RowImage(row), -1);
  pane_->SelectRows({row});

  // The entry goes, and with it the placeholder: nothing else holds it.
  ASSERT_GE(singles->Entries().RemoveMembers({placeholder}), 1);
  EXPECT_EQ(pane_->GetRowMember(row), nullptr);
  EXPECT_EQ(pane_->RowImage(row), -1);
  EXPECT_EQ(pane_->CellText(row, kEntryNameColumn), "");
  EXPECT_EQ(pane_->RowColours(row), CEntryColours());
  EXPECT_EQ(pane_->GetSelection().rows[static_cast<size_t>(row)], nullptr);
  pane_->GetList()->RefreshItem(row);
  pane_->GetList()->Update();
  // The rows left stand, and after the event the list shows the entries as they are.
  EXPECT_NE(pane_->GetRowMember(0), nullptr);
  RunPending();
  EXPECT_EQ(pane_->GetRowCount(), 6);
  EXPECT_EQ(pane_->GetList()->GetItemCount(), 6);
  for (int r = 0; r < pane_->GetRowCount(); ++r) EXPECT_NE(pane_->GetRowMember(r), nullptr) << r;

  // A sort met with a row whose member went fills the list first.
  {
    CMemberRef placeholder2 = CIscritti::NewPlaceholderMember();
    ASSERT_EQ(singles->AddEntry(placeholder2.Get(), -1.0), 1);
  }
  pane_->OnUpdate(2);
  ASSERT_EQ(pane_->GetRowCount(), 7);
  ASSERT_GE(singles->Entries().RemoveMembers({pane_->GetRowMember(6)}), 1);
  pane_->OnColumnClick(kEntryNameColumn);
  EXPECT_EQ(pane_->GetRowCount(), 6);
  for (int r = 0; r < pane_->GetRowCount(); ++r) EXPECT_NE(pane_->GetRowMember(r), nullptr) << r;
  RunPending();
}

TEST_F(EntriesPaneTest, CommandsAreEnabledByTheSelectionAndThePictureIsTaken) {
  EXPECT_TRUE(pane_->IsCommandEnabled(kCmdFindEntry));
  EXPECT_TRUE(pane_->IsCommandEnabled(kCmdRestorePlaceholders));
  EXPECT_FALSE(pane_->IsCommandEnabled(kCmdSanctions));
  EXPECT_FALSE(pane_->IsCommandEnabled(kCmdReassignFee));
  EXPECT_EQ(pane_->MakeContextMenu(), nullptr);
  pane_->SelectRows({2});
  EXPECT_TRUE(pane_->IsCommandEnabled(kCmdSanctions));
  EXPECT_TRUE(pane_->IsCommandEnabled(kCmdReassignFee));
  EXPECT_FALSE(pane_->IsCommandEnabled(kCmdFindInRightPane));  // not drawn
  std::unique_ptr<wxMenu> menu = pane_->MakeContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetMenuItemCount(), 2u);
  pane_->SelectRows({2, 3});
  EXPECT_FALSE(pane_->IsCommandEnabled(kCmdSanctions));

  // A sanctioned and a free entry, as the list colours them.
  CGara* singles = doc_->GetSelectedGara();
  CIscrizione e;
  ASSERT_TRUE(singles->Entries().GetEntry(1, &e));
  e.flags = 2;
  ASSERT_TRUE(singles->Entries().SetEntry(1, e));
  ASSERT_TRUE(singles->Entries().GetEntry(3, &e));
  e.fee = 0;
  ASSERT_TRUE(singles->Entries().SetEntry(3, e));
  pane_->OnUpdate(2);
  RunPending();
  EXPECT_EQ(pane_->RowColours(1).background, EntryRgb(255, 0, 0));
  EXPECT_EQ(pane_->RowColours(3).text, EntryRgb(0, 0, 255));
  frame_->Update();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_pane_singles").empty());
}

// The first modal dialog of class T that is up, or null.
template <typename T>
T* FindDialog() {
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* d = dynamic_cast<T*>(w); d != nullptr && d->IsModal()) return d;
  }
  return nullptr;
}

TEST_F(EntriesPaneTest, FeeReassignmentAndSanctionsRunTheEntryDialogs) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "entries");
  frame->SetClientSize(360, 500);
  auto* pane = new CPlayersDlg(frame, doc_.get(), std::make_unique<CWxEntryDialogs>(frame));
  pane->SetSize(frame->GetClientSize());
  pane->OnInitialUpdate();
  frame->Show();
  RunPending();
  pane->SelectRows({0, 1});
  bool shown = false;
  pane->CallAfter([&shown] {
    CNuovaQuotaDlg* dialog = FindDialog<CNuovaQuotaDlg>();
    ASSERT_NE(dialog, nullptr);
    auto* fee = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CNuovaQuotaDlg::kIdFee));
    ASSERT_NE(fee, nullptr);
    fee->SetValue("8.20");
    shown = true;
    ASSERT_TRUE(dialog->Validate() && dialog->TransferDataFromWindow());
    dialog->EndModal(wxID_OK);
  });
  pane->RunCommand(kCmdReassignFee);
  EXPECT_TRUE(shown);
  CGara* singles = doc_->GetSelectedGara();
  CIscrizione e;
  for (int i : {0, 1}) {
    ASSERT_TRUE(singles->Entries().GetEntry(i, &e));
    EXPECT_EQ(e.fee, 820) << i;
  }
  ASSERT_TRUE(singles->Entries().GetEntry(2, &e));
  EXPECT_EQ(e.fee, 500);

  // Sanctions: the dialog cancelled changes nothing.
  pane->SelectRows({2});
  pane->CallAfter([] {
    CSanzioniDlg* dialog = FindDialog<CSanzioniDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->EndModal(wxID_CANCEL);
  });
  pane->RunCommand(kCmdSanctions);
  ASSERT_TRUE(singles->Entries().GetEntry(2, &e));
  EXPECT_EQ(e.flags, 0);
  frame->Destroy();
  RunPending();
}

}  // namespace
}  // namespace qorn
