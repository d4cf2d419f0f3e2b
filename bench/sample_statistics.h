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
