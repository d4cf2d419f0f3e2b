#pragma once

#include <GL/gl.h>

#include "geometry/growable_array.h"

// The outline edges of polygons given as a mesh gives them (vertex numbers
// polygon after polygon, and the corner count of each), every undirected
// edge once: pairs of vertex numbers, lower first, in ascending order. These
// drawn as GL_LINES show the same outlines as the polygons in line mode with
// no edge drawn twice. Polygons of fewer than three corners, which OpenGL
// does not draw, add no edges. False when memory runs out.
bool findDistinctEdges(const GLuint* indices, const GLsizei* counts, int polygonCount, GrowableArray<GLuint>& pairs);
