#include "ui/list_paint_texts.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <map>
#include <string>

#include "ui_test_frame.h"

namespace qorn {
namespace {

TEST(ColumnShows, ColumnsWithinOrNearTheWindowShow) {
  struct Case {
    int left, width, viewLeft, viewWidth;
    bool shows;
  };
  // A window 100 pixels wide, at the list's start or scrolled 150 pixels sideways; 8 pixels slack.
  for (const Case& c :
       {Case{0, 60, 0, 100, true}, Case{60, 60, 0, 100, true}, Case{108, 50, 0, 100, true},
        Case{109, 50, 0, 100, false}, Case{400, 80, 0, 100, false}, Case{0, 60, 150, 100, false},
        Case{0, 142, 150, 100, true}, Case{200, 60, 150, 100, true}, Case{259, 60, 150, 100, false},
        Case{0, 0, 0, 100, true}, Case{120, -5, 0, 100, false}}) {
    SCOPED_TRACE(testing::Message()
                 << c.left << "+" << c.width << " in " << c.viewLeft << "+" << c.viewWidth);
    EXPECT_EQ(ColumnShows(c.left, c.width, c.viewLeft, c.viewWidth, 8), c.shows);
  }
}

TEST(PaintedTextLength, TextsAreCutPastTheirRoomAndMargin) {
  // Characters 7 pixels wide: the 5th ends at 35, the 10th at 70.
  std::vector<int> widths;
  for (int k = 1; k <= 12; ++k) widths.push_back(7 * k);
  struct Case {
    int room, margin;
    size_t keep;
  };
  for (const Case& c : {Case{100, 14, 12}, Case{70, 14, 12}, Case{70, 13, 12}, Case{69, 14, 12},
                        Case{56, 14, 11}, Case{20, 14, 5}, Case{0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.room << " + " << c.margin);
    EXPECT_EQ(PaintedTextLength(widths, c.room, c.margin), c.keep);
  }
  EXPECT_EQ(PaintedTextLength({}, 10, 5), 0u);
}

// A virtual list that gives its texts through CListPaintTexts and keeps what it gave while it
// painted, by column.
class PaintedList : public wxListCtrl {
 public:
  explicit PaintedList(wxWindow* parent)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 120),
                   wxLC_REPORT | wxLC_VIRTUAL) {}
  mutable std::map<long, std::string> painted;
  bool Painting() const { return texts_.Painting(); }

 protected:
  wxString OnGetItemText(long item, long column) const override {
    const wxString text = wxString::Format("row %ld column %ld", item, column);
    const wxString given = texts_.CellText(column, text);
    if (texts_.Painting()) painted[column] = given.ToStdString();
    return given;
  }

 private:
  CListPaintTexts texts_{this};
};

class ListPaintTextsWindow : public UiFrameTest {};

// Painted, the columns in the window get their texts (one far too long for its column cut, but
// still past its column's end) and the one past the window's right edge none; asked for outside
// painting, every column's text is whole.
TEST_F(ListPaintTextsWindow, OnlyColumnsOutsideThePaintedWindowGoWithoutText) {
  auto* list = new PaintedList(panel_);
  list->AppendColumn("A", wxLIST_FORMAT_LEFT, 40);
  list->AppendColumn("B", wxLIST_FORMAT_LEFT, 40);
  list->AppendColumn("C", wxLIST_FORMAT_LEFT, 200);
  list->AppendColumn("D", wxLIST_FORMAT_LEFT, 60);
  list->SetItemCount(3);
  frame_->Show();
  list->Refresh();
  list->Update();
  Flush();
  list->Refresh();
  list->Update();
  ASSERT_FALSE(list->painted.empty()) << "the list did not paint";
  EXPECT_FALSE(list->Painting());
  // "row 2 column 0" runs far past the 32 pixels its column leaves it.
  const std::string first = list->painted[0];
  EXPECT_LT(first.size(), std::string("row 2 column 0").size());
  EXPECT_EQ(first, std::string("row 2 column 0").substr(0, first.size()));
  EXPECT_GT(list->GetTextExtent(wxString(first)).x, 40);
  EXPECT_EQ(list->painted[1].substr(0, 3), "row");
  EXPECT_EQ(list->painted[2], "row 2 column 2");  // starts at 80, within the window
  EXPECT_EQ(list->painted[3], "");                // starts at 280, past it
  for (long column = 0; column < 4; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(list->GetItemText(1, static_cast<int>(column)).ToStdString(),
              "row 1 column " + std::to_string(column));
  }
  // Scrolled sideways to the end (the window then shows from 240 pixels on), the first two
  // columns get no text, the last two theirs.
  list->painted.clear();
  wxTheApp->ProcessIdle();
  list->Scroll(list->GetScrollRange(wxHORIZONTAL), -1);  // as far as it goes
  list->Refresh();
  list->Update();
  Flush();
  list->Refresh();
  list->Update();
  ASSERT_GT(list->GetScrollPos(wxHORIZONTAL), 0);
  EXPECT_EQ(list->painted[0], "");
  EXPECT_EQ(list->painted[1], "");
  EXPECT_EQ(list->painted[2], "row 2 column 2");
  EXPECT_EQ(list->painted[3].substr(0, 9), "row 2 col");  // cut: 60 pixels are too few
}

}  // namespace
}  // namespace qorn
