#include <gtest/gtest.h>

#include "glext/entry_points.h"
#include "render/buffer_object.h"
#include "tests/glext/driver_scenario.h"
#include "tests/render/built_mesh.h"
#include "tests/render/outline_view.h"
#include "tests/render/small_model.h"
#include "tests/support/gl_window.h"

// Each suite runs as its own test, with the preloaded override making the
// real driver lack part of buffer-object support.

namespace {

// The mesh falls back on client memory with `message` on the error stream,
// and still draws the model.
void expectClientMemoryMesh(const char* message) {
  ensureGlWindow();
  ASSERT_EQ(loadGl14EntryPoints(), 0);
  const SmallModel model;
  const BuiltMesh built = buildMesh(model);
  EXPECT_EQ(built.err, message);
  EXPECT_EQ(built.out, "");
  ASSERT_TRUE(built.mesh->isValid());
  EXPECT_FALSE(built.mesh->useBuffers);
  expectDrawStateRestored();

  prepareOutlineView();
  built.mesh->draw();
  expectDrawStateRestored();
  Pixels pixels(640, 480);
  readBackBuffer(pixels);
  expectSmallModelOutlines(pixels);
}

TEST(HiddenExtension, MeshDrawsFromClientMemory) {
  expectEnvironment("WIRE_ORBIT_HIDE_EXTENSIONS");
  expectClientMemoryMesh("error: vertex buffer objects not supported\n");
}

TEST(MissingFunction, MeshDrawsFromClientMemory) {
  expectEnvironment("WIRE_ORBIT_HIDE_FUNCTIONS");
  expectClientMemoryMesh("error: vertex buffer objects not supported\n");
}

TEST(NoBufferNames, BufferObjectsCannotBeNamed) {
  expectEnvironment("WIRE_ORBIT_NO_BUFFER_NAMES");
  ensureGlWindow();
  BufferObject buffer(GL_ARRAY_BUFFER_ARB);
  EXPECT_FALSE(buffer.bind());
  EXPECT_EQ(buffer.name, 0u);
}

TEST(NoBufferNames, MeshDrawsFromClientMemory) {
  expectEnvironment("WIRE_ORBIT_NO_BUFFER_NAMES");
  expectClientMemoryMesh("error: not enough memory for vertex buffer objects\n");
}

}  // namespace
