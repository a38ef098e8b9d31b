/*
 * Tests points and segments against closed outlines by crossing counts and line equations, and
 * searches for paths that stay inside them. The path search rests on the segment test, which in
 * turn rests on the edge intersection and the even-odd point test. The outline tables are copied
 * into rings once, when the territory object is constructed; the free functions keep no state and
 * get everything through their arguments.
 */
#include "database/map_logic.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "database/italy_outlines.h"

namespace qorn {

double Vec2::Length() const { return std::sqrt(x * x + y * y); }

bool PointsCoincide(const Vec2& a, const Vec2& b) { return (a - b).Length() < kMapEpsilon; }

// Half-open, so a ring corner level with the point counts once where the outline passes on: with
// longitudes 1, 2, 3 and a point at 2, the edge 1-2 is taken and 2-3 is not.
bool IsBetween(double a, double b, double c) { return a < b && b <= c; }

int PointInRing(const Vec2& point, const Ring& ring) {
  const std::size_t n = ring.size();
  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2& p = ring[i];
    const Vec2& q = ring[(i + 1) % n];
    // IsBetween is strict on its left side, so an edge taken here never has p.y == q.y.
    if (!IsBetween(p.y, point.y, q.y) && !IsBetween(q.y, point.y, p.y)) continue;
    const double x = (point.y - p.y) * ((q.x - p.x) / (q.y - p.y)) + p.x;
    if (std::fabs(x - point.x) < kMapEpsilon) return kRingBoundary;
    // Only crossings at a lower latitude count, which makes this a ray cast one way from the
    // point; an odd number means inside.
    if (x < point.x) ++count;
  }
  return (count % 2 == 1) ? kRingInside : kRingOutside;
}

bool PointInRingSet(const Vec2& point, const RingSet& rings) {
  int sum = 0;
  for (const Ring& ring : rings) {
    const int r = PointInRing(point, ring);
    if (r == kRingBoundary) return true;
    sum += r;
  }
  return sum % 2 == 1;
}

namespace {

// Both non-zero and of the same sign.
bool SameSide(double r1, double r2) { return r1 != 0.0 && r2 != 0.0 && ((r1 > 0.0) == (r2 > 0.0)); }

}  // namespace

// Each segment's line is put as a*x + b*y + c = 0, and the signs at the other segment's ends tell
// whether they lie on one side. A zero is on the line, so touching counts as meeting.
int SegmentIntersection(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                        Vec2* crossing) {
  const double a1 = p2.y - p1.y;
  const double b1 = p1.x - p2.x;
  const double c1 = p2.x * p1.y - p1.x * p2.y;
  const double r3 = a1 * p3.x + b1 * p3.y + c1;
  const double r4 = a1 * p4.x + b1 * p4.y + c1;
  if (SameSide(r3, r4)) return kSegmentsApart;

  const double a2 = p4.y - p3.y;
  const double b2 = p3.x - p4.x;
  const double c2 = p4.x * p3.y - p3.x * p4.y;
  const double r1 = a2 * p1.x + b2 * p1.y + c2;
  const double r2 = a2 * p2.x + b2 * p2.y + c2;
  if (SameSide(r1, r2)) return kSegmentsApart;

  const double d = a1 * b2 - a2 * b1;
  if (d == 0.0) return kSegmentsCollinear;
  if (crossing != nullptr) {
    // Cramer's rule: (0,0)-(2,2) against (0,2)-(2,0) gives d = -8 and the crossing (1,1).
    crossing->x = (b1 * c2 - b2 * c1) / d;
    crossing->y = (a2 * c1 - a1 * c2) / d;
  }
  return kSegmentsCross;
}

int SegmentClearOfRing(const Vec2& a, const Vec2& b, const Ring& ring) {
  const std::size_t n = ring.size();
  bool onEdgeLine = false;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 crossing;
    const int r = SegmentIntersection(a, b, ring[i], ring[(i + 1) % n], &crossing);
    if (r == kSegmentsCross) {
      // Meeting an edge at a or b is allowed, since path legs start and end on ring corners.
      if (!PointsCoincide(crossing, a) && !PointsCoincide(crossing, b)) return kSegmentCrossed;
    } else if (r == kSegmentsCollinear) {
      // Lying on the line of one edge says nothing about the edges after it: keep looking.
      onEdgeLine = true;
    }
  }
  return onEdgeLine ? kSegmentOnEdgeLine : kSegmentClear;
}

