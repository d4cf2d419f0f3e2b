#pragma once

#include "geometry/growable_array.h"
#include "geometry/vertex.h"

// The model's shared vertices: pointers to heap records, in the order that
// numbers them for OpenGL. The list owns its array only, never the records;
// identity, not value, tells entries apart.
class VertexList {
 public:
  int size() const { return entries_.size(); }
  int capacity() const { return entries_.capacity(); }

  // Makes room for at least n entries; compare capacity() with n afterwards.
  void reserve(int n) { entries_.reserve(n); }
  bool append(Vertex* vertex) { return entries_.append(vertex); }
  Vertex* operator[](int i) const { return entries_[i]; }

  // The position of the first entry equal to `vertex`, or size() when none is.
  int indexOf(const Vertex* vertex) const;

  // Releases the array; the records stay where they are.
  void clear() { entries_.clear(); }

 private:
  GrowableArray<Vertex*> entries_;
};

// A heap copy of `value`, or null when memory runs out.
Vertex* newVertex(const Vertex& value);
void deleteVertex(Vertex* vertex);

// Deletes every record the list points at, then clears the list.
void deleteVertices(VertexList& list);

// A polygon's handle on one entry of a shared vertex list.
struct VertexRef {
  Vertex* vertex;
  VertexList* list;

  // Refers to an entry that is already in the list.
  VertexRef(Vertex* vertex, VertexList* list) : vertex(vertex), list(list) {}

  // Copies `value` to the heap and appends it to `list`. When memory runs out
  // the list is left as it was and `vertex` is null.
  VertexRef(const Vertex& value, VertexList& list);
};
