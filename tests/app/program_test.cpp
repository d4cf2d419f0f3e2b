#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// After gtest: the X headers define None, which gtest uses as a name.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "tests/support/gl_window.h"
#include "tests/support/process.h"
#include "tests/support/program_checks.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"

namespace {

const std::string kProgram = WIRE_ORBIT_PROGRAM;
const std::string kDriverOverride = "LD_PRELOAD=" WIRE_ORBIT_DRIVER_OVERRIDE;
const std::string kFrozenClock = "LD_PRELOAD=" WIRE_ORBIT_FROZEN_CLOCK;

// In the sanitizer build a preloaded library comes before the sanitizer's
// runtime, which it must be told to accept. The driver unloads its modules
// before the leak check at exit, leaving its own allocations unattributed:
// the in-process tests check the program's code for leaks instead. The
// leak checker's settings of the test's own environment (full unwinding on
// every allocation) would slow the program to a standstill.
const std::string kSanitizerOptions = "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0";
const std::vector<std::string> kTestOnlySettings = {"LSAN_OPTIONS"};

const std::string kUsingBuffers = "using vertex buffer objects\n";

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// How long a closed window's program has to end.
constexpr double kCloseSeconds = 20;

// The program on an X server of its own, with `settings` added to the
// environment every program test gives it.
ProgramWindow startProgram(const std::vector<std::string>& settings = {}) {
  std::vector<std::string> environment = {kSanitizerOptions};
  environment.insert(environment.end(), settings.begin(), settings.end());
  return ProgramWindow({kProgram}, environment, kTestOnlySettings, 20);
}

// What the window shows: pure white and pure black pixels, and any others.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  bool white(int x, int y) const {
    const unsigned char* pixel = &rgb[3 * (y * width + x)];
    return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
  }
  int count(int r, int g, int b) const {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      n += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b ? 1 : 0;
    }
    return n;
  }
  int whitePixels() const { return count(255, 255, 255); }
};

Picture firstDrawnPicture(const ProgramWindow& session) {
  Picture picture;
  picture.rgb = session.firstDrawnCapture(picture.width, picture.height);
  return picture;
}

// The first picture for which `shows` holds, or the last one looked at.
Picture lookUntil(const ProgramWindow& session, const std::function<bool(const Picture&)>& shows) {
  Picture picture;
  const auto test = [&](const std::vector<unsigned char>& rgb, int width, int height) {
    return shows(Picture{width, height, rgb});
  };
  picture.rgb = session.captureWhen(test, picture.width, picture.height);
  return picture;
}

bool drawsTheModel(const Picture& picture) { return showsTheModel(picture.rgb, picture.width, picture.height); }

// White lines on black, enough of them to be the whole model.
void expectModelDrawn(const Picture& picture) { EXPECT_TRUE(drawsTheModel(picture)); }

TEST(ProgramTest, OpensItsWindowAndRunsUntilClosed) {
  ProgramWindow session = startProgram();
  ASSERT_TRUE(session.started()) << "no window titled wire.orbit";
  EXPECT_TRUE(hasTheProgramsSize(session));
  pause(3);
  ASSERT_TRUE(session.program().running());

  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.signal, 0);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 0);
}

TEST(ProgramTest, DrawsTheModelFromBufferObjectsAndSaysSo) {
  ProgramWindow session = startProgram();
  ASSERT_TRUE(session.started());
  expectModelDrawn(firstDrawnPicture(session));
  EXPECT_EQ(session.program().outputSoFar(), kUsingBuffers) << "not shown while the program runs";
  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_EQ(result.out, kUsingBuffers);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
}

// Pixels that differ between two pictures of one size.
int changedPixels(const Picture& before, const Picture& after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.rgb.size() && i < after.rgb.size(); i += 3) {
    changed += before.rgb[i] != after.rgb[i] ? 1 : 0;
  }
  return changed;
}

// The camera circles on its own: with nothing happening to the window, a
// later picture is another one, and still the whole model.
TEST(ProgramTest, PictureMovesWhileNothingHappensToTheWindow) {
  ProgramWindow session = startProgram();
  ASSERT_TRUE(session.started());
  const Picture before = lookUntil(session, [](const Picture& picture) { return drawsTheModel(picture); });
  expectModelDrawn(before);
  const Picture after = lookUntil(session, [&](const Picture& picture) {
    return drawsTheModel(picture) && changedPixels(before, picture) > before.whitePixels() / 10;
  });
  expectModelDrawn(after);
  ASSERT_EQ(before.rgb.size(), after.rgb.size());
  EXPECT_GT(changedPixels(before, after), before.whitePixels() / 10) << "the camera stood still";
  session.close(kCloseSeconds);
}

