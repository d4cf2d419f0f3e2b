/*
 * Defines the function slots and fills them by group. The macro lists expand once into slots and
 * once into tables, which one shared loop walks, looking up each name and storing its address.
 */
#include "glext/entry_points.h"

#include <cstddef>

#include "glext/entry_point_lookup.h"
#include "glext/extension_query.h"

namespace gl {

#define WIRE_ORBIT_DEFINE_SLOT(type, name) type name = nullptr;
WIRE_ORBIT_GL14_ENTRY_POINTS(WIRE_ORBIT_DEFINE_SLOT)
WIRE_ORBIT_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(WIRE_ORBIT_DEFINE_SLOT)
#undef WIRE_ORBIT_DEFINE_SLOT

}  // namespace gl

namespace {

// A slot is a typed function pointer while the lookup deals in addresses;
// each entry carries the conversion for its own slot.
struct EntryPoint {
  const char* name;
  void (*store)(void* address);
};

// The lambda captures nothing, so it converts to the plain function pointer in store.
#define WIRE_ORBIT_ENTRY_POINT(type, name) \
  {#name, [](void* address) { gl::name = reinterpret_cast<type>(address); }},

const EntryPoint kGl14EntryPoints[] = {WIRE_ORBIT_GL14_ENTRY_POINTS(WIRE_ORBIT_ENTRY_POINT)};
const EntryPoint kVertexBufferObjectEntryPoints[] = {
    WIRE_ORBIT_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(WIRE_ORBIT_ENTRY_POINT)};

#undef WIRE_ORBIT_ENTRY_POINT

// Catches a row dropped from or added to the list.
static_assert(sizeof kGl14EntryPoints / sizeof(EntryPoint) == 45, "OpenGL 1.4 adds 45 functions");
static_assert(sizeof kVertexBufferObjectEntryPoints / sizeof(EntryPoint) == 11, "the extension has 11 functions");

constexpr const char kVertexBufferObjectExtension[] = "GL_ARB_vertex_buffer_object";

// N is deduced from the table, so no length is passed.
template <std::size_t N>
int load(const EntryPoint (&group)[N], const char* providedBy) {
  int missing = 0;
  for (const EntryPoint& entry : group) {
    void* address = lookupEntryPoint(entry.name, providedBy);
    // Null is stored too, so a reload never leaves an address from an earlier context behind.
    entry.store(address);
    missing += address == nullptr ? 1 : 0;
  }
  return missing;
}

}  // namespace

int loadGl14EntryPoints() { return load(kGl14EntryPoints, "GL_VERSION_1_4"); }

int loadVertexBufferObjectEntryPoints() { return load(kVertexBufferObjectEntryPoints, kVertexBufferObjectExtension); }

bool vertexBufferObjectsSupported() {
  // When the extension is not advertised, the loader is skipped and the slots keep their former
  // values.
  return isExtensionSupported(kVertexBufferObjectExtension) && loadVertexBufferObjectEntryPoints() == 0;
}
