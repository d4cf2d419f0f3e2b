#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

// After gtest: the X headers define None, which gtest uses as a name.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "tests/app/program_launcher.h"
#include "tests/support/frame_count.h"
#include "tests/support/process.h"
#include "tests/support/program_checks.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait.h"

// The program as a user meets it, on every platform it is built for: each
// test starts it as the platform's record says (program_launcher.h), on an
// X server of its own, and looks at its window through X11.

namespace {

const ProgramLauncher& launcher() { return programLauncher(); }

// How many frames the memory is watched over once settled, and by how much
// it may grow over them.
constexpr int kMemoryFrames = 1000;
constexpr long kMemoryGrowthKiB = 256;

// The first picture for which `shows` holds, or the last one looked at.
Picture lookUntil(const ProgramWindow& session, const std::function<bool(const Picture&)>& shows) {
  return session.captureWhen(shows, launcher().pictureSeconds);
}

bool drawsTheModel(const Picture& picture) { return showsTheModel(picture); }

// Pixels that differ between two pictures of one size.
int changedPixels(const Picture& before, const Picture& after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.rgb.size() && i < after.rgb.size(); i += 3) {
    changed += before.rgb[i] != after.rgb[i] ? 1 : 0;
  }
  return changed;
}

// The main path: the program's 640 × 480 window shows the model, drawn from
// buffer objects, which the program says while it runs. The camera circles
// on its own: with nothing happening to the window, a later picture is
// another one, and still the whole model. Closed, the program ends with
// status 0.
TEST_F(ProgramTest, DrawsTheModelFromBufferObjectsSaysSoAndEndsWhenClosed) {
  ProgramWindow session = start();
  ASSERT_TRUE(session.started()) << "no window titled wire.orbit";
  const Picture first = lookUntil(session, drawsTheModel);
  EXPECT_TRUE(showsTheModel(first));
  EXPECT_TRUE(takesTheProgramsSize(session, launcher().windowSeconds));
  EXPECT_EQ(session.program().outputSoFar(), line(kUsingBuffers)) << "not shown while the program runs";

  const int moved = first.whitePixels() / 10;
  const Picture later = lookUntil(session, [&](const Picture& picture) {
    return drawsTheModel(picture) && picture.width == first.width && changedPixels(first, picture) > moved;
  });
  EXPECT_TRUE(showsTheModel(later));
  ASSERT_EQ(later.width, first.width);
  EXPECT_GT(changedPixels(first, later), moved) << "the camera stood still";
  ASSERT_TRUE(session.program().running());

  EXPECT_TRUE(endedWhenClosed(session.close(launcher().closeSeconds), line(kUsingBuffers)));
}

// With only OpenGL 1.3 the program stops before its first frame.
TEST_F(ProgramTest, StopsWithoutOpenGL14) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  EXPECT_TRUE(stoppedWithoutOpenGL14(run(screen, {"MESA_GL_VERSION_OVERRIDE=1.3"}), launcher().lineEnd));
}

// So it does without any single one of the 45 OpenGL 1.4 functions: the one
// it draws with, or one it only loads.
TEST_F(ProgramTest, StopsWithoutAnyOneOpenGL14Function) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  for (const char* hidden : {"glMultiDrawElements", "glWindowPos3sv"}) {
    SCOPED_TRACE(hidden);
    EXPECT_TRUE(stoppedWithoutOpenGL14(
        run(screen, {launcher().driverOverride, std::string("WIRE_ORBIT_HIDE_FUNCTIONS=") + hidden}),
        launcher().lineEnd));
  }
}

// Without buffer objects the program draws the same model from its own
// memory, and says why on standard error at once.
void expectDrawsFromClientMemory(const std::vector<std::string>& driver, const std::string& message) {
  ProgramWindow session = ProgramTest::start(driver);
  ASSERT_TRUE(session.started());
  EXPECT_TRUE(showsTheModel(lookUntil(session, drawsTheModel)));
  EXPECT_EQ(session.program().errorSoFar(), message) << "not shown while the program runs";
  const ProcessResult result = session.close(launcher().closeSeconds);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, message);
  EXPECT_EQ(ProgramTest::withoutDriverWarnings(result.out), "");
}

