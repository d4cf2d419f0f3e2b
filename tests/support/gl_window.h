#pragma once

// Opens, once per process, a 640 × 480 double-buffered RGB window with a depth
// buffer and makes its context current. The window sits on an X server of the
// process's own, so that windows of test programs running side by side never
// cover each other. Tests that need a real OpenGL context call this first; a
// window that never appears fails each of them, saying so.
void ensureGlWindow();

// The pixels of the back buffer as rows of RGB bytes, bottom row first.
struct Pixels {
  int width;
  int height;
  unsigned char* rgb;  // owned; released by ~Pixels
  Pixels(int width, int height);
  ~Pixels();
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  const unsigned char* at(int x, int y) const { return rgb + 3 * (y * width + x); }
};

// Reads the whole back buffer of the current window.
void readBackBuffer(Pixels& pixels);

// Reads what the current window shows on screen, as the X server has it
// after a swap (the driver keeps no front buffer to read back).
void readWindow(Pixels& pixels);
