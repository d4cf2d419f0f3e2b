#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "glext/entry_points.h"
#include "glext/extension_query.h"
#include "tests/glext/driver_scenario.h"
#include "tests/support/gl_window.h"

// Each suite runs as its own test, with the environment that makes the real
// driver lack something: an older context, or the preloaded override.

namespace {

TEST(OlderContext, CountsEveryOpenGl14FunctionMissing) {
  expectEnvironment("MESA_GL_VERSION_OVERRIDE");
  ensureGlWindow();
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  ASSERT_EQ(std::strncmp(version, "1.3", 3), 0) << version;
  EXPECT_EQ(loadGl14EntryPoints(), 45);
  EXPECT_EQ(gl::glMultiDrawElements, nullptr);
}

// Contexts of other versions than the driver's own, as the override makes
// them: every one from 1.4 on has all 45 functions, whatever its minor number.
TEST(OverriddenVersion, EveryOpenGl14FunctionIsThere) {
  const char* wanted = std::getenv("MESA_GL_VERSION_OVERRIDE");
  ASSERT_NE(wanted, nullptr) << "MESA_GL_VERSION_OVERRIDE is set by the test registration";
  ensureGlWindow();
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  // "3.3COMPAT" asks for a 3.3 context with the functions of earlier versions.
  const std::string number = std::string(wanted).substr(0, 3);
  ASSERT_EQ(std::string(version).substr(0, 3), number) << version;
  EXPECT_EQ(loadGl14EntryPoints(), 0);
  EXPECT_NE(gl::glMultiDrawElements, nullptr);
}

TEST(HiddenExtension, BufferObjectsAreNotSupported) {
  expectEnvironment("WIRE_ORBIT_HIDE_EXTENSIONS");
  ensureGlWindow();
  EXPECT_FALSE(isExtensionSupported("GL_ARB_vertex_buffer_object"));
  EXPECT_TRUE(isExtensionSupported("GL_ARB_multitexture"));
  EXPECT_FALSE(vertexBufferObjectsSupported());
  EXPECT_EQ(loadVertexBufferObjectEntryPoints(), 11);
  EXPECT_EQ(loadGl14EntryPoints(), 0);
}

TEST(MissingFunction, BufferObjectsAreNotSupported) {
  expectEnvironment("WIRE_ORBIT_HIDE_FUNCTIONS");
  ensureGlWindow();
  EXPECT_TRUE(isExtensionSupported("GL_ARB_vertex_buffer_object"));
  EXPECT_FALSE(vertexBufferObjectsSupported());
  EXPECT_EQ(loadVertexBufferObjectEntryPoints(), 1);
  EXPECT_EQ(gl::glMapBufferARB, nullptr);
  EXPECT_NE(gl::glUnmapBufferARB, nullptr);
}

}  // namespace
