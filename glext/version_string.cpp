#include "glext/version_string.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char kVersionBlockPrefix[] = "GL_VERSION_";

bool startsWithDigit(const char* text) { return std::isdigit(static_cast<unsigned char>(*text)) != 0; }

// Reads "major<separator>minor" from the start of `text`: two decimal
// numbers, nothing before either of them.
bool parseVersion(const char* text, char separator, long& major, long& minor) {
  if (!startsWithDigit(text)) {
    return false;
  }
  char* end = nullptr;
  major = std::strtol(text, &end, 10);
  if (*end != separator || !startsWithDigit(end + 1)) {
    return false;
  }
  minor = std::strtol(end + 1, &end, 10);
  return true;
}

}  // namespace

bool isVersionBlock(const char* block) {
  return block != nullptr && std::strncmp(block, kVersionBlockPrefix, std::strlen(kVersionBlockPrefix)) == 0;
}

bool versionProvides(const char* version, const char* versionBlock) {
  long wantedMajor = 0;
  long wantedMinor = 0;
  long major = 0;
  long minor = 0;
  if (version == nullptr || !isVersionBlock(versionBlock) ||
      !parseVersion(versionBlock + std::strlen(kVersionBlockPrefix), '_', wantedMajor, wantedMinor) ||
      !parseVersion(version, '.', major, minor)) {
    return false;
  }
  // A later major version provides every minor version of an earlier one.
  return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}
