/*
 * Runs the benchmark programs as child processes and checks how they end, what they write to the
 * error stream and the fixed parts of what they print. Each test first asserts that the process
 * exited, or for the empty window that it did not, since an exit status means something only after
 * an exit. The frame benchmark and the empty window get a virtual display that outlives them; the
 * start-up benchmark and the memory report get none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/frame_report_check.h"
#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

// The benchmark programs run briefly, so that they keep building and
// running; what they measure is read from the report, never checked here.

namespace {

using ::testing::HasSubstr;

// The driver unloads its modules before a sanitizer build's leak check runs
// at exit, leaving its own allocations unattributed; the programs that open
// windows are run without it. Those without a context are checked.
const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

// Searching backwards from position 0 can match only at the line's start, so this tests a prefix
// without scanning the rest.
int countLinesStartingWith(const std::string& text, const std::string& start) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    count += line.rfind(start, 0) == 0 ? 1 : 0;
  }
  return count;
}

// The quick run: 2 rounds of 2 frames a way.
TEST(BenchProgramsTest, FrameBenchmarkPrintsEveryWayAndWritesItsFigures) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  // The process id keeps test runs that share a temporary directory from writing the same files.
  const std::string data = ::testing::TempDir() + "frame_bench_" + std::to_string(getpid());
  const ProcessResult result =
      runProcess({FRAME_BENCH, "--quick", "--data", data}, {screen.environment(), kNoLeakCheck}, {}, 120);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expectCompleteFrameReport(result.out);
  expectDataMatchesReport(result.out, data, 2, 2);
  // A fatal failure inside the two helpers returns only from the helper, so the files are removed
  // even then.
  std::remove((data + "-times.csv").c_str());
  std::remove((data + "-ways.csv").c_str());
}

TEST(BenchProgramsTest, FrameBenchmarkFailsWhenItCannotWriteItsFigures) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  const ProcessResult result = runProcess({FRAME_BENCH, "--quick", "--data", "/nonexistent/frames"},
                                          {screen.environment(), kNoLeakCheck}, {}, 120);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_THAT(result.err, HasSubstr("error: cannot write /nonexistent/frames-times.csv"));
}

TEST(BenchProgramsTest, StartUpBenchmarkRunsEveryBenchmark) {
  const ProcessResult result = runProcess({STARTUP_BENCH, "--benchmark_min_time=0.001"}, {}, {"DISPLAY"}, 300);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The closing slash matters: without it "copies:1" would also count the lines for 10 and 100
  // copies.
  for (const char* name : {"BM_BuildModel/", "BM_MeshConstruction/", "BM_BuildModelAndMesh/",
                           "BM_MeshGrowth/copies:1/", "BM_MeshGrowth/copies:10/", "BM_MeshGrowth/copies:100/"}) {
    EXPECT_EQ(countLinesStartingWith(result.out, name), 1) << name;
  }
  EXPECT_THAT(result.out, ::testing::Not(HasSubstr("ERROR OCCURRED")));
  EXPECT_THAT(result.err, ::testing::Not(HasSubstr("vertex buffer objects")));
}

TEST(BenchProgramsTest, MemoryReportCountsTheArrays) {
  const ProcessResult result = runProcess({MEMORY_REPORT}, {}, {"DISPLAY"}, 60);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Each row gives count, bytes apiece and their product: 1925 * 104 = 200200. A change to the
  // model or to the size of `Vertex` changes these rows.
  EXPECT_THAT(result.out, HasSubstr("| Vertex records (`Vertex`) | 1925 | 104 | 200200 |"));
  EXPECT_THAT(result.out, HasSubstr("| Mesh indices | 11524 | 4 | 46096 |"));
  EXPECT_THAT(result.out, HasSubstr("Kept for the whole run: "));
}

TEST(BenchProgramsTest, EmptyWindowRunsUntilStoppedWithOrWithoutItsPolygon) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{EMPTY_WINDOW}, std::vector<std::string>{EMPTY_WINDOW, "--one-polygon"}}) {
    const VirtualDisplay screen;
    ASSERT_TRUE(screen.ok());
    ChildProcess program(command, {screen.environment(), kNoLeakCheck});
    EXPECT_NE(screen.waitForWindow("wire.orbit empty window", 20), 0u) << command.back();
    const ProcessResult stillRunning = program.wait(2);
    // Timing out is the success here: the program must still be running when the wait ends.
    // `command.back()` names the case, as the program's path or as its option.
    EXPECT_TRUE(stillRunning.timedOut) << command.back() << " ended by itself: " << stillRunning.err;
    EXPECT_EQ(stillRunning.out, "");
  }
}

}  // namespace
