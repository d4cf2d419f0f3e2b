#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

const std::string kProgram = WIRE_ORBIT_PROGRAM;

// The driver unloads its modules before a sanitizer build's leak check runs
// at exit, leaving its own allocations unattributed; leaks are checked
// in-process by the other tests instead.
const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

TEST(ProgramTest, OpensItsWindowAndRunsSilentlyUntilClosed) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  ChildProcess program({kProgram}, {screen.environment(), kNoLeakCheck});

  const Window window = screen.waitForWindow("wire.orbit", 20);
  ASSERT_NE(window, 0u) << "no window titled wire.orbit";
  int width = 0;
  int height = 0;
  ASSERT_TRUE(screen.windowSize(window, width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  ProcessResult stillRunning = program.wait(3);
  EXPECT_TRUE(stillRunning.timedOut) << "ended by itself: " << stillRunning.err;
  EXPECT_EQ(stillRunning.out, "using vertex buffer objects\n");
  EXPECT_EQ(stillRunning.err, "");
}

TEST(ProgramTest, ClosingTheWindowEndsTheProgram) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  ChildProcess program({kProgram}, {screen.environment(), kNoLeakCheck});
  const Window window = screen.waitForWindow("wire.orbit", 20);
  ASSERT_NE(window, 0u);

  screen.closeWindow(window);
  const ProcessResult result = program.wait(20);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.signal, 0);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "using vertex buffer objects\n");
  EXPECT_EQ(result.err, "");
}

TEST(ProgramTest, WithoutADisplayFailsWithGlutsMessage) {
  const ProcessResult result = runProcess({kProgram}, {kNoLeakCheck}, {"DISPLAY"}, 30);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.signal, 0) << "crashed with signal " << result.signal;
  ASSERT_TRUE(result.exited);
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("failed to open display"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
