// The texts a virtual report list is given while it paints its rows. The list (wxWidgets' own on
// this toolkit) paints every column of a row, those scrolled out of its window too, and each text
// it paints costs it two text layouts (one to measure, one to draw) and more where the text is
// shortened to its column: a narrow list of nine columns, as the entries pane's, spent half its
// painting on cells no one sees. While the rows paint, a cell whose column lies wholly outside
// the window is given no text, so that the list has nothing to lay out there; what the window
// shows is the same. At any other time (an item's text asked for, a search, a copy) the list is
// given the whole text.
#pragma once

#include <wx/string.h>

class wxListCtrl;
class wxWindow;

namespace qorn {

// Whether a column from columnLeft, columnWidth pixels wide (the list's own coordinates), shows
// in a window that shows from viewLeft, viewWidth pixels wide; a column within `slack` pixels of
// the window counts as showing.
bool ColumnShows(int columnLeft, int columnWidth, int viewLeft, int viewWidth, int slack);

class CListPaintTexts {
 public:
  // Watches the painting of the list's rows. To be made by the list once its windows are made,
  // and to go before them (a member of the list's own class does both).
  explicit CListPaintTexts(wxListCtrl* list);
  ~CListPaintTexts();
  CListPaintTexts(const CListPaintTexts&) = delete;
  CListPaintTexts& operator=(const CListPaintTexts&) = delete;

  // The text to give the list for a cell of the column: the text, or none while the rows paint
  // and the column lies outside the window.
  wxString CellText(long column, const wxString& text) const;
  // Whether the list's rows are being painted now.
  bool Painting() const { return painting_ > 0; }

 private:
  class Watch;

  wxListCtrl* list_;
  wxWindow* rows_ = nullptr;
  Watch* watch_ = nullptr;
  int painting_ = 0;
};

}  // namespace qorn
