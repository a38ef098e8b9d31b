// Which rows of a report list show, and where the list must stand to show the rows it has to,
// reckoned on the rows' own heights. The window measures a list (the window the rows are drawn in,
// a row's height and the line centred in it) and moves the list to the first row these rules give.
#pragma once

namespace qorn {

struct CShownRows {
  int count = 0;  // rows of the list
  int top = 0;    // the first row shown
  int area = 0;   // height of the window the rows are drawn in
  int pitch = 0;  // height of a row
  int line = 0;   // height of the line centred in a row (the text, or the row's icon where taller)

  // Measured: the list is laid out and has rows.
  bool Known() const { return count > 0 && area > 0 && pitch > 0; }
  // Bottom of the row's line, from the top of the rows' window, with `first` the first row shown.
  int LineBottom(int row, int first) const { return (row - first) * pitch + (pitch + line) / 2; }
  // The row shows when its line does: the margin the list leaves below the line may be cut.
  bool Shows(int row) const { return row >= top && LineBottom(row, top) <= area; }
  // Every row shows with the list at its first row.
  bool AllFit() const { return LineBottom(count - 1, 0) <= area; }

  // The first row shown once `row` shows, moved by as few rows as may be: the list stays where it
  // is when the row shows, a row above becomes the first, a row below the last one shown.
  int TopShowing(int row) const;
  // The first row shown after the list was emptied and filled again: the first row, then the
  // selected row (-1: none) where it does not show from there.
  int TopAfterRefill(int selected) const;
  // The first row shown after the rows' window changed size: the first row when every row fits,
  // else the selected row (-1: none) kept shown.
  int TopAfterResize(int selected) const;
};

}  // namespace qorn
