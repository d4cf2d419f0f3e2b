// Draws the program's icon from the compiled-in model and writes it as SVG,
// to standard output or to the file named by the one argument: the knot
// tube's centre curve seen from above, as a thick white rope on black, with
// a gap of black round every strand that passes over another so that the
// crossings read as a knot. The PNG and ICO files are rendered from this
// SVG (see the regenerate_icons target).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/knot_tables.h"
#include "tools/generated_output.h"

namespace {

// The icon's square, in SVG user units (pixels at 256 × 256).
constexpr double kSize = 256;
constexpr double kCornerRadius = 40;
// The rope, and the black gap on each side of it at a crossing; wide enough
// to stay two pixels and one pixel at 16 × 16.
constexpr double kRopeWidth = 28;
constexpr double kGapWidth = 16;
// From the square's edge to the nearest edge of the gap.
constexpr double kMargin = 6;

struct CurvePoint {
  double x, y, z;
};

// The centroid of each ring of the tube: the knot's centre curve.
std::vector<CurvePoint> centreCurve() {
  std::vector<CurvePoint> curve;
  for (int ring = 0; ring < kRingCount; ++ring) {
    CurvePoint sum{0, 0, 0};
    for (int point = 0; point < kPointsPerRing; ++point) {
      const Vector3 p = lookupPosition(kPointsPerRing * ring + point);
      sum.x += p.x;
      sum.y += p.y;
      sum.z += p.z;
    }
    curve.push_back({sum.x / kPointsPerRing, sum.y / kPointsPerRing, sum.z / kPointsPerRing});
  }
  return curve;
}

// Seen from above (+z towards the viewer), scaled and centred into the
// square; SVG's y runs down, so y is flipped to keep the knot's handedness.
std::vector<CurvePoint> fitted(const std::vector<CurvePoint>& curve) {
  double minX = curve[0].x, maxX = curve[0].x, minY = curve[0].y, maxY = curve[0].y;
  for (const CurvePoint& p : curve) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const double room = kSize - 2 * kMargin - kRopeWidth - 2 * kGapWidth;
  const double scale = room / std::max(maxX - minX, maxY - minY);
  const double centreX = (minX + maxX) / 2;
  const double centreY = (minY + maxY) / 2;
  std::vector<CurvePoint> placed;
  for (const CurvePoint& p : curve) {
    placed.push_back({kSize / 2 + scale * (p.x - centreX), kSize / 2 - scale * (p.y - centreY), p.z});
  }
  return placed;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string path(const std::vector<CurvePoint>& curve, int first, int last, const std::string& look) {
  const int count = static_cast<int>(curve.size());
  std::string d;
  for (int i = first; i <= last; ++i) {
    const CurvePoint& p = curve[((i % count) + count) % count];
    d += (i == first ? "M" : "L") + number(p.x) + " " + number(p.y);
  }
  return "    <path d=\"" + d + "\" " + look + "/>\n";
}

// Where the strand from point `over` to the next passes above another.
struct Crossing {
  int over;
  double x, y, z;
  double sine;  // of the angle between the two strands
};

std::vector<Crossing> crossings(const std::vector<CurvePoint>& curve) {
  const int count = static_cast<int>(curve.size());
  std::vector<Crossing> found;
  for (int a = 0; a < count; ++a) {
    for (int b = a + 2; b < count; ++b) {
      if ((b + 1) % count == a) {
        continue;
      }
      const CurvePoint& p = curve[a];
      const CurvePoint& q = curve[b];
      const CurvePoint r{curve[(a + 1) % count].x - p.x, curve[(a + 1) % count].y - p.y,
                         curve[(a + 1) % count].z - p.z};
      const CurvePoint s{curve[(b + 1) % count].x - q.x, curve[(b + 1) % count].y - q.y,
                         curve[(b + 1) % count].z - q.z};
      const double denominator = r.x * s.y - r.y * s.x;
      if (denominator == 0) {
        continue;
      }
      const double t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / denominator;
      const double u = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / denominator;
      if (t < 0 || t >= 1 || u < 0 || u >= 1) {
        continue;
      }
      const double za = p.z + t * r.z;
      const double zb = q.z + u * s.z;
      const double sine = std::abs(denominator) / std::hypot(r.x, r.y) / std::hypot(s.x, s.y);
      found.push_back({za > zb ? a : b, p.x + t * r.x, p.y + t * r.y, std::max(za, zb), sine});
    }
  }
  // The lower crossings first, in case two crossings' pieces of rope meet.
  std::stable_sort(found.begin(), found.end(), [](const Crossing& a, const Crossing& b) { return a.z < b.z; });
  return found;
}

// The last point met walking from the crossing along the curve in `step`
// (+1 or -1) once `length` has been covered, counted from the crossing's
// strand end on that side.
int pointAlong(const std::vector<CurvePoint>& curve, const Crossing& crossing, int step, double length) {
  const int count = static_cast<int>(curve.size());
  int i = step > 0 ? crossing.over + 1 : crossing.over;
  double x = crossing.x;
  double y = crossing.y;
  double covered = 0;
  for (;;) {
    const CurvePoint& p = curve[((i % count) + count) % count];
    covered += std::hypot(p.x - x, p.y - y);
    if (covered >= length) {
      return i;
    }
    x = p.x;
    y = p.y;
    i += step;
  }
}

// The whole rope in white; then, at each crossing, the strand on top is cut
// free of the one below: a black gap along it, wide enough to part the
// strands and long enough to cross the lower rope at the crossing's angle,
// then the upper rope laid again over the gap and a little beyond, which
// closes the gap over its own width and leaves it only on either side.
std::string rope(const std::vector<CurvePoint>& curve) {
  const int count = static_cast<int>(curve.size());
  const std::string gap = "stroke=\"#000\" stroke-width=\"" + number(kRopeWidth + 2 * kGapWidth) + "\"";
  const std::string white = "stroke=\"#fff\" stroke-width=\"" + number(kRopeWidth) +
                            "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  std::string text = path(curve, 0, count, white);
  for (const Crossing& crossing : crossings(curve)) {
    const double half = (kRopeWidth / 2 + kGapWidth) / crossing.sine + kGapWidth;
    text += path(curve, pointAlong(curve, crossing, -1, half), pointAlong(curve, crossing, +1, half), gap);
    text += path(curve, pointAlong(curve, crossing, -1, half + kRopeWidth),
                 pointAlong(curve, crossing, +1, half + kRopeWidth), white);
  }
  return text;
}

std::string iconSource() {
  const std::string size = number(kSize);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- Generated by tools/generate_icon from the knot tube's centre curve. Do not edit by hand:\n"
         "     change the generator and run it again. -->\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " +
         size + " " + size +
         "\">\n"
         "  <rect width=\"" +
         size + "\" height=\"" + size + "\" rx=\"" + number(kCornerRadius) +
         "\" fill=\"#000\"/>\n"
         "  <g fill=\"none\">\n" +
         rope(fitted(centreCurve())) +
         "  </g>\n"
         "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  return writeGeneratedText(iconSource(), argc, argv, "generate_icon [output-file]");
}
