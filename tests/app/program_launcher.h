#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"

// How the program's own tests start the program on one platform: Linux, or
// the Windows program under wine. Each test program of them links one
// platform's record (program_launcher_*.cpp); the tests
// themselves (program_test.cpp) are written once and run on every platform.
struct ProgramLauncher {
  // Names the platform in messages.
  std::string platform;
  // The command that starts the program.
  std::vector<std::string> command;
  // Added to the environment of every start, and taken out of it.
  std::vector<std::string> environment;
  std::vector<std::string> unset;
  // Variables the tests' own environment must have, each with what sets it;
  // without one, every test is skipped, saying so.
  std::map<std::string, std::string> required;

  // What ends each line the program prints.
  std::string lineEnd;

  // Bounds, in seconds: for the window to appear, for a picture that is
  // waited for to appear in it, and for the program to end once its window
  // is closed. They bound failures only; a run takes what it takes.
  double windowSeconds;
  double pictureSeconds;
  double closeSeconds;

  // The smallest window the platform keeps: a window asked to be smaller
  // takes a size between the one asked for and this.
  int smallestWidth;
  int smallestHeight;

  // Settings that load a library of the tests' own into the program: the
  // driver override (tests/support/gl_driver_override.cpp), the frozen clock
  // (tests/support/frozen_clock.cpp) and the frame counter
  // (tests/support/frame_counter.cpp). Empty where none can be loaded.
  std::string driverOverride;
  std::string frozenClock;
  std::string frameCounter;

  // The behaviours (ProgramTest's tests, by name) the platform cannot run,
  // each with the reason; they are skipped there, saying so.
  std::map<std::string, std::string> cannotRun;
};

// The record of the platform this test program is built for.
const ProgramLauncher& programLauncher();

// The program's own tests. Before each: a test the platform cannot run is
// skipped with its reason, and so is every test when a variable the platform
// needs is not set.
class ProgramTest : public ::testing::Test {
 public:
  void SetUp() override;

  // The program on an X server of its own, with `settings` added to the
  // environment every start gets, its window shown as `mapping` says.
  static ProgramWindow start(const std::vector<std::string>& settings = {},
                             ProgramWindow::Mapping mapping = ProgramWindow::Mapping::byServer);

  // The program run to its end on `screen`, no window waited for.
  static ProcessResult run(const VirtualDisplay& screen, const std::vector<std::string>& settings);

  // The environment of every start on `screen`, with `settings` added.
  static std::vector<std::string> environmentOn(const VirtualDisplay& screen, const std::vector<std::string>& settings);

  // `text` as a line the program prints.
  static std::string line(const std::string& text) { return text + programLauncher().lineEnd; }

  // What the program wrote on standard output, without what Mesa writes
  // there when it cannot hide an extension from every part of itself.
  static std::string withoutDriverWarnings(const std::string& out);
};

// "using vertex buffer objects": the program draws from buffer objects.
extern const char kUsingBuffers[];
