#pragma once

#include "app/frame_clock.h"

// Where one frame's camera stands: on a circle of radius 120 around the y
// axis, 50 units below the origin, one radian along it per second of the clock.
struct Eye {
  double x;
  double y;
  double z;
};

// Queries `clock` twice, as every frame does: the eye's z follows the first
// reading and its x the second.
Eye frameEye(FrameClock& clock);
