#include <time.h>

#include "app/tick_counter.h"

// Microsecond ticks: a signed 32-bit interval then spans 35 minutes, so any
// ordinary pause between two frames fits the frame clock's delta.
std::int64_t tickFrequency() { return 1000000; }

std::uint64_t readTickCounter() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}
