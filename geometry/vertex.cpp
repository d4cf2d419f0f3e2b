/*
 * Builds, sums and scales whole vertex records, so that adding several and multiplying by one over
 * their number gives their mean. Both operators must cover each field, or an average would
 * silently lose one.
 */
#include "geometry/vertex.h"

#include <cstddef>

// Offsets are counted in floats: three for position, three for normal and four for color put
// texCoord at 10.
static_assert(offsetof(Vertex, position) == 0 * sizeof(float), "position comes first");
static_assert(offsetof(Vertex, normal) == 3 * sizeof(float), "normal follows position");
static_assert(offsetof(Vertex, color) == 6 * sizeof(float), "color follows normal");
static_assert(offsetof(Vertex, texCoord) == 10 * sizeof(float), "texCoord follows color");

Vertex::Vertex(float x, float y, float z) : Vertex(Vector3{x, y, z}) {}

// The zeroed fields make Vertex(0, 0, 0) a neutral start for a sum.
Vertex::Vertex(const Vector3& p) : position(p), normal{}, color{}, texCoord{} {}

Vertex& Vertex::operator+=(const Vertex& other) {
  position.x += other.position.x;
  position.y += other.position.y;
  position.z += other.position.z;
  normal.x += other.normal.x;
  normal.y += other.normal.y;
  normal.z += other.normal.z;
  color += other.color;
  for (int unit = 0; unit < 4; ++unit) {
    texCoord[unit] += other.texCoord[unit];
  }
  return *this;
}

Vertex operator*(const Vertex& v, float s) {
  // Vertex has no default constructor, so a copy supplies the object to overwrite.
  Vertex result = v;
  result.position = {v.position.x * s, v.position.y * s, v.position.z * s};
  result.normal = {v.normal.x * s, v.normal.y * s, v.normal.z * s};
  result.color = v.color * s;
  for (int unit = 0; unit < 4; ++unit) {
    result.texCoord[unit] = v.texCoord[unit] * s;
  }
  return result;
}
