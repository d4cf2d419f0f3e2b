/*
 * Creates, finds and deletes the heap records that a vertex list points at.
 */
#include "geometry/vertex_list.h"

#include <new>

#include "geometry/memory.h"

int VertexList::indexOf(const Vertex* vertex) const {
  const int count = size();
  for (int i = 0; i < count; ++i) {
    if (entries_[i] == vertex) {
      return i;
    }
  }
  return count;
}

Vertex* newVertex(const Vertex& value) {
  void* block = memory::allocate(sizeof(Vertex));
  return block == nullptr ? nullptr : new (block) Vertex(value);
}

void deleteVertex(Vertex* vertex) {
  if (vertex != nullptr) {
    vertex->~Vertex();
    memory::release(vertex);
  }
}

void deleteVertices(VertexList& list) {
  // A record must be listed only once, since each entry is deleted in turn.
  for (int i = 0; i < list.size(); ++i) {
    deleteVertex(list[i]);
  }
  list.clear();
}

VertexRef::VertexRef(const Vertex& value, VertexList& list) : vertex(newVertex(value)), list(&list) {
  // If the append fails, no list entry leads to the new record, so it is deleted here rather than
  // leaked.
  if (vertex != nullptr && !list.append(vertex)) {
    deleteVertex(vertex);
    vertex = nullptr;
  }
}
