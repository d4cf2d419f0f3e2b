#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Asks `done` at once and then every `every` seconds until it holds or
// `seconds` have passed; whether it held. A busy machine, an emulator or a
// slower rasterizer delays what a test waits for, so tests wait for it
// rather than sleep for a time that a slower run outlasts.
inline bool waitUntil(const std::function<bool()>& done, double seconds, double every = 0.05) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(every));
  }
  return true;
}