TEST_F(ProgramTest, DrawsFromClientMemoryWithoutTheExtensionAndSaysSoAtOnce) {
  expectDrawsFromClientMemory({"MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object"},
                              line("error: vertex buffer objects not supported"));
}

// The driver advertises the extension but lacks one of its functions, or
// hands out no buffer names.
TEST_F(ProgramTest, DrawsFromClientMemoryWhenBufferObjectsFail) {
  struct Case {
    const char* driver;
    const char* message;
  };
  const Case cases[] = {
      {"WIRE_ORBIT_HIDE_FUNCTIONS=glGetBufferPointervARB", "error: vertex buffer objects not supported"},
      {"WIRE_ORBIT_NO_BUFFER_NAMES=1", "error: not enough memory for vertex buffer objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    expectDrawsFromClientMemory({launcher().driverOverride, c.driver}, line(c.message));
  }
}

// Whether a window asked to be `asked` pixels across, and found to be `got`,
// took the size asked for, or as near it as the platform lets a window be.
bool fits(int got, int asked, int smallest) { return asked < smallest ? got >= asked && got <= smallest : got == asked; }

// The colour the test paints the window in: the program draws none but black
// and white, so a frame of its own shows wherever none of it is left.
constexpr unsigned long kPaint = 0xFF0000;

bool painted(const Picture& picture) {
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    if (picture.rgb[i] == 0xFF && picture.rgb[i + 1] == 0 && picture.rgb[i + 2] == 0) {
      return true;
    }
  }
  return false;
}

// Resizes the window and waits for what the program saw: a frame drawn at
// the size the window took. The window is painted over and a frame of the
// program's waited for, twice: the program takes in a new size between two
// frames, so the second frame is drawn at it. Wine 10 widens a window
// narrower than it allows with a resize of its own; when that reaches the X
// server after the next size is asked for, it undoes it and the window keeps
// the old height. A user would drag again, and so does the test.
Picture resizeAndWaitForAFrame(ProgramWindow& session, int width, int height) {
  const ProgramLauncher& platform = launcher();
  const auto took = [&](const Picture& picture) {
    return fits(picture.width, width, platform.smallestWidth) && fits(picture.height, height, platform.smallestHeight);
  };
  Picture picture;
  for (int attempt = 0; attempt < 4 && !took(picture); ++attempt) {
    session.screen().resize(session.window(), width, height);
    picture = session.captureWhen(took, 5);
  }
  const auto drawnOver = [&](const Picture& shown) { return took(shown) && !painted(shown); };
  for (int frame = 0; frame < 2 && drawnOver(picture); ++frame) {
    session.screen().fill(session.window(), kPaint);
    picture = lookUntil(session, drawnOver);
  }
  return picture;
}

// Every size reaches the program, and none makes it cause an OpenGL error
// (Mesa's debug checks print any on standard error). At the largest, the
// model is drawn where the 640 × 480 window had no room; only right of it is
// looked at, since the viewport grows from the window's lower left corner and
// a program that kept the 640 × 480 viewport would still draw below the old
// height.
TEST_F(ProgramTest, ResizingCausesNoOpenGLError) {
  ProgramWindow session = start({"MESA_DEBUG=1"});
  ASSERT_TRUE(session.started());
  // Wine 10 takes in no size from outside until a window manager has marked
  // its window mapped; there is none here, so the test marks it.
  session.screen().markMapped(session.window());
  const int sizes[][2] = {{1, 1}, {1200, 900}, {13, 700}, {900, 3}, {640, 480}};
  Picture picture;
  for (const auto& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
    picture = resizeAndWaitForAFrame(session, size[0], size[1]);
    ASSERT_FALSE(picture.empty()) << "no picture of the window";
    ASSERT_TRUE(fits(picture.width, size[0], launcher().smallestWidth) &&
                fits(picture.height, size[1], launcher().smallestHeight))
        << "the window is " << picture.width << " x " << picture.height;
    ASSERT_FALSE(painted(picture)) << "the program drew no frame at this size";
    EXPECT_EQ(picture.otherPixels(), 0) << "a colour other than black and white";
    if (size[0] == 1200) {
      int rightOfTheOldWindow = 0;
      for (int y = 0; y < picture.height; ++y) {
        for (int x = 700; x < picture.width; ++x) {
          rightOfTheOldWindow += picture.white(x, y) ? 1 : 0;
        }
      }
      EXPECT_GT(rightOfTheOldWindow, 0) << "the picture did not grow with the window";
    }
  }
  EXPECT_TRUE(showsTheModel(picture));

  const ProcessResult result = session.close(launcher().closeSeconds);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, line(kUsingBuffers));
}

