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

// Whether the outer array has to grow for it or not, an item whose copy
// cannot get room is not stored: the append fails and the array is as it was.
TEST(GrowableArrayTest, AnItemWhoseCopyFailsIsNotAppended) {
  const GrowableArray<int> item = arrayOf({7, 8});
  for (const int present : {1, 4}) {
    SCOPED_TRACE(present);
    GrowableArray<GrowableArray<int>> nested;
    for (int i = 0; i < present; ++i) {
      ASSERT_TRUE(nested.append(arrayOf({i})));
    }
    const int capacity = nested.capacity();
    {
      // Counting the item's own block only: the outer array may still grow.
      const AllocationFailure noRoomForTheItem(2 * sizeof(int), 0, true);
      EXPECT_FALSE(nested.append(item));
      EXPECT_FALSE(nested.insert(0, &item, 1));
      EXPECT_EQ(noRoomForTheItem.failed(), 2);
    }
    ASSERT_EQ(nested.size(), present);
    for (int i = 0; i < present; ++i) {
      EXPECT_EQ(contents(nested[i]), std::vector<int>{i});
    }
    EXPECT_EQ(nested.capacity(), capacity);
    ASSERT_TRUE(nested.append(item));
    EXPECT_EQ(contents(nested[present]), (std::vector<int>{7, 8}));
  }
}

// An item of the array itself, appended or inserted while the array grows:
// the copies are made before the old block is released (the address
// sanitizer reports any read of it after). Nested arrays show a stale read
// without the sanitizer too, since their items have been moved out by then.
TEST(GrowableArrayTest, ItsOwnItemsCanBeAddedWhileItGrows) {
  GrowableArray<GrowableArray<int>> copied;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(copied.append(arrayOf({i, 10 * i})));
  }
  ASSERT_EQ(copied.size(), copied.capacity());
  ASSERT_TRUE(copied.append(copied[1]));
  EXPECT_EQ(contents(copied[4]), (std::vector<int>{1, 10}));
  EXPECT_EQ(contents(copied[1]), (std::vector<int>{1, 10}));

  GrowableArray<GrowableArray<int>> moved;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(moved.append(arrayOf({i})));
  }
  ASSERT_TRUE(moved.append(std::move(moved[2])));
  EXPECT_EQ(contents(moved[4]), std::vector<int>{2});

  GrowableArray<int> numbers = arrayOf({1, 2, 3, 4});
  ASSERT_EQ(numbers.size(), numbers.capacity());
  ASSERT_TRUE(numbers.insert(1, numbers.begin() + 2, 2));
  EXPECT_EQ(contents(numbers), (std::vector<int>{1, 3, 4, 2, 3, 4}));
  ASSERT_TRUE(numbers.append(numbers[5]));
  EXPECT_EQ(contents(numbers), (std::vector<int>{1, 3, 4, 2, 3, 4, 4}));

  GrowableArray<GrowableArray<int>> ranges;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ranges.append(arrayOf({i})));
  }
  ASSERT_TRUE(ranges.insert(0, ranges.begin(), 4));
  ASSERT_EQ(ranges.size(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(contents(ranges[i]), std::vector<int>{i % 4}) << "item " << i;
  }
}

// When twice the capacity cannot be had, the exact room still can.
TEST(GrowableArrayTest, GrowthFallsBackToTheRoomAskedFor) {
  GrowableArray<int> array = arrayOf({1, 2, 3, 4});
  ASSERT_EQ(array.capacity(), 4);
  {
    const AllocationFailure noDoubling(8 * sizeof(int), 0, true);
    ASSERT_TRUE(array.append(5));
    EXPECT_EQ(noDoubling.failed(), 1);
  }
  EXPECT_EQ(array.capacity(), 5);
  const int more[] = {6, 7};
  {
    const AllocationFailure noDoubling(10 * sizeof(int), 0, true);
    ASSERT_TRUE(array.insert(0, more, 2));
    EXPECT_EQ(noDoubling.failed(), 1);
  }
  EXPECT_EQ(array.capacity(), 7);
  EXPECT_EQ(contents(array), (std::vector<int>{6, 7, 1, 2, 3, 4, 5}));
}

}  // namespace
