#include "app/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_clock.h"
#include "app/window.h"
#include "geometry/memory.h"
#include "geometry/vertex_list.h"
#include "model/build_model.h"
#include "model/knot_tables.h"
#include "render/vertex_array_mesh.h"
#include "tests/app/camera_math.h"
#include "tests/app/fake_tick_counter.h"
#include "tests/support/allocation_failure.h"
#include "tests/support/gl_window.h"
#include "tests/support/pixels.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The frame's time: both clock queries give 0.7 s.
constexpr double kSeconds = 0.7;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureGlWindow();
    onReshape(kWidth, kHeight);
  }

  void TearDown() override {
    if (gMesh != nullptr) {
      gMesh->~VertexArrayMesh();
      memory::release(gMesh);
      gMesh = nullptr;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // One frame at kSeconds through the program's own display callback.
  static void showFrame() {
    gFakeTickStep = 0;
    gFakeTicks = 1000;
    gClock = FrameClock();
    gClock.elapsed();
    gFakeTicks += static_cast<std::uint64_t>(kSeconds * kFakeTickFrequency);
    onDisplay();
  }
};

bool white(const Pixels& pixels, int x, int y) { return pureWhite(pixels.at(x, y)); }

WhiteMap whiteMapOf(const Pixels& pixels) {
  return {pixels.width, pixels.height, [&pixels](int x, int y) { return white(pixels, x, y); }};
}

// Whether there is white at (x, y) or one of its eight neighbours.
bool whiteNear(const Pixels& pixels, int x, int y) {
  const WhiteMap dot{1, 1, [](int, int) { return true; }};
  return unmatchedWhite(dot, whiteMapOf(pixels), x, y) == 0;
}

struct Camera {
  Matrix projection = perspective90(static_cast<double>(kWidth) / kHeight, 0.5, 1000.0);
  Matrix view = lookAtOrigin(120 * std::sin(kSeconds), -50.0, 120 * std::cos(kSeconds));

  WindowPoint at(double x, double y, double z) const {
    const double point[3] = {x, y, z};
    return project(projection, view, point, kWidth, kHeight);
  }
};

TEST_F(SceneTest, FrameShowsTheModelWhereTheCameraPutsIt) {
  ASSERT_TRUE(setupScene());
  ASSERT_NE(gMesh, nullptr);
  showFrame();
  Pixels pixels(kWidth, kHeight);
  readWindow(pixels);

  const Camera camera;
  std::vector<WindowPoint> expected = {camera.at(-1, -1, 0), camera.at(1, -1, 0), camera.at(1, 1, 0),
                                       camera.at(-1, 1, 0)};
  for (int i = 0; i < kVertexCount; i += 97) {
    const Vector3 p = lookupPosition(i);
    expected.push_back(camera.at(p.x, p.y, p.z));
  }
  for (const WindowPoint& point : expected) {
    const int x = static_cast<int>(std::floor(point.x));
    const int y = static_cast<int>(std::floor(point.y));
    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
      EXPECT_TRUE(whiteNear(pixels, x, y)) << "no line at (" << x << ", " << y << ")";
    }
  }

  // Nothing lies outside the box around every projected point of the model.
  double left = kWidth;
  double right = 0;
  double bottom = kHeight;
  double top = 0;
  for (int i = 0; i < kVertexCount; ++i) {
    const Vector3 p = lookupPosition(i);
    const WindowPoint w = camera.at(p.x, p.y, p.z);
    left = std::fmin(left, w.x);
    right = std::fmax(right, w.x);
    bottom = std::fmin(bottom, w.y);
    top = std::fmax(top, w.y);
  }
  int whitePixels = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char* p = pixels.at(x, y);
      const bool isWhite = white(pixels, x, y);
      ASSERT_TRUE(isWhite || pureBlack(p)) << "grey at (" << x << ", " << y << ")";
      whitePixels += isWhite ? 1 : 0;
      if (isWhite) {
        ASSERT_TRUE(x >= left - 2 && x <= right + 2 && y >= bottom - 2 && y <= top + 2)
            << "stray line at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_GT(whitePixels, 5000);
}

// The reference frame, one bit a pixel, as a binary PBM image (where 1 is
// black).
std::vector<bool> readReference(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  in >> magic >> width >> height;
  in.get();
  ok = in && magic == "P4" && width == kWidth && height == kHeight;
  std::vector<bool> bits;
  for (int y = 0; ok && y < kHeight; ++y) {
    for (int byte = 0; byte < kWidth / 8; ++byte) {
      const int value = in.get();
      for (int bit = 7; bit >= 0; --bit) {
        bits.push_back(((value >> bit) & 1) == 0);
      }
    }
  }
  ok = ok && in.good();
  return bits;
}

void writeReference(const std::string& path, const Pixels& pixels) {
  std::ofstream out(path, std::ios::binary);
  out << "P4\n" << kWidth << ' ' << kHeight << '\n';
  for (int row = 0; row < kHeight; ++row) {
    const int y = kHeight - 1 - row;  // PBM runs top to bottom
    for (int byte = 0; byte < kWidth / 8; ++byte) {
      unsigned char value = 0;
      for (int bit = 0; bit < 8; ++bit) {
        value = static_cast<unsigned char>(value << 1 | (white(pixels, byte * 8 + bit, y) ? 0 : 1));
      }
      out.put(static_cast<char>(value));
    }
  }
}

// The reference is exact to the rasterizer that drew it, Mesa's llvmpipe:
// other rasterizers end lines by other rules (softpipe lights a pixel or two
// elsewhere), so on them this test skips, and the test above says whether
// the model is where it belongs.
TEST_F(SceneTest, FrameMatchesTheReferenceWithinAPixel) {
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer.rfind("llvmpipe", 0) != 0) {
    GTEST_SKIP() << "the reference was drawn by llvmpipe, not by " << renderer;
  }
  ASSERT_TRUE(setupScene());
  showFrame();
  Pixels pixels(kWidth, kHeight);
  readWindow(pixels);

  const std::string path = WIRE_ORBIT_REFERENCE_FRAME;
  // Made anew, the reference is what this frame is, and nothing is compared.
  if (std::getenv("WIRE_ORBIT_WRITE_REFERENCE") != nullptr) {
    writeReference(path, pixels);
    GTEST_SKIP() << "wrote " << path << "; compared with nothing";
  }
  bool ok = false;
  const std::vector<bool> reference = readReference(path, ok);
  ASSERT_TRUE(ok) << "cannot read " << path;
  const WhiteMap referenceWhite{kWidth, kHeight,
                                [&](int x, int y) { return reference[(kHeight - 1 - y) * kWidth + x]; }};
  EXPECT_EQ(unmatchedWhite(whiteMapOf(pixels), referenceWhite), 0)
      << "white pixels with no white within a pixel in the reference";
  EXPECT_EQ(unmatchedWhite(referenceWhite, whiteMapOf(pixels)), 0)
      << "reference pixels with no white within a pixel in the frame";
}