// What the X server says of the window: an RGB visual, double-buffered so
// that no frame is seen half drawn, with a depth buffer.
TEST(ProgramTest, WindowIsDoubleBufferedRgbWithDepth) {
  ProgramWindow session = startProgram();
  ASSERT_TRUE(session.started());
  Display* display = session.screen().display();
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display, session.window(), &attributes), 0);
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int found = 0;
  XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &found);
  ASSERT_NE(visual, nullptr);
  int rgba = 0;
  int doubleBuffered = 0;
  int depthBits = 0;
  EXPECT_EQ(glXGetConfig(display, visual, GLX_RGBA, &rgba), 0);
  EXPECT_EQ(glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffered), 0);
  EXPECT_EQ(glXGetConfig(display, visual, GLX_DEPTH_SIZE, &depthBits), 0);
  XFree(visual);
  EXPECT_TRUE(rgba);
  EXPECT_TRUE(doubleBuffered);
  EXPECT_GT(depthBits, 0);
  session.close(kCloseSeconds);
}

// The value of a "Key=value" line of the desktop entry; empty if none.
std::string desktopEntryValue(const std::string& key) {
  std::ifstream entry(WIRE_ORBIT_DESKTOP_ENTRY);
  std::string line;
  while (std::getline(entry, line)) {
    if (line.rfind(key + "=", 0) == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return "";
}

// What a dock reads to tie the window to its desktop entry and its process:
// the class the entry's StartupWMClass names, the process id, and the host
// without which the id means nothing.
void expectNamesItsClassProcessAndHost(ProgramWindow& session) {
  Display* display = session.screen().display();
  const Window window = session.window();

  XClassHint hint{};
  ASSERT_NE(XGetClassHint(display, window, &hint), 0) << "no WM_CLASS";
  const std::string instance = hint.res_name;
  const std::string windowClass = hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_EQ(instance, "wire-orbit");
  EXPECT_NE(desktopEntryValue("StartupWMClass"), "");
  EXPECT_EQ(windowClass, desktopEntryValue("StartupWMClass"));

  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no _NET_WM_PID";
  EXPECT_EQ(format, 32);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(*reinterpret_cast<const long*>(data), session.program().pid());
  XFree(data);

  XTextProperty machine{};
  ASSERT_NE(XGetWMClientMachine(display, window, &machine), 0) << "no WM_CLIENT_MACHINE";
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(machine.value), machine.nitems), host);
  XFree(machine.value);
}

TEST(ProgramTest, WindowNamesItsClassProcessAndHost) {
  ProgramWindow session = startProgram();
  ASSERT_TRUE(session.started());
  firstDrawnPicture(session);
  expectNamesItsClassProcessAndHost(session);
  session.close(kCloseSeconds);
}

// A window manager or dock that reads the names when it takes the window, at
// its first map request, finds them there; the window it then maps goes on
// to draw.
TEST(ProgramTest, WindowIsNamedAtItsFirstMapRequest) {
  ProgramWindow session({kProgram}, {kSanitizerOptions}, kTestOnlySettings, 20, ProgramWindow::Mapping::byTest);
  ASSERT_TRUE(session.started()) << "no map request";
  expectNamesItsClassProcessAndHost(session);
  ASSERT_TRUE(session.mapAsWindowManager());
  expectModelDrawn(firstDrawnPicture(session));
  EXPECT_EQ(session.close(kCloseSeconds).exitStatus, 0);
}

TEST(ProgramTest, DrawsFromClientMemoryWhenBufferObjectsFail) {
  struct Case {
    const char* driver;
    const char* message;
  };
  const Case cases[] = {
      {"WIRE_ORBIT_HIDE_EXTENSIONS=GL_ARB_vertex_buffer_object", "error: vertex buffer objects not supported\n"},
      {"WIRE_ORBIT_HIDE_FUNCTIONS=glGetBufferPointervARB", "error: vertex buffer objects not supported\n"},
      {"WIRE_ORBIT_NO_BUFFER_NAMES=1", "error: not enough memory for vertex buffer objects\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    ProgramWindow session = startProgram({kDriverOverride, c.driver});
    ASSERT_TRUE(session.started());
    expectModelDrawn(firstDrawnPicture(session));
    const ProcessResult result = session.close(kCloseSeconds);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.exitStatus, 0);
  }
}

// Without any one of the 45 OpenGL 1.4 functions the program stops before
// its first frame, whether the whole version is missing or a single function
// of it: the one it draws with, or one it only loads.
TEST(ProgramTest, StopsWithoutOpenGL14) {
  const std::vector<std::string> drivers[] = {
      {"MESA_GL_VERSION_OVERRIDE=1.3"},
      {kDriverOverride, "WIRE_ORBIT_HIDE_FUNCTIONS=glMultiDrawElements"},
      {kDriverOverride, "WIRE_ORBIT_HIDE_FUNCTIONS=glWindowPos3sv"},
  };
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  for (const std::vector<std::string>& driver : drivers) {
    SCOPED_TRACE(driver.back());
    std::vector<std::string> environment = {screen.environment(), kSanitizerOptions};
    environment.insert(environment.end(), driver.begin(), driver.end());
    EXPECT_TRUE(stoppedWithoutOpenGL14(runProcess({kProgram}, environment, kTestOnlySettings)));
  }
}

