/*
 * Prepares a flat view for the small model, judges the pixels drawn in it and checks the OpenGL
 * state afterwards. A test calls prepareOutlineView, draws, reads the pixels back and passes them
 * to expectSmallModelOutlines. The expected edges are computed from the corner table the model is
 * built from, so drawing and judging share one set of coordinates.
 */
#include "tests/render/outline_view.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/render/small_model.h"
#include "tests/support/pixels.h"

namespace {

struct Edge {
  int from;
  int to;
};

// Vertex numbers of the square's four sides and the triangle's three. The polygons share only
// corner 1, so no edge is listed twice.
const Edge kEdges[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 5}, {5, 6}, {6, 1}};

bool isWhite(const Pixels& pixels, int x, int y) { return pureWhite(pixels.at(x, y)); }

bool isBlack(const Pixels& pixels, int x, int y) { return pureBlack(pixels.at(x, y)); }

double distanceToEdge(double x, double y, const Edge& edge) {
  const double ax = kSmallModelCorners[edge.from][0];
  const double ay = kSmallModelCorners[edge.from][1];
  const double dx = kSmallModelCorners[edge.to][0] - ax;
  const double dy = kSmallModelCorners[edge.to][1] - ay;
  // Clamping keeps the nearest point on the segment. For edge 0-1 and the point (310.5, 100.5), t
  // would be 1.05 but becomes 1, giving a distance of 10 from corner 1. The two ends must differ,
  // or the division is by zero.
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

}  // namespace

void prepareOutlineView() {
  glViewport(0, 0, 640, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit per pixel, so the corner table can be read as window coordinates.
  glOrtho(0.0, 640.0, 0.0, 480.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(1.0f, 1.0f, 1.0f);
}

void expectSmallModelOutlines(const Pixels& pixels) {
  for (const Edge& edge : kEdges) {
    // Midpoints fall on pixel centres and the cast drops the half: edge 0-1 has its middle at x =
    // 200.5, which is pixel 200.
    const int x = static_cast<int>((kSmallModelCorners[edge.from][0] + kSmallModelCorners[edge.to][0]) / 2);
    const int y = static_cast<int>((kSmallModelCorners[edge.from][1] + kSmallModelCorners[edge.to][1]) / 2);
    EXPECT_TRUE(isWhite(pixels, x, y)) << "middle of edge " << edge.from << "-" << edge.to << " at " << x << ", " << y;
  }
  // The square's centre is vertex 4, which no polygon uses.
  EXPECT_TRUE(isBlack(pixels, 200, 200));
  // Inside the triangle, which a filled polygon would light; the next point is background.
  EXPECT_TRUE(isBlack(pixels, 400, 150));
  EXPECT_TRUE(isBlack(pixels, 50, 50));
  int offEdge = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      double nearest = 1e9;
      for (const Edge& edge : kEdges) {
        // A pixel is measured from its centre, half a unit in from its corner.
        nearest = std::min(nearest, distanceToEdge(x + 0.5, y + 0.5, edge));
      }
      offEdge += !isBlack(pixels, x, y) && nearest > 1.5 ? 1 : 0;
    }
  }
  EXPECT_EQ(offEdge, 0) << "lit pixels away from every edge";
}

void expectDrawStateRestored() {
  // Starts at a value that fails the checks below, so a query that writes nothing cannot pass for
  // an unbound target.
  GLint arrayBuffer = -1;
  GLint elementBuffer = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elementBuffer);
  EXPECT_EQ(arrayBuffer, 0);
  EXPECT_EQ(elementBuffer, 0);
  EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
