#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "app/frame_clock.h"
#include "app/orbit.h"
#include "tests/app/fake_tick_counter.h"

// The camera after hours, a day and a week of running, at frame rates from a
// monitor's to a benchmark's: each frame queries the clock and places the eye
// as the display callback does, from the counter readings such a run gives.
// Every frame must turn the eye by the time that really passed since the
// frame before, and leave it where the time since the first frame puts it.

namespace {

constexpr double kTwoPi = 6.283185307179586;
// In seconds of the orbit, which are radians.
constexpr double kTolerance = 1e-3;
// Between a frame's two queries.
constexpr double kQueryGapSeconds = 3e-6;
// Just below 2^31 ticks: the longest interval the clock takes as an ordinary
// frame, so that a stretch of such frames leaves it as any frames of the same
// total would.
constexpr std::uint64_t kLongFrameTicks = 0x7FFFFFFFu;
constexpr std::uint64_t kLowHalfWrap = std::uint64_t{1} << 32;

// How far apart two angles are around the circle.
double angularDistance(double a, double b) { return std::abs(std::remainder(a - b, kTwoPi)); }

// The eye's angle around the y axis: 0 on +z, growing towards +x.
double angleOf(const Eye& eye) { return std::atan2(eye.x, eye.z); }

// One run of the program's frames against the fake counter, recording the
// worst error of any frame.
class FrameRun {
 public:
  FrameRun(std::int64_t frequency, std::uint64_t start) : frequency_(frequency), start_(start) {
    gFakeTickFrequency = frequency;
    clock_ = FrameClock();
  }

  ~FrameRun() {
    gFakeTickFrequency = kFakeTickFrequency;
    gFakeTickStep = 0;
  }

  std::uint64_t ticksOf(double seconds) const { return static_cast<std::uint64_t>(seconds * frequency_); }

  // A frame whose first query comes `ticks` after the run's first one.
  void frameAt(std::uint64_t ticks) {
    gFakeTicks = start_ + ticks;
    gFakeTickStep = ticksOf(kQueryGapSeconds);
    const double angle = angleOf(frameEye(clock_));
    note(worstPlace_, worstPlaceAt_, angularDistance(angle, secondsOf(ticks)), ticks);
    if (frames_ > 0) {
      note(worstTurn_, worstTurnAt_, angularDistance(angle - lastAngle_, secondsOf(ticks - lastTicks_)), ticks);
    }
    lastAngle_ = angle;
    lastTicks_ = ticks;
    ++frames_;
  }

  // Frames at `framesPerSecond` for `seconds`, the first at `from` ticks.
  void framesFrom(std::uint64_t from, int framesPerSecond, int seconds) {
    const auto frequency = static_cast<std::uint64_t>(frequency_);
    for (std::uint64_t frame = 0; frame <= static_cast<std::uint64_t>(framesPerSecond) * seconds; ++frame) {
      frameAt(from + frame * frequency / static_cast<std::uint64_t>(framesPerSecond));
    }
  }

  // Long frames from the last frame on, until `ticks` is one frame away.
  void longFramesTowards(std::uint64_t ticks) {
    while (ticks - lastTicks_ > kLongFrameTicks) {
      frameAt(lastTicks_ + kLongFrameTicks);
    }
  }

  std::uint64_t lastTicks() const { return lastTicks_; }
  double worstTurn() const { return worstTurn_; }
  double worstPlace() const { return worstPlace_; }
  double worstTurnAt() const { return secondsOf(worstTurnAt_); }
  double worstPlaceAt() const { return secondsOf(worstPlaceAt_); }

 private:
  double secondsOf(std::uint64_t ticks) const { return static_cast<double>(ticks) / static_cast<double>(frequency_); }

  static void note(double& worst, std::uint64_t& at, double error, std::uint64_t ticks) {
    if (error > worst) {
      worst = error;
      at = ticks;
    }
  }

  std::int64_t frequency_;
  std::uint64_t start_;
  FrameClock clock_;
  long frames_ = 0;
  double lastAngle_ = 0;
  std::uint64_t lastTicks_ = 0;
  double worstTurn_ = 0;
  double worstPlace_ = 0;
  std::uint64_t worstTurnAt_ = 0;
  std::uint64_t worstPlaceAt_ = 0;
};

TEST(OrbitLongRun, EveryFrameTurnsTheEyeByTheTimeThatPassed) {
  // 1 MHz is the program's own counter on Linux, 10 MHz Windows' usual one.
  const std::int64_t frequencies[] = {1000000, 10000000};
  const int framesPerSecond[] = {60, 1000, 5000};
  const struct {
    const char* name;
    std::int64_t seconds;
  } durations[] = {{"1 hour", 3600}, {"1 day", 86400}, {"1 week", 604800}};
  constexpr int kStretchSeconds = 2;

  for (const std::int64_t frequency : frequencies) {
    for (const int rate : framesPerSecond) {
      for (const auto& duration : durations) {
        SCOPED_TRACE(::testing::Message() << frequency << " ticks a second, " << rate << " frames a second, "
                                          << duration.name);
        const auto end = static_cast<std::uint64_t>(duration.seconds * frequency);
        // The counter starts where its low half wraps in the middle of the
        // last stretch of frames.
        const std::uint64_t wrapAt = end + static_cast<std::uint64_t>(frequency) * kStretchSeconds / 2;
        FrameRun run(frequency, 3 * kLowHalfWrap + (kLowHalfWrap - wrapAt % kLowHalfWrap));

        run.framesFrom(0, rate, kStretchSeconds);
        run.longFramesTowards(end);
        run.framesFrom(end, rate, kStretchSeconds);

        EXPECT_LE(run.worstTurn(), kTolerance) << "worst at " << run.worstTurnAt() << " s";
        EXPECT_LE(run.worstPlace(), kTolerance) << "worst at " << run.worstPlaceAt() << " s";
      }
    }
  }
}

}  // namespace
