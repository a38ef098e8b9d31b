#include "formats/general_round_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace qorn {

namespace {

constexpr int kKeyColumns = 2 * CGeneralRoundSearch::kKeyCount;
constexpr int kShufflePasses = 100;
// Drawing a move by position gives up after this many draws in one attempt: the search goes on
// with free moves.
constexpr int kMaxByPositionDraws = 1000;
// Above this exponent the acceptance probability is below 5e-18: the move is refused.
constexpr double kMaxAcceptExponent = 40.0;

}  // namespace

CGeneralRoundSearch::CGeneralRoundSearch() = default;
CGeneralRoundSearch::~CGeneralRoundSearch() = default;

bool CGeneralRoundSearch::SetKeyStart(int keyStart) {
  if (keyStart < 0 || keyStart > 2) return false;
  m_keyStart = keyStart;
  return true;
}

bool CGeneralRoundSearch::SetPersonCount(int persons) {
  if (persons != 1 && persons != 2) return false;
  m_persons = persons;
  return true;
}

void CGeneralRoundSearch::SetProgressCallback(DrawProgressCallback callback, void* user) {
  m_callback = callback;
  m_callbackUser = user;
}

int CGeneralRoundSearch::Init(int groups, int positions) {
  if (groups < kMinGroups || groups > kMaxGroups) return 0;
  if (positions < kMinPositions || positions > kMaxPositions) return 0;
  m_groups = groups;
  m_positions = positions;
  m_cells.assign(static_cast<size_t>(groups) * static_cast<size_t>(positions), CCell{});
  m_rows.assign(static_cast<size_t>(groups), CRow{});
  for (int r = 0; r < groups; ++r) {
    CRow& row = m_rows[static_cast<size_t>(r)];
    row.positions = positions;
    row.cells.resize(static_cast<size_t>(positions));
    for (int c = 0; c < positions; ++c) {
      row.cells[static_cast<size_t>(c)] = &m_cells[static_cast<size_t>(r * positions + c)];
    }
  }
  m_best.clear();
  m_total = 0;
  m_bestTotal = kNoBest;
  return 1;
}

