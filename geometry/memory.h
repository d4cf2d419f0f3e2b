#pragma once

#include <cstddef>

// Every heap block of the model and the mesh comes from here, so that running
// out of memory shows up as a null result that callers check, and so that a
// test can make a chosen allocation fail.
namespace memory {

// Returns a block of at least `bytes` bytes, or null when none can be had.
void* allocate(std::size_t bytes);
void release(void* block);

// Decides whether an allocation of `bytes` bytes may go ahead; false fails it.
using AllocationFilter = bool (*)(std::size_t bytes);

// Installs `filter` for every later allocation; null lets all of them through.
void setAllocationFilter(AllocationFilter filter);

}  // namespace memory
