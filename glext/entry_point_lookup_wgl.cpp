#include "glext/entry_point_lookup_wgl.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>

#include "glext/entry_point_lookup.h"

// wglGetProcAddress answers for the current context only and, unlike a
// dispatch-stub lookup, gives nothing for a function the context lacks, so
// its answer alone decides whether a function is there.

void* usableWglAddress(void* answer) {
  const auto value = reinterpret_cast<std::intptr_t>(answer);
  return value >= -1 && value <= 3 ? nullptr : answer;
}

const char* currentExtensionString() { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); }

void* lookupEntryPoint(const char* name, const char*) {
  return usableWglAddress(reinterpret_cast<void*>(wglGetProcAddress(name)));
}
