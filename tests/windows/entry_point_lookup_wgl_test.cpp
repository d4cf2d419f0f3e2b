#include "glext/entry_point_lookup_wgl.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "glext/entry_point_lookup.h"
#include "tests/support/gl_window.h"

// What only WGL's lookup has to answer for; the entry points it loads are
// tested with GLX's (tests/glext/driver_entry_points_test.cpp).

namespace {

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
