#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/program_checks.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"

// The arm64 program, installed from its package into an arm64 Debian root,
// under qemu's user-mode emulator: each test starts it on an X server of its
// own and looks at its window through X11, as on amd64. Mesa's software
// renderer, emulated too, takes tens of seconds to its first picture; the
// long waits bound failures only.

namespace {

const std::string kRoot = WIRE_ORBIT_ARM64_ROOT;
const std::string kUsingBuffers = "using vertex buffer objects\n";

constexpr double kWindowSeconds = 120;
constexpr double kPictureSeconds = 240;
constexpr double kCloseSeconds = 60;

// qemu gives the program the root as its own: its interpreter, its libraries
// and Mesa's driver all come from there.
std::vector<std::string> underQemu() { return {WIRE_ORBIT_QEMU, "-L", kRoot, kRoot + "/usr/bin/wire-orbit"}; }

TEST(Arm64ProgramTest, DrawsTheModelFromBufferObjectsSaysSoAndEndsWhenClosed) {
  ProgramWindow session(underQemu(), {}, {}, kWindowSeconds);
  ASSERT_TRUE(session.started()) << "no window titled wire.orbit";
  EXPECT_TRUE(hasTheProgramsSize(session));
  int width = 0;
  int height = 0;
  const std::vector<unsigned char> rgb = session.firstDrawnCapture(width, height, kPictureSeconds);
  EXPECT_TRUE(showsTheModel(rgb, width, height));
  EXPECT_EQ(session.program().outputSoFar(), kUsingBuffers) << "not shown while the program runs";
  ASSERT_TRUE(session.program().running());

  EXPECT_TRUE(endedWhenClosed(session.close(kCloseSeconds), kUsingBuffers));
}

TEST(Arm64ProgramTest, StopsWithoutOpenGL14) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  EXPECT_TRUE(stoppedWithoutOpenGL14(
      runProcess(underQemu(), {screen.environment(), "MESA_GL_VERSION_OVERRIDE=1.3"}, {}, kWindowSeconds)));
}

}  // namespace
