#include "glext/entry_point_lookup_wgl.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "glext/entry_point_lookup.h"
#include "glext/entry_points.h"
#include "tests/support/gl_window.h"

// Each case runs in a process of its own, so the first has no context.

namespace {

TEST(WglLookupWithoutAContext, NothingIsAvailable) {
  EXPECT_EQ(loadGl14EntryPoints(), 45);
  EXPECT_EQ(loadVertexBufferObjectEntryPoints(), 11);
  EXPECT_EQ(gl::glMultiDrawElements, nullptr);
}

TEST(WglLookup, EveryFunctionIsThereAndWorks) {
  ensureGlWindow();
  EXPECT_EQ(loadGl14EntryPoints(), 0);
  EXPECT_EQ(loadVertexBufferObjectEntryPoints(), 0);
  EXPECT_TRUE(vertexBufferObjectsSupported());

  GLuint name = 0;
  gl::glGenBuffersARB(1, &name);
  ASSERT_NE(name, 0u);
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
  EXPECT_TRUE(gl::glIsBufferARB(name));
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl::glDeleteBuffersARB(1, &name);
  EXPECT_FALSE(gl::glIsBufferARB(name));
  gl::glWindowPos2i(3, 4);
  GLint position[4] = {};
  glGetIntegerv(GL_CURRENT_RASTER_POSITION, position);
  EXPECT_EQ(position[0], 3);
  EXPECT_EQ(position[1], 4);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(WglLookup, UnknownNamesAreMissing) {
  ensureGlWindow();
  EXPECT_EQ(lookupEntryPoint("glNoSuchFunctionAnywhere", "GL_VERSION_1_4"), nullptr);
  EXPECT_NE(lookupEntryPoint("glMultiDrawElements", "GL_VERSION_1_4"), nullptr);
}

TEST(WglLookup, DriverAnswersThatMeanMissingAreNull) {
  const std::intptr_t missing[] = {0, 1, 2, 3, -1};
  for (const std::intptr_t answer : missing) {
    EXPECT_EQ(usableWglAddress(reinterpret_cast<void*>(answer)), nullptr) << answer;
  }
  int object = 0;
  const std::intptr_t usable[] = {4, -2, reinterpret_cast<std::intptr_t>(&object)};
  for (const std::intptr_t answer : usable) {
    EXPECT_EQ(usableWglAddress(reinterpret_cast<void*>(answer)), reinterpret_cast<void*>(answer)) << answer;
  }
}

}  // namespace
