#pragma once

#include "bench/bench_scene.h"

// One way of drawing the picture. `begin` and `end`, where set, bracket a run
// of frames drawn this way: state that the way sets once instead of in every
// frame.
struct DrawingWay {
  const char* name;
  const char* label;  // a few plain words, for the plots
  bool needsBuffers;  // draws from buffer objects, so cannot run without them
  void (*begin)(const BenchScene& scene);
  void (*draw)(const BenchScene& scene);
  void (*end)(const BenchScene& scene);
};

// The program's own way, in buffer objects, comes first: the others are
// compared with it. The second is the first again under another name, timed
// as a way of its own: the A/A pair, whose ratio differs from 1 by the noise
// of the measurement alone. The bare multi-draw comes last.
constexpr int kDrawingWayCount = 8;
extern const DrawingWay kDrawingWays[kDrawingWayCount];
constexpr int kProgramWay = 0;
constexpr int kProgramAgainWay = 1;
constexpr int kClientMemoryWay = 2;
constexpr int kEmptyFrameWay = 3;
constexpr int kImmediateWay = 4;
constexpr int kDisplayListWay = 5;
constexpr int kDistinctEdgesWay = 6;
constexpr int kBareMultiDrawWay = 7;
