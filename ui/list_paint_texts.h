// The texts a virtual report list is given while it paints its rows. The list (wxWidgets' own on
// this toolkit) paints every column of a row, those scrolled out of its window too, and each text
// it paints costs it two text layouts (one to measure, one to draw) and more where the text is
// shortened to its column: a narrow list of nine columns, as the entries pane's, spent half its
// painting on cells no one sees, and a text it shortens costs a layout for each character it
// takes off (club names run a dozen characters past their column). While the rows paint, a cell
// whose column lies wholly outside the window is given no text, so that the list has nothing to
// lay out there, and a text that runs well past its column is given cut a little after the
// column's end, so that the list's own shortening starts there and ends where it would have
// (what it keeps and its "..." lie within the column): the window shows the same characters, the
// "..." at most a pixel apart (its place is measured on the shorter text). At any other time (an
// item's text asked for, a search, a copy) the list is given the whole text.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <memory>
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

class CListPaintTexts {
 public:
  // Watches the painting of the list's rows. To be made by the list once its windows are made,
  // and to go before them (a member of the list's own class does both).
  explicit CListPaintTexts(wxListCtrl* list);
  ~CListPaintTexts();
  CListPaintTexts(const CListPaintTexts&) = delete;
  CListPaintTexts& operator=(const CListPaintTexts&) = delete;

  // The text to give the list for a cell of the column: the text, or while the rows paint none
  // where the column lies outside the window, and the text cut where it runs well past it.
  wxString CellText(long column, const wxString& text) const;
  // Whether the list's rows are being painted now.
  bool Painting() const { return painting_ > 0; }

 private:
  class Watch;

  wxListCtrl* list_;
  wxWindow* rows_ = nullptr;
  Watch* watch_ = nullptr;
  int painting_ = 0;
  // The measures of one painting, in the list's font (made at its first long text).
  mutable std::unique_ptr<wxDC> measure_;
  mutable int charWidth_ = 0;
};

}  // namespace qorn
