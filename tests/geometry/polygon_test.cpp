#include "geometry/polygon.h"

#include <gtest/gtest.h>

#include <initializer_list>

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

  const Polygon<VertexRef> copy = square;
  EXPECT_EQ(copy.vertices[2].vertex, square.vertices[2].vertex);
  EXPECT_EQ(copy.plane.c, 1.0f);
  deleteVertices(list);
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

TEST(PolygonTest, InsertWithoutRoomReturnsFalse) {
  Polygon<Vertex> polygon;
  const Vertex v(1, 2, 3);
  const AllocationFailure noRoom(0, 0);
  EXPECT_FALSE(polygon.insert(0, &v, 1));
}

}  // namespace
