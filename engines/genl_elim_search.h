// CGenlElimSearch: places the entries of a knock-out draw into the places of a power-of-two
// bracket so that entries sharing a separation key (region, province, club, group of the previous
// phase) meet as late as possible. Seeded entries and empty places stay where they are; the others
// are permuted by simulated annealing over pair swaps, with an exact incremental cost per swap.
// CGaugedGenlElimSearch reports the progress to a callback that may ask to cancel.
//
// The separation weights, the number of keys compared and the two-persons flag are process-wide
// values (set by the draw sheet before a search); a search takes a copy of them when it is
// constructed (CElimSearchContext), so that it never reads shared state while it runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/tournament.h"

namespace qorn {

class CMember;
class CPRNG;

// The most entries a search accepts.
inline constexpr int kElimSearchMaxEntries = 65536;
// Separation keys per person: region, province, club, previous-phase group.
inline constexpr int kElimSearchKeys = 4;

// One place of the draw as handed to the search (filled by the caller, copied by the search).
struct CElimSearchEntry {
  CMember* member = nullptr;                     // null for an empty place
  std::array<int32_t, kElimSearchKeys> keys{};   // first person
  std::array<int32_t, kElimSearchKeys> keys2{};  // second person (pairs)
  uint8_t seeded = 0;
  uint8_t empty = 0;
  int32_t half = 0;  // 0 lower half, any other value the other half
};

// The separation values a search works with.
struct CElimSearchContext {
  std::array<int32_t, kElimSearchKeys> weights{1, 10, 100, 1000};
  int32_t keyCount = 3;  // keys compared, from firstKey on
  int32_t firstKey = 0;  // always 0
  bool twoPersons = false;

  // Penalty of two entries meeting: the weight of every compared key they share (first persons;
  // with two persons also first against second and second against second). Keys are plain
  // integers: two empty (0) keys are equal.
  int64_t PairPenalty(const CElimSearchEntry& a, const CElimSearchEntry& b) const;
};

// The process-wide separation values (at program start: weights 1, 10, 100, 1000, three keys
// compared, two-persons flag off).
CElimSearchContext GetElimSearchContext();
// Stores count weights (0..4; the missing ones become 0) and the count of keys compared; false,
// nothing changed, for a count outside 0..4 or a null list with a count above 0.
bool SetElimSearchWeights(const int32_t* weights, int count);
void SetElimSearchTwoPersons(bool twoPersons);
// Restores the process-wide values to their program-start values.
void ResetElimSearchState();

class CGenlElimSearch {
 public:
  // One node of the search's own complete binary tree with standard seeding.
  class CTNode {
   public:
    CTNode() = default;
    virtual ~CTNode();
    CTNode(const CTNode&) = delete;
    CTNode& operator=(const CTNode&) = delete;

    std::unique_ptr<CTNode> left;
    std::unique_ptr<CTNode> right;
    CTNode* parent = nullptr;
    int32_t seed = -1;  // the best seed that can reach the node
    int32_t level = 0;  // rounds below the node: leaves 0, the root k
    bool leaf = false;
    // The leaves of the left and right subtree: ranges of the search's leaves in tree order.
    int32_t leftStart = 0;
    int32_t leftCount = 0;
    int32_t rightStart = 0;
    int32_t rightCount = 0;
    // Leaf: its current entry, its index in tree order, and for every ancestor level its index in
    // that ancestor's left list, or in its right list with kRightList set (-1 unset).
    CElimSearchEntry* entry = nullptr;
    int32_t treeIndex = -1;
    std::vector<int32_t> positions;
    int64_t conflicts = 0;       // sum of the pair penalties across the node
    double meetingWeight = 0.0;  // (1 / 2^level) / (left size x right size)
    double cost = 0.0;           // conflicts x weight + the children's costs
    double maxCost = 0.0;        // the cost with every pair at the largest penalty
    // Large nodes: where the counts of each key value on its two sides start (-1 none).
    int64_t countBase = -1;
  };

