// Computes the knot-tube tables and writes them as the C++ source of
// model/knot_tables.cpp, to standard output or to the file named by the one
// argument. The compiled-in numbers come from here, so that the tube stays
// one smooth shape however often it is regenerated.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/knot_tables.h"
#include "tools/generated_output.h"

namespace {

struct Point {
  double x, y, z;
};

Point operator+(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point operator*(double s, const Point& a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point cross(const Point& a, const Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point normalized(const Point& a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

constexpr double kPi = 3.14159265358979323846;

// The shape's constants are fitted to the figures the table is known by:
// its telling rows (entries 0 to 17, 480, 960, 1440 and 1919, each to two
// places), the ring radius, and the distance, height and azimuth of the ring
// centroids. A ring's 16 points are spread evenly round a circle about the
// curve point, so its centroid is that point: the curve's constants alone
// fix the centroid figures, and the ring's constants move only the points
// round it. Each constant sits near the middle of the range over which,
// the others held, every telling row still rounds to the same two places;
// the ranges are given with each. A table made with values outside them,
// or with another curve or ring construction, is another table: the tests
// that hold the compiled-in figures will say which figure moved.

// The centre curve winds twice around the vertical axis while its height
// runs through three periods; its distance from the axis and its height
// share the factor 1 / (1 - e·sin 3t), so seen from the side it is an ellipse.
// The scale is ring 0's distance and height (39.90), where sin 3t = 0; the
// eccentricity is then fixed by the distances at rings 10 and 30, where
// sin 3t is 1 and −1: 73.14 = scale / (1 − e) and 27.43 = scale / (1 + e),
// whose ratio (1 + e) / (1 − e) gives e = 5/11. With the axis offset they
// set the centroids' distance range (26.92 to 73.83) and height range
// (±44.79).
// Ranges: scale 39.89501 to 39.89535, e 0.454539 to 0.454556.
constexpr double kCurveScale = 39.895139773;
constexpr double kEccentricity = 5.0 / 11.0;

// The ring planes are square to a short chord of the curve rather than to
// its analytic tangent; the chord is this fraction of one ring step. It
// tilts each ring about its centre, which the telling rows' x, y and z show
// but no centroid figure does. Range: 0.011744 to 0.011949.
constexpr double kChordStep = 0.01185913975;

// The rings' radius (23.65 to 23.66 from their centroids), and with the
// curve the bounds of all points. Range: 23.65602 to 23.65637.
constexpr double kTubeRadius = 23.656198073;

// The whole tube sits this far off the vertical axis in both x and y: the
// vertical line through (0.51, 0.51) about which the centroids' azimuth
// runs 6 degrees a ring, and the 0.51 of ring 0's and ring 30's y.
// Range: 0.507444 to 0.507712.
constexpr double kAxisOffset = 0.50757782528;

double ringParameter(double ring) { return 2.0 * kPi * ring / kRingCount; }

Point centre(double t) {
  const double scale = kCurveScale / (1.0 - kEccentricity * std::sin(3.0 * t));
  return {scale * std::cos(2.0 * t), scale * std::sin(2.0 * t), scale * std::cos(3.0 * t)};
}

Point tubePoint(int ring, int point) {
  const Point c = centre(ringParameter(ring));
  const Point tangent = normalized(centre(ringParameter(ring + kChordStep)) - c);
  const Point normal = normalized(c - dot(c, tangent) * tangent);
  const Point binormal = cross(tangent, normal);
  const double angle = 2.0 * kPi * point / kPointsPerRing;
  const Point onRing = c + kTubeRadius * (std::cos(angle) * binormal + std::sin(angle) * normal);
  return onRing + Point{kAxisOffset, kAxisOffset, 0.0};
}

// The two-place decimal as a float literal; a negative zero is written as
// zero so that the text does not depend on the sign of a vanishing value.
std::string coordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  if (std::strcmp(text, "-0.00") == 0) {
    return "0.00f";
  }
  return std::string(text) + "f";
}

std::string positionRows() {
  std::string text;
  for (int ring = 0; ring < kRingCount; ++ring) {
    text += "    // ring " + std::to_string(ring) + "\n";
    for (int point = 0; point < kPointsPerRing; ++point) {
      const Point p = tubePoint(ring, point);
      text += "    {" + coordinate(p.x) + ", " + coordinate(p.y) + ", " + coordinate(p.z) + "},\n";
    }
  }
  return text;
}

std::string triangle(int a, int b, int c) {
  return "{" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + "}";
}

// Two triangles per point, both turning the same way seen from outside.
std::string faceRows() {
  std::string text;
  for (int ring = 0; ring < kRingCount; ++ring) {
    const int nextRing = (ring + 1) % kRingCount;
    for (int point = 0; point < kPointsPerRing; ++point) {
      const int nextPoint = (point + 1) % kPointsPerRing;
      const int a = kPointsPerRing * ring + point;
      const int b = kPointsPerRing * nextRing + point;
      const int c = kPointsPerRing * nextRing + nextPoint;
      const int d = kPointsPerRing * ring + nextPoint;
      text += "    " + triangle(a, b, c) + ", " + triangle(a, c, d) + ",\n";
    }
  }
  return text;
}

std::string tablesSource() {
  return "// Generated by tools/generate_knot_tables. Do not edit by hand: change the\n"
         "// generator and run it again.\n"
         "\n"
         "#include \"model/knot_tables.h\"\n"
         "\n"
         "const float kVertexPositions[kVertexCount][3] = {\n" +
         positionRows() +
         "};\n"
         "\n"
         "const std::int32_t kFaceIndices[kFaceCount][3] = {\n" +
         faceRows() + "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  return writeGeneratedText(tablesSource(), argc, argv, "generate_knot_tables [output-file]");
}
