#include <gtest/gtest.h>

#include "glext/entry_point_lookup.h"
#include "tests/support/gl_window.h"

// The lookup on the real driver through this platform's window system, whose
// answer alone does not tell whether the current context has a function:
// the lookup hands a function out only for a version or extension that the
// context reports.

namespace {

TEST(DriverLookupGate, FunctionsOfWhatTheContextDoesNotReportAreMissing) {
  ensureGlWindow();
  EXPECT_NE(lookupEntryPoint("glMultiDrawElements", "GL_VERSION_1_4"), nullptr);
  EXPECT_NE(lookupEntryPoint("glBindBufferARB", "GL_ARB_vertex_buffer_object"), nullptr);

  EXPECT_EQ(lookupEntryPoint("glMultiDrawElements", "GL_VERSION_99_0"), nullptr);
  EXPECT_EQ(lookupEntryPoint("glBindBufferARB", "GL_WIRE_ORBIT_not_advertised"), nullptr);
}

}  // namespace
