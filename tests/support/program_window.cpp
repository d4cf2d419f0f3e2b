#include "tests/support/program_window.h"

#include <algorithm>
#include <chrono>
#include <thread>

ProgramWindow::ProgramWindow(const std::vector<std::string>& argv, const std::vector<std::string>& set,
                             const std::vector<std::string>& unset, double windowSeconds, Mapping mapping) {
  if (!screen_.ok()) {
    return;
  }
  if (mapping == Mapping::byTest) {
    screen_.redirectMapRequests();
  }
  std::vector<std::string> environment = {screen_.environment()};
  environment.insert(environment.end(), set.begin(), set.end());
  program_ = std::make_unique<ChildProcess>(argv, environment, unset);
  window_ = mapping == Mapping::byTest ? screen_.waitForMapRequest(windowSeconds)
                                       : screen_.waitForWindow("wire.orbit", windowSeconds);
}

bool ProgramWindow::mapAsWindowManager() {
  Display* display = screen_.display();
  XMapWindow(display, window_);
  XSync(display, False);
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window_, &attributes) != 0 && attributes.map_state == IsViewable;
}

std::vector<unsigned char> ProgramWindow::capture(int& width, int& height) const {
  return screen_.capture(window_, width, height);
}

std::vector<unsigned char> ProgramWindow::captureWhen(const PictureTest& shows, int& width, int& height,
                                                      double seconds) const {
  std::vector<unsigned char> rgb = capture(width, height);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!shows(rgb, width, height) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rgb = capture(width, height);
  }
  return rgb;
}

std::vector<unsigned char> ProgramWindow::firstDrawnCapture(int& width, int& height, double seconds) const {
  const auto drawn = [](const std::vector<unsigned char>& rgb, int, int) {
    return std::any_of(rgb.begin(), rgb.end(), [](unsigned char byte) { return byte != 0; });
  };
  return captureWhen(drawn, width, height, seconds);
}

ProcessResult ProgramWindow::close(double seconds) {
  screen_.closeWindow(window_);
  return program_->wait(seconds);
}
