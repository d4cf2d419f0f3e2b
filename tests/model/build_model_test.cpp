#include "model/build_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/knot_tables.h"
#include "tests/support/allocation_failure.h"

namespace {

const char kOutOfMemory[] = "error: not enough memory\n";

// List entry of table point 0: the square's four corners and its centre come first.
constexpr int kBase = 5;

// The lists buildModel fills, and the records it leaves to its caller.
struct Model {
  VertexList vertices;
  PolygonList polygons;
  ~Model() { deleteVertices(vertices); }
};

std::array<float, 26> floatsOf(const Vertex& vertex) {
  std::array<float, 26> floats;
  std::memcpy(floats.data(), &vertex, sizeof vertex);
  return floats;
}

class BuiltModel : public testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStderr();
    built_ = buildModel(model_.vertices, model_.polygons);
    messages_ = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(built_);
  }

  Model model_;
  bool built_ = false;
  std::string messages_;
};

TEST_F(BuiltModel, HoldsTheSquareThenEveryTriangleWithoutAWord) {
  EXPECT_EQ(messages_, "");
  ASSERT_EQ(model_.vertices.size(), kBase + kVertexCount);
  ASSERT_EQ(model_.vertices.size(), 1925);
  ASSERT_EQ(model_.polygons.size(), 3841);
  EXPECT_EQ(model_.polygons.capacity(), 3841) << "room for what is needed, not twice the triangles";
  EXPECT_EQ(model_.polygons[0].size(), 4);
  for (int p = 1; p < model_.polygons.size(); ++p) {
    ASSERT_EQ(model_.polygons[p].size(), 3) << "polygon " << p;
  }
}

TEST_F(BuiltModel, SquareRunsCounterClockwiseFromAboveThroughEntriesZeroToThree) {
  const Polygon<VertexRef>& square = model_.polygons[0];
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(square.vertices[k].vertex, model_.vertices[k]);
    EXPECT_EQ(square.vertices[k].list, &model_.vertices);
    EXPECT_EQ(floatsOf(*model_.vertices[k]), floatsOf(Vertex(corners[k][0], corners[k][1], 0)));
  }
  EXPECT_EQ(square.plane.a, 0.0f);
  EXPECT_EQ(square.plane.b, 0.0f);
  EXPECT_EQ(square.plane.c, 1.0f);
  EXPECT_EQ(square.plane.d, 0.0f);
}

TEST_F(BuiltModel, EntryFourIsTheZeroVertexAndBelongsToNoPolygon) {
  const Vertex* centre = model_.vertices[4];
  EXPECT_EQ(floatsOf(*centre), floatsOf(Vertex(0, 0, 0)));
  for (int p = 0; p < model_.polygons.size(); ++p) {
    for (const VertexRef& ref : model_.polygons[p].vertices) {
      ASSERT_NE(ref.vertex, centre) << "polygon " << p;
    }
  }
}

TEST_F(BuiltModel, TablePointsFollowAsDistinctRecordsInTableOrder) {
  std::set<const Vertex*> records;
  for (int i = 0; i < model_.vertices.size(); ++i) {
    records.insert(model_.vertices[i]);
  }
  EXPECT_EQ(static_cast<int>(records.size()), model_.vertices.size());
  for (int i = 0; i < kVertexCount; ++i) {
    ASSERT_EQ(floatsOf(*model_.vertices[kBase + i]), floatsOf(Vertex(lookupPosition(i)))) << "table point " << i;
  }
}

TEST_F(BuiltModel, TrianglesReferToTheTablePointsInTableOrder) {
  const Polygon<VertexRef>& first = model_.polygons[1];
  EXPECT_EQ(model_.vertices.indexOf(first.vertices[0].vertex), 5);
  EXPECT_EQ(model_.vertices.indexOf(first.vertices[1].vertex), 21);
  EXPECT_EQ(model_.vertices.indexOf(first.vertices[2].vertex), 22);

  for (int f = 0; f < kFaceCount; ++f) {
    const Polygon<VertexRef>& triangle = model_.polygons[1 + f];
    for (int j = 0; j < 3; ++j) {
      ASSERT_EQ(triangle.vertices[j].vertex, model_.vertices[kBase + kFaceIndices[f][j]]) << "triangle " << f;
      ASSERT_EQ(triangle.vertices[j].list, &model_.vertices) << "triangle " << f;
    }
  }
}

// Every allocation assembly makes, failed in turn where its kind (its size)
// changes, counted first rather than written down, so that the test holds
// whatever order assembly allocates in: assembly prints one message and
// stops at once, asking for nothing more but the exact room its growth falls
// back to; it leaves no empty entry in the vertex list and no polygon short
// of its corners, and whatever it made goes with the lists (the sanitizer
// build checks for leaks).
TEST(BuildModelFailure, EveryAllocationFailurePrintsOneMessageAndStopsAtOnce) {
  std::vector<std::size_t> sizes;
  {
    Model model;
    const AllocationCounter counter;
    ASSERT_TRUE(buildModel(model.vertices, model.polygons));
    sizes = counter.sizes();
  }
  ASSERT_GT(sizes.size(), static_cast<std::size_t>(kVertexCount + kFaceCount));
  int tried = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const bool kindChanges = k == 0 || k + 1 == sizes.size() || sizes[k] != sizes[k - 1] || sizes[k] != sizes[k + 1];
    if (!kindChanges) {
      continue;
    }
    ++tried;
    SCOPED_TRACE(::testing::Message() << "allocation " << k << " of " << sizes[k] << " bytes");
    Model model;
    testing::internal::CaptureStderr();
    bool built = true;
    int seen = 0;
    {
      const AllocationFailure failure(0, static_cast<int>(k), false, true);
      built = buildModel(model.vertices, model.polygons);
      seen = failure.seen();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kOutOfMemory);
    EXPECT_FALSE(built);
    EXPECT_EQ(seen, static_cast<int>(k) + 1) << "asked for more after the failure";
    for (int i = 0; i < model.vertices.size(); ++i) {
      ASSERT_NE(model.vertices[i], nullptr) << "entry " << i;
    }
    for (int p = 0; p < model.polygons.size(); ++p) {
      ASSERT_EQ(model.polygons[p].size(), p == 0 ? 4 : 3) << "polygon " << p;
    }
  }
  EXPECT_GT(tried, 8);
}

}  // namespace
