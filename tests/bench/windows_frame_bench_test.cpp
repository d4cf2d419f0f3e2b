#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/bench/frame_report_check.h"
#include "tests/support/process.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wine_command.h"

// The Windows frame benchmark, cross-built, runs briefly under wine on an X
// server of its own, so that the Windows figures keep coming; what it
// measures is never checked here.

namespace {

TEST(WindowsFrameBenchTest, PrintsEveryWayUnderWine) {
  ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "set by tools/test.sh";
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  const ProcessResult result = runProcess(underWine(WIRE_ORBIT_WINDOWS_FRAME_BENCH, {"--quick"}),
                                          {screen.environment(), "WINEDEBUG=-all"}, {}, 300);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expectCompleteFrameReport(withUnixLineEnds(result.out));
}

}  // namespace
