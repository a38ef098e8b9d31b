/*
 * Lays out the busy bar's cells and bounces a highlight along them, one step per Advance.
 */
#include "ui/busy_bar.h"

#include <algorithm>

namespace qorn {

std::array<CBarCell, kBusyBarCells> LayoutBusyBar(int width, int height) {
  std::array<CBarCell, kBusyBarCells> cells{};
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int pitch = width / kBusyBarCells;
  // Half the leftover pixels go left: width 250 gives pitch 10, leftover 10 and cells starting at
  // 6, 16 and so on.
  int x = (width % kBusyBarCells) / 2 + 1;
  const int top = 1;
  const int bottom = std::max(height - 1, top);
  for (CBarCell& cell : cells) {
    cell.left = x;
    cell.right = std::max(x + pitch - 2, x);
    cell.top = top;
    cell.bottom = bottom;
    x += pitch;
  }
  return cells;
}

void CBusyBarState::Reset() {
  m_position = 1;
  m_direction = 1;
}

bool CBusyBarState::IsLit(int cell) const {
  if (cell < 0 || cell >= kBusyBarCells) return false;
  return cell == m_position || m_position == (cell + 1) % kBusyBarCells ||
         cell == (m_position + 1) % kBusyBarCells;
}

void CBusyBarState::Advance() {
  m_position += m_direction;
  // Turning at 22 and 1 keeps both neighbours within 0 to 23, so the lit trio never wraps.
  if (m_position == kBusyBarCells - 2) m_direction = -1;
  if (m_position == 1) m_direction = 1;
}

}  // namespace qorn
