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

#include "tests/support/process.h"
#include "tests/support/program_checks.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wine_command.h"

// The Windows program, cross-built, under wine: each test starts it on an X
// server of its own and looks at its window through X11, as on Linux. Wine
// prints its lines with Windows' line ends.

namespace {

const std::string kProgram = WIRE_ORBIT_WINDOWS_PROGRAM;
const std::string kUsingBuffers = "using vertex buffer objects\r\n";

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::vector<std::string> programUnderWine() { return underWine(WIRE_ORBIT_WINE, kProgram); }

const std::string kWineQuiet = "WINEDEBUG=-all";

std::vector<std::string> environment(const VirtualDisplay& screen, const std::vector<std::string>& settings) {
  std::vector<std::string> all = {screen.environment(), kWineQuiet};
  all.insert(all.end(), settings.begin(), settings.end());
  return all;
}

// No window with a title bar needs to be wider than this on Windows.
constexpr int kNarrowestWindow = 160;

// How long a closed window's program has to end under wine.
constexpr double kCloseSeconds = 30;

// The program's window on its own X server, from its start to its close.
ProgramWindow startProgram(const std::vector<std::string>& settings = {}) {
  std::vector<std::string> all = {kWineQuiet};
  all.insert(all.end(), settings.begin(), settings.end());
  return ProgramWindow(programUnderWine(), all, {}, 60);
}

// The white pixels of a capture as (x, y), or false when it shows anything
// but black and white.
bool whitePixels(const std::vector<unsigned char>& rgb, int width, int height,
                 std::vector<std::pair<int, int>>& white) {
  if (rgb.empty() || rgb.size() != static_cast<std::size_t>(3 * width * height)) {
    return false;
  }
  white.clear();
  for (int i = 0; i < width * height; ++i) {
    const int sum = rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
    if (sum != 0 && sum != 3 * 255) {
      return false;
    }
    if (sum != 0) {
      white.emplace_back(i % width, i / width);
    }
  }
  return true;
}

// White lines on black, enough of them to be the model, as on Linux, once
// the window shows anything at all.
void expectModelDrawn(const ProgramWindow& session) {
  int width = 0;
  int height = 0;
  const std::vector<unsigned char> rgb = session.firstDrawnCapture(width, height);
  EXPECT_TRUE(showsTheModel(rgb, width, height));
}

// Mesa says on standard output when it cannot hide an extension from every
// part of itself; wine's side still hides it from the program.
std::string withoutDriverWarnings(const std::string& out) {
  const std::string warning = "Warning: extension 'GL_ARB_vertex_buffer_object' cannot be disabled\n";
  std::string rest = out;
  for (std::size_t at = rest.find(warning); at != std::string::npos; at = rest.find(warning)) {
    rest.erase(at, warning.size());
  }
  return rest;
}

// Wine keeps its state in the prefix the test command makes; without one it
// would make one in the user's home.
class WindowsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "set by tools/test.sh"; }
};

TEST_F(WindowsProgramTest, DrawsTheModelFromBufferObjectsSaysSoAndEndsWhenClosed) {
  ProgramWindow session = startProgram();
  ASSERT_TRUE(session.started()) << "no window titled wire.orbit";
  pause(2);
  // Once shown: wine may still change the size of a new window.
  EXPECT_TRUE(hasTheProgramsSize(session));
  expectModelDrawn(session);
  EXPECT_EQ(session.program().outputSoFar(), kUsingBuffers) << "not shown while the program runs";
  ASSERT_TRUE(session.program().running());

  EXPECT_TRUE(endedWhenClosed(session.close(kCloseSeconds), kUsingBuffers));
}

TEST_F(WindowsProgramTest, StopsWithoutOpenGL14) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  EXPECT_TRUE(stoppedWithoutOpenGL14(
      runProcess(programUnderWine(), environment(screen, {"MESA_GL_VERSION_OVERRIDE=1.3"}), {}, 60), "\r\n"));
}

// Started as Explorer starts it, through a helper that runs under the same
// wine (see start_like_explorer.cpp): on a console of its own, as that
// console's only process. `how` adds the helper's options.
std::vector<std::string> startedLikeExplorer(const std::vector<std::string>& how) {
  std::vector<std::string> argv = {WIRE_ORBIT_WINE, WIRE_ORBIT_WINDOWS_LAUNCHER};
  argv.insert(argv.end(), how.begin(), how.end());
  argv.push_back(programUnderWine().back());
  return argv;
}

const std::string kNoOpenGl14 = "error: OpenGL 1.4 not available, don't have vertex arrays";

