/*
 * Turns a list of polygons into flat vertex, index, count and offset arrays, and draws them with
 * one call. The constructor sizes and allocates the arrays, fills them, then tries to move
 * vertices and indices into buffer objects. The order matters: the index copy stores client
 * addresses in the offsets, and a successful upload rewrites them as byte offsets. The drawing
 * code relies on useBuffers to tell which of the two the offsets hold.
 */
#include "render/vertex_array_mesh.h"

#include <cstdint>
#include <cstdio>

#include "geometry/memory.h"
#include "glext/entry_points.h"
#include "render/vertex_numbering.h"

namespace {

template <class T>
T* allocateArray(std::int32_t count) {
  // The count is widened before the multiplication, so the byte size is computed in size_t rather
  // than in 32 bits.
  return static_cast<T*>(memory::allocate(sizeof(T) * static_cast<std::size_t>(count)));
}

}  // namespace

VertexArrayMesh::VertexArrayMesh(const Polygon<VertexRef>* first, const Polygon<VertexRef>* end,
                                 const VertexList& vertices)
    : vertexCount(0),
      floatsPerVertex(6),
      format(GL_N3F_V3F),
      vertexData(nullptr),
      indexCount(0),
      indices(nullptr),
      polygonCount(0),
      counts(nullptr),
      offsets(nullptr),
      vertexBuffer(GL_ARRAY_BUFFER_ARB),
      indexBuffer(GL_ARRAY_BUFFER_ARB),
      useBuffers(false) {
  vertexCount = vertices.size();
  for (const Polygon<VertexRef>* polygon = first; polygon != end; ++polygon) {
    indexCount += polygon->size();
  }
  polygonCount = static_cast<std::int32_t>(end - first);
  if (!allocateArrays()) {
    // useBuffers is still false here and at least one array is null, which is how isValid
    // recognises the failure.
    return;
  }
  copyVertices(vertices);
  copyIndices(first, vertices);
  upload();
}

// The buffer objects release themselves.
VertexArrayMesh::~VertexArrayMesh() {
  memory::release(vertexData);
  memory::release(indices);
  memory::release(counts);
  memory::release(offsets);
}

bool VertexArrayMesh::isValid() const {
  return vertexData != nullptr && indices != nullptr && counts != nullptr && offsets != nullptr;
}

void VertexArrayMesh::draw() {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  const GLsizei stride = floatsPerVertex * static_cast<GLsizei>(sizeof(float));
  if (useBuffers) {
    // The index buffer goes to the element target, so binding it leaves the vertex buffer in place
    // on the array target.
    vertexBuffer.bind();
    indexBuffer.bindAs(GL_ELEMENT_ARRAY_BUFFER_ARB);
    // The pointer is taken as an offset into the buffer bound to the array target at this moment,
    // so null means byte 0 and the vertex buffer must be bound first.
    glInterleavedArrays(format, stride, nullptr);
    gl::glMultiDrawElements(GL_POLYGON, counts, GL_UNSIGNED_INT, offsets, polygonCount);
    // With a buffer still bound, later pointers into client memory would be read as offsets into
    // that buffer.
    gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  } else {
    glInterleavedArrays(format, stride, vertexData);
    gl::glMultiDrawElements(GL_POLYGON, counts, GL_UNSIGNED_INT, offsets, polygonCount);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
}

// In this order, stopping at the first that fails, so that the arrays after
// it stay null.
bool VertexArrayMesh::allocateArrays() {
  vertexData = allocateArray<float>(vertexCount * floatsPerVertex);
  if (vertexData == nullptr) {
    return false;
  }
  indices = allocateArray<GLuint>(indexCount);
  if (indices == nullptr) {
    return false;
  }
  counts = allocateArray<GLsizei>(polygonCount);
  if (counts == nullptr) {
    return false;
  }
  offsets = allocateArray<const void*>(polygonCount);
  return offsets != nullptr;
}

void VertexArrayMesh::copyVertices(const VertexList& vertices) {
  float* out = vertexData;
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& vertex = *vertices[i];
    *out++ = vertex.normal.x;
    *out++ = vertex.normal.y;
    *out++ = vertex.normal.z;
    *out++ = vertex.position.x;
    *out++ = vertex.position.y;
    *out++ = vertex.position.z;
  }
}

void VertexArrayMesh::copyIndices(const Polygon<VertexRef>* first, const VertexList& vertices) {
  const VertexNumbering numbering(vertices);
  GLuint* out = indices;
  for (int k = 0; k < polygonCount; ++k) {
    const Polygon<VertexRef>& polygon = first[k];
    counts[k] = polygon.size();
    // Still an address: for a square followed by a triangle, the second entry is indices + 4.
    offsets[k] = out;
    for (const VertexRef& element : polygon.vertices) {
      const int number = numbering.indexOf(element.vertex);
      // A vertex missing from the list has no entry behind its number, and
      // drawing it would read past the vertex data; the first vertex stands in.
      *out++ = static_cast<GLuint>(number < vertexCount ? number : 0);
    }
  }
}

void VertexArrayMesh::upload() {
  if (!vertexBufferObjectsSupported()) {
    std::fputs("error: vertex buffer objects not supported\n", stderr);
    useBuffers = false;
    return;
  }
  const std::int32_t vertexBytes = vertexCount * floatsPerVertex * static_cast<std::int32_t>(sizeof(float));
  const std::int32_t indexBytes = indexCount * static_cast<std::int32_t>(sizeof(GLuint));
  // Both buffers are nameless here, so each setData binds its own buffer before uploading, and the
  // second does not overwrite the first. If either gets no name, the offsets are still addresses
  // and fit client-memory drawing.
  if (vertexBuffer.setData(vertexBytes, vertexData, GL_STATIC_DRAW_ARB) &&
      indexBuffer.setData(indexBytes, indices, GL_STATIC_DRAW_ARB)) {
    gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    for (int k = 0; k < polygonCount; ++k) {
      // The distance in elements is scaled to bytes: a polygon starting at indices + 4 gets offset
      // 16 with 4-byte indices. This must run once only, since afterwards the entries are no
      // longer addresses within the array.
      const std::ptrdiff_t position = static_cast<const GLuint*>(offsets[k]) - indices;
      offsets[k] = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(position) * sizeof(GLuint));
    }
    std::fputs("using vertex buffer objects\n", stdout);
    useBuffers = true;
    return;
  }
  std::fputs("error: not enough memory for vertex buffer objects\n", stderr);
  useBuffers = false;
  // The vertex buffer may have been bound before the index buffer failed, and drawing from client
  // memory needs the array target free.
  gl::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}
