/*
 * Starts an Xvfb server, connects to it through Xlib and does for the tests what a desktop would:
 * finding, sizing, mapping, closing, painting and reading windows. The constructor learns the
 * display number through a pipe and opens the one connection that the methods share; when a step
 * fails, ok() stays false and the other methods must not be called. Requests that change something
 * end in XSync, so the server has processed them by the time the method returns.
 */
#include "tests/support/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "tests/support/loaded_libraries.h"
#include "tests/support/wait.h"

namespace {

XErrorHandler gDefaultErrorHandler = nullptr;

// Windows come and go while a test looks for one (wine makes and drops
// windows of its own as a program starts): one that is gone by the time it
// is asked about is just not the one sought, rather than the end of the test.
int ignoreVanishedWindows(Display* display, XErrorEvent* error) {
  // Xlib's own handler would end the process. Returning lets the failed call report zero to its
  // caller, which then skips the window.
  if (error->error_code == BadWindow) {
    return 0;
  }
  return gDefaultErrorHandler != nullptr ? gDefaultErrorHandler(display, error) : 0;
}

bool titled(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  // Zero covers both a window without a title and one that has just vanished.
  if (XFetchName(display, window, &name) == 0 || name == nullptr) {
    return false;
  }
  const bool same = title == name;
  XFree(name);
  return same;
}

// Xvfb writes the display number it chose to this descriptor once it serves.
std::string readDisplayNumber(int fd, double seconds) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // Waits in slices of 100 ms so that the deadline is checked again even when nothing arrives;
    // an interrupted poll is simply retried.
    if (poll(&ready, 1, 100) <= 0) {
      continue;
    }
    char c = 0;
    // End of file means the server closed its end before finishing the line. Digits read so far
    // are dropped, since "1" might be the start of "12", and the caller gets an empty string.
    if (read(fd, &c, 1) != 1) {
      break;
    }
    if (c == '\n') {
      return number;
    }
    number += c;
  }
  return {};
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    return;
  }
  // The server is told the descriptor by number, so it must inherit the write end open; pipe()
  // sets no close-on-exec flag.
  const std::string fd = std::to_string(pipeFds[1]);
  server_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", fd, "-screen",
                                                                    "0", "1280x1024x24", "-nolisten", "tcp"});
  ::close(pipeFds[1]);
  // This process's copy of the write end is closed by now, so a server that dies early shows as
  // end of file instead of using up the 20 seconds.
  const std::string number = readDisplayNumber(pipeFds[0], 20);
  ::close(pipeFds[0]);
  if (number.empty()) {
    return;
  }
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  // The handler is shared by the whole process. Installing it again for a second display would
  // save ignoreVanishedWindows as its own fallback, and any other error would then recurse without
  // end.
  if (gDefaultErrorHandler == nullptr) {
    gDefaultErrorHandler = XSetErrorHandler(ignoreVanishedWindows);
  }
}

VirtualDisplay::~VirtualDisplay() {
  if (display_ != nullptr) {
    // A test that asked GLX about this display had Mesa load its driver,
    // which closing the display would unload.
    keepLoadedLibraries();
    // The connection is closed while the server still runs, because Xlib treats a lost server as
    // fatal and ends the process.
    XCloseDisplay(display_);
  }
  if (server_ != nullptr) {
    server_->stop(10);
  }
}

Window VirtualDisplay::waitForWindow(const std::string& title, double seconds) const {
  Window window = 0;
  waitUntil(
      [&] {
        const std::vector<Window> found = windowsTitled(title);
        // XQueryTree lists windows from the bottom of the stack up, so of several matches the
        // lowest one is taken.
        window = found.empty() ? 0 : found.front();
        return window != 0;
      },
      seconds);
  return window;
}

std::vector<Window> VirtualDisplay::windowsTitled(const std::string& title) const {
  std::vector<Window> found;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      // A window with the right title that is not yet viewable is passed over, so waitForWindow
      // keeps polling until it is shown.
      if (titled(display_, children[i], title) && XGetWindowAttributes(display_, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found.push_back(children[i]);
      }
    }
    XFree(children);
  }
  return found;
}

bool VirtualDisplay::windowSize(Window window, int& width, int& height) const {
  XWindowAttributes attributes;
  // On failure width and height keep the values the caller gave them.
  if (XGetWindowAttributes(display_, window, &attributes) == 0) {
    return false;
  }
  width = attributes.width;
  height = attributes.height;
  return true;
}

void VirtualDisplay::markMapped(Window window) const {
  const Atom state = XInternAtom(display_, "WM_STATE", False);
  // Xlib takes format 32 properties as an array of long, even where long has 64 bits. The two
  // items are the state and the icon window, here none.
  const long normal[2] = {NormalState, None};
  XChangeProperty(display_, window, state, state, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(normal),
                  2);
  XSync(display_, False);
}

void VirtualDisplay::resize(Window window, int width, int height) const {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void VirtualDisplay::redirectMapRequests() const {
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
  XSync(display_, False);
}

Window VirtualDisplay::waitForMapRequest(double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    // Empties Xlib's queue before polling: events already read from the socket would not wake
    // poll(). XPending also flushes waiting requests. Events other than map requests are
    // discarded.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapRequest) {
        return event.xmaprequest.window;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return 0;
    }
    // Any traffic on the connection can wake this, so the loop looks at the queue again and works
    // out the time left afresh.
    pollfd ready{ConnectionNumber(display_), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(left.count()));
  }
}

void VirtualDisplay::closeWindow(Window window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. It is only a
  // request: the window stays until that client acts on it.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

std::vector<unsigned char> VirtualDisplay::capture(Window window, int& width, int& height) const {
  if (!windowSize(window, width, height)) {
    return {};
  }
  // The X server hands out a window's pixels only while all of it is on
  // screen; the program leaves its placement to a window manager, and there
  // is none, so do what one would. Only once: every move makes the program
  // draw a frame, which a test of its own redrawing must not see.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.x != 0 || attributes.y != 0) {
    XMoveWindow(display_, window, 0, 0);
    XSync(display_, False);
  }
  return readRgb(display_, window, width, height);
}

void VirtualDisplay::fill(Window window, unsigned long rgb) const {
  int width = 0;
  int height = 0;
  if (!windowSize(window, width, height)) {
    return;
  }
  XGCValues values{};
  values.foreground = rgb;
  // By default drawing is clipped by child windows, which would leave their areas unpainted.
  values.subwindow_mode = IncludeInferiors;
  GC gc = XCreateGC(display_, window, GCForeground | GCSubwindowMode, &values);
  XFillRectangle(display_, window, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(display_, gc);
  XSync(display_, False);
}

std::vector<unsigned char> readRgb(Display* display, Drawable drawable, int width, int height) {
  XImage* image = XGetImage(display, drawable, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) {
    return {};
  }
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // The shifts fit eight-bit channels with red on top, as on this 24-bit screen: 0x336699
      // gives the bytes 0x33, 0x66, 0x99.
      rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
      rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
      rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
    }
  }
  XDestroyImage(image);
  return rgb;
}
