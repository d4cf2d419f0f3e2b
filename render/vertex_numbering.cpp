#include "render/vertex_numbering.h"

#include <algorithm>

#include "geometry/memory.h"

namespace {

std::uintptr_t keyOf(const Vertex* vertex) { return reinterpret_cast<std::uintptr_t>(vertex); }

}  // namespace

VertexNumbering::VertexNumbering(const VertexList& list) : list_(list), sorted_(nullptr) {
  const int count = list.size();
  if (count == 0) {
    return;
  }
  sorted_ = static_cast<Entry*>(memory::allocate(sizeof(Entry) * static_cast<std::size_t>(count)));
  if (sorted_ == nullptr) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    sorted_[i] = {keyOf(list[i]), i};
  }
  // Positions break ties, so a pointer listed twice is found at its first
  // position.
  std::sort(sorted_, sorted_ + count, [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.position < b.position;
  });
}

VertexNumbering::~VertexNumbering() { memory::release(sorted_); }

int VertexNumbering::indexOf(const Vertex* vertex) const {
  if (sorted_ == nullptr) {
    return list_.indexOf(vertex);
  }
  const int count = list_.size();
  const std::uintptr_t key = keyOf(vertex);
  const Entry* found =
      std::lower_bound(sorted_, sorted_ + count, key, [](const Entry& entry, std::uintptr_t k) { return entry.key < k; });
  return found != sorted_ + count && found->key == key ? found->position : count;
}
