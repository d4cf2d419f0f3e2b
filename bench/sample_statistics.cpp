#include "bench/sample_statistics.h"

#include <algorithm>
#include <cmath>

#include "geometry/growable_array.h"

namespace {

bool sortedCopy(const double* samples, int count, GrowableArray<double>& sorted) {
  sorted.clear();
  sorted.reserve(count);
  if (sorted.capacity() < count) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    sorted.append(samples[i]);  // room reserved above
  }
  std::sort(sorted.begin(), sorted.end());
  return true;
}

}  // namespace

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

SampleSummary summarize(const double* samples, int count) {
  GrowableArray<double> sorted;
  if (count <= 0 || !sortedCopy(samples, count, sorted)) {
    return {0, 0, 0, 0, 0, 0};
  }
  const double* s = sorted.begin();
  return {count, percentile(s, count, 0.5), percentile(s, count, 0.1), percentile(s, count, 0.9), s[0],
          s[count - 1]};
}

// Each sample lies below the median of what was sampled with probability
// one half, so the number below it is binomial (count, 1/2): the interval
// from the k-th smallest to the k-th largest misses the median only when k
// or more lie on one side of it, each with probability P(B <= k - 1). The
// binomial terms are summed in logarithms, which hold for any count.
int medianIntervalRank(int count) {
  const double kMissedOnOneSide = 0.025;
  double logTerm = -count * std::log(2.0);  // P(B = 0)
  double below = std::exp(logTerm);         // P(B <= rank)
  int rank = 0;
  while (rank < count && below <= kMissedOnOneSide) {
    ++rank;
    logTerm += std::log(static_cast<double>(count - rank + 1) / rank);
    below += std::exp(logTerm);
  }
  return rank;
}

MedianEstimate estimateMedian(const double* samples, int count) {
  GrowableArray<double> sorted;
  if (count <= 0 || !sortedCopy(samples, count, sorted)) {
    return {-1, -1, -1};
  }
  const int rank = std::max(medianIntervalRank(count), 1);
  return {percentile(sorted.begin(), count, 0.5), sorted[rank - 1], sorted[count - rank]};
}

MedianEstimate medianOfBlockRatios(const double* samples, const double* baseSamples, int blocks, int blockSize) {
  GrowableArray<double> ratios;
  ratios.reserve(blocks);
  if (blocks <= 0 || ratios.capacity() < blocks) {
    return {-1, -1, -1};
  }
  for (int block = 0; block < blocks; ++block) {
    const int first = block * blockSize;
    const SampleSummary measured = summarize(samples + first, blockSize);
    const SampleSummary base = summarize(baseSamples + first, blockSize);
    if (measured.count == 0 || base.count == 0) {
      return {-1, -1, -1};
    }
    ratios.append(measured.median / base.median);  // room reserved above
  }
  return estimateMedian(ratios.begin(), ratios.size());
}

double identicalPairSpread(const MedianEstimate& pairRatio) {
  return std::max(1.0 - pairRatio.low, pairRatio.high - 1.0);
}

bool outsideSpread(const MedianEstimate& ratio, double spread) { return std::fabs(ratio.median - 1.0) > spread; }
