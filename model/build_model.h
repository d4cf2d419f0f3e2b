#pragma once

#include "geometry/polygon.h"
#include "geometry/vertex_list.h"

// Fills the empty `vertices` and `polygons` with the built-in model: first a
// square in the plane z = 0 with an unused centre vertex after its corners,
// then the knot tube's points and triangles in table order. On running out
// of memory it prints one message and returns false at once. Either way the
// caller releases the lists and owns every record the vertex list points at.
bool buildModel(VertexList& vertices, PolygonList& polygons);

// The message buildModel prints on the standard error stream when memory
// runs out.
extern const char kOutOfMemoryMessage[];
