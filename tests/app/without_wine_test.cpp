#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/app/program_launcher.h"
#include "tests/support/process.h"
#include "tests/support/wine_command.h"

// The contributor's loop runs the Linux suite without the test command's
// wine. The tests of the Windows program then skip, each saying what runs
// them, rather than fail: this test program, started again without
// WINEPREFIX, shows it.

namespace {

// The tests wine can run at all: the others skip for that reason. The output
// of a skip must not reach this test's own, where CTest would take it for
// this test's skip.
std::string testsWineCanRun() {
  std::string filter = "ProgramTest.*:WindowsProgramTest.*-";
  for (const auto& [behaviour, reason] : programLauncher().cannotRun) {
    filter += "ProgramTest." + behaviour + ":";
  }
  return filter;
}

TEST(WithoutTheTestCommandsWine, TheProgramsTestsSkipSayingWhatRunsThem) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  const ProcessResult result = runProcess(
      {std::string(self, static_cast<std::size_t>(length)), "--gtest_filter=" + testsWineCanRun()}, {},
      {"WINEPREFIX"}, 60);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_EQ(result.exitStatus, 0) << result.out;
  EXPECT_NE(result.out.find("[  PASSED  ] 0 tests."), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(std::string("WINEPREFIX is not set: ") + kWinePrefixSetBy), std::string::npos)
      << result.out;
}

}  // namespace
