/*
 * Replaces the clock's tick source with plain globals: a read returns the current value, then
 * advances it.
 */
#include "tests/app/fake_tick_counter.h"

#include "app/tick_counter.h"

std::int64_t gFakeTickFrequency = kFakeTickFrequency;
std::uint64_t gFakeTicks = 0;
std::uint64_t gFakeTickStep = 0;

std::int64_t tickFrequency() { return gFakeTickFrequency; }

std::uint64_t readTickCounter() {
  const std::uint64_t reading = gFakeTicks;
  gFakeTicks += gFakeTickStep;
  return reading;
}
