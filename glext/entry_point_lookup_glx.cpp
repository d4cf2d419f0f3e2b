/*
 * Asks GLX for addresses, recasting the name and the result.
 */
#include <GL/glx.h>

#include "glext/entry_point_lookup.h"

void* windowSystemAddress(const char* name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
