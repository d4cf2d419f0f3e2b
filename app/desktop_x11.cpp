#include "app/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool gIdentifying = false;

void identify(Display* display, Window window) {
  char instance[] = "wire-orbit";
  char windowClass[] = WIRE_ORBIT_APP_ID;
  XClassHint hint{instance, windowClass};
  XSetClassHint(display, window, &hint);

  // A process id means something only with the host it runs on.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    return;
  }
  char* hosts[] = {host};
  XTextProperty machine{};
  if (XStringListToTextProperty(hosts, 1, &machine) == 0) {
    return;
  }
  XSetWMClientMachine(display, window, &machine);
  XFree(machine.value);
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

void identifyNewWindows() { gIdentifying = true; }

// freeglut makes its window, names it and maps it, all inside
// glutCreateWindow, and gives it no class; the class of a window may change
// only while the window is withdrawn, and a window manager reads it when it
// takes the window, at the map request. The program's own definition comes
// before libX11's in the dynamic linker's search, so freeglut's call lands
// here: each new window gets its names right after it is made, before
// anything can map it.
extern "C" Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned int width,
                                unsigned int height, unsigned int borderWidth, int depth, unsigned int kind,
                                Visual* visual, unsigned long valueMask, XSetWindowAttributes* attributes) {
  using Create = decltype(&XCreateWindow);
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "XCreateWindow"));
  if (create == nullptr) {
    std::fprintf(stderr, "error: libX11's XCreateWindow not found: %s\n", dlerror());
    return 0;
  }
  const Window window =
      create(display, parent, x, y, width, height, borderWidth, depth, kind, visual, valueMask, attributes);
  if (gIdentifying && window != 0 && managed(display, parent, valueMask, attributes)) {
    identify(display, window);
  }
  return window;
}

void showStartupError(const char*) {}

void showGlutErrors(int, char**) {}
