#include "bench/round_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Over one full cycle of rounds, every round runs each way once, each way
// comes first equally often, and each ordered pair of ways are neighbours
// equally often: twice per cycle for an odd count, once for an even one.
TEST(RoundOrderTest, EveryWayFollowsEveryOtherEquallyOften) {
  for (int count = 1; count <= 9; ++count) {
    const int cycle = count % 2 == 0 ? count : 2 * count;
    std::vector<int> first(count, 0);
    std::vector<std::vector<int>> follows(count, std::vector<int>(count, 0));
    for (int round = 0; round < cycle; ++round) {
      std::vector<int> runs(count, 0);
      int previous = -1;
      for (int turn = 0; turn < count; ++turn) {
        const int way = wayInTurn(round, turn, count);
        ASSERT_GE(way, 0);
        ASSERT_LT(way, count);
        ++runs[way];
        if (previous < 0) {
          ++first[way];
        } else {
          ++follows[previous][way];
        }
        previous = way;
      }
      EXPECT_EQ(runs, std::vector<int>(count, 1)) << count << " ways, round " << round;
    }
    for (int a = 0; a < count; ++a) {
      EXPECT_EQ(first[a], cycle / count) << count << " ways: way " << a << " first";
      for (int b = 0; b < count; ++b) {
        EXPECT_EQ(follows[a][b], a == b ? 0 : cycle / count) << count << " ways: " << b << " after " << a;
      }
    }
  }
}

}  // namespace
