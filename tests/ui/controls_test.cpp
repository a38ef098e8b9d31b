#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include <vector>

#include "support/ui/test_gtk_calls.h"
#include "support/ui/toolkit_input.h"
#include "ui/choice_sizing.h"
#include "ui/color_edit.h"
#include "ui/color_schemes.h"
#include "ui/colors.h"
#include "ui/icon_pictures.h"
#include "ui/my_icons.h"
#include "ui/sort_column.h"
#include "ui/widgets_handler.h"
#include "ui_test_frame.h"

namespace qorn {
namespace {

// ---- Colours ----

TEST(Colors, ConvertBothWaysKeepingChannelOrder) {
  const wxColour c = ToWxColour(0x0070C0);  // red C0, green 70, blue 00
  EXPECT_EQ(c.Red(), 0xC0);
  EXPECT_EQ(c.Green(), 0x70);
  EXPECT_EQ(c.Blue(), 0x00);
  EXPECT_EQ(c.Alpha(), wxALPHA_OPAQUE);
  for (ColorRef v : {0x000000u, 0xFFFFFFu, 0x851000u, 0x00A800u, 0xC06000u, 0x123456u})
    EXPECT_EQ(FromWxColour(ToWxColour(v)), v);
  EXPECT_EQ(FromWxColour(ToWxColour(0xFF0000FFu)), 0x0000FFu);  // the top byte is dropped
  EXPECT_EQ(FromWxColour(wxColour(1, 2, 3, 40)), MakeColorRef(1, 2, 3));
  EXPECT_EQ(FromWxColour(wxColour()), 0u);
  EXPECT_EQ(MakeColorRef(0x12, 0x34, 0x56), 0x563412u);
}

// ---- Sort state ----

TEST(SortColumn, ClickCountersGiveOrderAndPhase) {
  CSortColumn s;
  EXPECT_EQ(s.GetColumn(), 0);
  EXPECT_EQ(s.GetOrder(), 1);  // never clicked
  EXPECT_EQ(s.GetClickPhase(0), 1);

  // Each row: the click, its result, then column, order and phase modulo 3 afterwards.
  struct Step {
    int click, result, column, order, phase3;
  };
  const Step steps[] = {
      {3, 1, 3, 0, 2},                     // counter 2
      {3, 1, 3, 1, 0},                     // counter 3
      {5, 1, 5, 0, 2},                     // another column starts from its own counter
      {32, 0, 5, 0, 2},                    // outside 0..31: nothing changes
      {-1, 0, 5, 0, 2},  {3, 1, 3, 0, 1},  // column 3 kept its counter: 4
      {31, 1, 31, 0, 2},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.click);
    EXPECT_EQ(s.OnColumnClick(st.click), st.result);
    EXPECT_EQ(s.GetColumn(), st.column);
    EXPECT_EQ(s.GetOrder(), st.order);
    EXPECT_EQ(s.GetClickPhase(3), st.phase3);
    EXPECT_EQ(s.GetCounterModulo(3), st.phase3);
  }
  EXPECT_EQ(s.GetClickPhase(0), s.GetClickPhase(2));
  s.Reset();
  EXPECT_EQ(s.GetColumn(), 0);
  s.OnColumnClick(3);
  EXPECT_EQ(s.GetOrder(), 0);  // counter back to 1 + 1
}

// ---- Anchoring ----

TEST(WidgetsHandler, GeometryRule) {
  const CAnchorRect r{10, 20, 100, 30};
  CAnchorRect out;
  ASSERT_TRUE(AnchoredRect(r, kAnchorMove, 15, -5, &out));
  EXPECT_EQ(out, (CAnchorRect{25, 15, 100, 30}));
  ASSERT_TRUE(AnchoredRect(r, kAnchorStretch, 15, -5, &out));
  EXPECT_EQ(out, (CAnchorRect{10, 20, 115, 25}));
  ASSERT_TRUE(AnchoredRect(r, kAnchorStretch, -200, -200, &out));
  EXPECT_EQ(out, (CAnchorRect{10, 20, 0, 0}));  // never a negative size
  EXPECT_FALSE(AnchoredRect(r, 0, 1, 1, &out));
  EXPECT_FALSE(AnchoredRect(r, 3, 1, 1, &out));
}

class WidgetsHandlerWindow : public UiFrameTest {};

TEST_F(WidgetsHandlerWindow, ControlsFollowTheDialogWithoutDrift) {
  CWidgetsHandler h;
  EXPECT_FALSE(h.IsAttached());
  EXPECT_EQ(h.AddControl(101, kAnchorMove), 0);
  EXPECT_FALSE(h.OnSize());
  EXPECT_FALSE(h.Attach(nullptr));

  frame_->SetSize(400, 300);
  auto* moving = new wxButton(frame_, 101, "a", wxPoint(10, 20), wxSize(50, 25));
  auto* stretching = new wxButton(frame_, 102, "b", wxPoint(5, 6), wxSize(80, 40));
  ASSERT_TRUE(h.Attach(frame_));
  EXPECT_TRUE(h.IsAttached());
  EXPECT_EQ(h.AddControl(101, kAnchorMove), 1);
  EXPECT_EQ(h.AddControl(102, kAnchorStretch), 1);
  EXPECT_EQ(h.AddControl(999, kAnchorMove), 0);  // no such control

  // The size at attachment is what the rule measures from: read it back rather than assume
  // the window manager honoured every request.
  const wxSize base = frame_->GetSize();
  for (int round = 0; round < 3; ++round) {
    frame_->SetSize(base.GetWidth() + 30, base.GetHeight() + 10);
    const wxSize now = frame_->GetSize();
    const int dx = now.GetWidth() - base.GetWidth(), dy = now.GetHeight() - base.GetHeight();
    ASSERT_TRUE(h.OnSize());
    EXPECT_EQ(moving->GetPosition(), wxPoint(10 + dx, 20 + dy));
    EXPECT_EQ(moving->GetSize(), wxSize(50, 25));
    EXPECT_EQ(stretching->GetPosition(), wxPoint(5, 6));
    EXPECT_EQ(stretching->GetSize(), wxSize(80 + dx, 40 + dy));
  }

  // A record with an unknown mode stops the walk.
  EXPECT_EQ(h.AddControl(101, 7), 1);
  EXPECT_FALSE(h.OnSize());

  // A control destroyed meanwhile is skipped.
  EXPECT_EQ(h.AddControl(101, kAnchorMove), 1);
  delete stretching;
  EXPECT_TRUE(h.OnSize());

  h.RemoveAll();
  EXPECT_FALSE(h.IsAttached());
  EXPECT_EQ(h.RecordCount(), 0);
}

// ---- Colour edit ----

class ColorEditWindow : public UiFrameTest {};

TEST_F(ColorEditWindow, ReadOnlyKeepsColourEditableTurnsWhite) {
  auto* edit = new CColorEdit(panel_, wxID_ANY, "1");
  EXPECT_EQ(edit->GetTextColor(), 0u);
  edit->SetBkColor(0x00A800);
  EXPECT_EQ(edit->GetBkColor(), 0x00A800u);
  EXPECT_EQ(FromWxColour(edit->GetBackgroundColour()), 0x00A800u);
  edit->SetReadOnly(true);
  EXPECT_EQ(edit->GetBkColor(), 0x00A800u);
  EXPECT_TRUE(edit->IsReadOnly());
  edit->SetReadOnly(false);
  EXPECT_EQ(edit->GetBkColor(), 0xFFFFFFu);
  EXPECT_FALSE(edit->IsReadOnly());
  edit->SetReadOnly(true);
  EXPECT_EQ(edit->GetBkColor(), 0xFFFFFFu);  // stays white
  EXPECT_EQ(FromWxColour(edit->GetBackgroundColour()), 0xFFFFFFu);
}

// ---- Icons ----

TEST(IconPictures, EveryListedIdHasAPictureOthersNone) {
  for (int id : {144, 146, 148, 154, 156, 157, 158, 160, 161, 166, 171, 178, 179, 180, 181, 202,
                 229, 251, 252}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(HasIconPicture(id));
    const std::vector<uint8_t> px = IconPicturePixels(id);
    ASSERT_EQ(px.size(), 16u * 16u * 4u);
    int opaque = 0;
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] == 0xFF;
    EXPECT_GT(opaque, 20);
    EXPECT_LT(opaque, 256);  // a picture, not a filled square
  }
  EXPECT_FALSE(HasIconPicture(1));
  EXPECT_TRUE(IconPicturePixels(1).empty());
  // Male and female players are told apart.
  EXPECT_NE(IconPicturePixels(kIconPlayerMale), IconPicturePixels(kIconPlayerFemale));
  EXPECT_NE(IconPicturePixels(kIconPlayerMale), IconPicturePixels(kIconPlayerEnteredMale));
}

