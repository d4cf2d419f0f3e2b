#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "geometry/polygon.h"
#include "geometry/vertex_list.h"
#include "render/buffer_object.h"

// A polygon model flattened into OpenGL vertex arrays and drawn with one
// glMultiDrawElements call. When the driver offers buffer objects the vertex
// data and the indices are uploaded once at construction; otherwise they are
// drawn from client memory. The client arrays stay allocated in both modes,
// and after construction the mesh no longer needs the model.
class VertexArrayMesh {
 public:
  std::int32_t vertexCount;      // entries of the vertex list
  std::int32_t floatsPerVertex;  // 6
  GLenum format;                 // GL_N3F_V3F: normal x, y, z, then position x, y, z
  float* vertexData;             // vertexCount × floatsPerVertex
  std::int32_t indexCount;       // elements over all polygons
  GLuint* indices;               // vertex numbers, polygon after polygon
  std::int32_t polygonCount;
  GLsizei* counts;               // elements of each polygon
  // Where each polygon's indices start: their address in client-memory mode,
  // their byte offset into the index buffer in buffer mode, which is what
  // glMultiDrawElements expects in each.
  const void** offsets;
  BufferObject vertexBuffer;
  BufferObject indexBuffer;      // filled through the array target like the vertices
  bool useBuffers;               // true when both uploads succeeded

  // Flattens the polygons [first, end), whose references point into
  // `vertices`. Prints which mode it chose, or nothing when an array cannot
  // be allocated; the mesh is then not valid.
  VertexArrayMesh(const Polygon<VertexRef>* first, const Polygon<VertexRef>* end, const VertexList& vertices);
  ~VertexArrayMesh();
  VertexArrayMesh(const VertexArrayMesh&) = delete;
  VertexArrayMesh& operator=(const VertexArrayMesh&) = delete;

  // True when all four arrays were allocated.
  bool isValid() const;

  // Draws every polygon outline or face, as the current state says, and
  // leaves no buffer bound and the vertex and normal arrays disabled.
  void draw();

 private:
  bool allocateArrays();
  void copyVertices(const VertexList& vertices);
  void copyIndices(const Polygon<VertexRef>* first, const VertexList& vertices);
  void upload();
};
