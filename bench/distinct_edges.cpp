/*
 * Turns each polygon side into one 64-bit key, sorts the keys, drops the repeats and unpacks the
 * rest into pairs. Each array is reserved in full and its capacity checked before it is filled, so
 * a shortage of memory shows before the first append.
 */
#include "bench/distinct_edges.h"

#include <algorithm>
#include <cstdint>

namespace {

std::uint64_t edgeKey(GLuint a, GLuint b) {
  // Sides 7-3 and 3-7 both give 3 in the upper half and 7 in the lower, so they sort side by side.
  const GLuint low = std::min(a, b);
  const GLuint high = std::max(a, b);
  return (static_cast<std::uint64_t>(low) << 32) | high;
}

}  // namespace

bool findDistinctEdges(const GLuint* indices, const GLsizei* counts, int polygonCount, GrowableArray<GLuint>& pairs) {
  int cornerCount = 0;
  for (int k = 0; k < polygonCount; ++k) {
    cornerCount += counts[k];
  }
  GrowableArray<std::uint64_t> keys;
  keys.reserve(cornerCount);
  if (keys.capacity() < cornerCount) {
    return false;
  }
  const GLuint* polygon = indices;
  for (int k = 0; k < polygonCount; polygon += counts[k], ++k) {
    const int corners = counts[k];
    if (corners < 3) {
      continue;
    }
    for (int i = 0; i < corners; ++i) {
      // The remainder closes the outline: a triangle's corner 2 pairs with corner 0.
      keys.append(edgeKey(polygon[i], polygon[(i + 1) % corners]));  // room reserved above
    }
  }
  std::sort(keys.begin(), keys.end());
  const int distinct = static_cast<int>(std::unique(keys.begin(), keys.end()) - keys.begin());
  pairs.clear();
  pairs.reserve(2 * distinct);
  if (pairs.capacity() < 2 * distinct) {
    return false;
  }
  for (int i = 0; i < distinct; ++i) {
    pairs.append(static_cast<GLuint>(keys[i] >> 32));
    pairs.append(static_cast<GLuint>(keys[i]));
  }
  return true;
}
