// Times whole frames of the program's picture drawn in several ways, in the
// program's own window set-up, and prints the results as a Markdown table.
// "--quick" runs a few frames only, to check that everything still runs.

#include <GL/freeglut.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/window.h"
#include "bench/bench_scene.h"
#include "bench/drawing_ways.h"
#include "bench/frame_timing.h"
#include "bench/sample_statistics.h"
#include "model/build_model.h"

namespace {

// Every way draws its frames in blocks, one block per round, the ways taking
// turns, so that a change in the machine's load falls on all of them alike.
struct Schedule {
  int warmUpFrames;
  int rounds;
  int framesPerRound;
  int frames() const { return rounds * framesPerRound; }
};

constexpr Schedule kFullSchedule{20, 40, 10};
constexpr Schedule kQuickSchedule{1, 2, 2};
constexpr double kFullOrbit = 6.283185307179586;

struct WayResult {
  bool ran;
  int litPixels;
  SampleSummary summary;
  double ratio;  // to the way the others are compared with, paired round by round
};

struct Results {
  WayResult ways[kDrawingWayCount];
  int base;  // the way the others are compared with
};

bool gShown = false;

void noteShown() { gShown = true; }

// The program's window: its size, display mode and reshape callback, so that
// the viewport, projection and polygon mode are the program's own.
bool openWindow(int& argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(gWindowWidth, gWindowHeight);
  glutCreateWindow("wire.orbit frame benchmark");
  glutDisplayFunc(noteShown);
  glutReshapeFunc(onReshape);
  for (int i = 0; i < 500 && !gShown; ++i) {
    glutMainLoopEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return gShown;
}

bool canRun(const DrawingWay& way, const BenchScene& scene) { return !way.needsBuffers || scene.bufferMesh != nullptr; }

// Frames first .. first + count - 1 of `total`, which together make one full
// orbit; their times go to `samples` when it is given.
void runFrames(const DrawingWay& way, const BenchScene& scene, int first, int count, int total,
               GrowableArray<double>* samples) {
  if (way.begin != nullptr) {
    way.begin(scene);
  }
  for (int i = first; i < first + count; ++i) {
    const auto seconds = static_cast<float>(kFullOrbit * i / total);
    const double milliseconds = timeFrame(way, scene, seconds);
    if (samples != nullptr) {
      samples->append(milliseconds);  // room reserved by the caller
    }
  }
  if (way.end != nullptr) {
    way.end(scene);
  }
}

// The first frame's picture, as a check that every way draws the same.
int firstFrameLitPixels(const DrawingWay& way, const BenchScene& scene) {
  if (way.begin != nullptr) {
    way.begin(scene);
  }
  drawFrame(way, scene, 0.0f);
  if (way.end != nullptr) {
    way.end(scene);
  }
  glFinish();
  return countLitPixels(gWindowWidth, gWindowHeight);
}

bool measure(const BenchScene& scene, const Schedule& schedule, Results& out) {
  WayResult (&results)[kDrawingWayCount] = out.ways;
  GrowableArray<double> samples[kDrawingWayCount];
  for (int w = 0; w < kDrawingWayCount; ++w) {
    const DrawingWay& way = kDrawingWays[w];
    results[w] = WayResult{canRun(way, scene), 0, {}, 0};
    if (!results[w].ran) {
      continue;
    }
    results[w].litPixels = firstFrameLitPixels(way, scene);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
      std::fprintf(stderr, "error: OpenGL error 0x%04x drawing \"%s\"\n", error, way.name);
      return false;
    }
    samples[w].reserve(schedule.frames());
    if (samples[w].capacity() < schedule.frames()) {
      std::fputs("error: not enough memory for the samples\n", stderr);
      return false;
    }
    runFrames(way, scene, 0, schedule.warmUpFrames, schedule.warmUpFrames, nullptr);
  }
  for (int round = 0; round < schedule.rounds; ++round) {
    // Each round starts with another way, so that none always follows the same.
    for (int turn = 0; turn < kDrawingWayCount; ++turn) {
      const int w = (round + turn) % kDrawingWayCount;
      if (results[w].ran) {
        runFrames(kDrawingWays[w], scene, round * schedule.framesPerRound, schedule.framesPerRound,
                  schedule.frames(), &samples[w]);
      }
    }
  }
  out.base = results[kProgramWay].ran ? kProgramWay : kClientMemoryWay;
  for (int w = 0; w < kDrawingWayCount; ++w) {
    if (results[w].ran) {
      results[w].ratio = medianOfBlockRatios(samples[w].begin(), samples[out.base].begin(), schedule.rounds,
                                             schedule.framesPerRound);
    }
    results[w].summary = summarize(samples[w].begin(), samples[w].size());
  }
  return true;
}

void printReport(const BenchScene& scene, const Schedule& schedule, const Results& out) {
  std::printf("Renderer: %s, OpenGL %s\n\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  std::printf("Frame: clear, camera, draw, swap, glFinish, in a %d × %d window with the program's projection and "
              "wireframe mode. %d frames per way after %d of warm-up, in %d interleaved rounds; each way's frames "
              "take the camera once round its orbit. Ratios are medians over the rounds of the ratio of the two "
              "ways' medians in the same round.\n\n",
              gWindowWidth, gWindowHeight, schedule.frames(), schedule.warmUpFrames, schedule.rounds);
  std::printf("| Way of drawing | Median ms | p10 ms | p90 ms | Ratio to %d. | Pixels lit |\n", out.base + 1);
  std::printf("|---|--:|--:|--:|--:|--:|\n");
  for (int w = 0; w < kDrawingWayCount; ++w) {
    const WayResult& result = out.ways[w];
    if (!result.ran) {
      std::printf("| %d. %s | not run: no buffer objects | | | | |\n", w + 1, kDrawingWays[w].name);
      continue;
    }
    std::printf("| %d. %s | %.2f | %.2f | %.2f | %.3f | %d |\n", w + 1, kDrawingWays[w].name, result.summary.median,
                result.summary.p10, result.summary.p90, result.ratio, result.litPixels);
  }
  const VertexArrayMesh& mesh = *scene.clientMesh;
  std::printf("\nThe mesh: %d vertices, %d polygons, %d corners; %d distinct edges.\n", mesh.vertexCount,
              mesh.polygonCount, mesh.indexCount, scene.edgeIndexCount / 2);
  if (out.ways[kProgramWay].ran) {
    std::printf("`VertexArrayMesh::draw` against the bare multi-draw over the same buffers: %+.1f %%.\n",
                100.0 * (1.0 / out.ways[kBareMultiDrawWay].ratio - 1.0));
  }
}

bool parseOptions(int argc, char** argv, Schedule& schedule) {
  schedule = kFullSchedule;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") != 0) {
      std::fprintf(stderr, "usage: %s [--quick]\n", argv[0]);
      return false;
    }
    schedule = kQuickSchedule;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!openWindow(argc, argv)) {
    std::fputs("error: the window was never shown\n", stderr);
    return 1;
  }
  Schedule schedule{};
  if (!parseOptions(argc, argv, schedule)) {
    return 2;
  }
  VertexList vertices;
  PolygonList polygons;
  BenchScene scene{};
  bool ok = buildModel(vertices, polygons) && buildBenchScene(polygons, vertices, scene);
  if (ok) {
    Results results{};
    ok = measure(scene, schedule, results);
    if (ok) {
      printReport(scene, schedule, results);
    }
    releaseBenchScene(scene);
  }
  deleteVertices(vertices);
  polygons.clear();
  return ok ? 0 : 1;
}