// What the X server says of the window: an RGB visual, double-buffered so
// that no frame is seen half drawn, with a depth buffer.
TEST_F(ProgramTest, WindowIsDoubleBufferedRgbWithDepth) {
  ProgramWindow session = start();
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
  session.close(launcher().closeSeconds);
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

TEST_F(ProgramTest, WindowNamesItsClassProcessAndHost) {
  ProgramWindow session = start();
  ASSERT_TRUE(session.started());
  session.firstDrawnCapture(launcher().pictureSeconds);
  expectNamesItsClassProcessAndHost(session);
  session.close(launcher().closeSeconds);
}

// A window manager or dock that reads the names when it takes the window, at
// its first map request, finds them there; the window it then maps goes on
// to draw.
TEST_F(ProgramTest, WindowIsNamedAtItsFirstMapRequest) {
  ProgramWindow session = start({}, ProgramWindow::Mapping::byTest);
  ASSERT_TRUE(session.started()) << "no map request";
  expectNamesItsClassProcessAndHost(session);
  ASSERT_TRUE(session.mapAsWindowManager());
  EXPECT_TRUE(showsTheModel(lookUntil(session, drawsTheModel)));
  EXPECT_EQ(session.close(launcher().closeSeconds).exitStatus, 0);
}

TEST_F(ProgramTest, WithoutADisplayFailsWithGlutsMessage) {
  std::vector<std::string> unset = launcher().unset;
  unset.push_back("DISPLAY");
  const ProcessResult result =
      runProcess(launcher().command, launcher().environment, unset, launcher().windowSeconds);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.signal, 0) << "crashed with signal " << result.signal;
  ASSERT_TRUE(result.exited);
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("failed to open display"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

// The command that starts the program with `arguments` on its command line.
std::vector<std::string> commandWith(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = launcher().command;
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// Where the window's top left corner is on the screen.
bool windowPosition(const ProgramWindow& session, int& x, int& y) {
  Display* display = session.screen().display();
  Window child = 0;
  return XTranslateCoordinates(display, session.window(), DefaultRootWindow(display), 0, 0, &x, &y, &child) != 0;
}

// The most a window's frame adds left of the picture and above it.
constexpr int kFrameSide = 8;
constexpr int kFrameTop = 40;

// GLUT's -geometry places the window, and the program keeps its own size:
// it sets that after GLUT has read the command line. Smaller and larger than
// the program's, so that neither way passes by chance.
TEST_F(ProgramTest, GeometryPlacesTheWindowButKeepsItsSize) {
  for (const char* geometry : {"320x200+100+50", "1024x768+100+50", "+100+50"}) {
    SCOPED_TRACE(geometry);
    ProgramWindow session(commandWith({"-geometry", geometry}), launcher().environment, launcher().unset,
                          launcher().windowSeconds);
    ASSERT_TRUE(session.started());
    // Looked at before any picture is taken, since taking one moves the
    // window. The position is the corner of the window's frame, where the
    // platform draws one: wine puts the picture inside a border and a title
    // bar, 4 and 23 pixels wide on Windows' default theme.
    int x = 0;
    int y = 0;
    const auto placed = [&] {
      return windowPosition(session, x, y) && x >= 100 && x <= 100 + kFrameSide && y >= 50 && y <= 50 + kFrameTop;
    };
    EXPECT_TRUE(waitUntil(placed, launcher().windowSeconds)) << "the window is at " << x << ", " << y;
    EXPECT_TRUE(takesTheProgramsSize(session, launcher().windowSeconds));
    EXPECT_TRUE(showsTheModel(lookUntil(session, drawsTheModel)));
    EXPECT_TRUE(endedWhenClosed(session.close(launcher().closeSeconds), line(kUsingBuffers)));
  }
}

// GLUT's -iconic: the window asks the window manager, which reads it when it
// takes the window, to show it iconified. The test is that window manager.
TEST_F(ProgramTest, IconicAsksForAnIconifiedWindow) {
  ProgramWindow session(commandWith({"-iconic"}), launcher().environment, launcher().unset, launcher().windowSeconds,
                        ProgramWindow::Mapping::byTest);
  ASSERT_TRUE(session.started()) << "no map request";
  XWMHints* hints = XGetWMHints(session.screen().display(), session.window());
  ASSERT_NE(hints, nullptr) << "no WM_HINTS";
  const bool hinted = (hints->flags & StateHint) != 0;
  const int state = hints->initial_state;
  XFree(hints);
  EXPECT_TRUE(hinted);
  EXPECT_EQ(state, IconicState);
  ASSERT_TRUE(session.mapAsWindowManager());
  EXPECT_EQ(session.close(launcher().closeSeconds).exitStatus, 0);
}

// GLUT's -display: the window opens on the X server it names, without DISPLAY.
TEST_F(ProgramTest, DisplayOptionOpensTheWindowOnThatServer) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  std::vector<std::string> unset = launcher().unset;
  unset.push_back("DISPLAY");
  ChildProcess program(commandWith({"-display", screen.name()}), launcher().environment, unset);
  const Window window = screen.waitForWindow("wire.orbit", launcher().windowSeconds);
  ASSERT_NE(window, 0u) << program.errorSoFar();
  screen.closeWindow(window);
  EXPECT_TRUE(endedWhenClosed(program.wait(launcher().closeSeconds), line(kUsingBuffers)));
}

// A fatal error of GLUT's own, here an option without its value, ends the
// program with GLUT's one line and status.
TEST_F(ProgramTest, GlutsFatalErrorEndsTheProgramWithGlutsLineAndStatus) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  const ProcessResult result = runProcess(commandWith({"-geometry"}), environmentOn(screen, {}), launcher().unset,
                                          launcher().windowSeconds);
  EXPECT_FALSE(result.timedOut);
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 1);
  const std::string message = "): -geometry parameter must be followed by window geometry settings" + launcher().lineEnd;
  EXPECT_EQ(result.err.rfind("freeglut (", 0), 0u) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  ASSERT_GE(result.err.size(), message.size());
  EXPECT_EQ(result.err.substr(result.err.size() - message.size()), message);
  EXPECT_EQ(result.out, "");
}

