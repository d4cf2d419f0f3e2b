/*
 * Feeds a frame clock chosen counter readings and compares the elapsed seconds with known values.
 * The fixture sets the rate before a test body constructs its clock, because the clock takes the
 * rate at construction, and puts the default back afterwards. In each test the first query fixes
 * the starting point.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/frame_clock.h"
#include "tests/app/fake_tick_counter.h"

// The frame clock at the rate of Windows' performance counter, 10 MHz: the
// low half of a reading wraps every 7.2 minutes, and a signed 32-bit interval
// holds only 3.6 minutes of pause.

namespace {

class FrameClockAtTenMegahertz : public ::testing::Test {
 protected:
  void SetUp() override { gFakeTickFrequency = 10000000; }
  void TearDown() override { gFakeTickFrequency = kFakeTickFrequency; }
};

double queryAt(FrameClock& clock, std::uint64_t ticks) {
  gFakeTicks = ticks;
  return clock.elapsed();
}

TEST_F(FrameClockAtTenMegahertz, IntervalsKeepTheirLengthAcrossWrapsAndLongPauses) {
  struct Case {
    const char* what;
    std::uint64_t from;
    std::uint64_t to;
    double seconds;
  };
  // The pause of 3000000000 ticks exceeds 2^31 but not 2^32, so a signed 32-bit difference would
  // turn negative; the hour's 36000000000 ticks pass 2^32 more than eight times.
  const Case cases[] = {
      {"one frame at 60 Hz", 5000, 5000 + 166667, 0.0166667},
      {"one frame across the low half's wrap", 0x1FFFF0000u, 0x1FFFF0000u + 166667, 0.0166667},
      {"just below 2^31 ticks", 10, 10 + 0x7FFFFFFFu, 214.7483647},
      {"exactly 2^31 ticks", 10, 10 + 0x80000000u, 214.7483648},
      {"a five-minute pause", 7, 7 + 3000000000u, 300.0},
      {"an hour's pause from just below the wrap", 0xFFFFF000u, 0xFFFFF000u + 36000000000u, 3600.0},
      {"a reading far behind the last", 0x900000000u, 0x100000000u, 0.0},
  };
  for (const Case& c : cases) {
    FrameClock clock;
    queryAt(clock, c.from);
    EXPECT_DOUBLE_EQ(queryAt(clock, c.to), c.seconds) << c.what;
  }
}

TEST_F(FrameClockAtTenMegahertz, AMinuteOfFramesAcrossTheWrapAddsUpToAMinute) {
  FrameClock clock;
  std::uint64_t ticks = 0xFFF00000u;
  queryAt(clock, ticks);
  double total = 0;
  for (int frame = 0; frame < 3600; ++frame) {
    ticks += 166667;
    // Assigned, not added: elapsed already returns the running total. The start lies 1048576 ticks
    // below the wrap, which the seventh frame crosses.
    total = queryAt(clock, ticks);
  }
  EXPECT_NEAR(total, 3600 * 166667 / 1e7, 0.01);
}

}  // namespace
