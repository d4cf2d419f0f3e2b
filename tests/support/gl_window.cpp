#include "tests/support/gl_window.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "tests/support/glut_window.h"
#include "tests/support/virtual_display.h"

void ensureGlWindow() {
  static bool created = false;
  if (created) {
    return;
  }
  // Left running to the end: the server goes with the process.
  static const VirtualDisplay* screen = new VirtualDisplay;
  setenv("DISPLAY", screen->name().c_str(), 1);
  openGlutWindow();
  created = true;
}

void readWindow(Pixels& pixels) {
  glFinish();
  Display* display = glXGetCurrentDisplay();
  XImage* image = XGetImage(display, glXGetCurrentDrawable(), 0, 0, static_cast<unsigned>(pixels.width),
                            static_cast<unsigned>(pixels.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return;
  }
  for (int y = 0; y < pixels.height; ++y) {
    unsigned char* row = pixels.rgb + 3 * (pixels.height - 1 - y) * pixels.width;
    for (int x = 0; x < pixels.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      row[3 * x + 0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
      row[3 * x + 1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(pixel & image->blue_mask);
    }
  }
  XDestroyImage(image);
}
