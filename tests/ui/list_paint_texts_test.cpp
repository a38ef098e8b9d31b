#include "ui/list_paint_texts.h"

#include <gtest/gtest.h>
#include <wx/imaglist.h>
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

TEST(ShortenedLength, CharactersComeOffTheEndUntilTheRestAndTheEllipsisFit) {
  // A text of ten characters 7 pixels wide measured whole at 68 (its own measure differs from the
  // sum of its characters'); "..." 9 pixels wide.
  const auto seven = [](size_t) { return 7; };
  struct Case {
    int textWidth, room;
    size_t kept;
  };
  for (const Case& c : {Case{68, 68, 10}, Case{68, 100, 10}, Case{68, 67, 8}, Case{68, 50, 6},
                        Case{68, 40, 4}, Case{68, 34, 3}, Case{68, 14, 1}, Case{68, 13, 0}}) {
    SCOPED_TRACE(testing::Message() << c.textWidth << " in " << c.room);
    EXPECT_EQ(ShortenedLength(c.textWidth, 10, seven, 9, c.room), c.kept);
  }
  // The widths of the characters taken off are each one's own: a wide last one makes room at once.
  const auto wideLast = [](size_t i) { return i == 9 ? 30 : 7; };
  EXPECT_EQ(ShortenedLength(91, 10, wideLast, 9, 70), 9u);
}

// A virtual list that gives its texts through CListPaintTexts and keeps what it gave while it
// painted, by column; with images, the first column's cells show a 16-pixel one.
class PaintedList : public wxListCtrl {
 public:
  explicit PaintedList(wxWindow* parent, bool withImages = false)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 120),
                   wxLC_REPORT | wxLC_VIRTUAL),
        images_(16, 16) {
    if (withImages) {
      images_.Add(wxBitmap(16, 16));
      SetImageList(&images_, wxIMAGE_LIST_SMALL);
    }
  }
  ~PaintedList() override { SetImageList(nullptr, wxIMAGE_LIST_SMALL); }
  mutable std::map<long, std::string> painted;
  bool Painting() const { return texts_.Painting(); }
  long MeasuredTexts() const { return texts_.MeasuredTexts(); }

 protected:
  wxString OnGetItemText(long item, long column) const override {
    const wxString text = wxString::Format("row %ld column %ld", item, column);
    const wxString given = texts_.CellText(column, text, column == 0 ? OnGetItemImage(item) : -1);
    if (texts_.Painting()) painted[column] = given.ToStdString();
    return given;
  }
  int OnGetItemImage(long) const override { return images_.GetImageCount() > 0 ? 0 : -1; }

 private:
  wxImageList images_;
  CListPaintTexts texts_{this};
};

// The text of a cell painted with the given room, shortened as the list shortens it: a beginning
// of the whole text and "...", within the room.
void ExpectShortenedWithin(const wxListCtrl& list, const std::string& given,
                           const std::string& whole, int room) {
  SCOPED_TRACE(given);
  ASSERT_GT(given.size(), 3u);
  EXPECT_EQ(given.substr(given.size() - 3), "...");
  EXPECT_EQ(whole.substr(0, given.size() - 3), given.substr(0, given.size() - 3));
  EXPECT_LE(list.GetTextExtent(wxString(given)).x, room);
}

// The same, or where the list's own sum of its characters' widths would leave the "..." past the
// room, a beginning of the text still wider than the room (the list shortens it itself).
void ExpectShortenedOrCut(const wxListCtrl& list, const std::string& given,
                          const std::string& whole, int room) {
  if (given.size() > 3 && given.substr(given.size() - 3) == "...") {
    ExpectShortenedWithin(list, given, whole, room);
    return;
  }
  SCOPED_TRACE(given);
  EXPECT_EQ(whole.substr(0, given.size()), given);
  EXPECT_GT(list.GetTextExtent(wxString(given)).x, room);
}

