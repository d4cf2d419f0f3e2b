#pragma once

#include <cstdint>

// Seconds accumulated from the tick counter, counted from the first query.
class FrameClock {
 public:
  FrameClock();

  // Adds the interval since the previous query to the total and returns it
  // in seconds; the first query returns exactly 0.
  double elapsed();

 private:
  std::int64_t frequency;
  std::uint32_t lastLow;
  std::uint32_t lastHigh;
  // In ticks. A whole number keeps every interval exactly however long the
  // program runs, where seconds in floating point would round the short
  // intervals of a fast frame rate away once the total is large.
  std::int64_t total;
};

extern FrameClock gClock;
