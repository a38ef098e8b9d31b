/*
 * Searches by simulated annealing for an arrangement of cells with the lowest conflict sum. Run
 * orders each row, numbers the key values, then in every stage shuffles the free cells (unless the
 * mode is kModeNone), rebuilds the key table and the totals, and tries exchanges. The rows hold
 * pointers into m_cells, so an exchange swaps two pointers while the cells stay where they are.
 * The packed table m_keys mirrors the rows and has to follow every swap. Init must come first, and
 * the caller fills the cells before Run.
 */
#include "formats/general_round_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace qorn {

namespace {

constexpr int kKeyColumns = 2 * CGeneralRoundSearch::kKeyCount;
// Every column of the key table holds 16 places (the unused ones hold the empty key), so that the
// comparison loops have a fixed length.
constexpr size_t kStride = 16;
static_assert(kStride >= CGeneralRoundSearch::kMaxPositions);
// The key number of an empty position (players' keys are numbered from 0).
constexpr int16_t kEmptyKey = -1;
constexpr int kShufflePasses = 100;
// Drawing a move by position gives up after this many draws in one attempt: the search goes on
// with free moves.
constexpr int kMaxByPositionDraws = 1000;
// Above this exponent the acceptance probability is below 5e-18: the move is refused.
constexpr double kMaxAcceptExponent = 40.0;

}  // namespace

CGeneralRoundSearch::CGeneralRoundSearch() = default;
CGeneralRoundSearch::~CGeneralRoundSearch() = default;

// With 2 only the key of weight 100 counts. A refused value leaves the former start in force.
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
  // The cells get their final number before the rows take pointers to them; resizing m_cells later
  // would leave those pointers dangling. With 12 positions, row 2 column 3 starts as element 27.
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

// A pointer taken before Run still leads to the same cell afterwards, but Run changes the row and
// column where that cell stands, so look positions up again after it. Init invalidates earlier
// pointers.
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

// Two single players with equal province and club but different regions give 10 + 100 = 110. With
// pairs each key is compared four times, so one key can add up to four times its weight.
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
      // No move can change the conflict of two fixed cells. Counting it would also keep the total
      // above 0 and deny the search its early stop.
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

// Recounts the rows from their cells and compares them with the totals that Run keeps up to date
// by adding differences, so a wrong difference shows up here.
bool CGeneralRoundSearch::CheckTotals() const {
  int total = 0;
  for (const CRow& row : m_rows) {
    if (row.total != RowTotal(row)) return false;
    total += row.total;
  }
  return total == m_total;
}

// Each kind keeps its relative order: free, fixed, empty, free becomes fixed, free, free, empty,
// with firstFree 1 and endFree 3. The free cells thus form one unbroken range, which Restart and
// DrawMove rely on.
void CGeneralRoundSearch::PrepareRows() {
  m_movableRows.clear();
  for (int r = 0; r < m_groups; ++r) {
    CRow& row = m_rows[static_cast<size_t>(r)];
    std::vector<CCell*> fixed;
    std::vector<CCell*> free;
    std::vector<CCell*> empty;
    for (CCell* cell : row.cells) {
      // Empty is tested first, so a cell marked both empty and fixed counts as empty.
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
    // Rows without a free cell stay out of the list, so DrawMove never draws from an empty range.
    if (!free.empty()) m_movableRows.push_back(r);
  }
}

void CGeneralRoundSearch::NumberKeys() {
  // Every key value is replaced by its rank among the values of that key (both persons share
  // the numbering, since the persons of two pairs are compared crosswise).
  m_cellKeys.assign(m_cells.size(), KeySet{});
  for (int k = 0; k < kKeyCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    std::vector<int32_t> values;
    for (const CCell& cell : m_cells) {
      if (cell.empty != 0) continue;
      values.push_back(cell.keys[i]);
      if (m_persons == 2) values.push_back(cell.keys2[i]);
    }
    // The values 40, 7, 40, 12 become 7, 12, 40, so 7 gets number 0, 12 gets 1 and both 40s get 2.
    // Equality is preserved, which is all the conflict needs.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // At most 512 x 12 cells with two persons give 12288 different values, which fits in 16 bits.
    auto number = [&values](int32_t value) {
      return static_cast<int16_t>(std::lower_bound(values.begin(), values.end(), value) -
                                  values.begin());
    };
    for (size_t c = 0; c < m_cells.size(); ++c) {
      const CCell& cell = m_cells[c];
      KeySet& keys = m_cellKeys[c];
      keys[i] = cell.empty != 0 ? kEmptyKey : number(cell.keys[i]);
      keys[i + kKeyCount] = cell.empty != 0 || m_persons != 2 ? kEmptyKey : number(cell.keys2[i]);
    }
  }
}

// Needs the numbers from NumberKeys and the current row order, so it runs again after each
// Restart. The numbers belong to the cells and serve all stages.
void CGeneralRoundSearch::BuildKeyTable() {
  m_keys.assign(static_cast<size_t>(m_groups) * kKeyColumns * kStride, kEmptyKey);
  for (int r = 0; r < m_groups; ++r) {
    for (int c = 0; c < m_positions; ++c) StoreKeys(r, c);
  }
}

// The cell's offset in m_cells finds its key numbers wherever the cell now stands. A row takes 6
// columns of 16 places, 96 entries: key 1 of row 2, position 3 lies at 192 + 16 + 3 = 211.
void CGeneralRoundSearch::StoreKeys(int row, int position) {
  const CCell* cell = m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(position)];
  const KeySet& keys = m_cellKeys[static_cast<size_t>(cell - m_cells.data())];
  const size_t base =
      static_cast<size_t>(row) * kKeyColumns * kStride + static_cast<size_t>(position);
  for (size_t k = 0; k < keys.size(); ++k) m_keys[base + k * kStride] = keys[k];
}

