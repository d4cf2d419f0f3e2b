/*
 * Checks how a driver's version string is weighed against a block name such as GL_VERSION_1_4, and
 * how such names are told from extension names. Tables of strings go through the two functions
 * directly, with no driver state involved.
 */
#include "glext/version_string.h"

#include <gtest/gtest.h>

namespace {

// Version strings as drivers write them, and what each provides.
TEST(VersionStringTest, LaterVersionsProvideEarlierOnes) {
  struct Case {
    const char* version;
    bool has14;
    bool has21;
    bool has30;
  };
  // Major and minor are compared as whole numbers: 1.10 provides 1.4 because 10 is at least 4, and
  // 10.0 provides 3.0 though it sorts before it as text. 2.0 has 1.4 but falls just short of 2.1.
  const Case cases[] = {
      {"1.3", false, false, false},
      {"1.3.1 Mesa 4.0", false, false, false},
      {"1.4", true, false, false},
      {"1.4.0 vendor text", true, false, false},
      {"1.5", true, false, false},
      {"1.10", true, false, false},
      {"2.0", true, false, false},
      {"2.1 Mesa", true, true, false},
      {"3.0 Mesa 22.3.6", true, true, true},
      {"3.3", true, true, true},
      {"4.0", true, true, true},
      {"4.1", true, true, true},
      {"4.2", true, true, true},
      {"4.3", true, true, true},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true, true, true},
      {"4.6.0 NVIDIA 535.0", true, true, true},
      {"10.0", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(versionProvides(c.version, "GL_VERSION_1_4"), c.has14);
    EXPECT_EQ(versionProvides(c.version, "GL_VERSION_2_1"), c.has21);
    EXPECT_EQ(versionProvides(c.version, "GL_VERSION_3_0"), c.has30);
  }
}

TEST(VersionStringTest, MalformedStringsProvideNothing) {
  // The string must begin with digits, a dot and a digit. Many of these hold a 4 or a 4.5, so a
  // laxer reading would find 1.4 provided and fail here.
  const char* const versions[] = {"", "Mesa", "4", "4.", "4 .5", ".5", "4,5", "4_5", "v4.5", " 4.5", "+4.5", "4.+5",
                                  "OpenGL ES 3.2 Mesa 22.3.6"};
  for (const char* version : versions) {
    EXPECT_FALSE(versionProvides(version, "GL_VERSION_1_4")) << '"' << version << '"';
  }
  EXPECT_FALSE(versionProvides(nullptr, "GL_VERSION_1_4"));

  // 4.5 is later than the versions hinted at here, so a refusal can come only from the form of the
  // block name.
  const char* const blocks[] = {"GL_VERSION_", "GL_VERSION_1", "GL_VERSION_1_", "GL_VERSION_1.4", "GL_VERSION_x_4",
                                "GL_ARB_vertex_buffer_object", "1_4"};
  for (const char* block : blocks) {
    EXPECT_FALSE(versionProvides("4.5", block)) << block;
  }
  EXPECT_FALSE(versionProvides("4.5", nullptr));
}

TEST(VersionStringTest, TellsVersionsFromExtensions) {
  EXPECT_TRUE(isVersionBlock("GL_VERSION_1_4"));
  EXPECT_FALSE(isVersionBlock("GL_ARB_vertex_buffer_object"));
  // The bare prefix, without an underscore and numbers, names no version.
  EXPECT_FALSE(isVersionBlock("GL_VERSION"));
  EXPECT_FALSE(isVersionBlock(nullptr));
}

}  // namespace
