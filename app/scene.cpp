#include "app/scene.h"

#include <cstdio>
#include <new>

#include "geometry/memory.h"
#include "glext/entry_points.h"
#include "model/build_model.h"
#include "render/vertex_array_mesh.h"

VertexArrayMesh* gMesh = nullptr;

namespace {

// The mesh copies all it needs, so the model and its records go at once.
void releaseModel(VertexList& vertices, PolygonList& polygons) {
  polygons.clear();
  deleteVertices(vertices);
}

}  // namespace

bool setupScene() {
  VertexList vertices;
  PolygonList polygons;
  if (!buildModel(vertices, polygons)) {
    releaseModel(vertices, polygons);
    return false;
  }
  if (loadGl14EntryPoints() != 0) {
    std::fputs("error: OpenGL 1.4 not available, don't have vertex arrays\n", stderr);
    releaseModel(vertices, polygons);
    return false;
  }
  // Without room for the mesh the program still runs, showing an empty scene.
  if (void* block = memory::allocate(sizeof(VertexArrayMesh))) {
    gMesh = new (block) VertexArrayMesh(polygons.begin(), polygons.end(), vertices);
  }
  releaseModel(vertices, polygons);
  return true;
}

void drawScene() {
  if (gMesh != nullptr && gMesh->isValid()) {
    gMesh->draw();
  }
}
