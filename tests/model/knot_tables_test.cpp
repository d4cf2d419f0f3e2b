/*
 * Checks two constant tables, vertex positions and triangle indices, that describe a closed tube
 * wound round an axis. storedPoint reads one point, ringCentroid averages the consecutive points
 * of a ring, and the geometric tests measure radii, angles, heights and extents from those two.
 * The face tests first compare the triangles with an index rule and then examine orientation and
 * closedness from the triangles themselves. The tables are only read, so the tests may run in any
 * order.
 */
#include "model/knot_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The figures below are the knot's own, measured on the tables as written
// and given to two decimal places; a value is right when it lies within one
// unit of the last place.
constexpr double kTwoPlaces = 0.01;

constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x, y, z;
};

Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point cross(const Point& a, const Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Reads through lookupPosition, so the geometric tests exercise that accessor too; only the
// two-decimal test looks at kVertexPositions directly.
Point storedPoint(int i) {
  const Vector3 p = lookupPosition(i);
  return {p.x, p.y, p.z};
}

// Formed in double from the stored floats, which is what the figures are
// measured on.
Point ringCentroid(int ring) {
  Point sum{0, 0, 0};
  // A ring is a block of consecutive entries: with 16 points to a ring, ring 2 is entries 32 to
  // 47.
  for (int s = 0; s < kPointsPerRing; ++s) {
    const Point p = storedPoint(kPointsPerRing * ring + s);
    sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
  }
  return {sum.x / kPointsPerRing, sum.y / kPointsPerRing, sum.z / kPointsPerRing};
}

std::vector<Point> ringCentroids() {
  std::vector<Point> centroids;
  for (int ring = 0; ring < kRingCount; ++ring) {
    centroids.push_back(ringCentroid(ring));
  }
  return centroids;
}

// The vertical line the knot is centred on, as seen from above.
constexpr double kAxisX = 0.51;
constexpr double kAxisY = 0.51;

double distanceFromAxis(const Point& p) { return std::hypot(p.x - kAxisX, p.y - kAxisY); }

// Compares the extremes themselves, so both bounds must be reached and not merely respected. The
// list must not be empty, because the iterators are dereferenced unchecked.
void expectRange(const std::vector<double>& values, double low, double high) {
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  EXPECT_NEAR(*lowest, low, kTwoPlaces);
  EXPECT_NEAR(*highest, high, kTwoPlaces);
}

TEST(KnotTables, EveryCoordinateIsTheFloatNearestATwoPlaceDecimal) {
  for (int i = 0; i < kVertexCount; ++i) {
    for (const float c : kVertexPositions[i]) {
      // The rounding is done in double and narrowed once at the end. The float for 39.9 widens to
      // about 39.9000015, becomes 3990 after scaling and rounding, and 39.9 narrows back to the
      // same float.
      const float decimal = static_cast<float>(std::round(static_cast<double>(c) * 100.0) / 100.0);
      ASSERT_EQ(c, decimal) << "entry " << i;
      // Negative zero compares equal to zero and would pass the line above, so its sign bit is
      // tested separately.
      ASSERT_FALSE(c == 0.0f && std::signbit(c)) << "entry " << i;
    }
  }
}

TEST(KnotTables, EveryRingIsACircleOfRadiusAbout23_66) {
  std::vector<double> radii;
  for (int ring = 0; ring < kRingCount; ++ring) {
    const Point centroid = ringCentroid(ring);
    for (int s = 0; s < kPointsPerRing; ++s) {
      const Point offset = storedPoint(kPointsPerRing * ring + s) - centroid;
      radii.push_back(std::sqrt(dot(offset, offset)));
    }
  }
  expectRange(radii, 23.65, 23.66);
}

TEST(KnotTables, RingCentroidsTurnSixDegreesPerRingAboutTheAxis) {
  const std::vector<Point> centroids = ringCentroids();
  for (int ring = 0; ring < kRingCount; ++ring) {
    const Point& c = centroids[ring];
    // atan2 stays within half a turn either way, while 6·r climbs to 714 over the 120 rings, two
    // turns about the axis. Ring 90 gives about 180 or -180 against 540, and either difference,
    // -360 or -720, reduces to 0.
    const double degrees = std::atan2(c.y - kAxisY, c.x - kAxisX) * 180.0 / kPi;
    // The difference to 6·r brought into (-180, 180], so that 354 and -6 agree.
    const double off = std::remainder(degrees - 6.0 * ring, 360.0);
    EXPECT_NEAR(off, 0.0, 0.5) << "ring " << ring;
  }
}

TEST(KnotTables, CentroidDistanceAndHeightRepeatEveryFortyRings) {
  struct Figure {
    int ring;
    double distance;
    double height;
  };
  const Figure figures[] = {{0, 39.90, 39.90}, {10, 73.14, 0.0}, {20, 39.89, -39.89}, {30, 27.43, 0.0}};
  // With 120 rings the periods start at 0, 40 and 80, so the figure for ring 30 is also required
  // of rings 70 and 110.
  for (int period = 0; period < kRingCount; period += 40) {
    for (const Figure& figure : figures) {
      const int ring = period + figure.ring;
      const Point centroid = ringCentroid(ring);
      EXPECT_NEAR(distanceFromAxis(centroid), figure.distance, kTwoPlaces) << "ring " << ring;
      EXPECT_NEAR(centroid.z, figure.height, kTwoPlaces) << "ring " << ring;
    }
  }
}

// Where ring 0 has its centre, and ring 30, the ring nearest the axis, level
// with the knot's middle.
TEST(KnotTables, RingCentroidsOfTheFirstRingAndRingThirty) {
  struct Figure {
    int ring;
    Point centroid;
  };
  // Ring 30 stands at 180 degrees, which puts its x at 0.51 - 27.43 = -26.92.
  const Figure figures[] = {{0, {40.40, 0.51, 39.90}}, {30, {-26.92, 0.51, 0.00}}};
  for (const Figure& figure : figures) {
    SCOPED_TRACE(figure.ring);
    const Point centroid = ringCentroid(figure.ring);
    EXPECT_NEAR(centroid.x, figure.centroid.x, kTwoPlaces);
    EXPECT_NEAR(centroid.y, figure.centroid.y, kTwoPlaces);
    EXPECT_NEAR(centroid.z, figure.centroid.z, kTwoPlaces);
  }
}

TEST(KnotTables, RingCentroidsSpanTheKnotsReachAndHeight) {
  std::vector<double> fromZAxis;
  std::vector<double> heights;
  for (const Point& c : ringCentroids()) {
    // Taken from the z axis and not from the knot's own axis, hence a minimum of 26.92 here where
    // distanceFromAxis gives 27.43.
    fromZAxis.push_back(std::hypot(c.x, c.y));
    heights.push_back(c.z);
  }
  {
    SCOPED_TRACE("distance from the z axis");
    expectRange(fromZAxis, 26.92, 73.83);
  }
  {
    SCOPED_TRACE("height");
    expectRange(heights, -44.79, 44.79);
  }
}

TEST(KnotTables, PointsFillTheTubesBoundingBox) {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<double> zs;
  for (int i = 0; i < kVertexCount; ++i) {
    const Point p = storedPoint(i);
    xs.push_back(p.x);
    ys.push_back(p.y);
    zs.push_back(p.z);
  }
  {
    SCOPED_TRACE("x");
    expectRange(xs, -96.29, 75.18);
  }
  {
    SCOPED_TRACE("y");
    expectRange(ys, -89.96, 90.98);
  }
  {
    SCOPED_TRACE("z");
    // Slightly less than the highest centroid plus the ring radius, 44.79 + 23.66 = 68.45, as no
    // sampled point need sit at the very top of the tube.
    expectRange(zs, -68.41, 68.41);
  }
}

TEST(KnotTables, TrianglesFollowTheRingRuleFromFirstToLast) {
  // Written out by hand, so that the two ends of the table are held to fixed numbers and not only
  // to the formula in the loop below.
  const std::int32_t first[3][3] = {{0, 16, 17}, {0, 17, 1}, {1, 17, 18}};
  const std::int32_t last[2][3] = {{1919, 15, 0}, {1919, 0, 1904}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::equal(first[k], first[k] + 3, kFaceIndices[k])) << "entry " << k;
  }
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(std::equal(last[k], last[k] + 3, kFaceIndices[kFaceCount - 2 + k])) << "entry " << kFaceCount - 2 + k;
  }

  for (int r = 0; r < kRingCount; ++r) {
    for (int s = 0; s < kPointsPerRing; ++s) {
      // a and d are neighbours on ring r, b and c their counterparts on the next ring. Both
      // indices wrap: for r = 119 and s = 15 the corners are 1919, 15, 0 and 1904, which joins the
      // last ring to the first.
      const int a = kPointsPerRing * r + s;
      const int b = kPointsPerRing * ((r + 1) % kRingCount) + s;
      const int c = kPointsPerRing * ((r + 1) % kRingCount) + (s + 1) % kPointsPerRing;
      const int d = kPointsPerRing * r + (s + 1) % kPointsPerRing;
      const std::int32_t pair[2][3] = {{a, b, c}, {a, c, d}};
      for (int k = 0; k < 2; ++k) {
        // Each point a owns the two triangles at 2a and 2a + 1, so the order of the table is
        // checked along with its contents.
        ASSERT_TRUE(std::equal(pair[k], pair[k] + 3, kFaceIndices[2 * a + k])) << "entry " << 2 * a + k;
      }
    }
  }
}

