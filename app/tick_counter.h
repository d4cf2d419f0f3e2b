#pragma once

#include <cstdint>

// The platform's high-resolution tick counter behind the frame clock. The
// program links the system's monotonic clock; tests link readings of their own.

// Ticks per second; constant for the life of the process.
std::int64_t tickFrequency();

// The current count: monotonic, starting at no particular value.
std::uint64_t readTickCounter();
