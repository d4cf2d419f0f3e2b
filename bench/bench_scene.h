#pragma once

#include <GL/gl.h>

#include "geometry/polygon.h"
#include "geometry/vertex_list.h"
#include "render/vertex_array_mesh.h"

// What the ways of drawing the picture draw from, built once per run with
// the window's context current.
struct BenchScene {
  const PolygonList* polygons;  // the model itself, which the old ways walk
  VertexArrayMesh* bufferMesh;  // in buffer objects; null when the driver has none
  VertexArrayMesh* clientMesh;  // the same arrays, drawn from client memory
  GLuint displayList;           // the immediate-mode drawing, compiled once
  GLuint edgeBuffer;            // index pairs of the distinct edges; 0 without buffer objects
  GLsizei edgeIndexCount;
};

// Builds the scene from the model, which must outlive it. False, having
// printed why, when something cannot be had; what was built is then released.
bool buildBenchScene(const PolygonList& polygons, const VertexList& vertices, BenchScene& scene);

void releaseBenchScene(BenchScene& scene);

// One glBegin(GL_POLYGON)/glEnd per polygon, a normal and a position per
// corner: how programs drew before vertex arrays.
void drawImmediate(const PolygonList& polygons);
