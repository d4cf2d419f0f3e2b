#pragma once

#include <cstddef>

#include "geometry/vertex_list.h"

// Answers VertexList::indexOf for many vertices of one list: the list's
// pointers go once into a hash table, so that each answer is a probe or two
// instead of a scan of the whole list. When the table cannot be allocated it
// scans after all; the answers are the same either way.
class VertexNumbering {
 public:
  // The list must outlive the numbering and stay unchanged while it is used.
  explicit VertexNumbering(const VertexList& list);
  ~VertexNumbering();
  VertexNumbering(const VertexNumbering&) = delete;
  VertexNumbering& operator=(const VertexNumbering&) = delete;

  // The position of the first entry equal to `vertex`, or the list's size
  // when none is.
  int indexOf(const Vertex* vertex) const;

 private:
  struct Slot {
    const Vertex* vertex;
    int position;  // of the vertex's first entry; -1 while the slot is empty
  };

  // The slot that holds `vertex`, or the empty one where it would go.
  Slot* find(const Vertex* vertex) const;

  const VertexList& list_;
  Slot* slots_;  // null when scanning
  std::size_t mask_;
  int shift_;
};
