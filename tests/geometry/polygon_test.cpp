#include "geometry/polygon.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

#include "tests/support/allocation_failure.h"

namespace {

// A polygon of these corners. Each goes in front of the ones after it, so
// that every polygon built here also shows insert putting corners where it is
// told.
Polygon<Vertex> polygonOf(std::initializer_list<Vector3> corners) {
  Polygon<Vertex> polygon;
  for (auto corner = std::rbegin(corners); corner != std::rend(corners); ++corner) {
    const Vertex v(*corner);
    EXPECT_TRUE(polygon.insert(0, &v, 1));
  }
  return polygon;
}

void expectPlane(const Plane& plane, float a, float b, float c, float d) {
  EXPECT_NEAR(plane.a, a, 1e-6);
  EXPECT_NEAR(plane.b, b, 1e-6);
  EXPECT_NEAR(plane.c, c, 1e-6);
  EXPECT_NEAR(plane.d, d, 1e-6);
}

// The plane comes from the earliest usable pair of edges leaving one corner
// i (from corner i − 1, and to a partner j): the earliest i, then for it the
// earliest j. An edge or a normal shorter than kPlaneEpsilon is no use. The
// normal points to the side from which the corners run counter-clockwise,
// and the plane passes through corner 0, whichever pair decided. The figures
// were worked out by hand, to seven places.
TEST(PolygonTest, PlaneComesFromTheEarliestUsablePairThroughCornerZero) {
  struct Case {
    const char* what;
    std::initializer_list<Vector3> corners;
    Plane plane;
  };
  const Case cases[] = {
      {"a square faces the side it runs counter-clockwise from",
       {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
       {0, 0, 1, 0}},
      {"the square run the other way faces the other side", {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {0, 0, -1, 0}},
      {"a raised triangle lies in its plane", {{0, 0, 3}, {2, 0, 3}, {0, 2, 3}}, {0, 0, 1, -3}},
      // Not planar: the plane of the edges at corner 1, which meet corner 0.
      {"a bent quadrilateral", {{0, 0, 5}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0.9805807f, 0, 0.1961161f, -0.9805807f}},
      // At i = 1 the partner j = 0 is skipped (it is i − 1); the first one
      // tried is j = 2, which gives +z. Partner j = 3 would give the tilted
      // plane of the fourth corner.
      {"the earliest partner decides", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 0, 1}}, {0, 0, 1, 0}},
      // Corners 0 and 1 lie 0.005 apart: i = 1 is skipped and i = 2 decides.
      {"a short first edge moves the search on", {{0, 0, 0}, {0.005f, 0, 0}, {0, 4, 0}}, {0, 0, 1, 0}},
      // i = 1: its edge to corner 0 is 0.005 long. i = 2, j = 0: both edges
      // are long, but nearly parallel, so their normal is only 0.005 long.
      // i = 2, j = 3 decides; a search that tried i = 1 would find +z there.
      // Through corner 2 or 3 instead of 0, the plane would lie 0.0012 off.
      {"a short first edge, then a short normal",
       {{0, 0, 0}, {0.005f, 0, 0}, {4, 0, 1}, {0, 4, 0}},
       {-0.2428213f, -0.0003035f, 0.9700710f, 0}},
      // i = 1, j = 2: the partner edge is 0.008 long; taken anyway, it would
      // give +z. i = 1, j = 3 decides, giving −y.
      {"a short partner edge", {{-4, 0, 0}, {0, 0, 0}, {0, 0.008f, 0}, {0, 0, 4}}, {0, -1, 0, 0}},
      // i = 1: the edge to corner 0 is exactly kPlaneEpsilon long, and with
      // partner j = 3 gives −y. Skipped, the search would end at i = 3 with
      // a plane tilted far from it.
      {"an edge of exactly kPlaneEpsilon counts",
       {{0, 0, kPlaneEpsilon}, {0, 0, 0}, {0, 0.005f, 0}, {4, 0, 0}},
       {0, -1, 0, 0}},
      {"a normal of exactly kPlaneEpsilon counts", {{0, 0, 0}, {kPlaneEpsilon, 0, 0}, {kPlaneEpsilon, 1, 0}}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Polygon<Vertex> polygon = polygonOf(c.corners);
    ASSERT_TRUE(polygon.computePlane());
    expectPlane(polygon.plane, c.plane.a, c.plane.b, c.plane.c, c.plane.d);
  }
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

}  // namespace