// The status balls of the match lists: red to play, green decided, yellow partly decided or
// cancelled, magenta scored live; read at the centre of each picture.
TEST(IconPictures, MatchStatusBallsHaveTheirColours) {
  struct Case {
    int id;
    bool red, green, blue;  // channels above half
  };
  const Case cases[] = {{kIconMatchWaiting, true, false, false},
                        {kIconMatchPlayed, false, true, false},
                        {kIconMatchPlaying, true, true, false},
                        {kIconMatchLive, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::vector<uint8_t> px = IconPicturePixels(c.id);
    ASSERT_EQ(px.size(), 16u * 16u * 4u);
    const uint8_t* centre = &px[(8 * 16 + 8) * 4];
    EXPECT_EQ(centre[3], 0xFF);
    EXPECT_EQ(centre[0] > 0x80, c.red);
    EXPECT_EQ(centre[1] > 0x80, c.green);
    EXPECT_EQ(centre[2] > 0x80, c.blue);
  }
}

class MyIconsWindow : public UiFrameTest {};

TEST_F(MyIconsWindow, RegisterAttachAndSetRowIcons) {
  auto* list = new wxListCtrl(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  list->InsertColumn(0, "Nome");
  list->InsertItem(0, "a");
  list->InsertItem(1, "b");
  {
    CMyIcons icons(10);
    EXPECT_EQ(icons.SetItemIcon(0, 146), 0);  // no list yet
    EXPECT_EQ(icons.AddIcon(146), 1);
    EXPECT_EQ(icons.AddIcon(148), 1);
    EXPECT_EQ(icons.AddIcon(12345), 0);  // no such picture
    EXPECT_EQ(icons.AddBitmap(7, wxBitmap(8, 8)), -1);
    EXPECT_EQ(icons.ImageIndex(146), 0);
    EXPECT_EQ(icons.ImageIndex(148), 1);
    EXPECT_EQ(icons.ImageList()->GetImageCount(), 2);
    icons.AttachToList(list);
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_SMALL), icons.ImageList());
    EXPECT_EQ(icons.SetItemIcon(1, 148), 1);
    EXPECT_EQ(icons.SetItemIcon(1, 144), 0);  // not registered
    EXPECT_EQ(icons.SetItemIcon(5, 146), 0);  // no such row
    wxListItem item;
    item.SetId(1);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.GetImage(), 1);
  }
  // The icons are gone; the list no longer points at their image list.
  EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
  {
    CMyIcons icons(4);
    icons.AttachToList(nullptr);
    EXPECT_EQ(icons.AddIcon(252), 1);
    EXPECT_EQ(icons.SetItemIcon(0, 252), 0);
  }
}