TEST(ProgramTest, WithoutADisplayFailsWithGlutsMessage) {
  const ProcessResult result = runProcess({kProgram}, {kSanitizerOptions}, {"DISPLAY", "LSAN_OPTIONS"});
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.signal, 0) << "crashed with signal " << result.signal;
  ASSERT_TRUE(result.exited);
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("failed to open display"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(ProgramTest, ResizingCausesNoOpenGLError) {
  ProgramWindow session = startProgram({"MESA_DEBUG=1"});
  ASSERT_TRUE(session.started());
  const int sizes[][2] = {{1, 1}, {2000, 1500}, {13, 700}, {640, 480}, {900, 3}};
  for (const auto& size : sizes) {
    session.screen().resize(session.window(), size[0], size[1]);
    pause(1.2);
  }
  session.screen().resize(session.window(), 640, 480);
  expectModelDrawn(lookUntil(session, [](const Picture& picture) {
    return picture.width == 640 && picture.height == 480 && drawsTheModel(picture);
  }));
  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kUsingBuffers);
}

// White pixels of `part` that have no white pixel within one pixel at the
// same place of `whole`, shifted by (dx, dy).
int unmatched(const Picture& part, const Picture& whole, int dx, int dy) {
  int count = 0;
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      if (!part.white(x, y)) {
        continue;
      }
      bool found = false;
      for (int ny = y + dy - 1; ny <= y + dy + 1 && !found; ++ny) {
        for (int nx = x + dx - 1; nx <= x + dx + 1 && !found; ++nx) {
          found = nx >= 0 && ny >= 0 && nx < whole.width && ny < whole.height && whole.white(nx, ny);
        }
      }
      count += found ? 0 : 1;
    }
  }
  return count;
}

// With the camera held still, a wider or narrower window shows the same
// picture, centred, neither stretched nor squeezed: the field of view is
// vertical, and the aspect follows the window.
TEST(ProgramTest, PictureKeepsItsProportionsAcrossResizes) {
  ProgramWindow session = startProgram({kFrozenClock, "MESA_DEBUG=1"});
  ASSERT_TRUE(session.started());
  const Picture standard = firstDrawnPicture(session);
  expectModelDrawn(standard);

  // Each size's picture is waited for until it matches, and then judged.
  session.screen().resize(session.window(), 1280, 480);
  const Picture wide = lookUntil(session, [&](const Picture& picture) {
    return picture.width == 1280 && unmatched(standard, picture, 320, 0) == 0 &&
           unmatched(picture, standard, -320, 0) == 0;
  });
  ASSERT_EQ(wide.width, 1280);
  EXPECT_EQ(unmatched(standard, wide, 320, 0), 0);
  EXPECT_EQ(unmatched(wide, standard, -320, 0), 0);

  session.screen().resize(session.window(), 320, 480);
  const Picture narrow = lookUntil(session, [&](const Picture& picture) {
    return picture.width == 320 && drawsTheModel(picture) && unmatched(picture, standard, 160, 0) == 0;
  });
  ASSERT_EQ(narrow.width, 320);
  EXPECT_EQ(unmatched(narrow, standard, 160, 0), 0);

  const ProcessResult result = session.close(kCloseSeconds);
  EXPECT_EQ(result.err, "");
}

// A minute of frames: once the program has settled, its resident memory stays
// where it was.
TEST(ProgramTest, MemoryDoesNotGrowOverAMinute) {
  // Freed blocks go back to use at once, as without the sanitizer.
  ProgramWindow session = startProgram({"ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0:quarantine_size_mb=0"});
  ASSERT_TRUE(session.started());
  pause(5);
  const long settled = residentKiB(session.program().pid());
  ASSERT_GT(settled, 0);
  long highest = settled;
  for (int second = 0; second < 60; ++second) {
    pause(1);
    highest = std::max(highest, residentKiB(session.program().pid()));
  }
  RecordProperty("settled_kib", static_cast<int>(settled));
  RecordProperty("highest_kib", static_cast<int>(highest));
  EXPECT_LE(highest - settled, 1024) << "grew from " << settled << " KiB to " << highest << " KiB";
  session.close(kCloseSeconds);
}

// The suite also runs with GALLIUM_DRIVER naming another of Mesa's
// rasterizers (tests/app/CMakeLists.txt). The program finds the same driver
// as this process: the one named, not Mesa's choice.
TEST(RasterizerTest, IsTheOneGalliumDriverNames) {
  const char* named = std::getenv("GALLIUM_DRIVER");
  if (named == nullptr) {
    GTEST_SKIP() << "GALLIUM_DRIVER is not set: Mesa chooses";
  }
  ensureGlWindow();
  const GLubyte* renderer = glGetString(GL_RENDERER);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(renderer)).rfind(named, 0), 0u) << renderer;
}

}  // namespace
