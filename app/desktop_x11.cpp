#include "app/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool gIdentifying = false;

using Create = decltype(&XCreateWindow);

// libX11's own XCreateWindow, which the program's hands every call on to.
// When it cannot be found (a libX11 linked into the program itself has no
// other), no window can be made at all: the program stops at once, as on any
// other start-up failure, rather than leave GLUT to fail later on an X error.
Create libX11CreateWindow() {
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "XCreateWindow"));
  if (create == nullptr) {
    std::fprintf(stderr, "error: libX11's XCreateWindow not found: %s\n", dlerror());
    std::exit(-1);
  }
  return create;
}

// The window's class, and the process it belongs to. freeglut names the
// host itself (WM_CLIENT_MACHINE), before the window is mapped.
void identify(Display* display, Window window) {
  char instance[] = "wire-orbit";
  char windowClass[] = WIRE_ORBIT_APP_ID;
  XClassHint hint{instance, windowClass};
  XSetClassHint(display, window, &hint);
  // Format 32 properties are passed to Xlib as longs.
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

// A window a window manager takes: a child of a root window that does not
// bypass it, as menus do.
bool managed(Display* display, Window parent, unsigned long valueMask, const XSetWindowAttributes* attributes) {
  if ((valueMask & CWOverrideRedirect) != 0 && attributes != nullptr && attributes->override_redirect) {
    return false;
  }
  for (int screen = 0; screen < ScreenCount(display); ++screen) {
    if (RootWindow(display, screen) == parent) {
      return true;
    }
  }
  return false;
}

}  // namespace

void identifyNewWindows() {
  libX11CreateWindow();
  // freeglut reaches the definition below only through the program's dynamic
  // symbols. A link that leaves it out of them (a version script, a
  // whole-program optimisation) would leave the window without its class,
  // and nothing else would tell.
  if (reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "XCreateWindow")) != &XCreateWindow) {
    std::fputs("error: cannot set the window's class: the program does not export XCreateWindow\n", stderr);
    return;
  }
  gIdentifying = true;
}

// freeglut makes its window, names it and maps it, all inside
// glutCreateWindow, and gives it no class; the class of a window may change
// only while the window is withdrawn, and a window manager reads it when it
// takes the window, at the map request. The program's own definition comes
// before libX11's in the dynamic linker's search, so freeglut's call lands
// here: each new window gets its names right after it is made, before
// anything can map it. It is exported whatever visibility the build gives
// symbols by default, and the program links it as an object file, not from
// an archive, which a link with --exclude-libs would hide.
extern "C" __attribute__((visibility("default"))) Window XCreateWindow(
    Display* display, Window parent, int x, int y, unsigned int width, unsigned int height, unsigned int borderWidth,
    int depth, unsigned int kind, Visual* visual, unsigned long valueMask, XSetWindowAttributes* attributes) {
  const Window window = libX11CreateWindow()(display, parent, x, y, width, height, borderWidth, depth, kind, visual,
                                             valueMask, attributes);
  if (gIdentifying && window != 0 && managed(display, parent, valueMask, attributes)) {
    identify(display, window);
  }
  return window;
}

void showStartupError(const char*) {}

void showGlutErrors(int, char**) {}
