#pragma once

#include <cstdint>

#include "geometry/vertex_list.h"

// Answers VertexList::indexOf for many vertices of one list: the list's
// pointers are sorted once, so that each answer is a binary search instead of
// a scan of the whole list. When the sorted copy cannot be allocated it scans
// after all; the answers are the same either way.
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
  struct Entry {
    std::uintptr_t key;
    int position;
  };

  const VertexList& list_;
  Entry* sorted_;  // by key, then position; null when scanning
};
