#include "bench/drawing_ways.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window.h"
#include "bench/bench_scene.h"
#include "bench/frame_timing.h"
#include "model/build_model.h"
#include "tests/support/gl_window.h"

namespace {

// Rows of the benchmark mean something only if every way draws the picture
// the program draws; these tests hold each way to the program's own.
class DrawingWaysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ensureGlWindow();
    onReshape(640, 480);
    ASSERT_TRUE(buildModel(vertices, polygons));
    ASSERT_TRUE(buildBenchScene(polygons, vertices, scene));
  }

  static void TearDownTestSuite() {
    releaseBenchScene(scene);
    deleteVertices(vertices);
    polygons.clear();
  }

  // The back buffer after one frame drawn `way`, as lit (1) or dark (0) pixels.
  static std::vector<unsigned char> picture(int way, float seconds) {
    const DrawingWay& drawing = kDrawingWays[way];
    if (drawing.begin != nullptr) {
      drawing.begin(scene);
    }
    drawFrame(drawing, scene, seconds);
    if (drawing.end != nullptr) {
      drawing.end(scene);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << drawing.name;
    Pixels pixels(640, 480);
    readBackBuffer(pixels);
    std::vector<unsigned char> lit(640 * 480);
    for (int i = 0; i < 640 * 480; ++i) {
      lit[i] = pixels.rgb[3 * i] != 0 ? 1 : 0;
    }
    return lit;
  }

  static int count(const std::vector<unsigned char>& lit) {
    int n = 0;
    for (unsigned char pixel : lit) {
      n += pixel;
    }
    return n;
  }

  static VertexList vertices;
  static PolygonList polygons;
  static BenchScene scene;
};

VertexList DrawingWaysTest::vertices;
PolygonList DrawingWaysTest::polygons;
BenchScene DrawingWaysTest::scene;

const float kCameraTimes[] = {0.0f, 1.3f, 4.0f};

TEST_F(DrawingWaysTest, TheSceneHoldsBothModesAndTheEdges) {
  ASSERT_NE(scene.bufferMesh, nullptr) << "the test driver offers buffer objects";
  EXPECT_TRUE(scene.bufferMesh->useBuffers);
  EXPECT_FALSE(scene.clientMesh->useBuffers);
  EXPECT_EQ(scene.clientMesh->vertexBuffer.name, 0u);
  EXPECT_EQ(scene.clientMesh->offsets[1], scene.clientMesh->indices + 4);
  EXPECT_EQ(scene.edgeIndexCount, 2 * 5764);
}

TEST_F(DrawingWaysTest, EveryPolygonWayDrawsTheProgramsPicture) {
  const int polygonWays[] = {kProgramAgainWay, kClientMemoryWay, kImmediateWay, kDisplayListWay, kBareMultiDrawWay};
  for (const float seconds : kCameraTimes) {
    const std::vector<unsigned char> program = picture(kProgramWay, seconds);
    ASSERT_GT(count(program), 10000) << "at " << seconds << " s";
    for (const int way : polygonWays) {
      EXPECT_TRUE(picture(way, seconds) == program) << kDrawingWays[way].name << " at " << seconds << " s";
    }
  }
}

// Lines and polygon outlines are rasterised by different rules at their
// ends, so a handful of pixels may differ; a wrong edge would differ by many.
TEST_F(DrawingWaysTest, TheDistinctEdgesDrawTheSameOutlines) {
  for (const float seconds : kCameraTimes) {
    const std::vector<unsigned char> program = picture(kProgramWay, seconds);
    const std::vector<unsigned char> lines = picture(kDistinctEdgesWay, seconds);
    int differing = 0;
    for (std::size_t i = 0; i < program.size(); ++i) {
      differing += program[i] != lines[i] ? 1 : 0;
    }
    EXPECT_LT(differing, count(program) / 200) << "at " << seconds << " s";
  }
}

TEST_F(DrawingWaysTest, TheFloorDrawsNothing) { EXPECT_EQ(count(picture(kEmptyFrameWay, 0.0f)), 0); }

}  // namespace
