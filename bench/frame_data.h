#pragma once

#include "bench/drawing_ways.h"
#include "bench/sample_statistics.h"
#include "geometry/growable_array.h"

// What the frame benchmark found for one way of drawing.
struct WayResult {
  bool ran;
  int litPixels;
  SampleSummary summary;
  MedianEstimate ratio;  // to the way the others are compared with, paired round by round
};

// Every way's frame times, round after round.
using WaySamples = GrowableArray<double>[kDrawingWayCount];

// The figures behind the report's frame plot, as two files of comma-separated
// values for a plotting program, each with a header line; ways are numbered
// from 1 as in the report's table, and only those that ran are there.
//   PREFIX-times.csv  way,round,ms: every frame timed, rounds from 1.
//   PREFIX-ways.csv   way,label,median_ms,p10_ms,p90_ms,ratio,ratio_low,
//                     ratio_high,base,spread: the table's figures; base is
//                     the way the ratios are to, spread the A/A spread as a
//                     fraction (nan when the A/A pair did not run).
// False, having said why, when a file cannot be written.
bool writeFrameData(const char* prefix, const WayResult (&results)[kDrawingWayCount], const WaySamples& samples,
                    int framesPerRound, int base, double spread);
