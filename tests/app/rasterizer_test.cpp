#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/gl_window.h"

namespace {

// The program's own tests also run with GALLIUM_DRIVER naming another of
// Mesa's rasterizers (tests/app/CMakeLists.txt). The program finds the same
// driver as this process: the one named, not Mesa's choice.
TEST(RasterizerTest, IsTheOneGalliumDriverNames) {
  const char* named = std::getenv("GALLIUM_DRIVER");
  if (named == nullptr) {
    GTEST_SKIP() << "GALLIUM_DRIVER is not set, so no rasterizer is named to check: Mesa chooses one. "
                    "The run with one named, RasterizerTest.IsTheOneGalliumDriverNames.softpipe, checks it";
  }
  ensureGlWindow();
  const GLubyte* renderer = glGetString(GL_RENDERER);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(renderer)).rfind(named, 0), 0u) << renderer;
}

}  // namespace
