#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What a finished child process left behind.
struct ProcessResult {
  bool exited = false;    // ended through exit() or return from main
  int exitStatus = -1;    // its status, when it exited
  int signal = 0;         // the signal that ended it, when one did
  bool timedOut = false;  // still running at the deadline, then killed
  std::string out;
  std::string err;
};

// A program started with its standard output and error captured. The child
// inherits this process's environment, with `set` ("NAME=value") added and
// the names in `unset` removed; of two settings of one name the later wins.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& set = {},
               const std::vector<std::string>& unset = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();

  // What the child has written to its standard output so far.
  std::string outputSoFar() const;
  // The same for its standard error.
  std::string errorSoFar() const;

  // Waits up to `seconds` for the child to end, killing it at the deadline.
  ProcessResult wait(double seconds);

  // Asks the child to end (SIGTERM), then waits as wait() does.
  ProcessResult stop(double seconds);

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  int outFd_ = -1;
  int errFd_ = -1;
};

// Runs a program to its end (or to the deadline) and returns what it left.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& set = {},
                         const std::vector<std::string>& unset = {}, double seconds = 30);

// The resident memory of a running process in KiB, from /proc; -1 if unknown.
long residentKiB(pid_t pid);
