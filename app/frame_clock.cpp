#include "app/frame_clock.h"

#include <limits>

#include "app/tick_counter.h"

namespace {

constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

}  // namespace

FrameClock::FrameClock() : frequency(tickFrequency()), lastLow(kAllBits), lastHigh(kAllBits), total(0) {}

double FrameClock::elapsed() {
  const std::uint64_t now = readTickCounter();
  const auto nowLow = static_cast<std::uint32_t>(now);
  const auto nowHigh = static_cast<std::uint32_t>(now >> 32);
  if ((lastLow & lastHigh) == kAllBits) {
    total = 0;
  } else {
    // The interval is the wrapping difference of the low halves. One of 2^31
    // ticks or more does not fit it: the full readings then give a long pause
    // the time that really passed, and a reading far behind the last one (which
    // a monotonic counter never gives) adds nothing, so time never jumps back
    // or wraps.
    const std::uint64_t last = (static_cast<std::uint64_t>(lastHigh) << 32) | lastLow;
    const auto interval = static_cast<std::int64_t>(now - last);
    std::int64_t delta = static_cast<std::int32_t>(nowLow - lastLow);
    if (interval > std::numeric_limits<std::int32_t>::max()) {
      delta = interval;
    } else if (interval < std::numeric_limits<std::int32_t>::min()) {
      delta = 0;
    }
    total += delta;
  }
  lastLow = nowLow;
  lastHigh = nowHigh;
  // Exact in a double for the first 28 years even at 10 MHz, and then one
  // rounding of the whole total, not one for every frame.
  return static_cast<double>(total) / static_cast<double>(frequency);
}