namespace {

// Eight key numbers compared at once (a compiler vector type: plain SIMD code where the target
// has it).
using Lanes = int16_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 8;
// CountEqual walks a column in steps of eight, so the column length must be a multiple of that.
static_assert(kStride % kLanes == 0);

// Copying the bytes works for any alignment of p, which a cast to a vector pointer would not.
Lanes LoadLanes(const int16_t* p) {
  Lanes v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// Adds, lane by lane, -1 for every key of the column equal to value (comparisons give -1).
void CountEqual(const int16_t* column, int16_t value, Lanes& sum) {
  const Lanes wanted = {value, value, value, value, value, value, value, value};
  for (size_t i = 0; i < kStride; i += kLanes) sum += LoadLanes(column + i) == wanted;
}

// Subtracts because CountEqual counts in negative numbers; the result is the positive conflict.
int LaneTotal(Lanes v) {
  int total = 0;
  for (size_t i = 0; i < kLanes; ++i) total -= v[i];
  return total;
}

}  // namespace

CGeneralRoundSearch::KeySet CGeneralRoundSearch::KeysAt(int row, int position) const {
  KeySet keys;
  const size_t base =
      static_cast<size_t>(row) * kKeyColumns * kStride + static_cast<size_t>(position);
  for (size_t k = 0; k < keys.size(); ++k) keys[k] = m_keys[base + k * kStride];
  return keys;
}

// Gives Run the terms it must take back out of the row sums. A single player's keys against
// themselves give 1 + 10 + 100 = 111 with key start 0.
int CGeneralRoundSearch::KeyConflict(const KeySet& a, const KeySet& b) const {
  int sum = 0;
  for (int k = m_keyStart; k < kKeyCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    const size_t j = i + kKeyCount;
    int equal = a[i] == b[i] ? 1 : 0;
    if (m_persons == 2) {
      equal += (a[i] == b[j] ? 1 : 0) + (a[j] == b[i] ? 1 : 0) + (a[j] == b[j] ? 1 : 0);
    }
    sum += kWeights[k] * equal;
  }
  return sum;
}

// Both key sets must come from occupied cells: empty and unused places hold the empty key, which
// then matches nothing and needs no test of its own.
void CGeneralRoundSearch::RowConflicts(const KeySet& a, const KeySet& b, int row, int* conflictA,
                                       int* conflictB) const {
  const int16_t* base = &m_keys[static_cast<size_t>(row) * kKeyColumns * kStride];
  // Lane sums stay small: at most 2 places x 4 comparisons x 111 per lane.
  Lanes totalA = {};
  Lanes totalB = {};
  for (int k = m_keyStart; k < kKeyCount; ++k) {
    const size_t key = static_cast<size_t>(k);
    const size_t key2 = key + kKeyCount;
    const int16_t* first = base + key * kStride;
    Lanes equalA = {};
    Lanes equalB = {};
    CountEqual(first, a[key], equalA);
    CountEqual(first, b[key], equalB);
    if (m_persons == 2) {
      const int16_t* second = base + key2 * kStride;
      CountEqual(first, a[key2], equalA);
      CountEqual(second, a[key], equalA);
      CountEqual(second, a[key2], equalA);
      CountEqual(first, b[key2], equalB);
      CountEqual(second, b[key], equalB);
      CountEqual(second, b[key2], equalB);
    }
    const int16_t weight = static_cast<int16_t>(kWeights[k]);
    totalA += equalA * weight;
    totalB += equalB * weight;
  }
  *conflictA = LaneTotal(totalA);
  *conflictB = LaneTotal(totalB);
}

// Takes the cells out of the given slots, permutes them and writes them back into the same slots,
// so cells outside the list, such as the fixed ones, are untouched.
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
    // Each column is shuffled by itself, so a cell changes group but keeps its position. Rows
    // whose free range does not reach the column sit out.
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
  // One 64-bit draw gives both rows, another both places (32 bits each, scaled to the range).
  auto scale = [](uint64_t bits, int count) {
    // Multiplying and shifting maps 32 random bits to 0..count-1 without a division: 0x80000000
    // with count 5 gives 2.
    return static_cast<int>(((bits & 0xFFFFFFFFu) * static_cast<uint64_t>(count)) >> 32);
  };
  for (int draws = 0;; ++draws) {
    const uint64_t rows = m_random.Next64();
    const int a = scale(rows >> 32, static_cast<int>(movable));
    int b = scale(rows, static_cast<int>(movable) - 1);
    // Stepping over a keeps the two rows different: with a = 2, a drawn 2 becomes 3 and a drawn 1
    // stays 1.
    if (b >= a) ++b;
    *r1 = m_movableRows[static_cast<size_t>(a)];
    *r2 = m_movableRows[static_cast<size_t>(b)];
    const CRow& row1 = m_rows[static_cast<size_t>(*r1)];
    const CRow& row2 = m_rows[static_cast<size_t>(*r2)];
    const uint64_t places = m_random.Next64();
    *p1 = row1.firstFree + scale(places >> 32, row1.endFree - row1.firstFree);
    if (*mode != kModeByPosition) {
      *p2 = row2.firstFree + scale(places, row2.endFree - row2.firstFree);
      return true;
    }
    // The same column must also be free in the second row; otherwise both rows are drawn anew.
    if (*p1 >= row2.firstFree && *p1 < row2.endFree) {
      *p2 = *p1;
      return true;
    }
    // The change goes through the pointer into Run's own mode, so all later moves and restarts of
    // this run are free too.
    if (draws >= kMaxByPositionDraws) *mode = kModeFree;
  }
}

