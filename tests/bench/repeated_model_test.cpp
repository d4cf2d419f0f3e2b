/*
 * Builds the model with one or several copies of its tube and checks sizes, positions and which
 * records the triangles point to. The tests rely on one layout: 5 vertices and 1 polygon come
 * first, then each copy's points and triangles in table order.
 */
#include "bench/repeated_model.h"

#include <gtest/gtest.h>

#include "model/build_model.h"
#include "model/knot_tables.h"
#include "tests/support/allocation_failure.h"

namespace {

class RepeatedModelTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so the records are released however the test ends.
  void TearDown() override {
    deleteVertices(vertices);
    polygons.clear();
  }

  VertexList vertices;
  PolygonList polygons;
};

TEST_F(RepeatedModelTest, OneCopyIsTheBuiltInModel) {
  ASSERT_TRUE(buildRepeatedModel(1, vertices, polygons));
  VertexList builtInVertices;
  PolygonList builtInPolygons;
  ASSERT_TRUE(buildModel(builtInVertices, builtInPolygons));
  ASSERT_EQ(vertices.size(), builtInVertices.size());
  ASSERT_EQ(polygons.size(), builtInPolygons.size());
  for (int i = 0; i < vertices.size(); ++i) {
    EXPECT_EQ(vertices[i]->position.x, builtInVertices[i]->position.x) << "vertex " << i;
  }
  deleteVertices(builtInVertices);
}

// Copy c's triangles use copy c's points, at the same places in the tables,
// so each copy is the tube again, shifted along x.
TEST_F(RepeatedModelTest, FurtherCopiesRepeatTheTubeApart) {
  ASSERT_TRUE(buildRepeatedModel(3, vertices, polygons));
  ASSERT_EQ(vertices.size(), 5 + 3 * kVertexCount);
  ASSERT_EQ(polygons.size(), 1 + 3 * kFaceCount);
  const int firstTube = 5;
  // Counting copies from 0, copy c starts at 5 + c * kVertexCount, so the third has c = 2.
  const int thirdTube = 5 + 2 * kVertexCount;
  for (int i = 0; i < kVertexCount; i += 97) {
    const Vector3& original = vertices[firstTube + i]->position;
    const Vector3& copy = vertices[thirdTube + i]->position;
    EXPECT_GT(copy.x - original.x, 100.0f) << "point " << i;
    EXPECT_EQ(copy.y, original.y);
    EXPECT_EQ(copy.z, original.z);
  }
  const Polygon<VertexRef>& triangle = polygons[1 + 2 * kFaceCount];
  ASSERT_EQ(triangle.size(), 3);
  for (int j = 0; j < 3; ++j) {
    // Compares addresses, not positions: a triangle pointing into the first tube would fail.
    EXPECT_EQ(triangle.vertices[j].vertex, vertices[thirdTube + kFaceIndices[0][j]]);
    EXPECT_EQ(triangle.vertices[j].list, &vertices);
  }
}

// The failed copy leaves nothing behind: the lists hold the first copy alone.
TEST_F(RepeatedModelTest, RunningOutOfMemoryInALaterCopyFails) {
  const int builtInRecords = 5 + kVertexCount;
  // The limit lies ten records past the first copy, so the allocation fails inside the second. A
  // single failure shows that the build stops there.
  const AllocationFailure failure(sizeof(Vertex), builtInRecords + 10);
  EXPECT_FALSE(buildRepeatedModel(3, vertices, polygons));
  EXPECT_EQ(failure.failed(), 1);
  EXPECT_EQ(vertices.size(), builtInRecords);
  EXPECT_EQ(polygons.size(), 1 + kFaceCount);
}

}  // namespace
