/*
 * Keeps click counts per list column; the current column's count modulo n gives its sort phase,
 * usually ascending or descending.
 */
#include "ui/sort_column.h"

namespace qorn {

void CSortColumn::Reset() {
  m_column = 0;
  for (int& counter : m_counters) counter = 1;
}

int CSortColumn::OnColumnClick(int column) {
  if (column < 0 || column >= kColumns) return 0;
  ++m_counters[column];
  m_column = column;
  return 1;
}

int CSortColumn::GetClickPhase(int n) const {
  if (n == 0) n = 2;
  if (n < 0) n = -n;
  return m_counters[m_column] % n;
}

}  // namespace qorn
