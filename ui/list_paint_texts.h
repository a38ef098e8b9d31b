// The texts a virtual report list is given while it paints its rows. The list (wxWidgets' own on
// this toolkit) paints every column of a row, those scrolled out of its window too, and each text
// it paints costs it two text layouts (one to measure, one to draw) and more where the text is
// shortened to its column: a narrow list of nine columns, as the entries pane's, spent half its
// painting on cells no one sees, and a text it shortens costs a layout for each character it
// takes off (club names run a dozen characters past their column). While the rows paint, a cell
// whose column lies wholly outside the window is given no text, so that the list has nothing to
// lay out there. In a column whose texts start at its left edge, a text that runs past the room
// its cell leaves is given already shortened, with its "...", the way the list would shorten it
// (ShortenedLength): the list then measures and draws it once. Elsewhere, or where the shortened
// text would not fit after all, a text that runs well past its column is given cut a little after
// the column's end, so that the list's own shortening starts there and ends where it would have
// (what it keeps and its "..." lie within the column). Either way the window shows the same
// characters, the "..." at most a pixel apart. At any other time (an item's text asked for, a
// search, a copy) the list is given the whole text.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class wxDC;
class wxListCtrl;
class wxWindow;

namespace qorn {

// Whether a column from columnLeft, columnWidth pixels wide (the list's own coordinates), shows
// in a window that shows from viewLeft, viewWidth pixels wide; a column within `slack` pixels of
// the window counts as showing.
bool ColumnShows(int columnLeft, int columnWidth, int viewLeft, int viewWidth, int slack);

// How many characters of a text to give a list that paints it where `room` pixels are left for
// it, from the widths of its first 1, 2, ... characters (prefixWidths): all of them while the
// text ends at most `margin` pixels past the room, else those up to and with the first that ends
// more than margin past it.
size_t PaintedTextLength(const std::vector<int>& prefixWidths, int room, int margin);

// How many characters the list keeps of a text `length` characters long and textWidth pixels wide
// when it paints it where `room` pixels are left for it, as the list itself works it out: a text
// that fits is kept whole; otherwise characters come off its end one at a time, the text's width
// less each one's own (charWidth(i), the i-th character measured alone), until what is left and
// the "..." (ellipsisWidth) fit. 0 when even one character and the "..." do not fit (the list then
// shortens its "..." too).
size_t ShortenedLength(int textWidth, size_t length, const std::function<int(size_t)>& charWidth,
                       int ellipsisWidth, int room);

// Lays the list's rows out now, its scroll bars set, as it would at its next idle time. A list
// whose items changed lays them out when it next paints, if that comes first (as it does after a
// command): that painting draws no row, and the list paints again once its scroll bars have
// settled. Laid out once it is filled, it paints its rows once.
void LayOutListRows(wxListCtrl* list);

class CListPaintTexts {
 public:
  // Watches the painting of the list's rows. To be made by the list once its windows are made,
  // and to go before them (a member of the list's own class does both).
  explicit CListPaintTexts(wxListCtrl* list);
  ~CListPaintTexts();
  CListPaintTexts(const CListPaintTexts&) = delete;
  CListPaintTexts& operator=(const CListPaintTexts&) = delete;

  // The text to give the list for a cell of the column whose image (the list's small image at that
  // index; -1 none) goes before its text: the text, or while the rows paint none where the column
  // lies outside the window, and where the text runs well past its column the text shortened with
  // its "..." or cut a little past the column.
  wxString CellText(long column, const wxString& text, int image) const;
  // Whether the list's rows are being painted now.
  bool Painting() const { return painting_ > 0; }
  // How many times the list has painted rows (a painting that asked for at least one cell's text)
  // and how many cells' texts those paintings asked for: what the program's test report tells.
  long RowPaintings() const { return rowPaintings_; }
  long PaintedCells() const { return paintedCells_; }
  // How many texts it has measured whole (to shorten them, and each shortened text to check it
  // fits): a text measured once is not measured again in the same font.
  long MeasuredTexts() const { return measuredTexts_; }

  // At most this many widths of whole texts are remembered; then all are forgotten and measured
  // anew.
  static constexpr size_t kRememberedWidths = 8192;

 private:
  class Watch;

  // The room the list leaves a cell's text where it draws it from the column's left edge (room
  // less the image's width and margin); none where it does not, or the image's width is unknown.
  std::optional<int> TextRoom(long column, int image, int room) const;
  // The text shortened with its "..." as the list would shorten it where `room` pixels are left
  // (the text itself where it fits); empty where the list is to shorten it itself.
  wxString Shortened(const wxString& text, int room) const;
  int CharWidth(wxUniChar c) const;
  // The width of a whole text, measured once in the font of the measures.
  int TextWidth(const wxString& text) const;

  wxListCtrl* list_;
  wxWindow* rows_ = nullptr;
  Watch* watch_ = nullptr;
  int painting_ = 0;
  long rowPaintings_ = 0;
  mutable long paintedCells_ = 0;
  // The measures of one painting, in the list's font (made at its first long text).
  mutable std::unique_ptr<wxDC> measure_;
  mutable int charWidth_ = 0;
  // The widths of characters measured alone and of "...", in the font they were measured in.
  mutable wxFont measuredFont_;
  mutable std::unordered_map<wxUniChar::value_type, int> charWidths_;
  mutable int ellipsisWidth_ = -1;
  // The widths of whole texts measured, in that font: a list paints the same texts again at each
  // painting (a scroll, a refill, a competition shown again).
  struct TextHash {
    size_t operator()(const wxString& text) const;
  };
  mutable std::unordered_map<wxString, int, TextHash> textWidths_;
  mutable long measuredTexts_ = 0;
};

}  // namespace qorn