// With the camera held still, a wider or narrower window shows the same
// picture, centred, neither stretched nor squeezed: the field of view is
// vertical, and the aspect follows the window.
TEST_F(ProgramTest, PictureKeepsItsProportionsAcrossResizes) {
  ProgramWindow session = start({launcher().frozenClock, "MESA_DEBUG=1"});
  ASSERT_TRUE(session.started());
  const Picture standard = session.firstDrawnCapture(launcher().pictureSeconds);
  EXPECT_TRUE(showsTheModel(standard));

  // Each size's picture is waited for until it matches, and then judged.
  session.screen().resize(session.window(), 1280, 480);
  const auto wideMatches = [&](const Picture& picture) {
    return picture.width == 1280 && unmatchedWhite(standard.whiteMap(), picture.whiteMap(), 320, 0) == 0 &&
           unmatchedWhite(picture.whiteMap(), standard.whiteMap(), -320, 0) == 0;
  };
  const Picture wide = lookUntil(session, wideMatches);
  ASSERT_EQ(wide.width, 1280);
  EXPECT_EQ(unmatchedWhite(standard.whiteMap(), wide.whiteMap(), 320, 0), 0);
  EXPECT_EQ(unmatchedWhite(wide.whiteMap(), standard.whiteMap(), -320, 0), 0);

  session.screen().resize(session.window(), 320, 480);
  const Picture narrow = lookUntil(session, [&](const Picture& picture) {
    return picture.width == 320 && drawsTheModel(picture) &&
           unmatchedWhite(picture.whiteMap(), standard.whiteMap(), 160, 0) == 0;
  });
  ASSERT_EQ(narrow.width, 320);
  EXPECT_EQ(unmatchedWhite(narrow.whiteMap(), standard.whiteMap(), 160, 0), 0);

  const ProcessResult result = session.close(launcher().closeSeconds);
  EXPECT_EQ(result.err, "");
}

