/*
 * Builds everything the drawing ways draw from out of one model: two meshes, an index buffer of
 * distinct edges and a display list. Both meshes are made the same way, and one is then moved back
 * to client arrays, so that the pair differs only in where the data lies. A failure after the
 * first line of the build leaves through one helper, which prints, releases what exists so far and
 * returns false. The window's context must be current for building, drawing and releasing alike.
 */
#include "bench/bench_scene.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "bench/distinct_edges.h"
#include "bench/quiet_output.h"
#include "glext/entry_points.h"

namespace {

// Each mesh announces its mode on the standard output; the report says
// which modes it measured instead.
VertexArrayMesh* newMesh(const PolygonList& polygons, const VertexList& vertices) {
  // The output is restored before the mesh is looked at, so both outcomes leave it working. No
  // memory for the object and a mesh that reports itself invalid both come back as null, which
  // gives the caller one test.
  const int saved = silenceOutput(stdout);
  auto* mesh = new (std::nothrow) VertexArrayMesh(polygons.begin(), polygons.end(), vertices);
  restoreOutput(stdout, saved);
  if (mesh != nullptr && !mesh->isValid()) {
    delete mesh;
    return nullptr;
  }
  return mesh;
}

// Puts an uploaded mesh back on its client arrays, where a driver without
// buffer objects would have left it: offsets become addresses again.
void drawFromClientMemory(VertexArrayMesh& mesh) {
  if (!mesh.useBuffers) {
    return;
  }
  for (int k = 0; k < mesh.polygonCount; ++k) {
    // Pointer arithmetic on the index array counts elements, not bytes: an offset of 48 bytes
    // becomes the address of index 12.
    const auto byteOffset = reinterpret_cast<std::uintptr_t>(mesh.offsets[k]);
    mesh.offsets[k] = mesh.indices + byteOffset / sizeof(GLuint);
  }
  // Also guards against a second call, which would take the addresses for offsets.
  mesh.useBuffers = false;
  mesh.vertexBuffer.release();
  mesh.indexBuffer.release();
}

bool uploadEdges(const VertexArrayMesh& mesh, BenchScene& scene) {
  GrowableArray<GLuint> pairs;
  if (!findDistinctEdges(mesh.indices, mesh.counts, mesh.polygonCount, pairs)) {
    return false;
  }
  gl::glGenBuffersARB(1, &scene.edgeBuffer);
  // The name was zeroed at the start of the build, so 0 here means that none was made.
  if (scene.edgeBuffer == 0) {
    return false;
  }
  gl::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, scene.edgeBuffer);
  gl::glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(pairs.size() * sizeof(GLuint)),
                      pairs.begin(), GL_STATIC_DRAW_ARB);
  // Left bound, this buffer would turn the client mesh's index addresses into offsets.
  gl::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  scene.edgeIndexCount = pairs.size();
  return true;
}

bool fail(const char* message, BenchScene& scene) {
  std::fprintf(stderr, "error: %s\n", message);
  releaseBenchScene(scene);
  return false;
}

}  // namespace

void drawImmediate(const PolygonList& polygons) {
  for (const Polygon<VertexRef>& polygon : polygons) {
    glBegin(GL_POLYGON);
    for (const VertexRef& element : polygon.vertices) {
      const Vertex& vertex = *element.vertex;
      glNormal3f(vertex.normal.x, vertex.normal.y, vertex.normal.z);
      glVertex3f(vertex.position.x, vertex.position.y, vertex.position.z);
    }
    glEnd();
  }
}

bool buildBenchScene(const PolygonList& polygons, const VertexList& vertices, BenchScene& scene) {
  // Cleared before the first step that can fail, because the failure path releases whatever the
  // scene holds.
  scene = BenchScene{&polygons, nullptr, nullptr, 0, 0, 0};
  if (loadGl14EntryPoints() != 0) {
    return fail("OpenGL 1.4 not available", scene);
  }
  scene.bufferMesh = newMesh(polygons, vertices);
  scene.clientMesh = newMesh(polygons, vertices);
  if (scene.bufferMesh == nullptr || scene.clientMesh == nullptr) {
    return fail("not enough memory for the meshes", scene);
  }
  drawFromClientMemory(*scene.clientMesh);
  // Without buffer objects the null mesh marks those ways as unavailable, and the edge buffer
  // stays 0.
  if (!scene.bufferMesh->useBuffers) {
    delete scene.bufferMesh;
    scene.bufferMesh = nullptr;
  } else if (!uploadEdges(*scene.bufferMesh, scene)) {
    return fail("not enough memory for the edges", scene);
  }
  scene.displayList = glGenLists(1);
  if (scene.displayList == 0) {
    return fail("no display list to be had", scene);
  }
  // Vertex values are copied into the list as it is compiled, and nothing is drawn yet.
  glNewList(scene.displayList, GL_COMPILE);
  drawImmediate(polygons);
  glEndList();
  return true;
}

void releaseBenchScene(BenchScene& scene) {
  if (scene.displayList != 0) {
    glDeleteLists(scene.displayList, 1);
  }
  if (scene.edgeBuffer != 0) {
    gl::glDeleteBuffersARB(1, &scene.edgeBuffer);
  }
  delete scene.bufferMesh;
  delete scene.clientMesh;
  // With the handles cleared, a second release does nothing.
  scene = BenchScene{scene.polygons, nullptr, nullptr, 0, 0, 0};
}
