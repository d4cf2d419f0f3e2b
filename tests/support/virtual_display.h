#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"

// An X server of the test's own (Xvfb on a display number it picks itself),
// so that programs under test never share a screen with another test. The
// test talks to it through Xlib as a user's desktop would.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return display_ != nullptr; }
  // ":N", the server's display name.
  const std::string& name() const { return name_; }
  // "DISPLAY=:N", for the environment of a program started on it.
  std::string environment() const { return "DISPLAY=" + name_; }
  Display* display() const { return display_; }

  // Waits up to `seconds` for a top-level window with this title; 0 if none.
  Window waitForWindow(const std::string& title, double seconds) const;
  // The top-level windows on screen with this title.
  std::vector<Window> windowsTitled(const std::string& title) const;
  bool windowSize(Window window, int& width, int& height) const;
  void resize(Window window, int width, int height) const;
  // Sets WM_STATE to normal, as a window manager does on each window it has
  // mapped. There is none here; wine, from version 10 on, takes in no change
  // of its window's size made from outside until it sees that mark.
  void markMapped(Window window) const;
  // Takes a window manager's place: each top-level window's map request
  // comes to this connection from now on, and no such window is shown until
  // the test maps it, as a window manager does once it has read the window's
  // properties.
  void redirectMapRequests() const;
  // Waits up to `seconds` for the next map request; the window it asks to
  // map, or 0 if none came.
  Window waitForMapRequest(double seconds) const;
  // Asks the window to close, as a window manager's close button does.
  void closeWindow(Window window) const;
  // Paints all of the window, the windows inside it too, in one colour
  // (0xRRGGBB), as the program's frames are painted over it.
  void fill(Window window, unsigned long rgb) const;

  // The window's contents as RGB bytes, top row first; empty on failure.
  // A window not yet at the top left corner is moved there first.
  std::vector<unsigned char> capture(Window window, int& width, int& height) const;

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  Display* display_ = nullptr;
};

// What `drawable` shows from its top left corner, `width` × `height`, as RGB
// bytes, top row first; empty when the X server hands out no image.
std::vector<unsigned char> readRgb(Display* display, Drawable drawable, int width, int height);
