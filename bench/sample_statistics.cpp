#include "bench/sample_statistics.h"

#include <algorithm>

#include "geometry/growable_array.h"

double percentile(const double* sorted, int count, double fraction) {
  if (count <= 0) {
    return 0;
  }
  const double rank = fraction * static_cast<double>(count - 1);
  const int below = static_cast<int>(rank);
  if (below >= count - 1) {
    return sorted[count - 1];
  }
  const double weight = rank - static_cast<double>(below);
  return sorted[below] + weight * (sorted[below + 1] - sorted[below]);
}

SampleSummary summarize(double* samples, int count) {
  if (count <= 0) {
    return {0, 0, 0, 0, 0, 0};
  }
  std::sort(samples, samples + count);
  return {count,
          percentile(samples, count, 0.5),
          percentile(samples, count, 0.1),
          percentile(samples, count, 0.9),
          samples[0],
          samples[count - 1]};
}

double medianOfBlockRatios(double* samples, double* baseSamples, int blocks, int blockSize) {
  GrowableArray<double> ratios;
  ratios.reserve(blocks);
  if (blocks <= 0 || ratios.capacity() < blocks) {
    return -1;
  }
  for (int block = 0; block < blocks; ++block) {
    const int first = block * blockSize;
    const double median = summarize(samples + first, blockSize).median;
    const double baseMedian = summarize(baseSamples + first, blockSize).median;
    ratios.append(median / baseMedian);  // room reserved above
  }
  return summarize(ratios.begin(), ratios.size()).median;
}
