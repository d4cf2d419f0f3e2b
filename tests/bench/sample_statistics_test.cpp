#include "bench/sample_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

struct SummaryCase {
  const char* name;
  std::vector<double> samples;
  double median;
  double p10;
  double p90;
};

void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }

class SampleStatisticsTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SampleStatisticsTest, SummarisesAnyOrder) {
  SummaryCase c = GetParam();
  const double smallest = *std::min_element(c.samples.begin(), c.samples.end());
  const double largest = *std::max_element(c.samples.begin(), c.samples.end());
  const SampleSummary summary = summarize(c.samples.data(), static_cast<int>(c.samples.size()));
  EXPECT_EQ(summary.count, static_cast<int>(c.samples.size()));
  EXPECT_DOUBLE_EQ(summary.median, c.median);
  EXPECT_DOUBLE_EQ(summary.p10, c.p10);
  EXPECT_DOUBLE_EQ(summary.p90, c.p90);
  EXPECT_DOUBLE_EQ(summary.min, smallest);
  EXPECT_DOUBLE_EQ(summary.max, largest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleStatisticsTest,
    ::testing::Values(SummaryCase{"one", {4.0}, 4.0, 4.0, 4.0},
                      // 11 samples: every tenth lands on a sample.
                      SummaryCase{"eleven_shuffled", {9, 3, 0, 10, 5, 1, 7, 2, 8, 6, 4}, 5.0, 1.0, 9.0},
                      // An even count interpolates between the middle two.
                      SummaryCase{"even", {8.0, 2.0, 6.0, 4.0}, 5.0, 2.6, 7.4},
                      // One slow frame moves the top percentile, not the median.
                      SummaryCase{"outlier", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100}, 1.0, 1.0, 1.0}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return info.param.name; });

TEST(SampleStatisticsTest, NoSamplesGiveZeros) {
  const SampleSummary summary = summarize(nullptr, 0);
  EXPECT_EQ(summary.count, 0);
  EXPECT_EQ(summary.median, 0.0);
  EXPECT_EQ(summary.max, 0.0);
}

// The ranks of the 95 % interval of a median, as tables of the binomial
// distribution give them; 2000 samples check that the sum holds up where
// 2 to the power of the count no longer fits a double.
TEST(SampleStatisticsTest, MedianIntervalRanksFollowTheBinomialTables) {
  const struct {
    int count;
    int rank;
  } cases[] = {{1, 0}, {5, 0}, {6, 1}, {7, 1}, {10, 2}, {20, 6}, {40, 14}, {41, 14}, {100, 40}, {2000, 956}};
  for (const auto& c : cases) {
    EXPECT_EQ(medianIntervalRank(c.count), c.rank) << c.count << " samples";
  }
}

TEST(SampleStatisticsTest, MedianEstimateTakesTheIntervalFromTheSortedSamples) {
  std::vector<double> samples;
  for (int i = 1; i <= 40; ++i) {
    samples.push_back(i * 17 % 41);  // 1 to 40, out of order
  }
  const MedianEstimate estimate = estimateMedian(samples.data(), 40);
  EXPECT_DOUBLE_EQ(estimate.median, 20.5);
  EXPECT_DOUBLE_EQ(estimate.low, 14.0);
  EXPECT_DOUBLE_EQ(estimate.high, 27.0);

  double few[] = {3, 1, 2};
  const MedianEstimate whole = estimateMedian(few, 3);
  EXPECT_DOUBLE_EQ(whole.median, 2.0);
  EXPECT_DOUBLE_EQ(whole.low, 1.0);
  EXPECT_DOUBLE_EQ(whole.high, 3.0);
}

// Block two ran while the machine was busy, and in block three a burst of
// load slowed the measured series alone: the overall medians would give a
// ratio of 12, the paired blocks give the true 2.
TEST(SampleStatisticsTest, BlockRatiosCancelLoadThatChangesBetweenBlocks) {
  double samples[] = {2, 2, 12, 12, 12, 12};
  double base[] = {1, 1, 6, 6, 1, 1};
  EXPECT_DOUBLE_EQ(medianOfBlockRatios(samples, base, 3, 2).median, 2.0);
}

TEST(SampleStatisticsTest, BlockRatiosTakeEachBlocksMedianWhateverItsOrder) {
  double samples[] = {9, 3, 3, 30, 10, 10, 3, 1, 1};
  double base[] = {1, 2, 1, 5, 5, 50, 1, 1, 1};
  // Block medians 3/1, 10/5, 1/1: the middle ratio is 2, and with three
  // blocks the interval is all of them.
  const MedianEstimate ratio = medianOfBlockRatios(samples, base, 3, 3);
  EXPECT_DOUBLE_EQ(ratio.median, 2.0);
  EXPECT_DOUBLE_EQ(ratio.low, 1.0);
  EXPECT_DOUBLE_EQ(ratio.high, 3.0);
  EXPECT_EQ(medianOfBlockRatios(samples, base, 0, 3).median, -1.0);
}

// The A/A pair's ratio would be 1 without noise; its spread is how far its
// interval reaches from 1 on the farther side, and counts on both sides.
TEST(SampleStatisticsTest, TheSpreadOfAnIdenticalPairReachesAsFarEitherWay) {
  const struct {
    MedianEstimate pair;
    double spread;
  } spreads[] = {{{1.00, 0.95, 1.02}, 0.05}, {{1.03, 0.99, 1.08}, 0.08}, {{1.03, 1.01, 1.05}, 0.05}};
  for (const auto& c : spreads) {
    EXPECT_NEAR(identicalPairSpread(c.pair), c.spread, 1e-12) << c.pair.low << " to " << c.pair.high;
  }
  const struct {
    double median;
    bool outside;
  } ratios[] = {{1.06, true}, {0.94, true}, {1.04, false}, {0.96, false}, {1.0, false}};
  for (const auto& c : ratios) {
    EXPECT_EQ(outsideSpread({c.median, c.median, c.median}, 0.05), c.outside) << c.median;
  }
}

// The benchmark summarises each way's timings and pairs them round by round
// afterwards, in any order: a summary that sorted the base's timings would
// pair its fastest frames with the first round.
TEST(SampleStatisticsTest, NothingReordersTheSamples) {
  const std::vector<double> original = {5, 1, 4, 2, 3, 9, 7, 8};
  std::vector<double> samples = original;
  std::vector<double> base = original;
  summarize(samples.data(), 8);
  estimateMedian(samples.data(), 8);
  medianOfBlockRatios(samples.data(), base.data(), 2, 4);
  EXPECT_EQ(samples, original);
  EXPECT_EQ(base, original);
  EXPECT_EQ(estimateMedian(samples.data(), 0).median, -1.0);
}

}  // namespace
