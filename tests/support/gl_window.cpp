#include "tests/support/gl_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdlib>

#include "tests/support/virtual_display.h"

namespace {

bool gShown = false;

void noteShown() { gShown = true; }

}  // namespace

void ensureGlWindow() {
  static bool created = false;
  if (created) {
    return;
  }
  // Left running to the end: the server goes with the process.
  static const VirtualDisplay* screen = new VirtualDisplay;
  setenv("DISPLAY", screen->name().c_str(), 1);
  int argc = 1;
  char name[] = "wire-orbit-test";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  // Wholly on screen, or the X server will not hand out its pixels.
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(640, 480);
  glutCreateWindow("wire.orbit test");
  glutDisplayFunc(noteShown);
  // Wait until the window is on screen: until then its front buffer, which
  // tests read after a swap, has no pixels.
  for (int i = 0; i < 500 && !gShown; ++i) {
    glutMainLoopEvent();
    usleep(10000);
  }
  created = true;
}

Pixels::Pixels(int width, int height)
    : width(width), height(height), rgb(static_cast<unsigned char*>(std::calloc(3u * width * height, 1))) {}

Pixels::~Pixels() { std::free(rgb); }

void readBackBuffer(Pixels& pixels) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, pixels.width, pixels.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.rgb);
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
