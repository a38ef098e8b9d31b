// A row of right-aligned text cells for plain-text dumps.
#pragma once

#include <climits>
#include <string>
#include <vector>

namespace qorn {

class CTextRow {
 public:
  static constexpr int kAllCells = INT_MAX;

  CTextRow() = default;

  // Appends a cell; a text shorter than width is padded on the left with spaces.
  void AddText(const std::string& text, unsigned width);
  // AddText of "%d" / "%u"; a negative width counts as 0.
  void AddInt(int value, int width);
  void AddUnsigned(unsigned value, int width);

  // Cells first .. last - 1 (the range clipped to the cells), each preceded by the separator
  // except cell 0. An empty range gives the empty string.
  std::string Join(const std::string& separator, int first = 0, int last = kAllCells) const;

  size_t GetCount() const { return m_cells.size(); }

 private:
  std::vector<std::string> m_cells;
};

}  // namespace qorn