// Thousands of frames: once the program has settled, its resident memory
// stays where it was. Frames are counted, not seconds, so that a slower
// rasterizer or a busy machine checks as many of them.
TEST_F(ProgramTest, MemoryDoesNotGrowOverThousandsOfFrames) {
  const FrameCount count;
  ASSERT_TRUE(count.ok());
  // Freed blocks go back to use at once, as without the sanitizer; a later
  // setting of a name wins over the one every start gets.
  ProgramWindow session = start({"ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0:quarantine_size_mb=0",
                                 launcher().frameCounter, count.setting()});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(showsTheModel(lookUntil(session, drawsTheModel)));
  const auto resident = [&] { return residentKiB(session.program().pid()); };
  // Waits for `frames` more frames; whether they came before the bound.
  const auto framesPass = [&](std::uint64_t frames) {
    const std::uint64_t until = count.frames() + frames;
    return waitUntil([&] { return count.frames() >= until; }, launcher().pictureSeconds, 0.01);
  };
  // Settled: the same resident memory, within 64 KiB, at three readings
  // 100 frames apart.
  std::vector<long> readings;
  bool settled = false;
  while (!settled && readings.size() < 30) {
    ASSERT_TRUE(framesPass(100)) << "frames stopped after " << count.frames();
    readings.push_back(resident());
    if (readings.size() >= 3) {
      const auto [low, high] = std::minmax_element(readings.end() - 3, readings.end());
      settled = *low > 0 && *high - *low <= 64;
    }
  }
  ASSERT_TRUE(settled) << "never settled: from " << readings.front() << " KiB to " << readings.back() << " KiB";
  const long steady = readings.back();
  long highest = steady;
  for (int reading = 0; reading < kMemoryFrames / 50; ++reading) {
    ASSERT_TRUE(framesPass(50)) << "frames stopped after " << count.frames();
    highest = std::max(highest, resident());
  }
  RecordProperty("settled_kib", static_cast<int>(steady));
  RecordProperty("highest_kib", static_cast<int>(highest));
  EXPECT_LE(highest - steady, kMemoryGrowthKiB) << "grew from " << steady << " KiB to " << highest << " KiB over "
                                                << kMemoryFrames << " frames";
  session.close(launcher().closeSeconds);
}

// The record names only behaviours there are: a name that no test has would
// let a test run where it cannot, or leave a reason that no longer holds.
TEST(ProgramLauncherTest, SaysWhyOfBehavioursThereAre) {
  std::set<std::string> tests;
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int suite = 0; suite < all.total_test_suite_count(); ++suite) {
    const ::testing::TestSuite& each = *all.GetTestSuite(suite);
    for (int test = 0; each.name() == std::string("ProgramTest") && test < each.total_test_count(); ++test) {
      tests.insert(each.GetTestInfo(test)->name());
    }
  }
  EXPECT_FALSE(tests.empty());
  for (const auto& [behaviour, reason] : launcher().cannotRun) {
    EXPECT_EQ(tests.count(behaviour), 1u) << launcher().platform << " names " << behaviour;
    EXPECT_NE(reason, "") << behaviour;
  }
}

}  // namespace