CGeneralRoundSearch::CCell* CGeneralRoundSearch::GetCell(int row, int column) {
  if (row < 0 || row >= m_groups || column < 0 || column >= m_positions) return nullptr;
  return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

const CGeneralRoundSearch::CCell* CGeneralRoundSearch::GetCell(int row, int column) const {
  if (row < 0 || row >= m_groups || column < 0 || column >= m_positions) return nullptr;
  return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

int CGeneralRoundSearch::GetRowTotal(int row) const {
  if (row < 0 || row >= m_groups) return 0;
  return m_rows[static_cast<size_t>(row)].total;
}

const CGeneralRoundSearch::CRow* CGeneralRoundSearch::GetRow(int row) const {
  if (row < 0 || row >= m_groups) return nullptr;
  return &m_rows[static_cast<size_t>(row)];
}

int CGeneralRoundSearch::Conflict(const CCell& a, const CCell& b) const {
  if (a.empty != 0 || b.empty != 0) return 0;
  int sum = 0;
  for (int k = m_keyStart; k < kKeyCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    int equal = a.keys[i] == b.keys[i] ? 1 : 0;
    if (m_persons == 2) {
      equal += (a.keys[i] == b.keys2[i] ? 1 : 0) + (a.keys2[i] == b.keys[i] ? 1 : 0) +
               (a.keys2[i] == b.keys2[i] ? 1 : 0);
    }
    sum += kWeights[k] * equal;
  }
  return sum;
}

int CGeneralRoundSearch::RowTotal(const CRow& row) const {
  int total = 0;
  const size_t n = row.cells.size();
  for (size_t i = 0; i < n; ++i) {
    const CCell* a = row.cells[i];
    for (size_t j = i + 1; j < n; ++j) {
      const CCell* b = row.cells[j];
      if (a->fixed != 0 && b->fixed != 0) continue;
      total += Conflict(*a, *b);
    }
  }
  return total;
}

int CGeneralRoundSearch::RecomputeTotals() {
  int total = 0;
  for (CRow& row : m_rows) {
    row.total = RowTotal(row);
    total += row.total;
  }
  m_total = total;
  return total;
}

bool CGeneralRoundSearch::CheckTotals() const {
  int total = 0;
  for (const CRow& row : m_rows) {
    if (row.total != RowTotal(row)) return false;
    total += row.total;
  }
  return total == m_total;
}

void CGeneralRoundSearch::PrepareRows() {
  m_movableRows.clear();
  for (int r = 0; r < m_groups; ++r) {
    CRow& row = m_rows[static_cast<size_t>(r)];
    std::vector<CCell*> fixed;
    std::vector<CCell*> free;
    std::vector<CCell*> empty;
    for (CCell* cell : row.cells) {
      if (cell->empty != 0) {
        empty.push_back(cell);
      } else if (cell->fixed != 0) {
        fixed.push_back(cell);
      } else {
        free.push_back(cell);
      }
    }
    row.cells.clear();
    row.cells.insert(row.cells.end(), fixed.begin(), fixed.end());
    row.cells.insert(row.cells.end(), free.begin(), free.end());
    row.cells.insert(row.cells.end(), empty.begin(), empty.end());
    row.firstFree = static_cast<int32_t>(fixed.size());
    row.endFree = static_cast<int32_t>(fixed.size() + free.size());
    row.occupied = row.endFree;
    if (!free.empty()) m_movableRows.push_back(r);
  }
}

void CGeneralRoundSearch::BuildKeyTable() {
  // An empty position holds, for every key column, a value that no player has.
  for (int k = 0; k < kKeyColumns; ++k) {
    std::set<int32_t> used;
    for (const CCell& cell : m_cells) {
      if (cell.empty != 0) continue;
      used.insert(k < kKeyCount ? cell.keys[static_cast<size_t>(k)]
                                : cell.keys2[static_cast<size_t>(k - kKeyCount)]);
    }
    int32_t sentinel = INT32_MIN;
    while (used.count(sentinel) != 0) ++sentinel;
    m_sentinel[static_cast<size_t>(k)] = sentinel;
  }
  m_keys.assign(static_cast<size_t>(m_groups) * kKeyColumns * static_cast<size_t>(m_positions), 0);
  for (int r = 0; r < m_groups; ++r) {
    for (int c = 0; c < m_positions; ++c) StoreKeys(r, c);
  }
}

void CGeneralRoundSearch::StoreKeys(int row, int position) {
  const CCell* cell = m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(position)];
  for (int k = 0; k < kKeyColumns; ++k) {
    int32_t value = m_sentinel[static_cast<size_t>(k)];
    if (cell->empty == 0) {
      value = k < kKeyCount ? cell->keys[static_cast<size_t>(k)]
                            : cell->keys2[static_cast<size_t>(k - kKeyCount)];
    }
    m_keys[(static_cast<size_t>(row) * kKeyColumns + static_cast<size_t>(k)) *
               static_cast<size_t>(m_positions) +
           static_cast<size_t>(position)] = value;
  }
}

int CGeneralRoundSearch::RowConflict(const CCell& cell, int row) const {
  const size_t n = static_cast<size_t>(m_positions);
  const int32_t* base = &m_keys[static_cast<size_t>(row) * kKeyColumns * n];
  int sum = 0;
  for (int k = m_keyStart; k < kKeyCount; ++k) {
    const int32_t* first = base + static_cast<size_t>(k) * n;
    const int32_t a1 = cell.keys[static_cast<size_t>(k)];
    int equal = 0;
    for (size_t i = 0; i < n; ++i) equal += first[i] == a1 ? 1 : 0;
    if (m_persons == 2) {
      const int32_t* second = base + static_cast<size_t>(k + kKeyCount) * n;
      const int32_t a2 = cell.keys2[static_cast<size_t>(k)];
      for (size_t i = 0; i < n; ++i) {
        equal += (first[i] == a2 ? 1 : 0) + (second[i] == a1 ? 1 : 0) + (second[i] == a2 ? 1 : 0);
      }
    }
    sum += kWeights[k] * equal;
  }
  return sum;
}

void CGeneralRoundSearch::ShuffleCells(std::vector<CCell**>& places) {
  const size_t n = places.size();
  if (n < 2) return;
  std::vector<CCell*> cells(n);
  for (size_t i = 0; i < n; ++i) cells[i] = *places[i];
  for (int pass = 0; pass < kShufflePasses; ++pass) {
    for (size_t i = 1; i < n; ++i) {
      const size_t j = m_random.Modulo(static_cast<unsigned>(i + 1));
      std::swap(cells[i], cells[j]);
    }
  }
  for (size_t i = 0; i < n; ++i) *places[i] = cells[i];
}

void CGeneralRoundSearch::Restart(int mode) {
  std::vector<CCell**> places;
  if (mode == kModeFree) {
    for (CRow& row : m_rows) {
      for (int i = row.firstFree; i < row.endFree; ++i) {
        places.push_back(&row.cells[static_cast<size_t>(i)]);
      }
    }
    ShuffleCells(places);
  } else if (mode == kModeByPosition) {
    for (int c = 0; c < m_positions; ++c) {
      places.clear();
      for (CRow& row : m_rows) {
        if (c >= row.firstFree && c < row.endFree) {
          places.push_back(&row.cells[static_cast<size_t>(c)]);
        }
      }
      ShuffleCells(places);
    }
  }
}

bool CGeneralRoundSearch::DrawMove(int* mode, int* r1, int* p1, int* r2, int* p2) {
  const unsigned movable = static_cast<unsigned>(m_movableRows.size());
  if (movable < 2) return false;
  for (int draws = 0;; ++draws) {
    const unsigned a = m_random.Modulo(movable);
    unsigned b = m_random.Modulo(movable - 1);
    if (b >= a) ++b;
    *r1 = m_movableRows[a];
    *r2 = m_movableRows[b];
    const CRow& row1 = m_rows[static_cast<size_t>(*r1)];
    const CRow& row2 = m_rows[static_cast<size_t>(*r2)];
    *p1 = m_random.Range(row1.firstFree, row1.endFree);
    if (*mode != kModeByPosition) {
      *p2 = m_random.Range(row2.firstFree, row2.endFree);
      return true;
    }
    if (*p1 >= row2.firstFree && *p1 < row2.endFree) {
      *p2 = *p1;
      return true;
    }
    if (draws >= kMaxByPositionDraws) *mode = kModeFree;
  }
}

void CGeneralRoundSearch::SaveBest() {
  const size_t n = static_cast<size_t>(m_positions);
  m_best.resize(static_cast<size_t>(m_groups) * n);
  for (size_t r = 0; r < m_rows.size(); ++r) {
    std::copy(m_rows[r].cells.begin(), m_rows[r].cells.end(), m_best.begin() + r * n);
  }
  m_bestPending = false;
}

void CGeneralRoundSearch::RestoreBest() {
  const size_t n = static_cast<size_t>(m_positions);
  if (m_best.size() != m_rows.size() * n) return;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    std::copy(m_best.begin() + r * n, m_best.begin() + (r + 1) * n, m_rows[r].cells.begin());
  }
}

