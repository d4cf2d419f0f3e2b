/*
 * Checks the reshape and display callbacks in a real GL window by reading back the state and
 * pixels they leave. Camera positions are compared with matrices worked out separately, at times
 * set through the fake tick counter. The tests share one GL context and the global clock, so what
 * one changes stays for the next unless it is put back.
 */
#include "app/window.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/frame_clock.h"
#include "tests/app/camera_math.h"
#include "tests/app/fake_tick_counter.h"
#include "tests/support/gl_window.h"

namespace {

void expectMatrixNear(const Matrix& actual, const Matrix& expected, double tolerance) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
  }
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureGlWindow(); }
  // GL keeps an error flag until it is read, so one check here covers the whole test body.
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST_F(WindowTest, ReshapeSetsViewportProjectionAndWireframe) {
  struct Case {
    int width;
    int height;
    double aspect;
  };
  const Case cases[] = {
      {640, 480, 640.0 / 480.0},
      {300, 700, 300.0 / 700.0},
      {1, 1, 1.0},
      {1920, 200, 9.6},
      {640, 0, 1.0},  // no area: a square aspect keeps the projection finite
      {0, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    // Matrix mode and polygon mode start at values the checks below reject, so a case can't pass
    // on what the previous one left.
    glMatrixMode(GL_TEXTURE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    onReshape(c.width, c.height);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.height);
    expectMatrixNear(current(GL_PROJECTION_MATRIX), perspective90(c.aspect, 0.5, 1000.0), 1e-5);
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_EQ(polygonMode[1], GL_LINE);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
  }
  onReshape(640, 480);
}

TEST_F(WindowTest, FramesPlaceTheCameraFromTwoClockQueries) {
  onReshape(640, 480);
  gFakeTicks = 1000;
  gFakeTickStep = 250;  // each query reads a quarter second after the one before
  // A new clock counts from its first query: ticks 1000 and 1250 become 0 s and 0.25 s.
  gClock = FrameClock();
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(7, 7, 7);  // the frame must start from the identity

  // First frame: tz = 0 from the first query, tx = 0.25 from the second.
  onDisplay();
  expectMatrixNear(current(GL_MODELVIEW_MATRIX), lookAtOrigin(120 * std::sin(0.25), -50.0, 120.0), 1e-4);

  // Next frame, read at 3000 and 3250 ticks: tz = 2.0, tx = 2.25.
  gFakeTicks = 3000;
  onDisplay();
  expectMatrixNear(current(GL_MODELVIEW_MATRIX), lookAtOrigin(120 * std::sin(2.25), -50.0, 120 * std::cos(2.0)),
                   1e-4);
  gFakeTickStep = 0;

  GLfloat color[4];
  glGetFloatv(GL_CURRENT_COLOR, color);
  EXPECT_EQ(color[0], 1.0f);
  EXPECT_EQ(color[1], 1.0f);
  EXPECT_EQ(color[2], 1.0f);
}

// Counts colour bytes, not pixels: an all-white window gives 640 * 480 * 3 = 921600.
int litBytesOnScreen() {
  Pixels pixels(640, 480);
  readWindow(pixels);
  int lit = 0;
  for (int i = 0; i < 640 * 480 * 3; ++i) {
    lit += pixels.rgb[i] != 0 ? 1 : 0;
  }
  return lit;
}

TEST_F(WindowTest, EmptySceneShowsABlackFrame) {
  onReshape(640, 480);
  // Starting from a white window shows that the black found later was drawn by onDisplay.
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
  ASSERT_EQ(litBytesOnScreen(), 640 * 480 * 3);

  // The clear colour stays set in the context, so white would carry over into later clears.
  glClearColor(0, 0, 0, 0);
  onDisplay();
  EXPECT_EQ(litBytesOnScreen(), 0);
}

}  // namespace
