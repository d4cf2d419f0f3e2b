#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "glext/entry_points.h"
#include "tests/render/built_mesh.h"
#include "tests/render/outline_view.h"
#include "tests/render/small_model.h"
#include "tests/support/gl_window.h"

// After gtest: the X headers define None, which gtest uses as a name.
#include <GL/glx.h>

namespace {

// With no context current the driver offers no buffer objects, so the mesh
// keeps to client memory; the window's context is current again afterwards.
BuiltMesh buildWithoutContext(const SmallModel& model) {
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  const GLXContext context = glXGetCurrentContext();
  glXMakeCurrent(display, None, nullptr);
  BuiltMesh built = buildMesh(model);
  glXMakeCurrent(display, drawable, context);
  return built;
}

class MeshOnMesa : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureGlWindow();
    // The client-memory mesh first: building it without a context empties
    // the buffer-object slots, which the second mesh fills again.
    client = buildWithoutContext(model);
    buffers = buildMesh(model);
    ASSERT_EQ(loadGl14EntryPoints(), 0);
  }

  SmallModel model;
  BuiltMesh client;
  BuiltMesh buffers;
};

TEST_F(MeshOnMesa, ChoosesBufferObjectsWhenTheContextOffersThem) {
  EXPECT_TRUE(buffers.mesh->useBuffers);
  EXPECT_EQ(buffers.out, "using vertex buffer objects\n");
  EXPECT_EQ(buffers.err, "");
  EXPECT_FALSE(client.mesh->useBuffers);
  EXPECT_EQ(client.out, "");
  EXPECT_EQ(client.err, "error: vertex buffer objects not supported\n");
  expectDrawStateRestored();
}

TEST_F(MeshOnMesa, UploadsExactlyItsVertexDataAndIndices) {
  VertexArrayMesh& mesh = *buffers.mesh;
  const struct {
    BufferObject* buffer;
    const void* data;
    GLint bytes;
  } kUploads[] = {
      {&mesh.vertexBuffer, mesh.vertexData, 42 * 4},
      {&mesh.indexBuffer, mesh.indices, 7 * 4},
  };
  for (const auto& upload : kUploads) {
    ASSERT_TRUE(upload.buffer->bind());
    GLint size = 0;
    gl::glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
    ASSERT_EQ(size, upload.bytes);
    std::vector<unsigned char> stored(static_cast<std::size_t>(size));
    gl::glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, size, stored.data());
    EXPECT_EQ(std::memcmp(stored.data(), upload.data, stored.size()), 0);
  }
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshOnMesa, BothModesDrawTheSameOutlinesAndRestoreTheState) {
  Pixels fromBuffers(640, 480);
  Pixels fromClientMemory(640, 480);
  const struct {
    VertexArrayMesh* mesh;
    Pixels* pixels;
  } kDraws[] = {{buffers.mesh.get(), &fromBuffers}, {client.mesh.get(), &fromClientMemory}};
  for (const auto& draw : kDraws) {
    SCOPED_TRACE(draw.mesh->useBuffers ? "buffer objects" : "client memory");
    prepareOutlineView();
    draw.mesh->draw();
    expectDrawStateRestored();
    readBackBuffer(*draw.pixels);
    expectSmallModelOutlines(*draw.pixels);
  }
  EXPECT_EQ(std::memcmp(fromBuffers.rgb, fromClientMemory.rgb, 3u * 640 * 480), 0);
}

}  // namespace
