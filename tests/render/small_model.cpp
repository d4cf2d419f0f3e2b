/*
 * Builds the small model in two steps, first the vertex list and then the polygons whose corners
 * refer to it, and takes it apart in the reverse order.
 */
#include "tests/render/small_model.h"

#include <gtest/gtest.h>

#include <vector>

SmallModel::SmallModel() {
  for (int i = 0; i < 7; ++i) {
    Vertex value(kSmallModelCorners[i][0], kSmallModelCorners[i][1], 0.0f);
    // Distinct normals, and a colour and texture coordinates that must not
    // reach the vertex data.
    value.normal = {0.25f * static_cast<float>(i), -1.0f - static_cast<float>(i), 0.5f};
    value.color = {1.0f, 0.5f, 0.25f, 1.0f};
    value.texCoord[0] = {9.0f, 9.0f, 9.0f, 9.0f};
    const VertexRef added(value, vertices);
    EXPECT_NE(added.vertex, nullptr);
  }
  for (const std::vector<int>& corners : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{1, 5, 6}}) {
    Polygon<VertexRef> polygon;
    for (int number : corners) {
      // Corners are found by number, so both polygons refer to the same vertex 1 and not to equal
      // copies.
      EXPECT_TRUE(polygon.vertices.append(VertexRef(vertices[number], &vertices)));
    }
    EXPECT_TRUE(polygons.append(polygon));
  }
}

SmallModel::~SmallModel() {
  polygons.clear();
  deleteVertices(vertices);
}
