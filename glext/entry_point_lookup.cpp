#include "glext/entry_point_lookup.h"

#include "glext/extension_query.h"
#include "glext/version_string.h"

namespace {

// From what the context reports: its version for core functions, its
// extension string for extension functions.
bool contextProvides(const char* block) {
  if (isVersionBlock(block)) {
    return versionProvides(currentVersionString(), block);
  }
  return isExtensionSupported(block);
}

}  // namespace

void* lookupEntryPoint(const char* name, const char* providedBy) {
  if (!contextProvides(providedBy)) {
    return nullptr;
  }
  return windowSystemAddress(name);
}
