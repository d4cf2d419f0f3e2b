/*
 * Puts malloc and free behind one process-wide filter, asked before each allocation; a refusal
 * looks the same as exhausted memory.
 */
#include "geometry/memory.h"

#include <cstdlib>

namespace memory {
namespace {

AllocationFilter gFilter = nullptr;

}  // namespace

void* allocate(std::size_t bytes) {
  if (gFilter != nullptr && !gFilter(bytes)) {
    return nullptr;
  }
  return std::malloc(bytes);
}

void release(void* block) { std::free(block); }

void setAllocationFilter(AllocationFilter filter) { gFilter = filter; }

}  // namespace memory
