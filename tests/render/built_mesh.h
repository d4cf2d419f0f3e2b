#pragma once

#include <memory>
#include <string>

#include "render/vertex_array_mesh.h"
#include "tests/render/small_model.h"

// A mesh of the small model, with what its construction printed.
struct BuiltMesh {
  std::unique_ptr<VertexArrayMesh> mesh;
  std::string out;
  std::string err;
};

BuiltMesh buildMesh(const SmallModel& model);
