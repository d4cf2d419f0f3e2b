/*
 * Holds the tick counter to a positive, constant frequency and to readings that do not fall.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/tick_counter.h"

namespace {

TEST(PerformanceCounter, RunsForwardAtAFixedRate) {
  const std::int64_t frequency = tickFrequency();
  EXPECT_GT(frequency, 0);
  EXPECT_EQ(tickFrequency(), frequency);
  std::uint64_t previous = readTickCounter();
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = readTickCounter();
    // Back-to-back reads may land on the same tick, so equal is allowed.
    EXPECT_GE(now, previous);
    previous = now;
  }
  Sleep(20);
  EXPECT_GT(readTickCounter(), previous);
}

}  // namespace
