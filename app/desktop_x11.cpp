#include "app/desktop.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

void identifyWindow() {
  // GLUT's window is the drawable its context was made current on.
  Display* display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == 0) {
    return;
  }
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

void showStartupError(const char*) {}
