#include "app/orbit.h"

#include <cmath>

Eye frameEye(FrameClock& clock) {
  // Both in double precision: a week into the run a float would hold the
  // time only to the nearest 1/16 s.
  const double tz = clock.elapsed();
  const double tx = clock.elapsed();
  return {120.0 * std::sin(tx), -50.0, 120.0 * std::cos(tz)};
}
