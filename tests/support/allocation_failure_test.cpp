#include "tests/support/allocation_failure.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "geometry/memory.h"

namespace {

// Allocations in a row, each with whether it must go ahead, under a filter
// that fails the first one it counts and retries growth's fallback; and what
// the filter counted and failed by then.
struct Sequence {
  const char* name;
  std::size_t counted;  // the size the filter counts; 0 for every size
  bool retries;
  std::vector<std::pair<std::size_t, bool>> allocations;
  int seen;
  int failed;
};

TEST(AllocationFailureTest, FailsOnlyGrowthsFallbackRightAfterAFailure) {
  const std::vector<Sequence> sequences = {
      {"the fallback, a quarter of what failed", 0, true, {{64, false}, {16, false}, {64, true}}, 2, 2},
      {"less than a quarter: asked for after the failure", 0, true, {{64, false}, {15, true}}, 2, 1},
      {"the same size again", 0, true, {{64, false}, {64, true}}, 2, 1},
      {"only right after the failure", 0, true, {{64, false}, {32, false}, {32, true}}, 2, 2},
      {"not without retries", 0, false, {{64, false}, {32, true}}, 2, 1},
      {"of any size, when one size is counted", 64, true, {{64, false}, {32, false}, {8, true}}, 1, 2},
      {"nor after another size went ahead", 64, true, {{64, false}, {8, true}, {32, true}}, 1, 1},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    const AllocationFailure failure(sequence.counted, 0, false, sequence.retries);
    for (std::size_t i = 0; i < sequence.allocations.size(); ++i) {
      const auto [bytes, goesAhead] = sequence.allocations[i];
      void* block = memory::allocate(bytes);
      EXPECT_EQ(block != nullptr, goesAhead) << "allocation " << i << " of " << bytes << " bytes";
      memory::release(block);
    }
    EXPECT_EQ(failure.seen(), sequence.seen);
    EXPECT_EQ(failure.failed(), sequence.failed);
  }
}

TEST(AllocationFailureTest, CountsSizesInOrderAndFailsFromTheNthWhenAskedToGoOn) {
  const AllocationFailure failure(0, 1, true);
  std::vector<bool> wentAhead;
  for (const std::size_t bytes : {8, 16, 24, 32}) {
    void* block = memory::allocate(bytes);
    wentAhead.push_back(block != nullptr);
    memory::release(block);
  }
  EXPECT_EQ(wentAhead, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(failure.sizes(), (std::vector<std::size_t>{8, 16, 24, 32}));
  EXPECT_EQ(failure.failed(), 3);
}

}  // namespace
