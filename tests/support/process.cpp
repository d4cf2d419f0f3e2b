#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/wait.h"

extern char** environ;

namespace {

// A file with no name: unlinked at once, it goes with its last descriptor,
// however the test process ends and whatever child it leaves running.
int unnamedFile() {
  char path[] = "/tmp/wire-orbit-test-XXXXXX";
  const int fd = mkostemp(path, O_CLOEXEC);
  if (fd >= 0) {
    unlink(path);
  }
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
  outFd_ = unnamedFile();
  errFd_ = unnamedFile();
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = childEnvironment(set, unset);
  std::vector<char*> argp = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  pid_ = fork();
  if (pid_ == 0) {
    // A child outlives no test: it ends with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setpgid(0, 0);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(outFd_, STDOUT_FILENO);
    dup2(errFd_, STDERR_FILENO);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  // Here too, so that the group is there before anything signals it,
  // whichever of the two runs first.
  setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
  end(kGraceSeconds);
  close(outFd_);
  close(errFd_);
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
