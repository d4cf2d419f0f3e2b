#include "render/vertex_numbering.h"

#include <cstdint>

#include "geometry/memory.h"

namespace {

constexpr int kEmpty = -1;

// Fibonacci hashing: multiplying spreads the pointer's bits (whose lowest are
// always zero) over the high bits, which pick the slot.
std::size_t slotOf(const Vertex* vertex, int shift) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(vertex) * 0x9E3779B97F4A7C15u) >> shift);
}

}  // namespace

VertexNumbering::VertexNumbering(const VertexList& list) : list_(list), slots_(nullptr), mask_(0), shift_(0) {
  const int count = list.size();
  if (count == 0) {
    return;
  }
  // At most half full, so that a probe ends after a slot or two.
  int bits = 1;
  while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(count)) {
    ++bits;
  }
  const std::size_t size = std::size_t{1} << bits;
  slots_ = static_cast<Slot*>(memory::allocate(sizeof(Slot) * size));
  if (slots_ == nullptr) {
    return;
  }
  mask_ = size - 1;
  shift_ = 64 - bits;
  for (std::size_t s = 0; s < size; ++s) {
    slots_[s].position = kEmpty;
  }
  for (int i = 0; i < count; ++i) {
    Slot* slot = find(list[i]);
    // A pointer listed twice keeps its first position.
    if (slot->position == kEmpty) {
      *slot = {list[i], i};
    }
  }
}

VertexNumbering::~VertexNumbering() { memory::release(slots_); }

VertexNumbering::Slot* VertexNumbering::find(const Vertex* vertex) const {
  std::size_t s = slotOf(vertex, shift_);
  while (slots_[s].position != kEmpty && slots_[s].vertex != vertex) {
    s = (s + 1) & mask_;
  }
  return slots_ + s;
}

int VertexNumbering::indexOf(const Vertex* vertex) const {
  if (slots_ == nullptr) {
    return list_.indexOf(vertex);
  }
  const Slot* slot = find(vertex);
  return slot->position == kEmpty ? list_.size() : slot->position;
}
