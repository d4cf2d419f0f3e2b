#include "tests/support/glut_window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

// After gtest: the X headers define None, which gtest uses as a name.
#include "tests/support/virtual_display.h"

namespace {

// A window manager that maps every new window beneath a window of its own
// that covers the screen: the window is mapped, but never shows. It answers
// from a thread of its own, on a connection of its own, since GLUT waits for
// the window to be mapped before it returns. It first tells the window that
// it is mapped, at its size, and maps it only half a second later: what a
// loaded X server does for an instant, between a window's MapNotify and its
// VisibilityNotify, lasts long enough for GLUT to draw the covered window.
class CoveringWindowManager {
 public:
  explicit CoveringWindowManager(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    const Window root = DefaultRootWindow(display_);
    XSetWindowAttributes cover{};
    cover.override_redirect = True;
    cover.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    const Window covering = XCreateWindow(display_, root, 0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                                          DisplayHeight(display_, DefaultScreen(display_)), 0, CopyFromParent,
                                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(display_, covering);
    XSelectInput(display_, root, SubstructureRedirectMask);
    XSync(display_, False);
    thread_ = std::thread([this] { run(); });
  }
  ~CoveringWindowManager() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(display_);
  }

 private:
  void run() {
    while (!stop_) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapRequest) {
          const Window window = event.xmaprequest.window;
          announce(window);
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          XLowerWindow(display_, window);
          XMapWindow(display_, window);
          XSync(display_, False);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // The MapNotify and ConfigureNotify that the window will have once mapped.
  void announce(Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    XEvent configured{};
    configured.xconfigure.type = ConfigureNotify;
    configured.xconfigure.event = window;
    configured.xconfigure.window = window;
    configured.xconfigure.width = attributes.width;
    configured.xconfigure.height = attributes.height;
    XSendEvent(display_, window, False, StructureNotifyMask, &configured);
    XEvent mapped{};
    mapped.xmap.type = MapNotify;
    mapped.xmap.event = window;
    mapped.xmap.window = window;
    XSendEvent(display_, window, False, StructureNotifyMask, &mapped);
    XSync(display_, False);
  }

  Display* display_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Waiting for a window that never shows ends at its bound, and every test
// that needs the window fails, saying why, instead of reading the pixels of
// a window that is not on screen.
TEST(GlutWindowTest, AWindowThatNeverShowsFailsEveryTestThatNeedsIt) {
  // Left running to the end, as GLUT's connection to it is.
  static const VirtualDisplay* screen = new VirtualDisplay;
  ASSERT_TRUE(screen->ok());
  const CoveringWindowManager manager(screen->name());
  setenv("DISPLAY", screen->name().c_str(), 1);

  EXPECT_NONFATAL_FAILURE(openGlutWindow(1), "the test window did not appear on screen within 1 s");
  EXPECT_NONFATAL_FAILURE(openGlutWindow(1), "the test window did not appear on screen within 1 s");
}

}  // namespace
