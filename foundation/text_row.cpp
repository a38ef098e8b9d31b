/*
 * Holds text cells padded as they are added, so Join only has to concatenate a range of them.
 */
#include "foundation/text_row.h"

#include <cstdio>

namespace qorn {

void CTextRow::AddText(const std::string& text, unsigned width) {
  if (text.size() < width) {
    m_cells.push_back(std::string(width - text.size(), ' ') + text);
  } else {
    m_cells.push_back(text);
  }
}

void CTextRow::AddInt(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  AddText(buffer, width > 0 ? static_cast<unsigned>(width) : 0u);
}

void CTextRow::AddUnsigned(unsigned value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%u", value);
  AddText(buffer, width > 0 ? static_cast<unsigned>(width) : 0u);
}

std::string CTextRow::Join(const std::string& separator, int first, int last) const {
  const size_t count = m_cells.size();
  size_t begin = first > 0 ? static_cast<size_t>(first) : 0;
  size_t end = last > 0 ? static_cast<size_t>(last) : 0;
  if (end > count) end = count;
  std::string out;
  for (size_t i = begin; i < end; ++i) {
    // The test is on the cell's index, not its place in the range: cells a, b, c joined with ","
    // from 1 to 3 give ",b,c", so the texts of adjoining ranges can be put end to end.
    if (i > 0) out += separator;
    out += m_cells[i];
  }
  return out;
}

}  // namespace qorn