// ---- Colour schemes ----

TEST(ColorSchemes, RegistryHoldsTheThreeSchemes) {
  CColorSchemes::DestroyInstance();
  CColorSchemes* reg = CColorSchemes::GetInstance();
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(CColorSchemes::GetInstance(), reg);
  ASSERT_EQ(reg->Count(), 3);
  EXPECT_EQ(reg->Get(3), nullptr);
  EXPECT_EQ(reg->Get(-1), nullptr);
  EXPECT_EQ((*reg->Get(0))[0], 0xFFFFFFu);
  EXPECT_EQ((*reg->Get(0))[3], 0xFFFFFFu);
  EXPECT_EQ((*reg->Get(1))[0], 0x009000u);
  EXPECT_EQ((*reg->Get(1))[12], 0x00A800u);
  EXPECT_EQ((*reg->Get(1))[13], 0x0070C0u);
  EXPECT_EQ((*reg->Get(2))[0], 0x851000u);
  EXPECT_EQ((*reg->Get(2))[12], 0xE06000u);
  EXPECT_EQ((*reg->Get(2))[10], 0xA0A0A0u);

  ColorScheme mine{};
  mine[1] = 0x123456;
  EXPECT_EQ(reg->Add(mine), 3);
  ASSERT_NE(reg->Get(3), nullptr);
  EXPECT_EQ((*reg->Get(3))[1], 0x123456u);

  EXPECT_EQ(CColorSchemes::SchemeIndexFor(true, true), 0);
  EXPECT_EQ(CColorSchemes::SchemeIndexFor(false, true), 2);
  EXPECT_EQ(CColorSchemes::SchemeIndexFor(false, false), 1);

  EXPECT_TRUE(CColorSchemes::DestroyInstance());
  EXPECT_FALSE(CColorSchemes::DestroyInstance());
  EXPECT_EQ(CColorSchemes::GetInstance()->Count(), 3);  // built afresh
  CColorSchemes::DestroyInstance();
}