  static constexpr int32_t kRightList = 0x10000;
  static constexpr int kPositionLevels = 32;
  static constexpr int kUndoStates = 64;

  // The state of the nodes a swap changed, to put them back.
  struct CSwapUndo {
    struct NodeState {
      CTNode* node = nullptr;
      double cost = 0.0;
      int64_t conflicts = 0;
    };
    int32_t a = -1;  // movable indexes swapped
    int32_t b = -1;
    int32_t count = 0;
    std::array<NodeState, kUndoStates> states{};
  };

  explicit CGenlElimSearch(const CElimSearchContext& context = GetElimSearchContext());
  virtual ~CGenlElimSearch();
  CGenlElimSearch(const CGenlElimSearch&) = delete;
  CGenlElimSearch& operator=(const CGenlElimSearch&) = delete;

  const CElimSearchContext& GetContext() const { return m_context; }

  // Appends a copy of an entry (call in seed order).
  void AddEntry(const CElimSearchEntry& entry);
  // Builds the search tree: the number of leaves (2^k) on success; -1 for more than 65536
  // entries, a seed beyond the entries or an inconsistent position table; -2 when padding failed;
  // -3 when the root could not be created.
  int Prepare();
  // Kind 1 or 2 becomes the largest allowed difference between the movable entries of the two
  // halves; anything else is refused (false).
  bool Configure(int kind);
  // One stage of one iteration: a plain random draw of the movable entries.
  void SetQuickMode();
  // The annealing: 1 finished, 0 cancelled (the best layout found is in place), -1 failure,
  // -2 halves too unbalanced.
  int Run();
  // The current entry of every leaf in tree order (padding included).
  void GetResult(std::vector<CElimSearchEntry>* out) const;

  // ---- steps of the search, open to tests ----
  // Swaps the entries of movable leaves a and b and updates the costs incrementally; the change
  // of the root cost goes to delta. False (nothing changed) for an index out of range or an
  // inconsistent position table.
  bool TrySwap(int a, int b, CSwapUndo* undo, double* delta);
  // Puts back what TrySwap changed.
  void UndoSwap(const CSwapUndo& undo);
  // 100 Fisher-Yates passes over the movable entries (in halves mode within each half): 1, or -1
  // when two entries of different halves would be swapped.
  int Shuffle();
  // Two different movable indexes: the number of draws it took; 0 when the list drawn from has a
  // single element (no move); -1 when it is empty or no two different indexes came up.
  int PickPair(int* a, int* b);
  // Metropolis test, counted: accept a gain (or a delta that is not a number); refuse at a
  // temperature of 0 or less; else accept with probability e^(-delta / temperature).
  bool Accept(double delta, double temperature);
  // Recomputes every node's conflicts and cost from scratch.
  void RecomputeCosts();
  double GetRootCost() const;
  // The iterations per stage Run uses: the set value, or the straight line through 1024
  // iterations at 16 movable entries and 10240 at 1024.
  int GetIterationsPerStage() const;
  int GetStageCount() const { return m_stages; }

  // ---- state after Prepare / Run ----
  int GetLeafCount() const { return static_cast<int>(m_leaves.size()); }
  int GetMovableCount() const { return static_cast<int>(m_movable.size()); }
  bool IsHalvesMode() const { return m_halvesMode; }
  const std::vector<int32_t>& GetHalfList(int half) const { return m_halfLists[half != 0]; }
  const CTNode* GetRoot() const { return m_root.get(); }
  const CTNode* GetLeaf(int treeIndex) const { return m_leaves[static_cast<size_t>(treeIndex)]; }
  const CTNode* GetLeafBySeed(int seed) const {
    return m_leavesBySeed[static_cast<size_t>(seed - 1)];
  }
  const CTNode* GetMovableLeaf(int index) const { return m_movable[static_cast<size_t>(index)]; }
  int GetMaxHalfImbalance() const { return m_maxHalfImbalance; }
  int GetMoveCount() const { return m_moves; }
  int GetAcceptedCount() const { return m_accepted; }
  int GetRejectedCount() const { return m_rejected; }
  double GetCumulativeChange() const { return m_cumulativeChange; }
  double GetBestCost() const { return m_bestCost; }

