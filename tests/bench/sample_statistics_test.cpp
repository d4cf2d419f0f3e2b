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

// Block two ran while the machine was busy, and in block three a burst of
// load slowed the measured series alone: the overall medians would give a
// ratio of 12, the paired blocks give the true 2.
TEST(SampleStatisticsTest, BlockRatiosCancelLoadThatChangesBetweenBlocks) {
  double samples[] = {2, 2, 12, 12, 12, 12};
  double base[] = {1, 1, 6, 6, 1, 1};
  EXPECT_DOUBLE_EQ(medianOfBlockRatios(samples, base, 3, 2), 2.0);
}

TEST(SampleStatisticsTest, BlockRatiosTakeEachBlocksMedianWhateverItsOrder) {
  double samples[] = {9, 3, 3, 30, 10, 10, 3, 1, 1};
  double base[] = {1, 2, 1, 5, 5, 50, 1, 1, 1};
  // Block medians 3/1, 10/5, 1/1: the middle ratio is 2.
  EXPECT_DOUBLE_EQ(medianOfBlockRatios(samples, base, 3, 3), 2.0);
  EXPECT_EQ(medianOfBlockRatios(samples, base, 0, 3), -1.0);
}

}  // namespace
