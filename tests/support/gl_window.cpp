#include "tests/support/gl_window.h"

#include <GL/glut.h>

#include <cstdlib>

namespace {

void ignoreDisplay() {}

}  // namespace

void ensureGlWindow() {
  static bool created = false;
  if (created) {
    return;
  }
  int argc = 1;
  char name[] = "wire-orbit-test";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(640, 480);
  glutCreateWindow("wire.orbit test");
  glutDisplayFunc(ignoreDisplay);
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
