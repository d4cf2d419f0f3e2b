#include "app/tick_counter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "app/frame_clock.h"

namespace {

// The real counter against the standard library's steady clock over the same
// stretch of time, read directly and through the frame clock: each must
// count that stretch in seconds. The bounds are wide, since this checks the
// unit (a frequency off by a factor of 1000 puts the camera at 1000 radians
// a second, or at one every 17 minutes), not how fast the machine is.
TEST(TickCounterTest, CountsRealTimeDirectlyAndThroughTheFrameClock) {
  const std::int64_t frequency = tickFrequency();
  ASSERT_GT(frequency, 0);
  const auto start = std::chrono::steady_clock::now();
  FrameClock clock;
  clock.elapsed();
  const std::uint64_t first = readTickCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const struct {
    const char* what;
    double seconds;
  } counted[] = {
      {"the counter over its frequency",
       static_cast<double>(readTickCounter() - first) / static_cast<double>(frequency)},
      {"the frame clock", clock.elapsed()},
  };
  const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - start;
  for (const auto& reading : counted) {
    EXPECT_GT(reading.seconds, 0.5 * passed.count())
        << reading.what << ": " << reading.seconds << " s counted in " << passed.count() << " s";
    EXPECT_LT(reading.seconds, 2.0 * passed.count())
        << reading.what << ": " << reading.seconds << " s counted in " << passed.count() << " s";
  }
}

}  // namespace
