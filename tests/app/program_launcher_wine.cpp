#include "tests/app/program_launcher.h"

#include "tests/support/wine_command.h"

// The Windows program, cross-built, under wine as a Windows user starts it
// (tests/windows/start_under_wine.sh).
const ProgramLauncher& programLauncher() {
  static const ProgramLauncher launcher = [] {
    ProgramLauncher record;
    record.platform = "wine";
    record.command = underWine(WIRE_ORBIT_WINDOWS_PROGRAM);
    record.environment = {"WINEDEBUG=-all"};
    // Wine keeps its state in the prefix the test command makes; without one
    // it would make one in the user's home.
    record.required = {{"WINEPREFIX", kWinePrefixSetBy}};
    record.lineEnd = "\r\n";
    record.windowSeconds = 60;
    record.pictureSeconds = 20;
    record.closeSeconds = 30;
    // Windows keeps a window with a title bar at least about a hundred
    // pixels wide and a few tens high (wine 10 does: 115 wide; wine 8 lets it
    // be as small as asked). A window asked to be smaller may take any size
    // up to these.
    record.smallestWidth = 160;
    record.smallestHeight = 100;
    const std::string noLibrary =
        "no library of the tests' own can be loaded into a Windows program: it reaches the driver through wine";
    const std::string wineNames =
        "what a dock reads of a Windows program's window is wine's: the class and the process are wine's, not the "
        "program's";
    record.cannotRun = {
        {"StopsWithoutAnyOneOpenGL14Function", noLibrary},
        {"DrawsFromClientMemoryWhenBufferObjectsFail", noLibrary},
        {"PictureKeepsItsProportionsAcrossResizes", noLibrary + ", and the frozen clock stops the camera"},
        {"WindowNamesItsClassProcessAndHost", wineNames},
        {"WindowIsNamedAtItsFirstMapRequest", wineNames},
        {"WithoutADisplayFailsWithGlutsMessage", "without an X server, wine itself does not start"},
        {"DisplayOptionOpensTheWindowOnThatServer",
         "wine reaches the X server through DISPLAY; GLUT on Windows has no X server to name"},
        {"MemoryDoesNotGrowOverThousandsOfFrames", "the process the test starts is wine's command interpreter, not the program"},
    };
    return record;
  }();
  return launcher;
}
