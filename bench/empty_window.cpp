// The program without its scene: the same window, context and frame loop,
// drawing nothing. Its peak resident memory is the floor the program's own
// is measured against.

#include <GL/glut.h>

#include "app/window.h"

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(gWindowWidth, gWindowHeight);
  glutCreateWindow("wire.orbit empty window");
  glutDisplayFunc(onDisplay);
  glutIdleFunc(onDisplay);
  glutReshapeFunc(onReshape);
  glutMainLoop();
  return 0;
}
