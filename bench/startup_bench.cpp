// Start-up cost: assembling the model, flattening it into the mesh, both
// together, and how the mesh's cost grows with the size of the model.
//
// No OpenGL context is current in this program, so the mesh finds no buffer
// objects and keeps its arrays in client memory: what is timed is the
// flattening and the vertex-number lookup with no upload, plus the mesh's
// queries for buffer objects, which come back empty at once. Every mesh says
// on the standard error stream that it found none; that line is sent nowhere
// while the benchmarks run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <new>

#include "bench/quiet_output.h"
#include "bench/repeated_model.h"
#include "model/build_model.h"
#include "render/vertex_array_mesh.h"

namespace {

int cornerCount(const PolygonList& polygons) {
  int corners = 0;
  for (const Polygon<VertexRef>& polygon : polygons) {
    corners += polygon.size();
  }
  return corners;
}

// Every benchmark reports the same counters, which a table needs: the
// model's polygon corners and the time per corner.
void reportCorners(benchmark::State& state, int corners) {
  state.SetComplexityN(corners);
  state.counters["corners"] = corners;
  state.counters["time_per_corner"] =
      benchmark::Counter(corners, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void release(VertexList& vertices, PolygonList& polygons) {
  deleteVertices(vertices);
  polygons.clear();
}

// Builds a mesh of the model, checks it and takes it down again; only the
// construction counts.
bool timeMeshConstruction(benchmark::State& state, const VertexList& vertices, const PolygonList& polygons) {
  alignas(VertexArrayMesh) unsigned char storage[sizeof(VertexArrayMesh)];
  auto* mesh = new (storage) VertexArrayMesh(polygons.begin(), polygons.end(), vertices);
  benchmark::DoNotOptimize(mesh->indices);
  state.PauseTiming();
  const bool valid = mesh->isValid();
  mesh->~VertexArrayMesh();
  state.ResumeTiming();
  return valid;
}

// Times assembling the model and, with `withMesh`, building its mesh; taking
// the model down again is not timed.
void timeAssembly(benchmark::State& state, bool withMesh) {
  int corners = 0;
  const int quiet = silenceOutput(stderr);
  for (auto _ : state) {
    VertexList vertices;
    PolygonList polygons;
    const bool ok = buildModel(vertices, polygons) && (!withMesh || timeMeshConstruction(state, vertices, polygons));
    state.PauseTiming();
    corners = cornerCount(polygons);
    release(vertices, polygons);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("out of memory building the model, or the mesh is not valid");
      break;
    }
  }
  restoreOutput(stderr, quiet);
  reportCorners(state, corners);
}

void BM_BuildModel(benchmark::State& state) { timeAssembly(state, false); }

// Times the mesh's construction from a model built beforehand, then releases
// the model.
void timeMeshOfModel(benchmark::State& state, bool built, VertexList& vertices, PolygonList& polygons) {
  if (!built) {
    state.SkipWithError("out of memory building the model");
  }
  const int quiet = silenceOutput(stderr);
  for (auto _ : state) {
    if (!timeMeshConstruction(state, vertices, polygons)) {
      state.SkipWithError("the mesh is not valid");
      break;
    }
  }
  restoreOutput(stderr, quiet);
  reportCorners(state, cornerCount(polygons));
  release(vertices, polygons);
}

void BM_MeshConstruction(benchmark::State& state) {
  VertexList vertices;
  PolygonList polygons;
  const bool built = buildModel(vertices, polygons);
  timeMeshOfModel(state, built, vertices, polygons);
}

void BM_BuildModelAndMesh(benchmark::State& state) { timeAssembly(state, true); }

// The argument is how many copies of the knot tube the model holds. Growth in
// line with the corner count shows as a steady time per corner.
void BM_MeshGrowth(benchmark::State& state) {
  VertexList vertices;
  PolygonList polygons;
  const bool built = buildRepeatedModel(static_cast<int>(state.range(0)), vertices, polygons);
  timeMeshOfModel(state, built, vertices, polygons);
}

BENCHMARK(BM_BuildModel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MeshConstruction)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BuildModelAndMesh)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MeshGrowth)
    ->ArgName("copies")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