bool SegmentInsideRingSet(const Vec2& a, const Vec2& b, const RingSet& rings) {
  for (const Ring& ring : rings) {
    if (SegmentClearOfRing(a, b, ring) == kSegmentCrossed) return false;
  }
  // With no edge crossed, the midpoint speaks for the whole segment; it rejects a chord between
  // two corners that spans a bay outside the outline.
  return PointInRingSet((a + b) * 0.5, rings);
}

bool ShortestPathInside(const Vec2& a, const Vec2& b, const RingSet& rings,
                        std::vector<Vec2>& path) {
  path.clear();
  if (!PointInRingSet(a, rings) || !PointInRingSet(b, rings)) return false;
  if (SegmentInsideRingSet(a, b, rings)) return true;

  struct Node {
    Vec2 point;
    double distance = 0.0;
    std::size_t predecessor = 0;
  };
  std::vector<Node> nodes;
  std::size_t total = 2;
  for (const Ring& ring : rings) total += ring.size();
  nodes.reserve(total);
  nodes.push_back({a});
  for (const Ring& ring : rings) {
    for (const Vec2& p : ring) nodes.push_back({p});
  }
  nodes.push_back({b});
  const std::size_t last = nodes.size() - 1;

  // Positions below k hold the settled nodes, each with its final distance from a.
  std::size_t k = 1;
  // Dijkstra's search without a stored graph: each round tests every settled node against every
  // unsettled one and settles the nearest to a.
  for (;;) {
    double best = 9999999999.9;
    bool found = false;
    std::size_t bestI = 0;
    std::size_t bestJ = 0;
    for (std::size_t i = 0; i < k; ++i) {
      for (std::size_t j = k; j <= last; ++j) {
        if (!SegmentInsideRingSet(nodes[i].point, nodes[j].point, rings)) continue;
        const double d = (nodes[i].point - nodes[j].point).Length() + nodes[i].distance;
        if (!found || d < best) {
          found = true;
          best = d;
          bestI = i;
          bestJ = j;
        }
      }
    }
    // No unsettled node is in sight of a settled one, so b cannot be reached; path is still empty
    // from the clear above.
    if (!found) return false;
    nodes[bestJ].predecessor = bestI;
    nodes[bestJ].distance = best;
    // Settled nodes never move again, which keeps predecessor positions valid; b stays at last
    // until it is chosen itself.
    std::swap(nodes[bestJ], nodes[k]);
    ++k;
    if (bestJ == last) break;
  }

  // Predecessors always sit at lower positions, so this walk ends at a.
  std::size_t pos = k - 1;
  for (;;) {
    path.push_back(nodes[pos].point);
    if (pos == 0) break;
    pos = nodes[pos].predecessor;
  }
  return !path.empty();
}

void BuildRing(const double (*table)[2], int n, Ring& ring) {
  ring.clear();
  if (table == nullptr || n <= 0) return;
  ring.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ring.emplace_back(table[i][0], table[i][1]);
}

bool CMapLogic::IsInBoundingBox(double latitude, double longitude) const {
  return latitude >= 36.144 && latitude <= 47.419 && longitude >= 6.401 && longitude <= 18.99;
}

CMapLogic::~CMapLogic() = default;

CItalyLogic::CItalyLogic() {
  // One buffer serves all three outlines: BuildRing empties it first and push_back stores a copy.
  Ring ring;
  BuildRing(kItalyRoutingOutline, kItalyRoutingOutlinePoints, ring);
  routingRings_.push_back(ring);
  BuildRing(kItalyMainOutline, kItalyMainOutlinePoints, ring);
  territoryRings_.push_back(ring);
  BuildRing(kItalyIslandOutline, kItalyIslandOutlinePoints, ring);
  territoryRings_.push_back(ring);
}

double CItalyLogic::FindPathInside(double latitude1, double longitude1, double latitude2,
                                   double longitude2, std::vector<Vec2>& path) {
  path.clear();
  if (latitude1 == latitude2 && longitude1 == longitude2) return 0.0;
  // The result is a success flag, not a length; 1.0 with an empty path means a direct line.
  return ShortestPathInside(Vec2(latitude1, longitude1), Vec2(latitude2, longitude2), routingRings_,
                            path)
             ? 1.0
             : 0.0;
}

}  // namespace qorn
