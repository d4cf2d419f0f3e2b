/*
 * Runs the two loaders against the fake driver and compares the lookups it recorded with the
 * function pointers the loaders stored. Each table pairs a name with a reader of the pointer of
 * that name, so that one loop can check a whole group. The pointers and the driver are global and
 * outlast a test: resetting the driver clears its settings and its lookup record, but the pointers
 * keep what the last load wrote.
 */
#include "glext/entry_points.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/glext/fake_gl_driver.h"

namespace {

// The pointer is read through a function because its value changes with each load; a value copied
// into the table would stay as it was when the program started.
struct Slot {
  const char* name;
  void* (*read)();
};

// The name is written once and gives both the string and the pointer, so the two cannot drift
// apart. The lambda captures nothing, which lets it convert to a plain function pointer.
#define SLOT(name) \
  Slot { #name, [] { return reinterpret_cast<void*>(gl::name); } }

// Keep these 45 names in the order the loader asks for them: entry i is compared with lookup i.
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

// The same rule of order holds for these 11 names.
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
};

// The order matters: `provides` in the context test is indexed by position here.
const Group kGroups[] = {
    {"OpenGL 1.4", loadGl14EntryPoints, &kGl14Slots},
    {"buffer objects", loadVertexBufferObjectEntryPoints, &kVertexBufferObjectSlots},
};

class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override { fake_gl::reset(); }
};

TEST_F(EntryPoints, LoadersLookUpEveryNameInOrderAndFillItsSlot) {
  for (const Group& group : kGroups) {
    SCOPED_TRACE(group.label);
    // SetUp resets once per test, so without this the second group would find the first group's
    // lookups still on record.
    fake_gl::reset();
    EXPECT_EQ(group.load(), 0);
    const std::vector<fake_gl::Lookup>& lookups = fake_gl::driver().lookups;
    // Asserted, not expected, because the loop below uses one index for both lists.
    ASSERT_EQ(lookups.size(), group.slots->size());
    std::set<void*> addresses;
    for (std::size_t i = 0; i < lookups.size(); ++i) {
      const Slot& slot = (*group.slots)[i];
      EXPECT_EQ(lookups[i].name, slot.name);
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
    // With the first and last names of the 1.4 group missing the loader returns 2, and the 43
    // names between must still get their pointers: a null answer does not stop the loading.
    EXPECT_EQ(c.load(), static_cast<int>(c.missing.size()));
    const std::vector<Slot>& slots = c.load == loadGl14EntryPoints ? kGl14Slots : kVertexBufferObjectSlots;
    for (const Slot& slot : slots) {
      // Checks both directions: a missing name leaves null, and a name that is present leaves
      // something else.
      EXPECT_EQ(slot.read() == nullptr, c.missing.count(slot.name) == 1) << slot.name;
    }
  }
}

TEST_F(EntryPoints, EveryRunLooksUpAgainAndOverwritesTheSlots) {
  for (const Group& group : kGroups) {
    SCOPED_TRACE(group.label);
    fake_gl::reset();
    // The last name shows that a load ran to its end.
    const Slot& last = group.slots->back();
    ASSERT_EQ(group.load(), 0);
    ASSERT_NE(last.read(), nullptr);

    // The driver is not reset between the three loads, so its lookups add up. The pointer is
    // filled by the first load, so a null after the second shows that it was overwritten, not
    // skipped.
    fake_gl::driver().missing = {last.name};
    EXPECT_EQ(group.load(), 1);
    EXPECT_EQ(last.read(), nullptr);

    fake_gl::driver().missing.clear();
    EXPECT_EQ(group.load(), 0);
    EXPECT_NE(last.read(), nullptr);
    // Three full runs: 135 lookups for the 1.4 group and 33 for buffer objects, with the missing
    // name counted too.
    EXPECT_EQ(fake_gl::driver().lookups.size(), 3 * group.slots->size());
  }
}

// The fake window system answers for every name, as some real ones do:
// whatever it would answer, a loader hands out no function of a version that
// the context does not report or of an extension it does not advertise, and
// does not ask for one.
TEST_F(EntryPoints, LoadersHandOutOnlyWhatTheContextReports) {
  const struct {
    const char* version;
    const char* extensions;
    // The rows change one condition at a time: 1.3 withholds the 1.4 group although the extension
    // is there, and 2.1 with only longer or shorter names than the real extension withholds the
    // buffer group. A string starting with "OpenGL ES" provides no 1.4, yet its extension still
    // counts.
    bool provides[2];  // each of kGroups
  } kContexts[] = {
      {"1.4", "GL_ARB_vertex_buffer_object", {true, true}},
      {"4.6.0 NVIDIA 535.183.01", "GL_EXT_a GL_ARB_vertex_buffer_object GL_EXT_b", {true, true}},
      {"1.3", "GL_ARB_vertex_buffer_object", {false, true}},
      {"1.3.1 Mesa 4.0", "GL_ARB_vertex_buffer_object", {false, true}},
      {"2.1", "GL_EXT_a", {true, false}},
      {"2.1", "GL_ARB_vertex_buffer_objects GL_ARB_vertex_buffer", {true, false}},
      {"OpenGL ES 3.2", "GL_ARB_vertex_buffer_object", {false, true}},
      {nullptr, nullptr, {false, false}},
  };
  for (const auto& context : kContexts) {
    SCOPED_TRACE(context.version == nullptr ? "(no context)" : context.version);
    for (int g = 0; g < 2; ++g) {
      const Group& group = kGroups[g];
      SCOPED_TRACE(group.label);
      fake_gl::reset();
      fake_gl::driver().version = context.version;
      fake_gl::driver().extensions = context.extensions;
      const bool provided = context.provides[g];
      const auto size = static_cast<int>(group.slots->size());
      // A group that is not provided counts as wholly missing, 45 or 11, though no name was looked
      // up.
      EXPECT_EQ(group.load(), provided ? 0 : size);
      EXPECT_EQ(static_cast<int>(fake_gl::driver().lookups.size()), provided ? size : 0);
      // The first two contexts fill both groups, so the nulls expected under 1.3 also show that a
      // loader clears old pointers when it asks for nothing.
      for (const Slot& slot : *group.slots) {
        EXPECT_EQ(slot.read() != nullptr, provided) << slot.name;
      }
    }
  }
}

TEST_F(EntryPoints, BufferObjectsAreSupportedOnlyWhenAdvertisedAndComplete) {
  const struct {
    const char* extensions;
    std::set<std::string> missing;
    bool supported;
    // Apart from `supported`, because an advertised extension with one function missing is looked
    // up in full, 11 names, and still refused.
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
