#include "tests/app/program_launcher.h"

// The arm64 program, installed from its package into an arm64 Debian root,
// under qemu's user-mode emulator. qemu gives the program the root as its
// own: its interpreter, its libraries and Mesa's driver all come from there.
// Mesa's software renderer is emulated too: the bounds leave room for a
// first picture that takes minutes on a busy machine.
const ProgramLauncher& programLauncher() {
  static const ProgramLauncher launcher = [] {
    ProgramLauncher record;
    record.platform = "qemu";
    record.command = {WIRE_ORBIT_QEMU, "-L", WIRE_ORBIT_ARM64_ROOT, WIRE_ORBIT_ARM64_ROOT "/usr/bin/wire-orbit"};
    record.lineEnd = "\n";
    record.windowSeconds = 120;
    record.pictureSeconds = 240;
    record.closeSeconds = 60;
    record.smallestWidth = 1;
    record.smallestHeight = 1;
    const std::string noLibrary = "the tests' own libraries are built for amd64, and the arm64 program cannot load them";
    record.cannotRun = {
        {"StopsWithoutAnyOneOpenGL14Function", noLibrary},
        {"DrawsFromClientMemoryWhenBufferObjectsFail", noLibrary},
        {"PictureKeepsItsProportionsAcrossResizes", noLibrary + ", and the frozen clock stops the camera"},
        {"MemoryDoesNotGrowOverThousandsOfFrames",
         "the emulator's own translations of the program's code grow the process's memory as the program runs"},
    };
    return record;
  }();
  return launcher;
}
