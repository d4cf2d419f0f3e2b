#include "tests/app/program_launcher.h"

// The program of this build, run directly.
const ProgramLauncher& programLauncher() {
  static const ProgramLauncher launcher = [] {
    ProgramLauncher record;
    record.platform = "Linux";
    record.command = {WIRE_ORBIT_PROGRAM};
    // In the sanitizer build a preloaded library comes before the sanitizer's
    // runtime, which it must be told to accept. The driver unloads its
    // modules before the leak check at exit, leaving its own allocations
    // unattributed: the in-process tests check the program's code for leaks
    // instead. The leak checker's settings of the test's own environment
    // (full unwinding on every allocation) would slow the program to a
    // standstill.
    record.environment = {"ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
    record.unset = {"LSAN_OPTIONS"};
    record.lineEnd = "\n";
    record.windowSeconds = 20;
    record.pictureSeconds = 20;
    record.closeSeconds = 20;
    record.smallestWidth = 1;
    record.smallestHeight = 1;
    record.driverOverride = "LD_PRELOAD=" WIRE_ORBIT_DRIVER_OVERRIDE;
    record.frozenClock = "LD_PRELOAD=" WIRE_ORBIT_FROZEN_CLOCK;
    record.frameCounter = "LD_PRELOAD=" WIRE_ORBIT_FRAME_COUNTER;
    return record;
  }();
  return launcher;
}
