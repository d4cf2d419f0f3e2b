/*
 * Gives each way of drawing as an entry of plain functions over the shared scene, which the
 * benchmark calls through one table. A way that binds buffers or enables arrays here also undoes
 * that, in its draw function or in its end function, so that the next way starts from clean state.
 * This matters most to the client-memory way, whose addresses would be read as offsets if a buffer
 * were still bound.
 */
#include "bench/drawing_ways.h"

#include <cstdint>

#include "glext/entry_points.h"

namespace {

// Three floats of normal, then three of position: 24 bytes a vertex, with the position at byte 12.
constexpr GLsizei kStride = 6 * sizeof(float);
// Where the position starts in each interleaved normal-and-position vertex.
const void* const kPositionOffset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(3 * sizeof(float)));

void drawBufferMesh(const BenchScene& scene) { scene.bufferMesh->draw(); }

void drawClientMesh(const BenchScene& scene) { scene.clientMesh->draw(); }

void drawNothing(const BenchScene&) {}

void drawOldWay(const BenchScene& scene) { drawImmediate(*scene.polygons); }

void callDisplayList(const BenchScene& scene) { glCallList(scene.displayList); }

// Positions only, each edge once: the least a driver can be asked to do for
// the same outlines.
void drawDistinctEdges(const BenchScene& scene) {
  glEnableClientState(GL_VERTEX_ARRAY);
  // The vertex buffer must be bound before glVertexPointer, which ties the offset to the buffer
  // bound at that moment.
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, scene.bufferMesh->vertexBuffer.name);
  gl::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, scene.edgeBuffer);
  glVertexPointer(3, GL_FLOAT, kStride, kPositionOffset);
  // With the edge buffer bound, null means its first byte. The count is of indices, two for each
  // edge.
  glDrawElements(GL_LINES, scene.edgeIndexCount, GL_UNSIGNED_INT, nullptr);
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// The mesh's own buffers and arrays, bound once for the whole run, so that
// each frame costs the multi-draw call alone.
void bindMeshOnce(const BenchScene& scene) {
  const VertexArrayMesh& mesh = *scene.bufferMesh;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.vertexBuffer.name);
  gl::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh.indexBuffer.name);
  // Null is the start of the vertex buffer bound above, so the order of these calls matters.
  glInterleavedArrays(mesh.format, kStride, nullptr);
}

void multiDrawOnly(const BenchScene& scene) {
  const VertexArrayMesh& mesh = *scene.bufferMesh;
  // Relies on the bindings made by bindMeshOnce: the mesh's offsets are byte positions in the
  // bound index buffer.
  gl::glMultiDrawElements(GL_POLYGON, mesh.counts, GL_UNSIGNED_INT, mesh.offsets, mesh.polygonCount);
}

void unbindMesh(const BenchScene&) {
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
}

}  // namespace

// The order must match the way constants in the header, which index this table and the results.
const DrawingWay kDrawingWays[kDrawingWayCount] = {
    {"`VertexArrayMesh::draw`, buffer objects", "program: buffer objects", true, nullptr, drawBufferMesh, nullptr},
    {"The same again, timed as a way of its own: the A/A pair", "A/A: program again", true, nullptr, drawBufferMesh,
     nullptr},
    {"`VertexArrayMesh::draw`, client memory", "program: client memory", false, nullptr, drawClientMesh, nullptr},
    {"Empty frame (clear and swap only): the floor", "empty frame", false, nullptr, drawNothing, nullptr},
    {"Immediate mode, one `glBegin(GL_POLYGON)` per polygon", "immediate mode", false, nullptr, drawOldWay, nullptr},
    {"Immediate mode compiled into a display list", "display list", false, nullptr, callDisplayList, nullptr},
    {"One `glDrawElements(GL_LINES)` over the distinct edges", "GL_LINES: distinct edges", true, nullptr,
     drawDistinctEdges, nullptr},
    {"Bare `glMultiDrawElements` over the mesh's buffers", "bare multi-draw", true, bindMeshOnce, multiDrawOnly,
     unbindMesh},
};
