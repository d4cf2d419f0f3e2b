#include "glext/entry_points.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/glext/fake_gl_driver.h"

namespace {

struct Slot {
  const char* name;
  void* (*read)();
};

#define SLOT(name) \
  Slot { #name, [] { return reinterpret_cast<void*>(gl::name); } }

const std::vector<Slot> kGl14Slots = {
    SLOT(glBlendFuncSeparate),   SLOT(glFogCoordf),         SLOT(glFogCoordfv),        SLOT(glFogCoordd),
    SLOT(glFogCoorddv),          SLOT(glFogCoordPointer),   SLOT(glMultiDrawArrays),   SLOT(glMultiDrawElements),
    SLOT(glPointParameterf),     SLOT(glPointParameterfv),  SLOT(glPointParameteri),   SLOT(glPointParameteriv),
    SLOT(glSecondaryColor3b),    SLOT(glSecondaryColor3bv), SLOT(glSecondaryColor3d),  SLOT(glSecondaryColor3dv),
    SLOT(glSecondaryColor3f),    SLOT(glSecondaryColor3fv), SLOT(glSecondaryColor3i),  SLOT(glSecondaryColor3iv),
    SLOT(glSecondaryColor3s),    SLOT(glSecondaryColor3sv), SLOT(glSecondaryColor3ub), SLOT(glSecondaryColor3ubv),
    SLOT(glSecondaryColor3ui),   SLOT(glSecondaryColor3uiv), SLOT(glSecondaryColor3us), SLOT(glSecondaryColor3usv),
    SLOT(glSecondaryColorPointer), SLOT(glWindowPos2d),     SLOT(glWindowPos2dv),      SLOT(glWindowPos2f),
    SLOT(glWindowPos2fv),        SLOT(glWindowPos2i),       SLOT(glWindowPos2iv),      SLOT(glWindowPos2s),
    SLOT(glWindowPos2sv),        SLOT(glWindowPos3d),       SLOT(glWindowPos3dv),      SLOT(glWindowPos3f),
    SLOT(glWindowPos3fv),        SLOT(glWindowPos3i),       SLOT(glWindowPos3iv),      SLOT(glWindowPos3s),
    SLOT(glWindowPos3sv),
};

const std::vector<Slot> kVertexBufferObjectSlots = {
    SLOT(glBindBufferARB),     SLOT(glDeleteBuffersARB),        SLOT(glGenBuffersARB),
    SLOT(glIsBufferARB),       SLOT(glBufferDataARB),           SLOT(glBufferSubDataARB),
    SLOT(glGetBufferSubDataARB), SLOT(glMapBufferARB),          SLOT(glUnmapBufferARB),
    SLOT(glGetBufferParameterivARB), SLOT(glGetBufferPointervARB),
};

#undef SLOT

struct Group {
  const char* label;
  int (*load)();
  const std::vector<Slot>* slots;
  const char* providedBy;
};

const Group kGroups[] = {
    {"OpenGL 1.4", loadGl14EntryPoints, &kGl14Slots, "GL_VERSION_1_4"},
    {"buffer objects", loadVertexBufferObjectEntryPoints, &kVertexBufferObjectSlots, "GL_ARB_vertex_buffer_object"},
};

class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override { fake_gl::reset(); }
};

TEST_F(EntryPoints, LoadersLookUpEveryNameInOrderAndFillItsSlot) {
  for (const Group& group : kGroups) {
    SCOPED_TRACE(group.label);
    fake_gl::reset();
    EXPECT_EQ(group.load(), 0);
    const std::vector<fake_gl::Lookup>& lookups = fake_gl::driver().lookups;
    ASSERT_EQ(lookups.size(), group.slots->size());
    std::set<void*> addresses;
    for (std::size_t i = 0; i < lookups.size(); ++i) {
      const Slot& slot = (*group.slots)[i];
      EXPECT_EQ(lookups[i].name, slot.name);
      EXPECT_EQ(lookups[i].providedBy, group.providedBy) << slot.name;
      EXPECT_NE(slot.read(), nullptr) << slot.name;
      EXPECT_EQ(slot.read(), lookups[i].address) << slot.name;
      addresses.insert(slot.read());
    }
    // Distinct addresses: no slot got its neighbour's.
    EXPECT_EQ(addresses.size(), lookups.size());
  }
}

TEST_F(EntryPoints, LoadersCountTheMissingNamesAndLeaveTheirSlotsNull) {
  const struct {
    int (*load)();
    std::set<std::string> missing;
  } kCases[] = {
      {loadGl14EntryPoints, {"glMultiDrawElements"}},
      {loadGl14EntryPoints, {"glBlendFuncSeparate", "glWindowPos3sv"}},
      {loadGl14EntryPoints, {"glFogCoordf", "glPointParameteri", "glSecondaryColorPointer"}},
      {loadVertexBufferObjectEntryPoints, {"glGetBufferPointervARB"}},
      {loadVertexBufferObjectEntryPoints, {"glBindBufferARB", "glGenBuffersARB"}},
  };
  for (const auto& c : kCases) {
    fake_gl::reset();
    fake_gl::driver().missing = c.missing;
    EXPECT_EQ(c.load(), static_cast<int>(c.missing.size()));
    const std::vector<Slot>& slots = c.load == loadGl14EntryPoints ? kGl14Slots : kVertexBufferObjectSlots;
    for (const Slot& slot : slots) {
      EXPECT_EQ(slot.read() == nullptr, c.missing.count(slot.name) == 1) << slot.name;
    }
  }
}

TEST_F(EntryPoints, EveryRunLooksUpAgainAndOverwritesTheSlots) {
  for (const Group& group : kGroups) {
    SCOPED_TRACE(group.label);
    fake_gl::reset();
    const Slot& last = group.slots->back();
    ASSERT_EQ(group.load(), 0);
    ASSERT_NE(last.read(), nullptr);

    fake_gl::driver().missing = {last.name};
    EXPECT_EQ(group.load(), 1);
    EXPECT_EQ(last.read(), nullptr);

    fake_gl::driver().missing.clear();
    EXPECT_EQ(group.load(), 0);
    EXPECT_NE(last.read(), nullptr);
    EXPECT_EQ(fake_gl::driver().lookups.size(), 3 * group.slots->size());
  }
}

TEST_F(EntryPoints, BufferObjectsAreSupportedOnlyWhenAdvertisedAndComplete) {
  const struct {
    const char* extensions;
    std::set<std::string> missing;
    bool supported;
    bool loaderRuns;
  } kCases[] = {
      {"GL_EXT_a GL_ARB_vertex_buffer_object GL_EXT_b", {}, true, true},
      {"GL_ARB_vertex_buffer_object", {"glMapBufferARB"}, false, true},
      {"GL_ARB_vertex_buffer_object", {"glGetBufferPointervARB"}, false, true},
      {"GL_EXT_a GL_ARB_vertex_buffer_objects", {}, false, false},
      {"GL_EXT_a", {}, false, false},
      {nullptr, {}, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.extensions == nullptr ? "(no context)" : c.extensions);
    fake_gl::reset();
    fake_gl::driver().extensions = c.extensions;
    fake_gl::driver().missing = c.missing;
    EXPECT_EQ(vertexBufferObjectsSupported(), c.supported);
    EXPECT_EQ(fake_gl::driver().lookups.size(), c.loaderRuns ? kVertexBufferObjectSlots.size() : 0u);
  }
}

}  // namespace
