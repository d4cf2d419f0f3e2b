#include "tests/support/glut_window.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cstdlib>

#include "tests/support/gl_window.h"
#include "tests/support/wait.h"

namespace {

bool gDrawn = false;
int gStatus = GLUT_HIDDEN;

void noteDrawn() { gDrawn = true; }

void noteStatus(int status) { gStatus = status; }

// On screen once the window system has said that all of the window shows,
// and GLUT has drawn it. GLUT's drawing alone proves nothing: on X11
// freeglut takes the window for visible from the moment it asks for it to be
// mapped, and may draw it before the X server's word that it is covered has
// come (the server sends the window's MapNotify at once, and its
// VisibilityNotify only after it has worked out what covers the window).
bool openAndWait(double seconds) {
  int argc = 1;
  char name[] = "wire-orbit-test";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  // Wholly on screen, or the X server will not hand out its pixels.
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(640, 480);
  glutCreateWindow("wire.orbit test");
  // Under wine a new window has at times come out with less drawing area
  // than asked for (while wine's desktop process was still starting); asked
  // again once the window exists, it gets the size the tests read.
  glutReshapeWindow(640, 480);
  glutDisplayFunc(noteDrawn);
  glutWindowStatusFunc(noteStatus);
  return waitUntil(
      [] {
        glutMainLoopEvent();
        return gDrawn && gStatus == GLUT_FULLY_RETAINED;
      },
      seconds, 0.01);
}

}  // namespace

void openGlutWindow(double seconds) {
  static const bool shown = openAndWait(seconds);
  if (!shown) {
    ADD_FAILURE() << "the test window did not appear on screen within " << seconds << " s";
  }
}

Pixels::Pixels(int width, int height)
    : width(width), height(height), rgb(static_cast<unsigned char*>(std::calloc(3u * width * height, 1))) {}

Pixels::~Pixels() { std::free(rgb); }

void readBackBuffer(Pixels& pixels) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, pixels.width, pixels.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.rgb);
}
