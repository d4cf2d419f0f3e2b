/*
 * Checks how VertexArrayMesh flattens polygons into vertex, index, count and offset arrays,
 * chooses between buffer objects and client memory, and draws in either mode. Meshes are built
 * through build(), which also keeps the printed messages, and the fake driver's log shows what
 * reached OpenGL. That driver is shared state: a test sets its extensions, missing functions or
 * remaining names after a reset and before building, because the mode is settled during
 * construction.
 */
#include "render/vertex_array_mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glext/entry_points.h"
#include "tests/glext/fake_gl_driver.h"
#include "tests/render/built_mesh.h"
#include "tests/render/small_model.h"
#include "tests/support/allocation_failure.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The square's corners, then the triangle's. Vertex 1 appears twice because it is shared, and
// vertex 4 not at all.
const GLuint kIndices[] = {0, 1, 2, 3, 1, 5, 6};

class VertexArrayMeshTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_gl::reset(); }

  // Builds the mesh of `model`, keeping what it printed.
  void build() {
    BuiltMesh built = buildMesh(model);
    // An earlier mesh is destroyed here, after the new one has been built, so any buffers it
    // deletes are logged behind the new mesh's calls.
    mesh = std::move(built.mesh);
    printedOut = built.out;
    printedErr = built.err;
  }

  std::vector<GLuint> indices() const { return std::vector<GLuint>(mesh->indices, mesh->indices + mesh->indexCount); }

  // With buffer objects these are byte offsets, 0 and 16 for the small model, as the square's four
  // indices take 16 bytes. In client memory they are real addresses.
  std::vector<const void*> offsets() const {
    return std::vector<const void*>(mesh->offsets, mesh->offsets + mesh->polygonCount);
  }

  // The offsets of client-memory mode: addresses into the index array.
  std::vector<const void*> indexAddresses() const { return {mesh->indices, mesh->indices + 4}; }

  fake_gl::Driver& driver() { return fake_gl::driver(); }

  // Looks at every target the driver has recorded, since drawing uses the element target as well
  // as the array target; 0 means unbound.
  bool anythingBound() const {
    for (const auto& binding : fake_gl::driver().bound) {
      if (binding.second != 0) {
        return true;
      }
    }
    return false;
  }

  // Declared before the mesh and so destroyed after it.
  SmallModel model;
  std::unique_ptr<VertexArrayMesh> mesh;
  std::string printedOut;
  std::string printedErr;
};

TEST_F(VertexArrayMeshTest, FlattensNormalsThenPositionsAndNumbersTheCorners) {
  build();
  ASSERT_TRUE(mesh->isValid());
  EXPECT_EQ(mesh->format, static_cast<GLenum>(GL_N3F_V3F));
  EXPECT_EQ(mesh->floatsPerVertex, 6);
  ASSERT_EQ(mesh->vertexCount, 7);
  std::vector<float> expected;
  for (int i = 0; i < 7; ++i) {
    const Vertex& v = *model.vertices[i];
    expected.insert(expected.end(), {v.normal.x, v.normal.y, v.normal.z, v.position.x, v.position.y, v.position.z});
  }
  // 7 vertices of 6 floats. Vertex 4 is included although no polygon uses it, and colour and
  // texture coordinates are left out.
  EXPECT_EQ(std::vector<float>(mesh->vertexData, mesh->vertexData + 42), expected);
  EXPECT_EQ(mesh->indexCount, 7);
  EXPECT_THAT(indices(), ElementsAreArray(kIndices));
  ASSERT_EQ(mesh->polygonCount, 2);
  EXPECT_THAT(std::vector<GLsizei>(mesh->counts, mesh->counts + 2), ElementsAre(4, 3));
}

