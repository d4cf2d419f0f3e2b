#include "app/tick_counter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// The real counter against the standard library's steady clock over the same
// stretch of time: the counter's advance, divided by tickFrequency(), must be
// that stretch in seconds. The bounds are wide, since this checks the unit
// (a frequency off by a factor of 1000 puts the camera at 1000 radians a
// second, or at one every 17 minutes), not how fast the machine is.
TEST(TickCounterTest, AdvancesByTheFrequencyEverySecond) {
  const std::int64_t frequency = tickFrequency();
  ASSERT_GT(frequency, 0);
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t first = readTickCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::uint64_t second = readTickCounter();
  const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - start;

  ASSERT_GT(second, first);
  const double counted = static_cast<double>(second - first) / static_cast<double>(frequency);
  EXPECT_GT(counted, 0.5 * passed.count()) << counted << " s counted in " << passed.count() << " s";
  EXPECT_LT(counted, 2.0 * passed.count()) << counted << " s counted in " << passed.count() << " s";
}

}  // namespace
