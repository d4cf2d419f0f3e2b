#include "tests/support/process.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/wait.h"

namespace {

// The paths of this process's open files.
std::vector<std::string> openFiles() {
  std::vector<std::string> paths;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) {
    return paths;
  }
  while (const dirent* entry = readdir(fds)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0) {
      paths.emplace_back(target, static_cast<std::size_t>(length));
    }
  }
  closedir(fds);
  return paths;
}

// A child's output is caught in files that lose their names at once, so
// that none is left in /tmp however the test process ends: a display test
// keeps its X server, and that server's ChildProcess, to the very end.
TEST(ChildProcessTest, CatchesOutputInFilesWithoutNames) {
  ChildProcess child({"/bin/sh", "-c", "echo out; echo err >&2; exec sleep 30"});
  const std::string prefix = "/tmp/wire-orbit-test-";
  const std::string unlinked = " (deleted)";
  int caught = 0;
  for (const std::string& path : openFiles()) {
    if (path.compare(0, prefix.size(), prefix) == 0) {
      ++caught;
      EXPECT_TRUE(path.size() > unlinked.size() &&
                  path.compare(path.size() - unlinked.size(), unlinked.size(), unlinked) == 0)
          << path << " has a name while the child runs";
    }
  }
  EXPECT_EQ(caught, 2);
  ASSERT_TRUE(waitUntil([&] { return !child.errorSoFar().empty(); }, 5, 0.01)) << "the child wrote nothing";
  EXPECT_EQ(child.outputSoFar(), "out\n");
  EXPECT_EQ(child.errorSoFar(), "err\n");
  const ProcessResult result = child.stop(10);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.out, "out\n");
  EXPECT_EQ(result.err, "err\n");
}

// The child's environment is this process's with the settings given: of two
// settings of one name the later wins, also over this process's own, which
// is how a test gives one program other sanitizer options than every program
// gets; a name removed is gone, and everything else is passed on.
TEST(ChildProcessTest, TheLaterOfTwoSettingsWins) {
  setenv("WIRE_ORBIT_INHERITED", "inherited", 1);
  setenv("WIRE_ORBIT_REMOVED", "removed", 1);
  setenv("WIRE_ORBIT_KEPT", "kept", 1);
  const ProcessResult result = runProcess(
      {"/bin/sh", "-c",
       "echo \"$WIRE_ORBIT_INHERITED $WIRE_ORBIT_SET ${WIRE_ORBIT_REMOVED-gone} $WIRE_ORBIT_KEPT\"; env | grep -c "
       "'^WIRE_ORBIT_SET='"},
      {"WIRE_ORBIT_SET=first", "WIRE_ORBIT_INHERITED=overridden", "WIRE_ORBIT_SET=second"}, {"WIRE_ORBIT_REMOVED"});
  unsetenv("WIRE_ORBIT_INHERITED");
  unsetenv("WIRE_ORBIT_REMOVED");
  unsetenv("WIRE_ORBIT_KEPT");
  EXPECT_EQ(result.out, "overridden second gone kept\n1\n");
}

}  // namespace
