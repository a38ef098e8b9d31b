// The busy bar of the progress dialog as plain data: where its 24 cells lie in a bar of a given
// size, and which three cells are lit as the highlight bounces from one end to the other.
#pragma once

#include <array>

namespace qorn {

inline constexpr int kBusyBarCells = 24;

// A cell rectangle in the bar's client coordinates; right and bottom are excluded.
struct CBarCell {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const CBarCell&) const = default;
};

// The cells of a bar width x height: pitch width / 24, the first cell at (width mod 24) / 2 + 1,
// each pitch - 2 wide and from 1 to height - 1 high. Too small a bar gives empty cells (right
// equal to left, bottom equal to top), never inverted ones.
std::array<CBarCell, kBusyBarCells> LayoutBusyBar(int width, int height);

// The bouncing highlight: position 1 and direction +1 at start.
class CBusyBarState {
 public:
  void Reset();
  int GetPosition() const { return m_position; }
  int GetDirection() const { return m_direction; }
  // Whether cell i is lit at the current position: position - 1, position and position + 1
  // (counted round the 24 cells).
  bool IsLit(int cell) const;
  // Moves the highlight one cell; it turns back at 22 and at 1.
  void Advance();

 private:
  int m_position = 1;
  int m_direction = 1;
};

}  // namespace qorn