// Stores the cell pointers row by row. Clearing the pending flag tells Run that the matrix may now
// move away from the best arrangement.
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
  // Without a saved arrangement of the present size the rows stay as they are.
  if (m_best.size() != m_rows.size() * n) return;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    std::copy(m_best.begin() + r * n, m_best.begin() + (r + 1) * n, m_rows[r].cells.begin());
  }
}

// Cells without a member are skipped, so several null players are not taken for duplicates.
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

// An answer of 2 cancels; without a callback the search goes on.
bool CGeneralRoundSearch::Report(int value) {
  if (m_callback == nullptr) return true;
  return m_callback(m_callbackUser, value, 100) != 2;
}

int CGeneralRoundSearch::Run() {
  if (m_rows.empty()) return -1;
  int mode = m_mode;
  if (mode != kModeFree && mode != kModeByPosition && mode != kModeNone) return -1;
  PrepareRows();

  // The first factor is widened so that the product is computed in 64 bits. With 8 groups of 4
  // positions and factor 200 a stage makes 6400 attempts, so 20 stages make 128000 and progress is
  // reported every 1280.
  int64_t iterations = static_cast<int64_t>(m_positions) * m_iterationsFactor * m_groups;
  if (iterations <= 0) return -1;
  int stages = m_stages;
  if (m_fast) {
    iterations = 1;
    stages = 1;
  }
  if (m_movableRows.size() < 2) {
    // No two groups have a free cell: nothing can move, one evaluation is the whole search.
    iterations = 0;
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
  NumberKeys();

  // A total of 0 cannot be beaten, so it ends the stages as well as the attempts.
  for (int j = 0; j < stages && m_bestTotal > 0 && !m_cancelled; ++j) {
    // The best arrangement may exist only in the rows, and Restart is about to shuffle them.
    if (m_bestPending) SaveBest();
    if (mode == kModeNone) {
      // Zero stages ends the loop after this single evaluation; the divisions below check for zero
      // for this reason.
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
    // Linear cooling: over 6400 attempts each step takes 1/6400 of the starting temperature, which
    // brings it to about 0 at the end of the stage.
    const double cooling = iterations > 0 ? temperature / static_cast<double>(iterations) : 0.0;
    const int stageValue =
        stages > 0 ? static_cast<int>(static_cast<int64_t>(j) * 100 / stages) : 0;

    for (int64_t a = 0; a < iterations && m_bestTotal > 0 && !m_cancelled; ++a) {
      ++m_attempts;
      if (m_attempts >= nextReport) {
        nextReport += progressStep;
        // The value reported is that of the stage, not of the attempt: throughout stage 5 of 20 it
        // is 25.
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
      const KeySet keysA = KeysAt(r1, p1);
      const KeySet keysB = KeysAt(r2, p2);
      // The change of each row: the incoming cell against the rest of the row, less the
      // outgoing cell against the rest of the row.
      int aInRow1 = 0;
      int bInRow1 = 0;
      int aInRow2 = 0;
      int bInRow2 = 0;
      RowConflicts(keysA, keysB, r1, &aInRow1, &bInRow1);
      RowConflicts(keysA, keysB, r2, &aInRow2, &bInRow2);
      // The row sums include the moving cells themselves: row 1 still holds A, so A's sum contains
      // A against itself and B's sum contains B against A, which is leaving. Example: A shares
      // only the club with one player of row 1, so its sum is 111 + 100 = 211; B matches nobody,
      // and d1 = (0 - 0) - (211 - 111) = -100.
      const int selfA = KeyConflict(keysA, keysA);
      const int selfB = KeyConflict(keysB, keysB);
      const int cross = KeyConflict(keysA, keysB);
      const int d1 = (bInRow1 - cross) - (aInRow1 - selfA);
      const int d2 = (aInRow2 - cross) - (bInRow2 - selfB);
      const int delta = d1 + d2;
      bool accept = delta < 0;
      // The 1 added to delta keeps the exponent above 0, so a move that changes nothing is
      // accepted with chance e^-1, about 0.37, at temperature 1. The test also fails at a
      // temperature of 0 or below, which keeps the division out of reach.
      if (!accept && delta + 1 < kMaxAcceptExponent * temperature) {
        // u < e^-x, with e^-x between 1 - x and 1 / (1 + x): the bounds settle most draws.
        const double x = (delta + 1) / temperature;
        const double u = m_random.Uniform();
        if (u * (1.0 + x) >= 1.0) {
          accept = false;
        } else {
          accept = u < 1.0 - x || u < std::exp(-x);
        }
      }
      if (accept) {
        // The best arrangement is copied only when a move that does not improve on it is about to
        // leave it. A series of improvements therefore costs one copy instead of one per step.
        if (m_bestPending && delta >= 0) SaveBest();
        CRow& row1 = m_rows[static_cast<size_t>(r1)];
        CRow& row2 = m_rows[static_cast<size_t>(r2)];
        std::swap(row1.cells[static_cast<size_t>(p1)], row2.cells[static_cast<size_t>(p2)]);
        // Has to follow the swap, since StoreKeys reads the cell now standing at the position.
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

  // A cancelling answer to this last report still makes Run return 0, although the attempts are
  // finished.
  if (!Report(100)) m_cancelled = true;
  // A pending best is the arrangement now in the rows. Saving it first keeps RestoreBest from
  // putting an older one over it.
  if (m_bestPending) SaveBest();
  RestoreBest();
  // A full recount shows that the restored arrangement really has the total recorded as best.
  if (RecomputeTotals() != m_bestTotal) return 0;
  if (HasDuplicatePlayers()) return 0;
  return m_cancelled ? 0 : 1;
}

}  // namespace qorn
