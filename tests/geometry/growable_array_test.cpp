#include "geometry/growable_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "tests/support/allocation_failure.h"

namespace {

// A copy that could not say it came out short is no copy at all: arrays, and
// whatever holds one, are copied only through copyFrom, and moved freely.
struct Ring {
  GrowableArray<int> corners;
};
static_assert(!std::is_copy_constructible_v<GrowableArray<int>> && !std::is_copy_assignable_v<GrowableArray<int>>);
static_assert(!std::is_copy_constructible_v<Ring> && !std::is_copy_assignable_v<Ring>);
static_assert(std::is_nothrow_move_constructible_v<Ring> && std::is_nothrow_move_assignable_v<Ring>);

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

TEST(GrowableArrayTest, ExplicitCopiesAreDeepAndAFailedOneLeavesTheTarget) {
  GrowableArray<GrowableArray<int>> nested;
  ASSERT_TRUE(nested.append(arrayOf({1, 2})));
  GrowableArray<GrowableArray<int>> copy;
  ASSERT_TRUE(copy.copyFrom(nested));
  copy[0][0] = 99;
  EXPECT_EQ(nested[0][0], 1);
  EXPECT_EQ(contents(copy[0]), (std::vector<int>{99, 2}));

  GrowableArray<int> target = arrayOf({5, 6, 7});
  // The outer block fails, then the inner array's.
  for (const int nth : {0, 1}) {
    const AllocationFailure noRoom(0, nth);
    EXPECT_FALSE(copy.copyFrom(nested)) << "allocation " << nth;
  }
  EXPECT_EQ(contents(copy[0]), (std::vector<int>{99, 2}));
  {
    const AllocationFailure noRoom(0, 0);
    EXPECT_FALSE(target.copyFrom(nested[0]));
  }
  EXPECT_EQ(contents(target), (std::vector<int>{5, 6, 7}));

  ASSERT_TRUE(target.copyFrom(target));
  EXPECT_EQ(contents(target), (std::vector<int>{5, 6, 7}));
  ASSERT_TRUE(target.copyFrom(GrowableArray<int>()));
  EXPECT_EQ(target.size(), 0);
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

// Calls the array cannot carry out: each returns false before anything is
// allocated, and the array keeps its items and its block.
TEST(GrowableArrayTest, RefusesPositionsAndCountsOutsideItsRange) {
  const int items[] = {8, 9};
  const struct {
    const char* what;
    int position;
    int count;
  } cases[] = {
      {"a size past INT_MAX", 4, INT_MAX - 3},
      {"the largest count", 0, INT_MAX},
      {"a negative count", 2, -1},
      {"the most negative count", 2, INT_MIN},
      {"a position before the first", -1, 1},
      {"a position past the end", 5, 1},
      {"the largest position", INT_MAX, 1},
      {"the most negative position", INT_MIN, 1},
  };
  GrowableArray<int> array = arrayOf({1, 2, 3, 4});
  const int* block = array.begin();
  const AllocationCounter allocations;
  for (const auto& c : cases) {
    EXPECT_FALSE(array.insert(c.position, items, c.count)) << c.what;
  }
  EXPECT_EQ(allocations.seen(), 0);
  EXPECT_EQ(contents(array), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(array.begin(), block);
  EXPECT_EQ(array.capacity(), 4);
}

// The size of a block in a 32-bit size_t, as where the program is built for
// a 32-bit system: a count that fits an int can still make it wrap.
TEST(GrowableArrayTest, BlockSizesThatWouldWrapAreRefused) {
  const struct {
    std::uint32_t itemSize;
    int count;
    bool fits;
    std::uint32_t bytes;
  } cases[] = {
      {32, 0x07FFFFFF, true, 0xFFFFFFE0u},
      {32, 0x08000000, false, 0},   // exactly 2^32: would wrap to 0
      {104, 41297762, true, 4294967248u},
      {104, 41297763, false, 0},    // would wrap to 104 bytes
      {1, INT_MAX, true, 0x7FFFFFFFu},
      {3, INT_MAX, false, 0},
      {8, 0, true, 0},
      {8, -1, false, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t bytes = 0;
    EXPECT_EQ(blockBytes(c.itemSize, c.count, bytes), c.fits) << c.count << " items of " << c.itemSize;
    EXPECT_EQ(bytes, c.bytes) << c.count << " items of " << c.itemSize;
  }
}

// Items so large that room for a billion of them wraps a 64-bit size_t: the
// array asks for no block at all rather than for a wrapped, small one.
TEST(GrowableArrayTest, AsksForNoBlockWhoseSizeWouldWrap) {
  struct Huge {
    unsigned char bytes[std::size_t{1} << 34];
  };
  GrowableArray<Huge> array;
  const AllocationFailure noRoom(0, 0, true);
  array.reserve(1 << 30);
  EXPECT_EQ(noRoom.seen(), 0);
  EXPECT_EQ(array.capacity(), 0);
}

}  // namespace
