#include "bench/repeated_model.h"

#include <utility>

#include "model/build_model.h"
#include "model/knot_tables.h"

namespace {

// Wider than the tube, so that the copies stand apart.
constexpr float kCopySpacing = 200.0f;

bool appendTube(float shift, VertexList& vertices, PolygonList& polygons) {
  const int base = vertices.size();
  for (int i = 0; i < kVertexCount; ++i) {
    Vector3 position = lookupPosition(i);
    position.x += shift;
    Vertex* vertex = newVertex(Vertex(position));
    if (vertex == nullptr || !vertices.append(vertex)) {
      deleteVertex(vertex);
      return false;
    }
  }
  for (const auto& face : kFaceIndices) {
    Polygon<VertexRef> triangle;
    for (const std::int32_t corner : face) {
      const VertexRef ref(vertices[base + corner], &vertices);
      if (!triangle.insert(triangle.size(), &ref, 1)) {
        return false;
      }
    }
    if (!polygons.append(std::move(triangle))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool buildRepeatedModel(int copies, VertexList& vertices, PolygonList& polygons) {
  if (!buildModel(vertices, polygons)) {
    return false;
  }
  const int vertexTotal = vertices.size() + (copies - 1) * kVertexCount;
  const int polygonTotal = polygons.size() + (copies - 1) * kFaceCount;
  vertices.reserve(vertexTotal);
  polygons.reserve(polygonTotal);
  if (vertices.capacity() < vertexTotal || polygons.capacity() < polygonTotal) {
    return false;
  }
  for (int copy = 1; copy < copies; ++copy) {
    if (!appendTube(kCopySpacing * static_cast<float>(copy), vertices, polygons)) {
      return false;
    }
  }
  return true;
}
