/*
 * Checks the frame clock's running total against a counter whose readings the tests choose. A
 * clock takes its tick rate when constructed, its first query marks time zero, and later queries
 * return the seconds since then. Tests that need another rate therefore set it just around the
 * construction and restore the default at once, so that neither the clock's later queries nor
 * other tests depend on it.
 */
#include "app/frame_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/app/fake_tick_counter.h"

namespace {

// Sets the next reading and returns the clock's total in seconds, not the length of the last
// interval.
double queryAt(FrameClock& clock, std::uint64_t ticks) {
  gFakeTicks = ticks;
  return clock.elapsed();
}

TEST(FrameClockTest, FirstQueryIsZeroHoweverLateItComes) {
  for (const std::uint64_t start : {std::uint64_t{0}, std::uint64_t{123456789}, std::uint64_t{0xFFFFFFFEu}}) {
    // The clock is constructed at reading 5, so a total counted from construction instead of from
    // the first query would not be zero for the later starts.
    gFakeTicks = 5;
    FrameClock clock;
    EXPECT_EQ(queryAt(clock, start), 0.0) << "first reading " << start;
    // 250 ticks at 1000 per second. From the last start, 0xFFFFFFFE, this interval also crosses
    // the 32-bit wrap.
    EXPECT_EQ(queryAt(clock, start + 250), 0.25);
  }
}

TEST(FrameClockTest, TotalIsTheExactSumOfIntervals) {
  // A millisecond has no exact binary fraction: seconds added up query by
  // query would drift from the sum, in float as in double.
  FrameClock clock;
  std::uint64_t ticks = 1000;
  queryAt(clock, ticks);
  for (int query = 1; query <= 100000; ++query) {
    ticks += 1;
    // Exact equality holds if whole ticks are summed and divided once. The assertion is fatal, so
    // a drift stops at its first query instead of being reported up to 100000 times.
    ASSERT_EQ(queryAt(clock, ticks), query / 1000.0) << "query " << query;
  }
}

TEST(FrameClockTest, ConsecutiveQueriesNeverGoBackWhileTheCounterRuns) {
  FrameClock clock;
  double previous = queryAt(clock, 77);
  for (std::uint64_t ticks = 78; ticks < 5000; ticks += 37) {
    const double now = queryAt(clock, ticks);
    EXPECT_GE(now, previous);
    previous = now;
  }
}

// At the tests' own 1 kHz and at the rate of Windows' performance counter,
// 10 MHz, whose low half of a reading wraps every 7.2 minutes and whose
// signed 32-bit interval holds only 3.6 minutes of pause.
TEST(FrameClockTest, IntervalsKeepTheirLengthAcrossWrapsAndLongPauses) {
  struct Case {
    const char* what;
    std::int64_t frequency;
    std::uint64_t from;
    std::uint64_t to;
    double seconds;
  };
  // In the first row 0x100 ticks lie on each side of the wrap, 512 in all, which is 0.512 s at 1
  // kHz. In the second, 10 ticks before the wrap and 990 after it make 1000, or 1 s. A reading
  // behind the last must add nothing rather than a huge unsigned difference.
  const Case cases[] = {
      {"low half wraps", 1000, 0x1FFFFFF00u, 0x200000100u, 0.512},
      {"wraps into the high half from zero", 1000, 0xFFFFFFFFu - 9, 0x100000000u + 990, 1.0},
      {"just below 2^31 ticks", 1000, 10, 10 + 0x7FFFFFFFu, 2147483.647},
      {"exactly 2^31 ticks", 1000, 10, 10 + 0x80000000u, 2147483.648},
      {"three times 2^32 ticks", 1000, 10, 10 + 0x300000000u, 12884901.888},
      {"a reading far behind the last", 1000, 0x500000000u, 0x100000000u, 0.0},
      {"one frame at 60 Hz", 10000000, 5000, 5000 + 166667, 0.0166667},
      {"one frame across the low half's wrap", 10000000, 0x1FFFF0000u, 0x1FFFF0000u + 166667, 0.0166667},
      {"just below 2^31 ticks", 10000000, 10, 10 + 0x7FFFFFFFu, 214.7483647},
      {"exactly 2^31 ticks", 10000000, 10, 10 + 0x80000000u, 214.7483648},
      {"a five-minute pause", 10000000, 7, 7 + 3000000000u, 300.0},
      {"an hour's pause from just below the wrap", 10000000, 0xFFFFF000u, 0xFFFFF000u + 36000000000u, 3600.0},
      {"a reading far behind the last", 10000000, 0x900000000u, 0x100000000u, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << " at " << c.frequency << " Hz");
    gFakeTickFrequency = c.frequency;
    FrameClock clock;
    // Restored before any check can fail; the clock keeps the rate it was constructed with.
    gFakeTickFrequency = kFakeTickFrequency;
    queryAt(clock, c.from);
    EXPECT_DOUBLE_EQ(queryAt(clock, c.to), c.seconds);
  }
}

TEST(FrameClockTest, AMinuteOfFramesAt10MhzAcrossTheWrapAddsUpToAMinute) {
  gFakeTickFrequency = 10000000;
  FrameClock clock;
  gFakeTickFrequency = kFakeTickFrequency;
  std::uint64_t ticks = 0xFFF00000u;
  queryAt(clock, ticks);
  double total = 0;
  for (int frame = 0; frame < 3600; ++frame) {
    ticks += 166667;
    total = queryAt(clock, ticks);
  }
  // 3600 frames of 166667 ticks come to 600001200 ticks, or 60.00012 s.
  EXPECT_NEAR(total, 3600 * 166667 / 1e7, 0.01);
}

}  // namespace
