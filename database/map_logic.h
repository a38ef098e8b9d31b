// Plane geometry on latitude/longitude pairs and the territory check of club coordinates.
#pragma once

#include <vector>

namespace qorn {

// A point: x is the latitude, y the longitude, both in decimal degrees. Lengths are Euclidean
// in degrees.
struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  Vec2() = default;
  Vec2(double latitude, double longitude) : x(latitude), y(longitude) {}

  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(double f) const { return {x * f, y * f}; }
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  double Length() const;
};

// A closed outline; the built-in ones repeat their first point at the end.
using Ring = std::vector<Vec2>;
using RingSet = std::vector<Ring>;

// Tolerance of the point tests.
inline constexpr double kMapEpsilon = 1e-8;

// The distance between a and b is below the tolerance.
bool PointsCoincide(const Vec2& a, const Vec2& b);
// a < b and b <= c.
bool IsBetween(double a, double b, double c);

inline constexpr int kRingOutside = 0;
inline constexpr int kRingInside = 1;
inline constexpr int kRingBoundary = 2;
// Crossing count along the latitude: kRingBoundary when the point lies on an edge (within the
// tolerance), kRingInside or kRingOutside otherwise. An empty ring has no inside.
int PointInRing(const Vec2& point, const Ring& ring);
// Even-odd over all rings (overlapping rings cancel); a point on any edge is inside.
bool PointInRingSet(const Vec2& point, const RingSet& rings);

inline constexpr int kSegmentsApart = 0;
inline constexpr int kSegmentsCross = 1;
inline constexpr int kSegmentsCollinear = 2;
// Segment p1-p2 against segment p3-p4, compared with exact zero. kSegmentsCross gives the
// crossing point back in *crossing (when not null); kSegmentsCollinear means the two segments
// lie on one line (or one of them is a single point on the other's line).
int SegmentIntersection(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                        Vec2* crossing);

inline constexpr int kSegmentCrossed = 0;
inline constexpr int kSegmentClear = 1;
inline constexpr int kSegmentOnEdgeLine = 2;
// Whether segment a-b crosses an edge of the ring anywhere but at its own end points.
// kSegmentOnEdgeLine when it is collinear with an edge and crosses no edge.
int SegmentClearOfRing(const Vec2& a, const Vec2& b, const Ring& ring);
// Segment a-b crosses no ring and its midpoint lies inside the set.
bool SegmentInsideRingSet(const Vec2& a, const Vec2& b, const RingSet& rings);
// Shortest path from a to b that stays inside the set, with the ring points as way points.
// True with an empty path when b is in direct sight of a; true with the path from b back to a
// (both included) when one is found; false with an empty path otherwise.
bool ShortestPathInside(const Vec2& a, const Vec2& b, const RingSet& rings,
                        std::vector<Vec2>& path);
// The ring becomes the n (latitude, longitude) rows of the table; empty for n <= 0.
void BuildRing(const double (*table)[2], int n, Ring& ring);

// Bounding box and outlines of a territory.
class CMapLogic {
 public:
  CMapLogic() = default;
  // 36.144 <= latitude <= 47.419 and 6.401 <= longitude <= 18.99; false for NaN.
  virtual bool IsInBoundingBox(double latitude, double longitude) const;
  virtual ~CMapLogic();
  // Path from point 1 to point 2 inside the routing rings (see ShortestPathInside).
  virtual double FindPathInside(double latitude1, double longitude1, double latitude2,
                                double longitude2, std::vector<Vec2>& path) = 0;

  const RingSet& GetRoutingRings() const { return routingRings_; }
  const RingSet& GetTerritoryRings() const { return territoryRings_; }

 protected:
  RingSet routingRings_;
  RingSet territoryRings_;
};

// The national territory: the routing outline, then the main outline (mainland and Sicily)
// and the island outline (Sardinia) as territory rings.
class CItalyLogic : public CMapLogic {
 public:
  CItalyLogic();
  // 0.0 with an empty path for two equal points; otherwise 1.0 when ShortestPathInside over
  // the routing rings succeeds, else 0.0.
  double FindPathInside(double latitude1, double longitude1, double latitude2, double longitude2,
                        std::vector<Vec2>& path) override;
};

}  // namespace qorn
