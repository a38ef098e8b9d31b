// CGeneralRoundSearch: spreads the players of a set of groups over the groups so that players
// who share a club, a province or a region meet as rarely as possible inside a group.
//
// The search works on a matrix of groups x positions. Each cell holds one player (or nothing)
// with the player's separation keys; fixed cells (the group heads) never move and empty cells
// stay empty. It is a simulated annealing over exchanges of two cells of different groups, with
// random restarts, that keeps the best arrangement found and leaves it in the matrix.
//
// Conflict of two cells: for every key from the key start on (region 1, province 10, club 100)
// the key's weight when the keys are equal; with pairs every person of one cell is compared with
// every person of the other. The total of a group adds the conflicts of every two of its cells,
// except two fixed cells; the search minimises the sum of the group totals.
//
// The key start and the person count belong to the search object (set them before Run), so that
// a search on a worker thread reads no shared state; the random draws come from the search's own
// generator (see search_random.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/search_random.h"
#include "model/tournament.h"

namespace qorn {

class CMember;

class CGeneralRoundSearch {
 public:
  static constexpr int kMinGroups = 2;
  static constexpr int kMaxGroups = 512;
  static constexpr int kMinPositions = 3;
  static constexpr int kMaxPositions = 12;
  static constexpr int kKeyCount = 3;  // region, province, club
  static constexpr int32_t kNoBest = 0x40000000;
  static constexpr int kWeights[kKeyCount] = {1, 10, 100};

  // Search modes.
  static constexpr int kModeFree = 0;        // a free cell may go to any free position
  static constexpr int kModeByPosition = 1;  // a free cell moves only to its own column
  static constexpr int kModeNone = 2;        // no move: the arrangement is only evaluated

  // One position of one group, filled by the caller after Init.
  struct CCell {
    std::array<int32_t, kKeyCount> keys{};               // person 1: region, province, club
    std::array<int32_t, kKeyCount> keys2{{-1, -1, -1}};  // person 2 of a pair; -1 single
    int32_t fixed = 0;                                   // 1: the cell never moves
    int32_t empty = 0;                                   // 1: no player at this position
    CMember* player = nullptr;  // the member the cell stands for (borrowed)
  };

  // One group: its cells in working order (after Run starts: fixed, free, empty).
  struct CRow {
    std::vector<CCell*> cells;
    int32_t firstFree = 0;  // number of fixed cells
    int32_t endFree = 0;    // fixed + free cells
    int32_t total = 0;      // the row's conflict sum
    int32_t positions = 0;
    int32_t occupied = 0;  // fixed + free cells
  };

  // Fast mode off, no matrix, key start 0, one person, mode free, a generator seeded from the
  // process-wide one.
  CGeneralRoundSearch();
  ~CGeneralRoundSearch();
  CGeneralRoundSearch(const CGeneralRoundSearch&) = delete;
  CGeneralRoundSearch& operator=(const CGeneralRoundSearch&) = delete;

  // Index of the first key that counts (1 leaves the region out); false outside 0..2.
  bool SetKeyStart(int keyStart);
  int GetKeyStart() const { return m_keyStart; }
  // 1 for single players, 2 for pairs; false otherwise.
  bool SetPersonCount(int persons);
  int GetPersonCount() const { return m_persons; }
  void SetProgressCallback(DrawProgressCallback callback, void* user);
  // Fast mode: one stage of one attempt (quick test runs).
  void SetFastMode(bool fast) { m_fast = fast; }
  bool IsFastMode() const { return m_fast; }
  // kModeFree, kModeByPosition or kModeNone; Run refuses any other value.
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  // Without cooling the temperature stays at 1.
  void SetCooling(bool cooling) { m_cooling = cooling; }
  // Re-seeds the search's own generator (tests and benchmarks).
  void SetSeed(uint64_t seed) { m_random.Seed(seed); }

  // 1, or 0 when groups is outside 2..512 or positions outside 3..12 (the old matrix is kept
  // then). Replaces any old matrix with groups x positions cleared cells.
  int Init(int groups, int positions);
  // The cell now at (row, column); null outside the matrix.
  CCell* GetCell(int row, int column);
  const CCell* GetCell(int row, int column) const;

