/*
 * Keeps each interval in the topmost node whose centre it contains and answers a point query by
 * walking one path down the same nodes. Insert and Query rely on the same centre rule, so they
 * must change together. Insert also records the clipped ends in m_points, which GetSegments walks
 * to find the cuts, asking Query once for each piece.
 */
#include "logistics/interval_tree.h"

#include <algorithm>

namespace qorn {

namespace {

// The centre of a node's range, rounded down (also below zero, so that a child's range is always
// smaller than its parent's), without overflow for any pair of ints.
int Centre(int low, int high) {
  const long long sum = static_cast<long long>(low) + high;
  return static_cast<int>(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
}

}  // namespace

CIntervalTree::CIntervalTree() = default;

CIntervalTree::~CIntervalTree() = default;

int CIntervalTree::Reset(int low, int high) {
  if (low >= high) return 0;
  m_root.reset();
  m_low = low;
  m_high = high;
  m_root = std::make_unique<CNode>();
  m_root->low = low;
  m_root->high = high;
  return 1;
}

int CIntervalTree::Insert(int start, int end, int data) {
  if (start >= end) return 0;
  start = std::max(start, m_low);
  end = std::min(end, m_high);
  // Wholly outside the range: nothing of it can be stored.
  if (start >= end) return 0;
  if (!m_root) {
    m_root = std::make_unique<CNode>();
    m_root->low = m_low;
    m_root->high = m_high;
  }
  m_points.insert(start);
  m_points.insert(end);
  CNode* node = m_root.get();
  // In the range [0, 86400], [30000, 40000) goes left of 43200, then right of 21600 into [21600,
  // 43200], whose centre 32400 it holds. A node of width 1 has its low as centre and keeps
  // whatever reaches it, so the loop ends.
  for (;;) {
    const int c = Centre(node->low, node->high);
    if (c >= end) {
      if (!node->left) {
        node->left = std::make_unique<CNode>();
        node->left->low = node->low;
        node->left->high = c;
      }
      node = node->left.get();
    } else if (c < start) {
      if (!node->right) {
        node->right = std::make_unique<CNode>();
        node->right->low = c;
        node->right->high = node->high;
      }
      node = node->right.get();
    } else {
      node->byStart[start].emplace_back(end, data);
      node->byEnd[end].emplace_back(start, data);
      return 1;
    }
  }
}

int CIntervalTree::Query(int point, std::vector<CInterval>& out) const {
  for (const CNode* node = m_root.get(); node != nullptr;) {
    const int c = Centre(node->low, node->high);
    if (point < c) {
      // Stored intervals have start <= c < end, so left of the centre only the start needs
      // testing, and the ordered map lets the scan stop at the first start past the point.
      for (auto it = node->byStart.begin(); it != node->byStart.end() && it->first <= point; ++it) {
        for (const auto& [end, data] : it->second) out.push_back({it->first, end, data});
      }
      node = node->left.get();
    } else {
      // From the centre on every start fits, so the ends are read from the largest down.
      for (auto it = node->byEnd.rbegin(); it != node->byEnd.rend() && point < it->first; ++it) {
        for (const auto& [start, data] : it->second) out.push_back({start, it->first, data});
      }
      node = node->right.get();
    }
  }
  return 1;
}

int CIntervalTree::GetSegments(std::vector<CSegment>& out) {
  m_points.insert(m_low);
  m_points.insert(m_high);
  const size_t first = out.size();
  std::vector<CInterval> found;
  // Points kept from before a Reset to another range are not part of this range's tiling.
  const auto last = m_points.find(m_high);
  for (auto it = m_points.find(m_low); it != last; ++it) {
    auto next = std::next(it);
    found.clear();
    // No boundary lies between *it and *next, so what holds at the start holds for the whole
    // segment.
    Query(*it, found);
    CSegment segment;
    segment.start = *it;
    segment.end = *next;
    for (const CInterval& interval : found) segment.data.push_back(interval.data);
    out.push_back(std::move(segment));
  }
  std::stable_sort(out.begin() + static_cast<long>(first), out.end(),
                   [](const CSegment& a, const CSegment& b) { return a.start < b.start; });
  return 1;
}

}  // namespace qorn
