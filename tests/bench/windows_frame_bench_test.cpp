#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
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

// The quick run, 2 rounds of 2 frames a way, with its figures written where
// wine's drive Z: shows this machine's root.
TEST(WindowsFrameBenchTest, PrintsEveryWayAndWritesItsFiguresUnderWine) {
  if (std::getenv("WINEPREFIX") == nullptr) {
    GTEST_SKIP() << "WINEPREFIX is not set: " << kWinePrefixSetBy;
  }
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  const std::string data = ::testing::TempDir() + "windows_frame_bench_" + std::to_string(getpid());
  // The data's path is a prefix, no file yet.
  const ProcessResult result =
      runProcess(underWine(WIRE_ORBIT_WINDOWS_FRAME_BENCH, {"--quick", "--data", windowsPath(data)}),
                 {screen.environment(), "WINEDEBUG=-all"}, {}, 300);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string report = withUnixLineEnds(result.out);
  expectCompleteFrameReport(report);
  expectDataMatchesReport(report, data, 2, 2);
  std::remove((data + "-times.csv").c_str());
  std::remove((data + "-ways.csv").c_str());
}

}  // namespace
