#pragma once

#include "geometry/vector.h"

// The one vertex format: 26 floats, laid out with nothing between the fields.
// Colour and texture coordinates travel with every copy and every average.
struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector4 color;
  Vector4 texCoord[4];

  Vertex(float x, float y, float z);
  explicit Vertex(const Vector3& p);

  // Field by field; nothing is renormalised or clamped.
  Vertex& operator+=(const Vertex& other);
};

Vertex operator*(const Vertex& v, float s);

static_assert(sizeof(Vertex) == 26 * sizeof(float), "Vertex must be 26 packed floats");
