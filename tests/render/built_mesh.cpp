/*
 * Builds a mesh with both output streams captured and returns the printed text beside it.
 */
#include "tests/render/built_mesh.h"

#include <gtest/gtest.h>

#include <cstdio>

BuiltMesh buildMesh(const SmallModel& model) {
  BuiltMesh built;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  built.mesh = std::make_unique<VertexArrayMesh>(model.polygons.begin(), model.polygons.end(), model.vertices);
  // Buffered text must reach the captured streams before they are read back.
  std::fflush(nullptr);
  built.out = ::testing::internal::GetCapturedStdout();
  built.err = ::testing::internal::GetCapturedStderr();
  return built;
}
