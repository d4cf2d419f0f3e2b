#pragma once

// The spread of a set of timings. Percentiles interpolate linearly between
// the two nearest samples, so a median of an even count is the mean of the
// middle two.
struct SampleSummary {
  int count;
  double median;
  double p10;
  double p90;
  double min;
  double max;
};

// Sorts `samples` in place and summarises them; all zero when `count` is 0.
SampleSummary summarize(double* samples, int count);

// The value below which `fraction` (0 to 1) of the sorted samples lie.
double percentile(const double* sorted, int count, double fraction);

// Two series of timings taken in the same blocks of time, block after block,
// `blockSize` samples to a block: the median over blocks of the ratio of
// their block medians. Pairing samples taken close together cancels changes
// in the machine's load from one block to the next. Sorts each block in
// place; -1 when there are no blocks or no memory to work in.
double medianOfBlockRatios(double* samples, double* baseSamples, int blocks, int blockSize);