bool CGeneralRoundSearch::HasDuplicatePlayers() const {
  std::set<const CMember*> seen;
  for (const CRow& row : m_rows) {
    for (const CCell* cell : row.cells) {
      if (cell->empty != 0 || cell->player == nullptr) continue;
      if (!seen.insert(cell->player).second) return true;
    }
  }
  return false;
}

bool CGeneralRoundSearch::Report(int value) {
  if (m_callback == nullptr) return true;
  return m_callback(m_callbackUser, value, 100) != 2;
}

int CGeneralRoundSearch::Run() {
  if (m_rows.empty()) return -1;
  int mode = m_mode;
  if (mode != kModeFree && mode != kModeByPosition && mode != kModeNone) return -1;
  PrepareRows();

  int64_t iterations = static_cast<int64_t>(m_positions) * m_iterationsFactor * m_groups;
  if (iterations <= 0) return -1;
  int stages = m_stages;
  if (m_fast) {
    iterations = 1;
    stages = 1;
  }
  const int64_t progressStep = std::max<int64_t>(1, stages * iterations / 100);
  int64_t nextReport = progressStep;
  m_attempts = 0;
  m_accepted = 0;
  m_rejected = 0;
  m_deltaSum = 0;
  m_cancelled = false;
  m_bestTotal = kNoBest;
  m_bestPending = false;
  m_best.clear();

  for (int j = 0; j < stages && m_bestTotal > 0 && !m_cancelled; ++j) {
    if (m_bestPending) SaveBest();
    if (mode == kModeNone) {
      iterations = 0;
      stages = 0;
    } else {
      Restart(mode);
    }
    BuildKeyTable();
    RecomputeTotals();
    if (j == 0 || m_total < m_bestTotal) {
      m_bestTotal = m_total;
      m_bestPending = true;
    }
    double temperature = m_startTemperature;
    const double cooling = iterations > 0 ? temperature / static_cast<double>(iterations) : 0.0;
    const int stageValue =
        stages > 0 ? static_cast<int>(static_cast<int64_t>(j) * 100 / stages) : 0;

    for (int64_t a = 0; a < iterations && m_bestTotal > 0 && !m_cancelled; ++a) {
      ++m_attempts;
      if (m_attempts >= nextReport) {
        nextReport += progressStep;
        if (!Report(stageValue)) {
          m_cancelled = true;
          break;
        }
      }
      int r1 = 0;
      int p1 = 0;
      int r2 = 0;
      int p2 = 0;
      if (!DrawMove(&mode, &r1, &p1, &r2, &p2)) {
        ++m_rejected;
        continue;
      }
      CRow& row1 = m_rows[static_cast<size_t>(r1)];
      CRow& row2 = m_rows[static_cast<size_t>(r2)];
      CCell* cellA = row1.cells[static_cast<size_t>(p1)];
      CCell* cellB = row2.cells[static_cast<size_t>(p2)];
      // The change of each row: the incoming cell against the rest of the row, less the
      // outgoing cell against the rest of the row.
      const int d1 = (RowConflict(*cellB, r1) - Conflict(*cellB, *cellA)) -
                     (RowConflict(*cellA, r1) - Conflict(*cellA, *cellA));
      const int d2 = (RowConflict(*cellA, r2) - Conflict(*cellA, *cellB)) -
                     (RowConflict(*cellB, r2) - Conflict(*cellB, *cellB));
      const int delta = d1 + d2;
      bool accept = delta < 0;
      if (!accept && temperature > 0.0) {
        const double exponent = (delta + 1) / temperature;
        accept = exponent < kMaxAcceptExponent && m_random.Uniform() < std::exp(-exponent);
      }
      if (accept) {
        if (m_bestPending && delta >= 0) SaveBest();
        std::swap(row1.cells[static_cast<size_t>(p1)], row2.cells[static_cast<size_t>(p2)]);
        StoreKeys(r1, p1);
        StoreKeys(r2, p2);
        row1.total += d1;
        row2.total += d2;
        m_total += delta;
        m_deltaSum += delta;
        ++m_accepted;
        if (m_total < m_bestTotal) {
          m_bestTotal = m_total;
          m_bestPending = true;
        }
      } else {
        ++m_rejected;
      }
      if (m_cooling) temperature -= cooling;
    }
    if (!CheckTotals()) return 0;
  }

  if (!Report(100)) m_cancelled = true;
  if (m_bestPending) SaveBest();
  RestoreBest();
  if (RecomputeTotals() != m_bestTotal) return 0;
  if (HasDuplicatePlayers()) return 0;
  return m_cancelled ? 0 : 1;
}

}  // namespace qorn
