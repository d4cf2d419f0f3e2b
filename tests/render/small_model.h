#pragma once

#include "geometry/polygon.h"
#include "geometry/vertex_list.h"

// A square and a triangle that shares one of its corners, in window
// coordinates of a 640 × 480 orthographic view, plus the square's centre,
// which is in the list but in no polygon. The corners sit on pixel centres so
// that every edge lights the pixels it passes through.
//
//   vertex numbers:  3 ---- 2        6
//                    |  4   |      /   \   (4 is in no polygon)
//                    0 ---- 1 ------- 5
struct SmallModel {
  VertexList vertices;
  PolygonList polygons;

  SmallModel();
  ~SmallModel();
  SmallModel(const SmallModel&) = delete;
  SmallModel& operator=(const SmallModel&) = delete;
};

// Window coordinates of the polygons' corners, by vertex number.
constexpr float kSmallModelCorners[7][2] = {
    {100.5f, 100.5f}, {300.5f, 100.5f}, {300.5f, 300.5f}, {100.5f, 300.5f},
    {200.5f, 200.5f}, {500.5f, 100.5f}, {400.5f, 300.5f},
};
