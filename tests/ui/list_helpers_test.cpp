#include "ui/list_helpers.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>

#include "support/wait.h"
#include "ui/wx_text.h"
#include "ui_test_frame.h"

namespace qorn {
namespace {

TEST(ListHelpers, PlainRules) {
  EXPECT_EQ(ClippedColumnText(std::string(250, 'x')).size(), 199u);
  EXPECT_EQ(ClippedColumnText("Nome"), "Nome");
  struct Case {
    int index, count;
    bool ok;
  };
  for (const Case& c : {Case{-2, 3, false}, Case{-1, 3, true}, Case{0, 3, true}, Case{2, 3, true},
                        Case{3, 3, false}, Case{-1, 0, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(IsSelectableIndex(c.index, c.count), c.ok);
  }
}

TEST(SavedTextRule, SecondDisablingKeepsTheUsersText) {
  CSavedTextRule rule;
  rule.OnDisable(true, "user");
  rule.OnDisable(false, "substitute");  // already disabled: nothing saved
  std::string restore;
  ASSERT_TRUE(rule.OnEnable(false, &restore));
  EXPECT_EQ(restore, "user");
  EXPECT_EQ(rule.Saved(), "");
  EXPECT_FALSE(rule.OnEnable(true, &restore));  // already enabled: nothing to give back
}

class ListHelpersWindow : public UiFrameTest {
 protected:
  wxListCtrl* MakeList(int rows, long style = wxLC_REPORT) {
    auto* list = new wxListCtrl(panel_, wxID_ANY, wxDefaultPosition, wxSize(300, 200), style);
    list->InsertColumn(0, "Nome");
    list->InsertColumn(1, "Club");
    list->InsertColumn(2, "Punti");
    for (int i = 0; i < rows; ++i) {
      list->InsertItem(i, wxString::Format("p%d", i));
      list->SetItemData(i, static_cast<long>(100 + i));
    }
    return list;
  }
  static std::vector<int> Selected(wxListCtrl* list) {
    std::vector<CListSelection> sel;
    ListCtrlGetSelection(list, &sel);
    std::vector<int> rows;
    for (const CListSelection& s : sel) rows.push_back(s.item);
    return rows;
  }
};

TEST_F(ListHelpersWindow, ColumnsTextAndDeletion) {
  wxListCtrl* list = MakeList(2);
  EXPECT_TRUE(ListCtrlSetColumnText(list, 1, "Societ\xE0"));
  EXPECT_FALSE(ListCtrlSetColumnText(list, 3, "x"));
  wxListItem col;
  col.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(list->GetColumn(1, col));
  EXPECT_EQ(FromWx(col.GetText()), "Societ\xE0");
  ASSERT_TRUE(ListCtrlSetColumnText(list, 0, std::string(300, 'a')));
  ASSERT_TRUE(list->GetColumn(0, col));
  EXPECT_EQ(col.GetText().length(), 199u);

  EXPECT_EQ(ListCtrlDeleteColumns(list), 3);
  EXPECT_EQ(list->GetColumnCount(), 0);
  EXPECT_EQ(ListCtrlDeleteColumns(list), 0);
}

TEST_F(ListHelpersWindow, SelectReadBackAndRefuse) {
  wxListCtrl* list = MakeList(5);
  std::vector<CListSelection> sel{{9, 9}};
  EXPECT_EQ(ListCtrlGetSelection(list, &sel), 1);  // nothing selected: the vector as it was
  EXPECT_EQ(ListCtrlGetFirstSelected(list), -1);

  EXPECT_EQ(ListCtrlSelectItem(list, 2), 1);
  EXPECT_EQ(Selected(list), std::vector<int>{2});
  EXPECT_EQ(list->GetItemState(2, wxLIST_STATE_FOCUSED), wxLIST_STATE_FOCUSED);
  sel.clear();
  EXPECT_EQ(ListCtrlGetSelection(list, &sel), 1);
  EXPECT_EQ(sel[0], (CListSelection{2, 102}));

  EXPECT_EQ(ListCtrlSelectItem(list, 5), 0);  // the row count: refused, nothing changes
  EXPECT_EQ(ListCtrlSelectItem(list, -2), 0);
  EXPECT_EQ(Selected(list), std::vector<int>{2});

  EXPECT_EQ(ListCtrlSelectItems(list, {0, 1, 0, 1, 0, 1, 1}), 1);  // flags past the rows ignored
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(ListCtrlGetFirstSelected(list), 1);
  EXPECT_EQ(list->GetItemState(2, wxLIST_STATE_FOCUSED), 0);  // focus cleared
  EXPECT_EQ(ListCtrlSelectItems(list, {}), 0);
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));

  EXPECT_EQ(ListCtrlSelectItem(list, -1), 1);  // clears everything
  EXPECT_TRUE(Selected(list).empty());
  EXPECT_EQ(ListCtrlSelectItem(nullptr, 0), 0);
}

// A list whose rows' window was left smaller than its room (its scroll bars gone without a size
// event of its own) is laid out again to fill it, once for that client size; one that fills it is
// left alone.
TEST_F(ListHelpersWindow, RefitRowsLaysOutAListWhoseRowsWindowNoLongerFillsIt) {
  wxListCtrl* list = MakeList(3);
  frame_->Show();
  wxWindow* rows = nullptr;
  for (wxWindow* child : list->GetChildren())
    if (rows == nullptr || child->GetPosition().y > rows->GetPosition().y) rows = child;
  ASSERT_NE(rows, nullptr);
  // Shown, the list is laid out by the toolkit's own events (under a window manager only once the
  // frame is mapped): its rows' window then lies below the header and fills the rest.
  const auto fills = [&] {
    const wxRect r = rows->GetRect();
    return r.y > 0 && r.GetRight() + 1 == list->GetClientSize().x &&
           r.GetBottom() + 1 == list->GetClientSize().y;
  };
  ASSERT_TRUE(test::WaitUntil(fills, test::kHungTestDeadline, Flush));
  const wxRect filled = rows->GetRect();
  const wxSize client = list->GetClientSize();
  wxSize laidOutFor;
  EXPECT_FALSE(ListCtrlRefitRows(list, &laidOutFor));

  rows->SetSize(filled.x, filled.y, filled.width - 6, filled.height - 6);
  EXPECT_TRUE(ListCtrlRefitRows(list, &laidOutFor));
  EXPECT_EQ(rows->GetRect(), filled);
  EXPECT_EQ(laidOutFor, client);
  // Once for a client size: a rows' window the layout leaves short is not laid out at every idle.
  rows->SetSize(filled.x, filled.y, filled.width - 6, filled.height - 6);
  EXPECT_FALSE(ListCtrlRefitRows(list, &laidOutFor));
  // Filled again, a later fall at the same size (the window maximised and restored once more) is
  // mended again.
  rows->SetSize(filled);
  EXPECT_FALSE(ListCtrlRefitRows(list, &laidOutFor));
  rows->SetSize(filled.x, filled.y, filled.width - 6, filled.height - 6);
  EXPECT_TRUE(ListCtrlRefitRows(list, &laidOutFor));
  EXPECT_EQ(rows->GetRect(), filled);
  list->Hide();
  laidOutFor = wxSize();
  EXPECT_FALSE(ListCtrlRefitRows(list, &laidOutFor));
}

TEST_F(ListHelpersWindow, FillComboAndChoice) {
  auto* combo = new wxComboBox(panel_, wxID_ANY, "typed");
  combo->Append("old");
  FillComboBox({"Singolare", "Doppio", "Societ\xE0"}, combo);
  ASSERT_EQ(combo->GetCount(), 3u);
  EXPECT_EQ(FromWx(combo->GetString(2)), "Societ\xE0");
  EXPECT_EQ(combo->GetValue(), "typed");
  FillComboBox({}, combo);
  EXPECT_EQ(combo->GetCount(), 0u);

  auto* choice = new wxChoice(panel_, wxID_ANY);
  FillComboBox({"a", "b"}, choice);
  EXPECT_EQ(choice->GetCount(), 2u);
  EXPECT_EQ(choice->GetString(0), "a");
}

TEST_F(ListHelpersWindow, EditKeepsTheUsersTextWhileDisabled) {
  auto* edit = new CEditEx(panel_, wxID_ANY, "12");
  EXPECT_FALSE(edit->SetEnabled(true));  // was enabled
  edit->DisableWithText("auto");
  EXPECT_FALSE(edit->IsThisEnabled());
  EXPECT_EQ(edit->GetValue(), "auto");
  edit->DisableWithText("di nuovo");
  EXPECT_EQ(edit->GetValue(), "di nuovo");
  EXPECT_TRUE(edit->SetEnabled(true));  // was disabled
  EXPECT_TRUE(edit->IsThisEnabled());
  EXPECT_EQ(edit->GetValue(), "12");

  // wxWindow's own Enable keeps the rule.
  edit->ChangeValue("7");
  wxWindow* asWindow = edit;
  asWindow->Disable();
  edit->ChangeValue("-");
  asWindow->Enable();
  EXPECT_EQ(edit->GetValue(), "7");
}

}  // namespace
}  // namespace qorn