// Every allocation the set-up makes, failed in turn where its kind changes:
// the model's failures end the set-up with the model's message; the mesh's
// leave the program running with an empty or a complete picture. None may
// leave anything that breaks the next frame, or anything allocated (the
// sanitizer build checks for leaks).
TEST_F(SceneTest, EveryAllocationFailureEndsCleanly) {
  int modelAllocations = 0;
  {
    VertexList vertices;
    PolygonList polygons;
    const AllocationCounter counter;
    ASSERT_TRUE(buildModel(vertices, polygons));
    modelAllocations = counter.seen();
    deleteVertices(vertices);
  }
  std::vector<std::size_t> sizes;
  {
    testing::internal::CaptureStdout();
    const AllocationCounter counter;
    ASSERT_TRUE(setupScene());
    sizes = counter.sizes();
    testing::internal::GetCapturedStdout();
    TearDown();
  }
  ASSERT_GT(static_cast<int>(sizes.size()), modelAllocations + 4);

  for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
    const bool kindChanges = k == 0 || k + 1 == static_cast<int>(sizes.size()) || sizes[k] != sizes[k - 1] ||
                             sizes[k] != sizes[k + 1];
    if (!kindChanges) {
      continue;
    }
    SCOPED_TRACE(::testing::Message() << "allocation " << k << " of " << sizes[k] << " bytes");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool succeeded = false;
    {
      const AllocationFailure failure(0, k, false, true);
      succeeded = setupScene();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (k < modelAllocations) {
      EXPECT_FALSE(succeeded);
      EXPECT_EQ(err, "error: not enough memory\n");
      EXPECT_EQ(out, "");
      EXPECT_EQ(gMesh, nullptr);
    } else if (k == modelAllocations) {
      EXPECT_TRUE(succeeded);  // no room for the mesh itself
      EXPECT_EQ(gMesh, nullptr);
      EXPECT_EQ(out + err, "");
    } else {
      EXPECT_TRUE(succeeded);
      ASSERT_NE(gMesh, nullptr);
      EXPECT_EQ(err, "");
      EXPECT_EQ(out, gMesh->isValid() ? "using vertex buffer objects\n" : "");
    }
    showFrame();
    TearDown();
  }
}

}  // namespace
