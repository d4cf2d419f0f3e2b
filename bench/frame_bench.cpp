// Times whole frames of the program's picture drawn in several ways, in the
// program's own window set-up, and prints the results as a Markdown table.
// "--quick" runs a few frames only, to check that everything still runs;
// "--data PREFIX" also writes the figures for the plots (see frame_data.h).

#include <GL/freeglut.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/window.h"
#include "bench/bench_scene.h"
#include "bench/drawing_ways.h"
#include "bench/frame_data.h"
#include "bench/frame_timing.h"
#include "bench/round_order.h"
#include "bench/sample_statistics.h"
#include "model/build_model.h"

namespace {

// Every way draws its frames in blocks, one block per round, the ways taking
// turns, so that a change in the machine's load falls on all of them alike.
struct Schedule {
  // Frames for each way: the warm-up ones are drawn once, before the first round, and their times
  // are thrown away.
  int warmUpFrames;
  int rounds;
  int framesPerRound;
  int frames() const { return rounds * framesPerRound; }
};

// 40 rounds of 10 give 400 timed frames for each way; the quick schedule gives 4.
constexpr Schedule kFullSchedule{20, 40, 10};
constexpr Schedule kQuickSchedule{1, 2, 2};
constexpr double kFullOrbit = 6.283185307179586;

struct Results {
  // Indexed like kDrawingWays. A way that could not run keeps its place, with its flag false and
  // its figures zero.
  WayResult ways[kDrawingWayCount];
  int base;  // the way the others are compared with
  // Paired round by round as well; set when the ways in buffer objects ran.
  MedianEstimate wrapperOverBare;
  MedianEstimate programOverFloor;
  MedianEstimate bareOverFloor;
};

// Set by the display callback, which GLUT calls once the window has to be drawn; openWindow waits
// for it.
bool gShown = false;

void noteShown() { gShown = true; }

// The program's window: its size, display mode and reshape callback, so that
// the viewport, projection and polygon mode are the program's own.
bool openWindow(int& argc, char** argv) {
  // Takes GLUT's own options out of the command line, so parseOptions must come after it to see
  // only the rest.
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(gWindowWidth, gWindowHeight);
  glutCreateWindow("wire.orbit frame benchmark");
  glutDisplayFunc(noteShown);
  glutReshapeFunc(onReshape);
  // Up to 500 waits of 10 ms, so a window that is never shown ends the run after about five
  // seconds instead of hanging it.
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
  // The begin and end functions run outside timeFrame, so their cost enters no sample.
  if (way.begin != nullptr) {
    way.begin(scene);
  }
  for (int i = first; i < first + count; ++i) {
    // The camera moves one radian per second, so 2π seconds make one orbit: frame 100 of 400
    // stands at about 1.571, a quarter of the way round. Working from the index keeps rounding
    // errors from adding up.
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
  // Waits until the frame is fully drawn before its pixels are counted.
  glFinish();
  return countLitPixels(gWindowWidth, gWindowHeight);
}

// Every way's frame times, round after round; false, having said why, when a
// way cannot be measured.
bool collectSamples(const BenchScene& scene, const Schedule& schedule, WayResult (&results)[kDrawingWayCount],
                    WaySamples& samples) {
  // A first pass over the ways checks, reserves and warms up each one before any timing starts, so
  // that a way that cannot be measured ends the run early.
  for (int w = 0; w < kDrawingWayCount; ++w) {
    const DrawingWay& way = kDrawingWays[w];
    results[w] = WayResult{canRun(way, scene), 0, {}, {}};
    if (!results[w].ran) {
      continue;
    }
    results[w].litPixels = firstFrameLitPixels(way, scene);
    // Asked once here, which keeps the error query out of the rounds.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
      std::fprintf(stderr, "error: OpenGL error 0x%04x drawing \"%s\"\n", error, way.name);
      return false;
    }
    // Reserving all the room now means that no append has to allocate between timed frames.
    samples[w].reserve(schedule.frames());
    if (samples[w].capacity() < schedule.frames()) {
      std::fputs("error: not enough memory for the samples\n", stderr);
      return false;
    }
    // The warm-up frames make a full orbit of their own, so the driver has met views from all
    // round before the timing.
    runFrames(way, scene, 0, schedule.warmUpFrames, schedule.warmUpFrames, nullptr);
  }
  for (int round = 0; round < schedule.rounds; ++round) {
    for (int turn = 0; turn < kDrawingWayCount; ++turn) {
      // The order of turns changes with the round, but samples are stored by way, so each way's
      // array stays in round order. A way that did not run simply gives up its turn.
      const int w = wayInTurn(round, turn, kDrawingWayCount);
      if (results[w].ran) {
        // Round 3 of the full schedule covers frames 30 to 39 of 400 for every way. The ways thus
        // see the same camera positions within a round, which is what makes their ratios
        // comparable.
        runFrames(kDrawingWays[w], scene, round * schedule.framesPerRound, schedule.framesPerRound,
                  schedule.frames(), &samples[w]);
      }
    }
  }
  return true;
}

void analyse(const WaySamples& samples, const Schedule& schedule, Results& out) {
  // Both ways must have run: the blocks are read from their arrays by round, and a way that was
  // skipped has no samples.
  const auto pairedRatio = [&](int way, int base) {
    return medianOfBlockRatios(samples[way].begin(), samples[base].begin(), schedule.rounds,
                               schedule.framesPerRound);
  };
  // The client-memory way needs no buffer objects, so it can stand in as the base on any driver
  // that gets this far.
  out.base = out.ways[kProgramWay].ran ? kProgramWay : kClientMemoryWay;
  for (int w = 0; w < kDrawingWayCount; ++w) {
    if (out.ways[w].ran) {
      out.ways[w].ratio = pairedRatio(w, out.base);
      out.ways[w].summary = summarize(samples[w].begin(), samples[w].size());
    }
  }
  // The bare multi-draw needs buffer objects just as the program's way does, so one flag answers
  // for both. The empty frame needs none.
  if (out.ways[kProgramWay].ran) {
    out.wrapperOverBare = pairedRatio(kProgramWay, kBareMultiDrawWay);
    out.programOverFloor = pairedRatio(kProgramWay, kEmptyFrameWay);
    out.bareOverFloor = pairedRatio(kBareMultiDrawWay, kEmptyFrameWay);
  }
}

bool measure(const BenchScene& scene, const Schedule& schedule, Results& out, WaySamples& samples) {
  // Fills in which ways ran and their lit pixels; analyse reads those flags and adds the ratios
  // and summaries.
  if (!collectSamples(scene, schedule, out.ways, samples)) {
    return false;
  }
  analyse(samples, schedule, out);
  return true;
}

// The A/A spread, or NaN when the pair did not run.
double spreadOf(const Results& out) {
  // NaN rather than 0, which would read as a pair without any noise.
  return out.ways[kProgramAgainWay].ran ? identicalPairSpread(out.ways[kProgramAgainWay].ratio) : std::nan("");
}

// A ratio near 1 as a difference in per cent.
double percentAbove(double ratio) { return 100.0 * (ratio - 1.0); }

void printTable(const Results& out) {
  const bool pairRan = out.ways[kProgramAgainWay].ran;
  // Without the pair its ratio is all zeros and this value means nothing, so the cells below use
  // it only where the pair ran.
  const double spread = identicalPairSpread(out.ways[kProgramAgainWay].ratio);
  // Ways are numbered from 1 in the report and from 0 in the code, hence the added 1 here and in
  // the rows.
  std::printf("| Way of drawing | Median ms | p10 ms | p90 ms | Ratio to %d. | 95 %% interval | Outside the A/A spread "
              "| Pixels lit |\n",
              out.base + 1);
  std::printf("|---|--:|--:|--:|--:|--:|:-:|--:|\n");
  for (int w = 0; w < kDrawingWayCount; ++w) {
    const WayResult& result = out.ways[w];
    if (!result.ran) {
      // The empty cells keep the row at the header's eight columns.
      std::printf("| %d. %s | not run: no buffer objects | | | | | | |\n", w + 1, kDrawingWays[w].name);
      continue;
    }
    std::printf("| %d. %s | %.2f | %.2f | %.2f | %.3f | ", w + 1, kDrawingWays[w].name, result.summary.median,
                result.summary.p10, result.summary.p90, result.ratio.median);
    // The base against itself says nothing about noise, so its interval and verdict stay blank.
    if (w == out.base) {
      std::printf("| |");
    } else if (w == kProgramAgainWay) {
      std::printf("%.3f to %.3f | the A/A spread: ±%.1f %% |", result.ratio.low, result.ratio.high, 100.0 * spread);
    } else {
      std::printf("%.3f to %.3f | %s |", result.ratio.low, result.ratio.high,
                  !pairRan ? "no A/A pair" : outsideSpread(result.ratio, spread) ? "yes" : "no");
    }
    std::printf(" %d |\n", result.litPixels);
  }
}

void printReport(const BenchScene& scene, const Schedule& schedule, const Results& out) {
  std::printf("Renderer: %s, OpenGL %s\n\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  std::printf("Frame: clear, camera, draw, swap, glFinish, in a %d × %d window with the program's projection and "
              "wireframe mode. %d frames per way after %d of warm-up, in %d rounds of %d frames per way; from "
              "round to round the ways take turns in another order, so that each follows every other equally "
              "often. Each way's frames take the camera once round its orbit.\n\n",
              gWindowWidth, gWindowHeight, schedule.frames(), schedule.warmUpFrames, schedule.rounds,
              schedule.framesPerRound);
  // A rank of 0 means that there are too few rounds for such an interval. Otherwise the interval
  // is symmetric in the sorted ratios: rank 14 of 40 would print as 14 to 27.
  const int rank = medianIntervalRank(schedule.rounds);
  std::printf("Ratios are paired round by round: a way's median frame in a round over way %d.'s in the same round. "
              "The table gives the median of these %d ratios and its 95 %% interval, ",
              out.base + 1, schedule.rounds);
  if (rank > 0) {
    std::printf("which runs from ratio %d to ratio %d of them in ascending order and holds their median whatever "
                "the shape of their distribution. ",
                rank, schedule.rounds + 1 - rank);
  } else {
    std::printf("here all of them: too few rounds for 95 %%. ");
  }
  std::printf("Way 2. is way 1. again: its ratio strays from 1 through noise alone, and the farther end of its "
              "interval from 1, taken on either side, is the A/A spread. A ratio farther from 1 than that lies "
              "outside it, and differs by more than this run's noise.\n\n");
  printTable(out);
  // The client mesh exists in every scene that was built, whereas the one in buffer objects may be
  // null.
  const VertexArrayMesh& mesh = *scene.clientMesh;
  std::printf("\nThe mesh: %d vertices, %d polygons, %d corners; %d distinct edges.\n", mesh.vertexCount,
              mesh.polygonCount, mesh.indexCount, scene.edgeIndexCount / 2);
  // The comparisons below were worked out only if the program's way in buffer objects ran.
  if (!out.ways[kProgramWay].ran) {
    return;
  }
  const double spread = identicalPairSpread(out.ways[kProgramAgainWay].ratio);
  const MedianEstimate& wrapper = out.wrapperOverBare;
  std::printf("`VertexArrayMesh::draw` against the bare multi-draw over the same buffers: %+.1f %% (95 %% interval "
              "%+.1f to %+.1f %%), %s the A/A spread of ±%.1f %%.\n",
              percentAbove(wrapper.median), percentAbove(wrapper.low), percentAbove(wrapper.high),
              outsideSpread(wrapper, spread) ? "outside" : "inside", 100.0 * spread);
  std::printf("Over the empty frame: the program's frame %.2f times (%.2f to %.2f), the bare multi-draw's %.2f "
              "times (%.2f to %.2f).\n",
              out.programOverFloor.median, out.programOverFloor.low, out.programOverFloor.high,
              out.bareOverFloor.median, out.bareOverFloor.low, out.bareOverFloor.high);
}

struct Options {
  Schedule schedule;
  const char* dataPrefix;  // null when no data files are asked for
};

bool parseOptions(int argc, char** argv, Options& options) {
  options = Options{kFullSchedule, nullptr};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      // Options may come in any order. "--data" as the last word has no prefix to take and so
      // falls through to the usage message.
      options.schedule = kQuickSchedule;
    } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      // Points into the command line, which lasts as long as the program.
      options.dataPrefix = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--data PREFIX]\n", argv[0]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The window comes first because it brings the context that the scene needs, and because GLUT
  // has to remove its options before ours are read.
  if (!openWindow(argc, argv)) {
    std::fputs("error: the window was never shown\n", stderr);
    return 1;
  }
  Options options{};
  if (!parseOptions(argc, argv, options)) {
    return 2;
  }
  const Schedule& schedule = options.schedule;
  VertexList vertices;
  PolygonList polygons;
  BenchScene scene{};
  // The scene is attempted only with a complete model. If it fails it has released itself already,
  // so the release below belongs to the successful branch alone.
  bool ok = buildModel(vertices, polygons) && buildBenchScene(polygons, vertices, scene);
  if (ok) {
    Results results{};
    WaySamples samples;
    ok = measure(scene, schedule, results, samples);
    if (ok) {
      printReport(scene, schedule, results);
      // The files are written after the report, so a failure to write them still leaves the table
      // printed but makes the exit status 1.
      ok = options.dataPrefix == nullptr || writeFrameData(options.dataPrefix, results.ways, samples,
                                                           schedule.framesPerRound, results.base, spreadOf(results));
    }
    // Reached whether or not the measuring worked, and before the model goes, since the scene
    // points to its polygons.
    releaseBenchScene(scene);
  }
  // Also runs after a failed build, to free whatever part of the model was made.
  deleteVertices(vertices);
  polygons.clear();
  return ok ? 0 : 1;
}