// ---- Choice sizing ----

using ChoiceSizingWindow = UiFrameTest;

TEST_F(ChoiceSizingWindow, AChoiceSizedByItsShownItemKeepsItsItemsHeightAndPlace) {
  // A choice beside a plain one with the same 200 items, both placed at the same width.
  wxChoice* plain = new wxChoice(panel_, wxID_ANY, wxPoint(0, 0));
  wxChoice* shown = new wxChoice(panel_, wxID_ANY, wxPoint(0, 40));
  EXPECT_TRUE(ChoiceMeasuresEveryItem(shown));
  SizeChoiceByShownItem(shown);
  EXPECT_FALSE(ChoiceMeasuresEveryItem(shown));
  EXPECT_TRUE(ChoiceMeasuresEveryItem(plain));
  for (int i = 0; i < 200; ++i) {
    const wxString item = wxString::Format("G%d: Gara di singolare numero %d", i, i);
    plain->Append(item);
    shown->Append(item);
  }
  plain->SetSelection(150);
  shown->SetSelection(150);
  plain->SetSize(0, 0, 220, wxDefaultCoord);
  shown->SetSize(0, 40, 220, wxDefaultCoord);
  frame_->Show();
  Flush();
  EXPECT_EQ(shown->GetCount(), 200u);
  EXPECT_EQ(shown->GetStringSelection(), "G150: Gara di singolare numero 150");
  EXPECT_EQ(shown->GetSize(), plain->GetSize());
  EXPECT_EQ(shown->GetBestSize().GetHeight(), plain->GetBestSize().GetHeight());
  // Items changed after the sizing are measured no more than before.
  shown->Clear();
  shown->Append("S1: Singolare");
  EXPECT_FALSE(ChoiceMeasuresEveryItem(shown));
  EXPECT_TRUE(ChoiceMeasuresEveryItem(nullptr));  // nothing to tell
}

// ---- Choice items put in at once ----

// The choice's popup menu as GTK holds it, read through GTK's own calls: the rows its items
// show, in the menu's order, which of them is the menu's active one, and whether it is open.
class ChoicePopup {
 public:
  explicit ChoicePopup(wxChoice* choice) : combo_(choice->GetHandle()) {
    ok_ = gtk_.gtk_menu_get_for_attach_widget && gtk_.gtk_container_get_children &&
          gtk_.g_list_free && gtk_.gtk_bin_get_child && gtk_.gtk_cell_view_get_displayed_row &&
          gtk_.gtk_tree_path_get_indices && gtk_.gtk_tree_path_free && gtk_.gtk_menu_get_active &&
          gtk_.gtk_widget_get_visible && gtk_.gtk_widget_get_mapped && gtk_.g_object_get &&
          gtk_.gtk_combo_box_popdown;
  }
  bool Ok() const { return ok_ && Menu() != nullptr; }

