/*
 * Checks the arrays a VertexArrayMesh derives from the full model: counts, indices, offsets and
 * six-float vertex records. The window's context has to exist before the mesh is built, and what
 * construction prints is captured; the tests then only read the result. The expected figures
 * combine a four-cornered polygon and a centre vertex, which take vertices 0 to 4, with the knot's
 * triangles, whose indices are therefore shifted by 5.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "geometry/vertex_list.h"
#include "glext/entry_points.h"
#include "model/build_model.h"
#include "render/vertex_array_mesh.h"
#include "tests/support/gl_window.h"

namespace {

// The program's own model, flattened on the real driver in buffer mode.
class KnotMesh : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureGlWindow();
    ASSERT_TRUE(buildModel(vertices, polygons));
    ASSERT_EQ(loadGl14EntryPoints(), 0);
    testing::internal::CaptureStdout();
    mesh = std::make_unique<VertexArrayMesh>(polygons.begin(), polygons.end(), vertices);
    out = testing::internal::GetCapturedStdout();
  }

  void TearDown() override {
    // The polygons' corners refer to vertices in the list, so they go before the vertices are
    // deleted.
    polygons.clear();
    deleteVertices(vertices);
  }

  VertexList vertices;
  PolygonList polygons;
  std::unique_ptr<VertexArrayMesh> mesh;
  std::string out;
};

TEST_F(KnotMesh, HoldsEveryVertexAndPolygonOfTheModel) {
  ASSERT_TRUE(mesh->isValid());
  ASSERT_TRUE(mesh->useBuffers);
  EXPECT_EQ(out, "using vertex buffer objects\n");
  // 5 + 1920 vertices, and below one polygon of four corners plus 3840 triangles.
  EXPECT_EQ(mesh->vertexCount, 1925);
  EXPECT_EQ(mesh->indexCount, 4 + 3 * 3840);
  EXPECT_EQ(mesh->polygonCount, 3841);

  const GLsizei firstCounts[] = {4, 3, 3};
  const GLuint firstIndices[] = {0, 1, 2, 3, 5, 21, 22, 5, 22, 6};
  // Byte offsets of four-byte indices: 4 corners take 16 bytes, and each triangle after them 12
  // more.
  const std::uintptr_t firstOffsets[] = {0, 16, 28, 40};
  EXPECT_TRUE(std::equal(std::begin(firstCounts), std::end(firstCounts), mesh->counts));
  EXPECT_TRUE(std::equal(std::begin(firstIndices), std::end(firstIndices), mesh->indices));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mesh->offsets[k]), firstOffsets[k]) << "polygon " << k;
  }
  for (int k = 1; k < mesh->polygonCount; ++k) {
    ASSERT_EQ(mesh->counts[k], 3) << "polygon " << k;
  }
}

TEST_F(KnotMesh, CentreVertexIsInTheDataButInNoPolygon) {
  // Vertex 4: a zero normal and the origin as its position.
  for (int f = 0; f < 6; ++f) {
    // A record is six floats long, so vertex 4 occupies floats 24 to 29.
    EXPECT_EQ(mesh->vertexData[4 * 6 + f], 0.0f) << "float " << f;
  }
  EXPECT_EQ(std::count(mesh->indices, mesh->indices + mesh->indexCount, 4u), 0);
  // Every other vertex is used.
  for (GLuint v = 0; v < 1925; ++v) {
    if (v != 4) {
      ASSERT_NE(std::find(mesh->indices, mesh->indices + mesh->indexCount, v), mesh->indices + mesh->indexCount)
          << "vertex " << v;
    }
  }
}

TEST_F(KnotMesh, NormalsAreZeroAndPositionsFollowTheList) {
  for (int v = 0; v < mesh->vertexCount; ++v) {
    // The same v selects the record and the list entry, so the mesh must keep the list's order.
    const float* record = mesh->vertexData + 6 * v;
    ASSERT_EQ(record[0], 0.0f) << "vertex " << v;
    ASSERT_EQ(record[1], 0.0f) << "vertex " << v;
    ASSERT_EQ(record[2], 0.0f) << "vertex " << v;
    ASSERT_EQ(record[3], vertices[v]->position.x) << "vertex " << v;
    ASSERT_EQ(record[4], vertices[v]->position.y) << "vertex " << v;
    ASSERT_EQ(record[5], vertices[v]->position.z) << "vertex " << v;
  }
}

}  // namespace