TEST_F(VertexArrayMeshTest, UploadsBothArraysOnceThroughTheArrayTarget) {
  build();
  EXPECT_EQ(printedOut, "using vertex buffer objects\n");
  EXPECT_EQ(printedErr, "");
  EXPECT_TRUE(mesh->useBuffers);
  // 42 floats make 168 bytes and 7 indices 28. The closing bind to 0 matters because a buffer left
  // bound would change how later client-memory pointers are read.
  EXPECT_THAT(driver().calls,
              ElementsAre("glGenBuffersARB() -> 1", "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 1)",
                          "glBufferDataARB(GL_ARRAY_BUFFER_ARB, 168, GL_STATIC_DRAW_ARB)", "glGenBuffersARB() -> 2",
                          "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 2)",
                          "glBufferDataARB(GL_ARRAY_BUFFER_ARB, 28, GL_STATIC_DRAW_ARB)",
                          "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0)"));
  EXPECT_EQ(driver().contents[mesh->vertexBuffer.name], fake_gl::bytesOf(mesh->vertexData, 42));
  EXPECT_EQ(driver().contents[mesh->indexBuffer.name], fake_gl::bytesOf(kIndices, 7));
  EXPECT_EQ(mesh->indexBuffer.target, static_cast<GLenum>(GL_ARRAY_BUFFER_ARB));
  // Byte offsets into the index buffer, and the client copies kept.
  EXPECT_THAT(offsets(), ElementsAre(reinterpret_cast<const void*>(0), reinterpret_cast<const void*>(16)));
  EXPECT_TRUE(mesh->isValid());
  EXPECT_THAT(indices(), ElementsAreArray(kIndices));
  EXPECT_FALSE(anythingBound());
}

TEST_F(VertexArrayMeshTest, KeepsToClientMemoryWhenBufferObjectsAreUnsupported) {
  const struct {
    const char* extensions;
    std::set<std::string> missing;
  } kDrivers[] = {
      {"GL_EXT_other GL_ARB_vertex_buffer_objects", {}},
      {"GL_ARB_vertex_buffer_object", {"glUnmapBufferARB"}},
  };
  // The first driver offers only a longer name that contains the wanted one, so the extension must
  // match as a whole word. The second advertises the extension but lacks one of its functions.
  for (const auto& d : kDrivers) {
    SCOPED_TRACE(d.extensions);
    fake_gl::reset();
    driver().extensions = d.extensions;
    driver().missing = d.missing;
    build();
    EXPECT_EQ(printedErr, "error: vertex buffer objects not supported\n");
    EXPECT_EQ(printedOut, "");
    EXPECT_FALSE(mesh->useBuffers);
    EXPECT_TRUE(mesh->isValid());
    EXPECT_EQ(offsets(), indexAddresses());
    // Support is decided before any buffer is named, so the driver sees no buffer call.
    EXPECT_THAT(driver().calls, IsEmpty());
  }
}

TEST_F(VertexArrayMeshTest, KeepsToClientMemoryWhenABufferNameCannotBeGenerated) {
  const struct {
    int namesLeft;
    GLuint vertexBufferName;
  } kCases[] = {{0, 0}, {1, 1}};
  // With no names left the vertex buffer fails; with one left it gets name 1 and the index buffer
  // fails. The nameless case runs first, so the mesh it leaves behind deletes nothing and adds no
  // call after the second mesh's last one.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.namesLeft);
    fake_gl::reset();
    driver().namesLeft = c.namesLeft;
    build();
    EXPECT_EQ(printedErr, "error: not enough memory for vertex buffer objects\n");
    EXPECT_EQ(printedOut, "");
    EXPECT_FALSE(mesh->useBuffers);
    EXPECT_EQ(mesh->vertexBuffer.name, c.vertexBufferName);
    EXPECT_EQ(mesh->indexBuffer.name, 0u);
    EXPECT_EQ(offsets(), indexAddresses());
    // The array target is unbound on the failure path too, where the vertex buffer may already
    // have been bound.
    EXPECT_EQ(driver().calls.back(), "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0)");
    EXPECT_FALSE(anythingBound());
  }
}

TEST_F(VertexArrayMeshTest, AFailedArrayStopsConstructionThere) {
  for (int failing = 0; failing < 4; ++failing) {
    SCOPED_TRACE(failing);
    fake_gl::reset();
    {
      // The second argument is the number of allocations let through first: with 2, the vertex
      // data and indices succeed and the counts fail.
      AllocationFailure failure(0, failing);
      build();
      EXPECT_EQ(failure.failed(), 1);
    }
    const void* arrays[] = {mesh->vertexData, mesh->indices, mesh->counts, mesh->offsets};
    for (int i = 0; i < 4; ++i) {
      // Arrays before the failing one are kept, and those from it onwards stay null.
      EXPECT_EQ(arrays[i] == nullptr, i >= failing) << "array " << i;
    }
    EXPECT_FALSE(mesh->isValid());
    EXPECT_FALSE(mesh->useBuffers);
    // Construction ends before the mode is chosen, so there is neither a buffer call nor a
    // message.
    EXPECT_THAT(driver().calls, IsEmpty());
    EXPECT_EQ(printedOut, "");
    EXPECT_EQ(printedErr, "");
  }
}