 protected:
  virtual void OnStageStart(int stage, int iterations, double temperature);
  // A move and its change of the root cost; the run may make the move only once it is accepted.
  virtual void OnMove(int iteration, double delta);
  virtual void OnCooling(int iteration, double temperature);
  virtual void OnStageEnd(int stage);
  // Base: prints "done/total [percent]" on standard output and goes on (true).
  virtual bool OnProgress(int done, int total);

 private:
  int Build(CTNode* node, int first, int second, int levels, int g);
  // Drops the tree and everything that points into it (leaves, movable leaves, half lists, the
  // best layout); the entries stay.
  void DropTree();
  bool CheckPositions() const;
  void SwapLeafEntries(CTNode* a, CTNode* b);
  void StoreLeafKeys(const CTNode* leaf);
  // The penalty of every two entries, for draws of at most kMostTabledPlaces places whose
  // penalties fit 32 bits (none otherwise); laid out by Prepare.
  void LayOutPenalties();
  int64_t Penalty(const CElimSearchEntry& a, const CElimSearchEntry& b) const;
  // Sum over the leaves [start, start + count) of penalty(plus) - penalty(minus).
  int64_t RangeDiff(const CElimSearchEntry& plus, const CElimSearchEntry& minus, int start,
                    int count) const;
  // The same sum over one side of a node (right or left), from the node's value counts where it
  // has them.
  int64_t SideDiff(const CTNode* node, bool right, const CElimSearchEntry& plus,
                   const CElimSearchEntry& minus) const;
  // The value counts of the large nodes: laid out by Prepare, filled by RecomputeCosts, kept by
  // the swaps, and dropped by anything else that moves entries.
  void LayOutCounts();
  void FillCounts();
  // The leaf's entry changed from before to after: every counted ancestor's side up to last (all
  // of them without last) follows.
  void MoveCounts(const CTNode* leaf, const CElimSearchEntry* before, const CElimSearchEntry* after,
                  const CTNode* last);
  static const CTNode* CommonAncestor(const CTNode* a, const CTNode* b);
  // A swap's change of the conflicts, worked out on the layout before it: every node on the two
  // paths below the common ancestor (from level 1 up), and the common ancestor.
  struct CSwapChange {
    CTNode* leafA = nullptr;
    CTNode* leafB = nullptr;
    int32_t below = 0;  // nodes on each path below the common ancestor
    std::array<int64_t, kPositionLevels> alongA{};
    std::array<int64_t, kPositionLevels> alongB{};
    int64_t atCommon = 0;
  };
  void EvaluateSwap(CTNode* leafA, CTNode* leafB, CSwapChange* out) const;
  // Makes the evaluated swap: the entries, the conflicts and costs of the nodes on both paths and
  // above them (their former state into undo when there is one), the counts on the next swap.
  void ApplySwap(const CSwapChange& change, CSwapUndo* undo);
  // True when every cost the search adds up is an exact multiple of the root's meeting weight:
  // a swap's change of the root cost is then its integer change in those units (ScaledChange).
  bool HasExactCosts() const;
  int64_t ScaledChange(const CSwapChange& change) const;
  void CommitCounts();
  void RecomputeNode(CTNode* node, std::vector<int32_t>& left, std::vector<int32_t>& right);
  void ComputeMaxCosts();
  void SaveBest();
  bool RestoreBest();
  static void RefreshCost(CTNode* node);

