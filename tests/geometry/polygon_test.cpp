#include "geometry/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "tests/support/allocation_failure.h"

namespace {

Polygon<Vertex> polygonOf(std::initializer_list<Vector3> corners) {
  Polygon<Vertex> polygon;
  for (const Vector3& corner : corners) {
    const Vertex v(corner);
    EXPECT_TRUE(polygon.insert(polygon.size(), &v, 1));
  }
  return polygon;
}

void expectPlane(const Plane& plane, float a, float b, float c, float d) {
  EXPECT_FLOAT_EQ(plane.a, a);
  EXPECT_FLOAT_EQ(plane.b, b);
  EXPECT_FLOAT_EQ(plane.c, c);
  EXPECT_FLOAT_EQ(plane.d, d);
}

TEST(PolygonTest, SquareFacesTheSideItRunsCounterClockwiseFrom) {
  Polygon<Vertex> square = polygonOf({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  ASSERT_TRUE(square.computePlane());
  expectPlane(square.plane, 0, 0, 1, 0);

  Polygon<Vertex> reversed = polygonOf({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  ASSERT_TRUE(reversed.computePlane());
  expectPlane(reversed.plane, 0, 0, -1, 0);
}

TEST(PolygonTest, PlanePassesThroughTheFirstCorner) {
  Polygon<Vertex> raised = polygonOf({{0, 0, 3}, {2, 0, 3}, {0, 2, 3}});
  ASSERT_TRUE(raised.computePlane());
  expectPlane(raised.plane, 0, 0, 1, -3);

  // Not planar: the plane still goes through corner 0, whatever the others do.
  Polygon<Vertex> bent = polygonOf({{0, 0, 5}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_TRUE(bent.computePlane());
  const Plane& p = bent.plane;
  EXPECT_NEAR(p.a * 0 + p.b * 0 + p.c * 5 + p.d, 0.0f, 1e-6f);
}

TEST(PolygonTest, SearchTakesTheEarliestCornerThenTheEarliestPartner) {
  // At i = 1 the partner j = 0 is skipped (it is i − 1); the first one tried
  // is j = 2, which gives +z. Partner j = 3 would give the tilted plane of the
  // fourth corner; a search that took any later pair would find it.
  Polygon<Vertex> polygon = polygonOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 0, 1}});
  ASSERT_TRUE(polygon.computePlane());
  expectPlane(polygon.plane, 0, 0, 1, 0);
}

TEST(PolygonTest, ShortFirstEdgeMovesTheSearchToTheNextCorner) {
  // Corners 0 and 1 lie 0.005 apart: i = 1 is skipped and i = 2 decides,
  // the third corner being far enough for the edges from it to span a plane.
  Polygon<Vertex> triangle = polygonOf({{0, 0, 0}, {0.005f, 0, 0}, {0, 4, 0}});
  ASSERT_TRUE(triangle.computePlane());
  expectPlane(triangle.plane, 0, 0, 1, 0);
}

// The plane from corner i and partner j: the normal of (p[j] − p[i]) ×
// (p[i − 1] − p[i]) made unit length, through corner 0. Worked out here in
// double precision, apart from the vector functions under test.
Plane planeFromPair(const std::vector<Vector3>& p, int i, int j) {
  const double e1[] = {p[i - 1].x - p[i].x, p[i - 1].y - p[i].y, p[i - 1].z - p[i].z};
  const double e2[] = {p[j].x - p[i].x, p[j].y - p[i].y, p[j].z - p[i].z};
  const double m[] = {e2[1] * e1[2] - e2[2] * e1[1], e2[2] * e1[0] - e2[0] * e1[2], e2[0] * e1[1] - e2[1] * e1[0]};
  const double l = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  const double n[] = {m[0] / l, m[1] / l, m[2] / l};
  const double d = -(n[0] * p[0].x + n[1] * p[0].y + n[2] * p[0].z);
  return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), static_cast<float>(d)};
}

// Quadrilaterals decided after the first pair: each rejected pair must be
// rejected for its own reason, and the plane must still go through corner 0
// rather than through either corner of the deciding pair.
TEST(PolygonTest, LaterPairsDecideWhenEarlierOnesAreTooShort) {
  struct Case {
    const char* why;
    std::vector<Vector3> corners;
    int i;
    int j;
  };
  const Case cases[] = {
      // i = 1: its edge to corner 0 is 0.005 long. i = 2, j = 0: both edges
      // are long, but nearly parallel, so their normal is only 0.005 long.
      // i = 2, j = 3 decides; a search that tried i = 1 would find +z there.
      {"short first edge, then a short normal", {{0, 0, 0}, {0.005f, 0, 0}, {4, 0, 1}, {0, 4, 0}}, 2, 3},
      // i = 1, j = 2: the partner edge is 0.008 long; taken anyway, it would
      // give +z. i = 1, j = 3 decides, giving −y.
      {"short partner edge", {{-4, 0, 0}, {0, 0, 0}, {0, 0.008f, 0}, {0, 0, 4}}, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Polygon<Vertex> polygon;
    for (const Vector3& corner : c.corners) {
      const Vertex v(corner);
      ASSERT_TRUE(polygon.insert(polygon.size(), &v, 1));
    }
    ASSERT_TRUE(polygon.computePlane());
    const Plane expected = planeFromPair(c.corners, c.i, c.j);
    EXPECT_NEAR(polygon.plane.a, expected.a, 1e-6);
    EXPECT_NEAR(polygon.plane.b, expected.b, 1e-6);
    EXPECT_NEAR(polygon.plane.c, expected.c, 1e-6);
    EXPECT_NEAR(polygon.plane.d, expected.d, 1e-6);
  }
  // The figures the two cases come to.
  const Plane first = planeFromPair(cases[0].corners, 2, 3);
  EXPECT_NEAR(first.a, -0.2428, 1e-4);
  EXPECT_NEAR(first.b, -0.0003, 1e-4);
  EXPECT_NEAR(first.c, 0.9701, 1e-4);
  const Plane second = planeFromPair(cases[1].corners, 1, 3);
  EXPECT_NEAR(second.b, -1, 1e-6);
}

TEST(PolygonTest, ThresholdIsInclusive) {
  // An edge of exactly kPlaneEpsilon passes: with one, the plane is found.
  Polygon<Vertex> thin = polygonOf({{0, 0, 0}, {kPlaneEpsilon, 0, 0}, {kPlaneEpsilon, 1, 0}});
  EXPECT_TRUE(thin.computePlane());
}

TEST(PolygonTest, DegeneratePolygonsFindNoPlaneAndKeepTheOldOne) {
  const Plane untouched{0.25f, 0.5f, 0.75f, 1};
  const std::initializer_list<Vector3> cases[] = {
      {},
      {{0, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
      {{0, 0, 0}, {0.001f, 0, 0}, {0, 0.001f, 0}},
  };
  for (const auto& corners : cases) {
    Polygon<Vertex> polygon = polygonOf(corners);
    polygon.plane = untouched;
    EXPECT_FALSE(polygon.computePlane()) << corners.size() << " corners";
    expectPlane(polygon.plane, untouched.a, untouched.b, untouched.c, untouched.d);
  }
}

TEST(PolygonTest, CentroidAndAverageOfTheSquareAreZero) {
  Polygon<Vertex> square = polygonOf({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  const Vector3 c = square.centroid();
  EXPECT_EQ(c.x, 0.0f);
  EXPECT_EQ(c.y, 0.0f);
  EXPECT_EQ(c.z, 0.0f);
  const Vertex a = square.average();
  const float* floats = reinterpret_cast<const float*>(&a);
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(floats[i], 0.0f) << "float " << i;
  }
}

TEST(PolygonTest, CentroidAndAverageAreMeans) {
  Polygon<Vertex> triangle = polygonOf({{0, 0, 0}, {3, 0, 6}, {0, 3, 3}});
  triangle.vertices[0].color = {3, 0, 0, 9};
  const Vector3 c = triangle.centroid();
  EXPECT_FLOAT_EQ(c.x, 1);
  EXPECT_FLOAT_EQ(c.y, 1);
  EXPECT_FLOAT_EQ(c.z, 3);
  const Vertex a = triangle.average();
  EXPECT_FLOAT_EQ(a.position.z, 3);
  EXPECT_FLOAT_EQ(a.color.x, 1);
  EXPECT_FLOAT_EQ(a.color.w, 3);

  const Polygon<Vertex> empty;
  EXPECT_EQ(empty.centroid().x, 0.0f);
  EXPECT_EQ(empty.average().position.x, 0.0f);
}

TEST(PolygonTest, ReferencePolygonsReadTheSharedRecords) {
  VertexList list;
  Polygon<VertexRef> square;
  for (const Vertex& corner : {Vertex(-1, -1, 0), Vertex(1, -1, 0), Vertex(1, 1, 0), Vertex(-1, 1, 0)}) {
    const VertexRef ref(corner, list);
    ASSERT_TRUE(square.insert(square.size(), &ref, 1));
  }
  list[0]->position.z = 4;  // the polygon sees a change to the shared record
  EXPECT_FLOAT_EQ(square.centroid().z, 1);

  list[0]->position.z = 0;
  ASSERT_TRUE(square.computePlane());
  expectPlane(square.plane, 0, 0, 1, 0);

  Polygon<VertexRef> copy;
  ASSERT_TRUE(copy.copyFrom(square));
  EXPECT_EQ(copy.vertices[2].vertex, square.vertices[2].vertex);
  EXPECT_EQ(copy.plane.c, 1.0f);
  deleteVertices(list);
}

TEST(PolygonTest, ACopyWithoutRoomLeavesThePolygonAsItWas) {
  static_assert(!std::is_copy_constructible_v<Polygon<Vertex>> && !std::is_copy_assignable_v<Polygon<Vertex>>,
                "a copy must be able to say that it came out short");
  const Polygon<Vertex> square = polygonOf({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  Polygon<Vertex> triangle = polygonOf({{0, 0, 3}, {2, 0, 3}, {0, 2, 3}});
  ASSERT_TRUE(triangle.computePlane());
  {
    const AllocationFailure noRoom(0, 0);
    EXPECT_FALSE(triangle.copyFrom(square));
  }
  ASSERT_EQ(triangle.size(), 3);
  EXPECT_EQ(triangle.vertices[1].position.x, 2.0f);
  expectPlane(triangle.plane, 0, 0, 1, -3);
}

TEST(PolygonTest, InsertAtTheFrontMovesTheOthersBack) {
  Polygon<Vertex> polygon = polygonOf({{1, 0, 0}, {2, 0, 0}});
  const Vertex front[] = {Vertex(8, 0, 0), Vertex(9, 0, 0)};
  ASSERT_TRUE(polygon.insert(0, front, 2));
  ASSERT_EQ(polygon.size(), 4);
  const float expected[] = {8, 9, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(polygon.vertices[i].position.x, expected[i]) << "element " << i;
  }
}

// A polygon list holds no polygon whose corners could not be copied.
TEST(PolygonTest, ListRefusesAPolygonWhoseCornersCannotBeCopied) {
  VertexList list;
  Polygon<VertexRef> triangle;
  for (const Vertex& corner : {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}) {
    const VertexRef ref(corner, list);
    ASSERT_TRUE(triangle.insert(triangle.size(), &ref, 1));
  }
  PolygonList polygons;
  polygons.reserve(2);
  ASSERT_EQ(polygons.capacity(), 2);
  {
    const AllocationFailure noRoomForCorners(0, 0);
    EXPECT_FALSE(polygons.append(triangle));
  }
  EXPECT_EQ(polygons.size(), 0);
  ASSERT_TRUE(polygons.append(triangle));
  EXPECT_EQ(polygons[0].size(), 3);
  deleteVertices(list);
}

TEST(PolygonTest, InsertWithoutRoomReturnsFalse) {
  Polygon<Vertex> polygon;
  const Vertex v(1, 2, 3);
  const AllocationFailure noRoom(0, 0, true);
  EXPECT_FALSE(polygon.insert(0, &v, 1));
}

}  // namespace
