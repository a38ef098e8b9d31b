/*
 * Searches by simulated annealing for an elimination draw in which entries with equal weighted
 * keys meet as late as possible. Entries are added, Prepare pads them to a power of two and builds
 * the tree, Run shuffles, swaps and cools, and GetResult reads the leaves in draw order. An inner
 * node holds the weighted number of equal pairs across its two sides, and the root's cost sums
 * these over the tree. The leaves' entries, the flat key arrays and the count tables describe one
 * layout, so a change to the first must reach the others before they are read.
 */
#include "engines/genl_elim_search.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "foundation/prng.h"
#include "foundation/scope_exit.h"

namespace qorn {
namespace {

// Guards g_context, which the setters below change field by field; without the lock a reader could
// see new weights with an old key count.
std::mutex g_contextMutex;
CElimSearchContext g_context;

// The compared keys of a context: [first, end) within 0..kElimSearchKeys.
void ComparedKeys(const CElimSearchContext& c, int* first, int* end) {
  // Both bounds are clamped, so callers can index the key arrays without a check. A negative
  // keyCount gives an empty range, and with it no penalties.
  const int f = std::clamp(c.firstKey, 0, kElimSearchKeys);
  *first = f;
  *end = std::clamp(f + std::max(c.keyCount, 0), f, kElimSearchKeys);
}

// Number of (x, y) pairs with x from a and y from b holding the same value; both sorted.
int64_t CountEqualPairs(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  // Walks both lists like a merge and multiplies the lengths of equal runs. With a = 5,5,7 and b =
  // 5,7,7 the run of 5 gives 2 x 1 and the run of 7 gives 1 x 2, so 4 pairs. Unsorted input would
  // split runs and miss pairs.
  int64_t total = 0;
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      const int32_t v = a[i];
      int64_t na = 0;
      int64_t nb = 0;
      while (i < a.size() && a[i] == v) ++i, ++na;
      while (j < b.size() && b[j] == v) ++j, ++nb;
      total += na * nb;
    }
  }
  return total;
}

// Words of the generator's byte stream drawn a block at a time, one lock per block: the same
// words, in the same order, as one NextUInt32 (or Modulo) call each. Only the words asked for are
// drawn, so the stream stands where the single calls would have left it.
class CWordBlock {
 public:
  explicit CWordBlock(CPRNG* prng) : m_prng(prng) {}
  // Makes the next count words available (count at most kWords).
  void Draw(size_t count) {
    // Refilling starts again at word 0. Next has no bounds check, so a caller may take no more
    // words than it asked for here.
    m_prng->FillWords(m_words, static_cast<int>(count));
    m_next = 0;
  }
  unsigned Next() { return m_words[m_next++]; }
  // As CPRNG::Modulo.
  unsigned Modulo(unsigned n) {
    // The word is taken before n is looked at, so a zero n still moves the stream on by one word.
    const unsigned word = Next();
    return n == 0 ? word : word % n;
  }
  static constexpr size_t kWords = 512;

