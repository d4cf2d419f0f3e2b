#pragma once

#include <cstddef>
#include <vector>

// While alive, fails allocations through memory::allocate: counting only
// those of `bytes` bytes (every size when `bytes` is 0) from 0, the one
// numbered `nth` fails, and with `andAfter` every counted one after it too.
// With `retries`, the allocation right after a failed one fails as well,
// uncounted, when it is growth's fallback: growth that cannot have the room
// it prefers asks for the exact room next, less than it asked for but at
// least a quarter of it. seen() tells how many were counted, so that a
// test can first count the allocations of a run and then fail each in turn.
class AllocationFailure {
 public:
  AllocationFailure(std::size_t bytes, int nth, bool andAfter = false, bool retries = false);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  int seen() const;
  int failed() const;
  // The size of every counted allocation, in the order they came.
  const std::vector<std::size_t>& sizes() const;
};

// Counts allocations without failing any.
class AllocationCounter {
 public:
  explicit AllocationCounter(std::size_t bytes = 0) : failure_(bytes, -1) {}
  int seen() const { return failure_.seen(); }
  const std::vector<std::size_t>& sizes() const { return failure_.sizes(); }

 private:
  AllocationFailure failure_;
};
