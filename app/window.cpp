#include "app/window.h"

#include <GL/glut.h>

#include "app/frame_clock.h"
#include "app/orbit.h"
#include "app/scene.h"

int gWindowWidth = 640;
int gWindowHeight = 480;
// Constructed before main, like every global; it starts counting at its first query.
FrameClock gClock;

void onReshape(int width, int height) {
  gWindowWidth = width;
  gWindowHeight = height;
  glViewport(0, 0, width, height);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A window with no area (minimised on some systems) shows nothing; it gets
  // a square aspect so the projection stays finite.
  const double aspect =
      width > 0 && height > 0 ? static_cast<double>(width) / static_cast<double>(height) : 1.0;
  gluPerspective(90.0, aspect, 0.5, 1000.0);

  // Outlines only, front and back alike; reset here so it survives every resize.
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glMatrixMode(GL_MODELVIEW);
}

void onDisplay() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  const Eye eye = frameEye(gClock);
  gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

  glColor3f(1.0f, 1.0f, 1.0f);
  drawScene();
  glutSwapBuffers();
}
