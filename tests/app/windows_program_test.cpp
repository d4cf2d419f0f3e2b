#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/program_launcher.h"
#include "tests/support/process.h"
#include "tests/support/program_checks.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait.h"
#include "tests/support/wine_command.h"

// What only the Windows program has: the message box a user started from
// Explorer sees, and what Windows reads from the exe. The tests of what the
// program does on every platform are program_test.cpp's.

namespace {

const std::string kProgram = WIRE_ORBIT_WINDOWS_PROGRAM;

// The platform's record and its checks apply (program_launcher_wine.cpp).
class WindowsProgramTest : public ProgramTest {};

// Started as Explorer starts it, through a helper that runs under the same
// wine (see start_like_explorer.cpp): on a console of its own, as that
// console's only process. `how` adds the helper's options, `arguments` the
// program's, as a shortcut would give them.
std::vector<std::string> startedLikeExplorer(const std::vector<std::string>& how,
                                             const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = how;
  command.push_back(kProgram);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return underWine(WIRE_ORBIT_WINDOWS_LAUNCHER, command);
}

const std::vector<std::string> kWithoutOpenGL14 = {"MESA_GL_VERSION_OVERRIDE=1.3"};

// A fatal error of freeglut's own: an option without its value.
const std::vector<std::string> kGlutFails = {"-geometry"};

// freeglut's line for it, naming the program as its command line does: by
// the Windows path the helper starts it by.
std::string glutsLine() {
  return "freeglut (" + windowsPath(kProgram) + "): -geometry parameter must be followed by window geometry settings";
}

// A start-up that fails, and how it shows.
struct Failure {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> settings;
  std::string message;  // the line on standard error, without its end
  int windows;          // titled "wire.orbit" while the box is up: the box, and the program's if it has one
  int exitStatus;
};

std::vector<Failure> failures() {
  return {
      {"without OpenGL 1.4", {}, kWithoutOpenGL14, kNoOpenGl14, 2, 255},
      {"freeglut's fatal error", kGlutFails, {}, glutsLine(), 1, 1},
  };
}

// A user who starts the program from Explorer has a console that closes with
// the program: a start-up error, the program's or freeglut's, is also shown
// in a message box, which holds the program until it is closed.
TEST_F(WindowsProgramTest, ShowsTheStartupErrorInAMessageBoxWhenStartedFromExplorer) {
  for (const Failure& failure : failures()) {
    SCOPED_TRACE(failure.name);
    const VirtualDisplay screen;
    ASSERT_TRUE(screen.ok());
    ChildProcess launcher(startedLikeExplorer({}, failure.arguments), environmentOn(screen, failure.settings));

    // The box is the window by the title that is not the program's 640 × 480.
    Window box = 0;
    const auto boxShown = [&] {
      const std::vector<Window> windows = screen.windowsTitled("wire.orbit");
      for (Window window : windows) {
        int width = 0;
        int height = 0;
        if (static_cast<int>(windows.size()) == failure.windows && screen.windowSize(window, width, height) &&
            (width != 640 || height != 480)) {
          box = window;
        }
      }
      return box != 0;
    };
    ASSERT_TRUE(waitUntil(boxShown, 60, 0.1)) << "no message box on the X server; the helper says: "
                                              << launcher.outputSoFar();
    // The helper looks for the box ten times a second, and reads it once seen.
    const auto boxRead = [&] {
      const std::string out = launcher.outputSoFar();
      return out.find("text: ") != std::string::npos && out.back() == '\n';
    };
    EXPECT_TRUE(waitUntil(boxRead, 10, 0.1)) << "the helper read no box";
    EXPECT_EQ(launcher.outputSoFar(), line("title: wire.orbit") + line("text: " + failure.message));
    // What must not happen cannot be waited for: the program is given a
    // second to end without the box closed.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(launcher.running()) << "the program did not wait for the box";
    EXPECT_EQ(screen.windowsTitled("wire.orbit").size(), static_cast<std::size_t>(failure.windows))
        << "more than one box";

    screen.closeWindow(box);
    const ProcessResult result = launcher.wait(60);
    EXPECT_FALSE(result.timedOut) << "the program did not end once the box was closed";
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, failure.exitStatus);
  }
}

// From a command prompt, or with its streams going elsewhere, the message
// reaches the user as before, and nothing waits to be clicked away: the
// program ends at once with its status.
TEST_F(WindowsProgramTest, ShowsNoMessageBoxFromACommandPromptOrWithRedirectedStreams) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  for (const Failure& failure : failures()) {
    for (const char* option : {"--through-cmd", "--redirect"}) {
      SCOPED_TRACE(::testing::Message() << failure.name << ", " << option);
      // The helper passes on what the program wrote only from pipes.
      const std::string err = std::string(option) == "--redirect" ? line(failure.message) : "";
      const ProcessResult result = runProcess(startedLikeExplorer({option}, failure.arguments),
                                              environmentOn(screen, failure.settings), {}, 90);
      EXPECT_FALSE(result.timedOut);
      ASSERT_TRUE(result.exited);
      EXPECT_EQ(result.exitStatus, failure.exitStatus);
      EXPECT_EQ(result.out, "") << "a message box appeared";
      EXPECT_EQ(result.err, err);
    }
  }
}

