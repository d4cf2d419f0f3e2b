#pragma once

// Statistics of timings. None of these functions changes the samples given:
// timings taken round by round keep their order for every later pairing.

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

// All zero when `count` is 0 or there is no memory to sort the samples in.
SampleSummary summarize(const double* samples, int count);

// The value below which `fraction` (0 to 1) of the sorted samples lie.
double percentile(const double* sorted, int count, double fraction);

// A median with the interval that holds the median of what was sampled with
// at least 95 % confidence: the k-th smallest and the k-th largest sample,
// for the largest k for which that holds. It rests on the order of the
// samples alone, whatever the shape of their distribution: frame times are
// skewed, and a burst of load puts a few far out. Below 6 samples no such
// k exists, and the interval is all of them, from smallest to largest.
struct MedianEstimate {
  double median;
  double low;
  double high;
};

// The k above for `count` samples (1-based); 0 below 6 samples.
int medianIntervalRank(int count);

// All -1 when `count` is 0 or there is no memory to sort the samples in.
MedianEstimate estimateMedian(const double* samples, int count);

// Two series of timings taken in the same blocks of time, block after block,
// `blockSize` samples to a block: the ratios of their block medians, estimated
// as a median over blocks. Pairing samples taken close together cancels
// changes in the machine's load from one block to the next. All -1 when
// there are no blocks or no memory to work in.
MedianEstimate medianOfBlockRatios(const double* samples, const double* baseSamples, int blocks, int blockSize);

// How far from 1 a ratio strays through noise alone, judged by the ratio of
// two series that measure the same thing (an A/A pair): the farther end of
// that ratio's interval from 1, on either side, since the pair's two names
// could as well have been the other way round. A ratio lies outside this
// spread when its median is farther from 1 than that.
double identicalPairSpread(const MedianEstimate& pairRatio);
bool outsideSpread(const MedianEstimate& ratio, double spread);
