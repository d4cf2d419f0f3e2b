#pragma once

#include "bench/drawing_ways.h"

// One frame as the program draws it (clear, camera, white, the picture), with
// the camera where the program's clock would put it `seconds` into the orbit
// and the picture drawn the way given. Leaves the frame in the back buffer.
void drawFrame(const DrawingWay& way, const BenchScene& scene, float seconds);

// drawFrame, then the swap, then waiting for the driver to finish all of it:
// what one frame costs, in milliseconds.
double timeFrame(const DrawingWay& way, const BenchScene& scene, float seconds);

// The pixels of the back buffer that are not black, over its lower-left
// width × height; -1 when there is no memory to read them into.
int countLitPixels(int width, int height);
