#include "glext/extension_query.h"

#include <cctype>
#include <cstring>

#include "glext/entry_point_lookup.h"

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool isWord(const char* name) {
  if (*name == '\0') {
    return false;
  }
  for (const char* c = name; *c != '\0'; ++c) {
    if (isSpace(*c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool isExtensionSupported(const char* name) {
  const char* extensions = currentExtensionString();
  if (extensions == nullptr || !isWord(name)) {
    return false;
  }
  const std::size_t length = std::strlen(name);
  // Every occurrence is tried in turn, overlapping ones included, since an
  // early match inside a longer name says nothing about a later one.
  for (const char* p = std::strstr(extensions, name); p != nullptr; p = std::strstr(p + 1, name)) {
    const bool startsWord = p == extensions || isSpace(p[-1]);
    const char after = p[length];
    if (startsWord && (after == '\0' || isSpace(after))) {
      return true;
    }
  }
  return false;
}
