#include "bench/distinct_edges.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "model/build_model.h"

namespace {

using ::testing::ElementsAreArray;

std::vector<GLuint> edgesOf(const std::vector<GLuint>& indices, const std::vector<GLsizei>& counts) {
  GrowableArray<GLuint> pairs;
  EXPECT_TRUE(findDistinctEdges(indices.data(), counts.data(), static_cast<int>(counts.size()), pairs));
  return std::vector<GLuint>(pairs.begin(), pairs.end());
}

struct EdgeCase {
  const char* name;
  std::vector<GLuint> indices;
  std::vector<GLsizei> counts;
  std::vector<GLuint> pairs;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class DistinctEdgesTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(DistinctEdgesTest, EachOutlineEdgeOnceLowerNumberFirst) {
  const EdgeCase& c = GetParam();
  EXPECT_THAT(edgesOf(c.indices, c.counts), ElementsAreArray(c.pairs));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistinctEdgesTest,
    ::testing::Values(
        // The closing edge from the last corner back to the first counts too.
        EdgeCase{"triangle", {7, 3, 5}, {3}, {3, 5, 3, 7, 5, 7}},
        // Two triangles on one edge, which runs opposite ways in them.
        EdgeCase{"shared_edge", {0, 1, 2, 2, 1, 3}, {3, 3}, {0, 1, 0, 2, 1, 2, 1, 3, 2, 3}},
        // A square with its centre vertex 4 unused, and a triangle on corner 1.
        EdgeCase{"square_and_triangle",
                 {0, 1, 2, 3, 1, 5, 6},
                 {4, 3},
                 {0, 1, 0, 3, 1, 2, 1, 5, 1, 6, 2, 3, 5, 6}},
        // OpenGL draws nothing for fewer than three corners, so neither do the lines.
        EdgeCase{"too_few_corners", {4, 2, 0, 1, 2}, {1, 1, 3}, {0, 1, 0, 2, 1, 2}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// The closed tube has as many edges as points and triangles together (Euler),
// and the square adds its four.
TEST(DistinctEdgesModelTest, BuiltInModelHas5764) {
  VertexList vertices;
  PolygonList polygons;
  ASSERT_TRUE(buildModel(vertices, polygons));
  std::vector<GLuint> indices;
  std::vector<GLsizei> counts;
  for (const Polygon<VertexRef>& polygon : polygons) {
    counts.push_back(polygon.size());
    for (const VertexRef& element : polygon.vertices) {
      indices.push_back(static_cast<GLuint>(vertices.indexOf(element.vertex)));
    }
  }
  EXPECT_EQ(edgesOf(indices, counts).size(), 2u * 5764u);
  deleteVertices(vertices);
}

}  // namespace
