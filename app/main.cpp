#include <GL/glut.h>

#include "app/scene.h"
#include "app/window.h"

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(gWindowWidth, gWindowHeight);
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
