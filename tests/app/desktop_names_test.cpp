#include <gtest/gtest.h>

#include <string>

// After gtest: the X headers define None, which gtest uses as a name.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "app/desktop.h"
#include "tests/support/process.h"
#include "tests/support/program_window.h"
#include "tests/support/virtual_display.h"

namespace {

const std::string kClass = "wire-orbit/" WIRE_ORBIT_APP_ID;

// The window's class as "instance/class"; empty when it has none.
std::string classOf(Display* display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) {
    return "";
  }
  const std::string names = std::string(hint.res_name) + "/" + hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return names;
}

// The process the window names as its own; 0 when it names none.
long pidOf(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    pid = *reinterpret_cast<const long*>(data);
  }
  XFree(data);
  return pid;
}

// Only a window that a window manager takes is named: a top-level window.
// One that bypasses the window manager (override-redirect, as menus and
// tooltips do) and one inside another window are left as they were made.
// Override-redirect counts only where the attribute mask says it is given.
TEST(DesktopNamesTest, OnlyWindowsAWindowManagerTakesAreNamed) {
  const VirtualDisplay screen;
  ASSERT_TRUE(screen.ok());
  Display* display = screen.display();
  const Window root = DefaultRootWindow(display);
  const Window outer = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
  testing::internal::CaptureStderr();
  identifyNewWindows();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  struct Case {
    const char* name;
    Window parent;
    unsigned long mask;
    bool overrideRedirect;
    bool named;
  };
  const Case cases[] = {
      {"top-level", root, 0, false, true},
      {"top-level that does not bypass the window manager", root, CWOverrideRedirect, false, true},
      {"top-level with override-redirect outside the mask", root, CWBorderPixel, true, true},
      {"override-redirect", root, CWOverrideRedirect, true, false},
      {"inside another window", outer, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = c.overrideRedirect ? True : False;
    const Window window = XCreateWindow(display, c.parent, 0, 0, 10, 10, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, c.mask, &attributes);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(classOf(display, window), c.named ? kClass : "");
    EXPECT_EQ(pidOf(display, window), c.named ? getpid() : 0);
    XDestroyWindow(display, window);
  }
}

// The program as a packager may build it: symbols hidden unless marked,
// archives' symbols kept out of the dynamic table, link-time optimisation,
// shared libraries where the build lets a library be one.
// Its window still has its class at its first map request, and the program
// has nothing to say about it. The build is kept, so that a later run only
// rebuilds what changed.
TEST(DesktopNamesTest, ProgramBuiltAsPackagersMayNamesItsWindowAtItsFirstMapRequest) {
  const std::string build = WIRE_ORBIT_PACKAGER_BUILD;
  const ProcessResult configured = runProcess({WIRE_ORBIT_CMAKE, "-S", WIRE_ORBIT_SOURCE_DIR, "-B", build,
                                               "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_SHARED_LIBS=ON",
                                               "-DCMAKE_CXX_FLAGS=-fvisibility=hidden -flto=auto",
                                               "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--exclude-libs,ALL -flto=auto"},
                                              {}, {}, 600);
  ASSERT_EQ(configured.exitStatus, 0) << configured.out << configured.err;
  const ProcessResult built = runProcess({WIRE_ORBIT_CMAKE, "--build", build, "--target", "wire-orbit"}, {}, {}, 1200);
  ASSERT_EQ(built.exitStatus, 0) << built.out << built.err;

  ProgramWindow session({build + "/app/wire-orbit"}, {}, {}, 20, ProgramWindow::Mapping::byTest);
  ASSERT_TRUE(session.started()) << "no map request";
  EXPECT_EQ(classOf(session.screen().display(), session.window()), kClass);
  EXPECT_EQ(pidOf(session.screen().display(), session.window()), session.program().pid());
  EXPECT_EQ(session.program().errorSoFar(), "");
}

}  // namespace
