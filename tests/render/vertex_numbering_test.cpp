#include "render/vertex_numbering.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/allocation_failure.h"

namespace {

class VertexNumberingTest : public ::testing::Test {
 protected:
  // The same records more than once, as the list's identity rule allows.
  void SetUp() override {
    for (Vertex* vertex : {&a, &b, &a, &c, &b}) {
      ASSERT_TRUE(list.append(vertex));
    }
  }

  Vertex a{0, 0, 0};
  Vertex b{0, 0, 0};  // equal in value to a, yet a different entry
  Vertex c{1, 2, 3};
  Vertex absent{1, 2, 3};
  VertexList list;
};

TEST_F(VertexNumberingTest, FindsTheFirstPositionWhetherHashedOrScanning) {
  const struct {
    const char* label;
    int failAllocation;  // -1: none; 0: the hash table, which makes it scan
  } kModes[] = {{"hashed", -1}, {"scanning", 0}};
  for (const auto& mode : kModes) {
    SCOPED_TRACE(mode.label);
    AllocationFailure failure(0, mode.failAllocation);
    const VertexNumbering numbering(list);
    EXPECT_EQ(failure.failed(), mode.failAllocation < 0 ? 0 : 1);
    EXPECT_EQ(numbering.indexOf(&a), 0);
    EXPECT_EQ(numbering.indexOf(&b), 1);
    EXPECT_EQ(numbering.indexOf(&c), 3);
    EXPECT_EQ(numbering.indexOf(&absent), 5);
    EXPECT_EQ(numbering.indexOf(nullptr), 5);
  }
}

TEST_F(VertexNumberingTest, AgreesWithTheListOnALongerList) {
  const std::vector<Vertex> records(300, Vertex(0, 0, 0));
  VertexList longer;
  for (int i = 0; i < 600; ++i) {
    // Every record twice, the second half in reverse: only the first
    // position of each may count, however the pointers fall in the table.
    ASSERT_TRUE(longer.append(const_cast<Vertex*>(&records[i < 300 ? i : 599 - i])));
  }
  const VertexNumbering numbering(longer);
  for (const Vertex& record : records) {
    ASSERT_EQ(numbering.indexOf(&record), longer.indexOf(&record));
  }
  EXPECT_EQ(numbering.indexOf(&a), 600);
}

// Lists of every length up to 17, those that fill a power of two among
// them: the table always keeps an empty slot, at which the search for a
// vertex the list does not hold ends with the list's size. A full table
// would send that search round and round.
TEST(VertexNumberingLengths, AVertexNotInTheListIsAnsweredWithItsSize) {
  const std::vector<Vertex> records(17, Vertex(0, 0, 0));
  const Vertex absent(0, 0, 0);
  for (int n = 1; n <= 17; ++n) {
    SCOPED_TRACE(n);
    VertexList list;
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(list.append(const_cast<Vertex*>(&records[i])));
    }
    const VertexNumbering numbering(list);
    EXPECT_EQ(numbering.indexOf(&absent), n);
    EXPECT_EQ(numbering.indexOf(&records[n - 1]), n - 1);
  }
}

TEST(VertexNumberingEmpty, AnswersZeroForAnyVertex) {
  const VertexList empty;
  Vertex v{0, 0, 0};
  const VertexNumbering numbering(empty);
  EXPECT_EQ(numbering.indexOf(&v), 0);
}

}  // namespace
