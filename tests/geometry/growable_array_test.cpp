#include "geometry/growable_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/allocation_failure.h"

namespace {

std::vector<int> contents(const GrowableArray<int>& array) { return {array.begin(), array.end()}; }

GrowableArray<int> arrayOf(std::initializer_list<int> items) {
  GrowableArray<int> array;
  for (int item : items) {
    EXPECT_TRUE(array.append(item));
  }
  return array;
}

TEST(GrowableArrayTest, InsertPlacesElementsBeforeThePosition) {
  const int inserted[] = {70, 80};
  struct Case {
    int position;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {70, 80, 1, 2, 3}},
      {1, {1, 70, 80, 2, 3}},
      {3, {1, 2, 3, 70, 80}},
  };
  for (const Case& c : cases) {
    GrowableArray<int> array = arrayOf({1, 2, 3});
    ASSERT_TRUE(array.insert(c.position, inserted, 2));
    EXPECT_EQ(contents(array), c.expected) << "at position " << c.position;
  }
}

TEST(GrowableArrayTest, GrowsPastManyReallocationsKeepingOrder) {
  GrowableArray<int> array;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(array.append(i));
  }
  ASSERT_EQ(array.size(), 1000);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(array[i], i);
  }
}

TEST(GrowableArrayTest, FailedGrowthKeepsWhatTheArrayHeld) {
  GrowableArray<int> array = arrayOf({1, 2, 3, 4});  // full at its first capacity
  const int more[] = {5};
  {
    const AllocationFailure noRoom(0, 0, true);
    EXPECT_FALSE(array.append(5));
    EXPECT_FALSE(array.insert(0, more, 1));
  }
  EXPECT_EQ(contents(array), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(array.append(5));
}

TEST(GrowableArrayTest, CopiesAreDeepAndAFailedCopyIsEmpty) {
  GrowableArray<GrowableArray<int>> nested;
  ASSERT_TRUE(nested.append(arrayOf({1, 2})));
  GrowableArray<GrowableArray<int>> copy = nested;
  copy[0][0] = 99;
  EXPECT_EQ(nested[0][0], 1);
  EXPECT_EQ(copy[0][1], 2);

  const AllocationFailure noRoom(0, 0);
  const GrowableArray<int> failed = nested[0];
  EXPECT_EQ(failed.size(), 0);
}

}  // namespace
