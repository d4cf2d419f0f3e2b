#include "tests/support/gl_window.h"

#include <gtest/gtest.h>

// After gtest: the X headers define None, which gtest uses as a name.
#include <GL/glx.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/glut_window.h"
#include "tests/support/virtual_display.h"

void ensureGlWindow() {
  // Left running to the end: the server goes with the process.
  static const VirtualDisplay* screen = new VirtualDisplay;
  setenv("DISPLAY", screen->name().c_str(), 1);
  openGlutWindow();
}

void readWindow(Pixels& pixels) {
  glFinish();
  const std::vector<unsigned char> rgb =
      readRgb(glXGetCurrentDisplay(), glXGetCurrentDrawable(), pixels.width, pixels.height);
  if (rgb.empty()) {
    ADD_FAILURE() << "the X server handed out no image of the test window";
    return;
  }
  // The X server's rows run top to bottom, OpenGL's bottom to top.
  const std::size_t row = 3 * static_cast<std::size_t>(pixels.width);
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(pixels.rgb + row * (pixels.height - 1 - y), rgb.data() + row * y, row);
  }
}
