#include "tests/support/process.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  for (int i = 0; i < 500 && child.errorSoFar().empty(); ++i) {
    usleep(10000);
  }
  EXPECT_EQ(child.outputSoFar(), "out\n");
  EXPECT_EQ(child.errorSoFar(), "err\n");
  const ProcessResult result = child.stop(10);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.out, "out\n");
  EXPECT_EQ(result.err, "err\n");
}

}  // namespace
