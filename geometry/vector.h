#pragma once

// Single-precision vectors and the plane equation. Storage is always 32-bit
// float; intermediate results may be wider.

struct Vector3 {
  float x, y, z;
};

struct Vector4 {
  float x, y, z, w;

  Vector4& operator+=(const Vector4& other);
};

Vector4 operator*(const Vector4& v, float s);

// The points p with a·p.x + b·p.y + c·p.z + d = 0; (a, b, c) is the unit normal.
struct Plane {
  float a, b, c, d;

  // The normal is taken as it is: callers normalise it first.
  static Plane fromPointAndNormal(const Vector3& point, const Vector3& normal);
};

Vector3 operator-(const Vector3& a, const Vector3& b);

// Returned in double precision, so that callers compare it against a
// threshold without rounding it to float first.
double length(const Vector3& v);

// Scales v in place to unit length; a zero vector stays as it is.
void normalize(Vector3& v);

// The right-handed cross product a × b.
Vector3 cross(const Vector3& a, const Vector3& b);