// A user who starts the program from Explorer has a console that closes with
// the program: the start-up error is also shown in a message box, which
// holds the program until it is closed.
TEST_F(WindowsProgramTest, ShowsTheStartupErrorInAMessageBoxWhenStartedFromExplorer) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  ChildProcess launcher(startedLikeExplorer({}), environment(screen, {"MESA_GL_VERSION_OVERRIDE=1.3"}));

  // Two windows by the title: the program's own, 640 × 480, and the box.
  Window box = 0;
  for (int tries = 0; tries < 600 && box == 0; ++tries) {
    pause(0.1);
    const std::vector<Window> windows = screen.windowsTitled("wire.orbit");
    for (Window window : windows) {
      int width = 0;
      int height = 0;
      if (windows.size() == 2 && screen.windowSize(window, width, height) && (width != 640 || height != 480)) {
        box = window;
      }
    }
  }
  ASSERT_NE(box, 0u) << "no message box on the X server; the helper says: " << launcher.outputSoFar();
  // The helper looks for the box ten times a second, and reads it once seen;
  // its lines end as Windows text does.
  const auto boxRead = [&] {
    const std::string out = launcher.outputSoFar();
    return out.find("text: ") != std::string::npos && out.back() == '\n';
  };
  for (int tries = 0; tries < 100 && !boxRead(); ++tries) {
    pause(0.1);
  }
  EXPECT_EQ(launcher.outputSoFar(), "title: wire.orbit\r\ntext: " + kNoOpenGl14 + "\r\n");
  pause(1);
  EXPECT_TRUE(launcher.running()) << "the program did not wait for the box";

  screen.closeWindow(box);
  const ProcessResult result = launcher.wait(60);
  EXPECT_FALSE(result.timedOut) << "the program did not end once the box was closed";
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 255);
}

// From a command prompt, or with its streams going elsewhere, the message
// reaches the user as before, and nothing waits to be clicked away: the
// program ends at once with its status.
TEST_F(WindowsProgramTest, ShowsNoMessageBoxFromACommandPromptOrWithRedirectedStreams) {
  struct Case {
    const char* option;
    const char* err;  // what the helper passes on from the program's error stream
  };
  const Case cases[] = {
      {"--through-cmd", ""},
      {"--redirect", "error: OpenGL 1.4 not available, don't have vertex arrays\r\n"},
  };
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const ProcessResult result = runProcess(startedLikeExplorer({c.option}),
                                            environment(screen, {"MESA_GL_VERSION_OVERRIDE=1.3"}), {}, 90);
    EXPECT_FALSE(result.timedOut);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.out, "") << "a message box appeared";
    EXPECT_EQ(result.err, c.err);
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
  ProgramWindow session = startProgram();
  ASSERT_TRUE(session.started());
  // Once it draws, the window has long had its icon.
  int width = 0;
  int height = 0;
  session.firstDrawnCapture(width, height);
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
  session.close(kCloseSeconds);
}

TEST_F(WindowsProgramTest, DrawsFromClientMemoryWithoutTheExtensionAndSaysSoAtOnce) {
  ProgramWindow session = startProgram({"MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object"});
  ASSERT_TRUE(session.started());
  expectModelDrawn(session);
  EXPECT_EQ(session.program().errorSoFar(), "error: vertex buffer objects not supported\r\n")
      << "not shown while the program runs";
  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(withoutDriverWarnings(result.out), "");
}

// Every size reaches the program: at the largest, the model is drawn where
// the 640 × 480 window had no room. Only right of it: the viewport grows from
// the window's lower left corner, so a program that kept the 640 × 480
// viewport would still draw below the old height.
TEST_F(WindowsProgramTest, ResizingCausesNoOpenGLError) {
  ProgramWindow session = startProgram({"MESA_DEBUG=1"});
  ASSERT_TRUE(session.started());
  // Without a window manager here, wine 10 would not take in the resizes.
  session.screen().markMapped(session.window());
  const int sizes[][2] = {{1, 1}, {13, 700}, {1200, 900}, {640, 480}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
    // Windows keeps a window with a title bar at least about a hundred
    // pixels wide (wine 10 does, 115; wine 8 let it be as narrow as asked).
    const auto widthFits = [&](int width) {
      return size[0] < kNarrowestWindow ? width >= size[0] && width <= kNarrowestWindow : width == size[0];
    };
    const auto grown = [](const std::vector<std::pair<int, int>>& white) {
      return std::any_of(white.begin(), white.end(), [](const std::pair<int, int>& p) { return p.first >= 700; });
    };
    // The picture at each size is waited for, then judged.
    std::vector<std::pair<int, int>> white;
    const auto arrived = [&](const std::vector<unsigned char>& rgb, int width, int height) {
      return whitePixels(rgb, width, height, white) && widthFits(width) && height == size[1] &&
             (width != 1200 || grown(white));
    };
    // Wine 10 widens a window narrower than it allows with a resize of its
    // own; when that reaches the X server after the next size is asked for,
    // it undoes it, and the window keeps the old height. A user would drag
    // again, and so does the test.
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    for (int attempt = 0; attempt < 4 && !arrived(rgb, width, height); ++attempt) {
      session.screen().resize(session.window(), size[0], size[1]);
      rgb = session.captureWhen(arrived, width, height, 5);
    }
    ASSERT_TRUE(whitePixels(rgb, width, height, white)) << "a colour other than black and white";
    EXPECT_TRUE(widthFits(width)) << width;
    EXPECT_EQ(height, size[1]) << width << " x " << height;
    if (width == 1200) {
      EXPECT_TRUE(grown(white)) << "the picture did not grow with the window";
    }
  }
  expectModelDrawn(session);
  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kUsingBuffers);
}

}  // namespace
