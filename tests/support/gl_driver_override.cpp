// Preloaded in front of the real driver, this makes it look like a driver
// that lacks what the environment names:
//   WIRE_ORBIT_HIDE_EXTENSIONS  extensions left out of GL_EXTENSIONS
//   WIRE_ORBIT_HIDE_FUNCTIONS   functions glXGetProcAddress answers with null
//   WIRE_ORBIT_NO_BUFFER_NAMES  when set, glGenBuffersARB hands out no names
// Each list is separated by white space. Everything else goes to the next
// definition in the search order, the real one.

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

bool listed(const char* variable, const std::string& name) {
  const char* list = std::getenv(variable);
  std::istringstream words(list == nullptr ? "" : list);
  for (std::string word; words >> word;) {
    if (word == name) {
      return true;
    }
  }
  return false;
}

template <class Function>
Function next(const char* symbol) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

void APIENTRY generateNoBufferNames(GLsizei n, GLuint* buffers) {
  for (GLsizei i = 0; i < n; ++i) {
    buffers[i] = 0;
  }
}

__GLXextFuncPtr override(const GLubyte* procName, __GLXextFuncPtr found) {
  const std::string name = reinterpret_cast<const char*>(procName);
  if (listed("WIRE_ORBIT_HIDE_FUNCTIONS", name)) {
    return nullptr;
  }
  if (name == "glGenBuffersARB" && std::getenv("WIRE_ORBIT_NO_BUFFER_NAMES") != nullptr) {
    return reinterpret_cast<__GLXextFuncPtr>(generateNoBufferNames);
  }
  return found;
}

}  // namespace

extern "C" {

const GLubyte* GLAPIENTRY glGetString(GLenum name) {
  static const auto real = next<const GLubyte*(GLAPIENTRY*)(GLenum)>("glGetString");
  const GLubyte* value = real(name);
  if (name != GL_EXTENSIONS || value == nullptr) {
    return value;
  }
  static std::string kept;
  kept.clear();
  std::istringstream words(reinterpret_cast<const char*>(value));
  for (std::string word; words >> word;) {
    if (!listed("WIRE_ORBIT_HIDE_EXTENSIONS", word)) {
      kept += kept.empty() ? word : " " + word;
    }
  }
  return reinterpret_cast<const GLubyte*>(kept.c_str());
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* procName) {
  static const auto real = next<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddressARB");
  return override(procName, real(procName));
}

void (*glXGetProcAddress(const GLubyte* procName))(void) {
  static const auto real = next<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddress");
  return override(procName, real(procName));
}

}  // extern "C"
