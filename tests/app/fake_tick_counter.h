#pragma once

#include <cstdint>

// Tests link this in place of the system clock and set the readings.
constexpr std::int64_t kFakeTickFrequency = 1000;

// Ticks per second, read by every frame clock constructed after it is set.
extern std::int64_t gFakeTickFrequency;

// What the tick counter reads next; every read then adds gFakeTickStep.
extern std::uint64_t gFakeTicks;
extern std::uint64_t gFakeTickStep;
