#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// A driver of the tests' own, linked in place of the platform's side of the
// lookup. It serves the version and extension strings a test chooses, answers
// every name with a fake of its own (or null for the names a test marks
// missing), whatever the context reports, as some window systems do, and keeps
// buffer names, bindings and contents the way a driver would, so that tests
// can see what the code under test asked for.
namespace fake_gl {

// A name the window system was asked for, and its answer.
struct Lookup {
  std::string name;
  void* address;
};

// The arguments of one glMultiDrawElements call and the bindings it saw.
struct MultiDraw {
  GLenum mode;
  std::vector<GLsizei> counts;
  GLenum type;
  std::vector<const void*> offsets;
  GLuint arrayBuffer;
  GLuint elementBuffer;
};

struct Driver {
  const char* version = "1.4";                             // null: no context
  const char* extensions = "GL_ARB_vertex_buffer_object";  // null: no context
  std::set<std::string> missing;                           // answered with null
  int namesLeft = -1;  // names glGenBuffersARB can still hand out; -1: no limit

  std::vector<Lookup> lookups;
  std::vector<std::string> calls;  // buffer calls, as "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 1)"
  std::vector<MultiDraw> draws;
  std::map<GLenum, GLuint> bound;                         // target -> buffer
  std::map<GLuint, std::vector<unsigned char>> contents;  // buffer -> its data
  GLuint nextName = 1;

  GLuint boundTo(GLenum target) const;
};

// The one driver; reset() restores a fresh one with every function present.
Driver& driver();
void reset();

// The bytes of `count` objects at `first`, for comparing with contents.
template <class T>
std::vector<unsigned char> bytesOf(const T* first, int count) {
  const unsigned char* begin = reinterpret_cast<const unsigned char*>(first);
  return std::vector<unsigned char>(begin, begin + sizeof(T) * static_cast<std::size_t>(count));
}

}  // namespace fake_gl
