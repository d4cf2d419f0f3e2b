#pragma once

// The camera's matrices worked out from their definitions, independently of
// GLU, for tests that check what the program sets up and where it draws.

struct Matrix {
  double m[16];  // column-major, as OpenGL keeps it
};

// The matrix OpenGL holds for `which` (GL_PROJECTION_MATRIX, ...).
Matrix current(unsigned which);

// The perspective projection for a vertical field of view of 90°.
Matrix perspective90(double aspect, double zNear, double zFar);

// The view from `eye` towards the origin with +y up.
Matrix lookAtOrigin(double ex, double ey, double ez);

// Where a point of model space lands in a window of the given size, in
// pixels from the bottom-left corner, under `projection` and `view`.
struct WindowPoint {
  double x;
  double y;
};
WindowPoint project(const Matrix& projection, const Matrix& view, const double point[3], int width, int height);