TEST(KnotTables, TrianglesRunCounterClockwiseSeenFromOutsideTheTube) {
  const std::vector<Point> centroids = ringCentroids();
  for (int f = 0; f < kFaceCount; ++f) {
    const std::int32_t* corners = kFaceIndices[f];
    const Point a = storedPoint(corners[0]);
    const Point normal = cross(storedPoint(corners[1]) - a, storedPoint(corners[2]) - a);
    // The first corner lies on the tube's surface, so the line to it from its ring's centre points
    // outwards. Integer division finds the ring: 1919 / 16 is 119.
    const Point outward = a - centroids[corners[0] / kPointsPerRing];
    // The strict comparison also rejects a triangle without area, whose normal would be zero.
    ASSERT_GT(dot(normal, outward), 0.0) << "triangle " << f;
  }
}

// A closed surface with one orientation runs along each of its edges once
// in each direction.
TEST(KnotTables, TrianglesCloseTheSurfaceUsingEveryPoint) {
  std::map<std::pair<int, int>, int> directedEdges;
  std::set<int> used;
  for (const auto& corners : kFaceIndices) {
    for (int k = 0; k < 3; ++k) {
      const int from = corners[k];
      const int to = corners[(k + 1) % 3];
      ASSERT_GE(from, 0);
      ASSERT_LT(from, kVertexCount);
      ++directedEdges[{from, to}];
      used.insert(from);
    }
  }
  // The corners were found to be in range above, so this many distinct ones means that no point is
  // left out.
  EXPECT_EQ(static_cast<int>(used.size()), kVertexCount);

  std::map<std::pair<int, int>, int> edges;
  for (const auto& [edge, count] : directedEdges) {
    EXPECT_EQ(count, 1) << edge.first << " -> " << edge.second;
    // The neighbour across an edge must run along it the other way; a missing reverse would mean a
    // hole or a flipped triangle.
    EXPECT_EQ(directedEdges.count({edge.second, edge.first}), 1u) << edge.first << " -> " << edge.second;
    // Ordering the two ends gives both directions the same key, so 0 -> 16 and 16 -> 0 add up to
    // 2.
    edges[std::minmax(edge.first, edge.second)] += count;
  }
  // 3840 triangles have 11520 sides, and two triangles share each edge.
  EXPECT_EQ(edges.size(), 5760u);
  for (const auto& [edge, triangles] : edges) {
    EXPECT_EQ(triangles, 2) << edge.first << " - " << edge.second;
  }
}

}  // namespace
