#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "glext/entry_points.h"
#include "glext/extension_query.h"
#include "tests/support/gl_window.h"

// The entry points on the real driver, through this platform's window
// system (GLX on Linux, WGL under wine).

namespace {

// Declared first so that it also runs before any window when the whole
// program runs in one process.
TEST(EntryPointsWithoutAContext, NothingIsAvailable) {
  ASSERT_EQ(glGetString(GL_VERSION), nullptr) << "a context is current";
  EXPECT_FALSE(isExtensionSupported("GL_ARB_vertex_buffer_object"));
  EXPECT_EQ(loadGl14EntryPoints(), 45);
  EXPECT_EQ(loadVertexBufferObjectEntryPoints(), 11);
  EXPECT_FALSE(vertexBufferObjectsSupported());
  EXPECT_EQ(gl::glMultiDrawElements, nullptr);
}

TEST(EntryPointsOnTheDriver, EveryFunctionIsThereAndWorks) {
  ensureGlWindow();
  EXPECT_EQ(loadGl14EntryPoints(), 0);
  EXPECT_EQ(loadVertexBufferObjectEntryPoints(), 0);
  EXPECT_TRUE(vertexBufferObjectsSupported());

  // The slots hold the driver's functions, not placeholders.
  gl::glWindowPos2i(3, 4);
  GLint position[4] = {};
  glGetIntegerv(GL_CURRENT_RASTER_POSITION, position);
  EXPECT_EQ(position[0], 3);
  EXPECT_EQ(position[1], 4);

  GLuint name = 0;
  gl::glGenBuffersARB(1, &name);
  ASSERT_NE(name, 0u);
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
  EXPECT_EQ(gl::glIsBufferARB(name), GL_TRUE);
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl::glDeleteBuffersARB(1, &name);
  EXPECT_EQ(gl::glIsBufferARB(name), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ExtensionQueryOnTheDriver, FindsEveryAdvertisedNameAndNoPartOfOne) {
  ensureGlWindow();
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(extensions, nullptr);
  std::istringstream words(extensions);
  int count = 0;
  for (std::string word; words >> word; ++count) {
    EXPECT_TRUE(isExtensionSupported(word.c_str())) << word;
  }
  EXPECT_GT(count, 0);
  EXPECT_FALSE(isExtensionSupported("GL_ARB_vertex_buffer"));
  EXPECT_FALSE(isExtensionSupported("vertex_buffer_object"));
  EXPECT_FALSE(isExtensionSupported("GL_WIRE_ORBIT_none"));
}

}  // namespace
