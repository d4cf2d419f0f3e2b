#include <windows.h>

#include "app/tick_counter.h"

// The performance counter's frequency is fixed at boot (10 MHz on current
// systems): a signed 32-bit interval then spans 3.6 minutes, and the frame
// clock gives longer pauses their full length from the whole readings.
std::int64_t tickFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::uint64_t readTickCounter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart);
}
