/*
 * Checks that making a reference from a vertex value copies it into a new record at the end of the
 * list, that lookup compares addresses, and that a failed allocation leaves the list as it was.
 * The list holds bare pointers: clearing it drops them without freeing the records, which go
 * through deleteVertex or deleteVertices. Each test starts with an empty list from the fixture,
 * which deletes whatever is still listed when the test ends.
 */
#include "geometry/vertex_list.h"

#include <gtest/gtest.h>

#include "tests/support/allocation_failure.h"

namespace {

class VertexListTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early. A record must not be listed twice by then, or it
  // would be deleted twice.
  ~VertexListTest() override { deleteVertices(list); }
  VertexList list;
};

TEST_F(VertexListTest, ReferencesFromValuesAppendDistinctCopiesInOrder) {
  const Vertex corners[] = {Vertex(-1, -1, 0), Vertex(1, -1, 0), Vertex(1, 1, 0), Vertex(-1, 1, 0)};
  VertexRef refs[] = {{corners[0], list}, {corners[1], list}, {corners[2], list}, {corners[3], list}};

  ASSERT_EQ(list.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(refs[i].list, &list);
    EXPECT_EQ(refs[i].vertex, list[i]) << "entry " << i;
    EXPECT_NE(refs[i].vertex, &corners[i]);
    EXPECT_EQ(refs[i].vertex->position.x, corners[i].position.x);
    EXPECT_EQ(refs[i].vertex->position.y, corners[i].position.y);
  }
}

TEST_F(VertexListTest, EqualValuesBecomeDifferentEntries) {
  const Vertex value(5, 5, 5);
  const VertexRef first(value, list);
  const VertexRef second(value, list);
  EXPECT_NE(first.vertex, second.vertex);
  EXPECT_EQ(list.indexOf(first.vertex), 0);
  EXPECT_EQ(list.indexOf(second.vertex), 1);
}

TEST_F(VertexListTest, IndexOfGoesByIdentityAndFindsTheFirstEntry) {
  const VertexRef a(Vertex(1, 2, 3), list);
  const VertexRef b(Vertex(1, 2, 3), list);
  ASSERT_TRUE(list.append(a.vertex));  // a now stands at 0 and 2

  const Vertex sameValueElsewhere(1, 2, 3);
  EXPECT_EQ(list.indexOf(a.vertex), 0);
  EXPECT_EQ(list.indexOf(b.vertex), 1);
  // A miss returns the size, here 3, one past the last valid index.
  EXPECT_EQ(list.indexOf(&sameValueElsewhere), list.size());
  EXPECT_EQ(list.indexOf(nullptr), list.size());

  list.clear();  // a is in the list twice: delete each record once
  deleteVertex(a.vertex);
  deleteVertex(b.vertex);
}

TEST_F(VertexListTest, ReferenceToAnExistingEntryAllocatesNothing) {
  const VertexRef made(Vertex(0, 0, 1), list);
  const AllocationCounter allocations;
  const VertexRef existing{list[0], &list};
  EXPECT_EQ(existing.vertex, made.vertex);
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(allocations.seen(), 0);
}

TEST_F(VertexListTest, ClearReleasesTheArrayButNotTheRecords) {
  const VertexRef ref(Vertex(7, 8, 9), list);
  Vertex* record = ref.vertex;
  list.clear();
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.capacity(), 0);
  EXPECT_EQ(record->position.y, 8.0f);  // still readable: the list never owned it
  deleteVertex(record);
}

TEST_F(VertexListTest, ReferenceWithoutMemoryLeavesTheListAsItWas) {
  const VertexRef kept(Vertex(1, 1, 1), list);
  {
    // Only blocks of a record's size count towards the failure, and 0 picks the first of them, so
    // the copy itself gets no memory.
    const AllocationFailure noRecord(sizeof(Vertex), 0);
    const VertexRef lost(Vertex(2, 2, 2), list);
    EXPECT_EQ(lost.vertex, nullptr);
  }
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(list[0], kept.vertex);
}

TEST_F(VertexListTest, ReferenceWhoseEntryCannotBeAppendedFreesItsCopy) {
  // Room for one entry, which kept takes up, so the next reference must grow the array after
  // allocating its record.
  list.reserve(1);
  const VertexRef kept(Vertex(1, 1, 1), list);
  {
    // The record is allocated; growing the full list is what fails.
    const AllocationFailure noGrowth(0, 1, true);
    const VertexRef lost(Vertex(2, 2, 2), list);
    EXPECT_EQ(lost.vertex, nullptr);
  }
  EXPECT_EQ(list.size(), 1);
}

TEST_F(VertexListTest, ReserveReportsThroughTheCapacity) {
  list.reserve(100);
  EXPECT_GE(list.capacity(), 100);
  {
    const AllocationFailure noRoom(0, 0);
    list.reserve(1000);
  }
  EXPECT_LT(list.capacity(), 1000);
}

}  // namespace
