#pragma once

#include <cstdint>

#include "geometry/vector.h"

// The built-in knot tube: rings of points around a trefoil-knot centre curve,
// each ring joined to the next by two triangles per pair of neighbouring points.
constexpr int kRingCount = 120;
constexpr int kPointsPerRing = 16;
constexpr std::int32_t kVertexCount = kRingCount * kPointsPerRing;
constexpr std::int32_t kFaceCount = 2 * kVertexCount;

// Ring by ring: point s of ring r is entry kPointsPerRing·r + s.
extern const float kVertexPositions[kVertexCount][3];

// The corners of each triangle as entries of kVertexPositions, running
// counter-clockwise seen from outside the tube; the last ring joins the first.
extern const std::int32_t kFaceIndices[kFaceCount][3];

// Entry i of kVertexPositions, for 0 <= i < kVertexCount.
inline Vector3 lookupPosition(int i) {
  return {kVertexPositions[i][0], kVertexPositions[i][1], kVertexPositions[i][2]};
}