  CElimSearchContext m_context;
  // The compared keys of non-zero weight, in order.
  std::array<int32_t, kElimSearchKeys> m_activeKeys{};
  int32_t m_activeKeyCount = 0;
  int32_t m_maxHalfImbalance = 1;
  std::vector<CElimSearchEntry> m_entries;
  bool m_halvesMode = false;
  int32_t m_stages = 10;
  int32_t m_iterationsPerStage = 0;  // 0: computed
  int32_t m_moves = 0;
  double m_cumulativeChange = 0.0;
  int32_t m_accepted = 0;
  int32_t m_rejected = 0;
  std::unique_ptr<CTNode> m_root;
  std::vector<CTNode*> m_leaves;
  std::vector<CTNode*> m_leavesBySeed;
  std::vector<CTNode*> m_movable;
  std::array<std::vector<int32_t>, 2> m_halfLists;
  double m_initialTemperature = 0.0001;
  // The compared keys of every leaf's current entry, one array per key, in tree order.
  std::array<std::vector<int32_t>, kElimSearchKeys> m_key1;
  std::array<std::vector<int32_t>, kElimSearchKeys> m_key2;
  // The entry of every leaf (its index in m_entries), in tree order.
  std::vector<int32_t> m_leafEntries;
  static constexpr size_t kMostTabledPlaces = 256;
  std::vector<int32_t> m_penalties;  // entry x entry
  // The best layout found: the entry of every movable leaf.
  std::vector<CElimSearchEntry*> m_best;
  double m_bestCost = 1.0;
  // Value counts of the large nodes, so that a swap need not read their sides leaf by leaf: per
  // compared key of non-zero weight, every entry's key values as dense numbers and where that
  // key's counts start within a side; each counted node holds two sides of m_countStride counts.
  static constexpr int kSmallestCountedSide = 4;
  static constexpr size_t kCountBytesPerPlace = 128;
  struct CCountedKey {
    size_t key = 0;
    int32_t weight = 0;
    int64_t offset = 0;
    std::vector<int32_t> id1;  // by entry
    std::vector<int32_t> id2;  // by entry, two persons
  };
  std::vector<CCountedKey> m_countedKeys;
  std::vector<CTNode*> m_countedNodes;
  std::vector<uint16_t> m_counts;
  // Small draws with a penalty table keep, in place of value counts, the sum of the penalties of
  // every entry against each side of every node (m_countStride = the entries), children before
  // their parents in m_countedNodes.
  std::vector<int32_t> m_sideSums;
  std::array<size_t, kPositionLevels + 1> m_levelFirst{};  // the first node of each level
  // Where the sums of the node of that level above the leaf of that index start (its left side;
  // the right side follows at m_countStride).
  size_t SumsAt(int level, uint32_t treeIndex) const {
    return (m_levelFirst[static_cast<size_t>(level)] + (treeIndex >> level)) * 2 *
           static_cast<size_t>(m_countStride);
  }
  int64_t m_countStride = 0;
  bool m_countsValid = false;
  // The last swap, which the counts follow only when the next swap comes (a swap taken back
  // never touches them): leaf a now holds eb, leaf b holds ea.
  struct CPendingSwap {
    const CTNode* a = nullptr;
    const CTNode* b = nullptr;
    const CTNode* common = nullptr;
    const CElimSearchEntry* ea = nullptr;
    const CElimSearchEntry* eb = nullptr;
  };
  CPendingSwap m_pending;
  // The generator, held while a run lasts (looked up at each use otherwise).
  CPRNG* m_prng = nullptr;
  CPRNG* Generator() const;
  // The position table passed its whole check when the tree was built.
  bool m_positionsChecked = false;
};

// The search with a progress callback: the callback receives (context, percent, 100) and a
// result of 2 asks to cancel.
class CGaugedGenlElimSearch : public CGenlElimSearch {
 public:
  explicit CGaugedGenlElimSearch(const CElimSearchContext& context = GetElimSearchContext())
      : CGenlElimSearch(context) {}

  // The percent reported runs from low (nothing done) to high (all done).
  void SetGauge(DrawProgressCallback callback, void* context, int low, int high);

 protected:
  bool OnProgress(int done, int total) override;

 private:
  DrawProgressCallback m_callback = nullptr;
  void* m_callbackContext = nullptr;
  int32_t m_low = 0;
  int32_t m_high = 100;
};

}  // namespace qorn
