#include <GL/glut.h>

#include <cstdio>

#include "app/desktop.h"
#include "app/scene.h"
#include "app/window.h"

int main(int argc, char** argv) {
  // Each message reaches its stream as it is printed, also where the C
  // runtime would otherwise hold it back: a pipe or a file, and on Windows
  // even the error stream.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);

  showGlutErrors(argc, argv);
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(gWindowWidth, gWindowHeight);
  identifyNewWindows();
  glutCreateWindow("wire.orbit");

  glutDisplayFunc(onDisplay);
  glutIdleFunc(onDisplay);
  glutReshapeFunc(onReshape);

  if (!setupScene()) {
    return -1;
  }
  glutMainLoop();
  return 0;
}
