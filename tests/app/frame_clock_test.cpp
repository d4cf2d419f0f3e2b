#include "app/frame_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/app/fake_tick_counter.h"

namespace {

float queryAt(FrameClock& clock, std::uint64_t ticks) {
  gFakeTicks = ticks;
  return clock.elapsed();
}

TEST(FrameClockTest, FirstQueryIsZeroHoweverLateItComes) {
  for (const std::uint64_t start : {std::uint64_t{0}, std::uint64_t{123456789}, std::uint64_t{0xFFFFFFFEu}}) {
    gFakeTicks = 5;
    FrameClock clock;
    EXPECT_EQ(queryAt(clock, start), 0.0f) << "first reading " << start;
    EXPECT_FLOAT_EQ(queryAt(clock, start + 250), 0.25f);
  }
}

TEST(FrameClockTest, TotalIsTheSumOfIntervalsRoundedAtEachQuery) {
  // Thirds of a tick-second cannot be held exactly in float; the clock rounds
  // after every addition, which a single difference of readings would not.
  FrameClock clock;
  float expected = 0;
  std::uint64_t ticks = 1000;
  queryAt(clock, ticks);
  const std::vector<std::uint64_t> steps = {333, 1, 17, 333, 999, 2, 333, 40000};
  for (const std::uint64_t step : steps) {
    ticks += step;
    expected = static_cast<float>(expected + static_cast<double>(step) / kFakeTickFrequency);
    EXPECT_EQ(queryAt(clock, ticks), expected) << "after " << step << " ticks";
  }
}

TEST(FrameClockTest, ConsecutiveQueriesNeverGoBackWhileTheCounterRuns) {
  FrameClock clock;
  float previous = queryAt(clock, 77);
  for (std::uint64_t ticks = 78; ticks < 5000; ticks += 37) {
    const float now = queryAt(clock, ticks);
    EXPECT_GE(now, previous);
    previous = now;
  }
}

TEST(FrameClockTest, IntervalsAcrossTheLowHalfWrapAndBeyondItsRange) {
  struct Case {
    const char* what;
    std::uint64_t from;
    std::uint64_t to;
    double seconds;
  };
  const Case cases[] = {
      {"low half wraps", 0x1FFFFFF00u, 0x200000100u, 0.512},
      {"wraps into the high half from zero", 0xFFFFFFFFu - 9, 0x100000000u + 990, 1.0},
      {"just below 2^31 ticks", 10, 10 + 0x7FFFFFFFu, 2147483.647},
      {"exactly 2^31 ticks", 10, 10 + 0x80000000u, 2147483.648},
      {"three times 2^32 ticks", 10, 10 + 0x300000000u, 12884901.888},
      {"a reading far behind the last", 0x500000000u, 0x100000000u, 0.0},
  };
  for (const Case& c : cases) {
    FrameClock clock;
    queryAt(clock, c.from);
    EXPECT_FLOAT_EQ(queryAt(clock, c.to), static_cast<float>(c.seconds)) << c.what;
  }
}

}  // namespace
