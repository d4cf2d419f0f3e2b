#include "model/build_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <set>
#include <string>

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

// One allocation made to fail, and how far assembly had got when it stopped.
struct FailurePoint {
  const char* name;
  std::size_t bytes;  // the size of the allocation
  int nth;            // which of the allocations of that size, counting from 0
  bool growth;        // then the exact room is asked for next, and fails too
  int vertices;       // the list sizes assembly stops with
  int polygons;
};

// Assembly allocates, in this order: for each corner of the square its record,
// for the first corner also room for 4 list entries and room for 4 corners;
// the centre's record and room for 8 list entries; room for 4 polygons; room
// for all list entries; the table points' records; room for the square and
// the triangles; and for each triangle room for 4 corners. Room for 4 corners
// and for 8 list entries are the same number of bytes.
const FailurePoint kFailurePoints[] = {
    {"SquareCornerRecord", sizeof(Vertex), 1, false, 1, 0},
    {"FirstVertexListRoom", sizeof(Vertex*) * 4, 0, true, 0, 0},
    {"SquareCornerRoom", sizeof(VertexRef) * 4, 0, true, 1, 0},
    {"CentreRecord", sizeof(Vertex), 4, false, 4, 0},
    {"VertexListRoomForCentre", sizeof(Vertex*) * 8, 1, true, 4, 0},
    {"PolygonListRoomForSquare", sizeof(Polygon<VertexRef>) * 4, 0, true, 5, 0},
    {"VertexListRoomForTable", sizeof(Vertex*) * (kBase + kVertexCount), 0, false, 5, 1},
    {"FirstTablePointRecord", sizeof(Vertex), kBase, false, 5, 1},
    {"LastTablePointRecord", sizeof(Vertex), kBase + kVertexCount - 1, false, 1924, 1},
    {"PolygonListRoomForTriangles", sizeof(Polygon<VertexRef>) * (1 + kFaceCount), 0, false, 1925, 1},
    {"FirstTriangleRoom", sizeof(VertexRef) * 4, 2, true, 1925, 1},
    {"LastTriangleRoom", sizeof(VertexRef) * 4, 2 + kFaceCount - 1, true, 1925, kFaceCount},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailurePoint& point, std::ostream* out) { *out << point.name; }

class BuildModelFailure : public testing::TestWithParam<FailurePoint> {};

TEST_P(BuildModelFailure, PrintsOneMessageAndStopsAtOnce) {
  const FailurePoint& point = GetParam();
  Model model;
  testing::internal::CaptureStderr();
  bool built = true;
  int failed = 0;
  {
    AllocationFailure failure(point.bytes, point.nth, false, true);
    built = buildModel(model.vertices, model.polygons);
    failed = failure.failed();
  }
  const std::string messages = testing::internal::GetCapturedStderr();

  ASSERT_EQ(failed, point.growth ? 2 : 1);
  EXPECT_FALSE(built);
  EXPECT_EQ(messages, kOutOfMemory);
  EXPECT_EQ(model.vertices.size(), point.vertices);
  EXPECT_EQ(model.polygons.size(), point.polygons);
  for (int i = 0; i < model.vertices.size(); ++i) {
    ASSERT_NE(model.vertices[i], nullptr) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Allocations, BuildModelFailure, testing::ValuesIn(kFailurePoints),
                         [](const testing::TestParamInfo<FailurePoint>& info) { return std::string(info.param.name); });

}  // namespace
