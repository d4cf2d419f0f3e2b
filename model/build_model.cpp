#include "model/build_model.h"

#include <cstdio>
#include <utility>

#include "model/knot_tables.h"

const char kOutOfMemoryMessage[] = "error: not enough memory\n";

namespace {

bool outOfMemory() {
  std::fputs(kOutOfMemoryMessage, stderr);
  return false;
}

// The square and, after its corners, the vertex at its centre, which no
// polygon uses but which keeps its place in the list and its numbering.
bool addSquare(VertexList& vertices, PolygonList& polygons) {
  Polygon<VertexRef> square;
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& corner : corners) {
    const VertexRef ref(Vertex(corner[0], corner[1], 0), vertices);
    if (ref.vertex == nullptr || !square.insert(square.size(), &ref, 1)) {
      return false;
    }
  }
  if (VertexRef(square.average(), vertices).vertex == nullptr) {
    return false;
  }
  square.computePlane();
  // Moved, not copied: the square is not needed here any more.
  return polygons.append(std::move(square));
}

bool addTablePoints(VertexList& vertices) {
  const int base = vertices.size();
  vertices.reserve(base + kVertexCount);
  if (vertices.capacity() < base + kVertexCount) {
    return false;
  }
  for (int i = 0; i < kVertexCount; ++i) {
    Vertex* vertex = newVertex(Vertex(lookupPosition(i)));
    if (vertex == nullptr) {
      return false;
    }
    vertices.append(vertex);  // cannot fail: the room was reserved above
  }
  return true;
}

// `base` is the list entry of table point 0.
bool addTableTriangles(VertexList& vertices, PolygonList& polygons, int base) {
  // Room for the square already there too, so that the list never grows
  // again and holds no more than it needs.
  const int total = polygons.size() + kFaceCount;
  polygons.reserve(total);
  if (polygons.capacity() < total) {
    return false;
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

bool buildModel(VertexList& vertices, PolygonList& polygons) {
  if (!addSquare(vertices, polygons)) {
    return outOfMemory();
  }
  const int base = vertices.size();
  if (!addTablePoints(vertices) || !addTableTriangles(vertices, polygons, base)) {
    return outOfMemory();
  }
  return true;
}
