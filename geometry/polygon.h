#pragma once

#include "geometry/growable_array.h"
#include "geometry/vector.h"
#include "geometry/vertex.h"
#include "geometry/vertex_list.h"

// Edges and normals shorter than this do not define a plane.
constexpr float kPlaneEpsilon = 0.01f;

// The vertex an element stands for, whether held by value or by reference.
inline const Vertex& vertexOf(const Vertex& element) { return element; }
inline const Vertex& vertexOf(const VertexRef& element) { return *element.vertex; }

// An ordered ring of corners with a cached plane. E is Vertex or VertexRef.
template <class E>
class Polygon {
 public:
  GrowableArray<E> vertices;
  Plane plane{};  // valid only after computePlane() succeeded

  int size() const { return vertices.size(); }

  // Makes this polygon a copy of `other`, corners and plane. False, with the
  // polygon as it was, when room for the corners cannot be had.
  bool copyFrom(const Polygon& other) {
    if (!vertices.copyFrom(other.vertices)) {
      return false;
    }
    plane = other.plane;
    return true;
  }

  // Inserts `count` elements from `first` before index `position`, after
  // making room for size() + count; false when that room cannot be had.
  bool insert(int position, const E* first, int count) { return vertices.insert(position, first, count); }

  // The mean of the corner positions; the origin for an empty polygon.
  Vector3 centroid() const {
    Vector3 sum{0, 0, 0};
    for (const E& element : vertices) {
      const Vector3& p = vertexOf(element).position;
      sum.x += p.x;
      sum.y += p.y;
      sum.z += p.z;
    }
    if (size() == 0) {
      return sum;
    }
    const float scale = 1.0f / static_cast<float>(size());
    return {sum.x * scale, sum.y * scale, sum.z * scale};
  }

  // The mean of the whole vertex records; the zero vertex for an empty polygon.
  Vertex average() const {
    Vertex sum(0, 0, 0);
    for (const E& element : vertices) {
      sum += vertexOf(element);
    }
    if (size() == 0) {
      return sum;
    }
    return sum * (1.0f / static_cast<float>(size()));
  }

  // Finds the plane from the earliest usable pair of edges leaving one
  // corner: the earliest i, then for it the earliest j. The normal points to
  // the side from which the corners run counter-clockwise, and the plane
  // passes through the first corner. False leaves `plane` as it was.
  bool computePlane() {
    const int n = size();
    if (n < 3) {
      return false;
    }
    for (int i = 1; i < n; ++i) {
      const Vector3& pi = positionAt(i);
      const Vector3 e1 = positionAt(i - 1) - pi;
      if (length(e1) < kPlaneEpsilon) {
        continue;
      }
      for (int j = 0; j < n; ++j) {
        if (j == i || j == i - 1) {
          continue;
        }
        const Vector3 e2 = positionAt(j) - pi;
        if (length(e2) < kPlaneEpsilon) {
          continue;
        }
        Vector3 m = cross(e2, e1);
        if (length(m) < kPlaneEpsilon) {
          continue;
        }
        normalize(m);
        plane = Plane::fromPointAndNormal(positionAt(0), m);
        return true;
      }
    }
    return false;
  }

 private:
  const Vector3& positionAt(int k) const { return vertexOf(vertices[k]).position; }
};

// A model's polygons, in drawing order.
using PolygonList = GrowableArray<Polygon<VertexRef>>;
