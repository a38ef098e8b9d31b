#include "ui/sort_column.h"

namespace qorn {

void CSortColumn::Reset() {
  column_ = 0;
  for (int& counter : counters_) counter = 1;
}

int CSortColumn::OnColumnClick(int column) {
  if (column < 0 || column >= kColumns) return 0;
  ++counters_[column];
  column_ = column;
  return 1;
}

int CSortColumn::GetClickPhase(int n) const {
  if (n == 0) n = 2;
  if (n < 0) n = -n;
  return counters_[column_] % n;
}

}  // namespace qorn
