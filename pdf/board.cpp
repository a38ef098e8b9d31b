/*
 * Builds the content of a board in memory: colour lists, table grids and lines of text, with no
 * drawing. A table gets its whole grid in its constructor; later calls replace cells or column
 * settings in place, so the grid keeps its size. A position outside the grid is reported by 0 or
 * null, while a bad size throws from the constructor or gives null through Create. Row 0 is the
 * header, so data rows count from 1, which GetLastFittingRow relies on.
 */
#include "pdf/board.h"

#include <algorithm>

namespace qorn {

// Colours are looked up by position, so reordering these entries changes what existing indices
// draw; Add appends and leaves them valid.
CAbstractBoard::CPalette::CPalette()
    : m_colours{{1, 1, 1},          {0, 0, 0},          {0.8, 0.8, 0.8},    {0.51, 0.68, 0.9},
                {0.9, 0.68, 0.51},  {1, 0, 0},          {0, 0, 1},          {0, 1, 0},
                {0.61, 0.78, 0.92}, {0.95, 0.95, 0.95}, {0.75, 0.88, 0.99}, {0.99, 0.88, 0.75}} {}

int CAbstractBoard::CPalette::Add(const CRgb& colour) {
  m_colours.push_back(colour);
  return static_cast<int>(m_colours.size()) - 1;
}

CAbstractBoard::CRgb CAbstractBoard::CPalette::Get(int index) const {
  if (index < 0 || index >= GetCount()) return kBlack;
  return m_colours[static_cast<size_t>(index)];
}

bool CAbstractBoard::CMultiRowTable::IsValidSize(int n, int m) {
  return n >= 1 && n <= kMaxColumns && m >= 1 && m <= kMaxRows;
}

CAbstractBoard::CMultiRowTable::CMultiRowTable(int n, int m, bool inverse) {
  if (!IsValidSize(n, m))
    throw std::invalid_argument("table size out of range: " + std::to_string(n) + " columns, " +
                                std::to_string(m) + " rows");
  // Must equal the length of every column's cells, because SetCell and GetCell check a row against
  // this count alone.
  m_rowCount = m + 1;
  m_columns.resize(static_cast<size_t>(n) + 1);
  for (size_t c = 0; c < m_columns.size(); ++c) {
    CColumn& column = m_columns[c];
    column.align = c == 0 ? kBoardAlignLeft : kBoardAlignRight;
    column.cells.resize(static_cast<size_t>(m) + 1);
    if (!inverse) continue;
    for (size_t r = 0; r < column.cells.size(); ++r) {
      // Column 0 is swapped in full; the other columns stop after their header cell.
      if (c != 0 && r != 0) break;
      std::swap(column.cells[r].background, column.cells[r].textColour);
    }
  }
}

std::unique_ptr<CAbstractBoard::CMultiRowTable> CAbstractBoard::CMultiRowTable::Create(
    int n, int m, bool inverse) {
  if (!IsValidSize(n, m)) return nullptr;
  return std::make_unique<CMultiRowTable>(n, m, inverse);
}

CAbstractBoard::CTableSize CAbstractBoard::CMultiRowTable::GetSize() const {
  return {static_cast<int>(m_columns.size()), m_rowCount};
}

int CAbstractBoard::CMultiRowTable::SetCell(int column, int row, const CCell& cell) {
  if (column < 0 || column >= static_cast<int>(m_columns.size()) || row < 0 || row >= m_rowCount)
    return 0;
  m_columns[static_cast<size_t>(column)].cells[static_cast<size_t>(row)] = cell;
  return 1;
}

int CAbstractBoard::CMultiRowTable::SetColumnAlign(int column, int code) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
  m_columns[static_cast<size_t>(column)].align = code;
  return 1;
}

int CAbstractBoard::CMultiRowTable::SetColumnWidth(int column, double share) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
  m_columns[static_cast<size_t>(column)].share = share;
  return 1;
}

int CAbstractBoard::CMultiRowTable::SetMargins(int before, int after) {
  int stored = 0;
  // Zero is a real margin and is stored; SetMargins(-1, 4) changes the space after and returns 2.
  if (before >= 0) {
    m_spaceBefore = before;
    stored |= 1;
  }
  if (after >= 0) {
    m_spaceAfter = after;
    stored |= 2;
  }
  return stored;
}

void CAbstractBoard::CMultiRowTable::GetMargins(int* before, int* after) const {
  if (before) *before = m_spaceBefore;
  if (after) *after = m_spaceAfter;
}

void CAbstractBoard::CMultiRowTable::SetCaptions(const std::string& first,
                                                 const std::string& second) {
  m_title = first;
  m_secondCaption = second;
}

int CAbstractBoard::CMultiRowTable::GetLastFittingRow(int height, int first) const {
  const int pitch = GetRowHeight();
  if (pitch <= 0) throw std::logic_error("table row pitch must be positive");
  // Data rows left from first to the end, both included.
  const int rest = m_rowCount - 1 - first + 1;
  // One and a half pitches are set aside before counting rows. With pitch 13, height 100 and first
  // 1, (100 - 19) / 13 gives 6, so row 6 is last, or row 3 if the table has 3 data rows. A result
  // below first means that no row fits.
  return first - 1 + std::min(rest, (height - (3 * pitch) / 2) / pitch);
}

const CAbstractBoard::CCell* CAbstractBoard::CMultiRowTable::GetCell(int column, int row) const {
  if (column < 0 || column >= static_cast<int>(m_columns.size()) || row < 0 || row >= m_rowCount)
    return nullptr;
  return &m_columns[static_cast<size_t>(column)].cells[static_cast<size_t>(row)];
}

void CAbstractBoard::CTextBox::AddLine(const std::string& text, const CRgb& colour, int size,
                                       int gap, int align) {
  // The initialiser follows the field order of CLine, where align comes second, not the parameter
  // order.
  m_lines.push_back({text, align, colour, size, gap});
}

void CAbstractBoard::CTextBox::AddLine(const std::string& text, int size, int gap, int align) {
  AddLine(text, kBlack, size, gap, align);
}

void CAbstractBoard::SetTitles(const std::string& title, const std::string& subtitle) {
  m_title = title;
  m_subtitle = subtitle;
}

}  // namespace qorn
