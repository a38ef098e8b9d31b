// CIntervalTree: a centred interval tree over whole seconds. Half-open intervals [start, end)
// carry an int chosen by the caller; the tree answers which intervals hold a point and cuts its
// range into elementary segments, each lying wholly inside or wholly outside every interval.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qorn {

class CIntervalTree {
 public:
  struct CInterval {
    int start = 0;
    int end = 0;
    int data = 0;
  };
  struct CSegment {
    int start = 0;
    int end = 0;
    std::vector<int> data;  // the data of the intervals covering it, in the order found
  };

  // Empty, range [0, 86400].
  CIntervalTree();
  virtual ~CIntervalTree();
  CIntervalTree(const CIntervalTree&) = delete;
  CIntervalTree& operator=(const CIntervalTree&) = delete;

  // 0 (nothing changed) when low >= high; else every interval goes, the boundary points stay,
  // the range becomes [low, high]; 1.
  int Reset(int low, int high);
  // 0 when start >= end, or when nothing of the interval lies in the range; else the interval is
  // clipped to the range, its ends join the boundary points and it is stored; 1.
  int Insert(int start, int end, int data);
  // Appends every stored interval with start <= point < end; 1.
  int Query(int point, std::vector<CInterval>& out) const;
  // Appends one record per elementary segment of the range, by segment start; 1.
  int GetSegments(std::vector<CSegment>& out);

  int GetLow() const { return m_low; }
  int GetHigh() const { return m_high; }

 private:
  struct CNode {
    std::unique_ptr<CNode> left;
    std::unique_ptr<CNode> right;
    int low = 0;
    int high = 0;
    std::map<int, std::vector<std::pair<int, int>>> byStart;  // start -> (end, data)
    std::map<int, std::vector<std::pair<int, int>>> byEnd;    // end -> (start, data)
  };

  int m_low = 0;
  int m_high = 86400;
  std::set<int> m_points;
  std::unique_ptr<CNode> m_root;
};

}  // namespace qorn
