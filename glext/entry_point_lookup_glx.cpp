#include <GL/gl.h>
#include <GL/glx.h>

#include "glext/entry_point_lookup.h"
#include "glext/extension_query.h"
#include "glext/version_string.h"

// glXGetProcAddress cannot tell whether a function exists: under libglvnd it
// hands out a dispatch stub for any name at all, supported or not. Whether
// the current context provides a function is therefore decided here from what
// the context itself reports, its version for core functions and its
// extension string for extension functions, and only then is the address
// asked for.

namespace {

bool contextProvides(const char* block) {
  if (isVersionBlock(block)) {
    return versionProvides(reinterpret_cast<const char*>(glGetString(GL_VERSION)), block);
  }
  return isExtensionSupported(block);
}

}  // namespace

const char* currentExtensionString() { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); }

void* lookupEntryPoint(const char* name, const char* providedBy) {
  if (!contextProvides(providedBy)) {
    return nullptr;
  }
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
