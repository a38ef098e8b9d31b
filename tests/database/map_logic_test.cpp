#include "database/map_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "database/italy_outlines.h"

namespace qorn {
namespace {

Ring Square() {  // latitudes 0..10, longitudes 0..10, closed
  return {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
}

// A U open towards higher latitudes: the notch 3..7 x 4..10 is cut out of 0..10 x 0..10.
Ring UShape() {
  return {{0, 0}, {0, 10}, {10, 10}, {10, 7}, {4, 7}, {4, 3}, {10, 3}, {10, 0}, {0, 0}};
}

TEST(MapLogic, BoundingBoxIncludesItsBoundsAndRefusesNaN) {
  CItalyLogic logic;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lat, lon;
    bool in;
  } cases[] = {
      {36.144, 6.401, true},  {47.419, 18.99, true}, {41.9, 12.5, true},
      {36.1439, 10.0, false}, {45.0, 18.991, false}, {47.4191, 10.0, false},
      {40.0, 6.4009, false},  {nan, 10.0, false},    {40.0, nan, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logic.IsInBoundingBox(c.lat, c.lon), c.in) << c.lat << "," << c.lon;
  }
}

TEST(MapLogic, PointHelpers) {
  EXPECT_TRUE(PointsCoincide({1, 2}, {1 + 5e-9, 2}));
  EXPECT_FALSE(PointsCoincide({1, 2}, {1 + 2e-8, 2}));
  EXPECT_TRUE(IsBetween(1, 2, 2));
  EXPECT_FALSE(IsBetween(1, 1, 2));
  EXPECT_FALSE(IsBetween(2, 3, 1));
  EXPECT_DOUBLE_EQ((Vec2(3, 0) - Vec2(0, 4)).Length(), 5.0);
}

TEST(MapLogic, PointInRing) {
  const Ring sq = Square();
  EXPECT_EQ(PointInRing({5, 5}, sq), kRingInside);
  EXPECT_EQ(PointInRing({11, 5}, sq), kRingOutside);
  EXPECT_EQ(PointInRing({-1, 5}, sq), kRingOutside);
  EXPECT_EQ(PointInRing({5, 11}, sq), kRingOutside);
  // On an edge, and within the tolerance of it on either side.
  EXPECT_EQ(PointInRing({10, 5}, sq), kRingBoundary);
  EXPECT_EQ(PointInRing({10 + 5e-9, 5}, sq), kRingBoundary);
  EXPECT_EQ(PointInRing({-5e-9, 5}, sq), kRingBoundary);
  // At the longitude of the edges that run along a fixed longitude: those edges are skipped.
  EXPECT_EQ(PointInRing({5, 10}, sq), kRingInside);
  EXPECT_EQ(PointInRing({5, 0}, sq), kRingOutside);
  EXPECT_EQ(PointInRing({5, 5}, UShape()), kRingOutside);
  EXPECT_EQ(PointInRing({2, 5}, UShape()), kRingInside);
  // Degenerate rings have no inside.
  EXPECT_EQ(PointInRing({5, 5}, Ring{}), kRingOutside);
  EXPECT_EQ(PointInRing({5, 5}, Ring{{5, 5}}), kRingOutside);
  EXPECT_EQ(PointInRing({5, 5}, Ring{{0, 0}, {10, 10}}), kRingBoundary);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(PointInRing({nan, nan}, sq), kRingOutside);
}

TEST(MapLogic, PointInRingSetCountsEvenOdd) {
  const Ring inner = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
  const RingSet set = {Square(), inner};
  EXPECT_FALSE(PointInRingSet({5, 5}, set));  // inside both: cancelled
  EXPECT_TRUE(PointInRingSet({1, 1}, set));
  EXPECT_TRUE(PointInRingSet({8, 5}, set));  // on the inner edge
  EXPECT_FALSE(PointInRingSet({20, 20}, set));
  EXPECT_FALSE(PointInRingSet({5, 5}, RingSet{}));
}

TEST(MapLogic, SegmentIntersection) {
  Vec2 c{-1, -1};
  EXPECT_EQ(SegmentIntersection({0, 0}, {4, 4}, {0, 4}, {4, 0}, &c), kSegmentsCross);
  EXPECT_DOUBLE_EQ(c.x, 2.0);
  EXPECT_DOUBLE_EQ(c.y, 2.0);
  // Meeting at an end point gives that point.
  EXPECT_EQ(SegmentIntersection({0, 0}, {4, 4}, {4, 4}, {8, 0}, &c), kSegmentsCross);
  EXPECT_DOUBLE_EQ(c.x, 4.0);
  EXPECT_DOUBLE_EQ(c.y, 4.0);
  // One line: overlapping or not.
  EXPECT_EQ(SegmentIntersection({0, 0}, {4, 4}, {2, 2}, {6, 6}, &c), kSegmentsCollinear);
  EXPECT_EQ(SegmentIntersection({0, 0}, {1, 1}, {5, 5}, {6, 6}, &c), kSegmentsCollinear);
  // Parallel, or apart.
  EXPECT_EQ(SegmentIntersection({0, 0}, {4, 4}, {0, 1}, {4, 5}, &c), kSegmentsApart);
  EXPECT_EQ(SegmentIntersection({0, 0}, {1, 1}, {0, 4}, {4, 0}, &c), kSegmentsApart);
  EXPECT_EQ(SegmentIntersection({0, 0}, {4, 4}, {0, 4}, {4, 0}, nullptr), kSegmentsCross);
}

TEST(MapLogic, SegmentClearOfRing) {
  const Ring sq = Square();
  EXPECT_EQ(SegmentClearOfRing({2, 3}, {8, 7}, sq), kSegmentClear);
  // The closing point repeats the first, so a line through that point meets a zero-length edge.
  EXPECT_EQ(SegmentClearOfRing({2, 2}, {8, 8}, sq), kSegmentOnEdgeLine);
  EXPECT_EQ(SegmentClearOfRing({5, 5}, {15, 5}, sq), kSegmentCrossed);
  // Touching an edge only with its own end point.
  EXPECT_EQ(SegmentClearOfRing({5, 5}, {10, 5}, sq), kSegmentClear);
  EXPECT_EQ(SegmentClearOfRing({10, 5}, {5, 5}, sq), kSegmentClear);
  // Along an edge.
  EXPECT_EQ(SegmentClearOfRing({10, 2}, {10, 8}, sq), kSegmentOnEdgeLine);
  // On the line of an edge and crossing a later edge: crossed, not merely collinear.
  const Ring r = {{0, 0}, {0, 2}, {5, 2}, {5, 8}, {-5, 8}, {-5, 0}, {0, 0}};
  EXPECT_EQ(SegmentClearOfRing({0, 4}, {0, 10}, r), kSegmentCrossed);
  EXPECT_EQ(SegmentClearOfRing({0, 0}, {1, 1}, Ring{}), kSegmentClear);
}

TEST(MapLogic, SegmentInsideRingSet) {
  const RingSet u = {UShape()};
  EXPECT_TRUE(SegmentInsideRingSet({1, 1}, {1, 9}, u));
  EXPECT_FALSE(SegmentInsideRingSet({8, 1}, {8, 9}, u));    // crosses the notch
  EXPECT_TRUE(SegmentInsideRingSet({0, 0}, {0, 10}, u));    // along the outline
  EXPECT_FALSE(SegmentInsideRingSet({10, 3}, {10, 7}, u));  // across the mouth of the notch
}

// Every step of the path stays inside the set.
void ExpectPathInside(const std::vector<Vec2>& path, const RingSet& set) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    EXPECT_TRUE(SegmentInsideRingSet(path[i - 1], path[i], set)) << "step " << i;
  }
}

