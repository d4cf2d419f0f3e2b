#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdlib>
#include <cstring>

#include "glext/entry_point_lookup.h"
#include "glext/extension_query.h"

// glXGetProcAddress cannot tell whether a function exists: under libglvnd it
// hands out a dispatch stub for any name at all, supported or not. Whether
// the current context provides a function is therefore decided here from what
// the context itself reports, its version for core functions and its
// extension string for extension functions, and only then is the address
// asked for.

namespace {

constexpr const char kVersionBlockPrefix[] = "GL_VERSION_";

// Reads "major<separator>minor" from the start of `text`; false when it is
// not there.
bool parseVersion(const char* text, char separator, long& major, long& minor) {
  char* end = nullptr;
  major = std::strtol(text, &end, 10);
  if (end == text || *end != separator) {
    return false;
  }
  const char* minorText = end + 1;
  minor = std::strtol(minorText, &end, 10);
  return end != minorText;
}

bool contextHasVersion(const char* block) {
  long wantedMajor = 0;
  long wantedMinor = 0;
  long major = 0;
  long minor = 0;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr || !parseVersion(block + std::strlen(kVersionBlockPrefix), '_', wantedMajor, wantedMinor) ||
      !parseVersion(version, '.', major, minor)) {
    return false;
  }
  return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

bool contextProvides(const char* block) {
  if (std::strncmp(block, kVersionBlockPrefix, std::strlen(kVersionBlockPrefix)) == 0) {
    return contextHasVersion(block);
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
