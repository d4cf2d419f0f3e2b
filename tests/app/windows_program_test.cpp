#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/process.h"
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

std::vector<std::string> environment(const VirtualDisplay& screen, const std::vector<std::string>& settings) {
  std::vector<std::string> all = {screen.environment(), "WINEDEBUG=-all"};
  all.insert(all.end(), settings.begin(), settings.end());
  return all;
}

// The program's window on its own X server, from its start to its close.
class WineSession {
 public:
  explicit WineSession(const std::vector<std::string>& settings = {}) {
    if (screen_.ok()) {
      program_ = std::make_unique<ChildProcess>(underWine(), environment(screen_, settings));
      window_ = screen_.waitForWindow("wire.orbit", 60);
    }
  }

  bool started() const { return window_ != 0; }
  const VirtualDisplay& screen() const { return screen_; }
  Window window() const { return window_; }
  ChildProcess& program() { return *program_; }

  // What the window shows: its size, and its white pixels as (x, y), or
  // false when it shows anything but black and white.
  bool look(int& width, int& height, std::vector<std::pair<int, int>>& white) const {
    const std::vector<unsigned char> rgb = screen_.capture(window_, width, height);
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

  // Closes the window as a user would and waits for the program to end.
  ProcessResult close() {
    screen_.closeWindow(window_);
    return program_->wait(30);
  }

 private:
  VirtualDisplay screen_;
  std::unique_ptr<ChildProcess> program_;
  Window window_ = 0;
};

// Waits up to 20 seconds for the window to show anything: wine and the
// program's set-up take longer on a busy machine. The picture is judged
// afterwards.
void waitForDrawing(const WineSession& session) {
  int width = 0;
  int height = 0;
  std::vector<std::pair<int, int>> white;
  for (int tries = 0; tries < 200; ++tries) {
    if (session.look(width, height, white) && !white.empty()) {
      return;
    }
    pause(0.1);
  }
}

// White lines on black, enough of them to be the model, as on Linux.
void expectModelDrawn(const WineSession& session) {
  int width = 0;
  int height = 0;
  std::vector<std::pair<int, int>> white;
  ASSERT_TRUE(session.look(width, height, white)) << "a colour other than black and white";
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
  WineSession session;
  ASSERT_TRUE(session.started()) << "no window titled wire.orbit";
  pause(2);
  // Once shown: wine may still change the size of a new window.
  int width = 0;
  int height = 0;
  ASSERT_TRUE(session.screen().windowSize(session.window(), width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  waitForDrawing(session);
  expectModelDrawn(session);
  EXPECT_EQ(session.program().outputSoFar(), kUsingBuffers) << "not shown while the program runs";
  ASSERT_TRUE(session.program().running());

  const ProcessResult result = session.close();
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
  WineSession session({"MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object"});
  ASSERT_TRUE(session.started());
  waitForDrawing(session);
  expectModelDrawn(session);
  EXPECT_EQ(session.program().errorSoFar(), "error: vertex buffer objects not supported\r\n")
      << "not shown while the program runs";
  const ProcessResult result = session.close();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(withoutDriverWarnings(result.out), "");
}

// Every size reaches the program: at the largest, the model is drawn where
// the 640 × 480 window had no room.
TEST_F(WindowsProgramTest, ResizingCausesNoOpenGLError) {
  WineSession session({"MESA_DEBUG=1"});
  ASSERT_TRUE(session.started());
  const int sizes[][2] = {{1, 1}, {13, 700}, {1200, 900}, {640, 480}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
    session.screen().resize(session.window(), size[0], size[1]);
    pause(1.5);
    int width = 0;
    int height = 0;
    std::vector<std::pair<int, int>> white;
    ASSERT_TRUE(session.look(width, height, white));
    EXPECT_EQ(width, size[0]);
    EXPECT_EQ(height, size[1]);
    if (width == 1200) {
      const bool beyond = std::any_of(white.begin(), white.end(),
                                      [](const std::pair<int, int>& p) { return p.first >= 700 || p.second >= 540; });
      EXPECT_TRUE(beyond) << "the picture did not grow with the window";
    }
  }
  expectModelDrawn(session);
  const ProcessResult result = session.close();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kUsingBuffers);
}

}  // namespace
