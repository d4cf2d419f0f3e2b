#include "bench/frame_timing.h"

#include <GL/glut.h>

#include <chrono>
#include <cmath>
#include <cstddef>

#include "geometry/memory.h"

void drawFrame(const DrawingWay& way, const BenchScene& scene, float seconds) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  // Both clock readings of the program's frame stand at the same time here.
  const double t = static_cast<double>(seconds);
  gluLookAt(120.0 * std::sin(t), -50.0, 120.0 * std::cos(t), 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glColor3f(1.0f, 1.0f, 1.0f);
  way.draw(scene);
}

double timeFrame(const DrawingWay& way, const BenchScene& scene, float seconds) {
  const auto start = std::chrono::steady_clock::now();
  drawFrame(way, scene, seconds);
  glutSwapBuffers();
  glFinish();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

int countLitPixels(int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  auto* red = static_cast<unsigned char*>(memory::allocate(bytes));
  if (red == nullptr) {
    return -1;
  }
  // The picture is white on black, so the red channel alone tells lit pixels.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, red);
  int lit = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    lit += red[i] != 0 ? 1 : 0;
  }
  memory::release(red);
  return lit;
}