  // The model row of each menu item, in the menu's order (-1 for an item that shows none).
  std::vector<int> Rows() const {
    std::vector<int> rows;
    ForEachItem([&](void* item) {
      void* view = gtk_.gtk_bin_get_child(item);
      void* path = view != nullptr ? gtk_.gtk_cell_view_get_displayed_row(view) : nullptr;
      rows.push_back(path != nullptr ? gtk_.gtk_tree_path_get_indices(path)[0] : -1);
      if (path != nullptr) gtk_.gtk_tree_path_free(path);
    });
    return rows;
  }
  // The position of the menu's active item among its items (-1: none).
  int ActivePosition() const {
    void* active = gtk_.gtk_menu_get_active(Menu());
    int position = -1, at = 0;
    ForEachItem([&](void* item) {
      if (item == active) position = at;
      ++at;
    });
    return position;
  }
  // The items shown while the menu is open.
  int MappedItems() const {
    int count = 0;
    ForEachItem([&](void* item) {
      count += gtk_.gtk_widget_get_visible(item) != 0 && gtk_.gtk_widget_get_mapped(item) != 0;
    });
    return count;
  }
  bool Shown() const {
    int shown = 0;
    gtk_.g_object_get(combo_, "popup-shown", &shown, nullptr);
    return shown != 0;
  }
  void Close() const { gtk_.gtk_combo_box_popdown(combo_); }

 private:
  void* Menu() const {
    const GtkListNode* menus = ok_ ? gtk_.gtk_menu_get_for_attach_widget(combo_) : nullptr;
    return menus != nullptr ? menus->data : nullptr;
  }
  template <typename Fn>
  void ForEachItem(Fn fn) const {
    GtkListNode* items = gtk_.gtk_container_get_children(Menu());
    for (GtkListNode* node = items; node != nullptr; node = node->next) fn(node->data);
    gtk_.g_list_free(items);
  }

  const ::test::TestGtkCalls& gtk_ = ::test::TestGtk();
  void* combo_;
  bool ok_ = false;
};

std::vector<int> Sequence(int n) {
  std::vector<int> rows(n);
  for (int i = 0; i < n; ++i) rows[i] = i;
  return rows;
}

wxArrayString CompetitionNames(int first, int count) {
  wxArrayString items;
  for (int i = first; i < first + count; ++i)
    items.Add(wxString::Format("G%d: Gara di singolare numero %d", i, i));
  return items;
}

std::vector<wxString> Strings(const wxChoice* choice) {
  std::vector<wxString> strings;
  for (unsigned i = 0; i < choice->GetCount(); ++i) strings.push_back(choice->GetString(i));
  return strings;
}

using ChoiceItemsWindow = UiFrameTest;

