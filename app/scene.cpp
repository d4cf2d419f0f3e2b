#include "app/scene.h"

#include <cstdio>
#include <new>

#include "app/desktop.h"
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

const char kNoOpenGl14Message[] = "error: OpenGL 1.4 not available, don't have vertex arrays\n";

// The end of a set-up that cannot go on, whose message has been printed.
bool fail(const char* message, VertexList& vertices, PolygonList& polygons) {
  releaseModel(vertices, polygons);
  showStartupError(message);
  return false;
}

}  // namespace

bool setupScene() {
  VertexList vertices;
  PolygonList polygons;
  if (!buildModel(vertices, polygons)) {
    return fail(kOutOfMemoryMessage, vertices, polygons);
  }
  if (loadGl14EntryPoints() != 0) {
    std::fputs(kNoOpenGl14Message, stderr);
    return fail(kNoOpenGl14Message, vertices, polygons);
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
