#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "glext/version_string.h"

// The input is what a driver might report as its version string. Every core
// version from 1.0 to 4.9 is asked for, and each answer must agree with a
// reading of "major.minor" that keeps the numbers as digits, so that it has
// no limit on their length.

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal digits that start at `text[at]`; `at` ends up past them.
std::string digitsAt(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) {
    ++at;
  }
  return text.substr(start, at - start);
}

// Orders numbers written in decimal digits, of any length.
int compareNumbers(const std::string& a, const std::string& b) {
  const std::string x = a.substr(std::min(a.find_first_not_of('0'), a.size()));
  const std::string y = b.substr(std::min(b.find_first_not_of('0'), b.size()));
  if (x.size() != y.size()) {
    return x.size() < y.size() ? -1 : 1;
  }
  return x.compare(y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // As the driver hands it over: a C string, which ends at the first NUL.
  const std::string version(bytes.c_str());

  std::size_t at = 0;
  const bool startsWithNumber = !version.empty() && isDigit(version[0]);
  const std::string major = digitsAt(version, at);
  const bool hasMinor = startsWithNumber && at + 1 < version.size() && version[at] == '.' && isDigit(version[at + 1]);
  ++at;
  const std::string minor = hasMinor ? digitsAt(version, at) : std::string();

  for (int wantedMajor = 1; wantedMajor <= 4; ++wantedMajor) {
    for (int wantedMinor = 0; wantedMinor <= 9; ++wantedMinor) {
      const std::string block = "GL_VERSION_" + std::to_string(wantedMajor) + "_" + std::to_string(wantedMinor);
      const int byMajor = compareNumbers(major, std::to_string(wantedMajor));
      const bool expected =
          hasMinor && (byMajor > 0 || (byMajor == 0 && compareNumbers(minor, std::to_string(wantedMinor)) >= 0));
      if (versionProvides(version.c_str(), block.c_str()) != expected) {
        std::abort();
      }
    }
  }
  return 0;
}