TEST_F(ChoiceItemsWindow, ItemsPutInAtOnceAreThoseOfAPlainChoiceAndItsMenuListsThemAll) {
  // The same items put in by wxWidgets alone and at once, after three items and a selection.
  wxChoice* plain = new wxChoice(panel_, wxID_ANY, wxPoint(0, 0));
  wxChoice* fast = new wxChoice(panel_, wxID_ANY, wxPoint(0, 40));
  const ChoicePopup popup(fast);
  ASSERT_TRUE(popup.Ok());
  plain->Append(CompetitionNames(0, 3));
  AppendChoiceItems(fast, CompetitionNames(0, 3));
  plain->SetSelection(1);
  fast->SetSelection(1);
  plain->Append(CompetitionNames(3, 197));
  AppendChoiceItems(fast, CompetitionNames(3, 197));
  EXPECT_EQ(fast->GetCount(), 200u);
  EXPECT_EQ(Strings(fast), Strings(plain));
  EXPECT_EQ(fast->GetSelection(), 1);
  EXPECT_EQ(popup.Rows(), Sequence(200));
  EXPECT_EQ(popup.ActivePosition(), 1);  // the menu still opens on the selected item
  frame_->Show();
  Flush();
  EXPECT_EQ(fast->GetSize(), plain->GetSize());

  // wxWidgets' own calls on the items, and the menu following them as before.
  fast->SetSelection(150);
  EXPECT_EQ(fast->GetStringSelection(), "G150: Gara di singolare numero 150");
  EXPECT_EQ(popup.ActivePosition(), 150);
  int data = 0;
  fast->SetClientData(199, &data);  // a slot for each item appended
  EXPECT_EQ(fast->GetClientData(199), &data);
  fast->Delete(0);
  EXPECT_EQ(fast->GetCount(), 199u);
  EXPECT_EQ(fast->GetString(0), "G1: Gara di singolare numero 1");
  EXPECT_EQ(fast->GetClientData(198), &data);
  EXPECT_EQ(popup.Rows(), Sequence(199));
  fast->Clear();
  EXPECT_EQ(fast->GetCount(), 0u);
  EXPECT_TRUE(popup.Rows().empty());

  // Filled again, as a pane fills its choice at each update: Clear, then the items.
  AppendChoiceItems(fast, CompetitionNames(0, 200));
  fast->SetSelection(7);
  ReplaceChoiceItems(fast, CompetitionNames(0, 200));
  plain->Clear();
  plain->Append(CompetitionNames(0, 200));
  EXPECT_EQ(Strings(fast), Strings(plain));
  EXPECT_EQ(fast->GetSelection(), wxNOT_FOUND);  // as after Clear
  EXPECT_EQ(popup.Rows(), Sequence(200));
  ReplaceChoiceItems(fast, wxArrayString());
  EXPECT_EQ(fast->GetCount(), 0u);
  EXPECT_TRUE(popup.Rows().empty());
  AppendChoiceItems(nullptr, CompetitionNames(0, 1));  // nothing to fill
  ReplaceChoiceItems(nullptr, CompetitionNames(0, 1));
}

TEST_F(ChoiceItemsWindow, TheOpenMenuShowsEveryItemAndKeysMoveThroughThem) {
  wxChoice* choice = new wxChoice(panel_, wxID_ANY, wxPoint(0, 0), wxSize(220, -1));
  const ChoicePopup popup(choice);
  ASSERT_TRUE(popup.Ok());
  SizeChoiceByShownItem(choice);
  ReplaceChoiceItems(choice, CompetitionNames(0, 200));
  choice->SetSelection(150);
  frame_->Show();
  choice->SetFocus();
  Flush();

  // The keys of a closed choice step through the items, and to either end.
  struct Key {
    unsigned keyval;
    int selection;
  };
  const Key keys[] = {{0xff54, 151}, {0xff52, 150}, {0xff57, 199}, {0xff50, 0}};  // ↓ ↑ End Home
  for (const Key& key : keys) {
    SCOPED_TRACE(key.keyval);
    ASSERT_TRUE(::test::PressKey(choice, key.keyval));
    Flush();
    EXPECT_EQ(choice->GetSelection(), key.selection);
  }
  choice->SetSelection(150);

  // The menu opens and closes within the call (the toolkit maps and unmaps it there).
  ASSERT_TRUE(::test::PressKey(choice, 0xff54, ::test::kKeyAlt));  // Alt+Down
  ASSERT_TRUE(popup.Shown());
  EXPECT_EQ(popup.MappedItems(), 200);
  EXPECT_EQ(popup.ActivePosition(), 150);
  // Filled while open, the menu lists the new items.
  ReplaceChoiceItems(choice, CompetitionNames(0, 20));
  EXPECT_EQ(popup.Rows(), Sequence(20));
  popup.Close();
  EXPECT_FALSE(popup.Shown());

  ReplaceChoiceItems(choice, CompetitionNames(0, 200));
  choice->SetSelection(3);
  choice->SetFocus();
  Flush();
  ASSERT_TRUE(::test::PressKey(choice, 0xff54, ::test::kKeyAlt));  // Alt+Down
  ASSERT_TRUE(popup.Shown());
  EXPECT_EQ(popup.MappedItems(), 200);
  EXPECT_EQ(popup.Rows(), Sequence(200));
  EXPECT_EQ(popup.ActivePosition(), 3);
  popup.Close();
  EXPECT_FALSE(popup.Shown());
}

}  // namespace
}  // namespace qorn