double PathLength(const std::vector<Vec2>& path) {
  double len = 0;
  for (std::size_t i = 1; i < path.size(); ++i) len += (path[i] - path[i - 1]).Length();
  return len;
}

TEST(MapLogic, ShortestPathInside) {
  const RingSet u = {UShape()};
  std::vector<Vec2> path = {{99, 99}};
  EXPECT_TRUE(ShortestPathInside({1, 1}, {1, 9}, u, path));  // direct sight
  EXPECT_TRUE(path.empty());

  // Around the notch: from one arm of the U to the other, through the corners (4,3), (4,7).
  const Vec2 a{8, 1}, b{8, 9};
  ASSERT_TRUE(ShortestPathInside(a, b, u, path));
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), b);
  EXPECT_EQ(path.back(), a);
  const std::vector<Vec2> expected = {b, {4, 7}, {4, 3}, a};
  EXPECT_EQ(path, expected);
  ExpectPathInside(path, u);
  EXPECT_NEAR(PathLength(path), 2 * std::sqrt(4.0 * 4.0 + 2.0 * 2.0) + 4.0, 1e-12);

  path = {{99, 99}};
  EXPECT_FALSE(ShortestPathInside({5, 5}, {1, 1}, u, path));  // start in the notch
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(ShortestPathInside({1, 1}, {20, 20}, u, path));
  EXPECT_FALSE(ShortestPathInside({1, 1}, {2, 2}, RingSet{}, path));

  // Two separate rings: both points inside the set, no way across.
  const RingSet apart = {Square(), {{20, 20}, {30, 20}, {30, 30}, {20, 30}, {20, 20}}};
  path = {{99, 99}};
  EXPECT_FALSE(ShortestPathInside({5, 5}, {25, 25}, apart, path));
  EXPECT_TRUE(path.empty());
}