// What Explorer shows of the file, and what Windows reads from it before the
// program starts, as the cross toolchain's resource tools find them in the
// exe: the icon under the name freeglut loads for its windows, the version
// on the Details tab, and the manifest.
TEST_F(WindowsProgramTest, CarriesItsIconVersionAndManifest) {
  const ProcessResult list = runProcess({WIRE_ORBIT_WRESTOOL, "--list", kProgram});
  ASSERT_EQ(list.exitStatus, 0) << list.err;
  EXPECT_NE(list.out.find("--type=14 --name='GLUT_ICON'"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("--type=16 --name=1 "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("--type=24 --name=1 "), std::string::npos) << list.out;

  const std::string icon = std::string(WIRE_ORBIT_TEST_OUTPUT_DIR) + "/glut_icon.ico";
  ASSERT_EQ(runProcess({WIRE_ORBIT_WRESTOOL, "--extract", "--type=14", "--name=GLUT_ICON", "--output=" + icon, kProgram})
                .exitStatus,
            0);
  const ProcessResult sizes = runProcess({WIRE_ORBIT_ICOTOOL, "--list", icon});
  std::string found;
  for (std::size_t at = sizes.out.find("--width="); at != std::string::npos; at = sizes.out.find("--width=", at + 1)) {
    found += sizes.out.substr(at + 8, sizes.out.find(' ', at) - at - 8) + " ";
  }
  EXPECT_EQ(found, WIRE_ORBIT_ICON_SIZES " ");

  // The version block's texts are UTF-16; without their zero bytes each
  // name runs into its value.
  std::string version = runProcess({WIRE_ORBIT_WRESTOOL, "--extract", "--raw", "--type=16", kProgram}).out;
  version.erase(std::remove(version.begin(), version.end(), '\0'), version.end());
  for (const char* field : {"FileVersion", "ProductVersion"}) {
    EXPECT_NE(version.find(std::string(field) + WIRE_ORBIT_VERSION), std::string::npos) << field;
  }
  EXPECT_NE(version.find("ProductNamewire.orbit"), std::string::npos);
  EXPECT_NE(version.find("OriginalFilenamewire-orbit.exe"), std::string::npos);

  const std::string manifest = runProcess({WIRE_ORBIT_WRESTOOL, "--extract", "--raw", "--type=24", kProgram}).out;
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("<dpiAwareness"), std::string::npos) << manifest;
  // Windows 10 and 11 share the last of these.
  for (const char* windows : {"e2011457-1546-43c5-a5fe-008deedf3f93", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                              "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                              "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
    EXPECT_NE(manifest.find(windows), std::string::npos) << windows;
  }
}

// The 32 × 32 image of the committed icon as ARGB, top row first, as X11's
// _NET_WM_ICON holds it; empty if the icon has none. Icon files keep small
// images as bottom-up BGRA bitmaps after a 40-byte header.
std::vector<unsigned long> iconImage32() {
  std::ifstream file(WIRE_ORBIT_ICON, std::ios::binary);
  const std::vector<unsigned char> ico((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto little = [&](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
      value = value << 8 | ico.at(at + i);
    }
    return value;
  };
  const int count = ico.size() >= 6 ? static_cast<int>(little(4, 2)) : 0;
  for (int entry = 0; entry < count; ++entry) {
    const std::size_t at = 6 + 16 * entry;
    if (ico.at(at) != 32 || little(at + 6, 2) != 32) {
      continue;
    }
    const std::size_t pixels = little(at + 12, 4) + 40;
    std::vector<unsigned long> argb;
    for (int y = 31; y >= 0; --y) {
      for (int x = 0; x < 32; ++x) {
        argb.push_back(little(pixels + 4 * (32 * y + x), 4));
      }
    }
    return argb;
  }
  return {};
}

// freeglut gives its window the icon of the program's resources, and wine
// hands a window's icon to X11: the title bar shows the program's own icon.
TEST_F(WindowsProgramTest, WindowShowsTheProgramsIcon) {
  ProgramWindow session = start();
  ASSERT_TRUE(session.started());
  // Once it draws, the window has long had its icon.
  session.firstDrawnCapture(programLauncher().pictureSeconds);
  const std::vector<unsigned long> expected = iconImage32();
  ASSERT_EQ(expected.size(), 32u * 32u) << "no 32 x 32 image in " << WIRE_ORBIT_ICON;

  Display* display = session.screen().display();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(display, session.window(), XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                               False, XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no _NET_WM_ICON";
  // One image after another: width, height, then its pixels.
  const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
  std::vector<unsigned long> shown;
  for (unsigned long at = 0; at + 2 <= count && shown.empty();) {
    const unsigned long width = values[at];
    const unsigned long height = values[at + 1];
    if (width == 32 && height == 32 && at + 2 + 32 * 32 <= count) {
      for (unsigned long i = 0; i < 32 * 32; ++i) {
        shown.push_back(values[at + 2 + i] & 0xffffffffUL);
      }
    }
    at += 2 + width * height;
  }
  XFree(data);
  EXPECT_TRUE(shown == expected) << "the window's 32 x 32 icon is not the program's";
  session.close(programLauncher().closeSeconds);
}

}  // namespace
