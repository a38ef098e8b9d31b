// The process-wide registry of the colour schemes of the grid views. A scheme is 14 colours
// (0x00BBGGRR): [0] cell background, [1] cell text, [2] background and [3] text of kind-1 cells,
// [4]..[8] text of kinds 2..6, [9]..[13] background of kinds 2..6 ([12] also marked cells, [13]
// the current row). The registry starts with three schemes: 0 printing, 1 screen, 2 screen in the
// alternate display mode.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qorn {

using ColorScheme = std::array<uint32_t, 14>;

class CColorSchemes {
 public:
  static constexpr int kPrinting = 0;
  static constexpr int kScreen = 1;
  static constexpr int kScreenAlternate = 2;

  // The registry, built on first use with the three schemes.
  static CColorSchemes* GetInstance();
  // Whether a registry existed; deletes it (the next GetInstance builds a fresh one).
  static bool DestroyInstance();

  // The scheme, or null for a negative index or one not below the count.
  const ColorScheme* Get(int index) const;
  // Appends a copy; its index.
  int Add(const ColorScheme& scheme);
  int Count() const { return static_cast<int>(m_schemes.size()); }

  // The scheme a grid view takes: printing, else the alternate one when that mode is on, else
  // the screen one.
  static int SchemeIndexFor(bool printing, bool alternateMode);

 private:
  CColorSchemes();
  std::vector<ColorScheme> m_schemes;
};

}  // namespace qorn
