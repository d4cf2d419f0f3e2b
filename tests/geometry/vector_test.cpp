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

double dot(const Vector3& a, const Vector3& b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

// Each axis crossed with the next gives the third, as in a right-handed
// frame, and the other way round its opposite.
TEST(VectorTest, CrossOfTheAxesIsRightHanded) {
  const Vector3 x{1, 0, 0};
  const Vector3 y{0, 1, 0};
  const Vector3 z{0, 0, 1};
  const struct {
    Vector3 a;
    Vector3 b;
    Vector3 product;
  } cases[] = {{x, y, z}, {y, z, x}, {z, x, y}, {y, x, {0, 0, -1}}, {z, y, {-1, 0, 0}}, {x, z, {0, -1, 0}}};
  for (const auto& c : cases) {
    const Vector3 p = cross(c.a, c.b);
    EXPECT_EQ(p.x, c.product.x);
    EXPECT_EQ(p.y, c.product.y);
    EXPECT_EQ(p.z, c.product.z);
  }
}

// Of any two vectors: at right angles to both, as long as the area of the
// parallelogram they span (|a|²|b|² − (a·b)² is its square), and the
// opposite when the order is reversed.
TEST(VectorTest, CrossIsPerpendicularWithTheSpannedAreaAndAnticommutative) {
  const Vector3 a{1, 2, 3};
  const Vector3 b{-4, 5, 0.5f};
  const Vector3 ab = cross(a, b);
  EXPECT_NEAR(dot(ab, a), 0.0, 1e-5);
  EXPECT_NEAR(dot(ab, b), 0.0, 1e-5);
  EXPECT_NEAR(dot(ab, ab), dot(a, a) * dot(b, b) - dot(a, b) * dot(a, b), 1e-3);
  const Vector3 ba = cross(b, a);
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
