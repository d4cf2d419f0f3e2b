/*
 * Holds one driver state in memory and serves it through the three functions the loaders' side
 * calls: the version string, the extension string and the address lookup. A lookup answers with
 * null, one of five working fakes or a placeholder address, and records the answer. The working
 * fakes log their calls and change bindings, names and contents in that same state, where tests
 * read them back.
 */
#include "tests/glext/fake_gl_driver.h"

#include <cstring>

#include "glext/entry_point_lookup.h"

namespace fake_gl {
namespace {

// The fakes have the plain signatures of GL functions, with no room for a context argument, so
// they reach their state through this global.
Driver gDriver;

// Stand-ins for the functions no test calls: distinct addresses, never run.
char gPlaceholders[64];

std::string nameOf(GLenum value) {
  switch (value) {
    case GL_ARRAY_BUFFER_ARB:
      return "GL_ARRAY_BUFFER_ARB";
    case GL_ELEMENT_ARRAY_BUFFER_ARB:
      return "GL_ELEMENT_ARRAY_BUFFER_ARB";
    case GL_STATIC_DRAW_ARB:
      return "GL_STATIC_DRAW_ARB";
    default:
      return std::to_string(value);
  }
}

void APIENTRY bindBuffer(GLenum target, GLuint buffer) {
  gDriver.calls.push_back("glBindBufferARB(" + nameOf(target) + ", " + std::to_string(buffer) + ")");
  gDriver.bound[target] = buffer;
}

void APIENTRY deleteBuffers(GLsizei n, const GLuint* buffers) {
  for (GLsizei i = 0; i < n; ++i) {
    gDriver.calls.push_back("glDeleteBuffersARB(" + std::to_string(buffers[i]) + ")");
    gDriver.contents.erase(buffers[i]);
    // As in GL, deleting a bound buffer puts its bindings back to 0, on both targets if it was
    // bound to both.
    for (auto& binding : gDriver.bound) {
      binding.second = binding.second == buffers[i] ? 0 : binding.second;
    }
  }
}

void APIENTRY genBuffers(GLsizei n, GLuint* buffers) {
  for (GLsizei i = 0; i < n; ++i) {
    buffers[i] = 0;
    // With 2 left, a request for three names yields two names and then 0. The limit of -1 is not 0
    // and is not counted down, so it does not run out.
    if (gDriver.namesLeft != 0) {
      buffers[i] = gDriver.nextName++;
      gDriver.namesLeft -= gDriver.namesLeft > 0 ? 1 : 0;
    }
    gDriver.calls.push_back("glGenBuffersARB() -> " + std::to_string(buffers[i]));
  }
}

void APIENTRY bufferData(GLenum target, GLsizeiptrARB size, const void* data, GLenum usage) {
  gDriver.calls.push_back("glBufferDataARB(" + nameOf(target) + ", " + std::to_string(size) + ", " + nameOf(usage) +
                          ")");
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // Copies the bytes, replacing earlier contents, so the caller's array may change afterwards.
  // With nothing bound they go under buffer 0.
  gDriver.contents[gDriver.boundTo(target)].assign(bytes, bytes + size);
}

void APIENTRY multiDrawElements(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                                GLsizei drawcount) {
  // Copies both arrays and takes the bindings as they are now, so later binds do not alter the
  // record.
  gDriver.draws.push_back({mode, std::vector<GLsizei>(count, count + drawcount), type,
                           std::vector<const void*>(indices, indices + drawcount),
                           gDriver.boundTo(GL_ARRAY_BUFFER_ARB), gDriver.boundTo(GL_ELEMENT_ARRAY_BUFFER_ARB)});
}

void* fakeFor(const char* name) {
  const struct {
    const char* name;
    void* address;
  } kFakes[] = {
      {"glBindBufferARB", reinterpret_cast<void*>(bindBuffer)},
      {"glDeleteBuffersARB", reinterpret_cast<void*>(deleteBuffers)},
      {"glGenBuffersARB", reinterpret_cast<void*>(genBuffers)},
      {"glBufferDataARB", reinterpret_cast<void*>(bufferData)},
      {"glMultiDrawElements", reinterpret_cast<void*>(multiDrawElements)},
  };
  for (const auto& fake : kFakes) {
    if (std::strcmp(fake.name, name) == 0) {
      return fake.address;
    }
  }
  // The number of earlier lookups picks the byte, so up to 64 lookups in a row get different
  // placeholders, enough for the largest group of 45; the 65th would share the first one's.
  return &gPlaceholders[gDriver.lookups.size() % sizeof gPlaceholders];
}

}  // namespace

GLuint Driver::boundTo(GLenum target) const {
  const auto found = bound.find(target);
  return found == bound.end() ? 0 : found->second;
}

Driver& driver() { return gDriver; }

// Function pointers already loaded are not touched and keep their addresses.
void reset() { gDriver = Driver(); }

}  // namespace fake_gl

const char* currentVersionString() { return fake_gl::gDriver.version; }

const char* currentExtensionString() { return fake_gl::gDriver.extensions; }

void* windowSystemAddress(const char* name) {
  fake_gl::Driver& driver = fake_gl::gDriver;
  // The address is chosen before the lookup is recorded, since the length of the record picks the
  // placeholder. Missing names are recorded as well, with null.
  void* address = driver.missing.count(name) != 0 ? nullptr : fake_gl::fakeFor(name);
  driver.lookups.push_back({name, address});
  return address;
}
