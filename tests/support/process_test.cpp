#include "tests/support/process.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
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
// that none is left in TMPDIR however the test process ends: a display test
// keeps its X server, and that server's ChildProcess, to the very end.
TEST(ChildProcessTest, CatchesOutputInFilesWithoutNames) {
  ChildProcess child({"/bin/sh", "-c", "echo out; echo err >&2; exec sleep 30"});
  const char* const folder = std::getenv("TMPDIR");
  char* const real = realpath(folder != nullptr && *folder != '\0' ? folder : "/tmp", nullptr);
  ASSERT_NE(real, nullptr);
  const std::string prefix = std::string(real) + "/wire-orbit-test-";
  std::free(real);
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

// A file that the tests' children write to, gone with the test.
class MarkFile {
 public:
  MarkFile() : path_(::testing::TempDir() + "wire-orbit-mark-XXXXXX") {
    const int fd = mkstemp(path_.data());
    EXPECT_GE(fd, 0) << path_;
    close(fd);
  }
  ~MarkFile() { unlink(path_.c_str()); }
  MarkFile(const MarkFile&) = delete;
  MarkFile& operator=(const MarkFile&) = delete;

  const std::string& path() const { return path_; }
  std::string text() const {
    std::ifstream file(path_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

// A child that cannot be started fails as no exit does, and its error output
// says why; none of it runs, where it would write to the test's own output.
// Each case runs in a process of its own, which its limits go with: there
// the files for the child's output cannot be made, or no process can be
// started (root is not held to a limit of processes, nobody is).
TEST(ChildProcessDeathTest, AChildThatCannotBeStartedIsAFailureThatSaysWhy) {
  std::string folder = ::testing::TempDir() + "wire-orbit-unstarted-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string missing = folder + "/missing";
  struct Case {
    const char* name;
    std::function<bool()> prevent;
    std::string says;
  };
  const Case cases[] = {
      {"no folder for its output", [&] { return setenv("TMPDIR", missing.c_str(), 1) == 0; },
       "no file for its output: " + missing + "/wire-orbit-test-.*: No such file or directory"},
      {"no process to be had",
       [&] {
         const rlimit none = {0, 0};
         return setenv("TMPDIR", folder.c_str(), 1) == 0 &&
                (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) && setrlimit(RLIMIT_NPROC, &none) == 0;
       },
       "fork: Resource temporarily unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MarkFile mark;
    ASSERT_EQ(chmod(mark.path().c_str(), 0666), 0);
    EXPECT_EXIT(
        {
          if (!c.prevent()) {
            std::perror("the case could not be set up");
            std::_Exit(2);
          }
          const ProcessResult result = runProcess({"/bin/sh", "-c", "echo ran >\"$0\"; echo ran", mark.path()});
          std::fprintf(stderr, "exited %d, status %d, signal %d: %s\n", result.exited, result.exitStatus, result.signal,
                       result.err.c_str());
          // No exit handlers: the leak check's would start a thread, which the
          // limit refuses.
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "exited 0, status -1, signal 0: cannot start /bin/sh: " + c.says);
    EXPECT_EQ(mark.text(), "") << "the child ran";
  }
  rmdir(folder.c_str());
}

// Whether the process is gone, or a zombie that its new parent has yet to reap.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) {
    return true;
  }
  // The state follows the command's name, which is in parentheses.
  const std::size_t name = line.rfind(") ");
  return name != std::string::npos && line.compare(name + 2, 1, "Z") == 0;
}

// A test that fails an assertion leaves its child to the destructor, and a
// child may outlive its deadline. Either way it is asked to end first, so
// that a script's exit trap can end what it started and remove what it made,
// as a wine session's does. The child here leaves its mark in the file $0.
TEST(ChildProcessTest, AChildLeftRunningIsAskedToEndAndCleansUp) {
  const char* const cleansUp = "trap 'kill $!; echo cleaned up >\"$0\"; exit 143' TERM; sleep 60 & echo ready; wait";
  struct Case {
    const char* name;
    std::function<void(ChildProcess&)> leave;
  };
  const Case cases[] = {
      {"left to its destructor", [](ChildProcess&) {}},
      {"past its deadline",
       [](ChildProcess& child) {
         const ProcessResult result = child.wait(0.1);
         EXPECT_TRUE(result.timedOut);
         EXPECT_EQ(result.exitStatus, 143);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MarkFile mark;
    {
      ChildProcess child({"/bin/sh", "-c", cleansUp, mark.path()});
      ASSERT_TRUE(waitUntil([&] { return child.outputSoFar() == "ready\n"; }, 5, 0.01)) << "the trap was never set";
      c.leave(child);
    }
    EXPECT_EQ(mark.text(), "cleaned up\n");
  }
}

// A child that will not end when asked is killed once its time to clean up
// is over, and so is everything it started: its process group.
TEST(ChildProcessTest, AChildThatWillNotEndIsKilledWithItsProcessGroup) {
  ChildProcess child({"/bin/sh", "-c", "trap '' TERM; sleep 60 & echo $!; wait"});
  std::string started;
  ASSERT_TRUE(waitUntil(
      [&] {
        started = child.outputSoFar();
        return !started.empty() && started.back() == '\n';
      },
      5, 0.01));
  const ProcessResult result = child.wait(0.1, 0.5);
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.signal, SIGKILL);
  const pid_t grandchild = std::stoi(started);
  EXPECT_TRUE(waitUntil([&] { return ended(grandchild); }, 5, 0.01)) << "process " << grandchild << " outlived it";
}

}  // namespace
