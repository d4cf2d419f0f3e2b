#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tests/support/wait.h"

extern char** environ;

namespace {

// A file with no name, in TMPDIR or /tmp: unlinked at once, it goes with its
// last descriptor, however the test process ends and whatever child it leaves
// running. On failure, -1 and `error` says why.
int unnamedFile(std::string& error) {
  const char* const folder = std::getenv("TMPDIR");
  std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/wire-orbit-test-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "no file for its output: " + path + ": " + std::strerror(errno);
    return -1;
  }
  unlink(path.c_str());
  return fd;
}

// Everything in the file so far. pread leaves alone the offset that the
// child's writes share with this descriptor.
std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count = 0;
  while (fd >= 0 && (count = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

std::vector<std::string> childEnvironment(const std::vector<std::string>& set,
                                          const std::vector<std::string>& unset) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool dropped = false;
    for (const std::string& removed : unset) {
      dropped = dropped || name == removed;
    }
    for (const std::string& added : set) {
      dropped = dropped || name == added.substr(0, added.find('='));
    }
    if (!dropped) {
      result.push_back(text);
    }
  }
  // Of two settings of one name, the later wins.
  for (std::size_t i = 0; i < set.size(); ++i) {
    const std::string name = set[i].substr(0, set[i].find('='));
    bool overridden = false;
    for (std::size_t j = i + 1; j < set.size(); ++j) {
      overridden = overridden || set[j].substr(0, set[j].find('=')) == name;
    }
    if (!overridden) {
      result.push_back(set[i]);
    }
  }
  return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) {
    result.push_back(s.data());
  }
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                           const std::vector<std::string>& unset) {
  std::string error;
  outFd_ = unnamedFile(error);
  errFd_ = outFd_ < 0 ? -1 : unnamedFile(error);
  // Without both files the child would write to the test's own output.
  if (errFd_ < 0) {
    startError_ = "cannot start " + argv[0] + ": " + error;
    return;
  }
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = childEnvironment(set, unset);
  std::vector<char*> argp = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    startError_ = "cannot start " + argv[0] + ": fork: " + std::strerror(errno);
    return;
  }
  if (pid_ == 0) {
    // A child outlives no test: it ends with the test process, however that
    // ends, also when that was before the signal was asked for.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) {
      _exit(127);
    }
    setpgid(0, 0);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(outFd_, STDOUT_FILENO) < 0 ||
        dup2(errFd_, STDERR_FILENO) < 0) {
      _exit(127);
    }
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  // Here too, so that the group is there before anything signals it,
  // whichever of the two runs first.
  setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
  end(kGraceSeconds);
  if (outFd_ >= 0) {
    close(outFd_);
  }
  if (errFd_ >= 0) {
    close(errFd_);
  }
}

bool ChildProcess::running() {
  if (reaped_ || pid_ <= 0) {
    return false;
  }
  if (waitpid(pid_, &status_, WNOHANG) == pid_) {
    reaped_ = true;
  }
  return !reaped_;
}

std::string ChildProcess::outputSoFar() const { return readAll(outFd_); }

std::string ChildProcess::errorSoFar() const { return readAll(errFd_); }

bool ChildProcess::end(double seconds) {
  if (!running()) {
    return true;
  }
  kill(pid_, SIGTERM);
  if (waitUntil([this] { return !running(); }, seconds, 0.01)) {
    return true;
  }
  // What the child started goes with it, rather than outlive the test.
  if (kill(-pid_, SIGKILL) != 0) {
    kill(pid_, SIGKILL);
  }
  waitpid(pid_, &status_, 0);
  reaped_ = true;
  return false;
}

ProcessResult ChildProcess::result(bool timedOut) const {
  ProcessResult result;
  if (!startError_.empty()) {
    result.err = startError_;
    return result;
  }
  result.timedOut = timedOut;
  result.exited = WIFEXITED(status_);
  result.exitStatus = result.exited ? WEXITSTATUS(status_) : -1;
  result.signal = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  result.out = readAll(outFd_);
  result.err = readAll(errFd_);
  return result;
}

ProcessResult ChildProcess::wait(double seconds, double graceSeconds) {
  const bool ended = waitUntil([this] { return !running(); }, seconds, 0.01);
  if (!ended) {
    end(graceSeconds);
  }
  return result(!ended);
}

ProcessResult ChildProcess::stop(double seconds) { return result(!end(seconds)); }

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                         const std::vector<std::string>& unset, double seconds) {
  ChildProcess child(argv, set, unset);
  return child.wait(seconds);
}

long residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return -1;
}
