#include <windows.h>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "app/tick_counter.h"

namespace {

TEST(PerformanceCounter, RunsForwardAtAFixedRate) {
  const std::int64_t frequency = tickFrequency();
  EXPECT_GT(frequency, 0);
  EXPECT_EQ(tickFrequency(), frequency);
  std::uint64_t previous = readTickCounter();
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = readTickCounter();
    EXPECT_GE(now, previous);
    previous = now;
  }
  Sleep(20);
  EXPECT_GT(readTickCounter(), previous);
}

// The frame clock on the real counter measures what the system's own
// millisecond count measures over the same pause.
TEST(PerformanceCounter, FrameClockKeepsTheSystemsTime) {
  FrameClock clock;
  EXPECT_EQ(clock.elapsed(), 0.0);
  const ULONGLONG start = GetTickCount64();
  Sleep(300);
  const double seconds = clock.elapsed();
  const double measured = static_cast<double>(GetTickCount64() - start) / 1000.0;
  EXPECT_NEAR(seconds, measured, 0.04);
}

}  // namespace
