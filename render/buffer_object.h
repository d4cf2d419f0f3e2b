#pragma once

#include <GL/gl.h>

#include <cstdint>

// One buffer object of GL_ARB_vertex_buffer_object. Its name is generated on
// first use; every call goes through the loaded entry-point slots, which the
// constructor fills. Nothing here unbinds: that is the caller's business.
class BufferObject {
 public:
  GLuint name;          // 0 while none has been generated
  GLenum target;        // the binding target given at construction
  std::int32_t size;    // bytes of the last upload; 0 when none
  GLenum usage;         // usage hint of the last upload; 0 when none

  explicit BufferObject(GLenum target);
  ~BufferObject();
  BufferObject(const BufferObject&) = delete;
  BufferObject& operator=(const BufferObject&) = delete;

  // Uploads `size` bytes from `data`. A nameless buffer first gets a name and
  // is bound to `target`; a named one uploads to whatever buffer is bound to
  // `target` now, so callers bind first. False when no name can be generated.
  bool setData(std::int32_t size, const void* data, GLenum usage);

  // Binds the buffer to `target`, generating a name first if it has none;
  // false when no name can be generated.
  bool bind();

  // The same as bind(), but to `otherTarget`; `target` stays as it was.
  bool bindAs(GLenum otherTarget);

  // Deletes the buffer and forgets the last upload; without a name it does
  // nothing.
  void release();

 private:
  bool generateNameIfNeeded();
};
