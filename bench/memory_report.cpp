// What the program's own records and arrays take, computed from the counts
// and capacities of a model and mesh built as the program builds them, as a
// Markdown table. The allocator's own few bytes per block are not counted;
// the number of blocks is given instead.
//
// No OpenGL context is current here, so the mesh stays in client memory; the
// sizes of the buffer objects the program fills are the sizes of the arrays
// they copy.

#include <cstdio>
#include <new>

#include "bench/quiet_output.h"
#include "model/build_model.h"
#include "render/vertex_array_mesh.h"

namespace {

struct Totals {
  long kept;
  long setUpOnly;
  long blocks;
};

void printRow(const char* what, long count, long bytesEach, long blocks, bool kept, Totals& totals) {
  const long bytes = count * bytesEach;
  std::printf("| %s | %ld | %ld | %ld | %ld | %s |\n", what, count, bytesEach, bytes, blocks,
              kept ? "whole run" : "set-up only");
  (kept ? totals.kept : totals.setUpOnly) += bytes;
  totals.blocks += blocks;
}

void printReport(const VertexList& vertices, const PolygonList& polygons, const VertexArrayMesh& mesh) {
  long corners = 0;
  for (const Polygon<VertexRef>& polygon : polygons) {
    corners += polygon.vertices.capacity();
  }
  const long vertexFloats = static_cast<long>(mesh.vertexCount) * mesh.floatsPerVertex;
  Totals totals{0, 0, 0};
  std::printf("| What | Count | Bytes each | Bytes | Heap blocks | Lifetime |\n");
  std::printf("|---|--:|--:|--:|--:|---|\n");
  printRow("Vertex records (`Vertex`)", vertices.size(), sizeof(Vertex), vertices.size(), false, totals);
  printRow("Vertex list (pointers, by capacity)", vertices.capacity(), sizeof(Vertex*), 1, false, totals);
  printRow("Polygon list (`Polygon<VertexRef>`, by capacity)", polygons.capacity(), sizeof(Polygon<VertexRef>), 1,
           false, totals);
  printRow("Polygon corners (`VertexRef`, by capacity)", corners, sizeof(VertexRef), polygons.size(), false, totals);
  printRow("Mesh object (`VertexArrayMesh`)", 1, sizeof(VertexArrayMesh), 1, true, totals);
  printRow("Mesh vertex data (floats)", vertexFloats, sizeof(float), 1, true, totals);
  printRow("Mesh indices", mesh.indexCount, sizeof(GLuint), 1, true, totals);
  printRow("Mesh counts", mesh.polygonCount, sizeof(GLsizei), 1, true, totals);
  printRow("Mesh offsets", mesh.polygonCount, sizeof(const void*), 1, true, totals);
  printRow("Buffer objects: vertex data and indices, copied by the driver", vertexFloats + mesh.indexCount, 4, 0,
           true, totals);
  std::printf("\nKept for the whole run: %ld bytes. At the peak of set-up, with the model and the mesh both "
              "alive: %ld bytes, in %ld heap blocks besides the driver's.\n",
              totals.kept, totals.kept + totals.setUpOnly, totals.blocks);
}

}  // namespace

int main() {
  VertexList vertices;
  PolygonList polygons;
  if (!buildModel(vertices, polygons)) {
    return 1;
  }
  const int quiet = silenceOutput(stderr);
  auto* mesh = new (std::nothrow) VertexArrayMesh(polygons.begin(), polygons.end(), vertices);
  restoreOutput(stderr, quiet);
  const bool ok = mesh != nullptr && mesh->isValid();
  if (ok) {
    printReport(vertices, polygons, *mesh);
  } else {
    std::fputs("error: not enough memory for the mesh\n", stderr);
  }
  delete mesh;
  deleteVertices(vertices);
  polygons.clear();
  return ok ? 0 : 1;
}