TEST(MapLogic, BuildRing) {
  const double table[3][2] = {{1.5, 2.5}, {3.5, 4.5}, {1.5, 2.5}};
  Ring ring = {{9, 9}};
  BuildRing(table, 3, ring);
  const Ring expected = {{1.5, 2.5}, {3.5, 4.5}, {1.5, 2.5}};
  EXPECT_EQ(ring, expected);
  BuildRing(table, 0, ring);
  EXPECT_TRUE(ring.empty());
  BuildRing(table, -1, ring);
  EXPECT_TRUE(ring.empty());
}

// The ring's edges meet only where consecutive edges share their point.
bool RingIsSimple(const Ring& r) {
  const std::size_t edges = r.size() - 1;  // the closing point ends the last edge
  for (std::size_t i = 0; i < edges; ++i) {
    for (std::size_t j = i + 2; j < edges; ++j) {
      if (i == 0 && j == edges - 1) continue;
      Vec2 c;
      if (SegmentIntersection(r[i], r[i + 1], r[j], r[j + 1], &c) != kSegmentsApart) return false;
    }
  }
  return true;
}

TEST(MapLogic, BuiltInOutlines) {
  CItalyLogic logic;
  ASSERT_EQ(logic.GetRoutingRings().size(), 1u);
  ASSERT_EQ(logic.GetTerritoryRings().size(), 2u);
  struct Outline {
    const Ring* ring;
    std::size_t points;
    double extent[4];  // least and greatest latitude, least and greatest longitude
    Vec2 first[3];
  } outlines[] = {
      {&logic.GetRoutingRings()[0],
       52,
       {36.64, 47.366, 6.448, 18.639},
       {{43.738, 8.343}, {44.339, 8.788}, {43.861, 10.098}}},
      {&logic.GetTerritoryRings()[0],
       201,
       {36.605, 47.331, 6.518, 18.593},
       {{43.649, 7.524}, {43.614, 7.758}, {43.702, 8.016}}},
      {&logic.GetTerritoryRings()[1],
       38,
       {38.711, 41.224, 8.086, 9.958},
       {{39.065, 9.162}, {38.976, 9.373}, {38.959, 9.654}}},
  };
  for (const Outline& o : outlines) {
    const Ring& r = *o.ring;
    SCOPED_TRACE(r.size());
    ASSERT_EQ(r.size(), o.points);
    EXPECT_EQ(r.back(), r.front());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], o.first[i]) << i;
    auto lat = [](const Vec2& a, const Vec2& b) { return a.x < b.x; };
    auto lon = [](const Vec2& a, const Vec2& b) { return a.y < b.y; };
    EXPECT_EQ(std::min_element(r.begin(), r.end(), lat)->x, o.extent[0]);
    EXPECT_EQ(std::max_element(r.begin(), r.end(), lat)->x, o.extent[1]);
    EXPECT_EQ(std::min_element(r.begin(), r.end(), lon)->y, o.extent[2]);
    EXPECT_EQ(std::max_element(r.begin(), r.end(), lon)->y, o.extent[3]);
    // Only the closing point repeats one.
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
      for (std::size_t j = i + 1; j + 1 < r.size(); ++j)
        EXPECT_FALSE(r[i] == r[j]) << i << " " << j;
    }
    EXPECT_TRUE(RingIsSimple(r));
  }
  // The two territory outlines neither overlap nor contain each other.
  const Ring& mainRing = logic.GetTerritoryRings()[0];
  const Ring& island = logic.GetTerritoryRings()[1];
  for (const Vec2& p : island) EXPECT_EQ(PointInRing(p, mainRing), kRingOutside);
  for (const Vec2& p : mainRing) EXPECT_EQ(PointInRing(p, island), kRingOutside);
}

