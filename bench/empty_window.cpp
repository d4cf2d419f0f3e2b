// The program without its scene: the same window, context and frame loop,
// drawing nothing. Its peak resident memory is the floor the program's own
// is measured against. With "--one-polygon" every frame draws one triangle's
// outline instead, which shows what the driver takes to draw anything at all.

#include <GL/glut.h>

#include <cstdio>
#include <cstring>

#include "app/window.h"

namespace {

void drawOnePolygon() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gluLookAt(0.0, 0.0, 120.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_POLYGON);
  glVertex3f(-50.0f, -50.0f, 0.0f);
  glVertex3f(50.0f, -50.0f, 0.0f);
  glVertex3f(0.0f, 50.0f, 0.0f);
  glEnd();
  glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  void (*display)() = onDisplay;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--one-polygon") != 0) {
      std::fprintf(stderr, "usage: %s [--one-polygon]\n", argv[0]);
      return 2;
    }
    display = drawOnePolygon;
  }
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(gWindowWidth, gWindowHeight);
  glutCreateWindow("wire.orbit empty window");
  glutDisplayFunc(display);
  glutIdleFunc(display);
  glutReshapeFunc(onReshape);
  glutMainLoop();
  return 0;
}
