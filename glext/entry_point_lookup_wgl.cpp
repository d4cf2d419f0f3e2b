/*
 * Screens wglGetProcAddress answers; as a signed integer, one range test from -1 to 3 covers null
 * and the failure codes.
 */
#include "glext/entry_point_lookup_wgl.h"

#include <windows.h>

#include <cstdint>

#include "glext/entry_point_lookup.h"

void* usableWglAddress(void* answer) {
  const auto value = reinterpret_cast<std::intptr_t>(answer);
  return value >= -1 && value <= 3 ? nullptr : answer;
}

void* windowSystemAddress(const char* name) {
  return usableWglAddress(reinterpret_cast<void*>(wglGetProcAddress(name)));
}
