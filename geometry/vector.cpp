/*
 * Component-wise arithmetic on plain float vectors, with lengths worked out in double.
 */
#include "geometry/vector.h"

#include <cmath>

Vector4& Vector4::operator+=(const Vector4& other) {
  x += other.x;
  y += other.y;
  z += other.z;
  w += other.w;
  return *this;
}

Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }

// d is minus the dot product of normal and point, which puts the point on the plane: (0, 0, 2)
// with normal (0, 0, 1) gives d = -2.
Plane Plane::fromPointAndNormal(const Vector3& point, const Vector3& normal) {
  return {normal.x, normal.y, normal.z,
          -(point.z * normal.z + point.y * normal.y + point.x * normal.x)};
}

Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

double length(const Vector3& v) {
  // Widened before squaring: 1e30 squared overflows a float but fits a double.
  const double x = v.x;
  const double y = v.y;
  const double z = v.z;
  return std::sqrt((x * x + y * y) + z * z);
}

void normalize(Vector3& v) {
  const double l = length(v);
  // Without this, a zero vector would turn into NaNs.
  if (l == 0.0) {
    return;
  }
  const double scale = 1.0 / l;
  v.x = static_cast<float>(v.x * scale);
  v.y = static_cast<float>(v.y * scale);
  v.z = static_cast<float>(v.z * scale);
}

Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
