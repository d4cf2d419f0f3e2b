#include "geometry/vector.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorTest, LengthIsEuclidean) {
  EXPECT_EQ(length({3, 4, 0}), 5.0);
  EXPECT_EQ(length({0, 0, 0}), 0.0);
  EXPECT_EQ(length({-2, 3, 6}), 7.0);
}

TEST(VectorTest, LengthIsNotRoundedToFloat) {
  // √2 rounded to float is about 2e-8 off: a float result fails this.
  EXPECT_DOUBLE_EQ(length({1, 1, 0}), 1.4142135623730951);
}

TEST(VectorTest, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
  Vector3 zero{0, 0, 0};
  normalize(zero);
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);

  Vector3 up{0, 0, 4};
  normalize(up);
  EXPECT_EQ(up.x, 0.0f);
  EXPECT_EQ(up.y, 0.0f);
  EXPECT_EQ(up.z, 1.0f);

  Vector3 slanted{1, -2, 2};
  normalize(slanted);
  EXPECT_FLOAT_EQ(slanted.x, 1.0f / 3);
  EXPECT_FLOAT_EQ(slanted.y, -2.0f / 3);
  EXPECT_FLOAT_EQ(slanted.z, 2.0f / 3);
}

TEST(VectorTest, CrossIsRightHandedAndAnticommutative) {
  const Vector3 z = cross({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(z.x, 0.0f);
  EXPECT_EQ(z.y, 0.0f);
  EXPECT_EQ(z.z, 1.0f);

  const Vector3 a{1, 2, 3};
  const Vector3 b{-4, 5, 0.5f};
  const Vector3 ab = cross(a, b);
  const Vector3 ba = cross(b, a);
  EXPECT_FLOAT_EQ(ab.x, 2 * 0.5f - 3 * 5);
  EXPECT_FLOAT_EQ(ab.y, 3 * -4 - 1 * 0.5f);
  EXPECT_FLOAT_EQ(ab.z, 1 * 5 - 2 * -4);
  EXPECT_EQ(ba.x, -ab.x);
  EXPECT_EQ(ba.y, -ab.y);
  EXPECT_EQ(ba.z, -ab.z);
}

TEST(VectorTest, DifferenceIsComponentWise) {
  const Vector3 d = Vector3{5, 1, -2} - Vector3{1, 3, -2};
  EXPECT_EQ(d.x, 4.0f);
  EXPECT_EQ(d.y, -2.0f);
  EXPECT_EQ(d.z, 0.0f);
}

TEST(VectorTest, Vector4AddsAndScalesComponentWise) {
  Vector4 v{1, 2, 3, 4};
  v += Vector4{10, 20, 30, 40};
  const Vector4 half = v * 0.5f;
  EXPECT_EQ(v.x, 11.0f);
  EXPECT_EQ(v.w, 44.0f);
  EXPECT_EQ(half.x, 5.5f);
  EXPECT_EQ(half.y, 11.0f);
  EXPECT_EQ(half.z, 16.5f);
  EXPECT_EQ(half.w, 22.0f);
}

TEST(PlaneTest, PassesThroughThePointWithTheGivenNormal) {
  const Plane flat = Plane::fromPointAndNormal({-1, -1, 0}, {0, 0, 1});
  EXPECT_EQ(flat.a, 0.0f);
  EXPECT_EQ(flat.b, 0.0f);
  EXPECT_EQ(flat.c, 1.0f);
  EXPECT_EQ(flat.d, 0.0f);

  const Plane raised = Plane::fromPointAndNormal({2, 3, 4}, {0, 1, 0});
  EXPECT_EQ(raised.d, -3.0f);
  EXPECT_EQ(raised.a * 7 + raised.b * 3 + raised.c * -9 + raised.d, 0.0f);
}

}  // namespace
