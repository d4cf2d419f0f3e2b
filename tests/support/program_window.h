#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

// What a window shows: RGB bytes, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  bool empty() const { return rgb.empty(); }
  const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
  bool white(int x, int y) const { return pureWhite(at(x, y)); }
  int whitePixels() const;
  // Pixels of any colour but pure black and pure white.
  int otherPixels() const;
  // Valid while the picture lives.
  WhiteMap whiteMap() const;
};

// A program under test on an X server of its own, from its start to its
// window's close, looked at through X11 as a user's desktop would show it.
class ProgramWindow {
 public:
  // Who shows the program's window: the X server, at once, as on a screen
  // without a window manager; or the test in a window manager's place, which
  // gets the window's first map request and holds the window there, unmapped,
  // until mapAsWindowManager().
  enum class Mapping { byServer, byTest };

  // Starts `argv` with DISPLAY naming the session's server, `set` added and
  // `unset` removed (as ChildProcess takes them), and waits up to
  // `windowSeconds` for its window titled "wire.orbit" (byServer) or for its
  // first map request (byTest).
  ProgramWindow(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                const std::vector<std::string>& unset, double windowSeconds, Mapping mapping = Mapping::byServer);

  bool started() const { return window_ != 0; }
  const VirtualDisplay& screen() const { return screen_; }
  Window window() const { return window_; }
  ChildProcess& program() { return *program_; }

  // Shows the window held at its map request; true once it is on screen.
  bool mapAsWindowManager();

  // The window's contents; empty on failure.
  Picture capture() const;

  // The first capture that passes `shows`, or the last one taken when none
  // does within `seconds`. A busy machine, an emulator or a slower
  // rasterizer delays when the program's picture appears, not what it shows,
  // so the look is repeated every tenth of a second; the caller judges the
  // picture afterwards.
  Picture captureWhen(const std::function<bool(const Picture&)>& shows, double seconds) const;

  // The first capture with anything drawn in it.
  Picture firstDrawnCapture(double seconds) const;

  // Closes the window as a user would and waits up to `seconds` for the
  // program to end.
  ProcessResult close(double seconds);

 private:
  VirtualDisplay screen_;
  std::unique_ptr<ChildProcess> program_;
  Window window_ = 0;
};
