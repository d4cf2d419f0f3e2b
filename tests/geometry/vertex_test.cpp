/*
 * Treats a vertex as 26 consecutive floats to check that construction, addition and scaling reach
 * every field, not only the position. One helper reads a vertex that way and another fills it with
 * consecutive values, so that a float that is skipped or mixed up with another shows.
 */
#include "geometry/vertex.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const float* floatsOf(const Vertex& v) { return reinterpret_cast<const float*>(&v); }

// A vertex whose 26 floats are base, base + 1, …, base + 25.
Vertex counting(float base) {
  Vertex v(0, 0, 0);
  float values[26];
  for (int i = 0; i < 26; ++i) {
    values[i] = base + static_cast<float>(i);
  }
  std::memcpy(static_cast<void*>(&v), values, sizeof values);
  return v;
}

TEST(VertexTest, ConstructionSetsPositionAndZeroesTheRest) {
  const Vertex fromCoordinates(1, 2, 3);
  const Vertex fromVector(Vector3{1, 2, 3});
  for (const Vertex* v : {&fromCoordinates, &fromVector}) {
    EXPECT_EQ(floatsOf(*v)[0], 1.0f);
    EXPECT_EQ(floatsOf(*v)[1], 2.0f);
    EXPECT_EQ(floatsOf(*v)[2], 3.0f);
    for (int i = 3; i < 26; ++i) {
      EXPECT_EQ(floatsOf(*v)[i], 0.0f) << "float " << i;
    }
  }
}

TEST(VertexTest, AddAndScaleTouchEveryFloat) {
  Vertex sum = counting(1);
  sum += counting(100);
  const Vertex scaled = sum * 0.5f;
  for (int i = 0; i < 26; ++i) {
    // For i = 25 this is 26 + 125 = 151, and 75.5 once halved; floats hold such values exactly, so
    // equality is safe to demand.
    const float expected = (1.0f + i) + (100.0f + i);
    EXPECT_EQ(floatsOf(sum)[i], expected) << "float " << i;
    EXPECT_EQ(floatsOf(scaled)[i], expected * 0.5f) << "float " << i;
  }
}

TEST(VertexTest, AverageOfTwoPositionsKeepsOtherFieldsZero) {
  Vertex v(1, 2, 3);
  v += Vertex(3, 2, 1);
  const Vertex mean = v * 0.5f;
  EXPECT_EQ(mean.position.x, 2.0f);
  EXPECT_EQ(mean.position.y, 2.0f);
  EXPECT_EQ(mean.position.z, 2.0f);
  for (int i = 3; i < 26; ++i) {
    EXPECT_EQ(floatsOf(mean)[i], 0.0f) << "float " << i;
  }
}

TEST(VertexTest, NothingIsClampedOrRenormalised) {
  Vertex v = counting(0.75f);
  v += counting(0.75f);
  // The colour starts at float 6, so each operand holds 0.75 + 6 there; the sum, 13.5, stays well
  // above 1.
  EXPECT_EQ(v.color.x, 2 * 6.75f);
  EXPECT_EQ(v.normal.x, 2 * 3.75f);
}

}  // namespace
