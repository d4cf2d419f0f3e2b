#include "bench/repeated_model.h"

#include <utility>

#include "model/build_model.h"
#include "model/knot_tables.h"

namespace {

// Wider than the tube, so that the copies stand apart.
constexpr float kCopySpacing = 200.0f;

// Assembles the built-in model once more and moves its tube, shifted along
// x, into the lists; the copy's square and centre vertex are dropped. The
// caller has made room for the tube in both lists.
bool appendTube(float shift, VertexList& vertices, PolygonList& polygons) {
  VertexList copyVertices;
  PolygonList copyPolygons;
  if (!buildModel(copyVertices, copyPolygons)) {
    deleteVertices(copyVertices);
    return false;
  }
  const int tubeStart = copyVertices.size() - kVertexCount;
  for (int i = 0; i < copyVertices.size(); ++i) {
    Vertex* vertex = copyVertices[i];
    if (i < tubeStart) {
      deleteVertex(vertex);
      continue;
    }
    vertex->position.x += shift;
    vertices.append(vertex);
  }
  copyVertices.clear();  // its records now belong to `vertices`
  for (int k = 1; k < copyPolygons.size(); ++k) {
    Polygon<VertexRef>& triangle = copyPolygons[k];
    for (VertexRef& corner : triangle.vertices) {
      corner.list = &vertices;
    }
    polygons.append(std::move(triangle));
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
