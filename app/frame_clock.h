#pragma once

#include <cstdint>

// Seconds accumulated from the tick counter, counted from the first query.
class FrameClock {
 public:
  FrameClock();

  // Adds the interval since the previous query to the total and returns it;
  // the first query returns exactly 0.
  float elapsed();

 private:
  std::int64_t frequency;
  std::uint32_t lastLow;
  std::uint32_t lastHigh;
  float total;
};

extern FrameClock gClock;
