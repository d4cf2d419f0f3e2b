/*
 * Runs a program on its own X server, finds its window and takes pictures of it. The constructor
 * brings up the display, starts the program there and waits for the window; captures and close()
 * then use that window. Check started() first, since a failed display leaves no process and a late
 * window leaves the id 0.
 */
#include "tests/support/program_window.h"

#include <algorithm>

#include "tests/support/wait.h"

int Picture::whitePixels() const {
  int count = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    count += pureWhite(&rgb[i]) ? 1 : 0;
  }
  return count;
}

int Picture::otherPixels() const {
  int count = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    count += pureWhite(&rgb[i]) || pureBlack(&rgb[i]) ? 0 : 1;
  }
  return count;
}

WhiteMap Picture::whiteMap() const {
  return {width, height, [this](int x, int y) { return white(x, y); }};
}

ProgramWindow::ProgramWindow(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                             const std::vector<std::string>& unset, double windowSeconds, Mapping mapping) {
  if (!screen_.ok()) {
    return;
  }
  // Comes before the program starts, or the server could map its window before the redirection
  // holds.
  if (mapping == Mapping::byTest) {
    screen_.redirectMapRequests();
  }
  // DISPLAY goes first, so a DISPLAY in `set` would win over it.
  std::vector<std::string> environment = {screen_.environment()};
  environment.insert(environment.end(), set.begin(), set.end());
  program_ = std::make_unique<ChildProcess>(argv, environment, unset);
  window_ = mapping == Mapping::byTest ? screen_.waitForMapRequest(windowSeconds)
                                       : screen_.waitForWindow("wire.orbit", windowSeconds);
}

bool ProgramWindow::mapAsWindowManager() {
  Display* display = screen_.display();
  XMapWindow(display, window_);
  // Waits until the server has handled the map request, so the state read next reflects it.
  XSync(display, False);
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window_, &attributes) != 0 && attributes.map_state == IsViewable;
}

Picture ProgramWindow::capture() const {
  Picture picture;
  picture.rgb = screen_.capture(window_, picture.width, picture.height);
  return picture;
}

Picture ProgramWindow::captureWhen(const std::function<bool(const Picture&)>& shows, double seconds) const {
  Picture picture;
  waitUntil(
      [&] {
        picture = capture();
        return shows(picture);
      },
      seconds, 0.1);
  return picture;
}

Picture ProgramWindow::firstDrawnCapture(double seconds) const {
  const auto drawn = [](const Picture& picture) {
    // An all-black or empty picture counts as undrawn and is taken again until the deadline.
    return std::any_of(picture.rgb.begin(), picture.rgb.end(), [](unsigned char byte) { return byte != 0; });
  };
  return captureWhen(drawn, seconds);
}

ProcessResult ProgramWindow::close(double seconds) {
  screen_.closeWindow(window_);
  return program_->wait(seconds);
}