  // 1 success; 0 cancelled (the best arrangement found is still left in the matrix) or failed
  // consistency checks; -1 bad parameters (no matrix, no iterations, unknown mode). The best
  // arrangement is left in the matrix: GetCell(r, c) is the cell whose player goes to position
  // c of group r.
  int Run();

  // Conflict of two cells with the search's key start and person count.
  int Conflict(const CCell& a, const CCell& b) const;
  // Recomputes every row total and the sum; the sum.
  int RecomputeTotals();

  int GetGroupCount() const { return m_groups; }
  int GetPositionCount() const { return m_positions; }
  int GetTotal() const { return m_total; }
  int GetBestTotal() const { return m_bestTotal; }
  // The conflict sum of a row; 0 outside the matrix.
  int GetRowTotal(int row) const;
  const CRow* GetRow(int row) const;
  bool WasCancelled() const { return m_cancelled; }
  int64_t GetAttemptCount() const { return m_attempts; }
  int64_t GetAcceptedCount() const { return m_accepted; }
  int64_t GetRejectedCount() const { return m_rejected; }
  int64_t GetDeltaSum() const { return m_deltaSum; }

 private:
  using KeySet = std::array<int16_t, 2 * kKeyCount>;

  int RowTotal(const CRow& row) const;
  // Reorders every row (fixed, free, empty) and sets its indexes.
  void PrepareRows();
  // Shuffles the free cells for a restart (100 passes).
  void Restart(int mode);
  void ShuffleCells(std::vector<CCell**>& places);
  // Numbers the key values of every cell (the key table holds the numbers).
  void NumberKeys();
  // The packed keys of every row's positions, for the move evaluation.
  void BuildKeyTable();
  void StoreKeys(int row, int position);
  // Conflicts of two cells with every position of a row (each itself included when it is
  // there), in one pass over the row.
  void RowConflicts(const KeySet& a, const KeySet& b, int row, int* conflictA,
                    int* conflictB) const;
  // The keys of a position as the key table holds them (persons 1 and 2).
  KeySet KeysAt(int row, int position) const;
  // Conflict of two key sets (as Conflict of two non-empty cells).
  int KeyConflict(const KeySet& a, const KeySet& b) const;
  // Draws a move; false when no move can be drawn.
  bool DrawMove(int* mode, int* r1, int* p1, int* r2, int* p2);
  void SaveBest();
  void RestoreBest();
  bool CheckTotals() const;
  bool HasDuplicatePlayers() const;
  // The callback's answer: false to cancel.
  bool Report(int value);

  bool m_fast = false;
  bool m_cooling = true;
  int32_t m_iterationsFactor = 200;
  int32_t m_stages = 20;
  double m_startTemperature = 1.0;
  int32_t m_keyStart = 0;
  int32_t m_persons = 1;
  int32_t m_mode = kModeFree;
  int32_t m_groups = 0;
  int32_t m_positions = 0;
  int32_t m_total = 0;
  int32_t m_bestTotal = kNoBest;
  bool m_cancelled = false;
  int64_t m_attempts = 0;
  int64_t m_accepted = 0;
  int64_t m_rejected = 0;
  int64_t m_deltaSum = 0;
  DrawProgressCallback m_callback = nullptr;
  void* m_callbackUser = nullptr;
  std::vector<CCell> m_cells;  // the cells, groups x positions
  std::vector<CRow> m_rows;
  std::vector<CCell*> m_best;          // the best arrangement, row-major
  bool m_bestPending = false;          // the current arrangement is the best and not yet saved
  std::vector<int16_t> m_keys;         // per row, per key column (2 x 3), per position: numbers
  std::vector<KeySet> m_cellKeys;      // the key numbers of every cell, as m_cells
  std::vector<int32_t> m_movableRows;  // rows with at least one free cell
  CSearchRandom m_random;
};

}  // namespace qorn
