#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"

// The Windows program, cross-built, under wine: each test starts it on an X
// server of its own and looks at its window through X11, as on Linux. Wine
// prints its lines with Windows' line ends.

namespace {

const std::string kProgram = WIRE_ORBIT_WINDOWS_PROGRAM;
const std::string kUsingBuffers = "using vertex buffer objects\r\n";

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// How a Windows user would start it: by its Windows path, in an environment
// without DISPLAY (wine copies the variable in, and GLUT would take it for a
// display device), while wine itself reaches the X server through it.
std::vector<std::string> underWine() {
  std::string path = "Z:" + kProgram;
  for (char& c : path) {
    c = c == '/' ? '\\' : c;
  }
  return {WIRE_ORBIT_WINE, "cmd", "/c", "set", "DISPLAY=&&", path};
}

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
  return ProgramWindow(underWine(), all, {}, 60);
}

// What the window shows: its size, and its white pixels as (x, y), or
// false when it shows anything but black and white.
bool look(const ProgramWindow& session, int& width, int& height, std::vector<std::pair<int, int>>& white) {
  const std::vector<unsigned char> rgb = session.capture(width, height);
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
  session.firstDrawnCapture(width, height);
  std::vector<std::pair<int, int>> white;
  ASSERT_TRUE(look(session, width, height, white)) << "a colour other than black and white";
  EXPECT_GT(static_cast<int>(white.size()), width * height / 50);
  EXPECT_LT(static_cast<int>(white.size()), width * height / 2);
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
  int width = 0;
  int height = 0;
  ASSERT_TRUE(session.screen().windowSize(session.window(), width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  expectModelDrawn(session);
  EXPECT_EQ(session.program().outputSoFar(), kUsingBuffers) << "not shown while the program runs";
  ASSERT_TRUE(session.program().running());

  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_FALSE(result.timedOut);
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, kUsingBuffers);
  EXPECT_EQ(result.err, "");
}

TEST_F(WindowsProgramTest, StopsWithoutOpenGL14) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  const ProcessResult result =
      runProcess(underWine(), environment(screen, {"MESA_GL_VERSION_OVERRIDE=1.3"}), {}, 60);
  EXPECT_FALSE(result.timedOut);
  ASSERT_TRUE(result.exited) << "signal " << result.signal;
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.err, "error: OpenGL 1.4 not available, don't have vertex arrays\r\n");
  EXPECT_EQ(result.out, "");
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
    session.screen().resize(session.window(), size[0], size[1]);
    pause(1.5);
    int width = 0;
    int height = 0;
    std::vector<std::pair<int, int>> white;
    ASSERT_TRUE(look(session, width, height, white));
    // Windows keeps a window with a title bar at least about a hundred
    // pixels wide (wine 10 does, 115; wine 8 let it be as narrow as asked).
    if (size[0] < kNarrowestWindow) {
      EXPECT_GE(width, size[0]);
      EXPECT_LE(width, kNarrowestWindow);
    } else {
      EXPECT_EQ(width, size[0]);
    }
    EXPECT_EQ(height, size[1]);
    if (width == 1200) {
      const bool beyond = std::any_of(white.begin(), white.end(),
                                      [](const std::pair<int, int>& p) { return p.first >= 700; });
      EXPECT_TRUE(beyond) << "the picture did not grow with the window";
    }
  }
  expectModelDrawn(session);
  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kUsingBuffers);
}

}  // namespace
