#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::string temporaryFile(int& fd) {
  char path[] = "/tmp/wire-orbit-test-XXXXXX";
  fd = mkstemp(path);
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
  int outFd = -1;
  int errFd = -1;
  outPath_ = temporaryFile(outFd);
  errPath_ = temporaryFile(errFd);
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = childEnvironment(set, unset);
  std::vector<char*> argp = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  pid_ = fork();
  if (pid_ == 0) {
    // A child outlives no test: it ends with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  close(outFd);
  close(errFd);
}

ChildProcess::~ChildProcess() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  unlink(outPath_.c_str());
  unlink(errPath_.c_str());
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

std::string ChildProcess::outputSoFar() const { return readFile(outPath_); }

std::string ChildProcess::errorSoFar() const { return readFile(errPath_); }

ProcessResult ChildProcess::wait(double seconds) {
  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (running()) {
    result.timedOut = true;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  result.exited = WIFEXITED(status_);
  result.exitStatus = result.exited ? WEXITSTATUS(status_) : -1;
  result.signal = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  result.out = readFile(outPath_);
  result.err = readFile(errPath_);
  return result;
}

ProcessResult ChildProcess::stop(double seconds) {
  if (running()) {
    kill(pid_, SIGTERM);
  }
  return wait(seconds);
}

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
