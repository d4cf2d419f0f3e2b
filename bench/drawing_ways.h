#pragma once

#include "bench/bench_scene.h"

// One way of drawing the picture. `begin` and `end`, where set, bracket a run
// of frames drawn this way: state that the way sets once instead of in every
// frame.
struct DrawingWay {
  const char* name;
  bool needsBuffers;  // draws from buffer objects, so cannot run without them
  void (*begin)(const BenchScene& scene);
  void (*draw)(const BenchScene& scene);
  void (*end)(const BenchScene& scene);
};

// The program's own way, in buffer objects, comes first: the others are
// compared with it. The bare multi-draw comes last.
constexpr int kDrawingWayCount = 7;
extern const DrawingWay kDrawingWays[kDrawingWayCount];
constexpr int kProgramWay = 0;
constexpr int kClientMemoryWay = 1;
constexpr int kEmptyFrameWay = 2;
constexpr int kImmediateWay = 3;
constexpr int kDisplayListWay = 4;
constexpr int kDistinctEdgesWay = 5;
constexpr int kBareMultiDrawWay = 6;
