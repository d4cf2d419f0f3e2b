#include "tests/support/allocation_failure.h"

#include "geometry/memory.h"

namespace {

std::size_t gBytes = 0;
int gNth = -1;
bool gAndAfter = false;
bool gRetries = false;
std::size_t gLastFailed = 0;  // bytes of the allocation just failed; 0 when the last one went ahead
int gSeen = 0;
int gFailed = 0;
std::vector<std::size_t> gSizes;

// Growth asks for twice the room it has, or for 4 items, and falls back to
// the room it needs, which is at least one item more than it has: less than
// it asked for, but no less than a quarter of it. Anything smaller is not the
// fallback but something asked for after the failure.
bool growthFallback(std::size_t bytes) { return bytes < gLastFailed && bytes >= gLastFailed / 4; }

bool filter(std::size_t bytes) {
  const bool retry = gRetries && growthFallback(bytes);
  gLastFailed = 0;
  if (retry) {
    ++gFailed;
    return false;
  }
  if (gBytes != 0 && bytes != gBytes) {
    return true;
  }
  const int number = gSeen++;
  gSizes.push_back(bytes);
  const bool fail = gNth >= 0 && (number == gNth || (gAndAfter && number > gNth));
  gFailed += fail ? 1 : 0;
  gLastFailed = fail ? bytes : 0;
  return !fail;
}

}  // namespace

AllocationFailure::AllocationFailure(std::size_t bytes, int nth, bool andAfter, bool retries) {
  gBytes = bytes;
  gNth = nth;
  gAndAfter = andAfter;
  gRetries = retries;
  gLastFailed = 0;
  gSeen = 0;
  gFailed = 0;
  gSizes.clear();
  memory::setAllocationFilter(filter);
}

AllocationFailure::~AllocationFailure() { memory::setAllocationFilter(nullptr); }

int AllocationFailure::seen() const { return gSeen; }

int AllocationFailure::failed() const { return gFailed; }

const std::vector<std::size_t>& AllocationFailure::sizes() const { return gSizes; }