TEST_F(VertexArrayMeshTest, NumbersTheSameWhenTheLookupTableCannotBeHad) {
  {
    // The four arrays come first; the fifth allocation is the lookup table.
    AllocationFailure failure(0, 4);
    build();
    // Confirms that an allocation really was refused; otherwise the checks below would pass
    // without having tested the fallback.
    EXPECT_EQ(failure.failed(), 1);
  }
  EXPECT_TRUE(mesh->isValid());
  EXPECT_THAT(indices(), ElementsAreArray(kIndices));
  EXPECT_TRUE(mesh->useBuffers);
}

TEST_F(VertexArrayMeshTest, DrawsEveryPolygonWithOneCallAndUnbindsAfterwards) {
  const struct {
    const char* extensions;
    bool useBuffers;
  } kModes[] = {{"GL_ARB_vertex_buffer_object", true}, {"GL_EXT_other", false}};
  for (const auto& mode : kModes) {
    SCOPED_TRACE(mode.extensions);
    // The last mode's mesh goes with its driver, whose buffer names a fresh
    // driver does not know, and with the functions that would release them.
    mesh.reset();
    fake_gl::reset();
    driver().extensions = mode.extensions;
    build();
    ASSERT_EQ(mesh->useBuffers, mode.useBuffers);
    // The mesh draws through the OpenGL 1.4 slots, which its owner loads.
    ASSERT_EQ(loadGl14EntryPoints(), 0);
    mesh->draw();
    // Both polygons go out in a single multi-draw call.
    ASSERT_EQ(driver().draws.size(), 1u);
    const fake_gl::MultiDraw& draw = driver().draws[0];
    EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_POLYGON));
    EXPECT_EQ(draw.type, static_cast<GLenum>(GL_UNSIGNED_INT));
    EXPECT_THAT(draw.counts, ElementsAre(4, 3));
    EXPECT_EQ(draw.offsets, offsets());
    // The driver notes the bindings at the moment of the draw. In buffer mode both must be set for
    // the offsets to count as positions in a buffer; in client memory both must be 0 for them to
    // count as addresses.
    EXPECT_EQ(draw.arrayBuffer, mode.useBuffers ? mesh->vertexBuffer.name : 0u);
    EXPECT_EQ(draw.elementBuffer, mode.useBuffers ? mesh->indexBuffer.name : 0u);
    EXPECT_FALSE(anythingBound());
  }
}

TEST_F(VertexArrayMeshTest, DestructionDeletesBothBuffers) {
  build();
  // Drops the calls made during construction, leaving only the deletions.
  driver().calls.clear();
  mesh.reset();
  // The vertex buffer was named 1 and the index buffer 2, so they are deleted in the reverse of
  // the order in which they were named.
  EXPECT_THAT(driver().calls, ElementsAre("glDeleteBuffersARB(2)", "glDeleteBuffersARB(1)"));
}

TEST_F(VertexArrayMeshTest, ACornerMissingFromTheListIsNumberedAsTheFirstVertex) {
  Vertex stray(1, 2, 3);
  Polygon<VertexRef> polygon;
  ASSERT_TRUE(polygon.vertices.append(VertexRef(model.vertices[2], &model.vertices)));
  // Refers to the model's list, but its vertex was never added to it, so no position there
  // matches.
  ASSERT_TRUE(polygon.vertices.append(VertexRef(&stray, &model.vertices)));
  ASSERT_TRUE(model.polygons.append(polygon));
  build();
  // The first seven indices are the unchanged model's. The new polygon adds 2 for its listed
  // corner and 0 for the stray one.
  EXPECT_THAT(indices(), ElementsAre(0, 1, 2, 3, 1, 5, 6, 2, 0));
}

}  // namespace
