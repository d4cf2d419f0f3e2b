/*
 * Manages the life of one OpenGL buffer name, with 0 standing for no buffer. Uploading and binding
 * both obtain the name through the same lazy step, and release returns the object to its nameless
 * state, ready for use again.
 */
#include "render/buffer_object.h"

#include "glext/entry_points.h"

BufferObject::BufferObject(GLenum target) : name(0), target(target), size(0), usage(0) {
  // The count is not needed: the mesh asks whether buffer objects are
  // supported before it uploads anything.
  loadVertexBufferObjectEntryPoints();
}

BufferObject::~BufferObject() { release(); }

bool BufferObject::setData(std::int32_t size, const void* data, GLenum usage) {
  if (name == 0) {
    if (!generateNameIfNeeded()) {
      return false;
    }
    gl::glBindBufferARB(target, name);
  }
  gl::glBufferDataARB(target, size, data, usage);
  this->usage = usage;
  this->size = size;
  return true;
}

bool BufferObject::bind() { return bindAs(target); }

bool BufferObject::bindAs(GLenum otherTarget) {
  if (!generateNameIfNeeded()) {
    return false;
  }
  gl::glBindBufferARB(otherTarget, name);
  return true;
}

void BufferObject::release() {
  if (name == 0) {
    return;
  }
  gl::glDeleteBuffersARB(1, &name);
  // Back to 0, so that a second release, such as the destructor's, does nothing and a later bind
  // or upload generates a new name.
  name = 0;
  size = 0;
  usage = 0;
}

bool BufferObject::generateNameIfNeeded() {
  if (name == 0) {
    gl::glGenBuffersARB(1, &name);
  }
  return name != 0;
}
