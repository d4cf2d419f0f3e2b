#pragma once

#include "geometry/polygon.h"
#include "geometry/vertex_list.h"

// The built-in model with its knot tube `copies` times over, for measuring
// how set-up cost grows with the size of a model. The first copy is the
// built-in model exactly, square and centre vertex included; every further
// copy is the tube assembled again, its points shifted along x so that no two
// copies coincide, appended points first and then its triangles. Returns
// false when memory runs out; either way the caller releases the lists and
// owns the records the vertex list points at.
bool buildRepeatedModel(int copies, VertexList& vertices, PolygonList& polygons);