 private:
  CPRNG* m_prng;
  unsigned m_words[kWords];
  size_t m_next = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Separation values

int64_t CElimSearchContext::PairPenalty(const CElimSearchEntry& a,
                                        const CElimSearchEntry& b) const {
  // An entry compared with itself does not give 0: for one person it gives the sum of the compared
  // weights. EvaluateSwap relies on that when it takes the self pairs out. The empty mark is not
  // looked at, so padding is compared by its keys like an entry.
  int first = 0;
  int end = 0;
  ComparedKeys(*this, &first, &end);
  int64_t total = 0;
  for (int i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    int n = a.keys[k] == b.keys[k] ? 1 : 0;
    // With two persons an entry has two values per key and all four combinations count. Values 3,5
    // against 3,3 match twice, so the weight is added twice.
    if (twoPersons) {
      n += a.keys[k] == b.keys2[k] ? 1 : 0;
      n += a.keys2[k] == b.keys[k] ? 1 : 0;
      n += a.keys2[k] == b.keys2[k] ? 1 : 0;
    }
    total += int64_t{n} * weights[k];
  }
  return total;
}

// Returns a copy made under the lock, so a later setter call does not reach a context the caller
// already holds.
CElimSearchContext GetElimSearchContext() {
  std::lock_guard<std::mutex> lock(g_contextMutex);
  return g_context;
}

bool SetElimSearchWeights(const int32_t* weights, int count) {
  // A null pointer is accepted when count is 0, which switches all keys off. On false the stored
  // context is unchanged.
  if (count < 0 || count > kElimSearchKeys || (count > 0 && weights == nullptr)) return false;
  std::lock_guard<std::mutex> lock(g_contextMutex);
  // Weights past count are set to 0, so nothing is left over from an earlier, longer list.
  for (int i = 0; i < kElimSearchKeys; ++i) {
    g_context.weights[static_cast<size_t>(i)] = i < count ? weights[i] : 0;
  }
  g_context.keyCount = count;
  g_context.firstKey = 0;
  return true;
}

void SetElimSearchTwoPersons(bool twoPersons) {
  std::lock_guard<std::mutex> lock(g_contextMutex);
  g_context.twoPersons = twoPersons;
}

void ResetElimSearchState() {
  std::lock_guard<std::mutex> lock(g_contextMutex);
  g_context = CElimSearchContext();
}

// ---------------------------------------------------------------------------------------------
// Tree

CGenlElimSearch::CTNode::~CTNode() = default;

CGenlElimSearch::CGenlElimSearch(const CElimSearchContext& context) : m_context(context) {
  int first = 0;
  int end = 0;
  ComparedKeys(m_context, &first, &end);
  // Keys with weight 0 cannot change a penalty, so RangeDiff and LayOutPenalties walk this shorter
  // list instead of the whole key range.
  for (int i = first; i < end; ++i) {
    if (m_context.weights[static_cast<size_t>(i)] != 0) m_activeKeys[m_activeKeyCount++] = i;
  }
}

CGenlElimSearch::~CGenlElimSearch() = default;

void CGenlElimSearch::AddEntry(const CElimSearchEntry& entry) {
  // The leaves point into the entries: a new entry drops a tree built before.
  if (m_root) DropTree();
  m_entries.push_back(entry);
}

// The root owns the nodes, while the leaf, movable and counted lists and the pending swap hold
// bare pointers into them. They have to go together with the tree. The entries stay, so Prepare
// can build again.
void CGenlElimSearch::DropTree() {
  m_root.reset();
  m_leaves.clear();
  m_leavesBySeed.clear();
  m_movable.clear();
  m_halfLists[0].clear();
  m_halfLists[1].clear();
  m_best.clear();
  m_leafEntries.clear();
  m_penalties.clear();
  m_sideSums.clear();
  m_countedKeys.clear();
  m_countedNodes.clear();
  m_counts.clear();
  m_countStride = 0;
  m_countsValid = false;
  m_pending = CPendingSwap();
  m_positionsChecked = false;
}

void CGenlElimSearch::LayOutPenalties() {
  m_penalties.clear();
  const size_t places = m_entries.size();
  // An empty table is a signal as well: Penalty then computes each pair, and LayOutCounts chooses
  // value counts instead of side sums.
  if (places > kMostTabledPlaces) return;
  int64_t largest = 0;
  for (int a = 0; a < m_activeKeyCount; ++a) {
    largest += std::llabs(int64_t{m_context.weights[static_cast<size_t>(m_activeKeys[a])]});
  }
  // A side's sum holds at most half the places' penalties.
  const auto side = static_cast<int64_t>(std::max<size_t>(1, places / 2));
  // Table and side sums are 32 bit, so the largest possible side sum is bounded first. Two persons
  // with weights 10 and 5 on 64 places give 4 x 15 x 32 = 1920, which fits. If the bound does not
  // fit, no table is made.
  if ((m_context.twoPersons ? 4 : 1) * largest * side > INT32_MAX) return;
  m_penalties.resize(places * places);
  for (size_t a = 0; a < places; ++a) {
    // The penalty is the same in both directions, so each pair is computed once and written to
    // both halves of the table.
    for (size_t b = a; b < places; ++b) {
      const auto p = static_cast<int32_t>(m_context.PairPenalty(m_entries[a], m_entries[b]));
      m_penalties[a * places + b] = p;
      m_penalties[b * places + a] = p;
    }
  }
}

// With a table, the index comes from the address, so both arguments must be elements of m_entries
// itself. A copy of an entry would give a wrong index.
int64_t CGenlElimSearch::Penalty(const CElimSearchEntry& a, const CElimSearchEntry& b) const {
  if (m_penalties.empty()) return m_context.PairPenalty(a, b);
  return m_penalties[static_cast<size_t>(&a - m_entries.data()) * m_entries.size() +
                     static_cast<size_t>(&b - m_entries.data())];
}

// Returns the number of places. A result of -1 means too many entries or a tree that does not
// check out, -2 no memory for the padding, and -3 no memory for the tree or its key arrays.
int CGenlElimSearch::Prepare() {
  const size_t n = m_entries.size();
  if (n > static_cast<size_t>(kElimSearchMaxEntries)) return -1;
  // Finds the smallest k with 2^k >= n. Five entries give k = 3 and 8 places, three of them
  // padding. No entries give k = 0 and a single padded place, so the root is then a leaf.
  int k = 0;
  while ((size_t{1} << k) < n) ++k;
  const size_t places = size_t{1} << k;
  // Must come before the resize, which may move the entries that the old leaves point to.
  DropTree();
  try {
    CElimSearchEntry pad;
    pad.empty = 1;
    m_entries.resize(places, pad);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  if (m_entries.size() != places) return -2;
  try {
    m_leavesBySeed.assign(places, nullptr);
    m_leaves.reserve(places);
    m_root = std::make_unique<CTNode>();
  } catch (const std::bad_alloc&) {
    return -3;
  }
  m_root->seed = 1;
  try {
    // The root's two sides start from seeds 1 and 2. Build derives the others, and the entry at
    // index s - 1 goes to the leaf of seed s, so the order of AddEntry calls decides the starting
    // places.
    const int built = Build(m_root.get(), 1, 2, k, 2);
    if (built < 0) return built;
    m_leafEntries.assign(places, 0);
    // The keys are kept a second time by leaf index, so the leaves of a subtree are one contiguous
    // range to scan. An empty m_key2 array marks a one-person search for StoreLeafKeys.
    for (auto& keys : m_key1) keys.assign(places, 0);
    for (auto& keys : m_key2) {
      if (m_context.twoPersons) {
        keys.assign(places, 0);
      } else {
        keys.clear();
      }
    }
  } catch (const std::bad_alloc&) {
    m_root.reset();
    return -3;
  }
  for (const CTNode* leaf : m_leaves) StoreLeafKeys(leaf);

  size_t lower = 0;
  for (CTNode* leaf : m_leaves) {
    // Seeded entries and padding stay on the leaf Build gave them. They are left out of m_movable,
    // and the moves pick from that list.
    if (leaf->entry->seeded != 0 || leaf->entry->empty != 0) continue;
    m_movable.push_back(leaf);
    if (leaf->entry->half == 0) ++lower;
  }
  const size_t upper = m_movable.size() - lower;
  // Halves matter when both groups have movable entries. Swaps then stay inside one group, so an
  // entry cannot leave the places its group started on. With one group empty, all movable entries
  // mix freely.
  m_halvesMode = lower > 0 && upper > 0;
  if (m_halvesMode) {
    for (size_t i = 0; i < m_movable.size(); ++i) {
      // The lists hold indexes into m_movable, not leaf indexes, so PickPair can hand them
      // straight to TrySwap.
      m_halfLists[m_movable[i]->entry->half != 0].push_back(static_cast<int32_t>(i));
    }
  }
  if (!CheckPositions()) return -1;
  // Lets TrySwap skip its path checks and is one of the conditions for Run's exact way of moving.
  // The positions are not changed by swaps, so one check lasts as long as the tree.
  m_positionsChecked = true;
  try {
    LayOutPenalties();
    LayOutCounts();
  } catch (const std::bad_alloc&) {
    // Without counts every side is read leaf by leaf: slower, the same result.
    m_penalties.clear();
    // With no counted nodes FillCounts returns before it sets m_countsValid, and that flag is what
    // sends SideDiff to RangeDiff.
    m_sideSums.clear();
    m_countedKeys.clear();
    m_countedNodes.clear();
    m_counts.clear();
  }
  return static_cast<int>(places);
}

// Prepares one of two kinds of table. Small draws with a penalty table store, for each side of a
// node, the summed penalty of every entry against that side. Larger ones store how often each key
// value occurs on a side. FillCounts puts in the numbers later.
void CGenlElimSearch::LayOutCounts() {
  m_countedKeys.clear();
  m_countedNodes.clear();
  m_counts.clear();
  m_sideSums.clear();
  m_countStride = 0;
  m_countsValid = false;
  if (m_root && !m_penalties.empty()) {
    // Level by level from the leaves up, each level in tree order: a node's place follows from
    // its level and its leaves (SumsAt), and children come before their parents, so that a
    // side's sums are its child's two sides added.
    const size_t places = m_entries.size();
    m_countedNodes.assign(places - 1, nullptr);
    size_t first = 0;
    for (int level = 1; level <= m_root->level; ++level) {
      // With 8 places level 1 starts at 0 with 4 nodes, level 2 at 4 with 2 nodes and level 3 at 6
      // with the root, which makes places - 1 = 7 nodes.
      m_levelFirst[static_cast<size_t>(level)] = first;
      first += places >> level;
    }
    std::vector<CTNode*> stack = {m_root.get()};
    while (!stack.empty()) {
      CTNode* node = stack.back();
      stack.pop_back();
      if (node->leaf) continue;
      // The leaf range of a level l node starts at a multiple of 2^l, so the shift gives its rank
      // in the level. With 8 places the level 2 node starting at leaf 4 has rank 1 and lands at 4
      // + 1 = 5.
      const size_t at = m_levelFirst[static_cast<size_t>(node->level)] +
                        (static_cast<size_t>(node->leftStart) >> node->level);
      m_countedNodes[at] = node;
      stack.push_back(node->left.get());
      stack.push_back(node->right.get());
    }
    // Each node has two blocks of one sum per entry, left side first. For 8 places that is 7 x 2 x
    // 8 = 112 sums.
    m_sideSums.assign(m_countedNodes.size() * 2 * places, 0);
    m_countStride = static_cast<int64_t>(places);
    for (size_t i = 0; i < m_countedNodes.size(); ++i) {
      m_countedNodes[i]->countBase = static_cast<int64_t>(i) * 2 * m_countStride;
    }
    return;
  }
  // Large draws keep reading leaf by leaf: their tables would outweigh the draw.
  if (!m_root || m_entries.size() > 8192) return;
  int first = 0;
  int end = 0;
  ComparedKeys(m_context, &first, &end);
  std::vector<int32_t> values;
  for (int i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    if (m_context.weights[k] == 0) continue;
    values.clear();
    for (const CElimSearchEntry& e : m_entries) {
      values.push_back(e.keys[k]);
      if (m_context.twoPersons) values.push_back(e.keys2[k]);
    }
    // Key values can be any 32-bit number, so they are replaced by dense ids that can index a
    // table. The values 70, 12, 70, 31 become the sorted list 12, 31, 70, and 70 gets id 2.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    auto idOf = [&values](int32_t v) {
      return static_cast<int32_t>(std::lower_bound(values.begin(), values.end(), v) -
                                  values.begin());
    };
    CCountedKey counted;
    counted.key = k;
    counted.weight = m_context.weights[k];
    // All keys share one block per side. Each key's ids start at its own offset, and the stride
    // ends as the total number of distinct values over the counted keys.
    counted.offset = m_countStride;
    counted.id1.reserve(m_entries.size());
    for (const CElimSearchEntry& e : m_entries) counted.id1.push_back(idOf(e.keys[k]));
    if (m_context.twoPersons) {
      counted.id2.reserve(m_entries.size());
      for (const CElimSearchEntry& e : m_entries) counted.id2.push_back(idOf(e.keys2[k]));
    }
    m_countStride += static_cast<int64_t>(values.size());
    m_countedKeys.push_back(std::move(counted));
  }
  // The nodes whose sides hold at least `side` leaves are counted, for the smallest side whose
  // tables stay within kCountBytesPerPlace bytes a place: smaller sides are read leaf by leaf.
  const size_t budget = kCountBytesPerPlace * m_entries.size();
  const size_t nodeBytes = static_cast<size_t>(m_countStride) * 2 * sizeof(uint16_t);
  int side = kSmallestCountedSide;
  // Doubling side halves the nodes on the lowest counted level: 1024 places with a side of 16 have
  // 1024 / 16 / 2 = 32 there, and with 32 they have 16.
  while (nodeBytes > 0 && side <= static_cast<int>(m_entries.size()) / 2 &&
         (m_entries.size() / static_cast<size_t>(side) / 2) * nodeBytes > budget) {
    side *= 2;
  }
  // If no side size fits the budget, or no key has a weight, nothing is counted and each side is
  // read through RangeDiff.
  if (m_countedKeys.empty() || side > static_cast<int>(m_entries.size()) / 2) {
    m_countedKeys.clear();
    m_countStride = 0;
    return;
  }
  std::vector<CTNode*> stack = {m_root.get()};
  while (!stack.empty()) {
    CTNode* node = stack.back();
    stack.pop_back();
    // Sides get smaller on the way down, so nothing below a node that is too small can qualify and
    // the walk stops there.
    if (node->leaf || node->leftCount < side || node->rightCount < side) continue;
    m_countedNodes.push_back(node);
    stack.push_back(node->left.get());
    stack.push_back(node->right.get());
  }
  m_counts.assign(static_cast<size_t>(m_countStride) * 2 * m_countedNodes.size(), 0);
  for (size_t i = 0; i < m_countedNodes.size(); ++i) {
    m_countedNodes[i]->countBase = static_cast<int64_t>(i) * 2 * m_countStride;
  }
}

// ApplySwap only notes its swap, and the tables follow here, just before the next evaluation. A
// swap undone at once therefore costs no table work. Anything that reads the tables for a new move
// must call this first.
void CGenlElimSearch::CommitCounts() {
  if (m_pending.a == nullptr) return;
  const CPendingSwap p = m_pending;
  m_pending = CPendingSwap();
  // Stale tables are not patched: FillCounts rebuilds them from the layout, which already includes
  // the swap.
  if (!m_countsValid) return;
  MoveCounts(p.a, p.ea, p.eb, p.common);
  MoveCounts(p.b, p.eb, p.ea, p.common);
}

// Rebuilds the tables from the leaves as they stand, so a noted swap is already included and is
// dropped. Applying it afterwards would count it twice.
void CGenlElimSearch::FillCounts() {
  m_pending = CPendingSwap();
  if (m_countedNodes.empty()) return;
  if (!m_sideSums.empty()) {
    const size_t places = m_entries.size();
    for (const CTNode* node : m_countedNodes) {
      for (int side = 0; side < 2; ++side) {
        int32_t* sums = m_sideSums.data() + node->countBase + side * m_countStride;
        const CTNode* child = side == 0 ? node->left.get() : node->right.get();
        if (child->leaf) {
          // A side of one leaf is simply that entry's row of the penalty table.
          const int32_t* row =
              m_penalties.data() + static_cast<size_t>(child->entry - m_entries.data()) * places;
          std::copy(row, row + places, sums);
        } else {
          const int32_t* below = m_sideSums.data() + child->countBase;
          // The child's left block comes first and its right block places sums later. Together
          // they cover the child's leaves. The child must be filled already, which the level order
          // of m_countedNodes ensures.
          for (size_t e = 0; e < places; ++e) sums[e] = below[e] + below[places + e];
        }
      }
    }
    m_countsValid = true;
    return;
  }
  std::fill(m_counts.begin(), m_counts.end(), uint16_t{0});
  for (const CTNode* node : m_countedNodes) {
    for (int side = 0; side < 2; ++side) {
      uint16_t* counts = m_counts.data() + node->countBase + side * m_countStride;
      const int32_t start = side == 0 ? node->leftStart : node->rightStart;
      const int32_t count = side == 0 ? node->leftCount : node->rightCount;
      for (int32_t j = start; j < start + count; ++j) {
        const auto e =
            static_cast<size_t>(m_leaves[static_cast<size_t>(j)]->entry - m_entries.data());
        // Both persons' values go into the same counters. Looking up both values of another entry
        // then gives the four comparisons of PairPenalty.
        for (const CCountedKey& key : m_countedKeys) {
          ++counts[key.offset + key.id1[e]];
          if (!key.id2.empty()) ++counts[key.offset + key.id2[e]];
        }
      }
    }
  }
  m_countsValid = true;
}

const CGenlElimSearch::CTNode* CGenlElimSearch::CommonAncestor(const CTNode* a, const CTNode* b) {
  // Leaves are all at level 0: the two paths meet at the same height.
  a = a->parent;
  b = b->parent;
  while (a != b && a != nullptr && b != nullptr) {
    a = a->parent;
    b = b->parent;
  }
  return a == b ? a : nullptr;
}

void CGenlElimSearch::MoveCounts(const CTNode* leaf, const CElimSearchEntry* before,
                                 const CElimSearchEntry* after, const CTNode* last) {
  const auto b = static_cast<size_t>(before - m_entries.data());
  const auto a = static_cast<size_t>(after - m_entries.data());
  // Above the common ancestor of a swap both leaves lie on one side: its counts do not change.
  const CTNode* end = last != nullptr ? last->parent : nullptr;
  if (!m_sideSums.empty()) {
    const size_t places = m_entries.size();
    // For any entry e, the side's sum changes by its penalty with the arriving entry minus that
    // with the leaving one. The work per level depends on the number of places, not on the size of
    // the side.
    const int32_t* gained = m_penalties.data() + a * places;
    const int32_t* lost = m_penalties.data() + b * places;
    // By level and leaf index, as the swaps read them.
    const auto t = static_cast<uint32_t>(leaf->treeIndex);
    // The common ancestor itself is included, since there one side loses what the other gains.
    // Without one, the walk goes up to the root.
    const int top = last != nullptr ? last->level : m_root->level;
    for (int level = 1; level <= top; ++level) {
      int32_t* sums =
          m_sideSums.data() + SumsAt(level, t) + (((t >> (level - 1)) & 1) != 0 ? places : 0);
      for (size_t e = 0; e < places; ++e) sums[e] += gained[e] - lost[e];
    }
    return;
  }
  for (const CTNode* x = leaf->parent; x != end; x = x->parent) {
    // Skips the node but goes on climbing: small sides near the leaves have no table, while larger
    // ones above them may.
    if (x->countBase < 0) continue;
    uint16_t* counts =
        m_counts.data() + x->countBase + (leaf->treeIndex >= x->rightStart ? m_countStride : 0);
    for (const CCountedKey& key : m_countedKeys) {
      --counts[key.offset + key.id1[b]];
      ++counts[key.offset + key.id1[a]];
      if (!key.id2.empty()) {
        --counts[key.offset + key.id2[b]];
        ++counts[key.offset + key.id2[a]];
      }
    }
  }
}

// Lays out the seeds below a node and returns 1, or -1 for a seed outside the entries. Each level
// pairs seeds to a fixed sum, 5 below the root's children and 9 one level further down. Four
// places come out as 1,4,3,2 and eight as 1,8,5,4,3,6,7,2.
int CGenlElimSearch::Build(CTNode* node, int first, int second, int levels, int g) {
  node->level = levels;
  if (levels == 0) {
    node->leaf = true;
    if (node->seed < 1 || static_cast<size_t>(node->seed) > m_entries.size()) return -1;
    const auto slot = static_cast<size_t>(node->seed - 1);
    node->entry = &m_entries[slot];
    node->treeIndex = static_cast<int32_t>(m_leaves.size());
    // Minus one marks a level without a position. LocateLeaf refuses it, so a path that was not
    // filled in cannot pass the check.
    node->positions.assign(kPositionLevels, -1);
    m_leavesBySeed[slot] = node;
    m_leaves.push_back(node);
    return 1;
  }
  node->left = std::make_unique<CTNode>();
  node->right = std::make_unique<CTNode>();
  node->left->parent = node;
  node->right->parent = node;
  node->left->seed = first;
  node->right->seed = second;
  const int e = (1 << g) + 1;
  // Leaves are appended left to right, so the leaf count before and after each child's Build gives
  // that child's range. The start must be read before the recursion.
  node->leftStart = static_cast<int32_t>(m_leaves.size());
  int r = Build(node->left.get(), first, e - first, levels - 1, g + 1);
  if (r < 0) return r;
  node->leftCount = static_cast<int32_t>(m_leaves.size()) - node->leftStart;
  // Each leaf stores its index within this node's side. On the right side the kRightList bit is
  // set as well, so one number tells both side and index.
  for (int32_t i = 0; i < node->leftCount; ++i) {
    m_leaves[static_cast<size_t>(node->leftStart + i)]->positions[static_cast<size_t>(levels)] = i;
  }
  node->rightStart = static_cast<int32_t>(m_leaves.size());
  r = Build(node->right.get(), e - second, second, levels - 1, g + 1);
  if (r < 0) return r;
  node->rightCount = static_cast<int32_t>(m_leaves.size()) - node->rightStart;
  for (int32_t i = 0; i < node->rightCount; ++i) {
    m_leaves[static_cast<size_t>(node->rightStart + i)]->positions[static_cast<size_t>(levels)] =
        i | kRightList;
  }
  // The chance that two given entries get this far, spread over the pairs across the node. Level 1
  // gives 1/2 and level 2 gives 1/4 / (2 x 2) = 1/16, so an early meeting of equal keys costs
  // eight times one a round later.
  node->meetingWeight =
      std::ldexp(1.0, -levels) / (static_cast<double>(node->leftCount) * node->rightCount);
  return 1;
}

namespace {

// The leaf's index in its ancestor's list: true when it points back to the leaf; the side and
// the index go to the outputs.
bool LocateLeaf(const CGenlElimSearch::CTNode* ancestor, const CGenlElimSearch::CTNode* leaf,
                int level, bool* right) {
  if (level < 1 || level >= CGenlElimSearch::kPositionLevels) return false;
  if (leaf->positions.size() != static_cast<size_t>(CGenlElimSearch::kPositionLevels)) {
    return false;
  }
  const int32_t pos = leaf->positions[static_cast<size_t>(level)];
  if (pos < 0) return false;
  const bool isRight = (pos & CGenlElimSearch::kRightList) != 0;
  const int32_t index = pos & ~CGenlElimSearch::kRightList;
  const int32_t start = isRight ? ancestor->rightStart : ancestor->leftStart;
  const int32_t count = isRight ? ancestor->rightCount : ancestor->leftCount;
  // The index must lie within the side and lead back to the same leaf. The output is written only
  // after this test, so it keeps its old value on false.
  if (index >= count || start + index != leaf->treeIndex) return false;
  *right = isRight;
  return true;
}

}  // namespace

// Tests each leaf against each of its ancestors, and that levels rise by one per step. The bit
// arithmetic in EvaluateSwap and MoveCounts depends on this regular shape.
bool CGenlElimSearch::CheckPositions() const {
  for (const CTNode* leaf : m_leaves) {
    if (leaf->treeIndex < 0 || m_leaves[static_cast<size_t>(leaf->treeIndex)] != leaf) {
      return false;
    }
    int level = 1;
    for (const CTNode* a = leaf->parent; a != nullptr; a = a->parent, ++level) {
      bool right = false;
      if (a->level != level || !LocateLeaf(a, leaf, level, &right)) return false;
    }
  }
  return true;
}

// Sets how far the two half lists may differ in size before Run refuses with -2. Without halves
// both lists are empty and the limit has no effect.
bool CGenlElimSearch::Configure(int kind) {
  if (kind != 1 && kind != 2) return false;
  m_maxHalfImbalance = kind;
  return true;
}

// One stage of one iteration leaves little more than the shuffled draw, with at most one swap
// tried on top.
void CGenlElimSearch::SetQuickMode() {
  m_stages = 1;
  m_iterationsPerStage = 1;
}

// Gives the entries in draw order, padding included, so the list has a power of two of places.
// Before Prepare the result is empty.
void CGenlElimSearch::GetResult(std::vector<CElimSearchEntry>* out) const {
  if (out == nullptr) return;
  out->clear();
  out->reserve(m_leaves.size());
  for (const CTNode* leaf : m_leaves) out->push_back(*leaf->entry);
}

// ---------------------------------------------------------------------------------------------
// Costs

void CGenlElimSearch::StoreLeafKeys(const CTNode* leaf) {
  // Must run whenever a leaf gets another entry, since RangeDiff and RecomputeNode read these
  // arrays and not the leaf's entry.
  const auto idx = static_cast<size_t>(leaf->treeIndex);
  m_leafEntries[idx] = static_cast<int32_t>(leaf->entry - m_entries.data());
  for (size_t i = 0; i < kElimSearchKeys; ++i) {
    m_key1[i][idx] = leaf->entry->keys[i];
    if (!m_key2[i].empty()) m_key2[i][idx] = leaf->entry->keys2[i];
  }
}

// Moves entries and keys only. Costs, conflicts and tables are left to the caller.
void CGenlElimSearch::SwapLeafEntries(CTNode* a, CTNode* b) {
  std::swap(a->entry, b->entry);
  StoreLeafKeys(a);
  StoreLeafKeys(b);
}

// Gives the penalty of plus against the range less that of minus. For leaf values 4,4,9 with
// weight 10, plus 9 and minus 4, the count is 1 - 2 = -1 and the result -10. A key on which both
// entries agree cancels out and is skipped.
int64_t CGenlElimSearch::RangeDiff(const CElimSearchEntry& plus, const CElimSearchEntry& minus,
                                   int start, int count) const {
  int64_t total = 0;
  for (int a = 0; a < m_activeKeyCount; ++a) {
    const auto k = static_cast<size_t>(m_activeKeys[static_cast<size_t>(a)]);
    const int32_t w = m_context.weights[k];
    const int32_t* k1 = m_key1[k].data() + start;
    const int32_t p1 = plus.keys[k];
    const int32_t m1 = minus.keys[k];
    int32_t n = 0;
    if (!m_context.twoPersons) {
      if (p1 == m1) continue;
      for (int j = 0; j < count; ++j) n += (k1[j] == p1) - (k1[j] == m1);
    } else {
      const int32_t* k2 = m_key2[k].data() + start;
      const int32_t p2 = plus.keys2[k];
      const int32_t m2 = minus.keys2[k];
      if (p1 == m1 && p2 == m2) continue;
      for (int j = 0; j < count; ++j) {
        n += (k1[j] == p1) + (k2[j] == p1) + (k1[j] == p2) + (k2[j] == p2);
        n -= (k1[j] == m1) + (k2[j] == m1) + (k1[j] == m2) + (k2[j] == m2);
      }
    }
    total += int64_t{n} * w;
  }
  return total;
}

int64_t CGenlElimSearch::SideDiff(const CTNode* node, bool right, const CElimSearchEntry& plus,
                                  const CElimSearchEntry& minus) const {
  // (Small draws read their side sums in EvaluateSwap.)
  if (!m_countsValid || node->countBase < 0 || !m_sideSums.empty()) {
    return right ? RangeDiff(plus, minus, node->rightStart, node->rightCount)
                 : RangeDiff(plus, minus, node->leftStart, node->leftCount);
  }
  const auto p = static_cast<size_t>(&plus - m_entries.data());
  const auto m = static_cast<size_t>(&minus - m_entries.data());
  const uint16_t* counts = m_counts.data() + node->countBase + (right ? m_countStride : 0);
  int64_t total = 0;
  for (const CCountedKey& key : m_countedKeys) {
    const uint16_t* c = counts + key.offset;
    // The count of a value on this side is the number of leaves it meets there, so the scan over
    // the leaves becomes two lookups per key and person. Both entries must be elements of
    // m_entries.
    int32_t n = int32_t{c[key.id1[p]]} - int32_t{c[key.id1[m]]};
    if (!key.id2.empty()) n += int32_t{c[key.id2[p]]} - int32_t{c[key.id2[m]]};
    total += int64_t{n} * key.weight;
  }
  return total;
}

// Reads the children's costs as they are, so callers must refresh from the bottom up. The cost
// covers the whole subtree, which makes the root's cost that of the draw.
void CGenlElimSearch::RefreshCost(CTNode* node) {
  node->cost = node->leaf ? 0.0
                          : static_cast<double>(node->conflicts) * node->meetingWeight +
                                node->left->cost + node->right->cost;
}

// Conflicts of a node from the counts of each key value on both sides: the number of equal pairs
// across the node is the sum over the values of (count on the left) x (count on the right).
void CGenlElimSearch::RecomputeNode(CTNode* node, std::vector<int32_t>& left,
                                    std::vector<int32_t>& right) {
  if (node->leaf) {
    node->conflicts = 0;
    node->cost = 0.0;
    return;
  }
  // The two buffers are shared by the whole recursion. That works because the children are
  // finished before this node fills them.
  RecomputeNode(node->left.get(), left, right);
  RecomputeNode(node->right.get(), left, right);
  int first = 0;
  int end = 0;
  ComparedKeys(m_context, &first, &end);
  int64_t conflicts = 0;
  for (int i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    if (m_context.weights[k] == 0) continue;
    // Both persons' values go into one list per side, so pairs between first and second persons
    // are counted too, as in PairPenalty.
    auto gather = [&](std::vector<int32_t>& out, int32_t start, int32_t count) {
      out.assign(m_key1[k].begin() + start, m_key1[k].begin() + start + count);
      if (m_context.twoPersons) {
        out.insert(out.end(), m_key2[k].begin() + start, m_key2[k].begin() + start + count);
      }
      std::sort(out.begin(), out.end());
    };
    gather(left, node->leftStart, node->leftCount);
    gather(right, node->rightStart, node->rightCount);
    conflicts += CountEqualPairs(left, right) * m_context.weights[k];
  }
  node->conflicts = conflicts;
  RefreshCost(node);
}

// Works from the stored leaf keys, so those must be current. It also refills the tables, which
// makes them usable again after Shuffle or RestoreBest.
void CGenlElimSearch::RecomputeCosts() {
  if (!m_root) return;
  std::vector<int32_t> left;
  std::vector<int32_t> right;
  RecomputeNode(m_root.get(), left, right);
  FillCounts();
}

double CGenlElimSearch::GetRootCost() const { return m_root ? m_root->cost : 0.0; }

// Takes every pair as equal in every key. Pairs times meeting weight is 2^-l on level l, so a
// four-place subtree with maxPair w gets w/4 + 2 x w/2 = 1.25w.
void CGenlElimSearch::ComputeMaxCosts() {
  int first = 0;
  int end = 0;
  ComparedKeys(m_context, &first, &end);
  double maxPair = 0.0;
  for (int i = first; i < end; ++i) maxPair += m_context.weights[static_cast<size_t>(i)];
  if (m_context.twoPersons) maxPair *= 4;
  auto visit = [&](auto&& self, CTNode* node) -> void {
    if (node->leaf) {
      node->maxCost = 0.0;
      return;
    }
    self(self, node->left.get());
    self(self, node->right.get());
    node->maxCost =
        static_cast<double>(node->leftCount) * node->rightCount * maxPair * node->meetingWeight +
        node->left->maxCost + node->right->maxCost;
  };
  if (m_root) visit(visit, m_root.get());
}

// ---------------------------------------------------------------------------------------------
// Moves

bool CGenlElimSearch::TrySwap(int a, int b, CSwapUndo* undo, double* delta) {
  const int m = GetMovableCount();
  // The arguments are indexes into m_movable. No half is checked here: it is PickPair that keeps
  // both indexes inside one half list.
  if (undo == nullptr || delta == nullptr || a < 0 || b < 0 || a >= m || b >= m) return false;
  undo->a = a;
  undo->b = b;
  undo->count = 0;
  // EvaluateSwap reads the tables, which may still lack the previous swap.
  CommitCounts();
  CTNode* leafA = m_movable[static_cast<size_t>(a)];
  CTNode* leafB = m_movable[static_cast<size_t>(b)];
  if (leafA == leafB) {
    *delta = 0.0;
    return true;
  }

  // Check both paths before anything changes: every ancestor's list must point back to the leaf,
  // and at the common ancestor the two leaves must lie on different sides. A table checked whole
  // when the tree was built holds for every path.
  if (!m_positionsChecked) {
    const CTNode* x = leafA->parent;
    const CTNode* y = leafB->parent;
    int level = 1;
    bool right = false;
    while (x != nullptr && y != nullptr && x != y) {
      if (!LocateLeaf(x, leafA, level, &right) || !LocateLeaf(y, leafB, level, &right)) {
        return false;
      }
      x = x->parent;
      y = y->parent;
      ++level;
    }
    bool rightA = false;
    bool rightB = false;
    if (x == nullptr || x != y || !LocateLeaf(x, leafA, level, &rightA) ||
        !LocateLeaf(x, leafB, level, &rightB) || rightA == rightB) {
      return false;
    }
  }

  const double before = m_root->cost;
  CSwapChange change;
  EvaluateSwap(leafA, leafB, &change);
  ApplySwap(change, undo);
  *delta = m_root->cost - before;
  return true;
}

void CGenlElimSearch::EvaluateSwap(CTNode* leafA, CTNode* leafB, CSwapChange* out) const {
  const CElimSearchEntry& ea = *leafA->entry;
  const CElimSearchEntry& eb = *leafB->entry;
  out->leafA = leafA;
  out->leafB = leafB;
  if (m_countsValid && !m_sideSums.empty()) {
    // The same sums as below, read from the side sums: the node of level l above a leaf of
    // index t is the (t >> l)-th of its level, and bit l - 1 of t tells the leaf's side.
    const auto ta = static_cast<uint32_t>(leafA->treeIndex);
    const auto tb = static_cast<uint32_t>(leafB->treeIndex);
    const auto ia = static_cast<size_t>(m_leafEntries[ta]);
    const auto ib = static_cast<size_t>(m_leafEntries[tb]);
    const int top = std::bit_width(ta ^ tb);  // the common ancestor's level
    const auto stride = static_cast<size_t>(m_countStride);
    for (int level = 1; level < top; ++level) {
      // The side opposite the leaf is wanted, so a leaf on the right reads the left block at
      // offset 0 and a leaf on the left reads the right block.
      const int32_t* sa =
          m_sideSums.data() + SumsAt(level, ta) + (((ta >> (level - 1)) & 1) != 0 ? 0 : stride);
      const int32_t* sb =
          m_sideSums.data() + SumsAt(level, tb) + (((tb >> (level - 1)) & 1) != 0 ? 0 : stride);
      out->alongA[static_cast<size_t>(level - 1)] = int64_t{sa[ib]} - sa[ia];
      out->alongB[static_cast<size_t>(level - 1)] = int64_t{sb[ia]} - sb[ib];
    }
    out->below = top - 1;
    const bool rightA = ((ta >> (top - 1)) & 1) != 0;
    const int32_t* sideA = m_sideSums.data() + SumsAt(top, ta) + (rightA ? stride : 0);
    const int32_t* sideB = m_sideSums.data() + SumsAt(top, ta) + (rightA ? 0 : stride);
    const int32_t* pa = m_penalties.data() + ia * m_entries.size();
    const int32_t* pb = m_penalties.data() + ib * m_entries.size();
    // Both side sums are taken before the swap and include the entries that leave, hence the
    // correction by pa and pb. With weight 1, sides 1,2 and 2,1 and a swap of the first two, the
    // sums cancel and the self pairs give -2: two equal pairs before, none after.
    out->atCommon = (int64_t{sideB[ib]} - sideB[ia]) + (int64_t{sideA[ia]} - sideA[ib]) +
                    2 * int64_t{pa[ib]} - pa[ia] - pb[ib];
    return;
  }
  // Below the common ancestor each node loses one entry and gains the other against the side
  // that does not hold the leaf, which the swap leaves as it is.
  const CTNode* x = leafA->parent;
  const CTNode* y = leafB->parent;
  int32_t below = 0;
  while (x != y) {
    out->alongA[static_cast<size_t>(below)] = SideDiff(x, leafA->treeIndex < x->rightStart, eb, ea);
    out->alongB[static_cast<size_t>(below)] = SideDiff(y, leafB->treeIndex < y->rightStart, ea, eb);
    x = x->parent;
    y = y->parent;
    ++below;
  }
  out->below = below;
  // Common ancestor: each side, as it stands before the swap, differs from the one after by the
  // two swapped entries; the pair of the two swapped places itself keeps its penalty.
  const bool rightA = leafA->treeIndex >= x->rightStart;
  out->atCommon = SideDiff(x, !rightA, eb, ea) + SideDiff(x, rightA, ea, eb) + 2 * Penalty(ea, eb) -
                  Penalty(ea, ea) - Penalty(eb, eb);
}

// Carries out a change worked out by EvaluateSwap, which is valid only for the layout it was
// computed on. A null undo means that the move is final and no old values are kept.
void CGenlElimSearch::ApplySwap(const CSwapChange& change, CSwapUndo* undo) {
  auto record = [undo](CTNode* node) {
    if (undo == nullptr || undo->count >= kUndoStates) return;
    undo->states[static_cast<size_t>(undo->count++)] = {node, node->cost, node->conflicts};
  };
  CTNode* leafA = change.leafA;
  CTNode* leafB = change.leafB;
  const CElimSearchEntry* ea = leafA->entry;
  const CElimSearchEntry* eb = leafB->entry;
  SwapLeafEntries(leafA, leafB);  // leaf A now holds eb, leaf B holds ea
  CTNode* x = leafA->parent;
  CTNode* y = leafB->parent;
  // Both paths are climbed together from the leaves, so each refresh finds its children's costs
  // already updated.
  for (int32_t i = 0; i < change.below; ++i) {
    record(x);
    x->conflicts += change.alongA[static_cast<size_t>(i)];
    RefreshCost(x);
    record(y);
    y->conflicts += change.alongB[static_cast<size_t>(i)];
    RefreshCost(y);
    x = x->parent;
    y = y->parent;
  }
  // The tables are now one swap behind, and this note says which. If they are not valid there is
  // nothing to catch up.
  if (m_countsValid) m_pending = {leafA, leafB, x, ea, eb};
  // Above the common ancestor both leaves lie on the same side, so conflicts stay as they are.
  // Costs still change there because they include the subtree.
  for (CTNode* z = x; z != nullptr; z = z->parent) {
    record(z);
    if (z == x) z->conflicts += change.atCommon;
    RefreshCost(z);
  }
}

// A node of level l weighs 2^(2 - 3l) (one meeting in 2^l, over 4^(l-1) pairs): the root's
// weight times 8^(k - l). While the heaviest layout's cost stays below 2^52 root weights, every
// product and partial sum the costs are made of is a multiple of the root's weight held exactly
// by a double, so the costs summed node by node come to the integer sums.
bool CGenlElimSearch::HasExactCosts() const {
  if (!m_root || m_root->leaf) return false;
  const int k = m_root->level;
  // Confirms the formula on the real tree. For k = 3 the root has 2^-3 / (4 x 4) = 2^-7, which
  // equals 2^(2 - 9).
  if (m_root->meetingWeight != std::ldexp(1.0, 2 - 3 * k)) return false;
  int first = 0;
  int end = 0;
  ComparedKeys(m_context, &first, &end);
  double maxPair = 0.0;
  // Absolute values are used so that weights of opposite sign cannot cancel and make the bound too
  // small.
  for (int i = first; i < end; ++i) {
    maxPair += std::fabs(static_cast<double>(m_context.weights[static_cast<size_t>(i)]));
  }
  if (m_context.twoPersons) maxPair *= 4;
  double heaviest = 0.0;  // in root weights: nodes x pairs x weight of each level
  // Nodes, pairs and relative weight of a level are all powers of two, so the exponents add up.
  // For k = 3 the levels give 256, 64 and 16, together 336 times maxPair.
  for (int l = 1; l <= k; ++l) heaviest += std::ldexp(maxPair, (k - l) + 2 * (l - 1) + 3 * (k - l));
  return heaviest < 0x1p52;
}

// Gives the cost change in units of the root's weight. With k = 3, a change of +1 on level 1 and
// -2 at a common ancestor on level 2 gives 64 - 16 = 48, and 48 x 2^-7 = 0.375. Needs
// HasExactCosts, which bounds the shifts and the sum.
int64_t CGenlElimSearch::ScaledChange(const CSwapChange& change) const {
  const int k = m_root->level;
  int64_t total = 0;
  for (int32_t i = 0; i < change.below; ++i) {
    const int64_t scale = int64_t{1} << (3 * (k - 1 - i));
    total +=
        (change.alongA[static_cast<size_t>(i)] + change.alongB[static_cast<size_t>(i)]) * scale;
  }
  return total + change.atCommon * (int64_t{1} << (3 * (k - 1 - change.below)));
}

void CGenlElimSearch::UndoSwap(const CSwapUndo& undo) {
  // The old values are written back instead of subtracting the change, so no rounding builds up.
  // This needs swaps to be undone newest first, since the saved costs belong to the layout just
  // before that swap.
  for (int i = std::min(undo.count, kUndoStates) - 1; i >= 0; --i) {
    const CSwapUndo::NodeState& s = undo.states[static_cast<size_t>(i)];
    s.node->cost = s.cost;
    s.node->conflicts = s.conflicts;
  }
  const int m = GetMovableCount();
  if (undo.a < 0 || undo.b < 0 || undo.a >= m || undo.b >= m || undo.a == undo.b) return;
  CTNode* leafA = m_movable[static_cast<size_t>(undo.a)];
  CTNode* leafB = m_movable[static_cast<size_t>(undo.b)];
  // The swap taken back is the one the counts have not followed yet: they stay as they are.
  if (m_pending.a == leafA && m_pending.b == leafB) {
    m_pending = CPendingSwap();
    SwapLeafEntries(leafA, leafB);
    return;
  }
  // Another swap may still be waiting for the tables. It has to go in first, because MoveCounts
  // starts from tables that match the layout before the step.
  CommitCounts();
  const CElimSearchEntry* heldA = leafA->entry;
  const CElimSearchEntry* heldB = leafB->entry;
  SwapLeafEntries(leafA, leafB);
  if (m_countsValid) {
    const CTNode* common = CommonAncestor(leafA, leafB);
    MoveCounts(leafA, heldA, leafA->entry, common);
    MoveCounts(leafB, heldB, leafB->entry, common);
  }
}

// Uses the generator Run looked up while a run is on, and asks for the shared one when Shuffle,
// PickPair or Accept is called outside a run.
CPRNG* CGenlElimSearch::Generator() const {
  return m_prng != nullptr ? m_prng : CPRNG::GetInstance();
}

int CGenlElimSearch::Shuffle() {
  CPRNG* prng = Generator();
  if (prng == nullptr) return -1;
  m_countsValid = false;  // until the costs are computed again
  m_pending = CPendingSwap();
  CWordBlock words(prng);
  auto shuffle = [&](auto leafAt, size_t count, bool checkHalves) {
    for (int pass = 0; pass < 100; ++pass) {
      // Each place k changes with a random place from 0 to k, and j equal to k leaves it where it
      // is.
      for (size_t k = 1; k < count; ++k) {
        // A pass needs count - 1 words, drawn in blocks. For 600 places k = 1 draws 512 and k =
        // 513 draws the remaining 87, so no word is left over.
        if ((k - 1) % CWordBlock::kWords == 0) words.Draw(std::min(CWordBlock::kWords, count - k));
        const size_t j = words.Modulo(static_cast<unsigned>(k + 1));
        CTNode* a = leafAt(k);
        CTNode* b = leafAt(j);
        if (a == b) continue;
        if (checkHalves && (a->entry->half != 0) != (b->entry->half != 0)) return false;
        // Only the entries move here; the leaves' keys follow once, after the passes.
        std::swap(a->entry, b->entry);
      }
    }
    return true;
  };
  bool ok = true;
  if (!m_halvesMode) {
    ok = shuffle([this](size_t i) { return m_movable[i]; }, m_movable.size(), false);
  } else {
    for (const std::vector<int32_t>& list : m_halfLists) {
      auto leafAt = [this, &list](size_t i) { return m_movable[static_cast<size_t>(list[i])]; };
      if (!shuffle(leafAt, list.size(), true)) {
        ok = false;
        break;
      }
    }
  }
  // Done on failure too, since some entries may have moved before the loop stopped.
  for (const CTNode* leaf : m_movable) StoreLeafKeys(leaf);
  return ok ? 1 : -1;
}

// Returns the number of tries that gave a pair of different places, 0 when the chosen list has a
// single place, or -1 when no pair can be given. In halves mode one random bit picks the list, so
// both are chosen equally often whatever their sizes.
int CGenlElimSearch::PickPair(int* a, int* b) {
  CPRNG* prng = Generator();
  if (prng == nullptr || a == nullptr || b == nullptr) return -1;
  const std::vector<int32_t>* list = nullptr;
  size_t size = m_movable.size();
  if (m_halvesMode) {
    list = &m_halfLists[static_cast<size_t>(prng->NextByte() & 1)];
    size = list->size();
  }
  if (size == 0) return -1;
  if (size == 1) return 0;
  CWordBlock words(prng);
  // Both words are drawn even if the pair is then thrown away, so each try takes the same amount
  // from the stream. The limit turns a generator that keeps repeating itself into an error, not an
  // endless loop.
  for (int tries = 1; tries <= 99999; ++tries) {
    words.Draw(2);
    const unsigned i = words.Modulo(static_cast<unsigned>(size));
    const unsigned j = words.Modulo(static_cast<unsigned>(size));
    if (i == j) continue;
    *a = list != nullptr ? (*list)[i] : static_cast<int>(i);
    *b = list != nullptr ? (*list)[j] : static_cast<int>(j);
    return tries;
  }
  return -1;
}

// An improvement is taken at once, without a draw. A worse move passes with probability e^(-delta
// / temperature): a delta of 0.5 at temperature 0.25 gives e^-2, about 0.135. At temperature 0 or
// below everything else is rejected, a delta of 0 included.
bool CGenlElimSearch::Accept(double delta, double temperature) {
  bool accepted = false;
  if (delta < 0.0 || std::isnan(delta)) {
    accepted = true;
  } else if (temperature > 0.0) {
    CPRNG* prng = Generator();
    // The draw is taken in every case; below e^-746 the bound is 0, which no draw is under.
    const double exponent = -delta / temperature;
    accepted = prng != nullptr && prng->Uniform() < (exponent < -746.0 ? 0.0 : std::exp(exponent));
  }
  if (accepted) {
    ++m_accepted;
  } else {
    ++m_rejected;
  }
  return accepted;
}

// ---------------------------------------------------------------------------------------------
// The run

int CGenlElimSearch::GetIterationsPerStage() const {
  // A set count wins. Otherwise the count follows a line through 1024 steps for 16 movable places
  // and 10240 for 1024. 64 places give 1462, and even 0 places give 877, so the result stays
  // positive.
  if (m_iterationsPerStage > 0) return m_iterationsPerStage;
  const double m = static_cast<double>(m_movable.size());
  const double line = 1024.0 + (m - 16.0) * (10240.0 - 1024.0) / (1024.0 - 16.0);
  return line >= INT_MAX ? INT_MAX : static_cast<int>(line);
}

// Keeps entry pointers for the movable leaves alone, as the others do not change. They stay good
// while m_entries is not resized.
void CGenlElimSearch::SaveBest() {
  m_best.resize(m_movable.size());
  for (size_t i = 0; i < m_movable.size(); ++i) m_best[i] = m_movable[i]->entry;
  m_bestCost = m_root->cost;
}

bool CGenlElimSearch::RestoreBest() {
  if (m_best.size() != m_movable.size()) return false;
  // The entries are about to be written directly, past the swap bookkeeping. RecomputeCosts below
  // makes the tables valid again.
  m_countsValid = false;
  m_pending = CPendingSwap();
  for (size_t i = 0; i < m_movable.size(); ++i) {
    m_movable[i]->entry = m_best[i];
    StoreLeafKeys(m_movable[i]);
  }
  RecomputeCosts();
  // Every cost is computed from exact integer conflicts in the same order, so the recomputed
  // cost is the saved one; only rounding is tolerated.
  return std::fabs(m_root->cost - m_bestCost) <= 1e-9 * std::max(1.0, std::fabs(m_bestCost));
}

// Returns 1 when finished, 0 when cancelled with the best draw so far in place, -1 on failure and
// -2 when the halves differ too much in size. Prepare must have built the tree.
int CGenlElimSearch::Run() {
  if (!m_root) return -1;
  // The generator is looked up once for the whole run, and let go whichever way the run ends.
  m_prng = CPRNG::GetInstance();
  const ScopeExit letGo([this]() noexcept { m_prng = nullptr; });
  if (m_prng == nullptr) return -1;
  const int iterations = GetIterationsPerStage();
  if (iterations <= 0 || m_stages <= 0) return -1;
  const auto imbalance =
      static_cast<int64_t>(m_halfLists[0].size()) - static_cast<int64_t>(m_halfLists[1].size());
  if (std::llabs(imbalance) > m_maxHalfImbalance) return -2;

  const int64_t total64 = int64_t{iterations} * m_stages;
  const int total = total64 > INT_MAX ? INT_MAX : static_cast<int>(total64);
  // Aims at about a hundred reports a run. Below 100 steps in total this is 0 and each step
  // reports.
  const int64_t progressStep = total64 / 100;
  m_moves = 0;
  m_cumulativeChange = 0.0;
  m_accepted = 0;
  m_rejected = 0;
  // Any value above 0 would do: it lets the loops start, and the first stage replaces it through
  // SaveBest.
  m_bestCost = 1.0;
  m_best.clear();

  const bool nothingToMove = m_halvesMode ? m_halfLists[0].size() <= 1 && m_halfLists[1].size() <= 1
                                          : m_movable.size() < 2;
  // With no possible swap the draw stays as Prepare built it. The costs are not computed on this
  // way out.
  if (nothingToMove) {
    OnProgress(total, total);
    return 1;
  }

  ComputeMaxCosts();
  bool cancel = false;
  int64_t steps = 0;
  int64_t threshold = progressStep;
  CSwapUndo undo;
  // PickPair gives two different movable places, so a move is never a leaf with itself.
  const bool exact = m_positionsChecked && HasExactCosts();
  CSwapChange change;
  for (int s = 0; s < m_stages && m_bestCost > 0.0 && !cancel; ++s) {
    // Each stage starts from a new random draw and not from the last result. The best draw is kept
    // across stages.
    if (Shuffle() < 0) return -1;
    RecomputeCosts();
    if (s == 0 || m_root->cost < m_bestCost) SaveBest();
    double t = m_initialTemperature;
    // The temperature falls in a straight line and reaches about 0 at the end of the stage, where
    // hardly anything but improvements gets through.
    const double dt = t / iterations;
    OnStageStart(s, iterations, t);
    for (int i = 0; i < iterations && m_bestCost > 0.0 && !cancel; ++i) {
      ++steps;
      if (steps > threshold) {
        const int64_t done = int64_t{s} * iterations + i;
        if (!OnProgress(done > INT_MAX ? INT_MAX : static_cast<int>(done), total)) {
          cancel = true;
          break;
        }
        threshold += progressStep;
      }
      int a = 0;
      int b = 0;
      const int picked = PickPair(&a, &b);
      if (picked < 0) return -1;
      // A half with a single place offers no swap. The iteration is used up, but the temperature
      // does not drop.
      if (picked == 0) continue;
      double delta = 0.0;
      if (exact) {
        // The move is worked out before it is made, and made only once accepted.
        CommitCounts();
        EvaluateSwap(m_movable[static_cast<size_t>(a)], m_movable[static_cast<size_t>(b)], &change);
        // The integer change times the root's weight is the difference in root cost without
        // rounding, so the decision is the one TrySwap's delta would lead to.
        delta = static_cast<double>(ScaledChange(change)) * m_root->meetingWeight;
      } else if (!TrySwap(a, b, &undo, &delta)) {
        return -1;
      }
      OnMove(i, delta);
      ++m_moves;
      // Adds up the proposed changes, rejected ones included, so this is not the distance between
      // start and end cost.
      m_cumulativeChange += delta;
      if (exact) {
        if (Accept(delta, t)) ApplySwap(change, nullptr);
      } else if (!Accept(delta, t)) {
        // Here the swap has already been made in order to measure it, so a rejection has to take
        // it back.
        UndoSwap(undo);
      }
      if (m_root->cost < m_bestCost) SaveBest();
      t -= dt;
      OnCooling(i, t);
    }
    const double kept = m_root->cost;
    // Counts the costs afresh from the keys and compares them with those kept up move by move. A
    // larger gap means the bookkeeping went wrong, and the run fails.
    RecomputeCosts();
    if (std::fabs(kept - m_root->cost) > 0.0001) return -1;
    OnStageEnd(s);
  }
  OnProgress(steps > INT_MAX ? INT_MAX : static_cast<int>(steps), total);
  // The last layout may be worse than an earlier one, so the best is put back before returning,
  // after a cancel as well.
  if (!RestoreBest()) return -1;
  return cancel ? 0 : 1;
}

void CGenlElimSearch::OnStageStart(int, int, double) {}
// Called before the move is accepted or rejected, so the delta passed may belong to a swap that is
// not kept.
void CGenlElimSearch::OnMove(int, double) {}
void CGenlElimSearch::OnCooling(int, double) {}
void CGenlElimSearch::OnStageEnd(int) {}

bool CGenlElimSearch::OnProgress(int done, int total) {
  const double percent = total > 0 ? done * 100.0 / total : 0.0;
  // The carriage return without a newline lets each report overwrite the one before. The true
  // result means this version does not cancel a run.
  std::printf("%d/%d  [%3.1lf%%]      \r", done, total, percent);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Gauged search

void CGaugedGenlElimSearch::SetGauge(DrawProgressCallback callback, void* context, int low,
                                     int high) {
  m_callback = callback;
  m_callbackContext = context;
  m_low = low;
  m_high = high;
}

bool CGaugedGenlElimSearch::OnProgress(int done, int total) {
  // Without a callback nothing is reported and the run goes on.
  if (m_callback == nullptr) return true;
  const double fraction = total > 0 ? static_cast<double>(done) / total : 0.0;
  // Maps the run onto a part of a larger gauge. With low 20 and high 60, half the steps give 20 +
  // 0.5 x 40 = 40 percent.
  const int percent = static_cast<int>(m_low + fraction * (m_high - m_low));
  // An answer of 2 from the callback cancels. Run then stops before its next move, restores the
  // best draw and returns 0.
  return m_callback(m_callbackContext, percent, 100) != 2;
}

}  // namespace qorn
