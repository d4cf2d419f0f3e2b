#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace {

// Linked in ways that defeat the window's names, the program says so on
// standard error, in one line, before it makes its window: with its
// XCreateWindow hidden from freeglut it goes on without the class; with no
// libX11 of its own to hand the call on to (libX11 linked in statically) it
// stops at once, with the status of any other start-up failure.
TEST(DesktopStartTest, SaysWhenItsLinkDefeatsTheWindowsNames) {
  struct Case {
    const char* program;
    const char* message;
    int status;
  };
  const Case cases[] = {
      {WIRE_ORBIT_DESKTOP_FROM_ARCHIVE,
       "error: cannot set the window's class: the program does not export XCreateWindow\n", 0},
      {WIRE_ORBIT_DESKTOP_STATIC_X11, "error: libX11's XCreateWindow not found: ", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const ProcessResult result = runProcess({c.program}, {}, {"DISPLAY"});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
