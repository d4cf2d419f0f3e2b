#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What a finished child process left behind.
struct ProcessResult {
  bool exited = false;    // ended through exit() or return from main
  int exitStatus = -1;    // its status, when it exited
  int signal = 0;         // the signal that ended it, when one did
  bool timedOut = false;  // still running at the deadline, then ended
  std::string out;
  std::string err;
};

// A program started with its standard output and error captured, as the
// leader of a process group of its own. One that cannot be started ends as
// no exit does, and its error output says why. The child inherits this process's
// environment, with `set` ("NAME=value") added and the names in `unset`
// removed; of two settings of one name the later wins.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& set = {},
               const std::vector<std::string>& unset = {});
  // Ends a child still running as stop(kGraceSeconds) does.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();

  // What the child has written to its standard output so far.
  std::string outputSoFar() const;
  // The same for its standard error.
  std::string errorSoFar() const;

  // How long a child asked to end gets to clean up, when a test leaves it
  // running or it outlives its deadline: a script's exit trap ends the
  // processes and removes the files it made (a wine session: its wineserver
  // and its copy of the prefix), which SIGKILL would leave behind.
  static constexpr double kGraceSeconds = 10;

  // Waits up to `seconds` for the child to end, and at the deadline ends it
  // as stop(graceSeconds) does.
  ProcessResult wait(double seconds, double graceSeconds = kGraceSeconds);

  // Asks the child to end (SIGTERM) and waits up to `seconds` for it; then
  // kills it and whatever is left in its process group (SIGKILL).
  ProcessResult stop(double seconds);

 private:
  // Asks the child to end and kills its process group if it has not within
  // `seconds`; whether it ended when asked.
  bool end(double seconds);
  ProcessResult result(bool timedOut) const;

  pid_t pid_ = -1;
  // Why the child could not be started; empty once it was.
  std::string startError_;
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