TEST(MapLogic, TerritoryHoldsCitiesAndNotTheSea) {
  CItalyLogic logic;
  struct Place {
    const char* name;
    double lat, lon;
    bool land;
  } places[] = {
      {"Rome", 41.90, 12.50, true},
      {"Milan", 45.46, 9.19, true},
      {"Palermo", 38.12, 13.36, true},
      {"Cagliari", 39.22, 9.11, true},
      {"Florence", 43.77, 11.25, true},
      {"Turin", 45.07, 7.69, true},
      {"Reggio Calabria", 38.11, 15.65, true},
      {"Bari", 41.12, 16.87, true},
      {"Venice", 45.44, 12.33, true},
      {"Sassari", 40.73, 8.56, true},
      {"Tyrrhenian", 42.0, 10.0, false},
      {"Adriatic", 43.0, 15.0, false},
      {"open sea", 40.0, 11.0, false},
      {"Ionian", 38.5, 17.5, false},
      {"Strait of Sicily", 37.0, 12.0, false},
  };
  for (const Place& p : places) {
    EXPECT_TRUE(logic.IsInBoundingBox(p.lat, p.lon)) << p.name;
    EXPECT_EQ(PointInRingSet({p.lat, p.lon}, logic.GetTerritoryRings()), p.land) << p.name;
  }
}

TEST(MapLogic, FindPathInside) {
  CItalyLogic logic;
  const RingSet& routing = logic.GetRoutingRings();
  std::vector<Vec2> path = {{1, 1}};
  EXPECT_EQ(logic.FindPathInside(45.46, 9.19, 45.46, 9.19, path), 0.0);  // Milan to Milan
  EXPECT_TRUE(path.empty());

  // Milan to Rome: in direct sight or along a path.
  EXPECT_EQ(logic.FindPathInside(45.46, 9.19, 41.90, 12.50, path), 1.0);
  ExpectPathInside(path, routing);

  // Turin to Reggio Calabria: the straight line runs over the Tyrrhenian.
  const Vec2 turin{45.07, 7.69}, reggio{38.11, 15.65};
  ASSERT_FALSE(SegmentInsideRingSet(turin, reggio, routing));
  ASSERT_EQ(logic.FindPathInside(turin.x, turin.y, reggio.x, reggio.y, path), 1.0);
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), reggio);
  EXPECT_EQ(path.back(), turin);
  ExpectPathInside(path, routing);

  // A point at sea has no path.
  path = {{1, 1}};
  EXPECT_EQ(logic.FindPathInside(45.46, 9.19, 40.0, 11.0, path), 0.0);
  EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace qorn