class ListPaintTextsWindow : public UiFrameTest {
 protected:
  // Paints the list's rows now, twice over: the first painting may come before the list has laid
  // its rows out.
  void Paint(wxListCtrl* list) {
    list->Refresh();
    list->Update();
    Flush();
    list->Refresh();
    list->Update();
  }
};

// Painted, the columns in the window get their texts (one far too long for its column given
// shortened with its "...", as the list would shorten it) and the one past the window's right
// edge none; asked for outside painting, every column's text is whole.
TEST_F(ListPaintTextsWindow, OnlyColumnsOutsideThePaintedWindowGoWithoutText) {
  auto* list = new PaintedList(panel_);
  list->AppendColumn("A", wxLIST_FORMAT_LEFT, 40);
  list->AppendColumn("B", wxLIST_FORMAT_LEFT, 40);
  list->AppendColumn("C", wxLIST_FORMAT_LEFT, 200);
  list->AppendColumn("D", wxLIST_FORMAT_LEFT, 60);
  list->SetItemCount(3);
  frame_->Show();
  Paint(list);
  ASSERT_FALSE(list->painted.empty()) << "the list did not paint";
  EXPECT_FALSE(list->Painting());
  // "row 2 column 0" runs far past the 32 pixels its column leaves it.
  ExpectShortenedWithin(*list, list->painted[0], "row 2 column 0", 32);
  ExpectShortenedOrCut(*list, list->painted[1], "row 2 column 1", 32);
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
  Paint(list);
  ASSERT_GT(list->GetScrollPos(wxHORIZONTAL), 0);
  EXPECT_EQ(list->painted[0], "");
  EXPECT_EQ(list->painted[1], "");
  EXPECT_EQ(list->painted[2], "row 2 column 2");
  ExpectShortenedOrCut(*list, list->painted[3], "row 2 column 3", 52);  // 60 pixels: too few
}

// A cell with an image leaves its text the room less the image and its margin.
TEST_F(ListPaintTextsWindow, ACellWithAnImageIsShortenedToTheRoomBesideIt) {
  auto* list = new PaintedList(panel_, true);
  list->AppendColumn("A", wxLIST_FORMAT_LEFT, 70);
  list->SetItemCount(2);
  frame_->Show();
  Paint(list);
  ASSERT_FALSE(list->painted.empty()) << "the list did not paint";
  // 70 pixels less 8 of padding, less 16 for the image and 5 beside it.
  ExpectShortenedWithin(*list, list->painted[0], "row 1 column 0", 41);
}

// The widths of the texts it shortens are measured once: painted again, the list is given the same
// texts without a text measured anew; in another font they are measured again, and fit its room.
TEST_F(ListPaintTextsWindow, AShortenedTextIsMeasuredOnceInItsFont) {
  auto* list = new PaintedList(panel_);
  list->AppendColumn("A", wxLIST_FORMAT_LEFT, 40);
  list->AppendColumn("B", wxLIST_FORMAT_LEFT, 40);
  list->SetItemCount(3);
  frame_->Show();
  Paint(list);
  ASSERT_FALSE(list->painted.empty()) << "the list did not paint";
  const std::map<long, std::string> first = list->painted;
  const long measured = list->MeasuredTexts();
  EXPECT_GT(measured, 0);
  list->painted.clear();
  Paint(list);
  EXPECT_EQ(list->painted, first);
  EXPECT_EQ(list->MeasuredTexts(), measured);

  wxFont larger = list->GetFont();
  larger.SetPointSize(larger.GetPointSize() + 4);
  list->SetFont(larger);
  list->painted.clear();
  Paint(list);
  EXPECT_GT(list->MeasuredTexts(), measured);
  ExpectShortenedWithin(*list, list->painted[0], "row 2 column 0", 32);
  EXPECT_NE(list->painted[0], first.at(0));
}

}  // namespace
}  // namespace qorn
