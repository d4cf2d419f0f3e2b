#include "app/frame_clock.h"

#include <limits>

#include "app/tick_counter.h"

namespace {

constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

}  // namespace

FrameClock::FrameClock() : frequency(tickFrequency()), lastLow(kAllBits), lastHigh(kAllBits), total(0) {}

float FrameClock::elapsed() {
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
    double delta = static_cast<std::int32_t>(nowLow - lastLow);
    if (interval > std::numeric_limits<std::int32_t>::max()) {
      delta = static_cast<double>(interval);
    } else if (interval < std::numeric_limits<std::int32_t>::min()) {
      delta = 0;
    }
    total = static_cast<float>(total + delta / static_cast<double>(frequency));
  }
  lastLow = nowLow;
  lastHigh = nowHigh;
  return total;
}
