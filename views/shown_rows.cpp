#include "views/shown_rows.h"

#include <algorithm>

namespace qorn {

int CShownRows::TopShowing(int row) const {
  if (row < 0 || row >= count || pitch <= 0 || Shows(row)) return top;
  if (row < top) return row;
  const int below = LineBottom(row, top) - area;  // pixels of the row's line under the window
  // In a window lower than a row, the row is the first one shown.
  return std::min(row, top + (below + pitch - 1) / pitch);
}

int CShownRows::TopAfterRefill(int selected) const {
  CShownRows fromFirst = *this;
  fromFirst.top = 0;
  return fromFirst.TopShowing(selected);
}

int CShownRows::TopAfterResize(int selected) const {
  if (AllFit()) return 0;
  return TopShowing(selected);
}

}  // namespace qorn
