/*
 * Computes reference projection and view matrices in double precision and carries model points
 * through them to window pixels. All matrices are column-major, so the element at a given row and
 * column is m[4 * column + row], and the results can be compared directly with what OpenGL
 * returns.
 */
#include "tests/app/camera_math.h"

#include <GL/gl.h>

#include <cmath>

Matrix current(unsigned which) {
  GLfloat values[16];
  glGetFloatv(which, values);
  Matrix result{};
  for (int i = 0; i < 16; ++i) {
    result.m[i] = values[i];
  }
  return result;
}

Matrix perspective90(double aspect, double zNear, double zFar) {
  // cot(45°) = 1
  Matrix p{};
  p.m[0] = 1.0 / aspect;
  p.m[5] = 1.0;
  // With zNear 1 and zFar 3 this is -2 and m[14] is -3, so eye depths -1 and -3 map to -1 and 1
  // after the division by w.
  p.m[10] = (zFar + zNear) / (zNear - zFar);
  p.m[11] = -1.0;
  p.m[14] = 2.0 * zFar * zNear / (zNear - zFar);
  return p;
}

Matrix lookAtOrigin(double ex, double ey, double ez) {
  const double fl = std::sqrt(ex * ex + ey * ey + ez * ez);
  const double f[3] = {-ex / fl, -ey / fl, -ez / fl};
  // s = f × (0, 1, 0), normalised; u = s × f.
  double s[3] = {-f[2], 0.0, f[0]};
  // The eye must lie off the y axis, where this length would be 0.
  const double sl = std::sqrt(s[0] * s[0] + s[2] * s[2]);
  s[0] /= sl;
  s[2] /= sl;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  const double e[3] = {ex, ey, ez};
  Matrix v{};
  for (int i = 0; i < 3; ++i) {
    v.m[4 * i + 0] = s[i];
    v.m[4 * i + 1] = u[i];
    v.m[4 * i + 2] = -f[i];
  }
  // The translation brings the eye to the origin: for an eye at (0, 0, 5), m[14] is -5.
  v.m[12] = -(s[0] * e[0] + s[1] * e[1] + s[2] * e[2]);
  v.m[13] = -(u[0] * e[0] + u[1] * e[1] + u[2] * e[2]);
  v.m[14] = f[0] * e[0] + f[1] * e[1] + f[2] * e[2];
  v.m[15] = 1.0;
  return v;
}

namespace {

void transform(const Matrix& a, const double in[4], double out[4]) {
  for (int row = 0; row < 4; ++row) {
    out[row] = a.m[row] * in[0] + a.m[4 + row] * in[1] + a.m[8 + row] * in[2] + a.m[12 + row] * in[3];
  }
}

}  // namespace

WindowPoint project(const Matrix& projection, const Matrix& view, const double point[3], int width, int height) {
  const double model[4] = {point[0], point[1], point[2], 1.0};
  double eye[4];
  double clip[4];
  transform(view, model, eye);
  transform(projection, eye, clip);
  return {(clip[0] / clip[3] + 1.0) * 0.5 * width, (clip[1] / clip[3] + 1.0) * 0.5 * height};
}
